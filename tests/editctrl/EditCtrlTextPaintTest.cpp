// The text painter, seen through the runs it hands to DrawTabbedText and the
// colours the DC held for each, and through pixels where a fill matters.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/kit/VisualManager.h"
#include "tests/support/PaintProbe.h"

namespace {

constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kSelText = RGB(255, 255, 0);
constexpr COLORREF kSelBack = RGB(0, 0, 128);
constexpr COLORREF kKeyword = RGB(0, 0, 255);
constexpr COLORREF kComment = RGB(0, 128, 0);
constexpr COLORREF kLink = RGB(200, 0, 200);

// A run as (text, text colour, back colour), for comparing in one go.
struct Seen {
  std::wstring text;
  COLORREF clrText;
  COLORREF clrBack;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& r, std::ostream* os) {
  *os << '"';
  for (wchar_t ch : r.text) *os << (ch < 128 ? static_cast<char>(ch) : '?');
  *os << "\" " << std::hex << r.clrText << "/" << r.clrBack << std::dec;
}

// A line-colour marker that also colours an offset range.
class CRangeMarker : public CTsrLineColorMarker {
public:
  CRangeMarker(int nStart, int nEnd) : m_nStart(nStart), m_nEnd(nEnd) {
    m_dwMarkerType = TSR_MARKER_RANGE_COLOR;
    m_nLine = -100;
  }
  BOOL IsInOffsets(int nFirst, int) const override { return m_nStart <= nFirst && nFirst < m_nEnd; }
  int m_nStart;
  int m_nEnd;
};

class TextPaintTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pProbe = std::make_unique<CPaintProbeCtrl>();
    ASSERT_TRUE(m_pProbe->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1002));
    m_pProbe->m_clrText = kText;
    m_pProbe->m_clrBack = kBack;
    m_pProbe->m_clrTextSel = kSelText;
    m_pProbe->m_clrBackSel = kSelBack;
    m_pProbe->m_clrTextSelInactive = kSelText;
    m_pProbe->m_clrBackSelInactive = kSelBack;
    tsr::headless::Pump();
  }
  void TearDown() override {
    m_pProbe.reset();
    EditCtrlTest::TearDown();
  }
  void SetProbeText(const CString& str) {
    m_pProbe->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(str.GetString()));
  }
  void Paint(const CRect* pRect = nullptr) {
    m_pProbe->ClearRecords();
    PaintNow(m_pProbe.get(), pRect);
  }
  CTsrLineColorMarker* AddLineMarker(int nLine, COLORREF clrText, COLORREF clrBack, BOOL bWholeRow,
                                     int nLineCount = 0) {
    auto* pMarker = new CTsrLineColorMarker;
    pMarker->m_nLine = nLine;
    pMarker->m_nLineCount = nLineCount;
    pMarker->m_clrText = clrText;
    pMarker->m_clrBack = clrBack;
    pMarker->m_bWholeRow = bWholeRow;
    m_pProbe->m_lstMarkers.AddTail(pMarker);
    return pMarker;
  }
  std::vector<Seen> Runs() const {
    std::vector<Seen> runs;
    for (const DrawnRun& r : m_pProbe->m_runs) runs.push_back({r.text, r.clrText, r.clrBack});
    return runs;
  }
  int RowY(int nVisibleRow) const { return (nVisibleRow - m_pProbe->GetFirstVisibleRow()) * LineHeightOf(); }
  int LineHeightOf() const { return m_pProbe->GetLineHeight(); }

  std::unique_ptr<CPaintProbeCtrl> m_pProbe;
};

