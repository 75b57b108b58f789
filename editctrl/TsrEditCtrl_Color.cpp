// The colour model: word colours, colour blocks and the areas they make, escape
// sequences, and the order in which a character's colours are decided.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "editctrl/TsrEditCtrl.h"
#include "platform/kit/DrawManager.h"

namespace {

constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);
constexpr size_t npos = std::wstring_view::npos;

void MakeUpperAZ(std::wstring& s) {
  for (auto& ch : s) ch = TsrAsciiUpper(ch);
}

CString UpperAZ(const CString& s) {
  CString r(s);
  MakeUpperAZ(r.str());
  return r;
}

bool Contains(std::wstring_view set, wchar_t ch) { return set.find(ch) != npos; }

// Membership test for the word delimiters, asked once or twice per character.
class CharSet {
public:
  explicit CharSet(std::wstring_view chars) : m_chars(chars) {
    for (wchar_t ch : chars)
      if (static_cast<unsigned>(ch) < 128) m_ascii[ch] = true;
  }
  bool Has(wchar_t ch) const { return static_cast<unsigned>(ch) < 128 ? m_ascii[ch] : Contains(m_chars, ch); }
  bool AnyOf(std::wstring_view s) const {
    return std::any_of(s.begin(), s.end(), [this](wchar_t ch) { return Has(ch); });
  }

private:
  std::wstring_view m_chars;
  bool m_ascii[128] = {};
};

bool MatchAt(std::wstring_view text, size_t pos, std::wstring_view s) {
  return pos <= text.size() && s.size() <= text.size() - pos && text.compare(pos, s.size(), s) == 0;
}

// A delimiter occurrence at [pos, pos + len) stands as a whole word.
bool IsWholeWordAt(std::wstring_view text, size_t pos, size_t len, const CharSet& delims) {
  return (pos == 0 || delims.Has(text[pos - 1])) && (pos + len >= text.size() || delims.Has(text[pos + len]));
}

// A block's own escape sequences read forward, q being where the reading
// stands: TRUE when one of them covers nPos, q then just past it. matchAt(q, s)
// says whether s stands in the text at q.
template <class MatchAtFn>
bool EscapeCovers(const std::vector<CString>& escapes, size_t& q, size_t nPos, MatchAtFn matchAt) {
  while (q <= nPos) {
    size_t nLen = 0;
    for (const CString& escape : escapes) {
      if (!escape.IsEmpty() && matchAt(q, escape.view())) {
        nLen = static_cast<size_t>(escape.GetLength());
        break;
      }
    }
    if (nLen == 0) {
      if (q == nPos) return false;
      ++q;
    } else {
      q += nLen;
      if (q > nPos) return true;
    }
  }
  return false;
}

}  // namespace

// ---- lighter colours ---------------------------------------------------------------

void TSR_EDIT_COLOR_BLOCK::SetColor(COLORREF clr) {
  m_clrText = clr;
  m_clrTextLight = CTsrEditCtrl::LightenColor(clr);
}

COLORREF CTsrEditCtrl::LightenColor(COLORREF clr) {
  if (clr == kNoColor) return clr;
  if (clr == 0) return RGB(0x7F, 0x7F, 0x7F);
  double h = 0, l = 0, s = 0;
  CTsrDrawManager::RgbToHls(clr, &h, &l, &s);
  return CTsrDrawManager::HlsToRgb(h, std::min(1.0, l * 1.5), std::min(1.0, s * 1.5));
}

void CTsrEditCtrl::ResolveColors(COLORREF clrText, COLORREF clrTextLight, COLORREF clrBack, COLORREF& clrTextOut,
                                 COLORREF& clrBackOut) const {
  clrTextOut = (m_bDarkBackground && clrBack == kNoColor) ? clrTextLight : clrText;
  clrBackOut = clrBack;
  if (clrTextOut == kNoColor) clrTextOut = GetEditTextColor();
  if (clrBackOut == kNoColor) clrBackOut = GetEditBackColor();
}

