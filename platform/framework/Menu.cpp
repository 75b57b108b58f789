/*
 * Implements the Win32 menu API over in-process tables. Each HMENU is the address of a MenuData
 * kept in Menus(), whose items hold the id, text, state flags and, for pop-ups, the sub-menu
 * handle. Items are found by position or by command through Locate, which searches sub-menus depth
 * first. Destroying a menu also destroys its sub-menus and detaches any CMenu that FromHandle made
 * for it. Menu resources are text that ParseMenuText turns into nested handles, and TrackPopupMenu
 * hands a menu to the UI backend as MenuEntry values, then turns the pick into a return value or a
 * WM_COMMAND.
 */
#include "platform/framework/Menu.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/base/ResourceText.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

using tsr::MenuEntry;

// id is used only for plain items and sub only for pop-up items. text stays empty for separators.
struct MenuItemData {
  UINT id = 0;
  CString text;
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MFT_RADIOCHECK, MF_DEFAULT
  HMENU sub = nullptr;
};

struct MenuData {
  // Set for menus made by CreatePopupMenu and for any menu that MakeItem attaches as a sub-menu.
  bool popup = false;
  std::vector<MenuItemData> items;
};

// The state bits that MakeItem keeps from the caller's flags; all others except MF_SEPARATOR and
// MF_POPUP are dropped.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK | MF_DEFAULT;

// Both tables outlive every static object: the application object, itself
// static, destroys the menus it holds at the very end of the process.
std::map<HMENU, std::unique_ptr<MenuData>>& Menus() {
  // Allocated and never freed, so the table is still there when static destructors run.
  static auto* menus = new std::map<HMENU, std::unique_ptr<MenuData>>;
  return *menus;
}

// FromHandle's objects; they hold the handle without owning it.
std::map<HMENU, std::unique_ptr<CMenu>>& Wrappers() {
  static auto* wrappers = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *wrappers;
}

// Every API entry goes through this lookup, so a handle missing from the table fails instead of
// being dereferenced.
MenuData* Get(HMENU h) {
  auto it = Menus().find(h);
  return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
  auto data = std::make_unique<MenuData>();
  data->popup = popup;
  // The handle is the MenuData's own address; the map keeps that data alive until DestroyMenu.
  auto h = reinterpret_cast<HMENU>(data.get());
  Menus().emplace(h, std::move(data));
  return h;
}

struct Where {
  // menu is the menu that holds the item, which by command may be a sub-menu of the one asked
  // about. index is the item's position there.
  MenuData* menu;
  size_t index;
};

// By command the item itself is looked for before the sub-menus, depth first.
std::optional<Where> Locate(HMENU h, UINT position, UINT flags) {
  MenuData* m = Get(h);
  if (!m) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    // By position only the given menu is searched, and an index past its end fails.
    if (position >= m->items.size()) return std::nullopt;
    return Where{m, position};
  }
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!(m->items[i].flags & (MF_POPUP | MF_SEPARATOR)) && m->items[i].id == position) return Where{m, i};
  for (const MenuItemData& item : m->items)
    if (item.flags & MF_POPUP)
      if (auto found = Locate(item.sub, position, flags)) return found;
  return std::nullopt;
}

// Works for plain items, separators and pop-ups alike.
MenuItemData MakeItem(UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
  MenuItemData item;
  item.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_POPUP) {
    item.sub = reinterpret_cast<HMENU>(idOrMenu);
    // Attaching a menu as a sub-menu marks it as a pop-up, even one made by CreateMenu.
    if (MenuData* sub = Get(item.sub)) sub->popup = true;
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(idOrMenu);
  }
  if (!(flags & MF_SEPARATOR) && text) item.text = text;
  return item;
}

std::vector<MenuEntry> ToEntries(const MenuData& m);

