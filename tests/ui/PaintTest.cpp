/*
 * Tests invalidation, erasing, own non-client borders, scrolling and PNG output on the headless
 * painting path. CPainted fills its client area through CTsrMemDC and records each paint's clip
 * box and each erase. WindowPixel reads pixels back from the window's cairo image surface to check
 * what was actually drawn. PaintFixture creates the 100x50 child and pumps once so that its first
 * paint is done. It then clears the counters so each test sees only its own paints.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/kit/TsrMemDC.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowSystem.h"

namespace {

COLORREF WindowPixel(HWND h, int x, int y) {
  cairo_surface_t* s = tsr::WindowSurface(h);
  // The flush makes drawing still pending in cairo reach the image data before it is read.
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  // Each pixel takes 4 bytes. Red is in bits 16-23 and blue in the low byte, and RGB repacks them
  // into a COLORREF.
  const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Paints its client area through the kit's buffer, recording each paint's
// clip box; optionally draws its own one-pixel border.
class CPainted : public CWnd {
public:
  std::vector<CRect> paints;
  int erases = 0;
  bool ownBorder = false;
  COLORREF fill = RGB(0, 0, 255);

protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect clip;
    dc.GetClipBox(&clip);
    paints.push_back(clip);
    CTsrMemDC mem(dc, this);
    CRect client;
    GetClientRect(&client);
    mem.GetDC().FillSolidRect(&client, fill);
  }
  afx_msg BOOL OnEraseBkgnd(CDC*) {
    ++erases;
    return TRUE;
  }
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* p) {
    CWnd::OnNcCalcSize(bCalcValidRects, p);
    // Shrinking rgrc[0] by one pixel per side leaves the border outside the client area, so a
    // 100x50 window gets a 98x48 client.
    if (ownBorder) ::InflateRect(&p->rgrc[0], -1, -1);
  }
  afx_msg void OnNcPaint() {
    // Default draws the standard frame first. The red frame is drawn over it only when ownBorder
    // is set.
    Default();
    if (!ownBorder) return;
    CWindowDC dc(this);
    CRect r;
    GetWindowRect(&r);
    // Window DC coordinates start at the window's top-left corner, so the screen rect is moved to
    // the origin.
    r.OffsetRect(-r.left, -r.top);
    CBrush red(RGB(255, 0, 0));
    dc.FrameRect(&r, &red);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainted, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

struct PaintFixture : ::testing::Test {
  CWnd top;
  CPainted w;
  void SetUp() override {
    top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    ASSERT_TRUE(w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &top, 1));
    tsr::headless::Pump();
    w.paints.clear();
    w.erases = 0;
  }
};

TEST_F(PaintFixture, InvalidationWaitsForUpdateWindowAndClipsThePaint) {
  const CRect a(5, 5, 15, 15), b(20, 10, 30, 20);
  w.InvalidateRect(&a, FALSE);
  w.InvalidateRect(&b, FALSE);
  EXPECT_TRUE(w.paints.empty());
  w.UpdateWindow();
  ASSERT_EQ(w.paints.size(), 1u);
  // The two pending rects merge into their bounding box (5,5)-(30,20). With bErase FALSE no erase
  // runs.
  EXPECT_EQ(w.paints[0], CRect(5, 5, 30, 20));
  EXPECT_EQ(w.erases, 0);
  // Painted only inside the clip box: the rest kept the first paint's colour.
  w.fill = RGB(0, 255, 0);
  const CRect c(0, 0, 10, 10);
  w.InvalidateRect(&c);
  tsr::headless::Pump();
  EXPECT_EQ(w.erases, 1);
  EXPECT_EQ(WindowPixel(w.m_hWnd, 9, 9), RGB(0, 255, 0));
  // Pixel (10,10) lies outside the clip (0,0)-(10,10), so it keeps the earlier blue even though
  // fill is now green.
  EXPECT_EQ(WindowPixel(w.m_hWnd, 10, 10), RGB(0, 0, 255));
  // Nothing left to paint.
  w.UpdateWindow();
  // Pump has already painted, so UpdateWindow finds no update region and does not paint a third
  // time.
  EXPECT_EQ(w.paints.size(), 2u);
}

TEST_F(PaintFixture, RedrawWindowPaintsAtOnce) {
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ASSERT_EQ(w.paints.size(), 1u);
  EXPECT_EQ(w.paints[0], CRect(0, 0, 100, 50));
  EXPECT_EQ(w.erases, 1);
}

TEST_F(PaintFixture, OwnBorderTakesAPixelFromTheClientArea) {
  w.ownBorder = true;
  // SWP_FRAMECHANGED makes the window recompute its non-client area, and OnNcCalcSize now sees
  // ownBorder set.
  w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  CRect client;
  w.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 98, 48));
  tsr::headless::Pump();
  EXPECT_EQ(WindowPixel(w.m_hWnd, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(w.m_hWnd, 99, 49), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(w.m_hWnd, 1, 1), RGB(0, 0, 255));
  EXPECT_EQ(WindowPixel(w.m_hWnd, 98, 48), RGB(0, 0, 255));
  CPoint p(0, 0);
  w.ClientToScreen(&p);
  // The window sits at (10,10) in top, and its 1-pixel border moves the client origin to (11,11).
  EXPECT_EQ(p, CPoint(11, 11));
}

TEST_F(PaintFixture, ScrollWindowMovesPixelsAndAsksForTheUncoveredStrip) {
  // Rows 0..9 red, the rest blue.
  {
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 100, 10, RGB(255, 0, 0));
  }
  // Scrolling down by 20 moves the red rows 0..9 to 20..29. Rows 0..19 are left for repainting and
  // reported as the update rect.
  w.ScrollWindow(0, 20);
  EXPECT_EQ(WindowPixel(w.m_hWnd, 50, 25), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(w.m_hWnd, 50, 35), RGB(0, 0, 255));
  CRect update;
  EXPECT_TRUE(w.GetUpdateRect(&update));
  EXPECT_EQ(update, CRect(0, 0, 100, 20));
}

TEST_F(PaintFixture, WindowPictureIsWrittenToThePngFile) {
  const std::string path = tsr::headless::SaveWindowPng(w.m_hWnd, "paint-window");
  ASSERT_FALSE(path.empty());
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  // Bytes 1 to 3 of the PNG signature spell "PNG".
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
