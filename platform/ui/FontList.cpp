/*
 * Lists the font families known to Pango's font map for the text context, each with its name and
 * whether it is monospaced, skipping nameless families. The list is sorted without regard to case
 * and then cut to one entry per name.
 */
#include "platform/ui/FontList.h"

#include <algorithm>

#include "platform/ui/GdiInternal.h"

namespace tsr {

std::vector<FontFamilyInfo> ListFontFamilies() {
  std::vector<FontFamilyInfo> families;
  PangoFontFamily** list = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_context_get_font_map(TextContext()), &list, &count);
  for (int i = 0; i < count; ++i) {
    FontFamilyInfo info;
    info.name = CString::FromUtf8(pango_font_family_get_name(list[i]));
    info.fixedPitch = pango_font_family_is_monospace(list[i]) != FALSE;
    if (!info.name.IsEmpty()) families.push_back(info);
  }
  g_free(list);
  std::sort(families.begin(), families.end(), [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
    const int c = a.name.CompareNoCase(b.name);
    return c != 0 ? c < 0 : a.name.Compare(b.name) < 0;
  });
  // Case-insensitive duplicates lie next to each other after the sort, and the first of each run
  // is kept; with "Sans" and "sans", "Sans" stays because the tie-break put it first.
  families.erase(
      std::unique(families.begin(), families.end(),
                  [](const FontFamilyInfo& a, const FontFamilyInfo& b) { return a.name.CompareNoCase(b.name) == 0; }),
      families.end());
  return families;
}

}  // namespace tsr
