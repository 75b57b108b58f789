// The draw manager's gradients, looked at pixel by pixel.
#include <gtest/gtest.h>

#include "platform/kit/DrawManager.h"
#include "tests/platform/PixelSupport.h"

namespace {

using tsr::test::Between;
using tsr::test::BitmapCanvas;
using tsr::test::Distance;

const COLORREF kGreen = RGB(0, 200, 0);

TEST(GradientTest, FillRunsFromStartToFinishAlongTheAngle) {
  struct Case {
    int angle;
    CPoint nearStart;
    CPoint nearFinish;
  };
  // In a 40 x 40 square at (10, 10).
  const Case cases[] = {
      {0, {10, 30}, {49, 30}},    // left to right
      {90, {30, 49}, {30, 10}},   // bottom to top
      {180, {49, 30}, {10, 30}},  // right to left
      {45, {10, 49}, {49, 10}},   // bottom-left to top-right
  };
  const COLORREF start = RGB(255, 255, 255);
  const COLORREF finish = RGB(157, 187, 243);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    BitmapCanvas canvas(60, 60, kGreen);
    CTsrDrawManager dm(canvas.dc);
    dm.FillGradientAtAngle(CRect(10, 10, 50, 50), start, finish, c.angle);
    EXPECT_LE(Distance(canvas.At(c.nearStart.x, c.nearStart.y), start), 12);
    EXPECT_LE(Distance(canvas.At(c.nearFinish.x, c.nearFinish.y), finish), 12);
    EXPECT_TRUE(Between(canvas.At(30, 30), start, finish));
    // Exactly the rectangle, its right and bottom edges excluded.
    EXPECT_EQ(canvas.At(9, 30), kGreen);
    EXPECT_EQ(canvas.At(50, 30), kGreen);
    EXPECT_EQ(canvas.At(30, 50), kGreen);
    EXPECT_NE(canvas.At(49, 49), kGreen);
  }
}

TEST(GradientTest, FillKeepsToTheClipAndTheLogicalOrigin) {
  // The bookmark's box: corner pixels cut out of the clip before the fill.
  BitmapCanvas canvas(40, 30, kGreen);
  canvas.dc.SetViewportOrg(5, 3);
  const CRect box(0, 0, 20, 16);
  for (CPoint p : {box.TopLeft(), CPoint(box.right - 1, box.top), CPoint(box.left, box.bottom - 1),
                   CPoint(box.right - 1, box.bottom - 1)})
    canvas.dc.ExcludeClipRect(p.x, p.y, p.x + 1, p.y + 1);
  CTsrDrawManager(canvas.dc).FillGradientAtAngle(box, RGB(133, 168, 236), RGB(53, 85, 144), 45);
  EXPECT_EQ(canvas.At(5, 3), kGreen) << "the cut corner";
  EXPECT_EQ(canvas.At(24, 18), kGreen) << "the cut corner";
  EXPECT_NE(canvas.At(6, 3), kGreen);
  EXPECT_EQ(canvas.At(4, 10), kGreen) << "shifted by the viewport origin";
  EXPECT_NE(canvas.At(5, 10), kGreen);
}

// The breakpoint glyph as the program draws it: a ring around a shaded face.
TEST(GradientTest, RingAroundAFace) {
  BitmapCanvas canvas(24, 24, kGreen);
  const CRect square(2, 2, 21, 21);  // 19 pixels
  const int d = square.Height() / 2 - 2;
  CRect inner = square;
  inner.left += d;
  inner.top += d;
  inner.right -= d + 1;
  inner.bottom -= d + 1;
  const COLORREF faceStart = RGB(255, 169, 179), faceFinish = RGB(201, 50, 50);
  const COLORREF ringStart = RGB(182, 47, 41), ringFinish = RGB(255, 169, 179), border = RGB(133, 11, 13);
  CTsrDrawManager dm(canvas.dc);
  dm.FillGradientAtAngle(inner, faceStart, faceFinish, 45);
  ASSERT_TRUE(dm.DrawGradientRing(square, ringStart, ringFinish, border, 45, d));

  EXPECT_EQ(canvas.At(0, 0), kGreen) << "outside the circle";
  EXPECT_EQ(canvas.At(2, 2), kGreen) << "the square's corner lies outside the circle";
  // The edge at the top, bottom, left and right of the circle.
  EXPECT_EQ(canvas.At(11, 2), border);
  EXPECT_EQ(canvas.At(11, 20), border);
  EXPECT_EQ(canvas.At(2, 11), border);
  EXPECT_EQ(canvas.At(20, 11), border);
  // The ring, lit from the upper right: lighter there than at the lower left.
  const COLORREF upperRight = canvas.At(16, 6), lowerLeft = canvas.At(6, 16);
  EXPECT_TRUE(Between(upperRight, ringStart, ringFinish));
  EXPECT_TRUE(Between(lowerLeft, ringStart, ringFinish));
  EXPECT_LT(Distance(upperRight, ringFinish), Distance(lowerLeft, ringFinish));
  // The face inside the ring keeps its own gradient: no face fill was asked for.
  EXPECT_TRUE(Between(canvas.At(11, 11), faceStart, faceFinish));
}

TEST(GradientTest, RingFillsItsFaceOnlyWhenAsked) {
  BitmapCanvas plain(30, 30, kGreen);
  CTsrDrawManager(plain.dc).DrawGradientRing(CRect(0, 0, 30, 30), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255), 45,
                                             4);
  EXPECT_EQ(plain.At(15, 15), kGreen);
  BitmapCanvas filled(30, 30, kGreen);
  CTsrDrawManager(filled.dc).DrawGradientRing(CRect(0, 0, 30, 30), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255), 45,
                                              4, RGB(255, 255, 0));
  EXPECT_EQ(filled.At(15, 15), RGB(255, 255, 0));
  EXPECT_FALSE(CTsrDrawManager(filled.dc).DrawGradientRing(CRect(0, 0, 1, 1), 0, 0, 0, 45, 4));
}

}  // namespace
