// The window system of the platform stand-in: windows and messages, drawing,
// caret, timers, cursors, keys, clipboard and drag and drop.
#pragma once

#include "platform/base/Base.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/DC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Ole.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FindDialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/PrintedPages.h"
#include "platform/ui/CommonDialogDefs.h"
