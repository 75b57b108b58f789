// The editing window: holds a document's whole text (line feeds only) in a gap
// buffer, with caret, selection, scrolling, undo, colours, markers, the
// outline tree and its parser. Every other part of the editor extends it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Ui.h"

#include "editctrl/BlockScanMarks.h"
#include "editctrl/GapBuffer.h"
#include "editctrl/LineStartIndex.h"
#include "editctrl/RowPrefixWidths.h"
#include "editctrl/RowWidths.h"
#include "editctrl/TsrEditColor.h"
#include "editctrl/TsrEditCtrlDropTarget.h"
#include "editctrl/TsrEditHyperlink.h"
#include "editctrl/TsrEditMarker.h"
#include "editctrl/TsrEditOperation.h"
#include "editctrl/TsrEditSymbol.h"
#include "editctrl/TsrEditUndo.h"
#include "editctrl/VisibleRows.h"
#include "outline/OutlineCasheManager.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"

class CTsrOutlineParser;
class CTsrIntelliSenseWnd;
class CTsrIntelliSenseData;
class CToolTipCtrl;
class CImageList;
class COleDataObject;
struct CPrintInfo;

// ---- values shared by every control of the process ---------------------------
// Constant-initialised, so they are usable from any static initialiser.
inline BOOL g_bEditOverwriteMode = FALSE;
inline CLIPFORMAT g_nTsrTextFormat = 0;
inline constexpr wchar_t g_strEditLF[] = L"\n";
inline constexpr wchar_t g_strEditCRLF[] = L"\r\n";
inline constexpr wchar_t g_strEditEmpty[] = L"";

// Id of the registered message "TSRM_ON_EDITCHANGE"; registered on first use
// (and at start-up), whatever the order of static initialisation.
UINT TsrGetEditChangeMessage();

// Selection movements of MakeSelection.
enum TSR_EDIT_SEL_MOVE {
  TSR_SEL_PREV_WORD = 0,
  TSR_SEL_NEXT_WORD = 1,
  TSR_SEL_LEFT = 2,
  TSR_SEL_RIGHT = 3,
  TSR_SEL_UP = 4,
  TSR_SEL_DOWN = 5,
  TSR_SEL_PAGE_UP = 6,
  TSR_SEL_PAGE_DOWN = 7,
  TSR_SEL_HOME = 8,
  TSR_SEL_END = 9,
  TSR_SEL_TEXT_START = 10,
  TSR_SEL_TEXT_END = 11,
  TSR_SEL_ALL = 12,
};

class CTsrEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CTsrEditCtrl)
  friend class CTsrEditColorWalk;
  friend class CTsrTextPainter;
  friend class CTsrIntelliSenseWnd;

