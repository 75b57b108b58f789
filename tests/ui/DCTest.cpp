#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/backend/headless/Headless.h"
#include <cairo.h>

#include "platform/kit/TsrMemDC.h"
#include "platform/ui/GdiInternal.h"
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

struct LineCase {
  const char* name;
  CPoint from, to;
  CPoint lastInked, endPoint;
};

class LineToTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineToTest, DrawsUpToButNotIncludingTheEndPoint) {
  const LineCase& c = GetParam();
  Canvas canvas(30, 30);
  canvas.dc.MoveTo(c.from);
  canvas.dc.LineTo(c.to);
  EXPECT_TRUE(canvas.Inked(c.from.x, c.from.y));
  EXPECT_TRUE(canvas.Inked(c.lastInked.x, c.lastInked.y));
  EXPECT_FALSE(canvas.Inked(c.endPoint.x, c.endPoint.y));
  EXPECT_EQ(canvas.dc.GetCurrentPosition(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineToTest,
                         ::testing::Values(LineCase{"right", {2, 5}, {12, 5}, {11, 5}, {12, 5}},
                                           LineCase{"left", {12, 5}, {2, 5}, {3, 5}, {2, 5}},
                                           LineCase{"down", {4, 2}, {4, 20}, {4, 19}, {4, 20}},
                                           LineCase{"diagonal", {1, 1}, {11, 11}, {10, 10}, {11, 11}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DCTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Canvas c(30, 30);
  CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
  CBrush brush(RGB(0, 0, 255));
  CPen* oldPen = c.dc.SelectObject(&pen);
  CBrush* oldBrush = c.dc.SelectObject(&brush);
  EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
  c.dc.Rectangle(5, 5, 15, 12);
  EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(14, 11), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(15, 11), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetPixel(14, 12), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetPixel(6, 6), RGB(0, 0, 255));
  EXPECT_EQ(c.dc.SelectObject(oldPen), &pen);
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.Rectangle(20, 20, 25, 25);
  // Without a pen the fill stops one pixel short on the right and bottom.
  EXPECT_EQ(c.dc.GetPixel(23, 23), RGB(0, 0, 255));
  EXPECT_EQ(c.dc.GetPixel(24, 24), RGB(255, 255, 255));
  c.dc.SelectObject(oldBrush);
}

TEST(DCTest, ShapesFillInsideAndLeaveTheCornersAlone) {
  Canvas c(40, 40);
  CBrush brush(RGB(0, 128, 0));
  c.dc.SelectObject(&brush);
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.Ellipse(0, 0, 20, 20);
  EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(0, 128, 0));
  EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(255, 255, 255));
  c.dc.RoundRect(20, 0, 40, 20, 8, 8);
  EXPECT_EQ(c.dc.GetPixel(30, 10), RGB(0, 128, 0));
  EXPECT_EQ(c.dc.GetPixel(20, 0), RGB(255, 255, 255));
  const POINT tri[] = {{0, 20}, {20, 20}, {0, 39}};
  c.dc.Polygon(tri, 3);
  EXPECT_EQ(c.dc.GetPixel(3, 23), RGB(0, 128, 0));
  EXPECT_EQ(c.dc.GetPixel(18, 37), RGB(255, 255, 255));
  c.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(DCTest, MonochromePatternBrushUsesTextAndBackgroundColours) {
  // A checkerboard: rows of 16-bit words, set bits on alternate pixels.
  WORD rows[8];
  for (int y = 0; y < 8; ++y) rows[y] = static_cast<WORD>((y % 2) ? 0x5555 : 0xAAAA);
  CBitmap bits;
  ASSERT_TRUE(bits.CreateBitmap(8, 8, 1, 1, rows));
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(&bits));
  bits.DeleteObject();  // the brush keeps its own copy
  Canvas c(16, 16);
  c.dc.SetTextColor(RGB(0, 0, 0));
  c.dc.SetBkColor(RGB(255, 255, 0));
  const CRect r(0, 0, 16, 16);
  c.dc.FillRect(&r, &brush);
  // Bytes are 0xAA for even rows: bit 7 (x = 0) set.
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(255, 255, 0));
  EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(9, 1), RGB(255, 255, 0));
}

