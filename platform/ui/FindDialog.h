// The find and replace dialog of the window system: modeless, owned by a
// window that hears of every button through the registered message
// FINDMSGSTRING, with the texts and flags in the caller's FINDREPLACE.
#pragma once

#include "platform/base/Win32.h"
#include "platform/ui/Wnd.h"

#define FINDMSGSTRING L"commdlg_FindReplace"

// The FR_* flags are in platform/base/Win32.h.

using LPFRHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct FINDREPLACEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  DWORD Flags;
  LPWSTR lpstrFindWhat;
  LPWSTR lpstrReplaceWith;
  WORD wFindWhatLen;  // buffer sizes in characters, the end mark included
  WORD wReplaceWithLen;
  LPARAM lCustData;
  LPFRHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
using FINDREPLACE = FINDREPLACEW;
using LPFINDREPLACE = FINDREPLACEW*;

// Shows the dialog, find only or with replacing; null when the record is
// unusable (no owner, no find buffer).
HWND FindText(LPFINDREPLACE lpfr);
HWND ReplaceText(LPFINDREPLACE lpfr);

namespace tsr {
// The same for an object that takes the dialog window's messages.
HWND CreateFindDialog(LPFINDREPLACE lpfr, bool replace, CWnd* pObject);
}  // namespace tsr
