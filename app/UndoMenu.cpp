/*
 * Creates the undo bar as its child, owned by the window the pop-up was opened for, and hides it
 * while an opening animation runs. It then makes itself the active pop-up of that window's
 * top-level frame and lays itself out.
 */
#include "app/UndoMenu.h"

IMPLEMENT_DYNCREATE(CUndoMenu, CTsrPopupMenu)

BEGIN_MESSAGE_MAP(CUndoMenu, CTsrPopupMenu)
ON_WM_CREATE()
END_MESSAGE_MAP()

CUndoMenu::~CUndoMenu() = default;

int CUndoMenu::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  DWORD dwStyle = CTsrPopupMenuBar::kStyle;
  // An animated pop-up shows its bar when the animation has run.
  if (GetAnimationType() != NO_ANIMATION && !CTsrToolBar::IsCustomizeMode()) dwStyle &= ~static_cast<DWORD>(WS_VISIBLE);
  if (!m_wndUndoBar.Create(this, dwStyle | CBRS_TOOLTIPS | CBRS_FLYBY, 1)) return -1;
  m_wndUndoBar.SetOwner(GetParentWnd());
  m_wndUndoBar.SetBarStyle(m_wndUndoBar.GetBarStyle() | CBRS_TOOLTIPS);
  CWnd* pParent = GetParentWnd();
  // With no parent window, a null frame is passed.
  ActivatePopupMenu(pParent ? tsr::TopLevelFrameOf(pParent) : nullptr, this);
  RecalcLayout();
  return 0;
}
