// Real windows on a display: what is painted shows on the screen, and input
// sent by the X server arrives as the window's messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/Ole.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowSystem.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

const CString kText = L"Tessarine draws this line";

// Paints a line of text and records the input messages it receives, with
// the key state each saw.
class CProbeWnd : public CWnd {
public:
  struct Input {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool control;
    bool shift;
  };
  std::vector<Input> input;
  std::vector<std::pair<UINT, int>> scrolls;  // code, position after the handler
  int paints = 0;
  std::map<UINT_PTR, int> timers;  // WM_TIMERs by timer id
  int posted = 0;
  std::string focusLog;  // + for WM_SETFOCUS, - for WM_KILLFOCUS
  CRect textBox;         // client coordinates of the measured text
  // Runs once, on the first move with the left button down.
  std::function<void()> onDrag;

  CProbeWnd() {
    LOGFONT lf{};
    lf.lfHeight = -22;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"DejaVu Sans");
    m_font.CreateFontIndirect(&lf);
  }

  std::vector<std::pair<UINT, WPARAM>> Messages(std::initializer_list<UINT> kinds) const {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const auto& i : input)
      for (UINT k : kinds)
        if (i.message == k) out.emplace_back(i.message, i.wParam);
    return out;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    const bool mouse = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEMOVE) ||
                       (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONUP);
    if (key || mouse)
      input.push_back({message, wParam, lParam, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0});
    if (message == WM_APP) ++posted;
    if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && onDrag) std::exchange(onDrag, nullptr)();
    return CWnd::WindowProc(message, wParam, lParam);
  }

  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    CFont* old = dc.SelectObject(&m_font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(12, 14, kText);
    textBox = CRect(CPoint(12, 14), dc.GetTextExtent(kText));
    dc.SelectObject(old);
    ++paints;
  }

  afx_msg void OnTimer(UINT_PTR id) { ++timers[id]; }
  afx_msg void OnSetFocus(CWnd*) { focusLog += "+"; }
  afx_msg void OnKillFocus(CWnd*) { focusLog += "-"; }

  afx_msg void OnVScroll(UINT code, UINT, CScrollBar*) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(SB_VERT, &si);
    int pos = si.nPos;
    switch (code) {
      case SB_LINEUP: pos -= 1; break;
      case SB_LINEDOWN: pos += 1; break;
      case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
      case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: pos = si.nTrackPos; break;
      default: break;
    }
    SetScrollPos(SB_VERT, pos);
    scrolls.emplace_back(code, GetScrollPos(SB_VERT));
  }

  DECLARE_MESSAGE_MAP()

private:
  CFont m_font;
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

// A frame with the probe as its only child, focused and on the display.
class GuiWindow : public ::testing::Test {
protected:
  void SetUp() override {
    m_title.Format(L"tsr-gui-%d-%hs", static_cast<int>(getpid()),
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A grey frame, so that a person looking at the screen shot sees the child.
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(frame.CreateEx(0, cls, m_title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 520, 290), nullptr, 0));
    ASSERT_TRUE(
        probe.Create(nullptr, L"probe", WS_CHILD | WS_VISIBLE | ProbeStyle(), CRect(10, 10, 430, 190), &frame, 1));
    probe.SetFocus();
    ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
    xid = gui::XWindowOf(frame.m_hWnd);
  }

  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    // The toolkit deletes its windows once the event at hand is done with.
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  virtual DWORD ProbeStyle() const { return 0; }

  // Gives the frame the keyboard and types the keys through the X server;
  // done once typed() holds.
  void Type(const std::vector<std::string>& keys, const std::function<bool()>& typed) {
    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(gui::Perform({gui::FocusTo(frame.m_hWnd, probe.m_hWnd), {argv, typed, "typing"}}), "");
  }

  CPoint ScreenPointOf(CPoint client) {
    probe.ClientToScreen(&client);
    return client;
  }

  CWnd frame;
  CProbeWnd probe;
  std::string xid;

private:
  CString m_title;
};

