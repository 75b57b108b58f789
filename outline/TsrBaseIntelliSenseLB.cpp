/*
 * Owner-drawn list box for the completion and symbol pop-ups. Each item's data is a
 * CTsrIntelliSenseData pointer that the list deletes in DeleteItem or OnDestroy. MeasureItem sizes
 * every row from its name's text and the first image, and keeps the largest row and the summed
 * height of the first rows for the frame to size itself by. DrawItem paints the image, then the
 * name over a selection-coloured or plain fill, using colours shared by every list through static
 * members. Double-click, Tab, Return, Space, focus loss and Alt each end in a posted WM_CLOSE to
 * the parent frame. The object deletes itself after its window only when m_bAutoDelete is set.
 */
#include "outline/TsrBaseIntelliSenseLB.h"

#include <algorithm>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrIntelliSenseData.h"
#include "outline/TsrIntelliSenseWnd.h"
#include "platform/kit/GlobalData.h"

IMPLEMENT_DYNCREATE(CTsrBaseIntelliSenseLB, CListBox)

int CTsrBaseIntelliSenseLB::m_nImageTextGap = 2;
int CTsrBaseIntelliSenseLB::m_nTextIndent = 1;
int CTsrBaseIntelliSenseLB::m_nRightMargin = 3;
// These start from the system colours and are replaced from the kit's global data by InitColors,
// which each constructor calls.
COLORREF CTsrBaseIntelliSenseLB::m_clrSelBack = ::GetSysColor(COLOR_HIGHLIGHT);
COLORREF CTsrBaseIntelliSenseLB::m_clrSelText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
COLORREF CTsrBaseIntelliSenseLB::m_clrBack = ::GetSysColor(COLOR_WINDOW);
COLORREF CTsrBaseIntelliSenseLB::m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);

BEGIN_MESSAGE_MAP(CTsrBaseIntelliSenseLB, CListBox)
ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblclk)
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_CONTROL_REFLECT(LBN_KILLFOCUS, OnKillfocus)
ON_WM_SYSKEYDOWN()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CTsrBaseIntelliSenseLB::CTsrBaseIntelliSenseLB() { InitColors(); }

CTsrBaseIntelliSenseLB::~CTsrBaseIntelliSenseLB() = default;

// The colours are static, so refreshing them here changes every list, including those already
// shown.
void CTsrBaseIntelliSenseLB::InitColors() {
  CTsrGlobalData& data = TsrGetGlobalData();
  data.UpdateSysColors();
  m_clrSelBack = data.clrHilite;
  m_clrSelText = data.clrTextHilite;
  m_clrBack = data.clrWindow;
  m_clrText = data.clrWindowText;
}

// The parent must really be a CTsrIntelliSenseWnd; any other parent, or none, yields null.
CTsrEditCtrl* CTsrBaseIntelliSenseLB::GetOwnerEditCtrl() const {
  auto* pFrame = dynamic_cast<CTsrIntelliSenseWnd*>(GetParent());
  return pFrame != nullptr ? pFrame->GetEditCtrl() : nullptr;
}

// Out-of-range indices give null instead of reaching GetItemData.
CTsrIntelliSenseData* CTsrBaseIntelliSenseLB::GetItem(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return reinterpret_cast<CTsrIntelliSenseData*>(GetItemData(nIndex));
}

// The message is posted, so the frame closes after the current handler returns rather than inside
// it.
void CTsrBaseIntelliSenseLB::ClosePopup() {
  if (CWnd* pFrame = GetParent()) pFrame->PostMessage(WM_CLOSE);
}

void CTsrBaseIntelliSenseLB::AcceptByKey(CTsrEditCtrl* pEdit, UINT nChar, LPARAM lKey) {
  // The edit control or the insertion may close the pop-up under us.
  const HWND hSelf = m_hWnd;
  // With nothing selected, Return or Space goes back to the edit control as an ordinary key press,
  // so typing carries on as if the list were not there.
  if (GetCurSel() == LB_ERR) {
    if (nChar != VK_TAB) {
      pEdit->SendMessage(WM_KEYDOWN, nChar, lKey);
      if (::IsWindow(hSelf)) ClosePopup();
      return;
    }
    SetCurSel(0);
  }
  InsertSelection();
  if (::IsWindow(hSelf)) ClosePopup();
}

// ---- measuring and drawing -------------------------------------------------------------------------

CSize CTsrBaseIntelliSenseLB::GetMaxItemSize() { return m_sizeMaxItem; }

// The index is ignored and image 0 is measured. A missing list, a list without a handle, or a
// failed query gives 0 by 0.
CSize CTsrBaseIntelliSenseLB::GetImageSize(int /*nImage*/) {
  IMAGEINFO info{};
  if (m_pImageList == nullptr || m_pImageList->GetSafeHandle() == nullptr || !m_pImageList->GetImageInfo(0, &info))
    return CSize(0, 0);
  return CRect(info.rcImage).Size();
}

// The name is measured in m_pFont when one is set, otherwise in the client DC's own font; the old
// font is put back afterwards.
CSize CTsrBaseIntelliSenseLB::GetTextSize(const CString& strName) {
  CClientDC dc(this);
  CGdiObject* pOld = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
  const CSize size = dc.GetTextExtent(strName);
  if (pOld != nullptr) dc.SelectObject(pOld);
  return size;
}

