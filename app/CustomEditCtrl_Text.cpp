// Breakpoints, markup colouring, tooltips and replace-all of the editor's
// edit control.
#include <algorithm>
#include <climits>
#include <cwctype>
#include <string_view>
#include <vector>

#include "app/CustomEditCtrl.h"
#include "platform/base/LargePages.h"
#include "platform/kit/DrawManager.h"
#include "platform/kit/GlobalData.h"

namespace {
constexpr COLORREF kBreakpointText = RGB(255, 255, 255);
constexpr COLORREF kBreakpointBack = RGB(127, 0, 0);
constexpr COLORREF kMarkupBlue = RGB(0, 0, 255);
constexpr COLORREF kMarkupRed = RGB(255, 0, 0);

bool IsTagChar(wchar_t ch) { return ch == L'<' || ch == L'>'; }

// The first '<' or '>' of a piece at or after nFrom, or npos. Each search
// is a library character search; the second stops where the first found one.
size_t FindFirstTagChar(std::wstring_view s, size_t nFrom) {
  const size_t nOpen = s.find(L'<', nFrom);
  const size_t nLimit = nOpen == std::wstring_view::npos ? s.size() : nOpen;
  const size_t nClose = s.substr(0, nLimit).find(L'>', std::min(nFrom, nLimit));
  return nClose != std::wstring_view::npos ? nClose : nOpen;
}

// The last '<' or '>' of a piece, or npos: blocks growing from its end are
// searched forwards, so text without tags is passed at the library's speed.
size_t FindLastTagChar(std::wstring_view s) {
  size_t nEnd = s.size();
  for (size_t nBlock = 64; nEnd > 0; nBlock = std::min<size_t>(nBlock * 2, 65536)) {
    const size_t nBegin = nEnd > nBlock ? nEnd - nBlock : 0;
    const std::wstring_view block = s.substr(nBegin, nEnd - nBegin);
    size_t nLast = std::wstring_view::npos;
    for (size_t p = FindFirstTagChar(block, 0); p != std::wstring_view::npos; p = FindFirstTagChar(block, p + 1))
      nLast = p;
    if (nLast != std::wstring_view::npos) return nBegin + nLast;
    nEnd = nBegin;
  }
  return std::wstring_view::npos;
}

// Position of the last '<' or '>' in [0, nEnd) of the text, or -1.
int LastTagCharBefore(const TextView& text, int nEnd) {
  const std::wstring_view first = text.First();
  const int nFirst = static_cast<int>(first.size());
  if (nEnd > nFirst) {
    const size_t p = FindLastTagChar(text.Second().substr(0, static_cast<size_t>(nEnd - nFirst)));
    if (p != std::wstring_view::npos) return nFirst + static_cast<int>(p);
    nEnd = nFirst;
  }
  const size_t p = FindLastTagChar(first.substr(0, static_cast<size_t>(nEnd)));
  return p == std::wstring_view::npos ? -1 : static_cast<int>(p);
}

// Position of the first '<' or '>' at or after nStart, or the text length.
int FirstTagCharFrom(const TextView& text, int nStart) {
  const std::wstring_view first = text.First();
  const int nFirst = static_cast<int>(first.size());
  if (nStart < nFirst) {
    const size_t p = FindFirstTagChar(first, static_cast<size_t>(nStart));
    if (p != std::wstring_view::npos) return static_cast<int>(p);
    nStart = nFirst;
  }
  const size_t p = FindFirstTagChar(text.Second(), static_cast<size_t>(nStart - nFirst));
  return p == std::wstring_view::npos ? text.GetLength() : nFirst + static_cast<int>(p);
}
}  // namespace

// ---- breakpoints ----------------------------------------------------------------------------

BOOL CCustomEditCtrl::ToggleBreakpoint(int nLine) {
  if (nLine == -1) nLine = GetCurRow();
  if (ToggleMarker(nLine, TSR_MARKER_BREAKPOINT, 0, FALSE, 0)) {
    SetLineColorMarker(nLine, kBreakpointText, kBreakpointBack, TRUE, 0, TSR_MARKER_BREAKPOINT_LINE, 0);
    return TRUE;
  }
  DeleteMarkers(nLine, TSR_MARKER_BREAKPOINT_LINE, TRUE);
  return FALSE;
}

