/*
 * Tests the clipboard, the line-ending conversion for text exchanged with other programs, and OLE
 * drag and drop on the headless backend. GlobalFromWide and WideFromGlobal move wide strings into
 * and out of movable global memory. PutOnClipboard runs the open, empty, set, close sequence that
 * a write needs. The drag tests register CTextTarget on dest and script each drag through
 * OnNextDrag, whose callback feeds Over and Drop steps to the next DoDragDrop. The last test hands
 * data from outside the program straight to the target.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"

namespace {

HGLOBAL GlobalFromWide(const std::wstring& s) {
  // The size includes the terminating zero, (size + 1) wide characters, so the reader finds the
  // end of the string.
  const size_t bytes = (s.size() + 1) * sizeof(wchar_t);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes);
  std::memcpy(GlobalLock(h), s.c_str(), bytes);
  GlobalUnlock(h);
  return h;
}

std::wstring WideFromGlobal(HGLOBAL h) {
  const auto* p = static_cast<const wchar_t*>(GlobalLock(h));
  // Bounding wcsnlen by the block size stops the read at the first zero, and also at the block's
  // end if no zero is present.
  std::wstring s(p, wcsnlen(p, GlobalSize(h) / sizeof(wchar_t)));
  GlobalUnlock(h);
  return s;
}

void PutOnClipboard(const std::vector<std::pair<UINT, HGLOBAL>>& items) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  // Success returns the same handle. The handles put on the clipboard here are not freed by the
  // caller.
  for (auto [fmt, h] : items) ASSERT_EQ(SetClipboardData(fmt, h), h);
  ASSERT_TRUE(CloseClipboard());
}

TEST(ClipboardTest, FormatsArriveInOrderAndTextIsOfferedInBothForms) {
  const UINT rtf = RegisterClipboardFormat(L"Rich Text Format");
  const char rtfText[] = "{\\rtf1 x}";
  HGLOBAL hRtf = GlobalAlloc(GMEM_MOVEABLE, sizeof rtfText);
  std::memcpy(GlobalLock(hRtf), rtfText, sizeof rtfText);
  GlobalUnlock(hRtf);
  PutOnClipboard({{rtf, hRtf}, {CF_UNICODETEXT, GlobalFromWide(L"caf\u00e9 \u20ac")}});
  // Formats are listed in the order they were set. CF_TEXT is not stored, yet it is reported as
  // available and is produced from the Unicode text when asked for.
  EXPECT_EQ(tsr::headless::ClipboardFormats(), (std::vector<UINT>{rtf, CF_UNICODETEXT}));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(WideFromGlobal(GetClipboardData(CF_UNICODETEXT)), L"caf\u00e9 \u20ac");
  HGLOBAL ansi = GetClipboardData(CF_TEXT);
  ASSERT_NE(ansi, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(ansi)), "caf\xE9 \x80");
  GlobalUnlock(ansi);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(rtf))), rtfText);
  CloseClipboard();
  wchar_t name[64];
  // The result is the name length in characters without the zero, 16 for "Rich Text Format".
  EXPECT_EQ(GetClipboardFormatName(rtf, name, 64), 16);
  EXPECT_STREQ(name, L"Rich Text Format");
}

TEST(ClipboardTest, WritingNeedsAnOpenClipboardAndOneOpenerAtATime) {
  HGLOBAL h = GlobalFromWide(L"x");
  // Without OpenClipboard both setting and emptying fail, so h stays with the test and is freed at
  // the end.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  // A second open while the clipboard is already open fails.
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CloseClipboard();
  GlobalFree(h);
}

TEST(ClipboardTest, DataObjectReadsTheClipboard) {
  PutOnClipboard({{CF_UNICODETEXT, GlobalFromWide(L"line\r\nnext")}});
  COleDataObject obj;
  // AttachClipboard lets the data object read the current clipboard. GetGlobalData hands back a
  // handle that the caller frees.
  ASSERT_TRUE(obj.AttachClipboard());
  EXPECT_TRUE(obj.IsDataAvailable(CF_UNICODETEXT));
  // A newly registered format that nothing has stored is not available.
  EXPECT_FALSE(obj.IsDataAvailable(static_cast<CLIPFORMAT>(RegisterClipboardFormat(L"TSR_TEST_ABSENT"))));
  HGLOBAL h = obj.GetGlobalData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WideFromGlobal(h), L"line\r\nnext");
  GlobalFree(h);
}

TEST(ClipboardTest, TextForOtherProgramsHasLineFeedsAndNoZeroAndComesBackAsItWas) {
  struct Case {
    const char* name;
    std::string windows;  // as the clipboard holds it, the zero left out
    std::string desktop;  // as other programs get it
    std::string back;     // what the clipboard holds of it again
  };
  // For other programs each CR LF pair becomes LF and any other CR stays. On the way back each LF
  // not already after a CR gets one. For example "a\r\r\nb" becomes "a\r\nb" for other programs
  // and stays "a\r\nb" when it comes back.
  const Case cases[] = {
      {"CR LF pairs", "a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
      {"a lone CR stays", "a\rb", "a\rb", "a\rb"},
      {"a CR before a CR LF pair stays", "a\r\r\nb", "a\r\nb", "a\r\nb"},
      {"a CR at the end stays", "a\r", "a\r", "a\r"},
      {"a lone LF gets its CR", "a\nb", "a\nb", "a\r\nb"},
      {"a leading LF too", "\nb", "\nb", "\r\nb"},
      {"nothing", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases are plain ASCII, so widening them char by char gives the same text.
    const std::wstring wide(c.windows.begin(), c.windows.end());
    EXPECT_EQ(tsr::DesktopText(wide), std::wstring(c.desktop.begin(), c.desktop.end()));
    EXPECT_EQ(tsr::WindowsText(tsr::DesktopText(wide)), std::wstring(c.back.begin(), c.back.end()));

    // 8-bit text is zero-terminated on the clipboard only.
    std::vector<BYTE> bytes(c.windows.begin(), c.windows.end());
    bytes.push_back(0);
    // DesktopBytes stops at the zero and drops it. WindowsBytes puts it back, which is why the
    // expected result is c.back plus '\0'.
    const std::vector<BYTE> desktop = tsr::DesktopBytes(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(desktop.begin(), desktop.end()), c.desktop);
    const std::vector<BYTE> back = tsr::WindowsBytes(desktop.data(), desktop.size());
    EXPECT_EQ(std::string(back.begin(), back.end()), c.back + '\0');
  }
  // Whatever follows the zero is no text.
  const BYTE rtf[] = {'{', '}', 0, 'x', 0};
  // Bytes after the first zero are dropped, so {'{','}',0,'x',0} gives just "{}".
  EXPECT_EQ(tsr::DesktopBytes(rtf, sizeof rtf), (std::vector<BYTE>{'{', '}'}));
}

// A drop target that accepts Unicode text, copying with Ctrl and moving otherwise.
class CTextTarget : public COleDropTarget {
public:
  std::vector<std::string> log;
  std::wstring dropped;
  CPoint dropPoint;
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint) override {
    log.push_back("enter");
    return Choose(data, keys);
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint) override {
    log.push_back("over");
    return Choose(data, keys);
  }
  void OnDragLeave(CWnd*) override { log.push_back("leave"); }
  // The default effect passed in is returned. The handle from GetGlobalData is freed once its text
  // has been copied.
  DROPEFFECT OnDropEx(CWnd*, COleDataObject* data, DROPEFFECT def, DROPEFFECT, CPoint pt) override {
    log.push_back("drop");
    HGLOBAL h = data->GetGlobalData(CF_UNICODETEXT);
    dropped = WideFromGlobal(h);
    GlobalFree(h);
    dropPoint = pt;
    return def;
  }

private:
  // Only Unicode text is accepted. Ctrl held means copy, and otherwise the target asks for move.
  static DROPEFFECT Choose(COleDataObject* data, DWORD keys) {
    if (!data->IsDataAvailable(CF_UNICODETEXT)) return DROPEFFECT_NONE;
    return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  }
};

struct DragFixture : ::testing::Test {
  CWnd top, source, dest, plain;
  CTextTarget target;
  void SetUp() override {
    top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0);
    source.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1);
    dest.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 300, 100), &top, 2);
    plain.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 0, 400, 100), &top, 3);
    // Only dest gets the target. source and plain have none, so a drag over them answers
    // DROPEFFECT_NONE.
    ASSERT_TRUE(target.Register(&dest));
  }
};

TEST_F(DragFixture, DragOverATargetAndDropMovesTheText) {
  COleDataSource src;
  src.CacheGlobalData(CF_UNICODETEXT, GlobalFromWide(L"dragged"));
  tsr::headless::OnNextDrag([&](tsr::headless::Drag& drag) {
    // The three steps on dest produce one enter, two overs and a drop in the target's log.
    EXPECT_EQ(drag.Over(source.m_hWnd, CPoint(5, 5)), DROPEFFECT_NONE);
    EXPECT_EQ(drag.Over(dest.m_hWnd, CPoint(10, 10)), DROPEFFECT_MOVE);
    EXPECT_EQ(drag.Over(dest.m_hWnd, CPoint(12, 10), MK_LBUTTON | MK_CONTROL), DROPEFFECT_COPY);
    drag.Drop(dest.m_hWnd, CPoint(15, 20));
  });
  // DoDragDrop returns the effect of the drop. Ctrl is not passed with Drop, so the target's
  // answer is MOVE.
  EXPECT_EQ(src.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter", "over", "over", "drop"}));
  EXPECT_EQ(target.dropped, L"dragged");
  EXPECT_EQ(target.dropPoint, CPoint(15, 20));
}

TEST_F(DragFixture, LeavingTheTargetOrCancellingDropsNothing) {
  COleDataSource src;
  src.CacheGlobalData(CF_UNICODETEXT, GlobalFromWide(L"x"));
  tsr::headless::OnNextDrag([&](tsr::headless::Drag& drag) {
    drag.Over(dest.m_hWnd, CPoint(10, 10));
    // Moving from dest to plain sends leave to the target. A drop on plain reaches no target and
    // answers NONE.
    EXPECT_EQ(drag.Over(plain.m_hWnd, CPoint(10, 10)), DROPEFFECT_NONE);
    EXPECT_EQ(drag.Drop(plain.m_hWnd, CPoint(10, 10)), DROPEFFECT_NONE);
  });
  EXPECT_EQ(src.DoDragDrop(), DROPEFFECT_NONE);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter", "leave"}));
  // With no one driving it, a drag ends at once.
  EXPECT_EQ(src.DoDragDrop(), DROPEFFECT_NONE);
}

TEST_F(DragFixture, EffectOutsideTheAllowedOnesIsNotPerformed) {
  COleDataSource src;
  src.CacheGlobalData(CF_UNICODETEXT, GlobalFromWide(L"x"));
  tsr::headless::OnNextDrag([&](tsr::headless::Drag& drag) {
    // The source allows only COPY while the target asks for MOVE without Ctrl, so the effect is
    // NONE and OnDropEx never runs.
    EXPECT_EQ(drag.Over(dest.m_hWnd, CPoint(10, 10)), DROPEFFECT_NONE);
    drag.Drop(dest.m_hWnd, CPoint(10, 10));
  });
  EXPECT_EQ(src.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_TRUE(target.dropped.empty());
}

TEST_F(DragFixture, TextFromAnotherProgramDropsIntoTheTarget) {
  tsr::TransferData data;
  std::wstring text = L"outside";
  const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
  // Each entry carries the format, an empty CString and the raw bytes with the terminating zero
  // included.
  data.push_back({CF_UNICODETEXT, CString(), std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t))});
  // MK_CONTROL makes Choose answer COPY.
  EXPECT_EQ(tsr::headless::DropFromOutside(data, dest.m_hWnd, CPoint(1, 2), MK_CONTROL), DROPEFFECT_COPY);
  EXPECT_EQ(target.dropped, L"outside");
  target.Revoke();
  // After Revoke, dest is no longer a target, so the same drop yields NONE.
  EXPECT_EQ(tsr::headless::DropFromOutside(data, dest.m_hWnd, CPoint(1, 2)), DROPEFFECT_NONE);
}

}  // namespace
