// The framework on a real display: a key of the frame's accelerator table
// and a command picked from a pop-up menu reach their handlers through the
// command route, and a translated key never reaches the window with the focus;
// a later start's hand-over reaches the running one through its loop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"
#include "tests/gui/GuiTestUtil.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Takes the keys; a right click asks its frame for the edit menu there.
class CKeyTaker : public CWnd {
public:
  std::vector<std::pair<UINT, WPARAM>> keys;  // WM_KEYDOWN, WM_SYSKEYDOWN and WM_CHAR

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR) keys.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  afx_msg void OnRButtonUp(UINT, CPoint point) {
    ClientToScreen(&point);
    CMenu menu;
    if (!menu.LoadMenu(130)) return;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, GetParent());
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyTaker, CWnd)
ON_WM_RBUTTONUP()
ON_WM_PAINT()
END_MESSAGE_MAP()

// Cut and copy have handlers; paste has none, so the menu shows it disabled.
class CGuiFrame : public CFrameWnd {
protected:
  afx_msg void OnCut() { Log().push_back("cut"); }
  afx_msg void OnCopy() { Log().push_back("copy"); }
  afx_msg void OnToggleBookmark() { Log().push_back("toggle bookmark"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGuiFrame, CFrameWnd)
ON_COMMAND(ID_EDIT_CUT, OnCut)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(32925, OnToggleBookmark)  // Ctrl+F2 in table 128
END_MESSAGE_MAP()

class GuiFramework : public ::testing::Test {
protected:
  void SetUp() override {
    Log().clear();
    frame = new CGuiFrame;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(60, 50, 420, 300);
    ASSERT_TRUE(taker.Create(nullptr, L"keys", WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 260), frame, 1));
    frame->ShowWindow(SW_SHOW);
    taker.SetFocus();
    ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
    ASSERT_EQ(gui::Perform({gui::FocusTo(frame->m_hWnd, taker.m_hWnd)}), "");
  }

  void TearDown() override {
    // The frame deletes itself with its window.
    if (::IsWindow(frameHwnd())) frame->DestroyWindow();
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  HWND frameHwnd() const { return frame ? frame->m_hWnd : nullptr; }

  // The program's loop pre-translates keys through the application.
  CWinApp app{L"GuiFramework"};
  CGuiFrame* frame = nullptr;
  CKeyTaker taker;
};

TEST_F(GuiFramework, AnAcceleratorRunsItsCommandAndOtherKeysReachTheFocus) {
  const gui::Step steps[] = {
      {{"xdotool", "key", "ctrl+F2"}, [] { return !Log().empty(); }, "Ctrl+F2"},
      {{"xdotool", "key", "x"},
       [&] {
         for (const auto& [message, key] : taker.keys)
           if (message == WM_CHAR && key == 'x') return true;
         return false;
       },
       "x"},
  };
  ASSERT_EQ(gui::Perform({steps[0], steps[1]}), "");
  EXPECT_EQ(Log(), std::vector<std::string>{"toggle bookmark"});
  for (const auto& [message, key] : taker.keys)
    EXPECT_FALSE(message == WM_KEYDOWN && key == VK_F2) << "a translated key is not passed on";
}

TEST_F(GuiFramework, ACommandPickedFromAPopupMenuReachesItsHandler) {
  CRect rc;
  taker.GetWindowRect(&rc);
  std::string shot;
  const std::vector<gui::Step> steps{
      gui::PointerTo(rc.CenterPoint()),
      {{"xdotool", "click", "3"},
       [&] {
         if (!tsr::wx::PopupMenuShown()) return false;
         tsr::wx::SyncWithDisplay();
         if (cairo_surface_t* screen = gui::ScreenShot()) {
           shot = gui::OutputDir() + "/framework-popup-menu.png";
           gui::SaveCrop(screen, CRect(rc.left, rc.top, rc.right + 200, rc.bottom + 100), shot);
           cairo_surface_destroy(screen);
         }
         return true;
       },
       "right click"},
      // The first item is cut, the second copy; paste is disabled.
      {{"xdotool", "key", "Down", "Down", "Return"}, [] { return !Log().empty(); }, "pick the second item"},
  };
  ASSERT_EQ(gui::Perform(steps), "");
  EXPECT_EQ(Log(), std::vector<std::string>{"copy"});
  EXPECT_FALSE(tsr::wx::PopupMenuShown());
  EXPECT_FALSE(shot.empty()) << "the open menu was photographed";
}

TEST(GuiSingleInstance, AHandOverArrivesWhileTheLoopRuns) {
  tsr::test::TempFolder temp{"tsr-gui-instance"};
  ::chmod(temp.Path().c_str(), 0700);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
  {
    tsr::SingleInstance first(L"gui-editor");
    std::vector<tsr::HandOver> received;
    ASSERT_TRUE(first.Listen([&](const tsr::HandOver& h) { received.push_back(h); }));
    tsr::SingleInstance second(L"gui-editor");
    ASSERT_TRUE(second.Send(tsr::HandOver{L"/home/u", {L"a b.ps1"}}));
    EXPECT_TRUE(gui::Eventually([&] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].args, std::vector<CString>{L"a b.ps1"});
  }
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
