/*
 * Fills the undo drop-down. On creation it measures the menu font to size the label strip, then
 * fills a multi-select list with the step names the parent button gathered when the pop-up opened.
 * OnSize puts the list above the label with margins between them, and OnFillBackground paints the
 * label with the text SetLabel stored. DoUndoRedo hands the chosen count to the button and asks
 * the active editor view of the frame the pop-up was opened for to undo or redo that many steps.
 * Then it closes the pop-up.
 */
#include "app/UndoBar.h"

#include "app/TessarineView.h"
#include "app/UndoButton.h"
#include "app/UndoMenu.h"
#include "platform/kit/GlobalData.h"
#include "platform/kit/MenuBar.h"

IMPLEMENT_DYNCREATE(CUndoBar, CTsrPopupMenuBar)

BEGIN_MESSAGE_MAP(CUndoBar, CTsrPopupMenuBar)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr int kMargin = 5;
constexpr UINT kListId = 1;
}  // namespace

CUndoBar::CUndoBar() : m_wndList(this) {}

CUndoBar::~CUndoBar() = default;

CSize CUndoBar::CalcSize(BOOL) { return CSize(160, 115); }

int CUndoBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrPopupMenuBar::OnCreate(lpCreateStruct) == -1) return -1;
  CFont* pFont = CTsrMenuBar::GetMenuFont();
  {
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(pFont);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    // Two pixels more than the font's height, because the label's 3D frame takes one on each side
    // and OnFillBackground deflates it by one before drawing the text.
    m_nLabelHeight = tm.tmHeight + 2;
  }
  const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_MULTIPLESEL | LBS_NOTIFY;
  if (!m_wndList.Create(dwStyle, CRect(0, 0, 0, 0), this, kListId)) return -1;
  m_wndList.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  m_wndList.SetFont(pFont);
  if (CUndoButton* pButton = GetParentButton()) {
    const CStringList& names = pButton->GetActionNames();
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) m_wndList.AddString(names.GetNext(pos));
  }
  return 0;
}

void CUndoBar::OnSize(UINT nType, int cx, int cy) {
  CTsrPopupMenuBar::OnSize(nType, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  // With a 160 by 115 client area the inner rect is (5,5)-(155,110). The label is the bottom
  // strip, starting at 110 minus m_nLabelHeight, and the list ends 5 pixels above that.
  rc.DeflateRect(kMargin, kMargin);
  m_rectLabel = rc;
  m_rectLabel.top = m_rectLabel.bottom - m_nLabelHeight;
  // The list is moved only once its window exists, while the label rect is kept up to date either
  // way.
  if (m_wndList.GetSafeHwnd()) {
    CRect rcList = rc;
    rcList.bottom = m_rectLabel.top - kMargin;
    m_wndList.MoveWindow(&rcList, TRUE);
  }
}

void CUndoBar::OnFillBackground(CDC* pDC) {
  const CTsrGlobalData& g = TsrGetGlobalData();
  CRect rcClient;
  GetClientRect(&rcClient);
  pDC->FillSolidRect(&rcClient, g.clrBtnFace);
  pDC->Draw3dRect(&m_rectLabel, g.clrBtnShadow, g.clrBtnHilite);
  CFont* pOld = pDC->SelectObject(CTsrMenuBar::GetMenuFont());
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(g.clrBtnText);
  CRect rcText = m_rectLabel;
  rcText.DeflateRect(1, 1);
  pDC->DrawText(m_strLabel, &rcText, DT_CENTER | DT_VCENTER);
  pDC->SelectObject(pOld);
}

CUndoButton* CUndoBar::GetParentButton() const {
  auto* pMenu = DYNAMIC_DOWNCAST(CUndoMenu, GetParent());
  // Null unless the parent is a CUndoMenu whose button is a CUndoButton.
  return pMenu ? DYNAMIC_DOWNCAST(CUndoButton, pMenu->GetParentButton()) : nullptr;
}

void CUndoBar::SetLabel(const CString& strLabel) {
  m_strLabel = strLabel;
  // Before the window exists, only the text is stored, and it is painted later. UpdateWindow
  // repaints at once so that the count keeps up with the pointer.
  if (!GetSafeHwnd()) return;
  InvalidateRect(&m_rectLabel, TRUE);
  UpdateWindow();
}

void CUndoBar::DoUndoRedo() {
  CUndoButton* pButton = GetParentButton();
  // The button-down before this click toggled the clicked name, which the
  // pointer had chosen, off again: it counts all the same.
  if (pButton) pButton->SetSelectedCount(m_wndList.GetSelCount() + 1);
  // A pop-up stands outside its frame: the frame is the one it was opened for.
  CTsrPopupMenu* pPopup = GetPopupMenu();
  CWnd* pOwner = pPopup ? pPopup->GetParentWnd() : nullptr;
  if (pButton && pOwner)
    if (CTessarineView* pView = CUndoButton::ActiveEditorView(tsr::TopLevelFrameOf(pOwner)))
      pView->UndoRedoSteps(pButton);
  // The close is posted, so the pop-up, and with it this bar and its list, goes away only after
  // the click's handlers have returned.
  if (pPopup) pPopup->PostMessage(WM_CLOSE);
}
