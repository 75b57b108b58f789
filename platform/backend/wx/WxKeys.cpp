// Keys: the toolkit's key codes as Windows virtual keys, key-message flags,
// and the key state that GetKeyState reports.
#include "platform/backend/wx/WxInternal.h"

namespace tsr::wxb {
namespace {

// X keysyms of the modifier keys, which tell left from right.
constexpr wxUint32 kShiftR = 0xffe2, kControlR = 0xffe4, kAltR = 0xffea, kAltGr = 0xfe03;

// Per virtual key, `down` holds whether the key is held now. `toggled` flips on each press and
// gives the low bit that `KeyState` reports. Index 0 is never written, because `SetDown` drops
// anything outside 1..255.
struct KeyTable {
  bool down[256]{};
  bool toggled[256]{};
};

// A single table, made on first use, is shared by every reader and writer in this file.
KeyTable& Keys() {
  static KeyTable t;
  return t;
}

// Gives the `VK_OEM` code of the US key that carries the character, whether shifted or not, so ';'
// and ':' both give `VK_OEM_1`. Any other character gives 0, which `VirtualKey` passes on as "no
// key".
int PunctuationKey(int ch) {
  switch (ch) {
    case ';':
    case ':': return VK_OEM_1;
    case '=':
    case '+': return VK_OEM_PLUS;
    case ',':
    case '<': return VK_OEM_COMMA;
    case '-':
    case '_': return VK_OEM_MINUS;
    case '.':
    case '>': return VK_OEM_PERIOD;
    case '/':
    case '?': return VK_OEM_2;
    case '`':
    case '~': return VK_OEM_3;
    case '[':
    case '{': return VK_OEM_4;
    case '\\':
    case '|': return VK_OEM_5;
    case ']':
    case '}': return VK_OEM_6;
    case '\'':
    case '"': return VK_OEM_7;
    // The shifted digits of a US keyboard, should the toolkit report those.
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    case ')': return '0';
    default: return 0;
  }
}

// Decides bit 24 of a key message's lParam. The toolkit gives both Control keys one code, and both
// Alt keys another, so the right-hand ones are told apart only by their X keysym.
bool IsExtended(const wxKeyEvent& e) {
  switch (e.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_INSERT:
    case WXK_DELETE:
    case WXK_NUMPAD_ENTER:
    case WXK_NUMPAD_DIVIDE:
    case WXK_DIVIDE:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU: return true;
    default: break;
  }
  const wxUint32 raw = e.GetRawKeyCode();
  return raw == kControlR || raw == kAltR || raw == kAltGr;
}

// Maps a virtual key back to the code that `wxGetKeyState` can ask about, for example `VK_F5` to
// `WXK_F1` + 4. Left and right modifier keys fold into one code, so either side answers for both.
// `WXK_NONE` means the toolkit cannot be asked and the caller must use the table.
wxKeyCode WxCodeOf(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<wxKeyCode>(vk);
  if (vk >= VK_F1 && vk <= VK_F12) return static_cast<wxKeyCode>(WXK_F1 + (vk - VK_F1));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wxKeyCode>(WXK_NUMPAD0 + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_BACK: return WXK_BACK;
    case VK_TAB: return WXK_TAB;
    case VK_RETURN: return WXK_RETURN;
    case VK_ESCAPE: return WXK_ESCAPE;
    case VK_SPACE: return WXK_SPACE;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return WXK_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return WXK_CONTROL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return WXK_ALT;
    case VK_PAUSE: return WXK_PAUSE;
    case VK_CAPITAL: return WXK_CAPITAL;
    case VK_PRIOR: return WXK_PAGEUP;
    case VK_NEXT: return WXK_PAGEDOWN;
    case VK_END: return WXK_END;
    case VK_HOME: return WXK_HOME;
    case VK_LEFT: return WXK_LEFT;
    case VK_UP: return WXK_UP;
    case VK_RIGHT: return WXK_RIGHT;
    case VK_DOWN: return WXK_DOWN;
    case VK_INSERT: return WXK_INSERT;
    case VK_DELETE: return WXK_DELETE;
    case VK_NUMLOCK: return WXK_NUMLOCK;
    case VK_SCROLL: return WXK_SCROLL;
    default: return WXK_NONE;
  }
}

// The toggle flips only when a key goes from up to down. An auto-repeat press, which arrives while
// the key is already down, leaves it alone. So two separate presses of Caps Lock turn it on and
// then off again.
void SetDown(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  auto& k = Keys();
  if (down && !k.down[vk]) k.toggled[vk] = !k.toggled[vk];
  k.down[vk] = down;
}

}  // namespace

// Letters are folded to capitals: 'q' (0x71) minus 0x20 gives 'Q'. The numeric keypad's navigation
// keys give the same virtual key as the main ones; only `IsExtended` tells them apart.
int VirtualKey(const wxKeyEvent& e) {
  const int k = e.GetKeyCode();
  if (k >= 'a' && k <= 'z') return k - ('a' - 'A');
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return k;
  if (k >= WXK_F1 && k <= WXK_F24) return VK_F1 + (k - WXK_F1);
  if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9) return VK_NUMPAD0 + (k - WXK_NUMPAD0);
  switch (k) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB:
    case WXK_NUMPAD_TAB: return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE: return VK_SPACE;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return VK_INSERT;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_CONTROL: return VK_CONTROL;
    case WXK_ALT: return VK_MENU;
    case WXK_PAUSE: return VK_PAUSE;
    case WXK_CAPITAL: return VK_CAPITAL;
    case WXK_END:
    case WXK_NUMPAD_END: return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP: return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_NUMPAD_BEGIN:
    case WXK_CLEAR: return VK_CLEAR;
    case WXK_SNAPSHOT:
    case WXK_PRINT: return VK_SNAPSHOT;
    case WXK_HELP: return VK_HELP;
    case WXK_SELECT: return VK_SELECT;
    case WXK_NUMLOCK: return VK_NUMLOCK;
    case WXK_SCROLL: return VK_SCROLL;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY: return VK_MULTIPLY;
    case WXK_ADD:
    case WXK_NUMPAD_ADD: return VK_ADD;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT: return VK_SUBTRACT;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL: return VK_DECIMAL;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE: return VK_DIVIDE;
    case WXK_SEPARATOR:
    case WXK_NUMPAD_SEPARATOR: return VK_SEPARATOR;
    case WXK_WINDOWS_LEFT: return VK_LWIN;
    case WXK_WINDOWS_RIGHT: return VK_RWIN;
    case WXK_WINDOWS_MENU: return VK_APPS;
    default: break;
  }
  // Space (32) is handled by the switch above, so only the printable characters from '!' to '~'
  // fall through to the punctuation table.
  if (k > 32 && k < 127) return PunctuationKey(k);
  // A key the toolkit names by its character only (another layout's letter).
  const wxChar uc = e.GetUnicodeKey();
  // The same folding as above is applied to the key's character. A character outside printable
  // ASCII ends as 0.
  if (uc > 32 && uc < 127) {
    if (uc >= 'a' && uc <= 'z') return uc - ('a' - 'A');
    if ((uc >= 'A' && uc <= 'Z') || (uc >= '0' && uc <= '9')) return uc;
    return PunctuationKey(uc);
  }
  return 0;
}

