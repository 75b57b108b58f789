// The wx window system: what a program or a GUI test that links it calls
// besides the window API itself. Includes no toolkit header, so callers stay
// free of the toolkit.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/base/Base.h"

namespace tsr::wx {

// Starts the toolkit with the program's arguments (it takes out those it
// knows). False when there is no display to show windows on. The window
// system starts it with an empty command line if nobody did.
bool Start(int& argc, char** argv);
bool Started();

// Runs the message loop until PostQuitMessage; the answer is its exit code.
int RunMessageLoop();

// Runs the event loop until done() answers true or timeoutMs have passed;
// the answer is done()'s last answer. done() is asked often, so keep it cheap.
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

// Hands the clipboard's content to the desktop's clipboard keeper, if there is
// one, so that it outlives the program.
void FlushClipboard();

// ---- what the display shows, for tests that wait for a state before they act
// Empty when the window and its children are on the display as the program
// last drew them: shown, their native windows and scroll bars laid out where
// the window system placed them, no paint waiting and every painted pixel
// handed to the display. Otherwise names the first thing still pending.
std::string PendingOnScreen(HWND hwnd);
// The X window of a top-level window, 0 while it has none.
unsigned long NativeWindowId(HWND topLevel);
// Whether the window holds the display's keyboard focus, so that typed keys
// reach it.
bool HasNativeFocus(HWND hwnd);
// 1 when the display shows the caret, 0 when it shows the caret's place
// without it (blinked off or hidden), -1 when there is no caret or a change
// has not reached the display yet.
int CaretOnScreen();
// Returns once the display server has carried out every request so far.
void SyncWithDisplay();
// Native top-level windows not deleted yet; a destroyed window's go after
// the event at hand.
int NativeTopLevelWindows();
// A pop-up menu is on the display and takes the keyboard.
bool PopupMenuShown();
// The size a native control's text takes in the font its widget shows it
// in (a label's without its mnemonic marks); none for other windows.
std::optional<CSize> NativeTextExtent(HWND control);
// Where a native control's widget is on the screen, as high as it shows
// (a closed combo box, not its list); none while it is not shown.
std::optional<CRect> NativeScreenRect(HWND control);
// Whether a combo box's list is open on the screen.
bool NativeListOpen(HWND control);

// ---- what the kit's bars show, for tests (a person reads it on the screen)
// Where the ribbon's element of a command is on the screen.
std::optional<CRect> KitElementScreenRect(HWND ribbon, UINT id);
// Where the tab of the ribbon's page (the "File" page first) is on the screen.
std::optional<CRect> KitRibbonPageScreenRect(HWND ribbon, int page);
// The texts of the ribbon's buttons (its pages', the quick-access ones and
// those beside the tabs too) and whether each shows its picture.
std::vector<std::pair<CString, bool>> KitRibbonPictures(HWND ribbon);
// How many panels of the ribbon's shown page are not whole on the screen.
int KitRibbonCutPanels(HWND ribbon);
// Whether a combo box of the ribbon has its list open.
bool KitComboDroppedDown(HWND ribbon);
// The tab rows of the document tabs' groups on the screen, in group order.
std::vector<CRect> KitTabRows(HWND mdiClient);
// The texts the document tabs show, row after row.
std::vector<CString> KitTabTexts(HWND mdiClient);
// Where a row of document tabs shows its tabs and buttons on the screen.
struct KitTabRowPlaces {
  std::vector<CRect> tabs;  // each tab's part that no other tab lies over
  CRect close;              // the close button; empty when the row shows none
  CRect list;               // the document-list button; empty when the row shows none
};
std::vector<KitTabRowPlaces> KitTabPlaces(HWND mdiClient);
// The texts the status bar's fields show.
std::vector<CString> KitStatusTexts(HWND statusBar);
// The rows a property list shows: label and value.
std::vector<std::pair<CString, CString>> KitPropRows(HWND propList);
// Where a property list shows a row's value on the screen.
std::optional<CRect> KitPropValueScreenRect(HWND propList, int index);
// The text in a property list's value editor while one is open.
std::optional<CString> KitPropEditorText(HWND propList);
// How many of a property list's rows show whole above its description area.
int KitPropRowsShown(HWND propList);

// ---- the print preview -------------------------------------------------------------
// The preview shown last: how many pages it has and the page its window last
// painted (0 while none is, or none is open); its X window, 0 for none.
int PreviewPageCount();
int PreviewPageShown();
unsigned long PreviewWindowId();
void ClosePreview();

}  // namespace tsr::wx
