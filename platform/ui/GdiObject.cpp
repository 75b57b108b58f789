/*
 * Implements the drawing objects behind the handles: a handle is the address of a GdiObj, and each
 * object made here is registered in a live set, so a handle is only used after ObjFromHandle finds
 * it there. The handle functions and the wrapper classes' Create calls build these objects, and
 * the wrappers keep the handle in m_hObject. An object lives while its reference count is above
 * zero: DeleteObject gives up the creator's reference, and stock objects ignore both. An object
 * links to the program's own wrapper through owner and to one FromHandle wrapper through
 * tempWrapper, so FromHandle answers the same wrapper until the destructor, Detach or DeleteObject
 * clears that link. Regions wrap a cairo region, and the CRgn calls return GDI's region kinds.
 */
#include "platform/ui/GdiObject.h"

#include <cairo.h>

#include <cstring>
#include <unordered_set>

#include "platform/ui/GdiInternal.h"

namespace tsr {

namespace {
// The set of objects made through Track and not yet destroyed; ObjFromHandle consults it, so a
// stale or foreign pointer yields null instead of being dereferenced.
std::unordered_set<GdiObj*>& Live() {
  // Never destroyed: objects may outlive static destruction.
  static auto* live = new std::unordered_set<GdiObj*>;
  return *live;
}

// Registers a new object in the live set and returns it, so creation and registration happen in
// one expression; each object made in this file passes through here.
template <class T>
T* Track(T* obj) {
  Live().insert(obj);
  return obj;
}

}  // namespace

// Leaves the live set first, so handles to the object stop resolving; a FromHandle wrapper is then
// deleted with its handle cleared, so its destructor finds no object to unlink from.
GdiObj::~GdiObj() {
  Live().erase(this);
  if (tempWrapper) {
    tempWrapper->m_hObject = nullptr;
    delete tempWrapper;
  }
}

FontObj::~FontObj() {
  if (layout) g_object_unref(layout);
  if (attrs) pango_attr_list_unref(attrs);
  if (desc) pango_font_description_free(desc);
}

BrushObj::~BrushObj() {
  if (pattern) cairo_surface_destroy(pattern);
}

BitmapObj::~BitmapObj() {
  if (surface) cairo_surface_destroy(surface);
}

RegionObj::~RegionObj() {
  if (rgn) cairo_region_destroy(rgn);
}

// Takes over the surface; a null surface gives a null handle and registers nothing. The new object
// starts with one reference, its creator's.
HBITMAP NewBitmapFromSurface(cairo_surface_t* surface, int bitsPixel) {
  if (!surface) return nullptr;
  auto* b = Track(new BitmapObj);
  b->surface = surface;
  b->bitsPixel = bitsPixel;
  return reinterpret_cast<HBITMAP>(static_cast<GdiObj*>(b));
}

BitmapObj* BitmapFromHandle(HGDIOBJ h) {
  GdiObj* obj = ObjFromHandle(h);
  return obj && obj->kind == GdiKind::Bitmap ? static_cast<BitmapObj*>(obj) : nullptr;
}

// A handle is the object's own address, and it resolves only while that address is in the live
// set, so a deleted or invented handle gives null.
GdiObj* ObjFromHandle(HGDIOBJ h) {
  auto* obj = static_cast<GdiObj*>(h);
  return (obj && Live().count(obj)) ? obj : nullptr;
}

void AddRef(GdiObj* obj) {
  if (obj) ++obj->refs;
}

// Stock objects are never freed here. Otherwise the last reference deletes the object: a font
// created (refs 1) and selected into one DC (refs 2) survives DeleteObject (refs 1) until the DC
// releases it.
void Release(GdiObj* obj) {
  if (obj && !obj->stock && --obj->refs == 0) delete obj;
}

// Metrics are filled at creation, so the text metrics are ready before any DC selects the font.
FontObj* NewFont(const LOGFONT& lf) {
  auto* f = Track(new FontObj);
  f->lf = lf;
  FillTextMetrics(f);
  return f;
}

// Each 0..255 channel becomes cairo's 0..1 range, e.g. 128 gives about 0.502; no alpha is set.
void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

namespace {

// At most LF_FACESIZE - 1 characters are copied, and the zeroed LOGFONT keeps the last slot as the
// terminator.
LOGFONT MakeLogFont(int height, int weight, const wchar_t* face, BYTE pitch) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = pitch;
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Builds the stock object for one index, or null for an index with none; the result is flagged
// stock, so Release and DeleteObject leave it alive. Stock pens are one pixel wide.
GdiObj* MakeStock(int nIndex) {
  GdiObj* obj = nullptr;
  auto brush = [](UINT style, COLORREF c) {
    auto* b = Track(new BrushObj);
    b->lb = LOGBRUSH{style, c, 0};
    return b;
  };
  auto pen = [](UINT style, COLORREF c) {
    auto* p = Track(new PenObj);
    p->lp = LOGPEN{style, POINT{1, 0}, c};
    return p;
  };
  switch (nIndex) {
    case WHITE_BRUSH: obj = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: obj = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: obj = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: obj = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: obj = brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: obj = brush(BS_NULL, 0); break;
    case WHITE_PEN: obj = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: obj = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: obj = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT: obj = NewFont(MakeLogFont(16, FW_NORMAL, L"Fixedsys", FIXED_PITCH | FF_MODERN)); break;
    case ANSI_FIXED_FONT: obj = NewFont(MakeLogFont(13, FW_NORMAL, L"Courier", FIXED_PITCH | FF_MODERN)); break;
    case ANSI_VAR_FONT: obj = NewFont(MakeLogFont(13, FW_NORMAL, L"MS Sans Serif", VARIABLE_PITCH | FF_SWISS)); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: obj = NewFont(MakeLogFont(16, FW_BOLD, L"System", VARIABLE_PITCH | FF_SWISS)); break;
    case DEFAULT_GUI_FONT:
      obj = NewFont(MakeLogFont(-11, FW_NORMAL, L"MS Shell Dlg", VARIABLE_PITCH | FF_SWISS));
      break;
    default: return nullptr;
  }
  obj->stock = true;
  return obj;
}

}  // namespace

// Goes through GetStockObject, so each call answers the same cached SYSTEM_FONT object.
FontObj* DefaultFont() { return static_cast<FontObj*>(static_cast<GdiObj*>(::GetStockObject(SYSTEM_FONT))); }

}  // namespace tsr