// Pixels of the screen shot that differ from the window's own surface.
int Mismatches(cairo_surface_t* screen, HWND hwnd) {
  cairo_surface_t* surface = tsr::WindowSurface(hwnd);
  CRect wr;
  ::GetWindowRect(hwnd, &wr);
  int bad = 0;
  for (int y = 0; y < wr.Height(); ++y)
    for (int x = 0; x < wr.Width(); ++x)
      if (gui::Pixel(screen, wr.left + x, wr.top + y) != gui::Pixel(surface, x, y)) ++bad;
  return bad;
}

bool IsDark(unsigned rgb) { return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128; }

TEST_F(GuiWindow, PaintedTextShowsOnTheScreen) {
  // The window painted its text where it measured it.
  cairo_surface_t* surface = tsr::WindowSurface(probe.m_hWnd);
  const CRect client = tsr::ClientRectInWindow(probe.m_hWnd);
  CRect ink = probe.textBox;
  ink.OffsetRect(client.TopLeft());
  int inside = 0, outside = 0;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      if (!IsDark(gui::Pixel(surface, x, y))) continue;
      CRect loose = ink;
      loose.InflateRect(2, 2);  // the font's overhang
      ++(loose.PtInRect(CPoint(x, y)) ? inside : outside);
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);

  // The screen shows exactly those pixels, where the window says it is.
  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr) << "no screen shot could be taken";
  EXPECT_EQ(Mismatches(shot, probe.m_hWnd), 0) << "pixels on the screen differ from what the window painted";
  CRect fr;
  frame.GetWindowRect(&fr);
  const std::string path = gui::OutputDir() + "/gui-window.png";
  EXPECT_TRUE(gui::SaveCrop(shot, fr, path));
  std::printf("screenshot of the test window: %s\n", path.c_str());
  cairo_surface_destroy(shot);
}

TEST_F(GuiWindow, CaretShowsWhereItIsPutAndBlinks) {
  probe.CreateSolidCaret(3, 24);
  probe.SetCaretPos(CPoint(300, 100));
  probe.ShowCaret();
  const CPoint at = ScreenPointOf(CPoint(301, 110));
  // Each blink phase in turn reaches the display; the program stands still
  // while the picture is taken, so it shows the phase the program last drew.
  for (const int phase : {1, 0, 1}) {
    ASSERT_TRUE(gui::Eventually([&] { return tsr::wx::CaretOnScreen() == phase; }))
        << "the caret never " << (phase ? "showed" : "blinked off");
    cairo_surface_t* shot = gui::ScreenShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(IsDark(gui::Pixel(shot, at.x, at.y)), phase == 1) << "blink phase " << phase;
    EXPECT_FALSE(IsDark(gui::Pixel(shot, at.x + 6, at.y))) << "beside the caret the window's white stays";
    cairo_surface_destroy(shot);
  }
  ::DestroyCaret();
}

struct KeyCase {
  const char* keys;  // as xdotool names them
  std::vector<std::pair<UINT, WPARAM>> messages;
};

