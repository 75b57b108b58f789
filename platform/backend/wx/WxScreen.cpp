// The desktop's screens as the toolkit knows them.
// The toolkit's headers come first (see WxInternal.h).
#include <wx/display.h>

#include "platform/backend/wx/WxInternal.h"

namespace tsr::wxb {

std::vector<MonitorArea> ListMonitors() {
  std::vector<MonitorArea> screens;
  const unsigned n = wxDisplay::GetCount();
  for (unsigned i = 0; i < n; ++i) {
    const wxDisplay d(i);
    const wxRect all = d.GetGeometry();
    const wxRect work = d.GetClientArea();
    screens.push_back(MonitorArea{RECT{all.x, all.y, all.x + all.width, all.y + all.height},
                                  RECT{work.x, work.y, work.x + work.width, work.y + work.height}, d.IsPrimary()});
  }
  return screens;
}

}  // namespace tsr::wxb
