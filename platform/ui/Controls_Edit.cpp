// Edit fields and combo boxes: the text a person types into them, their
// selection, and the combo box's list.
#include <algorithm>
#include <cwctype>

#include "platform/ui/ControlsInternal.h"
#include "platform/ui/WindowData.h"

namespace tsr {
namespace {

// True only when both of the two low style bits are set.
bool IsDropDownList(DWORD style) { return (style & 3) == CBS_DROPDOWNLIST; }

// Clamps both ends into 0..length and puts them in order, so later slicing of the text can't run
// past it. For example, 7..2 on a text of 5 becomes 5..2 and then 2..5.
void NormaliseSelection(ControlModel& m, int length) {
  m.selStart = std::clamp(m.selStart, 0, length);
  m.selEnd = std::clamp(m.selEnd, 0, length);
  if (m.selStart > m.selEnd) std::swap(m.selStart, m.selEnd);
}

// EM_SETSEL's rules: a start of -1 takes the selection away, an end of -1
// means the end of the text, and the two may come in either order.
void SetSelection(ControlModel& m, int length, int start, int end) {
  if (start == -1) {
    // The caret stays where the end was, clamped into the text: an end of 9 on 4 characters leaves
    // both ends at 4.
    m.selStart = m.selEnd = std::clamp(m.selEnd, 0, length);
    return;
  }
  if (end == -1) end = length;
  // Any other negative value also means the end of the text. SetSelection(m, 10, 8, 3) stores 8..3
  // and normalises it to 3..8.
  m.selStart = start < 0 ? length : start;
  m.selEnd = end < 0 ? length : end;
  NormaliseSelection(m, length);
}

// Puts text in place of the selection, as far as the limit allows; false
// when nothing at all fitted.
bool ReplaceSelection(WindowData* d, ControlModel& m, CString insert) {
  NormaliseSelection(m, d->text.GetLength());
  // The room is the limit less what survives the deletion of the selection. For "abcdef" with 2..4
  // selected and a limit of 7: kept is 4 and room is 3. "WXYZ" is cut to "WXY", the text becomes
  // "abWXYef" and the caret ends at 5.
  const int kept = d->text.GetLength() - (m.selEnd - m.selStart);
  const int room = std::max(0, m.limit - kept);
  if (insert.GetLength() > room) insert = insert.Left(room);
  // An empty insert still deletes a non-empty selection and counts as a change. Only an empty
  // insert at a bare caret changes nothing.
  if (insert.IsEmpty() && m.selStart == m.selEnd) return false;
  d->text = d->text.Left(m.selStart) + insert + d->text.Mid(m.selEnd);
  m.selStart = m.selEnd = m.selStart + insert.GetLength();
  return true;
}

// The peer hears first, then the model, then the parent. The second notice is checked against
// IsWindow because the parent's handling of the first can destroy the control; an update code of
// zero skips the first notice.
void Changed(HWND hWnd, WORD update, WORD change) {
  if (WindowData* d = Data(hWnd); d && d->peer) d->peer->TextChanged();
  ControlModelChanged(hWnd);
  if (update) NotifyParent(hWnd, update);
  if (::IsWindow(hWnd)) NotifyParent(hWnd, change);
}

// A typed character: the editing keys of a single line. Answers false when
// the character does nothing (a control character, a refused one).
bool TypeChar(HWND hWnd, WindowData* d, ControlModel& m, wchar_t ch, DWORD style) {
  NormaliseSelection(m, d->text.GetLength());
  if (ch == L'\b') {
    // Backspace at a bare caret first widens the selection one character to the left, then deletes
    // it. At offset 0 there is nothing to delete.
    if (m.selStart == m.selEnd) {
      if (m.selStart == 0) return false;
      --m.selStart;
    }
    return ReplaceSelection(d, m, CString());
  }
  // This comes after the backspace case, because '\b' is itself below a space; every other control
  // character and DEL is refused.
  if (ch < L' ' || ch == 0x7F) return false;
  if ((style & ES_NUMBER) && !std::iswdigit(static_cast<wint_t>(ch))) {
    ::MessageBeep(0);
    return false;
  }
  // When both case styles are set, the lower-case one is applied last and wins.
  if (style & ES_UPPERCASE) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  if (style & ES_LOWERCASE) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  // One character can only fail to go in when the caret is bare and the limit is reached, so the
  // parent hears EN_MAXTEXT.
  if (!ReplaceSelection(d, m, CString(ch))) {
    NotifyParent(hWnd, EN_MAXTEXT);
    return false;
  }
  return true;
}

// Caret keys and Delete in a single line; Shift extends the selection.
bool EditKey(WindowData* d, ControlModel& m, WPARAM vk, bool* edited) {
  const int len = d->text.GetLength();
  NormaliseSelection(m, len);
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  int caret = m.selEnd;
  switch (vk) {
    // Left with a selection and no Shift lands on the selection's left edge. Otherwise the caret
    // goes one place left of selStart, but not below 0; Right mirrors this at selEnd and the
    // length.
    case VK_LEFT: caret = (m.selStart != m.selEnd && !shift) ? m.selStart : std::max(0, m.selStart - 1); break;
    case VK_RIGHT: caret = (m.selStart != m.selEnd && !shift) ? m.selEnd : std::min(len, m.selEnd + 1); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = len; break;
    case VK_DELETE:
      if (m.selStart == m.selEnd) {
        // Delete at the end with no selection is still handled as the key's action, but edits
        // nothing.
        if (m.selEnd == len) return true;
        ++m.selEnd;
      }
      *edited = ReplaceSelection(d, m, CString());
      return true;
    default: return false;
  }
  if (shift) {
    // The end that moved is the one the caret is at.
    const int anchor = (vk == VK_LEFT || vk == VK_HOME) ? m.selEnd : m.selStart;
    m.selStart = std::min(anchor, caret);
    m.selEnd = std::max(anchor, caret);
  } else {
    m.selStart = m.selEnd = caret;
  }
  return true;
}

LRESULT SelectionAnswer(const ControlModel& m, WPARAM wParam, LPARAM lParam) {
  // The full offsets go to the optional DWORD pointers. The return value packs each end into 16
  // bits.
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(m.selStart);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(m.selEnd);
  return MAKELONG(static_cast<WORD>(m.selStart), static_cast<WORD>(m.selEnd));
}

// ---- the combo box's list ---------------------------------------------------------------------------
bool StartsWithNoCase(const CString& item, const CString& prefix) {
  // An empty prefix matches every item.
  return item.GetLength() >= prefix.GetLength() && item.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// Searches after nStartAfter and round to it, as the list box does.
int FindItem(const ControlModel& m, int nStartAfter, LPCWSTR text, bool exact) {
  const int n = static_cast<int>(m.items.size());
  if (!text || n == 0) return CB_ERR;
  const CString want(text);
  // With 4 items and nStartAfter 2, the items are checked in the order 3, 0, 1, 2.
  const int first = (nStartAfter < 0 || nStartAfter >= n) ? 0 : nStartAfter + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const CString& item = m.items[static_cast<size_t>(i)];
    if (exact ? item.CompareNoCase(want) == 0 : StartsWithNoCase(item, want)) return i;
  }
  return CB_ERR;
}

void Select(HWND hWnd, WindowData* d, ControlModel& m, int index) {
  m.selection = index;
  // Index -1 clears the text. Otherwise the item's text is copied in and fully selected, then the
  // peer and the model are told; the parent is not.
  d->text = index >= 0 ? m.items[static_cast<size_t>(index)] : CString();
  m.selStart = 0;
  m.selEnd = d->text.GetLength();
  if (d->peer) d->peer->TextChanged();
  ControlModelChanged(hWnd);
}

int InsertItem(HWND hWnd, ControlModel& m, int index, LPCWSTR text) {
  const int n = static_cast<int>(m.items.size());
  if (index < 0) index = n;
  if (index > n) return CB_ERR;
  m.items.insert(m.items.begin() + index, CString(text));
  m.itemData.insert(m.itemData.begin() + index, 0);
  // Keeps the selection on the same item after the insert shifts it down.
  if (m.selection >= index) ++m.selection;
  ControlModelChanged(hWnd);
  return index;
}

int SortedPlace(const ControlModel& m, LPCWSTR text) {
  const CString item(text);
  int i = 0;
  while (i < static_cast<int>(m.items.size()) && m.items[static_cast<size_t>(i)].CompareNoCase(item) <= 0) ++i;
  return i;
}

LRESULT ItemText(const ControlModel& m, WPARAM index, LPARAM buffer, bool lengthOnly) {
  // The index is unsigned, so a -1 sent as WPARAM is far out of range and fails here.
  if (index >= m.items.size()) return CB_ERR;
  const CString& item = m.items[index];
  if (!lengthOnly && buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    std::wmemcpy(out, item.GetString(), static_cast<size_t>(item.GetLength()) + 1);
  }
  return item.GetLength();
}

}  // namespace

LRESULT EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  if (!d || !m) return ::DefWindowProc(hWnd, message, wParam, lParam);
  const bool multiline = (d->style & ES_MULTILINE) != 0;
  switch (message) {
    case WM_SETTEXT: {
      ::DefWindowProc(hWnd, message, wParam, lParam);
      m->selStart = m->selEnd = 0;
      ControlModelChanged(hWnd);
      // A single line tells of every change, the program's own included.
      if (!multiline) NotifyParent(hWnd, EN_CHANGE);
      return TRUE;
    }
    // Multi-line fields also ask for all keys, so Enter and Tab reach the field instead of the
    // dialog.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiline ? DLGC_WANTALLKEYS : 0);
    case EM_GETSEL: return SelectionAnswer(*m, wParam, lParam);
    case EM_SETSEL:
      SetSelection(*m, d->text.GetLength(), static_cast<int>(wParam), static_cast<int>(lParam));
      ControlModelChanged(hWnd);
      return 0;
    case EM_REPLACESEL:
      if (ReplaceSelection(d, *m, CString(reinterpret_cast<LPCWSTR>(lParam)))) Changed(hWnd, EN_UPDATE, EN_CHANGE);
      return 0;
    case EM_LIMITTEXT:
      // A lower limit leaves longer text as it is; ReplaceSelection's room then stays at 0 until
      // the text gets shorter.
      m->limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
      ControlModelChanged(hWnd);
      return 0;
    case EM_GETLIMITTEXT: return m->limit;
    case EM_SETREADONLY:
      // Read-only is checked only for typed characters and Delete; EM_REPLACESEL still edits.
      if (wParam) d->style |= ES_READONLY;
      else d->style &= ~static_cast<DWORD>(ES_READONLY);
      ControlModelChanged(hWnd);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      m->passwordChar = static_cast<wchar_t>(wParam);
      // A password character of zero also clears ES_PASSWORD.
      if (wParam) d->style |= ES_PASSWORD;
      else d->style &= ~static_cast<DWORD>(ES_PASSWORD);
      ControlModelChanged(hWnd);
      return 0;
    case EM_GETPASSWORDCHAR: return m->passwordChar;
    case WM_CHAR:
      if (d->style & ES_READONLY) {
        ::MessageBeep(0);
        return 0;
      }
      if (TypeChar(hWnd, d, *m, static_cast<wchar_t>(wParam), d->style)) Changed(hWnd, EN_UPDATE, EN_CHANGE);
      return 0;
    case WM_KEYDOWN: {
      bool edited = false;
      if (wParam == VK_DELETE && (d->style & ES_READONLY)) return 0;
      // Only Delete can set edited, so caret moves just update the model without notices.
      if (EditKey(d, *m, wParam, &edited)) {
        if (edited) Changed(hWnd, EN_UPDATE, EN_CHANGE);
        else ControlModelChanged(hWnd);
        return 0;
      }
      return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: ::SetFocus(hWnd); return 0;
    case WM_SETFOCUS: NotifyParent(hWnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(hWnd, EN_KILLFOCUS); return 0;
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

LRESULT ComboBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  if (!d || !m) return ::DefWindowProc(hWnd, message, wParam, lParam);
  const bool list = IsDropDownList(d->style);
  // This count is taken before the switch, so CB_DELETESTRING's count - 1 is the number of items
  // left.
  const int count = static_cast<int>(m->items.size());
  switch (message) {
    case WM_SETTEXT: {
      // A list without an edit field shows only its items.
      if (list) {
        // Text that matches no item exactly returns CB_ERR and changes nothing.
        const int i = FindItem(*m, -1, reinterpret_cast<LPCWSTR>(lParam), true);
        if (i == CB_ERR) return CB_ERR;
        Select(hWnd, d, *m, i);
        return TRUE;
      }
      ::DefWindowProc(hWnd, message, wParam, lParam);
      m->selStart = m->selEnd = 0;
      ControlModelChanged(hWnd);
      return TRUE;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (list ? 0 : DLGC_HASSETSEL);
    case CB_ADDSTRING:
      return InsertItem(hWnd, *m, (d->style & CBS_SORT) ? SortedPlace(*m, reinterpret_cast<LPCWSTR>(lParam)) : -1,
                        reinterpret_cast<LPCWSTR>(lParam));
    case CB_INSERTSTRING: return InsertItem(hWnd, *m, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam));
    case CB_DELETESTRING: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return CB_ERR;
      m->items.erase(m->items.begin() + i);
      m->itemData.erase(m->itemData.begin() + i);
      // Deleting the selected item clears the selection and the text. Deleting an item before it
      // moves the selection up one, so it keeps its item.
      if (m->selection == i) Select(hWnd, d, *m, -1);
      else if (m->selection > i) --m->selection;
      ControlModelChanged(hWnd);
      return count - 1;
    }
    case CB_RESETCONTENT:
      m->items.clear();
      m->itemData.clear();
      m->selection = -1;
      // A combo with an edit field keeps its typed text when the list is emptied.
      if (list) d->text.Empty();
      if (d->peer) d->peer->TextChanged();
      ControlModelChanged(hWnd);
      return CB_OKAY;
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return m->selection;
    case CB_SETCURSEL: {
      const int i = static_cast<int>(wParam);
      Select(hWnd, d, *m, (i >= 0 && i < count) ? i : -1);
      return (i >= 0 && i < count) ? i : CB_ERR;
    }
    case CB_GETLBTEXT: return ItemText(*m, wParam, lParam, false);
    case CB_GETLBTEXTLEN: return ItemText(*m, wParam, lParam, true);
    case CB_FINDSTRING: return FindItem(*m, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_FINDSTRINGEXACT: return FindItem(*m, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), true);
    case CB_SELECTSTRING: {
      const int i = FindItem(*m, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
      if (i != CB_ERR) Select(hWnd, d, *m, i);
      return i;
    }
    case CB_GETITEMDATA: return wParam < m->itemData.size() ? static_cast<LRESULT>(m->itemData[wParam]) : CB_ERR;
    case CB_SETITEMDATA:
      if (wParam >= m->itemData.size()) return CB_ERR;
      m->itemData[wParam] = static_cast<DWORD_PTR>(lParam);
      return CB_OKAY;
    case CB_LIMITTEXT:
      m->limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
      return TRUE;
    case CB_GETEDITSEL: return SelectionAnswer(*m, wParam, lParam);
    case CB_SETEDITSEL:
      if (list) return CB_ERR;
      // The start sits in the low word and the end in the high word. Casting to short makes 0xFFFF
      // arrive as -1, so SetSelection's -1 rules apply.
      SetSelection(*m, d->text.GetLength(), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      ControlModelChanged(hWnd);
      return TRUE;
    // The combo keeps no dropped-down state: showing the list is accepted but does nothing, and
    // the dropped state is always FALSE.
    case CB_SHOWDROPDOWN: return TRUE;
    case CB_GETDROPPEDSTATE: return FALSE;
    case WM_CHAR: {
      const auto ch = static_cast<wchar_t>(wParam);
      if (list) {
        // A letter picks the next item that starts with it.
        const wchar_t prefix[2] = {ch, 0};
        // With no selection, -1 makes the search start at item 0. Characters below a space pick
        // nothing.
        const int i = ch >= L' ' ? FindItem(*m, m->selection, prefix, false) : CB_ERR;
        if (i != CB_ERR && i != m->selection) {
          Select(hWnd, d, *m, i);
          NotifyParent(hWnd, CBN_SELCHANGE);
        }
        return 0;
      }
      // A style of 0 means the edit-field styles (digits only, case) never apply to a combo's edit
      // field. Typed text drops the item selection.
      if (TypeChar(hWnd, d, *m, ch, 0)) {
        m->selection = -1;
        Changed(hWnd, CBN_EDITUPDATE, CBN_EDITCHANGE);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      if (wParam == VK_UP || wParam == VK_DOWN) {
        // With no selection, both Down and Up land on item 0. With 3 items and item 2 selected,
        // Down stays at 2 and sends no notice.
        const int i = std::clamp(m->selection + (wParam == VK_DOWN ? 1 : -1), 0, count - 1);
        if (count > 0 && i != m->selection) {
          Select(hWnd, d, *m, i);
          NotifyParent(hWnd, CBN_SELCHANGE);
        }
        return 0;
      }
      bool edited = false;
      // A drop-down list gets no caret or Delete keys; they fall through to DefWindowProc.
      if (!list && EditKey(d, *m, wParam, &edited)) {
        if (edited) {
          m->selection = -1;
          Changed(hWnd, CBN_EDITUPDATE, CBN_EDITCHANGE);
        } else {
          ControlModelChanged(hWnd);
        }
        return 0;
      }
      return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: ::SetFocus(hWnd); return 0;
    case WM_SETFOCUS: NotifyParent(hWnd, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(hWnd, CBN_KILLFOCUS); return 0;
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

void ControlTextEdited(HWND hWnd, const CString& text) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  // Disabled controls and unchanged text are ignored. Only edit fields and combos with an edit
  // field take typed text, and it is cut to the limit with the caret at the end.
  if (!d || !m || !::IsWindowEnabled(hWnd) || d->text == text) return;
  const bool combo = m->kind == ControlKind::ComboBox;
  if (m->kind != ControlKind::Edit && !(combo && !IsDropDownList(d->style))) return;
  d->text = text.GetLength() > m->limit ? text.Left(m->limit) : text;
  m->selStart = m->selEnd = d->text.GetLength();
  // What the user typed is no item, even when it reads like one: a list
  // item still selected would be shown again in place of the typing.
  if (combo) m->selection = -1;
  // The widget shows the text already; only the program hears of it.
  ControlModelChanged(hWnd);
  if (combo) {
    NotifyParent(hWnd, CBN_EDITUPDATE);
    if (::IsWindow(hWnd)) NotifyParent(hWnd, CBN_EDITCHANGE);
  } else {
    NotifyParent(hWnd, EN_UPDATE);
    if (::IsWindow(hWnd)) NotifyParent(hWnd, EN_CHANGE);
  }
}

void ControlItemChosen(HWND hWnd, int index) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  if (!d || !m || m->kind != ControlKind::ComboBox || !::IsWindowEnabled(hWnd)) return;
  // An index out of range or the item already selected does nothing, so the parent hears
  // CBN_SELCHANGE only for a real change.
  if (index < 0 || index >= static_cast<int>(m->items.size()) || index == m->selection) return;
  Select(hWnd, d, *m, index);
  NotifyParent(hWnd, CBN_SELCHANGE);
}

void ControlListTyped(HWND hWnd, const CString& text) {
  WindowData* d = Data(hWnd);
  ControlModel* m = ControlOf(hWnd);
  if (!d || !m || m->kind != ControlKind::ComboBox || !::IsWindowEnabled(hWnd)) return;
  // With no item selected, the same text again sends no second notice.
  if (m->selection < 0 && d->text == text) return;
  m->selection = -1;
  d->text = text;
  m->selStart = 0;
  m->selEnd = text.GetLength();
  ControlModelChanged(hWnd);
  NotifyParent(hWnd, CBN_SELCHANGE);
}

}  // namespace tsr
