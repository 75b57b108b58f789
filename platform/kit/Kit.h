// The kit's application widgets: the ribbon, the status bar, the frame with
// document tabs in tab groups, and the keyboard manager.
#pragma once

#include "platform/kit/KitWidget.h"
#include "platform/kit/RibbonBar.h"
#include "platform/kit/StatusBar.h"
#include "platform/kit/TsrMDIFrameWnd.h"
#include "platform/kit/MenuBar.h"
#include "platform/kit/KeyboardManager.h"
