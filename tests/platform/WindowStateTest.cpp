// Show states and placement of windows, the main window's placement kept in
// the settings store across starts, a disabled top-level window taking no
// input for its children, and files dropped on the main window.
#include <fstream>

#include "platform/ui/WindowSystem.h"
#include "tests/platform/FrameworkFixture.h"

namespace fwtest {
namespace {

// Returns the window's rectangle as GetWindowRect reports it, for comparing with the work area and
// with placement rectangles.
CRect WindowRect(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r;
}

// Records the size kinds of WM_SIZE.
class CSizeProbe : public CWnd {
public:
  // The wParam of each WM_SIZE, in arrival order; the tests read the last one.
  std::vector<UINT> sizes;

protected:
  // Records before passing on, so the window still handles every message as usual. Only key-down,
  // character and left-button-down are recorded, never button-up.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) sizes.push_back(static_cast<UINT>(wParam));
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN) input.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }

public:
  std::vector<UINT> input;
};

// Each step starts from the state the step before left, so the order matters. Restoring from
// minimised goes back to maximised because the window was maximised before, and only a second
// restore returns it to normal.
TEST(ShowStateTest, MinimiseMaximiseAndRestoreComeBackToTheNormalPlace) {
  CSizeProbe w;
  const CRect normal(100, 80, 500, 380);
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"state", WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal, nullptr, 0));
  // A maximised window is expected to fill exactly this area.
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  struct Step {
    int cmd;
    bool iconic, zoomed;
    CRect rect;
    UINT sizeKind;      // the last WM_SIZE's kind
    UINT placementCmd;  // what GetWindowPlacement reports
  };
  // A minimising step expects the rectangle of the step before it (work after maximising, normal
  // after showing normal), so minimising is expected to leave the window rectangle unchanged.
  const Step steps[] = {
      {SW_SHOWMAXIMIZED, false, true, work, SIZE_MAXIMIZED, SW_SHOWMAXIMIZED},
      {SW_MINIMIZE, true, false, work, SIZE_MINIMIZED, SW_SHOWMINIMIZED},
      {SW_RESTORE, false, true, work, SIZE_MAXIMIZED, SW_SHOWMAXIMIZED},  // back to where it was before
      {SW_RESTORE, false, false, normal, SIZE_RESTORED, SW_SHOWNORMAL},
      {SW_SHOWMINIMIZED, true, false, normal, SIZE_MINIMIZED, SW_SHOWMINIMIZED},
      {SW_SHOWNORMAL, false, false, normal, SIZE_RESTORED, SW_SHOWNORMAL},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.cmd);
    w.ShowWindow(s.cmd);
    EXPECT_EQ(w.IsIconic() != FALSE, s.iconic);
    EXPECT_EQ(w.IsZoomed() != FALSE, s.zoomed);
    EXPECT_EQ(WindowRect(&w), s.rect);
    // Asserted so that back() is never called on an empty vector.
    ASSERT_FALSE(w.sizes.empty());
    EXPECT_EQ(w.sizes.back(), s.sizeKind);
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(w.GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, s.placementCmd);
    EXPECT_EQ(CRect(wp.rcNormalPosition), normal) << "the normal place survives every state";
    // A minimised window is still expected to count as visible.
    EXPECT_TRUE(w.IsWindowVisible());
  }
}

// The window is created without WS_VISIBLE, so becoming visible is expected to come from
// SetWindowPlacement alone.
TEST(ShowStateTest, APlacementSetOnAWindowShowsItThereAndInThatState) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"placed", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.rcNormalPosition = CRect(30, 40, 330, 240);
  ASSERT_TRUE(w.SetWindowPlacement(&wp));
  EXPECT_TRUE(w.IsWindowVisible());
  EXPECT_TRUE(w.IsZoomed());
  // Restoring from maximised is expected to use the rcNormalPosition given above.
  w.ShowWindow(SW_RESTORE);
  EXPECT_EQ(WindowRect(&w), CRect(30, 40, 330, 240));
}

