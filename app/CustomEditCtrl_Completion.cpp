// The completion hooks of the editor's edit control and their sample tables:
// an expression before the caret such as "pMyClass->" picks a member list.
#include "app/CustomEditCtrl.h"
#include "outline/TsrIntelliSenseData.h"

namespace {
// One entry of a completion list: the name shown and an image index, which becomes the item's
// m_nImageListIndex; a row with a null name ends each table, and FillIntelliSenseList walks up to
// it.
struct CompletionItem {
  const wchar_t* name;  // null ends a table
  int image;
};

const CompletionItem kClassMembers[] = {
    {L"CMyClass", 3}, {L"DoMain", 3},   {L"EnableTrace", 3}, {L"GetAppName", 3}, {L"m_argc", 5},
    {L"m_argv", 5},   {L"m_bTrace", 4}, {L"m_lf", 4},        {L"OnDestroy", 6},  {nullptr, 0},
};

const CompletionItem kFontFields[] = {
    {L"lfHeight", 7},         {L"lfWidth", 7},         {L"lfEscapement", 7},
    {L"lfOrientation", 7},    {L"lfWeight", 7},        {L"lfItalic", 7},
    {L"lfUnderline", 7},      {L"lfStrikeOut", 7},     {L"lfCharSet", 7},
    {L"lfOutPrecision", 7},   {L"lfClipPrecision", 7}, {L"lfQuality", 7},
    {L"lfPitchAndFamily", 7}, {L"lfFaceName", 7},      {nullptr, 0},
};

// Ties a whole expression, ending in its access operator, to the table listed for it.
struct PrefixRow {
  const wchar_t* key;
  const CompletionItem* items;  // null: the prefix is known but lists nothing
};

// Rows with a null table still make IsKnownPrefix and FindIntelliSenseWord succeed, but
// FillIntelliSenseList gives FALSE for them.
const PrefixRow kPrefixes[] = {
    {L"this->", kClassMembers},
    {L"pMyClass->", kClassMembers},
    {L"CMyClass::", kClassMembers},
    {L"this->m_lf.", kFontFields},
    {L"pMyClass->m_lf.", kFontFields},
    {L"CMyClass::m_lf.", kClassMembers},
    {L"this->m_lf.lfFaceName->", nullptr},
    {L"pMyClass->m_lf.lfFaceName->", nullptr},
    {L"this->m_argv->", nullptr},
    {L"pMyClass->m_argv->", nullptr},
};

// A word and the declaration OnGetTipText puts in place of the tip's text when it equals that
// word.
const wchar_t* const kToolTips[][2] = {
    {L"CMyClass", L"class CMyClass"},
    {L"ind", L"int ind = -1"},
    {L"memset", L"void * memset(void *, int, size_t)"},
    {L"m_lf", L"LOGFONT CMyClass::m_lf"},
    {L"m_bTrace", L"BOOL CMyClass::m_bTrace"},
    {L"OnDestroy", L"void CMyClass::OnDestroy ()"},
    {L"DoMain", L"int CMyClass::DoMain ()"},
    {L"printf", L"int printf (const char *, ...)"},
    {L"GetAppName", L"const char* CMyClass::GetAppName()"},
    {L"EnableTrace", L"void CMyClass::EnableTrace(BOOL bTrace = TRUE)"},
    {L"bTrace", L"BOOL bTrace = TRUE"},
    {L"DO_TRACE", L"#define DO_TRACE(bTrace, lpszText)  { if (bTrace) { printf(\"%s\\n\",lpszText); } }"},
    {L"main", L"int main(int argc, char* argv[])"},
    {L"pMyClass", L"CMyClass* pMyClass = new CMyClass(argc, argv)"},
    {L"nRet", L"int nRet = pMyClass->DoMain()"},
};

bool IsIn(const CString& strSet, wchar_t ch) { return strSet.Find(ch) >= 0; }
}  // namespace

