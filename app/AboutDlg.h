// The about box: the program's picture, its version line and a link to the
// maker's page.
#pragma once

#include "platform/kit/TsrDialog.h"
#include "platform/kit/URLLinkButton.h"

class CAboutDlg : public CTsrDialog {
  DECLARE_DYNAMIC(CAboutDlg)
public:
  CAboutDlg();
  ~CAboutDlg() override;

  CTsrURLLinkButton m_btnLink;
  CString m_strVersion;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
