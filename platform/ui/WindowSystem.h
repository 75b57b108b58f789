// The window system's side of the backend seam: the calls by which a backend
// feeds in input, time and paint requests, and reads what it must show.
#pragma once

#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Wnd.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tsr {

// ---- message loop -------------------------------------------------------------------
// Delivers every posted message (offering each to PreTranslateMessage first),
// then paints the windows that need it. Returns the number of messages delivered.
int PumpMessages();
// Delivers one posted message; FALSE when the queue is empty.
bool PumpOneMessage();
bool HasPostedMessages();
// TRUE once PostQuitMessage ran; the exit code is kept.
bool QuitRequested(int* pExitCode = nullptr);
void ResetQuit();
// The application's chance at every posted message in place of the walk over
// the windows' own PreTranslateMessage (the hook walks them itself); TRUE
// consumes the message.
void SetPreTranslateHook(BOOL (*hook)(MSG* pMsg));

// Called whenever a window has taken the keyboard (after its WM_SETFOCUS),
// however it came to it: the framework's chance to make the document window
// around it the active one.
void SetFocusHook(void (*hook)(HWND hWndFocus));

// The application's idle work: called while no message waits, with a count
// that starts at 0 after each message, until it answers FALSE.
void SetIdleHook(BOOL (*hook)(LONG lCount));
// Delivers what is posted, then runs the idle work until it is done; the
// answer is the number of idle calls. The backends call it when their queue
// runs dry (headless: tests call it where a person would have waited).
int RunIdle();
// One call of the idle work with the given count; TRUE: it wants another.
BOOL IdleStep(LONG lCount);
// The backend's message loop until PostQuitMessage; the answer is the exit
// code. Headless it returns as soon as nothing is left to do.
int RunMessageLoop();

// ---- painting --------------------------------------------------------------------------
// Sends WM_NCPAINT, WM_ERASEBKGND and WM_PAINT as the window needs them.
void PaintWindow(HWND hWnd);
void PaintPendingWindows();
bool NeedsPaint(HWND hWnd);
// The window's pixels in window coordinates (null before creation).
cairo_surface_t* WindowSurface(HWND hWnd);
CRect ClientRectInWindow(HWND hWnd);

// ---- input -------------------------------------------------------------------------------
// A mouse message at a screen point over hWndUnder. Capture redirects it;
// WM_SETCURSOR precedes it when no window has the capture; client messages are
// turned into non-client ones over the border and scroll bars.
void DeliverMouse(HWND hWndUnder, UINT message, POINT screenPt, WPARAM keyFlags);
// A key message for the focus window, through the queue so that
// PreTranslateMessage sees it. A key down that types a character gives a
// WM_CHAR (WM_SYSCHAR) right after it, unless PreTranslateMessage took it.
void DeliverKey(UINT message, WPARAM vk, LPARAM lParam, wchar_t typed = 0);
void DeliverTimer(HWND hWnd, UINT_PTR id);
// The native peer was moved or resized by the user.
void NativeResized(HWND hWnd, const RECT& rect);
// The desktop minimised, maximised or restored a top-level window
// (SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNORMAL); its new rectangle
// follows through NativeResized.
void NativeShowStateChanged(HWND hWnd, int state);
// The native focus moved (null: away from this program).
void NativeFocusChanged(HWND hWnd);
HWND WindowFromScreenPoint(POINT screenPt);

// ---- what the user does to native controls ---------------------------------------------------
// A button was clicked: check boxes and radio buttons change as their style
// says, then the parent hears BN_CLICKED.
void ControlClicked(HWND hWnd);
// The user changed the text of an edit field or a drop-down combo box; the
// parent hears EN_CHANGE or CBN_EDITCHANGE.
void ControlTextEdited(HWND hWnd, const CString& text);
// The user picked an item of a combo box (CBN_SELCHANGE).
void ControlItemChosen(HWND hWnd, int index);
// The user typed into a drop-down list a name that none of its items has:
// the list chooses none and holds what was typed as its text, for the
// program to read and refuse (CBN_SELCHANGE).
void ControlListTyped(HWND hWnd, const CString& text);
// The user pressed a spin button's arrow: +1 up, -1 down.
void ControlSpun(HWND hWnd, int delta);
// A button of the find dialog was pressed (or the dialog closed, with
// FR_DIALOGTERM): its texts and flags go to the owner in the find message.
void FindDialogPressed(HWND hWnd, DWORD flags, const CString& findWhat, const CString& replaceWith);

// ---- state the backend shows ----------------------------------------------------------------
// What a native control shows (see Backend.h); null for other windows.
ControlModel* ControlOf(HWND hWnd);
struct CaretInfo {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{0, 0};    // client coordinates
  int hideCount = 1;  // visible when 0
};
CaretInfo GetCaret();
bool GetScrollBar(HWND hWnd, int nBar, SCROLLINFO* pInfo, bool* pVisible);
// Sends a scroll request from a native scroll bar as WM_VSCROLL/WM_HSCROLL;
// thumb tracking also updates the track position that GetScrollInfo reports.
void NativeScroll(HWND hWnd, int nBar, UINT code, int pos);
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildWindows(HWND hWnd);
LPCWSTR CurrentCursor();  // IDC_ value of the last SetCursor
CString ClipboardFormatName(UINT id);

}  // namespace tsr
