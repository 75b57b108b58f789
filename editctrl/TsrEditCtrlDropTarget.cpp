#include "editctrl/TsrEditCtrlDropTarget.h"

#include "editctrl/TsrEditCtrl.h"

BOOL CTsrEditCtrlDropTarget::Register(CWnd* pWnd) { return pWnd != nullptr; }

DROPEFFECT CTsrEditCtrlDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  return m_pOwner != nullptr ? m_pOwner->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CTsrEditCtrlDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  return m_pOwner != nullptr ? m_pOwner->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CTsrEditCtrlDropTarget::OnDropEx(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                            DROPEFFECT /*dropList*/, CPoint point) {
  if (m_pOwner == nullptr) return DROPEFFECT_NONE;
  return m_pOwner->OnDrop(pDataObject, dropDefault, point) ? dropDefault : DROPEFFECT_NONE;
}

void CTsrEditCtrlDropTarget::OnDragLeave(CWnd*) {
  if (m_pOwner != nullptr) m_pOwner->OnDragLeave();
}
