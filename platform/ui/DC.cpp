/*
 * Provides a device-context layer on top of cairo. Each HDC is the address of a DcData, which
 * holds a cairo context on a surface, the current drawing state (font, pen, brush, colours,
 * origins, clip) and a stack of saved states. A registry of live DcData objects lets a raw handle
 * be checked before it is used. CDC wrappers link to a DcData in both directions, and FromHandle
 * makes a temporary wrapper that the DcData deletes along with itself. Drawing calls add the DC
 * offset to logical coordinates, build cairo paths and fill or stroke them with the selected brush
 * and pen, and every clip change rebuilds the cairo clip through ApplyClip.
 */
#include "platform/ui/DC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/ui/GdiInternal.h"
#include "platform/ui/WindowData.h"

namespace tsr {

namespace {

// Holds every DcData that has been constructed and not yet destroyed. The set is heap-allocated
// and never freed, so lookups still work while other statics are being torn down.
std::unordered_set<DcData*>& LiveDcs() {
  static auto* live = new std::unordered_set<DcData*>;
  return *live;
}

// Used on a copy of a state. It takes one extra reference on each selected object and replaces the
// shared clip pointer with a private copy, so the copy owns everything it points at. UnrefState
// undoes exactly this.
void RefState(DcState& st) {
  AddRef(st.font);
  AddRef(st.pen);
  AddRef(st.brush);
  if (st.clip) st.clip = cairo_region_copy(st.clip);
}

// Clears clip after destroying it, so calling this twice on the same state does not destroy the
// region twice.
void UnrefState(DcState& st) {
  Release(st.font);
  Release(st.pen);
  Release(st.brush);
  if (st.clip) cairo_region_destroy(st.clip);
  st.clip = nullptr;
}

// Normalises the rectangle first, so inverted corners still give a positive size. For example,
// (10,20)-(4,8) becomes x=4, y=8, w=6, h=12.
cairo_region_t* RectRegion(const RECT& r) {
  CRect c(r);
  c.NormalizeRect();
  const cairo_rectangle_int_t cr{c.left, c.top, c.Width(), c.Height()};
  return cairo_region_create_rectangle(&cr);
}

// Maps the rectangle count to a GDI region type: 0 gives NULLREGION, 1 gives SIMPLEREGION, and 2
// or more gives COMPLEXREGION.
int RegionType(const cairo_region_t* rgn) {
  const int n = cairo_region_num_rectangles(rgn);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// Registers itself first, so its handle is valid at once. It then starts with the default font,
// the stock black pen and the stock white brush.
DcData::DcData() {
  LiveDcs().insert(this);
  st.font = DefaultFont();
  st.pen = static_cast<PenObj*>(static_cast<GdiObj*>(::GetStockObject(BLACK_PEN)));
  st.brush = static_cast<BrushObj*>(static_cast<GdiObj*>(::GetStockObject(WHITE_BRUSH)));
}

// Leaves the registry first, so DcFromHandle stops resolving this handle before anything is torn
// down. A temporary wrapper from FromHandle is deleted here after its handle is cleared, so its
// own destructor finds no live DC. An owning wrapper that still points here only has its handle
// cleared. The context is destroyed before the surface, and the bitmap's selection count is
// dropped before its reference is released.
DcData::~DcData() {
  LiveDcs().erase(this);
  if (wrapper && tempWrapper) {
    wrapper->m_hDC = nullptr;
    delete wrapper;
  } else if (wrapper && wrapper->m_hDC == reinterpret_cast<HDC>(this)) {
    wrapper->m_hDC = nullptr;
  }
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
  if (bitmap) {
    --bitmap->selectedCount;
    Release(bitmap);
  }
  if (baseClip) cairo_region_destroy(baseClip);
  UnrefState(st);
  for (auto& s : saved) UnrefState(s);
}

// Takes its own reference on the new surface, so the caller keeps and releases its own. A fresh
// context has antialiasing off, which gives pixel fills hard edges. The new context has no clip,
// so callers follow this with ApplyClip. A null surface leaves cr null, and every drawing call
// checks for that.
void DcData::SetSurface(cairo_surface_t* s) {
  if (cr) cairo_destroy(cr);
  cr = nullptr;
  if (surface) cairo_surface_destroy(surface);
  surface = s ? cairo_surface_reference(s) : nullptr;
  if (surface) {
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
}

// Returns a new region that the caller must destroy. It is bounds intersected with the base clip
// and the state clip, in device coordinates without the origin. For example, bounds 0,0-100,50 and
// a clip of 80,40-200,200 give 80,40-100,50.
cairo_region_t* DcData::EffectiveClip() const {
  cairo_region_t* r = RectRegion(bounds);
  if (baseClip) cairo_region_intersect(r, baseClip);
  if (st.clip) cairo_region_intersect(r, st.clip);
  return r;
}

// Rebuilds the cairo clip from scratch, shifting each region rectangle by origin into surface
// coordinates. An empty region still adds a zero-size rectangle, so the clip shuts out all
// drawing. The winding rule makes the clip the union of the rectangles.
void DcData::ApplyClip() {
  if (!cr) return;
  cairo_reset_clip(cr);
  cairo_region_t* r = EffectiveClip();
  const int n = cairo_region_num_rectangles(r);
  cairo_new_path(cr);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rc;
    cairo_region_get_rectangle(r, i, &rc);
    cairo_rectangle(cr, rc.x + origin.x, rc.y + origin.y, rc.width, rc.height);
  }
  if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
  cairo_region_destroy(r);
}

// Adds a reference to the new object before releasing the old one, so reselecting the object
// already selected never lets its count reach zero in between. selectedCount tracks how many DCs
// hold a bitmap. Selecting a bitmap swaps in its surface, resizes bounds to it, resets origin and
// reapplies the clip. Regions do nothing here, because SelectObject sends them to SelectClipRgn.
void DcData::Select(GdiObj* obj) {
  switch (obj->kind) {
    case GdiKind::Font:
      AddRef(obj);
      Release(st.font);
      st.font = static_cast<FontObj*>(obj);
      break;
    case GdiKind::Pen:
      AddRef(obj);
      Release(st.pen);
      st.pen = static_cast<PenObj*>(obj);
      break;
    case GdiKind::Brush:
      AddRef(obj);
      Release(st.brush);
      st.brush = static_cast<BrushObj*>(obj);
      break;
    case GdiKind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(obj);
      AddRef(b);
      ++b->selectedCount;
      if (bitmap) {
        --bitmap->selectedCount;
        Release(bitmap);
      }
      bitmap = b;
      SetSurface(b->surface);
      bounds = CRect(0, 0, cairo_image_surface_get_width(b->surface), cairo_image_surface_get_height(b->surface));
      origin = POINT{0, 0};
      ApplyClip();
      break;
    }
    case GdiKind::Region: break;
  }
}

// Checks the pointer against the registry before any use, so a stale or foreign handle yields null
// without being dereferenced.
DcData* DcFromHandle(HDC h) {
  auto* d = reinterpret_cast<DcData*>(h);
  return (d && LiveDcs().count(d)) ? d : nullptr;
}

// cairo keeps coordinates in 24.8 fixed point: past 2^23 pixels they wrap
// around, and a fill lands somewhere else or nowhere. Callers give whatever
// int they have, as they may to GDI: the far end of a long row lies millions
// of pixels to one side. No surface comes near 2^22 pixels, so what is cut
// off there was never going to show.
void AddRectPath(DcData* dc, double left, double top, double right, double bottom) {
  // The width and height are computed from the clamped ends, after the DC offset is added, so both
  // corner and size stay within range. For example, left -10000000 and right 50 give x0 = -4194304
  // and a width of 4194354.
  auto cut = [](double v) { return std::clamp(v, -4194304.0, 4194304.0); };
  const double x0 = cut(left + dc->Dx()), x1 = cut(right + dc->Dx());
  const double y0 = cut(top + dc->Dy()), y1 = cut(bottom + dc->Dy());
  cairo_rectangle(dc->cr, x0, y0, x1 - x0, y1 - y0);
}

// The handle is simply the DcData address; DcFromHandle reverses it.
HDC NewDcHandle(DcData* data) { return reinterpret_cast<HDC>(data); }

// An unknown or dead handle maps to null, and deleting null does nothing.
void DeleteDcHandle(HDC h) { delete DcFromHandle(h); }

// Wraps an external surface in a new DC that the CDC owns. It refuses if the CDC already holds a
// handle or if any size or dpi is not positive. Bounds come from cx and cy, not from the surface's
// own size.
BOOL AttachSurfaceDC(CDC& dc, cairo_surface_t* surface, int cx, int cy, int dpi, bool printing) {
  if (dc.m_hDC || !surface || cx <= 0 || cy <= 0 || dpi <= 0) return FALSE;
  auto* d = new DcData;
  d->SetSurface(surface);
  d->bounds = CRect(0, 0, cx, cy);
  d->dpi = dpi;
  d->printing = printing;
  d->ApplyClip();
  dc.AttachData(d, true);
  return TRUE;
}

// Flushes pending cairo drawing so the file shows everything drawn so far. It fails if the DC has
// no surface or no path is given.
BOOL WriteDCToPng(const CDC& dc, const char* path) {
  DcData* d = dc.GetData();
  if (!d || !d->surface || !path) return FALSE;
  cairo_surface_flush(d->surface);
  return cairo_surface_write_to_png(d->surface, path) == CAIRO_STATUS_SUCCESS;
}

}  // namespace tsr

using namespace tsr;

// ---- CDC: handles and state ----------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC* TsrDCFromHandle(HDC hDC) { return CDC::FromHandle(hDC); }

CDC::CDC() = default;

// An owning wrapper deletes its DC, and the DC's destructor then clears m_hDC. A non-owning
// wrapper only unhooks itself, so the DC never reaches back into a freed wrapper.
CDC::~CDC() {
  if (m_pData && m_bOwnsDC) DeleteDcHandle(m_hDC);
  else if (DcData* d = DcFromHandle(m_hDC); d && d->wrapper == this) d->wrapper = nullptr;
}

// Links wrapper and data both ways and marks the wrapper as permanent. FromHandle sets tempWrapper
// afterwards for the wrappers it creates.
void CDC::AttachData(DcData* pData, bool bOwns) {
  m_pData = pData;
  m_hDC = m_hAttribDC = NewDcHandle(pData);
  m_bOwnsDC = bOwns;
  pData->wrapper = this;
  pData->tempWrapper = false;
}

// Reuses the DC's current wrapper if there is one. Otherwise it creates a non-owning wrapper that
// lives until the DcData is destroyed. An unknown handle gives null.
CDC* CDC::FromHandle(HDC hDC) {
  DcData* d = DcFromHandle(hDC);
  if (!d) return nullptr;
  if (!d->wrapper) {
    auto* w = new CDC;
    w->AttachData(d, false);
    d->tempWrapper = true;
  }
  return d->wrapper;
}

// Taking ownership of a handle first deletes any temporary wrapper. Its handle and data are
// cleared beforehand, so its destructor neither deletes the DC nor unlinks the new wrapper.
BOOL CDC::Attach(HDC hDC) {
  DcData* d = DcFromHandle(hDC);
  if (!d || m_hDC) return FALSE;
  if (d->wrapper && d->tempWrapper) {
    d->wrapper->m_hDC = nullptr;
    d->wrapper->m_pData = nullptr;
    delete d->wrapper;
  }
  AttachData(d, true);
  return TRUE;
}

// Gives up the handle without destroying the DC. The DC is unlinked only if this object is its
// current wrapper.
HDC CDC::Detach() {
  HDC h = m_hDC;
  if (DcData* d = DcFromHandle(h); d && d->wrapper == this) d->wrapper = nullptr;
  m_hDC = m_hAttribDC = nullptr;
  m_pData = nullptr;
  m_bOwnsDC = false;
  return h;
}

// The memory flag is what later lets SelectObject accept bitmaps. The dpi comes from pDC when it
// has data, and otherwise keeps the DcData default.
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  if (m_hDC) return FALSE;
  auto* d = new DcData;
  d->memory = true;
  if (pDC && pDC->m_pData) d->dpi = pDC->m_pData->dpi;
  // Like Windows' memory DC, it starts with a one-pixel bitmap.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  // SetSurface takes its own reference, so the local one is dropped on the next line.
  d->SetSurface(s);
  cairo_surface_destroy(s);
  d->bounds = CRect(0, 0, 1, 1);
  d->ApplyClip();
  AttachData(d, true);
  return TRUE;
}

