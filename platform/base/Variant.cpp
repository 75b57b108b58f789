/*
 * Converts _variant_t values between their kinds: text, integers, doubles and yes/no. The kind in
 * vt decides which of m_str, m_long and m_double holds the value, and ChangeType rebuilds the
 * whole object through the constructors.
 */
#include "platform/base/Variant.h"

#include <cmath>
#include <cwchar>

CString _variant_t::ToString() const {
  CString s;
  switch (vt) {
    case VT_BSTR: return m_str;
    case VT_I4:
    // VT_INT and VT_I4 format alike. VT_R8 uses 15 significant digits, so 0.1 prints as "0.1".
    case VT_INT: s.Format(L"%ld", m_long); return s;
    case VT_BOOL: return m_long ? L"True" : L"False";
    case VT_R8: s.Format(L"%.15g", m_double); return s;
    default: return s;
  }
}

long _variant_t::ToLong() const {
  switch (vt) {
    case VT_I4:
    case VT_INT:
    case VT_BOOL: return m_long;
    case VT_R8: return std::lround(m_double);
    // Only leading decimal digits are read, so "12ab" gives 12 and text with no number gives 0.
    case VT_BSTR: return std::wcstol(m_str.GetString(), nullptr, 10);
    default: return 0;
  }
}

BOOL _variant_t::ChangeType(VARTYPE type) {
  if (type == vt) return TRUE;
  switch (type) {
    case VT_BSTR: *this = _variant_t(ToString()); return TRUE;
    case VT_EMPTY: Clear(); return TRUE;
    case VT_I4:
    case VT_INT:
    case VT_BOOL:
    case VT_R8: {
      if (vt == VT_BSTR) {
        CString text = m_str;
        text.Trim();
        wchar_t* end = nullptr;
        // "True" or "False" match in any case after trimming. Any other text for VT_BOOL is read
        // as a number, with nonzero meaning true.
        if (type == VT_BOOL && (text.CompareNoCase(L"True") == 0 || text.CompareNoCase(L"False") == 0)) {
          *this = _variant_t(text.CompareNoCase(L"True") == 0);
          return TRUE;
        }
        const double d = std::wcstod(text.GetString(), &end);
        // The whole trimmed text must be a number, so "2x" or an empty string fails and leaves the
        // value as it was.
        if (text.IsEmpty() || *end) return FALSE;
        if (type == VT_R8) *this = _variant_t(d);
        else if (type == VT_BOOL) *this = _variant_t(d != 0);
        else if (d != std::floor(d)) return FALSE;
        else *this = _variant_t(static_cast<long>(d), type == VT_INT ? VT_I4 : VT_I4);
        // The long constructor only makes VT_I4 or VT_BOOL, so VT_INT is set afterwards.
        if (type == VT_INT) vt = VT_INT;
        return TRUE;
      }
      // For integer targets, numbers round to the nearest value with halves away from zero, so 2.5
      // becomes 3 and -2.5 becomes -3.
      const double d = vt == VT_R8 ? m_double : static_cast<double>(m_long);
      if (type == VT_R8) *this = _variant_t(d);
      else if (type == VT_BOOL) *this = _variant_t(d != 0);
      else {
        *this = _variant_t(static_cast<long>(std::lround(d)));
        vt = type;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

bool _variant_t::operator==(const _variant_t& other) const {
  // Kinds must match, so VT_INT 5 and VT_I4 5 compare unequal.
  if (vt != other.vt) return false;
  switch (vt) {
    case VT_BSTR: return m_str == other.m_str;
    case VT_R8: return m_double == other.m_double;
    case VT_EMPTY: return true;
    default: return m_long == other.m_long;
  }
}