TEST_F(TextPaintTest, ACommentOpenedFiftyRowsAboveColoursTheTopUntilItEnds) {
  m_pProbe->AddColorBlock(L"/*", L"*/", TRUE, kComment);
  m_pProbe->SetWordColor(L"int", kKeyword);
  CString str = L"int /*\n";
  for (int i = 0; i < 55; ++i) str += L"int\n";
  str += L"int */ int\nint";
  SetProbeText(str);
  m_pProbe->ScrollText(SB_VERT, SB_THUMBPOSITION, 51);
  ASSERT_EQ(m_pProbe->GetFirstVisibleRow(), 51);
  Paint();
  const std::vector<Seen> runs = Runs();
  ASSERT_GE(runs.size(), 4u);
  // Rows 51 to 55 lie inside the comment, its keywords included.
  EXPECT_EQ(runs[0], (Seen{L"int", kComment, kBack}));
  ASSERT_EQ(runs.size(), 9u);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(runs[i], runs[0]);
  EXPECT_EQ(runs[5], (Seen{L"int */", kComment, kBack}));
  EXPECT_EQ(runs[6], (Seen{L" ", kText, kBack}));
  EXPECT_EQ(runs[7], (Seen{L"int", kKeyword, kBack}));
  EXPECT_EQ(runs[8], (Seen{L"int", kKeyword, kBack}));
}

TEST_F(TextPaintTest, ASelectionInsideAKeywordSplitsItsRunsAndTheWordIsLookedUpOnce) {
  m_pProbe->SetWordColor(L"while", kKeyword);
  SetProbeText(L"while x");
  m_pProbe->SetSel(1, 3);
  Paint();
  EXPECT_EQ(
      Runs(),
      (std::vector<Seen>{
          {L"w", kKeyword, kBack}, {L"hi", kSelText, kSelBack}, {L"le", kKeyword, kBack}, {L" x", kText, kBack}}));
  EXPECT_EQ(std::count(m_pProbe->m_lookedUpWords.begin(), m_pProbe->m_lookedUpWords.end(), L"while"), 1);
}

TEST_F(TextPaintTest, AnOffsetRangeMarkerShowsOverTheSelection) {
  SetProbeText(L"abcdef");
  m_pProbe->SetSel(0, 4);
  auto* pMarker = new CRangeMarker(2, 5);
  pMarker->m_clrText = RGB(1, 1, 1);
  pMarker->m_clrBack = RGB(2, 2, 2);
  m_pProbe->m_lstMarkers.AddTail(pMarker);
  Paint();
  EXPECT_EQ(Runs(), (std::vector<Seen>{
                        {L"ab", kSelText, kSelBack}, {L"cde", RGB(1, 1, 1), RGB(2, 2, 2)}, {L"f", kText, kBack}}));
}

TEST_F(TextPaintTest, ALineColourMarkerGivesWayToTheSelectionAndColoursTheRowsTailWhenWhole) {
  constexpr COLORREF kMarkText = RGB(10, 20, 30);
  constexpr COLORREF kMarkBack = RGB(250, 200, 200);
  for (BOOL bWhole : {TRUE, FALSE}) {
    m_pProbe->DeleteAllMarkersNow();
    SetProbeText(L"first\nmarked row\nlast");
    AddLineMarker(1, kMarkText, kMarkBack, bWhole);
    m_pProbe->SetSel(9, 12);
    Paint();
    EXPECT_EQ(Runs(), (std::vector<Seen>{{L"first", kText, kBack},
                                         {L"mar", kMarkText, kMarkBack},
                                         {L"ked", kSelText, kSelBack},
                                         {L" row", kMarkText, kMarkBack},
                                         {L"last", kText, kBack}}))
        << "whole row " << bWhole;
    const int x = m_pProbe->GetTextRect().right - 3;
    EXPECT_EQ(ClientPixel(m_pProbe.get(), x, RowY(1) + 2), bWhole ? kMarkBack : kBack);
    EXPECT_EQ(ClientPixel(m_pProbe.get(), x, RowY(0) + 2), kBack);
  }
}

TEST_F(TextPaintTest, ALineFeedShowsAsABlankCellOnlyInsideTheSelection) {
  struct Case {
    int nSelStart;
    int nSelEnd;
    std::vector<Seen> runs;
  };
  // Line feeds at 2 and 5.
  const Case cases[] = {
      {1,
       5,
       {{L"a", kText, kBack},
        {L"b", kSelText, kSelBack},
        {L" ", kSelText, kSelBack},
        {L"cd", kSelText, kSelBack},
        {L"ef", kText, kBack}}},
      // The line feed before the selection and the one at its end show nothing.
      {3, 5, {{L"ab", kText, kBack}, {L"cd", kSelText, kSelBack}, {L"ef", kText, kBack}}},
      {5, 3, {{L"ab", kText, kBack}, {L"cd", kSelText, kSelBack}, {L"ef", kText, kBack}}},
  };
  SetProbeText(L"ab\ncd\nef");
  for (const Case& c : cases) {
    m_pProbe->SetSel(c.nSelStart, c.nSelEnd);
    Paint();
    EXPECT_EQ(Runs(), c.runs) << "selection " << c.nSelStart << ", " << c.nSelEnd;
  }
  // The blank cell sits just after the row's last character.
  m_pProbe->SetSel(1, 5);
  Paint();
  ASSERT_EQ(m_pProbe->m_runs.size(), 5u);
  EXPECT_EQ(m_pProbe->m_runs[2].rect.left, m_pProbe->m_runs[1].rect.left + m_pProbe->m_runs[1].nWidth);
}

