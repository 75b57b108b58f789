// Dialog windows: making them from templates, the dialog class's default
// handling, the dialog keyboard and the calls on dialog items.
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <memory>

#include "platform/ui/ControlsInternal.h"
#include "platform/ui/DC.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowData.h"

namespace tsr {
namespace {

// The per-dialog record, made once the dialog window exists and erased on WM_NCDESTROY; it owns
// the dialog's font and holds what EndDialog leaves for DialogEnded.
struct DialogState {
  std::unique_ptr<CFont> font;
  CSize baseUnits{6, 13};
  bool ended = false;
  INT_PTR result = 0;
};

std::map<HWND, DialogState>& States() {
  // Allocated once and never destroyed, so it can still be used while static objects are being
  // torn down.
  static auto* states = new std::map<HWND, DialogState>;
  return *states;
}

DialogState* StateOf(HWND hDlg) {
  auto it = States().find(hDlg);
  return it == States().end() ? nullptr : &it->second;
}

// Windows' dialog base units of a font: the average width of the letters,
// rounded, and the font's height.
CSize BaseUnitsOf(CFont* font) {
  CDC dc;
  // Without a memory DC the fallback units are 6 by 13 pixels.
  if (!dc.CreateCompatibleDC(nullptr)) return CSize(6, 13);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const CSize extent = dc.GetTextExtent(letters, 52);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  // Twice the average width is extent / 26, and (x + 1) / 2 rounds it: an extent of 390 pixels
  // gives 15, then 8. Both units are at least 1.
  return CSize(std::max(1L, static_cast<long>((extent.cx / 26 + 1) / 2)), std::max(1L, static_cast<long>(tm.tmHeight)));
}

CSize SystemBaseUnits() {
  // Measured on the first call and cached for the life of the program.
  static const CSize units = BaseUnitsOf(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
  return units;
}

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height: with base 6 by 13, left 8 maps to 12 pixels and top 16 to 26.
CRect ToPixels(const CRect& du, CSize base) {
  return CRect(MulDiv(du.left, base.cx, 4), MulDiv(du.top, base.cy, 8), MulDiv(du.right, base.cx, 4),
               MulDiv(du.bottom, base.cy, 8));
}

UINT DlgCode(HWND hWnd, const MSG* msg) {
  // A null message asks only for the control's flags, with 0 for both parameters.
  return static_cast<UINT>(::SendMessage(hWnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool TakesTab(HWND h) {
  WindowData* d = Data(h);
  // The control's own state: the dialog itself may not show yet.
  return d && (d->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// Gives a control the focus as Tab does: an edit field's text is selected.
void FocusControl(HWND hCtl) {
  ::SetFocus(hCtl);
  if (DlgCode(hCtl, nullptr) & DLGC_HASSETSEL) ::SendMessage(hCtl, EM_SETSEL, 0, -1);
}

HWND FirstTabItem(HWND hDlg) {
  WindowData* d = Data(hDlg);
  if (!d) return nullptr;
  // Children are searched in their stored order, which is the template's creation order.
  for (HWND c : d->children)
    if (TakesTab(c)) return c;
  return nullptr;
}

// The window of the message, if it is the dialog or inside it.
bool InDialog(HWND hDlg, HWND hWnd) {
  // Only parent links of child windows are followed, so an owned popup is not inside the dialog.
  for (WindowData* d = Data(hWnd); d; d = (d->style & WS_CHILD) ? Data(d->parent) : nullptr)
    if (d->hwnd == hDlg) return true;
  return false;
}

HWND DefaultButton(HWND hDlg) {
  const LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
  // Falls back to IDOK when the answer does not carry DC_HASDEFID; the result is null if no item
  // has that id.
  const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  return ::GetDlgItem(hDlg, id);
}

// What pressing a button of the dialog from the keyboard does: the
// dialog hears the button's click, even when it has no such button.
void PressButton(HWND hDlg, int id) {
  const HWND button = ::GetDlgItem(hDlg, id);
  // A missing button still sends the command with a null lParam; a disabled one only beeps.
  if (button && !::IsWindowEnabled(button)) {
    ::MessageBeep(0);
    return;
  }
  ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void SetDefaultButton(HWND hDlg, UINT id) {
  WindowData* d = Data(hDlg);
  if (!d) return;
  for (HWND c : d->children) {
    ControlModel* m = ControlOf(c);
    WindowData* cd = Data(c);
    // Only push buttons take part; every push button whose id matches becomes a default button.
    if (!m || m->kind != ControlKind::PushButton) continue;
    const DWORD type = cd->id == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Sent only on a real change. The mask keeps the other low-word style bits and swaps the type
    // bits, with a redraw.
    if ((cd->style & BS_TYPEMASK) != type) ::SendMessage(c, BM_SETSTYLE, (cd->style & 0xFFF0) | type, TRUE);
  }
}

CWnd* CreateItem(const DialogItemTemplate& item, HWND hDlg, CSize base) {
  CWnd* object = NewTempControlObject(item.className);
  const CRect r = ToPixels(item.rect, base);
  // Each item is forced to be a child of the dialog and never a popup, whatever its template style
  // says.
  const DWORD style = (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP);
  if (!object->CreateEx(item.exStyle, item.className, item.text, style, r.left, r.top, r.Width(), r.Height(), hDlg,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)))) {
    delete object;
    return nullptr;
  }
  return object;
}

}  // namespace

HWND CreateDialogWindow(const DialogTemplate& t, HWND hOwner, CWnd* pDlg, LPARAM lInitParam) {
  // An object already attached to a window is refused.
  if (!pDlg || pDlg->m_hWnd) return nullptr;
  auto font = std::make_unique<CFont>();
  // The point size becomes a pixel height at 96 per inch, negated so GDI matches the character
  // height: 9 points gives -12. A point size of 0 or less means 8.
  const int height = -MulDiv(t.pointSize > 0 ? t.pointSize : 8, 96, 72);
  if (t.fontFace.IsEmpty() ||
      !font->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, t.fontFace))
    font.reset();
  const CSize base = font ? BaseUnitsOf(font.get()) : SystemBaseUnits();
  const CRect client = ToPixels(CRect(CPoint(0, 0), t.rect.Size()), base);

  // The dialog stays hidden while controls are made and WM_INITDIALOG runs, and shows only at the
  // end.
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  const bool child = (style & WS_CHILD) != 0;
  if (!child) style |= WS_POPUP;
  if (!pDlg->CreateEx(t.exStyle, WC_DIALOG, t.caption, style, 0, 0, client.Width(), client.Height(),
                      child ? hOwner : TopLevelOf(hOwner), nullptr, nullptr))
    return nullptr;
  const HWND hDlg = pDlg->m_hWnd;
  // The record is made only after CreateEx, so messages during creation find no state.
  DialogState& state = States()[hDlg];
  state.baseUnits = base;
  state.font = std::move(font);
  const HFONT hFont =
      state.font ? static_cast<HFONT>(state.font->m_hObject) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  ::SendMessage(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);

  // The frame goes round the client area the template asks for.
  WindowData* d = Data(hDlg);
  // The frame size is measured on the window just made. A client of 300 by 200 whose window has a
  // client area of 294 by 171 adds 6 by 29, giving 306 by 229.
  const CSize frame = d->rect.Size() - d->client.Size();
  CSize size = client.Size() + frame;
  CPoint at = ToPixels(t.rect, base).TopLeft();
  if (!child) {
    CRect around(CPoint(0, 0), GetBackend().ScreenSize());
    if (hOwner) ::GetWindowRect(TopLevelOf(hOwner), &around);
    // Centring example: a screen 1920 wide and a dialog 306 wide give a left edge of (1920 - 306)
    // / 2 = 807.
    at = CPoint(around.left + (around.Width() - size.cx) / 2, around.top + (around.Height() - size.cy) / 2);
  }
  ::SetWindowPos(hDlg, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);

  for (const DialogItemTemplate& item : t.items) {
    CWnd* control = CreateItem(item, hDlg, base);
    // Controls made before the failure go with the dialog, and WM_NCDESTROY erases its record.
    if (!control) {
      ::DestroyWindow(hDlg);
      return nullptr;
    }
    control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
  }
  const HWND first = FirstTabItem(hDlg);
  // wParam names the control that will get the focus, or null when no control takes Tab.
  const LRESULT focusFirst = ::SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), lInitParam);
  // The WM_INITDIALOG handler may have destroyed the dialog.
  if (!::IsWindow(hDlg)) return nullptr;
  if (t.style & WS_VISIBLE) ::ShowWindow(hDlg, SW_SHOW);
  // IsWindow fails for a null first control or one destroyed by the handler.
  if (focusFirst && ::IsWindow(first)) FocusControl(first);
  return hDlg;
}

bool DialogEnded(HWND hDlg, INT_PTR* pResult) {
  DialogState* s = StateOf(hDlg);
  // Without a record, a window counts as ended only once it is gone, and the result stays
  // untouched.
  if (!s) return !::IsWindow(hDlg);
  if (pResult) *pResult = s->result;
  return s->ended;
}

void ResetDialogEnd(HWND hDlg) {
  if (DialogState* s = StateOf(hDlg)) s->ended = false;
}

LRESULT DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A disabled Cancel button therefore blocks closing from the close box.
    case WM_CLOSE:
      // The close box is the Cancel button.
      PressButton(hWnd, IDCANCEL);
      return 0;
    case DM_GETDEFID: {
      WindowData* d = Data(hWnd);
      // The first push button in child order styled BS_DEFPUSHBUTTON wins; the answer always
      // carries DC_HASDEFID, with IDOK when none is found.
      for (HWND c : d ? d->children : std::vector<HWND>{})
        if (WindowData* cd = Data(c); cd->control && cd->control->kind == ControlKind::PushButton &&
                                      (cd->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELONG(static_cast<WORD>(cd->id), DC_HASDEFID);
      return MAKELONG(IDOK, DC_HASDEFID);
    }
    case DM_SETDEFID: SetDefaultButton(hWnd, static_cast<UINT>(wParam)); return TRUE;
    case WM_NEXTDLGCTL: {
      HWND next = nullptr;
      // A nonzero low word of lParam means wParam is the control itself; otherwise a nonzero
      // wParam steps backwards from the focus.
      if (LOWORD(lParam)) next = reinterpret_cast<HWND>(wParam);
      else next = ::GetNextDlgTabItem(hWnd, ::GetFocus(), wParam != 0);
      if (next) FocusControl(next);
      return 0;
    }
    case WM_SETFOCUS:
      // Always the first Tab control, not the one focused before; with none, the focus stays on
      // the dialog.
      if (const HWND first = FirstTabItem(hWnd)) FocusControl(first);
      return 0;
    // Erasing the record also frees the dialog's font.
    case WM_NCDESTROY: States().erase(hWnd); return ::DefWindowProc(hWnd, message, wParam, lParam);
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

}  // namespace tsr

using namespace tsr;

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* s = StateOf(hDlg);
  // Windows without a record, such as ones not made by CreateDialogWindow, are refused.
  if (!s) return FALSE;
  // A second call overwrites the result; the window is hidden, not destroyed.
  s->ended = true;
  s->result = nResult;
  // A modal loop hears of it at once; a modeless dialog just goes away.
  ::ShowWindow(hDlg, SW_HIDE);
  // Wakes the waiting loop so it can check DialogEnded.
  GetBackend().WakeUp();
  return TRUE;
}

namespace {

// The keys the dialog itself takes; false for the others.
bool DialogKey(HWND hDlg, LPMSG lpMsg) {
  if (lpMsg->message != WM_KEYDOWN) return false;
  const UINT code = DlgCode(lpMsg->hwnd, lpMsg);
  // A control asking for every message keeps Tab, Enter and Escape.
  if (code & DLGC_WANTMESSAGE) return false;
  switch (lpMsg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      // A negative key state means Shift is held, which steps backwards.
      const bool back = ::GetKeyState(VK_SHIFT) < 0;
      if (const HWND next = ::GetNextDlgTabItem(hDlg, lpMsg->hwnd, back)) FocusControl(next);
      // Tab is used up even when no control can take the focus.
      return true;
    }
    case VK_RETURN: {
      // A focused push button is the one Enter presses, else the default.
      WindowData* focus = Data(lpMsg->hwnd);
      const bool onButton = focus && focus->control && focus->control->kind == ControlKind::PushButton;
      const HWND button = onButton ? lpMsg->hwnd : DefaultButton(hDlg);
      const LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
      PressButton(hDlg,
                  button ? static_cast<int>(Data(button)->id) : (HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK));
      return true;
    }
    case VK_ESCAPE: PressButton(hDlg, IDCANCEL); return true;
    default: return false;
  }
}

}  // namespace

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
  // FALSE lets the caller dispatch messages that are not keys of this dialog itself.
  if (!lpMsg || !::IsWindow(hDlg) || !InDialog(hDlg, lpMsg->hwnd)) return FALSE;
  if (lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) return FALSE;
  if (DialogKey(hDlg, lpMsg)) return TRUE;
  // Every other key of the dialog is delivered here, so that no window
  // outside the dialog (its owner's accelerators) sees it.
  ::TranslateMessage(lpMsg);
  ::DispatchMessage(lpMsg);
  return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (!lpRect) return FALSE;
  DialogState* s = StateOf(hDlg);
  *lpRect = ToPixels(CRect(*lpRect), s ? s->baseUnits : SystemBaseUnits());
  // The rectangle is converted with the system units even for a window that is not a dialog, but
  // FALSE is returned then.
  return s != nullptr;
}

LONG GetDialogBaseUnits() {
  const CSize base = SystemBaseUnits();
  // Each unit is cut to 16 bits.
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  WindowData* d = Data(hDlg);
  if (!d) return nullptr;
  std::vector<HWND> items;
  for (HWND c : d->children)
    if (TakesTab(c) || c == hCtl) items.push_back(c);
  if (items.empty()) return nullptr;
  auto it = std::find(items.begin(), items.end(), hCtl);
  const int n = static_cast<int>(items.size());
  // An absent or null hCtl starts at the last item going forward or at item 0 going back, so the
  // first step lands on item 0 or item n - 1.
  int i = it == items.end() ? (bPrevious ? 0 : n - 1) : static_cast<int>(it - items.begin());
  for (int k = 0; k < n; ++k) {
    // Adding n - 1 steps back without a negative remainder: with n 4, item 0 goes to 3.
    i = (i + (bPrevious ? n - 1 : 1)) % n;
    if (TakesTab(items[static_cast<size_t>(i)])) return items[static_cast<size_t>(i)];
  }
  // Null when no control takes Tab; hCtl itself comes back when it is the only one.
  return nullptr;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  WindowData* d = Data(hDlg);
  if (!d) return nullptr;
  for (HWND c : d->children)
    if (Data(c)->id == static_cast<UINT>(nIDDlgItem)) return c;
  return nullptr;
}

UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  const HWND item = ::GetDlgItem(hDlg, nIDDlgItem);
  if (!item) {
    // The caller's buffer is emptied when it has room.
    if (lpString && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  return static_cast<UINT>(
      ::SendMessage(item, WM_GETTEXT, static_cast<WPARAM>(cchMax), reinterpret_cast<LPARAM>(lpString)));
}

BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  const HWND item = ::GetDlgItem(hDlg, nIDDlgItem);
  return item ? static_cast<BOOL>(::SendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))) : FALSE;
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  wchar_t buf[64];
  const HWND item = ::GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  ::SendMessage(item, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buf));
  CString text(buf);
  text.Trim();
  if (text.IsEmpty()) return 0;
  wchar_t* end = nullptr;
  errno = 0;
  const long long value = std::wcstoll(text.GetString(), &end, 10);
  const bool fits = bSigned ? (value >= INT_MIN && value <= INT_MAX) : (value >= 0 && value <= UINT_MAX);
  // The whole trimmed text must be a number in range. "12abc" fails, and an unsigned read fails on
  // "4294967296" and on any leading minus, even "-0".
  if (*end || errno == ERANGE || !fits || (!bSigned && text[0] == L'-')) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  // A signed -5 comes back as 4294967291 for the caller to cast to int.
  return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  CString text;
  // A signed write treats the bits as int: 0xFFFFFFFF is written as "-1".
  if (bSigned) text.Format(L"%d", static_cast<int>(uValue));
  else text.Format(L"%u", uValue);
  return ::SetDlgItemText(hDlg, nIDDlgItem, text);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  const HWND item = ::GetDlgItem(hDlg, nIDButton);
  // TRUE only means that the item exists.
  if (!item) return FALSE;
  ::SendMessage(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  const HWND item = ::GetDlgItem(hDlg, nIDButton);
  return item ? static_cast<UINT>(::SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  // Ids without an item are skipped; a checked id outside the range leaves every button unchecked.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    ::CheckDlgButton(hDlg, id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const HWND item = ::GetDlgItem(hDlg, nIDDlgItem);
  return item ? ::SendMessage(item, Msg, wParam, lParam) : 0;
}

// ---- the same on CWnd ------------------------------------------------------------------------------
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  // The text is read whole, with no length limit, and a missing item leaves it empty.
  if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
  return rString.GetLength();
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return CWnd::FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}
