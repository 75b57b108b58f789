// The block open above a screen, found from the places between blocks that
// earlier paints read, must be the block a reading from the top finds, also
// after the text or the blocks changed above the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editctrl/BlockScanMarks.h"
#include "editctrl/TsrEditCtrl.h"
#include "tests/editctrl/ColorTestSupport.h"

namespace {

using tsr::test::ColorCtrl;

constexpr COLORREF kNone = static_cast<COLORREF>(-1);

TEST(BlockScanMarksTest, MarksReachingAnEditOrAReadingsEndAreNotUsed) {
  constexpr int K = BlockScanMarks::kStep;
  BlockScanMarks marks;
  marks.Agree(L"rules", 5, 1);
  EXPECT_EQ(marks.StartFor(10 * K), 0);

  // A reading keeps the places it passes a step apart, none whose reach
  // passes its end.
  BlockScanMarks::Reading reading = marks.StartReading(6 * K);
  for (int nPos : {10, K - 1, K + 3, K + 9, 4 * K, 6 * K - 5, 6 * K - 4}) reading.Reached(nPos);
  marks.Keep(reading);
  EXPECT_EQ(marks.Marks(), (std::vector<int>{K + 3, 4 * K, 6 * K - 5}));

  struct Case {
    int nEnd;
    int nFrom;
  } cases[] = {{K + 7, 0}, {K + 8, K + 3}, {4 * K + 4, K + 3}, {4 * K + 5, 4 * K}, {100 * K, 6 * K - 5}};
  for (const Case& c : cases) EXPECT_EQ(marks.StartFor(c.nEnd), c.nFrom) << c.nEnd;

  // A reading from an earlier mark puts its own between that and the next.
  BlockScanMarks::Reading between = marks.StartReading(3 * K);
  EXPECT_EQ(between.From(), K + 3);
  between.Reached(2 * K + 3);
  marks.Keep(between);
  EXPECT_EQ(marks.Marks(), (std::vector<int>{K + 3, 2 * K + 3, 4 * K, 6 * K - 5}));

  // An edit forgets the marks whose reach it falls in.
  BlockScanMarks past = marks;
  past.OnEdit(4 * K + 5, 2);
  EXPECT_EQ(past.Marks(), (std::vector<int>{K + 3, 2 * K + 3, 4 * K}));
  marks.OnEdit(4 * K + 4, 2);
  EXPECT_EQ(marks.Marks(), (std::vector<int>{K + 3, 2 * K + 3}));
  marks.Agree(L"rules", 5, 2);
  EXPECT_EQ(marks.Marks().size(), 2u);

  // Other rules, another reach, or a text changed behind the marks' back: none is kept.
  for (auto agree : std::vector<std::function<void(BlockScanMarks&)>>{
           [](BlockScanMarks& m) { m.Agree(L"other rules", 5, 2); },
           [](BlockScanMarks& m) { m.Agree(L"rules", 6, 2); },
           [](BlockScanMarks& m) { m.Agree(L"rules", 5, 3); },
       }) {
    BlockScanMarks copy = marks;
    agree(copy);
    EXPECT_TRUE(copy.Marks().empty());
  }
}

struct Block {
  const wchar_t* open;
  const wchar_t* close;
  BOOL whole;
  COLORREF colour;
  BOOL wholeWord;
  std::vector<CString> escapes;
};

void AddBlocks(ColorCtrl& ctrl, const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    const POSITION pos = ctrl.AddColorBlock(b.open, b.close, b.whole, b.colour, kNone, TRUE, b.wholeWord);
    ASSERT_NE(pos, nullptr);
    ctrl.SetBlockEscapes(pos, b.escapes);
  }
}

const std::vector<Block> kScriptBlocks = {
    {L"<#", L"#>", TRUE, 1, FALSE, {}},
    {L"@\"", L"\"@", TRUE, 2, FALSE, {}},
    {L"\"", L"\"", FALSE, 3, FALSE, {L"``", L"`\""}},
    {L"#", L"", FALSE, 4, FALSE, {}},
};
const std::vector<Block> kVerbatimBlocks = {
    {L"@\"", L"\"", TRUE, 1, FALSE, {L"\"\""}},
    {L"/*", L"*/", TRUE, 2, FALSE, {}},
    {L"//", L"", FALSE, 3, FALSE, {}},
};
const std::vector<Block> kWordBlocks = {
    {L"DO", L"END", TRUE, 1, TRUE, {}},
    {L"<#", L"#>", TRUE, 2, FALSE, {}},
    {L"#", L"", FALSE, 3, FALSE, {}},
};

