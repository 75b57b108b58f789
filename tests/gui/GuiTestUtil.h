// Helpers of the GUI tests. Every test process runs on a virtual display of
// its own, started before the first window. Tests act from outside, as a
// person would (xdotool, xclip, a screenshot), and before each next act they
// wait for a state they can observe, never for a fixed time: the machine may
// be busy with other work at any moment.
#pragma once

#include <cairo.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"
#include "tests/support/TempFolder.h"

class CTsrEditCtrl;

namespace gui {

// How long a wait for a state may go on before the test fails. A passing
// test goes on as soon as its state holds; this only ends a test whose state
// never comes, and is wide because a loaded machine can be slow.
constexpr int kPatienceMs = 20000;

struct RunResult {
  int exitCode = -1;  // -1: did not start or did not end in time
  std::string out;
};

// Runs a program with an argument vector and input on its standard input,
// keeping the event loop running until it ends (the program may have to
// answer it, as a clipboard reader needs).
RunResult Run(const std::vector<std::string>& argv, const std::string& input = {}, int timeoutMs = kPatienceMs);

// Runs a program while the event loop stands still, so that it meets the
// program exactly as it is now: input lands behind a change the program has
// just made, and nothing repaints under a screenshot. Only for programs that
// need no answer from this one.
RunResult RunHeld(const std::vector<std::string>& argv, int timeoutMs = kPatienceMs);

// Asks probe() until it answers true, letting events run in between; false
// when timeoutMs passed first.
bool Eventually(const std::function<bool()>& probe, int timeoutMs = kPatienceMs);

// One thing done to the program from outside, and the state that shows the
// program has taken it.
struct Step {
  std::vector<std::string> argv;  // the program that acts; none when empty
  std::function<bool()> until;    // none: the acting program's end is enough
  std::string what;               // names the step in a failure message
};

// Does the steps in order: a step's program runs to its end and its state
// holds before the next step starts. States are asked from whatever event
// loop runs at the time (a drag's or a modal dialog's too), so one step may
// start a loop of the program's that a later step ends. Answers an empty
// string when every step was done, else which one was not and why.
std::string Perform(const std::vector<Step>& steps, int timeoutMs = kPatienceMs);

// Moves the pointer to a screen point; done once the display has it there.
Step PointerTo(CPoint screen);

// Gives the keyboard to a top-level window; done once the window whose keys
// they are holds the display's focus.
Step FocusTo(HWND topLevel, HWND keysGoTo);

// Waits until the window is on the display as the program last drew it: its
// top-level window mapped by the display server at its window rectangle, the
// window and its children laid out where they were placed, no paint pending.
// Answers an empty string then, else what was still pending in the end.
std::string WaitShown(HWND hwnd);

// The X window id of a top-level window as xdotool takes it; empty while it
// has none.
std::string XWindowOf(HWND topLevel);

// Where the display has a window (an X window id as xdotool gives it) on the
// screen; empty when it has none.
CRect WindowPlace(const std::string& window);

// Asks a top-level window (an X window id as xdotool gives it) to close, as
// a window manager's close button does; false when the request could not go.
bool AskToClose(const std::string& window);

// Gives characters keys of their own on the keyboard, as a layout for them
// would, so that xdotool types them with those keys: for a character without
// one it lends a key for the moment, which a program reading the keyboard's
// map later than the key finds taken back, and the character is lost.
// Programs started afterwards know the keys from the start.
bool KeysForCharacters(const std::vector<unsigned>& codePoints);

// Drops files on a top-level window (an X window id as xdotool gives it) at
// a screen point, as a file manager does through the desktop's drag and
// drop: the list of their addresses ("file:///..." lines), read from us
// when the window takes the drop. Waits for the window's answer to each
// step; answers an empty string once the window took the files, else what
// went wrong.
std::string DropFiles(const std::string& window, int x, int y, const std::string& uriList, int timeoutMs = kPatienceMs);

// A picture of the whole screen as the display shows it now, taken while the
// program stands still; null on failure. The caller destroys it.
cairo_surface_t* ScreenShot();

// Makes a top-level window at `place` (not shown yet) with the control over
// its whole client area in DejaVu Sans Mono of that size: what the tests of
// the control's pixels look at. Answers an empty string, else what failed.
std::string MakeEditWindow(CWnd& frame, CTsrEditCtrl& edit, CFont& font, const wchar_t* title, const CRect& place,
                           int pointSize = 120);

// Where pictures for a person go ($TSR_TEST_OUTPUT, else the current folder).
std::string OutputDir();

// 0x00RRGGBB at a pixel of an image surface.
unsigned Pixel(cairo_surface_t* s, int x, int y);
// The same pixel as a colour.
COLORREF ScreenColor(cairo_surface_t* s, int x, int y);
// Pixels of exactly one colour inside a rectangle of the surface.
int CountColor(cairo_surface_t* s, const CRect& rect, COLORREF clr);
// The colour most pixels inside a rectangle of the surface have.
COLORREF MostCommonColor(cairo_surface_t* s, const CRect& rect);

// Writes the part of the screen shot inside rect to a PNG file.
bool SaveCrop(cairo_surface_t* screen, const CRect& rect, const std::string& path);

// A window manager on the test's display, as users have one: it decorates
// top-level windows, places them and answers the requests to maximise them or
// to show them full screen, which a bare display ignores. It runs from the
// constructor until the object goes; Error() is empty once it has announced
// itself on the display.
class WindowManager {
public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  const std::string& Error() const { return m_error; }

private:
  pid_t m_pid = 0;
  std::string m_error;
};

// True while a window manager has announced itself on the display.
bool WindowManagerRuns();

// The states the window manager gives a top-level window (an X window id as
// xdotool gives it), by their names: "_NET_WM_STATE_FULLSCREEN", ...
std::vector<std::string> DesktopStates(const std::string& window);
// The widths of the decorations the window manager puts around it: left,
// right, top, bottom; empty when it tells none.
std::vector<long> FrameExtents(const std::string& window);
// Asks the window manager to give the window states or take them away (two
// at most), as its title bar's buttons do: "_NET_WM_STATE_MAXIMIZED_VERT", ...
bool AskDesktopState(const std::string& window, bool add, const std::vector<std::string>& states);

// ---- the real program --------------------------------------------------------------------------

// How long the real program, built with sanitizers and started among other
// work, may take to answer a step.
constexpr int kProgramPatienceMs = 120000;

inline std::string ReadFile(const std::filesystem::path& path) { return tsr::test::ReadWholeFile(path); }
// Writes a file, making its folders first.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// "left top right bottom", as the program's report gives a rectangle; empty
// when the text holds none.
CRect ParseRect(const std::string& text);
// Moves the pointer to the middle of a rectangle, or to a point, and clicks
// there; false for an empty rectangle.
bool ClickAt(const CRect& rect);
bool ClickAt(CPoint screen);
// The whole screen as a PNG in OutputDir(); false on failure.
bool SaveScreen(const std::string& name);

// Waits until the screen's rectangle (clipped to the screen) shows again a
// picture it showed before another: a caret in it has blinked, so typing is
// drawn and the toolkit's timers have run since.
bool WaitForBlink(const CRect& area, int patienceMs);

// Starts of the program (built beside the tests) in a private world of
// their own: runtime, settings and home folders, a folder first on PATH for
// recording stand-ins of the programs it starts (an xdg-open that notes its
// arguments in xdg-open.log is there from the start), and the program's test
// report. Whatever is still running at the end is killed.
class ProgramWorld {
public:
  explicit ProgramWorld(const char* prefix = "tsr-program");
  ~ProgramWorld();
  ProgramWorld(const ProgramWorld&) = delete;
  ProgramWorld& operator=(const ProgramWorld&) = delete;

