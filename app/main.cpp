// Entry point of the program: a later start hands its files to the running
// instance before any window system starts; the running one runs the
// application.
#include <clocale>
#include <cstdio>

#include <string>

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/TessarineApp.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"

// The application object, made before main runs.
CTessarineApp theApp;

int main(int argc, char** argv) {
  if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_ALL, "C.UTF-8");
  tsr::SetCommandLine(argc, argv);
  g_pInstanceGuard = new CSingleInstanceGuard(TSR_INSTANCE_MARKER, SW_SHOW, CSingleInstanceGuard::CommandLineTail());
  switch (g_pInstanceGuard->GetOutcome()) {
    case CSingleInstanceGuard::HandedOver: return 0;
    case CSingleInstanceGuard::Failed:
      if (tsr::wx::Start(argc, argv)) CSingleInstanceGuard::ShowOnlyOneInstanceMessage();
      else std::fputs("tessarine: Only one instance is allowed\n", stderr);
      return 1;
    case CSingleInstanceGuard::Running: break;
  }
  if (!tsr::wx::Start(argc, argv)) {
    std::fputs("tessarine: no display to show windows on\n", stderr);
    return 1;
  }
  // Where a few ribbon buttons are and what the status bar shows, for tests
  // that click them as a person would.
  theApp.m_fnTestReportMore = [] {
    std::string more;
    auto* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (!pMainFrame) return more;
    for (UINT id : {ID_VIEW_FULLSCREEN, ID_TOOLS_POWERSHELL, ID_TOOLS_COMMAND}) {
      if (const auto r = tsr::wx::KitElementScreenRect(pMainFrame->GetRibbonBar().GetSafeHwnd(), id))
        more += "element " + std::to_string(id) + ": " + std::to_string(r->left) + " " + std::to_string(r->top) + " " +
                std::to_string(r->right) + " " + std::to_string(r->bottom) + "\n";
    }
    more += "status:";
    for (const CString& text : tsr::wx::KitStatusTexts(pMainFrame->GetStatusBar().GetSafeHwnd()))
      more += " [" + text.ToUtf8() + "]";
    return more + "\n";
  };
  const int code = AfxWinMain(argc, argv);
  tsr::wx::FlushClipboard();
  return code;
}
