// The outline margin's cells read back as pixels, the boxes that stand for
// collapsed blocks, and the tip text under a box. Positions come from the
// control's line height and layout; colours from the window's pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrlDC.h"
#include "platform/backend/headless/Headless.h"
#include "platform/kit/VisualManager.h"
#include "tests/support/PaintProbe.h"

namespace {

// Makes protected members of CTsrEditCtrl public through using declarations, so the tests can read
// the margin width, first visible column and tip length, and can set the two outline colours
// before a paint.
class COutlineMarginCtrl : public CTestEditCtrl {
public:
  using CTsrEditCtrl::m_clrBackOutline;
  using CTsrEditCtrl::m_clrLineOutline;
  using CTsrEditCtrl::m_nCollapsedTipLength;
  using CTsrEditCtrl::m_nFirstVisibleColumn;
  using CTsrEditCtrl::m_nOutlineMarginWidth;
};

// A block given by rows and columns; OffsetOf turns both ends into text offsets for
// AddOutlineBlock, and bCollapsed sets the state it is added in.
struct Block {
  int nStartRow, nStartCol, nEndRow, nEndCol;
  bool bCollapsed;
};

// Twenty rows; row 3 opens two blocks, row 9 is wider than any view.
std::vector<std::wstring> SampleRows() {
  // Every row starts as "rowN"; the overrides put braces on rows 1, 3, 5 and 6, and give row 9 an
  // extra 300 characters so the view can scroll sideways.
  std::vector<std::wstring> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(L"row" + std::to_wstring(i));
  rows[1] = L"f1 {";
  rows[3] = L"f3 { {";
  rows[4] = L"  a";
  rows[5] = L"  b }";
  rows[6] = L"}";
  rows[9] = L"row9 " + std::wstring(300, L'x');
  return rows;
}

// Joins with one line feed between rows and none at the end, which is the one character per row
// that OffsetOf adds back.
std::wstring Join(const std::vector<std::wstring>& rows) {
  std::wstring text;
  for (size_t i = 0; i < rows.size(); ++i) text += (i ? L"\n" : L"") + rows[i];
  return text;
}

// Sums each earlier row's length plus its line feed, then adds the column. With SampleRows, (3, 3)
// is 5 + 5 + 5 + 3 = 18, the first '{' of "f3 { {", and (6, 0) is 15 + 7 + 4 + 6 = 32, the '}' of
// row 6.
int OffsetOf(const std::vector<std::wstring>& rows, int nRow, int nCol) {
  int n = 0;
  for (int i = 0; i < nRow; ++i) n += static_cast<int>(rows[static_cast<size_t>(i)].size()) + 1;
  return n + nCol;
}

class OutlineMarginTest : public EditCtrlTest {
protected:
  // The client area is sized to exactly this many line heights, so CellAt can check every view row
  // from 0 to 9.
  static constexpr int kViewRows = 10;

  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pCtrl = std::make_unique<COutlineMarginCtrl>();
    ASSERT_TRUE(m_pCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1003));
    tsr::headless::Pump();
    CRect rectWindow, rectClient;
    m_pCtrl->GetWindowRect(&rectWindow);
    m_pCtrl->GetClientRect(&rectClient);
    // Adds the frame, the window height minus the client height, to ten line heights, so the
    // client area and not the whole window holds exactly kViewRows rows.
    m_pCtrl->MoveWindow(0, 0, rectWindow.Width(),
                        kViewRows * m_pCtrl->GetLineHeight() + rectWindow.Height() - rectClient.Height(), TRUE);
    // Every test draws into a margin 20 pixels wide to the left of the text rectangle.
    m_pCtrl->SetOutlineMargin(TRUE, 20);
  }
  void TearDown() override {
    // Destroys the control before the base fixture's teardown runs.
    m_pCtrl.reset();
    EditCtrlTest::TearDown();
  }

  void SetCtrlText(const std::wstring& text) {
    // Sets the text with the window message, as a window would receive it, rather than through a
    // member call.
    m_pCtrl->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The third argument is always 0, and the replace text shown for a collapsed block defaults to
  // "...".
  CTsrOutlineNode* AddBlock(const std::vector<std::wstring>& rows, const Block& b, LPCTSTR lpszReplace = L"...") {
    return m_pCtrl->AddOutlineBlock(OffsetOf(rows, b.nStartRow, b.nStartCol), OffsetOf(rows, b.nEndRow, b.nEndCol), 0,
                                    b.bCollapsed, lpszReplace);
  }
  COLORREF Pixel(int x, int y) const { return ClientPixel(m_pCtrl.get(), x, y); }
  COLORREF LineColor() const { return CTsrVisualManager::GetInstance()->GetEditOutlineColor(m_pCtrl.get()); }

  // What a view row's cell shows, read from its pixels: "B-" or "B+" for a
  // button, then "^" for a line from the top, "v" for a line to the bottom,
  // "t" for the end tick; "" for a cell of back colour only.
  std::string CellAt(int nViewRow) const {
    // A cell spans the margin from the text rectangle's left edge minus the margin width up to
    // that edge; its top is the view row times the line height. For example, with a line height of
    // 16, view row 3 runs from y 48 to y 64 and has its centre at y 56.
    const COLORREF line = LineColor();
    const COLORREF back = m_pCtrl->GetEditBackColor();
    const int nLineHeight = m_pCtrl->GetLineHeight();
    const int left = m_pCtrl->GetTextRect().left - m_pCtrl->m_nOutlineMarginWidth;
    const int right = m_pCtrl->GetTextRect().left;
    const int top = nViewRow * nLineHeight;
    const int bottom = top + nLineHeight;
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    auto on = [&](int x, int y) { return Pixel(x, y) == line; };

    std::string sig;
    // A box shows as three corners in the line colour, four pixels from the centre, with the back
    // colour just inside one of them. A cell with only a line through its centre fails this test,
    // because its corners are empty.
    const bool bBox = on(cx - 4, cy - 4) && on(cx + 4, cy + 4) && on(cx - 4, cy + 4) && Pixel(cx - 3, cy - 3) == back;
    if (bBox) {
      // A bar through the centre alone means a minus, and adding a vertical bar makes a plus; "B?"
      // is a box with no bar.
      const bool bMinus = on(cx - 2, cy) && on(cx + 2, cy);
      const bool bVertical = on(cx, cy - 2) && on(cx, cy + 2);
      sig = bMinus && bVertical ? "B+" : bMinus ? "B-" : "B?";
      // Next to a box, a line reaches from the cell's top edge down to just above the box at cy -
      // 5, and below from cy + 5 down to the bottom edge.
      if (on(cx, top + 1) && on(cx, cy - 5)) sig += "^";
      if (on(cx, bottom - 1) && on(cx, cy + 5)) sig += "v";
      return sig;
    }
    // With no box, the line runs through the centre itself; "t" is the short stroke from cx + 1 to
    // cx + 4 that ends a block.
    if (on(cx, top + 1) && on(cx, cy - 1)) sig += "^";
    if (on(cx, bottom - 1) && on(cx, cy + 1)) sig += "v";
    if (on(cx + 1, cy) && on(cx + 4, cy)) sig += "t";
    if (!sig.empty()) return sig;
    // Nothing drawn: every pixel below the cell's top line is the back colour
    // (the top line may carry the line that the row above draws down to it).
    for (int y = top + 1; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (Pixel(x, y) != back) return "stray pixel at " + std::to_string(x) + "," + std::to_string(y);
    return "";
  }

  std::unique_ptr<COutlineMarginCtrl> m_pCtrl;
};

// The scroll values are thumb positions, and 0 means no scrolling. The cells map is compared
// against all ten view rows.
struct MarginCase {
  const char* name;
  bool bOutlining;
  std::vector<Block> blocks;
  int nScrollRows;
  int nScrollColumns;
  std::map<int, std::string> cells;  // view row -> cell; rows not named show nothing
};

TEST_F(OutlineMarginTest, CellsOfTheMarginFollowTheBlocksInView) {
  // Runs from the '{' at offset 18 to the '}' at offset 32 that opens row 6.
  const Block kBlock3To6{3, 3, 6, 0, false};
  // In "two blocks start on one row", the collapsed inner block hides the line feeds that end rows
  // 3 and 4. Rows 3 to 5 then share view row 3, and row 6 moves up to view row 4, where the outer
  // block ends with "^t".
  const std::vector<MarginCase> cases = {
      {"outlining off", false, {kBlock3To6}, 0, 0, {}},
      {"no nodes", true, {}, 0, 0, {}},
      {"block over rows 3-6", true, {kBlock3To6}, 0, 0, {{3, "B-v"}, {4, "^v"}, {5, "^v"}, {6, "^t"}}},
      {"the same block collapsed", true, {{3, 3, 6, 0, true}}, 0, 0, {{3, "B+"}}},
      // The inner block is collapsed: a button for it would show a plus.
      {"two blocks start on one row", true, {kBlock3To6, {3, 5, 5, 4, true}}, 0, 0, {{3, "B-v"}, {4, "^t"}}},
      {"nested blocks on different rows",
       true,
       {{1, 3, 6, 0, false}, {3, 3, 5, 4, false}},
       0,
       0,
       {{1, "B-v"}, {2, "^v"}, {3, "B-^v"}, {4, "^v"}, {5, "^vt"}, {6, "^t"}}},
      {"a block starting above the view", true, {{1, 3, 5, 4, false}}, 3, 0, {{0, "^v"}, {1, "^v"}, {2, "^t"}}},
      {"scrolled down and sideways", true, {kBlock3To6}, 1, 20, {{2, "B-v"}, {3, "^v"}, {4, "^v"}, {5, "^t"}}},
      // The bottom row is too wide to end in view; the block goes on below it.
      {"a block running on below a wide bottom row",
       true,
       {{3, 3, 14, 0, false}},
       0,
       0,
       {{3, "B-v"}, {4, "^v"}, {5, "^v"}, {6, "^v"}, {7, "^v"}, {8, "^v"}, {9, "^v"}}},
  };
  const std::vector<std::wstring> rows = SampleRows();
  // Each case rebuilds the control from nothing: outline state, text and both scroll positions.
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_pCtrl->StopOutlining();
    m_pCtrl->EnableOutlining(TRUE);
    SetCtrlText(Join(rows));
    m_pCtrl->ScrollText(SB_VERT, SB_TOP, 0);
    m_pCtrl->ScrollText(SB_HORZ, SB_TOP, 0);
    // Blocks are added while outlining is on, and only then does the case's own setting apply. So
    // "outlining off" has a block in the tree yet expects a blank margin.
    for (const Block& b : c.blocks) ASSERT_NE(AddBlock(rows, b), nullptr);
    m_pCtrl->EnableOutlining(c.bOutlining);
    if (c.nScrollRows > 0) {
      ASSERT_TRUE(m_pCtrl->ScrollText(SB_VERT, SB_THUMBPOSITION, c.nScrollRows));
    }
    if (c.nScrollColumns > 0) {
      ASSERT_TRUE(m_pCtrl->ScrollText(SB_HORZ, SB_THUMBPOSITION, c.nScrollColumns));
      // Checks that the sideways scroll took effect; if it had not, that case would test an
      // unscrolled view.
      ASSERT_GT(m_pCtrl->GetFirstVisibleColumn(), 0);
    }
    PaintNow(m_pCtrl.get());
    // Rows that the case does not name must be empty, which also catches lines or ticks drawn
    // where no block is.
    for (int nRow = 0; nRow < kViewRows; ++nRow) {
      const auto it = c.cells.find(nRow);
      EXPECT_EQ(CellAt(nRow), it == c.cells.end() ? "" : it->second) << "view row " << nRow;
    }
  }
}

