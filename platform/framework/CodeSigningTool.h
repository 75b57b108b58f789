// The signing tool's runs, for the signing stand-in alone: the key reaches
// the tool through memory, never a file; the tool ends with the program, at
// its time limit, or when the user cancels; and whatever a run made on disk
// goes when a signal ends the program.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Base.h"
#include "platform/base/CString.h"

namespace tsr::signing {

// The descriptor at which the tool finds the key; its path for the tool.
constexpr int kKeyFd = 3;
constexpr const char* kKeyPath = "/dev/fd/3";

// How a signing may end before its own end: the user's request to stop, or
// its time limit, counted from its first step. Shared by the thread that
// asks and the one that signs. Once the signed copy has begun to take the
// file's place nothing stops the signing any more, so a stop comes before
// that step or not at all.
class Cancellation {
public:
  enum State { Running, Cancelled, TimedOut, Replacing };

  // The time limit runs from now.
  Cancellation();
  ~Cancellation();
  Cancellation(const Cancellation&) = delete;
  Cancellation& operator=(const Cancellation&) = delete;

  // Each stops the signing unless its replacement of the file has begun;
  // whether the signing is stopped (by this call or an earlier one).
  bool Cancel() { return Stop(Cancelled); }
  bool Expire() { return Stop(TimedOut); }
  // The replacement of the file may begin: false once the signing is stopped.
  bool BeginReplacing();
  State Current() const { return m_state.load(); }
  bool IsStopped() const { return Current() == Cancelled || Current() == TimedOut; }
  std::chrono::steady_clock::time_point Deadline() const { return m_deadline; }
  // Readable once stopped, for a wait that watches it.
  int Fd() const { return m_fd; }

  // Whether the signing runs its tool now, which it ends at once on a stop:
  // a stopped signing is then waited for, while one held by a step that may
  // never come back (a read of a file on a share that stopped answering) is
  // left to end by itself.
  // Held by the tool's run and by what the signing made for it, so that a
  // stop waits until the tool and its leftovers are gone.
  bool IsRunningTool() const { return m_runningTool.load() > 0; }
  void SetRunningTool(bool running) { m_runningTool.fetch_add(running ? 1 : -1); }

  // What the signing waits for at the step under way, as a stop at the time
  // limit names it: "The timestamp server ... did not answer".
  void SetWaitingFor(const CString& what);
  CString WaitingFor() const;

private:
  bool Stop(State why);

  std::atomic<State> m_state{Running};
  std::atomic<int> m_runningTool{0};
  std::chrono::steady_clock::time_point m_deadline;
  int m_fd = -1;
  mutable std::mutex m_mutex;
  CString m_waitingFor;
};

// The cancellation that the calling thread's tool runs answer to (none by
// default).
std::shared_ptr<Cancellation> CurrentCancellation();
void SetCurrentCancellation(std::shared_ptr<Cancellation> cancellation);

// The longest a signing may take, in milliseconds.
DWORD TimeLimit();

// Names the step the calling thread's signing now waits for (see
// Cancellation::SetWaitingFor); nothing without a cancellation.
void WaitingFor(const CString& what);
// The reason a signing stopped at its time limit while it waited for that.
CString TimedOutMessage(const CString& waitingFor);

struct ToolRun {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH
  std::string key;                // the PKCS #12 bytes, read by the tool at kKeyPath
  std::string password;           // on its standard input; empty: none
};

struct ToolResult {
  enum Status { Exited, NotFound, Failed, TimedOut, Cancelled };
  Status status = Failed;
  int exitCode = -1;   // 128 + the signal's number when a signal ended it
  int error = 0;       // errno of a start that failed
  std::string output;  // standard output and error together
};

// Runs the tool to its end, its time limit (the signing's, or its own
// without one) or a stop of the calling thread's signing, whichever comes
// first; a tool stopped early is killed with everything it started.
ToolResult RunTool(const ToolRun& run);

// Paths that a signal ending the program removes: files first, then
// folders (which must be empty by then). Every signing run registers what
// it makes until it has removed it itself.
class ScopedLeftover {
public:
  ScopedLeftover() = default;
  ScopedLeftover(const std::string& path, bool folder);
  ~ScopedLeftover();
  ScopedLeftover(const ScopedLeftover&) = delete;
  ScopedLeftover& operator=(const ScopedLeftover&) = delete;
  // Removes the path now (it may be gone already).
  void Remove();
  // Forgets the path: it is no leftover any more (renamed into its place).
  void Release();

private:
  int m_slot = -1;
  std::string m_path;
  bool m_folder = false;
};

// A private folder for the tool's output on the user's runtime file
// system; removed with what is in it when the object goes. The folders of
// runs that a signal or a crash ended are removed first.
class OutputFolder {
public:
  OutputFolder();
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  // Empty when no folder could be made (error then says why).
  const std::string& Path() const { return m_path; }
  int Error() const { return m_error; }
  // A file in it that goes with it, the signal case included.
  std::string File(const std::string& name);

private:
  std::string m_path;
  int m_error = 0;
  std::unique_ptr<ScopedLeftover> m_folder;
  std::vector<std::unique_ptr<ScopedLeftover>> m_files;
};

}  // namespace tsr::signing