TEST_F(GuiWindow, TypedKeysArriveAsVirtualKeysAndCharacters) {
  const std::vector<KeyCase> cases = {
      {"a", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}},
      {"shift+b", {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'B'}, {WM_CHAR, 'B'}}},
      {"7", {{WM_KEYDOWN, '7'}, {WM_CHAR, '7'}}},
      {"space", {{WM_KEYDOWN, VK_SPACE}, {WM_CHAR, ' '}}},
      {"comma", {{WM_KEYDOWN, VK_OEM_COMMA}, {WM_CHAR, ','}}},
      {"F1", {{WM_KEYDOWN, VK_F1}}},
      {"F5", {{WM_KEYDOWN, VK_F5}}},
      {"F12", {{WM_KEYDOWN, VK_F12}}},
      {"Left", {{WM_KEYDOWN, VK_LEFT}}},
      {"Up", {{WM_KEYDOWN, VK_UP}}},
      {"Right", {{WM_KEYDOWN, VK_RIGHT}}},
      {"Down", {{WM_KEYDOWN, VK_DOWN}}},
      {"Home", {{WM_KEYDOWN, VK_HOME}}},
      {"End", {{WM_KEYDOWN, VK_END}}},
      {"Prior", {{WM_KEYDOWN, VK_PRIOR}}},
      {"Next", {{WM_KEYDOWN, VK_NEXT}}},
      {"Insert", {{WM_KEYDOWN, VK_INSERT}}},
      {"Delete", {{WM_KEYDOWN, VK_DELETE}}},
      {"BackSpace", {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 0x08}}},
      {"Tab", {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, '\t'}}},
      {"Return", {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'}}},
      {"Escape", {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 0x1B}}},
      {"ctrl+c", {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 0x03}}},
      {"alt+x", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}}},
  };
  std::vector<std::string> keys;
  std::vector<std::pair<UINT, WPARAM>> expected;
  for (const auto& c : cases) {
    keys.emplace_back(c.keys);
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
  }
  // Done when every key has come up again.
  const size_t keyDowns = std::count_if(expected.begin(), expected.end(), [](const auto& m) {
    return m.first == WM_KEYDOWN || m.first == WM_SYSKEYDOWN;
  });
  Type(keys, [&] { return probe.Messages({WM_KEYUP, WM_SYSKEYUP}).size() >= keyDowns; });
  const auto kinds = {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_CHAR), static_cast<UINT>(WM_SYSKEYDOWN),
                      static_cast<UINT>(WM_SYSCHAR)};
  const auto got = probe.Messages(kinds);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << "message " << i;
    EXPECT_EQ(got[i].second, expected[i].second) << "message " << i;
  }

  // Modifiers read with GetKeyState while a key is handled are those of that key.
  int downs = 0, ups = 0;
  for (const auto& in : probe.input) {
    const bool up = in.message == WM_KEYUP || in.message == WM_SYSKEYUP;
    const bool down = in.message == WM_KEYDOWN || in.message == WM_SYSKEYDOWN;
    downs += down;
    ups += up;
    if (down || up) {
      EXPECT_EQ((static_cast<unsigned long>(in.lParam) >> 31) & 1, up ? 1u : 0u) << "transition bit";
    }
    if (in.message == WM_KEYDOWN && in.wParam == 'C') {
      EXPECT_TRUE(in.control);
    }
    if (in.message == WM_KEYDOWN && in.wParam == 'B') {
      EXPECT_TRUE(in.shift);
    }
    if (in.message == WM_KEYDOWN && in.wParam == 'A') {
      EXPECT_FALSE(in.control || in.shift);
    }
  }
  EXPECT_EQ(downs, ups) << "every key that went down came up";
  EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "Control is up again";
}

TEST_F(GuiWindow, WheelAndButtonsArriveAtThePointer) {
  const CPoint client(150, 90);
  const CPoint screen = ScreenPointOf(client);
  // The two right clicks come as close together as the tool makes them, so
  // that they count as a double click however busy the machine is.
  ASSERT_EQ(gui::Perform({gui::PointerTo(screen),
                          {{"xdotool", "click", "4", "click", "5", "click", "7", "click", "1", "click", "--repeat", "2",
                            "--delay", "0", "3"},
                           [&] { return probe.Messages({WM_RBUTTONUP}).size() >= 2; },
                           "wheel and clicks"}}),
            "");
  struct Want {
    UINT message;
    int delta;  // wheels only
  };
  const std::vector<Want> want = {
      {WM_MOUSEWHEEL, 120}, {WM_MOUSEWHEEL, -120}, {WM_MOUSEHWHEEL, 120}, {WM_LBUTTONDOWN, 0}, {WM_LBUTTONUP, 0},
      {WM_RBUTTONDOWN, 0},  {WM_RBUTTONUP, 0},     {WM_RBUTTONDBLCLK, 0}, {WM_RBUTTONUP, 0},
  };
  ASSERT_EQ(probe.input.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& in = probe.input[i];
    EXPECT_EQ(in.message, want[i].message) << "message " << i;
    const int x = static_cast<short>(LOWORD(in.lParam)), y = static_cast<short>(HIWORD(in.lParam));
    if (in.message == WM_MOUSEWHEEL || in.message == WM_MOUSEHWHEEL) {
      EXPECT_EQ(static_cast<short>(HIWORD(in.wParam)), want[i].delta) << "message " << i;
      EXPECT_EQ(CPoint(x, y), screen) << "wheel messages carry the screen point";
    } else {
      EXPECT_EQ(CPoint(x, y), client) << "message " << i;
    }
  }
  EXPECT_TRUE(probe.input[3].wParam & MK_LBUTTON);
  EXPECT_FALSE(probe.input[4].wParam & MK_LBUTTON);
}