  // Starts the program in a folder with arguments; extra "NAME=VALUE"
  // entries go into its environment, in place of any inherited ones, and a
  // bare "NAME" takes an inherited one away. With a file-size limit, a write past
  // it fails instead of ending the program.
  pid_t Start(const std::filesystem::path& folder, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {}, unsigned long fileSizeLimit = 0);
  // Writes the file, starts the program in its folder with it, and waits
  // until its window shows the file's text. Answers an empty string then,
  // else what did not come; the process and its window are answered too.
  std::string OpenOne(const std::filesystem::path& file, const std::string& text, pid_t& pid, std::string& window,
                      const std::vector<std::string>& extraEnv = {});
  // The exit code once the process has ended; -1 when it did not in time.
  int ExitCode(pid_t pid, int timeoutMs = 120000);

  // A program the started one finds first on its PATH.
  void AddProgram(const std::string& name, const std::string& script);

  std::filesystem::path Report() const { return temp.Path() / "report.txt"; }
  // The open documents and the title as the running program reports them.
  std::string Shown() const;
  // Waits until the running program reports what it shows.
  bool Shows(const std::string& expected, int timeoutMs = 120000) const;
  // The rest of a report line that starts with prefix; empty for none.
  std::string ReportLine(const std::string& prefix) const;
  // The rectangles of a report line such as "tab rows: [l t r b] [l t r b]".
  std::vector<CRect> ReportRects(const std::string& prefix) const;
  // Waits until the report's line holds what probe wants; false when it
  // never did.
  bool ReportLineIs(const std::string& prefix, const std::function<bool(const std::string&)>& probe,
                    int timeoutMs = 120000) const;

