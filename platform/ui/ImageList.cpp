/*
 * Keeps an image list as two strips that grow together: a 32-bit colour surface and, for masked
 * lists, a one-bit mask surface, where image k occupies columns k*cx to (k+1)*cx-1 of both. Create
 * fixes the cell size and reserves room. Add copies each whole cell-width block of a source bitmap
 * into the strips and sets mask bits from a mask bitmap or a key colour. Remove shifts later cells
 * left, and Draw composes one cell on a temporary ARGB surface before filling it onto the DC. The
 * handle in m_hImageList is the Data address, so it lives exactly as long as m_data.
 */
#include "platform/ui/ImageList.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/ui/GdiInternal.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

// The images sit side by side in one colour bitmap and one mask bitmap (A1,
// a set bit transparent), both grown as images are added.
struct CImageList::Data {
  // Cell size in pixels; Create refuses values that are not positive.
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  // Images in use; after Reserve doubles the strips they can be wider than count*cx.
  int count = 0;
  // Colour painted behind masked pixels when drawing; CLR_NONE makes Draw cut them out instead.
  COLORREF bk = CLR_NONE;
  CBitmap image;
  // Gets no bitmap for lists created without ILC_MASK, and MaskSurface then answers null.
  CBitmap mask;

  bool Masked() const { return (flags & ILC_MASK) != 0; }

  // Has no null check, unlike MaskSurface; it is reached only after Create's Reserve has attached
  // an image.
  cairo_surface_t* ImageSurface() const { return tsr::BitmapFromHandle(image.m_hObject)->surface; }
  cairo_surface_t* MaskSurface() const {
    tsr::BitmapObj* b = tsr::BitmapFromHandle(mask.m_hObject);
    return b ? b->surface : nullptr;
  }

