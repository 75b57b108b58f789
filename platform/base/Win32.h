// Scalar types, records and constants of the Windows API that the system's
// code compares or passes, with their Windows values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cwchar>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using WCHAR = wchar_t;
using TCHAR = wchar_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using HRESULT = std::int32_t;
using ATOM = WORD;
using CLIPFORMAT = WORD;

#ifndef TRUE
// The guards leave any TRUE, FALSE or NULL that an earlier header defined in place, so these
// definitions take effect only where none exists yet.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif
// Both always make wide literals, matching TCHAR and LPCTSTR being wchar_t here: _T("Ok") is
// L"Ok".
#define _T(x) L##x
#define _TEXT(x) L##x

// Opaque handles: distinct pointer types, as in Windows, so that they do not mix.
#define TSR_DECLARE_HANDLE(name) \
  struct name##__ {              \
    int unused;                  \
  };                             \
  typedef struct name##__* name
// Each handle type points to its own one-field struct, so passing an HBRUSH where an HWND is
// wanted does not compile; the field is never read. HMODULE below is the same type as HINSTANCE
// and mixes with it freely, while HGDIOBJ and HANDLE are plain void* and accept any pointer.
TSR_DECLARE_HANDLE(HWND);
TSR_DECLARE_HANDLE(HINSTANCE);
TSR_DECLARE_HANDLE(HFONT);
TSR_DECLARE_HANDLE(HBRUSH);
TSR_DECLARE_HANDLE(HPEN);
TSR_DECLARE_HANDLE(HBITMAP);
TSR_DECLARE_HANDLE(HRGN);
TSR_DECLARE_HANDLE(HDC);
TSR_DECLARE_HANDLE(HCURSOR);
TSR_DECLARE_HANDLE(HICON);
TSR_DECLARE_HANDLE(HMENU);
TSR_DECLARE_HANDLE(HACCEL);
TSR_DECLARE_HANDLE(HRSRC);
TSR_DECLARE_HANDLE(HGLOBAL);
TSR_DECLARE_HANDLE(HIMAGELIST);
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;
using HANDLE = void*;
// All bits set, which is 0xFFFFFFFFFFFFFFFF on a 64-bit build; it differs from null, so code
// testing a HANDLE has to know which of the two its call returns on failure.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// Red goes in the low byte, green in the next and blue in the third, with the top byte left zero:
// RGB(255, 128, 0) is 0x000080FF. Each part is masked to 8 bits first, so RGB(256, 0, 0) gives red
// 0 rather than a carry into green.
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// These undo RGB: for 0x000080FF, GetRValue gives 0xFF, GetGValue 0x80 and GetBValue 0.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Both have a non-zero top byte, which RGB never produces, so neither can be mistaken for a real
// colour.
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// Each takes a 16-bit or 8-bit part of the value's low 32 bits: LOWORD(0x12345678) is 0x5678,
// HIWORD 0x1234, LOBYTE 0x78 and HIBYTE 0x56.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// lo becomes the low word and hi the high one: MAKELONG(0x5678, 0x1234) is 0x12345678. A hi of
// 0x8000 or more gives a negative LONG.
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Passing through DWORD zero-extends the result, so MAKEWPARAM(0, 0xFFFF) is 0xFFFF0000 even on a
// 64-bit build.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// The negative LONG converts directly and so stays negative on a 64-bit build: MAKELPARAM(0,
// 0xFFFF) is -65536.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// The word goes through SHORT so that coordinates keep their sign: a low word of 0xFFFE gives -2,
// not 65534, for a point left of or above the origin.
constexpr int GET_X_LPARAM(LPARAM lp) {
  return static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
  return static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))));
}
// The high word is read as signed, so 0x0078 gives +120 and 0xFF88 gives -120; the low word holds
// the MK_ bits that GET_KEYSTATE_WPARAM returns.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<SHORT>(HIWORD(wp)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) { return LOWORD(wp); }
// This is the delta of one wheel notch, so a delta of -240 counts as two notches the other way.
#define WHEEL_DELTA 120

// Integer resource names travel in a string pointer, as in Windows.
inline LPWSTR MAKEINTRESOURCE(UINT_PTR id) {
  // The id is cut to 16 bits before it becomes a pointer, so MAKEINTRESOURCE(0x10005) names the
  // same resource as MAKEINTRESOURCE(5), and every such pointer lies below 0x10000.
  return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}
// True for any pointer value that fits in 16 bits, null included. This is how an integer name is
// told from a string, which relies on no string lying in the lowest 64 KiB of addresses.
// LoadAccelerators keys such a name as "#9".
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// ---- window messages -------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
// WM_KEYFIRST and WM_KEYLAST bound the keyboard messages, so a range test takes in WM_KEYDOWN
// through WM_SYSCHAR and the unnamed codes up to 0x0109.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORSTATIC 0x0138
// WM_MOUSELAST equals WM_MOUSEHWHEEL, so a range test over the mouse messages takes in both
// wheels, while WM_MOUSEHOVER and WM_MOUSELEAVE fall outside it.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_MDIACTIVATE 0x0222
#define WM_DROPFILES 0x0233
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_APPCOMMAND 0x0319
// Program-defined messages start here: WM_USER + n for the messages of one window class, and
// WM_APP + n for messages used across the program.
#define WM_USER 0x0400
#define WM_APP 0x8000