MenuEntry ToEntry(const MenuItemData& item) {
  MenuEntry e;
  // Pop-ups and separators carry id 0 in the entries, so a pick of them cannot become a command.
  e.id = (item.flags & (MF_POPUP | MF_SEPARATOR)) ? 0 : item.id;
  e.text = item.text;
  e.separator = (item.flags & MF_SEPARATOR) != 0;
  e.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
  e.checked = (item.flags & MF_CHECKED) != 0;
  e.radio = (item.flags & MFT_RADIOCHECK) != 0;
  e.popup = (item.flags & MF_POPUP) != 0;
  if (e.popup)
    if (const MenuData* sub = Get(item.sub)) e.items = ToEntries(*sub);
  return e;
}

std::vector<MenuEntry> ToEntries(const MenuData& m) {
  std::vector<MenuEntry> out;
  out.reserve(m.items.size());
  for (const MenuItemData& item : m.items) out.push_back(ToEntry(item));
  return out;
}

// Windows tells every pop-up's owner that it is about to show, so that the
// update handlers can set its items.
void InitPopups(HMENU hMenu, UINT index, HWND owner) {
  ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(index, FALSE));
  // Looked up after the message, because the handler may have destroyed the menu.
  const MenuData* m = Get(hMenu);
  if (!m) return;
  // The items may change under the handler: take the sub-menus first.
  std::vector<std::pair<HMENU, UINT>> subs;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_POPUP) subs.emplace_back(m->items[i].sub, static_cast<UINT>(i));
  for (const auto& [sub, i] : subs)
    if (Get(sub) && ::IsWindow(owner)) InitPopups(sub, i, owner);
}

bool EqualsNoCase(const CString& a, const wchar_t* b) { return a.CompareNoCase(b) == 0; }

// Every token from position from to the end must be one of the four state words, compared without
// case. The first unknown word fails with the line number in *error.
bool ParseItemStates(const tsr::ResourceLine& line, size_t from, UINT* flags, CString* error) {
  for (size_t i = from; i < line.tokens.size(); ++i) {
    const CString& w = line.tokens[i].text;
    if (EqualsNoCase(w, L"grayed")) *flags |= MF_GRAYED;
    else if (EqualsNoCase(w, L"disabled")) *flags |= MF_DISABLED;
    else if (EqualsNoCase(w, L"checked")) *flags |= MF_CHECKED;
    else if (EqualsNoCase(w, L"radio")) *flags |= MFT_RADIOCHECK;
    else {
      error->Format(L"line %d: unknown item state \"%s\"", line.number, w.GetString());
      return false;
    }
  }
  return true;
}

}  // namespace

namespace tsr {

// Builds a menu from lines of the form separator, popup "text" [states] or item "text" id
// [states]. Indentation decides nesting. The first error stops parsing, destroys everything built
// so far, and returns null.
HMENU ParseMenuText(const std::string& utf8, CString* error) {
  CString why;
  const std::vector<ResourceLine> lines = SplitResourceLines(utf8, &why);
  if (!why.IsEmpty()) {
    if (error) *error = why;
    return nullptr;
  }
  HMENU root = ::CreateMenu();
  // A stack of (indent, menu) pairs; the root has indent -1, so it is never popped.
  std::vector<std::pair<int, HMENU>> open{{-1, root}};
  for (const ResourceLine& line : lines) {
    while (open.size() > 1 && line.indent <= open.back().first) open.pop_back();
    const HMENU parent = open.back().second;
    const CString& kind = line.tokens[0].text;
    UINT flags = 0;
    // Menu text must be a quoted token; a bare word in that place fails the line.
    const bool hasText = line.tokens.size() > 1 && line.tokens[1].quoted;
    if (EqualsNoCase(kind, L"separator") && line.tokens.size() == 1) {
      ::AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
    } else if (EqualsNoCase(kind, L"popup") && hasText) {
      // States are checked before the sub-menu is created, so a bad line leaves nothing
      // unattached.
      if (!ParseItemStates(line, 2, &flags, &why)) break;
      HMENU sub = ::CreatePopupMenu();
      ::AppendMenuW(parent, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), line.tokens[1].text);
      open.emplace_back(line.indent, sub);
    } else if (EqualsNoCase(kind, L"item") && hasText && line.tokens.size() > 2) {
      UINT id = 0;
      // Ids must fit a command id: 70000 fails, 65535 passes.
      if (!ParseResourceNumber(line.tokens[2].text, &id) || id > 0xFFFF) {
        why.Format(L"line %d: the command id must be a number from 0 to 65535", line.number);
        break;
      }
      if (!ParseItemStates(line, 3, &flags, &why)) break;
      ::AppendMenuW(parent, MF_STRING | flags, id, line.tokens[1].text);
    } else {
      why.Format(L"line %d: expected separator, popup \"text\" or item \"text\" id", line.number);
      break;
    }
  }
  // *error is always written, so it is emptied on success.
  if (error) *error = why;
  if (!why.IsEmpty()) {
    ::DestroyMenu(root);
    return nullptr;
  }
  return root;
}

}  // namespace tsr