// Rows with no block in them, at least nChars long: no reading stops in them.
std::wstring Plain(size_t nChars) {
  std::wstring s;
  for (int n = 0; s.size() < nChars; ++n) s += L"$x" + std::to_wstring(n) + L" = Get-Item -Path $env:TEMP\n";
  return s;
}

// Rows with a line comment each, at least nChars long: a reading passes a
// place between blocks on every row.
std::wstring Commented(size_t nChars) {
  std::wstring s;
  for (int n = 0; s.size() < nChars; ++n) s += L"$y = " + std::to_wstring(n) + L" # note " + std::to_wstring(n) + L"\n";
  return s;
}

// The colours of [nFrom, end of text] as a paint from nFrom gives them.
std::vector<COLORREF> PaintedFrom(ColorCtrl& ctrl, int nFrom) {
  const CString text = ctrl.GetText();
  const int nLast = text.GetLength() - 1;
  std::vector<COLORREF> colours;
  CTsrEditColorWalk walk(ctrl, nFrom, nLast);
  for (int i = nFrom; i <= nLast; ++i) {
    COLORREF clrText = 0, clrBack = 0;
    walk.GetColor(i, text[i], clrText, clrBack);
    colours.push_back(clrText);
  }
  return colours;
}

// The same colours as a paint from the top of the text gives them, in a
// control that never painted.
std::vector<COLORREF> PaintedFromTop(const std::vector<Block>& blocks, const CString& text, int nFrom) {
  ColorCtrl fresh;
  AddBlocks(fresh, blocks);
  fresh.SetText(text.GetString());
  const std::vector<COLORREF> all = PaintedFrom(fresh, 0);
  return {all.begin() + nFrom, all.end()};
}

// The start of the row holding the character nBack before the text's end.
int RowStartNearEnd(ColorCtrl& ctrl, int nBack) {
  const CString text = ctrl.GetText();
  return static_cast<int>(text.str().rfind(L'\n', text.str().size() - static_cast<size_t>(nBack)) + 1);
}