// Example: in "a - >" a backward walk from nPos 4 with strSet " " steps to 3, a blank, then to 2,
// the '-', where it stops and returns 2.
int SkipCharsInSet(const CString& strText, const CString& strSet, int& nPos, BOOL bForward) {
  if (bForward) {
    while (nPos < strText.GetLength() && IsIn(strSet, strText[nPos])) ++nPos;
    return nPos;
  }
  --nPos;
  while (nPos >= 0 && IsIn(strSet, strText[nPos])) --nPos;
  return nPos;
}

// The prefix map stores pointers into the static tables above, not copies of their items.
void CCustomEditCtrl::InitIntelliSenseTables() {
  m_mapPrefixes.InitHashTable(17);
  m_mapToolTips.InitHashTable(17);
  // From the last row to the first, so that of two equal keys the earlier wins.
  for (int i = static_cast<int>(std::size(kPrefixes)) - 1; i >= 0; --i)
    m_mapPrefixes.SetAt(kPrefixes[i].key, const_cast<CompletionItem*>(kPrefixes[i].items));
  for (int i = static_cast<int>(std::size(kToolTips)) - 1; i >= 0; --i)
    m_mapToolTips.SetAt(kToolTips[i][0], kToolTips[i][1]);
}

// Frees the items FillIntelliSenseList allocated with new, emptying the list.
void CCustomEditCtrl::DeleteIntelliSenseItems(CObList& lstItems) {
  while (!lstItems.IsEmpty()) delete lstItems.RemoveHead();
}

BOOL CCustomEditCtrl::IsKnownPrefix(const CString& strExpression) {
  if (!IsIntelliSenseEnabled()) return FALSE;
  void* pItems = nullptr;
  return m_mapPrefixes.Lookup(strExpression, pItems);
}

// On success nPos moves to just before the operator's first character; on failure it stays.
// Example: in "p- >" from nPos 3, the walk back from '>' skips the blank to the '-' at 1, giving
// "->" and nPos 0. A lone ':' gives FALSE.
BOOL CCustomEditCtrl::GetAccessOperator(const CString& strText, int& nPos, CString& strOperator) {
  if (nPos < 0 || nPos >= strText.GetLength()) return FALSE;
  CString strFound;
  int nAt = nPos;
  const wchar_t ch = strText[nPos];
  if (ch == L'.') {
    strFound = L".";
  } else if (ch == L'>' || ch == L':') {
    // The operator's two characters may stand apart, blanks between them.
    int nBefore = nPos;
    SkipCharsInSet(strText, m_strBlankChars, nBefore, FALSE);
    const wchar_t chFirst = ch == L'>' ? L'-' : L':';
    if (nBefore >= 0 && strText[nBefore] == chFirst) {
      strFound = ch == L'>' ? L"->" : L"::";
      nAt = nBefore;
    }
  }
  if (strFound.IsEmpty()) return FALSE;
  strOperator = strFound;
  nPos = nAt - 1;
  return TRUE;
}

// Builds the chain right to left from nPos, prepending a word, then after blanks an operator, and
// so on. Example: "pMyClass->m_lf." from the dot at 14 takes ".", the word from 10, "->" at 8 and
// 9, then the word from 0, whose walk back passes the start.
BOOL CCustomEditCtrl::BuildExpressionChain(const CString& strText, int nPos, CString& strChain) {
  CString strResult;
  CString strOperator;
  const TextView view(strText);
  // An operator at the very start of the text leaves nPos below zero and skips the loop, so the
  // chain is that operator alone.
  if (!GetAccessOperator(strText, nPos, strOperator) || nPos >= 0) {
    for (;;) {
      int nStart = -1;
      int nEnd = -1;
      GetWordRange(nPos, view, nStart, nEnd);
      if (nStart < 0 || nStart >= nEnd) {
        // An operator with no word before it starts the chain.
        strResult = strOperator + strResult;
        strOperator.Empty();
        break;
      }
      nPos = nStart;
      strResult = strText.Mid(nStart, nEnd - nStart) + strOperator + strResult;
      strOperator.Empty();
      // Below zero: the word starts the text and the chain is complete.
      if (SkipCharsInSet(strText, m_strBlankChars, nPos, FALSE) < 0) break;
      if (!GetAccessOperator(strText, nPos, strOperator) || nPos < 0) break;
    }
  }
  strResult = strOperator + strResult;
  if (strResult.IsEmpty()) return FALSE;
  strChain = strResult;
  return TRUE;
}