// ---- word colours ----------------------------------------------------------------

void CTsrEditCtrl::SetWordColor(CString strWord, COLORREF clrText, COLORREF clrBack, BOOL bCaseSensitive) {
  TSR_EDIT_SYNTAX_COLOR color;
  color.m_clrText = clrText;
  color.m_clrTextLight = LightenColor(clrText);
  color.m_clrBack = clrBack;
  color.m_bCaseSensitive = bCaseSensitive;
  if (!bCaseSensitive) MakeUpperAZ(strWord.str());
  m_mapWordColors.SetAt(strWord, color);
}

BOOL CTsrEditCtrl::LookupWordColor(const CString& strWord, COLORREF& clrText, COLORREF& clrBack, int /*nOffset*/) {
  if (strWord.IsEmpty()) return FALSE;
  const auto* pPair = m_mapWordColors.PLookup(strWord);
  if (!pPair) {
    const CString strUpper = UpperAZ(strWord);
    // A word without lower-case letters was just looked up under its upper-case key.
    if (strUpper == strWord) return FALSE;
    pPair = m_mapWordColors.PLookup(strUpper);
    if (!pPair || pPair->value.m_bCaseSensitive) return FALSE;
  }
  const TSR_EDIT_SYNTAX_COLOR& color = pPair->value;
  ResolveColors(color.m_clrText, color.m_clrTextLight, color.m_clrBack, clrText, clrBack);
  return TRUE;
}

// ---- colour blocks -------------------------------------------------------------------

POSITION CTsrEditCtrl::AddColorBlock(CString strOpen, CString strClose, BOOL bWholeText, COLORREF clrText,
                                     COLORREF clrBack, BOOL bCaseSensitive, BOOL bWholeWord) {
  if (strOpen.GetLength() > m_nMaxDelimiterLength || strClose.GetLength() > m_nMaxDelimiterLength) return nullptr;
  if (bWholeText && (strOpen.IsEmpty() || strClose.IsEmpty())) return nullptr;
  if (!bCaseSensitive) {
    MakeUpperAZ(strOpen.str());
    MakeUpperAZ(strClose.str());
  }
  TSR_EDIT_COLOR_BLOCK block;
  block.m_strOpen = strOpen;
  block.m_strClose = strClose;
  block.SetColor(clrText);
  block.m_clrBack = clrBack;
  block.m_bWholeText = bWholeText;
  block.m_bCaseSensitive = bCaseSensitive;
  block.m_bWholeWord = bWholeWord;

  // Longer open delimiters are tried first; among equals the newest block wins.
  for (POSITION pos = m_lstColorBlocks.GetHeadPosition(); pos;) {
    const POSITION posCur = pos;
    if (m_lstColorBlocks.GetNext(pos).m_strOpen.GetLength() <= strOpen.GetLength())
      return m_lstColorBlocks.InsertBefore(posCur, block);
  }
  return m_lstColorBlocks.AddTail(block);
}

// ---- escape sequences ----------------------------------------------------------------

void CTsrEditCtrl::AddEscapeSequence(LPCTSTR lpszSequence) { m_lstEscapeSequences.AddTail(CString(lpszSequence)); }

BOOL CTsrEditCtrl::MatchTextAt(const CString& strText, int nPos, const CString& str) {
  return nPos >= 0 && MatchAt(strText.view(), static_cast<size_t>(nPos), str.view());
}

BOOL CTsrEditCtrl::MatchEscapeSequence(const CString& strText, int nPos, const CString& strSequence, BOOL bForward) {
  if (strSequence.IsEmpty()) return FALSE;
  const int nFirst = bForward ? nPos : nPos - strSequence.GetLength() + 1;
  return MatchTextAt(strText, nFirst, strSequence);
}

BOOL CTsrEditCtrl::IsEscapeSequenceAt(const CString& strText, int nPos, BOOL bForward) {
  if (nPos < 0 || nPos >= strText.GetLength()) return FALSE;
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;)
    if (MatchEscapeSequence(strText, nPos, m_lstEscapeSequences.GetNext(pos), bForward)) return TRUE;
  return FALSE;
}