// The first column of the row's text pixels, from the left edge of the text.
int FirstInkX(CWnd* pWnd, int nLeft, int nRight, int y0, int y1, COLORREF clrBack) {
  for (int x = nLeft; x < nRight; ++x)
    for (int y = y0; y < y1; ++y)
      if (ClientPixel(pWnd, x, y) != clrBack) return x;
  return -1;
}

TEST_F(TextPaintTest, AScrolledTabStillEndsAtTheSameTabStopOfTheRow) {
  m_pProbe->SetSel(-1, -1);
  SetProbeText(L"\t\t\tW\n" + CString(L'x', 200));
  const CRect rectText = m_pProbe->GetTextRect();
  // The W stays in view when scrolled by one (widest) character.
  ASSERT_GT(3 * m_pProbe->GetTabWidth(), 2 * m_pProbe->GetMaxCharWidth());
  Paint();
  const int x0 = FirstInkX(m_pProbe.get(), rectText.left + 1, rectText.right, 0, LineHeightOf(), kBack);
  ASSERT_GT(x0, rectText.left);
  m_pProbe->ScrollText(SB_HORZ, SB_THUMBPOSITION, 1);
  ASSERT_EQ(m_pProbe->GetFirstVisibleColumn(), 1);
  Paint();
  const int x1 = FirstInkX(m_pProbe.get(), rectText.left + 1, rectText.right, 0, LineHeightOf(), kBack);
  EXPECT_EQ(x1, x0 - m_pProbe->GetMaxCharWidth());
  ASSERT_FALSE(m_pProbe->m_runs.empty());
  EXPECT_EQ(m_pProbe->m_runs[0].nTabOrigin, rectText.left + 1 - m_pProbe->GetMaxCharWidth());
}

TEST_F(TextPaintTest, ALinkIsColouredAndUnderlinedAndListedAsVisible) {
  m_pProbe->m_findHyperlinks = [&](int nStart, int nEnd, CString& strLink, int& nOffset) {
    const CString strWord = m_pProbe->GetText().Mid(nStart, nEnd - nStart);
    if (strWord.Find(L"http://") != 0) return FALSE;
    strLink = strWord;
    nOffset = nStart;
    return TRUE;
  };
  m_pProbe->EnableHyperlinks(TRUE);
  m_pProbe->m_bHyperlinkHighlight = TRUE;
  SetProbeText(L"see http://a.b/c now");
  struct Case {
    COLORREF clrLink;
    int nSelStart;
    int nSelEnd;
    std::vector<Seen> runs;
  };
  const Case cases[] = {
      {kLink, -1, -1, {{L"see ", kText, kBack}, {L"http://a.b/c", kLink, kBack}, {L" now", kText, kBack}}},
      // Selected link characters keep the selection's text colour.
      {kLink,
       6,
       9,
       {{L"see ", kText, kBack},
        {L"ht", kLink, kBack},
        {L"tp:", kSelText, kSelBack},
        {L"//a.b/c", kLink, kBack},
        {L" now", kText, kBack}}},
      // Without a link colour links take the default text colour, selected ones too.
      {static_cast<COLORREF>(-1),
       6,
       9,
       {{L"see ", kText, kBack},
        {L"ht", kText, kBack},
        {L"tp:", kText, kSelBack},
        {L"//a.b/c", kText, kBack},
        {L" now", kText, kBack}}},
  };
  for (const Case& c : cases) {
    m_pProbe->m_clrHyperlink = c.clrLink;
    m_pProbe->SetSel(c.nSelStart, c.nSelEnd);
    Paint();
    EXPECT_EQ(Runs(), c.runs) << std::hex << c.clrLink;
    // Without a control font there is no underlined twin.
    for (const DrawnRun& run : m_pProbe->m_runs) EXPECT_FALSE(run.bUnderlined);
    ASSERT_EQ(m_pProbe->m_arrVisibleHyperlinks.GetSize(), 1);
    EXPECT_EQ(m_pProbe->m_arrVisibleHyperlinks[0].m_strLink, L"http://a.b/c");
    EXPECT_EQ(m_pProbe->m_arrVisibleHyperlinks[0].m_nOffset, 4);
  }

  // With a control font the link's runs are drawn in its underlined twin.
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, L"DejaVu Sans Mono"));
  m_pProbe->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
  m_pProbe->m_clrHyperlink = kLink;
  m_pProbe->SetSel(-1, -1);
  m_pProbe->SetCaret(6, FALSE);
  Paint();
  ASSERT_EQ(m_pProbe->m_runs.size(), 3u);
  EXPECT_FALSE(m_pProbe->m_runs[0].bUnderlined);
  EXPECT_TRUE(m_pProbe->m_runs[1].bUnderlined);
  EXPECT_FALSE(m_pProbe->m_runs[2].bUnderlined);
  EXPECT_EQ(m_pProbe->m_nCaretHyperlink, 0);
  m_pProbe->SendMessage(WM_SETFONT, 0, FALSE);
}

