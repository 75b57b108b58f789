// Records of the edit control's colour model: word colours, colour blocks and
// the coloured areas a block produces in a range.
#pragma once

#include <vector>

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
  // Escape sequences of the block's own, read forward from its open: a close
  // delimiter inside one does not end the block ("\"" in a C string, a doubled
  // quote in a verbatim one). A block without any ends at its first close.
  std::vector<CString> m_arrEscapes;
};

struct TSR_EDIT_COLOR_AREA {
  int m_nStart = 0;
  int m_nEnd = 0;
  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrTextLight = static_cast<COLORREF>(-1);
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
};

class CTsrEditCtrl;

// The one order in which the colours of a character are decided, shared by the
// painter and the HTML and RTF exports so that they cannot drift apart. A walk
// covers one range [nStart, nEnd] and must be given its offsets in ascending
// order (skipping some is fine). For each offset, from the strongest source to
// the weakest:
//   1. GetBlockColor: the whole-text block open at the range start, else the
//      colour area that holds the offset (decided when found);
//   2. CallOffsetHook: OnGetOffsetColor with the current word end (TRUE decides);
//   3. ApplyWordColor: the colours of the word the offset belongs to, taken only
//      when nothing above decided; call it for every character that is not a
//      line feed, decided or not, so that the word boundaries stay in step;
//   4. OnGetCharColor of the control when still undecided.
// GetColor runs all four, as the exports do; the painter calls the steps one by
// one to put the selection and markers before them and the offset-range markers
// between steps 3 and 4.
class CTsrEditColorWalk {
public:
  CTsrEditColorWalk(CTsrEditCtrl& ctrl, int nStart, int nEnd);
  CTsrEditColorWalk(const CTsrEditColorWalk&) = delete;
  CTsrEditColorWalk& operator=(const CTsrEditColorWalk&) = delete;

  // The resolved default colours, where every character starts.
  COLORREF GetDefaultTextColor() const { return m_clrDefaultText; }
  COLORREF GetDefaultBackColor() const { return m_clrDefaultBack; }
  // Offsets below this lie in the whole-text block open at the range start; -1: none.
  int GetEnclosingBlockEnd() const { return m_nBlockEnd; }
  const CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&>& GetAreas() const { return m_lstAreas; }

  BOOL GetBlockColor(int nOffset, COLORREF& clrText, COLORREF& clrBack);
  BOOL CallOffsetHook(int nOffset, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided);
  void ApplyWordColor(int nOffset, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided);
  void GetColor(int nOffset, wchar_t ch, COLORREF& clrText, COLORREF& clrBack);

private:
  BOOL IsDelimiter(wchar_t ch) const;

  CTsrEditCtrl& m_ctrl;
  int m_nLast;
  CString m_strDelimiters;
  bool m_asciiDelimiter[128] = {};
  COLORREF m_clrDefaultText;
  COLORREF m_clrDefaultBack;
  int m_nBlockEnd = -1;
  COLORREF m_clrBlockText = static_cast<COLORREF>(-1);
  COLORREF m_clrBlockBack = static_cast<COLORREF>(-1);
  CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&> m_lstAreas;
  POSITION m_posArea = nullptr;
  int m_nWordEnd = -1;
  COLORREF m_clrWordText = static_cast<COLORREF>(-1);
  COLORREF m_clrWordBack = static_cast<COLORREF>(-1);
};
