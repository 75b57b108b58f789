// The completion list: sorted by name, it follows the word typed after the
// trigger and replaces that word by the chosen name.
#pragma once

#include "outline/TsrBaseIntelliSenseLB.h"

class CTsrIntelliSenseLB : public CTsrBaseIntelliSenseLB {
  DECLARE_DYNCREATE(CTsrIntelliSenseLB)
public:
  CTsrIntelliSenseLB();
  ~CTsrIntelliSenseLB() override;

  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void SyncSelection() override;
  void InsertSelection() override;

  int GetWordStart() const { return m_nWordStart; }

  // Searches ignore case while the selection follows the typed word.
  static BOOL m_bSearchNoCase;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()

private:
  // The first item from after nStartAfter whose name starts with the text.
  int FindPrefix(int nStartAfter, const CString& strPrefix);
  // The word range around the word start, as InsertSelection and the
  // closing keys read it.
  void GetWordRange(int& nStart, int& nEnd) const;

  int m_nWordStart = -1;
  int m_nCaretRow = -1;
  // The text an LB_FINDSTRING is looking for while it asks for comparisons.
  DWORD_PTR m_dwSearchText = 0;
};
