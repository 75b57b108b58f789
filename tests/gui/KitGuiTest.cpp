// The kit's bars on a real display: a frame with a ribbon of two panels, a
// status bar of three panes and two documents as tabs. A click on a ribbon
// button and a choice in its combo box run their commands; a new vertical
// group shows the two documents side by side; full screen and back puts the
// window where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"
#include "platform/kit/Kit.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

// Drives an MDI frame built from the kit's ribbon, status bar and tabbed groups with real pointer
// and key events, and checks what the frame's handlers record. The ribbon layout's button and
// combo ids reach handlers through the message map, and each handler appends a line to one shared
// log. SetUp clears that log, and the tests read it after gui::Perform has sent the events. Before
// each test the fixture builds the frame with two maximized documents, each filled by a white
// page, and shows it. TearDown destroys the frame, deletes the pages and waits until no native
// top-level window is left.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Must equal the combo's id in kLayout: the ON_COMMAND entry and every FindByID lookup rely on the
// two matching.
constexpr UINT kFindCombo = 1080;
// Neither this id nor kFullScreen is in the ribbon; the tests send them as WM_COMMAND, and
// OnCreate registers kFullScreen with SetFullScreenCommand.
constexpr UINT kNewVertGroup = 32838;
constexpr UINT kFullScreen = 32902;

// LoadFromText reads this in OnCreate. The first test finds the Paste button by ID_EDIT_PASTE, so
// the number on that line has to be that command's id.
const char kLayout[] = R"(category "Home"
    panel "Clipboard"
        button 57637 "Paste" large
        button 57634 "Copy"
    panel "Find"
        combo 1080 width 160
            item "alpha"
            item "beta"
)";

// A document's window: white, so that it shows where it is.
class CPage : public CWnd {
protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPage, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

class CGuiKitFrame : public CTsrMDIFrameWnd {
public:
  CTsrRibbonBar ribbon{TRUE};
  CTsrStatusBar status;
  // With a history, each text searched goes to the top of the box's list,
  // as the editor keeps its find box.
  bool keepHistory = false;

protected:
  // Returning -1 fails creation, so LoadFrame in SetUp returns false and its ASSERT stops the
  // test. The ribbon and status bar are made after the base frame exists, because it is their
  // parent.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CTsrMDIFrameWnd::OnCreate(cs) == -1) return -1;
    if (!ribbon.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59398) || !ribbon.LoadFromText(kLayout)) return -1;
    // Three panes; the first test expects exactly three texts, the first being "Ready".
    static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    if (!status.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 59393) || !status.SetIndicators(panes, 3)) return -1;
    CTsrMDITabParams params;
    params.m_style = 4;
    params.m_bActiveTabCloseButton = TRUE;
    params.m_bDocumentMenu = TRUE;
    // Gives the tab row above the active document whose edges the tests measure through
    // KitTabRows.
    EnableMDITabbedGroups(TRUE, params);
    SetFullScreenCommand(kFullScreen);
    return 0;
  }
  afx_msg void OnPaste() { Log().push_back("paste"); }
  afx_msg void OnCopy() { Log().push_back("copy"); }
  // Logs the combo's edit text as it is when the command runs, or "?" if the lookup fails. With a
  // history, an equal entry is removed before the insert, so each text appears once. For example
  // alpha, beta, then gamma, delta, gamma gives gamma, delta, alpha, beta.
  afx_msg void OnFind() {
    auto* combo = DYNAMIC_DOWNCAST(CTsrRibbonComboBox, ribbon.FindByID(kFindCombo));
    Log().push_back("find " + (combo ? combo->GetEditText().ToUtf8() : std::string("?")));
    // Without a history only the log changes, so the list keeps the two layout items the
    // chosen-item test picks from.
    if (!keepHistory || !combo) return;
    const CString text = combo->GetEditText();
    if (const int at = combo->FindItem(text); at >= 0) combo->DeleteItem(at);
    combo->InsertItem(0, text);
    combo->SelectItem(0);
  }
  // TRUE makes the new group vertical; the test then expects two tab rows beside each other.
  afx_msg void OnNewVert() { CreateNewTabGroup(TRUE); }
  afx_msg void OnFullScreen() { ToggleFullScreen(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGuiKitFrame, CTsrMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(kFindCombo, OnFind)
ON_COMMAND(kNewVertGroup, OnNewVert)
ON_COMMAND(kFullScreen, OnFullScreen)
END_MESSAGE_MAP()

class GuiKit : public ::testing::Test {
protected:
  // The log is a static that outlives each test, so it is cleared here before any handler can run.
  void SetUp() override {
    Log().clear();
    frame = new CGuiKitFrame;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    // A fixed rectangle, so the full-screen test can compare the restored frame with it exactly.
    frame->MoveWindow(40, 30, 760, 520);
    // The second document is activated last and so ends up active; the first test expects it
    // visible and the first one hidden.
    for (const wchar_t* title : {L"first.ps1", L"second.ps1"}) {
      auto* child = new CTsrMDIChildWnd;
      ASSERT_TRUE(
          child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, frame));
      auto* page = new CPage;
      // AFX_IDW_PANE_FIRST makes the child frame size the page to its client area, which is why
      // the small starting rectangle does not matter.
      ASSERT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), child, AFX_IDW_PANE_FIRST));
      pages.push_back(page);
      child->ActivateFrame(SW_SHOWMAXIMIZED);
      children.push_back(child);
    }
    frame->ShowWindow(SW_SHOW);
    ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  }

  void TearDown() override {
    // A test may already have destroyed the frame, hence the IsWindow check.
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    for (CPage* p : pages) delete p;
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  CRect RectOf(CWnd* w) const {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }

  void Shot(const std::string& name, const CRect& area) const {
    // Flushes pending drawing before the capture; if no screenshot is returned, no file is
    // written.
    tsr::wx::SyncWithDisplay();
    if (cairo_surface_t* screen = gui::ScreenShot()) {
      gui::SaveCrop(screen, area, gui::OutputDir() + "/" + name + ".png");
      cairo_surface_destroy(screen);
    }
  }

  CWinApp app{L"GuiKit"};
  CGuiKitFrame* frame = nullptr;
  std::vector<CMDIChildWnd*> children;
  std::vector<CPage*> pages;
};

