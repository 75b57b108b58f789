/*
 * Passes OLE drag and drop events over the window on to the owning edit control. It answers
 * DROPEFFECT_NONE when there is no owner or the data offers neither Unicode text nor the control's
 * block format.
 */
#include "editctrl/TsrEditCtrlDropTarget.h"

#include "editctrl/TsrEditCtrl.h"

namespace {

BOOL OffersText(COleDataObject* pDataObject) {
  // A zero g_nTsrTextFormat means the block format is not registered, so only CF_UNICODETEXT
  // counts then.
  return pDataObject != nullptr && (pDataObject->IsDataAvailable(CF_UNICODETEXT) ||
                                    (g_nTsrTextFormat != 0 && pDataObject->IsDataAvailable(g_nTsrTextFormat)));
}

}  // namespace

DROPEFFECT CTsrEditCtrlDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (m_pOwner == nullptr || !OffersText(pDataObject)) return DROPEFFECT_NONE;
  return m_pOwner->OnDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT CTsrEditCtrlDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (m_pOwner == nullptr || !OffersText(pDataObject)) return DROPEFFECT_NONE;
  return m_pOwner->OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CTsrEditCtrlDropTarget::OnDropEx(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                            DROPEFFECT /*dropList*/, CPoint point) {
  if (m_pOwner == nullptr || !OffersText(pDataObject)) return DROPEFFECT_NONE;
  // The drag source acts on this effect: a reported DROPEFFECT_MOVE makes DragSelectedText delete
  // its selection.
  return m_pOwner->OnDrop(pDataObject, dropDefault, point) ? dropDefault : DROPEFFECT_NONE;
}

void CTsrEditCtrlDropTarget::OnDragLeave(CWnd*) {
  // There is no format check here, so the control always gets the chance to put its solid caret
  // back.
  if (m_pOwner != nullptr) m_pOwner->OnDragLeave();
}
