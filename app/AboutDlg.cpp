/*
 * The about box: its constructor gives the link button its address, and data exchange ties the
 * link control to that button and moves m_strVersion to and from the version field.
 */
#include "app/AboutDlg.h"

#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "platform/framework/DDX.h"

IMPLEMENT_DYNAMIC(CAboutDlg, CTsrDialog)

CAboutDlg::CAboutDlg() : CTsrDialog(IDD_ABOUTBOX) {
  // The same page the program offers once a month.
  m_btnLink.SetURL(TSR_MONTHLY_PAGE_URL);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
  CTsrDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ABOUT_LINK, m_btnLink);
  DDX_Text(pDX, IDC_ABOUT_VERSION, m_strVersion);
}
