// The edit control's drop target: hands drag and drop over the window to its
// control, and turns away data without text.
#pragma once

#include "platform/ui/Ole.h"
#include "platform/ui/Ui.h"

class CTsrEditCtrl;

class CTsrEditCtrlDropTarget : public COleDropTarget {
public:
  explicit CTsrEditCtrlDropTarget(CTsrEditCtrl* pOwner = nullptr) : m_pOwner(pOwner) {}
  ~CTsrEditCtrlDropTarget() override = default;
  CTsrEditCtrlDropTarget(const CTsrEditCtrlDropTarget&) = delete;
  CTsrEditCtrlDropTarget& operator=(const CTsrEditCtrlDropTarget&) = delete;

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;

  CTsrEditCtrl* m_pOwner;
};