// ---- colour areas ----------------------------------------------------------------------

namespace {

// One block taking part in a scan, with the next place where it opens.
struct Candidate {
  const TSR_EDIT_COLOR_BLOCK* pBlock;
  bool bOpenWholeWord;
  bool bCloseWholeWord;
  size_t nNext;  // first accepted open at or after the scan position; npos: none left
  bool bKnown;
};

}  // namespace

void CTsrEditCtrl::BuildColorAreas(CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&>& lstAreas, int nStart, int nEnd,
                                   const TSR_EDIT_COLOR_BLOCK* pSkipBlock) {
  if (nStart > nEnd) return;
  lstAreas.RemoveAll();
  ScanColorBlocks(&lstAreas, nStart, nEnd, pSkipBlock);
}

const TSR_EDIT_COLOR_BLOCK* CTsrEditCtrl::ScanColorBlocks(CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&>* pAreas,
                                                          int nStart, int nEnd, const TSR_EDIT_COLOR_BLOCK* pSkipBlock,
                                                          int nReadFrom, BlockScanMarks::Reading* pMarks) {
  const int nFirst = std::max(0, nStart);
  const int nLast = std::min(nEnd, m_strText.GetLength() - 1);
  if (nFirst > nLast) return nullptr;

  // The range is scanned in one piece: the gap moves out of it, not out of the text.
  const std::wstring_view text = m_strText.Contiguous(nFirst, nLast - nFirst + 1);
  const size_t n = text.size();
  std::wstring upper;  // made when the first block that ignores case is examined
  auto textFor = [&](const TSR_EDIT_COLOR_BLOCK& block) -> std::wstring_view {
    if (block.m_bCaseSensitive) return text;
    if (upper.empty()) {
      upper.assign(text);
      MakeUpperAZ(upper);
    }
    return upper;
  };

  const CharSet delims(m_strWordDelimiters.view());
  const std::wstring_view continuation = m_strLineContinuationChars.view();

  std::vector<Candidate> candidates;
  for (POSITION pos = m_lstColorBlocks.GetHeadPosition(); pos;) {
    const TSR_EDIT_COLOR_BLOCK& block = m_lstColorBlocks.GetNext(pos);
    if (block.m_strOpen.IsEmpty() || (pSkipBlock && block == *pSkipBlock)) continue;
    candidates.push_back({&block, block.m_bWholeWord && !delims.AnyOf(block.m_strOpen.view()),
                          block.m_bWholeWord && !delims.AnyOf(block.m_strClose.view()), npos, false});
  }

  size_t p = nReadFrom > nFirst ? static_cast<size_t>(nReadFrom - nFirst) : 0;
  size_t nLineEnd = npos;
  bool bLineEndKnown = false;
  while (p < n) {
    if (pMarks) pMarks->Reached(nFirst + static_cast<int>(p));
    Candidate* pWinner = nullptr;
    for (Candidate& c : candidates) {
      if (!c.bKnown || (c.nNext != npos && c.nNext < p)) {
        // An occurrence that is not a whole word is passed over, and the next one
        // is sought, so that it cannot hide later occurrences of the same block.
        const std::wstring_view t = textFor(*c.pBlock);
        const std::wstring_view open = c.pBlock->m_strOpen.view();
        size_t f = t.find(open, p);
        while (f != npos && ((c.bOpenWholeWord && !IsWholeWordAt(text, f, open.size(), delims)) ||
                             !CanOpenColorBlock(*c.pBlock, nFirst + static_cast<int>(f))))
          f = t.find(open, f + 1);
        c.nNext = f;
        c.bKnown = true;
      }
      if (c.nNext != npos && (!pWinner || c.nNext < pWinner->nNext)) pWinner = &c;
    }
    if (!pWinner) break;

    const TSR_EDIT_COLOR_BLOCK& block = *pWinner->pBlock;
    const std::wstring_view t = textFor(block);
    const size_t f = pWinner->nNext;
    const size_t nOpenLen = std::max<size_t>(1, block.m_strOpen.GetLength());

    // Where the line of the open delimiter ends; a block that keeps to its line
    // never looks for its close beyond it. Opens only move on, so the line
    // feed found for an earlier one serves until they pass it: a search per
    // open would cross a long row again for each of its strings.
    if (!bLineEndKnown || (nLineEnd != npos && nLineEnd <= f)) {
      nLineEnd = text.find(L'\n', f + 1);
      bLineEndKnown = true;
    }
    const size_t lf = nLineEnd;
    size_t e = npos;
    const std::wstring_view close = block.m_strClose.view();
    if (!close.empty()) {
      // Closes may begin up to the line feed itself, and nowhere after it.
      const size_t nLimit = block.m_bWholeText || lf == npos ? n : lf + 1;
      const std::wstring_view window = t.substr(0, std::min(n, nLimit - 1 + close.size()));
      size_t from = f + nOpenLen;
      size_t q = from;  // how far the block's own escapes are read
      auto matchAt = [&](size_t pos, std::wstring_view s) { return MatchAt(text, pos, s); };
      while (from < nLimit) {
        const size_t found = window.find(close, from);
        if (found == npos) break;
        if (!block.m_arrEscapes.empty() && EscapeCovers(block.m_arrEscapes, q, found, matchAt)) {
          from = q;
          continue;
        }
        if (text[found] == L'\n' && found > 0 && Contains(continuation, text[found - 1]) &&
            !EscapeSequenceEndsAt(text, found - 1)) {
          from = found + 1;
          continue;
        }
        if (pWinner->bCloseWholeWord && !IsWholeWordAt(text, found, close.size(), delims)) {
          from = found + std::max<size_t>(1, close.size());
          continue;
        }
        e = found;
        break;
      }
    }

    TSR_EDIT_COLOR_AREA area;
    area.m_nStart = nFirst + static_cast<int>(f);
    area.m_clrText = block.m_clrText;
    area.m_clrTextLight = block.m_clrTextLight;
    area.m_clrBack = block.m_clrBack;
    bool bLast = false;
    const TSR_EDIT_COLOR_BLOCK* pRunsOn = nullptr;
    if (!block.m_bWholeText && (e == npos || (lf != npos && lf < e))) {
      if (lf == npos) {
        area.m_nEnd = nFirst + static_cast<int>(n - 1);
        bLast = true;
      } else {
        area.m_nEnd = nFirst + static_cast<int>(lf);
        p = lf + 1;
      }
    } else if (e != npos) {
      area.m_nEnd = nFirst + static_cast<int>(e + close.size() - 1);
      p = e + close.size();
    } else {
      area.m_nEnd = nFirst + static_cast<int>(n - 1);
      bLast = true;
      pRunsOn = &block;
    }
    if (pAreas) pAreas->AddTail(area);
    if (bLast) return pRunsOn;
  }
  return nullptr;
}

