#include "platform/kit/RibbonBarPictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tsr {
namespace {

namespace fs = std::filesystem;

// The theme's folders of one size, where its PNG pictures lie by context.
std::vector<fs::path> ThemeFolders(int size) {
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream dirs(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
  const std::string sized = std::to_string(size) + "x" + std::to_string(size);
  std::vector<fs::path> folders;
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    for (const char* context : {"actions", "apps", "categories", "devices", "emblems", "mimetypes", "places", "status"})
      folders.push_back(fs::path(dir) / "icons" / "Tango" / sized / context);
  }
  return folders;
}

cairo_surface_t* LoadPng(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// The theme's own picture of a name, drawn at the size: its picture of that
// size, or the nearest larger (else smaller) one scaled.
cairo_surface_t* ThemePicture(const std::string& name, int size) {
  if (name.empty()) return nullptr;
  const int sizes[] = {size, 32, 24, 22, 16};
  for (int from : sizes) {
    for (const fs::path& folder : ThemeFolders(from)) {
      cairo_surface_t* png = LoadPng(folder / (name + ".png"));
      if (!png) continue;
      if (from == size) return png;
      cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
      cairo_t* cr = cairo_create(out);
      cairo_scale(cr, static_cast<double>(size) / from, static_cast<double>(size) / from);
      cairo_set_source_surface(cr, png, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(png);
      return out;
    }
  }
  return nullptr;
}

// Draws a theme picture scaled into a square of the canvas; false when the
// theme lacks it.
bool Place(cairo_t* cr, const std::string& name, double x, double y, double side) {
  // The piece is taken at the theme size nearest to where it goes, so that
  // its lines stay as sharp as the theme drew them.
  const int size = side > 20 ? 32 : 16;
  cairo_surface_t* piece = ThemePicture(name, size);
  if (!piece) return false;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, side / size, side / size);
  cairo_set_source_surface(cr, piece, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(piece);
  return true;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
  cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.14159);
  cairo_arc(cr, x + r, y + r, r, 3.14159, 4.71239);
  cairo_close_path(cr);
}

// A small label in the theme's blue in the lower right corner, as the
// theme's emblems sit: what a page holds (line numbers, an encoding).
void Badge(cairo_t* cr, int size, const char* text) {
  const double side = size * 0.62;
  const double x = size - side - 0.5, y = size - side * 0.8 - 0.5;
  RoundedRect(cr, x, y, side, side * 0.8, size / 8.0);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + side * 0.8);
  cairo_pattern_add_color_stop_rgb(fill, 0, 0x72 / 255.0, 0x9F / 255.0, 0xCF / 255.0);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0x34 / 255.0, 0x65 / 255.0, 0xA4 / 255.0);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0x4A / 255.0, 0x87 / 255.0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, side * 0.62);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, x + (side - ext.width) / 2 - ext.x_bearing, y + (side * 0.8 - ext.height) / 2 - ext.y_bearing);
  cairo_show_text(cr, text);
}

// A window of the theme's kind: a light frame, a blue title bar.
void Window(cairo_t* cr, double x, double y, double w, double h) {
  const double bar = std::max(2.0, h / 4);
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0x88 / 255.0, 0x8A / 255.0, 0x85 / 255.0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_rectangle(cr, x + 1, y + 1, w - 2, bar);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + bar);
  cairo_pattern_add_color_stop_rgb(fill, 0, 0x72 / 255.0, 0x9F / 255.0, 0xCF / 255.0);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0x34 / 255.0, 0x65 / 255.0, 0xA4 / 255.0);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
}

// The kit's own pictures: theme pictures put together, or drawn in the
// theme's colours. False for a name that is none of them, or when a theme
// picture they need is missing.
bool OwnPicture(cairo_t* cr, const std::string& name, int size) {
  const double s = size;
  // A theme picture with a smaller one over its lower right corner.
  auto with = [&](const char* base, const char* corner) {
    return Place(cr, base, 0, 0, s) && Place(cr, corner, s * 0.45, s * 0.45, s * 0.55);
  };
  if (name == "tsr-save-all")
    return Place(cr, "document-save", 0, 0, s * 0.72) && Place(cr, "document-save", s * 0.28, s * 0.28, s * 0.72);
  if (name == "tsr-close") return with("text-x-generic", "process-stop");
  if (name == "tsr-recent") return with("document-open", "appointment");
  if (name == "tsr-bookmark-clear") return with("bookmark-new", "edit-clear");
  if (name == "tsr-bookmark-next") return with("bookmark-new", "go-down");
  if (name == "tsr-bookmark-previous") return with("bookmark-new", "go-up");
  if (name == "tsr-run-script") return with("text-x-script", "go-next");
  if (name == "tsr-sign-script") return with("text-x-script", "application-certificate");
  if (name == "tsr-line-numbers" || name == "tsr-encoding" || name == "tsr-powershell") {
    const char* base = name == "tsr-powershell" ? "utilities-terminal" : "text-x-generic";
    if (!Place(cr, base, 0, 0, s)) return false;
    Badge(cr, size, name == "tsr-line-numbers" ? "#" : (name == "tsr-encoding" ? "Aa" : ">"));
    return true;
  }
  if (name == "tsr-group-horizontal") {
    Window(cr, 0, 1, s, s / 2 - 1);
    Window(cr, 0, s / 2 + 1, s, s / 2 - 2);
    return true;
  }
  if (name == "tsr-group-vertical") {
    Window(cr, 0, 2, s / 2 - 1, s - 4);
    Window(cr, s / 2 + 1, 2, s / 2 - 1, s - 4);
    return true;
  }
  return false;
}

}  // namespace

cairo_surface_t* RibbonPicture(const CString& iconName, int size) {
  const std::string name = iconName.ToUtf8();
  if (name.empty() || size <= 0) return nullptr;
  if (name.rfind("tsr-", 0) != 0) return ThemePicture(name, size);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(out);
  const bool drawn = OwnPicture(cr, name, size);
  cairo_destroy(cr);
  if (!drawn) {
    cairo_surface_destroy(out);
    return nullptr;
  }
  cairo_surface_flush(out);
  return out;
}

}  // namespace tsr
