// Text through pango: one font map and context for the process, fixed
// rendering options, and no kerning or ligatures, so that the width of a
// string is the sum of the widths of its characters, as with GDI.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "platform/ui/GdiInternal.h"

namespace tsr {

PangoContext* TextContext() {
  static PangoContext* ctx = [] {
    PangoFontMap* fm = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fm), 96.0);
    PangoContext* c = pango_font_map_create_context(fm);
    g_object_unref(fm);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_round_glyph_positions(c, TRUE);
    pango_context_set_language(c, pango_language_from_string("en"));
    return c;
  }();
  return ctx;
}

std::string ToUtf8(const wchar_t* text, int count) {
  std::string out;
  if (!text || count <= 0) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto c = static_cast<std::uint32_t>(text[i]);
    // Control characters take no room and draw nothing, as in GDI's fonts.
    if (c < 0x20 || c == 0x7F) continue;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Faces a program asks for by name that this machine seldom has: when the
// face is missing, the fallback must keep columns aligned, since code is
// written in them.
bool IsFixedPitchFace(const std::string& face) {
  static const char* const kFaces[] = {"Courier New", "Courier",  "Consolas",      "Lucida Console",
                                       "Fixedsys",    "Terminal", "Cascadia Mono", "Cascadia Code"};
  for (const char* f : kFaces)
    if (g_ascii_strcasecmp(face.c_str(), f) == 0) return true;
  return false;
}

// The system's old sans serif face comes in fixed sizes only, the smallest
// with a 13-pixel cell: programs that ask it for less get that size, so a
// list asking for 8 pixels stays readable.
LONG SmallestCellOf(const LOGFONT& lf) { return wcsncmp(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE) == 0 ? 13 : 1; }

PangoFontDescription* Describe(const LOGFONT& lf, int emPixels) {
  PangoFontDescription* d = pango_font_description_new();
  const std::string face = ToUtf8(lf.lfFaceName, static_cast<int>(wcsnlen(lf.lfFaceName, LF_FACESIZE)));
  const bool fixed =
      (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN || IsFixedPitchFace(face);
  // A face this machine lacks falls back to a face of the same kind.
  std::string families = face;
  if (!families.empty()) families += ",";
  families += fixed ? "monospace" : "sans-serif";
  pango_font_description_set_family(d, families.c_str());
  pango_font_description_set_absolute_size(d, emPixels * PANGO_SCALE);
  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

PangoLayout* MakeLayout(PangoFontDescription* desc, PangoAttrList* attrs) {
  PangoLayout* l = pango_layout_new(TextContext());
  pango_layout_set_font_description(l, desc);
  pango_layout_set_attributes(l, attrs);
  pango_layout_set_single_paragraph_mode(l, TRUE);
  return l;
}

// Line height of the primary face at an em size, in pango units.
int LineHeightAt(const LOGFONT& lf, int emPixels) {
  PangoFontDescription* d = Describe(lf, emPixels);
  PangoLayout* l = MakeLayout(d, nullptr);
  pango_layout_set_text(l, "X", 1);
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  g_object_unref(l);
  pango_font_description_free(d);
  return logical.height;
}

int WidthOf(FontObj* f, const char* utf8) {
  pango_layout_set_text(f->layout, utf8, -1);
  PangoRectangle logical;
  pango_layout_get_extents(f->layout, nullptr, &logical);
  return PANGO_PIXELS(logical.width);
}

}  // namespace

void FillTextMetrics(FontObj* f) {
  const LOGFONT& lf = f->lf;
  int em;
  if (lf.lfHeight < 0) {
    em = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    // A positive height is the whole cell: find the em size whose line is that tall.
    const double ratio = LineHeightAt(lf, 1000) / (1000.0 * PANGO_SCALE);
    em = std::max(1, static_cast<int>(std::lround(std::max<LONG>(lf.lfHeight, SmallestCellOf(lf)) / ratio)));
  } else {
    em = 12;
  }
  f->emPixels = em;
  f->desc = Describe(lf, em);
  f->attrs = pango_attr_list_new();
  pango_attr_list_insert(f->attrs, pango_attr_font_features_new("kern=0,liga=0,clig=0,calt=0,dlig=0"));
  if (lf.lfUnderline) pango_attr_list_insert(f->attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (lf.lfStrikeOut) pango_attr_list_insert(f->attrs, pango_attr_strikethrough_new(TRUE));
  f->layout = MakeLayout(f->desc, f->attrs);

  pango_layout_set_text(f->layout, "X", 1);
  PangoRectangle logical;
  pango_layout_get_extents(f->layout, nullptr, &logical);
  TEXTMETRIC& tm = f->tm;
  tm = TEXTMETRIC{};
  tm.tmHeight = PANGO_PIXELS_CEIL(logical.height);
  tm.tmAscent = PANGO_PIXELS(pango_layout_get_baseline(f->layout));
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = WidthOf(f, "x");
  const int narrow = WidthOf(f, "i");
  const int wide = WidthOf(f, "W");
  const bool fixedPitch = narrow == wide;
  PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(TextContext()), TextContext(), f->desc);
  int maxWidth = wide;
  if (font) {
    if (cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))) {
      cairo_font_extents_t fe;
      cairo_scaled_font_extents(sf, &fe);
      maxWidth = std::max(maxWidth, static_cast<int>(std::ceil(fe.max_x_advance)));
    }
    g_object_unref(font);
  }
  tm.tmMaxCharWidth = fixedPitch ? wide : maxWidth;
  tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  // Windows' quirk: the bit is set for variable-pitch fonts.
  tm.tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | (fixedPitch ? 0 : TMPF_FIXED_PITCH) | 0x04);
  tm.tmCharSet = lf.lfCharSet;
}

