/*
 * Keeps accelerator tables in a process-wide map keyed by handle, turns accelerator resource text
 * into ACCEL entries, and matches key messages against a table. CreateAcceleratorTable copies the
 * entries into an AccelTable whose address becomes the handle. LoadAccelerators reads the resource
 * bytes, parses them with ParseAcceleratorText and caches the handle by resource name, and
 * DestroyAcceleratorTable refuses any cached handle. TranslateAccelerator reads the modifier keys
 * and sends WM_COMMAND for the first matching entry, while AcceleratorKeyText turns an entry back
 * into text such as "Ctrl+S".
 */
#include "platform/framework/Accel.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <string>

#include "platform/base/ResourceText.h"

namespace {

struct AccelTable {
  std::vector<ACCEL> entries;
};

// The map owns each table, and a handle is its table's own address, so a handle stays unique while
// its table lives and Get returns null once it is erased.
std::map<HACCEL, std::unique_ptr<AccelTable>>& Tables() {
  static std::map<HACCEL, std::unique_ptr<AccelTable>> tables;
  return tables;
}

// Tables loaded from resources, by the resource's name.
std::map<std::wstring, HACCEL>& Loaded() {
  // The key is the string name, or "#" and the number for an integer name, so id 9 becomes "#9".
  static std::map<std::wstring, HACCEL> loaded;
  return loaded;
}

AccelTable* Get(HACCEL h) {
  auto it = Tables().find(h);
  return it == Tables().end() ? nullptr : it->second.get();
}

struct KeyName {
  const wchar_t* name;
  WORD vk;
};

constexpr KeyName kKeyNames[] = {
    {L"Backspace", VK_BACK},  {L"Tab", VK_TAB},           {L"Enter", VK_RETURN},  {L"Escape", VK_ESCAPE},
    {L"Space", VK_SPACE},     {L"PageUp", VK_PRIOR},      {L"PageDown", VK_NEXT}, {L"End", VK_END},
    {L"Home", VK_HOME},       {L"Left", VK_LEFT},         {L"Up", VK_UP},         {L"Right", VK_RIGHT},
    {L"Down", VK_DOWN},       {L"Insert", VK_INSERT},     {L"Delete", VK_DELETE}, {L"Pause", VK_PAUSE},
    {L"Apps", VK_APPS},       {L"Multiply", VK_MULTIPLY}, {L"Add", VK_ADD},       {L"Subtract", VK_SUBTRACT},
    {L"Decimal", VK_DECIMAL}, {L"Divide", VK_DIVIDE},
};

// The order of the checks settles ambiguous names. A single character comes first, so "5" is the
// digit key 0x35, not virtual key 5, and "F" alone is the letter. "F13" gives VK_F1 + 12 = 0x7C.
// Word names match without regard to case, and a plain number must be 1 to 255.
bool KeyFromName(const CString& name, WORD* vk) {
  if (name.GetLength() == 1) {
    const wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(name[0])));
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) {
      *vk = static_cast<WORD>(c);
      return true;
    }
  }
  if (name.GetLength() >= 2 && (name[0] == L'F' || name[0] == L'f')) {
    UINT n = 0;
    if (tsr::ParseResourceNumber(name.Mid(1), &n) && n >= 1 && n <= 24) {
      *vk = static_cast<WORD>(VK_F1 + n - 1);
      return true;
    }
  }
  for (const KeyName& k : kKeyNames)
    if (name.CompareNoCase(k.name) == 0) {
      *vk = k.vk;
      return true;
    }
  UINT n = 0;
  if (tsr::ParseResourceNumber(name, &n) && n > 0 && n < 256) {
    *vk = static_cast<WORD>(n);
    return true;
  }
  return false;
}

// "Ctrl+Shift+F2" into the entry's key and modifier bits.
bool ParseKey(const CString& text, ACCEL* accel) {
  // FNOINVERT is always set, and every part before the last '+' must be a modifier. For
  // "Ctrl+Shift+F2", "Ctrl" adds FCONTROL and start becomes 5, "Shift" adds FSHIFT and start
  // becomes 11, and with no '+' left "F2" is the key. An empty part, as in "+A", returns false.
  accel->fVirt = FVIRTKEY | FNOINVERT;
  int start = 0;
  for (;;) {
    const int plus = text.Find(L'+', start);
    // A '+' at the very end is the key itself, not a separator.
    if (plus < 0 || plus == text.GetLength() - 1) break;
    const CString mod = text.Mid(start, plus - start);
    if (mod.CompareNoCase(L"Ctrl") == 0) accel->fVirt |= FCONTROL;
    else if (mod.CompareNoCase(L"Shift") == 0) accel->fVirt |= FSHIFT;
    else if (mod.CompareNoCase(L"Alt") == 0) accel->fVirt |= FALT;
    else return false;
    start = plus + 1;
  }
  return KeyFromName(text.Mid(start), &accel->key);
}

// The match is exact: an entry with only FCONTROL does not fire while Shift is also held.
bool ModifiersMatch(BYTE fVirt, bool shift, bool control, bool alt) {
  return ((fVirt & FSHIFT) != 0) == shift && ((fVirt & FCONTROL) != 0) == control && ((fVirt & FALT) != 0) == alt;
}

}  // namespace

