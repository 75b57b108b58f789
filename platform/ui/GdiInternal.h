// What lies behind the drawing handles: the objects, device-context state and
// the text engine (pango on cairo). Shared by platform/ui and the backends.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <vector>

#include "platform/ui/DC.h"

namespace tsr {

enum class GdiKind { Font, Pen, Brush, Bitmap, Region };

// Objects are reference-counted: the creator holds one reference, and each DC
// that has the object selected holds another, so deleting an object that is
// still selected leaves the DC drawing with a live object.
struct GdiObj {
  explicit GdiObj(GdiKind k) : kind(k) {}
  virtual ~GdiObj();
  GdiKind kind;
  int refs = 1;
  bool stock = false;
  bool deleted = false;
  // The wrapper FromHandle made for this object, deleted with it.
  CGdiObject* tempWrapper = nullptr;
  // The program's own wrapper, once it was selected through it: FromHandle
  // then answers that wrapper, as a DC's "previous object" should be.
  CGdiObject* owner = nullptr;
};

struct FontObj : GdiObj {
  FontObj() : GdiObj(GdiKind::Font) {}
  ~FontObj() override;
  LOGFONT lf{};
  PangoFontDescription* desc = nullptr;
  PangoAttrList* attrs = nullptr;
  PangoLayout* layout = nullptr;  // reused for every measurement in this font
  // Advances of the characters whose width never depends on their
  // neighbours (see MeasureText), filled as they are first met; -1 unknown.
  std::vector<short> advances;
  TEXTMETRIC tm{};
  int emPixels = 0;
};

struct PenObj : GdiObj {
  PenObj() : GdiObj(GdiKind::Pen) {}
  LOGPEN lp{};
};

struct BitmapObj;

struct BrushObj : GdiObj {
  BrushObj() : GdiObj(GdiKind::Brush) {}
  ~BrushObj() override;
  LOGBRUSH lb{};
  cairo_surface_t* pattern = nullptr;  // BS_PATTERN: the bitmap's pixels
  bool monoPattern = false;            // A8 mask: set bits take the background colour
};

struct BitmapObj : GdiObj {
  BitmapObj() : GdiObj(GdiKind::Bitmap) {}
  ~BitmapObj() override;
  cairo_surface_t* surface = nullptr;  // RGB24, or A1 for one-bit bitmaps
  int bitsPixel = 32;
  int selectedCount = 0;
};

struct RegionObj : GdiObj {
  RegionObj() : GdiObj(GdiKind::Region) {}
  ~RegionObj() override;
  cairo_region_t* rgn = nullptr;
};

GdiObj* ObjFromHandle(HGDIOBJ h);  // null for a handle that is not a live object
void AddRef(GdiObj* obj);
void Release(GdiObj* obj);
FontObj* NewFont(const LOGFONT& lf);
// A bitmap object around a surface (RGB24, or A1 for one bit per pixel),
// which it takes over; bitsPixel is the depth it reports.
HBITMAP NewBitmapFromSurface(cairo_surface_t* surface, int bitsPixel);
// The bitmap object behind a handle, or null.
BitmapObj* BitmapFromHandle(HGDIOBJ h);
FontObj* DefaultFont();  // the font a new DC starts with (SYSTEM_FONT)

// Device-context state. Coordinates: logical -> device by the window and
// viewport origins; device -> surface by `origin` (the client area's place in
// the window's surface, for instance).
struct DcState {
  FontObj* font = nullptr;
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT pos{0, 0};
  cairo_region_t* clip = nullptr;  // device units; null: no clip region
};

struct DcData {
  DcData();
  ~DcData();
  CDC* wrapper = nullptr;
  bool tempWrapper = false;  // the wrapper was made by FromHandle
  cairo_surface_t* surface = nullptr;
  BitmapObj* bitmap = nullptr;  // memory DC: the selected bitmap
  bool memory = false;
  bool printing = false;
  int dpi = 96;
  POINT origin{0, 0};                  // device (0,0) in surface pixels
  RECT bounds{0, 0, 0, 0};             // device units: what may be drawn at all
  cairo_region_t* baseClip = nullptr;  // device units, the paint's update area; null: bounds
  DcState st;
  std::vector<DcState> saved;
  HWND hwnd = nullptr;

  cairo_t* cr = nullptr;  // valid while a surface is attached; clip set up

  void SetSurface(cairo_surface_t* s);
  void Select(GdiObj* obj);
  // Effective clip in device units (bounds, base clip and clip region).
  cairo_region_t* EffectiveClip() const;
  void ApplyClip();
  POINT ToDevice(int x, int y) const {
    return POINT{x - st.windowOrg.x + st.viewportOrg.x, y - st.windowOrg.y + st.viewportOrg.y};
  }
  // Translation from logical units to surface pixels.
  int Dx() const { return origin.x - st.windowOrg.x + st.viewportOrg.x; }
  int Dy() const { return origin.y - st.windowOrg.y + st.viewportOrg.y; }
};

// Adds a rectangle to the DC's path: logical units in, surface pixels out,
// cut to the part of the plane cairo can hold (see DC.cpp). Any int the
// caller gives is drawn as GDI would draw it.
void AddRectPath(DcData* dc, double left, double top, double right, double bottom);
inline void AddRectPath(DcData* dc, const RECT& r) { AddRectPath(dc, r.left, r.top, r.right, r.bottom); }

DcData* DcFromHandle(HDC h);
HDC NewDcHandle(DcData* data);
void DeleteDcHandle(HDC h);

// ---- text engine ---------------------------------------------------------------------
PangoContext* TextContext();
void FillTextMetrics(FontObj* font);
// Width in pixels of a string in a font, as drawn.
int MeasureText(FontObj* font, const wchar_t* text, int count);
// The same width laid out by the font engine whatever the characters; for
// tests that hold MeasureText's sums to it.
int MeasureTextShaped(FontObj* font, const wchar_t* text, int count);
// Draws with the baseline at y + tmAscent; colour from the DC.
void DrawTextRun(DcData* dc, int xLogical, int yLogical, const wchar_t* text, int count);
std::string ToUtf8(const wchar_t* text, int count);

void SetSourceColor(cairo_t* cr, COLORREF c);

}  // namespace tsr