TEST_F(OutlineMarginTest, FoldingABlockRepaintsTheRowsBelowItDownToTheBottom) {
  // The text ends inside the view, so the rows below its end must be
  // painted afresh when the rows above them move up.
  std::vector<std::wstring> rows = SampleRows();
  // Nine rows end the text at view row 8, so view row 9 lies below the text.
  rows.resize(9);
  m_pCtrl->EnableOutlining(TRUE);
  SetCtrlText(Join(rows));
  ASSERT_NE(AddBlock(rows, {3, 3, 6, 0, false}), nullptr);
  PaintNow(m_pCtrl.get());
  // Proves that the end tick was on screen before the fold, so a blank row 6 afterwards shows that
  // the row was repainted.
  ASSERT_EQ(CellAt(6), "^t");
  ASSERT_TRUE(m_pCtrl->ToggleOutlineAtOffset(OffsetOf(rows, 3, 3)));
  // After the fold, rows 4 to 6 join row 3, and every row below it must be empty, including the
  // rows past the text's end.
  for (int nRow = 0; nRow < kViewRows; ++nRow) EXPECT_EQ(CellAt(nRow), nRow == 3 ? "B+" : "") << "view row " << nRow;
}

TEST_F(OutlineMarginTest, CellColoursAreTheOutlineColoursOrTheirDefaults) {
  const std::vector<std::wstring> rows = SampleRows();
  m_pCtrl->EnableOutlining(TRUE);
  SetCtrlText(Join(rows));
  ASSERT_NE(AddBlock(rows, {3, 3, 6, 0, false}), nullptr);
  // Custom colours are set before painting, so the checks below can tell them apart from the
  // defaults.
  m_pCtrl->m_clrLineOutline = RGB(200, 0, 0);
  m_pCtrl->m_clrBackOutline = RGB(0, 0, 200);
  PaintNow(m_pCtrl.get());
  const int nLineHeight = m_pCtrl->GetLineHeight();
  // The centre of the 20-pixel margin, at the middle of view row 3, where the block's button is
  // drawn.
  const int cx = m_pCtrl->GetTextRect().left - m_pCtrl->m_nOutlineMarginWidth / 2;
  const int cy = 3 * nLineHeight + nLineHeight / 2;
  EXPECT_EQ(Pixel(cx - 4, cy - 4), RGB(200, 0, 0));
  // The box is filled with the outline back colour; the margin around it with the control's.
  EXPECT_EQ(Pixel(cx - 3, cy - 3), RGB(0, 0, 200));
  // Seven pixels left of the centre lies outside the box, which spans four pixels each side.
  EXPECT_EQ(Pixel(cx - 7, cy), m_pCtrl->GetEditBackColor());
}

