// The small frame that floats at the caret holding a completion or symbol
// list. It belongs to the edit control that opened it, deletes itself once
// its window is gone, and tells the control when it has closed.
#pragma once

#include "platform/framework/FrameWnd.h"

class CTsrEditCtrl;
class CTsrBaseIntelliSenseLB;

class CTsrIntelliSenseWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CTsrIntelliSenseWnd)
public:
  CTsrIntelliSenseWnd();
  ~CTsrIntelliSenseWnd() override;

  // Opens the list at a screen point (the top-left of the caret's cell) for
  // the edit control pParentWnd. On success the list box owns every item of
  // lstItems and the list is emptied; on failure every window made on the
  // way is gone again, the items stay in lstItems and this object is the
  // caller's to delete. pLBClass: a class derived from CTsrBaseIntelliSenseLB,
  // or null for the completion list.
  BOOL Create(CObList& lstItems, DWORD dwStyle, CPoint ptScreen, CWnd* pParentWnd, CFont* pFont, CImageList* pImageList,
              const CRuntimeClass* pLBClass);

  CTsrEditCtrl* GetEditCtrl() const { return m_pEditCtrl; }
  CTsrBaseIntelliSenseLB* GetListBox() const { return m_pListBox; }

  // Beyond this many items the list scrolls instead of growing.
  static int m_nMaxVisibleItems;

protected:
  void PostNcDestroy() override;

  afx_msg void OnDestroy();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
  DECLARE_MESSAGE_MAP()

private:
  // The control still counts this frame as its open list (a newer list or
  // the control's own end may have let go of it).
  bool IsControlsList() const;
  CRect PlaceInWorkArea(CPoint ptScreen, CSize sizeList);

  CTsrBaseIntelliSenseLB* m_pListBox = nullptr;  // deletes itself with its window
  CFont m_fontList;
  CTsrEditCtrl* m_pEditCtrl = nullptr;
  // Set once Create succeeded: only then does the frame delete itself.
  bool m_bCreated = false;
};