TEST(InputBlockTest, ADisabledTopLevelWindowTakesNoInputForItsChildren) {
  CSizeProbe top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CSizeProbe child;
  ASSERT_TRUE(child.Create(nullptr, L"child", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 150), &top, 1));
  // The focus is on the child, so a key press would reach it unless the disabled top window blocks
  // it.
  child.SetFocus();
  struct Case {
    const char* how;
    std::function<void()> disable, enable;
  };
  const Case cases[] = {
      {"EnableWindow", [&] { top.EnableWindow(FALSE); }, [&] { top.EnableWindow(TRUE); }},
      // Some callers set the style itself, as the find dialog does for the main window.
      {"the style", [&] { top.ModifyStyle(0, WS_DISABLED); }, [&] { top.ModifyStyle(WS_DISABLED, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The probe's list accumulates, so each case starts it empty.
    child.input.clear();
    c.disable();
    tsr::headless::PressKey('A');
    tsr::headless::Mouse(child, WM_LBUTTONDOWN, CPoint(5, 5));
    tsr::headless::Mouse(child, WM_LBUTTONUP, CPoint(5, 5));
    EXPECT_TRUE(child.input.empty());
    c.enable();
    // The focus is given back before typing again, so the check does not depend on where the focus
    // went while the top window was disabled.
    child.SetFocus();
    tsr::headless::PressKey('A');
    tsr::headless::Mouse(child, WM_LBUTTONDOWN, CPoint(5, 5));
    tsr::headless::Mouse(child, WM_LBUTTONUP, CPoint(5, 5));
    // One key press gives WM_KEYDOWN and WM_CHAR, and one click gives WM_LBUTTONDOWN; the probe
    // does not record button-up.
    EXPECT_EQ(child.input, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN}));
  }
}

class PlacementTest : public FrameworkTest {};

