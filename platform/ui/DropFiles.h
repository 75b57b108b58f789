// Files dropped on a window from the desktop: the nearest window (itself or a
// parent) that accepts files gets WM_DROPFILES with a handle that lists them.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

TSR_DECLARE_HANDLE(HDROP);

#define ON_WM_DROPFILES() TSR_ON_MSG(WM_DROPFILES, t->OnDropFiles(reinterpret_cast<HDROP>(c.wParam)); return TRUE;)

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// With iFile 0xFFFFFFFF the number of files; else the length of that file's
// path, copied into lpszFile when it is given (cch characters with the end).
UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
inline UINT DragQueryFile(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  return DragQueryFileW(hDrop, iFile, lpszFile, cch);
}
// The drop point in the client coordinates of the window that got the drop;
// TRUE when it lay in the client area.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);

namespace tsr {
// The window under the drop, or its nearest parent that accepts files, is
// posted WM_DROPFILES; the handle lives until DragFinish. FALSE when no
// window there accepts files. screenPt is where the files were let go.
bool DropFilesOn(HWND hWndUnder, const std::vector<CString>& paths, POINT screenPt);
// The window that would take files dropped on hWndUnder, or null.
HWND FileDropTargetOf(HWND hWndUnder);
}  // namespace tsr
