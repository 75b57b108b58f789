#include "app/XmlOutlineParser.h"

#include <algorithm>
#include <tuple>
#include <typeinfo>

#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"

namespace {

bool IsTag(const Lexeme& lexeme, int nKind) { return lexeme.m_nType == TSR_LEXEME_TAG && lexeme.m_nBlockType == nKind; }

// Tag names compare without regard to case, folding only a to z like every
// other marker comparison of the parser.
std::wstring FoldKey(const CString& strKey) {
  std::wstring s = strKey.str();
  for (wchar_t& ch : s) ch = TsrAsciiLower(ch);
  return s;
}

const CString& TagOpenMarker() {
  static const CString s(L"<");
  return s;
}
const CString& TagCloseMarker() {
  static const CString s(L">");
  return s;
}
const CString& SlashMarker() {
  static const CString s(L"/");
  return s;
}

}  // namespace

// Sets up what a parse in tag mode relies on, and leaves none of it behind.
struct CXmlOutlineParser::ParseScope {
  CXmlOutlineParser& parser;
  bool bOuter;

  ParseScope(CXmlOutlineParser& p, int nStart, int nEnd) : parser(p), bOuter(!p.m_bParsing) {
    if (!bOuter) return;
    CXmlOutlineParser& x = parser;
    x.m_nParseStart = nStart;
    x.m_nParseEnd = nEnd;
    // Every parse starts outside a tag, whatever the last one stopped in.
    x.m_bInTag = FALSE;
    x.m_bInElementTag = FALSE;
    x.m_names.clear();
    x.m_bCollected = false;
    x.m_unused.clear();
    x.m_nLanguageTypes = x.CountLanguageTypes();
    x.m_bOwnMatch = typeid(x) == typeid(CXmlOutlineParser);

    std::fill(std::begin(x.m_asciiDelimiters), std::end(x.m_asciiDelimiters), false);
    for (int i = 0; i < x.m_strDelimiters.GetLength(); ++i) {
      const wchar_t ch = x.m_strDelimiters[i];
      if (static_cast<unsigned>(ch) < 128) x.m_asciiDelimiters[ch] = true;
    }

    x.m_languageStarts.clear();
    for (int i = 0; i < x.m_nLanguageTypes; ++i) {
      const BlockType* t = x.m_arrBlockTypes[i];
      const wchar_t chOpen = t->m_strOpen.IsEmpty() ? 0 : x.Fold(t->m_strOpen[0]);
      const wchar_t chClose = !t->m_bNested || t->m_strClose.IsEmpty() ? 0 : x.Fold(t->m_strClose[0]);
      x.m_languageStarts.push_back({chOpen, chClose, x.IsQuotedValueType(i)});
    }
    // Types made from tags during the parse begin with "<", a start already.
    for (wchar_t ch = 0; ch < 128; ++ch) {
      x.m_asciiStops[ch] = x.CanStartToken(ch) ? kStopAlways : 0;
      if (!x.m_asciiDelimiters[ch]) x.m_asciiStops[ch] |= kStopInName;
    }
    for (POSITION pos = x.m_lstEscapeSequences.GetHeadPosition(); pos;) {
      const CString& strEscape = x.m_lstEscapeSequences.GetNext(pos);
      if (strEscape.IsEmpty() || static_cast<unsigned>(strEscape[0]) >= 128) continue;
      for (const wchar_t ch : {strEscape[0], TsrAsciiLower(strEscape[0]), TsrAsciiUpper(strEscape[0])})
        x.m_asciiStops[ch] |= kStopEscape;
    }

    x.m_mapTypes.clear();
    for (INT_PTR i = 0; i < x.m_arrBlockTypes.GetSize(); ++i)
      x.m_mapTypes.emplace(FoldKey(x.m_arrBlockTypes[i]->m_strReplace), static_cast<int>(i));
    x.m_bParsing = true;
  }
  ~ParseScope() {
    if (!bOuter) return;
    parser.m_bParsing = false;
    parser.m_mapTypes.clear();
  }
  ParseScope(const ParseScope&) = delete;
  ParseScope& operator=(const ParseScope&) = delete;
};

