// The edit control as the undo tests drive it: the key handler's sequences
// of editing calls, reproduced with the control's own operations, and access
// to the undo records.
#pragma once

#include <string>
#include <vector>

#include "tests/support/EditCtrlFixture.h"

class CUndoEditCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_bSavedPosSet;
  using CTsrEditCtrl::m_nLastKey;
  using CTsrEditCtrl::m_nPrevKey;
  using CTsrEditCtrl::m_nUndoLimit;

  // A key-down as the keyboard handler records it in the key history.
  void PressKey(int nKey) {
    m_nPrevKey = m_nLastKey;
    m_nLastKey = nKey;
  }

  // A printable character: its key (Shift first for capitals), then what
  // WM_CHAR does with it.
  BOOL Type(wchar_t ch) {
    if (ch >= L'A' && ch <= L'Z') PressKey(0x10);
    PressKey(KeyOf(ch));
    DeleteSelectedText(TRUE, FALSE, TRUE);
    SetLastUndoReason(TSR_UNDO_REASON_TYPING);
    return InsertChar(ch, TRUE);
  }
  void TypeText(const wchar_t* psz) {
    for (; *psz != 0; ++psz) Type(*psz);
  }

  BOOL Enter() {
    PressKey(0x0D);
    DeleteSelectedText(TRUE, FALSE, TRUE);
    if (GetOverwriteMode()) return TRUE;  // moves down instead; inserts nothing
    SetLastUndoReason(TSR_UNDO_REASON_ENTER);
    return InsertNewLine(TRUE, FALSE, -1, TRUE);
  }

  BOOL Tab() {
    PressKey(0x09);
    if (m_nSelAnchor >= 0 && IndentSelection(TRUE)) return TRUE;
    SetLastUndoReason(TSR_UNDO_REASON_TAB);
    if (m_nSelAnchor >= 0) DeleteSelectedText(FALSE, FALSE, TRUE);
    return InsertTab(TRUE);
  }

  BOOL Delete() {
    PressKey(0x2E);
    SetLastUndoReason(TSR_UNDO_REASON_DELETE);
    const BOOL bResult = DeleteChar(TRUE, FALSE);
    RemoveSelection(FALSE, TRUE, TRUE);
    return bResult;
  }

  BOOL Backspace() {
    PressKey(0x08);
    if (m_nCaretOffset <= 0 && m_nSelAnchor < 0) return FALSE;
    --m_nCaretOffset;
    SetLastUndoReason(TSR_UNDO_REASON_BACKSPACE);
    const BOOL bResult = DeleteChar(TRUE, FALSE);
    if (!bResult) ++m_nCaretOffset;
    SetCaret(m_nCaretOffset, TRUE, TRUE);
    return bResult;
  }

  // Paste and replace: the selection goes, linked to the inserted text.
  BOOL PasteText(const wchar_t* psz, DWORD dwReason = TSR_UNDO_REASON_PASTE) {
    DeleteSelectedText(FALSE, FALSE, TRUE);
    SetLastUndoReason(dwReason);
    return InsertText(psz, -1, TRUE, FALSE, TRUE, FALSE);
  }

  BOOL ClearSelection() {
    SetLastUndoReason(TSR_UNDO_REASON_DELETE);
    return DeleteSelectedText(TRUE, FALSE, FALSE);
  }

  // A drag of the selection [nStart, nEnd) dropped at nDrop outside it: the
  // copy goes in first, linked to the removal of the original.
  BOOL DragMove(int nStart, int nEnd, int nDrop) {
    const CString strMoved = m_strText.Mid(nStart, nEnd - nStart);
    const int nBefore = m_strText.GetLength();
    SetLastUndoReason(TSR_UNDO_REASON_DRAGDROP);
    if (!InsertText(strMoved, nDrop, FALSE, FALSE, TRUE, TRUE)) return FALSE;
    const int nShift = m_strText.GetLength() - nBefore;
    if (nDrop <= nStart) {
      nStart += nShift;
      nEnd += nShift;
    }
    SetSelection(nStart, nEnd, FALSE, FALSE);
    return DeleteSelectedText(FALSE, FALSE, FALSE);
  }

  int RecordCount() const { return static_cast<int>(m_lstUndo.GetCount()); }
  std::vector<std::wstring> RecordTexts() const {
    std::vector<std::wstring> texts;
    for (POSITION pos = m_lstUndo.GetHeadPosition(); pos != nullptr;)
      texts.emplace_back(m_lstUndo.GetNext(pos)->m_strText.GetString());
    return texts;
  }
  const TSR_EDIT_UNDO_ACTION* LastRecord() const { return m_lstUndo.IsEmpty() ? nullptr : m_lstUndo.GetTail(); }
  int UndoSteps() const {
    CDWordArray arr;
    GetUndoActionTypes(arr);
    return static_cast<int>(arr.GetSize());
  }
  int RedoSteps() const {
    CDWordArray arr;
    GetRedoActionTypes(arr);
    return static_cast<int>(arr.GetSize());
  }

  // Answers for the hooks the tests steer.
  BOOL CanAddUndoAction(TSR_EDIT_UNDO_ACTION* pAction) override {
    return m_bRecord && CTestEditCtrl::CanAddUndoAction(pAction);
  }
  BOOL OnReplaceTypedChar(const TextView& strText, int nOffset, wchar_t ch, CString& strReplacement) override {
    if (m_chReplaced == 0 || ch != m_chReplaced)
      return CTestEditCtrl::OnReplaceTypedChar(strText, nOffset, ch, strReplacement);
    strReplacement = m_strReplacement;
    return TRUE;
  }
  void OnRemoveUndoAction(TSR_EDIT_UNDO_ACTION* pAction) override {
    ++m_nRemoved;
    CTestEditCtrl::OnRemoveUndoAction(pAction);
  }

  BOOL m_bRecord = TRUE;
  wchar_t m_chReplaced = 0;
  CString m_strReplacement;
  int m_nRemoved = 0;

  // Virtual-key code of the key that types ch on a plain keyboard layout.
  static int KeyOf(wchar_t ch) {
    if (ch >= L'a' && ch <= L'z') return ch - L'a' + 'A';
    if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch == L' ') return ch;
    switch (ch) {
      case L'.': return 0xBE;
      case L',': return 0xBC;
      case L';': return 0xBA;
      case L'-': return 0xBD;
      case L'=': return 0xBB;
      default: return 0xDE;
    }
  }
};

class UndoTestBase : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    NewControl();
  }

  // A fresh control in place of the current one; a hidden one is not painted.
  void NewControl(bool bVisible = true) {
    m_pEdit.reset();
    auto pEdit = std::make_unique<CUndoEditCtrl>();
    ASSERT_TRUE(pEdit->Create(WS_CHILD | (bVisible ? WS_VISIBLE : 0), CRect(0, 0, 400, 300), m_pParent.get(), 1002));
    m_pUndo = pEdit.get();
    m_pEdit = std::move(pEdit);
  }

  // A text as a file load leaves it: no history, unmodified.
  void Load(const wchar_t* psz) {
    SetText(psz);
    m_pUndo->SetModified(FALSE);
  }

  CUndoEditCtrl& E() { return *m_pUndo; }
  std::wstring T() const { return std::wstring(m_pEdit->GetText().GetString()); }

  CUndoEditCtrl* m_pUndo = nullptr;
};
