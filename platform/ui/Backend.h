// The seam between the window system and whatever shows it. platform/ui keeps
// the windows, messages, scroll bars, carets and pixels itself; a backend only
// gives them a place to appear (or not) and feeds in time and input. Exactly
// one backend is linked into a program, and it defines tsr::GetBackend().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UiDefs.h"

namespace tsr {

// The formats of one transfer (a copy or a drag): id, registered name (empty
// for standard formats) and bytes.
struct TransferFormat {
  UINT id = 0;
  CString name;
  std::vector<BYTE> data;
};
using TransferData = std::vector<TransferFormat>;

// A window's presence in the backend. platform/ui tells it about changes; the
// backend answers with input and paint requests through the functions in
// WindowSystem.h.
class WindowPeer {
public:
  virtual ~WindowPeer() = default;
  // Position in the parent's client area (screen for top-level windows).
  virtual void SetWindowRect(const RECT& rect) = 0;
  virtual void Show(bool visible) = 0;
  // Shown without taking the keyboard or becoming the active window.
  virtual void ShowWithoutActivating() { Show(true); }
  // Part of the window (window coordinates) needs painting; the backend
  // arranges for tsr::PaintWindow to run later.
  virtual void InvalidateRect(const RECT& windowRect) = 0;
  // Pixels of the window's surface (window coordinates) have been drawn and
  // may be shown.
  virtual void Present(const RECT& windowRect) = 0;
  virtual void ScrollBarsChanged() = 0;
  virtual void TextChanged() = 0;
  virtual void CaretChanged() = 0;
  virtual void Focus() = 0;
  virtual void CaptureMouse(bool capture) = 0;
  // A top-level window was minimised, maximised or restored (SW_SHOWMINIMIZED,
  // SW_SHOWMAXIMIZED, SW_SHOWNORMAL) by the program. True when the desktop
  // gives a maximised window its place itself and tells it afterwards: it
  // then also knows where the window goes back to.
  virtual bool ShowStateChanged(int /*state*/) { return false; }
  // The window goes above its siblings.
  virtual void Raise() {}
  // The window takes input again, or no longer (a disabled top-level window
  // takes none for its children either).
  virtual void EnableChanged(bool /*enabled*/) {}
  // A top-level window goes to full screen (no caption, nothing of the
  // desktop's over it) or back. True when the desktop does it, covering the
  // screen and going back to the window's place itself, and tells the
  // window's new rectangle afterwards; otherwise the program sets it.
  virtual bool FullScreenChanged(bool /*on*/) { return false; }
  // A native control's record (ControlModel) changed: the peer shows it anew.
  virtual void ControlChanged() {}
};

// A message box to show: its owner (a top-level window, or null), texts and
// MB_ type bits.
struct MessageBoxRequest {
  HWND owner = nullptr;
  CString text;
  CString caption;
  UINT type = 0;
};

// One screen of the desktop: all of it, and the part that windows may use.
struct MonitorArea {
  RECT monitor{0, 0, 0, 0};
  RECT work{0, 0, 0, 0};
  bool primary = false;
};

// One entry of a pop-up menu as it is shown: a command, a separator or a
// sub-menu with its own entries.
struct MenuEntry {
  UINT id = 0;
  CString text;  // '&' marks the access key
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  bool radio = false;
  bool popup = false;
  std::vector<MenuEntry> items;
};

// A pop-up menu to show at a screen point for its owner window.
struct PopupMenuRequest {
  HWND owner = nullptr;
  POINT pt{0, 0};
  std::vector<MenuEntry> items;
};

// Windows that the desktop shows with a widget of its own rather than the
// window's pixels: controls in dialogs, dialogs themselves and the find
// dialog. The window system keeps what they show here, in the window's
// record; the backend mirrors it and reports the user's changes through
// the functions in WindowSystem.h.
enum class ControlKind {
  Label,
  Picture,
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Edit,
  ComboBox,
  Spin,
  Dialog,
  FindDialog,
  // A push button that shows as a link to its address and opens it.
  Link,
};

struct ControlModel {
  ControlKind kind = ControlKind::Label;
  // Combo box: its items and the selected one (-1: none); with ownFontItems
  // each item is a font's name, shown in that font.
  std::vector<CString> items;
  bool ownFontItems = false;
  std::vector<DWORD_PTR> itemData;
  int selection = -1;
  // Check box and radio button: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int check = 0;
  // Push button: the dialog's default button (Enter presses it).
  bool isDefault = false;
  // Edit: selected characters, the longest text taken, the character shown
  // for every typed one (0: the text itself).
  int selStart = 0;
  int selEnd = 0;
  int limit = 0x7FFFFFFE;
  wchar_t passwordChar = 0;
  // Spin button: position and range, and the window showing the number.
  int pos = 0;
  int lower = 100;
  int upper = 0;
  HWND buddy = nullptr;
  // Link: the address it opens.
  CString url;
  // Picture: the bitmap shown.
  HBITMAP bitmap = nullptr;
  // Find dialog: find only or find and replace, its texts and FR_ flags,
  // and the longest texts its caller's buffers take.
  bool replace = false;
  CString findWhat;
  CString replaceWith;
  DWORD flags = 0;
  int findLimit = 0x7FFFFFFE;
  int replaceLimit = 0x7FFFFFFE;
};

// A file chooser: open or save, with the program's filter ("text|patterns|"
// pairs, "*.a;*.b" patterns) and OFN_ flags.
struct FileDialogRequest {
  HWND owner = nullptr;
  bool open = true;
  CString title;
  CString filter;
  int filterIndex = 1;  // 1-based
  CString initialDir;
  CString fileName;
  CString defExt;
  DWORD flags = 0;
};

struct FileDialogAnswer {
  std::vector<CString> paths;  // full paths, one unless several were allowed
  int filterIndex = 1;
};

// The print dialog, or print set-up (paper and printer only), or a direct
// print that asks nobody. Pages are counted from 1; maxPage 0xFFFF means
// not known before printing.
struct PrintDialogRequest {
  HWND owner = nullptr;
  bool setupOnly = false;
  bool direct = false;
  UINT minPage = 1;
  UINT maxPage = 0xFFFF;
  DWORD flags = 0;  // PD_ bits
};

// What a file printed to holds.
enum class PrintFileFormat { Pdf, PostScript, Svg };

// Where a print goes and on what paper. An empty pdfPath means the
// backend's printer as chosen last; else the pages go to that file, as PDF
// unless the print dialog asked for another format.
struct PrintTarget {
  CString pdfPath;
  PrintFileFormat fileFormat = PrintFileFormat::Pdf;
  CString printerName;
  SIZE paperPoints{595, 842};  // 1/72 inch
  bool landscape = false;
  int dpi = 600;
  bool allPages = true;
  UINT fromPage = 1;
  UINT toPage = 0xFFFF;
  int copies = 1;
};

class PrintedPages;

struct DragResult {
  DWORD effect = DROPEFFECT_NONE;
  HRESULT hr = DRAGDROP_S_CANCEL;
};

class UiBackend {
public:
  virtual ~UiBackend() = default;