// Ownership is read before Detach, because Detach resets m_bOwnsDC.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  HDC h = m_hDC;
  const bool owns = m_bOwnsDC;
  Detach();
  if (owns) DeleteDcHandle(h);
  return TRUE;
}

BOOL CDC::IsPrinting() const { return m_pData && m_pData->printing; }

// Saves only the drawing state, not the bitmap, surface or bounds. It returns the 1-based depth:
// the first save returns 1.
int CDC::SaveDC() {
  if (!m_pData) return 0;
  DcState copy = m_pData->st;
  RefState(copy);
  m_pData->saved.push_back(copy);
  return static_cast<int>(m_pData->saved.size());
}

// A negative argument counts back from the top: -1 with three saves gives target 3. The chosen
// entry moves into st with its references and is not re-referenced. Deeper entries are released,
// and the stack is cut to target-1, so restoring 2 of 3 leaves one saved state.
BOOL CDC::RestoreDC(int nSavedDC) {
  if (!m_pData) return FALSE;
  auto& saved = m_pData->saved;
  const int n = static_cast<int>(saved.size());
  const int target = nSavedDC < 0 ? n + nSavedDC + 1 : nSavedDC;
  if (target < 1 || target > n) return FALSE;
  UnrefState(m_pData->st);
  m_pData->st = saved[static_cast<size_t>(target - 1)];
  for (int i = target; i < n; ++i) UnrefState(saved[static_cast<size_t>(i)]);
  saved.resize(static_cast<size_t>(target - 1));
  m_pData->ApplyClip();
  return TRUE;
}

