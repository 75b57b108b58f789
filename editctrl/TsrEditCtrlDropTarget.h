// The edit control's drop target: hands drag and drop over the window to its
// control.
#pragma once

#include "platform/ui/Ui.h"

class CTsrEditCtrl;
class COleDataObject;

class CTsrEditCtrlDropTarget {
public:
  explicit CTsrEditCtrlDropTarget(CTsrEditCtrl* pOwner = nullptr) : m_pOwner(pOwner) {}
  virtual ~CTsrEditCtrlDropTarget() = default;
  CTsrEditCtrlDropTarget(const CTsrEditCtrlDropTarget&) = delete;
  CTsrEditCtrlDropTarget& operator=(const CTsrEditCtrlDropTarget&) = delete;

  // Makes the window a drop target.
  BOOL Register(CWnd* pWnd);

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);

  CTsrEditCtrl* m_pOwner;
};
