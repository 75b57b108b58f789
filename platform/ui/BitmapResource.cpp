// Bitmaps from BMP data: the resources of kind RT_BITMAP.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ui/GdiInternal.h"

namespace {

// Little-endian read; the top byte is widened before shifting so that the shift by 24 stays in
// unsigned arithmetic.
std::uint32_t U32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The value of a pixel's bits under a mask, scaled to 0..255.
BYTE Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask means the channel is absent; it also guards the loop below, which would never find
  // a set bit.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const std::uint32_t max = mask >> shift;
  // Example: the 5-5-5 red mask 0x7C00 gives shift 10 and max 31, so a field of 31 becomes 255 and
  // a field of 16 becomes 16*255/31 = 131.
  return static_cast<BYTE>(((pixel & mask) >> shift) * 255 / max);
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

}  // namespace

namespace tsr {

// Takes either a whole BMP file with its 14-byte "BM" header or a bare DIB as stored in resources;
// the answer is null for anything it cannot read.
HBITMAP CreateBitmapFromDib(const void* data, size_t size) {
  const auto* p = static_cast<const BYTE*>(data);
  if (!p || size < 40) return nullptr;
  size_t info = 0;
  size_t bitsAt = 0;  // from the file header, when there is one
  // With a file header, the offset at byte 10 says where the pixels are, and the info header
  // starts after the 14 bytes.
  if (p[0] == 'B' && p[1] == 'M' && size >= 14 + 40) {
    bitsAt = U32(p + 10);
    info = 14;
  }
  const std::uint32_t headerSize = U32(p + info);
  if (headerSize < 40 || info + headerSize > size) return nullptr;
  const auto width = static_cast<std::int32_t>(U32(p + info + 4));
  const auto rawHeight = static_cast<std::int32_t>(U32(p + info + 8));
  const int bits = U16(p + info + 14);
  const std::uint32_t compression = U32(p + info + 16);
  std::uint32_t used = U32(p + info + 32);
  const bool topDown = rawHeight < 0;
  const std::int32_t height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // Only uncompressed data is read, plus bit-field masks for 16 and 32 bits.
  if (compression != kBiRgb && !(compression == kBiBitfields && (bits == 16 || bits == 32))) return nullptr;

  size_t at = info + headerSize;
  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  // Default layouts: blue in the low byte for 24 and 32 bits, and 5-5-5 for 16 bits.
  if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == kBiBitfields) {
    // In the larger headers the masks sit inside the header itself.
    const size_t maskAt = headerSize >= 52 ? info + 40 : at;
    if (maskAt + 12 > size) return nullptr;
    for (int i = 0; i < 3; ++i) masks[i] = U32(p + maskAt + 4 * i);
    if (headerSize < 52) at += 12;
  }
  std::vector<COLORREF> palette;
  if (bits <= 8) {
    // A zero or oversized count means a full palette, for example 16 entries for 4 bits.
    if (used == 0 || used > (1u << bits)) used = 1u << bits;
    if (at + used * 4 > size) return nullptr;
    for (std::uint32_t i = 0; i < used; ++i)
      palette.push_back(RGB(p[at + 4 * i + 2], p[at + 4 * i + 1], p[at + 4 * i]));
    at += used * 4;
  }
  // The file header's offset overrides the position worked out from the header and palette.
  if (bitsAt) at = bitsAt;
  // Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, and (240+31)/32*4 = 32 bytes.
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // The size check subtracts instead of adding to `at`, so that a large stride cannot wrap around.
  if (at > size || stride * static_cast<size_t>(height) > size - at) return nullptr;

  auto colourAt = [&](const BYTE* row, int x) -> COLORREF {
    switch (bits) {
      case 1:
      case 4:
      case 8: {
        const size_t bit = static_cast<size_t>(x) * bits;
        // Pixels are packed from the high bits down. For 4 bits at x=3: bit 12, byte 1, shift
        // 8-4-4 = 0, so the low nibble.
        const unsigned idx = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index past the palette reads as black.
        return idx < palette.size() ? palette[idx] : RGB(0, 0, 0);
      }
      case 16: {
        const std::uint32_t v = U16(row + 2 * x);
        return RGB(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
      }
      case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      default: {
        const std::uint32_t v = U32(row + 4 * x);
        return RGB(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
      }
    }
  };

  // One bit per pixel: a monochrome bitmap, whose set bits are the light colour.
  const bool mono = bits == 1;
  cairo_surface_t* s = cairo_image_surface_create(mono ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int dstStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    // Bottom-up data stores the last screen row first, so output row y comes from source row
    // height-1-y.
    const BYTE* row = p + at + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colourAt(row, x);
      if (mono) {
        // A pixel counts as light when R+G+B exceeds 381.
        const bool light = GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 127;
        if (light) out[x / 32] |= 1u << (x % 32);
        else out[x / 32] &= ~(1u << (x % 32));
      } else {
        out[x] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
  }
  cairo_surface_mark_dirty(s);
  return NewBitmapFromSurface(s, bits);
}

}  // namespace tsr

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  // A CBitmap that already holds a bitmap is left as it is.
  if (m_hObject) return FALSE;
  HRSRC res = ::FindResource(AfxGetResourceHandle(), lpszResourceName, RT_BITMAP);
  if (!res) return FALSE;
  const void* bytes = ::LockResource(::LoadResource(AfxGetResourceHandle(), res));
  HBITMAP h = tsr::CreateBitmapFromDib(bytes, ::SizeofResource(AfxGetResourceHandle(), res));
  return h ? Attach(h) : FALSE;
}
