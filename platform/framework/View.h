// CView: a window that shows a document inside a frame. It draws the document
// on the screen and on printed pages, and gets the commands first, before
// its document, when it is the frame's active view.
#pragma once

#include "platform/framework/CmdUI.h"
#include "platform/ui/Ui.h"

class CDocument;
class CFrameWnd;
struct CPrintInfo;

// Sent to a frame's views (and other children) once the document is loaded.
#define WM_INITIALUPDATE 0x0364
// The style of a view in its frame.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The frame around the view (its nearest frame parent), or null.
  CFrameWnd* GetParentFrame() const;

  // Draws the view's content, on the screen or a printed page.
  virtual void OnDraw(CDC* pDC) = 0;
  // After the document is loaded; the default asks for a repaint.
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // The view becomes (or stops being) its frame's active view; the active
  // view takes the keyboard.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

  // ---- printing: the print loop and preview call these ----------------------------------------
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  // The default draws the page with OnDraw.
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  // The print dialog (or the default printer when printing directly); FALSE
  // when cancelled. Built with the print loop.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);

  // The view, then its document.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Views live on the heap and go with their window.
  void PostNcDestroy() override;

protected:
  CView() = default;

  // The print loop over the printing operations above, and the preview of
  // it; built with the print loop.
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
  // A view is never split here, so the pane commands are disabled.
  afx_msg void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
  afx_msg void OnNextPaneCmd(UINT nID);

  CDocument* m_pDocument = nullptr;

  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};
