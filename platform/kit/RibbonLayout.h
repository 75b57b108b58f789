// The ribbon's layout resource: our text format, in the line format of the
// other text resources (ResourceText.h), indentation nesting an entry's items
// under it. Top-level entries:
//
//   main "File" keytip f              the main button; its items are the "File" view
//       button 57603 "&Save"
//       page - "Recent"               a page (the recent files, printing)
//   quickaccess 57600 57601 57603     the quick-access commands
//   tabs                              the buttons at the right end of the tab row
//       button 57664 "About" keytip ap
//           button 32845 "Keyboard map"   an item of its drop-down menu
//   category "Home" keytip H smallimages 180 largeimages 181
//       panel "Clipboard" keytip zc
//           button 57637 "Paste" large image 0 largeimage 0 keytip v
//       hidden                        elements outside the panels
//           button 57643 "Undo"
//
// Elements: button, check, link (url "..."), edit (width N), combo (width N,
// autocomplete, dropdownlist for one without an edit field; its "item"
// entries are its first items) and page; an id is a number or '-' for none. Attributes of any element: large, image N,
// largeimage N, keytip K, tooltip "...", description "...", icon NAME (its
// picture, RibbonBarPictures.h), menuonly (a button that only opens its
// menu; so is one without id that has items).
#pragma once

#include <string>

#include "platform/base/CString.h"

class CTsrRibbonBar;

class RibbonLayoutReader {
public:
  // Fills the (empty) ribbon from the layout; false with the line and the
  // reason in error when the text is not a layout.
  static bool Read(const std::string& utf8, CTsrRibbonBar& bar, CString* error);
};
