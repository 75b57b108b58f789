// What a typed or searched character is, by Unicode's own data: the same
// whatever locale the program was started in, so that a session started
// with LANG unset or C neither drops typed accents, CJK and emoji nor finds
// only ASCII letters ignoring case.
#pragma once

namespace tsr {

// A character typing puts into a text: anything but a control character
// (C0, DEL, C1), half of a UTF-16 pair, the line and paragraph separators
// (rows end at line feeds only) and values beyond Unicode.
bool IsTypedChar(wchar_t ch);

// The lower case of a character, one code point to one, so that an offset
// in a lowered text is the same offset in the text; characters without one
// stay as they are.
wchar_t LowerChar(wchar_t ch);

}  // namespace tsr
