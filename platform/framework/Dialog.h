// CDialog: a dialog window made from a template resource, modal (DoModal
// runs until OnOK or OnCancel ends it, the owner held still meanwhile) or
// modeless (Create), with data exchange between its controls and members.
#pragma once

#include <optional>

#include "platform/ui/Ui.h"

class CDataExchange;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless: the window of the template, owned by pParentWnd (else the
  // main window); FALSE when the template or a control could not be made.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const tsr::DialogTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);
  // The template DoModal will show, given as a record rather than a resource.
  BOOL InitModalIndirect(const tsr::DialogTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);

  // Shows the dialog and waits until it ends; the answer is the result
  // given to EndDialog (IDOK, IDCANCEL, ...), -1 when it could not be shown.
  virtual INT_PTR DoModal();
  // Controls to members (TRUE) or members to controls (FALSE); FALSE when a
  // control's value was refused, after the user was told and the control
  // got the focus.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  void EndDialog(int nResult);

  void MapDialogRect(LPRECT lpRect) const;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;

  // Fills the controls from the members; TRUE lets the first control take the focus.
  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  // Takes the controls' values (UpdateData), and ends the dialog with IDOK
  // unless one was refused.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);

  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);

  LPCTSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

private:
  bool LoadTemplate(tsr::DialogTemplate* out) const;
  HWND OwnerWindow() const;

  CString m_strTemplateName;
  std::optional<tsr::DialogTemplate> m_template;
};
