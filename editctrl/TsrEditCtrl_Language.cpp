// Reading a language definition: a small tag language (not XML) that sets the
// delimiters, escape sequences, colours, outline block types and hyperlinks.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"
#include "platform/base/FileName.h"

namespace {

constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);
constexpr size_t npos = std::wstring::npos;
constexpr wchar_t kBlanks[] = L" \t\r\n\v\f";

void TrimBlanks(CString& s) { s.Trim(kBlanks); }

// Character-list reading of an element's (already trimmed) content.
void ReadCharList(CString& s) {
  if (s.GetLength() >= 2 && s[0] == L'"' && s[s.GetLength() - 1] == L'"') s = s.Mid(1, s.GetLength() - 2);
  s.Replace(L"\\t", L"\t");
  s.Replace(L"\\n", L"\n");
  s.Replace(L"\\r", L"\r");
  s.Replace(L"\\b", L"\b");
  s.Replace(L"LT", L"<");
  s.Replace(L"GT", L">");
  s.Replace(L"AMP", L"&");
}

BOOL IsTrue(const CString& s) { return s.CompareNoCase(L"true") == 0; }

// Where an element lies in the text searched: [nStart, nEnd) is the whole element,
// [nContent, nContentEnd) what is between its tags.
struct ElementSpan {
  size_t nStart, nContent, nContentEnd, nEnd;
};

// Finds the element whose start tag is the first one at or after nFrom, and its
// matching end tag, counting elements of the same name inside it. Text is any
// type with size() and a MatchAt(pos, string) test; the element scan reads it one
// character at a time and only looks further at a '<'.
template <class Text>
bool FindElement(const Text& text, std::wstring_view strOpen, std::wstring_view strClose, size_t nFrom,
                 ElementSpan& span) {
  const size_t nStart = text.Find(strOpen, nFrom);
  if (nStart == npos) return false;
  const size_t n = text.size();
  if (n < strClose.size()) return false;
  const size_t nLastBegin = n - strClose.size();
  int nDepth = 1;
  size_t p = nStart + strOpen.size();
  while (p <= nLastBegin) {
    if (text.At(p) != L'<') {
      ++p;
    } else if (text.MatchAt(p, strOpen)) {
      ++nDepth;
      p += strOpen.size();
    } else if (text.MatchAt(p, strClose)) {
      if (--nDepth == 0) {
        span = {nStart, nStart + strOpen.size(), p, p + strClose.size()};
        return true;
      }
      p += strClose.size();
    } else {
      ++p;
    }
  }
  return false;
}

// A CString searched in place, as the free ExtractTag does.
struct PlainText {
  const std::wstring& s;
  size_t size() const { return s.size(); }
  wchar_t At(size_t i) const { return s[i]; }
  bool MatchAt(size_t pos, std::wstring_view t) const { return s.compare(pos, t.size(), t) == 0; }
  size_t Find(std::wstring_view t, size_t from) const { return s.find(t, from); }
};

// The text of one section while its elements are taken out of it. Cutting an
// element out of a string moves everything after it, which makes a list of many
// elements quadratic; here the text is kept as a head and a tail around a gap in
// one buffer, so taking the elements of a list one after the other moves each
// character once. Positions are logical: the gap does not count.
class SectionText {
public:
  explicit SectionText(const CString& s) : m_buf(s.str()), m_gapBegin(0), m_gapEnd(0) {}