void CCustomEditCtrl::RemoveAllBreakpoints() {
  DeleteAllMarkers(TSR_MARKER_BREAKPOINT | TSR_MARKER_BREAKPOINT_LINE, TRUE);
}

void CCustomEditCtrl::OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker) {
  if ((pMarker->m_dwMarkerType & TSR_MARKER_BREAKPOINT) == 0) {
    CTsrEditCtrl::OnDrawMarker(pDC, rect, pMarker);
    return;
  }
  rect.DeflateRect(1, 1);
  rect.left += rect.Width() / 2 - rect.Height() / 2;
  rect.right = rect.left + rect.Height();

  if (m_bGradientMarkers && TsrGetGlobalData().m_nBitsPerPixel > 8) {
    CTsrDrawManager dm(*pDC);
    const int d = rect.Height() / 2 - 2;
    CRect rectInner = rect;
    rectInner.left += d;
    rectInner.top += d;
    rectInner.right -= d + 1;
    rectInner.bottom -= d + 1;
    dm.FillGradientAtAngle(rectInner, RGB(255, 169, 179), RGB(201, 50, 50), 45);
    dm.DrawGradientRing(rect, RGB(182, 47, 41), RGB(255, 169, 179), RGB(133, 11, 13), 45, d, static_cast<COLORREF>(-1));
    return;
  }
  CBrush brush(kBreakpointBack);
  CPen pen(PS_SOLID, 1, kBreakpointBack);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->Ellipse(rect);
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

// ---- markup colouring -------------------------------------------------------------------------

BOOL CCustomEditCtrl::FindEnclosingTag(int nOffset, int& nOpen, int& nClose) {
  const int nLength = m_strText.GetLength();
  if (nOffset < 0 || nOffset >= nLength) return FALSE;
  const TextView text = m_strText.View();
  // Strictly between the two kept positions lies no '<' or '>', so every
  // offset there has the same tag around it.
  const bool bKept =
      m_nTagRevision == m_strText.Revision() && m_nTagBefore != -2 && m_nTagBefore < nOffset && nOffset < m_nTagAfter;
  if (!bKept) {
    m_nTagRevision = m_strText.Revision();
    if (IsTagChar(text[nOffset])) {
      m_nTagBefore = m_nTagAfter = nOffset;
    } else {
      m_nTagBefore = LastTagCharBefore(text, nOffset);
      m_nTagAfter = FirstTagCharFrom(text, nOffset);
    }
  }
  if (m_nTagBefore < 0 || m_nTagAfter >= nLength) return FALSE;
  if (text[m_nTagBefore] != L'<' || text[m_nTagAfter] != L'>') return FALSE;
  nOpen = m_nTagBefore;
  nClose = m_nTagAfter;
  return TRUE;
}

void CCustomEditCtrl::OnGetCharColor(wchar_t ch, int nOffset, COLORREF& clrText, COLORREF& clrBack) {
  if (!m_bMarkupColoring) return;
  if (ch == L'<' || ch == L'>' || ch == L'/') {
    clrText = kMarkupBlue;
    return;
  }
  int nOpen = -1;
  int nClose = -1;
  if (!FindEnclosingTag(nOffset, nOpen, nClose)) {
    clrText = GetEditTextColor();
    clrBack = GetEditBackColor();
    return;
  }
  // A script block keeps the language's colours.
  if (m_strText[nOpen + 1] == L'%' && m_strText[nClose - 1] == L'%') return;
  // So does what the language's rules coloured, a quoted value for one.
  if (clrText != GetEditTextColor()) return;
  clrText = ch == L'=' ? kMarkupBlue : kMarkupRed;
}

BOOL CCustomEditCtrl::CanOpenColorBlock(const TSR_EDIT_COLOR_BLOCK& block, int nOffset) {
  if (!m_bMarkupColoring || block.m_strOpen.GetLength() != 1) return TRUE;
  if (block.m_strOpen[0] != L'"' && block.m_strOpen[0] != L'\'') return TRUE;
  // A quote delimits a value only inside an element's tag, as the outline
  // reads it: in text, a comment or a "<!" or "<?" it is a character.
  int nOpen = -1;
  int nClose = -1;
  FindEnclosingTag(nOffset, nOpen, nClose);
  const int nTag = m_nTagBefore;
  if (nTag >= 0 && m_strText[nTag] == L'<' && nTag + 1 < m_strText.GetLength() && m_strText[nTag + 1] != L'!' &&
      m_strText[nTag + 1] != L'?')
    return TRUE;
  return m_bScriptElements && IsInScriptContent(nOffset);
}

namespace {
// Whether the text at nOffset holds strName (lower case) whatever its case,
// followed by a character that ends a tag name.
bool NameAt(const TextView& text, int nOffset, const wchar_t* strName) {
  const int nLength = text.GetLength();
  for (; *strName; ++strName, ++nOffset)
    if (nOffset >= nLength || TsrAsciiLower(text[nOffset]) != *strName) return false;
  if (nOffset >= nLength) return true;
  const wchar_t ch = text[nOffset];
  return ch == L'>' || ch == L'/' || ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}
}  // namespace

BOOL CCustomEditCtrl::IsInScriptContent(int nOffset) {
  const TextView text = m_strText.View();
  if (!m_bScriptsKnown || m_nScriptRevision != m_strText.Revision()) {
    m_bScriptsKnown = true;
    m_nScriptRevision = m_strText.Revision();
    m_scripts.clear();
    const int nLength = text.GetLength();
    int i = FirstTagCharFrom(text, 0);
    while (i < nLength) {
      const wchar_t* strName = nullptr;
      if (text[i] == L'<')
        strName = NameAt(text, i + 1, L"script") ? L"script" : NameAt(text, i + 1, L"style") ? L"style" : nullptr;
      if (!strName) {
        i = FirstTagCharFrom(text, i + 1);
        continue;
      }
      // The start tag ends at its first '>' outside a value.
      int p = i + 1;
      while (p < nLength && text[p] != L'>') {
        const wchar_t ch = text[p++];
        if (ch != L'"' && ch != L'\'') continue;
        int q = p;
        while (q < nLength && text[q] != ch && text[q] != L'<') ++q;
        if (q < nLength && text[q] == ch) p = q + 1;
      }
      if (p >= nLength) break;
      const bool bEmpty = text[p - 1] == L'/';
      const int nFirst = p + 1;
      // The content runs to the element's end tag, whatever it holds.
      int nEnd = nFirst;
      while (!bEmpty && nEnd < nLength &&
             !(text[nEnd] == L'<' && nEnd + 1 < nLength && text[nEnd + 1] == L'/' && NameAt(text, nEnd + 2, strName)))
        ++nEnd;
      if (!bEmpty && nEnd > nFirst) m_scripts.emplace_back(nFirst, nEnd - 1);
      if (nEnd >= nLength) break;
      i = FirstTagCharFrom(text, bEmpty ? nFirst : nEnd + 1);
    }
  }
  const auto it = std::upper_bound(m_scripts.begin(), m_scripts.end(), std::make_pair(nOffset, INT_MAX));
  return it != m_scripts.begin() && nOffset <= std::prev(it)->second;
}

// ---- tooltips ---------------------------------------------------------------------------------

BOOL CCustomEditCtrl::OnGetTipText(CString& strTip) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);

  CString strFound;
  BOOL bLinkOrBlock = FALSE;
  BOOL bWord = FALSE;
  if (m_bHyperlinksOn && GetHyperlinkToolTip(strFound)) bLinkOrBlock = TRUE;
  else if (m_bOutlining && GetCollapsedTextAtPoint(point, strFound, TRUE)) bLinkOrBlock = TRUE;
  else bWord = GetWordAtPoint(point, strFound);

  if (bLinkOrBlock && strFound == strTip) return TRUE;
  CString strDeclaration;
  if (m_mapToolTips.Lookup(strTip, strDeclaration)) {
    strTip = strDeclaration;
    return TRUE;
  }
  return IsIntelliSenseEnabled() && !bWord && !bLinkOrBlock;
}