using namespace tsr;

// Stock objects are made on first request and cached by index; an index outside
// 0..DEFAULT_GUI_FONT gives null, and an index without a stock object gives null and is asked of
// MakeStock again next time.
HGDIOBJ GetStockObject(int nIndex) {
  static GdiObj* stock[DEFAULT_GUI_FONT + 1] = {};
  if (nIndex < 0 || nIndex > DEFAULT_GUI_FONT) return nullptr;
  if (!stock[nIndex]) stock[nIndex] = MakeStock(nIndex);
  return stock[nIndex];
}

// Refuses unknown handles, stock objects and a second delete: the deleted flag drops the creator's
// reference only once, even while DCs still hold the object.
BOOL DeleteObject(HGDIOBJ hObject) {
  GdiObj* obj = ObjFromHandle(hObject);
  if (!obj || obj->stock || obj->deleted) return FALSE;
  obj->deleted = true;
  Release(obj);
  return TRUE;
}

// With a null buffer answers the structure's size; otherwise copies at most nCount bytes and
// returns how many were copied. Regions describe nothing and return 0.
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
  GdiObj* obj = ObjFromHandle(hObject);
  if (!obj) return 0;
  auto copy = [&](const void* src, int size) {
    if (!lpObject) return size;
    const int n = nCount < size ? nCount : size;
    std::memcpy(lpObject, src, static_cast<size_t>(n));
    return n;
  };
  switch (obj->kind) {
    case GdiKind::Font: return copy(&static_cast<FontObj*>(obj)->lf, sizeof(LOGFONT));
    case GdiKind::Pen: return copy(&static_cast<PenObj*>(obj)->lp, sizeof(LOGPEN));
    case GdiKind::Brush: return copy(&static_cast<BrushObj*>(obj)->lb, sizeof(LOGBRUSH));
    // Width, height and stride come from the cairo surface, so bmWidthBytes is cairo's stride for
    // the surface's format.
    case GdiKind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(obj);
      BITMAP bm{};
      bm.bmWidth = cairo_image_surface_get_width(b->surface);
      bm.bmHeight = cairo_image_surface_get_height(b->surface);
      bm.bmWidthBytes = cairo_image_surface_get_stride(b->surface);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
      return copy(&bm, sizeof bm);
    }
    case GdiKind::Region: return 0;
  }
  return 0;
}

