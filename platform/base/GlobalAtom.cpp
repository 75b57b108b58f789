/*
 * Keeps one process-wide table in which names, compared without case, map to numbers from 0xC000
 * up, each with a count of additions. Two maps must stay in step: atoms goes from number to entry,
 * and byName goes from upper-cased name to number.
 */
#include "platform/base/GlobalAtom.h"

#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

namespace {

struct AtomEntry {
  std::wstring name;
  int references = 0;
};

struct AtomTable {
  std::map<ATOM, AtomEntry> atoms;
  std::map<std::wstring, ATOM> byName;  // upper-cased
  ATOM next = 0xC000;
};

AtomTable& Table() {
  static AtomTable table;
  return table;
}

std::wstring Key(LPCWSTR s) {
  std::wstring key(s);
  // Upper-cases each character, so "abc" and "ABC" share one key and one atom.
  for (auto& c : key) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return key;
}

bool Valid(LPCWSTR s) { return s && *s && std::wcslen(s) <= 255; }

}  // namespace

ATOM GlobalAddAtomW(LPCWSTR lpString) {
  if (!Valid(lpString)) return 0;
  AtomTable& t = Table();
  const std::wstring key = Key(lpString);
  if (auto it = t.byName.find(key); it != t.byName.end()) {
    ++t.atoms[it->second].references;
    return it->second;
  }
  // Numbers freed by deleted atoms come back into use before the range ends.
  ATOM atom = 0;
  // Takes the lowest free number; the loop stops when the number wraps back to 0.
  for (ATOM a = 0xC000; a != 0; ++a)
    if (!t.atoms.count(a)) {
      atom = a;
      break;
    }
  if (!atom) return 0;
  // Keeps the spelling of the first addition; later additions in other case only raise the count.
  t.atoms[atom] = AtomEntry{lpString, 1};
  t.byName[key] = atom;
  return atom;
}

ATOM GlobalFindAtomW(LPCWSTR lpString) {
  if (!Valid(lpString)) return 0;
  const auto it = Table().byName.find(Key(lpString));
  return it == Table().byName.end() ? 0 : it->second;
}

UINT GlobalGetAtomNameW(ATOM nAtom, LPWSTR lpBuffer, int nSize) {
  const auto it = Table().atoms.find(nAtom);
  if (it == Table().atoms.end() || !lpBuffer || nSize <= 0) return 0;
  const std::wstring& name = it->second.name;
  // Room is needed for the terminator too: a 3-character name needs nSize of at least 4.
  if (name.size() + 1 > static_cast<size_t>(nSize)) return 0;
  std::wmemcpy(lpBuffer, name.c_str(), name.size() + 1);
  return static_cast<UINT>(name.size());
}

ATOM GlobalDeleteAtom(ATOM nAtom) {
  AtomTable& t = Table();
  const auto it = t.atoms.find(nAtom);
  if (it == t.atoms.end()) return nAtom;
  if (--it->second.references > 0) return 0;
  // Rebuilds the key from the stored name, which upper-cases to the same key that was inserted.
  t.byName.erase(Key(it->second.name.c_str()));
  t.atoms.erase(it);
  return 0;
}
