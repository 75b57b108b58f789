// OLE data transfer as the system uses it: a data source that offers
// formats and runs a drag, a data object that reads a drop or the
// clipboard, and a drop target that a window registers.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Wnd.h"

struct FORMATETC {
  CLIPFORMAT cfFormat;
  void* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
using LPFORMATETC = FORMATETC*;

class COleDropSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropSource)
};

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
public:
  COleDataSource() = default;
  ~COleDataSource() override;
  // The source takes the block over and frees it.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  void Empty();
  // Runs the drag until the drop or the cancel; the answer is the effect the
  // target performed, DROPEFFECT_NONE when nothing was dropped.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
  // Puts the cached formats on the clipboard.
  void SetClipboard();

  const tsr::TransferData& Data() const { return *m_data; }

private:
  std::shared_ptr<tsr::TransferData> m_data = std::make_shared<tsr::TransferData>();
};

class COleDataObject {
public:
  COleDataObject() = default;
  ~COleDataObject() = default;
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // Reads whatever the clipboard holds at the time of each call.
  BOOL AttachClipboard();
  void Attach(std::shared_ptr<const tsr::TransferData> data);
  void Release();
  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  // A new block with a copy of the data; the caller frees it. Null when the
  // format is not offered.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

private:
  bool m_clipboard = false;
  std::shared_ptr<const tsr::TransferData> m_data;
};

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
public:
  COleDropTarget() = default;
  ~COleDropTarget() override;
  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  // Points are in the client coordinates of pWnd; dwKeyState holds MK_ flags.
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // (DROPEFFECT)-1 means "not handled here": OnDrop is called instead.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  HWND m_hWnd = nullptr;
};

namespace tsr {

// One drag over the program's windows, driven by a backend (or a test):
// enter and leave follow the window under the pointer, which must have a
// drop target registered on it or on one of its parents.
class DropSession {
public:
  DropSession(std::shared_ptr<const TransferData> data, DWORD allowedEffects);
  ~DropSession();
  DropSession(const DropSession&) = delete;
  DropSession& operator=(const DropSession&) = delete;

  DROPEFFECT Over(HWND hWndUnder, POINT screenPt, DWORD keyState);
  void Leave();
  // Drops at the point; the answer is the effect performed.
  DROPEFFECT Drop(HWND hWndUnder, POINT screenPt, DWORD keyState);

private:
  COleDropTarget* Enter(HWND hWndUnder, POINT screenPt, DWORD keyState, DROPEFFECT* pEffect);
  std::shared_ptr<const TransferData> m_data;
  COleDataObject m_object;
  DWORD m_allowed;
  HWND m_targetWnd = nullptr;
  COleDropTarget* m_target = nullptr;
  DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

COleDropTarget* DropTargetOf(HWND hWnd);

}  // namespace tsr
