// The line format that our text resources share (menus, accelerator tables):
// one entry a line, '#' to the end of the line a comment, indentation for
// nesting, words separated by blanks and texts in double quotes with the
// escapes \" \\ \t and \n.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

namespace tsr {

struct ResourceToken {
  CString text;
  bool quoted = false;
};

struct ResourceLine {
  int number = 0;  // 1-based, for messages
  int indent = 0;  // leading blanks; a tab counts as one
  std::vector<ResourceToken> tokens;
};

// Splits UTF-8 text into its non-empty lines. An unterminated quote makes the
// whole text fail: error then names the line and the answer is empty.
std::vector<ResourceLine> SplitResourceLines(const std::string& utf8, CString* error);

// The bytes of a resource as text, or empty with found false.
std::string ResourceBytes(LPCWSTR lpName, LPCWSTR lpType, bool* found);

// A number written in decimal or with 0x; false when the word is none.
bool ParseResourceNumber(const CString& word, UINT* value);

}  // namespace tsr
