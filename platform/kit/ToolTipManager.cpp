/*
 * Keeps, for each tooltip kind bit, the runtime class and colour settings the program chose, and
 * builds a window's tooltip control from them. SetTooltipParams stores the settings under each bit
 * set in its argument and then sends the registered update message down every window tree.
 * CTsrToolTipCtrl turns its settings into colours, and with the theme flag on it asks the visual
 * manager for them on each draw.
 */
#include "platform/kit/ToolTipManager.h"

#include <map>
#include <memory>

#include "platform/kit/VisualManager.h"
#include "platform/ui/WindowSystem.h"

IMPLEMENT_DYNCREATE(CTsrToolTipCtrl, CToolTipCtrl)

namespace {

// A null rtc means the plain control; null params mean the defaults.
struct KindSettings {
  const CRuntimeClass* rtc = nullptr;
  std::unique_ptr<CTsrToolTipParams> params;
};

// Keyed by single kind bits, never by masks.
std::map<UINT, KindSettings>& Kinds() {
  static std::map<UINT, KindSettings> kinds;
  return kinds;
}

// A window first, then each of its children's trees, depth first; a handle that is no longer a
// window is skipped.
void SendToAll(HWND h, UINT message, WPARAM wParam) {
  if (!::IsWindow(h)) return;
  ::SendMessage(h, message, wParam, 0);
  for (HWND c : tsr::ChildWindows(h)) SendToAll(c, message, wParam);
}

}  // namespace

void CTsrToolTipCtrl::SetParams(const CTsrToolTipParams* pParams) {
  // Null resets to the defaults, where every colour is -1.
  m_params = pParams ? *pParams : CTsrToolTipParams{};
  COLORREF fill = m_params.m_clrFill;
  COLORREF text = m_params.m_clrText;
  COLORREF border = m_params.m_clrBorder;
  // With the theme on, the visual manager is handed the three colours before the -1 checks.
  if (m_params.m_bVislManagerTheme) CTsrVisualManager::GetInstance()->GetToolTipColors(fill, text, border);
  // A colour of -1 keeps the control's current one.
  if (fill != static_cast<COLORREF>(-1)) m_clrBack = fill;
  if (text != static_cast<COLORREF>(-1)) m_clrText = text;
  if (border != static_cast<COLORREF>(-1)) m_clrBorder = border;
  if (m_hWnd) Invalidate();
}

void CTsrToolTipCtrl::DrawTip(CDC* pDC, const CRect& rect) {
  // Asked on every draw, so a theme change shows without new settings.
  if (m_params.m_bVislManagerTheme)
    CTsrVisualManager::GetInstance()->GetToolTipColors(m_clrBack, m_clrText, m_clrBorder);
  CToolTipCtrl::DrawTip(pDC, rect);
}

BOOL CTsrTooltipManager::CreateToolTip(CToolTipCtrl*& pToolTip, CWnd* pWndParent, UINT nType) {
  // Whatever control the pointer held goes first, so on any failure the pointer is left null.
  DeleteToolTip(pToolTip);
  if (!pWndParent || !pWndParent->GetSafeHwnd()) return FALSE;
  const CRuntimeClass* rtc = RUNTIME_CLASS(CToolTipCtrl);
  const CTsrToolTipParams* params = nullptr;
  // A kind never set up gets the plain CToolTipCtrl with no settings.
  auto it = Kinds().find(nType);
  if (it != Kinds().end()) {
    if (it->second.rtc) rtc = it->second.rtc;
    params = it->second.params.get();
  }
  CObject* made = rtc->CreateObject();
  auto* tip = DYNAMIC_DOWNCAST(CToolTipCtrl, made);
  // A class that does not make a tooltip control is thrown away.
  if (!tip) {
    delete made;
    return FALSE;
  }
  // Only the kit's own control takes settings.
  if (auto* kit = DYNAMIC_DOWNCAST(CTsrToolTipCtrl, tip)) kit->SetParams(params);
  if (!tip->Create(pWndParent, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
    delete tip;
    return FALSE;
  }
  pToolTip = tip;
  return TRUE;
}

void CTsrTooltipManager::DeleteToolTip(CToolTipCtrl*& pToolTip) {
  if (!pToolTip) return;
  if (pToolTip->GetSafeHwnd()) pToolTip->DestroyWindow();
  delete pToolTip;
  pToolTip = nullptr;
}

void CTsrTooltipManager::SetTooltipParams(UINT nTypes, const CRuntimeClass* pRTC, const CTsrToolTipParams* pParams) {
  // A class not derived from CToolTipCtrl is refused: nothing is stored and nothing is sent.
  if (pRTC && !pRTC->IsDerivedFrom(RUNTIME_CLASS(CToolTipCtrl))) return;
  // Each bit from 0x0001 to 0x8000 is stored on its own: nTypes 0x0006 stores the settings under
  // 0x0002 and under 0x0004.
  for (UINT bit = 1; bit && bit <= TSR_TOOLTIP_TYPE_ALL; bit <<= 1) {
    if (!(nTypes & bit)) continue;
    KindSettings& k = Kinds()[bit];
    k.rtc = pRTC;
    k.params = pParams ? std::make_unique<CTsrToolTipParams>(*pParams) : nullptr;
  }
  UpdateTooltips(nTypes);
}

void CTsrTooltipManager::UpdateTooltips(UINT nTypes) {
  const UINT message = GetUpdateMessage();
  for (HWND top : tsr::TopLevelWindows()) SendToAll(top, message, nTypes);
}

UINT CTsrTooltipManager::GetUpdateMessage() {
  // Registered once; the same name gives the same number in every process.
  static const UINT message = ::RegisterWindowMessage(L"TSRM_UPDATETOOLTIPS");
  return message;
}

void CTsrTooltipManager::CleanUp() { Kinds().clear(); }
