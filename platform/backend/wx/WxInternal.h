// Pieces of the wx window system that its source files share.
#pragma once

// Every toolkit header the backend uses comes first: the toolkit and the
// window system both define _T, and the window system's must win.
#include <wx/wx.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/fdrepdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#undef _T

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/PrintedPages.h"
#include "platform/ui/WindowSystem.h"

namespace tsr::wxb {

class WxPeer;

// A text for the toolkit, which takes only Unicode characters: anything
// else, a byte a file kept as it was read, shows as U+FFFD.
wxString Wx(const CString& s);

// The native window that shows one window's pixels and turns the toolkit's
// input into the window's messages. It covers the whole window, border and
// scroll bars included, as the window's surface does.
class Canvas : public wxWindow {
public:
  Canvas(wxWindow* parent, HWND hwnd, const wxPoint& pos, const wxSize& size);
  HWND Hwnd() const { return m_hwnd; }
  // The window is gone: the canvas only waits to be deleted.
  void Orphan() { m_hwnd = nullptr; }

private:
  void OnPaint(wxPaintEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void OnKeyUp(wxKeyEvent& e);
  void OnChar(wxKeyEvent& e);
  void OnMouse(wxMouseEvent& e);
  void OnWheel(wxMouseEvent& e);
  void OnFocus(wxFocusEvent& e);
  void OnCaptureLost(wxMouseCaptureLostEvent& e);
  POINT ScreenPoint(const wxMouseEvent& e) const;

public:
  // Pixels of the window were drawn and asked to be shown.
  void Presenting(const wxRect& r);
  // Everything presented so far has been put on the display.
  bool ShowsLatest() const { return m_shown == m_presented; }

private:
  HWND m_hwnd;
  int m_wheelRest[2]{0, 0};  // parts of a notch a smooth wheel has turned
  // Where the pointer came in, while no other mouse event has followed: the
  // entry was delivered as a move there already.
  std::optional<POINT> m_entry;
  unsigned m_presented = 0;  // counts requests to show pixels
  unsigned m_shown = 0;      // the count the last paint of the canvas took in
};

// The native side of a window: a canvas showing its pixels, or a widget of
// the toolkit's for a control or a dialog.
class NativePeer : public WindowPeer {
public:
  // Empty when the window is on the display as the program last set it,
  // otherwise the first thing still pending.
  virtual std::string Pending() const = 0;
  // Puts the native window where the window system has the window.
  virtual void Place() = 0;
};

NativePeer* NativeOf(HWND hwnd);

class WxPeer : public NativePeer {
public:
  explicit WxPeer(HWND hwnd);
  ~WxPeer() override;

  void SetWindowRect(const RECT& rect) override;
  void Show(bool visible) override;
  void ShowWithoutActivating() override;
  void InvalidateRect(const RECT& windowRect) override;
  void Present(const RECT& windowRect) override;
  void ScrollBarsChanged() override;
  void TextChanged() override;
  void CaretChanged() override;
  void Focus() override;
  void CaptureMouse(bool capture) override;
  bool FullScreenChanged(bool on) override;
  bool ShowStateChanged(int state) override;
  void Raise() override;

  Canvas* GetCanvas() const { return m_canvas; }
  // The frame of a top-level window (a dialog for a dialog's window).
  wxTopLevelWindow* GetFrame() const { return m_frame; }
  // The frame was moved or resized by the user or the desktop.
  void FrameGeometryChanged();
  // Shows the scroll info of the window on the native bars, placed where the
  // window's non-client area keeps them.
  void UpdateScrollBars();
  // Places child canvases again after this window's client area moved.
  void PlaceChildren();
  void Place() override;
  // Empty when the window and its children are on the display as the
  // program last drew them, otherwise the first thing still pending.
  std::string Pending() const override;
  void EnableChanged(bool enabled) override;

private:
  void OnScroll(wxScrollEvent& e, int nBar);