public:
  CTsrEditCtrl();
  ~CTsrEditCtrl() override;

  void Serialize(CArchive& ar) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- virtual operations, in slot order ----------------------------------------
  virtual BOOL IsModified() const { return m_bModified; }
  virtual void GetWordRange(int nOffset, const TextView& strText, int& nStart, int& nEnd);
  virtual BOOL FillIntelliSenseList(CObList& lstItems, LPCTSTR lpszWord);
  virtual BOOL FindText(LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord);
  virtual BOOL ReplaceText(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord);
  virtual int ReplaceAll(LPCTSTR lpszFind, LPCTSTR lpszReplace, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord);
  virtual CSize GetCaretSize();
  virtual BOOL ToggleOverwriteMode();
  virtual BOOL MoveLeft(BOOL bRedraw);
  virtual BOOL MoveRight(BOOL bRedraw);
  virtual BOOL MoveUp(BOOL bUseRememberedColumn, BOOL bRedraw);
  virtual BOOL MoveDown(BOOL bUseRememberedColumn, BOOL bRedraw);
  virtual BOOL MoveHome(BOOL bRedraw);
  virtual BOOL MoveEnd(BOOL bRedraw);
  virtual BOOL MoveToTextStart(BOOL bRedraw);
  virtual BOOL MoveToTextEnd(BOOL bRedraw);
  virtual BOOL MovePageUp(BOOL bRedraw);
  virtual BOOL MovePageDown(BOOL bRedraw);
  virtual BOOL GoToLine(int nLine, BOOL bExpand, BOOL bRedraw);
  virtual BOOL MoveNextWord(BOOL bRedraw);
  virtual BOOL MovePrevWord(BOOL bRedraw);
  virtual BOOL MoveToPrevTabStop();
  virtual void OnSetCaret() {}
  virtual BOOL ScrollText(int nBar, UINT nCode, int nPosition);
  virtual void UpdateScrollBars();
  virtual BOOL MoveToSavedColumn(int nOffset, BOOL bRedraw);
  virtual BOOL UpdateLineNumbersWidth(CDC* pDC = nullptr);
  virtual BOOL InsertChar(wchar_t ch, BOOL bRedraw);
  virtual BOOL InsertText(LPCTSTR lpszText, int nOffset = -1, BOOL bRedraw = FALSE, BOOL bEmptyUndo = FALSE,
                          BOOL bShiftMarkers = TRUE, BOOL bLinkNext = FALSE);
  virtual BOOL InsertTextBlock(LPCTSTR lpszText, int nOffset = -1, BOOL bRedraw = FALSE, BOOL bEmptyUndo = FALSE,
                               BOOL bShiftMarkers = TRUE, BOOL bLinkNext = FALSE);
  virtual BOOL InsertNewLine(BOOL bRedraw, BOOL bLinkNext = FALSE, int nOffset = -1, BOOL bMoveCaret = TRUE);
  virtual BOOL InsertTab(BOOL bRedraw);
  virtual BOOL DeleteChar(BOOL bRedraw, BOOL bLinkNext = FALSE);
  virtual BOOL PrepareTextForInsert(CString& strText);
  virtual BOOL InsertLineBreak(BOOL bLinkNext, int nOffset = -1, BOOL bMoveCaret = TRUE);
  virtual CString GetLineBreakText(int nOffset = -1);
  virtual void UpdateLinesOnDelete(int nStart, int nEnd, LPCTSTR lpszDeleted);
  virtual void UpdateLinesOnInsert(int nOffset, const CString& strText, BOOL bShiftMarkers);
  virtual void EscapeHtmlText(CString& strText);
  virtual void EscapeRtfText(CString& strText);
  virtual BOOL CanInsertText(LPCTSTR /*lpszText*/, int /*nOffset*/) { return TRUE; }
  virtual BOOL CanDeleteText(int /*nOffset*/, LPCTSTR /*lpszText*/) { return TRUE; }
  virtual void NotifyTextChanged(int nOffset, const CString& strText, BOOL bInserted);
  virtual void ShiftMarkers(int nFromRow, int nDelta);
  virtual void RemoveMarkersInLines(int nFirstRow, int nLastRow);
  // Replaces [nStart, nEnd), in which lpszFind stands at each offset of
  // arrOccurrences and nowhere else, by strNew as one undo step: one deletion
  // and one insertion, the markers following as if each occurrence had been
  // replaced by lpszReplace on its own. FALSE when the text stays as it was.
  BOOL ReplaceOccurrences(int nStart, int nEnd, const CString& strNew, const std::vector<int>& arrOccurrences,
                          LPCTSTR lpszFind, LPCTSTR lpszReplace);
  virtual void SetOverwriteMode(BOOL bOverwrite) { g_bEditOverwriteMode = bOverwrite; }
  virtual BOOL GetOverwriteMode() const { return g_bEditOverwriteMode; }
  virtual BOOL CanUndo() const;
  virtual BOOL CanRedo() const;
  virtual BOOL Undo(BOOL bSetCaret = TRUE, BOOL bRedraw = TRUE);
  virtual BOOL Redo(BOOL bSetCaret = TRUE, BOOL bRedraw = TRUE);
  virtual void AddUndoAction(TSR_EDIT_UNDO_ACTION* pAction);
  virtual void AddUndoActionWithData(TSR_BASE_UNDO_DATA* pData, DWORD dwKind, BOOL bOwnsData);
  virtual void AddTypingUndoAction(wchar_t ch, DWORD dwKind, int nOffset, BOOL bInserting);
  virtual void AddUndoTextAction(const CString& strText, DWORD dwKind, int nOffset, BOOL bInserting, BOOL bLinkNext);
  virtual BOOL IsUndoActionValid(TSR_EDIT_UNDO_ACTION* /*pAction*/) { return TRUE; }
  virtual void OnUndoNotify(TSR_EDIT_UNDO_ACTION* /*pAction*/, BOOL /*bUndo*/) {}
  virtual BOOL CanAddUndoAction(TSR_EDIT_UNDO_ACTION* /*pAction*/) { return TRUE; }
  virtual void OnRemoveUndoAction(TSR_EDIT_UNDO_ACTION* /*pAction*/) {}
  virtual BOOL ExecuteUndoAction(TSR_EDIT_UNDO_ACTION* pAction, BOOL bUndo, BOOL bSetCaret);
  virtual void EmptyUndoList();
  virtual void SetLastUndoReason(DWORD dwReason) { m_dwLastUndoReason = dwReason; }
  virtual DWORD GetLastUndoReason() const { return m_dwLastUndoReason; }
  virtual BOOL MakeSelection(int nMove);
  virtual BOOL RemoveSelection(BOOL bCaretToStart = TRUE, BOOL bKeepCaret = FALSE, BOOL bRedraw = TRUE);
  virtual BOOL IndentSelection(BOOL bIndent);
  virtual void SetSel(int nStart, int nEnd, BOOL bNoCaretMove = FALSE) {
    SetSelection(nStart, nEnd, bNoCaretMove, TRUE);
  }
  virtual void SetSelection(int nStart, int nEnd, BOOL bNoCaretMove = FALSE, BOOL bRedraw = TRUE);
  virtual BOOL Copy();
  virtual BOOL Cut();
  virtual BOOL Paste(int nOffset = -1);
  virtual BOOL Clear();
  virtual BOOL CanPaste();
  virtual BOOL CanCopy();
  virtual BOOL CanCut();
  virtual BOOL CanIndentSelection(BOOL bIndent);
  virtual void OnDraw(CDC* pDC, const CRect* pClip = nullptr);
  virtual void RedrawLines(int nFirstRow, int nLastRow);
  virtual void RedrawText(int nStartOffset, int nEndOffset);
  virtual void CalcTabWidth(CDC* pDC);
  virtual void OnFillBackground(CDC* pDC);
  virtual void OnDrawText(CDC* pDC);
  virtual void OnDrawMarkerBar(CDC* pDC, CRect rect);
  virtual void OnDrawLineNumbersBar(CDC* pDC, CRect rect);
  virtual void FillRectWithBackColor(CDC* pDC, CRect rect);
  virtual void OnDrawOutlineBar(CDC* pDC, CRect rect);
  virtual void OnDrawMarker(CDC* pDC, CRect rect, const CTsrEditMarker* pMarker);
  virtual void OnDrawLineNumber(CDC* pDC, CRect rect, int nRow);
  virtual void OnDrawOutlineButton(CDC* pDC, CRect rect, CTsrOutlineNode* pNode, BOOL bLineAbove, BOOL bLineBelow,
                                   BOOL bEndMark);
  virtual void OnDrawBorder(CDC* pDC, CRect rectWindow);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrintPageStart(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}
  virtual void OnPrintPagePrepare(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}
  virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave();
  virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL LookupWordColor(const CString& strWord, COLORREF& clrText, COLORREF& clrBack, int nOffset);
  virtual void OnGetCharColor(wchar_t /*ch*/, int /*nOffset*/, COLORREF& /*clrText*/, COLORREF& /*clrBack*/) {}
  virtual BOOL OnGetOffsetColor(int /*nOffset*/, int /*nWordEnd*/, COLORREF& /*clrText*/, COLORREF& /*clrBack*/,
                                BOOL /*bDecided*/) {
    return FALSE;
  }
  // Whether a colour block may open at nOffset, where its open delimiter
  // stands; a subclass that knows where a language's blocks can open says
  // no elsewhere (markup takes quotes as values only inside tags).
  virtual BOOL CanOpenColorBlock(const TSR_EDIT_COLOR_BLOCK& /*block*/, int /*nOffset*/) { return TRUE; }
  virtual BOOL LoadXMLSettings(const CString& strFileName);
  virtual BOOL LoadXMLSettingsFromBuffer(const CString& strBuffer);
  virtual void RemoveXMLSettings();
  virtual BOOL CollectIntelliSenseItems(int& nOffset, CObList& lstItems);
  virtual BOOL FindIntelliSenseWord(const CString& /*strText*/, int& /*nOffset*/, CString& /*strWord*/) { return TRUE; }
  virtual BOOL OnInsertIntelliSenseItem(int /*nIndex*/, CTsrIntelliSenseData* /*pItem*/, CString& /*strText*/) {
    return TRUE;
  }
  virtual BOOL InvokeIntelliSense();
  virtual BOOL ShowIntelliSenseWnd(CObList& lstItems, CPoint ptScreen);
  virtual BOOL OnReplaceTypedChar(const TextView& /*strText*/, int /*nOffset*/, wchar_t /*ch*/,
                                  CString& /*strReplacement*/) {
    return FALSE;
  }
  virtual BOOL OnDrawSymbol(CDC* /*pDC*/, CRect /*rect*/, const TSR_EDIT_SYM_DEF& /*symbol*/) { return FALSE; }
  virtual BOOL LookupSymbol(const CString& strText, int nOffset, int nTextLength, wchar_t ch, TSR_EDIT_SYM_DEF& found,
                            int& nLength, BOOL bForward);
  virtual BOOL FillSymbolList(int nOffset, CObList& lstItems);
  virtual BOOL InvokeSymbolList();
  virtual BOOL ShowSymbolWnd(CObList& lstItems, CPoint ptScreen);
  virtual int GetSymbolLengthAt(const CString& strText, int nOffset, BOOL bForward);
  virtual CTsrEditMarker* FindMarkerByData(DWORD dwData) const;
  virtual void GetMarkersByData(CObList& lstMarkers, DWORD dwData) const;
  virtual BOOL GoToMarker(const CTsrEditMarker* pMarker);
  virtual BOOL HasMarkers(DWORD dwTypes) const;
  virtual BOOL CanMoveMarker(CTsrEditMarker* /*pMarker*/) { return TRUE; }
  virtual BOOL CanRemoveMarker(CTsrEditMarker* /*pMarker*/) { return TRUE; }
  virtual BOOL OnMarkerHook(CTsrEditMarker* /*pMarker*/) { return TRUE; }
  virtual BOOL OnRemoveMarker(CTsrEditMarker* /*pMarker*/, POSITION /*pos*/) { return TRUE; }
  virtual void CalcCollapsedTextRect(CDC* pDC, CPoint ptTopLeft, CTsrOutlineBaseNode* pNode);
  virtual void OnDrawCollapsedText(CDC* pDC, CTsrOutlineBaseNode* pNode, COLORREF clrLine, COLORREF clrBack);
  virtual BOOL ToggleOutlineNode(CTsrOutlineBaseNode* pNode);
  virtual BOOL ToggleOutlineAtOffset(int nOffset);
  virtual CTsrOutlineParser* CreateOutlineParser() const;
  virtual BOOL LoadOutlineSettings(CString& strOutlineData);
  virtual void OnOutlineChanges(TSR_EDIT_OUTLINE_CHANGES& changes, BOOL bRedraw);
  virtual void OnAddOutlineNode(CTsrOutlineNode* /*pNode*/) {}
  virtual void OnRemoveOutlineNode(CTsrOutlineNode* /*pNode*/) {}
  virtual void UpdateAutoOutlining(int nOffset, int nCount, BOOL bRedraw = FALSE);
  virtual BOOL FindHyperlinks(int nStart, int nEnd, CString& strLink, int& nLinkOffset);
  virtual void OpenHyperlink(int nOffset, const CString& strLink);
  virtual BOOL OnHyperlinkHook(int /*nOffset*/, const CString& /*strLink*/) { return TRUE; }
  virtual BOOL OnGetHyperlinkTooltip(int /*nOffset*/, CString& /*strTip*/) { return TRUE; }
  virtual BOOL LoadHyperlinkSettings(CString& strHyperlinkData);
  virtual BOOL OnGetTipText(CString& /*strTip*/) { return TRUE; }
  virtual void OnFailedOperation(DWORD /*dwOperation*/) {}
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  virtual BOOL SearchText(int& nOffset, int& nLength, LPCTSTR lpszFind, BOOL bDown, BOOL bMatchCase, BOOL bWholeWord);
  virtual int DrawTabbedText(CDC* pDC, LPCTSTR lpszText, CRect& rect, int nTabOrigin);
  virtual CSize GetTextSize(CDC* pDC, LPCTSTR lpszText, int nLength);
  virtual void UpdateOutlineOnInsert(int nStart, int nEnd);
  virtual void UpdateOutlineOnDelete(int nStart, int nEnd);

  // ---- accessors and small operations ------------------------------------------
  // A copy of the whole text; GetTextView reads it in place until the next change.
  CString GetText() const { return m_strText.ToString(); }
  TextView GetTextView() const { return m_strText.View(); }
  // The text [nFirst, nFirst + nCount) in one piece, for measuring and drawing
  // a run; valid until the text changes or another run is asked for.
  std::wstring_view GetTextRun(int nFirst, int nCount) { return m_strText.Contiguous(nFirst, nCount); }
  int GetTextLength() const { return m_strText.GetLength(); }
  int GetCurOffset() const { return m_nCaretOffset; }
  void SetCurOffset(int nOffset) { SetCaret(nOffset, TRUE, FALSE); }
  int GetCurRow() { return OffsetToRow(m_nCaretOffset, FALSE, FALSE); }
  int GetCurColumn() const { return m_nCaretColumn; }
  wchar_t GetCharAt(int nOffset, BOOL bCheckRange = TRUE) const;
  void SetModified(BOOL bModified = TRUE) { m_bModified = bModified; }
  void GetSel(int& nAnchor, int& nEnd) const {
    nAnchor = m_nSelAnchor;
    nEnd = m_nSelEnd;
  }
  void SetGradientMarkers(BOOL bGradient = TRUE) { m_bGradientMarkers = bGradient; }
  BOOL IsIntelliSenseEnabled() const { return m_bIntelliSenseEnabled; }
  BOOL SetIntelliSenseEnabled(BOOL bEnable) {
    BOOL bOld = m_bIntelliSenseEnabled;
    m_bIntelliSenseEnabled = bEnable;
    return bOld;
  }
  void SetIntelliSenseImageList(CImageList* pImageList, BOOL /*bAutoDestroy*/ = FALSE) {
    m_pIntelliSenseImageList = pImageList;
  }
  BOOL IsLineNumbersShown() const { return m_bLineNumbersShown; }
  BOOL IsOutliningEnabled() const { return m_bOutlining; }
  BOOL IsAutoOutlining() const { return m_bAutoOutlining; }
  void SetAutoOutlining(BOOL bAuto = TRUE) { m_bAutoOutlining = bAuto; }
  void SetOutlineOnTheFly(BOOL bOnTheFly = TRUE) { m_bOutlineOnTheFly = bOnTheFly; }
  void EnableHyperlinks(BOOL bEnable = TRUE) { m_bHyperlinksOn = bEnable; }
  // The lighter twin for dark backgrounds follows the colour.
  void SetHyperlinkColor(BOOL bHighlight, COLORREF clrLink);
  // Closes the tip, only while tooltips are on.
  void HideToolTip();
  void SetOutlineMargin(BOOL bShow = TRUE, int nWidth = 20);
  BOOL IsReadOnly() const { return m_bReadOnly; }

  int GetLineHeight() const { return m_nLineHeight; }
  int GetMaxCharWidth() const { return m_nMaxCharWidth; }
  int GetAveCharWidth() const { return m_nAveCharWidth; }
  int GetTabWidth() const { return m_nTabWidth; }
  CRect GetTextRect() const { return CRect(m_rectText); }
  CPoint GetCaretPoint() const { return m_ptCaret; }
  int GetRowCount() const { return m_nRowCount; }
  int GetHiddenRowCount() const { return m_nHiddenRowCount; }
  int GetFirstVisibleRow() const { return m_nFirstVisibleRow; }
  int GetFirstVisibleColumn() const { return m_nFirstVisibleColumn; }
  int GetTopRowOffset() const { return m_nTopRowOffset; }
  int GetHiddenRowsAbove() const { return m_nHiddenRowsAbove; }

  // ---- positions and layout ----------------------------------------------------
  int HitTest(CPoint& point, BOOL bUpdatePoint = FALSE, BOOL bAllowOutside = FALSE);
  BOOL OffsetToPoint(int nOffset, CPoint& point, CPoint* pColumnAndRow = nullptr, int* pScrollColumn = nullptr);
  int OffsetToColumn(int nOffset, BOOL bSkipCollapsed = TRUE);
  BOOL SetCaret(int nOffset, BOOL bScrollToCaret = TRUE, BOOL bRedrawOnScroll = FALSE);
  void UpdateFontMetrics(CDC* pDC = nullptr);
  void RecalcLayout();
  int GetRowStart(int nOffset, BOOL bSkipHidden = TRUE);
  int GetRowEnd(int nOffset, BOOL bSkipHidden = TRUE);
  int GetCurRowStart(BOOL bSkipHidden = TRUE) { return GetRowStart(m_nCaretOffset, bSkipHidden); }
  int GetCurRowTextStart(BOOL bSkipHidden = TRUE) { return SkipRowBlanks(GetCurRowStart(bSkipHidden), bSkipHidden); }
  int GetRowColumns(int nOffset, int* pRowEnd = nullptr, BOOL bSkipHidden = TRUE);
  // Columns of the text's widest row, every line feed counted.
  int GetLongestRowColumns();
  int RowToOffset(int nRow, BOOL bVisibleOnly = TRUE);
  int SkipRowBlanks(int nOffset, BOOL bSkipHidden = TRUE);
  static int CountChar(const CString& strText, wchar_t ch);
  int CountCharInRange(int nStart, int nEnd, wchar_t ch, BOOL bVisibleOnly = TRUE);
  BOOL GetWordAtOffset(int nOffset, CString& strWord);
  BOOL GetWordAtPoint(CPoint point, CString& strWord);
  void GetSelectedText(CString& strText) const;
  void GetIndentText(CString& strText, int nColumn) const;
  int OffsetToRow(int nOffset, BOOL bFromTop = FALSE, BOOL bVisibleOnly = TRUE);
  int RowToVisibleRow(int nRow, BOOL bFromTop = FALSE);
  int ColumnToOffset(int nColumn, int nOffsetInRow, BOOL bOffsetIsRowEnd = FALSE, BOOL bSkipCollapsed = TRUE);
  BOOL IsPointInSelection(CPoint point);
  // The selection's hit area: its part of the first row, the full rows
  // between, its part of the last row; FALSE and all empty without one.
  BOOL GetSelectionRects(CRect& rectFirst, CRect& rectMiddle, CRect& rectLast);
  // Ctrl+Down (bDown) and Ctrl+Up: the view moves one row, the caret stays
  // inside the text area. Always TRUE.
  BOOL ScrollOneRow(BOOL bDown);

  // ---- scans over character sets (an offset outside the text gives -1) ----------
  // The offset just after the nearest character at or before nOffset that is
  // in strSet, or -1.
  int FindPrevCharInSet(const CString& strText, int nOffset, const CString& strSet) const;
  // On the control's text: lowers nOffset until it is below nLowerBound or the
  // character there is in strSet.
  void StepBackToCharInSet(const CString& strSet, int nLowerBound, int& nOffset) const;
  // The first offset at or after nOffset whose character is in strSet, or -1.
  int FindNextCharInSet(const CString& strText, int nOffset, const CString& strSet) const;
  // Moves over the run of characters in strSet: forward to the first offset
  // not in it (or the length), backward to one past it (0 at the start).
  int SkipRunInSet(const CString& strText, int nOffset, BOOL bForward, const CString& strSet) const;

  // ---- measuring ---------------------------------------------------------------------
  CSize GetTabbedTextExtent(CDC* pDC, LPCTSTR lpszText, int nLength);

  // ---- scrolling -----------------------------------------------------------------
  BOOL ScrollLineDown(int nBar, BOOL bRedraw);
  BOOL ScrollLineUp(int nBar, BOOL bRedraw);
  BOOL ScrollPageDown(int nBar, BOOL bRedraw);
  BOOL ScrollPageUp(int nBar, BOOL bRedraw);
  BOOL ScrollToStart(int nBar, BOOL bRedraw);
  int GetFirstVisibleLine() const { return m_nFirstVisibleRow + m_nHiddenRowsAbove; }

  // ---- editing -------------------------------------------------------------------
  BOOL DeleteText(int nStart, int nEnd, BOOL bRedraw = FALSE);
  BOOL DeleteSelectedText(BOOL bRedraw = TRUE, BOOL bCopy = FALSE, BOOL bLinkNext = FALSE);
  BOOL IsBlockDelimiterNear(int nOffset);
  // Changes the rows of [nFrom, nTo]; with stored strings it replays an
  // indentation record instead of computing the row texts.
  BOOL IndentText(int nFrom, int nTo, BOOL bIndent, BOOL bColumnMode, BOOL bSetSelection, CStringArray& arrRows,
                  BOOL bUseStoredStrings);

  // ---- undo history ----------------------------------------------------------------
  // One entry per step, in the order Undo (or Redo) would take them: the type
  // of the newest record of each step.
  void GetUndoActionTypes(CDWordArray& arrTypes) const;
  void GetRedoActionTypes(CDWordArray& arrTypes) const;
  // Called right after the text was written: the current state becomes the
  // one that undo and redo report as unmodified.
  void MarkSavePoint();

  // ---- outline queries -------------------------------------------------------------
  CTsrOutlineNode* FindCollapsedBlockAt(int nOffset);
  CTsrOutlineNode* FindCollapsedBlockInRange(int nFrom, int nTo, BOOL bForward);
  // The collapsed block whose box holds a client point, on nOffset's row.
  CTsrOutlineNode* HitTestCollapsedBlock(CPoint point, int nOffset);
  // The text of the collapsed block whose box is under a client point, at
  // most the collapsed tip length of it; with bTrim its leading blank lines go.
  BOOL GetCollapsedTextAtPoint(CPoint point, CString& strText, BOOL bTrim);
  // Removes the blank lines at the start of strText; the blanks that begin
  // its first line with other content stay.
  void TrimLeadingBlankLines(CString& strText);
  // From a row's line, visible row and start offset to the next visible row's;
  // the offset becomes -1 after the last row.
  void NextVisibleLine(int& nLine, int& nVisibleRow, int& nOffset);
  void RecalcHiddenRows(TSR_EDIT_OUTLINE_CHANGES& changes);

  // ---- outline commands and switches ---------------------------------------------
  CTsrOutlineNode* AddOutlineBlock(int nStart, int nEnd, int nNameOffset, BOOL bCollapsed, LPCTSTR lpszReplace);
  // nLine is 1-based and counts hidden lines.
  void ExpandBlocksOnLine(int nLine);
  void EnableOutlining(BOOL bEnable = TRUE);
  // -1 for either end stands for that end of the text.
  void UpdateOutliningRange(int nStart, int nEnd);
  void HideSelection();
  void ToggleOutliningExpansion();
  void StopHidingCurrent();
  void ToggleAllOutlining();
  void StartAutoOutlining();
  void StopOutlining();
  COutlineCasheManager& GetOutlineCache() { return m_OutlineCache; }
  CTsrOutlineNode& GetOutlineRoot() { return m_OutlineRoot; }
  CTsrOutlineParser* GetOutlineParser() const { return m_pOutlineParser; }

  // ---- markers -------------------------------------------------------------------
  // The list owns every marker added to it; a refused marker stays with the caller.
  // TRUE when a marker was added, FALSE when the row's markers of the type went
  // (or the type was refused).
  BOOL ToggleMarker(int nLine, DWORD dwMarkerType, DWORD_PTR dwData = 0, BOOL bRedraw = TRUE, UINT unPriority = 0);
  // nLine -1 stands for the caret's row.
  POSITION InsertMarker(CTsrEditMarker* pMarker, int nLine = -1, BOOL bRedraw = TRUE);
  // NULL when the type has a bit in TSR_MARKER_REFUSED.
  POSITION AddMarker(CTsrEditMarker* pMarker, BOOL bRedraw = TRUE);
  // Colours of -1 become the control's default colours of this moment.
  POSITION SetLineColorMarker(int nLine, COLORREF clrText, COLORREF clrBack, BOOL bWholeRow, int nLineCount,
                              DWORD dwMarkerType = TSR_MARKER_LINE_COLOR, UINT unPriority = 0);
  POSITION FindMarker(int nLine, CTsrEditMarker*& pMarker, DWORD dwTypes) const;
  // nLastRow -1 stands for nFirstRow.
  void GetMarkersInLines(int nFirstRow, CObList& lstMarkers, DWORD dwTypes, int nLastRow = -1) const;
  void GetMarkersInOrder(CObList& lstMarkers, DWORD dwTypes) const;
  BOOL DeleteMarkers(int nLine, DWORD dwTypes, BOOL bRedraw = TRUE);
  void DeleteMarker(POSITION pos);
  void DeleteAllMarkers(DWORD dwTypes = TSR_MARKER_ALL, BOOL bRedraw = TRUE);
  void DeleteAllMarkersNow();
  BOOL GoToNextMarker(DWORD dwTypes, BOOL bNext = TRUE);
  // nLine -1 repaints the margin's whole height.
  void RedrawMarkerLine(int nLine, BOOL bWholeRow = FALSE);

  // ---- colour model and language definitions ------------------------------------
  void SetWordColor(CString strWord, COLORREF clrText, COLORREF clrBack = static_cast<COLORREF>(-1),
                    BOOL bCaseSensitive = TRUE);
  POSITION AddColorBlock(CString strOpen, CString strClose, BOOL bWholeText = FALSE,
                         COLORREF clrText = static_cast<COLORREF>(-1), COLORREF clrBack = static_cast<COLORREF>(-1),
                         BOOL bCaseSensitive = FALSE, BOOL bWholeWord = FALSE);
  void AddEscapeSequence(LPCTSTR lpszSequence);
  BOOL IsEscapeSequenceAt(const CString& strText, int nPos, BOOL bForward);
  BOOL MatchEscapeSequence(const CString& strText, int nPos, const CString& strSequence, BOOL bForward);
  static BOOL MatchTextAt(const CString& strText, int nPos, const CString& str);
  void BuildColorAreas(CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&>& lstAreas, int nStart, int nEnd,
                       const TSR_EDIT_COLOR_BLOCK* pSkipBlock);
  BOOL FindOpenWholeTextBlock(int nOffset, TSR_EDIT_COLOR_BLOCK& block);
  int FindWholeTextBlockEnd(int nOffset, const TSR_EDIT_COLOR_BLOCK& block);
  BOOL FindEnclosingCharPair(int nOffset, wchar_t chOpen, wchar_t chClose, int& nOpenPos, int& nClosePos);
  // A stored (text, lighter text, back) triple as drawing colours: the lighter text
  // on a dark background when there is no back colour of its own, -1 as the defaults.
  void ResolveColors(COLORREF clrText, COLORREF clrTextLight, COLORREF clrBack, COLORREF& clrTextOut,
                     COLORREF& clrBackOut) const;
  static COLORREF ParseColorValue(CString strValue);

  // ---- painting, markers, clipboard, hyperlinks: the parts the above call ----------
  CFont* SelectTextFont(CDC* pDC, BOOL bHyperlink = FALSE);
  void ResetSideBarColors();
  COLORREF GetEditTextColor() const;
  COLORREF GetEditBackColor() const;
  static COLORREF LightenColor(COLORREF clr);
  void RedrawRow(int nOffset);
  void RedrawRowsFrom(int nOffset);
  // Unscrolled text coordinates to client coordinates.
  void PointDocToClient(CPoint& point) const;
  void RectDocToClient(CRect& rect) const;
  // A character of the painted text is selected: by offset in a stream
  // selection, by its cell (x, row top, cell width) in a column selection,
  // whose rectangle then becomes the part of it that the cell covers.
  BOOL IsCharSelected(int nOffset, CPoint ptChar, CRect& rectColumnSel, int nCharWidth) const;
  // Colours of the first line-colour marker over a document row, and of the
  // first offset-range marker over an offset, in the list's order.
  BOOL GetLineColorMarkerColors(int nRow, COLORREF& clrText, COLORREF& clrBack) const;
  BOOL GetRangeColorMarkerColors(int nOffset, COLORREF& clrText, COLORREF& clrBack) const;
  // Colours the rest of a row behind its text for whole-row line-colour markers.
  void FillLineColorTail(CDC* pDC, int nRow, CRect rect);
  void SetLineNumbersMargin(BOOL bShow = TRUE, int nMinWidth = 40);
  void CreateHyperlinkFont();
  void DeleteHyperlinkFont();
  BOOL CopyTextToClipboard(LPCTSTR lpszText, int nLength = -1);
  // The same for text that may lie in two pieces, the control's own for one.
  BOOL CopyTextToClipboard(const TextView& text);
  // A left press on the selection drags it away: runs the drag loop and what
  // follows a drop. The press handler then treats a press released where it
  // began as a click inside the selection.
  void DragSelectedText();
  // Hands one format of the text to the open clipboard; the block, or null.
  HGLOBAL SetClipboardText(LPCTSTR lpszText, UINT nFormat, int nLength, BOOL bAnsi);
  HGLOBAL SetClipboardText(const TextView& text, UINT nFormat, BOOL bAnsi);
  // The text in a new block: wchar_t units (or ANSI bytes) and a zero, line
  // feeds as CR LF when asked; null when memory or the conversion fails.
  HGLOBAL TextToGlobalMemory(LPCTSTR lpszText, int nLength, BOOL bCRLF, BOOL bAnsi);
  HGLOBAL TextToGlobalMemory(const TextView& text, BOOL bCRLF, BOOL bAnsi);
  BOOL GetCurrentLineText(CString& strText);
  BOOL InsertFromDataObject(COleDataObject* pDataObject, int nOffset, BOOL bRedraw, BOOL bEmptyUndo, BOOL bShiftMarkers,
                            BOOL bLinkNext);
  void ExportToHtml(CString& strHtml);
  static CString MakeHtmlFontTag(COLORREF clr);
  void ExportToRtf(CString& strRtf);
  void BuildRtfBody(CString& strBody, CArray<COLORREF, COLORREF>& arrColors);
  int GetRtfColorIndex(COLORREF clr, CArray<COLORREF, COLORREF>& arrColors);
  // The links of the last paint, in text order.
  const CArray<TSR_EDIT_HYPERLINK_DEF, TSR_EDIT_HYPERLINK_DEF&>& GetVisibleHyperlinks() const {
    return m_arrVisibleHyperlinks;
  }
  // The tooltip control of the window; null when none could be made.
  CToolTipCtrl* GetToolTipCtrl() const { return m_pToolTip; }
  void AddVisibleHyperlink(const CString& strLink, int nOffset);
  void ClearVisibleHyperlinks();
  int FindHyperlinkIndex(int nOffset) const;
  // The hot link's tip: the link and how to follow it; FALSE and empty
  // without one.
  BOOL GetHyperlinkToolTip(CString& strTip);
  void PopToolTip();
  BOOL LoadText(CFile* pFile);
  BOOL SaveText(CFile* pFile);

