// Accelerator tables: keys become commands before any window sees them, only
// with exactly the modifiers of their entry; the table format is read back
// the way it was written.
#include <algorithm>

#include "tests/platform/FrameworkFixture.h"

namespace fwtest {
namespace {

// Holds modifiers down for a key press, through the message loop.
void Press(int vk, bool ctrl, bool shift, bool alt) {
  // Modifiers go down before the key and come up after it in reverse order, so the key is seen
  // with all of them held.
  if (ctrl) tsr::headless::KeyDown(VK_CONTROL);
  if (shift) tsr::headless::KeyDown(VK_SHIFT);
  if (alt) tsr::headless::KeyDown(VK_MENU);
  wchar_t ch = 0;
  // Only a plain or shifted letter carries a character: 'C' becomes 'c' unshifted by adding 32.
  // With Ctrl or Alt no character is sent.
  if (!ctrl && !alt && vk >= 'A' && vk <= 'Z') ch = static_cast<wchar_t>(shift ? vk : vk + 32);
  // Backspace carries '\b' even with Alt held.
  if (vk == VK_BACK) ch = L'\b';
  tsr::headless::KeyDown(vk, ch);
  tsr::headless::KeyUp(vk);
  if (alt) tsr::headless::KeyUp(VK_MENU);
  if (shift) tsr::headless::KeyUp(VK_SHIFT);
  if (ctrl) tsr::headless::KeyUp(VK_CONTROL);
}

class AccelTest : public FrameworkTest {};

TEST_F(AccelTest, TheMainTableTurnsKeysIntoCommandsAlongTheRoute) {
  CTextDoc* doc = NewDoc();
  CTextView* view = ViewOf(doc);
  // Keys route from the focused window, so the view must have the focus.
  ASSERT_EQ(CWnd::GetFocus(), view);
  struct Case {
    int vk;
    bool ctrl, shift, alt;
    // Each logged string names the handler that ran, so the route of the command is checked as
    // well.
    const char* ran;    // null: no command ran
    bool entry = true;  // the key is in the table
  };
  const Case cases[] = {
      {'C', true, false, false, "view copy"},
      {VK_INSERT, true, false, false, "view copy"},
      {'Z', true, false, false, "view undo"},
      {VK_BACK, false, false, true, "view undo"},  // Alt+Backspace arrives as WM_SYSKEYDOWN
      {VK_F3, false, false, false, "view find next"},
      {'O', true, false, false, "main open"},
      {'N', true, false, false, "app new"},
      {'C', true, true, false, nullptr, false},  // Ctrl+Shift+C is no entry: the view gets it
      {VK_F3, false, true, false, nullptr},      // Shift+F3: an entry nobody handles here
      {VK_F5, false, false, false, nullptr},
      {VK_F7, true, false, false, nullptr},
      {VK_F6, false, false, false, nullptr},  // the pane command is disabled
      {'T', true, false, true, nullptr},      // Ctrl+Alt+T: handled by nobody in this program
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << (c.ctrl ? " ctrl" : "") << (c.shift ? " shift" : "")
                                    << (c.alt ? " alt" : ""));
    // Both logs are cleared so that each case sees only its own key.
    Log().clear();
    view->keys.clear();
    Press(c.vk, c.ctrl, c.shift, c.alt);
    if (c.ran) EXPECT_EQ(Log(), std::vector<std::string>{c.ran});
    else EXPECT_TRUE(Log().empty()) << Log().front();
    // A key of the table never reaches the window with the keyboard.
    const bool reached = std::any_of(view->keys.begin(), view->keys.end(),
                                     [&](const auto& k) { return k.second == static_cast<UINT>(c.vk); });
    // A table entry is eaten even when no command runs, as Shift+F3 shows.
    EXPECT_EQ(reached, !c.entry);
  }
}

TEST_F(AccelTest, AKeyWhoseCommandIsDisabledDoesNothing) {
  CTextView* view = ViewOf(NewDoc());
  // With undo disabled, Ctrl+Z is consumed and nothing runs; re-enabled, the same key runs it.
  view->undoEnabled = FALSE;
  Press('Z', true, false, false);
  EXPECT_TRUE(Log().empty());
  view->undoEnabled = TRUE;
  Press('Z', true, false, false);
  EXPECT_EQ(Log(), std::vector<std::string>{"view undo"});
}

TEST_F(AccelTest, KeysThatAreNoEntryTypeIntoTheView) {
  CTextView* view = ViewOf(NewDoc());
  Press('C', false, false, false);
  // With no entry for plain C, the view gets a key down followed by a lowercase character.
  const std::vector<std::pair<UINT, UINT>> expected{{WM_KEYDOWN, 'C'}, {WM_CHAR, 'c'}};
  EXPECT_EQ(view->keys, expected);
}

TEST(AccelTableTest, ResourceTextReadsBackAsItWasWritten) {
  // The table is loaded from resource id 128 of the application's resource handle.
  HACCEL table = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(128)), table) << "one table per resource";
  // With a null buffer the call returns the entry count.
  const int n = ::CopyAcceleratorTable(table, nullptr, 0);
  ASSERT_EQ(n, 32);
  std::vector<ACCEL> entries(static_cast<size_t>(n));
  ::CopyAcceleratorTable(table, entries.data(), n);
  std::string text;
  // Each entry is written as its key text and command number, one per line, in the form the parser
  // reads.
  for (const ACCEL& a : entries) text += tsr::AcceleratorKeyText(a).ToUtf8() + " " + std::to_string(a.cmd) + "\n";
  std::vector<ACCEL> again;
  CString error;
  ASSERT_TRUE(tsr::ParseAcceleratorText(text, &again, &error)) << error.ToUtf8();
  ASSERT_EQ(again.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(again[i].fVirt, entries[i].fVirt) << text;
    EXPECT_EQ(again[i].key, entries[i].key);
    EXPECT_EQ(again[i].cmd, entries[i].cmd);
  }
  // The entry indexes follow the order of the resource table.
  EXPECT_EQ(tsr::AcceleratorKeyText(entries[10]), CString(L"Ctrl+Alt+T"));
  EXPECT_EQ(tsr::AcceleratorKeyText(entries[12]), CString(L"Alt+Backspace"));
}

