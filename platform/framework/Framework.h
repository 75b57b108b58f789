// The application framework of the platform stand-in: the application and
// its message loop, documents with their templates, views and frames,
// command routing and update handlers, menus, accelerators, the kit's
// workspace, dialogs with data exchange and the common dialogs.
#pragma once

#include "platform/framework/AfxRes.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Accel.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/Document.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/View.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/ContextMenuManager.h"
#include "platform/framework/Workspace.h"
#include "platform/framework/SingleInstance.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/DDX.h"
#include "platform/framework/CommonDialogs.h"