TEST_F(GuiWindow, PostedMessagesAndTimersRunFromTheEventLoop) {
  probe.PostMessage(WM_APP);
  EXPECT_EQ(probe.posted, 0) << "not before the loop runs";
  EXPECT_TRUE(gui::Eventually([&] { return probe.posted == 1; }));

  probe.SetTimer(7, 30, nullptr);
  EXPECT_TRUE(gui::Eventually([&] { return probe.timers[7] >= 3; }));
  probe.KillTimer(7);
  const int seen = probe.timers[7];
  // A timer of the same period ticking three times shows the loop ran
  // timers for well over the killed one's period.
  probe.SetTimer(8, 30, nullptr);
  EXPECT_TRUE(gui::Eventually([&] { return probe.timers[8] >= 3; }));
  probe.KillTimer(8);
  EXPECT_EQ(probe.timers[7], seen) << "no WM_TIMER after KillTimer";
}

TEST_F(GuiWindow, FrameMovedAndResizedOnTheDesktopTellsTheWindow) {
  CRect wr;
  ASSERT_EQ(gui::Perform({{{"xdotool", "windowmove", xid, "200", "150"}, {}, "move"},
                          {{"xdotool", "windowsize", xid, "380", "260"},
                           [&] {
                             frame.GetWindowRect(&wr);
                             return wr == CRect(200, 150, 580, 410);
                           },
                           "resize"}}),
            "")
      << wr.left << "," << wr.top << " " << wr.Width() << "x" << wr.Height();
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");
  // Mouse positions still map to the right client point after the move.
  const CPoint client(40, 30);
  ASSERT_EQ(
      gui::Perform({gui::PointerTo(ScreenPointOf(client)),
                    {{"xdotool", "click", "1"}, [&] { return !probe.Messages({WM_LBUTTONUP}).empty(); }, "click"}}),
      "");
  EXPECT_EQ(CPoint(static_cast<DWORD>(probe.input.front().lParam)), client);
}

TEST_F(GuiWindow, FocusLeavesWithTheKeyboardAndComesBack) {
  ASSERT_EQ(gui::Perform({gui::FocusTo(frame.m_hWnd, probe.m_hWnd)}), "");
  probe.focusLog.clear();
  const std::string info = gui::Run({"xwininfo", "-root"}).out;
  const size_t idAt = info.find("Window id: ");
  ASSERT_NE(idAt, std::string::npos) << info;
  const std::string root = info.substr(idAt + 11, info.find(' ', idAt + 11) - idAt - 11);
  // The keyboard goes to the bare desktop, with the pointer there too (the
  // X server gives the keys to the window under the pointer otherwise).
  ASSERT_EQ(
      gui::Perform(
          {gui::PointerTo(CPoint(1200, 760)),
           {{"xdotool", "windowfocus", root}, [&] { return !probe.focusLog.empty(); }, "keyboard to the desktop"}}),
      "");
  EXPECT_EQ(probe.focusLog, "-");
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
  ASSERT_EQ(gui::Perform({{{"xdotool", "windowfocus", xid},
                           [&] { return probe.focusLog.size() >= 2; },
                           "keyboard back to the window"}}),
            "");
  EXPECT_EQ(probe.focusLog, "-+");
  EXPECT_EQ(CWnd::GetFocus(), &probe) << "the window that had the focus gets it back";
}

