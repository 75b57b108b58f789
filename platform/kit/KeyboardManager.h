// The kit's keyboard manager: which keys stand for a command, read from a
// frame's accelerator table, as a person reads them ("Ctrl+S"), and the whole
// key map that the keyboard-map window lists and prints.
#pragma once

#include <vector>

#include "platform/framework/FrameWnd.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/PrintedPages.h"

class CTsrKeyboardManager : public CObject {
  DECLARE_DYNAMIC(CTsrKeyboardManager)
public:
  CTsrKeyboardManager() = default;
  ~CTsrKeyboardManager() override = default;

  // The first key of the command in the frame's table (a document frame
  // without a table of its own: its main frame's), as text. FALSE, with the
  // text emptied, when no key runs the command. A null frame is the main window.
  static BOOL FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame, BOOL bIsDefaultFrame);
  // Every key of the command in a table, in the table's order.
  static std::vector<CString> KeysOf(HACCEL hAccel, UINT uiCmd);
};

// The application's keyboard manager.
CTsrKeyboardManager* TsrGetKeyboardManager();

namespace tsr {

// One command of the key map: its name, its keys and what it does.
struct KeyMapRow {
  UINT command = 0;
  CString name;
  CString keys;  // all its keys, "Ctrl+C, Ctrl+Insert"
  CString description;
};

// The commands of the frame's table in the order their first key comes,
// named by the ribbon's element of the command when there is one, else by
// the command's string, else by its number.
std::vector<KeyMapRow> BuildKeyMap(CFrameWnd* pFrame);

// Prints the key map into a started job: a heading and one command a line
// in three columns (name, keys, description), as many pages as it takes.
// FALSE when a page could not be made.
BOOL PrintKeyMap(const std::vector<KeyMapRow>& rows, PrintJob& job);
// The same onto pages kept for a printer.
BOOL PrintKeyMap(const std::vector<KeyMapRow>& rows, PrintedPages& pages);

}  // namespace tsr