std::wstring CTsrEditCtrl::ColorBlockRules(int& nReach) const {
  // Past a place between blocks the reading may look at the character after
  // a close (whole words), at an escape over the close's end, and at the
  // rest of an open that starts before it.
  size_t nDelimiter = 0;
  size_t nEscape = 0;
  std::wstring rules;
  auto add = [&rules](std::wstring_view s) {
    rules.append(s);
    rules.push_back(L'\0');
  };
  for (POSITION pos = m_lstColorBlocks.GetHeadPosition(); pos;) {
    const TSR_EDIT_COLOR_BLOCK& block = m_lstColorBlocks.GetNext(pos);
    add(block.m_strOpen.view());
    add(block.m_strClose.view());
    rules.push_back(static_cast<wchar_t>(L'0' + (block.m_bWholeText ? 1 : 0) + (block.m_bCaseSensitive ? 2 : 0) +
                                         (block.m_bWholeWord ? 4 : 0)));
    nDelimiter = std::max({nDelimiter, block.m_strOpen.view().size(), block.m_strClose.view().size()});
    for (const CString& escape : block.m_arrEscapes) {
      add(escape.view());
      nEscape = std::max(nEscape, escape.view().size());
    }
    rules.push_back(L'\1');
  }
  add(m_strWordDelimiters.view());
  add(m_strLineContinuationChars.view());
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;) {
    const std::wstring_view escape = m_lstEscapeSequences.GetNext(pos).view();
    add(escape);
    nEscape = std::max(nEscape, escape.size());
  }
  nReach = static_cast<int>(nDelimiter + nEscape) + 2;
  return rules;
}