// Sizes in millimetres are pixels*25.4/dpi with MulDiv rounding: 960 pixels at 96 dpi gives 254.
int CDC::GetDeviceCaps(int nIndex) const {
  if (!m_pData) return 0;
  const CRect b(m_pData->bounds);
  switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_pData->dpi;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES:
    case PHYSICALWIDTH: return b.Width();
    case VERTRES:
    case PHYSICALHEIGHT: return b.Height();
    case HORZSIZE: return MulDiv(b.Width(), 254, m_pData->dpi * 10);
    case VERTSIZE: return MulDiv(b.Height(), 254, m_pData->dpi * 10);
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

// ---- CDC: objects ----------------------------------------------------------------------------------------
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
  // Returns the object previously selected of the same kind. Deleted objects are refused, and
  // bitmaps are refused unless this is a memory DC. For a region, the clip result type is returned
  // cast to a handle.
  GdiObj* obj = ObjFromHandle(hObject);
  if (!m_pData || !obj || obj->deleted) return nullptr;
  HGDIOBJ old = nullptr;
  switch (obj->kind) {
    case GdiKind::Font: old = static_cast<GdiObj*>(m_pData->st.font); break;
    case GdiKind::Pen: old = static_cast<GdiObj*>(m_pData->st.pen); break;
    case GdiKind::Brush: old = static_cast<GdiObj*>(m_pData->st.brush); break;
    case GdiKind::Bitmap:
      if (!m_pData->memory) return nullptr;
      old = static_cast<GdiObj*>(m_pData->bitmap);
      break;
    case GdiKind::Region: {
      CRgn* r = CRgn::FromHandle(static_cast<HRGN>(hObject));
      return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(r)));
    }
  }
  m_pData->Select(obj);
  return old;
}

void TsrAdoptGdiObject(CGdiObject* wrapper);

// Each typed overload passes the wrapper to TsrAdoptGdiObject and selects its handle. It then maps
// the previous handle back to a wrapper of the same class. A null wrapper gives null.
CFont* CDC::SelectObject(CFont* pFont) {
  TsrAdoptGdiObject(pFont);
  return pFont ? CFont::FromHandle(static_cast<HFONT>(SelectObject(pFont->m_hObject))) : nullptr;
}
CPen* CDC::SelectObject(CPen* pPen) {
  TsrAdoptGdiObject(pPen);
  return pPen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pPen->m_hObject))) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
  TsrAdoptGdiObject(pBrush);
  return pBrush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(pBrush->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  TsrAdoptGdiObject(pBitmap);
  return pBitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(pBitmap->m_hObject))) : nullptr;
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  TsrAdoptGdiObject(pObject);
  return pObject ? CGdiObject::FromHandle(SelectObject(pObject->m_hObject)) : nullptr;
}
// Returns a region type, not an object, as SelectClipRgn does.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

// An unknown stock index gives a null handle and selects nothing.
CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ h = ::GetStockObject(nIndex);
  return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

// Wraps the selected object's handle; with no DC the result is null.
CFont* CDC::GetCurrentFont() const {
  return m_pData ? CFont::FromHandle(reinterpret_cast<HFONT>(static_cast<GdiObj*>(m_pData->st.font))) : nullptr;
}
CPen* CDC::GetCurrentPen() const {
  return m_pData ? CPen::FromHandle(reinterpret_cast<HPEN>(static_cast<GdiObj*>(m_pData->st.pen))) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
  return m_pData ? CBrush::FromHandle(reinterpret_cast<HBRUSH>(static_cast<GdiObj*>(m_pData->st.brush))) : nullptr;
}
CBitmap* CDC::GetCurrentBitmap() const {
  return (m_pData && m_pData->bitmap)
             ? CBitmap::FromHandle(reinterpret_cast<HBITMAP>(static_cast<GdiObj*>(m_pData->bitmap)))
             : nullptr;
}

// ---- CDC: attributes ---------------------------------------------------------------------------------------
#define TSR_DC_SWAP(field, value) \
  if (!m_pData) return {};        \
  auto old = m_pData->st.field;   \
  m_pData->st.field = value;      \
  return old;

// The setters return the previous value through TSR_DC_SWAP. With no DC attached they return a
// value-initialised result, which is 0.
COLORREF CDC::SetTextColor(COLORREF crColor){TSR_DC_SWAP(textColor, crColor)} COLORREF CDC::GetTextColor() const {
  return m_pData ? m_pData->st.textColor : 0;
}
COLORREF CDC::SetBkColor(COLORREF crColor){TSR_DC_SWAP(bkColor, crColor)} COLORREF CDC::GetBkColor() const {
  return m_pData ? m_pData->st.bkColor : 0;
}
// Only OPAQUE and TRANSPARENT are accepted. Any other value returns 0 and leaves the mode
// unchanged.
int CDC::SetBkMode(int nBkMode) {
  if (nBkMode != OPAQUE && nBkMode != TRANSPARENT) return 0;
  TSR_DC_SWAP(bkMode, nBkMode)
}
int CDC::GetBkMode() const { return m_pData ? m_pData->st.bkMode : 0; }
UINT CDC::SetTextAlign(UINT nFlags){TSR_DC_SWAP(textAlign, nFlags)} UINT CDC::GetTextAlign() const {
  return m_pData ? m_pData->st.textAlign : 0;
}
// The mode is only stored here; no drawing call shown reads rop2.
int CDC::SetROP2(int nDrawMode) { TSR_DC_SWAP(rop2, nDrawMode) }
int CDC::GetROP2() const { return m_pData ? m_pData->st.rop2 : 0; }

// Changes only the stored origin. Later drawing and coordinate conversions pick it up through
// ToDevice and DPtoLP.
CPoint CDC::SetViewportOrg(int x, int y) {
  if (!m_pData) return CPoint();
  const CPoint old(m_pData->st.viewportOrg);
  m_pData->st.viewportOrg = POINT{x, y};
  return old;
}

// Returns the origin as it was before the offset, like SetViewportOrg.
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  const CPoint old = GetViewportOrg();
  SetViewportOrg(old.x + nWidth, old.y + nHeight);
  return old;
}

CPoint CDC::GetViewportOrg() const { return m_pData ? CPoint(m_pData->st.viewportOrg) : CPoint(); }

CPoint CDC::SetWindowOrg(int x, int y) {
  if (!m_pData) return CPoint();
  const CPoint old(m_pData->st.windowOrg);
  m_pData->st.windowOrg = POINT{x, y};
  return old;
}

CPoint CDC::GetWindowOrg() const { return m_pData ? CPoint(m_pData->st.windowOrg) : CPoint(); }

// Each point is converted in place through ToDevice; nCount points must be readable and writable.
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const {
  if (!m_pData) return;
  for (int i = 0; i < nCount; ++i) lpPoints[i] = m_pData->ToDevice(lpPoints[i].x, lpPoints[i].y);
}

// Treats the RECT as two POINTs, left/top then right/bottom, which relies on the RECT's field
// order.
void CDC::LPtoDP(LPRECT lpRect) const { LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2); }

// Computes device minus viewport origin plus window origin. With viewport (10,0) and window
// (100,0), device x 15 becomes logical 105.
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const {
  if (!m_pData) return;
  const auto& st = m_pData->st;
  for (int i = 0; i < nCount; ++i) {
    lpPoints[i].x = lpPoints[i].x - st.viewportOrg.x + st.windowOrg.x;
    lpPoints[i].y = lpPoints[i].y - st.viewportOrg.y + st.windowOrg.y;
  }
}

