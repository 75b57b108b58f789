// A control with the colour model's state in reach, and area lists in a form
// that tests compare and print easily.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editctrl/TsrEditCtrl.h"

namespace tsr::test {

class ColorCtrl : public CTsrEditCtrl {
public:
  void SetText(const wchar_t* text) { TextAssign(CString(text)); }
  void SetDarkBackground(BOOL bDark) { m_bDarkBackground = bDark; }
  void SetDefaultColors(COLORREF clrText, COLORREF clrBack) {
    m_clrText = clrText;
    m_clrBack = clrBack;
  }
  const CList<TSR_EDIT_COLOR_BLOCK, TSR_EDIT_COLOR_BLOCK&>& Blocks() const { return m_lstColorBlocks; }
  void SetBlockEscapes(POSITION pos, std::vector<CString> escapes) {
    m_lstColorBlocks.GetAt(pos).m_arrEscapes = std::move(escapes);
  }
  const CStringList& EscapeSequences() const { return m_lstEscapeSequences; }
  const CString& WordDelimiters() const { return m_strWordDelimiters; }
  const CString& SpecialDelimiters() const { return m_strSpecialDelimiters; }
  const CString& IntelliSenseChars() const { return m_strIntelliSenseChars; }
  INT_PTR WordCount() const { return m_mapWordColors.GetCount(); }
  std::vector<COLORREF> SelectionColors() const {
    return {m_clrBackSel, m_clrBackSelInactive, m_clrTextSel, m_clrTextSelInactive};
  }

  BOOL HyperlinksOn() const { return m_bHyperlinksOn; }
  BOOL HyperlinkHighlight() const { return m_bHyperlinkHighlight; }
  std::pair<COLORREF, COLORREF> HyperlinkColors() const { return {m_clrHyperlink, m_clrHyperlinkLight}; }
  std::vector<std::wstring> UrlPrefixes() const {
    std::vector<std::wstring> prefixes;
    for (POSITION pos = m_lstURLPrefixes.GetHeadPosition(); pos;)
      prefixes.push_back(m_lstURLPrefixes.GetNext(pos).str());
    return prefixes;
  }
  // As a paint leaves them: one visible link, the caret and the mouse on it.
  void SetVisibleHyperlinkState() {
    TSR_EDIT_HYPERLINK_DEF link;
    m_arrVisibleHyperlinks.Add(link);
    m_nHotHyperlink = 0;
    m_nCaretHyperlink = 0;
  }
  bool VisibleHyperlinkStateCleared() const {
    return m_arrVisibleHyperlinks.GetSize() == 0 && m_nHotHyperlink == -1 && m_nCaretHyperlink == -1;
  }

  void AttachParser() { m_pOutlineParser = CreateOutlineParser(); }
  // Outlining on and one collapsed block [nStart, nEnd] under the mouse; false when
  // the tree does not take it.
  bool CollapseBlock(int nStart, int nEnd) {
    m_bOutlining = TRUE;
    auto* pNode = new CTsrOutlineNode;
    pNode->m_nStart = nStart;
    pNode->m_nEnd = nEnd;
    pNode->m_nKind = TSR_OUTLINE_COMPLETE;
    TSR_EDIT_OUTLINE_CHANGES changes(nStart, nEnd + 1);
    m_OutlineRoot.AddNode(pNode, &changes);
    if (m_OutlineRoot.GetChildCount() == 0) {
      delete pNode;
      return false;
    }
    pNode->SetCollapsed(TRUE);
    m_nHiddenRowCount = CountCharInRange(nStart, nEnd, L'\n', FALSE);
    m_pHotOutlineNode = pNode;
    return true;
  }
  CTsrOutlineNode* HotOutlineNode() const { return m_pHotOutlineNode; }

  // The colour blocks of the C and C++ definition, added as it adds them.
  void AddCppBlocks() {
    AddColorBlock(L"/*", L"*/", TRUE, 0x008000, static_cast<COLORREF>(-1), TRUE, FALSE);
    AddColorBlock(L"\"", L"\"", FALSE, 0x000080, static_cast<COLORREF>(-1), TRUE, FALSE);
    AddColorBlock(L"//", L"", FALSE, 0x008000, static_cast<COLORREF>(-1), TRUE, FALSE);
  }
};

struct AreaSpan {
  int start, end;
  bool operator==(const AreaSpan&) const = default;
};

inline void PrintTo(const AreaSpan& a, std::ostream* os) { *os << "[" << a.start << "," << a.end << "]"; }

inline std::vector<AreaSpan> Areas(CTsrEditCtrl& ctrl, int nStart, int nEnd,
                                   const TSR_EDIT_COLOR_BLOCK* pSkip = nullptr) {
  CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&> areas;
  ctrl.BuildColorAreas(areas, nStart, nEnd, pSkip);
  std::vector<AreaSpan> spans;
  for (POSITION pos = areas.GetHeadPosition(); pos;) {
    const TSR_EDIT_COLOR_AREA& a = areas.GetNext(pos);
    spans.push_back({a.m_nStart, a.m_nEnd});
  }
  return spans;
}

}  // namespace tsr::test

namespace tsr::test {

// A built-in language definition as the view hands it to the control: the
// resource's UTF-16 text, byte-order mark included.
inline CString DefinitionText(const char* name) {
  const std::wstring wname(name, name + std::char_traits<char>::length(name));
  return tsr::LoadUtf16Resource(wname.c_str(), RT_RCDATA);
}

}  // namespace tsr::test