TEST(BlockScanMarksTest, ScreenNearTheEndColouredAsFromTheTopAfterAChangeAbove) {
  const std::wstring strPlain = Plain(BlockScanMarks::kStep + 100);
  struct Case {
    const char* what;
    const std::vector<Block>& blocks;
    std::wstring piece;  // after the plain rows, before many rows with comments
    std::wstring tail;   // after those rows, on the screen
    std::function<void(ColorCtrl&, int nPieceEnd)> change;
  } cases[] = {
      {"a help block opened above", kScriptBlocks, L"$a = 1\n", L"#> end\n$z = 2\n",
       [](ColorCtrl& ctrl, int nPieceEnd) { ctrl.InsertText(L"<#", nPieceEnd - 1); }},
      {"a help block's close deleted above", kScriptBlocks, L"<# help #>\n", L"#> end\n$z = 2\n",
       [](ColorCtrl& ctrl, int nPieceEnd) { ctrl.DeleteText(nPieceEnd - 3, nPieceEnd - 1); }},
      {"a help block's close typed over above", kScriptBlocks, L"<# help #>\n", L"#> end\n$z = 2\n",
       [](ColorCtrl& ctrl, int nPieceEnd) {
         ctrl.SetOverwriteMode(TRUE);
         ctrl.SetCaret(nPieceEnd - 3, FALSE);
         ctrl.InsertChar(L'x', FALSE);
         ctrl.SetOverwriteMode(FALSE);
       }},
      {"a here-string's close broken above", kScriptBlocks, L"@\"\nhere\n\"@\n", L"\"@ end\n$z = 2\n",
       [](ColorCtrl& ctrl, int nPieceEnd) { ctrl.InsertText(L"x", nPieceEnd - 2); }},
      // The reading looks a little past a close: an edit there changes what it found.
      {"a quote typed right after a verbatim string's close", kVerbatimBlocks, L"s = @\"a\"\n", L"\"\ny = 2\n",
       [](ColorCtrl& ctrl, int nPieceEnd) { ctrl.InsertText(L"\"", nPieceEnd - 1); }},
      {"a letter typed right after a whole-word close", kWordBlocks, L"DO x END\n", L"END\ny = 2\n",
       [](ColorCtrl& ctrl, int nPieceEnd) { ctrl.InsertText(L"S", nPieceEnd - 1); }},
      {"a block added that opens above", kScriptBlocks, L"{{ a\n", L"}} end\n$z = 2\n",
       [](ColorCtrl& ctrl, int) {
         AddBlocks(ctrl, {{L"{{", L"}}", TRUE, 5, FALSE, {}}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColorCtrl ctrl;
    AddBlocks(ctrl, c.blocks);
    const std::wstring text = strPlain + c.piece + Commented(4 * BlockScanMarks::kStep) + c.tail;
    ctrl.SetText(text.c_str());
    const int nPieceEnd = static_cast<int>(strPlain.size() + c.piece.size());
    const std::vector<COLORREF> before = PaintedFrom(ctrl, RowStartNearEnd(ctrl, 40));

    c.change(ctrl, nPieceEnd);
    // Added from the last, so that among opens of a length the order is kept.
    std::vector<Block> blocks;
    for (POSITION pos = ctrl.Blocks().GetTailPosition(); pos;) {
      const TSR_EDIT_COLOR_BLOCK& b = ctrl.Blocks().GetPrev(pos);
      blocks.push_back({b.m_strOpen.GetString(), b.m_strClose.GetString(), b.m_bWholeText, b.m_clrText, b.m_bWholeWord,
                        b.m_arrEscapes});
    }
    const int nScreen = RowStartNearEnd(ctrl, 40);
    const std::vector<COLORREF> after = PaintedFrom(ctrl, nScreen);
    EXPECT_NE(after, before) << "the change must show on the screen";
    EXPECT_EQ(after, PaintedFromTop(blocks, ctrl.GetText(), nScreen));
  }
}

// Which block is open at an offset, as a string for comparing: its open delimiter, or "" for none.
std::wstring OpenAt(ColorCtrl& ctrl, int nOffset) {
  TSR_EDIT_COLOR_BLOCK block;
  return ctrl.FindOpenWholeTextBlock(nOffset, block) ? block.m_strOpen.str() : std::wstring();
}

// Every small edit at every offset of a short piece that follows the place a
// reading stopped at last, every offset of the piece asked about after it:
// the reading must find what one from the top finds, whether it starts from
// that place or has to start before it.
TEST(BlockScanMarksTest, BlockOpenNearAnEditFoundAsFromTheTop) {
  const std::wstring strPlain = Plain(BlockScanMarks::kStep + 10);
  const int nPiece = static_cast<int>(strPlain.size());
  struct Case {
    const char* what;
    const std::vector<Block>& blocks;
    std::wstring piece;
  } cases[] = {
      {"help blocks, here-strings, strings", kScriptBlocks, L"@\"h\"@ \"s`\"\" <#x#>\n"},
      {"verbatim strings", kVerbatimBlocks, L"@\"a\"\"b\" /*c*/ @\"\n"},
      {"whole-word blocks", kWordBlocks, L"DO a END DOx END\n"},
  };
  const wchar_t* const kInserts[] = {L"\"", L"#", L"S", L"@", L"\n", nullptr};  // nullptr: delete one
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring text = strPlain + c.piece + Commented(300);
    ColorCtrl fresh;
    AddBlocks(fresh, c.blocks);
    for (int k = -1; k <= static_cast<int>(c.piece.size()); ++k) {
      for (const wchar_t* pszInsert : kInserts) {
        ColorCtrl ctrl;
        AddBlocks(ctrl, c.blocks);
        ctrl.SetText(text.c_str());
        OpenAt(ctrl, static_cast<int>(text.size()));  // as a paint of the end would
        if (k >= 0) {
          if (pszInsert) ctrl.InsertText(pszInsert, nPiece + k);
          else ctrl.DeleteText(nPiece + k, nPiece + k + 1);
        }
        const CString edited = ctrl.GetText();
        for (int nOffset = nPiece - 1; nOffset <= nPiece + static_cast<int>(c.piece.size()) + 2; ++nOffset) {
          fresh.SetText(edited.GetString());  // a reading from the top
          ASSERT_EQ(OpenAt(ctrl, nOffset), OpenAt(fresh, nOffset))
              << "edit at " << k << " inserting " << (pszInsert ? CString(pszInsert).ToUtf8() : "-") << ", offset "
              << nOffset - nPiece;
        }
        if (k < 0) break;
      }
    }
  }
}

}  // namespace
