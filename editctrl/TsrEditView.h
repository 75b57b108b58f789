// The view that hosts one edit control over its whole client area: it turns
// the framework's edit commands into control operations, runs find and
// replace through one modeless find dialog, hands printing to the control
// and marks its document modified when the control reports a change. A
// derived view chooses the control's class through CreateEdit.
#pragma once

#include "editctrl/TsrEditCtrl.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/framework/View.h"

class CTsrEditView;

// ---- find values shared by every edit view of the process -------------------------
// The last dialog used in any view decides them; the application's find box
// and its search-again keys read and write them too.
// The message the find dialog reports its buttons and its closing with.
extern const UINT g_nFindReplaceMsg;
extern CString g_strEditLastFindText;
// The text the find dialog of any view last searched for. The application's
// search-again keys fall back on it when the find box is empty.
extern CString g_strEditDialogFindText;
extern CString g_strEditLastReplaceText;
// FR_DOWN, FR_MATCHCASE, FR_WHOLEWORD and the last button's bit, as the
// dialog last reported them; searching downwards at start.
extern DWORD g_dwEditFindFlags;
// A new dialog offers the selection or the word at the caret.
extern BOOL g_bEditFindTextFromEditor;

// The find dialog of one view. It goes with its window; going, it tells its
// view and gives the main window back its input.
class CTsrEditFindDlg : public CFindReplaceDialog {
public:
  CTsrEditFindDlg() = default;
  ~CTsrEditFindDlg() override;

  // The view that opened the dialog; null once that view is gone.
  CTsrEditView* m_pEditView = nullptr;
};

class CTsrEditView : public CView {
  DECLARE_DYNCREATE(CTsrEditView)
  friend class CTsrEditFindDlg;

public:
  ~CTsrEditView() override;

  // ---- printing: the control draws the pages ----------------------------------------
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  // One find, replace or replace-all by the flags' FR_ bits; FALSE when
  // nothing was found or replaced.
  virtual BOOL FindText(LPCTSTR lpszFind, DWORD dwFlags);
  // A search found nothing; the application's view tells the user.
  virtual void OnTextNotFound(LPCTSTR lpszFind);
  // The text a new find dialog offers: the selection on one row, else the
  // word at the caret; strFind stays as it is when neither is there.
  virtual void GetFindText(CString& strFind);
  // The control the view hosts, made at window creation.
  virtual CTsrEditCtrl* CreateEdit();

  CTsrEditCtrl* GetEditCtrl() const { return m_pEdit; }
  CTsrEditFindDlg* GetFindDialog() const { return m_pFindDlg; }
  // The document's archive goes to the control.
  void SerializeEdit(CArchive& ar);

protected:
  CTsrEditView() = default;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnDestroy();
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnEditSelectAll();
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  afx_msg void OnEditFind();
  afx_msg void OnEditReplace();
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditFindReplace(CCmdUI* pCmdUI);
  // A button of the find dialog, or a search again with the shared values
  // when the message carries no dialog record (lParam 0).
  afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditChange(WPARAM wParam, LPARAM lParam);

  CTsrEditCtrl* m_pEdit = nullptr;
  CTsrEditFindDlg* m_pFindDlg = nullptr;
  // While the find dialog is open the main window takes no input.
  BOOL m_bDisableMainWnd = TRUE;

  DECLARE_MESSAGE_MAP()

private:
  void OpenFindDialog(BOOL bFindOnly);
  // Gives the main window its input back.
  static void EnableMainWnd();
};