  // Room for n images, the old ones kept.
  void Reserve(int n) {
    // Capacity in whole cells of the current strip: a 160-pixel strip with cx 16 holds 10.
    const int have = image.m_hObject ? cairo_image_surface_get_width(ImageSurface()) / std::max(cx, 1) : 0;
    if (n <= have && image.m_hObject) return;
    // Grows to at least double the capacity, so adding images one by one reallocates rarely: with
    // room for 10 and n of 11, the new width is 20*cx.
    const int w = std::max(1, std::max(n, have * 2) * cx);
    // RGB24 still uses 32 bits per pixel with the top byte unused, which PixelOf and SetPixel rely
    // on when they read or write one uint32 per pixel.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, std::max(cy, 1));
    cairo_surface_t* msk = Masked() ? cairo_image_surface_create(CAIRO_FORMAT_A1, w, std::max(cy, 1)) : nullptr;
    // Old contents are painted at the origin, so existing images keep their indices and positions.
    if (image.m_hObject) {
      cairo_t* cr = cairo_create(img);
      cairo_set_source_surface(cr, ImageSurface(), 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      // A mask is copied only when both the old and the new one exist; a list whose flags lack
      // ILC_MASK never gets one.
      if (msk && MaskSurface()) {
        cr = cairo_create(msk);
        cairo_set_source_surface(cr, MaskSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
      }
    }
    // The old bitmaps are released only after their pixels were copied; the new surfaces go to
    // fresh bitmap objects of depth 32 and 1.
    image.DeleteObject();
    mask.DeleteObject();
    image.Attach(tsr::NewBitmapFromSurface(img, 32));
    if (msk) mask.Attach(tsr::NewBitmapFromSurface(msk, 1));
  }
};

namespace {

// The colour of a pixel of any bitmap surface (A1: white where set).
COLORREF PixelOf(cairo_surface_t* s, int x, int y) {
  // Rows are stride bytes apart, and the stride can exceed the pixel width, so each row start
  // comes from the stride.
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
  if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_A1) {
    // cairo packs A1 pixels into native-endian 32-bit words; pixel x is read as bit x%32 of word
    // x/32.
    const std::uint32_t word = reinterpret_cast<const std::uint32_t*>(row)[x / 32];
    return (word >> (x % 32)) & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  // The low three bytes hold red, green and blue from high to low, so 0x00FF8000 reads as
  // RGB(255,128,0); the top byte is ignored.
  const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Uses the same word and bit layout that PixelOf reads, so a bit set here reads back as white.
void SetBit(cairo_surface_t* s, int x, int y, bool on) {
  auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                               static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
  if (on) row[x / 32] |= 1u << (x % 32);
  else row[x / 32] &= ~(1u << (x % 32));
}

// Writes zero into the top byte, which RGB24 ignores.
void SetPixel(cairo_surface_t* s, int x, int y, COLORREF c) {
  auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                               static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
  row[x] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace

CImageList::CImageList() = default;
CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int) {
  // A second Create on a live list fails instead of replacing it; DeleteImageList has to come
  // first.
  if (m_data || cx <= 0 || cy <= 0) return FALSE;
  m_data = std::make_unique<Data>();
  m_data->cx = cx;
  m_data->cy = cy;
  m_data->flags = nFlags;
  // At least one cell is reserved, so the image surface exists once Create succeeds; nGrow is not
  // used, and growth comes from Reserve's doubling.
  m_data->Reserve(std::max(nInitial, 1));
  // The handle stays valid until DeleteImageList or the destructor resets m_data.
  m_hImageList = reinterpret_cast<HIMAGELIST>(m_data.get());
  return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  CBitmap bmp;
  if (m_data || !bmp.LoadBitmap(lpszBitmapID)) return FALSE;
  BITMAP bm{};
  bmp.GetBitmap(&bm);
  // The bitmap is cut into bmWidth/cx images, so a 64x16 bitmap with cx 16 gives four 16x16
  // images; any key colour other than CLR_NONE makes the list masked.
  if (!Create(cx, bm.bmHeight, (crMask != CLR_NONE ? ILC_MASK : 0) | ILC_COLORDDB, bm.bmWidth / std::max(cx, 1), nGrow))
    return FALSE;
  // If Add fails, the half-built list is deleted so that a later Create can succeed.
  if (Add(&bmp, crMask) < 0) {
    DeleteImageList();
    return FALSE;
  }
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_data) return FALSE;
  m_data.reset();
  m_hImageList = nullptr;
  return TRUE;
}

int CImageList::GetImageCount() const { return m_data ? m_data->count : 0; }
UINT CImageList::GetFlags() const { return m_data ? m_data->flags : 0; }

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
  // rcImage locates the cell within the strips: image 2 with cx 16 and cy 16 is RECT{32,0,48,16}.
  if (!m_data || !pImageInfo || nImage < 0 || nImage >= m_data->count) return FALSE;
  *pImageInfo = IMAGEINFO{static_cast<HBITMAP>(m_data->image.m_hObject), static_cast<HBITMAP>(m_data->mask.m_hObject),
                          0, 0, RECT{nImage * m_data->cx, 0, (nImage + 1) * m_data->cx, m_data->cy}};
  return TRUE;
}

namespace {
struct MaskSource {
  CBitmap* bitmap = nullptr;  // light pixels transparent
  // Consulted only when bitmap is null; CLR_NONE there means colour makes no pixel transparent.
  COLORREF colour = CLR_NONE;
};
}  // namespace

// Copies source columns 0 to n*cx-1, where n is the source width divided by cx, and drops any
// remainder; rows below the source height become black and transparent. Answers the index of the
// first new image, or -1 when the source is missing or narrower than one cell.
static int AddImages(CImageList::Data& d, CBitmap* pbmImage, const MaskSource& maskFrom) {
  tsr::BitmapObj* src = pbmImage ? tsr::BitmapFromHandle(pbmImage->m_hObject) : nullptr;
  if (!src) return -1;
  // Flushing before raw reads and marking dirty after raw writes keeps cairo in step with direct
  // pixel access.
  cairo_surface_flush(src->surface);
  const int w = cairo_image_surface_get_width(src->surface);
  const int h = std::min(cairo_image_surface_get_height(src->surface), d.cy);
  const int n = w / d.cx;
  if (n <= 0) return -1;
  tsr::BitmapObj* maskSrc = maskFrom.bitmap ? tsr::BitmapFromHandle(maskFrom.bitmap->m_hObject) : nullptr;
  if (maskSrc) cairo_surface_flush(maskSrc->surface);
  const int first = d.count;
  // Reserve can replace the surfaces, so they are fetched only after it.
  d.Reserve(first + n);
  cairo_surface_t* img = d.ImageSurface();
  cairo_surface_t* msk = d.MaskSurface();
  cairo_surface_flush(img);
  if (msk) cairo_surface_flush(msk);
  for (int y = 0; y < d.cy; ++y) {
    for (int x = 0; x < n * d.cx; ++x) {
      const int to = first * d.cx + x;
      // Source column x lands at strip column first*cx+x: adding to a list of 3 with cx 16 puts
      // source column 5 at column 53.
      const COLORREF c = y < h ? PixelOf(src->surface, x, y) : RGB(0, 0, 0);
      bool transparent = y >= h;
      if (maskSrc) {
        // Mask pixels that fall outside the mask bitmap count as opaque.
        const bool inside =
            x < cairo_image_surface_get_width(maskSrc->surface) && y < cairo_image_surface_get_height(maskSrc->surface);
        transparent = transparent || (inside && PixelOf(maskSrc->surface, x, y) == RGB(255, 255, 255));
      } else if (maskFrom.colour != CLR_NONE) {
        // The top byte of crMask is dropped before comparing, because PixelOf answers plain RGB
        // values.
        transparent = transparent || c == (maskFrom.colour & 0xFFFFFF);
      }
      // Transparent pixels turn black in the image, as the system's lists keep them.
      SetPixel(img, to, y, msk && transparent ? RGB(0, 0, 0) : c);
      // Without a mask surface, transparency is worked out but not stored, and the image keeps the
      // original colour.
      if (msk) SetBit(msk, to, y, transparent);
    }
  }
  cairo_surface_mark_dirty(img);
  if (msk) cairo_surface_mark_dirty(msk);
  // count grows only after every pixel is written, so the new indices never point at a half-filled
  // cell.
  d.count += n;
  return first;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  // Answers -1 on a list that was never created.
  return m_data ? AddImages(*m_data, pbmImage, MaskSource{pbmMask, CLR_NONE}) : -1;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return m_data ? AddImages(*m_data, pbmImage, MaskSource{nullptr, crMask}) : -1;
}

BOOL CImageList::Remove(int nImage) {
  if (!m_data) return FALSE;
  Data& d = *m_data;
  // -1 empties the list without shrinking or clearing the strips; later Adds overwrite the old
  // cells.
  if (nImage == -1) {
    d.count = 0;
    return TRUE;
  }
  if (nImage < 0 || nImage >= d.count) return FALSE;
  // The images after it move one place to the left.
  for (cairo_surface_t* s : {d.ImageSurface(), d.MaskSurface()}) {
    if (!s) continue;
    cairo_surface_flush(s);
    // The shift reads from a snapshot copy, so the region being written is never also the region
    // being read.
    cairo_surface_t* copy = cairo_surface_create_similar_image(s, cairo_image_surface_get_format(s),
                                                               cairo_image_surface_get_width(s), d.cy);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, s, 0, 0);
    // SOURCE replaces pixels, including alpha and A1 bits, instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The clip covers cells nImage to count-2, and painting the copy offset by -cx fills them with
    // cells nImage+1 to count-1. Removing image 1 of 4 with cx 16 moves columns 32..63 to 16..47;
    // the last cell keeps its pixels but falls outside count.
    cairo_rectangle(cr, nImage * d.cx, 0, (d.count - nImage - 1) * d.cx, d.cy);
    cairo_clip(cr);
    cairo_set_source_surface(cr, copy, -d.cx, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(copy);
  }
  --d.count;
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
  if (!m_data) return CLR_NONE;
  // Answers the previous colour; CLR_NONE when the list does not exist.
  return std::exchange(m_data->bk, cr);
}

COLORREF CImageList::GetBkColor() const { return m_data ? m_data->bk : CLR_NONE; }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  tsr::DcData* dc = pDC ? pDC->GetData() : nullptr;
  // Fails when the DC has no cairo context or the index is outside 0..count-1.
  if (!m_data || !dc || !dc->cr || nImage < 0 || nImage >= m_data->count) return FALSE;
  Data& d = *m_data;
  cairo_surface_t* img = d.ImageSurface();
  cairo_surface_t* msk = d.MaskSurface();
  cairo_surface_flush(img);
  // The image on its own, transparent where its mask says so.
  cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.cx, d.cy);
  cairo_t* cr = cairo_create(one);
  // ILD_IMAGE draws the cell unmasked even when a mask exists.
  const bool masked = msk && !(nStyle & ILD_IMAGE);
  // ILD_MASK overrides the other styles: it paints black, then white through the mask bits, and
  // ignores the colour image.
  if (nStyle & ILD_MASK) {
    // The mask itself: black for the image, white for what shows through.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (msk) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_mask_surface(cr, msk, -nImage * d.cx, 0);
    }
  } else {
    // The strip is offset by -nImage*cx so the wanted cell lands at the origin of the cx by cy
    // surface, which clips away the rest.
    cairo_set_source_surface(cr, img, -nImage * d.cx, 0);
    cairo_paint(cr);
    if (masked) {
      // Pixels whose mask bit is set are cut to zero alpha with DEST_OUT when there is no
      // background colour or ILD_TRANSPARENT is given; otherwise they are painted in bk.
      const bool transparent = d.bk == CLR_NONE || (nStyle & ILD_TRANSPARENT);
      if (transparent) {
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
      } else {
        tsr::SetSourceColor(cr, d.bk);
      }
      cairo_mask_surface(cr, msk, -nImage * d.cx, 0);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    if (nStyle & (ILD_BLEND25 | ILD_BLEND50)) {
      // Selected or focused: the highlight laid over the image's own pixels.
      cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
      const COLORREF hl = ::GetSysColor(COLOR_HIGHLIGHT);
      // When both blend bits are set, the 50% strength wins.
      cairo_set_source_rgba(cr, GetRValue(hl) / 255.0, GetGValue(hl) / 255.0, GetBValue(hl) / 255.0,
                            (nStyle & ILD_BLEND50) ? 0.5 : 0.25);
      cairo_paint(cr);
    }
  }
  cairo_destroy(cr);
  // The DC state is saved so the source and path set here do not carry into later drawing; pt plus
  // dc->Dx() and dc->Dy() places both the source and the rectangle, so exactly cx by cy pixels are
  // filled.
  cairo_save(dc->cr);
  cairo_set_source_surface(dc->cr, one, pt.x + dc->Dx(), pt.y + dc->Dy());
  cairo_rectangle(dc->cr, pt.x + dc->Dx(), pt.y + dc->Dy(), d.cx, d.cy);
  cairo_fill(dc->cr);
  cairo_restore(dc->cr);
  // The temporary surface is destroyed only after the fill has used it.
  cairo_surface_destroy(one);
  return TRUE;
}
