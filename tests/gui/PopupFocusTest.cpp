// Pop-ups that do not take the activation, on a real display: showing one
// over a focused window leaves the keyboard with that window, and keys reach
// whichever window the program gives the focus, in the pop-up or not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/Ui.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

// Records the keys and focus changes it receives and counts its paints.
class CKeyProbe : public CWnd {
public:
  std::vector<WPARAM> keys;
  std::string focusLog;  // + for WM_SETFOCUS, - for WM_KILLFOCUS
  int paints = 0;
  COLORREF fill = RGB(255, 255, 255);

protected:
  afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
  afx_msg void OnSetFocus(CWnd*) { focusLog += "+"; }
  afx_msg void OnKillFocus(CWnd*) { focusLog += "-"; }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, fill);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyProbe, CWnd)
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_PAINT()
END_MESSAGE_MAP()

class GuiPopupFocus : public ::testing::Test {
protected:
  void SetUp() override {
    m_title.Format(L"tsr-gui-popup-%d", static_cast<int>(getpid()));
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(frame.CreateEx(0, cls, m_title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 460, 350), nullptr, 0));
    ASSERT_TRUE(target.Create(nullptr, L"target", WS_CHILD | WS_VISIBLE, CRect(10, 10, 370, 250), &frame, 1));
    target.SetFocus();
    ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
    frameXid = gui::XWindowOf(frame.m_hWnd);
    ASSERT_EQ(gui::Perform({gui::FocusTo(frame.m_hWnd, target.m_hWnd)}), "");
    ASSERT_EQ(CWnd::GetFocus(), &target);
  }

  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    // The toolkit deletes its windows once the event at hand is done with.
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  // A pop-up owned by the target, with a child as the completion list has,
  // shown without activation over the frame.
  void ShowPopup(CWnd& popup, CKeyProbe& inside) {
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"popup", WS_POPUP, CRect(200, 150, 360, 270), &target, 0));
    ASSERT_TRUE(inside.Create(nullptr, L"inside", WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 120), &popup, 1));
    inside.fill = RGB(255, 255, 0);
    popup.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_EQ(gui::WaitShown(popup.m_hWnd), "");
    ASSERT_GT(inside.paints, 0);
  }

  // Types keys at whatever window the display gives the keyboard; done once
  // typed() holds.
  void TypeKeys(const std::vector<std::string>& keys, const std::function<bool()>& typed) {
    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(gui::Perform({{argv, typed, "typing"}}), "");
  }

  CWnd frame;
  CKeyProbe target;
  std::string frameXid;

private:
  CString m_title;
};

TEST_F(GuiPopupFocus, PopupShownOverAFocusedWindowLeavesTheKeyboardThere) {
  target.focusLog.clear();
  CWnd popup;
  CKeyProbe inside;
  ShowPopup(popup, inside);
  EXPECT_TRUE(tsr::wx::HasNativeFocus(target.m_hWnd)) << "the desktop's keyboard stayed with the frame";
  const auto focused = gui::Run({"xdotool", "getwindowfocus"});
  EXPECT_EQ(focused.out.substr(0, focused.out.find('\n')), frameXid);
  // Keys typed now still go to the window that had the focus.
  TypeKeys({"a", "b"}, [&] { return target.keys.size() + inside.keys.size() >= 2; });
  EXPECT_EQ(target.keys, (std::vector<WPARAM>{'A', 'B'}));
  EXPECT_TRUE(inside.keys.empty());
  EXPECT_EQ(CWnd::GetFocus(), &target);
  EXPECT_EQ(target.focusLog, "") << "the target never lost the focus";
}

TEST_F(GuiPopupFocus, KeysFollowTheFocusTheProgramPutsIntoThePopup) {
  CWnd popup;
  CKeyProbe inside;
  ShowPopup(popup, inside);
  // As the completion list does: its list takes the focus.
  inside.SetFocus();
  TypeKeys({"Down", "Down"}, [&] { return target.keys.size() + inside.keys.size() >= 2; });
  EXPECT_EQ(inside.keys, (std::vector<WPARAM>{VK_DOWN, VK_DOWN}));
  EXPECT_TRUE(target.keys.empty());
  // Closing the pop-up hands the focus back where the program says.
  target.SetFocus();
  popup.DestroyWindow();
  TypeKeys({"c"}, [&] { return target.keys.size() + inside.keys.size() >= 3; });
  EXPECT_EQ(target.keys, std::vector<WPARAM>{'C'});
  EXPECT_EQ(CWnd::GetFocus(), &target);
}

}  // namespace
