// Controls of the headless window system for tests: the clock that drives
// timers, the key and pointer state, input delivery, the clipboard store and
// pictures of what windows painted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace tsr::headless {

// ---- time -------------------------------------------------------------------------
std::uint64_t Now();
// Moves the clock on, firing every timer that falls due on the way, in order,
// with the message queue pumped after each.
void AdvanceClock(UINT ms);

// ---- message loop ----------------------------------------------------------------------
// Delivers posted messages and paints what needs painting.
int Pump();
// Pump, then the application's idle work until it is done (update handlers
// of bars, frame titles): what happens when a person stops typing.
int Idle();

// Calls the callbacks of watched descriptors that can be read now, until
// none can (the message loop would have); the answer is the number of calls.
int PollWatched();

// ---- keyboard --------------------------------------------------------------------------------
void SetKeyDown(int vk, bool down);
void SetKeyToggled(int vk, bool on);
void ReleaseAllKeys();
// Key input for the focus window: WM_KEYDOWN (and WM_CHAR for ch != 0), WM_KEYUP.
void KeyDown(int vk, wchar_t ch = 0);
void KeyUp(int vk);
// Presses and releases a key, with Shift/Control held as asked.
void PressKey(int vk, bool shift = false, bool control = false);
// Types characters as WM_CHAR messages.
void Type(const wchar_t* text);

// ---- mouse -------------------------------------------------------------------------------------
// A mouse message at a client point of a window (the window under the
// pointer); the pointer moves there first. Capture decides who gets it.
void Mouse(HWND hWnd, UINT message, POINT clientPt, WPARAM keyFlags = 0);
void Wheel(HWND hWnd, POINT clientPt, short delta, WPARAM keyFlags = 0);
// The IDC_ value of the cursor last set, or null.
LPCWSTR Cursor();

// ---- clipboard -----------------------------------------------------------------------------------
void ClearClipboard();
// Format ids on the clipboard, in the order they were put there.
std::vector<UINT> ClipboardFormats();

// ---- pictures ------------------------------------------------------------------------------------
// Writes the window's surface (border and client) to $TSR_TEST_OUTPUT/<name>.png
// (or the current folder); returns the path, empty on failure.
std::string SaveWindowPng(HWND hWnd, const std::string& name);
// Where test pictures go.
std::string OutputDir();

int BeepCount();

// ---- screens -------------------------------------------------------------------------------------
// The desktop's screens with their work areas; none gives back the one
// 1920 by 1080 screen whose work area is all of it.
void SetMonitors(std::vector<MonitorArea> screens);

// ---- modal loops ---------------------------------------------------------------------------------
// Nothing waits for a person: the next message box calls a one-shot handler
// for its answer, and every box shown is logged, answered or not.
struct MessageBoxShown {
  HWND owner = nullptr;
  CString text;
  CString caption;
  UINT type = 0;
  int answer = 0;
  bool ownerDisabled = false;  // the owner took no input while the box was up
  UINT Buttons() const { return type & MB_TYPEMASK; }
  UINT Icon() const { return type & MB_ICONMASK; }
};
// The handler answers with an ID value. Without one a box gets the answer
// of its cancel button (IDOK for a box with only OK, IDNO for Yes and No,
// IDABORT for Abort, Retry and Ignore).
void OnNextMessageBox(std::function<int(const MessageBoxShown&)> handler);
const std::vector<MessageBoxShown>& MessageBoxLog();
void ClearMessageBoxLog();

// Pop-up menus: the next one calls a one-shot handler, which answers with
// the id of the item a person would click (0: the menu is dismissed, also
// without a handler); every menu shown is logged with its items' states.
struct PopupMenuShown {
  HWND owner = nullptr;
  POINT pt{0, 0};  // screen point
  std::vector<MenuEntry> items;
  UINT answer = 0;
  // The command item with that id, in the menu or its sub-menus; null if none.
  const MenuEntry* Find(UINT id) const;
};
void OnNextPopupMenu(std::function<UINT(const PopupMenuShown&)> handler);
const std::vector<PopupMenuShown>& PopupMenuLog();
void ClearPopupMenuLog();
// Dialogs: the next modal dialog calls a one-shot handler while it is up
// (made, filled and shown, its owner held still). The handler acts on it as
// a person would, through the window system's calls (WM_SETTEXT or typed
// keys into its controls, BM_CLICK on its buttons, ControlItemChosen on a
// combo box), and so ends it. A dialog still up afterwards is cancelled as
// Escape cancels it. Every dialog shown is logged.
struct ModalShown {
  HWND dialog = nullptr;
  HWND owner = nullptr;
  CString caption;
  bool ownerDisabled = false;  // the owner took no input while the dialog was up
  INT_PTR result = 0;          // filled in once the dialog has ended
};
void OnNextModal(std::function<void(ModalShown&)> handler);
const std::vector<ModalShown>& ModalLog();
void ClearModalLog();

// File choosers: the handler answers with the chosen paths, or nothing for
// Cancel (also without a handler).
struct FileDialogShown {
  FileDialogRequest request;
  std::optional<FileDialogAnswer> answer;
};
void OnNextFileDialog(std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)> handler);
const std::vector<FileDialogShown>& FileDialogLog();
void ClearFileDialogLog();

// The print dialog and print set-up: the handler answers with the target
// (pages go to its PDF path), or nothing for Cancel. A direct print asks no
// handler: it goes to the default printer, a PDF file the test names (none
// by default, and then nothing prints).
struct PrintDialogShown {
  PrintDialogRequest request;
  std::optional<PrintTarget> answer;
};
void OnNextPrintDialog(std::function<std::optional<PrintTarget>(const PrintDialogRequest&)> handler);
const std::vector<PrintDialogShown>& PrintDialogLog();
void ClearPrintDialogLog();
void SetDefaultPrinterPdf(const CString& path);

// Pages printed and previews shown.
struct PrintedShown {
  PrintTarget target;
  CString title;
  int pageCount = 0;
  bool ok = false;
};
const std::vector<PrintedShown>& PrintLog();
struct PreviewShown {
  HWND owner = nullptr;
  std::shared_ptr<const PrintedPages> pages;
  CString title;
  std::function<void()> print;  // what the preview's Print button does
};
const std::vector<PreviewShown>& PreviewLog();
void ClearPrintLogs();

// ---- drag and drop -------------------------------------------------------------------------------
// A drag the code under test started with DoDragDrop. The test moves it over
// windows and drops or cancels it; points are client points of the window
// under the pointer, key states MK_ flags.
class Drag {
public:
  Drag(std::shared_ptr<const TransferData> data, DWORD allowed);
  DWORD Over(HWND hWnd, POINT clientPt, DWORD keyState = MK_LBUTTON);
  DWORD Drop(HWND hWnd, POINT clientPt, DWORD keyState = 0);
  void Cancel();
  const TransferData& Data() const { return *m_data; }
  DWORD Allowed() const { return m_allowed; }
  bool Dropped() const { return m_dropped; }
  DWORD Effect() const { return m_effect; }

private:
  std::shared_ptr<const TransferData> m_data;
  DWORD m_allowed;
  DropSession m_session;
  bool m_dropped = false;
  DWORD m_effect = DROPEFFECT_NONE;
};

// The next drag runs this function synchronously inside DoDragDrop; without
// one a drag is cancelled at once. The handler is used once.
void OnNextDrag(std::function<void(Drag&)> handler);
// Text or data dragged in from another program and dropped on a window.
DWORD DropFromOutside(const TransferData& data, HWND hWnd, POINT clientPt, DWORD keyState = 0,
                      DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE);

}  // namespace tsr::headless
