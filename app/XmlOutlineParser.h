// The editor's outline parser: the base parser, plus a tag mode for markup in
// which a start tag and the end tag of the same name fold as one block.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "outline/TsrOutlineParser.h"

// Tag tokens are TSR_LEXEME_TAG lexemes; their block-type field holds one of these.
enum : int {
  TSR_TAG_OPEN = -3,        // "<"
  TSR_TAG_CLOSE = -4,       // ">"
  TSR_TAG_SLASH = -5,       // "/"
  TSR_TAG_NAME = -6,        // the name right after a "<" or "</"
  TSR_TAG_START_NAME = -7,  // "<" and a name
  TSR_TAG_END_OPEN = -8,    // "</"
  TSR_TAG_END_NAME = -9,    // "</" and a name
  TSR_TAG_EMPTY_END = -10,  // "/>"
};

class CXmlOutlineParser : public CTsrOutlineParser {
public:
  CXmlOutlineParser();
  ~CXmlOutlineParser() override;

  void UpdateOutlining(const TextView& strText, int nOffset, int nCount, CTsrOutlineNode* pRoot,
                       TSR_EDIT_OUTLINE_CHANGES* pChanges) override;
  Lexeme GetNextLexeme(const TextView& strText, int& nOffset, int nLimit) override;
  void EmitNode(const Lexeme& lexeme, CObList& lstNodes) override;
  void FixNodeBounds(const TextView& strText, int nStart, int nEnd, CObList& lstNodes) override;
  void ParseRange(const TextView& strText, int nStart, int nEnd, CObList& lstNodes) override;
  CTsrOutlineNode* GetUpdateRange(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) override;

  void SetXmlMode(BOOL bXmlMode);

  Lexeme MakeTagOpen(int nOffset);
  Lexeme MakeTagClose(int nOffset);
  Lexeme MakeSlash(int nOffset);
  // The data of a name token stands for the name's full offsets; it stays
  // valid until the next range is parsed in tag mode.
  Lexeme MakeTagName(int nFirst, int nLast);
  Lexeme MakeStartTagName(const Lexeme& open, const Lexeme& name);
  Lexeme MakeEndTagOpen(const Lexeme& open, const Lexeme& slash);
  Lexeme MakeEndTagName(const Lexeme& endOpen, const Lexeme& name);
  Lexeme MakeEmptyElementEnd(const Lexeme& slash, const Lexeme& close);

  // The name a lexeme's data stands for, or "" when it lies outside the range or the text.
  CString GetTagName(const Lexeme& lexeme, const TextView& strText, int nRangeStart, int nRangeEnd) const;
  // A block lexeme of the type made for the name (-1 when no type can be had).
  Lexeme MakeTagBlockLexeme(const Lexeme& first, const Lexeme& last, const CString& strName, int nType);

  int m_nMaxBlockTypes = 512;
  BOOL m_bInTag = FALSE;
  // From the "<" of an element's tag to its ">": only there do quotes
  // delimit values. Text, comments, CDATA, declarations and processing
  // instructions ("<!", "<?") take a quote as it stands.
  BOOL m_bInElementTag = FALSE;
  BOOL m_bXmlMode = FALSE;

private:
  struct ParseScope;
  struct UpdateScope;

