// The kit's dialogs over the main window: the windows dialog (every document
// window, to activate, save or close), the keyboard map (every command with
// its keys, printable) and the ribbon's shortcut keys.
#pragma once

#include <vector>

#include "platform/framework/Accel.h"
#include "platform/kit/KeyboardManager.h"
#include "platform/kit/TsrDialog.h"
#include "platform/ui/ListBox.h"

class CTsrMDIFrameWnd;
class CTsrRibbonBar;

// Resource numbers of the kit's dialog templates.
#define IDD_TSR_WINDOWS_MANAGER 16927
#define IDD_TSR_KEYMAP 16928
#define IDD_TSR_RIBBON_KEYBOARD 16929
#ifndef IDHELP
#define IDHELP 9
#endif

namespace tsr {
// A list box whose items are columns separated by tabs, each column at its
// share of the width (percentages, ascending).
class ColumnListBox : public CListBox {
public:
  explicit ColumnListBox(std::vector<int> columnStarts = {}) : m_columns(std::move(columnStarts)) {}
  // Made over a (hidden) placeholder control of the dialog, in its place.
  BOOL CreateOver(CWnd* pDlg, UINT nPlaceholderID, UINT nID, DWORD dwExtraStyle);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
  std::vector<int> m_columns;
};
}  // namespace tsr

class CTsrWindowsManagerDlg : public CTsrDialog {
  DECLARE_DYNAMIC(CTsrWindowsManagerDlg)
public:
  enum { IDD = IDD_TSR_WINDOWS_MANAGER, IDC_WINDOWS_LIST = 1001, IDC_SAVE = 1002, IDC_CLOSE_WINDOWS = 1003 };

  explicit CTsrWindowsManagerDlg(CTsrMDIFrameWnd* pMDIFrame, BOOL bHelpButton = FALSE);

  // The document windows listed, in the list's order.
  std::vector<HWND> GetListedWindows() const;
  CListBox& GetWindowList() { return m_wndList; }

protected:
  BOOL OnInitDialog() override;
  // Activate: the selected window becomes the active one.
  void OnOK() override;
  afx_msg void OnSave();
  afx_msg void OnCloseWindows();
  afx_msg void OnHelp();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

private:
  void FillList(const std::vector<HWND>& select);
  std::vector<HWND> SelectedWindows() const;
  void UpdateButtons();

  CTsrMDIFrameWnd* m_pMDIFrame;
  BOOL m_bHelpButton;
  tsr::ColumnListBox m_wndList;
};

class CTsrKeyMapDlg : public CTsrDialog {
  DECLARE_DYNAMIC(CTsrKeyMapDlg)
public:
  enum { IDD = IDD_TSR_KEYMAP, IDC_KEYMAP_LIST = 1001, IDC_PRINT = 1003 };

  // The keys of pWndParentFrame's main window; bEnablePrint shows Print.
  explicit CTsrKeyMapDlg(CFrameWnd* pWndParentFrame, BOOL bEnablePrint = FALSE);

  const std::vector<tsr::KeyMapRow>& GetRows() const { return m_rows; }
  CListBox& GetList() { return m_wndList; }

protected:
  BOOL OnInitDialog() override;
  // The print dialog, then the map on the chosen printer.
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

private:
  CFrameWnd* m_pFrame;
  BOOL m_bEnablePrint;
  std::vector<tsr::KeyMapRow> m_rows;
  tsr::ColumnListBox m_wndList;
};

// The keys of the frame's accelerator table, changed for the rest of the
// session: a command chosen by the ribbon's categories, its keys, a key
// typed as text ("Ctrl+Shift+K") to give it, a key to take from it, and
// back to the table the program started with.
class CTsrRibbonKeyboardCustomizeDlg : public CTsrDialog {
  DECLARE_DYNAMIC(CTsrRibbonKeyboardCustomizeDlg)
public:
  enum {
    IDD = IDD_TSR_RIBBON_KEYBOARD,
    IDC_CATEGORIES = 1001,
    IDC_COMMANDS = 1002,
    IDC_KEYS = 1003,
    IDC_NEW_KEY = 1004,
    IDC_ASSIGN = 1005,
    IDC_REMOVE = 1006,
    IDC_RESET_ALL = 1007,
    IDC_DESCRIPTION = 1008,
    IDC_ASSIGNED_TO = 1009,
  };

  CTsrRibbonKeyboardCustomizeDlg(CWnd* pParent, CTsrRibbonBar* pRibbonBar);

  // The commands listed for the chosen category, in the list's order.
  const std::vector<UINT>& GetListedCommands() const { return m_commands; }
  // The table the program started with, before any change made here.
  static HACCEL GetOriginalTable(CFrameWnd* pFrame);

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnCategory();
  afx_msg void OnCommand();
  afx_msg void OnNewKeyChanged();
  afx_msg void OnAssign();
  afx_msg void OnRemove();
  afx_msg void OnResetAll();
  DECLARE_MESSAGE_MAP()

private:
  CFrameWnd* Frame() const;
  UINT SelectedCommand() const;
  CString NameOf(UINT nCmd) const;
  void FillCommands();
  void FillKeys();
  // The frame's keys become these (the first table is kept for Reset All).
  void SetTable(const std::vector<ACCEL>& entries);
  std::vector<ACCEL> Entries() const;

  CWnd* m_pParent;
  CTsrRibbonBar* m_pRibbonBar;
  std::vector<UINT> m_commands;
  std::vector<ACCEL> m_keysShown;
  tsr::ColumnListBox m_wndCommands;
  tsr::ColumnListBox m_wndKeys;
};