// Builds a key message's lParam: a repeat count of 1, the scan code in bits 16-23, the extended
// flag in bit 24, Alt in bit 29, the previous state in bit 30 and the release flag in bit 31. For
// example, a raw code of 38 gives scan 30, and flags 0x001E0001 for a first press with no Alt.
LPARAM KeyFlags(const wxKeyEvent& e, int vk, bool up) {
  // X key codes are the kernel's plus 8, and the kernel's are PC scan codes
  // for the keys that have one.
  const wxUint32 hw = e.GetRawKeyFlags();
  const unsigned scan = hw >= 8 && hw < 8 + 256 ? hw - 8 : 0;
  // This reads the table as it stands, so bit 30 marks an auto-repeat only if this is called
  // before `NoteKey` records the same press.
  const bool wasDown = vk > 0 && vk < 256 && Keys().down[vk];
  unsigned long flags = 1u | (scan << 16);
  if (IsExtended(e)) flags |= 1u << 24;
  // The Alt key's own press sets bit 29 even when the event does not yet report Alt as down.
  if (e.AltDown() || vk == VK_MENU) flags |= 1u << 29;
  if (up || wasDown) flags |= 1u << 30;
  if (up) flags |= 1u << 31;
  return static_cast<LPARAM>(flags);
}

// Brings the generic and left/right modifier entries in line with what an event reports. A release
// clears both sides. A press whose side is unknown is put on the left, unless the right side is
// already down.
void NoteModifiers(const wxKeyboardState& k) {
  auto& t = Keys();
  const struct {
    bool on;
    int vk, left, right;
  } mods[] = {
      {k.ShiftDown(), VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
      {k.RawControlDown(), VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
      {k.AltDown(), VK_MENU, VK_LMENU, VK_RMENU},
  };
  for (const auto& m : mods) {
    // Entries that already agree are skipped, so a side recorded by `NoteKey` from its keysym is
    // kept.
    if (m.on == t.down[m.vk]) continue;
    SetDown(m.vk, m.on);
    if (!m.on) {
      t.down[m.left] = t.down[m.right] = false;
    } else if (!t.down[m.right]) {
      t.down[m.left] = true;  // which side is not known: say the usual one
    }
  }
}

void NoteKey(int vk, const wxKeyEvent& e, bool down) {
  // The event's modifiers are as they were before this key changed.
  if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) NoteModifiers(e);
  SetDown(vk, down);
  const wxUint32 raw = e.GetRawKeyCode();
  // Any keysym other than the right-hand one counts as the left key.
  if (vk == VK_SHIFT) SetDown(raw == kShiftR ? VK_RSHIFT : VK_LSHIFT, down);
  if (vk == VK_CONTROL) SetDown(raw == kControlR ? VK_RCONTROL : VK_LCONTROL, down);
  if (vk == VK_MENU) SetDown(raw == kAltR || raw == kAltGr ? VK_RMENU : VK_LMENU, down);
}

// Mouse events carry the keyboard's modifiers too. The buttons go through `SetDown`, so each press
// of a button also flips its toggle bit.
void NoteMouseButtons(const wxMouseState& m) {
  NoteModifiers(m);
  SetDown(VK_LBUTTON, m.LeftIsDown());
  SetDown(VK_RBUTTON, m.RightIsDown());
  SetDown(VK_MBUTTON, m.MiddleIsDown());
}

// There is no `MK_` flag for Alt, so Alt is never reported here.
WPARAM MouseKeyFlags(const wxMouseState& m) {
  WPARAM f = 0;
  if (m.LeftIsDown()) f |= MK_LBUTTON;
  if (m.RightIsDown()) f |= MK_RBUTTON;
  if (m.MiddleIsDown()) f |= MK_MBUTTON;
  if (m.ShiftDown()) f |= MK_SHIFT;
  if (m.RawControlDown()) f |= MK_CONTROL;
  return f;
}

// The high bit (0x8000) means held and the low bit means toggled, so Caps Lock held with its light
// on gives 0x8001. The high bit is the sign bit of the `SHORT`.
SHORT KeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  const auto& t = Keys();
  bool toggled = t.toggled[vk];
  // Lock lights are the desktop's: they may have changed while another
  // program had the keyboard.
  if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) toggled = wxGetKeyState(WxCodeOf(vk));
  return static_cast<SHORT>((t.down[vk] ? 0x8000 : 0) | (toggled ? 1 : 0));
}

// Asks the toolkit directly whenever it can, and never sets the toggle bit. `VK_LSHIFT` and
// `VK_RSHIFT` both ask about `WXK_SHIFT`, so each reports down while either Shift key is held.
SHORT AsyncKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  bool down = false;
  if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
    const wxMouseState m = wxGetMouseState();
    down = vk == VK_LBUTTON ? m.LeftIsDown() : vk == VK_RBUTTON ? m.RightIsDown() : m.MiddleIsDown();
  } else if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) {
    down = Keys().down[vk];  // the toolkit answers these with the light, not the key
  } else if (const wxKeyCode code = WxCodeOf(vk); code != WXK_NONE) {
    down = wxGetKeyState(code);
  } else {
    // Keys the toolkit cannot be asked about, such as `VK_OEM_1`, answer from the table kept by
    // `NoteKey`.
    down = Keys().down[vk];
  }
  return static_cast<SHORT>(down ? 0x8000 : 0);
}

}  // namespace tsr::wxb