TEST_F(OutlineMarginTest, DrawingACellPutsBackPenBrushAndMode) {
  // Selects a known pen, brush and background mode, then checks that both drawing calls leave them
  // selected afterwards.
  CClientDC dc(m_pCtrl.get());
  CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
  CBrush brush(RGB(4, 5, 6));
  CPen* pOldPen = dc.SelectObject(&pen);
  CBrush* pOldBrush = dc.SelectObject(&brush);
  const int nOldMode = dc.SetBkMode(OPAQUE);
  // A node built by hand, with a box rectangle set directly, so the drawing calls need no block in
  // the control.
  CTsrOutlineNode node;
  node.m_nStart = 0;
  node.m_nEnd = 1;
  node.m_strReplace = L"...";
  node.m_rectBox = CRect(40, 0, 60, m_pCtrl->GetLineHeight());
  m_pCtrl->OnDrawOutlineButton(&dc, CRect(0, 0, 20, m_pCtrl->GetLineHeight()), &node, TRUE, TRUE, FALSE);
  m_pCtrl->OnDrawCollapsedText(&dc, &node, RGB(9, 9, 9), RGB(250, 250, 250));
  EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), pen.GetSafeHandle());
  EXPECT_EQ(dc.GetCurrentBrush()->GetSafeHandle(), brush.GetSafeHandle());
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  // Puts back the DC's own objects and mode before the DC is released.
  dc.SelectObject(pOldPen);
  dc.SelectObject(pOldBrush);
  dc.SetBkMode(nOldMode);
}

