// Random keys on random texts with collapsed blocks: after every key the
// control's invariants hold, its text is what a plain string following the
// keys' rules holds, and a click on the caret's place finds the caret; undoing
// everything gives the first text back.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "tests/support/EditCtrlClicks.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

namespace hl = tsr::headless;

class EditCtrlRandomKeysTest : public EditCtrlKeyboardTest {
protected:
  void SetUp() override {
    EditCtrlKeyboardTest::SetUp();
    if (HasFatalFailure()) return;
    SetTextRows(8);
  }

  bool Hidden(int nOffset) { return m_pEdit->FindCollapsedBlockAt(nOffset) != nullptr; }

  // What Enter puts in at nPos: a line feed and the blanks that open the row
  // as it is shown (a collapsed block's line feeds start no row), up to nPos.
  std::wstring BreakText(const std::wstring& text, int nPos) {
    int nRowStart = nPos;
    while (nRowStart > 0 && !(text[static_cast<size_t>(nRowStart - 1)] == L'\n' && !Hidden(nRowStart - 1))) --nRowStart;
    int nBlanks = nRowStart;
    while (nBlanks < nPos &&
           (text[static_cast<size_t>(nBlanks)] == L' ' || text[static_cast<size_t>(nBlanks)] == L'\t') &&
           !Hidden(nBlanks))
      ++nBlanks;
    return L"\n" + text.substr(static_cast<size_t>(nRowStart), static_cast<size_t>(nBlanks - nRowStart));
  }
};

std::wstring RandomText(std::mt19937& rng) {
  static const wchar_t kChars[] = L"abcxyz    ;.{}\t+=";
  std::uniform_int_distribution<int> rows(3, 30), width(0, 14), pick(0, static_cast<int>(std::size(kChars)) - 2);
  std::wstring text;
  const int nRows = rows(rng);
  for (int r = 0; r < nRows; ++r) {
    if (r > 0) text += L'\n';
    const int n = width(rng);
    for (int i = 0; i < n; ++i) text += kChars[pick(rng)];
  }
  return text;
}

TEST_F(EditCtrlRandomKeysTest, RandomKeysFollowAStringModel) {
  std::mt19937 rng(2606);
  const int kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP,     VK_DOWN,   VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_RETURN,
                       VK_TAB,  VK_BACK,  VK_DELETE, VK_INSERT, 0,       0,      0,        0};
  std::uniform_int_distribution<int> key(0, static_cast<int>(std::size(kKeys)) - 1), coin(0, 3);
  std::uniform_int_distribution<int> letter(0, 5);

  for (int nText = 0; nText < 40; ++nText) {
    const std::wstring first = RandomText(rng);
    m_pEdit->StopOutlining();
    m_pEdit->EnableOutlining(TRUE);
    SetText(first.c_str());
    m_pEdit->RemoveSelection(FALSE, TRUE, FALSE);
    m_pEdit->EmptyUndoList();
    // A few collapsed blocks over random ranges; overlapping ones are refused.
    for (int b = 0; b < 3 && first.size() > 4; ++b) {
      std::uniform_int_distribution<int> at(0, static_cast<int>(first.size()) - 2);
      const int s = at(rng);
      const int e = std::min(s + 2 + at(rng) % 20, static_cast<int>(first.size()) - 1);
      m_pEdit->AddOutlineBlock(s, e, 0, TRUE, L"...");
    }
    m_pEdit->SetCaret(0, TRUE, TRUE);
    std::wstring model = first;

    for (int nStep = 0; nStep < 120; ++nStep) {
      const int vk = kKeys[key(rng)];
      const bool bShift = vk != 0 && coin(rng) == 0;
      const bool bCtrl = vk != 0 && vk != VK_BACK && vk != VK_DELETE && vk != VK_TAB && coin(rng) == 0;
      int nAnchor = -1, nEnd = -1;
      m_pEdit->GetSel(nAnchor, nEnd);
      const bool bSel = nAnchor >= 0 && nEnd >= 0;
      // Backspace and Delete take an empty selection for none.
      const bool bSelected = bSel && nAnchor != nEnd;
      if (vk == VK_TAB && bSel) continue;  // that indents rows
      const int nCaret = m_pEdit->GetCurOffset();
      const bool bOverwrite = g_bEditOverwriteMode != FALSE;
      const int nLo = bSel ? std::min(nAnchor, nEnd) : nCaret;
      const int nHi = bSel ? std::max(nAnchor, nEnd) : nCaret;
      std::wstring expected = model;
      auto deleteSelection = [&] { expected.erase(static_cast<size_t>(nLo), static_cast<size_t>(nHi - nLo)); };
      std::string what;

      if (vk == 0) {
        const wchar_t ch = static_cast<wchar_t>(L'p' + letter(rng));
        what = std::string("type ") + static_cast<char>(ch);
        deleteSelection();
        if (bOverwrite && nLo < static_cast<int>(expected.size()) && expected[static_cast<size_t>(nLo)] != L'\n')
          expected[static_cast<size_t>(nLo)] = ch;
        else expected.insert(static_cast<size_t>(nLo), 1, ch);
        const wchar_t sz[2] = {ch, 0};
        hl::Type(sz);
      } else {
        what = "key " + std::to_string(vk) + (bShift ? " shift" : "") + (bCtrl ? " ctrl" : "");
        switch (vk) {
          case VK_RETURN:
            deleteSelection();
            if (!bOverwrite) expected.insert(static_cast<size_t>(nLo), BreakText(expected, nLo));
            break;
          case VK_TAB:
            if (!bShift && !bOverwrite) expected.insert(static_cast<size_t>(nCaret), L"\t");
            break;
          case VK_BACK:
            if (bSelected) deleteSelection();
            else if (nCaret > 0) expected.erase(static_cast<size_t>(nCaret - 1), 1);
            break;
          case VK_DELETE:
            if (bSelected) deleteSelection();
            else if (nCaret < static_cast<int>(expected.size())) expected.erase(static_cast<size_t>(nCaret), 1);
            break;
          default: break;
        }
        hl::PressKey(vk, bShift, bCtrl);
      }
      model = expected;
      const std::string where = "text " + std::to_string(nText) + " step " + std::to_string(nStep) + " " + what;
      ASSERT_EQ(std::wstring(m_pEdit->GetText().str()), model) << where;
      ASSERT_EDIT_INVARIANTS(*m_pEdit) << where;

      // A click one pixel inside the caret's place finds the caret, unless
      // the caret stands inside a collapsed block, which has no places.
      const int nNow = m_pEdit->GetCurOffset();
      CTsrOutlineNode* pBlock = m_pEdit->FindCollapsedBlockAt(nNow);
      CPoint pt;
      m_pEdit->OffsetToPoint(nNow, pt);
      if ((pBlock == nullptr || pBlock->m_nStart == nNow) && TextRect().PtInRect(pt)) {
        CPoint ptClick(pt.x + 1, pt.y + 1);
        ASSERT_EQ(m_pEdit->HitTest(ptClick, FALSE, FALSE), nNow) << where;
      }
    }
    EXPECT_EQ(FirstMisplacedClick(*m_pEdit), "") << "text " << nText;

    while (m_pEdit->CanUndo()) ASSERT_TRUE(m_pEdit->Undo()) << "text " << nText;
    EXPECT_EQ(std::wstring(m_pEdit->GetText().str()), first) << "text " << nText;
    g_bEditOverwriteMode = FALSE;
  }
}

}  // namespace