// Moves the pointer with --sync, then performs action a with button 1, e.g. Args("click", p)
// clicks at p.
std::vector<std::string> Args(const char* a, const CPoint& p) {
  return {"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), a, "1"};
}

TEST_F(GuiKit, AFrameShowsItsRibbonStatusBarAndTabsAndARibbonClickRunsItsCommand) {
  const HWND client = frame->m_hWndMDIClient;
  // The tab row and the status texts appear only after layout, so both are waited for rather than
  // read at once.
  ASSERT_TRUE(gui::Eventually([&] { return tsr::wx::KitTabRows(client).size() == 1; }));
  ASSERT_TRUE(gui::Eventually([&] {
    const auto texts = tsr::wx::KitStatusTexts(frame->status.m_hWnd);
    return texts.size() == 3 && texts[0] == L"Ready";
  }));
  // The tab row sits above the active document, the ribbon above both.
  const CRect row = tsr::wx::KitTabRows(client)[0];
  // The row's bottom edge meets the active document's top, with no gap or overlap.
  EXPECT_EQ(row.bottom, RectOf(children[1]).top);
  EXPECT_LE(RectOf(&frame->ribbon).bottom, row.top);
  EXPECT_TRUE(children[1]->IsWindowVisible());
  EXPECT_FALSE(children[0]->IsWindowVisible());
  Shot("kit-frame", RectOf(frame));

  const std::optional<CRect> paste = tsr::wx::KitElementScreenRect(frame->ribbon.m_hWnd, ID_EDIT_PASTE);
  ASSERT_TRUE(paste.has_value());
  ASSERT_EQ(gui::Perform({{Args("click", paste->CenterPoint()), [] { return !Log().empty(); }, "click Paste"}}), "");
  EXPECT_EQ(Log(), std::vector<std::string>{"paste"});
}

// This frame asks for no automatic colours: its tabs keep the row's own
// colours, whatever their shape.
TEST_F(GuiKit, WithoutAutomaticColoursTheTabsKeepTheRowsOwnColours) {
  const HWND client = frame->m_hWndMDIClient;
  std::vector<tsr::wx::KitTabRowPlaces> rows;
  // Waits for both tabs to have a non-empty place before any pixel of theirs is sampled.
  ASSERT_TRUE(gui::Eventually([&] {
    rows = tsr::wx::KitTabPlaces(client);
    return rows.size() == 1 && rows[0].tabs.size() == 2 && !rows[0].tabs[0].IsRectEmpty();
  }));
  ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  // Makes sure the tabs are drawn on screen before the shot is taken.
  tsr::wx::SyncWithDisplay();
  cairo_surface_t* screen = gui::ScreenShot();
  ASSERT_NE(screen, nullptr);
  for (const CRect& tab : rows[0].tabs) {
    // Compares each tab's most common pixel with every automatic colour the client area offers.
    const COLORREF clr = gui::MostCommonColor(screen, tab);
    for (int i = 0; i < CTsrMDIClientArea::GetAutoTabColorCount(); ++i)
      EXPECT_NE(clr, CTsrMDIClientArea::GetAutoTabColor(i)) << "tab at " << tab.left << " in automatic colour " << i;
  }
  cairo_surface_destroy(screen);
  Shot("kit-plain-tabs", tsr::wx::KitTabRows(client)[0]);
}

TEST_F(GuiKit, TheRibbonsComboRunsItsCommandWithTheTextOnEnterAndOnAChosenItem) {
  const std::optional<CRect> combo = tsr::wx::KitElementScreenRect(frame->ribbon.m_hWnd, kFindCombo);
  ASSERT_TRUE(combo.has_value());
  // Twenty pixels in from the left lands on the edit part, and eight pixels in from the right on
  // the drop button.
  const CPoint text(combo->left + 20, combo->CenterPoint().y);
  const CPoint arrow(combo->right - 8, combo->CenterPoint().y);
  const HWND ribbon = frame->ribbon.m_hWnd;
  const std::vector<gui::Step> steps{
      // The display hands the click to the box before the keys typed after it.
      {Args("click", text), nullptr, "click into the box"},
      {{"xdotool", "type", "--delay", "20", "gamma"},
       [&] {
         auto* c = DYNAMIC_DOWNCAST(CTsrRibbonComboBox, frame->ribbon.FindByID(kFindCombo));
         return c && c->GetEditText() == L"gamma";
       },
       "type gamma"},
      {{"xdotool", "key", "Return"}, [] { return Log().size() == 1; }, "Enter"},
      {Args("click", arrow), [&] { return tsr::wx::KitComboDroppedDown(ribbon); }, "open the list"},
      {{"xdotool", "key", "Down", "Return"}, [] { return Log().size() == 2; }, "choose an item"},
  };
  ASSERT_EQ(gui::Perform(steps), "");
  EXPECT_EQ(Log()[0], "find gamma");
  EXPECT_TRUE(Log()[1] == "find alpha" || Log()[1] == "find beta") << Log()[1];
  Shot("kit-combo", RectOf(&frame->ribbon));
}

// Each text typed into the box and ended by Enter runs the command, also
// once the box's list, and with it the toolkit's completion, has changed
// several times, and when the text typed is one the completion offers.
TEST_F(GuiKit, EnterInTheComboRunsItsCommandEveryTimeItsListGrows) {
  // Turns on the reordering in OnFind, so the list changes after every Enter.
  frame->keepHistory = true;
  const std::optional<CRect> combo = tsr::wx::KitElementScreenRect(frame->ribbon.m_hWnd, kFindCombo);
  ASSERT_TRUE(combo.has_value());
  const CPoint text(combo->left + 20, combo->CenterPoint().y);
  const std::vector<std::string> words{"gamma", "delta", "gamma", "epsilon"};
  std::vector<gui::Step> steps;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The pointer stays on the box after the first click.
    steps.push_back({i == 0 ? Args("click", text) : std::vector<std::string>{"xdotool", "click", "1"}, nullptr,
                     "click into the box"});
    // Empties the box before each word; the check makes sure nothing is left before typing starts.
    steps.push_back({{"xdotool", "key", "ctrl+a", "BackSpace"},
                     [&] {
                       auto* c = DYNAMIC_DOWNCAST(CTsrRibbonComboBox, frame->ribbon.FindByID(kFindCombo));
                       return c && c->GetEditText().IsEmpty();
                     },
                     "empty the box"});
    steps.push_back({{"xdotool", "type", "--delay", "20", word},
                     [&, word] {
                       auto* c = DYNAMIC_DOWNCAST(CTsrRibbonComboBox, frame->ribbon.FindByID(kFindCombo));
                       return c && c->GetEditText().ToUtf8() == word;
                     },
                     "type " + word});
    // The index is copied; i + 1 entries mean this Enter added exactly one find. The third word
    // repeats the first, a text the completion already offers.
    steps.push_back({{"xdotool", "key", "Return"}, [i] { return Log().size() == i + 1; }, "Enter after " + word});
  }
  ASSERT_EQ(gui::Perform(steps), "") << ::testing::PrintToString(Log());
  EXPECT_EQ(Log(), (std::vector<std::string>{"find gamma", "find delta", "find gamma", "find epsilon"}));
  Shot("kit-combo-history", RectOf(&frame->ribbon));
}