protected:
  // ---- text bookkeeping: every change of the text goes through these --------------
  void TextInsert(int nPos, const CString& strText);
  void TextDelete(int nPos, int nCount);
  void TextSetAt(int nPos, wchar_t ch);
  void TextAssign(const CString& strText);
  // InsertText and WM_SETTEXT on a string the caller gives away: a file's
  // text is the largest string the control ever gets, and a copy of it
  // costs more than the rest of the insertion.
  BOOL InsertTakenText(CString strText, int nOffset, BOOL bRedraw, BOOL bEmptyUndo, BOOL bShiftMarkers, BOOL bLinkNext);
  // Without bInsert the text is emptied only, as by a null WM_SETTEXT.
  void SetTakenText(CString strText, BOOL bInsert = TRUE);
  // The line-feed index, re-made when the text changed behind its back.
  const LineStartIndex& Lines();
  // The start of nFrom's row and the end of nTo's row, every line feed
  // counted.
  std::pair<int, int> RowsAround(int nFrom, int nTo);
  // The rows as shown: with bSkipHidden and outlining on, the line feeds of
  // the outermost collapsed blocks are hidden and their blocks shown as
  // boxes; otherwise every line feed starts a row.
  const VisibleRows& ShownRows(BOOL bSkipHidden = TRUE);

  // Reports a refused operation, then answers FALSE for the caller's return.
  BOOL Fail(DWORD dwOperation) {
    OnFailedOperation(dwOperation);
    return FALSE;
  }

  void InitControl();
  // The tooltip control of the window and what the control asks of it.
  void CreateToolTip();
  void DestroyToolTip();
  void RelayToolTipEvent(MSG* pMsg);
  void SetToolTipRect(int cx, int cy);
  // Width of a symbol's image in the symbol image list.
  int GetSymbolImageWidth(const TSR_EDIT_SYM_DEF& symbol);
  // The completion list after a typed trigger character; nothing, not even
  // a beep, when there is nothing to show.
  void ShowIntelliSenseAfterChar();
  // Closes an open completion or symbol list: at once, or once the message
  // at hand is done with.
  void CloseIntelliSenseWnd(BOOL bAtOnce);
  // The caret's place on the screen, where both lists open.
  CPoint CaretScreenPoint();
  // The list pop-up both lists share, with their own pictures and list class.
  BOOL ShowListWnd(CObList& lstItems, CPoint ptScreen, CImageList* pImages, const CRuntimeClass* pListClass);
  void InvalidateAll();
  BOOL HasFocusOrPopup() const;
  void MoveSystemCaret(CPoint pt);
  int VisibleRowOfOffset(int nOffset);
  void RecalcFirstVisibleRow();
  int HiddenLineFeedsBefore(int nOffset);
  BOOL HasCollapsedBlocks();
  // A character replaced in overwrite mode: shifts nothing, but may open or
  // close a block, or turn a hidden line feed into a letter.
  void UpdateOutlineOnReplace(int nOffset, wchar_t chReplaced);
  // Line-number margin width recomputed; the layout follows when it changed.
  BOOL MarginCheck();
  void RedrawTextArea();
  void RedrawWhole();
  void ClampSelectionToText();
  void PlaceCaretAfterScroll();
  BOOL IsPopupMenuActive() const;

  // ---- message handlers ----------------------------------------------------------
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnSysColorChange();
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnNcPaint();
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipGetDispInfo(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  afx_msg void OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
  afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUpdateToolTips(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // ---- fields, in declaration order ------------------------------------------------
  CToolTipCtrl* m_pToolTip = nullptr;
  CString m_strWordDelimiters;
  CString m_strSpecialDelimiters;
  CString m_strBlankChars;
  CString m_strIntelliSenseChars;
  CString m_strIndentChars;
  CString m_strLineContinuationChars;
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrBackSel = static_cast<COLORREF>(-1);
  COLORREF m_clrBackSelInactive = static_cast<COLORREF>(-1);
  COLORREF m_clrTextSel = static_cast<COLORREF>(-1);
  COLORREF m_clrTextSelInactive = static_cast<COLORREF>(-1);
  COLORREF m_clrBackOutline = static_cast<COLORREF>(-1);
  COLORREF m_clrLineOutline = static_cast<COLORREF>(-1);
  COLORREF m_clrBackLineNumbers = static_cast<COLORREF>(-1);
  COLORREF m_clrTextLineNumbers = static_cast<COLORREF>(-1);
  COLORREF m_clrBackMarkerBar = static_cast<COLORREF>(-1);
  BOOL m_bCRLFOnCopy = TRUE;
  int m_nLineSpacing = 1;
  int m_nMarkerMarginWidth = 20;
  int m_nMinLineNumbersWidth = 40;
  int m_nOutlineMarginWidth = 20;
  int m_nIndentSize = 4;
  int m_nTabSize = 4;
  int m_nRightScrollShare = 15;
  int m_nLeftScrollMargin = 2;
  int m_nAutoScrollInterval = 100;
  BOOL m_bCopyWholeText = FALSE;
  BOOL m_bCopyLine = FALSE;
  int m_nDlgCode = DLGC_WANTALLKEYS;
  BOOL m_bAutoIndent = TRUE;
  BOOL m_bSaveAsUnicode = FALSE;
  // The page LoadText found ANSI bytes in, for SaveText to write them again.
  UINT m_nAnsiCodePage = CP_ACP;
  BOOL m_bRTFOnCopy = FALSE;
  CList<TSR_EDIT_SYM_DEF, TSR_EDIT_SYM_DEF&> m_lstSymbols;
  BOOL m_bSymbolsOn = FALSE;
  BOOL m_bHyperlinkHighlight = TRUE;
  COLORREF m_clrHyperlink = static_cast<COLORREF>(-1);
  CStringList m_lstURLPrefixes;
  GapBuffer m_strText;
  BOOL m_bModified = FALSE;
  int m_nMaxLineLength = 2048;
  BOOL m_bReadOnly = FALSE;
  int m_nLastKey = -1;
  int m_nPrevKey = -1;
  HFONT m_hFont = nullptr;
  CFont m_fontHyperlink;
  int m_nLineHeight = 0;
  int m_nMaxCharWidth = 0;
  int m_nAveCharWidth = 0;
  CRect m_rectText;
  int m_nCaretOffset = 0;
  CPoint m_ptCaret;
  int m_nSelAnchor = -1;
  int m_nSelEnd = -1;
  BOOL m_bColumnSelection = FALSE;
  // Corners of a column selection; cleared with every selection.
  CPoint m_ptColumnSelStart{-1, -1};
  CPoint m_ptColumnSelEnd{-1, -1};
  BOOL m_bLineNumbersShown = FALSE;
  BOOL m_bOutlineMarginShown = FALSE;
  int m_nLineNumbersWidth = 40;
  int m_nFirstVisibleColumn = 0;
  int m_nFirstVisibleRow = 0;
  int m_nHiddenRowsAbove = 0;
  int m_nTopRowOffset = 0;
  // While a page prints: the page's last offset, -1 for the text's end.
  int m_nLastDrawnRow = 0;
  int m_nRowCount = 0;
  int m_nHiddenRowCount = 0;
  int m_nHorzScrollRange = 0;
  int m_nVertScrollRange = 0;
  int m_nWheelLines = 1;
  BOOL m_bExtraPage = TRUE;
  int m_nCaretRow = 0;
  int m_nCaretColumn = 0;
  int m_nDropOffset = -1;
  // Length of the text the last drop into this control left there (a row
  // break may have grown it).
  int m_nDropLength = 0;
  CPoint m_ptKeptCaret;
  int m_nLastDragOffset = -1;
  int m_nRememberedColumn = 0;
  BOOL m_bOwnDragRunning = FALSE;
  UINT_PTR m_nAutoScrollTimer = static_cast<UINT_PTR>(-1);
  // A press on a selected collapsed box, whose drag waits for the mouse to
  // move away from the press point.
  BOOL m_bBoxDragPending = FALSE;
  CPoint m_ptBoxPress;
  int m_nTabWidth = 0;
  BOOL m_bKeepTabs = TRUE;
  CMap<wchar_t, wchar_t&, int, int> m_mapCharWidth;
  CTsrEditCtrlDropTarget m_DropTarget;
  BOOL m_bToolTipsOn = FALSE;
  CString m_strTipText;
  BOOL m_bTipDismissed = FALSE;
  int m_nMaxTipWidth = -1;
  CTsrIntelliSenseWnd* m_pIntelliSenseWnd = nullptr;
  CImageList* m_pIntelliSenseImageList = nullptr;
  CFont* m_pIntelliSenseFont = nullptr;
  BOOL m_bPopupActive = FALSE;
  CList<TSR_EDIT_UNDO_ACTION*, TSR_EDIT_UNDO_ACTION*> m_lstUndo;
  int m_nUndoLimit = 300;
  POSITION m_posUndo = nullptr;
  POSITION m_posSaved = nullptr;
  BOOL m_bSavedPosSet = FALSE;
  DWORD m_dwLastUndoReason = 0;
  BOOL m_bNoMerge = FALSE;
  BOOL m_bNothingToRedo = FALSE;
  BOOL m_bNothingToUndo = FALSE;
  BOOL m_bUndoPhase = TRUE;
  // The saved text can no longer be reached by undo or redo, so neither may
  // clear the modified flag before the next save.
  BOOL m_bSavePointLost = FALSE;
  CMap<CString, LPCTSTR, TSR_EDIT_SYNTAX_COLOR, TSR_EDIT_SYNTAX_COLOR&> m_mapWordColors;
  CList<TSR_EDIT_COLOR_BLOCK, TSR_EDIT_COLOR_BLOCK&> m_lstColorBlocks;
  CStringList m_lstEscapeSequences;
  int m_nMaxDelimiterLength = 4;
  CObList m_lstMarkers;
  // While set, text changes leave the markers where they are, and the undo
  // records they make replay so: a marker record of the step moves them.
  BOOL m_bMarkersHeld = FALSE;
  // While set, markers that rows take with them are handed here, not deleted.
  std::vector<CTsrEditMarker*>* m_pMarkerKeeper = nullptr;
  BOOL m_bGradientMarkers = FALSE;
  CImageList* m_pSymbolImageList = nullptr;
  CTsrOutlineNode m_OutlineRoot;
  CTsrOutlineNode* m_pHotOutlineNode = nullptr;
  COutlineCasheManager m_OutlineCache;
  CTsrOutlineParser* m_pOutlineParser = nullptr;
  // Set by the owning view before anything reads it; FALSE until then.
  BOOL m_bOutlineOnTheFly = FALSE;
  BOOL m_bOutlining = FALSE;
  BOOL m_bAutoOutlining = FALSE;
  int m_nCollapsedTipLength = 512;
  BOOL m_bHyperlinksOn = FALSE;
  CArray<TSR_EDIT_HYPERLINK_DEF, TSR_EDIT_HYPERLINK_DEF&> m_arrVisibleHyperlinks;
  int m_nCaretHyperlink = -1;
  int m_nHotHyperlink = -1;
  CFont* m_pPrinterFont = nullptr;
  CFont* m_pSavedFont = nullptr;
  // The printer font that printing made, alive until printing ends.
  std::unique_ptr<CFont> m_pOwnedPrinterFont;
  BOOL m_bDarkBackground = FALSE;
  COLORREF m_clrHyperlinkLight = static_cast<COLORREF>(-1);
  BOOL m_bIntelliSenseEnabled = FALSE;
  BOOL m_bOwnBorder = FALSE;
  BOOL m_bReplacingTypedChar = FALSE;

private:
  // ---- selection and indentation ----------------------------------------------------
  // The selection, the column flag and its corners cleared; the whole control
  // redrawn when asked.
  void ClearSelection(BOOL bRedraw);
  void StopAutoScroll();
  // The margin rule of the presses: a point left of the text area lands one
  // pixel inside it. The offset under it, inside the text area, or -1.
  int HitTestPress(CPoint point);
  // One row of IndentText, its first non-blank at nPos: the characters
  // inserted (positive) or removed (negative), with the row's string stored
  // or replayed.
  int IndentRow(int nPos, int nIndex, const CString& strIndent, CStringArray& arrRows, BOOL bUseStoredStrings);
  int UnindentRow(int nRowStart, int nPos, int nIndex, CStringArray& arrRows, BOOL bUseStoredStrings);
  void DeleteIndentChars(int nPos, int nCount);

  // Some escape sequence ends at nPos of the text.
  BOOL EscapeSequenceEndsAt(std::wstring_view text, size_t nPos) const;
  // The colour blocks read over [nStart, nEnd], as BuildColorAreas reads them,
  // their areas appended to pAreas when given. The result is the whole-text
  // block whose area runs on past nEnd, its close not found before; nullptr
  // when the range ends outside every block that spans rows. The reading
  // begins at nReadFrom (nStart when -1), the characters before it only
  // looked at, and tells pMarks the places between blocks it passes.
  const TSR_EDIT_COLOR_BLOCK* ScanColorBlocks(CList<TSR_EDIT_COLOR_AREA, TSR_EDIT_COLOR_AREA&>* pAreas, int nStart,
                                              int nEnd, const TSR_EDIT_COLOR_BLOCK* pSkipBlock, int nReadFrom = -1,
                                              BlockScanMarks::Reading* pMarks = nullptr);
  // Everything that decides which colour block a character falls in, as one
  // string, and how far past a place between blocks the reading looks.
  std::wstring ColorBlockRules(int& nReach) const;

  // ---- positions ------------------------------------------------------------------------
  // The first visible column that brings a caret at x into view with the
  // scroll margins.
  int ScrollColumnFor(int x) const;
  // The offset that a click at client x nX, taken as if the view were not
  // scrolled sideways, finds on the row from nRowStart, whose top is
  // ptResult.y (the collapsed boxes are laid out there). ptResult.x gets the
  // left edge of what it finds, -1 on an empty row.
  int HitTestRow(int nRowStart, int nX, CPoint& ptResult);

  // ---- markers ---------------------------------------------------------------------------
  // The markers through the change the record describes, or back.
  void MoveMarkersThrough(TSR_EDIT_UNDO_MARKER_DATA& data, BOOL bUndo);
  // The marker is deleted for good: no marker record may name it any more.
  void ForgetMarker(const CTsrEditMarker* pMarker);

  // ---- find and replace ------------------------------------------------------------------
  // A non-empty selection that is an occurrence of lpszFind, its neighbours
  // word delimiters when whole words are asked for.
  BOOL IsSelectionOccurrence(LPCTSTR lpszFind, BOOL bMatchCase, BOOL bWholeWord) const;
  // The selection replaced as one undo step and the replacement selected;
  // FALSE when a permission hook refused the deletion or the insertion.
  BOOL ReplaceSelection(LPCTSTR lpszReplace);

  // ---- outline bookkeeping ------------------------------------------------------------
  // Sets the visible rows from the outermost collapsed blocks of the tree;
  // TRUE when every span is its block's range, none cut to the text or left out.
  BOOL CollectCollapsedSpans(VisibleRows& rows);
  // The spans were made from this tree and describe the text as it was
  // nTextEdits changes of the line-feed index ago.
  BOOL SpansInStep(unsigned nTextEdits);
  // An edit moves the spans as it moves the nodes, instead of a walk over the
  // whole tree; a deletion that reaches into a span leaves them to be remade.
  void ShiftSpansOnInsert(int nPos, int nCount);
  void ShiftSpansOnDelete(int nFrom, int nTo);
  // A re-read of part of the text sets again only the spans where the tree
  // changed.
  void UpdateSpansOnReparse(const TSR_EDIT_OUTLINE_CHANGES& changes);
  int HiddenLineFeedsInTree();
  // Sets the hidden row count from the tree; TRUE when it changed.
  BOOL SyncHiddenRows();
  // Scroll bars and the rows of the view's top after the hidden rows changed.
  void AfterHiddenRowsChanged();
  // The deletion whose tree change waits for the text to be cut.
  void FinishPendingDelete();
  BOOL CanReparse(int nOffset, int nCount) const;
  void ReparseOutline(int nOffset, int nCount, BOOL bRedraw);
  // The selection as an inclusive range inside the text; FALSE without one.
  BOOL GetOutlineSelection(int& nStart, int& nEnd) const;
  // Opens the collapsed blocks that hide a character of [nStart, nEnd), or
  // for an empty range a caret at nStart, so that what a find or a jump
  // selects is on screen; TRUE when any block opened.
  BOOL ExpandBlocksHolding(int nStart, int nEnd);

  // In the checked build, the structures the edit changed check themselves:
  // the line index and the row widths against the text, the visible rows
  // against the tree.
  // Both throw std::logic_error naming what is broken.
  void CheckLineIndex();
  void CheckVisibleRows();

  LineStartIndex m_lineIndex;
  // Kept with the edits once asked for: the horizontal scroll range.
  RowWidths m_rowWidths;
  BOOL m_bRowWidthsKnown = FALSE;
  // The row measured last, in steps: caret points and clicks on it; and
  // the row whose columns were counted last.
  RowPrefixWidths m_rowPrefixWidths;
  RowPrefixWidths m_rowPrefixColumns;
  // Places between colour blocks read so far: where the block open above a
  // screen is looked for when several kinds of blocks span rows.
  BlockScanMarks m_blockScanMarks;
  // Moved with the edits, remade when the tree changed: row arithmetic asks
  // for the visible rows on every call.
  VisibleRows m_visibleRows{m_lineIndex};
  // Every line feed visible: the rows with outlining off.
  VisibleRows m_allRows{m_lineIndex};
  BOOL m_bSpansBuilt = FALSE;
  // Every span is its node's range: none was cut to the text or left out.
  BOOL m_bSpansExact = FALSE;
  unsigned m_nSpansTreeVersion = 0;
  unsigned m_nSpansTextVersion = 0;
  std::unique_ptr<TSR_EDIT_OUTLINE_CHANGES> m_pPendingDelete;
};

// Takes the first element <lpszName>...</lpszName> out of strText, counting the
// elements of the same name inside it, and hands out its content without the
// surrounding blanks, read as a character list when asked. Without a closed
// element nothing changes, strValue included.
BOOL ExtractTag(CString& strText, LPCTSTR lpszName, CString& strValue, BOOL bCharList = FALSE);