// A null LOGFONT gives a null handle; otherwise the font's metrics are computed at once.
HFONT CreateFontIndirect(const LOGFONT* lpLogFont) {
  return lpLogFont ? reinterpret_cast<HFONT>(static_cast<GdiObj*>(NewFont(*lpLogFont))) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
  auto* b = Track(new BrushObj);
  b->lb = LOGBRUSH{BS_SOLID, crColor, 0};
  return reinterpret_cast<HBRUSH>(static_cast<GdiObj*>(b));
}

// The width is kept in lopnWidth.x with the y part 0.
HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  auto* p = Track(new PenObj);
  p->lp = LOGPEN{static_cast<UINT>(nPenStyle), POINT{nWidth, 0}, crColor};
  return reinterpret_cast<HPEN>(static_cast<GdiObj*>(p));
}

// Corners may come in either order: normalising first gives a non-negative size, e.g. (10,5,2,8)
// becomes x 2, y 5, width 8, height 3.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto* r = Track(new RegionObj);
  CRect rc(x1, y1, x2, y2);
  rc.NormalizeRect();
  const cairo_rectangle_int_t cr{rc.left, rc.top, rc.Width(), rc.Height()};
  r->rgn = cairo_region_create_rectangle(&cr);
  return reinterpret_cast<HRGN>(static_cast<GdiObj*>(r));
}

// Fixed colours, independent of the desktop's settings; an index not listed answers black.
COLORREF GetSysColor(int nIndex) {
  switch (nIndex) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    default: return RGB(0, 0, 0);
  }
}

// One cached solid brush per index below 32, made on first use with GetSysColor's colour and
// flagged stock, so DeleteObject refuses it.
HBRUSH GetSysColorBrush(int nIndex) {
  static BrushObj* brushes[32] = {};
  if (nIndex < 0 || nIndex >= 32) return nullptr;
  if (!brushes[nIndex]) {
    brushes[nIndex] = static_cast<BrushObj*>(reinterpret_cast<GdiObj*>(::CreateSolidBrush(GetSysColor(nIndex))));
    brushes[nIndex]->stock = true;
  }
  return reinterpret_cast<HBRUSH>(static_cast<GdiObj*>(brushes[nIndex]));
}

// Multiplies in 64 bits so the product cannot overflow, then rounds half away from zero: MulDiv(5,
// 3, 2) adds 1 to 15 and gives 8, MulDiv(-5, 3, 2) subtracts 1 and gives -8. A zero denominator or
// a quotient outside int answers -1.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const long long p = static_cast<long long>(nNumber) * nNumerator;
  // Rounded half away from zero, as Windows does.
  const long long q = (p >= 0) == (nDenominator > 0)
                          ? (p + (nDenominator > 0 ? nDenominator : -nDenominator) / 2) / nDenominator
                          : (p - (nDenominator > 0 ? nDenominator : -nDenominator) / 2) / nDenominator;
  if (q > INT_MAX || q < INT_MIN) return -1;
  return static_cast<int>(q);
}