TEST(DCTest, OpaqueTextFillsItsCellAndTransparentTextDoesNot) {
  Canvas c(200, 40);
  CFont font;
  const LOGFONT lf = Face(L"Courier New", -14);
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  TEXTMETRIC tm;
  c.dc.GetTextMetrics(&tm);
  c.dc.SetBkColor(RGB(0, 255, 0));
  EXPECT_EQ(c.dc.SetBkMode(TRANSPARENT), OPAQUE);  // a new DC paints text backgrounds
  c.dc.TextOut(0, 0, CString(L" "));
  EXPECT_EQ(c.dc.GetPixel(2, 2), RGB(255, 255, 255));
  c.dc.SetBkMode(OPAQUE);
  const int w = c.dc.GetTextExtent(CString(L"  ")).cx;
  c.dc.TextOut(0, 0, CString(L"  "));
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.dc.GetPixel(w - 1, tm.tmHeight - 1), RGB(0, 255, 0));
  EXPECT_EQ(c.dc.GetPixel(w, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetPixel(0, tm.tmHeight), RGB(255, 255, 255));
  // ExtTextOut's opaque rectangle is filled whatever the mode.
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.SetBkColor(RGB(255, 0, 0));
  const CRect r(100, 0, 150, 30);
  c.dc.ExtTextOut(100, 0, ETO_OPAQUE, &r, CString(), nullptr);
  EXPECT_EQ(c.dc.GetPixel(149, 29), RGB(255, 0, 0));
}

TEST(DCTest, TabsExpandToStopsCountedFromTheTabOrigin) {
  Canvas c(300, 30);
  CFont font;
  const LOGFONT lf = Face(L"Courier New", -14);
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  const int cw = c.dc.GetTextExtent(CString(L"a")).cx;
  int tab = 32;
  // A run that starts 10 pixels after the origin: its tab still ends at 32.
  const CSize drawn = c.dc.TabbedTextOut(10, 0, CString(L"a\tb"), 1, &tab, 0);
  EXPECT_EQ(drawn.cx, 32 + cw - 10);
  const auto [lo, hi] = c.InkColumns();
  EXPECT_GE(hi, 32);
  EXPECT_LT(hi, 32 + cw);
  EXPECT_LT(lo, 10 + cw);
  // Measuring counts from the start of the string.
  EXPECT_EQ(c.dc.GetTabbedTextExtent(CString(L"a\tb"), 1, &tab).cx, 32 + cw);
  EXPECT_EQ(c.dc.GetTabbedTextExtent(CString(L"\t\t"), 1, &tab).cx, 64);
}

TEST(DCTest, DrawTextAlignsASingleLine) {
  Canvas c(200, 40);
  CFont font;
  const LOGFONT lf = Face(L"DejaVu Sans", -14);
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  CRect calc(0, 0, 0, 0);
  const int h = c.dc.DrawText(CString(L"Right"), &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc.Width(), c.dc.GetTextExtent(CString(L"Right")).cx);
  EXPECT_EQ(calc.Height(), h);
  CRect r(10, 0, 190, 40);
  c.dc.DrawText(CString(L"Right"), &r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
  const auto [lo, hi] = c.InkColumns();
  EXPECT_LT(hi, 190);
  EXPECT_GE(hi, 190 - 3);
  EXPECT_GE(lo, 190 - calc.Width());
  // "&&" shows one ampersand; a single one only marks the mnemonic.
  CRect a(0, 0, 0, 0), b(0, 0, 0, 0);
  c.dc.DrawText(CString(L"A&&B"), &a, DT_SINGLELINE | DT_CALCRECT);
  c.dc.DrawText(CString(L"A&B"), &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(a.Width(), b.Width());
  c.dc.DrawText(CString(L"&AB"), &a, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(a.Width(), c.dc.GetTextExtent(CString(L"AB")).cx);
}

TEST(DCTest, DefaultFontOfAWindowDCIsTheSystemFontAndStockFontsHaveDescriptions) {
  CWnd top;
  top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
  CClientDC dc(&top);
  CFont* previous = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->m_hObject, GetStockObject(SYSTEM_FONT));
  dc.SelectObject(previous);
  LOGFONT lf{};
  EXPECT_EQ(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&lf),
            static_cast<int>(sizeof(LOGFONT)));
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
  EXPECT_FALSE(dc.IsPrinting());
  CFont points;
  points.CreatePointFont(100, L"Courier New", &dc);
  points.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -13);
}