TEST_F(TextPaintTest, TheRowAfterABlockHidingFiveLineFeedsIsTheDocumentRowAfterThem) {
  constexpr COLORREF kMarkBack = RGB(255, 220, 220);
  SetProbeText(L"r0\nr1{\na\nb\nc\nd\ne}\nr7\nr8");
  m_pProbe->EnableOutlining(TRUE);
  const int nOpen = m_pProbe->GetText().Find(L'{');
  const int nClose = m_pProbe->GetText().Find(L'}');
  ASSERT_NE(m_pProbe->AddOutlineBlock(nOpen, nClose, 0, TRUE, L"[...]"), nullptr);
  AddLineMarker(7, kText, kMarkBack, FALSE);
  Paint();
  EXPECT_EQ(Runs(),
            (std::vector<Seen>{
                {L"r0", kText, kBack}, {L"r1", kText, kBack}, {L"r7", kText, kMarkBack}, {L"r8", kText, kBack}}));
  ASSERT_EQ(m_pProbe->m_boxes.size(), 1u);
  const DrawnBox& box = m_pProbe->m_boxes[0];
  EXPECT_EQ(box.nStart, nOpen);
  EXPECT_EQ(box.rect.top, LineHeightOf());
  // Where the block's first character would stand.
  EXPECT_EQ(box.rect.left + 1, m_pProbe->m_runs[1].rect.left + m_pProbe->m_runs[1].nWidth);
  EXPECT_EQ(box.clrLine, CTsrVisualManager::GetInstance()->GetEditOutlineColor(m_pProbe.get()));
}

TEST_F(TextPaintTest, APrintedPageLeavesOutSelectionAndMarkersButKeepsLanguageColours) {
  m_pProbe->SetWordColor(L"if", kKeyword);
  SetProbeText(L"if a\nif b\nif c");
  m_pProbe->SetSel(0, 7);
  AddLineMarker(1, RGB(1, 2, 3), RGB(4, 5, 6), TRUE);
  auto* pBookmark = new CTsrEditMarker;
  pBookmark->m_nLine = 0;
  pBookmark->m_dwMarkerType = TSR_MARKER_BOOKMARK;
  m_pProbe->m_lstMarkers.AddTail(pBookmark);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 400);
  CDC dc;
  ASSERT_TRUE(tsr::AttachSurfaceDC(dc, surface, 600, 400, 96, true));
  const CRect rectKept = m_pProbe->m_rectText;
  m_pProbe->m_rectText = CRect(20, 20, 580, 380);
  m_pProbe->m_nLastDrawnRow = -1;
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, L"DejaVu Sans Mono"));
  m_pProbe->m_pPrinterFont = &font;
  CFont* pOldFont = m_pProbe->SelectTextFont(&dc);
  m_pProbe->ClearRecords();
  m_pProbe->OnDrawText(&dc);
  m_pProbe->m_rectText = rectKept;
  m_pProbe->m_pPrinterFont = nullptr;
  if (pOldFont != nullptr) dc.SelectObject(pOldFont);
  EXPECT_EQ(Runs(), (std::vector<Seen>{{L"if", kKeyword, kBack},
                                       {L" a", kText, kBack},
                                       // A selected line feed's cell, in its printed colours.
                                       {L" ", kText, kBack},
                                       {L"if", kKeyword, kBack},
                                       {L" b", kText, kBack},
                                       {L"if", kKeyword, kBack},
                                       {L" c", kText, kBack}}));
  // The page starts at its rectangle's top, one pixel above it, at its left edge.
  ASSERT_FALSE(m_pProbe->m_runs.empty());
  EXPECT_EQ(m_pProbe->m_runs[0].rect.TopLeft(), CPoint(20, 19));
  dc.DeleteDC();
  cairo_surface_destroy(surface);
}