// ---- wrappers ---------------------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() {
  // An owning wrapper deletes its object, which ::DeleteObject refuses for stock objects; a
  // non-owning one only unlinks itself as owner so FromHandle no longer answers it.
  if (m_bOwns) {
    DeleteObject();
  } else if (GdiObj* obj = ObjFromHandle(m_hObject); obj && obj->owner == this) {
    obj->owner = nullptr;
  }
}

// Records the wrapper as owner so FromHandle answers it; nothing changes for a dead handle, an
// object that already has an owner, or the FromHandle wrapper. The kinds table follows GdiKind's
// order and is indexed by the object's kind.
void TsrAdoptGdiObject(CGdiObject* wrapper) {
  GdiObj* obj = wrapper ? ObjFromHandle(wrapper->m_hObject) : nullptr;
  if (!obj || obj->owner || obj->tempWrapper == wrapper) return;
  const CRuntimeClass* kinds[] = {RUNTIME_CLASS(CFont), RUNTIME_CLASS(CPen), RUNTIME_CLASS(CBrush),
                                  RUNTIME_CLASS(CBitmap), RUNTIME_CLASS(CRgn)};
  // Only a wrapper of the object's own class may stand for it.
  if (wrapper->IsKindOf(kinds[static_cast<int>(obj->kind)])) obj->owner = wrapper;
}

// Lets the file-local Wrap clear m_bOwns, which is protected.
struct TsrGdiAccess {
  static void SetOwns(CGdiObject& o, bool owns) { o.m_bOwns = owns; }
};

namespace {
// Answers the owner wrapper if there is one, else the object's single temporary wrapper, made on
// first call; it never owns, and GdiObj's destructor deletes it. A handle of another kind gives
// null.
template <class W>
W* Wrap(HGDIOBJ h, GdiKind kind) {
  GdiObj* obj = ObjFromHandle(h);
  if (!obj || (kind != obj->kind)) return nullptr;
  if (obj->owner) return static_cast<W*>(obj->owner);
  if (!obj->tempWrapper) {
    auto* w = new W;
    w->m_hObject = h;
    obj->tempWrapper = w;
    TsrGdiAccess::SetOwns(*w, false);
  }
  return static_cast<W*>(obj->tempWrapper);
}
}  // namespace

// Dispatches on the object's kind so the wrapper is the matching subclass, e.g. a brush handle
// gives a CBrush.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  GdiObj* obj = ObjFromHandle(hObject);
  if (!obj) return nullptr;
  switch (obj->kind) {
    case GdiKind::Font: return CFont::FromHandle(static_cast<HFONT>(hObject));
    case GdiKind::Pen: return CPen::FromHandle(static_cast<HPEN>(hObject));
    case GdiKind::Brush: return CBrush::FromHandle(static_cast<HBRUSH>(hObject));
    case GdiKind::Bitmap: return CBitmap::FromHandle(static_cast<HBITMAP>(hObject));
    case GdiKind::Region: return CRgn::FromHandle(static_cast<HRGN>(hObject));
  }
  return nullptr;
}

// Only an empty wrapper may attach, and only to a live handle; it then owns the object and deletes
// it when destroyed. The object's owner link is not touched.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (m_hObject || !ObjFromHandle(hObject)) return FALSE;
  m_hObject = hObject;
  m_bOwns = true;
  return TRUE;
}

// Hands back the handle without deleting anything, unlinking this wrapper as owner so FromHandle
// stops answering it.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (GdiObj* obj = ObjFromHandle(h); obj && obj->owner == this) obj->owner = nullptr;
  m_hObject = nullptr;
  return h;
}

// Clears the handle and both links before deleting: were tempWrapper still this wrapper, the
// object's destructor would delete it too. Returns ::DeleteObject's answer, FALSE for a stock
// object.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  GdiObj* obj = ObjFromHandle(h);
  if (obj && obj->tempWrapper == this) obj->tempWrapper = nullptr;
  if (obj && obj->owner == this) obj->owner = nullptr;
  return ::DeleteObject(h);
}

