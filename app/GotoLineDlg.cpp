/*
 * A dialog whose only data is m_nLineNumber, exchanged in both directions with the IDC_LINE_NUMBER
 * field by DoDataExchange.
 */
#include "app/GotoLineDlg.h"

#include "app/Resource.h"
#include "platform/framework/DDX.h"

IMPLEMENT_DYNAMIC(CGotoLineDlg, CTsrDialog)

CGotoLineDlg::CGotoLineDlg(CWnd* pParent) : CTsrDialog(IDD_GOTO_LINE, pParent) {}

CGotoLineDlg::~CGotoLineDlg() = default;

void CGotoLineDlg::DoDataExchange(CDataExchange* pDX) {
  CTsrDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LINE_NUMBER, m_nLineNumber);
}