void CDC::DPtoLP(LPRECT lpRect) const { DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2); }

// ---- CDC: filling ------------------------------------------------------------------------------------------
namespace {

// Builds one 8x8 alpha tile with 255 where the hatch line passes. HS_FDIAGONAL sets (0,0) through
// (7,7), and an unknown style gives an empty tile. The flush before writing and mark_dirty after
// are what cairo needs around direct pixel access. The caller destroys the result.
cairo_surface_t* HatchMask(int style) {
  cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  cairo_surface_flush(m);
  unsigned char* p = cairo_image_surface_get_data(m);
  const int stride = cairo_image_surface_get_stride(m);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (style) {
        case HS_HORIZONTAL: on = y == 7; break;
        case HS_VERTICAL: on = x == 7; break;
        case HS_FDIAGONAL: on = x == y; break;
        case HS_BDIAGONAL: on = x == 7 - y; break;
        case HS_CROSS: on = x == 7 || y == 7; break;
        case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
        default: break;
      }
      p[y * stride + x] = on ? 255 : 0;
    }
  cairo_surface_mark_dirty(m);
  return m;
}

// Fills the current path of the DC's cairo context with a brush; the path is consumed.
void FillPathWithBrush(DcData* dc, BrushObj* brush) {
  // Solid brushes fill directly. Other brushes clip to the path inside a save/restore and paint
  // through it. Every tiled source is translated by -origin, so tile (0,0) sits at the DC origin
  // rather than at the surface corner. A colour pattern is painted as is. A one-bit pattern paints
  // the text colour, then the background colour through the pattern. A hatch paints the background
  // only when the mode is OPAQUE, then the brush colour through the hatch tile.
  cairo_t* cr = dc->cr;
  if (!brush || brush->lb.lbStyle == BS_NULL) {
    cairo_new_path(cr);
    return;
  }
  if (brush->lb.lbStyle == BS_SOLID) {
    SetSourceColor(cr, brush->lb.lbColor);
    cairo_fill(cr);
    return;
  }
  cairo_save(cr);
  cairo_clip(cr);
  cairo_surface_t* mask = nullptr;
  COLORREF fg = 0;
  if (brush->lb.lbStyle == BS_PATTERN && brush->pattern && !brush->monoPattern) {
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(brush->pattern);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -dc->origin.x, -dc->origin.y);
    cairo_pattern_set_matrix(pat, &m);
    cairo_set_source(cr, pat);
    cairo_paint(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
    return;
  }
  if (brush->lb.lbStyle == BS_PATTERN && brush->pattern) {
    // One-bit pattern: clear bits in the text colour, set bits in the background colour.
    SetSourceColor(cr, dc->st.textColor);
    cairo_paint(cr);
    mask = cairo_surface_reference(brush->pattern);
    fg = dc->st.bkColor;
  } else {
    if (dc->st.bkMode == OPAQUE) {
      SetSourceColor(cr, dc->st.bkColor);
      cairo_paint(cr);
    }
    mask = HatchMask(static_cast<int>(brush->lb.lbHatch));
    fg = brush->lb.lbColor;
  }
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -dc->origin.x, -dc->origin.y);
  cairo_pattern_set_matrix(pat, &m);
  SetSourceColor(cr, fg);
  cairo_mask(cr, pat);
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(mask);
  cairo_restore(cr);
}

// Normalises before the emptiness test, so inverted rectangles still fill; an empty one returns
// before touching the context.
void FillRectWithColor(DcData* dc, CRect r, COLORREF c) {
  r.NormalizeRect();
  if (r.IsRectEmpty()) return;
  SetSourceColor(dc->cr, c);
  AddRectPath(dc, r);
  cairo_fill(dc->cr);
}

// A pen width of 0, or a missing pen, counts as 1, so thin pens always draw one pixel wide.
bool PenVisible(const DcData* dc) { return dc->st.pen && (dc->st.pen->lp.lopnStyle & PS_STYLE_MASK) != PS_NULL; }
int PenWidth(const DcData* dc) { return std::max<int>(1, dc->st.pen ? dc->st.pen->lp.lopnWidth.x : 1); }

// The pixels a one-pixel pen sets between two points, the end point excluded.
void PixelLine(DcData* dc, int x0, int y0, int x1, int y1) {
  // Solid horizontal and vertical lines become a single rectangle. For (10,5) to (3,5), sx is -1,
  // so left is 4 and the width of 7 covers x 4..10, leaving out end point 3. dy is stored
  // negative, so top - dy adds the height. Every other line uses Bresenham's stepping and stops
  // before the end point. n counts the pixels visited to drive the style pattern; PS_DASH, for
  // example, is 6 on and 2 off. All pixels go into one path and one fill.
  const UINT style = dc->st.pen->lp.lopnStyle & PS_STYLE_MASK;
  cairo_t* cr = dc->cr;
  SetSourceColor(cr, dc->st.pen->lp.lopnColor);
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  if (style == PS_SOLID || style == PS_INSIDEFRAME) {
    if (y0 == y1) {
      const int l = std::min(x0, x1 - sx + (sx > 0 ? 0 : 0));
      const int left = sx > 0 ? x0 : x1 + 1;
      (void)l;
      AddRectPath(dc, left, y0, static_cast<double>(left) + dx, y0 + 1.0);
      cairo_fill(cr);
      return;
    }
    if (x0 == x1) {
      const int top = sy > 0 ? y0 : y1 + 1;
      AddRectPath(dc, x0, top, x0 + 1.0, static_cast<double>(top) - dy);
      cairo_fill(cr);
      return;
    }
  }
  int err = dx + dy;
  int x = x0, y = y0, n = 0;
  while (!(x == x1 && y == y1)) {
    bool on = true;
    switch (style) {
      case PS_DOT: on = n % 2 == 0; break;
      case PS_DASH: on = n % 8 < 6; break;
      case PS_DASHDOT: on = n % 12 < 6 || n % 12 == 8; break;
      case PS_DASHDOTDOT: on = n % 14 < 6 || n % 14 == 8 || n % 14 == 10; break;
      default: break;
    }
    if (on) cairo_rectangle(cr, x + dc->Dx(), y + dc->Dy(), 1, 1);
    ++n;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  cairo_fill(cr);
}

// The +0.5 centres the stroke on pixel centres, and round caps close the ends. save/restore keeps
// the width and cap from leaking into later strokes.
void WideLine(DcData* dc, int x0, int y0, int x1, int y1) {
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  SetSourceColor(cr, dc->st.pen->lp.lopnColor);
  cairo_set_line_width(cr, PenWidth(dc));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0 + dc->Dx() + 0.5, y0 + dc->Dy() + 0.5);
  cairo_line_to(cr, x1 + dc->Dx() + 0.5, y1 + dc->Dy() + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// An invisible pen just discards the path, so the next path does not inherit it.
void StrokePath(DcData* dc) {
  cairo_t* cr = dc->cr;
  if (!PenVisible(dc)) {
    cairo_new_path(cr);
    return;
  }
  SetSourceColor(cr, dc->st.pen->lp.lopnColor);
  cairo_set_line_width(cr, PenWidth(dc));
  cairo_stroke(cr);
}

}  // namespace

// Without a context nothing happens, not even the background colour change.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  if (!m_pData || !m_pData->cr || !lpRect) return;
  // As with the framework's own, the DC keeps the colour as its background colour.
  SetBkColor(clr);
  FillRectWithColor(m_pData, CRect(lpRect), clr);
}

