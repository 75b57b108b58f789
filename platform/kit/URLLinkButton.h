// A button that shows as a link and opens its address with the desktop's
// handler when clicked (its parent hears the click too).
#pragma once

#include "platform/ui/Controls.h"

class CTsrURLLinkButton : public CButton {
  DECLARE_DYNAMIC(CTsrURLLinkButton)
public:
  CTsrURLLinkButton() = default;
  ~CTsrURLLinkButton() override = default;

  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The address; without one the button's text is the address.
  void SetURL(LPCTSTR lpszURL);
  CString GetURL() const;
  // Put before an address that has no scheme of its own ("mailto:").
  void SetURLPrefix(LPCTSTR lpszPrefix) { m_strPrefix = lpszPrefix; }
  // Opens the address; FALSE (after telling the user) when it could not be.
  BOOL OpenURL();

protected:
  void PreSubclassWindow() override;
  afx_msg BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

private:
  void ShowAsLink();
  CString m_strURL;
  CString m_strPrefix;
};