class GuiScrollWindow : public GuiWindow {
protected:
  DWORD ProbeStyle() const override { return WS_VSCROLL; }
};

// The click reaches the display while the program stands still, right after
// the window set the bar up: the bar must take it where the window placed it,
// whether the bar stayed where it was or just moved with its window.
TEST_F(GuiScrollWindow, NativeScrollBarTakesAClickAsSoonAsItIsPlaced) {
  struct Case {
    const char* name;
    CRect probeRect;  // where the probe goes before the click
  };
  const Case cases[] = {
      {"the bar where it was made", CRect(10, 10, 430, 190)},
      {"the bar moved with its window", CRect(30, 20, 330, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.MoveWindow(&c.probeRect);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    probe.SetScrollInfo(SB_VERT, &si);
    probe.scrolls.clear();
    probe.input.clear();
    CRect client;
    probe.GetClientRect(&client);
    // Low in the bar's trough, well below the thumb.
    const CPoint inBar = ScreenPointOf(CPoint(client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 20));
    ASSERT_EQ(
        gui::RunHeld({"xdotool", "mousemove", std::to_string(inBar.x), std::to_string(inBar.y), "click", "1"}).exitCode,
        0);
    ASSERT_TRUE(gui::Eventually([&] {
      return (!probe.scrolls.empty() && probe.scrolls.back().first == SB_ENDSCROLL) ||
             !probe.Messages({WM_LBUTTONUP, WM_NCLBUTTONUP}).empty();
    }));
    EXPECT_TRUE(probe.input.empty()) << "the click went to the window beside the bar";
    ASSERT_FALSE(probe.scrolls.empty()) << "no WM_VSCROLL came";
    EXPECT_NE(probe.scrolls.front().first, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_GT(probe.GetScrollPos(SB_VERT), 0);
    EXPECT_LE(probe.GetScrollPos(SB_VERT), 90);
  }
}

// ---- the clipboard ----------------------------------------------------------------------------
struct ClipCase {
  CString format;  // empty: CF_UNICODETEXT
  std::vector<BYTE> bytes;
};

std::vector<BYTE> WideBytes(const wchar_t* s) {
  const auto* p = reinterpret_cast<const BYTE*>(s);
  return std::vector<BYTE>(p, p + (wcslen(s) + 1) * sizeof(wchar_t));
}

UINT FormatId(const CString& name) { return name.IsEmpty() ? CF_UNICODETEXT : RegisterClipboardFormat(name); }

void Put(HWND owner, const std::vector<ClipCase>& cases) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  for (const auto& c : cases) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, c.bytes.size());
    std::memcpy(GlobalLock(h), c.bytes.data(), c.bytes.size());
    GlobalUnlock(h);
    EXPECT_NE(SetClipboardData(FormatId(c.format), h), nullptr);
  }
  CloseClipboard();
}