// The wrapper keeps m_bOwns, yet destroying it leaves the stock object alive because
// ::DeleteObject refuses stock objects.
BOOL CGdiObject::CreateStockObject(int nIndex) {
  if (m_hObject) return FALSE;
  m_hObject = ::GetStockObject(nIndex);
  return m_hObject != nullptr;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const {
  GdiObj* obj = ObjFromHandle(m_hObject);
  if (!obj) return 0;
  switch (obj->kind) {
    case GdiKind::Pen: return 1;     // OBJ_PEN
    case GdiKind::Brush: return 2;   // OBJ_BRUSH
    case GdiKind::Font: return 6;    // OBJ_FONT
    case GdiKind::Bitmap: return 7;  // OBJ_BITMAP
    case GdiKind::Region: return 8;  // OBJ_REGION
  }
  return 0;
}

CFont* CFont::FromHandle(HFONT hFont) { return Wrap<CFont>(hFont, GdiKind::Font); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
  if (m_hObject || !lpLogFont) return FALSE;
  m_hObject = ::CreateFontIndirect(lpLogFont);
  return m_hObject != nullptr;
}

// Copies each argument into a LOGFONT and defers to CreateFontIndirect; a null face name leaves
// lfFaceName empty.
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  lf.lfItalic = bItalic;
  lf.lfUnderline = bUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  if (lpszFacename) std::wcsncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// nPointSize travels in lfHeight as tenths of a point until CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = nPointSize;
  if (lpszFaceName) std::wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  LOGFONT lf = *lpLogFont;
  const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
  // Tenths of a point to a character height in pixels (negative: without the
  // internal leading).
  lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, dpi, 720));
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }

CPen* CPen::FromHandle(HPEN hPen) { return Wrap<CPen>(hPen, GdiKind::Pen); }

// Fails only when a handle is already held.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  if (m_hObject) return FALSE;
  m_hObject = ::CreatePen(nPenStyle, nWidth, crColor);
  return TRUE;
}

// Only lopnWidth.x is taken as the width.
BOOL CPen::CreatePenIndirect(LOGPEN* lpLogPen) {
  return lpLogPen && CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return Wrap<CBrush>(hBrush, GdiKind::Brush); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
  if (m_hObject) return FALSE;
  m_hObject = ::CreateSolidBrush(crColor);
  return TRUE;
}

// The hatch style index is kept in lbHatch beside the colour.
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
  if (m_hObject) return FALSE;
  auto* b = Track(new BrushObj);
  b->lb = LOGBRUSH{BS_HATCHED, crColor, static_cast<ULONG_PTR>(nIndex)};
  m_hObject = static_cast<GdiObj*>(b);
  return TRUE;
}

// Fails on an existing handle, a null wrapper, or a handle that is not a live bitmap.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  if (m_hObject || !pBitmap) return FALSE;
  auto* bmp = static_cast<BitmapObj*>(ObjFromHandle(pBitmap->m_hObject));
  if (!bmp || bmp->kind != GdiKind::Bitmap) return FALSE;
  auto* b = Track(new BrushObj);
  b->lb = LOGBRUSH{BS_PATTERN, 0, 0};
  // The brush keeps its own copy: the bitmap may be deleted afterwards.
  cairo_surface_t* src = bmp->surface;
  // Flushes pending drawing so the copy sees the bitmap's current pixels.
  cairo_surface_flush(src);
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  // A one-bit source becomes an A8 mask: painting opaque black through the A1 surface leaves alpha
  // 255 where a bit is set and 0 elsewhere; colour sources are painted as they are.
  b->monoPattern = bmp->bitsPixel == 1;
  b->pattern = cairo_image_surface_create(b->monoPattern ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(b->pattern);
  if (b->monoPattern) {
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_mask_surface(cr, src, 0, 0);
  } else {
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  m_hObject = static_cast<GdiObj*>(b);
  return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }

// Hatched and null brushes keep their style; any other style, pattern included, becomes a solid
// brush of lbColor.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
  if (!lpLogBrush) return FALSE;
  if (lpLogBrush->lbStyle == BS_HATCHED)
    return CreateHatchBrush(static_cast<int>(lpLogBrush->lbHatch), lpLogBrush->lbColor);
  if (lpLogBrush->lbStyle == BS_NULL) {
    if (m_hObject) return FALSE;
    auto* b = Track(new BrushObj);
    b->lb = *lpLogBrush;
    m_hObject = static_cast<GdiObj*>(b);
    return TRUE;
  }
  return CreateSolidBrush(lpLogBrush->lbColor);
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return Wrap<CBitmap>(hBitmap, GdiKind::Bitmap); }