  int CountLanguageTypes() const;
  bool AnyKeywords() const;
  bool CanStartToken(wchar_t ch);
  bool IsDelimiter(wchar_t ch) const;
  wchar_t Fold(wchar_t ch) const { return m_bCaseSensitive ? ch : TsrAsciiLower(ch); }
  // While parsing: FALSE when no marker of language type nIndex can begin
  // with the character (compared as the markers are).
  bool MayStartLanguageType(int nIndex, wchar_t ch) const;
  // Language type nIndex is a quoted value: a string of one quote character
  // to the next.
  bool IsQuotedValueType(int nIndex) const;
  // A quoted value read from nOffset: it ends at its close quote before the
  // next "<", wherever the range being read ends, so that a part of the text
  // reads it as all of the text does.
  BOOL TryQuotedValue(const TextView& strText, int& nOffset, int nIndex, Lexeme& lexeme);
  // While parsing: the first offset from nOffset up to nLast that the
  // tokenizer must look at (nLast + 1 when there is none); with bInName, a
  // character that would go on a tag name stops too.
  int SkipQuiet(const TextView& strText, int nOffset, int nLast, bool bInName) const;
  // MatchToken for the one-character markers of tags, called where the text
  // holds the marker's character: while parsing with our own MatchToken, the
  // character alone decides unless whole words count and it is no delimiter.
  BOOL MatchTagChar(const TextView& strText, int nOffset, const CString& strMarker, int& nLast);
  int FindTagType(const CString& strKey) const;
  // The full offsets of the name a lexeme's data stands for; false when it
  // has none or the name lies outside the range or the text.
  bool FindTagName(const Lexeme& lexeme, int nTextLength, int nRangeStart, int nRangeEnd, int& nFirst,
                   int& nLast) const;
  // While parsing: the type MakeTagBlockLexeme gives the name of nameCarrier.
  int TagType(const Lexeme& nameCarrier, const TextView& strText, int nRangeStart, int nRangeEnd);
  void NoteHandedOut(int nIndex);
  int TakeUnusedTagType(const CString& strKey);
  void CollectUnusedTagTypes();
  // During an update in tag mode: the stretch of an element's content
  // between its children nPrev and nNext (indices; none below 0 or at the
  // count) as the range to read, when the edit [nEditStart, nEditEnd] leaves
  // the element's own tags alone; false when the element must be read whole.
  bool NarrowToContent(const TextView& strText, const CTsrOutlineNode* pElement, int nEditStart, int nEditEnd,
                       int nPrev, int nNext, int& nStart, int& nEnd);
  // Where the reading of an insertion [nStart, nEnd] must begin when a quote
  // in it closes a value left open in the tag before it: that tag's "<";
  // otherwise nStart.
  int StartOfTagClosedBy(const TextView& strText, int nStart, int nEnd);
  // The offset of the first ">" token read from nFrom up to nLast, or of the
  // last "<" token; -1 when there is none.
  int FindTagToken(const TextView& strText, int nFrom, int nLast, int nKind);

  // Full offsets of the names met since the last parse began; a name's data is
  // its place here plus one, so that 0 still means "no name".
  std::vector<std::pair<int, int>> m_names;

  // Valid only while a range is parsed in tag mode: the configuration cannot
  // change then.
  bool m_bParsing = false;
  int m_nLanguageTypes = 0;
  bool m_bOwnMatch = false;  // MatchToken is the base parser's
  bool m_asciiDelimiters[128] = {};
  // What stops SkipQuiet at a character: kStopAlways where a token may begin
  // ("<", ">", "/" and whatever starts a marker or an escape sequence),
  // kStopInName where a tag name would go on. kStopEscape marks where an
  // escape sequence may begin.
  static constexpr unsigned char kStopAlways = 1;
  static constexpr unsigned char kStopInName = 2;
  static constexpr unsigned char kStopEscape = 4;
  unsigned char m_asciiStops[128] = {};
  struct MarkerStarts {
    wchar_t chOpen;   // folded; 0 for none
    wchar_t chClose;  // folded; 0 for none or when the close marker starts no token
    bool bQuotedValue;
  };
  std::vector<MarkerStarts> m_languageStarts;        // by type index
  std::unordered_map<std::wstring, int> m_mapTypes;  // folded key -> first type with it
  std::wstring m_key;                                // TagType's key, kept for its room

  // Set during UpdateOutlining when no type has header keywords and none of
  // the steps is another class's: headers are then never searched, so the
  // nodes that only mask text for that search are not made.
  bool m_bNoHeaders = false;

  // Valid only during UpdateOutlining: once the array is full, tag-made types
  // that no node outside the range being read uses go to new names, so that
  // names met while typing do not hold on to types for good.
  CTsrOutlineNode* m_pUpdateRoot = nullptr;
  const TextView* m_pUpdateText = nullptr;
  // Where the close markers of comments met in the range being read are
  // looked for up to: the end of the element whose content it is. A quoted
  // value needs none: it ends before the next "<".
  int m_nSearchLimit = -1;
  bool m_bEditRange = false;      // the range GetUpdateRange is given is the edit's own
  std::vector<char> m_handedOut;  // by type index, during this update
  int m_nParseStart = 0;
  int m_nParseEnd = -1;
  bool m_bCollected = false;  // m_unused holds the free types of this parse
  std::vector<int> m_unused;
};
