// What the standard control classes share among their source files.
#pragma once

#include "platform/ui/Controls.h"

namespace tsr {

// The class of the find and replace dialog, a dialog the desktop shows
// with its own widget.
#define WC_FINDREPLACE L"TsrFindReplace"

// What a password field shows for each character.
constexpr wchar_t kPasswordChar = 0x25CF;

LRESULT EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT FindReplaceProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND with the control's id and the code to its parent.
void NotifyParent(HWND hWnd, WORD code);

// A self-deleting object of the wrapper class that belongs to the class name.
CWnd* NewTempControlObject(const CString& className);

}  // namespace tsr
