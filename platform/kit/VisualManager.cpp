/*
 * Keeps one process-wide visual manager, built lazily from a selectable runtime class. It supplies
 * the colours and brushes that controls ask for: edit colours, selection colours brightened when
 * unfocused, borders and tooltip colours. Switching the class drops the current instance,
 * refreshes the global system colours and redraws every top-level window, so the next GetInstance
 * call builds the new manager. CTsrVisualManager2010 changes only the border colour, chosen by a
 * process-wide style.
 */
#include "platform/kit/VisualManager.h"

#include <algorithm>
#include <memory>

#include "platform/kit/DrawManager.h"
#include "platform/kit/GlobalData.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNCREATE(CTsrVisualManager, CObject)
IMPLEMENT_DYNCREATE(CTsrVisualManager2010, CTsrVisualManager)

namespace {

// A function-local static, so it exists before first use; DestroyInstance and SetDefaultManager
// reset it.
std::unique_ptr<CTsrVisualManager>& Instance() {
  static std::unique_ptr<CTsrVisualManager> instance;
  return instance;
}

const CRuntimeClass*& DefaultClass() {
  // Stays the base class until SetDefaultManager chooses another.
  static const CRuntimeClass* rtc = RUNTIME_CLASS(CTsrVisualManager);
  return rtc;
}

void RedrawAll(HWND h) {
  if (CWnd* wnd = CWnd::FromHandle(h))
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace

CTsrVisualManager::CTsrVisualManager() { m_brEditBack.CreateSolidBrush(::GetSysColor(COLOR_WINDOW)); }
CTsrVisualManager::~CTsrVisualManager() = default;

CTsrVisualManager* CTsrVisualManager::GetInstance() {
  auto& inst = Instance();
  if (!inst) {
    CObject* made = DefaultClass()->CreateObject();
    inst.reset(DYNAMIC_DOWNCAST(CTsrVisualManager, made));
    // If the created object is not a CTsrVisualManager, it is deleted and the base class is used
    // instead, so GetInstance never returns null.
    if (!inst) {
      delete made;
      inst = std::make_unique<CTsrVisualManager>();
    }
  }
  return inst.get();
}

void CTsrVisualManager::SetDefaultManager(const CRuntimeClass* pRTI) {
  const CRuntimeClass* rtc = pRTI ? pRTI : RUNTIME_CLASS(CTsrVisualManager);
  // Null means the base class; a class not derived from CTsrVisualManager, or one without a create
  // function, is ignored and nothing changes.
  if (!rtc->IsDerivedFrom(RUNTIME_CLASS(CTsrVisualManager)) || !rtc->m_pfnCreateObject) return;
  DefaultClass() = rtc;
  // The old manager is destroyed here, so a pointer from an earlier GetInstance call must not be
  // kept across this call.
  Instance().reset();
  TsrGetGlobalData().UpdateSysColors();
  for (HWND top : tsr::TopLevelWindows()) RedrawAll(top);
}

void CTsrVisualManager::DestroyInstance() { Instance().reset(); }

CBrush& CTsrVisualManager::GetEditBackBrush(CWnd*) { return m_brEditBack; }
COLORREF CTsrVisualManager::GetEditTextColor(CWnd*) { return ::GetSysColor(COLOR_WINDOWTEXT); }
COLORREF CTsrVisualManager::GetEditMarkerMarginColor(CWnd*) { return static_cast<COLORREF>(-1); }
COLORREF CTsrVisualManager::GetEditLineNumberMarginColor(CWnd*) { return static_cast<COLORREF>(-1); }
COLORREF CTsrVisualManager::GetEditLineNumberTextColor(CWnd*) { return static_cast<COLORREF>(-1); }
COLORREF CTsrVisualManager::GetEditOutlineColor(CWnd*) { return RGB(128, 128, 128); }

COLORREF CTsrVisualManager::GetEditSelectionBackColor(CWnd*, BOOL bFocused) {
  const COLORREF clr = ::GetSysColor(COLOR_HIGHLIGHT);
  // Focused selections and displays of 8 bits per pixel or fewer keep the system highlight.
  // Otherwise lightness and saturation grow by 10%, capped at 1.0, so a lightness of 0.5 becomes
  // 0.55.
  if (bFocused || TsrGetGlobalData().m_nBitsPerPixel <= 8) return clr;
  double h = 0, l = 0, s = 0;
  CTsrDrawManager::RgbToHls(clr, &h, &l, &s);
  return CTsrDrawManager::HlsToRgb(h, std::min(1.0, l * 1.1), std::min(1.0, s * 1.1));
}

COLORREF CTsrVisualManager::GetEditSelectionTextColor(CWnd*, BOOL bFocused) {
  const COLORREF clr = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  if (bFocused || TsrGetGlobalData().m_nBitsPerPixel <= 8) return clr;
  // Each channel grows by 10% with integer division, capped at 255: 200 becomes 220, and 240 gives
  // 264, which is capped to 255.
  auto more = [](BYTE c) { return std::min(255, c * 110 / 100); };
  return RGB(more(GetRValue(clr)), more(GetGValue(clr)), more(GetBValue(clr)));
}

// The DC, rectangle and flag are ignored; the border is always drawn through the control's own
// window DC.
void CTsrVisualManager::OnDrawControlBorder(CDC*, CRect, CWnd* pWndCtrl, BOOL) { OnDrawControlBorder(pWndCtrl); }

void CTsrVisualManager::OnDrawControlBorder(CWnd* pWndCtrl) {
  if (!pWndCtrl || !pWndCtrl->GetSafeHwnd()) return;
  CWindowDC dc(pWndCtrl);
  CRect rect;
  pWndCtrl->GetWindowRect(&rect);
  // Window DC coordinates start at the window's top-left corner, so the rectangle is moved to the
  // origin and the border lands on the outer edge.
  rect.OffsetRect(-rect.left, -rect.top);
  const COLORREF clr = GetControlBorderColor();
  dc.Draw3dRect(&rect, clr, clr);
}

COLORREF CTsrVisualManager::GetControlBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

void CTsrVisualManager::GetToolTipColors(COLORREF& clrFill, COLORREF& clrText, COLORREF& clrBorder) {
  clrFill = ::GetSysColor(COLOR_INFOBK);
  clrText = ::GetSysColor(COLOR_INFOTEXT);
  clrBorder = ::GetSysColor(COLOR_INFOTEXT);
}

CTsrVisualManager2010::Style CTsrVisualManager2010::s_style = CTsrVisualManager2010::Style2010Blue;

BOOL CTsrVisualManager2010::SetStyle(int nStyle) {
  // Only values from Style2010Blue to Style2010Black are accepted; any other value leaves the
  // style unchanged.
  if (nStyle < Style2010Blue || nStyle > Style2010Black) return FALSE;
  s_style = static_cast<Style>(nStyle);
  return TRUE;
}

CTsrVisualManager2010::Style CTsrVisualManager2010::GetStyle() { return s_style; }

COLORREF CTsrVisualManager2010::GetControlBorderColor() {
  switch (s_style) {
    case Style2010Silver: return RGB(167, 171, 176);
    case Style2010Black: return RGB(99, 99, 99);
    // Style2010Blue, and any style without its own case, takes this colour.
    default: return RGB(132, 157, 189);
  }
}