// ---- the menu API on handles ----------------------------------------------------------------
HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }
BOOL IsMenu(HMENU hMenu) { return Get(hMenu) != nullptr; }

BOOL DestroyMenu(HMENU hMenu) {
  auto it = Menus().find(hMenu);
  if (it == Menus().end()) return FALSE;
  std::unique_ptr<MenuData> data = std::move(it->second);
  Menus().erase(it);
  if (auto w = Wrappers().find(hMenu); w != Wrappers().end()) {
    std::unique_ptr<CMenu> wrapper = std::move(w->second);
    Wrappers().erase(w);
    wrapper->Detach();
  }
  for (const MenuItemData& item : data->items)
    if (item.flags & MF_POPUP) DestroyMenu(item.sub);
  return TRUE;
}

// The instance handle is ignored. A missing resource and text that fails to parse both give null.
HMENU LoadMenuW(HINSTANCE, LPCWSTR lpMenuName) {
  bool found = false;
  const std::string text = tsr::ResourceBytes(lpMenuName, RT_MENU, &found);
  if (!found) return nullptr;
  return tsr::ParseMenuText(text, nullptr);
}

// Null for an index out of range or an item that is not a pop-up.
HMENU GetSubMenu(HMENU hMenu, int nPos) {
  MenuData* m = Get(hMenu);
  if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return nullptr;
  const MenuItemData& item = m->items[static_cast<size_t>(nPos)];
  return (item.flags & MF_POPUP) ? item.sub : nullptr;
}

// -1 marks an unknown handle, distinct from an empty menu's 0.
int GetMenuItemCount(HMENU hMenu) {
  MenuData* m = Get(hMenu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  MenuData* m = Get(hMenu);
  // -1 for an unknown handle, a bad index or a pop-up item. A separator gives its id 0.
  if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItemData& item = m->items[static_cast<size_t>(nPos)];
  if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
  return item.id;
}

// Gives the kept flag bits, or -1 when the item is not found. Example: a pop-up with 3 items gives
// its flags with 0x300 added.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  auto where = Locate(hMenu, uId, uFlags);
  if (!where) return static_cast<UINT>(-1);
  const MenuItemData& item = where->menu->items[where->index];
  UINT state = item.flags;
  // A pop-up's state carries its item count in the high byte.
  if (item.flags & MF_POPUP)
    if (MenuData* sub = Get(item.sub)) state |= static_cast<UINT>(sub->items.size()) << 8;
  return state;
}

// With no buffer the full length is returned. Otherwise at most cchMax-1 characters are copied and
// terminated, so "Open" with cchMax 3 gives "Op" and returns 2. A missing item gives 0.
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  auto where = Locate(hMenu, uIDItem, flags);
  if (!where) return 0;
  const CString& text = where->menu->items[where->index].text;
  if (!lpString || cchMax <= 0) return text.GetLength();
  const int n = std::min(text.GetLength(), cchMax - 1);
  std::wmemcpy(lpString, text.GetString(), static_cast<size_t>(n));
  lpString[n] = 0;
  return n;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuData* m = Get(hMenu);
  // A pop-up item must name a menu that is still in the table.
  if (!m || ((uFlags & MF_POPUP) && !Get(reinterpret_cast<HMENU>(uIDNewItem)))) return FALSE;
  m->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

