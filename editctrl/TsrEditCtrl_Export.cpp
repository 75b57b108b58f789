// HTML and RTF export of the coloured text.
#include <algorithm>
#include <string>

#include "editctrl/TsrEditCtrl.h"

namespace {

// Walks [nStart, nEnd] in the painter's colours: a colour tag whenever the
// pair changes, tabs expanded to spaces, a line break for each line feed.
// Characters gather in a run of at most nBuffer before they are escaped and
// appended, so that the output grows in chunks; escaping works character by
// character, so where a run is cut does not change the output.
template <class Escape, class Tag, class LineBreak>
void WalkExport(CTsrEditCtrl& ctrl, const TextView& text, int nStart, int nEnd, int nTabSize, int nBuffer,
                CString& strOut, Escape escape, Tag tag, LineBreak lineBreak) {
  if (nStart > nEnd) return;
  CTsrEditColorWalk walk(ctrl, nStart, nEnd);
  COLORREF clrText = walk.GetDefaultTextColor();
  COLORREF clrBack = walk.GetDefaultBackColor();
  const size_t nRunMax = static_cast<size_t>(std::max(nBuffer, 1));
  const int nTab = std::max(nTabSize, 1);
  std::wstring run;
  run.reserve(nRunMax);
  auto flush = [&] {
    if (run.empty()) return;
    CString strRun(run);
    escape(strRun);
    strOut += strRun;
    run.clear();
  };
  auto add = [&](wchar_t ch) {
    if (run.size() >= nRunMax) flush();
    run.push_back(ch);
  };
  int nColumn = 0;
  for (int i = nStart; i <= nEnd; ++i) {
    const wchar_t ch = text[i];
    COLORREF clrCharText = clrText;
    COLORREF clrCharBack = clrBack;
    walk.GetColor(i, ch, clrCharText, clrCharBack);
    if (clrCharText != clrText || clrCharBack != clrBack) {
      flush();
      tag(clrCharText, clrCharBack);
      clrText = clrCharText;
      clrBack = clrCharBack;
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
  const TextView text = m_strText.View();
  BOOL bTagOpen = FALSE;
  // Every font tag is closed before the next one opens: left open, they nest
  // one level deeper at each colour change, and HTML readers give up on a
  // file some hundred rows long.
  WalkExport(
      *this, text, 0, text.GetLength() - 1, m_nTabSize, m_nMaxLineLength, strHtml,
      [this](CString& strRun) { EscapeHtmlText(strRun); },
      [&](COLORREF clrText, COLORREF) {
        if (bTagOpen) strHtml += L"</font>";
        strHtml += MakeHtmlFontTag(clrText);
        bTagOpen = TRUE;
      },
      [&] { strHtml += L"<BR>\n"; });
  if (bTagOpen) strHtml += L"</font>";
}

CString CTsrEditCtrl::MakeHtmlFontTag(COLORREF clr) {
  CString strTag;
  strTag.Format(L"<font color=\"#%0.2x%0.2x%0.2x\">", GetRValue(clr), GetGValue(clr), GetBValue(clr));
  return strTag;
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
        if (static_cast<unsigned long>(ch) > 0x7F) AppendNumericReference(strOut, static_cast<unsigned long>(ch));
        else strOut += ch;
    }
  }
  strText = strOut;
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
  const TextView text = m_strText.View();
  const int nStart = std::max(std::min(m_nSelAnchor, m_nSelEnd), 0);
  const int nEnd = std::min(std::max(m_nSelAnchor, m_nSelEnd) - 1, text.GetLength() - 1);
  const BOOL bHighlight = GetEditBackColor() != ::GetSysColor(COLOR_WINDOW);
  WalkExport(
      *this, text, nStart, nEnd, m_nTabSize, m_nMaxLineLength, strBody,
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
      [&] { strBody += L"\\line\n"; });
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
    const auto nCode = static_cast<unsigned long>(ch);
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
  strText = strOut;
}
