// The view of one document in its tab: an edit view that sets up its
// control, colours it by the language of the document's extension, builds
// the editor font from the settings, keeps the document's modified mark in
// step, fills the caret-position pane and names the undo steps.
#pragma once

#include <string>

#include "app/LanguageManager.h"
#include "app/TextFileBase.h"
#include "editctrl/TsrEditView.h"
#include "platform/base/Launch.h"
#include "platform/ui/ImageList.h"

class CCustomEditCtrl;
class CTsrRibbonComboBox;
class CUndoButton;

class CTessarineView : public CTsrEditView {
  DECLARE_DYNCREATE(CTessarineView)

public:
  CTessarineView() = default;
  ~CTessarineView() override;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  // The control paints itself.
  void OnDraw(CDC* pDC) override;
  void OnTextNotFound(LPCTSTR lpszFind) override;
  CTsrEditCtrl* CreateEdit() override;

  // Empties the control's colour model and turns margin breakpoints off.
  virtual void ClearLanguage();
  virtual void GetUndoActions(CStringList& lstActions);
  virtual void GetRedoActions(CStringList& lstActions);
  // The name of an undo reason (the type's low byte, its kind bits, is
  // ignored); FALSE and strName untouched for an unknown reason.
  virtual BOOL GetUndoActionName(DWORD dwUndoType, CString& strName);
  // The names of the steps undo (or redo) would replay, newest first.
  virtual void FillUndoActionList(CStringList& lstActions, BOOL bUndo);

  // The language of the document's extension, with this editor's switches
  // for it.
  void LoadLanguage();
  // The editor font from the settings Font/Name and Font/Size.
  void ApplyFontSettings();
  void LoadIntelliSenseImages();
  // The find box's first item becomes the shared find text.
  void InitFindTextFromCombo();
  // Undo (ID_EDIT_UNDO) or redo (ID_EDIT_REDO) nSteps times, stopping at the
  // first that fails.
  void UndoRedoSteps(UINT nCommandID, int nSteps);
  // As many steps as the undo drop-down's button chose, undo or redo by
  // its command; nothing without a button.
  void UndoRedoSteps(CUndoButton* pButton);

  // The find box's text becomes the last find text; a non-empty text moves
  // to the top of the box's list, once.
  static void TakeFindComboText(CTsrRibbonComboBox* pCombo, CString& strFindText);
  // The font height of a point size on a device of so many pixels per inch.
  static int FontHeight(long nPoints, int nPixelsPerInch) { return -static_cast<int>(nPoints * nPixelsPerInch / 72); }

  // What Run Script starts for a file of that language: the argument
  // vector and the file's folder. FALSE when nothing can run it; strProblem
  // then says why, or is empty where the command has nothing to do.
  static BOOL MakeRunScriptRequest(LANGUAGEID nLanguage, const CString& strPath, tsr::LaunchRequest& request,
                                   CString& strProblem);

  // The bytes of the exported HTML file: UTF-8, line ends as CR LF.
  static std::string MakeHtmlFileBytes(const CString& strHtml);
  // Writes the exported HTML to a file, whole or not at all; 0 or an errno
  // value.
  static int WriteHtmlFile(const CString& strPath, const CString& strHtml);

  // The view's control as the editor's own control.
  CCustomEditCtrl* GetCustomEdit() const;
  LANGUAGEID GetLanguageId() const { return m_nLanguageId; }
  CFont& GetEditFont() { return m_fontEdit; }
  const CImageList& GetIntelliSenseImages() const { return m_ilIntelliSense; }

  // The control's marker margin, where a right click opens the breakpoint menu.
  static constexpr int kMarkerMarginWidth = 20;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnUpdatePositionIndicator(CCmdUI* pCmdUI);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnEditToggleBookmark();
  afx_msg void OnEditNextBookmark();
  afx_msg void OnEditPreviousBookmark();
  afx_msg void OnEditClearAllBookmarks();
  afx_msg void OnUpdateEditClearAllBookmarks(CCmdUI* pCmdUI);
  afx_msg void OnEditIncreaseIndent();
  afx_msg void OnUpdateEditIncreaseIndent(CCmdUI* pCmdUI);
  afx_msg void OnEditDecreaseIndent();
  afx_msg void OnUpdateEditDecreaseIndent(CCmdUI* pCmdUI);
  afx_msg void OnOutlineHideSelection();
  afx_msg void OnUpdateOutlineHideSelection(CCmdUI* pCmdUI);
  afx_msg void OnOutlineToggleBlock();
  afx_msg void OnOutlineStopHiding();
  afx_msg void OnUpdateOutlineStopHiding(CCmdUI* pCmdUI);
  afx_msg void OnOutlineToggleAll();
  afx_msg void OnOutlineAutoStart();
  afx_msg void OnOutlineStop();
  afx_msg void OnUpdateOutlineStop(CCmdUI* pCmdUI);
  afx_msg void OnOutlineAuto();
  afx_msg void OnUpdateOutlineAuto(CCmdUI* pCmdUI);
  afx_msg void OnOutlineEnable();
  afx_msg void OnUpdateOutlineEnable(CCmdUI* pCmdUI);
  // Outlining on: the state of the commands that need nothing more.
  afx_msg void OnUpdateOutliningOn(CCmdUI* pCmdUI);
  afx_msg void OnEditLineNumbers();
  afx_msg void OnUpdateEditLineNumbers(CCmdUI* pCmdUI);
  afx_msg void OnEditClear();
  afx_msg void OnUpdateEditClear(CCmdUI* pCmdUI);
  afx_msg void OnToolsRunScript();
  afx_msg void OnUpdateToolsRunScript(CCmdUI* pCmdUI);
  afx_msg void OnEditFindNext();
  afx_msg void OnEditFindPrevious();
  // The find box's text, then a search for it with the shared flags.
  afx_msg void OnFindCombo();
  afx_msg void OnEditFindWord();
  // F3 and Shift+F3, the direction set: the find box's text, else the find
  // dialog's last one, searched for again; without either the find dialog.
  void FindAgain();
  afx_msg void OnEditHideToolTip();
  afx_msg void OnEditToggleBreakpoint();
  afx_msg void OnEditIntelliSense();
  afx_msg void OnUpdateEditIntelliSense(CCmdUI* pCmdUI);
  afx_msg void OnEditUnicode();
  afx_msg void OnUpdateEditUnicode(CCmdUI* pCmdUI);
  afx_msg void OnEditUtf8();
  afx_msg void OnUpdateEditUtf8(CCmdUI* pCmdUI);
  afx_msg void OnEditAscii();
  afx_msg void OnUpdateEditAscii(CCmdUI* pCmdUI);
  afx_msg void OnFileExport();
  afx_msg void OnEditGotoLine();
  void SetEncoding(TEXTENCODING nEncoding);
  void UpdateEncoding(CCmdUI* pCmdUI, TEXTENCODING nEncoding);
  DECLARE_MESSAGE_MAP()

  CFont m_fontEdit;
  CString m_strPositionFormat;
  LANGUAGEID m_nLanguageId = LANGUAGE_NONE;
  CImageList m_ilIntelliSense;
};
