#include "platform/base/TextApi.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <cstdlib>

namespace {

int Sign(long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Letter case by Unicode, whatever locale the program runs in.
locale_t Letters() {
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return loc;
}

wint_t Fold(wchar_t c) { return towlower_l(static_cast<wint_t>(c), Letters()); }

// Marks and symbols sort before digits, digits before letters.
int Rank(wchar_t c) {
  if (iswalpha_l(static_cast<wint_t>(c), Letters())) return 2;
  if (iswdigit_l(static_cast<wint_t>(c), Letters())) return 1;
  return 0;
}
bool IsLower(wchar_t c) { return iswlower_l(static_cast<wint_t>(c), Letters()) != 0; }

}  // namespace

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (;; ++a, ++b) {
    const wint_t ca = Fold(*a);
    const wint_t cb = Fold(*b);
    if (ca == cb) {
      if (!ca) return 0;
      continue;
    }
    if (!ca || !cb) return ca ? 1 : -1;
    if (const int r = Rank(*a) - Rank(*b)) return Sign(r);
    return Sign(static_cast<long>(ca) - static_cast<long>(cb));
  }
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  if (const int folded = lstrcmpiW(a, b)) return folded;
  if (!a || !b) return 0;
  // Equal but for case: the first letter that differs decides, lower first.
  for (; *a; ++a, ++b) {
    if (*a == *b) continue;
    const bool lowerA = IsLower(*a);
    const bool lowerB = IsLower(*b);
    if (lowerA != lowerB) return lowerA ? -1 : 1;
    return Sign(static_cast<long>(*a) - static_cast<long>(*b));
  }
  return 0;
}

namespace {

// What the bytes look like read as 16-bit units in either byte order.
struct UnitStats {
  int units = 0;
  int zeroHigh = 0;  // units whose high byte is 0 and low byte is not
  int zeroLow = 0;   // the same, byte order reversed
  int controls = 0;  // CR, LF, tab or space
  int reverseControls = 0;
  long diffLow = 0;       // how much the low bytes of neighbouring units differ
  long diffHigh = 0;      // and the high bytes
  bool illegal = false;   // units no UTF-16 text holds
  bool printable = true;  // every byte a printable ASCII character, tab, CR or LF
  bool nullBytes = false;
};

bool Illegal(std::uint16_t u, bool hasNext, bool& pendingLow) {
  // U+FFFF and a byte-swapped mark never occur in text; surrogates come in
  // pairs, a high one followed by a low one.
  if (u == 0xFFFF || u == 0xFFFE) return true;
  if (pendingLow) {
    pendingLow = false;
    return !(u >= 0xDC00 && u <= 0xDFFF);
  }
  if (u >= 0xDC00 && u <= 0xDFFF) return true;
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (hasNext) pendingLow = true;  // else cut at the end of the sample
  }
  return false;
}

bool IsPlainByte(unsigned b) { return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n'; }

bool IsControl(std::uint16_t u) { return u == 0x000D || u == 0x000A || u == 0x0009 || u == 0x0020; }

UnitStats Measure(const unsigned char* p, int size, int firstUnit) {
  UnitStats s;
  bool pending = false;
  const int n = size / 2;
  for (int i = firstUnit; i < n; ++i) {
    const unsigned lo = p[2 * i];
    const unsigned hi = p[2 * i + 1];
    const auto u = static_cast<std::uint16_t>(lo | (hi << 8));
    const auto r = static_cast<std::uint16_t>(hi | (lo << 8));
    const bool hasNext = i + 1 < n;
    ++s.units;
    if (hi == 0 && lo != 0) ++s.zeroHigh;
    if (lo == 0 && hi != 0) ++s.zeroLow;
    if (IsControl(u)) ++s.controls;
    if (IsControl(r)) ++s.reverseControls;
    if (lo == 0 || hi == 0) s.nullBytes = true;
    if (!IsPlainByte(lo) || !IsPlainByte(hi)) s.printable = false;
    if (Illegal(u, hasNext, pending)) s.illegal = true;
    if (i > firstUnit) {
      s.diffLow += std::abs(static_cast<int>(lo) - static_cast<int>(p[2 * i - 2]));
      s.diffHigh += std::abs(static_cast<int>(hi) - static_cast<int>(p[2 * i - 1]));
    }
  }
  return s;
}

// Most units have a zero high byte and hardly any a zero low byte: Latin
// text with a few other characters among it.
bool Mostly(int zeroOnOneSide, int zeroOnTheOther, int units) {
  return zeroOnOneSide * 2 > units && zeroOnTheOther * 10 < units;
}

}  // namespace