  size_t size() const { return m_buf.size() - (m_gapEnd - m_gapBegin); }
  wchar_t At(size_t i) const { return m_buf[Physical(i)]; }
  bool MatchAt(size_t pos, std::wstring_view t) const {
    if (pos > size() || t.size() > size() - pos) return false;
    for (size_t k = 0; k < t.size(); ++k)
      if (At(pos + k) != t[k]) return false;
    return true;
  }
  size_t Find(std::wstring_view t, size_t from) const {
    if (t.empty()) return from <= size() ? from : npos;
    const std::wstring_view head(m_buf.data(), m_gapBegin);
    const std::wstring_view tail(m_buf.data() + m_gapEnd, m_buf.size() - m_gapEnd);
    if (from < head.size()) {
      const size_t f = head.find(t, from);
      if (f != npos) return f;
      // An occurrence may run across the gap.
      const size_t nFirst = std::max(from, head.size() >= t.size() ? head.size() - t.size() + 1 : 0);
      for (size_t k = nFirst; k < head.size(); ++k)
        if (MatchAt(k, t)) return k;
    }
    const size_t f = tail.find(t, from > head.size() ? from - head.size() : 0);
    return f == npos ? npos : head.size() + f;
  }

  // Takes the first element of the name out of the text; see ExtractTag.
  BOOL Extract(LPCTSTR lpszName, CString& strValue, BOOL bCharList = FALSE) {
    size_t nFrom = 0;
    if (m_lastName == lpszName) {
      // The text before the element taken last holds no start tag of the same
      // name, except one that the cut has just joined together.
      if (m_lastCut != npos) nFrom = m_lastCut >= m_open.size() ? m_lastCut - m_open.size() + 1 : 0;
    } else {
      m_lastName = lpszName;
      m_open = L"<" + m_lastName + L">";
      m_close = L"</" + m_lastName + L">";
      m_lastCut = npos;
    }
    ElementSpan span{};
    if (!FindElement(*this, m_open, m_close, nFrom, span)) return FALSE;
    std::wstring content;
    content.reserve(span.nContentEnd - span.nContent);
    for (size_t i = span.nContent; i < span.nContentEnd; ++i) content.push_back(At(i));
    Cut(span.nStart, span.nEnd);
    m_lastCut = span.nStart;
    strValue = CString(std::move(content));
    TrimBlanks(strValue);
    if (bCharList) ReadCharList(strValue);
    return TRUE;
  }

  CString Rest() const {
    std::wstring s(m_buf, 0, m_gapBegin);
    s.append(m_buf, m_gapEnd, npos);
    return CString(std::move(s));
  }

private:
  size_t Physical(size_t i) const { return i < m_gapBegin ? i : i + (m_gapEnd - m_gapBegin); }

  // Removes [nStart, nEnd) by moving the gap there and widening it.
  void Cut(size_t nStart, size_t nEnd) {
    if (nStart >= m_gapBegin) {
      const size_t nMove = nStart - m_gapBegin;
      std::copy(m_buf.begin() + m_gapEnd, m_buf.begin() + m_gapEnd + nMove, m_buf.begin() + m_gapBegin);
      m_gapBegin += nMove;
      m_gapEnd += nMove;
    } else {
      const size_t nMove = m_gapBegin - nStart;
      std::copy_backward(m_buf.begin() + nStart, m_buf.begin() + m_gapBegin, m_buf.begin() + m_gapEnd);
      m_gapBegin -= nMove;
      m_gapEnd -= nMove;
    }
    m_gapEnd += nEnd - nStart;
  }

  std::wstring m_buf;
  size_t m_gapBegin;
  size_t m_gapEnd;
  // The name taken last, its tags, and where its element was cut out.
  std::wstring m_lastName;
  std::wstring m_open;
  std::wstring m_close;
  size_t m_lastCut = npos;
};

// Optional elements with their defaults.
BOOL ReadBool(SectionText& text, LPCTSTR lpszName, BOOL bDefault) {
  CString v;
  return text.Extract(lpszName, v) ? IsTrue(v) : bDefault;
}

COLORREF ReadColor(SectionText& text, LPCTSTR lpszName, COLORREF clrDefault) {
  CString v;
  return text.Extract(lpszName, v) ? CTsrEditCtrl::ParseColorValue(v) : clrDefault;
}

// The EscapeSequence items of an EscapeSequences element, each a character
// list, handed to add in order; FALSE when the element is absent.
template <class Add>
BOOL ReadEscapeSequences(SectionText& text, Add add) {
  CString strList;
  if (!text.Extract(L"EscapeSequences", strList)) return FALSE;
  SectionText list(strList);
  CString v;
  while (list.Extract(L"EscapeSequence", v, TRUE)) add(v);
  return TRUE;
}