TEST(AccelTableTest, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const wchar_t* error;
  };
  const Case cases[] = {
      {"Ctrl+S 57603\nCtrl+Q\n", L"line 2: expected a key such as Ctrl+S and a command id"},
      {"Hyper+S 1\n", L"line 1: expected a key such as Ctrl+S and a command id"},
      {"F25 1\n", L"line 1: expected a key such as Ctrl+S and a command id"},
      {"# keys\nCtrl+S 70000\n", L"line 2: the command id must be a number from 0 to 65535"},
      {"Ctrl+S save\n", L"line 1: the command id must be a number from 0 to 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ACCEL> entries;
    CString error;
    EXPECT_FALSE(tsr::ParseAcceleratorText(c.text, &entries, &error));
    EXPECT_EQ(error, CString(c.error));
  }
  std::vector<ACCEL> entries;
  // Names are read without case, a key may be given in hex, a trailing # starts a comment, and the
  // error pointer may be null.
  ASSERT_TRUE(tsr::ParseAcceleratorText("ctrl+shift+delete 1\nShift+0x5D 2  # the menu key\n", &entries, nullptr));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, VK_DELETE) << "names are read without case";
  // FVIRTKEY and FNOINVERT are set on every parsed entry, along with the named modifiers.
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT);
  EXPECT_EQ(entries[1].key, 0x5D);
  EXPECT_EQ(entries[1].fVirt, FVIRTKEY | FNOINVERT | FSHIFT);
}

}  // namespace
}  // namespace fwtest
