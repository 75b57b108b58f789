// Visible rows and the row-piece walk on bare texts, without a control: each
// answer against a scan of the text that marks every line feed inside a span
// as hidden.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editctrl/RowPieces.h"
#include "editctrl/VisibleRows.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

// Reference model that the tests check VisibleRows against; it is built by direct scanning and
// never uses the class under test.
struct Scan {
  std::vector<int> visible;  // offsets of the visible line feeds
  std::vector<bool> hidden;  // per offset: a line feed inside a span
};

// A line feed is hidden when any span holds it, with both ends counted. In "a\n{b\nc}\n" with span
// [2, 6], the feeds at 1, 4 and 7 give hidden 4 and visible {1, 7}. Visible offsets are pushed in
// ascending order, which the lower_bound calls below rely on.
Scan ScanText(const std::wstring& text, const Spans& spans) {
  Scan scan;
  scan.hidden.assign(text.size(), false);
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    if (text[static_cast<size_t>(i)] != L'\n') continue;
    bool bHidden = false;
    for (auto [nStart, nEnd] : spans) bHidden = bHidden || (nStart <= i && i <= nEnd);
    scan.hidden[static_cast<size_t>(i)] = bHidden;
    if (!bHidden) scan.visible.push_back(i);
  }
  return scan;
}

class Rows {
public:
  // m_lines is declared before m_rows, so it is already constructed when m_rows is bound to it;
  // swapping the two declarations would hand VisibleRows an unconstructed index.
  Rows(const std::wstring& text, const Spans& spans) : m_rows(m_lines) {
    m_lines.Reset(text);
    m_rows.Clear();
    // Spans go in exactly as listed, without sorting or checking, so the broken cases below can
    // build invalid orders and let Check() report them.
    for (auto [nStart, nEnd] : spans) m_rows.Add(nStart, nEnd, nullptr);
  }
  const VisibleRows& Get() const { return m_rows; }
  VisibleRows& Get() { return m_rows; }
  LineStartIndex& Lines() { return m_lines; }

private:
  LineStartIndex m_lines;
  VisibleRows m_rows;
};

struct Case {
  const char* pszName;
  const wchar_t* pszText;
  Spans spans;
  std::vector<int> rowStarts;  // every row start, top to bottom
  // Number of line feeds the spans hide; this is the expected HiddenCount().
  int nHidden;
};

// The second case: feeds at 1, 4 and 7, and span [2, 6] hides 4, so the rows start at 0, 2 and 8
// and one feed is hidden. Each expected row start is one past a visible feed, or 0.
const Case kCases[] = {
    {"no spans", L"a\nb\nc\nd", {}, {0, 2, 4, 6}, 0},
    {"a block over one line feed", L"a\n{b\nc}\nd", {{2, 6}}, {0, 2, 8}, 1},
    {"a block at the text's start", L"{a\nb}\nc", {{0, 4}}, {0, 6}, 1},
    {"a block ending at a line feed", L"ab\ncd\nef", {{1, 2}}, {0, 6}, 1},
    {"a block without line feeds", L"a{b}c\nd", {{1, 3}}, {0, 6}, 0},
    {"blocks side by side", L"a\n{b\n}{c\n}\nd", {{2, 5}, {6, 9}}, {0, 2, 11}, 2},
    {"the final line feed hidden", L"a\nb{\n}", {{3, 5}}, {0, 2}, 1},
    {"the final line feed visible", L"a\n{b\nc}\n", {{2, 6}}, {0, 2, 8}, 1},
    {"a block over the whole text", L"\n\n\n", {{0, 2}}, {0}, 3},
    {"a text of line feeds with gaps", L"\n\n\n\n\n\n", {{1, 2}, {4, 4}}, {0, 1, 4, 6}, 3},
    {"an empty text", L"", {}, {0}, 0},
};

class VisibleRowsTest : public ::testing::TestWithParam<Case> {};

