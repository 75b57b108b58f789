// Find and replace. A search reads the text where it lies, on both sides of
// the storage's gap: case is folded one character at a time as it is read,
// and an upward search walks backwards, so that no search copies the text.
#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/ui/CharClass.h"

namespace {

// Characters compared as they are shown: a byte that a file kept as it was
// read shows as U+FFFD, and a search for U+FFFD finds it.
struct ExactCase {
  static constexpr bool kExact = true;
  wchar_t operator()(wchar_t ch) const noexcept { return tsr::ShownChar(ch); }
};

// Characters lowered one code point to one, so an offset in the folded text
// is the same offset in the text; by Unicode, not by the locale the program
// was started in. The ASCII answers, most of any text, are asked once per
// search.
class LowerCase {
public:
  static constexpr bool kExact = false;
  LowerCase() noexcept {
    for (unsigned ch = 0; ch < 128; ++ch) m_ascii[ch] = tsr::LowerChar(static_cast<wchar_t>(ch));
  }
  wchar_t operator()(wchar_t ch) const noexcept {
    const auto u = static_cast<unsigned>(ch);
    return u < 128 ? m_ascii[u] : tsr::LowerChar(tsr::ShownChar(ch));
  }

private:
  wchar_t m_ascii[128];
};

// The occurrences of a find text in a text, folded by Fold, with the
// whole-word test. Occurrences are named by their first character.
template <class Fold>
class Occurrences {
public:
  Occurrences(const TextView& text, std::wstring_view find, std::wstring_view delimiters, BOOL bWholeWord)
      : m_text(text), m_delimiters(delimiters), m_bWholeWord(bWholeWord) {
    m_find.reserve(find.size());
    for (wchar_t ch : find) m_find.push_back(m_fold(ch));
  }

  int FindLength() const { return static_cast<int>(m_find.size()); }

  // The accepted occurrence nearest to nFrom that starts in [nFrom, nLast],
  // or -1. A rejected one makes the search go on after its end, so an
  // occurrence overlapping it is never tried.
  int Down(int nFrom, int nLast) const {
    while (nFrom <= nLast) {
      const int p = NextCandidate(nFrom, nLast);
      if (p < 0) return -1;
      if (IsAccepted(p)) return p;
      nFrom = p + FindLength();
    }
    return -1;
  }

  // The mirror of Down: the accepted occurrence nearest to nLast that starts
  // in [nFirst, nLast]; after a rejected one only those ending before it.
  int Up(int nFirst, int nLast) const {
    while (nLast >= nFirst) {
      const int p = PrevCandidate(nFirst, nLast);
      if (p < 0) return -1;
      if (IsAccepted(p)) return p;
      nLast = p - FindLength();
    }
    return -1;
  }

private:
  // The first p in [nFrom, nLast] where the find text stands.
  int NextCandidate(int nFrom, int nLast) const {
    const wchar_t c0 = m_find[0];
    int nBase = 0;
    for (const std::wstring_view piece : {m_text.First(), m_text.Second()}) {
      const int nEnd = nBase + static_cast<int>(piece.size());
      const int nHi = std::min(nLast + 1, nEnd);
      for (int p = std::max(nFrom, nBase); p < nHi; ++p) {
        const wchar_t* s = piece.data() + (p - nBase);
        const size_t n = static_cast<size_t>(nHi - p);
        // U+FFFD also stands for the kept bytes, which are not it.
        if (Fold::kExact && c0 != L'\xFFFD') {
          const wchar_t* hit = std::wmemchr(s, c0, n);
          if (hit == nullptr) break;
          p += static_cast<int>(hit - s);
        } else {
          size_t i = 0;
          while (i < n && m_fold(s[i]) != c0) ++i;
          if (i == n) break;
          p += static_cast<int>(i);
        }
        if (MatchesRest(p)) return p;
      }
      nBase = nEnd;
    }
    return -1;
  }