TEST_F(TextPaintTest, TheLastRowWithoutALineFeedIsDrawnAndItsTailColoured) {
  constexpr COLORREF kMarkBack = RGB(200, 255, 200);
  SetProbeText(L"ab\ncd");
  AddLineMarker(1, kText, kMarkBack, TRUE);
  Paint();
  EXPECT_EQ(Runs(), (std::vector<Seen>{{L"ab", kText, kBack}, {L"cd", kText, kMarkBack}}));
  EXPECT_EQ(ClientPixel(m_pProbe.get(), m_pProbe->GetTextRect().right - 3, RowY(1) + 2), kMarkBack);
}

TEST_F(TextPaintTest, ARowOfFiveThousandCharactersShowsWhatIsInViewWhereverItIsScrolled) {
  // Blocks of six characters that each name their offset, so that any dozen
  // of them is found once.
  std::wstring row;
  while (row.size() < 5000) {
    wchar_t block[8];
    std::swprintf(block, 8, L"%05d ", static_cast<int>(row.size()));
    row += block;
  }
  row.resize(5000);
  SetProbeText(CString(row.c_str()) + L"\nnext");
  const CRect rectText = m_pProbe->GetTextRect();
  // Scrolled to the start, by one column, to the middle and to the end.
  auto columnOf = [&](int nOffset) {
    m_pProbe->ScrollText(SB_HORZ, SB_THUMBPOSITION, 0);
    CPoint pt;
    m_pProbe->OffsetToPoint(nOffset, pt);
    return (pt.x - rectText.left) / m_pProbe->GetMaxCharWidth();
  };
  for (const int nColumn : {0, 1, columnOf(2500), columnOf(4990)}) {
    SCOPED_TRACE(nColumn);
    m_pProbe->ScrollText(SB_HORZ, SB_THUMBPOSITION, nColumn);
    ASSERT_EQ(m_pProbe->GetFirstVisibleColumn(), nColumn);
    Paint();
    ASSERT_FALSE(m_pProbe->m_runs.empty());
    const DrawnRun& run = m_pProbe->m_runs[0];
    ASSERT_GE(run.text.size(), 12u);
    const size_t nFrom = row.find(run.text);
    ASSERT_NE(nFrom, std::wstring::npos) << "a piece of the row";
    ASSERT_EQ(row.find(run.text, nFrom + 1), std::wstring::npos);
    // Drawn where its first character is, from the left edge of the text on
    // to the right edge or the row's end.
    CPoint pt(run.rect.left + 1, RowY(0) + 1);
    EXPECT_EQ(m_pProbe->HitTest(pt, FALSE, TRUE), static_cast<int>(nFrom));
    EXPECT_LE(run.rect.left, rectText.left + 1);
    if (nFrom + run.text.size() < row.size()) {
      EXPECT_GE(run.rect.left + run.nWidth, rectText.right);
    } else {
      EXPECT_LT(run.rect.left + run.nWidth, rectText.right);
    }
  }
}

