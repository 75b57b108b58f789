// The pictures of the ribbon's elements. The program's image strips have no
// artwork here; an element names its picture as the desktop's icon themes
// name them (freedesktop names such as "document-save"), taken from the
// full-colour Tango theme. A command the theme has no name for gets a
// picture the kit puts together from theme pictures in their style; those
// names start with "tsr-".
#pragma once

#include <cairo.h>

#include "platform/base/CString.h"

namespace tsr {

// The picture at size × size pixels (16 for small buttons, 32 for large
// ones), premultiplied ARGB; null when the name is empty or the theme lacks
// it. The caller destroys it.
cairo_surface_t* RibbonPicture(const CString& iconName, int size);

}  // namespace tsr