BOOL CTsrEditCtrl::EscapeSequenceEndsAt(std::wstring_view text, size_t nPos) const {
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;) {
    const std::wstring_view seq = m_lstEscapeSequences.GetNext(pos).view();
    if (!seq.empty() && seq.size() <= nPos + 1 && MatchAt(text, nPos + 1 - seq.size(), seq)) return TRUE;
  }
  return FALSE;
}

// ---- whole-text blocks ---------------------------------------------------------------

BOOL CTsrEditCtrl::FindOpenWholeTextBlock(int nOffset, TSR_EDIT_COLOR_BLOCK& block) {
  const TSR_EDIT_COLOR_BLOCK* pWhole = nullptr;
  int nWholeBlocks = 0;
  for (POSITION pos = m_lstColorBlocks.GetHeadPosition(); pos;) {
    const TSR_EDIT_COLOR_BLOCK& b = m_lstColorBlocks.GetNext(pos);
    if (!b.m_bWholeText) continue;
    if (!pWhole) pWhole = &b;
    ++nWholeBlocks;
  }
  if (nWholeBlocks > 1) {
    // With several kinds of blocks that span rows, the nearest delimiter before
    // the offset does not tell which holds it: a "#>" may be text of a
    // here-string, and a """ closes what an equal """ opened. The text before
    // the offset is read forward instead, as a paint from its top reads it,
    // from the nearest place between blocks that an earlier reading passed.
    const int nEnd = std::min(nOffset, m_strText.GetLength());
    if (nEnd <= 0) return FALSE;
    int nReach = 0;
    const std::wstring rules = ColorBlockRules(nReach);
    m_blockScanMarks.Agree(rules, nReach, m_strText.Revision());
    BlockScanMarks::Reading reading = m_blockScanMarks.StartReading(nEnd);
    const int nFrom = reading.From();
    const TSR_EDIT_COLOR_BLOCK* pOpen =
        ScanColorBlocks(nullptr, std::max(0, nFrom - nReach), nEnd - 1, nullptr, nFrom, &reading);
    m_blockScanMarks.Keep(reading);
    if (!pOpen) return FALSE;
    block = *pOpen;
    return TRUE;
  }
  if (!pWhole || pWhole->m_strOpen.IsEmpty() || pWhole->m_strClose.IsEmpty()) return FALSE;

  // Characters are read one by one from the buffer itself: the colour areas
  // built below make ranges contiguous, which would end any view of the text.
  const GapBuffer& text = m_strText;
  const std::wstring_view open = pWhole->m_strOpen.view();
  const std::wstring_view close = pWhole->m_strClose.view();
  const int nOpenLen = static_cast<int>(open.size());
  const int nCloseLen = static_cast<int>(close.size());
  const wchar_t chOpenLast = open.back();
  const wchar_t chCloseLast = close.back();

  CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&> lstAreas;
  for (int p = std::min(nOffset, text.GetLength()) - 1; p >= 0; --p) {
    const wchar_t ch = text[p];
    if (ch != chOpenLast && ch != chCloseLast) continue;
    // A close that ends here, with something before it, means the offset lies after the block.
    if (ch == chCloseLast && p - nCloseLen + 1 >= 1 && text.View().MatchAt(p - nCloseLen + 1, close)) return FALSE;
    if (ch != chOpenLast) continue;

    int o = -1;
    if (nOpenLen == 1) {
      o = p;
    } else if (nOpenLen == 2) {
      // "*/*" reads as a close followed by a star, not as an open.
      if (p >= 1 && text[p - 1] == open[0] && !(p >= 2 && text[p - 2] == chOpenLast)) o = p - 1;
    } else if (p - nOpenLen + 1 >= 0 && text.View().MatchAt(p - nOpenLen + 1, open)) {
      o = p - nOpenLen + 1;
    }
    if (o < 0) continue;

    // An open delimiter inside a string or a line comment of its row does not count.
    BuildColorAreas(lstAreas, GetRowStart(o), o + 2, pWhole);
    const TSR_EDIT_COLOR_AREA* pInside = nullptr;
    for (POSITION pos = lstAreas.GetHeadPosition(); pos && !pInside;) {
      const TSR_EDIT_COLOR_AREA& area = lstAreas.GetNext(pos);
      if (area.m_nStart < o && o < area.m_nEnd) pInside = &area;
    }
    if (!pInside) {
      block = *pWhole;
      return TRUE;
    }
    p = pInside->m_nStart;  // the loop steps to the character before the area
  }
  return FALSE;
}