// A row millions of pixels wide, scrolled short of and far past 2^23
// pixels, where drawing coordinates once ran out: each time the row shows
// the characters a click finds there, the caret stands on the one clicked, a
// whole-row marker colours the short row below it across the view, and a
// selected line end far to the left shows nowhere in it.
TEST_F(TextPaintTest, ARowMillionsOfPixelsWideIsDrawnAndClickedWhereverItIsScrolled) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(200, L"DejaVu Sans Mono"));
  m_pProbe->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
  const int nCharWidth = m_pProbe->GetMaxCharWidth();
  ASSERT_GT(nCharWidth, 0);
  const int kShifts[] = {0, 1 << 22, (1 << 23) + (1 << 20), (1 << 24) - 200, (1 << 24) + (1 << 20)};
  // Blocks of eight characters that each name their offset.
  std::wstring row;
  while (static_cast<long long>(row.size()) * nCharWidth < (1 << 24) + (1 << 21)) {
    wchar_t block[10];
    std::swprintf(block, 10, L"%07d ", static_cast<int>(row.size()));
    row += block;
  }
  const int nShort = static_cast<int>(row.size()) + 1;
  const int nSel = nShort + 6;
  SetProbeText(CString(row.c_str()) + L"\nshort\nsel\n");
  constexpr COLORREF kMarkBack = RGB(250, 200, 200);
  AddLineMarker(1, kText, kMarkBack, TRUE);
  m_pProbe->SetFocus();
  const CRect rectText = m_pProbe->GetTextRect();
  const int y0 = RowY(0) + LineHeightOf() / 2;
  for (const int nShift : kShifts) {
    SCOPED_TRACE(testing::Message() << "scrolled " << nShift << " pixels");
    m_pProbe->SetSel(nSel, nSel + 4, TRUE);
    m_pProbe->ScrollText(SB_HORZ, SB_THUMBPOSITION, nShift / nCharWidth);
    ASSERT_EQ(m_pProbe->GetFirstVisibleColumn(), nShift / nCharWidth);
    Paint();
    // Every drawn character of the first row stands where a click finds it.
    int nChecked = 0;
    for (const DrawnRun& run : m_pProbe->m_runs) {
      if (run.rect.top != RowY(0)) continue;
      for (int x = std::max<int>(run.rect.left, rectText.left + 1);
           x < run.rect.left + run.nWidth && x < rectText.right; x += nCharWidth) {
        CPoint pt(x + 1, y0);
        const int n = m_pProbe->HitTest(pt, FALSE, TRUE);
        ASSERT_LT(n, nShort - 1) << x;
        ASSERT_EQ(run.text[(x - run.rect.left) / nCharWidth], row[n]) << "at x " << x << ", offset " << n;
        ++nChecked;
      }
    }
    EXPECT_GE(nChecked, rectText.Width() / nCharWidth - 1);
    EXPECT_NE(FirstInkX(m_pProbe.get(), rectText.left + 1, rectText.right, RowY(0), RowY(1), kBack), -1);
    for (const int x : {rectText.CenterPoint().x, static_cast<int>(rectText.right) - 3})
      EXPECT_EQ(ClientPixel(m_pProbe.get(), x, RowY(1) + 2), kMarkBack) << x;
    if (nShift > 0) {
      for (int x = rectText.left + 1; x < rectText.right; ++x)
        ASSERT_NE(ClientPixel(m_pProbe.get(), x, RowY(2) + 2), kSelBack) << x;
    }
    // A click in the middle puts the caret on the character under it, and
    // the caret shows there.
    const CPoint ptClick(rectText.CenterPoint().x, y0);
    CPoint ptHit = ptClick;
    const int nClicked = m_pProbe->HitTest(ptHit, FALSE, TRUE);
    tsr::headless::Mouse(m_pProbe->GetSafeHwnd(), WM_LBUTTONDOWN, ptClick, MK_LBUTTON);
    tsr::headless::Mouse(m_pProbe->GetSafeHwnd(), WM_LBUTTONUP, ptClick);
    EXPECT_EQ(m_pProbe->GetCurOffset(), nClicked);
    EXPECT_EQ(m_pProbe->GetFirstVisibleColumn(), nShift / nCharWidth);
    CPoint ptCaret;
    m_pProbe->OffsetToPoint(nClicked, ptCaret);
    EXPECT_EQ(CWnd::GetCaretPos(), ptCaret);
    EXPECT_LE(std::abs(ptCaret.x - ptClick.x), nCharWidth);
    EXPECT_EQ(ptCaret.y, RowY(0));
  }
}