TEST_P(VisibleRowsTest, RowsAreThoseOfTheVisibleLineFeeds) {
  const Case& c = GetParam();
  const std::wstring text = c.pszText;
  const Rows rows(text, c.spans);
  const VisibleRows& r = rows.Get();
  ASSERT_NO_THROW(r.Check());
  EXPECT_EQ(r.HiddenCount(), c.nHidden);

  // Down from the first row, one row at a time, then all at once; up likewise.
  std::vector<int> starts{0};
  // Stepping stops at the first call that does not pass exactly one row, which happens after the
  // last row.
  for (int nRow = 0; r.RowsDown(nRow, 1) == 1;) starts.push_back(nRow);
  EXPECT_EQ(starts, c.rowStarts);
  const int nRows = static_cast<int>(c.rowStarts.size());
  int nTop = 0;
  // Asking for more rows than exist passes only the rows there are: nRows - 1 boundaries, ending
  // on the last row's start.
  EXPECT_EQ(r.RowsDown(nTop, nRows + 5), nRows - 1);
  EXPECT_EQ(nTop, c.rowStarts.back());
  std::vector<int> upwards{nTop};
  for (int nRow = nTop; r.RowsUp(nRow, 1) == 1;) upwards.push_back(nRow);
  EXPECT_EQ(std::vector<int>(upwards.rbegin(), upwards.rend()), c.rowStarts);
  EXPECT_EQ(r.RowsUp(nTop, nRows + 5), nRows - 1);
  EXPECT_EQ(nTop, 0);

  // Every offset against the scan.
  const Scan scan = ScanText(text, c.spans);
  const int nLength = static_cast<int>(text.size());
  // Offsets run up to and including the text length, so the end-of-text caret position is also
  // checked.
  for (int o = 0; o <= nLength; ++o) {
    SCOPED_TRACE(testing::Message() << "offset " << o);
    int nNext = -1;
    int nPrev = -1;
    int nHiddenBefore = 0;
    for (int lf : scan.visible) {
      if (lf >= o && nNext < 0) nNext = lf;
      if (lf < o) nPrev = lf;
    }
    for (int i = 0; i < o; ++i) nHiddenBefore += scan.hidden[static_cast<size_t>(i)] ? 1 : 0;
    EXPECT_EQ(r.NextVisibleLineFeed(o), nNext);
    EXPECT_EQ(r.PrevVisibleLineFeed(o), nPrev);
    EXPECT_EQ(r.HiddenBefore(o), nHiddenBefore);
    // With no visible feed before o, nPrev stays -1, so the row starts at 0. With no visible feed
    // at or after o, the row runs to the end of the text.
    EXPECT_EQ(r.RowStart(o), nPrev + 1);
    EXPECT_EQ(r.RowEnd(o), nNext < 0 ? nLength : nNext);
    bool bInSpan = false;
    for (auto [nStart, nEnd] : c.spans) bInSpan = bInSpan || (nStart <= o && o <= nEnd);
    EXPECT_EQ(r.SpanAt(o) != nullptr, bInSpan);

    // A move by k rows at once lands where k moves by one row would, from a
    // row start or from inside a row, and counts the same rows.
    for (int k = 0; k <= static_cast<int>(scan.visible.size()) + 1; ++k) {
      // Reference down move: jump past the first visible feed at or after the position; stop early
      // when none is left, so nDownPassed counts only the moves that happened.
      int nDown = o, nDownPassed = 0;
      for (; nDownPassed < k; ++nDownPassed) {
        auto it = std::lower_bound(scan.visible.begin(), scan.visible.end(), nDown);
        if (it == scan.visible.end()) break;
        nDown = *it + 1;
      }
      // Reference up move: go to one past the last visible feed before nUp - 1. From a row start
      // this reaches the previous row's start. From inside a row it reaches that row's own start,
      // and this counts as one move. In "a\nb\nc\nd", starting from 3 the first move lands on 2.
      int nUp = o, nUpPassed = 0;
      for (; nUpPassed < k && nUp > 0; ++nUpPassed) {
        auto it = std::lower_bound(scan.visible.begin(), scan.visible.end(), nUp - 1);
        nUp = it == scan.visible.begin() ? 0 : *(it - 1) + 1;
      }
      int nGotDown = o;
      EXPECT_EQ(r.RowsDown(nGotDown, k), nDownPassed) << "down " << k;
      EXPECT_EQ(nGotDown, nDown) << "down " << k;
      int nGotUp = o;
      EXPECT_EQ(r.RowsUp(nGotUp, k), nUpPassed) << "up " << k;
      EXPECT_EQ(nGotUp, nUp) << "up " << k;
    }
  }
  // The range -1 through the visible count covers both out-of-range indices, and for each of them
  // -1 is expected.
  for (int n = -1; n <= static_cast<int>(scan.visible.size()); ++n) {
    const bool bExists = n >= 0 && n < static_cast<int>(scan.visible.size());
    EXPECT_EQ(r.NthVisibleLineFeed(n), bExists ? scan.visible[static_cast<size_t>(n)] : -1) << "n " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, VisibleRowsTest, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so every
                           // other character of the case name becomes '_'.
                           for (const char* p = info.param.pszName; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

// Returns the logic_error message from Check(), or an empty string when Check() passes; any other
// exception type propagates.
std::string CheckMessage(const VisibleRows& rows) {
  try {
    rows.Check();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

TEST(VisibleRowsCheckTest, NamesTheBrokenProperty) {
  struct BrokenCase {
    const char* pszName;
    Spans spans;
    const char* pszMessage;
  };
  // "a\nb\nc\nd": seven characters, line feeds at 1, 3 and 5.
  const BrokenCase cases[] = {
      {"past the text", {{4, 7}}, "span 0 [4, 7] does not lie inside the text of 7 characters"},
      {"before the text", {{-1, 2}}, "span 0 [-1, 2] does not lie inside the text"},
      {"overlapping", {{0, 3}, {3, 5}}, "span 1 [3, 5] does not start after the span before it, which ends at 3"},
      {"out of order", {{4, 5}, {0, 1}}, "span 1 [0, 1] does not start after the span before it"},
  };
  // The table encodes these rules: a span's end must lie below the text length, so [4, 7] fails
  // for 7 characters. Each span must also start strictly after the previous one's end, so a shared
  // offset such as 3 fails.
  for (const BrokenCase& c : cases) {
    const Rows rows(L"a\nb\nc\nd", c.spans);
    EXPECT_THAT(CheckMessage(rows.Get()), ::testing::HasSubstr(c.pszMessage)) << c.pszName;
  }
}

// An edit moves the spans as it moves the blocks; they then equal the spans
// set afresh over the edited text.
TEST(VisibleRowsShiftTest, EditsMoveTheSpansAsTheyMoveTheBlocks) {
  // "a\n{b\nc}\nd" with the block from '{' to '}' collapsed.
  const std::wstring text = L"a\n{b\nc}\nd";
  struct EditCase {
    const char* pszName;
    int nPos;
    const wchar_t* pszInserted;  // nullptr: nDeleted characters go
    int nDeleted;
    // False when the deletion cannot carry the span along. The table expects this for a deletion
    // inside the block and for one ending exactly at its start.
    bool bFollows;
    Spans after;
  };
  // Text offsets: '{' is at 2, '}' at 6, and the feeds are at 1, 4 and 7. An insert at 2 pushes
  // the whole span right, an insert at 7 just behind it leaves it unchanged, and an insert inside
  // it stretches its end.
  const EditCase cases[] = {
      {"insert before the block", 0, L"x\n", 0, true, {{4, 8}}},
      {"insert at the block's start", 2, L"q", 0, true, {{3, 7}}},
      {"insert line feeds inside the block", 4, L"\n\n", 0, true, {{2, 8}}},
      {"insert right behind the block", 7, L"z\n", 0, true, {{2, 6}}},
      {"delete before the block", 0, nullptr, 1, true, {{1, 5}}},
      {"delete behind the block", 7, nullptr, 2, true, {{2, 6}}},
      {"delete inside the block", 3, nullptr, 1, false, {}},
      {"delete up to the block", 1, nullptr, 1, false, {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    Rows rows(text, {{2, 6}});
    std::wstring edited = text;
    if (c.pszInserted != nullptr) {
      edited.insert(static_cast<size_t>(c.nPos), c.pszInserted);
      rows.Lines().OnInsert(c.nPos, c.pszInserted);
      rows.Get().ShiftOnInsert(c.nPos, static_cast<int>(std::wcslen(c.pszInserted)));
    } else {
      edited.erase(static_cast<size_t>(c.nPos), static_cast<size_t>(c.nDeleted));
      ASSERT_EQ(rows.Get().ShiftOnDelete(c.nPos, c.nPos + c.nDeleted), c.bFollows);
      rows.Lines().OnDelete(c.nPos, c.nDeleted);
    }
    // The spans are not checked after a refused deletion.
    if (!c.bFollows) continue;
    ASSERT_NO_THROW(rows.Get().Check());
    const Rows fresh(edited, c.after);
    ASSERT_EQ(rows.Get().Spans().size(), 1u);
    // A fresh build over the edited text is the reference, so the shift must match both the bounds
    // and the count of hidden feeds.
    EXPECT_EQ(rows.Get().Spans()[0].nStart, fresh.Get().Spans()[0].nStart);
    EXPECT_EQ(rows.Get().Spans()[0].nEnd, fresh.Get().Spans()[0].nEnd);
    EXPECT_EQ(rows.Get().HiddenCount(), fresh.Get().HiddenCount());
  }
}

// A re-read of part of the text sets the spans meeting that part again and
// leaves the others; the hidden counts then equal those of spans set afresh.
TEST(VisibleRowsShiftTest, ReplacingTheSpansOfARangeKeepsTheOthersAndTheirCounts) {
  // Rows of two characters: line feeds at 1, 3, 5, ..., 19.
  const std::wstring text = L"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n";
  // These spans hide the feeds at 1 and 3, at 7 and 9, and at 15 and 17.
  const Spans before = {{0, 3}, {6, 9}, {14, 17}};
  struct ReplaceCase {
    const char* pszName;
    int nFrom, nTo;
    Spans fresh;
    Spans after;
  };
  // A span meets the range when the two share an offset. [4, 5] touches neither [0, 3] nor [6, 9],
  // so nothing changes, while [10, 12] meets no span and its new span is placed between [6, 9] and
  // [14, 17].
  const ReplaceCase cases[] = {
      {"one span gone", 6, 9, {}, {{0, 3}, {14, 17}}},
      {"one span grown", 6, 9, {{5, 12}}, {{0, 3}, {5, 12}, {14, 17}}},
      {"two spans become one", 0, 9, {{0, 11}}, {{0, 11}, {14, 17}}},
      {"a span where there was none", 10, 12, {{10, 12}}, {{0, 3}, {6, 9}, {10, 12}, {14, 17}}},
      {"the last span split", 14, 17, {{14, 15}, {16, 17}}, {{0, 3}, {6, 9}, {14, 15}, {16, 17}}},
      {"nothing in the range", 4, 5, {}, before},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    Rows rows(text, before);
    std::vector<VisibleRows::Span> fresh;
    // The per-span counts are built as 0. The loop below expects ReplaceMeeting to recompute them
    // for every span, including the spans it kept.
    for (auto [nStart, nEnd] : c.fresh) fresh.push_back({nStart, nEnd, nullptr, 0});
    rows.Get().ReplaceMeeting(c.nFrom, c.nTo, fresh);
    ASSERT_NO_THROW(rows.Get().Check());
    const Rows expected(text, c.after);
    ASSERT_EQ(rows.Get().Spans().size(), c.after.size());
    for (size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(rows.Get().Spans()[i].nStart, c.after[i].first);
      EXPECT_EQ(rows.Get().Spans()[i].nEnd, c.after[i].second);
      // A kept span's count can change. After "one span gone", [14, 17] has 2 hidden feeds before
      // it instead of 4.
      EXPECT_EQ(rows.Get().Spans()[i].nHiddenBefore, expected.Get().Spans()[i].nHiddenBefore);
    }
    EXPECT_EQ(rows.Get().HiddenCount(), expected.Get().HiddenCount());
  }
}

// ---- the row-piece walk ----------------------------------------------------------------

struct Piece {
  int nStart, nEnd;
  bool bBox;
  int x;
  // gtest uses this equality and PrintTo to compare whole vectors of pieces and print them
  // readably on failure.
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) {
  *os << (p.bBox ? "box" : "run") << "[" << p.nStart << "," << p.nEnd << ")@" << p.x;
}

TEST(RowPiecesTest, RunsAndBoxesInTextOrderUpToTheLimit) {
  // "ab{cd\nef}gh{i}j": two collapsed blocks on one row. A run is one unit a
  // character, a box three units.
  const Rows rows(L"ab{cd\nef}gh{i}j", {{2, 8}, {11, 13}});
  struct WalkCase {
    int nLimit;
    std::vector<Piece> pieces;
    int nWidth;
  };
  // Span [2, 8] becomes box [2, 9) and span [11, 13] becomes box [11, 14): a box runs one past the
  // span's end. x accumulates the widths: 0, then 2, then 2+3 = 5, then 7, then 10. A box that
  // starts before the limit comes whole (limit 12 or 5), one starting at the limit is dropped
  // (limit 11), and a run is cut at the limit (limit 10).
  const WalkCase cases[] = {
      {15, {{0, 2, false, 0}, {2, 9, true, 2}, {9, 11, false, 5}, {11, 14, true, 7}, {14, 15, false, 10}}, 11},
      {12, {{0, 2, false, 0}, {2, 9, true, 2}, {9, 11, false, 5}, {11, 14, true, 7}}, 10},
      {11, {{0, 2, false, 0}, {2, 9, true, 2}, {9, 11, false, 5}}, 7},
      {10, {{0, 2, false, 0}, {2, 9, true, 2}, {9, 10, false, 5}}, 6},
      {5, {{0, 2, false, 0}, {2, 9, true, 2}}, 5},
      {2, {{0, 2, false, 0}}, 2},
      {1, {{0, 1, false, 0}}, 1},
      {0, {}, 0},
  };
  for (const WalkCase& c : cases) {
    std::vector<Piece> pieces;
    const int nWidth = WalkRowPieces(
        rows.Get(), 0, c.nLimit, [](const RowPiece& p) { return p.bBox ? 3 : p.nEnd - p.nStart; },
        [&](const RowPiece& p) {
          pieces.push_back({p.nStart, p.nEnd, p.bBox, p.x});
          return true;
        });
    EXPECT_EQ(pieces, c.pieces) << "limit " << c.nLimit;
    EXPECT_EQ(nWidth, c.nWidth) << "limit " << c.nLimit;
  }
}

// When the visit declines the box, no further piece follows, but the returned width of 5 still
// includes the box's 3.
TEST(RowPiecesTest, AVisitThatDeclinesEndsTheWalkAfterItsPiece) {
  const Rows rows(L"ab{cd\nef}gh", {{2, 8}});
  std::vector<int> starts;
  const int nWidth = WalkRowPieces(
      rows.Get(), 0, 11, [](const RowPiece& p) { return p.bBox ? 3 : p.nEnd - p.nStart; },
      [&](const RowPiece& p) {
        starts.push_back(p.nStart);
        return !p.bBox;
      });
  EXPECT_EQ(starts, (std::vector<int>{0, 2}));
  EXPECT_EQ(nWidth, 5);
}

// With no spans the braces are plain text: [6, 11) is one run five characters wide, measured once.
TEST(RowPiecesTest, WithoutSpansARowIsOneRun) {
  const Rows rows(L"ab{cd\nef}gh", {});
  int nPieces = 0;
  EXPECT_EQ(RowPiecesWidth(rows.Get(), 6, 11, [&](const RowPiece& p) { return ++nPieces, p.nEnd - p.nStart; }), 5);
  EXPECT_EQ(nPieces, 1);
}

}  // namespace
