// The outline parser: finds the foldable blocks of the text from a list of
// block types and keeps the control's outline tree in step after each edit by
// re-reading only the blocks around the change.
#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "editctrl/TextView.h"
#include "platform/base/Base.h"

class CTsrOutlineNode;
struct TSR_EDIT_OUTLINE_CHANGES;

struct BlockType {
  BlockType() = default;
  BlockType(const CString& strOpen, const CString& strClose, const CString& strReplace, BOOL bNested, BOOL bIgnore,
            const CStringList* pKeywords, BOOL bTagMade);
  BlockType(const BlockType&) = delete;
  BlockType& operator=(const BlockType&) = delete;

  CString m_strOpen;
  CString m_strClose;  // "\n" ends the block at the end of its line
  CString m_strReplace;
  BOOL m_bNested = FALSE;  // paired by a stack; otherwise read in one piece
  BOOL m_bIgnore = FALSE;  // only masks text (strings, comments); never a node
  CStringList m_lstKeywords;
  BOOL m_bTagMade = FALSE;
  // A type given escape sequences of its own (even none) reads those inside
  // its blocks instead of the parser's: a C# verbatim string knows no "\"",
  // a PowerShell string escapes with a backtick.
  BOOL m_bOwnEscapes = FALSE;
  CStringList m_lstEscapes;
};

// Lexeme types.
enum : int {
  TSR_LEXEME_END = -1,
  TSR_LEXEME_SEED = 0,
  TSR_LEXEME_BLOCK = 1,
  TSR_LEXEME_BLOCK_START = 2,
  TSR_LEXEME_BLOCK_END = 3,
  TSR_LEXEME_TAG = 4,
};

struct Lexeme {
  Lexeme() = default;
  // Note the argument order: block type first, then the lexeme type.
  Lexeme(int nBlockType, int nType, int nStart, int nEnd, int nData)
      : m_nType(nType), m_nBlockType(nBlockType), m_nStart(nStart), m_nEnd(nEnd), m_nData(nData) {}

  int m_nType = 0;
  int m_nBlockType = 0;
  int m_nStart = 0;
  int m_nEnd = 0;  // inclusive
  int m_nData = 0;
};

class CTsrOutlineParser : public CObject {
public:
  CTsrOutlineParser();
  ~CTsrOutlineParser() override;
  CTsrOutlineParser(const CTsrOutlineParser&) = delete;
  CTsrOutlineParser& operator=(const CTsrOutlineParser&) = delete;

  // nCount characters were inserted at nOffset (0 after a deletion).
  virtual void UpdateOutlining(const TextView& strText, int nOffset, int nCount, CTsrOutlineNode* pRoot,
                               TSR_EDIT_OUTLINE_CHANGES* pChanges);
  virtual void SetDefaultBlockTypes();
  virtual void AddBlockType(LPCTSTR lpszOpen, LPCTSTR lpszClose, LPCTSTR lpszReplace = nullptr, BOOL bNested = TRUE,
                            BOOL bIgnore = FALSE, const CStringList* pKeywords = nullptr);
  virtual void AddEscapeSequence(LPCTSTR lpszSequence);
  virtual void RemoveAllBlockTypes();
  virtual Lexeme GetNextLexeme(const TextView& strText, int& nOffset, int nLimit);
  virtual void EmitNode(const Lexeme& lexeme, CObList& lstNodes);
  virtual void ParseRange(const TextView& strText, int nStart, int nEnd, CObList& lstNodes);
  virtual BOOL MatchToken(const TextView& strText, int nOffset, const CString& strMarker, int& nLast);
  virtual void FixNodeBounds(const TextView& strText, int nStart, int nEnd, CObList& lstNodes);
  virtual int FindHeaderKeyword(const TextView& strText, int nBlockStart, int nLimit, const BlockType* pType,
                                const CObList& lstProcessed, CString& strKeyword);
  virtual int AdjustStartOffset(const TextView& strText, int nStart, int nHeaderStart, const CObList& lstProcessed);
  virtual int AdjustEndOffset(const TextView& strText, int nEnd, int nLimit);
  virtual int GetPrevWord(const TextView& strText, int nOffset, int nLimit, LPCTSTR lpszStops, CString& strWord);
  virtual BOOL IsCallHeader(const TextView& strText, CString& strWord, int nWordStart, int nBlockStart);
  virtual BOOL PairFragment(CTsrOutlineNode* pFragment, CTsrOutlineNode* pParent, TSR_EDIT_OUTLINE_CHANGES* pChanges);
  virtual CTsrOutlineNode* FindPairCandidate(CTsrOutlineNode* pFragment, CTsrOutlineNode* pParent);
  virtual CTsrOutlineNode* GetUpdateRange(CTsrOutlineNode* pRoot, int& nStart, int& nEnd);

  BlockType* GetBlockType(int nIndex) const;
  // The pieces of GetUpdateRange. The range grows so that a marker cut by the
  // edit is read whole; around an empty range it becomes the innermost block
  // there; otherwise it covers every block it meets, and the answer is the
  // innermost block holding it (the root when none), not yet covered.
  void WidenByMarkers(int& nStart, int& nEnd) const;
  CTsrOutlineNode* BlockAroundEmptyRange(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) const;
  CTsrOutlineNode* CoverBlocksMet(CTsrOutlineNode* pRoot, int& nStart, int& nEnd) const;
  static void CoverNode(const CTsrOutlineNode* pNode, int& nStart, int& nEnd);
  BOOL SkipEscapeSequence(const TextView& strText, int& nOffset);
  BOOL IsBlockChar(wchar_t ch) const;
  void GetNodesExtent(const CObList& lstNodes, int& nStart, int& nEnd) const;
  BOOL IsInsideAnyNode(const CObList& lstNodes, int nFrom, int nTo) const;
  void InsertBlockNode(CTsrOutlineNode* pNode, CTsrOutlineNode* pParent, TSR_EDIT_OUTLINE_CHANGES* pChanges);

  // Tries one block type at nOffset as the tokenizer does; a tokenizer of a
  // derived parser may reuse it. On success nOffset is past the lexeme.
  BOOL TryBlockType(const TextView& strText, int& nOffset, int nLimit, int nIndex, Lexeme& lexeme);
  // FALSE when no escape sequence and no open marker (or close marker of a
  // nesting type) can begin with the character, in either case when case does
  // not count; a derived tokenizer may pass such characters over.
  BOOL CanStartMarker(wchar_t ch);

  // The first offset from nFrom up to nLast whose character stop() accepts,
  // or nLast + 1 (nFrom when that lies further): a straight walk over the
  // pieces of the text, for the loops that look at every character.
  template <typename Stop>
  static int ScanTo(const TextView& strText, int nFrom, int nLast, Stop stop) {
    int nBase = 0;
    for (const std::wstring_view piece : {strText.First(), strText.Second()}) {
      const int nEnd = std::min(nLast + 1, nBase + static_cast<int>(piece.size()));
      for (int i = std::max(nFrom, nBase); i < nEnd; ++i)
        if (stop(piece[static_cast<size_t>(i - nBase)])) return i;
      nBase += static_cast<int>(piece.size());
    }
    return std::max(nFrom, nLast + 1);
  }

  CArray<BlockType*, BlockType*> m_arrBlockTypes;  // owned
  CStringList m_lstEscapeSequences;
  CString m_strDelimiters;
  BOOL m_bCaseSensitive = TRUE;
  BOOL m_bWholeWords = FALSE;

private:
  struct Index;
  void RefreshIndex();
  std::unique_ptr<Index> m_pIndex;
};
