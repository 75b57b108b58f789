// The find and replace dialog of the window system: modeless, owned by a
// window that hears of every button through the registered message
// FINDMSGSTRING, with the texts and flags in the caller's FINDREPLACE.
#pragma once

#include "platform/ui/Wnd.h"

#define FINDMSGSTRING L"commdlg_FindReplace"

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