TEST_F(GuiKit, ANewVerticalGroupShowsTwoDocumentsSideBySide) {
  // SendMessage runs OnNewVert before returning; the layout is then waited for.
  frame->SendMessage(WM_COMMAND, kNewVertGroup);
  const HWND client = frame->m_hWndMDIClient;
  ASSERT_TRUE(gui::Eventually([&] { return tsr::wx::KitTabRows(client).size() == 2; }));
  ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  const CRect first = RectOf(children[0]), second = RectOf(children[1]);
  EXPECT_TRUE(children[0]->IsWindowVisible());
  EXPECT_TRUE(children[1]->IsWindowVisible());
  // The first document's right edge meets the second's left edge, and their tops are level.
  EXPECT_EQ(first.right, second.left);
  EXPECT_EQ(first.top, second.top);
  const auto rows = tsr::wx::KitTabRows(client);
  EXPECT_EQ(rows[0].bottom, first.top);
  EXPECT_EQ(rows[1].left, second.left);
  Shot("kit-vertical-group", RectOf(frame));
}

TEST_F(GuiKit, FullScreenOnAndOffPutsTheWindowBackWhereItWas) {
  const CRect before = RectOf(frame);
  // cbSize has to be set before GetMonitorInfo fills the struct.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfo(::MonitorFromWindow(frame->m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
  // The whole monitor area, which a full-screen frame is expected to cover exactly.
  const CRect screen(mi.rcMonitor);

  frame->SendMessage(WM_COMMAND, kFullScreen);
  ASSERT_TRUE(gui::Eventually([&] {
    return RectOf(frame) == screen && tsr::wx::PendingOnScreen(frame->m_hWnd).empty();
  })) << RectOf(frame).left
      << "," << RectOf(frame).top << " " << RectOf(frame).Width() << "x" << RectOf(frame).Height() << " of "
      << screen.Width() << "x" << screen.Height() << " " << tsr::wx::PendingOnScreen(frame->m_hWnd);
  // The ribbon is hidden while in full screen and shown again after leaving.
  EXPECT_FALSE(frame->ribbon.IsWindowVisible());
  ASSERT_NE(frame->GetFullScreenButton(), nullptr);
  Shot("kit-full-screen", screen);

  // Out again by its button, as a person leaves it.
  const CRect button = RectOf(frame->GetFullScreenButton());
  // Leaves through the full-screen button, then waits for the frame to return to the rectangle
  // SetUp gave it.
  ASSERT_EQ(gui::Perform({{Args("click", button.CenterPoint()), [&] { return !frame->IsFullScreen(); }, "leave"}}), "");
  ASSERT_TRUE(gui::Eventually([&] {
    return RectOf(frame) == before && tsr::wx::PendingOnScreen(frame->m_hWnd).empty();
  })) << RectOf(frame).left
      << "," << RectOf(frame).top << " " << RectOf(frame).Width() << "x" << RectOf(frame).Height();
  EXPECT_TRUE(frame->ribbon.IsWindowVisible());
}

}  // namespace