TEST(DCTest, DeletingASelectedFontKeepsTheDCDrawing) {
  Canvas c(100, 30);
  auto* font = new CFont;
  const LOGFONT lf = Face(L"DejaVu Sans", -20);
  font->CreateFontIndirect(&lf);
  CFont* old = c.dc.SelectObject(font);
  delete font;
  TEXTMETRIC tm;
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  EXPECT_GT(tm.tmHeight, 20);
  c.dc.SetBkMode(TRANSPARENT);
  EXPECT_TRUE(c.dc.TextOut(0, 0, CString(L"x")));
  c.dc.SelectObject(old);
}

TEST(DCTest, SaveAndRestoreBringBackObjectsAndClip) {
  Canvas c(50, 50);
  const int saved = c.dc.SaveDC();
  CBrush brush(RGB(1, 2, 3));
  c.dc.SelectObject(&brush);
  c.dc.IntersectClipRect(0, 0, 10, 10);
  c.dc.SetTextColor(RGB(9, 9, 9));
  ASSERT_TRUE(c.dc.RestoreDC(saved));
  CRect box;
  c.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 50, 50));
  EXPECT_EQ(c.dc.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetCurrentBrush()->m_hObject, GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(c.dc.RestoreDC(saved));
}

TEST(DCTest, ViewportOriginMovesDrawingButNotTheClipRegion) {
  Canvas c(50, 50);
  c.dc.IntersectClipRect(0, 0, 20, 20);
  c.dc.SetViewportOrg(10, 10);
  c.dc.FillSolidRect(0, 0, 30, 30, RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(-1, -1), RGB(255, 255, 255));  // device (9, 9)
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(9, 9), RGB(0, 0, 0));          // device (19, 19)
  EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(255, 255, 255));  // device (20, 20): clipped
  CRect box;
  c.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(-10, -10, 10, 10));
}

}  // namespace

namespace {

TEST(DCTest, PrintingDCReportsItselfAndItsResolution) {
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 850, 1100);
  CDC dc;
  ASSERT_TRUE(tsr::AttachSurfaceDC(dc, page, 850, 1100, 100, true));
  cairo_surface_destroy(page);
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 100);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 850);
  // A point size follows the printer's resolution.
  CFont font;
  font.CreatePointFont(120, L"Courier New", &dc);
  LOGFONT lf;
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -17);
  // The kit's buffer does not buffer a printed page, and a memory DC made
  // from a printer DC is not itself printing.
  CTsrMemDC mem(dc, CRect(0, 0, 100, 100));
  EXPECT_FALSE(mem.IsMemDC());
  CDC compat;
  compat.CreateCompatibleDC(&dc);
  EXPECT_FALSE(compat.IsPrinting());
  EXPECT_EQ(compat.GetDeviceCaps(LOGPIXELSX), 100);
}

// Widths are summed from cached advances for the alphabetic blocks: every
// such sum must be the pixel width the font engine lays out for the run,
// whatever the neighbours, faces, weights and slants; runs with characters
// outside those blocks (marks, other scripts, astral ones) go to the engine.
TEST(DCTest, MeasuredWidthsAreTheFontEnginesWhateverTheRun) {
  const std::u32string pool =
      U"\t\x1 abcxyzWMil.,;:'\"{}()[]<>=+-*/\\|_~`!?#$%^&0123456789"
      U"\u00A0\u00AD\u00E9\u00C9\u00DF\u00F1\u0101\u0153\u017F\u01C4\u0250"
      U"\u0391\u03C9\u0416\u0436\u0483\u04E9\u0300\u0301\u05D0\u0627\u0E01\u4E2D\u2014\u20AC\U0001F600";
  std::mt19937 rng(20261214);
  struct Style {
    const wchar_t* face;
    int height, weight;
    BYTE italic;
  };
  for (const Style s : {Style{L"Courier New", -13, FW_NORMAL, 0}, Style{L"DejaVu Sans", -15, FW_BOLD, 0},
                        Style{L"DejaVu Serif", -11, FW_NORMAL, 1}, Style{L"Liberation Mono", 20, FW_NORMAL, 0}}) {
    LOGFONT lf = Face(s.face, s.height, s.weight);
    lf.lfItalic = s.italic;
    tsr::FontObj* f = tsr::NewFont(lf);
    for (int run = 0; run < 400; ++run) {
      std::wstring text;
      const int n = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < n; ++i) {
        const char32_t c = pool[rng() % pool.size()];
        if (run % 2 && c > 0x52F) continue;  // half the runs stay in the summed blocks
        text += static_cast<wchar_t>(c);
      }
      ASSERT_EQ(tsr::MeasureText(f, text.data(), static_cast<int>(text.size())),
                tsr::MeasureTextShaped(f, text.data(), static_cast<int>(text.size())))
          << CString(s.face).GetString() << " run " << run;
    }
    tsr::Release(f);
  }
}

