// Bitmaps read from BMP data and resources, and image lists drawn with their
// masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"
#include "tests/platform/PixelSupport.h"

namespace {

using tsr::test::BitmapCanvas;

// A BMP of w x h pixels from a function giving each pixel's palette index
// (up to 8 bits) or colour, with or without the 14-byte file header.
std::string MakeBmp(int w, int h, int bits, bool fileHeader, bool topDown, const std::vector<COLORREF>& palette,
                    COLORREF (*colour)(int x, int y), int (*index)(int x, int y)) {
  // Writes little-endian bytes, lowest first: 40 becomes 40, 0, 0, 0.
  auto put32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [](std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  // Each row is padded to a multiple of 4 bytes: 6 pixels at 4 bits is 24 bits, giving
  // (24+31)/32*4 = 4 bytes; at 24 bits it is 144 bits, giving 20 bytes.
  const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  std::string pixels;
  for (int row = 0; row < h; ++row) {
    // Bottom-up data stores the last image row first; top-down data keeps image order and is
    // marked by the negative height written below.
    const int y = topDown ? row : h - 1 - row;
    std::string line(stride, '\0');
    for (int x = 0; x < w; ++x) {
      if (bits <= 8) {
        // Indexes are packed from the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 shifts by
        // 0; at 1 bit, x = 3 shifts by 8-1-3 = 4.
        const int bit = x * bits;
        line[static_cast<size_t>(bit / 8)] =
            static_cast<char>(line[static_cast<size_t>(bit / 8)] | (index(x, y) << (8 - bits - bit % 8)));
      } else {
        const COLORREF c = colour(x, y);
        if (bits == 24) {
          line[3 * x] = static_cast<char>(GetBValue(c));
          line[3 * x + 1] = static_cast<char>(GetGValue(c));
          line[3 * x + 2] = static_cast<char>(GetRValue(c));
        } else if (bits == 32) {
          // The fourth byte of each 32-bit pixel stays at the zero the row was filled with.
          line[4 * x] = static_cast<char>(GetBValue(c));
          line[4 * x + 1] = static_cast<char>(GetGValue(c));
          line[4 * x + 2] = static_cast<char>(GetRValue(c));
        } else {  // 16: five bits a channel
          // Keeps the top five bits of each channel, which is why the test compares 16-bit results
          // against colours masked with 0xF8.
          const std::uint16_t v = static_cast<std::uint16_t>(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) |
                                                             (GetBValue(c) >> 3));
          line[2 * x] = static_cast<char>(v & 0xFF);
          line[2 * x + 1] = static_cast<char>(v >> 8);
        }
      }
    }
    pixels += line;
  }
  std::string info;
  // The 40-byte info header in order: size, width, height, one plane, bit count, compression 0
  // (none), image size, horizontal and vertical resolution, colours used (the palette length) and
  // important colours 0.
  put32(info, 40);
  put32(info, static_cast<std::uint32_t>(w));
  put32(info, static_cast<std::uint32_t>(topDown ? -h : h));
  put16(info, 1);
  put16(info, static_cast<std::uint16_t>(bits));
  put32(info, 0);
  put32(info, static_cast<std::uint32_t>(pixels.size()));
  put32(info, 2835);
  put32(info, 2835);
  put32(info, static_cast<std::uint32_t>(palette.size()));
  put32(info, 0);
  // Each palette entry takes 4 bytes: blue, green, red, then zero.
  for (COLORREF c : palette) {
    info += static_cast<char>(GetBValue(c));
    info += static_cast<char>(GetGValue(c));
    info += static_cast<char>(GetRValue(c));
    info += '\0';
  }
  std::string out;
  // The file header holds "BM", the total size, a zero reserved field and the pixel offset, which
  // is 14 plus the info size.
  if (fileHeader) {
    out += "BM";
    put32(out, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(14 + info.size()));
  }
  return out + info + pixels;
}

// Stays within a byte on the 6 x 5 test image: red reaches 200 at x = 5 and green reaches 160 at y
// = 4.
COLORREF Gradient(int x, int y) { return RGB(x * 40, y * 40, 200); }
int Checker(int x, int y) { return (x + y) % 2; }
int Bands(int x, int) { return x % 4; }

TEST(BitmapTest, BmpDataOfEveryDepthReadsBack) {
  const std::vector<COLORREF> two{RGB(0, 0, 0), RGB(255, 255, 255)};
  const std::vector<COLORREF> four{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  struct Case {
    const char* what;
    int bits;
    bool fileHeader;
    bool topDown;
  };
  const Case cases[] = {{"4 bits", 4, true, false},   {"8 bits, top-down", 8, false, true},
                        {"24 bits", 24, true, false}, {"32 bits", 32, false, false},
                        {"16 bits", 16, true, true},  {"1 bit", 1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 1-bit case uses two colours with Checker; the other indexed depths use four with Bands,
    // whose values 0 to 3 fit both 4 and 8 bits. Deeper formats get no palette.
    const std::vector<COLORREF>& pal = c.bits == 1 ? two : four;
    const std::string bmp = MakeBmp(6, 5, c.bits, c.fileHeader, c.topDown, c.bits <= 8 ? pal : std::vector<COLORREF>{},
                                    Gradient, c.bits == 1 ? Checker : Bands);
    CBitmap b;
    ASSERT_TRUE(b.Attach(tsr::CreateBitmapFromDib(bmp.data(), bmp.size())));
    BITMAP bm{};
    b.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 6);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, c.bits) << "the depth it was stored in";
    BitmapCanvas canvas(6, 5, RGB(9, 9, 9));
    // A monochrome source takes these for its set and clear bits.
    canvas.dc.SetBkColor(RGB(255, 255, 255));
    canvas.dc.SetTextColor(RGB(0, 0, 0));
    CDC src;
    src.CreateCompatibleDC(nullptr);
    CBitmap* old = src.SelectObject(&b);
    canvas.dc.BitBlt(0, 0, 6, 5, &src, 0, 0, SRCCOPY);
    src.SelectObject(old);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        COLORREF want;
        if (c.bits == 1) want = Checker(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0);
        else if (c.bits <= 8) want = pal[static_cast<size_t>(Bands(x, y))];
        else want = Gradient(x, y);
        // 16 bits lose the low three bits of each channel, so the expected colour drops them too,
        // and a distance of up to 24 is still accepted.
        if (c.bits == 16) want = RGB(GetRValue(want) & 0xF8, GetGValue(want) & 0xF8, GetBValue(want) & 0xF8);
        const COLORREF got = canvas.At(x, y);
        if (c.bits == 16) {
          EXPECT_LE(tsr::test::Distance(got, want), 24) << x << "," << y;
        } else {
          EXPECT_EQ(got, want) << x << "," << y;
        }
      }
  }
}

