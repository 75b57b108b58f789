#include "platform/ui/Modal.h"

#include "platform/ui/WindowData.h"

namespace tsr {

HWND TopLevelOf(HWND hWnd) {
  HWND h = hWnd;
  while (WindowData* d = Data(h)) {
    if (!d->parent || !(d->style & WS_CHILD)) return h;
    h = d->parent;
  }
  return nullptr;
}

ModalOwnerScope::ModalOwnerScope(HWND hWnd) : m_owner(TopLevelOf(hWnd)), m_focus(::GetFocus()) {
  if (m_owner && ::IsWindowEnabled(m_owner)) {
    ::EnableWindow(m_owner, FALSE);
    m_disabledHere = true;
  }
}

ModalOwnerScope::~ModalOwnerScope() {
  if (m_disabledHere && ::IsWindow(m_owner)) ::EnableWindow(m_owner, TRUE);
  // What was chosen meanwhile may have given the keyboard to another window
  // of the owner (a document activated from a dialog): it stays there.
  const HWND now = ::GetFocus();
  if (now && now != m_focus && m_owner && TopLevelOf(now) == m_owner) return;
  if (::IsWindow(m_focus) && now != m_focus && ::IsWindowEnabled(m_focus)) ::SetFocus(m_focus);
}

}  // namespace tsr

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  tsr::ModalOwnerScope modal(hWnd);
  tsr::MessageBoxRequest request;
  request.owner = modal.Owner();
  request.text = lpText;
  request.caption = lpCaption ? lpCaption : L"Error";
  request.type = uType;
  return tsr::GetBackend().MessageBox(request);
}