// ---- boxes of collapsed blocks ----------------------------------------------------------------

class CollapsedBoxTest : public OutlineMarginTest {
protected:
  // "ab{...}cd" on the first row with the block collapsed, painted.
  CTsrOutlineNode* PaintCollapsed(const std::wstring& body, LPCTSTR lpszReplace = L"...") {
    // The block runs from the '{' at offset 2 to the matching '}'. For example, the body
    // "\nbody\n" has 6 characters, so the '}' is at 3 + 6 = 9.
    SetCtrlText(L"ab{" + body + L"}cd\nnext row");
    m_pCtrl->EnableOutlining(TRUE);
    const int nEnd = 3 + static_cast<int>(body.size());
    CTsrOutlineNode* pNode = m_pCtrl->AddOutlineBlock(2, nEnd, 0, TRUE, lpszReplace);
    PaintNow(m_pCtrl.get());
    return pNode;
  }
  CPoint BoxMiddle(const CTsrOutlineNode* pNode, int dx) const {
    // dx pixels right of the box's left edge, and half a line height below its top.
    return CPoint(pNode->m_rectBox.left + dx, pNode->m_rectBox.top + m_pCtrl->GetLineHeight() / 2);
  }
};

TEST_F(CollapsedBoxTest, TheBoxIsTheReplaceTextWithAPixelEachSideAndAHitOnItsEdgeFindsIt) {
  CTsrOutlineNode* pNode = PaintCollapsed(L"\n body \n");
  ASSERT_NE(pNode, nullptr);
  CSize sizeText;
  {
    CTsrEditTextDC dc(m_pCtrl.get());
    sizeText = m_pCtrl->GetTextSize(dc.Get(), L"...", 3);
  }
  // The box is the size of the replace text "...", widened by one pixel on each side.
  EXPECT_EQ(pNode->m_rectBox.Width(), sizeText.cx + 2);
  EXPECT_EQ(pNode->m_rectBox.Height(), sizeText.cy);

  CString strTip;
  // The text starts one pixel right of the box's left edge.
  EXPECT_TRUE(m_pCtrl->GetCollapsedTextAtPoint(BoxMiddle(pNode, 0), strTip, FALSE));
  // The untrimmed tip is the whole block, from m_nStart through m_nEnd inclusive, braces included.
  EXPECT_EQ(strTip, L"{\n body \n}");
  EXPECT_EQ(m_pCtrl->HitTestCollapsedBlock(BoxMiddle(pNode, 0), 2), pNode);
  // The box's last column still hits; PointsOffTheBoxGiveNoTip shows that one pixel further right
  // misses.
  EXPECT_TRUE(m_pCtrl->GetCollapsedTextAtPoint(BoxMiddle(pNode, pNode->m_rectBox.Width() - 1), strTip, FALSE));
}