// A null item is measured as an empty name with image 0.
void CTsrBaseIntelliSenseLB::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  const auto* pItem = reinterpret_cast<const CTsrIntelliSenseData*>(lpMIS->itemData);
  const CSize sizeText = GetTextSize(pItem != nullptr ? pItem->m_strItemName : CString());
  const CSize sizeImage = GetImageSize(pItem != nullptr ? pItem->m_nImageListIndex : 0);
  // Example: text 80 by 16 and a 16 by 16 image give height 18 and width 80+16+2+1+3+1 = 103 with
  // the default gaps.
  const int nHeight = std::max(sizeText.cy, sizeImage.cy) + 2;
  // Two pixels of the selection's inset on either side, the gap, the indent
  // and the margin after the text.
  const int nWidth = sizeText.cx + sizeImage.cx + m_nImageTextGap + m_nTextIndent + m_nRightMargin + 1;
  lpMIS->itemHeight = static_cast<UINT>(nHeight);
  lpMIS->itemWidth = static_cast<UINT>(nWidth);
  m_sizeMaxItem.cx = std::max<LONG>(m_sizeMaxItem.cx, nWidth);
  m_sizeMaxItem.cy = std::max<LONG>(m_sizeMaxItem.cy, nHeight);
  // Only rows measured while the list holds at most m_nMaxVisibleItems items add to m_nListHeight,
  // so the sum stops near the visible limit.
  if (GetCount() <= CTsrIntelliSenseWnd::m_nMaxVisibleItems) m_nListHeight += nHeight;
}

int CTsrBaseIntelliSenseLB::CompareItem(LPCOMPAREITEMSTRUCT /*lpCIS*/) { return -1; }

void CTsrBaseIntelliSenseLB::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  if (pDC == nullptr) return;
  CDC& dc = *pDC;
  CRect rect(lpDIS->rcItem);
  // The whole rectangle is filled first, so a row with no item, or itemID -1, is left plain.
  dc.FillSolidRect(&rect, m_clrBack);
  const auto* pItem = reinterpret_cast<const CTsrIntelliSenseData*>(lpDIS->itemData);
  if (pItem == nullptr || lpDIS->itemID == static_cast<UINT>(-1)) return;

  if (m_pImageList != nullptr && m_pImageList->GetSafeHandle() != nullptr) {
    m_pImageList->Draw(&dc, pItem->m_nImageListIndex, rect.TopLeft(), ILD_NORMAL);
    rect.left += GetImageSize(pItem->m_nImageListIndex).cx + m_nImageTextGap;
  }
  // The focus rectangle goes on the outer edge. The selection fill below is inset by one pixel, so
  // the fill leaves that border showing.
  if ((lpDIS->itemAction & ODA_FOCUS) != 0 && (lpDIS->itemState & ODS_FOCUS) != 0) dc.DrawFocusRect(&rect);
  rect.DeflateRect(1, 1);
  const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  dc.FillSolidRect(&rect, bSelected ? m_clrSelBack : m_clrBack);
  dc.SetTextColor(bSelected ? m_clrSelText : m_clrText);
  dc.SetBkMode(TRANSPARENT);
  CGdiObject* pOld = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
  rect.left += m_nTextIndent;
  // DT_NOPREFIX shows an ampersand in a name as itself instead of underlining the next character.
  dc.DrawText(pItem->m_strItemName, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (pOld != nullptr) dc.SelectObject(pOld);
}

// ---- the items' lifetime ------------------------------------------------------------------------------

void CTsrBaseIntelliSenseLB::DeleteItem(LPDELETEITEMSTRUCT lpDIS) {
  // Both the struct's copy and the list's stored data are zeroed, so OnDestroy's loop cannot
  // delete the item a second time.
  delete reinterpret_cast<CTsrIntelliSenseData*>(lpDIS->itemData);
  lpDIS->itemData = 0;
  if (lpDIS->itemID != static_cast<UINT>(-1) && static_cast<int>(lpDIS->itemID) < GetCount())
    SetItemData(static_cast<int>(lpDIS->itemID), 0);
  CListBox::DeleteItem(lpDIS);
}

void CTsrBaseIntelliSenseLB::OnDestroy() {
  // Zeroing each slot after deleting it means any later DeleteItem for the same row deletes null.
  for (int i = 0; i < GetCount(); ++i) {
    delete GetItem(i);
    SetItemData(i, 0);
  }
  CListBox::OnDestroy();
}

void CTsrBaseIntelliSenseLB::OnNcDestroy() { CListBox::OnNcDestroy(); }

void CTsrBaseIntelliSenseLB::PostNcDestroy() {
  // The window system lets go of the object only after WM_NCDESTROY, so the
  // object goes here rather than in that message's handler.
  if (m_bAutoDelete) delete this;
}

// Nothing is erased, because DrawItem fills each row's rectangle itself.
BOOL CTsrBaseIntelliSenseLB::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

// ---- closing -------------------------------------------------------------------------------------------

void CTsrBaseIntelliSenseLB::OnDblclk() {
  // Both handles are taken before InsertSelection, because the insertion may destroy this window
  // and its frame.
  const HWND hSelf = m_hWnd;
  const HWND hFrame = ::GetParent(hSelf);
  InsertSelection();
  // The whole pop-up goes, not the list box alone: an empty frame would stay
  // on the screen with the control still counting it open.
  if (::IsWindow(hSelf) && ::IsWindow(hFrame)) ::PostMessage(hFrame, WM_CLOSE, 0, 0);
}

// Losing the focus to anything, the edit control included, closes the pop-up.
void CTsrBaseIntelliSenseLB::OnKillfocus() { ClosePopup(); }

// Other system keys get the list box's default handling.
void CTsrBaseIntelliSenseLB::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_MENU) {
    ClosePopup();
    return;
  }
  CListBox::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CTsrBaseIntelliSenseLB::PreTranslateMessage(MSG* pMsg) {
  // Alt closed the list on its way down; its release must not open the
  // menus of the window behind.
  if (pMsg->message == WM_SYSKEYUP && pMsg->wParam == VK_MENU) return TRUE;
  return CListBox::PreTranslateMessage(pMsg);
}