struct CXmlOutlineParser::UpdateScope {
  CXmlOutlineParser& parser;

  UpdateScope(CXmlOutlineParser& p, const TextView& strText, CTsrOutlineNode* pRoot) : parser(p) {
    parser.m_pUpdateRoot = pRoot;
    parser.m_pUpdateText = &strText;
    parser.m_nSearchLimit = -1;
    parser.m_bEditRange = true;
    parser.m_handedOut.clear();
    parser.m_bNoHeaders = parser.m_bXmlMode && typeid(parser) == typeid(CXmlOutlineParser) && !parser.AnyKeywords();
  }
  ~UpdateScope() {
    parser.m_pUpdateRoot = nullptr;
    parser.m_pUpdateText = nullptr;
    parser.m_nSearchLimit = -1;
    parser.m_handedOut.clear();
    parser.m_bNoHeaders = false;
  }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;
};

CXmlOutlineParser::CXmlOutlineParser() = default;

CXmlOutlineParser::~CXmlOutlineParser() = default;

void CXmlOutlineParser::SetXmlMode(BOOL bXmlMode) {
  m_bXmlMode = bXmlMode;
  m_bInTag = FALSE;
  m_bInElementTag = FALSE;
}

// ---------------------------------------------------------------------------
// Tokens

Lexeme CXmlOutlineParser::MakeTagOpen(int nOffset) { return Lexeme(TSR_TAG_OPEN, TSR_LEXEME_TAG, nOffset, nOffset, 0); }

Lexeme CXmlOutlineParser::MakeTagClose(int nOffset) {
  return Lexeme(TSR_TAG_CLOSE, TSR_LEXEME_TAG, nOffset, nOffset, 0);
}

Lexeme CXmlOutlineParser::MakeSlash(int nOffset) { return Lexeme(TSR_TAG_SLASH, TSR_LEXEME_TAG, nOffset, nOffset, 0); }

Lexeme CXmlOutlineParser::MakeTagName(int nFirst, int nLast) {
  // Two 16-bit offsets would not reach past the first 65,536 characters.
  m_names.emplace_back(nFirst, nLast);
  return Lexeme(TSR_TAG_NAME, TSR_LEXEME_TAG, nFirst, nLast, static_cast<int>(m_names.size()));
}

Lexeme CXmlOutlineParser::MakeStartTagName(const Lexeme& open, const Lexeme& name) {
  return Lexeme(TSR_TAG_START_NAME, TSR_LEXEME_TAG, open.m_nStart, name.m_nEnd, name.m_nData);
}

Lexeme CXmlOutlineParser::MakeEndTagOpen(const Lexeme& open, const Lexeme& slash) {
  return Lexeme(TSR_TAG_END_OPEN, TSR_LEXEME_TAG, open.m_nStart, slash.m_nEnd, 0);
}

Lexeme CXmlOutlineParser::MakeEndTagName(const Lexeme& endOpen, const Lexeme& name) {
  return Lexeme(TSR_TAG_END_NAME, TSR_LEXEME_TAG, endOpen.m_nStart, name.m_nEnd, name.m_nData);
}

Lexeme CXmlOutlineParser::MakeEmptyElementEnd(const Lexeme& slash, const Lexeme& close) {
  return Lexeme(TSR_TAG_EMPTY_END, TSR_LEXEME_TAG, slash.m_nStart, close.m_nEnd, 0);
}

bool CXmlOutlineParser::FindTagName(const Lexeme& lexeme, int nTextLength, int nRangeStart, int nRangeEnd, int& nFirst,
                                    int& nLast) const {
  const int nData = lexeme.m_nData;
  if (nData <= 0 || static_cast<size_t>(nData) > m_names.size()) return false;
  std::tie(nFirst, nLast) = m_names[static_cast<size_t>(nData) - 1];
  return nFirst <= nLast && nLast < nTextLength && nFirst >= nRangeStart && nLast <= nRangeEnd;
}

