// Entry point of the editor, which the program users start becomes (or which
// runs started directly): a later start hands its files to the running
// instance before any window system starts; the running one runs the
// application.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/InstanceName.h"
#include "app/TessarineApp.h"
#include "app/TestReport.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/Framework.h"

// The application object, made before main runs.
CTessarineApp theApp;

int main(int argc, char** argv) {
  // Read by the C library as this process started; not for what it starts.
  if (const char* pszHeap = std::getenv(TSR_EDITOR_HEAP_SWITCH_NAME);
      pszHeap && std::strcmp(pszHeap, TSR_EDITOR_HEAP_SWITCH) == 0)
    ::unsetenv(TSR_EDITOR_HEAP_SWITCH_NAME);
  // The environment's locale, its characters in UTF-8 where it names none
  // (C or POSIX, as with LANG unset in containers and services): typed and
  // pasted text, file names and messages are not ASCII only.
  std::setlocale(LC_ALL, "");
  if (const char* pszCtype = std::setlocale(LC_CTYPE, nullptr);
      !pszCtype || std::strcmp(pszCtype, "C") == 0 || std::strcmp(pszCtype, "POSIX") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  tsr::SetCommandLine(argc, argv);
  // The editor's file lies beside the program users start, whose name it
  // goes by: settings of earlier versions were kept under that name.
  theApp.m_pszExeName = L"" TSR_FRONT_PROGRAM;
  g_pInstanceGuard = new CSingleInstanceGuard(TSR_INSTANCE_MARKER, SW_SHOW, CSingleInstanceGuard::CommandLineTail());
  // The toolkit is given the program's name alone: the arguments are the
  // editor's (kept above as the bytes they are), and the toolkit would take
  // a file name that is not UTF-8 for a mistake and say so.
  int nToolkitArgs = 1;
  switch (g_pInstanceGuard->GetOutcome()) {
    case CSingleInstanceGuard::HandedOver: return 0;
    case CSingleInstanceGuard::Failed:
      if (tsr::wx::Start(nToolkitArgs, argv)) CSingleInstanceGuard::ShowOnlyOneInstanceMessage();
      else std::fputs("tessarine: Only one instance is allowed\n", stderr);
      return 1;
    case CSingleInstanceGuard::Running: break;
  }
  if (!tsr::wx::Start(nToolkitArgs, argv)) {
    std::fputs("tessarine: no display to show windows on\n", stderr);
    return 1;
  }
  theApp.m_fnTestReportMore = WindowSystemTestReport;
  const int code = AfxWinMain(argc, argv);
  tsr::wx::FlushClipboard();
  return code;
}