// Fails on an existing handle or a size below 1; nPlanes is ignored.
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT /*nPlanes*/, UINT nBitcount, const void* lpBits) {
  if (m_hObject || nWidth <= 0 || nHeight <= 0) return FALSE;
  auto* b = Track(new BitmapObj);
  if (nBitcount == 1) {
    // One-bit bitmaps become an A1 mask: a set bit is opaque.
    b->bitsPixel = 1;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_A1, nWidth, nHeight);
    // cairo needs a flush before the pixels are written directly and mark_dirty afterwards.
    cairo_surface_flush(b->surface);
    unsigned char* dst = cairo_image_surface_get_data(b->surface);
    const int stride = cairo_image_surface_get_stride(b->surface);
    // Source rows are padded to 16 bits: width 20 gives ((20 + 15) / 16) * 2 = 4 bytes per row.
    const int srcStride = ((nWidth + 15) / 16) * 2;
    const auto* src = static_cast<const unsigned char*>(lpBits);
    // With null lpBits no row is written.
    for (int y = 0; y < nHeight && src; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(dst + y * stride);
      for (int x = 0; x < nWidth; ++x) {
        // Source bits are read most significant first: x = 9 reads bit 6 of byte 1 and sets bit 9
        // of the row's first 32-bit word.
        const bool set = (src[y * srcStride + x / 8] >> (7 - x % 8)) & 1;
        const uint32_t bit = 1u << (x % 32);  // little-endian bit order of A1
        if (set) row[x / 32] |= bit;
        else row[x / 32] &= ~bit;
      }
    }
    cairo_surface_mark_dirty(b->surface);
  } else {
    b->bitsPixel = 32;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    // Only 32-bit data is copied, from tightly packed rows of nWidth * 4 bytes into cairo's
    // strided rows; other depths keep the surface as created.
    if (lpBits && nBitcount == 32) {
      cairo_surface_flush(b->surface);
      unsigned char* dst = cairo_image_surface_get_data(b->surface);
      const int stride = cairo_image_surface_get_stride(b->surface);
      for (int y = 0; y < nHeight; ++y)
        std::memcpy(dst + y * stride, static_cast<const unsigned char*>(lpBits) + y * nWidth * 4,
                    static_cast<size_t>(nWidth) * 4);
      cairo_surface_mark_dirty(b->surface);
    }
  }
  m_hObject = static_cast<GdiObj*>(b);
  return TRUE;
}

// The DC is ignored: the bitmap is RGB24 reporting 32 bits, and a width or height below 1 becomes
// 1.
BOOL CBitmap::CreateCompatibleBitmap(CDC* /*pDC*/, int nWidth, int nHeight) {
  if (m_hObject) return FALSE;
  auto* b = Track(new BitmapObj);
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1);
  m_hObject = static_cast<GdiObj*>(b);
  return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

// A bitmap that cannot be read leaves bm zeroed and gives 0 by 0.
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  GetBitmap(&bm);
  return CSize(bm.bmWidth, bm.bmHeight);
}

