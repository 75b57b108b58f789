// An application on the kit for tests: a main frame with the ribbon of the
// program's layout, a status bar and document tabs in tab groups, and
// documents whose views handle a few of the ribbon's commands. Who ran what
// goes to a log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/framework/Framework.h"
#include "platform/kit/Kit.h"
#include "tests/support/MdiAppFixture.h"

namespace kittest {

// Ids of the layout and the frame.
enum : UINT {
  kFindCombo = 1080,
  kEncodingUnicode = 32847,
  kEncodingUtf8 = 32855,
  kEncodingAscii = 32856,
  kFullScreen = 32902,
  kNewVertGroup = 32838,
  kNewHorzGroup = 32839,
  kMovePrev = 32840,
  kMdiCancel = 32841,
  kMoveNext = 32842,
  kWindowManager = 32825,
  kPositionPane = 108,
  kLineNumbers = 32961,
};

std::vector<std::string>& Log();

class CKitDoc : public CDocument {
  DECLARE_DYNCREATE(CKitDoc)
};

class CKitView : public CView {
  DECLARE_DYNCREATE(CKitView)
public:
  void OnDraw(CDC*) override {}
  UINT encoding = kEncodingUtf8;
  BOOL lineNumbers = FALSE;
  CString position = L"Ln    1, Col    1";

protected:
  afx_msg void OnEditPaste() { Log().push_back("view paste"); }
  afx_msg void OnEditCopy() { Log().push_back("view copy"); }
  afx_msg void OnEncoding(UINT nID) {
    encoding = nID;
    Log().push_back("view encoding " + std::to_string(nID));
  }
  afx_msg void OnUpdateEncoding(CCmdUI* pCmdUI) { pCmdUI->SetCheck(pCmdUI->m_nID == encoding); }
  afx_msg void OnLineNumbers() { lineNumbers = !lineNumbers; }
  afx_msg void OnUpdateLineNumbers(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(lineNumbers);
    pCmdUI->SetText(lineNumbers ? L"Hide line numbers" : L"Line numbers");
  }
  afx_msg void OnFindCombo();
  afx_msg void OnUpdatePosition(CCmdUI* pCmdUI) {
    pCmdUI->Enable();
    pCmdUI->SetText(position);
  }
  DECLARE_MESSAGE_MAP()
};

class CKitChildFrame : public CTsrMDIChildWnd {
  DECLARE_DYNCREATE(CKitChildFrame)
public:
  // Asks to be maximised, always, as the program's document windows do.
  void ActivateFrame(int) override { CTsrMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED); }
};

class CKitMainFrame : public CTsrMDIFrameWnd {
  DECLARE_DYNCREATE(CKitMainFrame)
public:
  CTsrRibbonBar ribbon{TRUE};
  CTsrStatusBar status;
  // The menus shown for tabs: 132 or 133 and the ids left in them.
  BOOL OnShowMDITabContextMenu(CPoint point, DWORD dwAllowedItems, BOOL bTabDrop) override;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnFullScreen() { ToggleFullScreen(); }
  afx_msg void OnNewVert() { CreateNewTabGroup(TRUE); }
  afx_msg void OnNewHorz() { CreateNewTabGroup(FALSE); }
  afx_msg void OnMoveNext() { MoveToAdjacentTabGroup(TRUE); }
  afx_msg void OnMovePrev() { MoveToAdjacentTabGroup(FALSE); }
  afx_msg void OnWindowManager() { Log().push_back("main windows dialog"); }
  afx_msg void OnUpdatePosition(CCmdUI* pCmdUI) {
    pCmdUI->Enable();
    pCmdUI->SetText(L"");
  }
  DECLARE_MESSAGE_MAP()
};

class CKitApp : public CWinApp, public CTsrWorkspace {
public:
  CKitApp() : CWinApp(L"Wendlemar") {}
};

class KitTest : public tsr::test::MdiAppTest<CKitApp, CKitMainFrame, CKitDoc, CKitChildFrame, CKitView> {
protected:
  KitTest() : MdiAppTest("tsr-kit") {}
  void SetUp() override {
    Log().clear();
    MdiAppTest::SetUp();
  }

  HWND ChildOf(CDocument* doc) const;
  CTsrMDIClientArea& Tabs() const { return *main->GetClientArea(); }
  CTsrRibbonBaseElement* Element(UINT id, BOOL visibleOnly = TRUE) const {
    return main->ribbon.FindByID(id, visibleOnly);
  }
  CString MainTitle() const;
};

}  // namespace kittest
