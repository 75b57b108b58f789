// The edit control's clipboard and drag and drop on a real display: text
// reaches another program through the desktop's clipboard and comes back,
// and a selection dragged with the mouse moves into a second control.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

class CGuiClipCtrl : public CTsrEditCtrl {
public:
  void SetRtfOnCopy(BOOL bOn) { m_bRTFOnCopy = bOn; }
};

class GuiEditClipboard : public ::testing::Test {
protected:
  void SetUp() override {
    CString title;
    title.Format(L"tsr-gui-clip-%d", static_cast<int>(getpid()));
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(frame.CreateEx(0, cls, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 660, 450), nullptr, 0));
    ASSERT_TRUE(font.CreatePointFont(120, L"DejaVu Sans Mono"));
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 570, 170), &frame, 1));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(10, 190, 570, 350), &frame, 2));
    for (CGuiClipCtrl* c : {&first, &second})
      c->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    first.SetFocus();
    ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  }

  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  static void Set(CGuiClipCtrl& c, const wchar_t* text) {
    c.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  // The screen point inside the cell of the character at nOffset.
  static CPoint ScreenPointOf(CGuiClipCtrl& c, int nOffset) {
    CPoint pt;
    c.OffsetToPoint(nOffset, pt);
    pt += CPoint(2, c.GetLineHeight() / 2);
    c.ClientToScreen(&pt);
    return pt;
  }
  void SaveScreen(const std::string& name) {
    EXPECT_EQ(gui::WaitShown(frame.m_hWnd), "");
    if (cairo_surface_t* shot = gui::ScreenShot()) {
      CRect rect;
      frame.GetWindowRect(&rect);
      gui::SaveCrop(shot, rect, gui::OutputDir() + "/" + name + ".png");
      cairo_surface_destroy(shot);
    }
  }

  CWnd frame;
  CFont font;
  CGuiClipCtrl first, second;
};

// The control writes CR LF and a terminating zero, the window system's
// clipboard text; other programs get this desktop's line feeds and no zero.
TEST_F(GuiEditClipboard, CopiedTextReachesAnotherProgramWithLineFeedsAndRichText) {
  Set(first, L"first row\nsecond \x00e9");
  first.SetRtfOnCopy(TRUE);
  first.SetSel(0, first.GetTextLength());
  ASSERT_TRUE(first.Copy());
  const auto text = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.out, "first row\nsecond \xC3\xA9");
  CString strRtf;
  first.ExportToRtf(strRtf);
  const auto rtf = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "text/rtf"});
  EXPECT_EQ(rtf.exitCode, 0);
  EXPECT_EQ(rtf.out, strRtf.ToUtf8());
  EXPECT_EQ(rtf.out.find_first_of(std::string("\r\0", 2)), std::string::npos);
}

TEST_F(GuiEditClipboard, TextFromAnotherProgramPastesIn) {
  Set(first, L"<>");
  first.SetCurOffset(1);
  ASSERT_EQ(gui::Run({"xclip", "-i", "-selection", "clipboard"}, "from xclip\r\n\xE2\x9C\x93").exitCode, 0);
  // The desktop tells of the new owner in its own time.
  ASSERT_TRUE(gui::Eventually([&] {
    if (!first.CanPaste() || !::OpenClipboard(nullptr)) return false;
    bool arrived = false;
    if (HGLOBAL h = ::GetClipboardData(CF_UNICODETEXT)) {
      arrived = CString(static_cast<const wchar_t*>(::GlobalLock(h))) == CString(L"from xclip\r\n\x2713");
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return arrived;
  }));
  ASSERT_TRUE(first.Paste());
  EXPECT_EQ(first.GetText(), CString(L"<from xclip\n\x2713>"));
  SaveScreen("edit-clipboard-paste");
}

TEST_F(GuiEditClipboard, ASelectionDraggedToTheSecondControlMovesOrCopiesWithCtrl) {
  struct Case {
    bool ctrl;
    const wchar_t* first;
    const wchar_t* second;
  };
  for (const Case& c :
       {Case{false, L"keep here", L"into moved there"}, Case{true, L"keep moved here", L"into moved there"}}) {
    SCOPED_TRACE(c.ctrl);
    // A press elsewhere first: the press on the selection this soon after
    // the last case's, at the same place, would make a double click.
    ASSERT_EQ(gui::Perform({gui::PointerTo(ScreenPointOf(second, 0)), {{"xdotool", "click", "1"}, nullptr, "a click"}}),
              "");
    Set(first, L"keep moved here");
    Set(second, L"into there");
    first.SetSel(5, 11);
    const CPoint from = ScreenPointOf(first, 7);
    const CPoint to = ScreenPointOf(second, 5);
    auto move = [](CPoint pt) {
      return std::vector<std::string>{"xdotool", "mousemove", std::to_string(pt.x), std::to_string(pt.y)};
    };
    std::vector<gui::Step> steps = {gui::PointerTo(from)};
    if (c.ctrl) steps.push_back({{"xdotool", "keydown", "ctrl"}, nullptr, "ctrl down"});
    steps.push_back({{"xdotool", "mousedown", "1"}, nullptr, "press on the selection"});
    steps.push_back({move(from + CPoint(12, 4)), nullptr, "the drag starts"});
    steps.push_back({move(CPoint(to.x - 6, to.y)), nullptr, "over the second control"});
    steps.push_back({move(to), [&] { return second.GetCurOffset() == 5; }, "the drag caret follows"});
    steps.push_back({{"xdotool", "mouseup", "1"},
                     [&] { return second.GetText() == CString(c.second) && first.GetText() == CString(c.first); },
                     "the drop"});
    if (c.ctrl) steps.push_back({{"xdotool", "keyup", "ctrl"}, nullptr, "ctrl up"});
    ASSERT_EQ(gui::Perform(steps), "");
    // A move leaves nothing selected where the text was; a copy keeps it selected.
    CString strSelected;
    first.GetSelectedText(strSelected);
    EXPECT_EQ(strSelected, CString(c.ctrl ? L"moved " : L""));
    EXPECT_EQ(first.GetText(), CString(c.first));
    EXPECT_EQ(second.GetText(), CString(c.second));
    SaveScreen(c.ctrl ? "edit-drag-copy" : "edit-drag-move");
  }
}

}  // namespace