// ---- replace all ------------------------------------------------------------------------------

int CCustomEditCtrl::ReplaceAllNoCase(CString& strText, CString strFind, CString strReplace) {
  if (strFind.IsEmpty()) return 0;
  std::wstring lower(strText.view());
  std::wstring find(strFind.view());
  for (wchar_t& ch : lower) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  for (wchar_t& ch : find) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));

  // Built in one pass: the pieces between matches from the text, the
  // replacement for each match.
  std::wstring result;
  result.reserve(strText.GetLength());
  const std::wstring_view original = strText.view();
  int nCount = 0;
  size_t nFrom = 0;
  for (size_t p = lower.find(find); p != std::wstring::npos; p = lower.find(find, nFrom)) {
    result.append(original.substr(nFrom, p - nFrom));
    result.append(strReplace.view());
    nFrom = p + find.size();
    ++nCount;
  }
  if (nCount == 0) return 0;
  result.append(original.substr(nFrom));
  strText = CString(result.c_str(), static_cast<int>(result.size()));
  return nCount;
}

int CCustomEditCtrl::ReplaceSpan(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bMatchCase) {
  const std::wstring_view find(lpszFind != nullptr ? lpszFind : L"");
  if (find.empty()) return 0;
  const std::wstring_view replace(lpszReplace);

  // The occurrences, left to right without overlap, as a replacement over
  // the whole text finds them; only the span they cover changes, so markers
  // and collapsed blocks outside it stay where they are. Without match case
  // they are looked for in a lower-cased copy, which keeps every offset; a
  // search for U+FFFD, as a search for it finds the bytes a file kept, in a
  // copy where they are U+FFFD.
  const TextView text = m_strText.View();
  std::wstring lowered;
  std::wstring needle(find);
  TextView haystack = text;
  if (!bMatchCase || needle.find(L'\xFFFD') != std::wstring::npos) {
    const auto fold = [bMatchCase](wchar_t ch) {
      ch = tsr::ShownChar(ch);
      return bMatchCase ? ch : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    };
    lowered.reserve(static_cast<size_t>(text.GetLength()));
    text.AppendTo(lowered);
    for (wchar_t& ch : lowered) ch = fold(ch);
    for (wchar_t& ch : needle) ch = fold(ch);
    haystack = TextView(lowered);
  }
  const int nFirst = haystack.Find(needle, 0);
  if (nFirst < 0) return 0;

  // The new span is written into one allocation of its final length.
  std::vector<int> matches;
  const int nNeedle = static_cast<int>(needle.size());
  for (int p = nFirst; p >= 0; p = haystack.Find(needle, p + nNeedle)) matches.push_back(p);
  lowered = std::wstring();
  const int nCount = static_cast<int>(matches.size());
  const int nEnd = matches.back() + nNeedle;
  const long long nSpan = static_cast<long long>(nEnd - nFirst) +
                          static_cast<long long>(nCount) * (static_cast<long long>(replace.size()) - nNeedle);
  std::wstring span;
  span.reserve(static_cast<size_t>(nSpan));
  tsr::AdviseLargePages(span.data(), span.capacity() * sizeof(wchar_t));
  int nFrom = nFirst;
  for (int p : matches) {
    text.Sub(nFrom, p - nFrom).AppendTo(span);
    span.append(replace);
    nFrom = p + nNeedle;
  }
  const CString strSpan(std::move(span));

  // Markers of the rows the text keeps stay on them, through Undo too.
  if (!ReplaceOccurrences(nFirst, nEnd, strSpan, matches, lpszFind, lpszReplace)) return 0;

  RemoveSelection();
  MoveToTextEnd(FALSE);
  int nOffset = 0;
  int nLength = 0;
  if (SearchText(nOffset, nLength, lpszReplace, FALSE, bMatchCase, FALSE))
    SetSelection(nOffset, nOffset + nLength, FALSE, FALSE);
  return nCount;
}

int CCustomEditCtrl::ReplaceAll(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) {
  if (lpszReplace == nullptr || m_bReadOnly) return 0;
  // Whole words are replaced one by one, each its own undo step.
  if (bWholeWord) return CTsrEditCtrl::ReplaceAll(lpszFind, lpszReplace, bDown, bMatchCase, bWholeWord);

  CWaitCursor wait;
  if (m_hWnd != nullptr) SetRedraw(FALSE);
  const int nCount = ReplaceSpan(lpszFind, lpszReplace, bMatchCase);
  if (m_hWnd != nullptr) {
    SetRedraw(TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  return nCount;
}
