// The standard control classes: their records, their window procedures and
// what the user does to them. Text editing of edit fields and combo boxes is
// in Controls_Edit.cpp.
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>

#include "platform/ui/ControlsInternal.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/WindowData.h"

namespace tsr {
namespace {

// Window class names compare without regard to case, as RegisterClass treats them.
bool SameClass(const CString& a, LPCWSTR b) { return a.CompareNoCase(b) == 0; }

// The low bits that pick the button kind, separate from flags such as BS_LEFT.
DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }

// The bitmaps that picture controls loaded from a resource name themselves.
std::map<HWND, std::unique_ptr<CBitmap>>& OwnedBitmaps() {
  // Created on first use and never destroyed, so windows torn down late can still erase their
  // entries. A bitmap stays alive while its HWND key is present and is released when StaticProc
  // handles WM_NCDESTROY.
  static auto* bitmaps = new std::map<HWND, std::unique_ptr<CBitmap>>;
  return *bitmaps;
}

// ---- buttons --------------------------------------------------------------------------------
// The radio buttons that go together: from the one with WS_GROUP before this
// one up to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND hWnd) {
  // Search order is the parent's list of children. With children A (WS_GROUP), B, C, D (WS_GROUP),
  // E, asking for C gives A, B, C and asking for D gives D, E.
  WindowData* d = Data(hWnd);
  WindowData* parent = d ? Data(d->parent) : nullptr;
  // A window with no known parent, or one missing from the parent's list, forms a group by itself.
  if (!parent) return {hWnd};
  const std::vector<HWND>& all = parent->children;
  auto it = std::find(all.begin(), all.end(), hWnd);
  if (it == all.end()) return {hWnd};
  auto first = it;
  while (first != all.begin() && !(Data(*first)->style & WS_GROUP)) --first;
  std::vector<HWND> group{*first};
  // Stops before the next WS_GROUP child, which starts the following group.
  for (auto next = first + 1; next != all.end() && !(Data(*next)->style & WS_GROUP); ++next) group.push_back(*next);
  return group;
}

void SetCheck(HWND hWnd, int check) {
  ControlModel* m = ControlOf(hWnd);
  // Setting the value a control already has does nothing, so no redraw is requested.
  if (!m || m->check == check) return;
  m->check = check;
  ControlModelChanged(hWnd);
}

