// The editor's edit control: construction, the answer to refused operations,
// find history, marker permissions, window creation and the outline parser.
#include "app/CustomEditCtrl.h"

#include "app/XmlOutlineParser.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/ToolBar.h"

CStringList g_lstFindHistory;

namespace {
// The find combo box of the toolbars, whose items seed the history.
constexpr UINT kFindComboCommand = 32948;
constexpr UINT kIdsCannotEdit = 121;
constexpr UINT kIdsPageUpFailed = 122;

void ShowStringBox(UINT nID) {
  CString strText;
  strText.LoadString(nID);
  AfxMessageBox(strText, MB_OK, 0);
}
}  // namespace

BEGIN_MESSAGE_MAP(CCustomEditCtrl, CTsrEditCtrl)
ON_WM_CREATE()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CCustomEditCtrl::CCustomEditCtrl() {
  m_bRTFOnCopy = TRUE;
  SetGradientMarkers(TRUE);
  InitIntelliSenseTables();
}

CCustomEditCtrl::~CCustomEditCtrl() {
  // The item tables the prefixes point to are static.
  m_mapPrefixes.RemoveAll();
  m_mapToolTips.RemoveAll();
}

void CCustomEditCtrl::OnFailedOperation(DWORD dwOperation) {
  switch (dwOperation) {
    case TSR_OP_MOVE_PAGE_UP: ShowStringBox(kIdsPageUpFailed); break;
    case TSR_OP_DELETE_CHAR_EOT:
    case TSR_OP_PASTE:
    case TSR_OP_COPY:
    case 0x80000: ShowStringBox(kIdsCannotEdit); break;
    // Deleting a selection that is not there is reported on every typed
    // character; refused indents and drops explain themselves.
    case TSR_OP_DELETE_SELECTION:
    case TSR_OP_INDENT_SELECTION:
    case TSR_OP_DROP: return;
    default: break;
  }
  ::MessageBeep(0xFFFFFFFF);
}

BOOL CCustomEditCtrl::FindText(LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) {
  if (lpszFind != nullptr && *lpszFind != L'\0') {
    // The newest search first, and each text once.
    if (POSITION pos = g_lstFindHistory.Find(lpszFind)) g_lstFindHistory.RemoveAt(pos);
    g_lstFindHistory.AddHead(lpszFind);
  }
  return CTsrEditCtrl::FindText(lpszFind, bDown, bMatchCase, bWholeWord);
}

BOOL CCustomEditCtrl::Paste(int nOffset) { return CTsrEditCtrl::Paste(nOffset); }

BOOL CCustomEditCtrl::CanMoveMarker(CTsrEditMarker* pMarker) {
  return (pMarker->m_dwMarkerType & TSR_MARKER_FIXED) == 0;
}

BOOL CCustomEditCtrl::CanRemoveMarker(CTsrEditMarker* pMarker) {
  return (pMarker->m_dwMarkerType & TSR_MARKER_FIXED) == 0;
}

CTsrOutlineParser* CCustomEditCtrl::CreateOutlineParser() const {
  auto* pParser = new CXmlOutlineParser;
  pParser->SetXmlMode(FALSE);
  return pParser;
}

void CCustomEditCtrl::SetXmlOutlineMode(BOOL bXmlMode) {
  if (auto* pParser = dynamic_cast<CXmlOutlineParser*>(m_pOutlineParser)) pParser->SetXmlMode(bXmlMode);
}

int CCustomEditCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrEditCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  if (g_lstFindHistory.IsEmpty()) {
    CObList lstButtons;
    if (CTsrToolBar::GetCommandButtons(kFindComboCommand, lstButtons) > 0) {
      for (POSITION pos = lstButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pCombo = dynamic_cast<CTsrToolbarComboBoxButton*>(lstButtons.GetNext(pos));
        if (pCombo == nullptr) continue;
        for (int i = 0; i < pCombo->GetCount(); ++i) g_lstFindHistory.AddTail(pCombo->GetItem(i));
        pCombo->SelectItem(0);
        break;
      }
    }
  }
  return 0;
}

void CCustomEditCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The first click of the double click has put the caret on the clicked line.
  if (m_bMarginBreakpoints && point.x < m_nMarkerMarginWidth) ToggleBreakpoint(-1);
  CTsrEditCtrl::OnLButtonDblClk(nFlags, point);
}

BOOL CCustomEditCtrl::EnableMarginBreakpoints(BOOL bEnable) {
  const BOOL bOld = m_bMarginBreakpoints;
  m_bMarginBreakpoints = bEnable;
  return bOld;
}