// ---- regions ---------------------------------------------------------------------------------------------
namespace {
// The cairo region behind a CRgn, or null for a null wrapper, a dead handle or an object of
// another kind.
cairo_region_t* Rgn(const CRgn* r) {
  if (!r) return nullptr;
  GdiObj* obj = ObjFromHandle(r->m_hObject);
  return (obj && obj->kind == GdiKind::Region) ? static_cast<RegionObj*>(obj)->rgn : nullptr;
}

// Maps the rectangle count to GDI's region kinds; a missing region gives 0.
int RegionType(const cairo_region_t* rgn) {
  if (!rgn) return 0;
  const int n = cairo_region_num_rectangles(rgn);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

CRgn* CRgn::FromHandle(HRGN hRgn) { return Wrap<CRgn>(hRgn, GdiKind::Region); }

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
  if (m_hObject) return FALSE;
  m_hObject = ::CreateRectRgn(x1, y1, x2, y2);
  return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
  return lpRect && CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Replaces the region with one normalised rectangle; does nothing when the wrapper holds no live
// region.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  GdiObj* obj = ObjFromHandle(m_hObject);
  if (!obj || obj->kind != GdiKind::Region) return;
  auto* r = static_cast<RegionObj*>(obj);
  cairo_region_destroy(r->rgn);
  CRect rc(x1, y1, x2, y2);
  rc.NormalizeRect();
  const cairo_rectangle_int_t cr{rc.left, rc.top, rc.Width(), rc.Height()};
  r->rgn = cairo_region_create_rectangle(&cr);
}

void CRgn::SetRectRgn(LPCRECT lpRect) { SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

// Works on a copy of pRgn1's region, so this may also be a source; RGN_COPY and unknown modes keep
// that plain copy. Returns 0 when this, pRgn1 or, except for RGN_COPY, pRgn2 is missing; else
// frees the old region and returns the new one's kind.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  cairo_region_t* dst = Rgn(this);
  cairo_region_t* a = Rgn(pRgn1);
  cairo_region_t* b = Rgn(pRgn2);
  if (!dst || !a || (nCombineMode != RGN_COPY && !b)) return 0;
  cairo_region_t* result = cairo_region_copy(a);
  switch (nCombineMode) {
    case RGN_AND: cairo_region_intersect(result, b); break;
    case RGN_OR: cairo_region_union(result, b); break;
    case RGN_XOR: cairo_region_xor(result, b); break;
    case RGN_DIFF: cairo_region_subtract(result, b); break;
    default: break;
  }
  auto* r = static_cast<RegionObj*>(ObjFromHandle(m_hObject));
  cairo_region_destroy(r->rgn);
  r->rgn = result;
  return RegionType(result);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }

// Moves the region in place and returns its kind, or 0 with no region.
int CRgn::OffsetRgn(int x, int y) {
  cairo_region_t* r = Rgn(this);
  if (!r) return 0;
  cairo_region_translate(r, x, y);
  return RegionType(r);
}

// The box is the region's extents, right and bottom exclusive as x + width and y + height.
int CRgn::GetRgnBox(LPRECT lpRect) const {
  cairo_region_t* r = Rgn(this);
  if (!r || !lpRect) return 0;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r, &e);
  *lpRect = CRect(e.x, e.y, e.x + e.width, e.y + e.height);
  return RegionType(r);
}

BOOL CRgn::PtInRegion(int x, int y) const {
  cairo_region_t* r = Rgn(this);
  return r && cairo_region_contains_point(r, x, y);
}

BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }

// TRUE when any part of the rectangle lies in the region, not only when all of it does.
BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
  cairo_region_t* r = Rgn(this);
  if (!r || !lpRect) return FALSE;
  const cairo_rectangle_int_t cr{lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top};
  return cairo_region_contains_rectangle(r, &cr) != CAIRO_REGION_OVERLAP_OUT;
}

// FALSE when either region is missing, even when both are.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
  cairo_region_t* a = Rgn(this);
  cairo_region_t* b = Rgn(pRgn);
  return a && b && cairo_region_equal(a, b);
}
