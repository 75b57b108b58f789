// Starting other programs. Every start goes through tsr::Launch: an argument
// vector handed to posix_spawn, never a command line for a shell, so a path
// or a link travels as one argument whatever characters it holds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/CString.h"

namespace tsr {

struct LaunchRequest {
  // argv[0] is the program: a path, or a bare name looked up on PATH.
  std::vector<CString> argv;
  // The child's working folder; empty keeps ours.
  CString folder;
  // Run to the end and report the exit code and what it wrote; otherwise
  // the child runs on its own and is reaped when it ends.
  bool wait = false;
  // Bytes for the child's standard input (waiting runs only); without them
  // standard input is /dev/null.
  std::optional<std::string> input;
  // A run that does not wait may still want to hear of an early end: heard
  // runs once, on a thread of its own, with the exit code when the child
  // ends within listenMs, or with nothing once that time has passed with the
  // child still running (it is reaped when it ends, unheard).
  std::function<void(std::optional<int> exitCode)> heard;
  unsigned listenMs = 0;
};

struct LaunchResult {
  enum Status {
    Started,    // running on its own
    Exited,     // ran to the end: exitCode holds its code
    NotFound,   // no such program, or not one that can be run
    BadFolder,  // the working folder does not exist
    Failed,     // the system refused for another reason (error)
  };
  Status status = Failed;
  // 128 + the signal's number when a signal ended it.
  int exitCode = -1;
  int error = 0;  // errno of a start that failed
  int pid = 0;
  // Standard output and error together, for runs that waited.
  std::string output;

  bool Succeeded() const { return status == Started || (status == Exited && exitCode == 0); }
};

LaunchResult Launch(const LaunchRequest& request);

// The runnable file a bare program name stands for: the first one in PATH's
// absolute folders. A relative entry (an empty one means the current folder)
// is passed over, so that no program lying in whatever folder the editor was
// started from runs in place of the system's. Empty when there is none.
std::string FindProgramOnPath(const std::string& name);

// Tests put a function in place of the real spawning; it sees every request
// and gives the answer. Returns the function it replaces; null restores
// real starts.
using LaunchHook = std::function<LaunchResult(const LaunchRequest&)>;
LaunchHook SetLaunchHook(LaunchHook hook);

// Opens a document, folder or link with the desktop's handler (xdg-open with
// the target as its one argument), without waiting.
LaunchResult ShellOpen(const CString& target, const CString& folder = CString());
// The request ShellOpen makes.
LaunchRequest ShellOpenRequest(const CString& target, const CString& folder = CString());
// Why the desktop's handler could not open what it was given, from the code
// it ended with: "the desktop has no program to open it" and the like.
CString ShellOpenProblem(int exitCode);

// Splits a Windows command-line tail into arguments: blanks separate,
// double quotes group, backslashes escape only the quotes they precede.
std::vector<CString> SplitCommandLine(const CString& commandLine);

}  // namespace tsr

// ---- the shell's start of programs and documents -----------------------------
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// A program (a runnable file, or a name on PATH) runs with the parameters as
// its arguments; anything else (a document, a folder, a link) is opened with
// the desktop's handler. The verbs are none, "open" and "explore". Answers a
// value above 32 on success, else one of the SE_ERR_ codes.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        int nShowCmd);
#define ShellExecute ShellExecuteW