namespace {

int ShapedWidth(FontObj* f, const wchar_t* text, int count) {
  const std::string utf8 = ToUtf8(text, count);
  if (utf8.empty()) return 0;
  pango_layout_set_text(f->layout, utf8.data(), static_cast<int>(utf8.size()));
  PangoRectangle logical;
  pango_layout_get_extents(f->layout, nullptr, &logical);
  return PANGO_PIXELS(logical.width);
}

// The font engine keeps positions in 1/1024 pixel in 32-bit integers, so a
// line wider than about two million pixels comes back wrapped around, and it
// shapes a long line slowly. A long run goes to it in pieces of at most this
// many characters, cut where the cut changes no glyph.
constexpr int kPieceLength = 1024;

bool Joins(wchar_t ch) { return g_unichar_iszerowidth(static_cast<gunichar>(ch)) != FALSE; }

// End of the piece of text that starts at nFrom: after the last blank that
// fits, else between the last two characters that fit of which neither
// joins its neighbour (a combining mark, a joiner), else where it must.
int PieceEnd(const wchar_t* text, int nFrom, int count) {
  const int nMost = nFrom + kPieceLength;
  if (count <= nMost) return count;
  for (int i = nMost; i > nFrom; --i)
    if (text[i - 1] == L' ' || text[i - 1] == L'\t') return i;
  for (int i = nMost; i > nFrom + 1; --i)
    if (!Joins(text[i - 1]) && !Joins(text[i])) return i;
  return nMost;
}

}  // namespace

int MeasureTextShaped(FontObj* f, const wchar_t* text, int count) {
  if (!f || count <= 0) return 0;
  int width = 0;
  for (int nFrom = 0; nFrom < count;) {
    const int nEnd = PieceEnd(text, nFrom, count);
    width += ShapedWidth(f, text + nFrom, nEnd - nFrom);
    nFrom = nEnd;
  }
  return width;
}

namespace {

// Characters of the alphabetic blocks that shape alone: with kerning and
// ligatures off and glyph positions rounded to pixels, each becomes one glyph
// whose advance is the same wherever it stands. Combining marks, the soft
// hyphen (drawn only at a line's end) and everything past these blocks go to
// the font engine with their neighbours.
constexpr int kAdvanceTableSize = 0x530;

bool ShapesAlone(wchar_t ch) {
  const auto c = static_cast<std::uint32_t>(ch);
  if (c < 0x20 || c == 0x7F) return true;  // no room, as the engine is given none of them
  if (c < 0x250) return c != 0xAD;
  if (c >= 0x370 && c < 0x483) return true;
  return c > 0x489 && c < kAdvanceTableSize;
}

}  // namespace

// Measuring is most of the work of a keystroke and of a paint: every caret
// placement and hit test measures a row up to a point. Laying the run out
// with the font engine costs microseconds; summing advances of characters
// that shape alone costs nanoseconds and gives the same pixels.
int MeasureText(FontObj* f, const wchar_t* text, int count) {
  if (!f || count <= 0) return 0;
  for (int i = 0; i < count; ++i)
    if (!ShapesAlone(text[i])) return MeasureTextShaped(f, text, count);
  if (f->advances.empty()) f->advances.assign(kAdvanceTableSize, -1);
  int width = 0;
  for (int i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    short& a = f->advances[c];
    if (a < 0) a = static_cast<short>(MeasureTextShaped(f, &text[i], 1));
    width += a;
  }
  return width;
}

namespace {

// x and y in surface pixels.
void DrawPiece(DcData* dc, double x, double y, const wchar_t* text, int count) {
  FontObj* f = dc->st.font;
  const std::string utf8 = ToUtf8(text, count);
  if (utf8.empty()) return;
  pango_layout_set_text(f->layout, utf8.data(), static_cast<int>(utf8.size()));
  const int baseline = PANGO_PIXELS(pango_layout_get_baseline(f->layout));
  cairo_t* cr = dc->cr;
  SetSourceColor(cr, dc->st.textColor);
  cairo_move_to(cr, x, y + f->tm.tmAscent - baseline);
  pango_cairo_show_layout(cr, f->layout);
}

}  // namespace

// A run may start millions of pixels outside the surface (the far end of a
// long row) where cairo's fixed-point coordinates no longer reach, and may be
// longer than the font engine lays out in one line: such a run is drawn in
// the pieces it is measured in, and only those that can reach the surface.
void DrawTextRun(DcData* dc, int xLogical, int yLogical, const wchar_t* text, int count) {
  FontObj* f = dc->st.font;
  if (!dc->cr || !f || count <= 0) return;
  double x = static_cast<double>(xLogical) + dc->Dx();
  const double y = static_cast<double>(yLogical) + dc->Dy();
  // Ink may stand out of a glyph's cell by a little.
  const double margin = 2.0 * std::max<LONG>(f->tm.tmHeight, f->tm.tmMaxCharWidth);
  const RECT& b = dc->bounds;
  const double left = b.left + dc->origin.x - margin, right = b.right + dc->origin.x + margin;
  const double top = b.top + dc->origin.y - margin, bottom = b.bottom + dc->origin.y + margin;
  if (y + f->tm.tmHeight < top || y > bottom) return;
  if (count <= kPieceLength && x >= left - (1 << 20) && x <= right) {
    DrawPiece(dc, x, y, text, count);
    return;
  }
  for (int nFrom = 0; nFrom < count && x <= right;) {
    const int nEnd = PieceEnd(text, nFrom, count);
    const int width = MeasureText(f, text + nFrom, nEnd - nFrom);
    if (x + width >= left) DrawPiece(dc, x, y, text + nFrom, nEnd - nFrom);
    x += width;
    nFrom = nEnd;
  }
}

}  // namespace tsr