struct NamedColor {
  const wchar_t* name;
  COLORREF value;
};

constexpr NamedColor kColorNames[] = {
    {L"black", 0x000000},    {L"darkred", 0x000080},     {L"darkgreen", 0x008000}, {L"brown", 0x008080},
    {L"darkblue", 0x800000}, {L"darkmagenta", 0x800080}, {L"darkcyan", 0x808000},  {L"gray", 0xC0C0C0},
    {L"red", 0x0000FF},      {L"green", 0x00FF00},       {L"yellow", 0x00FFFF},    {L"blue", 0xFF0000},
    {L"magenta", 0xFF00FF},  {L"cyan", 0xFFFF00},        {L"white", 0xFFFFFF},     {L"darkgray", 0x808080},
};

int HexDigit(wchar_t ch) {
  if (ch >= L'0' && ch <= L'9') return ch - L'0';
  if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
  if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
  return -1;
}

}  // namespace

BOOL ExtractTag(CString& strText, LPCTSTR lpszName, CString& strValue, BOOL bCharList) {
  const std::wstring name(lpszName ? lpszName : L"");
  const std::wstring strOpen = L"<" + name + L">";
  const std::wstring strClose = L"</" + name + L">";
  ElementSpan span{};
  if (!FindElement(PlainText{strText.str()}, strOpen, strClose, 0, span)) return FALSE;
  strValue = strText.Mid(static_cast<int>(span.nContent), static_cast<int>(span.nContentEnd - span.nContent));
  strText.Delete(static_cast<int>(span.nStart), static_cast<int>(span.nEnd - span.nStart));
  TrimBlanks(strValue);
  if (bCharList) ReadCharList(strValue);
  return TRUE;
}

COLORREF CTsrEditCtrl::ParseColorValue(CString strValue) {
  if (strValue.IsEmpty()) return 0;
  if (strValue[0] == L'"') {
    std::wstring name = strValue.GetLength() >= 2 ? strValue.str().substr(1, strValue.GetLength() - 2) : L"";
    for (auto& ch : name)
      if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch + (L'a' - L'A'));
    for (const NamedColor& c : kColorNames)
      if (name == c.name) return c.value;
    return 0;
  }
  if (strValue.GetLength() != 6) return 0;
  const wchar_t bgr[6] = {strValue[4], strValue[5], strValue[2], strValue[3], strValue[0], strValue[1]};
  COLORREF clr = 0;
  for (wchar_t ch : bgr) {
    const int d = HexDigit(ch);
    if (d < 0) break;
    clr = (clr << 4) | static_cast<COLORREF>(d);
  }
  return clr;
}

void CTsrEditCtrl::RemoveXMLSettings() {
  m_mapWordColors.RemoveAll();
  m_lstColorBlocks.RemoveAll();
}

