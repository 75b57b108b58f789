// The signing tool's runs, for the signing stand-in alone: the key reaches
// the tool through memory, never a file; the tool ends with the program, at
// its time limit, or when the user cancels; and whatever a run made on disk
// goes when a signal ends the program.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Base.h"

namespace tsr::signing {

// The descriptor at which the tool finds the key; its path for the tool.
constexpr int kKeyFd = 3;
constexpr const char* kKeyPath = "/dev/fd/3";

// A user's request to stop, shared by the thread that asks and the one
// that runs the tool.
class Cancellation {
public:
  Cancellation();
  ~Cancellation();
  Cancellation(const Cancellation&) = delete;
  Cancellation& operator=(const Cancellation&) = delete;

  void Cancel();
  bool IsCancelled() const { return m_cancelled.load(); }
  // Readable once cancelled, for a wait that watches it.
  int Fd() const { return m_fd; }

private:
  std::atomic<bool> m_cancelled{false};
  int m_fd = -1;
};

// The cancellation that the calling thread's tool runs answer to (none by
// default).
std::shared_ptr<Cancellation> CurrentCancellation();
void SetCurrentCancellation(std::shared_ptr<Cancellation> cancellation);

// The longest a run may take, in milliseconds.
DWORD TimeLimit();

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

// Runs the tool to its end, its time limit or a cancellation of the
// calling thread, whichever comes first; a tool stopped early is killed
// with everything it started.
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