  // The last p in [nFirst, nLast] where the find text stands.
  int PrevCandidate(int nFirst, int nLast) const {
    const wchar_t c0 = m_find[0];
    const int n1 = static_cast<int>(m_text.First().size());
    const std::wstring_view pieces[2] = {m_text.First(), m_text.Second()};
    const int bases[2] = {0, n1};
    for (int k = 1; k >= 0; --k) {
      const wchar_t* s = pieces[k].data();
      const int nBase = bases[k];
      const int nLo = std::max(nFirst, nBase);
      for (int p = std::min(nLast, nBase + static_cast<int>(pieces[k].size()) - 1); p >= nLo; --p)
        if (m_fold(s[p - nBase]) == c0 && MatchesRest(p)) return p;
    }
    return -1;
  }

  bool MatchesRest(int p) const {
    for (size_t k = 1; k < m_find.size(); ++k)
      if (m_fold(m_text.GetAt(p + static_cast<int>(k))) != m_find[k]) return false;
    return true;
  }

  // The characters beside the occurrence, where there are any, end words.
  // They are read folded, as the rest of the search reads the text.
  bool IsAccepted(int p) const {
    if (!m_bWholeWord) return true;
    const int nAfter = p + FindLength();
    return (p == 0 || IsDelimiter(m_fold(m_text.GetAt(p - 1)))) &&
           (nAfter >= m_text.GetLength() || IsDelimiter(m_fold(m_text.GetAt(nAfter))));
  }

  bool IsDelimiter(wchar_t ch) const { return m_delimiters.find(ch) != std::wstring_view::npos; }

  const TextView& m_text;
  std::wstring_view m_delimiters;
  BOOL m_bWholeWord;
  Fold m_fold;
  std::wstring m_find;
};

// Where a search begins: the caret without a selection or with an empty one,
// else the selection's end in the direction of the search.
int SearchStart(const CTsrEditCtrl& ctrl, BOOL bDown) {
  int nAnchor = -1;
  int nEnd = -1;
  ctrl.GetSel(nAnchor, nEnd);
  int nStart = ctrl.GetCurOffset();
  if (nAnchor >= 0 && nEnd >= 0 && nAnchor != nEnd) nStart = bDown ? std::max(nAnchor, nEnd) : std::min(nAnchor, nEnd);
  return std::clamp(nStart, 0, ctrl.GetTextLength());
}

// Down: the occurrences starting at or after the start, nearest first, then
// those starting before it from the text start on. Up: those ending at or
// before the start, nearest first, then those ending after it from the text
// end back.
template <class Fold>
int FindOccurrence(const TextView& text, std::wstring_view find, std::wstring_view delimiters, int nStart, BOOL bDown,
                   BOOL bWholeWord) {
  const Occurrences<Fold> occurrences(text, find, delimiters, bWholeWord);
  const int nFind = occurrences.FindLength();
  const int nLast = text.GetLength() - nFind;
  if (nLast < 0) return -1;
  if (bDown) {
    const int p = occurrences.Down(nStart, nLast);
    return p >= 0 ? p : occurrences.Down(0, std::min(nStart - 1, nLast));
  }
  const int p = occurrences.Up(0, std::min(nStart - nFind, nLast));
  return p >= 0 ? p : occurrences.Up(std::max(nStart - nFind + 1, 0), nLast);
}

}  // namespace

BOOL CTsrEditCtrl::SearchText(int& nOffset, int& nLength, LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase,
                              BOOL bWholeWord) {
  if (lpszFind == nullptr || *lpszFind == L'\0') return FALSE;
  const std::wstring_view find(lpszFind);
  const TextView text = m_strText.View();
  const int nStart = SearchStart(*this, bDown);
  const std::wstring_view delimiters = m_strWordDelimiters.view();
  const int p = bMatchCase ? FindOccurrence<ExactCase>(text, find, delimiters, nStart, bDown, bWholeWord)
                           : FindOccurrence<LowerCase>(text, find, delimiters, nStart, bDown, bWholeWord);
  if (p < 0) return FALSE;
  nOffset = p;
  nLength = static_cast<int>(find.size());
  return TRUE;
}

BOOL CTsrEditCtrl::FindText(LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) {
  int nOffset = 0;
  int nLength = 0;
  if (!SearchText(nOffset, nLength, lpszFind, bDown, bMatchCase, bWholeWord)) return FALSE;
  // What is found is shown, and typing over it edits text in view.
  ExpandBlocksHolding(nOffset, nOffset + nLength);
  SetSel(nOffset, nOffset + nLength);
  return TRUE;
}