  std::vector<std::string> VisibleWindowsOf(pid_t pid) const;
  // The first of them; empty while there is none.
  std::string VisibleWindowOf(pid_t pid) const;

  // What the report says of the active document's text: where it is on the
  // screen, where its text area starts, the row height, and whether the
  // display shows it as last painted.
  struct EditReport {
    CRect rect;
    int textLeft = 0;
    int lineHeight = 0;
    int hiddenRows = 0;
    bool shown = false;
  };
  EditReport Edit() const;
  // Waits until the active document's text is on the display as painted,
  // then keeps a screenshot under the name.
  bool Screenshot(const std::string& name) const;

  // Keys to a window, as typed there (xdotool's key names).
  static bool Keys(const std::string& window, const std::vector<std::string>& keys);
  // Clicks into the active document's text and types there at its start.
  bool TypeAtStart(const std::string& window, const std::string& text) const;
  // A window of the program other than its main window; empty for none.
  std::string OtherWindow(pid_t pid, const std::string& mainWindow) const;
  // Answers the message box that shows with the keys, once the report names
  // its text and the box is on the display (screenshot under the name), and
  // waits until it is gone. Answers the box's text, or what went wrong.
  std::string AnswerMessage(pid_t pid, const std::string& mainWindow, const std::vector<std::string>& keys,
                            const std::string& shot) const;

  // A number in the program's registry branch, as an earlier run would have
  // left it.
  void WriteSetting(const wchar_t* section, const wchar_t* name, unsigned long value);
  // A string there, as the settings dialog would have left it.
  void WriteSetting(const wchar_t* section, const wchar_t* name, const CString& value);
  // A string the program left there; empty when there is none.
  CString ReadSetting(const wchar_t* section, const wchar_t* name);
  // A window placement as a run before this one left it: wide enough for the
  // whole Home page, so that every button can be clicked.
  void StoreWidePlacement();

  tsr::test::TempFolder temp;
  // The file Start runs, beside the tests: the program users start, or the
  // editor it becomes.
  std::string program = "tessarine";
  // Where the programs started next write their standard error, appended;
  // empty: the test's own.
  std::filesystem::path errorFile;

private:
  std::vector<pid_t> m_started;
};

}  // namespace gui
