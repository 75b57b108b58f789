// The wait cursor, counted so that nested busy stretches show it until the
// outermost one ends.
#include "platform/ui/Wnd.h"

namespace tsr {
namespace {

// The nesting depth of busy stretches, and the cursor that was showing when the outermost one
// began.
struct WaitState {
  int count = 0;
  HCURSOR restore = nullptr;
};

WaitState& Wait() {
  static WaitState s;
  return s;
}

}  // namespace

int WaitCursorCount() { return Wait().count; }

// A positive code opens a stretch and a negative one closes it. Zero shows the wait cursor again
// while any stretch is open. A close with none open does nothing.
void DoWaitCursor(int nCode) {
  WaitState& w = Wait();
  const HCURSOR wait = ::LoadCursor(nullptr, IDC_WAIT);
  if (nCode > 0) {
    // Only the outermost begin saves the cursor to go back to. If that saved cursor is null, the
    // arrow is shown at the end.
    if (w.count++ == 0) w.restore = ::GetCursor();
    ::SetCursor(wait);
  } else if (nCode == 0) {
    if (w.count > 0) ::SetCursor(wait);
  } else if (w.count > 0 && --w.count == 0) {
    ::SetCursor(w.restore ? w.restore : ::LoadCursor(nullptr, IDC_ARROW));
    w.restore = nullptr;
  }
}

}  // namespace tsr

void CCmdTarget::BeginWaitCursor() { tsr::DoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { tsr::DoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { tsr::DoWaitCursor(0); }

CWaitCursor::CWaitCursor() { tsr::DoWaitCursor(1); }
CWaitCursor::~CWaitCursor() { tsr::DoWaitCursor(-1); }
void CWaitCursor::Restore() { tsr::DoWaitCursor(0); }