int CTsrEditCtrl::FindWholeTextBlockEnd(int nOffset, const TSR_EDIT_COLOR_BLOCK& block) {
  for (POSITION pos = m_lstColorBlocks.GetHeadPosition(); pos;) {
    const TSR_EDIT_COLOR_BLOCK& b = m_lstColorBlocks.GetNext(pos);
    if (!(b == block)) continue;
    const std::wstring_view close = b.m_strClose.view();
    const TextView text = m_strText.View();
    const int nFrom = std::clamp(nOffset, 0, text.GetLength());
    int nFound = close.empty() ? -1 : text.Find(close, nFrom);
    if (!b.m_arrEscapes.empty()) {
      // The reading starts at a row or range start, which no escape straddles.
      size_t q = static_cast<size_t>(nFrom);
      auto matchAt = [&](size_t pos, std::wstring_view s) { return text.MatchAt(static_cast<int>(pos), s); };
      while (nFound >= 0 && EscapeCovers(b.m_arrEscapes, q, static_cast<size_t>(nFound), matchAt))
        nFound = text.Find(close, static_cast<int>(q));
    }
    return nFound < 0 ? text.GetLength() : nFound + static_cast<int>(close.size());
  }
  return -1;
}

BOOL CTsrEditCtrl::FindEnclosingCharPair(int nOffset, wchar_t chOpen, wchar_t chClose, int& nOpenPos, int& nClosePos) {
  const GapBuffer& text = m_strText;
  const int nLength = text.GetLength();
  if (nOffset < 0 || nOffset >= nLength) return FALSE;
  int nBack = nOffset;
  while (nBack >= 0 && text[nBack] != chOpen && text[nBack] != chClose) --nBack;
  if (nBack < 0 || text[nBack] != chOpen) return FALSE;
  int nFwd = nOffset;
  while (nFwd < nLength && text[nFwd] != chOpen && text[nFwd] != chClose) ++nFwd;
  if (nFwd >= nLength || text[nFwd] != chClose) return FALSE;
  nOpenPos = nBack;
  nClosePos = nFwd;
  return TRUE;
}

// ---- the order of colour decisions ------------------------------------------------------

CTsrEditColorWalk::CTsrEditColorWalk(CTsrEditCtrl& ctrl, int nStart, int nEnd)
    : m_ctrl(ctrl), m_nLast(nEnd), m_strDelimiters(ctrl.m_strWordDelimiters) {
  for (wchar_t ch : m_strDelimiters.view())
    if (static_cast<unsigned>(ch) < 128) m_asciiDelimiter[ch] = true;
  m_clrDefaultText = ctrl.GetEditTextColor();
  m_clrDefaultBack = ctrl.GetEditBackColor();
  TSR_EDIT_COLOR_BLOCK block;
  if (nStart <= nEnd && ctrl.FindOpenWholeTextBlock(nStart, block)) {
    m_nBlockEnd = ctrl.FindWholeTextBlockEnd(nStart, block);
    ctrl.ResolveColors(block.m_clrText, block.m_clrTextLight, block.m_clrBack, m_clrBlockText, m_clrBlockBack);
    if (m_nBlockEnd < nEnd) ctrl.BuildColorAreas(m_lstAreas, m_nBlockEnd, nEnd, nullptr);
  } else {
    ctrl.BuildColorAreas(m_lstAreas, nStart, nEnd, nullptr);
  }
  m_posArea = m_lstAreas.GetHeadPosition();
}