// Scans left from nOffset to the nearest completion character or non-blank delimiter; the chain
// must end there and be a known prefix, and on success nOffset becomes the position just after
// that character.
BOOL CCustomEditCtrl::FindIntelliSenseWord(const CString& strText, int& nOffset, CString& strExpression) {
  if (!IsIntelliSenseEnabled()) return FALSE;
  strExpression.Empty();
  const int p = std::min(nOffset, strText.GetLength());
  if (p < 0) return FALSE;
  int i = p - 1;
  for (; i >= 0; --i) {
    const wchar_t ch = strText[i];
    if (IsIn(m_strIntelliSenseChars, ch)) break;
    if (IsIn(m_strWordDelimiters, ch) && !IsIn(m_strBlankChars, ch)) break;
  }
  if (i < 0) return FALSE;
  if (!BuildExpressionChain(strText, i, strExpression)) return FALSE;
  if (!IsKnownPrefix(strExpression)) return FALSE;
  nOffset = i + 1;
  return TRUE;
}

// With no word given, the caret's expression is found and the call repeats with it.
BOOL CCustomEditCtrl::FillIntelliSenseList(CObList& lstItems, LPCTSTR lpszWord) {
  if (lpszWord == nullptr) {
    int nOffset = m_nCaretOffset;
    CString strExpression;
    if (!FindIntelliSenseWord(GetText(), nOffset, strExpression)) return FALSE;
    return FillIntelliSenseList(lstItems, strExpression);
  }
  if (!IsIntelliSenseEnabled() || !IsKnownPrefix(lpszWord)) return FALSE;
  void* pTable = nullptr;
  m_mapPrefixes.Lookup(lpszWord, pTable);
  if (pTable == nullptr) return FALSE;
  lstItems.RemoveAll();
  for (const auto* pItem = static_cast<const CompletionItem*>(pTable); pItem->name != nullptr; ++pItem) {
    auto* pData = new CTsrIntelliSenseData;
    pData->m_strItemName = pItem->name;
    pData->m_nImageListIndex = pItem->image;
    lstItems.AddTail(pData);
  }
  return TRUE;
}

// Only a typed '.' with a '.' just before nOffset is considered; it becomes "->" when the chain
// ending in that dot is unknown but the same chain ending in "->" is a known prefix.
BOOL CCustomEditCtrl::OnReplaceTypedChar(const TextView& strText, int nOffset, wchar_t ch, CString& strReplacement) {
  if (!IsIntelliSenseEnabled() || ch != L'.') return FALSE;
  if (nOffset <= 0 || nOffset > strText.GetLength() || strText[nOffset - 1] != L'.') return FALSE;
  const CString strWhole = strText.Mid(0);
  int nAt = nOffset;
  CString strExpression;
  // A known dotted chain keeps its dot; when only the prefix test failed, strExpression still
  // holds the chain BuildExpressionChain built, which the next lines test.
  if (FindIntelliSenseWord(strWhole, nAt, strExpression)) return FALSE;
  // "pMyClass." where "pMyClass->" is known: the dot becomes an arrow.
  if (strExpression.GetLength() <= 1 || strExpression[strExpression.GetLength() - 1] != L'.') return FALSE;
  const CString strArrow = strExpression.Left(strExpression.GetLength() - 1) + L"->";
  if (!IsKnownPrefix(strArrow)) return FALSE;
  strReplacement = L"->";
  return TRUE;
}
