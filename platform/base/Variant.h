// A value of one of a few kinds, as property lists hold them: nothing, a
// string, an integer, a number or a yes/no. Converted to a string it reads
// as a person would type it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32.h"

using VARTYPE = unsigned short;
#define VT_EMPTY 0
#define VT_I4 3
#define VT_R8 5
#define VT_BSTR 8
#define VT_BOOL 11
#define VT_INT 22

class _variant_t {
public:
  _variant_t() = default;
  _variant_t(LPCTSTR s) : vt(VT_BSTR), m_str(s) {}
  _variant_t(const CString& s) : vt(VT_BSTR), m_str(s) {}
  _variant_t(int n) : vt(VT_INT), m_long(n) {}
  _variant_t(long n, VARTYPE type = VT_I4) : vt(type == VT_BOOL ? VT_BOOL : VT_I4), m_long(n) {}
  _variant_t(double d) : vt(VT_R8), m_double(d) {}
  _variant_t(bool b) : vt(VT_BOOL), m_long(b ? 1 : 0) {}

  VARTYPE vt = VT_EMPTY;

  // The value as text: integers in decimal, yes/no as "True"/"False",
  // nothing as the empty string.
  CString ToString() const;
  operator CString() const { return ToString(); }
  long ToLong() const;
  // The same value as another kind; FALSE (value unchanged) when the text
  // is no number of that kind.
  BOOL ChangeType(VARTYPE type);
  void Clear() { *this = _variant_t(); }

  bool operator==(const _variant_t& other) const;
  bool operator!=(const _variant_t& other) const { return !(*this == other); }

private:
  CString m_str;
  long m_long = 0;
  double m_double = 0;
};

// A string taken from a value.
class _bstr_t {
public:
  _bstr_t() = default;
  _bstr_t(LPCTSTR s) : m_str(s) {}
  _bstr_t(const _variant_t& v) : m_str(v.ToString()) {}
  operator LPCTSTR() const { return m_str; }
  unsigned length() const { return static_cast<unsigned>(m_str.GetLength()); }

private:
  CString m_str;
};
