// Dialog windows: made from a template in dialog units, their keyboard
// (Tab between controls, Enter for the default button, Escape for Cancel),
// their end, and the calls on a dialog's items.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_CONTROLPARENT 0x00010000L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define WM_NEXTDLGCTL 0x0028

namespace tsr {

// One control of a dialog template. The rectangle is in dialog units.
struct DialogItemTemplate {
  CString className;
  CString text;
  UINT id = static_cast<UINT>(IDC_STATIC);
  DWORD style = 0;
  DWORD exStyle = 0;
  CRect rect;
};

// A dialog as its resource describes it: the window in dialog units, the
// font those units come from, and the controls in tab order.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  CRect rect;
  CString caption;
  CString fontFace;
  int pointSize = 8;
  std::vector<DialogItemTemplate> items;
};

// Reads a template in our text format (see res/dialogs/); false with the
// reason in error (naming the line) when the text is not one.
bool ParseDialogTemplate(const std::string& utf8, DialogTemplate* out, CString* error = nullptr);
// The template of a dialog resource (RT_DIALOG) of the program.
bool LoadDialogTemplate(LPCWSTR lpszName, DialogTemplate* out, CString* error = nullptr);

// Makes the dialog window of a template for the object pDlg (which gets
// its messages), with its controls, the template's font and WM_INITDIALOG
// (lInitParam); the focus goes to the first control that takes it unless
// WM_INITDIALOG answers FALSE. The window shows if the template says
// WS_VISIBLE. A dialog with an owner is centred on it, else on the screen.
// Null when the window or one of its controls could not be made.
HWND CreateDialogWindow(const DialogTemplate& dlgTemplate, HWND hOwner, CWnd* pDlg, LPARAM lInitParam = 0);

// TRUE once EndDialog ran for the dialog; the result is its argument.
bool DialogEnded(HWND hDlg, INT_PTR* pResult = nullptr);
// The dialog counts as running again (a modal loop starts on it).
void ResetDialogEnd(HWND hDlg);

}  // namespace tsr

// Ends a dialog with a result: a modal loop on it returns, a modeless one hides.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
// The dialog's keyboard for a message meant for one of its windows: TRUE
// when the message was a dialog key and has been acted on.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
// Dialog units to pixels, by the dialog's font.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
// The units of the system's dialog font: width in the low word, height in the high.
LONG GetDialogBaseUnits();
// The next (or previous) control that takes the focus by Tab.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
// The item's text as a number; *lpTranslated is FALSE when it is none.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