// A long row's far end lies millions of pixels to one side of the window,
// and whatever is drawn there still reaches the DC: what reaches the canvas
// shows where it belongs, and what does not leaves it alone.
TEST(DCTest, DrawingMillionsOfPixelsAwayShowsOnlyWhatReachesTheCanvas) {
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  constexpr COLORREF kRed = RGB(255, 0, 0);
  // Offsets of 2^24 pixels and more, and the same near them, wrap round to
  // the canvas where coordinates are kept in 24.8 fixed point.
  const int kFar[] = {3000000, 8388600, 8388700, 16777216 - 20, 16777216 + 20, 50000000, 2000000000};
  for (const int far : kFar) {
    SCOPED_TRACE(far);
    {
      Canvas c(100, 20);
      // Wholly to either side, above or below.
      c.dc.FillSolidRect(-far, 0, 50, 20, kRed);
      c.dc.FillSolidRect(far, 0, 50, 20, kRed);
      c.dc.FillSolidRect(0, -far, 100, 10, kRed);
      c.dc.FillSolidRect(CRect(far, 0, far + 40, 20), kRed);
      EXPECT_EQ(c.InkColumns(), std::make_pair(-1, -1));
    }
    {
      Canvas c(100, 20);
      // From far away into the canvas, and from it far away: sideways, as
      // a long row's tail, and from far above, as a margin of a long text.
      c.dc.FillSolidRect(CRect(-far, 0, 30, 10), kRed);
      c.dc.FillSolidRect(CRect(70, 10, far, 20), kRed);
      c.dc.FillSolidRect(CRect(40, -far, 60, 5), kRed);
      EXPECT_EQ(c.dc.GetPixel(29, 5), kRed);
      EXPECT_EQ(c.dc.GetPixel(30, 5), kWhite);
      EXPECT_EQ(c.dc.GetPixel(69, 15), kWhite);
      EXPECT_EQ(c.dc.GetPixel(99, 15), kRed);
      EXPECT_EQ(c.dc.GetPixel(50, 4), kRed);
      EXPECT_EQ(c.dc.GetPixel(50, 5), kWhite);
    }
    {
      Canvas c(100, 20);
      CFont font;
      const LOGFONT lf = Face(L"Courier New", -13);
      ASSERT_TRUE(font.CreateFontIndirect(&lf));
      c.dc.SelectObject(&font);
      c.dc.SetBkMode(OPAQUE);
      c.dc.SetBkColor(kRed);
      c.dc.TextOut(-far, 0, CString(L"far to the left"));
      c.dc.TextOut(far, 0, CString(L"far to the right"));
      EXPECT_EQ(c.InkColumns(), std::make_pair(-1, -1));
    }
  }
}

// Text that starts far outside the canvas and runs into it: the part that
// reaches the canvas is drawn where it belongs, and the whole is measured as
// the sum of its parts, however wide.
TEST(DCTest, ARunWiderThanTheFontEngineLaysOutAtOnceIsMeasuredAndDrawnWhole) {
  CFont font;
  // Large, so that the run is far wide in few characters.
  const LOGFONT lf = Face(L"Courier New", -160);
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  for (const wchar_t ch : {L'x', L'\u20AC', L'\u4E2D'}) {
    SCOPED_TRACE(static_cast<int>(ch));
    Canvas c(300, 200);
    c.dc.SelectObject(&font);
    const int nChar = c.dc.GetTextExtent(CString(ch, 1)).cx;
    ASSERT_GT(nChar, 0);
    // Past 2^21 pixels wide, and past 2^24 pixels to the left.
    const int n = 17000000 / nChar + 100;
    const CString strRow = CString(ch, n) + L"|";
    const int nWidth = c.dc.GetTextExtent(strRow).cx;
    EXPECT_EQ(nWidth, n * nChar + c.dc.GetTextExtent(CString(L"|")).cx);
    // The bar ends up 200 pixels in, after the row's characters.
    const int x = 200 - n * nChar;
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(x, 2, strRow);
    const auto [lo, hi] = c.InkColumns();
    EXPECT_LE(lo, nChar);
    EXPECT_GE(hi, 200);
    EXPECT_LE(hi, 200 + c.dc.GetTextExtent(CString(L"|")).cx);
  }
}

}  // namespace