// By command the new item goes before the found item, in whichever sub-menu holds it, and an id
// not found fails. By position an index past the end appends.
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  if ((uFlags & MF_POPUP) && !Get(reinterpret_cast<HMENU>(uIDNewItem))) return FALSE;
  MenuData* m = nullptr;
  size_t index = 0;
  if (auto where = Locate(hMenu, uPosition, uFlags)) {
    m = where->menu;
    index = where->index;
  } else if (uFlags & MF_BYPOSITION) {
    // Past the end means at the end, as in Windows.
    m = Get(hMenu);
    if (m) index = m->items.size();
  }
  if (!m) return FALSE;
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

// The item is replaced whole, so states not given in uFlags are cleared. A pop-up that is replaced
// by something else is destroyed with its items.
BOOL ModifyMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  auto where = Locate(hMenu, uPosition, uFlags);
  if (!where || ((uFlags & MF_POPUP) && !Get(reinterpret_cast<HMENU>(uIDNewItem)))) return FALSE;
  MenuItemData& item = where->menu->items[where->index];
  const HMENU oldSub = (item.flags & MF_POPUP) ? item.sub : nullptr;
  item = MakeItem(uFlags, uIDNewItem, lpNewItem);
  if (oldSub && oldSub != item.sub) DestroyMenu(oldSub);
  return TRUE;
}

// The item goes but a pop-up's sub-menu stays alive, and its handle remains the caller's to
// destroy.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  auto where = Locate(hMenu, uPosition, uFlags);
  if (!where) return FALSE;
  where->menu->items.erase(where->menu->items.begin() + static_cast<std::ptrdiff_t>(where->index));
  return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  auto where = Locate(hMenu, uPosition, uFlags);
  if (!where) return FALSE;
  // Copied because the erase invalidates the reference, and the sub-menu handle is still needed
  // afterwards.
  const MenuItemData item = where->menu->items[where->index];
  where->menu->items.erase(where->menu->items.begin() + static_cast<std::ptrdiff_t>(where->index));
  if (item.flags & MF_POPUP) DestroyMenu(item.sub);
  return TRUE;
}

// uCheck supplies both the lookup form (MF_BYPOSITION) and the new check state. The previous
// MF_CHECKED bit is returned, or -1 when the item is missing.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  auto where = Locate(hMenu, uIDCheckItem, uCheck);
  if (!where) return static_cast<DWORD>(-1);
  UINT& flags = where->menu->items[where->index].flags;
  const DWORD old = flags & MF_CHECKED;
  flags = (flags & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
  return old;
}

// Sets the grayed and disabled bits exactly as given and returns the previous ones. Example:
// MF_ENABLED on a grayed item returns MF_GRAYED. A missing item returns -1.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  auto where = Locate(hMenu, uIDEnableItem, uEnable);
  if (!where) return -1;
  UINT& flags = where->menu->items[where->index].flags;
  const UINT old = flags & (MF_GRAYED | MF_DISABLED);
  flags = (flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

// Clears the check on every item in the range and checks, with the radio mark, only check. TRUE
// only when check falls within the range and is found.
BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags) {
  bool found = false;
  if (flags & MF_BYPOSITION) {
    MenuData* m = Get(hMenu);
    // By position only this menu is used; an inverted range or a range past its end fails without
    // change.
    if (!m || first > last || last >= m->items.size()) return FALSE;
    for (UINT i = first; i <= last; ++i) {
      UINT& f = m->items[i].flags;
      f &= ~static_cast<UINT>(MF_CHECKED);
      if (i == check) {
        f |= MF_CHECKED | MFT_RADIOCHECK;
        found = true;
      }
    }
    return found;
  }
  // A 64-bit counter, so a range ending at 0xFFFFFFFF still ends instead of wrapping. Ids not
  // present are skipped, and ids in sub-menus are included.
  for (ULONGLONG id = first; id <= last; ++id) {
    auto where = Locate(hMenu, static_cast<UINT>(id), MF_BYCOMMAND);
    if (!where) continue;
    UINT& f = where->menu->items[where->index].flags;
    f &= ~static_cast<UINT>(MF_CHECKED);
    if (id == check) {
      f |= MF_CHECKED | MFT_RADIOCHECK;
      found = true;
    }
  }
  return found;
}