BOOL CTsrEditCtrl::IsSelectionOccurrence(LPCTSTR lpszFind, BOOL bMatchCase, BOOL bWholeWord) const {
  if (lpszFind == nullptr || m_nSelAnchor < 0 || m_nSelEnd < 0 || m_nSelAnchor == m_nSelEnd) return FALSE;
  const int nLength = m_strText.GetLength();
  const int nLo = std::min(std::min(m_nSelAnchor, m_nSelEnd), nLength);
  const int nHi = std::min(std::max(m_nSelAnchor, m_nSelEnd), nLength);
  const std::wstring_view find(lpszFind);
  if (static_cast<size_t>(nHi - nLo) != find.size()) return FALSE;

  const TextView text = m_strText.View();
  const auto matches = [&](const auto& fold) {
    for (size_t k = 0; k < find.size(); ++k)
      if (fold(text.GetAt(nLo + static_cast<int>(k))) != fold(find[k])) return false;
    return true;
  };
  if (!(bMatchCase ? matches(ExactCase()) : matches(LowerCase()))) return FALSE;
  if (!bWholeWord) return TRUE;
  const std::wstring_view delimiters = m_strWordDelimiters.view();
  const auto isDelimiter = [&](wchar_t ch) { return delimiters.find(ch) != std::wstring_view::npos; };
  return (nLo == 0 || isDelimiter(text.GetAt(nLo - 1))) && (nHi >= nLength || isDelimiter(text.GetAt(nHi)));
}

BOOL CTsrEditCtrl::ReplaceSelection(LPCTSTR lpszReplace) {
  // Nothing goes in where the occurrence could not be taken out.
  if (!DeleteSelectedText(FALSE, FALSE, TRUE)) return FALSE;
  SetLastUndoReason(TSR_UNDO_REASON_REPLACE);
  const int nCaret = m_nCaretOffset;
  if (!InsertText(lpszReplace, nCaret, FALSE, FALSE, TRUE, FALSE)) {
    // The deletion is a step of its own then, not one joined to whatever
    // change is recorded next.
    if (!m_lstUndo.IsEmpty() && m_posUndo == nullptr) m_lstUndo.GetTail()->m_bLinked = FALSE;
    return FALSE;
  }
  // The insertion left the caret at the replacement's end, in view: placing
  // it there again would measure its row once more for nothing.
  SetSelection(nCaret, m_nCaretOffset, TRUE, FALSE);
  m_bModified = TRUE;
  return TRUE;
}

BOOL CTsrEditCtrl::ReplaceText(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) {
  if (lpszReplace == nullptr || m_bReadOnly) return FALSE;
  BOOL bReplaced = FALSE;
  if (IsSelectionOccurrence(lpszFind, bMatchCase, bWholeWord)) {
    bReplaced = ReplaceSelection(lpszReplace);
    RedrawWhole();
  }
  // The replacement is selected, so the search goes on from its far end.
  const BOOL bFound = FindText(lpszFind, bDown, bMatchCase, bWholeWord);
  return bReplaced || bFound;
}

int CTsrEditCtrl::ReplaceAll(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) {
  if (lpszReplace == nullptr || m_bReadOnly) return 0;
  CWaitCursor wait;
  if (m_hWnd != nullptr) SetRedraw(FALSE);

  // The first replacement's place and length, kept where later edits before
  // it move it: the loop ends when the search, having wrapped, comes back to
  // it or into it.
  int nFirst = -1;
  int nFirstSpan = 0;
  BOOL bWrapped = FALSE;
  int nCount = 0;
  for (;;) {
    const int nStart = SearchStart(*this, bDown);
    int nOffset = 0;
    int nLength = 0;
    if (!SearchText(nOffset, nLength, lpszFind, bDown, bMatchCase, bWholeWord)) break;
    if (nFirst >= 0) {
      bWrapped = bWrapped || (bDown ? nOffset < nStart : nOffset + nLength > nStart);
      // Before the wrap, an occurrence at the first replacement's place is a
      // new one: an empty replacement leaves the next one there.
      if (bWrapped && (nOffset == nFirst || (nFirst < nOffset + nLength && nFirst + nFirstSpan > nOffset))) break;
    }

    const int nTextBefore = m_strText.GetLength();
    SetSelection(nOffset, nOffset + nLength, FALSE, FALSE);
    const BOOL bReplaced = ReplaceSelection(lpszReplace);
    if (bReplaced) ++nCount;
    if (nFirst < 0) {
      nFirst = nOffset;
      // What now stands there: the replacement, nothing when only the
      // deletion was allowed, or the occurrence when the deletion was refused.
      nFirstSpan = bReplaced ? m_nSelEnd - nOffset : nLength - (nTextBefore - m_strText.GetLength());
    } else if (nFirst > nOffset) {
      nFirst += m_strText.GetLength() - nTextBefore;
    }
  }

  // The last replacement stays selected, in view like a found one.
  if (m_nSelAnchor >= 0 && m_nSelEnd >= 0)
    ExpandBlocksHolding(std::min(m_nSelAnchor, m_nSelEnd), std::max(m_nSelAnchor, m_nSelEnd));
  if (m_hWnd != nullptr) SetRedraw(TRUE);
  RedrawWhole();
  return nCount;
}

