// HTML and RTF export of the coloured text.
#include <algorithm>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/base/LargePages.h"

namespace {

// Walks [nStart, nEnd] in the painter's colours: a colour tag whenever the
// pair changes, tabs expanded to spaces, a line break for each line feed.
// Characters gather in a run of at most nBuffer before they are escaped and
// appended, so that the output grows in chunks; escaping works character by
// character, so where a run is cut does not change the output.
//
// The output of a long text is several times its size: the colours are found
// first and the output's length worked out from them, so that it is written
// into one allocation instead of being copied each time it outgrows one.
// sizeOf(ch) is the length a character escapes to, tagSize the length of a
// tag and of a line break; a wrong guess costs time, never output.
//
// Characters are read from the buffer each time, never through a view kept
// from before: the colour walk makes ranges of the text contiguous, and the
// colour hooks and the escapes of a derived control may read it too, each of
// which may move the gap.
template <class Escape, class Tag, class LineBreak, class SizeOf>
void WalkExport(CTsrEditCtrl& ctrl, const GapBuffer& text, int nStart, int nEnd, int nTabSize, int nBuffer,
                CString& strOut, Escape escape, Tag tag, LineBreak lineBreak, SizeOf sizeOf, size_t nTagSize,
                size_t nLineBreakSize) {
  if (nStart > nEnd) return;
  struct Change {
    int nOffset;
    COLORREF clrText;
    COLORREF clrBack;
  };
  std::vector<Change> changes;
  const int nTab = std::max(nTabSize, 1);
  size_t nSize = strOut.GetLength();
  {
    CTsrEditColorWalk walk(ctrl, nStart, nEnd);
    COLORREF clrText = walk.GetDefaultTextColor();
    COLORREF clrBack = walk.GetDefaultBackColor();
    int nColumn = 0;
    for (int i = nStart; i <= nEnd; ++i) {
      const wchar_t ch = text[i];
      COLORREF clrCharText = clrText;
      COLORREF clrCharBack = clrBack;
      walk.GetColor(i, ch, clrCharText, clrCharBack);
      if (clrCharText != clrText || clrCharBack != clrBack) {
        changes.push_back({i, clrCharText, clrCharBack});
        clrText = clrCharText;
        clrBack = clrCharBack;
        nSize += nTagSize;
      }
      if (ch == L'\n') {
        nSize += nLineBreakSize;
        nColumn = 0;
      } else if (ch == L'\t') {
        const int nSpaces = nTab - nColumn % nTab;
        nSize += static_cast<size_t>(nSpaces) * sizeOf(L' ');
        nColumn += nSpaces;
      } else {
        nSize += sizeOf(ch);
        ++nColumn;
      }
    }
  }
  std::wstring& out = strOut.str();
  if (nSize > out.capacity()) {
    // Moved into a new allocation while it is still short: the reserve copies
    // what is there before the large pages are asked for.
    out.reserve(nSize);
    tsr::AdviseLargePages(out.data(), out.capacity() * sizeof(wchar_t));
  }

  const size_t nRunMax = static_cast<size_t>(std::max(nBuffer, 1));
  std::wstring run;
  run.reserve(nRunMax);
  CString strRun;
  auto flush = [&] {
    if (run.empty()) return;
    strRun.str().assign(run);
    escape(strRun);
    strOut += strRun;
    run.clear();
  };
  auto add = [&](wchar_t ch) {
    if (run.size() >= nRunMax) flush();
    run.push_back(ch);
  };
  auto change = changes.cbegin();
  int nColumn = 0;
  for (int i = nStart; i <= nEnd; ++i) {
    const wchar_t ch = text[i];
    if (change != changes.cend() && change->nOffset == i) {
      flush();
      tag(change->clrText, change->clrBack);
      ++change;
    }
    if (ch == L'\n') {
      flush();
      lineBreak();
      nColumn = 0;
    } else if (ch == L'\t') {
      const int nSpaces = nTab - nColumn % nTab;
      for (int k = 0; k < nSpaces; ++k) add(L' ');
      nColumn += nSpaces;
    } else {
      add(ch);
      ++nColumn;
    }
  }
  flush();
}

// Lengths of a character as the two escapes write it.
size_t HtmlEscapedLength(wchar_t ch) {
  switch (ch) {
    case L'&': return 5;
    case L' ': return 6;
    case L'<':
    case L'>': return 4;
    default: return static_cast<unsigned long>(ch) > 0x7F ? 9 : 1;
  }
}

size_t RtfEscapedLength(wchar_t ch) {
  switch (ch) {
    case L'\\':
    case L'{':
    case L'}': return 2;
    case L'\n': return 6;
    default: return static_cast<unsigned long>(ch) > 0xFFFF ? 18 : static_cast<unsigned long>(ch) > 0x7F ? 9 : 1;
  }
}

void AppendNumericReference(CString& strOut, unsigned long nCode) {
  strOut += L"&#";
  strOut += std::to_wstring(nCode).c_str();
  strOut += L';';
}

void AppendRtfUnicode(CString& strOut, unsigned long nUnit) {
  // RTF counts \u values as signed 16-bit numbers.
  strOut += L"\\u";
  strOut += std::to_wstring(static_cast<int>(static_cast<short>(static_cast<unsigned short>(nUnit)))).c_str();
  strOut += L'?';
}

}  // namespace

// ---- HTML -------------------------------------------------------------------------------------

