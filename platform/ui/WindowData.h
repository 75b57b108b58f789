// The window records behind the handles, shared by the parts of platform/ui
// that implement CWnd. Not for the system's code.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/WindowSystem.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tsr {

struct DcData;

struct WindowData {
  ~WindowData();
  HWND hwnd = nullptr;
  CWnd* wnd = nullptr;
  HWND parent = nullptr;
  std::vector<HWND> children;  // bottom of the z-order first
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  CString text;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBrush = nullptr;
  CRect rect;    // window rectangle in the parent's client coordinates (screen for top-level)
  CRect client;  // client rectangle in window coordinates
  SCROLLINFO sb[2]{};
  bool tracking[2]{false, false};
  CRect update;  // client coordinates; empty: nothing to paint
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  bool redraw = true;
  bool destroying = false;
  HFONT font = nullptr;
  int showState = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  CRect normalRect;               // where a minimised or maximised window goes back to
  bool restoreToMaximized = false;
  CString className;                      // the registered class it was made with, if any
  WNDPROC classProc = nullptr;            // the class's own behaviour, under the CWnd's
  std::unique_ptr<ControlModel> control;  // what a native control shows
  std::map<UINT_PTR, TIMERPROC> timers;
  cairo_surface_t* surface = nullptr;
  std::unique_ptr<WindowPeer> peer;
};

struct RegisteredClass {
  WNDCLASS wc{};
  CString name;
};

struct UiState {
  std::unordered_map<HWND, std::unique_ptr<WindowData>> windows;
  std::vector<HWND> topLevels;
  std::uintptr_t nextHandle = 0x10000;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  HWND locked = nullptr;  // LockWindowUpdate's window: it and its children show nothing new
  CaretInfo caret;
  // A key press carries the character it types, posted as WM_CHAR when the
  // loop translates it (that is, unless PreTranslateMessage took the key).
  struct Queued {
    MSG msg;
    wchar_t typed = 0;
  };
  std::deque<Queued> queue;
  // The character that the key being delivered types, until it is queued.
  Queued translating{};
  bool quit = false;
  int quitCode = 0;
  std::map<std::wstring, UINT> atoms;  // upper-cased name -> id
  std::map<UINT, CString> atomNames;
  UINT nextAtom = 0xC000;
  std::map<std::wstring, std::unique_ptr<RegisteredClass>> classes;
  HCURSOR cursor = nullptr;
  BOOL (*preTranslateHook)(MSG*) = nullptr;
  void (*focusHook)(HWND) = nullptr;
};

UiState& Ui();
WindowData* Data(HWND h);  // null when not a live window
void RecalcFrame(WindowData* d, bool sendSize);
void PostRaw(const MSG& msg, wchar_t typed = 0);
void RemoveQueued(HWND hWnd, UINT message, WPARAM wParam, bool anyWParam);
CPoint ClientOriginOnScreen(const WindowData* d);
CPoint WindowOriginOnScreen(const WindowData* d);
bool IsVisibleOnScreen(const WindowData* d);
// The window or one of its parents is locked against drawing.
bool IsDrawingLocked(const WindowData* d);
UINT Atom(LPCWSTR name);
CString AtomName(UINT id);
void DestroyCaretOf(HWND hWnd);
void InvalidateWindowRect(WindowData* d, const CRect* clientRect, bool erase);
// Standard cursor id of a cursor handle (IDC_ARROW for unknown handles).
LPCWSTR CursorId(HCURSOR h);

// Default handling of a message: the window's class procedure, else
// DefWindowProc.
LRESULT CallClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the classes of the standard controls and dialogs once.
void RegisterStandardClasses();
// The record of a window of a native control class, null for other classes.
std::unique_ptr<ControlModel> NewControlModel(const CString& className, DWORD style);
// Tells the window's peer that its control model changed.
void ControlModelChanged(HWND hWnd);

// An object the window system makes for a window that has none of its own
// (the controls of a dialog made from a template); it goes with its window,
// or when a lasting object takes the window over (CWnd::SubclassWindow).
struct TempWndMark {
  virtual ~TempWndMark() = default;
};
template <class Base>
class TempWnd : public Base, public TempWndMark {
public:
  void PostNcDestroy() override { delete this; }
};
inline bool IsTempWnd(const CWnd* wnd) { return dynamic_cast<const TempWndMark*>(wnd) != nullptr; }

// Paint plumbing for CPaintDC and CWnd::BeginPaint.
HDC BeginPaintHdc(HWND hWnd, PAINTSTRUCT* ps, CDC* pAttach);
void EndPaintHdc(HWND hWnd, const PAINTSTRUCT* ps);
DcData* NewWindowDc(HWND hWnd, bool wholeWindow);

}  // namespace tsr
