/*
 * Opens and places the floating frame that holds a completion or symbol list box for an edit
 * control. Create makes the hidden frame, then the list box of the requested class, and registers
 * the frame with the control in place of any older list. It then moves the items into the sorted
 * list, sizes the list and fits it into the monitor's work area, and only then shows it and gives
 * it the keyboard. Frame and list box each delete themselves with their windows, and PostNcDestroy
 * clears the control's pointer only while it still names this frame.
 */
#include "outline/TsrIntelliSenseWnd.h"

#include <cwchar>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrIntelliSenseData.h"
#include "outline/TsrIntelliSenseLB.h"

IMPLEMENT_DYNCREATE(CTsrIntelliSenseWnd, CMiniFrameWnd)

int CTsrIntelliSenseWnd::m_nMaxVisibleItems = 10;

namespace {
// Owner-drawn without LBS_HASSTRINGS: each item is a pointer, and LBS_SORT orders the items
// through the list box's CompareItem.
constexpr DWORD kListBoxStyle = WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_NOTIFY;
constexpr UINT kListBoxId = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CTsrIntelliSenseWnd, CMiniFrameWnd)
ON_WM_DESTROY()
ON_WM_NCHITTEST()
ON_WM_DELETEITEM()
END_MESSAGE_MAP()

CTsrIntelliSenseWnd::CTsrIntelliSenseWnd() = default;
CTsrIntelliSenseWnd::~CTsrIntelliSenseWnd() = default;

BOOL CTsrIntelliSenseWnd::Create(CObList& lstItems, DWORD dwStyle, CPoint ptScreen, CWnd* pParentWnd, CFont* pFont,
                                 CImageList* pImageList, const CRuntimeClass* pLBClass) {
  auto* pEdit = DYNAMIC_DOWNCAST(CTsrEditCtrl, pParentWnd);
  if (pEdit == nullptr || pEdit->GetSafeHwnd() == nullptr) return FALSE;
  m_pEditCtrl = pEdit;

  // Hidden until it has its size and place.
  const CRect rectFirst(ptScreen, CSize(100, 100));
  if (!CMiniFrameWnd::CreateEx(0, nullptr, nullptr, dwStyle & ~static_cast<DWORD>(WS_VISIBLE), rectFirst, pEdit, 0)) {
    m_pEditCtrl = nullptr;
    return FALSE;
  }

  CObject* pObject = pLBClass != nullptr ? pLBClass->CreateObject() : new CTsrIntelliSenseLB;
  auto* pListBox = dynamic_cast<CTsrBaseIntelliSenseLB*>(pObject);
  // An object of the wrong class is freed here, since nothing else would take it.
  if (pListBox == nullptr) delete pObject;
  if (pListBox != nullptr) pListBox->m_pImageList = pImageList;
  if (pListBox == nullptr || !pListBox->Create(kListBoxStyle, CRect(0, 0, 100, 100), this, kListBoxId)) {
    delete pListBox;
    DestroyWindow();
    m_pEditCtrl = nullptr;
    return FALSE;
  }
  // Auto-delete is set only after creation succeeded, so the delete on the failure path is the
  // only one.
  pListBox->m_bAutoDelete = true;
  m_pListBox = pListBox;
  m_bCreated = true;

  // Only one list at a time: this one takes the place of one still open.
  if (pEdit->m_pIntelliSenseWnd != nullptr && pEdit->m_pIntelliSenseWnd != this) pEdit->CloseIntelliSenseWnd(TRUE);
  pEdit->m_bPopupActive = TRUE;
  pEdit->m_pIntelliSenseWnd = this;

  LOGFONT lf{};
  if (pFont == nullptr || pFont->GetSafeHandle() == nullptr || !pFont->GetLogFont(&lf)) {
    lf = LOGFONT{};
    lf.lfHeight = 8;
    std::wcsncpy(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE - 1);
  }
  m_fontList.CreateFontIndirect(&lf);
  pListBox->m_pFont = &m_fontList;

  // The list box measures and sorts each item as it comes in, and owns it
  // from then on.
  while (!lstItems.IsEmpty()) {
    CObject* pItem = lstItems.RemoveHead();
    const auto dwItem = reinterpret_cast<LPARAM>(pItem);
    const LRESULT nIndex = pListBox->SendMessage(LB_ADDSTRING, 0, dwItem);
    // A negative result (LB_ERR or LB_ERRSPACE) means the list box did not take the item, so it is
    // freed here, as nothing else holds it.
    if (nIndex < 0) {
      delete pItem;
      continue;
    }
    pListBox->SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), dwItem);
  }

  int nWidth = pListBox->GetMaxItemSize().cx;
  // For example, with m_nMaxVisibleItems at 10, twelve items widen the list by the scroll bar's
  // width, while ten items do not.
  if (pListBox->GetCount() > m_nMaxVisibleItems) nWidth += ::GetSystemMetrics(SM_CXVSCROLL);
  const CSize sizeList(nWidth, pListBox->GetListHeight());
  pListBox->SetWindowPos(nullptr, 0, 0, sizeList.cx, sizeList.cy, SWP_NOZORDER | SWP_NOACTIVATE);

  const CRect rectFrame = PlaceInWorkArea(ptScreen, sizeList);
  SetWindowPos(nullptr, rectFrame.left, rectFrame.top, rectFrame.Width(), rectFrame.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);

  // The frame is shown first: a window system gives the keyboard only to a
  // window that is on the screen.
  pListBox->ShowWindow(SW_SHOW);
  // SW_SHOWNOACTIVATE keeps the frame from taking activation away from the window that holds the
  // edit control.
  ShowWindow(SW_SHOWNOACTIVATE);
  pListBox->SetFocus();
  pListBox->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  pListBox->SyncSelection();
  return TRUE;
}

