/*
 * Delivers a list of file paths to a window as WM_DROPFILES. DropFilesOn picks the target through
 * FileDropTargetOf and stores the paths and drop point in a DropData record. It uses the record's
 * address as the HDROP and posts the message. The target's handler reads the record through
 * DragQueryFileW and DragQueryPoint and then calls DragFinish, which erases and frees it. Handles
 * not in the map get 0 or FALSE.
 */
#include "platform/ui/DropFiles.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>

namespace {

struct DropData {
  std::vector<CString> paths;
  POINT pt{0, 0};  // client coordinates of the target
  // Whether the drop point fell inside the target's client rectangle.
  bool inClient = true;
};

std::map<HDROP, std::unique_ptr<DropData>>& Drops() {
  static std::map<HDROP, std::unique_ptr<DropData>> drops;
  return drops;
}

DropData* Get(HDROP h) {
  auto it = Drops().find(h);
  return it == Drops().end() ? nullptr : it->second.get();
}

}  // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  if (CWnd* wnd = CWnd::FromHandle(hWnd)) {
    if (fAccept) wnd->ModifyStyleEx(0, WS_EX_ACCEPTFILES);
    else wnd->ModifyStyleEx(WS_EX_ACCEPTFILES, 0);
  }
}

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  DropData* d = Get(hDrop);
  if (!d) return 0;
  // 0xFFFFFFFF asks for the count, not a path.
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(d->paths.size());
  if (iFile >= d->paths.size()) return 0;
  const CString& path = d->paths[iFile];
  const UINT len = static_cast<UINT>(path.GetLength());
  // With no buffer, the length without the end mark is returned, so a caller can size a buffer of
  // length + 1.
  if (!lpszFile || cch == 0) return len;
  // At most cch - 1 characters go in before the end mark; a path of 10 characters with cch 6
  // copies 5 and returns 5.
  const UINT n = std::min(len, cch - 1);
  std::wmemcpy(lpszFile, path.GetString(), n);
  lpszFile[n] = 0;
  return n;
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
  DropData* d = Get(hDrop);
  if (!d || !lppt) return FALSE;
  *lppt = d->pt;
  return d->inClient ? TRUE : FALSE;
}

// Frees the record; later queries on this handle answer 0 or FALSE.
void DragFinish(HDROP hDrop) { Drops().erase(hDrop); }

namespace tsr {

HWND FileDropTargetOf(HWND hWndUnder) {
  // A disabled window, or one inside a disabled window, takes nothing; the
  // search ends at the top-level window (an owner is no parent).
  HWND found = nullptr;
  for (HWND h = hWndUnder; h; h = ::GetParent(h)) {
    // A disabled window anywhere on the way up rejects the drop, even above a window already
    // found.
    if (!::IsWindowEnabled(h)) return nullptr;
    if (!found && (::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) found = h;
    // The walk stops at the first non-child window, so owners are never reached.
    if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return found;
}

bool DropFilesOn(HWND hWndUnder, const std::vector<CString>& paths, POINT screenPt) {
  const HWND target = FileDropTargetOf(hWndUnder);
  if (!target || paths.empty()) return false;
  auto data = std::make_unique<DropData>();
  data->paths = paths;
  POINT pt = screenPt;
  ::ScreenToClient(target, &pt);
  CRect client;
  ::GetClientRect(target, &client);
  data->pt = pt;
  data->inClient = client.PtInRect(pt) != FALSE;
  // The record's address is unique while the record is in the map, so it serves as the handle.
  auto h = reinterpret_cast<HDROP>(data.get());
  Drops().emplace(h, std::move(data));
  ::PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0);
  return true;
}

}  // namespace tsr
