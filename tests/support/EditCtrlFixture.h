// A parent window with an edit control in it, headless, for tests of the
// control. The probe class opens the control's fields and records what the
// control reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "tests/support/EditCtrlInvariants.h"

class CTestEditCtrl : public CTsrEditCtrl {
public:
  using CTsrEditCtrl::HasCollapsedBlocks;
  using CTsrEditCtrl::m_bExtraPage;
  using CTsrEditCtrl::m_bKeepTabs;
  using CTsrEditCtrl::m_bModified;
  using CTsrEditCtrl::m_bOutlining;
  using CTsrEditCtrl::m_bReadOnly;
  using CTsrEditCtrl::m_lstColorBlocks;
  using CTsrEditCtrl::m_lstMarkers;
  using CTsrEditCtrl::m_lstUndo;
  using CTsrEditCtrl::m_mapCharWidth;
  using CTsrEditCtrl::m_nCaretColumn;
  using CTsrEditCtrl::m_nCaretOffset;
  using CTsrEditCtrl::m_nCaretRow;
  using CTsrEditCtrl::m_nHiddenRowCount;
  using CTsrEditCtrl::m_nHorzScrollRange;
  using CTsrEditCtrl::m_nLineSpacing;
  using CTsrEditCtrl::m_nMarkerMarginWidth;
  using CTsrEditCtrl::m_nRememberedColumn;
  using CTsrEditCtrl::m_nSelAnchor;
  using CTsrEditCtrl::m_nSelEnd;
  using CTsrEditCtrl::m_nTabWidth;
  using CTsrEditCtrl::m_nVertScrollRange;
  using CTsrEditCtrl::m_OutlineRoot;
  using CTsrEditCtrl::m_ptCaret;
  using CTsrEditCtrl::m_strText;
  using CTsrEditCtrl::m_strWordDelimiters;

  void OnFailedOperation(DWORD dwOperation) override { m_failures.push_back(dwOperation); }
  BOOL CanInsertText(LPCTSTR lpszText, int nOffset) override {
    return m_bAllowInsert && CTsrEditCtrl::CanInsertText(lpszText, nOffset);
  }
  BOOL CanDeleteText(int nOffset, LPCTSTR lpszText) override {
    return m_bAllowDelete && CTsrEditCtrl::CanDeleteText(nOffset, lpszText);
  }
  void NotifyTextChanged(int nOffset, const CString& strText, BOOL bInserted) override {
    ++m_nNotifications;
    CTsrEditCtrl::NotifyTextChanged(nOffset, strText, bInserted);
  }
  // A collapsed block's box of a fixed width when m_nBoxWidth is set.
  void CalcCollapsedTextRect(CDC* pDC, CPoint ptTopLeft, CTsrOutlineBaseNode* pNode) override {
    if (m_nBoxWidth < 0) return CTsrEditCtrl::CalcCollapsedTextRect(pDC, ptTopLeft, pNode);
    pNode->m_rectBox = CRect(ptTopLeft.x, ptTopLeft.y, ptTopLeft.x + m_nBoxWidth, ptTopLeft.y + GetLineHeight());
  }

  std::vector<DWORD> m_failures;
  BOOL m_bAllowInsert = TRUE;
  BOOL m_bAllowDelete = TRUE;
  int m_nNotifications = 0;
  int m_nBoxWidth = -1;
};

// A top-level window that counts the change notifications of its controls.
class CTestParentWnd : public CWnd {
public:
  BOOL CreateParent(const CRect& rect);
  int m_nEditChanges = 0;

protected:
  afx_msg LRESULT OnEditChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class EditCtrlTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Another control in the same parent.
  std::unique_ptr<CTestEditCtrl> CreateControl(const CRect& rect = CRect(0, 0, 400, 300), UINT nID = 1001);
  // Resizes the control so that its text rectangle is exactly nRows rows high.
  void SetTextRows(int nRows);
  void SetText(const wchar_t* pszText);
  CString Text() const { return m_pEdit->GetText(); }
  int LineHeight() const { return m_pEdit->GetLineHeight(); }
  CRect TextRect() const { return m_pEdit->GetTextRect(); }

  std::unique_ptr<CTestParentWnd> m_pParent;
  std::unique_ptr<CTestEditCtrl> m_pEdit;
};

// The control holding the keyboard, in a font of fixed width, for the tests
// of keys and of the selection.
class EditCtrlKeyboardTest : public EditCtrlTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh text, no selection, the caret at nCaret, no failures noted.
  void Reset(const wchar_t* pszText, int nCaret = 0);
  int Caret() const { return m_pEdit->GetCurOffset(); }
  int Find(const wchar_t* psz, int nFrom = 0) const { return Text().Find(psz, nFrom); }

  CFont m_font;
};
