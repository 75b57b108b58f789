// The program's command line and its life from start to exit.
#include "platform/base/FileName.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/WinApp.h"

namespace {

std::vector<CString>& Arguments() {
  static std::vector<CString> args;
  return args;
}

CString& CommandLineText() {
  static CString text;
  return text;
}

bool NeedsQuotes(const CString& arg) {
  return arg.IsEmpty() || arg.Find(L' ') >= 0 || arg.Find(L'\t') >= 0 || arg.Find(L'"') >= 0;
}

}  // namespace

namespace tsr {

void SetCommandLine(int argc, char** argv) {
  auto& args = Arguments();
  args.clear();
  for (int i = 0; i < argc && argv && argv[i]; ++i) args.push_back(tsr::FileNameFromBytes(argv[i]));
  CString& text = CommandLineText();
  text.Empty();
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) text += L" ";
    if (!NeedsQuotes(args[i])) {
      text += args[i];
      continue;
    }
    // A quote inside an argument gets a backslash, as Windows' own splitting
    // reads it.
    text += L"\"";
    for (int k = 0; k < args[i].GetLength(); ++k) {
      if (args[i][k] == L'"') text += L"\\";
      text.AppendChar(args[i][k]);
    }
    text += L"\"";
  }
}

const std::vector<CString>& CommandLineArguments() { return Arguments(); }

void ParseArguments(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo) {
  for (size_t i = 0; i < args.size(); ++i) {
    const CString& a = args[i];
    const BOOL last = i + 1 == args.size();
    if (!rCmdInfo.m_bEndOfSwitches && a == L"--") {
      rCmdInfo.m_bEndOfSwitches = true;
      continue;
    }
    // A single '-' is a file name (as for many tools), not a switch.
    const bool flag = !rCmdInfo.m_bEndOfSwitches && a.GetLength() > 1 && a[0] == L'-';
    rCmdInfo.ParseParam(flag ? a.GetString() + 1 : a.GetString(), flag, last);
  }
}

std::vector<CString> FileArguments(const std::vector<CString>& args) {
  // Every name that the first start would take as its file, not only the first.
  class CFileNames : public CCommandLineInfo {
  public:
    std::vector<CString> names;
    void ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast) override {
      const bool printerName = !bFlag && !m_strFileName.IsEmpty() && m_nPrintToArgs > 0;
      CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
      if (!bFlag && !printerName) names.emplace_back(pszParam);
    }
  } info;
  ParseArguments(args, info);
  return std::move(info.names);
}

}  // namespace tsr

LPCWSTR GetCommandLineW() { return CommandLineText().GetString(); }

// ---- CCommandLineInfo ------------------------------------------------------------------------------
void CCommandLineInfo::ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL /*bLast*/) {
  const CString param(pszParam);
  if (bFlag) {
    if (param.CompareNoCase(L"p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (param.CompareNoCase(L"pt") == 0) {
      m_nShellCommand = FilePrintTo;
      m_nPrintToArgs = 3;
    } else if (param.CompareNoCase(L"nologo") == 0) {
      m_bShowSplash = FALSE;
    } else if (param.CompareNoCase(L"Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (param.CompareNoCase(L"Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    return;
  }
  // After the file, -pt names the printer, its driver and its port.
  if (m_nPrintToArgs == 3) m_strPrinterName = param;
  else if (m_nPrintToArgs == 2) m_strDriverName = param;
  else if (m_nPrintToArgs == 1) m_strPortName = param;
  if (m_nPrintToArgs > 0) --m_nPrintToArgs;
}

// ---- CWinApp: the command line ---------------------------------------------------------------------------
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  const auto& args = tsr::CommandLineArguments();
  tsr::ParseArguments(args.empty() ? args : std::vector<CString>(args.begin() + 1, args.end()), rCmdInfo);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The application's own handler, if its map has one, else the framework's.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // Printing from the command line shows nothing and ends the program.
      m_nCmdShow = SW_HIDE;
      CDocument* doc = OpenDocumentFile(rCmdInfo.m_strFileName, FALSE);
      if (!doc) return FALSE;
      if (m_pMainWnd) {
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        if (::IsWindow(m_pMainWnd->GetSafeHwnd())) m_pMainWnd->SendMessage(WM_CLOSE);
      }
      return FALSE;
    }
    default: return TRUE;
  }
}

// ---- the program's life ---------------------------------------------------------------------------------
int AfxWinMain(int argc, char** argv) {
  tsr::SetCommandLine(argc, argv);
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  if (!app->InitApplication() || !app->InitInstance()) {
    // Whatever start-up made is released; no loop runs.
    if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->GetSafeHwnd())) app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    return 1;
  }
  return app->Run();
}
