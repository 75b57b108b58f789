// Entry point of the program: a later start hands its files to the running
// instance before any window system starts; the running one runs the
// application.
#include <clocale>
#include <cstdio>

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
  const int code = AfxWinMain(argc, argv);
  tsr::wx::FlushClipboard();
  return code;
}