// ---- virtual keys ------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// The letter and digit keys have no constants: their codes are the uppercase ASCII values 'A' to
// 'Z' and '0' to '9', which Accel.cpp relies on when it reads and writes key names.
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// F1 to F12 are consecutive, and Accel.cpp carries on past VK_F12 with VK_F1 + n - 1, so F13 is
// 0x7C.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The left and right variants name one side of a modifier, while VK_SHIFT, VK_CONTROL and VK_MENU
// cover either side; TranslateAccelerator tests the latter, and VK_MENU is the Alt key.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---- mouse key state -----------------------------------------------------------
#define MK_LBUTTON 0x0001
// These are bits of the low word of a mouse message's wParam, and several can be set together:
// 0x0009 is the left button with Ctrl held.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- scroll bars ---------------------------------------------------------------
#define SB_HORZ 0
// SB_HORZ to SB_BOTH pick the bar. The notification codes that follow share values in pairs, such
// as SB_LINEUP with SB_LINELEFT, because the message itself, WM_VSCROLL or WM_HSCROLL, gives the
// direction.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// SIF_ALL leaves out SIF_DISABLENOSCROLL, which must be added separately when a bar should grey
// out instead of hiding.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003

// cbSize carries sizeof(SCROLLINFO), and fMask holds the SIF_ bits of the fields that are read or
// written; the other fields are ignored.
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;

// ---- clipboard formats -----------------------------------------------------------
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
// CF_UNICODETEXT is the predefined clipboard format for wchar_t text, while CF_TEXT and CF_OEMTEXT
// hold char text.
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16

// ---- dialog codes ---------------------------------------------------------------
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// DLGC_WANTMESSAGE has the same bit as DLGC_WANTALLKEYS, so the two cannot be told apart in a
// returned code.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_WANTCHARS 0x0080

// ---- find/replace flags ----------------------------------------------------------
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_ENABLEHOOK 0x00000100
#define FR_ENABLETEMPLATE 0x00000200
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

// ---- window styles ----------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// WS_CAPTION is WS_BORDER | WS_DLGFRAME, that is 0x00800000 | 0x00400000, so (style & WS_CAPTION)
// is non-zero with either bit alone; comparing with == WS_CAPTION requires both.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// WS_MINIMIZEBOX reuses WS_GROUP's bit and WS_MAXIMIZEBOX reuses WS_TABSTOP's: a top-level window
// reads them as caption buttons, a child control as dialog navigation.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// With WS_OVERLAPPED being zero, this is 0x00CF0000: caption, system menu, sizing frame and both
// boxes.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_NOACTIVATE 0x08000000L
// These negative indexes select the style and the extended style among a window's long values.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// ---- class styles, show commands, size types -----------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
// Several names share a value: SW_SHOWNORMAL with SW_NORMAL, and SW_SHOWMAXIMIZED with
// SW_MAXIMIZE.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// ---- system colours ------------------------------------------------------------------
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26

// ---- redraw flags ------------------------------------------------------------------------
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- message box -------------------------------------------------------------------------
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
// MB_ICONHAND, MB_ICONERROR and MB_ICONSTOP are one value, as are the WARNING and EXCLAMATION pair
// and the INFORMATION and ASTERISK pair.
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR 0x00000010L
#define MB_ICONSTOP 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define MB_ICONASTERISK 0x00000040L
// A message box returns one of these: the id of the button that closed it.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// ---- drop effects --------------------------------------------------------------------------
using DROPEFFECT = DWORD;
// The values are bits, so COPY | MOVE is 3 and allows either effect; DROPEFFECT_SCROLL takes the
// top bit.
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000u

// ---- errors and HRESULTs ---------------------------------------------------------------------
#define S_OK 0
// Any non-negative HRESULT is success, so S_FALSE passes SUCCEEDED just as S_OK does; code that
// needs S_OK exactly must compare with it.
#define S_FALSE 1
// The E_ codes have the top bit set, and the cast makes them negative HRESULTs (E_FAIL is
// -2147467259), which is what FAILED tests.
#define E_FAIL static_cast<HRESULT>(0x80004005)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000E)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// MAX_PATH counts the terminating null, so a buffer of this size holds a path of at most 259
// characters.
#define MAX_PATH 260

// ---- resources ----------------------------------------------------------------------------
#define RT_BITMAP MAKEINTRESOURCE(2)
// Resource types are integer names made with MAKEINTRESOURCE, so IS_INTRESOURCE is true for each
// of them.
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_HTML MAKEINTRESOURCE(23)