// cx and cy are a width and a height, not a right and a bottom.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  const CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, clr);
}

// Checks that the handle really refers to a brush. Unlike the other fills the rectangle is not
// normalised, so an inverted rectangle counts as empty and draws nothing.
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  if (!m_pData || !m_pData->cr || !lpRect || !pBrush) return;
  auto* b = static_cast<BrushObj*>(ObjFromHandle(pBrush->m_hObject));
  if (!b || b->kind != GdiKind::Brush) return;
  CRect r(lpRect);
  if (r.IsRectEmpty()) return;
  AddRectPath(m_pData, r);
  FillPathWithBrush(m_pData, b);
}

// The left and right sides skip the top and bottom rows, so no corner is filled twice. For
// 0,0-10,5, the top is row 0, the bottom is row 4, and the sides cover rows 1..3.
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  if (!lpRect) return;
  const CRect r(lpRect);
  if (r.IsRectEmpty()) return;
  const CRect sides[] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                         {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (const CRect& s : sides) FillRect(&s, pBrush);
}

// The difference operator with white gives 255 minus each channel. save/restore puts the operator
// back afterwards.
void CDC::InvertRect(LPCRECT lpRect) {
  if (!m_pData || !m_pData->cr || !lpRect) return;
  CRect r(lpRect);
  r.NormalizeRect();
  cairo_t* cr = m_pData->cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  AddRectPath(m_pData, r);
  cairo_fill(cr);
  cairo_restore(cr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}

// The top and left strips stop one pixel short, so the bottom-right colour owns both far corners.
// With cx=10, the top covers x..x+8 and the right column at x+9 runs the full height.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

// Any ROP not listed is treated as a copy of the current brush. PATINVERT fills the brush with the
// difference operator inside a save/restore.
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  if (!m_pData || !m_pData->cr) return FALSE;
  CRect r(x, y, x + nWidth, y + nHeight);
  r.NormalizeRect();
  cairo_t* cr = m_pData->cr;
  switch (dwRop) {
    case BLACKNESS: FillRectWithColor(m_pData, r, RGB(0, 0, 0)); return TRUE;
    case WHITENESS: FillRectWithColor(m_pData, r, RGB(255, 255, 255)); return TRUE;
    case DSTINVERT: InvertRect(&r); return TRUE;
    case PATINVERT: {
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      AddRectPath(m_pData, r);
      FillPathWithBrush(m_pData, m_pData->st.brush);
      cairo_restore(cr);
      return TRUE;
    }
    default:
      AddRectPath(m_pData, r);
      FillPathWithBrush(m_pData, m_pData->st.brush);
      return TRUE;
  }
}

// ROPs that ignore the source go to PatBlt. The source is flushed so its latest drawing is read.
// The source is placed so that source point (sx,sy) lands on destination (dx,dy), and only the
// destination rectangle is filled. Copy mode uses the SOURCE operator, which replaces destination
// pixels inside that rectangle. The three other ROPs map to the cairo difference, multiply and
// lighten operators.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  if (!m_pData || !m_pData->cr) return FALSE;
  if (dwRop == PATCOPY || dwRop == BLACKNESS || dwRop == WHITENESS || dwRop == DSTINVERT || dwRop == PATINVERT)
    return PatBlt(x, y, nWidth, nHeight, dwRop);
  DcData* src = pSrcDC ? pSrcDC->m_pData : nullptr;
  if (!src || !src->surface) return FALSE;
  cairo_surface_flush(src->surface);
  cairo_t* cr = m_pData->cr;
  cairo_save(cr);
  switch (dwRop) {
    case SRCINVERT: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    case SRCAND: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case SRCPAINT: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;
    default: cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); break;
  }
  const int dx = x + m_pData->Dx(), dy = y + m_pData->Dy();
  const int sx = xSrc + src->Dx(), sy = ySrc + src->Dy();
  cairo_surface_t* from = src->surface;
  cairo_surface_t* colours = nullptr;
  if (cairo_image_surface_get_format(from) == CAIRO_FORMAT_A1) {
    // A monochrome source takes this DC's colours: the background colour for
    // set bits, the text colour for clear ones.
    colours = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(from),
                                         cairo_image_surface_get_height(from));
    cairo_t* c = cairo_create(colours);
    SetSourceColor(c, m_pData->st.textColor);
    cairo_paint(c);
    SetSourceColor(c, m_pData->st.bkColor);
    cairo_mask_surface(c, from, 0, 0);
    cairo_destroy(c);
    from = colours;
  }
  cairo_set_source_surface(cr, from, static_cast<double>(dx) - sx, static_cast<double>(dy) - sy);
  AddRectPath(m_pData, x, y, static_cast<double>(x) + nWidth, static_cast<double>(y) + nHeight);
  cairo_fill(cr);
  cairo_restore(cr);
  if (colours) cairo_surface_destroy(colours);
  return TRUE;
}

// The point must lie inside bounds in device space, and is then shifted by origin into surface
// pixels. Only RGB24 surfaces can be read. The native 32-bit xRGB word is reordered into a
// COLORREF.
COLORREF CDC::GetPixel(int x, int y) const {
  if (!m_pData || !m_pData->surface) return CLR_INVALID;
  const POINT d = m_pData->ToDevice(x, y);
  if (!CRect(m_pData->bounds).PtInRect(d)) return CLR_INVALID;
  cairo_surface_t* s = m_pData->surface;
  cairo_surface_flush(s);
  const int px = d.x + m_pData->origin.x, py = d.y + m_pData->origin.y;
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(s) || py >= cairo_image_surface_get_height(s) ||
      cairo_image_surface_get_format(s) != CAIRO_FORMAT_RGB24)
    return CLR_INVALID;
  const auto* row = cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s);
  std::uint32_t v;
  std::memcpy(&v, row + px * 4, 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Returns the requested colour, not the colour read back.
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
  if (!m_pData || !m_pData->cr) return CLR_INVALID;
  FillRectWithColor(m_pData, CRect(x, y, x + 1, y + 1), crColor);
  return crColor;
}

// ---- CDC: lines and shapes ---------------------------------------------------------------------------------------
CPoint CDC::MoveTo(int x, int y) {
  // Only records the position; LineTo and the TA_UPDATECP text path read it.
  if (!m_pData) return CPoint();
  const CPoint old(m_pData->st.pos);
  m_pData->st.pos = POINT{x, y};
  return old;
}

