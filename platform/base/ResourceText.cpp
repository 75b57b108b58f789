/*
 * Splits resource text into numbered, indented lines of tokens, and reads raw resource bytes and
 * numeric words. SplitResourceLines decodes the UTF-8 once, cuts it at each newline and passes
 * each line, past its indent, to Tokenize. ResourceBytes and ParseResourceNumber stand apart from
 * that path.
 */
#include "platform/base/ResourceText.h"

#include <cwchar>
#include <cwctype>

#include "platform/base/Resources.h"

namespace tsr {
namespace {

// Reads the tokens of one line from i; false on an unterminated quote.
bool Tokenize(const CString& line, int i, std::vector<ResourceToken>& out) {
  const int n = line.GetLength();
  while (i < n) {
    const wchar_t c = line[i];
    if (c == L' ' || c == L'\t' || c == L'\r') {
      ++i;
      continue;
    }
    if (c == L'#') break;
    ResourceToken tok;
    // A quote may follow a token directly: "c"ab gives the quoted c and then the word ab, but
    // ab"c" stays one unquoted word, since a word ends only at a blank or '#'.
    if (c == L'"') {
      tok.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        wchar_t ch = line[i++];
        if (ch == L'"') {
          closed = true;
          break;
        }
        if (ch == L'\\' && i < n) {
          const wchar_t e = line[i++];
          ch = e == L't' ? L'\t' : e == L'n' ? L'\n' : e;
        }
        tok.text.AppendChar(ch);
      }
      if (!closed) return false;
    } else {
      while (i < n && line[i] != L' ' && line[i] != L'\t' && line[i] != L'\r' && line[i] != L'#')
        tok.text.AppendChar(line[i++]);
    }
    out.push_back(tok);
  }
  return true;
}

}  // namespace

std::vector<ResourceLine> SplitResourceLines(const std::string& utf8, CString* error) {
  std::vector<ResourceLine> lines;
  const CString text = CString::FromUtf8(utf8);
  int start = 0, number = 0;
  // The <= reads a last line that has no newline after it; a final newline only adds an empty
  // line, which is then dropped.
  while (start <= text.GetLength()) {
    int end = text.Find(L'\n', start);
    if (end < 0) end = text.GetLength();
    ++number;
    const CString line = text.Mid(start, end - start);
    ResourceLine entry;
    entry.number = number;
    int i = 0;
    while (i < line.GetLength() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    entry.indent = i;
    if (!Tokenize(line, i, entry.tokens)) {
      if (error) error->Format(L"line %d: a quoted text does not end", number);
      return {};
    }
    // Blank and comment-only lines are dropped but still counted, so numbers match the source
    // lines.
    if (!entry.tokens.empty()) lines.push_back(std::move(entry));
    start = end + 1;
  }
  if (error) error->Empty();
  return lines;
}

std::string ResourceBytes(LPCWSTR lpName, LPCWSTR lpType, bool* found) {
  HRSRC res = FindResource(AfxGetResourceHandle(), lpName, lpType);
  if (found) *found = res != nullptr;
  if (!res) return {};
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(AfxGetResourceHandle(), res)));
  return std::string(bytes, SizeofResource(AfxGetResourceHandle(), res));
}

bool ParseResourceNumber(const CString& word, UINT* value) {
  if (word.IsEmpty()) return false;
  const bool hex = word.GetLength() > 2 && word[0] == L'0' && (word[1] == L'x' || word[1] == L'X');
  wchar_t* end = nullptr;
  const unsigned long v = std::wcstoul(word.GetString(), &end, hex ? 16 : 10);
  // The digit test on word[0] rejects the leading blanks and signs that wcstoul would skip; *end
  // rejects trailing text, so "0x" alone fails on its x.
  if (!end || *end || !std::iswdigit(static_cast<wint_t>(word[0])) || v > 0xFFFFFFFFul) return false;
  if (value) *value = static_cast<UINT>(v);
  return true;
}

}  // namespace tsr
