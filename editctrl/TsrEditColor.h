// Records of the edit control's colour model: word colours, colour blocks and
// the coloured areas a block produces in a range.
#pragma once

#include "platform/base/Base.h"

struct TSR_EDIT_SYNTAX_COLOR {
  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrTextLight = static_cast<COLORREF>(-1);
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
  BOOL m_bCaseSensitive = FALSE;
};

struct TSR_EDIT_COLOR_BLOCK {
  TSR_EDIT_COLOR_BLOCK() = default;
  TSR_EDIT_COLOR_BLOCK(const TSR_EDIT_COLOR_BLOCK&) = default;
  TSR_EDIT_COLOR_BLOCK& operator=(const TSR_EDIT_COLOR_BLOCK&) = default;
  virtual ~TSR_EDIT_COLOR_BLOCK() = default;

  virtual bool operator==(const TSR_EDIT_COLOR_BLOCK& other) const {
    return m_bWholeText == other.m_bWholeText && m_strOpen == other.m_strOpen && m_strClose == other.m_strClose;
  }
  void SetColor(COLORREF clr);

  CString m_strOpen;
  CString m_strClose;
  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrTextLight = static_cast<COLORREF>(-1);
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
  BOOL m_bWholeText = FALSE;
  BOOL m_bCaseSensitive = FALSE;
  BOOL m_bWholeWord = FALSE;
};

struct TSR_EDIT_COLOR_AREA {
  int m_nStart = 0;
  int m_nEnd = 0;
  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrTextLight = static_cast<COLORREF>(-1);
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
};
