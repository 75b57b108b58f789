// Commands go from the main frame to the active document window's view, its
// document, the child frame, the main frame and the application, in that
// order; update handlers along the same route say whether a command is
// enabled, checked or what it reads; a command they disable does not run.
#include "tests/platform/FrameworkFixture.h"

namespace fwtest {
namespace {

class CommandRoutingTest : public FrameworkTest {};

TEST_F(CommandRoutingTest, TheFirstLayerOnTheRouteThatHandlesACommandRunsIt) {
  CTextDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(main->MDIGetActive(), FrameOf(doc));
  struct Case {
    UINT id;
    const char* ran;  // null: nobody
  };
  const Case cases[] = {
      {kCmdAll, "view 40001"},        {kCmdFromDoc, nullptr},  // disabled by its update handler
      {kCmdFromChild, "child 40003"}, {kCmdFromMain, "main 40004"}, {kCmdFromApp, "app 40005"},
      {kCmdNobody, nullptr},          {kCmdPassOn, "view 40007"},   {kCmdRangeFirst + 4, "view 40014"},
      {kCmdRangeFirst + 3, nullptr},  // the range's update handler disables odd ids
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Log().clear();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    if (c.ran) EXPECT_EQ(Log(), std::vector<std::string>{c.ran});
    else EXPECT_TRUE(Log().empty()) << Log().front();
  }
}

TEST_F(CommandRoutingTest, WithoutADocumentWindowTheFrameAndTheApplicationStillHandle) {
  struct Case {
    UINT id;
    const char* ran;
  };
  const Case cases[] = {
      {kCmdAll, "main 40001"}, {kCmdFromDoc, "app 40002"}, {kCmdFromChild, "main 40003"}, {kCmdFromApp, "app 40005"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Log().clear();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    EXPECT_EQ(Log(), std::vector<std::string>{c.ran});
  }
}

TEST_F(CommandRoutingTest, UpdateHandlersSetEnablingChecksAndTexts) {
  NewDoc();
  struct Case {
    UINT id;
    BOOL disableIfNoHandler;
    BOOL enabled;
    int check;
    bool radio;
    const wchar_t* text;  // null: no text set
  };
  const Case cases[] = {
      {kCmdAll, TRUE, TRUE, 1, false, nullptr},
      {kCmdFromDoc, TRUE, FALSE, 0, false, nullptr},
      {kCmdFromChild, TRUE, TRUE, 0, false, L"Child text"},
      {kCmdFromMain, TRUE, TRUE, 0, false, nullptr},  // a handler and no update handler
      {kCmdFromApp, TRUE, TRUE, 0, false, nullptr},
      {kCmdNobody, TRUE, FALSE, 0, false, nullptr},  // "disable if no handler"
      {kCmdNobody, FALSE, TRUE, 0, false, nullptr},  // as the status bar asks
      {kCmdPassOn, TRUE, TRUE, 1, false, nullptr},   // the view let the document answer
      {kCmdUpdateOnly, TRUE, TRUE, 1, true, nullptr},
      {kCmdRangeFirst, TRUE, TRUE, 0, false, nullptr},
      {kCmdRangeFirst + 1, TRUE, FALSE, 0, false, nullptr},
      {ID_NEXT_PANE, TRUE, FALSE, 0, false, nullptr},  // no view is split
      {ID_PREV_PANE, FALSE, FALSE, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " disable-if-no-handler " << c.disableIfNoHandler);
    const tsr::CommandUIState s = tsr::QueryCommandUI(main, c.id, c.disableIfNoHandler);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.check, c.check);
    EXPECT_EQ(s.radio, c.radio);
    EXPECT_EQ(s.textSet, c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(s.text, CString(c.text));
    }
  }
  EXPECT_TRUE(Log().empty()) << "asking runs no command";
}

TEST_F(CommandRoutingTest, CommandsFollowTheActiveDocumentWindow) {
  CTextDoc* first = NewDoc();
  CTextDoc* second = NewDoc();
  ASSERT_EQ(main->MDIGetActive(), FrameOf(second));
  EXPECT_EQ(main->GetActiveDocument(), second);
  FrameOf(first)->MDIActivate();
  EXPECT_EQ(main->GetActiveDocument(), first);
  EXPECT_EQ(main->GetActiveFrame(), FrameOf(first));
  EXPECT_TRUE(FrameOf(first)->IsWindowVisible()) << "the plain client shows the active window";
  EXPECT_FALSE(FrameOf(second)->IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), ViewOf(first)) << "the active window's view takes the keyboard";
  // A click into the other view is what a person does to switch.
  FrameOf(second)->MDIActivate();
  EXPECT_EQ(main->GetActiveDocument(), second);
  EXPECT_EQ(CWnd::GetFocus(), ViewOf(second));
}

TEST_F(CommandRoutingTest, TheMainTitleNamesTheActiveDocumentUnlessItsWindowIsMaximised) {
  CTextDoc* doc = NewDoc();
  CString title;
  main->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Wendlemar - Wendlemar1"));
  doc->SetTitle(L"Renamed");
  main->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Wendlemar - Renamed"));
  FrameOf(doc)->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Renamed"));
  // Maximising tells the frame nothing; idle time brings its title up to date.
  main->MDIMaximize(FrameOf(doc));
  tsr::headless::Idle();
  main->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Wendlemar")) << "a maximised child shows its document in the frame's own bar";
}

}  // namespace
}  // namespace fwtest
