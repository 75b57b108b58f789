// Full screen on and off, the switches that have nothing to act on, and the
// keys of commands from the main window's accelerator table.
#include <filesystem>

#include "tests/kit/KitFixture.h"

namespace kittest {
namespace {

class FullScreenTest : public KitTest {};

TEST_F(FullScreenTest, FullScreenCoversTheScreenWithoutBarsAndGoesBackToTheSamePlace) {
  // Puts the frame at a known normal rectangle, so the rectangle read back after leaving full
  // screen can be compared with it exactly.
  main->SetWindowPos(nullptr, 40, 30, 700, 500, SWP_NOZORDER);
  CRect before;
  main->GetWindowRect(&before);
  // Full screen is entered through the command message, the way a menu item or key would send it.
  main->SendMessage(WM_COMMAND, kFullScreen);
  ASSERT_TRUE(main->IsFullScreen());
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfo(::MonitorFromWindow(main->GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  CRect now;
  main->GetWindowRect(&now);
  // The frame must cover the whole monitor rectangle (rcMonitor), not just its work area.
  EXPECT_EQ(now, CRect(mi.rcMonitor));
  EXPECT_FALSE(main->ribbon.IsWindowVisible());
  EXPECT_FALSE(main->status.IsWindowVisible());
  // The way out is a button on a strip of its own at the top right; the
  // documents take the rest of the frame, so that it covers none of them.
  CWnd* button = main->GetFullScreenButton();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsWindowVisible());
  CRect client, mdi, place;
  main->GetClientRect(&client);
  main->ClientToScreen(&client);
  // m_hWndMDIClient is the window that holds the documents; its screen rectangle is compared with
  // the frame's client rectangle, which was converted to screen coordinates just above.
  CWnd::FromHandle(main->m_hWndMDIClient)->GetWindowRect(&mdi);
  button->GetWindowRect(&place);
  EXPECT_EQ(mdi.left, client.left);
  EXPECT_EQ(mdi.right, client.right);
  EXPECT_EQ(mdi.bottom, client.bottom);
  EXPECT_GE(mdi.top, place.bottom) << "the documents lie below the button";
  EXPECT_LT(mdi.top, client.top + 40) << "and take all but a thin strip";
  EXPECT_GT(place.right, client.right - 20) << "the button sits at the right end";
  EXPECT_GE(place.top, client.top);
  // A press and release at a point inside the button, then a pump, so the click's command is
  // handled before the checks below.
  tsr::headless::Mouse(button->GetSafeHwnd(), WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON);
  tsr::headless::Mouse(button->GetSafeHwnd(), WM_LBUTTONUP, CPoint(5, 5));
  tsr::headless::Pump();
  EXPECT_FALSE(main->IsFullScreen());
  // Leaving full screen also removes the button, so the getter gives null again.
  EXPECT_EQ(main->GetFullScreenButton(), nullptr);
  main->GetWindowRect(&now);
  EXPECT_EQ(now, before);
  EXPECT_TRUE(main->ribbon.IsWindowVisible());
  EXPECT_TRUE(main->status.IsWindowVisible());
}

TEST_F(FullScreenTest, AMaximisedWindowComesBackMaximised) {
  main->ShowWindow(SW_SHOWMAXIMIZED);
  // Two toggles in a row go in and straight back out; the maximised state must survive the round
  // trip.
  main->ToggleFullScreen();
  main->ToggleFullScreen();
  EXPECT_TRUE(main->IsZoomed());
}

// The next start comes back to the place the window had before full
// screen, in the state it had then.
TEST_F(FullScreenTest, QuittingInFullScreenKeepsThePlaceBeforeIt) {
  const CRect normal(40, 30, 740, 530);
  // One pass for each show state; the previous pass closed the frame, so a new one is loaded when
  // the application has no main window.
  for (const int state : {SW_SHOWNORMAL, SW_SHOWMAXIMIZED}) {
    SCOPED_TRACE(state);
    if (!app->m_pMainWnd) {
      main = new CKitMainFrame;
      ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
      app->m_pMainWnd = main;
    }
    // Showing the window normally before the move makes the rectangle its normal placement; the
    // state is applied afterwards, so a maximised window still keeps it as its restored rectangle.
    main->ShowWindow(SW_SHOWNORMAL);
    main->MoveWindow(&normal);
    main->ShowWindow(state);
    main->ToggleFullScreen();
    // Closing while in full screen must store the placement from before full screen, not the
    // monitor-sized one; the close also clears m_pMainWnd.
    main->SendMessage(WM_CLOSE);
    ASSERT_EQ(app->m_pMainWnd, nullptr);
    CRect stored;
    int flags = 0, show = 0;
    ASSERT_TRUE(app->LoadWindowPlacement(stored, flags, show));
    EXPECT_EQ(stored, normal);
    EXPECT_EQ(show, state);
  }
}

TEST_F(FullScreenTest, SwitchesWithoutEffectAreKept) {
  // These switches have nothing to act on here; they only need to report success and remember what
  // they were given.
  EXPECT_TRUE(main->EnableDocking(CBRS_ALIGN_ANY));
  EXPECT_TRUE(main->EnableAutoHideBars(CBRS_ALIGN_ANY));
  EXPECT_EQ(main->GetDockingStyle(), static_cast<DWORD>(CBRS_ALIGN_ANY));
  main->ShowMenuBarInFullScreen(FALSE);
  EXPECT_FALSE(main->IsMenuBarInFullScreen());
  // The flag is static and shared by every test, so it is set back to TRUE right after the check.
  CTsrMenuBar::SetRecentlyUsedMenus(FALSE);
  EXPECT_FALSE(CTsrMenuBar::IsRecentlyUsedMenus());
  CTsrMenuBar::SetRecentlyUsedMenus(TRUE);
  EXPECT_FALSE(main->LoadMDIState(L"Settings"));
}

class KeyboardManagerTest : public KitTest {};

TEST_F(KeyboardManagerTest, ACommandsKeyTextComesFromTheAcceleratorTable) {
  struct Case {
    UINT command;
    const wchar_t* key;  // null: no key
  };
  // Each case pairs a command with the text of its default key; a null key means no accelerator,
  // as for full screen.
  const Case cases[] = {
      {ID_FILE_SAVE, L"Ctrl+S"}, {ID_EDIT_COPY, L"Ctrl+C"}, {ID_EDIT_UNDO, L"Alt+Backspace"}, {113, L"Shift+F3"},
      {32935, L"Ctrl+Alt+T"},    {32925, L"Ctrl+F2"},       {ID_EDIT_CUT, L"Shift+Delete"},   {kFullScreen, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The text starts non-empty, showing that a failed lookup still overwrites it with an empty
    // string.
    CString text = L"old";
    EXPECT_EQ(CTsrKeyboardManager::FindDefaultAccelerator(c.command, text, main, TRUE) != FALSE, c.key != nullptr);
    EXPECT_EQ(text, c.key ? c.key : L"");
  }
  // A document window without keys of its own has the main window's.
  CKitDoc* doc = NewDoc();
  CString text;
  auto* child = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandle(ChildOf(doc)));
  // With the child's table cleared, a search with FALSE as its last argument reaches the main
  // window's keys; with TRUE the same command is not found.
  child->m_hAccelTable = nullptr;
  EXPECT_TRUE(CTsrKeyboardManager::FindDefaultAccelerator(ID_FILE_SAVE, text, child, FALSE));
  EXPECT_EQ(text, L"Ctrl+S");
  EXPECT_FALSE(CTsrKeyboardManager::FindDefaultAccelerator(ID_FILE_SAVE, text, child, TRUE));
}

TEST_F(KeyboardManagerTest, TheKeyMapListsEachCommandOnceWithAllItsKeysAndPrints) {
  const std::vector<tsr::KeyMapRow> rows = tsr::BuildKeyMap(main);
  // A linear search for a command's row; null when the map has none.
  auto row = [&rows](UINT id) -> const tsr::KeyMapRow* {
    for (const auto& r : rows)
      if (r.command == id) return &r;
    return nullptr;
  };
  ASSERT_NE(row(ID_EDIT_COPY), nullptr);
  EXPECT_EQ(row(ID_EDIT_COPY)->keys, L"Ctrl+C, Ctrl+Insert");
  EXPECT_EQ(row(ID_EDIT_COPY)->name, L"Copy");  // the ribbon's element
  EXPECT_EQ(row(ID_FILE_SAVE)->name, L"Save");  // "&Save" without its access key
  EXPECT_EQ(row(ID_EDIT_UNDO)->name, L"Undo");  // outside the panels
  EXPECT_EQ(row(32935)->name, L"Command 32935");
  EXPECT_EQ(rows.front().command, static_cast<UINT>(ID_EDIT_SELECT_ALL));
  size_t copies = 0;
  // Adding the bool counts matching rows; copy has two keys but must still give exactly one row.
  for (const auto& r : rows) copies += r.command == ID_EDIT_COPY;
  EXPECT_EQ(copies, 1u);

  const auto pdf = temp.Path() / "keys.pdf";
  std::vector<tsr::KeyMapRow> many;
  // Four copies joined end to end, only to make the output span several pages.
  for (int i = 0; i < 4; ++i) many.insert(many.end(), rows.begin(), rows.end());
  tsr::PrintJob job(CString::FromUtf8(pdf.string()), 100);
  ASSERT_TRUE(job.StartDoc(L"Keyboard map"));
  ASSERT_TRUE(tsr::PrintKeyMap(many, job));
  EXPECT_EQ(job.PageCount(), 3) << "four copies of the map in 10 points on A4";
  ASSERT_TRUE(job.EndDoc());
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

}  // namespace
}  // namespace kittest
