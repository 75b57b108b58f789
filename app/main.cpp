// Entry point of the program. Until the application is built, it shows one
// window painted through the platform stand-in.
#include <clocale>
#include <cstdio>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/Ui.h"

namespace {

class CPlaceholderWnd : public CWnd {
protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.TextOut(16, 16, CString(L"Tessarine: the application window is not built yet."));
  }
  // The program ends with its window.
  afx_msg void OnDestroy() {
    CWnd::OnDestroy();
    PostQuitMessage(0);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlaceholderWnd, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
  if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_ALL, "C.UTF-8");
  if (!tsr::wx::Start(argc, argv)) {
    std::fputs("tessarine: no display to show windows on\n", stderr);
    return 1;
  }
  CPlaceholderWnd wnd;
  if (!wnd.CreateEx(0, nullptr, L"Tessarine", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 60, 880, 560), nullptr, 0))
    return 1;
  const int code = tsr::wx::RunMessageLoop();
  tsr::wx::FlushClipboard();
  return code;
}