void CTsrEditCtrl::ExportToHtml(CString& strHtml) {
  BOOL bTagOpen = FALSE;
  // Every font tag is closed before the next one opens: left open, they nest
  // one level deeper at each colour change, and HTML readers give up on a
  // file some hundred rows long.
  WalkExport(
      *this, m_strText, 0, m_strText.GetLength() - 1, m_nTabSize, m_nMaxLineLength, strHtml,
      [this](CString& strRun) { EscapeHtmlText(strRun); },
      [&](COLORREF clrText, COLORREF) {
        if (bTagOpen) strHtml += L"</font>";
        strHtml += MakeHtmlFontTag(clrText);
        bTagOpen = TRUE;
      },
      [&] { strHtml += L"<BR>\n"; }, HtmlEscapedLength, 29, 5);
  if (bTagOpen) strHtml += L"</font>";
}

CString CTsrEditCtrl::MakeHtmlFontTag(COLORREF clr) {
  // Written out by hand: a text with many colour changes asks for one per
  // token, and a formatted print costs more than the rest of the tag's work.
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  wchar_t tag[] = L"<font color=\"#000000\">";
  const BYTE parts[] = {GetRValue(clr), GetGValue(clr), GetBValue(clr)};
  for (int i = 0; i < 3; ++i) {
    tag[14 + 2 * i] = kHex[parts[i] >> 4];
    tag[15 + 2 * i] = kHex[parts[i] & 0xF];
  }
  return CString(tag);
}

void CTsrEditCtrl::EscapeHtmlText(CString& strText) {
  // "&" first, or a script's "&lt;" would show as "<". Characters past ASCII
  // become numeric references: the fragment has no head to name a charset.
  CString strOut;
  strOut.Preallocate(strText.GetLength() + strText.GetLength() / 4);
  for (wchar_t ch : strText.view()) {
    switch (ch) {
      case L'&': strOut += L"&amp;"; break;
      case L' ': strOut += L"&nbsp;"; break;
      case L'<': strOut += L"&lt;"; break;
      case L'>': strOut += L"&gt;"; break;
      default:
        if (static_cast<unsigned long>(ch) > 0x7F)
          AppendNumericReference(strOut, static_cast<unsigned long>(tsr::ShownChar(ch)));
        else strOut += ch;
    }
  }
  strText = std::move(strOut);
}

// ---- RTF ----------------------------------------------------------------------------------------

void CTsrEditCtrl::ExportToRtf(CString& strRtf) {
  CString strBody;
  CArray<COLORREF, COLORREF> arrColors;
  BuildRtfBody(strBody, arrColors);
  strRtf = L"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}\\fs20}";
  strRtf += L"{\n\\colortbl;";
  for (INT_PTR i = 0; i < arrColors.GetSize(); ++i) {
    CString strColor;
    const COLORREF clr = arrColors[i];
    strColor.Format(L"\\red%d\\green%d\\blue%d;", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    strRtf += strColor;
  }
  strRtf += L"}\n";
  strRtf += L"\\pard ";
  strRtf += strBody;
  strRtf += L"\n}";
}

void CTsrEditCtrl::BuildRtfBody(CString& strBody, CArray<COLORREF, COLORREF>& arrColors) {
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return;
  const int nStart = std::max(std::min(m_nSelAnchor, m_nSelEnd), 0);
  const int nEnd = std::min(std::max(m_nSelAnchor, m_nSelEnd) - 1, m_strText.GetLength() - 1);
  const BOOL bHighlight = GetEditBackColor() != ::GetSysColor(COLOR_WINDOW);
  WalkExport(
      *this, m_strText, nStart, nEnd, m_nTabSize, m_nMaxLineLength, strBody,
      [this](CString& strRun) { EscapeRtfText(strRun); },
      [&](COLORREF clrText, COLORREF clrBack) {
        CString strTag;
        if (bHighlight) {
          strTag.Format(L"\\highlight%d", GetRtfColorIndex(clrBack, arrColors) + 1);
          strBody += strTag;
        }
        strTag.Format(L"\\cf%d ", GetRtfColorIndex(clrText, arrColors) + 1);
        strBody += strTag;
      },
      [&] { strBody += L"\\line\n"; }, RtfEscapedLength, 14, 6);
}

int CTsrEditCtrl::GetRtfColorIndex(COLORREF clr, CArray<COLORREF, COLORREF>& arrColors) {
  for (INT_PTR i = 0; i < arrColors.GetSize(); ++i)
    if (arrColors[i] == clr) return static_cast<int>(i);
  return static_cast<int>(arrColors.Add(clr));
}

void CTsrEditCtrl::EscapeRtfText(CString& strText) {
  // Characters past ASCII go as \u values (astral ones as their two UTF-16
  // halves): the clipboard's copy is converted to the ANSI code page, which
  // would turn most of them into "?".
  CString strOut;
  strOut.Preallocate(strText.GetLength() + strText.GetLength() / 4);
  for (wchar_t ch : strText.view()) {
    const auto nCode = static_cast<unsigned long>(tsr::ShownChar(ch));
    switch (ch) {
      case L'\\': strOut += L"\\\\"; break;
      case L'{': strOut += L"\\{"; break;
      case L'}': strOut += L"\\}"; break;
      case L'\n': strOut += L"\\line\n"; break;
      default:
        if (nCode > 0xFFFF) {
          const unsigned long nRest = nCode - 0x10000;
          AppendRtfUnicode(strOut, 0xD800 + (nRest >> 10));
          AppendRtfUnicode(strOut, 0xDC00 + (nRest & 0x3FF));
        } else if (nCode > 0x7F) {
          AppendRtfUnicode(strOut, nCode);
        } else {
          strOut += ch;
        }
    }
  }
  strText = std::move(strOut);
}
