/*
 * Builds an outline of foldable blocks in a text and keeps it up to date, driven by configurable
 * block types (open and close markers, replacement text, nesting, ignore flag, header keywords)
 * and by escape sequences. The tokenizer (GetNextLexeme, TryBlockType, MatchToken) turns a span
 * into block, block-start and block-end lexemes. ParseRange pairs starts with ends on a stack and
 * emits nodes, and FixNodeBounds moves each node's start back to its header, such as a keyword or
 * a call. UpdateOutlining handles an edit: it widens the edited span to whole blocks in the tree,
 * re-parses that span, removes the old nodes there and inserts the new ones, pairing leftover
 * fragments with blocks and fragments already in the tree. A per-parser Index caches which
 * characters can start a marker; it is rebuilt when a generation counter or the configuration
 * counts change, and it holds a delimiter table and a range set only while an update or
 * FixNodeBounds runs.
 */
#include "outline/TsrOutlineParser.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <map>

#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"

namespace {

// The default value of m_strDelimiters; GetPrevWord always splits header words at this fixed set,
// whatever delimiters are configured.
const wchar_t kDefaultDelimiters[] = L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!";

struct FixedDelimiters {
  // Every entry of kDefaultDelimiters is below 128, so indexing this table by such a character
  // stays inside it.
  bool table[128] = {};
  FixedDelimiters() {
    for (const wchar_t* p = kDefaultDelimiters; *p; ++p) table[*p] = true;
  }
};

// Characters at or above 128 are never fixed delimiters; the bound is checked before the table is
// read.
bool IsFixedDelimiter(wchar_t ch) {
  static const FixedDelimiters delimiters;
  return static_cast<unsigned>(ch) < 128 && delimiters.table[ch];
}
// Only space, tab and line feed count as blank; a carriage return does not.
bool IsBlank(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\n'; }

// Unchecked downcast: the lists walked here are filled with CTsrOutlineNode objects.
CTsrOutlineNode* AsNode(CObject* p) { return static_cast<CTsrOutlineNode*>(p); }

}  // namespace

// Per-parser helpers that only make things faster; nothing here changes a result.
struct CTsrOutlineParser::Index {
  // Characters at which a marker or an escape sequence can begin. Letters are
  // kept in both cases, so the table holds whatever the case flag says.
  bool ascii[128] = {};
  // RefreshIndex sorts these non-ASCII start characters so CanStart can binary-search them; they
  // are matched exactly as given, with no case folding.
  std::vector<wchar_t> other;  // sorted
  // The same for escape sequences alone.
  bool asciiEscape[128] = {};
  std::vector<wchar_t> otherEscape;  // sorted
  // nTypes and nEscapes start at -1, and nBuiltGeneration starts different from nGeneration, so
  // the first RefreshIndex always builds the tables.
  INT_PTR nTypes = -1;
  INT_PTR nEscapes = -1;
  // Bumped by each configuration change made through the parser's own methods.
  unsigned nGeneration = 0;
  unsigned nBuiltGeneration = ~0u;

  // The delimiters as a table while an update runs (nUpdates > 0): the
  // configuration stays as it is until the update ends.
  int nUpdates = 0;
  bool asciiDelimiters[128] = {};
  std::vector<wchar_t> otherDelimiters;  // sorted

  // The processed nodes of the running FixNodeBounds as a union of disjoint
  // ranges: a node meets [a, b] exactly when this union does. Ranges wait in
  // a list until the first question: types without header keywords ask none.
  const CObList* pProcessed = nullptr;
  // Counts every node passed to AddProcessed, empty ones included; the union is trusted only while
  // this equals the count of the list it stands for.
  INT_PTR nProcessedCount = 0;
  // Maps the start of each covered range to its end; the ranges are disjoint and never touch.
  std::map<int, int> covered;
  std::vector<std::pair<int, int>> pending;

  // ASCII characters are set in both cases so the table also answers for a case-insensitive
  // parser; other characters are only collected here and must be sorted before CanStart is used.
  static void AddStart(wchar_t ch, bool* pAscii, std::vector<wchar_t>& others) {
    if (ch < 128) {
      pAscii[ch] = true;
      pAscii[TsrAsciiLower(ch)] = true;
      pAscii[TsrAsciiUpper(ch)] = true;
    } else {
      others.push_back(ch);
    }
  }
  static bool CanStart(wchar_t ch, const bool* pAscii, const std::vector<wchar_t>& others) {
    if (static_cast<unsigned>(ch) < 128) return pAscii[ch];
    return std::binary_search(others.begin(), others.end(), ch);
  }
  void AddStart(wchar_t ch) { AddStart(ch, ascii, other); }
  bool CanStart(wchar_t ch) const { return CanStart(ch, ascii, other); }
  bool CanStartEscape(wchar_t ch) const { return CanStart(ch, asciiEscape, otherEscape); }

  // Copies the configured delimiters into a table, so IsDelimiter answers ASCII in constant time
  // instead of running a CString::Find for each character.
  void TakeDelimiters(const CString& strDelimiters) {
    std::fill(std::begin(asciiDelimiters), std::end(asciiDelimiters), false);
    otherDelimiters.clear();
    for (const wchar_t ch : strDelimiters.view()) {
      if (static_cast<unsigned>(ch) < 128) asciiDelimiters[ch] = true;
      else otherDelimiters.push_back(ch);
    }
    std::sort(otherDelimiters.begin(), otherDelimiters.end());
  }
  bool IsDelimiter(wchar_t ch) const {
    if (static_cast<unsigned>(ch) < 128) return asciiDelimiters[ch];
    return std::binary_search(otherDelimiters.begin(), otherDelimiters.end(), ch);
  }