// The current position moves even when nothing is drawn, for example with no context or an
// invisible pen. Lines one pixel wide leave out their end point.
BOOL CDC::LineTo(int x, int y) {
  if (!m_pData) return FALSE;
  const POINT from = m_pData->st.pos;
  m_pData->st.pos = POINT{x, y};
  if (!m_pData->cr || !PenVisible(m_pData)) return TRUE;
  if (PenWidth(m_pData) <= 1) PixelLine(m_pData, from.x, from.y, x, y);
  else WideLine(m_pData, from.x, from.y, x, y);
  return TRUE;
}

CPoint CDC::GetCurrentPosition() const { return m_pData ? CPoint(m_pData->st.pos) : CPoint(); }

// Draws through MoveTo and LineTo, then restores the current position, because a polyline must not
// change it. Only thin pens get the extra end pixel.
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
  if (!lpPoints || nCount < 2) return FALSE;
  const POINT saved = m_pData ? m_pData->st.pos : POINT{};
  MoveTo(lpPoints[0]);
  for (int i = 1; i < nCount; ++i) LineTo(lpPoints[i]);
  // Windows also sets the last point of a polyline.
  if (m_pData && PenVisible(m_pData) && PenWidth(m_pData) <= 1)
    FillRectWithColor(
        m_pData,
        CRect(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y, lpPoints[nCount - 1].x + 1, lpPoints[nCount - 1].y + 1),
        m_pData->st.pen->lp.lopnColor);
  if (m_pData) m_pData->st.pos = saved;
  return TRUE;
}

// The pen is drawn inside the rectangle as four bands of the pen's width, after the brush fills
// the interior. For 0,0-10,10 with width 2, the fill covers 2,2-8,8, the bands cover rows 0-1 and
// 8-9, and the side bands cover rows 2..7.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  if (!m_pData || !m_pData->cr) return FALSE;
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  if (!PenVisible(m_pData)) {
    // Without a pen the filled area is one pixel smaller on the right and at the bottom.
    r.right -= 1;
    r.bottom -= 1;
    if (r.IsRectEmpty()) return TRUE;
    AddRectPath(m_pData, r);
    FillPathWithBrush(m_pData, m_pData->st.brush);
    return TRUE;
  }
  const int w = PenWidth(m_pData);
  CRect inner = r;
  inner.DeflateRect(w, w);
  if (!inner.IsRectEmpty()) {
    AddRectPath(m_pData, inner);
    FillPathWithBrush(m_pData, m_pData->st.brush);
  }
  const COLORREF c = m_pData->st.pen->lp.lopnColor;
  FillRectWithColor(m_pData, CRect(r.left, r.top, r.right, r.top + w), c);
  FillRectWithColor(m_pData, CRect(r.left, r.bottom - w, r.right, r.bottom), c);
  FillRectWithColor(m_pData, CRect(r.left, r.top + w, r.left + w, r.bottom - w), c);
  FillRectWithColor(m_pData, CRect(r.right - w, r.top + w, r.right, r.bottom - w), c);
  return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

namespace {
// Corner diameters are clamped to the rectangle, and a zero radius gives a plain rectangle. Each
// corner is a unit arc drawn in a scaled space, so it comes out elliptical. cairo_arc joins each
// arc to the previous one with a straight line, giving the straight sides. save/restore undoes the
// scaling but keeps the path.
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double ew, double eh) {
  ew = std::min(ew, w);
  eh = std::min(eh, h);
  const double rx = ew / 2, ry = eh / 2;
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  corner(x + w - rx, y + ry, -M_PI / 2);
  corner(x + w - rx, y + h - ry, 0);
  corner(x + rx, y + h - ry, M_PI / 2);
  corner(x + rx, y + ry, M_PI);
  cairo_close_path(cr);
}
}  // namespace

// Inset by half a pixel and shrunk by one, so a one-pixel stroke lands on pixel centres inside the
// rectangle. The path is copied because filling consumes it, then put back for the stroke.
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (!m_pData || !m_pData->cr) return FALSE;
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  cairo_t* cr = m_pData->cr;
  const double x = r.left + m_pData->Dx(), y = r.top + m_pData->Dy();
  RoundRectPath(cr, x + 0.5, y + 0.5, r.Width() - 1, r.Height() - 1, x3, y3);
  cairo_path_t* path = cairo_copy_path(cr);
  FillPathWithBrush(m_pData, m_pData->st.brush);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  StrokePath(m_pData);
  return TRUE;
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point) {
  return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}

// Corner sizes equal to the full size make the rounded corners meet, giving an ellipse.
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  return RoundRect(r.left, r.top, r.right, r.bottom, r.Width(), r.Height());
}

BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

// Fills with the even-odd rule and then sets winding again. The path is copied because the fill
// consumes it, then appended again for the outline.
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
  if (!m_pData || !m_pData->cr || !lpPoints || nCount < 2) return FALSE;
  cairo_t* cr = m_pData->cr;
  cairo_new_path(cr);
  for (int i = 0; i < nCount; ++i)
    cairo_line_to(cr, lpPoints[i].x + m_pData->Dx() + 0.5, lpPoints[i].y + m_pData->Dy() + 0.5);
  cairo_close_path(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  FillPathWithBrush(m_pData, m_pData->st.brush);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  StrokePath(m_pData);
  return TRUE;
}

// ---- CDC: text -----------------------------------------------------------------------------------------------
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
  // Copies the metrics cached on the font object.
  if (!m_pData || !lpMetrics || !m_pData->st.font) return FALSE;
  *lpMetrics = m_pData->st.font->tm;
  return TRUE;
}

int CDC::GetTextFace(CString& rString) const {
  if (!m_pData || !m_pData->st.font) return 0;
  rString = m_pData->st.font->lf.lfFaceName;
  return rString.GetLength();
}

// Measures each character on its own, so pairs are never kerned. lpBuffer must hold
// nLastChar-nFirstChar+1 entries.
BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
  if (!m_pData || !lpBuffer || nLastChar < nFirstChar) return FALSE;
  for (UINT c = nFirstChar; c <= nLastChar; ++c) {
    const wchar_t ch = static_cast<wchar_t>(c);
    lpBuffer[c - nFirstChar] = MeasureText(m_pData->st.font, &ch, 1);
  }
  return TRUE;
}

// The height is always the font's tmHeight, whatever the string holds.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  if (!m_pData || !m_pData->st.font) return CSize();
  return CSize(MeasureText(m_pData->st.font, lpszString, nCount), m_pData->st.font->tm.tmHeight);
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