TEST_F(TextPaintTest, WordsCutByTheEdgesOfALongRowKeepTheirColours) {
  m_pProbe->SetWordColor(L"while", kKeyword);
  std::wstring row;
  while (row.size() < 5000) row += L"while ";
  std::wstring next;
  while (next.size() < 5000) next += L"xyz ";
  SetProbeText(CString((row + L"\n" + next).c_str()));
  // A view whose edges both cut a word: the words are as wide as each other,
  // so some column shows that.
  const CRect rectText = m_pProbe->GetTextRect();
  auto letterAt = [&](int x) {
    CPoint pt(x, RowY(0) + 1);
    const int n = m_pProbe->HitTest(pt, FALSE, TRUE);
    return n > 0 && row[static_cast<size_t>(n) - 1] != L' ' && row[static_cast<size_t>(n)] != L' ';
  };
  CPoint pt;
  m_pProbe->OffsetToPoint(2500, pt);
  const int nFirstColumn = (pt.x - rectText.left) / m_pProbe->GetMaxCharWidth();
  int nColumn = nFirstColumn;
  m_pProbe->ScrollText(SB_HORZ, SB_THUMBPOSITION, nColumn);
  while (!(letterAt(rectText.left + 2) && letterAt(rectText.right - 2)) && nColumn < nFirstColumn + 100)
    m_pProbe->ScrollText(SB_HORZ, SB_THUMBPOSITION, ++nColumn);
  ASSERT_LT(nColumn, nFirstColumn + 100);
  Paint();
  // Every piece of a keyword drawn is in the keyword's colour, all else in
  // the text's, on the next row from its first character on too.
  const std::vector<Seen> runs = Runs();
  ASSERT_GE(runs.size(), 3u);
  for (const Seen& run : runs) {
    SCOPED_TRACE(testing::Message() << run.text.size() << " characters from " << run.text.substr(0, 6).c_str());
    const bool bKeyword = run.text.find_first_not_of(L"while") == std::wstring::npos;
    EXPECT_EQ(run.clrText, bKeyword ? kKeyword : kText);
    if (bKeyword) {
      EXPECT_NE(std::wstring(L"while").find(run.text), std::wstring::npos);
    }
  }
  EXPECT_NE(runs.back().text.find(L"xyz"), std::wstring::npos) << "the next row is drawn";
}

TEST_F(TextPaintTest, AnUnsetColourFromAHookIsTheDefaultColour) {
  m_pProbe->m_charColor = [](wchar_t ch, int, COLORREF& clrText, COLORREF& clrBack) {
    if (ch == L'x') clrText = static_cast<COLORREF>(-1);
    if (ch == L'y') clrBack = static_cast<COLORREF>(-1);
  };
  m_pProbe->m_offsetColor = [](int nOffset, int, COLORREF& clrText, COLORREF& clrBack, BOOL) {
    if (nOffset != 4) return FALSE;
    clrText = static_cast<COLORREF>(-1);
    clrBack = static_cast<COLORREF>(-1);
    return TRUE;
  };
  SetProbeText(L"x y z");
  AddLineMarker(5, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), TRUE);
  Paint();
  for (const DrawnRun& run : m_pProbe->m_runs) {
    EXPECT_EQ(run.clrText, kText);
    EXPECT_EQ(run.clrBack, kBack);
  }
  EXPECT_EQ(m_pProbe->DrawnText(), L"x y z");
}

TEST_F(TextPaintTest, ARepaintOfOneRowStillStartsAtTheTopAndStopsAtThatRow) {
  CString str;
  for (int i = 0; i < 30; ++i) str += L"row\n";
  SetProbeText(str);
  const CRect rectText = m_pProbe->GetTextRect();
  const CRect rectRow(rectText.left, 3 * LineHeightOf(), rectText.right, 4 * LineHeightOf());
  Paint(&rectRow);
  // The painted rectangle grows by a pixel, which reaches into the next row.
  EXPECT_EQ(m_pProbe->m_runs.size(), 5u);
}

}  // namespace
