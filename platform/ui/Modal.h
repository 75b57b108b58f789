// Modal loops: what the window system does around anything that waits for
// the user (message boxes, dialogs, file choosers), in both backends.
#pragma once

#include "platform/ui/Wnd.h"

namespace tsr {

// For its lifetime the owner, the top-level window of the one given, takes
// no input, as Windows disables it; afterwards it is enabled again (unless
// it was disabled before) and the focus is back where it was.
class ModalOwnerScope {
public:
  explicit ModalOwnerScope(HWND hWnd);
  ~ModalOwnerScope();
  ModalOwnerScope(const ModalOwnerScope&) = delete;
  ModalOwnerScope& operator=(const ModalOwnerScope&) = delete;

  HWND Owner() const { return m_owner; }

private:
  HWND m_owner = nullptr;
  bool m_disabledHere = false;
  HWND m_focus = nullptr;
};

// The top-level window that a window belongs to (itself when it is one).
HWND TopLevelOf(HWND hWnd);

}  // namespace tsr

// A message box owned by hWnd's top-level window (or by none). A null caption
// is "Error", as in Windows. The answer is the ID of the button chosen.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
inline int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  return MessageBoxW(hWnd, lpText, lpCaption, uType);
}