std::vector<BYTE> Get(HWND reader, UINT format) {
  std::vector<BYTE> out;
  if (!OpenClipboard(reader)) return out;
  if (HGLOBAL h = GetClipboardData(format)) {
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    out.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

const wchar_t* const kClipText = L"Gr\u00FC\u00DFe\r\nzweite Zeile \u884C";
const char* const kRtf = "{\\rtf1\\ansi Gr\\'fc\\'dfe}";

TEST_F(GuiWindow, ClipboardTextPutByOneWindowIsReadByAnother) {
  CWnd other;
  ASSERT_TRUE(
      other.CreateEx(0, nullptr, L"tsr-gui-reader", WS_POPUP | WS_VISIBLE, CRect(600, 400, 700, 460), nullptr, 0));
  const std::vector<ClipCase> cases = {
      {CString(), WideBytes(kClipText)},
      {L"Rich Text Format", std::vector<BYTE>(kRtf, kRtf + strlen(kRtf) + 1)},
      {L"Tessarine Test Block", {0x00, 0x01, 0xFE, 0xFF, 0x00, 0x7F}},
  };
  Put(probe.m_hWnd, cases);
  for (const auto& c : cases) {
    EXPECT_TRUE(IsClipboardFormatAvailable(FormatId(c.format))) << c.format.ToUtf8();
    EXPECT_EQ(Get(other.m_hWnd, FormatId(c.format)), c.bytes) << c.format.ToUtf8();
  }
  // ANSI text is offered from the Unicode text.
  const std::vector<BYTE> ansi = Get(other.m_hWnd, CF_TEXT);
  EXPECT_EQ(std::string(ansi.begin(), ansi.end()), std::string("Gr\xFC\xDF"
                                                               "e\r\nzweite Zeile ?") +
                                                       '\0');
  other.DestroyWindow();
}

// Other programs on the desktop take text with line feeds and without the
// window system's terminating zero; what they offer arrives as the window
// system's text, CR LF and zero.
TEST_F(GuiWindow, ClipboardIsTheDesktopClipboardInTheDesktopsLineEnds) {
  const char* const rtfLines = "{\\rtf1\\ansi\r\nGr\\'fc\\'dfe\\par\r\n}";
  Put(probe.m_hWnd, {{CString(), WideBytes(kClipText)},
                     {L"Rich Text Format", std::vector<BYTE>(rtfLines, rtfLines + strlen(rtfLines) + 1)}});
  // Another program reads the standard formats.
  const auto text = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.out,
            "Gr\xC3\xBC\xC3\x9F"
            "e\nzweite Zeile \xE8\xA1\x8C");
  const auto rtf = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "text/rtf"});
  EXPECT_EQ(rtf.exitCode, 0);
  EXPECT_EQ(rtf.out, "{\\rtf1\\ansi\nGr\\'fc\\'dfe\\par\n}");

  // And the window reads what another program put there.
  ASSERT_EQ(gui::Run({"xclip", "-i", "-selection", "clipboard"}, "from another\nprogram \xE2\x9C\x93").exitCode, 0);
  EXPECT_TRUE(gui::Eventually(
      [&] { return Get(probe.m_hWnd, CF_UNICODETEXT) == WideBytes(L"from another\r\nprogram \u2713"); }));
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat(L"Rich Text Format")));
  ASSERT_EQ(gui::Run({"xclip", "-i", "-selection", "clipboard", "-t", "text/rtf"}, "{\\rtf1\nx}").exitCode, 0);
  const UINT rtfId = RegisterClipboardFormat(L"Rich Text Format");
  const std::string rtfBack = std::string("{\\rtf1\r\nx}") + '\0';
  EXPECT_TRUE(
      gui::Eventually([&] { return Get(probe.m_hWnd, rtfId) == std::vector<BYTE>(rtfBack.begin(), rtfBack.end()); }));
  // Taking the clipboard back ends the other program's offer.
  Put(probe.m_hWnd, {{CString(), WideBytes(L"done")}});
}

}  // namespace