BOOL CTsrEditCtrl::ReplaceOccurrences(int nStart, int nEnd, const CString& strNew,
                                      const std::vector<int>& arrOccurrences, LPCTSTR lpszFind, LPCTSTR lpszReplace) {
  const std::wstring_view find(lpszFind != nullptr ? lpszFind : L"");
  const std::wstring_view replace(lpszReplace != nullptr ? lpszReplace : L"");
  const int nFindLength = static_cast<int>(find.size());
  const auto lineFeeds = [](std::wstring_view s) { return static_cast<int>(std::count(s.begin(), s.end(), L'\n')); };

  // Where each occurrence stands among the rows, read before the text
  // changes. Only line feeds in the find text or the replacement move rows;
  // without any, every marker stays where it is.
  std::unique_ptr<TSR_EDIT_UNDO_MARKER_DATA> pMarkers;
  if (lineFeeds(find) > 0 || lineFeeds(replace) > 0) {
    pMarkers = std::make_unique<TSR_EDIT_UNDO_MARKER_DATA>();
    pMarkers->m_nFindLineFeeds = lineFeeds(find);
    pMarkers->m_nReplaceLineFeeds = lineFeeds(replace);
    pMarkers->m_arrOccurrences.reserve(arrOccurrences.size());
    const int nLength = m_strText.GetLength();
    int nPrevEnd = -1;
    BOOL bPrevRowStart = FALSE;
    for (const int p : arrOccurrences) {
      BOOL bRowStart;
      if (p == nPrevEnd) {
        // Right after the previous one, whose replacement then stands before it.
        bRowStart = replace.empty() ? bPrevRowStart : replace.back() == L'\n';
      } else {
        bRowStart = p == 0 || m_strText[p - 1] == L'\n';
      }
      const BOOL bRowEnd = p + nFindLength >= nLength || m_strText[p + nFindLength] == L'\n';
      pMarkers->m_arrOccurrences.push_back({OffsetToRow(p, TRUE, FALSE), bRowStart, bRowEnd});
      nPrevEnd = p + nFindLength;
      bPrevRowStart = bRowStart;
    }
  }

  SetSelection(nStart, nEnd, FALSE, FALSE);
  m_bMarkersHeld = TRUE;
  struct Release {
    BOOL& bHeld;
    ~Release() { bHeld = FALSE; }
  } release{m_bMarkersHeld};
  if (!DeleteSelectedText(FALSE, FALSE, TRUE)) return FALSE;
  SetLastUndoReason(TSR_UNDO_REASON_REPLACE);
  m_bModified = TRUE;
  if (!InsertText(strNew, m_nCaretOffset, FALSE, FALSE, TRUE, pMarkers != nullptr)) {
    // The deletion stands alone then, not joined to the next change.
    if (!m_lstUndo.IsEmpty() && m_posUndo == nullptr) m_lstUndo.GetTail()->m_bLinked = FALSE;
    return TRUE;
  }
  if (pMarkers == nullptr) return TRUE;

  MoveMarkersThrough(*pMarkers, FALSE);
  AddUndoActionWithData(pMarkers.release(), TSR_UNDO_TYPE_DATA, TRUE);
  return TRUE;
}