namespace {

// Text output shared by TextOut and ExtTextOut: alignment, current position
// and the opaque background of the text cell.
BOOL OutputText(CDC& dc, DcData* d, int x, int y, LPCTSTR text, int count, const int* dx) {
  // With dx given, the width is the sum of the advances; otherwise the run is measured. TA_CENTER
  // includes the TA_RIGHT bit, and TA_BASELINE includes TA_BOTTOM, so the equality tests must come
  // first. Centring x=100 with width 40 gives left 80. With TA_UPDATECP the position moves even
  // without a context: to the left edge when the TA_RIGHT bit is set, which TA_CENTER also has,
  // and otherwise to the right edge. An opaque mode fills the whole text cell, and dx draws each
  // character at its own advance.
  if (!d || !d->st.font || count < 0) return FALSE;
  const TEXTMETRIC& tm = d->st.font->tm;
  int width = 0;
  if (dx)
    for (int i = 0; i < count; ++i) width += dx[i];
  else width = MeasureText(d->st.font, text, count);
  const UINT align = d->st.textAlign;
  if (align & TA_UPDATECP) {
    x = d->st.pos.x;
    y = d->st.pos.y;
  }
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) top = y - tm.tmAscent;
  else if (align & TA_BOTTOM) top = y - tm.tmHeight;
  if (align & TA_UPDATECP) d->st.pos.x = (align & TA_RIGHT) ? left : left + width;
  if (!d->cr) return TRUE;
  if (d->st.bkMode == OPAQUE) FillRectWithColor(d, CRect(left, top, left + width, top + tm.tmHeight), d->st.bkColor);
  if (dx) {
    int pos = left;
    for (int i = 0; i < count; ++i) {
      DrawTextRun(d, pos, top, text + i, 1);
      pos += dx[i];
    }
  } else {
    DrawTextRun(d, left, top, text, count);
  }
  (void)dc;
  return TRUE;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
  return OutputText(*this, m_pData, x, y, lpszString, nCount, nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }

// ETO_OPAQUE fills the rectangle even when there is no text. ETO_CLIPPED narrows the existing clip
// within a save/restore for this call only.
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths) {
  if (!m_pData) return FALSE;
  if (lpRect && (nOptions & ETO_OPAQUE) && m_pData->cr) FillRectWithColor(m_pData, CRect(lpRect), m_pData->st.bkColor);
  if (!nCount) return TRUE;
  const bool clip = lpRect && (nOptions & ETO_CLIPPED) && m_pData->cr;
  if (clip) {
    cairo_save(m_pData->cr);
    CRect r(lpRect);
    r.NormalizeRect();
    AddRectPath(m_pData, r);
    cairo_clip(m_pData->cr);
  }
  const BOOL ok = OutputText(*this, m_pData, x, y, lpszString, static_cast<int>(nCount), lpDxWidths);
  if (clip) cairo_restore(m_pData->cr);
  return ok;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
  return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()), lpDxWidths);
}

namespace {

// With no stops, tabs fall on multiples of defaultTab from origin, and always strictly after pos.
// With origin 0 and a step of 64, pos 70 and pos 64 both give 128. A single stop is a repeat
// interval. Several stops are positions measured from origin, and the first one past pos is used.
int NextTabStop(int pos, int origin, int nTabPositions, const int* stops, int defaultTab) {
  const int rel = pos - origin;
  if (nTabPositions <= 0 || !stops) return origin + (rel / defaultTab + 1) * defaultTab;
  if (nTabPositions == 1) {
    const int step = stops[0] > 0 ? stops[0] : defaultTab;
    return origin + (rel / step + 1) * step;
  }
  for (int i = 0; i < nTabPositions; ++i)
    if (stops[i] > rel) return origin + stops[i];
  // Past the last stop a tab is as wide as a space would be: one more pixel at least.
  return pos + 1;
}

// Walks the tab-separated pieces of a string; draw is null for measuring.
int TabbedWalk(DcData* d, int x, int y, LPCTSTR text, int count, int nTabPositions, const int* stops, int origin,
               bool draw) {
  // The default tab is eight average character widths. The loop runs to count inclusive to emit
  // the final segment, which is not extended to a stop. An opaque background spans each segment
  // out to its tab stop. The result is the total advance from x.
  FontObj* f = d->st.font;
  const int defaultTab = 8 * std::max<int>(1, f->tm.tmAveCharWidth);
  int pos = x;
  int start = 0;
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != L'\t') continue;
    const int w = MeasureText(f, text + start, i - start);
    int end = pos + w;
    if (i < count) end = NextTabStop(end, origin, nTabPositions, stops, defaultTab);
    if (draw && d->cr) {
      if (d->st.bkMode == OPAQUE) FillRectWithColor(d, CRect(pos, y, end, y + f->tm.tmHeight), d->st.bkColor);
      DrawTextRun(d, pos, y, text + start, i - start);
    }
    pos = end;
    start = i + 1;
  }
  return pos - x;
}

}  // namespace

// The height of the returned size is one line of the font, whatever the string holds.
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
  if (!m_pData || !m_pData->st.font || nCount < 0) return CSize();
  const int w = TabbedWalk(m_pData, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin, true);
  return CSize(w, m_pData->st.font->tm.tmHeight);
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
  return TabbedTextOut(x, y, str.GetString(), str.GetLength(), nTabPositions, lpnTabStopPositions, nTabOrigin);
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const {
  if (!m_pData || !m_pData->st.font || nCount < 0) return CSize();
  // Measures from x 0 with tab origin 0, without drawing.
  const int w = TabbedWalk(m_pData, 0, 0, lpszString, nCount, nTabPositions, lpnTabStopPositions, 0, false);
  return CSize(w, m_pData->st.font->tm.tmHeight);
}

CSize CDC::GetTabbedTextExtent(const CString& str, int nTabPositions, LPINT lpnTabStopPositions) const {
  return GetTabbedTextExtent(str.GetString(), str.GetLength(), nTabPositions, lpnTabStopPositions);
}

// A negative count means the string is null-terminated. Prefix handling turns "A&&B&C" into
// "A&BC". Without DT_SINGLELINE only the text before the first line break is kept. Both ellipsis
// flags drop characters from the end until the text plus "..." fits. DT_CALCRECT sizes the
// rectangle to one line and returns without drawing. Vertical alignment applies only to single
// lines. Text alignment is forced to top-left during drawing and restored afterwards.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  if (!m_pData || !m_pData->st.font || !lpszString || !lpRect) return 0;
  if (nCount < 0) nCount = static_cast<int>(std::wcslen(lpszString));
  std::wstring text(lpszString, static_cast<size_t>(nCount));
  if (!(nFormat & DT_NOPREFIX)) {
    // "&&" is an ampersand; a single one marks the next letter as a mnemonic.
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'&' && i + 1 < text.size()) {
        ++i;
      }
      if (text[i] != L'&' || (i > 0 && text[i - 1] == L'&')) out += text[i];
    }
    text = out;
  }
  if (!(nFormat & DT_SINGLELINE)) {
    const size_t nl = text.find_first_of(L"\r\n");
    if (nl != std::wstring::npos) text.resize(nl);
  }
  FontObj* f = m_pData->st.font;
  const int height = f->tm.tmHeight;
  auto measure = [&](const std::wstring& s) {
    if (nFormat & DT_EXPANDTABS)
      return TabbedWalk(m_pData, 0, 0, s.data(), static_cast<int>(s.size()), 0, nullptr, 0, false);
    return MeasureText(f, s.data(), static_cast<int>(s.size()));
  };
  CRect r(lpRect);
  if (nFormat & DT_END_ELLIPSIS || nFormat & DT_PATH_ELLIPSIS) {
    if (measure(text) > r.Width()) {
      while (!text.empty() && measure(text + L"...") > r.Width()) text.pop_back();
      text += L"...";
    }
  }
  const int width = measure(text);
  if (nFormat & DT_CALCRECT) {
    lpRect->right = lpRect->left + width;
    lpRect->bottom = lpRect->top + height;
    return height;
  }
  int x = r.left;
  if (nFormat & DT_CENTER) x = r.left + (r.Width() - width) / 2;
  else if (nFormat & DT_RIGHT) x = r.right - width;
  int y = r.top;
  if (nFormat & DT_SINGLELINE) {
    if (nFormat & DT_VCENTER) y = r.top + (r.Height() - height) / 2;
    else if (nFormat & DT_BOTTOM) y = r.bottom - height;
  }
  if (!m_pData->cr) return height;
  const bool clip = !(nFormat & DT_NOCLIP);
  if (clip) {
    cairo_save(m_pData->cr);
    CRect c = r;
    c.NormalizeRect();
    AddRectPath(m_pData, c);
    cairo_clip(m_pData->cr);
  }
  const UINT oldAlign = m_pData->st.textAlign;
  m_pData->st.textAlign = TA_LEFT | TA_TOP;
  if (nFormat & DT_EXPANDTABS)
    TabbedWalk(m_pData, x, y, text.data(), static_cast<int>(text.size()), 0, nullptr, x, true);
  else OutputText(*this, m_pData, x, y, text.data(), static_cast<int>(text.size()), nullptr);
  m_pData->st.textAlign = oldAlign;
  if (clip) cairo_restore(m_pData->cr);
  return height;
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

