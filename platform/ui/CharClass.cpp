#include "platform/ui/CharClass.h"

#include <glib.h>

namespace tsr {

bool IsTypedChar(wchar_t ch) {
  const auto u = static_cast<unsigned>(ch);
  if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
  if (u >= 0xD800 && u <= 0xDFFF) return false;
  if (u == 0x2028 || u == 0x2029) return false;
  return u <= 0x10FFFF;
}

wchar_t LowerChar(wchar_t ch) {
  const auto u = static_cast<unsigned>(ch);
  if (u < 0x80) return u >= 'A' && u <= 'Z' ? static_cast<wchar_t>(u + ('a' - 'A')) : ch;
  if (u > 0x10FFFF) return ch;
  // GLib's Unicode tables, not the C library's: those answer by the current
  // locale, which may know nothing beyond ASCII.
  return static_cast<wchar_t>(g_unichar_tolower(static_cast<gunichar>(u)));
}

}  // namespace tsr