CString CXmlOutlineParser::GetTagName(const Lexeme& lexeme, const TextView& strText, int nRangeStart,
                                      int nRangeEnd) const {
  int nFirst = 0, nLast = -1;
  if (!FindTagName(lexeme, strText.GetLength(), nRangeStart, nRangeEnd, nFirst, nLast)) return CString();
  return strText.Mid(nFirst, nLast - nFirst + 1);
}

// ---------------------------------------------------------------------------
// Tokenizer

int CXmlOutlineParser::CountLanguageTypes() const {
  const int nTypes = static_cast<int>(m_arrBlockTypes.GetSize());
  for (int i = 0; i < nTypes; ++i)
    if (m_arrBlockTypes[i]->m_bTagMade) return i;
  return nTypes;
}

bool CXmlOutlineParser::CanStartToken(wchar_t ch) {
  return ch == L'<' || ch == L'>' || ch == L'/' || CanStartMarker(ch);
}

bool CXmlOutlineParser::IsDelimiter(wchar_t ch) const {
  if (m_bParsing && static_cast<unsigned>(ch) < 128) return m_asciiDelimiters[ch];
  return m_strDelimiters.Find(ch) >= 0;
}

int CXmlOutlineParser::SkipQuiet(const TextView& strText, int nOffset, int nLast, bool bInName) const {
  const unsigned char nStop = bInName ? (kStopAlways | kStopInName) : kStopAlways;
  return ScanTo(strText, nOffset, nLast,
                [&](wchar_t ch) { return static_cast<unsigned>(ch) >= 128 || (m_asciiStops[ch] & nStop) != 0; });
}

BOOL CXmlOutlineParser::MatchTagChar(const TextView& strText, int nOffset, const CString& strMarker, int& nLast) {
  const wchar_t ch = strMarker[0];
  if (m_bParsing && m_bOwnMatch && (!m_bWholeWords || m_asciiDelimiters[ch])) {
    nLast = nOffset;
    return TRUE;
  }
  return MatchToken(strText, nOffset, strMarker, nLast);
}

bool CXmlOutlineParser::MayStartLanguageType(int nIndex, wchar_t ch) const {
  if (!m_bParsing || static_cast<size_t>(nIndex) >= m_languageStarts.size()) return true;
  const wchar_t chFolded = Fold(ch);
  const MarkerStarts& starts = m_languageStarts[static_cast<size_t>(nIndex)];
  return starts.chOpen == chFolded || starts.chClose == chFolded;
}

bool CXmlOutlineParser::IsQuotedValueType(int nIndex) const {
  if (m_bParsing && static_cast<size_t>(nIndex) < m_languageStarts.size())
    return m_languageStarts[static_cast<size_t>(nIndex)].bQuotedValue;
  const BlockType* pType = GetBlockType(nIndex);
  return pType && !pType->m_bNested && pType->m_strOpen.GetLength() == 1 &&
         (pType->m_strOpen[0] == L'"' || pType->m_strOpen[0] == L'\'');
}

BOOL CXmlOutlineParser::TryQuotedValue(const TextView& strText, int& nOffset, int nIndex, Lexeme& lexeme) {
  const int nLength = strText.GetLength();
  const int nNextTag = ScanTo(strText, nOffset + 1, nLength - 1, [](wchar_t ch) { return ch == L'<'; });
  return TryBlockType(strText, nOffset, nNextTag - 1, nIndex, lexeme);
}