TEST(BitmapTest, DataThatIsNoBitmapGivesNone) {
  const std::string good = MakeBmp(4, 4, 24, true, false, {}, Gradient, nullptr);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string compressed = good;
  // Offset 16 into the info header (size, width, height, planes and bits come first) is the
  // compression field.
  compressed[14 + 16] = 1;  // run-length coded
  std::string zeroWide = good;
  // The width is 4, so zeroing its low byte makes it 0.
  zeroWide[14 + 4] = 0;
  const Case cases[] = {{"empty", ""},
                        {"cut short", good.substr(0, good.size() - 5)},
                        {"compressed", compressed},
                        {"no width", zeroWide},
                        {"text", std::string(100, 'x')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tsr::CreateBitmapFromDib(c.bytes.data(), c.bytes.size()), nullptr);
  }
}

TEST(BitmapTest, ResourceBitmapKeepsItsDepth) {
  CBitmap b;
  // Resource 173 is expected to be a 128 x 16 strip at 4 bits, which an image list splits into
  // 128/16 = 8 images.
  ASSERT_TRUE(b.LoadBitmap(173));
  BITMAP bm{};
  b.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 128);
  EXPECT_EQ(bm.bmHeight, 16);
  EXPECT_EQ(bm.bmBitsPixel, 4);
  CBitmap none;
  EXPECT_FALSE(none.LoadBitmap(9999));
}