LRESULT ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  switch (message) {
    // Tells dialog navigation what kind of button this is, so Enter can find the default push
    // button and arrow keys can move within radio buttons. A group box reports itself as static.
    case WM_GETDLGCODE:
      switch (ButtonType(d->style)) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    // Buttons without a model, such as owner-drawn ones, read as unchecked.
    case BM_GETCHECK: return m ? m->check : 0;
    case BM_SETCHECK: SetCheck(hWnd, static_cast<int>(wParam)); return 0;
    // The check state combined with BST_FOCUS while this button has the keyboard focus.
    case BM_GETSTATE: return (m ? m->check : 0) | (::GetFocus() == hWnd ? BST_FOCUS : 0);
    case BM_SETSTATE: return 0;
    case BM_SETSTYLE: {
      // Replaces only the low 16 bits, the button type and BS_ flags, and keeps the WS_ bits.
      // BS_DEFPUSHBUTTON sent to a visible child push button keeps WS_CHILD and WS_VISIBLE and
      // changes only the type.
      d->style = (d->style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
      // Only push buttons track the default flag, and only when the style changes here after
      // creation.
      if (m && m->kind == ControlKind::PushButton) {
        m->isDefault = ButtonType(d->style) == BS_DEFPUSHBUTTON;
        ControlModelChanged(hWnd);
      }
      return 0;
    }
    // Runs the same path as a click by the user, including the auto check changes and BN_CLICKED.
    case BM_CLICK: ControlClicked(hWnd); return 0;
    case WM_LBUTTONDOWN:
      // Buttons without WS_TABSTOP are clicked without taking focus.
      if (d->style & WS_TABSTOP) ::SetFocus(hWnd);
      ::SetCapture(hWnd);
      return 0;
    case WM_LBUTTONUP:
      // A click counts only if capture was not lost in between and the release lands inside the
      // client area, so pressing and dragging off cancels it.
      if (::GetCapture() == hWnd) {
        ::ReleaseCapture();
        CRect client;
        ::GetClientRect(hWnd, &client);
        if (client.PtInRect(CPoint(lParam))) ControlClicked(hWnd);
      }
      return 0;
    case WM_KEYUP:
      // Space clicks on release, not on press.
      if (wParam == VK_SPACE) ControlClicked(hWnd);
      return 0;
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

// ---- static controls ---------------------------------------------------------------------------
// A picture takes its bitmap's size, as a template's rectangle only says
// where it starts, unless it centres its image in the rectangle.
void FitPictureToBitmap(HWND hWnd, HBITMAP hBitmap) {
  WindowData* d = Data(hWnd);
  BITMAP bm{};
  // Nothing happens for centred images, a null bitmap, or a handle GetObject cannot read.
  if (!d || (d->style & SS_CENTERIMAGE) || !hBitmap || !::GetObject(hBitmap, sizeof bm, &bm)) return;
  ::SetWindowPos(hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  switch (message) {
    case WM_CREATE: {
      // A picture made with a resource name for its text shows that bitmap.
      if (m && m->kind == ControlKind::Picture && !d->text.IsEmpty()) {
        auto bitmap = std::make_unique<CBitmap>();
        // If the load fails, no bitmap is set and the text stays as it is.
        if (bitmap->LoadBitmap(d->text)) {
          m->bitmap = *bitmap;
          // The CBitmap is kept in OwnedBitmaps so the handle stored in the model stays valid for
          // the life of the window.
          OwnedBitmaps()[hWnd] = std::move(bitmap);
          FitPictureToBitmap(hWnd, m->bitmap);
          ControlModelChanged(hWnd);
        }
      }
      return 0;
    }
    case WM_NCDESTROY: OwnedBitmaps().erase(hWnd); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Only IMAGE_BITMAP is handled. A bitmap set this way is not entered in OwnedBitmaps, so its
    // owner must keep it alive. A bitmap loaded at creation stays in the map until WM_NCDESTROY
    // even after being replaced.
    case STM_SETIMAGE: {
      if (!m || wParam != IMAGE_BITMAP) return 0;
      const HBITMAP old = m->bitmap;
      m->bitmap = reinterpret_cast<HBITMAP>(lParam);
      FitPictureToBitmap(hWnd, m->bitmap);
      ControlModelChanged(hWnd);
      // Returns the previous handle, so the caller can restore or free it.
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return m && wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m->bitmap) : 0;
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

// ---- spin buttons -------------------------------------------------------------------------------
int ClampToRange(const ControlModel& m, int pos) {
  // The range may be given reversed, with lower above upper. With lower 10 and upper 0, position
  // 15 clamps to 10.
  const int lo = std::min(m.lower, m.upper);
  const int hi = std::max(m.lower, m.upper);
  return std::clamp(pos, lo, hi);
}

// Formats the magnitude, inserts commas every three digits from the right, then adds the sign. For
// -1234567: "1234567", a comma at index 4 gives "1234,567", one at index 1 gives "1,234,567", and
// the result is "-1,234,567".
CString PositionText(int pos, bool thousands) {
  CString digits;
  digits.Format(L"%d", pos < 0 ? -pos : pos);
  if (thousands)
    for (int i = digits.GetLength() - 3; i > 0; i -= 3) digits.Insert(i, L',');
  return pos < 0 ? L"-" + digits : digits;
}

void ShowPositionInBuddy(HWND hWnd) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  // Writes to the buddy only when UDS_SETBUDDYINT is set and the buddy is still a window. Commas
  // appear unless UDS_NOTHOUSANDS is set.
  if (!d || !m || !(d->style & UDS_SETBUDDYINT) || !::IsWindow(m->buddy)) return;
  const CString text = PositionText(m->pos, !(d->style & UDS_NOTHOUSANDS));
  ::SendMessage(m->buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// The number in the buddy's text, which the user may have typed.
bool PositionFromBuddy(const ControlModel& m, int* pos) {
  if (!::IsWindow(m.buddy)) return false;
  CString text;
  // Reads through the C++ wrapper when one exists, otherwise from the stored window text.
  if (CWnd* buddy = CWnd::FromHandle(m.buddy)) buddy->GetWindowText(text);
  else if (WindowData* bd = Data(m.buddy)) text = bd->text;
  // Commas are removed so text written by ShowPositionInBuddy parses back. "1,250" becomes 1250.
  text.Remove(L',');
  text.Trim();
  if (text.IsEmpty()) return false;
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.GetString(), &end, 10);
  // Trailing non-digits fail, and so does a value outside the range, because clamping would change
  // it. On any failure *pos is left untouched.
  if (*end || value != ClampToRange(m, static_cast<int>(value))) return false;
  *pos = static_cast<int>(value);
  return true;
}

// A spin button made to take the window before it as its buddy sits at the
// buddy's edge, which gives it the room.
void AttachToBuddy(HWND hWnd) {
  // The buddy is the child just before the spin control in the parent's list.
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  if (!(d->style & UDS_AUTOBUDDY)) return;
  WindowData* parent = Data(d->parent);
  if (!parent) return;
  auto it = std::find(parent->children.begin(), parent->children.end(), hWnd);
  // A spin control that is first among its siblings, or missing from the list, gets no buddy.
  if (it == parent->children.begin() || it == parent->children.end()) return;
  m->buddy = *(it - 1);
  // Without an alignment style the buddy is attached but neither window moves.
  if (!(d->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  WindowData* b = Data(m->buddy);
  CRect buddy = b->rect;
  const int width = d->rect.Width();
  // The spin control keeps its own width and takes the buddy's height. With a buddy spanning
  // 10..110 and a width of 16, right alignment puts the spin control at 94..110 and shrinks the
  // buddy to 10..94.
  CRect spin(buddy.right - width, buddy.top, buddy.right, buddy.bottom);
  if (d->style & UDS_ALIGNRIGHT) {
    buddy.right -= width;
  } else {
    // Left alignment puts the spin control at 10..26 and moves the buddy's left edge to 26.
    spin = CRect(buddy.left, buddy.top, buddy.left + width, buddy.bottom);
    buddy.left += width;
  }
  ::SetWindowPos(m->buddy, nullptr, buddy.left, buddy.top, buddy.Width(), buddy.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(hWnd, nullptr, spin.left, spin.top, spin.Width(), spin.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SpinProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlModel* m = ControlOf(hWnd);
  // Windows without a spin model fall through to default handling.
  if (!m) return ::DefWindowProc(hWnd, message, wParam, lParam);
  // Reports as the old position the number in the buddy text if it parses, otherwise the stored
  // one. It then clamps the new position, shows it in the buddy and requests a redraw.
  auto setPos = [&](int pos) {
    int old = m->pos;
    PositionFromBuddy(*m, &old);
    m->pos = ClampToRange(*m, pos);
    ShowPositionInBuddy(hWnd);
    ControlModelChanged(hWnd);
    return old;
  };
  switch (message) {
    case WM_CREATE: AttachToBuddy(hWnd); return 0;
    case UDM_SETRANGE:
      // The 16-bit form packs upper in the low word and lower in the high word. Both are
      // sign-extended through short.
      m->upper = static_cast<short>(LOWORD(lParam));
      m->lower = static_cast<short>(HIWORD(lParam));
      // The current position is clamped again so it stays inside the new range.
      m->pos = ClampToRange(*m, m->pos);
      ControlModelChanged(hWnd);
      return 0;
    case UDM_SETRANGE32:
      m->lower = static_cast<int>(wParam);
      m->upper = static_cast<int>(lParam);
      m->pos = ClampToRange(*m, m->pos);
      ControlModelChanged(hWnd);
      return 0;
    // Packs the range the same way UDM_SETRANGE reads it. Values beyond 16 bits are truncated.
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(m->upper), static_cast<WORD>(m->lower));
    case UDM_GETRANGE32:
      // Either pointer may be null to skip that end.
      if (wParam) *reinterpret_cast<int*>(wParam) = m->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = m->upper;
      return 0;
    // The position is the signed low word of lParam, and the old position is returned truncated to
    // 16 bits.
    case UDM_SETPOS: return static_cast<WORD>(setPos(static_cast<short>(LOWORD(lParam))));
    case UDM_SETPOS32: return setPos(static_cast<int>(lParam));
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      int pos = m->pos;
      // A buddy that shows the number is what the user may have changed.
      const bool fromBuddy =
          !::IsWindow(m->buddy) || !(Data(hWnd)->style & UDS_SETBUDDYINT) || PositionFromBuddy(*m, &pos);
      if (message == UDM_GETPOS32) {
        // TRUE goes into the error flag only when fromBuddy is false.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = fromBuddy ? FALSE : TRUE;
        return pos;
      }
      // The 16-bit form returns the position in the low word and 1 in the high word on that error.
      return MAKELONG(static_cast<WORD>(pos), fromBuddy ? 0 : 1);
    }
    case UDM_SETBUDDY: {
      const HWND old = m->buddy;
      // Changing the buddy does not move either window. The buddy is updated right away to show
      // the position.
      m->buddy = reinterpret_cast<HWND>(wParam);
      ShowPositionInBuddy(hWnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(m->buddy);
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

}  // namespace

// Packs the control id into the low word and the notification code into the high word, which is
// how ON_CONTROL entries match on the parent.
void NotifyParent(HWND hWnd, WORD code) {
  WindowData* d = Data(hWnd);
  if (!d || !d->parent) return;
  ::SendMessage(d->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(d->id), code), reinterpret_cast<LPARAM>(hWnd));
}

void RegisterStandardClasses() {
  // Later calls return at once, so the classes are registered only once.
  static bool done = false;
  if (done) return;
  done = true;
  struct Class {
    LPCWSTR name;
    WNDPROC proc;
    int brush;  // COLOR_ + 1, 0 for none
  };
  const Class classes[] = {
      {WC_BUTTON, ButtonProc, 0},
      {WC_STATIC, StaticProc, 0},
      {WC_EDIT, EditProc, COLOR_WINDOW + 1},
      {WC_COMBOBOX, ComboBoxProc, COLOR_WINDOW + 1},
      {UPDOWN_CLASS, SpinProc, 0},
      {WC_LISTVIEW, nullptr, COLOR_WINDOW + 1},
      {WC_DIALOG, DialogProc, COLOR_BTNFACE + 1},
      {WC_FINDREPLACE, FindReplaceProc, COLOR_BTNFACE + 1},
  };
  for (const Class& c : classes) {
    WNDCLASS wc{};
    // CS_DBLCLKS lets double-click messages reach these procedures.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = c.proc;
    // Edit fields show the text cursor. Every other class shows the arrow.
    wc.hCursor = ::LoadCursor(nullptr, c.proc == EditProc ? IDC_IBEAM : IDC_ARROW);
    // A system colour index plus one passed as a brush handle is the Win32 way of naming a system
    // colour. 0 leaves the class with no background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(c.brush));
    wc.lpszClassName = c.name;
    ::RegisterClass(&wc);
  }
}

// Picks the model kind from the window class and, for buttons and statics, the style. A null
// result means the window gets no model, so ControlOf returns null for it and the procedures treat
// it as having no state.
std::unique_ptr<ControlModel> NewControlModel(const CString& className, DWORD style) {
  auto m = std::make_unique<ControlModel>();
  if (SameClass(className, WC_BUTTON)) {
    switch (ButtonType(style)) {
      case BS_PUSHBUTTON: m->kind = ControlKind::PushButton; break;
      case BS_DEFPUSHBUTTON:
        m->kind = ControlKind::PushButton;
        // Set once here. Afterwards only BM_SETSTYLE changes it.
        m->isDefault = true;
        break;
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: m->kind = ControlKind::CheckBox; break;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: m->kind = ControlKind::RadioButton; break;
      case BS_GROUPBOX: m->kind = ControlKind::GroupBox; break;
      default: return nullptr;  // drawn by its owner
    }
  } else if (SameClass(className, WC_STATIC)) {
    switch (style & SS_TYPEMASK) {
      case SS_BITMAP:
      case SS_ICON: m->kind = ControlKind::Picture; break;
      case SS_LEFT:
      case SS_CENTER:
      case SS_RIGHT:
      case SS_LEFTNOWORDWRAP: m->kind = ControlKind::Label; break;
      default: return nullptr;  // frames and rectangles are drawn
    }
  } else if (SameClass(className, WC_EDIT)) {
    m->kind = ControlKind::Edit;
    // The password character comes from the style only at creation.
    if (style & ES_PASSWORD) m->passwordChar = kPasswordChar;
  } else if (SameClass(className, WC_COMBOBOX)) {
    m->kind = ControlKind::ComboBox;
  } else if (SameClass(className, UPDOWN_CLASS)) {
    m->kind = ControlKind::Spin;
  } else if (SameClass(className, WC_DIALOG)) {
    m->kind = ControlKind::Dialog;
  } else if (SameClass(className, WC_FINDREPLACE)) {
    m->kind = ControlKind::FindDialog;
  } else {
    return nullptr;
  }
  return m;
}

// Null for a handle with no WindowData or a window whose class got no model.
ControlModel* ControlOf(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d ? d->control.get() : nullptr;
}

void ControlModelChanged(HWND hWnd) {
  // Without a peer this does nothing.
  if (WindowData* d = Data(hWnd); d && d->peer) d->peer->ControlChanged();
}

// Returns a new wrapper of the C++ class that matches the window class, comparing names without
// regard to case. Any other class gets a plain CWnd.
CWnd* NewTempControlObject(const CString& className) {
  if (SameClass(className, WC_BUTTON)) return new TempWnd<CButton>;
  if (SameClass(className, WC_STATIC)) return new TempWnd<CStatic>;
  if (SameClass(className, WC_EDIT)) return new TempWnd<CEdit>;
  if (SameClass(className, WC_COMBOBOX)) return new TempWnd<CComboBox>;
  if (SameClass(className, UPDOWN_CLASS)) return new TempWnd<CSpinButtonCtrl>;
  if (SameClass(className, WC_LISTVIEW)) return new TempWnd<CListCtrl>;
  return new TempWnd<CWnd>;
}

// ---- what the user does ----------------------------------------------------------------------------
void ControlClicked(HWND hWnd) {
  WindowData* d = Data(hWnd);
  // A disabled control changes nothing and sends no notification.
  if (!d || !::IsWindowEnabled(hWnd)) return;
  switch (ButtonType(d->style)) {
    // Toggles between checked and unchecked. An indeterminate box becomes checked.
    case BS_AUTOCHECKBOX: SetCheck(hWnd, ControlOf(hWnd)->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles unchecked, checked, indeterminate, then back to unchecked, using the values 0, 1, 2.
    case BS_AUTO3STATE: SetCheck(hWnd, (ControlOf(hWnd)->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      // Only other auto radio buttons in the group are cleared. Plain radio buttons in the same
      // group keep their state.
      for (HWND other : RadioGroup(hWnd)) {
        WindowData* od = Data(other);
        if (other != hWnd && od && ButtonType(od->style) == BS_AUTORADIOBUTTON) SetCheck(other, BST_UNCHECKED);
      }
      SetCheck(hWnd, BST_CHECKED);
      break;
    // Push buttons and non-auto boxes keep their state. Their parent only gets BN_CLICKED.
    default: break;
  }
  // BN_CLICKED is sent only if the handle is still a window after the state changes.
  if (::IsWindow(hWnd)) NotifyParent(hWnd, BN_CLICKED);
}

void ControlSpun(HWND hWnd, int delta) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  // A zero step, a disabled control, or a window that is not a spin control is ignored.
  if (!d || !m || m->kind != ControlKind::Spin || !::IsWindowEnabled(hWnd) || !delta) return;
  // A number the user typed into the buddy becomes the starting point when it parses.
  PositionFromBuddy(*m, &m->pos);
  // The up arrow goes towards the upper end, whichever way the range runs.
  const int step = m->upper >= m->lower ? delta : -delta;
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = hWnd;
  nm.hdr.idFrom = d->id;
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = m->pos;
  nm.iDelta = step;
  const HWND parent = d->parent;
  // A nonzero answer from the parent cancels the step. The parent may also change nm.iDelta, which
  // is what is applied below.
  if (::SendMessage(parent, WM_NOTIFY, d->id, reinterpret_cast<LPARAM>(&nm))) return;  // refused
  // The model is fetched again because the parent's handler has run since it was last read.
  if (!(m = ControlOf(hWnd))) return;
  int pos = m->pos + nm.iDelta;
  const int lo = std::min(m->lower, m->upper);
  const int hi = std::max(m->lower, m->upper);
  // With UDS_WRAP, going past one end lands on the other. With range 0..9 at 9 and a step of +1,
  // 10 wraps to 0. Without the flag it clamps to 9.
  if (Data(hWnd)->style & UDS_WRAP) pos = pos > hi ? lo : (pos < lo ? hi : pos);
  pos = std::clamp(pos, lo, hi);
  // If the position did not change, no scroll messages are sent.
  if (pos == m->pos) return;
  m->pos = pos;
  ShowPositionInBuddy(hWnd);
  ControlModelChanged(hWnd);
  // The same pair of scroll messages is sent with SB_THUMBPOSITION and then SB_ENDSCROLL. The high
  // word carries only the low 16 bits of the position, while GetPos32 gives the full value.
  const UINT scroll = (Data(hWnd)->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  ::SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hWnd));
  ::SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hWnd));
}

}  // namespace tsr

// ---- the wrappers -------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const {
  return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
// The low 16 bits hold the button type and flags, the same part BM_SETSTYLE replaces.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // WS_CHILD is always added to the style.
  return CWnd::CreateEx(0, WC_EDIT, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // Start is the low word and end the high word, each sign-extended, so 0xFFFF arrives as -1.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(ch)); }
TCHAR CEdit::GetPasswordChar() const { return static_cast<TCHAR>(::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0)); }

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, WC_COMBOBOX, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int nSelect) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CComboBox::AddString(LPCTSTR lpszString) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
  return static_cast<int>(
      SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  return static_cast<int>(
      SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  // Asks for the length first, and an index the combo box rejects leaves the string empty. The
  // buffer holds one extra character for the terminator.
  const int len = GetLBTextLen(nIndex);
  if (len == CB_ERR) {
    rString.Empty();
    return;
  }
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  GetLBText(nIndex, buf.data());
  rString = CString(buf.c_str());
}
int CComboBox::GetLBTextLen(int nIndex) const {
  return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
BOOL CComboBox::LimitText(int nMaxChars) {
  return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  // Both ends are packed into 16-bit words of lParam.
  return static_cast<BOOL>(
      SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, UPDOWN_CLASS, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
  // Packs upper in the low word and lower in the high word, matching UDM_SETRANGE in SpinProc.
  SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
  ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}
// Only the low 16 bits of nPos are sent, and SpinProc reads them as a signed short.
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }
// SpinProc puts the position in the low word and 1 in the high word when the buddy text could not
// be read. This returns the whole packed value.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS, 0, 0)); }
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
// lpbError may be null. Otherwise it receives TRUE when the buddy's text could not be read.
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const {
  return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
// Passing null sends a null handle. The wrapper returned is for the previous buddy's handle.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
  return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)));
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, WC_LISTVIEW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