  void ResetProcessed(const CObList* pList) {
    pProcessed = pList;
    nProcessedCount = 0;
    covered.clear();
    pending.clear();
  }
  // A range with e < s adds nothing to the union but still counts, so the count keeps matching the
  // list.
  void AddProcessed(int s, int e) {
    ++nProcessedCount;
    if (e >= s) pending.emplace_back(s, e);
  }
  // Merges [s, e] into the map, joining ranges that overlap or touch. Example: with {10:20},
  // Cover(21, 25) finds 10:20 before it, and since 20 >= 20 the map becomes {10:25}. The INT_MAX
  // tests keep e + 1 from overflowing.
  void Cover(int s, int e) {
    auto it = covered.upper_bound(s);
    if (it != covered.begin()) {
      auto prev = std::prev(it);
      if (prev->second >= s - 1 || prev->second == INT_MAX) {
        s = prev->first;
        e = std::max(e, prev->second);
        covered.erase(prev);
      }
    }
    while (it != covered.end() && (e == INT_MAX || it->first <= e + 1)) {
      e = std::max(e, it->second);
      it = covered.erase(it);
    }
    covered[s] = e;
  }
  // Folds the pending ranges in first, then takes the last range that starts at or before b; [a,
  // b] meets the union when that range ends at or after a. With {10:25}, Meets(20, 30) is true,
  // Meets(26, 30) is false, and Meets(5, 9) finds no range and is false.
  bool Meets(int a, int b) {
    for (const auto& [s, e] : pending) Cover(s, e);
    pending.clear();
    auto it = covered.upper_bound(b);
    if (it == covered.begin()) return false;
    return std::prev(it)->second >= a;
  }
};

BlockType::BlockType(const CString& strOpen, const CString& strClose, const CString& strReplace, BOOL bNested,
                     BOOL bIgnore, const CStringList* pKeywords, BOOL bTagMade)
    : m_strOpen(strOpen),
      m_strClose(strClose),
      m_strReplace(strReplace),
      m_bNested(bNested),
      m_bIgnore(bIgnore),
      m_bTagMade(bTagMade) {
  // The keywords are copied into the type's own list, so the caller's list may go away after the
  // call.
  if (pKeywords) m_lstKeywords.AddTail(pKeywords);
}

// Starts with the default delimiters and no block types; the index is built on first use.
CTsrOutlineParser::CTsrOutlineParser() : m_strDelimiters(kDefaultDelimiters), m_pIndex(std::make_unique<Index>()) {}

CTsrOutlineParser::~CTsrOutlineParser() { RemoveAllBlockTypes(); }

// ---------------------------------------------------------------------------
// Configuration

void CTsrOutlineParser::SetDefaultBlockTypes() {
  // Escape sequences are not cleared here; AddEscapeSequence drops the duplicates that a repeated
  // call would add.
  RemoveAllBlockTypes();
  AddEscapeSequence(L"\\\"");
  AddEscapeSequence(L"\\\\");
  // Strings and line comments are ignored types: an unclosed one is not a block, and
  // UpdateOutlining never inserts them into the tree. They serve only to hide markers inside them
  // and to shield header search.
  AddBlockType(L"\"", L"\"", L"\"\"", FALSE, TRUE, nullptr);
  // A close marker of "\n" makes TryBlockType end the comment just before the line feed.
  AddBlockType(L"//", L"\n", L"/**/", FALSE, TRUE, nullptr);
  AddBlockType(L"/*", L"*/", L"/**/", FALSE, FALSE, nullptr);
  CStringList keywords;
  for (const wchar_t* k : {L"if", L"else", L"while", L"for", L"do", L"switch", L"class", L"union", L"struct",
                           L"namespace", L"catch", L"try", L"operator"})
    keywords.AddTail(k);
  // Only braces nest and carry keywords, so only they become start and end fragments and only they
  // have headers searched for.
  AddBlockType(L"{", L"}", L"...", TRUE, FALSE, &keywords);
}

void CTsrOutlineParser::AddBlockType(LPCTSTR lpszOpen, LPCTSTR lpszClose, LPCTSTR lpszReplace, BOOL bNested,
                                     BOOL bIgnore, const CStringList* pKeywords) {
  // A type without a close marker could never end, so its open marker is kept as an escape
  // sequence instead.
  if (!lpszClose || !*lpszClose) {
    AddEscapeSequence(lpszOpen);
    return;
  }
  m_arrBlockTypes.Add(new BlockType(lpszOpen ? lpszOpen : L"", lpszClose, lpszReplace ? lpszReplace : L"...", bNested,
                                    bIgnore, pKeywords, FALSE));
  // Bumping the generation makes the next RefreshIndex rebuild the start tables.
  ++m_pIndex->nGeneration;
}

void CTsrOutlineParser::AddEscapeSequence(LPCTSTR lpszSequence) {
  const CString strSequence(lpszSequence ? lpszSequence : L"");
  // Every language applied to the control adds its escapes again; a second
  // copy of one would never match first, so it is not kept.
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;)
    if (m_lstEscapeSequences.GetNext(pos) == strSequence) return;
  m_lstEscapeSequences.AddTail(strSequence);
  ++m_pIndex->nGeneration;
}

void CTsrOutlineParser::RemoveAllBlockTypes() {
  for (INT_PTR i = 0; i < m_arrBlockTypes.GetSize(); ++i) delete m_arrBlockTypes[i];
  m_arrBlockTypes.RemoveAll();
  ++m_pIndex->nGeneration;
}

BlockType* CTsrOutlineParser::GetBlockType(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_arrBlockTypes.GetSize()) return nullptr;
  return m_arrBlockTypes[nIndex];
}