// Each case closes the main window, which is expected to store its placement. It then loads a new
// frame from resource 128, which is expected to take that place and set app->m_nCmdShow to the
// state it should show in.
TEST_F(PlacementTest, TheMainWindowComesBackWhereItWasAndAsItWas) {
  const CRect normal(120, 90, 720, 540);
  struct Case {
    int state;    // how the window was when it closed
    int shownAs;  // how it shows at the next start
  };
  const Case cases[] = {
      {SW_SHOWNORMAL, SW_SHOWNORMAL},
      {SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
      {SW_SHOWMINIMIZED, SW_SHOWNORMAL},  // a minimised window comes back as it was before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Showing normal before moving makes the move set the normal place even if the case before
    // left the window maximised.
    main->ShowWindow(SW_SHOWNORMAL);
    main->MoveWindow(&normal);
    main->ShowWindow(c.state);
    main->SendMessage(WM_CLOSE);
    ASSERT_EQ(app->m_pMainWnd, nullptr);

    // The next start: a new frame takes the stored place.
    app->m_nCmdShow = SW_SHOWNORMAL;
    // main is replaced, and the fixture later destroys whatever app->m_pMainWnd holds.
    main = new CTestMainFrame;
    ASSERT_TRUE(main->LoadFrame(128));
    app->m_pMainWnd = main;
    main->ShowWindow(app->m_nCmdShow);
    EXPECT_EQ(app->m_nCmdShow, c.shownAs);
    EXPECT_EQ(main->IsZoomed() != FALSE, c.shownAs == SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT wp{};
    main->GetWindowPlacement(&wp);
    // The normal place is expected back even when the window shows maximised.
    EXPECT_EQ(CRect(wp.rcNormalPosition), normal);
  }
}

TEST_F(PlacementTest, APlaceOffTheDesktopIsNotTaken) {
  // The second and third arguments mirror what LoadWindowPlacement fills in; a place entirely off
  // the desktop is expected to be refused.
  app->StoreWindowPlacement(CRect(-5000, -5000, -4000, -4000), 0, SW_SHOWNORMAL);
  CRect r;
  int flags = 0, show = 0;
  EXPECT_FALSE(app->LoadWindowPlacement(r, flags, show));
  // The new store replaces the refused one, and the maximised show state comes back with it.
  app->StoreWindowPlacement(CRect(10, 10, 410, 310), 0, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(app->LoadWindowPlacement(r, flags, show));
  EXPECT_EQ(r, CRect(10, 10, 410, 310));
  EXPECT_EQ(show, SW_SHOWMAXIMIZED);
}

// A place smaller than the work area is expected to be moved, keeping its size, until it lies
// inside. A larger place is expected to become the work area itself.
TEST_F(PlacementTest, AStoredPlaceComesBackWholeInsideTheWorkArea) {
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // These bounds let a 400 by 300 window fit, which every case relies on.
  ASSERT_GT(work.Width(), 400);
  ASSERT_GT(work.Height(), 300);
  const CRect inside(work.left + 10, work.top + 20, work.left + 410, work.top + 320);
  struct Case {
    const char* what;
    CRect stored;
    CRect restored;
  };
  // For example, a place 400 by 300 starting 100 left of the right edge and 50 above the bottom is
  // shifted left by 300 and up by 250, so it ends at those edges.
  const Case cases[] = {
      {"inside", inside, inside},
      {"past the right and bottom", CRect(work.right - 100, work.bottom - 50, work.right + 300, work.bottom + 250),
       CRect(work.right - 400, work.bottom - 300, work.right, work.bottom)},
      {"past the left and top", CRect(work.left - 100, work.top - 40, work.left + 300, work.top + 260),
       CRect(work.left, work.top, work.left + 400, work.top + 300)},
      {"larger than the work area", CRect(work.left + 50, work.top + 30, work.right + 600, work.bottom + 400), work},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closing comes before storing because closing stores the window's own place, which would
    // overwrite the case's one.
    main->SendMessage(WM_CLOSE);
    ASSERT_EQ(app->m_pMainWnd, nullptr);
    app->StoreWindowPlacement(c.stored, 0, SW_SHOWNORMAL);
    main = new CTestMainFrame;
    ASSERT_TRUE(main->LoadFrame(128));
    app->m_pMainWnd = main;
    main->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(WindowRect(main), c.restored);
  }
}

class DropFilesTest : public FrameworkTest {};

TEST_F(DropFilesTest, FilesDroppedOnTheMainWindowOpenAsDocuments) {
  // The drop goes to the MDI client, but it is the frame that is registered to take files.
  main->DragAcceptFiles();
  const auto a = File("drop-a.txt", "A");
  const auto b = File("drop-b.txt", "B");
  CWnd* client = CWnd::FromHandle(main->m_hWndMDIClient);
  // A file that cannot be opened is reported; the others open still.
  const std::vector<CString> paths{CString::FromUtf8(a.string()), CString::FromUtf8((temp.Path() / "gone").string()),
                                   CString::FromUtf8(b.string())};
  CPoint pt(20, 20);
  // DropFilesOn takes screen coordinates.
  client->ClientToScreen(&pt);
  ASSERT_TRUE(tsr::DropFilesOn(client->GetSafeHwnd(), paths, pt)) << "the client has no file target; its frame has";
  tsr::headless::Pump();
  // The two existing files open, and the missing one gives exactly one message box.
  EXPECT_EQ(DocCount(), 2);
  EXPECT_EQ(tsr::headless::MessageBoxLog().size(), 1u);
  ASSERT_NE(main->GetActiveDocument(), nullptr);
  // The last path opened, b, is expected to be the active document.
  EXPECT_EQ(static_cast<CTextDoc*>(main->GetActiveDocument())->text, CString(L"B"));

  main->EnableWindow(FALSE);
  EXPECT_FALSE(tsr::DropFilesOn(client->GetSafeHwnd(), paths, pt)) << "a disabled window takes no files";
  main->EnableWindow(TRUE);
  // After being enabled again, the frame refuses drops once it stops accepting files.
  main->DragAcceptFiles(FALSE);
  EXPECT_FALSE(tsr::DropFilesOn(client->GetSafeHwnd(), paths, pt));
}

}  // namespace
}  // namespace fwtest
