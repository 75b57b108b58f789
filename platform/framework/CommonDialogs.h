// The common dialogs of the framework: choosing files to open or a name to
// save under, the modeless find and replace dialog, and the print and print
// set-up dialogs. Each waits for the person (or, headless, the one-shot
// answer of the test) and keeps what was chosen.
#pragma once

#include <vector>

#include "platform/framework/Dialog.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
public:
  explicit CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<LPCTSTR>(nullptr), pParentWnd) {}

protected:
  // The owner of the dialog: the parent's top-level window, else the main window.
  HWND OwnerHwnd() const;
};

// ---- files -----------------------------------------------------------------------------------------
struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCWSTR lpstrFilter;
  DWORD nFilterIndex;  // 1-based
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  LPCWSTR lpstrDefExt;
};
using OPENFILENAME = OPENFILENAMEW;

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
public:
  // lpszFilter: "text|patterns|text|patterns||", patterns "*.a;*.b". A
  // default extension is added to a name chosen without one.
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

  // IDOK once a person chose; IDCANCEL otherwise.
  INT_PTR DoModal() override;

  CString GetPathName() const;   // the first chosen file's full path
  CString GetFileName() const;   // its name
  CString GetFileExt() const;    // its extension, without the dot
  CString GetFileTitle() const;  // its name without the extension
  CString GetFolderPath() const;
  // The chosen files one by one, for a dialog that allows several.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn{};

private:
  BOOL m_bOpenFileDialog;
  CString m_strFilter;
  CString m_strDefExt;
  CString m_strFileName;
  wchar_t m_szFile[MAX_PATH]{};
  std::vector<CString> m_paths;
};

// ---- find and replace ---------------------------------------------------------------------------
class CFindReplaceDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)
public:
  // Made on the heap: the object goes with its window.
  CFindReplaceDialog();

  // Shows the dialog, modeless, owned by pParentWnd's top-level window;
  // pParentWnd hears of every button through the registered message
  // FINDMSGSTRING (lParam: the record, see GetNotifier).
  BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr, DWORD dwFlags = FR_DOWN,
              CWnd* pParentWnd = nullptr);

  // The dialog a find message came from.
  static CFindReplaceDialog* GetNotifier(LPARAM lParam);

  CString GetFindString() const { return m_fr.lpstrFindWhat; }
  CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) ? TRUE : FALSE; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) ? TRUE : FALSE; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) ? TRUE : FALSE; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) ? TRUE : FALSE; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) ? TRUE : FALSE; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) ? TRUE : FALSE; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) ? TRUE : FALSE; }

  FINDREPLACE m_fr{};

protected:
  void PostNcDestroy() override;

  wchar_t m_szFindWhat[128]{};
  wchar_t m_szReplaceWith[128]{};
};

// ---- printing ----------------------------------------------------------------------------------
struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  DWORD Flags;  // PD_ bits
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
};
using PRINTDLG = PRINTDLGW;

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
public:
  // bPrintSetupOnly: the printer and paper only, for the next prints.
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);

  INT_PTR DoModal() override;
  // The default printer without asking; FALSE when there is none.
  BOOL GetDefaults();

  BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  int GetCopies() const { return m_pd.nCopies; }
  CString GetDeviceName() const { return m_target.printerName; }
  // Where the pages go and on what paper.
  const tsr::PrintTarget& Target() const { return m_target; }

  PRINTDLG m_pd{};

private:
  bool Take(const std::optional<tsr::PrintTarget>& answer);

  BOOL m_bPrintSetupOnly;
  tsr::PrintTarget m_target;
};

namespace tsr {
// The printer and paper chosen last (print or print set-up), for prints and
// previews that ask nobody.
const PrintTarget& CurrentPrintTarget();
}  // namespace tsr