TEST_F(CollapsedBoxTest, PointsOffTheBoxGiveNoTip) {
  CTsrOutlineNode* pNode = PaintCollapsed(L"\nbody\n");
  ASSERT_NE(pNode, nullptr);
  const int nLineHeight = m_pCtrl->GetLineHeight();
  const CRect rectText = m_pCtrl->GetTextRect();
  const struct {
    const char* name;
    CPoint point;
  } cases[] = {
      {"over the text before the box", CPoint(rectText.left + 2, nLineHeight / 2)},
      {"just right of the box", BoxMiddle(pNode, pNode->m_rectBox.Width())},
      {"on the next row", CPoint(pNode->m_rectBox.left + 2, nLineHeight + nLineHeight / 2)},
      {"below the text's end", CPoint(rectText.left + 2, 5 * nLineHeight)},
  };
  for (const auto& c : cases) {
    // A miss must leave the tip string untouched, not merely return FALSE.
    CString strTip = L"kept";
    EXPECT_FALSE(m_pCtrl->GetCollapsedTextAtPoint(c.point, strTip, TRUE)) << c.name;
    EXPECT_EQ(strTip, L"kept") << c.name;
  }
}

TEST_F(CollapsedBoxTest, ALongBlockGivesTheTipLengthOfItsTextTrimmedWhenAsked) {
  std::wstring body = L"\n \t\n    first line\n";
  while (body.size() < 2000) body += L"more text in the block\n";
  CTsrOutlineNode* pNode = PaintCollapsed(body);
  ASSERT_NE(pNode, nullptr);
  // The body is repeated until it passes 2000 characters, so the block text exceeds the
  // 512-character tip length.
  const CString strBlock = m_pCtrl->GetText().Mid(pNode->m_nStart, pNode->m_nEnd - pNode->m_nStart + 1);
  ASSERT_GT(strBlock.GetLength(), 2000);
  ASSERT_EQ(m_pCtrl->m_nCollapsedTipLength, 512);

  CString strTip;
  ASSERT_TRUE(m_pCtrl->GetCollapsedTextAtPoint(BoxMiddle(pNode, 1), strTip, FALSE));
  EXPECT_EQ(strTip, strBlock.Left(512));
  ASSERT_TRUE(m_pCtrl->GetCollapsedTextAtPoint(BoxMiddle(pNode, 1), strTip, TRUE));
  // The block starts "{" so nothing is blank before it; a block starting
  // with blank lines loses them.
  EXPECT_EQ(strTip, strBlock.Left(512));

  m_pCtrl->StopOutlining();
  m_pCtrl->EnableOutlining(TRUE);
  // This block starts just after the '{', at offset 3, and ends on the body's last character. Its
  // text therefore opens with the blank lines "\n \t\n".
  pNode = m_pCtrl->AddOutlineBlock(3, 3 + static_cast<int>(body.size()) - 1, 0, TRUE, L"...");
  ASSERT_NE(pNode, nullptr);
  PaintNow(m_pCtrl.get());
  ASSERT_TRUE(m_pCtrl->GetCollapsedTextAtPoint(BoxMiddle(pNode, 1), strTip, TRUE));
  EXPECT_EQ(strTip.Left(14), L"    first line");
  // Cutting comes first and trimming second: the first 512 characters lose the 4-character blank
  // lines, which leaves 508 characters starting at "    first line".
  EXPECT_EQ(strTip, m_pCtrl->GetText().Mid(3, 512).Mid(4));
}

