// The headless backend's answers to modal loops, for the backend itself.
#pragma once

#include "platform/ui/Backend.h"

namespace tsr::headless {

int AnswerMessageBox(const MessageBoxRequest& request);
UINT AnswerPopupMenu(const PopupMenuRequest& request);

}  // namespace tsr::headless