// The tests, each a flag of the result:
// - SIGNATURE: the bytes start with FF FE, the little-endian byte-order
//   mark; REVERSE_SIGNATURE: with FE FF.
// - ASCII16: every unit is a character below 256 in little-endian order
//   (its second byte is 0, its first is not); REVERSE_ASCII16 the same in
//   big-endian order. Latin text in UTF-16 passes one of them.
// - STATISTICS: in UTF-16 text neighbouring characters mostly share their
//   high byte (one script's block), so the high bytes vary far less than the
//   low bytes: less than a third as much, over at least two units. 8-bit
//   text and random bytes vary about equally in both. It passes too when
//   more than half the units have a zero high byte and under a tenth a
//   zero low byte: Latin text with a few other characters. Bytes that are all
//   printable ASCII (tabs and line ends included) count as ASCII text
//   whatever their pattern, so that "1,2,3," is not read as one script's
//   characters. REVERSE_STATISTICS: the same with the roles of the bytes
//   swapped.
// - CONTROLS: the text holds line feeds, carriage returns, tabs or spaces
//   as little-endian units (REVERSE_CONTROLS: as big-endian ones).
// - ILLEGAL_CHARS: a unit that UTF-16 text never holds in little-endian
//   order (U+FFFF, U+FFFE, a lone surrogate); ODD_LENGTH: an odd number of
//   bytes; NULL_BYTES: some byte is zero, which ASCII text never holds.
// The answer is TRUE for the mark FF FE, and otherwise when ASCII16 or
// STATISTICS holds and no evidence against it does: a big-endian
// counterpart (big-endian controls only where no little-endian ones were
// seen), illegal units or an odd length. Only the tests the caller asked
// for take part.
BOOL IsTextUnicode(const void* lpv, int iSize, int* lpiResult) {
  const int asked = (lpiResult && *lpiResult) ? *lpiResult : 0xFFFF;
  const auto* p = static_cast<const unsigned char*>(lpv);
  int found = 0;
  if (!p || iSize < 2) {
    if (lpiResult) *lpiResult = 0;
    return FALSE;
  }
  if (p[0] == 0xFF && p[1] == 0xFE) found |= IS_TEXT_UNICODE_SIGNATURE;
  if (p[0] == 0xFE && p[1] == 0xFF) found |= IS_TEXT_UNICODE_REVERSE_SIGNATURE;
  if (iSize % 2) found |= IS_TEXT_UNICODE_ODD_LENGTH;
  const int first = (found & (IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE)) ? 1 : 0;
  const UnitStats s = Measure(p, iSize, first);
  if (s.units > 0 && s.zeroHigh == s.units) found |= IS_TEXT_UNICODE_ASCII16;
  if (s.units > 0 && s.zeroLow == s.units) found |= IS_TEXT_UNICODE_REVERSE_ASCII16;
  if (s.units >= 2 && !s.printable) {
    if (s.diffHigh * 3 < s.diffLow || Mostly(s.zeroHigh, s.zeroLow, s.units)) found |= IS_TEXT_UNICODE_STATISTICS;
    if (s.diffLow * 3 < s.diffHigh || Mostly(s.zeroLow, s.zeroHigh, s.units))
      found |= IS_TEXT_UNICODE_REVERSE_STATISTICS;
  }
  if (s.controls) found |= IS_TEXT_UNICODE_CONTROLS;
  if (s.reverseControls) found |= IS_TEXT_UNICODE_REVERSE_CONTROLS;
  if (s.illegal) found |= IS_TEXT_UNICODE_ILLEGAL_CHARS;
  if (s.nullBytes) found |= IS_TEXT_UNICODE_NULL_BYTES;
  found &= asked;
  if (lpiResult) *lpiResult = found;

  if (found & IS_TEXT_UNICODE_SIGNATURE) return TRUE;
  int against = IS_TEXT_UNICODE_REVERSE_MASK | IS_TEXT_UNICODE_NOT_UNICODE_MASK;
  if (found & IS_TEXT_UNICODE_CONTROLS) against &= ~IS_TEXT_UNICODE_REVERSE_CONTROLS;
  if (found & against) return FALSE;
  return (found & (IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS)) ? TRUE : FALSE;
}
