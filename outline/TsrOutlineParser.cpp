#include "outline/TsrOutlineParser.h"

#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"

struct CTsrOutlineParser::Index {};

BlockType::BlockType(const CString& strOpen, const CString& strClose, const CString& strReplace, BOOL bNested,
                     BOOL bIgnore, const CStringList* pKeywords, BOOL bTagMade)
    : m_strOpen(strOpen), m_strClose(strClose), m_strReplace(strReplace), m_bNested(bNested), m_bIgnore(bIgnore),
      m_bTagMade(bTagMade) {
  if (pKeywords) m_lstKeywords.AddTail(pKeywords);
}

CTsrOutlineParser::CTsrOutlineParser() : m_strDelimiters(L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!") {}
CTsrOutlineParser::~CTsrOutlineParser() {}
void CTsrOutlineParser::UpdateOutlining(const CString&, int, int, CTsrOutlineNode*, TSR_EDIT_OUTLINE_CHANGES*) {}
void CTsrOutlineParser::SetDefaultBlockTypes() {}
void CTsrOutlineParser::AddBlockType(LPCTSTR, LPCTSTR, LPCTSTR, BOOL, BOOL, const CStringList*) {}
void CTsrOutlineParser::AddEscapeSequence(LPCTSTR) {}
void CTsrOutlineParser::RemoveAllBlockTypes() {}
Lexeme CTsrOutlineParser::GetNextLexeme(const CString&, int&, int) { return Lexeme(0, TSR_LEXEME_END, 0, 0, 0); }
void CTsrOutlineParser::EmitNode(const Lexeme&, CObList&) {}
void CTsrOutlineParser::ParseRange(const CString&, int, int, CObList&) {}
BOOL CTsrOutlineParser::MatchToken(const CString&, int nOffset, const CString&, int& nLast) { nLast = nOffset; return FALSE; }
void CTsrOutlineParser::FixNodeBounds(const CString&, int, int, CObList&) {}
int CTsrOutlineParser::FindHeaderKeyword(const CString&, int, int, const BlockType*, const CObList&, CString&) { return 0; }
int CTsrOutlineParser::AdjustStartOffset(const CString&, int nStart, int, const CObList&) { return nStart; }
int CTsrOutlineParser::AdjustEndOffset(const CString&, int nEnd, int) { return nEnd; }
int CTsrOutlineParser::GetPrevWord(const CString&, int, int, LPCTSTR, CString&) { return -1; }
BOOL CTsrOutlineParser::IsCallHeader(const CString&, CString&, int, int) { return FALSE; }
BOOL CTsrOutlineParser::PairFragment(CTsrOutlineNode*, CTsrOutlineNode*, TSR_EDIT_OUTLINE_CHANGES*) { return FALSE; }
CTsrOutlineNode* CTsrOutlineParser::FindPairCandidate(CTsrOutlineNode*, CTsrOutlineNode*) { return nullptr; }
CTsrOutlineNode* CTsrOutlineParser::GetUpdateRange(CTsrOutlineNode* pRoot, int&, int&) { return pRoot; }
BlockType* CTsrOutlineParser::GetBlockType(int) const { return nullptr; }
BOOL CTsrOutlineParser::SkipEscapeSequence(const CString&, int&) { return FALSE; }
BOOL CTsrOutlineParser::IsBlockChar(wchar_t) const { return FALSE; }
void CTsrOutlineParser::GetNodesExtent(const CObList&, int&, int&) const {}
BOOL CTsrOutlineParser::IsInsideAnyNode(const CObList&, int, int) const { return FALSE; }
void CTsrOutlineParser::InsertBlockNode(CTsrOutlineNode*, CTsrOutlineNode*, TSR_EDIT_OUTLINE_CHANGES*) {}
BOOL CTsrOutlineParser::TryBlockType(const CString&, int&, int, int, Lexeme&) { return FALSE; }