namespace tsr {

// Parsing stops at the first bad line, or at once if SplitResourceLines reported an error. error
// gets the reason, or an empty string on success, and entries is left untouched on failure.
bool ParseAcceleratorText(const std::string& utf8, std::vector<ACCEL>* entries, CString* error) {
  CString why;
  const std::vector<ResourceLine> lines = SplitResourceLines(utf8, &why);
  std::vector<ACCEL> out;
  for (const ResourceLine& line : lines) {
    if (!why.IsEmpty()) break;
    ACCEL a{};
    UINT cmd = 0;
    if (line.tokens.size() != 2 || !ParseKey(line.tokens[0].text, &a)) {
      why.Format(L"line %d: expected a key such as Ctrl+S and a command id", line.number);
    } else if (!ParseResourceNumber(line.tokens[1].text, &cmd) || cmd > 0xFFFF) {
      why.Format(L"line %d: the command id must be a number from 0 to 65535", line.number);
    } else {
      a.cmd = static_cast<WORD>(cmd);
      out.push_back(a);
    }
  }
  if (error) *error = why;
  if (!why.IsEmpty()) return false;
  if (entries) *entries = std::move(out);
  return true;
}

// Modifiers come out in the fixed order Ctrl, Shift, Alt, whatever order the resource used, and a
// key with no name prints in hex, so key 0xBA with FCONTROL becomes "Ctrl+0xBA".
CString AcceleratorKeyText(const ACCEL& accel) {
  CString text;
  if (accel.fVirt & FCONTROL) text += L"Ctrl+";
  if (accel.fVirt & FSHIFT) text += L"Shift+";
  if (accel.fVirt & FALT) text += L"Alt+";
  if (!(accel.fVirt & FVIRTKEY)) {
    text.AppendChar(static_cast<wchar_t>(accel.key));
    return text;
  }
  const WORD vk = accel.key;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    text.AppendChar(static_cast<wchar_t>(vk));
  } else if (vk >= VK_F1 && vk < VK_F1 + 24) {
    text.AppendFormat(L"F%d", vk - VK_F1 + 1);
  } else {
    const wchar_t* name = nullptr;
    for (const KeyName& k : kKeyNames)
      if (k.vk == vk) name = k.name;
    if (name) text += name;
    else text.AppendFormat(L"0x%02X", vk);
  }
  return text;
}

}  // namespace tsr

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel) {
  // The entries are copied, so the caller's array may be freed as soon as this returns.
  if (!paccel || cAccel <= 0) return nullptr;
  auto table = std::make_unique<AccelTable>();
  table->entries.assign(paccel, paccel + cAccel);
  auto h = reinterpret_cast<HACCEL>(table.get());
  Tables().emplace(h, std::move(table));
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  // A handle cached by LoadAccelerators is refused, because the cache would otherwise go on
  // handing out a handle with no table behind it.
  for (const auto& [name, h] : Loaded())
    if (h == hAccel) return FALSE;  // resource tables live as long as the program
  return Tables().erase(hAccel) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  AccelTable* t = Get(hAccelSrc);
  if (!t) return 0;
  const int count = static_cast<int>(t->entries.size());
  // A null destination returns the full count; otherwise the return is the number copied, capped
  // at cAccelEntries, so 0 copies nothing.
  if (!lpAccelDst) return count;
  const int n = std::min(count, cAccelEntries);
  for (int i = 0; i < n; ++i) lpAccelDst[i] = t->entries[static_cast<size_t>(i)];
  return n;
}

// hInstance is not used; the name is looked up only among the program's resources. A resource that
// is missing, fails to parse or has no entries gives null and is not cached, so each later call
// reads it again.
HACCEL LoadAccelerators(HINSTANCE, LPCTSTR lpTableName) {
  if (!lpTableName) return nullptr;
  const std::wstring key = IS_INTRESOURCE(lpTableName) ? L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(lpTableName))
                                                       : std::wstring(lpTableName);
  if (auto it = Loaded().find(key); it != Loaded().end()) return it->second;
  bool found = false;
  const std::string text = tsr::ResourceBytes(lpTableName, RT_ACCELERATOR, &found);
  std::vector<ACCEL> entries;
  if (!found || !tsr::ParseAcceleratorText(text, &entries, nullptr) || entries.empty()) return nullptr;
  HACCEL h = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
  Loaded().emplace(key, h);
  return h;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  AccelTable* t = Get(hAccTable);
  if (!t || !lpMsg || !::IsWindow(hWnd)) return 0;
  const UINT m = lpMsg->message;
  const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const bool character = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  // Alt also counts when a WM_SYSKEYDOWN or WM_SYSCHAR has bit 29 of lParam set, the context code
  // that is set while Alt is held.
  const bool alt =
      ::GetKeyState(VK_MENU) < 0 || ((m == WM_SYSKEYDOWN || m == WM_SYSCHAR) && (lpMsg->lParam & (1 << 29)));
  for (const ACCEL& a : t->entries) {
    const bool virt = (a.fVirt & FVIRTKEY) != 0;
    // Virtual-key entries match only key-down messages and character entries only WM_CHAR or
    // WM_SYSCHAR, so key-ups never match and return 0.
    if (virt != keyDown || a.key != static_cast<WORD>(lpMsg->wParam)) continue;
    // A character entry carries its own case; only Alt is a modifier for it.
    const bool match = virt ? ModifiersMatch(a.fVirt, shift, control, alt) : ((a.fVirt & FALT) != 0) == alt;
    if (!match) continue;
    ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