// ---- drag and drop ----------------------------------------------------------------------------
// Takes text drops and says what it got.
class CTextDropTarget : public COleDropTarget {
public:
  std::vector<BYTE> text, extra;
  UINT extraFormat = RegisterClipboardFormat(L"Tessarine Test Block");
  int enters = 0;
  CPoint lastOver{-1, -1};

  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
    ++enters;
    return data->IsDataAvailable(CF_UNICODETEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    lastOver = point;
    return data->IsDataAvailable(CF_UNICODETEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
    text = Read(data, CF_UNICODETEXT);
    extra = Read(data, static_cast<CLIPFORMAT>(extraFormat));
    return TRUE;
  }

private:
  static std::vector<BYTE> Read(COleDataObject* data, CLIPFORMAT fmt) {
    std::vector<BYTE> out;
    if (HGLOBAL h = data->GetGlobalData(fmt)) {
      const auto* p = static_cast<const BYTE*>(GlobalLock(h));
      out.assign(p, p + GlobalSize(h));
      GlobalUnlock(h);
      GlobalFree(h);
    }
    return out;
  }
};

HGLOBAL Block(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

TEST_F(GuiWindow, TextDraggedToAnotherWindowIsDropped) {
  CWnd target;
  ASSERT_TRUE(
      target.CreateEx(0, nullptr, L"tsr-gui-drop", WS_POPUP | WS_VISIBLE, CRect(700, 100, 900, 300), nullptr, 0));
  CTextDropTarget drop;
  ASSERT_TRUE(drop.Register(&target));
  ASSERT_EQ(gui::WaitShown(target.m_hWnd), "");

  const std::vector<BYTE> text = WideBytes(L"dragged \u00E9");
  const std::vector<BYTE> extra = {0x00, 0x10, 0xFF};
  DROPEFFECT result = static_cast<DROPEFFECT>(-1);
  bool dragging = false;
  probe.onDrag = [&] {
    dragging = true;
    COleDataSource source;
    source.CacheGlobalData(CF_UNICODETEXT, Block(text));
    source.CacheGlobalData(static_cast<CLIPFORMAT>(drop.extraFormat), Block(extra));
    result = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  };
  const CPoint from = ScreenPointOf(CPoint(100, 100));
  auto to = [](int x, int y) {
    return std::vector<std::string>{"xdotool", "mousemove", std::to_string(x), std::to_string(y)};
  };
  // The drag runs a loop of its own from the first move on; the later steps
  // are taken from inside it.
  ASSERT_EQ(gui::Perform({
                gui::PointerTo(from),
                {{"xdotool", "mousedown", "1"}, [&] { return !probe.Messages({WM_LBUTTONDOWN}).empty(); }, "press"},
                {to(from.x + 10, from.y + 5), [&] { return dragging; }, "the drag starts"},
                {to(750, 150), [&] { return drop.enters >= 1; }, "the drag enters the target"},
                {to(801, 201), [&] { return drop.lastOver == CPoint(101, 101); }, "the drag over the target"},
                {{"xdotool", "mouseup", "1"}, [&] { return result != static_cast<DROPEFFECT>(-1); }, "the drop"},
            }),
            "");
  EXPECT_EQ(result, static_cast<DROPEFFECT>(DROPEFFECT_COPY));
  EXPECT_GE(drop.enters, 1);
  EXPECT_EQ(drop.text, text);
  EXPECT_EQ(drop.extra, extra) << "the program's own formats travel with its drags";
  drop.Revoke();
  target.DestroyWindow();
}

// ---- layering ------------------------------------------------------------------------------------
// Only the wx window system may see the toolkit; everything else builds on
// the stand-in, so that it also runs headless.
TEST(WxLayering, OnlyTheWxBackendIncludesToolkitHeaders) {
  const char* root = std::getenv("TSR_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path src(root);
  const std::filesystem::path allowed = src / "platform" / "backend" / "wx";
  std::vector<std::string> offenders;
  for (const char* dir : {"platform", "editctrl", "outline", "app", "tests", "bench"}) {
    if (!std::filesystem::exists(src / dir)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src / dir)) {
      const auto ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      if (e.path().string().rfind(allowed.string() + "/", 0) == 0) continue;
      std::ifstream in(e.path());
      for (std::string line; std::getline(in, line);) {
        const auto at = line.find_first_not_of(" \t");
        if (at != std::string::npos && line.compare(at, 1, "#") == 0 && line.find("include") != std::string::npos &&
            line.find("<wx/") != std::string::npos)
          offenders.push_back(e.path().string());
      }
    }
  }
  EXPECT_TRUE(offenders.empty()) << offenders.front();
}