CRect CTsrIntelliSenseWnd::PlaceInWorkArea(CPoint ptScreen, CSize sizeList) {
  const int nLineHeight = m_pEditCtrl->GetLineHeight();
  // Item texts start right under the caret.
  const int nShift = m_pListBox->GetImageSize(0).cx + ::GetSystemMetrics(SM_CXBORDER) +
                     CTsrBaseIntelliSenseLB::m_nImageTextGap + CTsrBaseIntelliSenseLB::m_nTextIndent + 1;
  CRect r;
  r.left = ptScreen.x - nShift;
  r.top = ptScreen.y + nLineHeight;
  r.right = r.left + sizeList.cx + 2 * ::GetSystemMetrics(SM_CXFRAME) - 2;
  r.bottom = r.top + sizeList.cy + 2 * ::GetSystemMetrics(SM_CYFRAME) - 2;

  CRect work;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // The monitor nearest the caret gives the work area; failing that, the system work area is used;
  // if both fail, the rectangle is returned unadjusted.
  if (HMONITOR hMonitor = ::MonitorFromPoint(ptScreen, MONITOR_DEFAULTTONEAREST);
      hMonitor != nullptr && ::GetMonitorInfo(hMonitor, &mi))
    work = mi.rcWork;
  else if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return r;

  const int nHeight = r.Height();
  const int nWidth = r.Width();
  // For example, with the caret cell's top at 500, line height 16 and frame height 200, the frame
  // would cover 516 to 716; with the work area ending at 700 it moves to 300 to 500, its bottom at
  // the caret cell's top.
  if (r.bottom > work.bottom) {
    // Above the caret's row instead.
    r.bottom = r.top - nLineHeight;
    r.top = r.bottom - nHeight;
  }
  if (r.right > work.right) {
    r.right = ptScreen.x;
    r.left = r.right - nWidth;
  }
  return r;
}

bool CTsrIntelliSenseWnd::IsControlsList() const {
  return m_pEditCtrl != nullptr && m_pEditCtrl->m_pIntelliSenseWnd == this;
}

void CTsrIntelliSenseWnd::OnDestroy() {
  // A list replaced by a newer one must not take the keyboard from it.
  if (IsControlsList() && ::IsWindow(m_pEditCtrl->GetSafeHwnd())) m_pEditCtrl->SetFocus();
  CMiniFrameWnd::OnDestroy();
}

// Every point counts as client area, so the frame offers no caption to drag and no border to
// resize.
LRESULT CTsrIntelliSenseWnd::OnNcHitTest(CPoint /*point*/) { return HTCLIENT; }

void CTsrIntelliSenseWnd::OnDeleteItem(int /*nIDCtl*/, LPDELETEITEMSTRUCT lpDeleteItemStruct) {
  if (m_pListBox != nullptr) m_pListBox->DeleteItem(lpDeleteItemStruct);
}

void CTsrIntelliSenseWnd::PostNcDestroy() {
  if (IsControlsList()) {
    // Cleared only while the control still names this frame, so a newer list's registration
    // survives an older one's closing.
    m_pEditCtrl->m_pIntelliSenseWnd = nullptr;
    m_pEditCtrl->m_bPopupActive = FALSE;
  }
  m_pListBox = nullptr;
  // A failed Create leaves the object to its caller.
  if (m_bCreated) delete this;
}