// ---- CDC: clipping --------------------------------------------------------------------------------------------------
namespace {

// Pushes the new state clip into cairo, then reports the type of the effective clip.
int ClipResult(DcData* d) {
  d->ApplyClip();
  cairo_region_t* r = d->EffectiveClip();
  const int t = RegionType(r);
  cairo_region_destroy(r);
  return t;
}

// Converts both corners to device space and normalises, so clip rectangles are stored in device
// coordinates.
CRect DeviceRect(const DcData* d, int x1, int y1, int x2, int y2) {
  const POINT a = d->ToDevice(x1, y1), b = d->ToDevice(x2, y2);
  CRect r(a.x, a.y, b.x, b.y);
  r.NormalizeRect();
  return r;
}

}  // namespace

// A null state clip means no restriction, so the rectangle simply becomes the clip.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  if (!m_pData) return 0;
  cairo_region_t* r = RectRegion(DeviceRect(m_pData, x1, y1, x2, y2));
  if (m_pData->st.clip) {
    cairo_region_intersect(m_pData->st.clip, r);
    cairo_region_destroy(r);
  } else {
    m_pData->st.clip = r;
  }
  return ClipResult(m_pData);
}

int CDC::IntersectClipRect(LPCRECT lpRect) {
  return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Subtraction needs a starting region, so a null clip first becomes the whole of bounds.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  if (!m_pData) return 0;
  if (!m_pData->st.clip) m_pData->st.clip = RectRegion(m_pData->bounds);
  cairo_region_t* r = RectRegion(DeviceRect(m_pData, x1, y1, x2, y2));
  cairo_region_subtract(m_pData->st.clip, r);
  cairo_region_destroy(r);
  return ClipResult(m_pData);
}

int CDC::ExcludeClipRect(LPCRECT lpRect) {
  return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::SelectClipRgn(CRgn* pRgn) { return SelectClipRgn(pRgn, RGN_COPY); }

// RGN_COPY stores a copy of the region, so later changes to the CRgn do not reach the DC. A null
// or non-region handle clears the clip. The other modes need a region, and start from the whole of
// bounds when there is no clip yet. An unknown mode returns 0.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  if (!m_pData) return 0;
  cairo_region_t* src = nullptr;
  if (pRgn) {
    GdiObj* obj = ObjFromHandle(pRgn->m_hObject);
    if (obj && obj->kind == GdiKind::Region) src = static_cast<RegionObj*>(obj)->rgn;
  }
  DcState& st = m_pData->st;
  if (nMode == RGN_COPY) {
    if (st.clip) cairo_region_destroy(st.clip);
    st.clip = src ? cairo_region_copy(src) : nullptr;
    return ClipResult(m_pData);
  }
  if (!src) return 0;
  if (!st.clip) st.clip = RectRegion(m_pData->bounds);
  switch (nMode) {
    case RGN_AND: cairo_region_intersect(st.clip, src); break;
    case RGN_OR: cairo_region_union(st.clip, src); break;
    case RGN_XOR: cairo_region_xor(st.clip, src); break;
    case RGN_DIFF: cairo_region_subtract(st.clip, src); break;
    default: return 0;
  }
  return ClipResult(m_pData);
}

// Reports the bounding box of the effective clip, converted back to logical coordinates. An empty
// clip gives a zero box and NULLREGION.
int CDC::GetClipBox(LPRECT lpRect) const {
  if (!m_pData || !lpRect) return 0;
  cairo_region_t* r = m_pData->EffectiveClip();
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r, &e);
  const int t = RegionType(r);
  cairo_region_destroy(r);
  CRect box(e.x, e.y, e.x + e.width, e.y + e.height);
  DPtoLP(&box);
  *lpRect = box;
  return t;
}

// Tests the device-space point against the same effective clip used for drawing.
BOOL CDC::PtVisible(int x, int y) const {
  if (!m_pData) return FALSE;
  const POINT p = m_pData->ToDevice(x, y);
  cairo_region_t* r = m_pData->EffectiveClip();
  const BOOL in = cairo_region_contains_point(r, p.x, p.y);
  cairo_region_destroy(r);
  return in;
}

// True when the rectangle overlaps the clip at all, either fully inside or only partly.
BOOL CDC::RectVisible(LPCRECT lpRect) const {
  if (!m_pData || !lpRect) return FALSE;
  const CRect d = DeviceRect(m_pData, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  cairo_region_t* r = m_pData->EffectiveClip();
  const cairo_rectangle_int_t cr{d.left, d.top, d.Width(), d.Height()};
  const BOOL in = cairo_region_contains_rectangle(r, &cr) != CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(r);
  return in;
}

// ---- window DCs
// --------------------------------------------------------------------------------------------------------
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { BeginPaintHdc(m_hWnd, &m_ps, this); }

// EndPaintHdc is given the same window handle and paint structure that BeginPaintHdc filled in.
CPaintDC::~CPaintDC() { EndPaintHdc(m_hWnd, &m_ps); }

// If NewWindowDc returns null, the CDC stays empty and every drawing call returns early. CWindowDC
// passes true here instead of false.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (DcData* d = NewWindowDc(m_hWnd, false)) AttachData(d, true);
}

// Presents the DC's bounds shifted by the top-left of the window's client rectangle. The CDC base
// destructor runs afterwards and deletes the owned DC.
CClientDC::~CClientDC() {
  if (WindowData* w = Data(m_hWnd); w && w->peer && m_pData) {
    CRect r(m_pData->bounds);
    r.OffsetRect(w->client.TopLeft());
    w->peer->Present(r);
  }
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (DcData* d = NewWindowDc(m_hWnd, true)) AttachData(d, true);
}

// Presents the window's whole rectangle, anchored at 0,0.
CWindowDC::~CWindowDC() {
  if (WindowData* w = Data(m_hWnd); w && w->peer) w->peer->Present(CRect(0, 0, w->rect.Width(), w->rect.Height()));
}
