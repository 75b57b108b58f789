// Accelerator tables: keys that stand for commands. A frame translates a key
// press through its table before the key reaches any window, so a key of the
// table never types into a control.
//
// An accelerator resource lists one key a line with its command id:
//   Ctrl+S          57603
//   Alt+Backspace   57643
//   Shift+F3        113
// Modifiers Ctrl, Shift and Alt in any order; keys A-Z, 0-9, F1-F24,
// Backspace, Tab, Enter, Escape, Space, PageUp, PageDown, End, Home, Left, Up,
// Right, Down, Insert, Delete, Pause, Apps, or a virtual-key number (0x5D).
#pragma once

#include "platform/ui/Ui.h"

#ifndef RT_ACCELERATOR
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#endif

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY and the modifiers; without FVIRTKEY key is a character
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// Copies up to cAccelEntries entries; with a null destination, the count.
int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A table of the program's resources; the same handle for the same table,
// kept for the life of the process.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName);
// A key press that matches an entry (the same key with exactly the same
// modifiers) is sent to hWnd as WM_COMMAND with the command id and 1 in the
// high word. TRUE when the message was such a key, which then goes no further.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

namespace tsr {
// The entries of a resource text; false with the reason in error when a line
// is not an entry.
bool ParseAcceleratorText(const std::string& utf8, std::vector<ACCEL>* entries, CString* error);
// The key as a person reads it: "Ctrl+Shift+F2", "Alt+Backspace".
CString AcceleratorKeyText(const ACCEL& accel);
}  // namespace tsr