// The menu and the owner must both be valid. With notification the owner is told of the menu loop,
// and every pop-up gets WM_INITMENUPOPUP before the entries are built, so the update handlers'
// changes show.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!Get(hMenu) || !::IsWindow(hWnd)) return FALSE;
  const bool notify = !(uFlags & TPM_NONOTIFY);
  if (notify) {
    ::SendMessage(hWnd, WM_ENTERMENULOOP, TRUE, 0);
    InitPopups(hMenu, 0, hWnd);
  }
  UINT chosen = 0;
  // Looked up again because a handler may have destroyed the menu. In that case nothing is shown
  // and no command results.
  if (const MenuData* m = Get(hMenu)) {
    tsr::PopupMenuRequest request;
    request.owner = hWnd;
    request.pt = POINT{x, y};
    request.items = ToEntries(*m);
    // Like every wait for a person, the menu holds its owner still.
    tsr::ModalOwnerScope modal(hWnd);
    chosen = tsr::GetBackend().TrackPopupMenu(request);
  }
  // Only an item that is there and enabled can have been picked.
  if (chosen) {
    auto where = Locate(hMenu, chosen, MF_BYCOMMAND);
    // The pick is checked against the menu as it stands after the backend returns; a missing or
    // disabled item counts as no pick.
    if (!where || (where->menu->items[where->index].flags & (MF_GRAYED | MF_DISABLED))) chosen = 0;
  }
  if (notify && ::IsWindow(hWnd)) ::SendMessage(hWnd, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD the command id, or 0, is the result and nothing is sent.
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, so the command runs after this call has returned. A cancelled menu still returns TRUE.
  if (chosen && ::IsWindow(hWnd)) ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

// ---- CMenu ------------------------------------------------------------------------------------------
CMenu::~CMenu() {
  // Destroys only a handle it still holds; FromHandle's objects are detached by DestroyMenu before
  // they go.
  if (m_hMenu) ::DestroyMenu(Detach());
}

// One wrapper per handle, reused on later calls and owned by the Wrappers table until that menu is
// destroyed; callers must not delete it. An unknown handle gives null.
CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!Get(hMenu)) return nullptr;
  auto& wrappers = Wrappers();
  auto it = wrappers.find(hMenu);
  if (it != wrappers.end()) return it->second.get();
  auto wrapper = std::make_unique<CMenu>();
  wrapper->m_hMenu = hMenu;
  CMenu* p = wrapper.get();
  wrappers.emplace(hMenu, std::move(wrapper));
  return p;
}

BOOL CMenu::Attach(HMENU hMenu) {
  // Fails when a handle is already held or the handle is not a live menu.
  if (m_hMenu || !Get(hMenu)) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() { return std::exchange(m_hMenu, nullptr); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  // Refuses to replace a menu already held.
  if (m_hMenu) return FALSE;
  HMENU h = ::LoadMenuW(AfxGetResourceHandle(), lpszResourceName);
  return h ? Attach(h) : FALSE;
}

BOOL CMenu::DestroyMenu() {
  // FALSE when no handle is held.
  if (!m_hMenu) return FALSE;
  // This may be FromHandle's object, which goes with the menu.
  return ::DestroyMenu(Detach());
}

CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

// Asks for the length first, then reads into a buffer one larger. A missing item gives length 0
// and an empty string.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  const int len = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  const int n = ::GetMenuStringW(m_hMenu, nIDItem, buf.data(), len + 1, nFlags);
  rString = CString(buf.data(), n);
  return n;
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  // A null window gives a null handle, which the API call rejects.
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
