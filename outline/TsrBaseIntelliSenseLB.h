// The list box of the completion and symbol pop-ups: items drawn by the list
// itself with an image and a name, measured so that the frame can size itself
// around them, and closed when the focus leaves it or Alt is pressed.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/ListBox.h"

class CTsrEditCtrl;
class CTsrIntelliSenseData;

class CTsrBaseIntelliSenseLB : public CListBox {
  DECLARE_DYNCREATE(CTsrBaseIntelliSenseLB)
  friend class CTsrIntelliSenseWnd;

public:
  CTsrBaseIntelliSenseLB();
  ~CTsrBaseIntelliSenseLB() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // Answers -1: each new item goes before those already in the list.
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

  virtual CSize GetMaxItemSize();
  // The size of the list's images (they are all as large as the first).
  virtual CSize GetImageSize(int nImage);
  virtual CSize GetTextSize(const CString& strName);
  // Selects the item that fits what was typed so far.
  virtual void SyncSelection() {}
  // Puts the selected item into the edit control.
  virtual void InsertSelection() {}

  // The edit control of the pop-up this list box lives in, or null.
  CTsrEditCtrl* GetOwnerEditCtrl() const;
  // The height of the first m_nMaxVisibleItems items together.
  int GetListHeight() const { return m_nListHeight; }
  CTsrIntelliSenseData* GetItem(int nIndex) const;

  // Refreshes the kit's colours and takes the list's four from them.
  static void InitColors();

  static int m_nImageTextGap;
  static int m_nTextIndent;
  static int m_nRightMargin;
  static COLORREF m_clrSelBack;
  static COLORREF m_clrSelText;
  static COLORREF m_clrBack;
  static COLORREF m_clrText;

protected:
  // Asks the pop-up to close once the message at hand is done with.
  void ClosePopup();
  // Tab, Return or Space: the selected item goes in, Tab taking the first
  // when none is; Return and Space with nothing selected go to the edit
  // control as typed. The pop-up closes either way.
  void AcceptByKey(CTsrEditCtrl* pEdit, UINT nChar, LPARAM lKey);

  void PostNcDestroy() override;

  afx_msg void OnDblclk();
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnKillfocus();
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnNcDestroy();
  DECLARE_MESSAGE_MAP()

  CFont* m_pFont = nullptr;
  CSize m_sizeMaxItem{0, 0};
  int m_nListHeight = 0;
  CImageList* m_pImageList = nullptr;

private:
  // Set by the frame once the window exists: from then on the object goes
  // with its window.
  bool m_bAutoDelete = false;
};
