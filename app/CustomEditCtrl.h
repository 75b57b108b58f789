// The editor's own edit control: reads and writes a document's file in its
// encoding, breakpoints in the marker margin, markup colouring, replace-all
// as one step, the tag-aware outline parser and the completion hooks with
// their sample tables.
#pragma once

#include <utility>
#include <vector>

#include "app/TextFileBase.h"
#include "editctrl/TsrEditCtrl.h"

class CXmlOutlineParser;

// Marker types of the control's breakpoints.
enum : DWORD {
  TSR_MARKER_BREAKPOINT = 0x10000,
  TSR_MARKER_BREAKPOINT_LINE = 0x20000,
  // A marker the control may neither shift nor remove.
  TSR_MARKER_FIXED = 0x40000,
};

// Texts searched for, newest first.
extern CStringList g_lstFindHistory;

// Forward: moves nPos on while the character there is in strSet. Backward:
// steps back once, then on while the character there is in strSet. The
// answer is the final position, -1 when a backward walk passed the start.
int SkipCharsInSet(const CString& strText, const CString& strSet, int& nPos, BOOL bForward);

class CCustomEditCtrl : public CTsrEditCtrl {
public:
  CCustomEditCtrl();
  ~CCustomEditCtrl() override;

  // Loading fails the open with a framework exception; storing refuses, with
  // a message, an ANSI save that would lose characters.
  void Serialize(CArchive& ar) override;

  BOOL FillIntelliSenseList(CObList& lstItems, LPCTSTR lpszWord) override;
  BOOL FindText(LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) override;
  int ReplaceAll(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord) override;
  BOOL Paste(int nOffset = -1) override;
  void OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker) override;
  void OnGetCharColor(wchar_t ch, int nOffset, COLORREF& clrText, COLORREF& clrBack) override;
  BOOL CanOpenColorBlock(const TSR_EDIT_COLOR_BLOCK& block, int nOffset) override;
  BOOL FindIntelliSenseWord(const CString& strText, int& nOffset, CString& strExpression) override;
  BOOL OnReplaceTypedChar(const TextView& strText, int nOffset, wchar_t ch, CString& strReplacement) override;
  BOOL CanMoveMarker(CTsrEditMarker* pMarker) override;
  BOOL CanRemoveMarker(CTsrEditMarker* pMarker) override;
  CTsrOutlineParser* CreateOutlineParser() const override;
  BOOL OnGetTipText(CString& strTip) override;
  void OnFailedOperation(DWORD dwOperation) override;

  virtual BOOL IsKnownPrefix(const CString& strExpression);
  virtual BOOL GetAccessOperator(const CString& strText, int& nPos, CString& strOperator);

  // The file's text replaces the control's, its undo list emptied; the
  // encoding comes from the file. An empty file keeps the encoding.
  BOOL LoadFromFile(CFile* pFile);
  // The file's text replaces the control's as one undo step and becomes the
  // saved state; nothing changes when the file cannot be read.
  BOOL ReloadFromFile(CFile* pFile);

  // Where the text stood when it was last saved, as undo and redo know it.
  // A save that failed after the control wrote its text puts it back, so the
  // control stays modified and the old file's state stays reachable.
  struct SavePoint {
    const TSR_EDIT_UNDO_ACTION* pSaved = nullptr;
    BOOL bSavedPosSet = FALSE;
    BOOL bSavePointLost = FALSE;
    BOOL bModified = FALSE;
  };
  SavePoint GetSavePoint() const;
  void RestoreSavePoint(const SavePoint& point);

  // nLine -1 is the caret's row; TRUE when a breakpoint was set.
  BOOL ToggleBreakpoint(int nLine = -1);
  void RemoveAllBreakpoints();
  BOOL EnableMarginBreakpoints(BOOL bEnable = TRUE);
  BOOL AreMarginBreakpointsEnabled() const { return m_bMarginBreakpoints; }
  void SetXmlOutlineMode(BOOL bXmlMode = TRUE);

  void DeleteIntelliSenseItems(CObList& lstItems);
  void InitIntelliSenseTables();
  BOOL BuildExpressionChain(const CString& strText, int nPos, CString& strChain);
  // Every occurrence of strFind, whatever its case, replaced left to right.
  static int ReplaceAllNoCase(CString& strText, CString strFind, CString strReplace);

  BOOL m_bMarkupColoring = FALSE;
  // HTML: the content of a script or style element is code, in which a
  // quote opens a string as it does in a tag.
  BOOL m_bScriptElements = FALSE;
  TEXTENCODING m_nEncoding = ENCODING_UTF8;
  // The page of ENCODING_ANSI: the one the file's bytes were read with
  // (UTF-8, or Windows-1252 for bytes that are not UTF-8), so that a save
  // gives them back unchanged; the system's own (UTF-8) for any other text.
  UINT m_nAnsiCodePage = CP_ACP;
  BOOL m_bMarginBreakpoints = FALSE;
  CMapStringToPtr m_mapPrefixes;
  CMapStringToString m_mapToolTips;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  // Reads the whole file; FALSE when it cannot be read or held whole.
  static BOOL ReadFileText(CFile* pFile, CString& strText, TEXTENCODING& encoding, UINT& nAnsiCodePage);
  // Whether offset nOffset lies between a '<' and the next '>', with the two
  // positions; the nearest tag characters around the last offset asked about
  // are kept until the text changes, so a screen costs one scan.
  BOOL FindEnclosingTag(int nOffset, int& nOpen, int& nClose);
  // Whether offset nOffset lies in the content of a script or style element;
  // the contents are found once for each text revision.
  BOOL IsInScriptContent(int nOffset);
  // Whole-word-off replace-all: the span from the first occurrence to the
  // end of the last replaced as one step.
  int ReplaceSpan(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bMatchCase);
  // Throws after telling the user when an ANSI save would lose characters.
  void CheckAnsiSave();
  // Asks before a save writes U+FFFD for bytes kept as they were read, and
  // throws when the user says no.
  void CheckKeptUnits();

  unsigned m_nTagRevision = 0;
  int m_nTagBefore = -2;  // nearest '<' or '>' at or before the last offset, -1 none, -2 not known
  int m_nTagAfter = -1;   // nearest at or after it, the text length when none
  unsigned m_nScriptRevision = 0;
  bool m_bScriptsKnown = false;
  std::vector<std::pair<int, int>> m_scripts;  // [first, last] of each script or style content
};