TEST_F(OutlineMarginTest, TrimmingLeadingBlankLines) {
  const struct {
    const wchar_t* text;
    const wchar_t* trimmed;
  } cases[] = {
      {L"\n\n  code\nmore", L"  code\nmore"},
      {L" \t\n\t  code", L"\t  code"},
      {L"  code\n\n", L"  code\n\n"},
      {L"code", L"code"},
      // Blanks only, ending with a line feed: nothing would be left, so it stays.
      {L" \n\t\n", L" \n\t\n"},
      {L"\n", L"\n"},
      {L" \n  ", L"  "},
      {L"", L""},
  };
  // Only leading blank lines that end with a line feed are dropped. When dropping them would leave
  // nothing, the string stays as it was. In " \n  ", the trailing "  " has no feed, so it is kept.
  for (const auto& c : cases) {
    CString str(c.text);
    m_pCtrl->TrimLeadingBlankLines(str);
    EXPECT_EQ(str, c.trimmed) << "from \"" << CString(c.text).ToUtf8() << "\"";
  }
}

// ---- printing DCs -------------------------------------------------------------------------------

TEST_F(CollapsedBoxTest, APrintedBoxHasNoFrameButItsText) {
  constexpr COLORREF kLine = RGB(200, 0, 0);
  constexpr COLORREF kBack = RGB(0, 0, 200);
  constexpr int kSize = 200;
  // The same box is drawn twice, once to a screen DC and once to a printing DC on a cairo surface.
  for (const bool bPrinting : {false, true}) {
    SCOPED_TRACE(bPrinting ? "printing" : "screen");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    {
      CDC dc;
      ASSERT_TRUE(tsr::AttachSurfaceDC(dc, surface, kSize, kSize, 96, bPrinting));
      // A white ground, so that pixels in the red line colour can only come from the frame or the
      // text.
      dc.FillSolidRect(0, 0, kSize, kSize, RGB(255, 255, 255));
      CTsrOutlineNode node;
      node.m_strReplace = L"WWW";
      CFont* pOldFont = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
      // Places the box for "WWW" at (50, 50) in the stock GUI font before it is drawn.
      m_pCtrl->CalcCollapsedTextRect(&dc, CPoint(50, 50), &node);
      m_pCtrl->OnDrawCollapsedText(&dc, &node, kLine, kBack);
      const CRect box(node.m_rectBox);
      // The frame's left column and its bottom row, one pixel below the box.
      int nFramePixels = 0;
      // Counts the left column down to box.bottom, which is Height() + 1 pixels, and the bottom
      // row across Width() pixels. The corner at (left, bottom) is counted twice. A 30 by 15 box
      // therefore gives 16 + 30 = 46 on screen.
      for (int y = box.top; y <= box.bottom; ++y) nFramePixels += dc.GetPixel(box.left, y) == kLine;
      for (int x = box.left; x < box.right; ++x) nFramePixels += dc.GetPixel(x, box.bottom) == kLine;
      EXPECT_EQ(nFramePixels, bPrinting ? 0 : box.Height() + 1 + box.Width());
      // The text is there either way, in the line colour.
      int nInk = 0;
      // Inside the frame, reddish pixels, with high red and low blue, can only be text, since the
      // back colour is blue.
      for (int y = box.top + 1; y < box.bottom; ++y)
        for (int x = box.left + 1; x < box.right - 1; ++x) {
          const COLORREF clr = dc.GetPixel(x, y);
          nInk += GetRValue(clr) > 150 && GetBValue(clr) < 128;
        }
      EXPECT_GT(nInk, 10);
      if (pOldFont != nullptr) dc.SelectObject(pOldFont);
    }
    // The surface is destroyed only after the DC's scope has ended.
    cairo_surface_destroy(surface);
  }
}

}  // namespace