BOOL CTsrEditColorWalk::IsDelimiter(wchar_t ch) const {
  return static_cast<unsigned>(ch) < 128 ? m_asciiDelimiter[ch] : Contains(m_strDelimiters.view(), ch);
}

BOOL CTsrEditColorWalk::GetBlockColor(int nOffset, COLORREF& clrText, COLORREF& clrBack) {
  if (nOffset < m_nBlockEnd) {
    clrText = m_clrBlockText;
    clrBack = m_clrBlockBack;
    return TRUE;
  }
  // Areas are ascending and disjoint, and offsets come in ascending order, so the
  // areas that end before the offset are done with for good.
  while (m_posArea && m_lstAreas.GetAt(m_posArea).m_nEnd < nOffset) m_lstAreas.GetNext(m_posArea);
  if (!m_posArea) return FALSE;
  const TSR_EDIT_COLOR_AREA& area = m_lstAreas.GetAt(m_posArea);
  if (area.m_nStart > nOffset) return FALSE;
  m_ctrl.ResolveColors(area.m_clrText, area.m_clrTextLight, area.m_clrBack, clrText, clrBack);
  return TRUE;
}

BOOL CTsrEditColorWalk::CallOffsetHook(int nOffset, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided) {
  return m_ctrl.OnGetOffsetColor(nOffset, m_nWordEnd, clrText, clrBack, bDecided);
}

void CTsrEditColorWalk::ApplyWordColor(int nOffset, COLORREF& clrText, COLORREF& clrBack, BOOL bDecided) {
  // An offset past the word in hand starts a new one: the painter skips
  // what lies outside its clip, the end of a word among it.
  if (m_nWordEnd == -1 || nOffset >= m_nWordEnd) {
    const GapBuffer& text = m_ctrl.m_strText;
    const int nLimit = std::min(m_nLast + 1, text.GetLength());
    int j = nOffset;
    while (j < nLimit && !IsDelimiter(text[j])) ++j;
    if (j >= nLimit) j = m_nLast + 1;
    m_nWordEnd = j;
    // A delimiter is an empty word; it is asked about all the same, since a
    // subclass's lookup may answer for it.
    const int nWordLen = std::max(0, std::min(j, nLimit) - nOffset);
    const CString strWord = text.Mid(std::min(nOffset, nLimit), nWordLen);
    if (!m_ctrl.LookupWordColor(strWord, m_clrWordText, m_clrWordBack, nOffset)) {
      m_clrWordText = m_clrDefaultText;
      m_clrWordBack = m_clrDefaultBack;
    }
  }
  if (m_nWordEnd - 1 <= nOffset) m_nWordEnd = -1;
  if (!bDecided) {
    clrText = m_clrWordText;
    clrBack = m_clrWordBack;
  }
}

void CTsrEditColorWalk::GetColor(int nOffset, wchar_t ch, COLORREF& clrText, COLORREF& clrBack) {
  clrText = m_clrDefaultText;
  clrBack = m_clrDefaultBack;
  BOOL bDecided = GetBlockColor(nOffset, clrText, clrBack);
  if (CallOffsetHook(nOffset, clrText, clrBack, bDecided)) bDecided = TRUE;
  if (ch != L'\n') ApplyWordColor(nOffset, clrText, clrBack, bDecided);
  if (!bDecided) m_ctrl.OnGetCharColor(ch, nOffset, clrText, clrBack);
}
