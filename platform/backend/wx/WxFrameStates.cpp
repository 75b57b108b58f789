// What frames and menus of the application need from the desktop: pop-up
// menus as the toolkit's menus, and top-level windows minimised, maximised,
// restored and raised by the program or by the user.
#include "platform/backend/wx/WxInternal.h"

#include <memory>
#include <vector>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/WindowData.h"

namespace tsr::wxb {
namespace {

bool g_popupShown = false;

// The toolkit's items are numbered from 1 in the order of the entries, so
// that no command id is mistaken for one of the toolkit's stock ids (which
// bring labels and pictures of their own); ids maps them back.
void AddEntries(wxMenu* menu, const std::vector<MenuEntry>& entries, std::vector<UINT>& ids) {
  for (const MenuEntry& e : entries) {
    if (e.separator) {
      menu->AppendSeparator();
      continue;
    }
    const wxString text = Wx(e.text);
    wxMenuItem* item = nullptr;
    if (e.popup) {
      auto* sub = new wxMenu;
      AddEntries(sub, e.items, ids);
      item = menu->AppendSubMenu(sub, text);
    } else {
      ids.push_back(e.id);
      // A checked radio entry shows a check: the toolkit's radio items come
      // in groups that always have one checked, which menus here need not.
      item = menu->Append(static_cast<int>(ids.size()), text, wxEmptyString, e.checked ? wxITEM_CHECK : wxITEM_NORMAL);
      if (e.checked) item->Check(true);
    }
    item->Enable(e.enabled);
  }
}

}  // namespace

UINT TrackPopup(const PopupMenuRequest& request) {
  WxPeer* peer = PeerOf(request.owner);
  Canvas* canvas = peer ? peer->GetCanvas() : nullptr;
  if (!canvas || !canvas->IsShownOnScreen() || g_popupShown) return 0;
  // The menu takes the pointer and the keyboard until it closes.
  if (::GetCapture()) ::ReleaseCapture();
  wxMenu menu;
  std::vector<UINT> ids;
  AddEntries(&menu, request.items, ids);
  menu.Bind(wxEVT_MENU_OPEN, [](wxMenuEvent& e) {
    e.Skip();
    g_popupShown = true;
  });
  const wxPoint at = canvas->ScreenToClient(wxPoint(request.pt.x, request.pt.y));
  const int chosen = canvas->GetPopupMenuSelectionFromUser(menu, at);
  g_popupShown = false;
  NoteMouseButtons(wxGetMouseState());
  return chosen >= 1 && static_cast<size_t>(chosen) <= ids.size() ? ids[static_cast<size_t>(chosen) - 1] : 0;
}

bool WxPeer::ShowStateChanged(int state) {
  if (!m_frame) return false;
  m_syncing = true;
  if (state == SW_SHOWMINIMIZED) {
    m_frame->Iconize(true);
  } else if (state == SW_SHOWMAXIMIZED) {
    if (m_frame->IsIconized()) m_frame->Iconize(false);
    m_frame->Maximize(true);
  } else {
    if (m_frame->IsIconized()) m_frame->Iconize(false);
    if (m_frame->IsMaximized()) m_frame->Maximize(false);
  }
  m_syncing = false;
  return state == SW_SHOWMAXIMIZED && DesktopHasState("_NET_WM_STATE_MAXIMIZED_VERT");
}

void WxPeer::Raise() {
  if (m_frame) m_frame->Raise();
}

void WatchFrameStates(wxTopLevelWindow* frame, HWND hwnd) {
  // The desktop minimised or maximised the window, or gave it back; a
  // maximised window's return is seen in its size, the desktop tells no more.
  auto maximizedByDesktop = std::make_shared<bool>(false);
  frame->Bind(wxEVT_ICONIZE, [frame, hwnd](wxIconizeEvent& e) {
    e.Skip();
    if (!IsWindow(hwnd)) return;
    if (e.IsIconized()) NativeShowStateChanged(hwnd, SW_SHOWMINIMIZED);
    else NativeShowStateChanged(hwnd, frame->IsMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  });
  frame->Bind(wxEVT_MAXIMIZE, [hwnd, maximizedByDesktop](wxMaximizeEvent& e) {
    e.Skip();
    *maximizedByDesktop = true;
    if (IsWindow(hwnd)) NativeShowStateChanged(hwnd, SW_SHOWMAXIMIZED);
  });
  frame->Bind(wxEVT_SIZE, [frame, hwnd, maximizedByDesktop](wxSizeEvent& e) {
    e.Skip();
    // Only a desktop that maximised the window can give it back; without one
    // the program's maximised window is just large.
    if (!*maximizedByDesktop || frame->IsMaximized() || frame->IsIconized()) return;
    *maximizedByDesktop = false;
    if (WindowData* d = Data(hwnd); d && d->showState == SW_SHOWMAXIMIZED) NativeShowStateChanged(hwnd, SW_SHOWNORMAL);
  });
}

}  // namespace tsr::wxb

namespace tsr::wx {

bool PopupMenuShown() { return wxb::g_popupShown; }

}  // namespace tsr::wx
