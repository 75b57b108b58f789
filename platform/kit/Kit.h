// The kit's application widgets: the ribbon, the status bar, the frame with
// document tabs in tab groups, the keyboard manager, the kit's dialogs,
// dialog controls and pop-up menus.
#pragma once

#include "platform/kit/KitWidget.h"
#include "platform/kit/RibbonBar.h"
#include "platform/kit/StatusBar.h"
#include "platform/kit/TsrMDIFrameWnd.h"
#include "platform/kit/MenuBar.h"
#include "platform/kit/KeyboardManager.h"
#include "platform/kit/DockingControlBar.h"
#include "platform/kit/EditListBox.h"
#include "platform/kit/FontComboBox.h"
#include "platform/kit/KitDialogs.h"
#include "platform/kit/PopupMenu.h"
#include "platform/kit/PropList.h"
#include "platform/kit/TsrDialog.h"
#include "platform/kit/URLLinkButton.h"