BOOL CTsrEditCtrl::LoadXMLSettingsFromBuffer(const CString& strBuffer) {
  RemoveXMLSettings();
  SectionText text(strBuffer);
  CString strSection;
  CString v;

  if (text.Extract(L"OPTIONS", strSection)) {
    SectionText options(strSection);
    if (options.Extract(L"WordDelimeters", v, TRUE)) m_strWordDelimiters = v;
    if (options.Extract(L"SpecialDelimiters", v, TRUE)) m_strSpecialDelimiters = v;
    if (options.Extract(L"IntelliSenseChars", v, TRUE)) m_strIntelliSenseChars = v;
    ReadEscapeSequences(options, [this](const CString& strEscape) { AddEscapeSequence(strEscape); });
  }

  if (text.Extract(L"COLOR_DATA", strSection)) {
    SectionText colors(strSection);
    if (colors.Extract(L"EditTextColor", v)) m_clrText = ParseColorValue(v);
    if (colors.Extract(L"EditBackColor", v)) m_clrBack = ParseColorValue(v);
    if (colors.Extract(L"SelTextColor", v)) m_clrTextSel = m_clrTextSelInactive = ParseColorValue(v);
    if (colors.Extract(L"SelBackColor", v)) m_clrBackSel = m_clrBackSelInactive = ParseColorValue(v);

    CString strGroup;
    while (colors.Extract(L"KEYWORDS", strGroup)) {
      SectionText group(strGroup);
      const BOOL bCaseSensitive = ReadBool(group, L"CaseSensitive", TRUE);
      if (!group.Extract(L"Color", v)) continue;
      const COLORREF clrText = ParseColorValue(v);
      const COLORREF clrBack = ReadColor(group, L"BackColor", kNoColor);
      while (group.Extract(L"Keyword", v)) SetWordColor(v, clrText, clrBack, bCaseSensitive);
    }

    CString strList;
    if (colors.Extract(L"WORDS", strList)) {
      SectionText list(strList);
      CString strItem;
      while (list.Extract(L"WORD", strItem)) {
        SectionText item(strItem);
        CString strWord;
        CString strColor;
        if (!item.Extract(L"Val", strWord) || !item.Extract(L"Color", strColor)) break;
        const COLORREF clrBack = ReadColor(item, L"BackColor", kNoColor);
        const BOOL bCaseSensitive = ReadBool(item, L"CaseSensitive", TRUE);
        SetWordColor(strWord, ParseColorValue(strColor), clrBack, bCaseSensitive);
      }
    }

    if (colors.Extract(L"BLOCKS", strList)) {
      SectionText list(strList);
      CString strItem;
      while (list.Extract(L"BLOCK", strItem)) {
        SectionText item(strItem);
        CString strOpen;
        CString strClose;
        if (!item.Extract(L"Start", strOpen, TRUE)) break;
        item.Extract(L"End", strClose, TRUE);
        const COLORREF clrText = ReadColor(item, L"Color", kNoColor);
        const COLORREF clrBack = ReadColor(item, L"BackColor", kNoColor);
        const BOOL bWholeText = ReadBool(item, L"WholeText", FALSE);
        const BOOL bCaseSensitive = ReadBool(item, L"CaseSensitive", TRUE);
        const BOOL bWholeWord = ReadBool(item, L"WholeWord", FALSE);
        std::vector<CString> arrEscapes;
        ReadEscapeSequences(item, [&](const CString& strEscape) { arrEscapes.push_back(strEscape); });
        const POSITION pos = AddColorBlock(strOpen, strClose, bWholeText, clrText, clrBack, bCaseSensitive, bWholeWord);
        if (pos) m_lstColorBlocks.GetAt(pos).m_arrEscapes = std::move(arrEscapes);
      }
    }
  }

  if (text.Extract(L"OUTLINE_DATA", strSection) && !LoadOutlineSettings(strSection)) return FALSE;
  if (text.Extract(L"HYPERLINKS", strSection) && !LoadHyperlinkSettings(strSection)) return FALSE;
  return TRUE;
}