// Reports whether ch occurs anywhere in an escape sequence, an open or close marker or a type's
// own escape, not only at a marker's start. Every type is read in full on each call; the index is
// not used.
BOOL CTsrOutlineParser::IsBlockChar(wchar_t ch) const {
  // Without case, "F" typed in front of "or" makes the marker "For" as much as "f" does.
  const bool bFold = !m_bCaseSensitive;
  const wchar_t chKey = bFold ? TsrAsciiLower(ch) : ch;
  auto occurs = [&](const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i)
      if ((bFold ? TsrAsciiLower(s[i]) : s[i]) == chKey) return true;
    return false;
  };
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;)
    if (occurs(m_lstEscapeSequences.GetNext(pos))) return TRUE;
  for (INT_PTR i = 0; i < m_arrBlockTypes.GetSize(); ++i) {
    const BlockType& type = *m_arrBlockTypes[i];
    if (occurs(type.m_strOpen) || occurs(type.m_strClose)) return TRUE;
    for (POSITION pos = type.m_lstEscapes.GetHeadPosition(); pos;)
      if (occurs(type.m_lstEscapes.GetNext(pos))) return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// Tokenizer

BOOL CTsrOutlineParser::MatchToken(const TextView& strText, int nOffset, const CString& strMarker, int& nLast) {
  // Compares strMarker with the text at nOffset, folding case with TsrAsciiLower unless the parser
  // is case-sensitive, then applies the whole-word rule. On success nLast is the last matched
  // index; on a mismatch or a whole-word failure it is nOffset. A marker running past the text
  // end, a negative offset or an empty marker never matches.
  const int nLength = strText.GetLength();
  const int nMarker = strMarker.GetLength();
  const wchar_t* pMarker = strMarker.GetString();
  int nMatched = 0;
  if (nOffset >= 0) {
    while (nMatched < nMarker && nOffset + nMatched < nLength) {
      const wchar_t a = strText[nOffset + nMatched];
      const wchar_t b = pMarker[nMatched];
      if (m_bCaseSensitive ? a != b : TsrAsciiLower(a) != TsrAsciiLower(b)) {
        nLast = nOffset;
        return FALSE;
      }
      ++nMatched;
    }
  }
  if (m_bWholeWords && nMarker > 0) {
    const Index& index = *m_pIndex;
    auto isDelimiter = [&](wchar_t ch) {
      // During an update the table taken at its start answers; otherwise the configured string is
      // searched.
      return index.nUpdates > 0 ? index.IsDelimiter(ch) : m_strDelimiters.Find(ch) >= 0;
    };
    bool bHasDelimiter = false;
    for (int i = 0; i < nMarker && !bHasDelimiter; ++i) bHasDelimiter = isDelimiter(pMarker[i]);
    if (!bHasDelimiter) {
      // The bounds checks let an offset at either edge of the text be tested without reading
      // outside it.
      const bool bBefore = nOffset > 0 && nOffset - 1 < nLength && !isDelimiter(strText[nOffset - 1]);
      const bool bAfter =
          nOffset + nMatched < nLength && nOffset + nMatched >= 0 && !isDelimiter(strText[nOffset + nMatched]);
      if (bBefore || bAfter) {
        nLast = nOffset;
        return FALSE;
      }
    }
  }
  nLast = nOffset + nMatched - 1;
  return nMatched > 0 && nMatched == nMarker;
}

BOOL CTsrOutlineParser::SkipEscapeSequence(const TextView& strText, int& nOffset) {
  // Every sequence fails at its first character unless that can start one.
  RefreshIndex();
  if (!m_pIndex->CanStartEscape(strText[nOffset])) return FALSE;
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;) {
    const CString& strEscape = m_lstEscapeSequences.GetNext(pos);
    if (strEscape.IsEmpty()) continue;
    int nLast = 0;
    if (MatchToken(strText, nOffset, strEscape, nLast)) {
      nOffset = nLast + 1;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CTsrOutlineParser::TryBlockType(const TextView& strText, int& nOffset, int nLimit, int nIndex, Lexeme& lexeme) {
  // Tries one type at nOffset. A non-nested type is read whole: after its open marker the text is
  // scanned for its close marker with escapes skipped, and the lexeme runs from open through
  // close. A nested type yields only a start or end lexeme for its own marker; the open marker is
  // tried first, so a type whose two markers are equal always starts. nOffset moves only on
  // success.
  BlockType* pType = GetBlockType(nIndex);
  if (!pType) return FALSE;
  const int nLength = strText.GetLength();
  int nLast = 0;
  if (!pType->m_bNested) {
    if (!MatchToken(strText, nOffset, pType->m_strOpen, nLast)) return FALSE;
    const int nStart = nOffset;
    const bool bLineEnd = pType->m_strClose == L"\n";
    // Only the first character of the close marker stops the scan; MatchToken then checks the rest
    // of it.
    const wchar_t chClose = pType->m_strClose.IsEmpty() ? 0 : pType->m_strClose[0];
    const bool bAnyCase = !m_bCaseSensitive;
    Index& index = *m_pIndex;
    // Most characters of a string or comment can neither start an escape
    // nor the close marker.
    const CStringList& ownEscapes = pType->m_lstEscapes;
    auto sameChar = [&](wchar_t a, wchar_t b) { return a == b || (bAnyCase && TsrAsciiLower(a) == TsrAsciiLower(b)); };
    auto mayStartOwnEscape = [&](wchar_t ch) {
      for (POSITION pos = ownEscapes.GetHeadPosition(); pos;) {
        const CString& s = ownEscapes.GetNext(pos);
        if (!s.IsEmpty() && sameChar(ch, s[0])) return true;
      }
      return false;
    };
    // A superset of the places where something can happen: the start of any marker or escape of
    // any type, the first character of the close marker, or the first character of one of the
    // type's own escapes.
    auto mayStop = [&](wchar_t ch) {
      return index.CanStart(ch) || sameChar(ch, chClose) || (pType->m_bOwnEscapes && mayStartOwnEscape(ch));
    };
    // An escape is no word: the type's own are matched without the whole-word rule.
    auto skipOwnEscape = [&](int& nAt) {
      // Own escapes are tried in list order, compared with the case rule but not through
      // MatchToken, and never past the text end.
      for (POSITION pos = ownEscapes.GetHeadPosition(); pos;) {
        const CString& s = ownEscapes.GetNext(pos);
        if (s.IsEmpty() || nAt + s.GetLength() > nLength) continue;
        int k = 0;
        while (k < s.GetLength() && sameChar(strText[nAt + k], s[k])) ++k;
        if (k == s.GetLength()) {
          nAt += k;
          return true;
        }
      }
      return false;
    };
    const int nScanLast = std::min(nLength - 1, nLimit);
    int nPos = nLast + 1;
    while (nPos >= 0 && nPos < nLength && nPos <= nLimit) {
      // A result past nScanLast means no close marker was found within the limit.
      nPos = ScanTo(strText, nPos, nScanLast, mayStop);
      if (nPos > nScanLast) break;
      // An escape is skipped before the close is tried, so an escaped quote inside a string does
      // not end it.
      if (pType->m_bOwnEscapes ? skipOwnEscape(nPos) : SkipEscapeSequence(strText, nPos)) continue;
      if (MatchToken(strText, nPos, pType->m_strClose, nLast)) {
        nPos = nLast + 1;
        // Example: "// x" with a line feed at 4. The open marker ends at 1 and the close matches
        // at 4; nPos becomes 5 and then 4, so the lexeme is 0..3 and nOffset stays on the line
        // feed.
        if (bLineEnd) --nPos;  // the line feed is read again by the next call
        lexeme = Lexeme(nIndex, TSR_LEXEME_BLOCK, nStart, nPos - 1, 0);
        nOffset = nPos;
        return TRUE;
      }
      ++nPos;
    }
    // With no close within the limit, an ignored type yields nothing, and the caller tries the
    // other types and then moves on by one character. Any other type runs to the last character of
    // the text, even past nLimit, which lets UpdateOutlining see that the range it re-reads must
    // grow.
    if (pType->m_bIgnore) return FALSE;
    lexeme = Lexeme(nIndex, TSR_LEXEME_BLOCK, nStart, nLength - 1, 0);
    nOffset = nPos;
    return TRUE;
  }
  if (MatchToken(strText, nOffset, pType->m_strOpen, nLast)) {
    lexeme = Lexeme(nIndex, TSR_LEXEME_BLOCK_START, nOffset, nLast, 0);
    nOffset = nLast + 1;
    return TRUE;
  }
  if (MatchToken(strText, nOffset, pType->m_strClose, nLast)) {
    lexeme = Lexeme(nIndex, TSR_LEXEME_BLOCK_END, nOffset, nLast, 0);
    nOffset = nLast + 1;
    return TRUE;
  }
  return FALSE;
}

void CTsrOutlineParser::RefreshIndex() {
  Index& index = *m_pIndex;
  // Block types may be added to the array directly (a derived parser does), so
  // the table is checked against the counts as well.
  if (index.nBuiltGeneration == index.nGeneration && index.nTypes == m_arrBlockTypes.GetSize() &&
      index.nEscapes == m_lstEscapeSequences.GetCount())
    return;
  // Escape starts go into both tables. The first character of every type's open marker goes in,
  // but a close marker's only for nested types: a non-nested close is looked for only inside
  // TryBlockType's own scan, so it need not stop GetNextLexeme.
  std::fill(std::begin(index.ascii), std::end(index.ascii), false);
  index.other.clear();
  std::fill(std::begin(index.asciiEscape), std::end(index.asciiEscape), false);
  index.otherEscape.clear();
  for (POSITION pos = m_lstEscapeSequences.GetHeadPosition(); pos;) {
    const CString& s = m_lstEscapeSequences.GetNext(pos);
    if (s.IsEmpty()) continue;
    index.AddStart(s[0]);
    Index::AddStart(s[0], index.asciiEscape, index.otherEscape);
  }
  for (INT_PTR i = 0; i < m_arrBlockTypes.GetSize(); ++i) {
    const BlockType* p = m_arrBlockTypes[i];
    if (!p->m_strOpen.IsEmpty()) index.AddStart(p->m_strOpen[0]);
    if (p->m_bNested && !p->m_strClose.IsEmpty()) index.AddStart(p->m_strClose[0]);
  }
  std::sort(index.other.begin(), index.other.end());
  std::sort(index.otherEscape.begin(), index.otherEscape.end());
  index.nTypes = m_arrBlockTypes.GetSize();
  index.nEscapes = m_lstEscapeSequences.GetCount();
  index.nBuiltGeneration = index.nGeneration;
}

BOOL CTsrOutlineParser::CanStartMarker(wchar_t ch) {
  RefreshIndex();
  return m_pIndex->CanStart(ch);
}

Lexeme CTsrOutlineParser::GetNextLexeme(const TextView& strText, int& nOffset, int nLimit) {
  // Returns the next block, start or end lexeme at or after nOffset that does not start past
  // nLimit, or else an END lexeme. Characters that start nothing are passed one at a time, and
  // escapes are skipped before any type is tried. Types are tried in array order, so the first
  // type matching at an offset wins; with the defaults, a quote opens a string before anything
  // inside it is read.
  RefreshIndex();
  const Index& index = *m_pIndex;
  const int nLength = strText.GetLength();
  const int nTypes = static_cast<int>(m_arrBlockTypes.GetSize());
  for (;;) {
    if (nOffset < 0 || nOffset >= nLength || nOffset > nLimit) return Lexeme(0, TSR_LEXEME_END, 0, 0, 0);
    if (!index.CanStart(strText[nOffset])) {
      ++nOffset;
      continue;
    }
    if (SkipEscapeSequence(strText, nOffset)) continue;
    Lexeme lexeme;
    for (int i = 0; i < nTypes; ++i)
      if (TryBlockType(strText, nOffset, nLimit, i, lexeme)) return lexeme;
    ++nOffset;
  }
}

// ---------------------------------------------------------------------------
// Parsing a range

void CTsrOutlineParser::EmitNode(const Lexeme& lexeme, CObList& lstNodes) {
  // Turns a lexeme into a node of the matching kind and appends it; any other lexeme kind makes no
  // node. The node takes the replacement text of its type when that type exists.
  int nKind = 0;
  switch (lexeme.m_nType) {
    case TSR_LEXEME_BLOCK: nKind = TSR_OUTLINE_COMPLETE; break;
    case TSR_LEXEME_BLOCK_START: nKind = TSR_OUTLINE_START_FRAGMENT; break;
    case TSR_LEXEME_BLOCK_END: nKind = TSR_OUTLINE_END_FRAGMENT; break;
    default: return;
  }
  auto* pNode = new CTsrOutlineNode;
  pNode->m_nStart = lexeme.m_nStart;
  pNode->m_nEnd = lexeme.m_nEnd;
  pNode->m_nBlockType = lexeme.m_nBlockType;
  pNode->m_nKind = nKind;
  if (const BlockType* pType = GetBlockType(lexeme.m_nBlockType)) pNode->m_strReplace = pType->m_strReplace;
  lstNodes.AddTail(pNode);
}

void CTsrOutlineParser::ParseRange(const TextView& strText, int nStart, int nEnd, CObList& lstNodes) {
  // The pairing stack lives on the heap: a text may open a million blocks.
  std::vector<Lexeme> stack{Lexeme()};
  int nOffset = nStart;
  while (nOffset <= nEnd) {
    const int nBefore = nOffset;
    const Lexeme lexeme = GetNextLexeme(strText, nOffset, nEnd);
    if (lexeme.m_nType == TSR_LEXEME_END) break;
    if (nOffset <= nBefore) nOffset = nBefore + 1;  // a tokenizer must move on
    switch (lexeme.m_nType) {
      case TSR_LEXEME_BLOCK: EmitNode(lexeme, lstNodes); break;
      case TSR_LEXEME_BLOCK_START: stack.push_back(lexeme); break;
      case TSR_LEXEME_BLOCK_END: {
        const Lexeme& top = stack.back();
        // An end pairs only with a start of its own type right on top. Any other end is pushed as
        // well, and since it is not a start it keeps later ends from pairing with the starts below
        // it: with a nested bracket type, "{ ] }" leaves both braces and the bracket as fragments.
        if (top.m_nType == TSR_LEXEME_BLOCK_START && top.m_nBlockType == lexeme.m_nBlockType) {
          const Lexeme block(top.m_nBlockType, TSR_LEXEME_BLOCK, top.m_nStart, lexeme.m_nEnd, top.m_nData);
          stack.pop_back();
          // Blocks are emitted when they close, so an inner block comes before the block around
          // it.
          EmitNode(block, lstNodes);
        } else {
          stack.push_back(lexeme);
        }
        break;
      }
      default: break;
    }
  }
  // Whatever is left becomes start or end fragments, emitted in reverse order of position.
  while (!stack.empty()) {
    const Lexeme lexeme = stack.back();
    stack.pop_back();
    EmitNode(lexeme, lstNodes);
  }
}

// Only widens the range: the caller passes in nStart and nEnd the range to grow, and an empty list
// leaves them as they are.
void CTsrOutlineParser::GetNodesExtent(const CObList& lstNodes, int& nStart, int& nEnd) const {
  for (POSITION pos = lstNodes.GetHeadPosition(); pos;) {
    const CTsrOutlineNode* p = AsNode(lstNodes.GetNext(pos));
    nStart = std::min(nStart, p->m_nStart);
    nEnd = std::max(nEnd, p->m_nEnd);
  }
}

BOOL CTsrOutlineParser::IsInsideAnyNode(const CObList& lstNodes, int nFrom, int nTo) const {
  // True when CompareRange reports any relation, other than none, between one of the nodes and
  // [nFrom, nTo].
  for (POSITION pos = lstNodes.GetTailPosition(); pos;)
    if (AsNode(lstNodes.GetPrev(pos))->CompareRange(nFrom, nTo) != 0) return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------------------
// Headers

void CTsrOutlineParser::FixNodeBounds(const TextView& strText, int nStart, int nEnd, CObList& lstNodes) {
  // Walks the parsed nodes in list order and gives each non-ignored one a header. Each node, fixed
  // or not, is then recorded as processed, so words inside earlier strings, comments and blocks
  // are not taken as header words for later nodes. The index mirrors lstProcessed and is reset at
  // the end, so no later call trusts a stale union.
  CObList lstProcessed;
  Index& index = *m_pIndex;
  index.ResetProcessed(&lstProcessed);
  auto process = [&](CTsrOutlineNode* p) {
    lstProcessed.AddTail(p);
    index.AddProcessed(p->m_nStart, p->m_nEnd);
  };
  const CTsrOutlineNode* pLast = nullptr;
  for (POSITION pos = lstNodes.GetHeadPosition(); pos;) {
    CTsrOutlineNode* pNode = AsNode(lstNodes.GetNext(pos));
    const BlockType* pType = GetBlockType(pNode->m_nBlockType);
    if (!pType || pType->m_bIgnore) {
      process(pNode);
      continue;
    }
    int nLimit = nStart;
    // The header search may reach back to the range start, or only to the end of the previous
    // fixed node when that end lies between the range start and this node, so one header is not
    // claimed twice.
    if (pLast && pLast->m_nEnd < pNode->m_nStart && pLast->m_nEnd > nStart) nLimit = pLast->m_nEnd;
    CString strKeyword;
    int nNameOffset = FindHeaderKeyword(strText, pNode->m_nStart, nLimit, pType, lstProcessed, strKeyword);
    // Example: in "if (x) {" the brace is at 7 and "if" is at 0, so the name offset is 7 and the
    // header start is 0. AdjustStartOffset passes the blank at 6 and stops at ')' at 5, so the
    // start becomes 6 and the name offset 6, which still points at 0.
    const int nNewStart = AdjustStartOffset(strText, pNode->m_nStart, pNode->m_nStart - nNameOffset, lstProcessed);
    nNameOffset += nNewStart - pNode->m_nStart;
    pNode->m_nStart = nNewStart;
    pNode->m_nNameOffset = nNameOffset;
    // The end may grow up to the next node's start or to the range end; AdjustEndOffset here
    // returns it unchanged.
    int nEndLimit = nEnd;
    if (pos) {
      const CTsrOutlineNode* pNext = AsNode(lstNodes.GetAt(pos));
      if (pNode->m_nEnd < pNext->m_nStart && pNext->m_nStart < nEnd) nEndLimit = pNext->m_nStart;
    }
    pNode->m_nEnd = AdjustEndOffset(strText, pNode->m_nEnd, nEndLimit);
    pLast = pNode;
    process(pNode);
  }
  index.ResetProcessed(nullptr);
}

int CTsrOutlineParser::FindHeaderKeyword(const TextView& strText, int nBlockStart, int nLimit, const BlockType* pType,
                                         const CObList& lstProcessed, CString& strKeyword) {
  // Looks back word by word, at most 256 characters and never before nLimit, for one of the type's
  // keywords or a word followed by '('. It returns the distance from the block start back to that
  // word, or 0 with an empty keyword. A type without keywords returns 0 at once, so it never asks
  // the processed set.
  int nLow = std::max(nLimit, nBlockStart - 256);
  if (!pType || pType->m_lstKeywords.IsEmpty()) nLow = nBlockStart;
  // The index answers while it stands for the list FixNodeBounds is filling.
  Index& index = *m_pIndex;
  // Falls back to walking the list when the index stands for another list or is out of step with
  // this one.
  const bool bIndexed = index.pProcessed == &lstProcessed && index.nProcessedCount == lstProcessed.GetCount();
  auto processedMeets = [&](int a, int b) {
    if (bIndexed) return index.Meets(a, b);
    for (POSITION pos = lstProcessed.GetHeadPosition(); pos;)
      if (AsNode(lstProcessed.GetNext(pos))->CompareRange(a, b) != 0) return true;
    return false;
  };
  int nPos = nBlockStart - 1;
  for (;;) {
    if (nPos < nLow) {
      strKeyword.Empty();
      return 0;
    }
    CString strWord;
    // A ';', '{' or '}' met between words ends the search, so a header never reaches across a
    // statement or another block's brace.
    nPos = GetPrevWord(strText, nPos, nLow, L";{}", strWord);
    // A word lying inside a processed node, such as a comment, is skipped but does not end the
    // search.
    if (nPos >= nLow && !processedMeets(nPos, nPos + strWord.GetLength())) {
      for (POSITION pos = pType->m_lstKeywords.GetHeadPosition(); pos;) {
        // Keywords compare exactly, with case, whatever the parser's case flag.
        if (pType->m_lstKeywords.GetNext(pos) == strWord) {
          strKeyword = strWord;
          return nBlockStart - nPos;
        }
      }
      // Example: in "void f(int a) {" neither "a" nor "int" is followed by '(', but "f" is, so the
      // keyword becomes "f(int a) " and the header starts at f.
      if (IsCallHeader(strText, strWord, nPos, nBlockStart)) {
        strKeyword = strWord;
        return nBlockStart - nPos;
      }
    }
    nPos -= 1;
  }
}

int CTsrOutlineParser::AdjustStartOffset(const TextView& strText, int nStart, int nHeaderStart,
                                         const CObList& lstProcessed) {
  // Moves the start back over blanks and processed nodes between the header and the block,
  // stopping just after the first other character. When a header was found the result is at least
  // nHeaderStart + 1; when the header start equals the block start, nStart is returned.
  Index& index = *m_pIndex;
  const bool bIndexed = index.pProcessed == &lstProcessed && index.nProcessedCount == lstProcessed.GetCount();
  auto inProcessed = [&](int p) {
    if (bIndexed) return index.Meets(p, p);
    for (POSITION pos = lstProcessed.GetHeadPosition(); pos;)
      if (AsNode(lstProcessed.GetNext(pos))->CompareRange(p, p) != 0) return true;
    return false;
  };
  for (int p = nStart - 1; p >= nHeaderStart && p >= 0; --p) {
    if (IsBlank(strText[p]) || inProcessed(p)) continue;
    return p + 1;
  }
  return nStart;
}

// Leaves the end where parsing put it; the text and the limit are not used here.
int CTsrOutlineParser::AdjustEndOffset(const TextView& /*strText*/, int nEnd, int /*nLimit*/) { return nEnd; }

int CTsrOutlineParser::GetPrevWord(const TextView& strText, int nOffset, int nLimit, LPCTSTR lpszStops,
                                   CString& strWord) {
  // Reads the word ending at or before nOffset without going back past nLimit. Delimiters before
  // the word are skipped, and a stop character among them gives -1. Words end only at the fixed
  // delimiters. Returns the word's first index, or -1 when no word lies within bounds.
  strWord.Empty();
  auto isStop = [&](wchar_t ch) { return ch != 0 && lpszStops && std::wcschr(lpszStops, ch) != nullptr; };
  if (nOffset >= nLimit && IsFixedDelimiter(strText[nOffset])) {
    while (nOffset >= nLimit && IsFixedDelimiter(strText[nOffset])) {
      if (isStop(strText[nOffset])) return -1;
      --nOffset;
    }
  }
  if (nOffset >= nLimit && !IsFixedDelimiter(strText[nOffset])) {
    const int nWordEnd = nOffset;
    while (nOffset >= nLimit && !isStop(strText[nOffset]) && !IsFixedDelimiter(strText[nOffset])) --nOffset;
    strWord = strText.Mid(nOffset + 1, nWordEnd - nOffset);
    return nOffset + 1;
  }
  return -1;
}

BOOL CTsrOutlineParser::IsCallHeader(const TextView& strText, CString& strWord, int nWordStart, int nBlockStart) {
  // Accepts the word when only blanks separate it from a '('. strWord then gets the text from that
  // '(' up to the block start appended, so the header names the whole call.
  const int nBound = std::min(nBlockStart, strText.GetLength());
  int p = nWordStart + strWord.GetLength();
  while (p < nBound && IsBlank(strText[p])) ++p;
  if (strText[p] != L'(') return FALSE;
  if (p < nBound) strWord += strText.Mid(p, nBound - p);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Keeping the tree in step

CTsrOutlineNode* CTsrOutlineParser::GetUpdateRange(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) {
  // Turns an edited span into the span to re-read, and returns the innermost block holding it, or
  // the root. Widening comes first so that a marker lying partly in the edit is re-read; each
  // block met is then taken whole with its header, and so is a container other than the root.
  WidenByMarkers(nStart, nEnd);
  if (nStart > nEnd) return BlockAroundEmptyRange(pRoot, nStart, nEnd);
  CTsrOutlineNode* pContainer = CoverBlocksMet(pRoot, nStart, nEnd);
  if (pContainer != pRoot) CoverNode(pContainer, nStart, nEnd);
  return pContainer;
}

void CTsrOutlineParser::WidenByMarkers(int& nStart, int& nEnd) const {
  int nOpen = 1, nClose = 1;
  for (INT_PTR i = 0; i < m_arrBlockTypes.GetSize(); ++i) {
    nOpen = std::max(nOpen, m_arrBlockTypes[i]->m_strOpen.GetLength());
    nClose = std::max(nClose, m_arrBlockTypes[i]->m_strClose.GetLength());
  }
  nStart -= nOpen - 1;
  nEnd += nClose - 1;
}

void CTsrOutlineParser::CoverNode(const CTsrOutlineNode* pNode, int& nStart, int& nEnd) {
  // Grows the range to hold the node from its header start to its end.
  nStart = std::min(nStart, pNode->GetHeaderStart());
  nEnd = std::max(nEnd, pNode->m_nEnd);
}

CTsrOutlineNode* CTsrOutlineParser::BlockAroundEmptyRange(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) const {
  // A deletion of one-character markers: re-read the block around it, if any.
  CTsrOutlineNode* pNode = pRoot->FindInnermostBlockAt(nStart);
  while (pNode && pNode->m_nBlockType == TSR_OUTLINE_USER_BLOCK) pNode = pNode->GetParent();
  if (pNode && pNode != pRoot) {
    nStart = pNode->GetHeaderStart();
    nEnd = pNode->m_nEnd;
    return pNode;
  }
  return pRoot;
}

CTsrOutlineNode* CTsrOutlineParser::CoverBlocksMet(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) const {
  // Walks down from the root among the children near the range, growing the range over each child
  // it meets, and descends into a child reaching past the range end, which becomes the container.
  CTsrOutlineNode* pContainer = pRoot;
  CTsrOutlineNode* pParent = pRoot;
  // Children ending before the range can neither meet it nor have their header in it.
  int i = pParent->GetFirstChildEndingAtOrAfter(nStart);
  while (i < pParent->GetChildCount()) {
    CTsrOutlineNode* pChild = pParent->GetChild(i);
    const int nRel = pChild->CompareRange(nStart, nEnd);
    const int nHeader = pChild->GetHeaderStart();
    // Siblings and their headers follow each other: once one lies wholly
    // past the range, so do all after it.
    if (nRel == 0 && nHeader > nEnd) break;
    // Taken whole with its header: a child related to the range by 1, or one whose header starts
    // inside the range.
    if (nRel == 1 || (nHeader >= nStart && nHeader <= nEnd)) {
      CoverNode(pChild, nStart, nEnd);
      ++i;
    } else if (nRel == 2 && pChild->m_nEnd > nEnd) {
      pContainer = pChild;
      const BlockType* pType = GetBlockType(pChild->m_nBlockType);
      if (!pType || !pType->m_bNested) CoverNode(pChild, nStart, nEnd);
      pParent = pChild;
      i = pParent->GetFirstChildEndingAtOrAfter(nStart);
    } else {
      if (nRel == 2) CoverNode(pChild, nStart, nEnd);
      ++i;
    }
  }
  return pContainer;
}

void CTsrOutlineParser::InsertBlockNode(CTsrOutlineNode* pNode, CTsrOutlineNode* pParent,
                                        TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  const BlockType* pType = GetBlockType(pNode->m_nBlockType);
  // Nothing can lie inside a non-nested block such as a comment, so the nodes in its span, from
  // header to end, are removed before it is added.
  if (pType && !pType->m_bNested) pParent->RemoveNodesInRange(pNode->GetHeaderStart(), pNode->m_nEnd, pChanges);
  pParent->AddNode(pNode, pChanges);
}

CTsrOutlineNode* CTsrOutlineParser::FindPairCandidate(CTsrOutlineNode* pFragment, CTsrOutlineNode* pParent) {
  // Finds what a fragment should pair with, searching the parent and then each ancestor: either a
  // complete block of the same type lying around the fragment, which the fragment will split, or a
  // same-type fragment of the other kind. A complete node or a null argument gives nothing.
  if (!pFragment || pFragment->IsComplete() || !pParent) return nullptr;
  const bool bStart = (pFragment->m_nKind & TSR_OUTLINE_START_FRAGMENT) != 0;
  const int nType = pFragment->m_nBlockType;
  const int nFrom = pFragment->m_nStart;
  auto around = [&](const CTsrOutlineNode* c) {
    return c->m_nBlockType == nType && c->IsComplete() && c->m_nStart < pFragment->m_nStart &&
           pFragment->m_nEnd < c->m_nEnd;
  };
  // Siblings are disjoint, so only the last child starting before the
  // fragment can lie around it; fragments to pair with are looked for only
  // where the parent holds some: the nearest one before an end fragment, the
  // nearest one after a start fragment.
  for (CTsrOutlineNode* p = pParent; p; p = p->GetParent()) {
    // GetFirstChildStartingAfter(nFrom - 1) is the first child starting at or after nFrom, so one
    // less is the last child starting before it, or -1 when there is none.
    const int nBefore = p->GetFirstChildStartingAfter(nFrom - 1) - 1;  // last child starting before
    CTsrOutlineNode* pBefore = nBefore >= 0 ? p->GetChild(nBefore) : nullptr;
    if (bStart) {
      if (pBefore && around(pBefore)) return pBefore;
      if (p->GetEndFragmentCount() > 0)
        if (CTsrOutlineNode* c = p->FindFragmentAfter(TSR_OUTLINE_END_FRAGMENT, nType, nFrom)) return c;
    } else if (pBefore) {
      // An end fragment pairs directly with an immediately preceding start fragment of its type.
      if (around(pBefore) || (pBefore->m_nBlockType == nType && (pBefore->m_nKind & TSR_OUTLINE_START_FRAGMENT)))
        return pBefore;
      if (p->GetStartFragmentCount() > 0)
        if (CTsrOutlineNode* c = p->FindFragmentBefore(TSR_OUTLINE_START_FRAGMENT, nType, pBefore->m_nStart)) return c;
    }
  }
  return nullptr;
}

BOOL CTsrOutlineParser::PairFragment(CTsrOutlineNode* pFragment, CTsrOutlineNode* pParent,
                                     TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  // Each pairing can orphan one marker of the block it took apart, which then
  // looks for a partner further out: a loop rather than a recursion, as the
  // chain can be as long as the text is deep.
  BOOL bResult = TRUE;
  // bFirst tells the fragment owned by the caller apart from orphans made here: a first fragment
  // that cannot be placed is left to the caller through FALSE, while a later orphan is deleted.
  bool bFirst = true;
  while (pFragment) {
    CTsrOutlineNode* pCandidate = FindPairCandidate(pFragment, pParent);
    if (!pCandidate) {
      CTsrOutlineNode* pTop = pParent;
      while (pTop && pTop->GetParent()) pTop = pTop->GetParent();
      if (pTop) {
        InsertBlockNode(pFragment, pTop, pChanges);
      } else if (bFirst) {
        bResult = FALSE;
      } else {
        delete pFragment;
      }
      return bResult;
    }
    const bool bStart = (pFragment->m_nKind & TSR_OUTLINE_START_FRAGMENT) != 0;
    const CTsrOutlineNode* pStartSide = bStart ? pFragment : pCandidate;
    const CTsrOutlineNode* pEndSide = bStart ? pCandidate : pFragment;
    CTsrOutlineNode* pOwner = pCandidate->GetParent();
    pOwner->RemoveNode(pOwner->FindChild(pCandidate), pChanges, FALSE);

    // The new block is a copy of the start side that takes the end side's end. Example: a "{"
    // typed at 5 inside a complete brace block 0..20 yields a block 5..20.
    auto* pBlock = new CTsrOutlineNode(*pStartSide);
    pBlock->m_nKind = TSR_OUTLINE_COMPLETE;
    pBlock->m_bCollapsed = FALSE;
    pBlock->m_nEnd = pEndSide->m_nEnd;

    CTsrOutlineNode* pOrphan = nullptr;
    // Splitting a complete block leaves its other marker unpaired. In the example above, the
    // block's own '{' at 0 becomes a start fragment 0..0 (open length 1), which on the next round
    // looks for a partner from the block's old parent.
    if (pCandidate->IsComplete()) {
      const BlockType* pType = GetBlockType(pCandidate->m_nBlockType);
      pOrphan = new CTsrOutlineNode(*pCandidate);
      pOrphan->m_bCollapsed = FALSE;
      if (bStart) {
        pOrphan->m_nKind = TSR_OUTLINE_START_FRAGMENT;
        pOrphan->m_nEnd = pCandidate->m_nStart + (pType ? pType->m_strOpen.GetLength() : 1) - 1;
      } else {
        pOrphan->m_nKind = TSR_OUTLINE_END_FRAGMENT;
        pOrphan->m_nStart = pCandidate->m_nEnd - (pType ? pType->m_strClose.GetLength() : 1) + 1;
      }
    }
    InsertBlockNode(pBlock, pOwner, pChanges);
    if (!pChanges) delete pCandidate;  // nobody else holds it
    delete pFragment;
    pFragment = pOrphan;
    pParent = pOwner;
    bFirst = false;
  }
  return bResult;
}

void CTsrOutlineParser::UpdateOutlining(const TextView& strText, int nOffset, int nCount, CTsrOutlineNode* pRoot,
                                        TSR_EDIT_OUTLINE_CHANGES* pChanges) {
  // Brings the tree under pRoot in line with an edit of nCount characters at nOffset; pChanges,
  // when given, is told the re-read span and is passed on to each tree change.
  if (!pRoot) return;
  // The whole-word test of every marker asks for delimiters.
  struct UpdateScope {
    Index& index;
    UpdateScope(Index& i, const CString& strDelimiters) : index(i) {
      // Only the outermost of nested updates takes the delimiter table, so the delimiters stay
      // fixed for the whole update; the scope lowers the count again on every return.
      if (index.nUpdates++ == 0) index.TakeDelimiters(strDelimiters);
    }
    ~UpdateScope() { --index.nUpdates; }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;
  } scope(*m_pIndex, m_strDelimiters);
  const int nLength = strText.GetLength();
  int nStart = nOffset;
  // A count of 0 makes an empty range here, which widening may open.
  int nEnd = nOffset + nCount - 1;
  CTsrOutlineNode* pContainer = GetUpdateRange(pRoot, nStart, nEnd);
  // Widening can reach before 0 or past the text; clamping keeps each index that is read in range.
  nStart = std::max(nStart, 0);
  nEnd = std::min(nEnd, nLength - 1);
  if (nStart > nEnd) return;
  if (pChanges) pChanges->Include(nStart, nEnd);

  CObList lstNodes;
  auto deleteAll = [&]() {
    while (!lstNodes.IsEmpty()) delete AsNode(lstNodes.RemoveHead());
  };
  ParseRange(strText, nStart, nEnd, lstNodes);
  int nFrom = nStart, nTo = nEnd;
  GetNodesExtent(lstNodes, nFrom, nTo);
  // A node reaching outside the range, like an unclosed comment running to the text end, widens
  // the range once more, and the parse is redone over the wider range.
  if (nFrom < nStart || nTo > nEnd) {
    nStart = nFrom;
    nEnd = nTo;
    pContainer = GetUpdateRange(pRoot, nStart, nEnd);
    nStart = std::max(nStart, 0);
    nEnd = std::min(nEnd, nLength - 1);
    if (pChanges) pChanges->Include(nStart, nEnd);
    deleteAll();
    ParseRange(strText, nStart, nEnd, lstNodes);
  }
  FixNodeBounds(strText, nStart, nEnd, lstNodes);
  // The old nodes in the final range are removed only now that the new ones are ready; the new
  // ones then go in one at a time.
  pRoot->RemoveNodesInRange(nStart, nEnd, pChanges);

  // The container must still be in the tree for fragments to pair in it: it
  // may have left it directly, or with a block around it (an edit inside a
  // user block or a block comment re-reads all of it).
  auto inTree = [&](const CTsrOutlineNode* p) {
    if (pChanges && pChanges->IsRemovedNode(p)) return false;
    while (p->GetParent()) p = p->GetParent();
    return p == pRoot;
  };
  while (!lstNodes.IsEmpty()) {
    CTsrOutlineNode* pNode = AsNode(lstNodes.RemoveHead());
    const BlockType* pType = GetBlockType(pNode->m_nBlockType);
    // Ignored and unknown types served only the parse and the header search.
    if (!pType || pType->m_bIgnore) {
      delete pNode;
      continue;
    }
    if (pNode->IsComplete()) {
      // Complete blocks go in from the root.
      InsertBlockNode(pNode, pRoot, pChanges);
      continue;
    }
    // A container found for one fragment need not hold the next one: pairing
    // inside a block that does not hold the fragment would put the new block
    // in a parent it lies outside of.
    const int nAt = (pNode->m_nKind & TSR_OUTLINE_START_FRAGMENT) ? pNode->m_nStart : pNode->m_nEnd;
    // The container is looked up again at the fragment's marker when it has left the tree or does
    // not span that position; the root spans everything.
    if (!inTree(pContainer) || (!pContainer->IsRoot() && (nAt < pContainer->m_nStart || nAt > pContainer->m_nEnd))) {
      pContainer = pRoot->FindInnermostBlockAt(nAt);
      if (!pContainer) pContainer = pRoot;
    }
    // FALSE means the fragment was not placed, so it is deleted here.
    if (!PairFragment(pNode, pContainer, pChanges)) delete pNode;
  }
}