Lexeme CXmlOutlineParser::GetNextLexeme(const TextView& strText, int& nOffset, int nLimit) {
  if (!m_bXmlMode) return CTsrOutlineParser::GetNextLexeme(strText, nOffset, nLimit);
  const int nLength = strText.GetLength();
  const int nLanguageTypes = m_bParsing ? m_nLanguageTypes : CountLanguageTypes();
  // Once a name scan has run into the limit, every later one of this call would.
  bool bNameReachesLimit = false;
  while (nOffset >= 0 && nOffset < nLength && nOffset <= nLimit) {
    if (m_bParsing) {
      nOffset = SkipQuiet(strText, nOffset, std::min(nLength - 1, nLimit), m_bInTag && !bNameReachesLimit);
      if (nOffset >= nLength || nOffset > nLimit) break;
    }
    const wchar_t ch = strText[nOffset];
    const bool bAscii = m_bParsing && static_cast<unsigned>(ch) < 128;
    const bool bTokenStart = bAscii ? (m_asciiStops[ch] & kStopAlways) != 0 : CanStartToken(ch);
    if (!bTokenStart && (!m_bInTag || bNameReachesLimit || IsDelimiter(ch))) {
      ++nOffset;
      continue;
    }
    if ((!bAscii || (m_asciiStops[ch] & kStopEscape)) && SkipEscapeSequence(strText, nOffset)) continue;
    // Every marker below fails at its first character unless the character
    // can start it, so those are the only ones tried.
    Lexeme lexeme;
    for (int i = 0; i < nLanguageTypes; ++i) {
      if (!MayStartLanguageType(i, ch)) continue;
      if (!IsQuotedValueType(i)) {
        if (TryBlockType(strText, nOffset, nLimit, i, lexeme)) return lexeme;
      } else if (m_bInElementTag && TryQuotedValue(strText, nOffset, i, lexeme)) {
        return lexeme;
      }
    }
    int nLast = 0;
    if (ch == L'<' && MatchTagChar(strText, nOffset, TagOpenMarker(), nLast)) {
      m_bInTag = TRUE;
      const wchar_t chNext = nLast + 1 < nLength ? strText[nLast + 1] : L'!';
      m_bInElementTag = chNext != L'!' && chNext != L'?';
      lexeme = MakeTagOpen(nOffset);
      nOffset = nLast + 1;
      return lexeme;
    }
    if (ch == L'>' && MatchTagChar(strText, nOffset, TagCloseMarker(), nLast)) {
      m_bInTag = FALSE;
      m_bInElementTag = FALSE;
      lexeme = MakeTagClose(nOffset);
      nOffset = nLast + 1;
      return lexeme;
    }
    if (ch == L'/' && MatchTagChar(strText, nOffset, SlashMarker(), nLast)) {
      lexeme = MakeSlash(nOffset);
      nOffset = nLast + 1;
      return lexeme;
    }
    if (m_bInTag && !bNameReachesLimit) {
      int p = nOffset;
      while (p < nLength && p <= nLimit && !IsDelimiter(strText[p])) ++p;
      if (p >= nLength || p > nLimit) {
        bNameReachesLimit = true;
      } else if (p > nOffset) {
        m_bInTag = FALSE;
        lexeme = MakeTagName(nOffset, p - 1);
        nOffset = p;
        return lexeme;
      }
    }
    ++nOffset;
  }
  return Lexeme(0, TSR_LEXEME_END, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Block types made from tag names

int CXmlOutlineParser::FindTagType(const CString& strKey) const {
  if (m_bParsing) {
    const auto it = m_mapTypes.find(FoldKey(strKey));
    return it == m_mapTypes.end() ? -1 : it->second;
  }
  const std::wstring key = FoldKey(strKey);
  for (INT_PTR i = 0; i < m_arrBlockTypes.GetSize(); ++i)
    if (FoldKey(m_arrBlockTypes[i]->m_strReplace) == key) return static_cast<int>(i);
  return -1;
}

void CXmlOutlineParser::CollectUnusedTagTypes() {
  m_bCollected = true;
  const size_t nTypes = static_cast<size_t>(m_arrBlockTypes.GetSize());
  std::vector<char> used(nTypes, 0);
  // Nodes lying inside the range being read leave the tree when this update
  // ends, replaced by what the parse finds; their types are free for it.
  std::vector<const CTsrOutlineNode*> stack{m_pUpdateRoot};
  while (!stack.empty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    for (int i = 0; i < p->GetChildCount(); ++i) {
      const CTsrOutlineNode* pChild = p->GetChild(i);
      if (pChild->CompareRange(m_nParseStart, m_nParseEnd) == 1) continue;
      if (pChild->m_nBlockType >= 0 && static_cast<size_t>(pChild->m_nBlockType) < nTypes)
        used[pChild->m_nBlockType] = 1;
      stack.push_back(pChild);
    }
  }
  m_unused.clear();
  // Taken from the back: lower indices are handed out first.
  for (size_t i = nTypes; i-- > 0;)
    if (m_arrBlockTypes[static_cast<INT_PTR>(i)]->m_bTagMade && !used[i]) m_unused.push_back(static_cast<int>(i));
}

int CXmlOutlineParser::TakeUnusedTagType(const CString& strKey) {
  if (!m_pUpdateRoot || !m_bParsing) return -1;
  if (!m_bCollected) CollectUnusedTagTypes();
  while (!m_unused.empty()) {
    const int nIndex = m_unused.back();
    m_unused.pop_back();
    // Found again by its old name since the collection: in use after all.
    if (static_cast<size_t>(nIndex) < m_handedOut.size() && m_handedOut[nIndex]) continue;
    if (nIndex >= m_arrBlockTypes.GetSize()) continue;
    BlockType* pType = m_arrBlockTypes[nIndex];
    if (m_bParsing) {
      const auto it = m_mapTypes.find(FoldKey(pType->m_strReplace));
      if (it != m_mapTypes.end() && it->second == nIndex) m_mapTypes.erase(it);
    }
    // The first character stays "<", so the base tokenizer's table of marker
    // starts remains right without knowing of the change.
    pType->m_strOpen = strKey;
    pType->m_strClose = strKey;
    pType->m_strReplace = strKey;
    return nIndex;
  }
  return -1;
}

Lexeme CXmlOutlineParser::MakeTagBlockLexeme(const Lexeme& first, const Lexeme& last, const CString& strName,
                                             int nType) {
  const CString strKey = L"<" + strName + L">";
  int nIndex = FindTagType(strKey);
  if (nIndex < 0) {
    if (m_arrBlockTypes.GetSize() < m_nMaxBlockTypes) {
      m_arrBlockTypes.Add(new BlockType(strKey, strKey, strKey, TRUE, FALSE, nullptr, TRUE));
      nIndex = static_cast<int>(m_arrBlockTypes.GetSize()) - 1;
    } else {
      nIndex = TakeUnusedTagType(strKey);
    }
    if (nIndex >= 0 && m_bParsing) m_mapTypes.emplace(FoldKey(strKey), nIndex);
  }
  NoteHandedOut(nIndex);
  return Lexeme(nIndex, nType, first.m_nStart, last.m_nEnd, first.m_nData);
}

void CXmlOutlineParser::NoteHandedOut(int nIndex) {
  if (nIndex < 0 || !m_pUpdateRoot) return;
  if (m_handedOut.size() <= static_cast<size_t>(nIndex)) m_handedOut.resize(static_cast<size_t>(nIndex) + 1, 0);
  m_handedOut[nIndex] = 1;
}

int CXmlOutlineParser::TagType(const Lexeme& nameCarrier, const TextView& strText, int nRangeStart, int nRangeEnd) {
  // Most tags name a type met before: the folded key is built in place and
  // looked up, and only a miss takes the way that makes a type.
  int nFirst = 0, nLast = -1;
  const bool bName = FindTagName(nameCarrier, strText.GetLength(), nRangeStart, nRangeEnd, nFirst, nLast);
  m_key.assign(1, L'<');
  for (int i = nFirst; bName && i <= nLast; ++i) m_key += TsrAsciiLower(strText[i]);
  m_key += L'>';
  const auto it = m_mapTypes.find(m_key);
  if (it != m_mapTypes.end()) {
    NoteHandedOut(it->second);
    return it->second;
  }
  const CString strName = bName ? strText.Mid(nFirst, nLast - nFirst + 1) : CString();
  return MakeTagBlockLexeme(nameCarrier, nameCarrier, strName, TSR_LEXEME_BLOCK).m_nBlockType;
}

// ---------------------------------------------------------------------------
// Parsing

bool CXmlOutlineParser::AnyKeywords() const {
  for (INT_PTR i = 0; i < m_arrBlockTypes.GetSize(); ++i)
    if (!m_arrBlockTypes[i]->m_lstKeywords.IsEmpty()) return true;
  return false;
}

void CXmlOutlineParser::EmitNode(const Lexeme& lexeme, CObList& lstNodes) {
  if (!m_bXmlMode) return CTsrOutlineParser::EmitNode(lexeme, lstNodes);
  if (m_bNoHeaders && m_bParsing && lexeme.m_nType == TSR_LEXEME_BLOCK && lexeme.m_nStart >= m_nParseStart &&
      lexeme.m_nEnd <= m_nParseEnd) {
    // A string or comment only masks text for header searches, and there are
    // none: its node would be made to be deleted. One reaching past the range
    // still widens it, and is made.
    const BlockType* pType = GetBlockType(lexeme.m_nBlockType);
    if (pType && pType->m_bIgnore) return;
  }
  if (lexeme.m_nBlockType >= 0 && lexeme.m_nBlockType < m_arrBlockTypes.GetSize())
    CTsrOutlineParser::EmitNode(lexeme, lstNodes);
}

void CXmlOutlineParser::FixNodeBounds(const TextView& strText, int nStart, int nEnd, CObList& lstNodes) {
  // Without header keywords every node keeps its bounds and has no header.
  if (m_bNoHeaders) return;
  CTsrOutlineParser::FixNodeBounds(strText, nStart, nEnd, lstNodes);
}

void CXmlOutlineParser::UpdateOutlining(const TextView& strText, int nOffset, int nCount, CTsrOutlineNode* pRoot,
                                        TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  const UpdateScope scope(*this, strText, pRoot);
  CTsrOutlineParser::UpdateOutlining(strText, nOffset, nCount, pRoot, pChanges);
}

CTsrOutlineNode* CXmlOutlineParser::GetUpdateRange(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) {
  if (!m_bXmlMode || !m_pUpdateText) return CTsrOutlineParser::GetUpdateRange(pRoot, nStart, nEnd);
  // Tags are read from their "<" to their ">", each a token of one
  // character, so a block the edit did not reach reads as it did before,
  // unless a deletion took its first or last characters away. Its content
  // is read around the edit, as the top level of the text is: reading all
  // of the outermost element again for every key would read the document.
  if (m_bEditRange) {
    m_bEditRange = false;
    nStart = StartOfTagClosedBy(*m_pUpdateText, nStart, nEnd);
  }
  const int nEditStart = nStart;
  const int nEditEnd = nEnd;
  CTsrOutlineNode* pContainer = CoverBlocksMet(pRoot, nStart, nEnd);
  const int nChildren = pContainer->GetChildCount();
  int nPrev = pContainer->GetFirstChildEndingAtOrAfter(nStart) - 1;
  int nNext = pContainer->GetFirstChildStartingAfter(nEnd);
  if (nPrev >= 0 && pContainer->GetChild(nPrev)->IsCut()) CoverNode(pContainer->GetChild(nPrev--), nStart, nEnd);
  if (nNext < nChildren && pContainer->GetChild(nNext)->IsCut()) CoverNode(pContainer->GetChild(nNext++), nStart, nEnd);
  if (pContainer->IsRoot()) {
    // A marker cut by the edit is read whole, up to the blocks around it.
    int nFrom = nStart;
    int nTo = nEnd;
    WidenByMarkers(nFrom, nTo);
    if (nPrev >= 0) nFrom = std::max(nFrom, pContainer->GetChild(nPrev)->m_nEnd + 1);
    if (nNext < nChildren) nTo = std::min(nTo, pContainer->GetChild(nNext)->GetHeaderStart() - 1);
    nStart = std::min(nStart, nFrom);
    nEnd = std::max(nEnd, nTo);
    m_nSearchLimit = -1;
  } else if (NarrowToContent(*m_pUpdateText, pContainer, nEditStart, nEditEnd, nPrev, nNext, nStart, nEnd)) {
    // A comment opened here ends where it would end were all of the element
    // read; reaching past the range, it widens it.
    m_nSearchLimit = pContainer->m_nEnd;
  } else {
    CoverNode(pContainer, nStart, nEnd);
    m_nSearchLimit = -1;
  }
  return pContainer;
}

int CXmlOutlineParser::StartOfTagClosedBy(const TextView& strText, int nStart, int nEnd) {
  const int nLength = strText.GetLength();
  if (nStart <= 0 || nStart > nEnd || nEnd >= nLength) return nStart;
  bool bQuote = false;
  for (int i = nStart; i <= nEnd && !bQuote; ++i) bQuote = strText[i] == L'"' || strText[i] == L'\'';
  if (!bQuote) return nStart;
  // A value runs to its close quote before the next "<", so only the last
  // tag before the insertion can have one reaching into it.
  int nTag = nStart - 1;
  while (nTag >= 0 && strText[nTag] != L'<') --nTag;
  if (nTag < 0) return nStart;
  const ParseScope scope(*this, nTag, nStart - 1);
  int nOffset = nTag;
  while (nOffset < nStart) {
    const int nBefore = nOffset;
    const Lexeme lexeme = GetNextLexeme(strText, nOffset, nStart - 1);
    if (lexeme.m_nType == TSR_LEXEME_END) break;
    if (lexeme.m_nType == TSR_LEXEME_BLOCK && lexeme.m_nEnd >= nStart) return nTag;
    if (nOffset <= nBefore) nOffset = nBefore + 1;
  }
  return nStart;
}

int CXmlOutlineParser::FindTagToken(const TextView& strText, int nFrom, int nLast, int nKind) {
  const ParseScope scope(*this, nFrom, nLast);
  int nFound = -1;
  int nOffset = nFrom;
  while (nOffset <= nLast) {
    const int nBefore = nOffset;
    const Lexeme lexeme = GetNextLexeme(strText, nOffset, nLast);
    if (lexeme.m_nType == TSR_LEXEME_END) break;
    if (nOffset <= nBefore) nOffset = nBefore + 1;
    if (!IsTag(lexeme, nKind)) continue;
    nFound = lexeme.m_nStart;
    if (nKind == TSR_TAG_CLOSE) break;
  }
  return nFound;
}

bool CXmlOutlineParser::NarrowToContent(const TextView& strText, const CTsrOutlineNode* pElement, int nEditStart,
                                        int nEditEnd, int nPrev, int nNext, int& nStart, int& nEnd) {
  const BlockType* pType = GetBlockType(pElement->m_nBlockType);
  if (!pType || !pType->m_bTagMade || !pElement->IsComplete()) return false;
  // Read from the end of the child before the range, or of the start tag,
  // where the reading stands outside any tag, string or comment, up to the
  // child after it or the end tag.
  const int nChildren = pElement->GetChildCount();
  int nFrom = 0;
  if (nPrev >= 0) {
    nFrom = pElement->GetChild(nPrev)->m_nEnd + 1;
  } else {
    const int nLast = nChildren > 0 ? pElement->GetChild(0)->GetHeaderStart() - 1 : pElement->m_nEnd;
    const int nStartTagEnd = FindTagToken(strText, pElement->m_nStart, nLast, TSR_TAG_CLOSE);
    if (nStartTagEnd < 0 || nStartTagEnd >= pElement->m_nEnd || nEditStart <= nStartTagEnd) return false;
    nFrom = nStartTagEnd + 1;
  }
  int nTo = 0;
  if (nNext < nChildren) {
    nTo = pElement->GetChild(nNext)->GetHeaderStart() - 1;
  } else {
    const int nClean = nChildren > 0 ? pElement->GetChild(nChildren - 1)->m_nEnd + 1 : nFrom;
    const int nEndTagStart = FindTagToken(strText, nClean, pElement->m_nEnd, TSR_TAG_OPEN);
    if (nEndTagStart < nClean || nEditEnd >= nEndTagStart) return false;
    nTo = nEndTagStart - 1;
  }
  // Between two blocks next to each other there is nothing left to read.
  nStart = nFrom;
  nEnd = nTo;
  return true;
}

void CXmlOutlineParser::ParseRange(const TextView& strText, int nStart, int nEnd, CObList& lstNodes) {
  if (!m_bXmlMode) return CTsrOutlineParser::ParseRange(strText, nStart, nEnd, lstNodes);
  const ParseScope scope(*this, nStart, nEnd);
  // The pairing stack lives on the heap: markup may nest a million deep.
  std::vector<Lexeme> stack{Lexeme()};
  auto pop = [&]() {
    const Lexeme top = stack.back();
    stack.pop_back();
    return top;
  };
  auto type = [&](const Lexeme& lexeme) { return TagType(lexeme, strText, nStart, nEnd); };
  // A block lexeme of a tag-made type: from the start of the first lexeme to
  // the end of the last, with the first one's name.
  auto block = [](int nType, int nKind, const Lexeme& first, const Lexeme& last) {
    return Lexeme(nType, nKind, first.m_nStart, last.m_nEnd, first.m_nData);
  };
  const int nLimit = m_pUpdateText ? std::max(nEnd, m_nSearchLimit) : nEnd;
  int nOffset = nStart;
  while (nOffset <= nEnd) {
    const int nBefore = nOffset;
    const Lexeme lexeme = GetNextLexeme(strText, nOffset, nLimit);
    if (lexeme.m_nType == TSR_LEXEME_END || lexeme.m_nStart > nEnd) break;
    if (nOffset <= nBefore) nOffset = nBefore + 1;  // a tokenizer must move on
    const Lexeme top = stack.back();
    switch (lexeme.m_nType) {
      case TSR_LEXEME_BLOCK: EmitNode(lexeme, lstNodes); break;
      case TSR_LEXEME_BLOCK_START: stack.push_back(lexeme); break;
      case TSR_LEXEME_BLOCK_END:
        if (top.m_nType == TSR_LEXEME_BLOCK_START && top.m_nBlockType == lexeme.m_nBlockType) {
          pop();
          EmitNode(Lexeme(top.m_nBlockType, TSR_LEXEME_BLOCK, top.m_nStart, lexeme.m_nEnd, top.m_nData), lstNodes);
        } else {
          stack.push_back(lexeme);
        }
        break;
      case TSR_LEXEME_TAG:
        switch (lexeme.m_nBlockType) {
          case TSR_TAG_OPEN: stack.push_back(lexeme); break;
          case TSR_TAG_SLASH:
            if (IsTag(top, TSR_TAG_OPEN)) {
              pop();
              stack.push_back(MakeEndTagOpen(top, lexeme));
            } else {
              stack.push_back(lexeme);
            }
            break;
          case TSR_TAG_NAME:
            if (IsTag(top, TSR_TAG_OPEN)) {
              pop();
              stack.push_back(MakeStartTagName(top, lexeme));
            } else if (IsTag(top, TSR_TAG_END_OPEN)) {
              pop();
              stack.push_back(MakeEndTagName(top, lexeme));
            }
            break;
          case TSR_TAG_CLOSE:
            if (IsTag(top, TSR_TAG_SLASH)) {
              pop();
              const Lexeme emptyEnd = MakeEmptyElementEnd(top, lexeme);
              if (IsTag(stack.back(), TSR_TAG_START_NAME)) {
                const Lexeme start = pop();
                stack.push_back(block(type(start), TSR_LEXEME_BLOCK, start, emptyEnd));
              } else {
                stack.push_back(emptyEnd);
              }
            } else if (IsTag(top, TSR_TAG_START_NAME)) {
              pop();
              stack.push_back(block(type(top), TSR_LEXEME_BLOCK_START, top, lexeme));
            } else if (IsTag(top, TSR_TAG_END_NAME)) {
              pop();
              const int nType = type(top);
              const Lexeme blockEnd = block(nType, TSR_LEXEME_BLOCK_END, top, lexeme);
              const Lexeme& under = stack.back();
              if (under.m_nType == TSR_LEXEME_BLOCK_START && under.m_nBlockType == nType) {
                const Lexeme start = pop();
                EmitNode(block(nType, TSR_LEXEME_BLOCK, start, blockEnd), lstNodes);
              } else {
                stack.push_back(blockEnd);
              }
            }
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
  while (!stack.empty()) EmitNode(pop(), lstNodes);
}
