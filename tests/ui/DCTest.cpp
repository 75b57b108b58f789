#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"

namespace {

// A white off-screen canvas to draw on and read back.
struct Canvas {
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  int width, height;
  Canvas(int w, int h) : width(w), height(h) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  }
  ~Canvas() { dc.SelectObject(old); }
  bool Inked(int x, int y) const { return dc.GetPixel(x, y) != RGB(255, 255, 255); }
  // Leftmost and rightmost inked columns, or -1.
  std::pair<int, int> InkColumns() const {
    int lo = -1, hi = -1;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (Inked(x, y)) {
          if (lo < 0) lo = x;
          hi = x;
          break;
        }
    return {lo, hi};
  }
  bool SamePixels(const Canvas& o) const {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (dc.GetPixel(x, y) != o.dc.GetPixel(x, y)) return false;
    return true;
  }
};

LOGFONT Face(const wchar_t* face, int height, int weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

TEST(DCTest, TextInkStartsAtTheOriginAndEndsWithinTheMeasuredWidth) {
  for (const wchar_t* face : {L"Courier New", L"DejaVu Sans", L"DejaVu Serif"}) {
    SCOPED_TRACE(testing::Message() << CString(face).GetString());
    Canvas c(300, 40);
    CFont font;
    const LOGFONT lf = Face(face, -16);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    const CString text(L"Hello, World");
    const CSize ext = c.dc.GetTextExtent(text);
    c.dc.TextOut(20, 5, text);
    const auto [lo, hi] = c.InkColumns();
    ASSERT_GE(lo, 0);
    // Side bearings of 'H' and 'd' are a pixel or two.
    EXPECT_GE(lo, 20);
    EXPECT_LE(lo, 22);
    EXPECT_LT(hi, 20 + ext.cx + 1);
    EXPECT_GE(hi, 20 + ext.cx - 3);
  }
}

TEST(DCTest, TextDrawnAtTheMeasuredEndJoinsWithoutOverlapOrGap) {
  for (const wchar_t* face : {L"Courier New", L"DejaVu Sans"}) {
    SCOPED_TRACE(testing::Message() << CString(face).GetString());
    CFont font;
    const LOGFONT lf = Face(face, -15);
    font.CreateFontIndirect(&lf);
    Canvas whole(300, 30), left(300, 30), right(300, 30);
    for (Canvas* c : {&whole, &left, &right}) c->dc.SelectObject(&font);
    // Letter pairs that kerning or ligatures would pull together.
    const CString a(L"fiAV"), b(L"AVfiTo");
    const int split = 4 + left.dc.GetTextExtent(a).cx;
    EXPECT_EQ(split - 4 + left.dc.GetTextExtent(b).cx, left.dc.GetTextExtent(a + b).cx);
    whole.dc.TextOut(4, 4, a + b);
    left.dc.TextOut(4, 4, a);
    right.dc.TextOut(split, 4, b);
    // Away from the joint (where ink of neighbours may blend) each piece is
    // exactly where the whole string puts it.
    const int blend = 2;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 300; ++x) {
        if (x < split - blend) {
          ASSERT_EQ(whole.dc.GetPixel(x, y), left.dc.GetPixel(x, y)) << x << "," << y;
        } else if (x >= split + blend) {
          ASSERT_EQ(whole.dc.GetPixel(x, y), right.dc.GetPixel(x, y)) << x << "," << y;
        }
      }
    const auto [lo, hi] = right.InkColumns();
    EXPECT_GE(lo, split - 1);
    (void)hi;
  }
}

TEST(DCTest, FontMetricsAreFixedForTheTestFonts) {
  Canvas c(10, 10);
  CFont mono;
  const LOGFONT lf = Face(L"Courier New", -16);
  mono.CreateFontIndirect(&lf);
  c.dc.SelectObject(&mono);
  TEXTMETRIC tm{};
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  // "Courier New" falls back to DejaVu Sans Mono: every character as wide as the average.
  EXPECT_EQ(tm.tmHeight, 19);
  EXPECT_EQ(tm.tmAscent, 15);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  EXPECT_EQ(tm.tmMaxCharWidth, 10);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(c.dc.GetTextExtent(L"iW\x4E2D", 2).cx, 20);
  EXPECT_EQ(c.dc.GetTextExtent(CString(L"")).cy, tm.tmHeight);
  // A positive height asks for the whole cell.
  CFont cell;
  const LOGFONT lf2 = Face(L"Courier New", 19);
  cell.CreateFontIndirect(&lf2);
  c.dc.SelectObject(&cell);
  TEXTMETRIC tm2{};
  c.dc.GetTextMetrics(&tm2);
  EXPECT_EQ(tm2.tmHeight, 19);
}

TEST(DCTest, ClippingLeavesPixelsOutsideUntouched) {
  Canvas c(60, 40);
  c.dc.IntersectClipRect(10, 10, 50, 30);
  c.dc.ExcludeClipRect(20, 15, 30, 25);
  CRect box;
  EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, CRect(10, 10, 50, 30));
  c.dc.FillSolidRect(0, 0, 60, 40, RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(9, 10), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(49, 29), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(50, 29), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetPixel(25, 20), RGB(255, 255, 255));
  c.dc.SelectClipRgn(nullptr);
  c.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 60, 40));
}

}  // namespace
