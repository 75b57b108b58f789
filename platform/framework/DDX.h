// Dialog data exchange: DoDataExchange lists, control by control, which
// member a control's value goes to and comes from; UpdateData runs it one
// way or the other.
#pragma once

#include "platform/ui/Ui.h"

class CDataExchange {
public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  // The control of the exchange at hand; it takes the focus should a
  // value be refused.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // A value was refused: the last control takes the focus (an edit field's
  // text selected) and the exchange stops with a CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  HWND m_idLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// The text of a control: as it stands, or as a number. A number that the
// text does not hold is refused with "Enter an integer.".
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A check box's state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A combo box's text; written, it selects the first item that starts with
// the value, or shows the value in the edit field when none does.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Binds a member object to the control the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