  HWND m_hwnd;
  // The toolkit may delete its windows before the peer goes (with a parent
  // or at shut-down): weak references notice.
  wxWeakRef<wxTopLevelWindow> m_frame;  // top-level windows only
  wxWeakRef<Canvas> m_canvas;
  wxWeakRef<wxScrollBar> m_bars[2];
  bool m_syncing = false;  // taking over a geometry the desktop chose
};

WxPeer* PeerOf(HWND hwnd);
// The toolkit's font for a font of the window system; null for none.
wxFont FontOf(HFONT font);

// ---- keys ----------------------------------------------------------------------
// The virtual-key code of a key event, 0 when there is none.
int VirtualKey(const wxKeyEvent& e);
// The key-message flags (repeat count, scan code, extended, context, previous
// state) of a key event; up tells a release.
LPARAM KeyFlags(const wxKeyEvent& e, int vk, bool up);
// Key state as of the input being handled: updated from every key and mouse
// event the program receives, as Windows updates it per message.
void NoteKey(int vk, const wxKeyEvent& e, bool down);
void NoteModifiers(const wxKeyboardState& k);
void NoteMouseButtons(const wxMouseState& m);
SHORT KeyState(int vk);
SHORT AsyncKeyState(int vk);
WPARAM MouseKeyFlags(const wxMouseState& m);

// ---- the caret ------------------------------------------------------------------
// Draws the caret over a canvas's pixels when it belongs there and is in its
// visible blink phase; update is the area the paint covers (window
// coordinates), which tells whether the display now shows the caret's phase.
void DrawCaret(HWND hwnd, void* cairoContext, const wxRegion& update);
void CaretMoved();
// 1 when the display shows the caret, 0 when it shows the caret's place
// without it, -1 when there is no caret or a change is not on the display yet.
int CaretOnScreen();

// ---- clipboard and drag and drop -------------------------------------------------
// The desktop's name of a format; invalid for standard formats it has none for.
wxDataFormat TransferFormatOf(UINT id, const CString& name);
// All formats of a transfer in one data object (the caller owns it), their
// text as other programs on the desktop take it.
wxDataObjectComposite* MakeDataObject(const TransferData& formats);
// What another program's text or data of a format is in the window system's
// clipboard format: text with CR LF line ends and a terminating zero.
std::vector<BYTE> UnicodeFromDesktop(const wxString& text);
std::vector<BYTE> BytesFromDesktop(const wxDataFormat& fmt, const void* data, size_t size);
bool ClipboardPublish(const std::vector<UiBackend::ClipFormat>& formats);
std::optional<std::vector<BYTE>> ClipboardGet(UINT id, const CString& name);
bool ClipboardHas(UINT id, const CString& name);
void ClipboardClosed();
DragResult RunDrag(std::shared_ptr<const TransferData> data, DWORD allowedEffects);
void SetDropTarget(HWND hwnd, bool registered);
// Files dragged from other programs onto a top-level window reach the
// window under them that accepts files (DragAcceptFiles).
void TakeFileDrops(Canvas* topLevelCanvas);

// ---- screens -------------------------------------------------------------------------
std::vector<MonitorArea> ListMonitors();

// ---- the kit's bars ---------------------------------------------------------------
// A peer showing a kit bar (ribbon, status bar, document tabs) with the
// toolkit's widgets; null for other windows.
std::unique_ptr<WindowPeer> CreateKitPeer(HWND hwnd);

// ---- modal loops ------------------------------------------------------------------
int ShowMessageBox(const MessageBoxRequest& request);
// A pop-up menu for its owner's native window; the command chosen, 0 for none.
UINT TrackPopup(const PopupMenuRequest& request);
// Tells the window system of the show states the desktop gives a frame.
void WatchFrameStates(wxTopLevelWindow* frame, HWND hwnd);
void RunModalDialog(HWND hDlg, const std::function<bool()>& ended);
// Ends the innermost modal loop whose dialog has ended; the loop runs on.
void CheckModalLoops();
std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& request);
std::optional<PrintTarget> ShowPrintDialog(const PrintDialogRequest& request);
bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title);
void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                      std::function<void()> print);
// The preview frame shown last, null once it is closed.
wxFrame* CurrentPreview();

// ---- native controls ------------------------------------------------------------------
// A peer for a window of a native control or the find dialog; null for
// other windows.
std::unique_ptr<WindowPeer> CreateControlPeer(HWND hwnd);
// The window whose native window (canvas or control) it is; null for none.
HWND HwndOfNative(wxWindow* w);
// The widget of a native control's window; null for other windows.
wxWindow* WidgetOf(HWND hwnd);
// The native focus moved to or from a native window of the program's.
void NativeFocusEvent(wxWindow* w, bool gained);
// Keeps the controls of a dialog as compact as dialog units lay them out.
void UseCompactControlStyle(wxWindow* dialog);

// ---- what only the toolkit's GTK port offers -------------------------------------------
// Lays out every shown top-level window now, as the toolkit otherwise does
// only at its next layout pass, after any input already queued.
void ApplyPendingLayout();
// The toolkit's layout pass at times misses a window placed or shown while
// a layout was under way: on a busy machine a document's canvas, or a new
// group of tabs with the document in it, stayed where it was, or never got
// a place at all, and showed nothing until its parent happened to be laid
// out again. This lays out anew, where they are, the parents of shown
// windows that are not where they were placed.
void LayOutMisplacedWindows();
// Where the toolkit has laid a native window out, in the coordinates its
// geometry is given in; empty while it is not mapped.
std::optional<wxRect> LaidOutRect(wxWindow* w);
// The X window of a top-level native window, 0 while it has none.
unsigned long NativeWindowId(wxWindow* topLevel);
// A top-level window's position is its client area's from now on: the
// desktop's decorations go around the place the program gives it.
void PlaceByClientArea(wxTopLevelWindow* frame);
// Puts the client area of a top-level window placed so at a screen point.
void MoveClientArea(wxTopLevelWindow* frame, int x, int y);
// True when a window manager runs that gives windows the state of that
// name when asked ("_NET_WM_STATE_FULLSCREEN"); a bare display gives none.
bool DesktopHasState(const char* name);
// Returns once the display server has carried out every request so far.
void SyncWithDisplay();
// A click on the native control leaves the keyboard where it is (the
// control can no longer take it at all).
void KeepFocusOnClick(wxWindow* w);

// ---- the loop ----------------------------------------------------------------------
// Asks for the posted messages to be delivered and pending paints done soon.
void SchedulePump();
// Deletes a native window once the toolkit is done with the event at hand.
void DeleteLater(wxWindow* w);
// Set while the program itself moves the native focus, so that the toolkit's
// echo of it is not taken for the user's doing.
extern bool g_movingFocus;
// The canvas under the pointer, whose cursor SetCursor changes.
extern wxWeakRef<Canvas> g_hover;

}  // namespace tsr::wxb
