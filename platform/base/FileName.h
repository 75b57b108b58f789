// File names are bytes. The bytes of a name that are not UTF-8 (a name made
// on a system with another character set) are kept in its text as the
// characters U+DC80..U+DCFF, one per byte, which no UTF-8 text decodes to, so
// that the text names the same file again. Shown, they are replacement
// glyphs.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/CString.h"

namespace tsr {

// The text of a name given as bytes (an argument, a folder, a path the
// system returned).
CString FileNameFromBytes(std::string_view bytes);
// The bytes of a name held as text, for the system's calls.
std::string FileNameToBytes(const CString& name);
// A name's text as a person reads it: each kept byte as U+FFFD.
CString FileNameForDisplay(const CString& name);

}  // namespace tsr