  virtual std::unique_ptr<WindowPeer> CreatePeer(HWND hwnd) = 0;

  // Something was posted to the message queue; the backend makes sure
  // tsr::PumpMessages runs soon.
  virtual void WakeUp() = 0;

  // Runs the message loop until PostQuitMessage; the answer is the exit code.
  virtual int RunMessageLoop() = 0;

  // Milliseconds since some fixed start.
  virtual std::uint64_t Now() = 0;
  virtual void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse) = 0;
  virtual void StopTimer(HWND hwnd, UINT_PTR id) = 0;

  virtual SHORT GetKeyState(int vk) = 0;
  virtual SHORT GetAsyncKeyState(int vk) = 0;
  virtual POINT GetCursorPos() = 0;
  virtual void SetCursorPos(POINT pt) = 0;
  // lpszStandard is one of the IDC_ values.
  virtual void SetCursor(LPCWSTR lpszStandard) = 0;

  // The clipboard as a whole: all formats of one copy are published together.
  using ClipFormat = TransferFormat;
  virtual bool ClipboardPublish(const std::vector<ClipFormat>& formats) = 0;
  virtual std::optional<std::vector<BYTE>> ClipboardGet(UINT id, const CString& name) = 0;
  virtual bool ClipboardHas(UINT id, const CString& name) = 0;
  // The program closed the clipboard: a backend that hands the content on
  // once per copy does it now.
  virtual void ClipboardClosed() {}

  // Runs a drag of the data to completion (tsr::DropSession does the
  // program's own windows' side of it).
  virtual DragResult DoDragDrop(std::shared_ptr<const TransferData> data, DWORD allowedEffects) = 0;
  virtual void DropTargetRegistered(HWND hwnd, bool registered) = 0;

  // Shows a message box until the user answers; the answer is an ID value.
  // The caller has disabled the owner already.
  virtual int MessageBox(const MessageBoxRequest& request) = 0;

  // Calls onReadable from the message loop whenever fd can be read, until
  // UnwatchFd (headless: when tests poll).
  virtual void WatchFd(int fd, std::function<void()> onReadable) = 0;
  virtual void UnwatchFd(int fd) = 0;

  // Shows a pop-up menu until the user picks a command or dismisses it; the
  // answer is the command's id, 0 for none.
  virtual UINT TrackPopupMenu(const PopupMenuRequest& /*request*/) { return 0; }
  // Shows a dialog window (made and filled by the window system) and runs
  // the program's messages until ended() answers true; the caller has
  // disabled the owner already and ends the dialog with EndDialog.
  virtual void RunModalDialog(HWND hDlg, const std::function<bool()>& ended) = 0;
  // A file chooser; nothing when the user cancelled.
  virtual std::optional<FileDialogAnswer> FileDialog(const FileDialogRequest& request) = 0;
  // The print or print set-up dialog; nothing when cancelled or, for a
  // direct print, when there is no printer to print on.
  virtual std::optional<PrintTarget> PrintDialog(const PrintDialogRequest& request) = 0;
  // Sends every drawn page to the target (the print loop drew only the
  // pages asked for); false when they could not be printed.
  virtual bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title) = 0;
  // Shows drawn pages as they will print, beside the owner, until the user
  // closes the preview or prints from it (print() then prints them).
  virtual void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                                std::function<void()> print) = 0;

  virtual void Beep(UINT type) = 0;
  virtual SIZE ScreenSize() = 0;
  // The desktop's screens, the primary one among them; one screen of
  // ScreenSize() where the backend knows no more.
  virtual std::vector<MonitorArea> Monitors() {
    const SIZE s = ScreenSize();
    const RECT all{0, 0, s.cx, s.cy};
    return {MonitorArea{all, all, true}};
  }
};

UiBackend& GetBackend();

}  // namespace tsr