TEST(ImageListTest, ImagesOfABitmapDrawnThroughTheirMask) {
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(173));
  CImageList il;
  ASSERT_TRUE(il.Create(16, 16, ILC_MASK | ILC_COLOR4, 0, 1));
  // White serves as the mask colour; 0 is the index of the first image added from the strip.
  EXPECT_EQ(il.Add(&strip, RGB(255, 255, 255)), 0);
  EXPECT_EQ(il.GetImageCount(), 8);
  IMAGEINFO info{};
  ASSERT_TRUE(il.GetImageInfo(3, &info));
  // Image 3 sits at x 48 to 64 in the list's own bitmap.
  EXPECT_EQ(CRect(info.rcImage), CRect(48, 0, 64, 16));
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_FALSE(il.GetImageInfo(8, &info));
  // Clearing the lowest bit drops ILC_MASK and leaves only the colour depth.
  EXPECT_EQ(il.GetFlags() & 0xFE, static_cast<UINT>(ILC_COLOR4));

  // The white of the images lets the background through; the rest covers it.
  const COLORREF bg = RGB(10, 200, 10);
  BitmapCanvas canvas(40, 40, bg);
  // The viewport origin (2, 3) moves a draw at (5, 5) to device pixel (7, 8); a 16-pixel image
  // then covers x 7 to 22, so x 23 lies just outside it.
  canvas.dc.SetViewportOrg(2, 3);
  ASSERT_TRUE(il.Draw(&canvas.dc, 7, CPoint(5, 5), ILD_NORMAL));
  EXPECT_EQ(canvas.At(7, 8), bg) << "the badge's white corner";
  EXPECT_EQ(canvas.At(7 + 8, 8 + 8), RGB(128, 0, 0)) << "the badge's middle";
  EXPECT_EQ(canvas.At(7 + 16, 8 + 8), bg) << "nothing beyond the image";
  // Without the mask the white shows.
  ASSERT_TRUE(il.Draw(&canvas.dc, 7, CPoint(5, 5), ILD_IMAGE));
  EXPECT_EQ(canvas.At(7, 8), RGB(0, 0, 0)) << "masked pixels are kept black";
  // Index 8 is one past the last image.
  EXPECT_FALSE(il.Draw(&canvas.dc, 8, CPoint(0, 0), ILD_NORMAL));

  // A list made straight from the resource.
  CImageList fromResource;
  // Loads resource 173 in 16-pixel images, grows by 0, and masks white.
  ASSERT_TRUE(fromResource.Create(173, 16, 0, RGB(255, 255, 255)));
  EXPECT_EQ(fromResource.GetImageCount(), 8);
  EXPECT_TRUE(fromResource.Remove(0));
  EXPECT_EQ(fromResource.GetImageCount(), 7);
  EXPECT_TRUE(fromResource.DeleteImageList());
  EXPECT_EQ(fromResource.GetSafeHandle(), nullptr);
}

TEST(ImageListTest, MaskBitmapAndSelectedBlend) {
  // A 2-image strip: red on the left, blue on the right; the mask hides the
  // left half of each image.
  CBitmap img;
  ASSERT_TRUE(img.CreateBitmap(8, 4, 1, 32, nullptr));
  {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&img);
    dc.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 0));
    dc.FillSolidRect(4, 0, 4, 4, RGB(0, 0, 255));
    dc.SelectObject(old);
  }
  // Rows of 16 bits: set bits (white) are transparent.
  const std::uint8_t maskBits[] = {0xCC, 0, 0xCC, 0, 0xCC, 0, 0xCC, 0};
  CBitmap mask;
  ASSERT_TRUE(mask.CreateBitmap(8, 4, 1, 1, maskBits));
  CImageList il;
  ASSERT_TRUE(il.Create(4, 4, ILC_MASK | ILC_COLOR24, 2, 1));
  EXPECT_EQ(il.Add(&img, &mask), 0);
  BitmapCanvas canvas(10, 10, RGB(0, 255, 0));
  // Image 1 (blue) at the origin: column 0 is masked, leaving the green background, while column 3
  // is blue.
  il.Draw(&canvas.dc, 1, CPoint(0, 0), ILD_NORMAL);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(3, 0), RGB(0, 0, 255));
  // Image 0 drawn at (5, 5): (8, 5) is its opaque column 3, and (5, 5) is its masked column 0.
  il.Draw(&canvas.dc, 0, CPoint(5, 5), ILD_SELECTED);
  const COLORREF blended = canvas.At(8, 5);
  EXPECT_NE(blended, RGB(255, 0, 0)) << "the highlight lies over a selected image";
  EXPECT_TRUE(tsr::test::Between(blended, RGB(255, 0, 0), ::GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(canvas.At(5, 5), RGB(0, 255, 0)) << "but not over its transparent pixels";
}

}  // namespace