BOOL CTsrEditCtrl::LoadOutlineSettings(CString& strOutlineData) {
  if (!m_pOutlineParser) return TRUE;
  m_OutlineRoot.DeleteAllChildren();
  // The nodes went without a change record: nothing may point at them any more,
  // and the rows that collapsed ones hid are shown again.
  m_pHotOutlineNode = nullptr;
  m_OutlineCache.Invalidate();
  if (m_nHiddenRowCount != 0) {
    m_nHiddenRowCount = 0;
    UpdateScrollBars();
    RecalcFirstVisibleRow();
  }
  m_pOutlineParser->RemoveAllBlockTypes();

  SectionText text(strOutlineData);
  CString v;
  CString strList;
  // The blocks are taken out first: a block may hold escape sequences of its
  // own, and the parser's are those that stand outside every block.
  const BOOL bBlocks = text.Extract(L"BLOCKS", strList);
  ReadEscapeSequences(text, [this](const CString& strEscape) { m_pOutlineParser->AddEscapeSequence(strEscape); });
  if (bBlocks) {
    SectionText list(strList);
    CString strItem;
    while (list.Extract(L"BLOCK", strItem)) {
      SectionText item(strItem);
      CString strOpen;
      CString strClose;
      if (!item.Extract(L"Start", strOpen, TRUE) || !item.Extract(L"End", strClose, TRUE)) break;
      CString strReplace(L"...");
      item.Extract(L"ReplaceString", strReplace, TRUE);
      const BOOL bNested = ReadBool(item, L"AllowNestedBlocks", TRUE);
      const BOOL bIgnore = ReadBool(item, L"Ignore", FALSE);
      CStringList lstKeywords;
      CString strKeywords;
      if (item.Extract(L"KEYWORDS", strKeywords)) {
        SectionText keywords(strKeywords);
        while (keywords.Extract(L"Keyword", v)) lstKeywords.AddTail(v);
      }
      CStringList lstEscapes;
      const BOOL bOwnEscapes =
          ReadEscapeSequences(item, [&](const CString& strEscape) { lstEscapes.AddTail(strEscape); });
      const INT_PTR nTypes = m_pOutlineParser->m_arrBlockTypes.GetSize();
      m_pOutlineParser->AddBlockType(strOpen, strClose, strReplace, bNested, bIgnore, &lstKeywords);
      if (bOwnEscapes && m_pOutlineParser->m_arrBlockTypes.GetSize() > nTypes) {
        BlockType* pType = m_pOutlineParser->m_arrBlockTypes[nTypes];
        pType->m_bOwnEscapes = TRUE;
        pType->m_lstEscapes.AddTail(&lstEscapes);
      }
    }
  }
  m_pOutlineParser->m_strDelimiters = m_strWordDelimiters;
  m_pOutlineParser->m_bCaseSensitive = ReadBool(text, L"CaseSensitive", TRUE);
  m_pOutlineParser->m_bWholeWords = ReadBool(text, L"WholeWords", FALSE);
  strOutlineData = text.Rest();
  return TRUE;
}

BOOL CTsrEditCtrl::LoadHyperlinkSettings(CString& strHyperlinkData) {
  SectionText text(strHyperlinkData);
  m_bHyperlinksOn = ReadBool(text, L"EnableHyperlinkSupport", FALSE);
  m_bHyperlinkHighlight = ReadBool(text, L"HighlightWithColor", TRUE);
  CString v;
  if (text.Extract(L"Color", v)) {
    m_clrHyperlink = ParseColorValue(v);
    m_clrHyperlinkLight = LightenColor(m_clrHyperlink);
  }
  CString strList;
  if (text.Extract(L"URLPrefixes", strList)) {
    m_lstURLPrefixes.RemoveAll();
    m_arrVisibleHyperlinks.RemoveAll();
    m_nHotHyperlink = -1;
    // Like the hot link, the caret's link is an index into the list just emptied.
    m_nCaretHyperlink = -1;
    SectionText list(strList);
    while (list.Extract(L"URLPrefix", v)) m_lstURLPrefixes.AddTail(v);
  }
  strHyperlinkData = text.Rest();
  return TRUE;
}

BOOL CTsrEditCtrl::LoadXMLSettings(const CString& strFileName) {
  CString strPath = strFileName;
  if (strFileName.FindOneOf(L"\\/:") < 0) {
    // A bare name lies beside the program.
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0) {
      exe[n] = '\0';
      CString strExe = tsr::FileNameFromBytes(exe);
      const int nSlash = strExe.ReverseFind(L'/');
      strPath = strExe.Left(nSlash + 1) + strFileName;
    }
  }
  CStdioFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::typeText)) return FALSE;
  CString strBuffer;
  CString strLine;
  while (file.ReadString(strLine)) strBuffer += strLine;
  file.Close();
  return LoadXMLSettingsFromBuffer(strBuffer);
}
