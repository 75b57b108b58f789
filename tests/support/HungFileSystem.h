// A file system mounted for a test whose files are found and opened at
// once but whose reads get no answer until the test lets them have one, as
// a share whose server stopped answering. The test process serves it from a
// thread of its own; mounting it needs the right to mount (the tests run as
// root), and Error() says why when it could not be mounted.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tsr::test {

class HungFileSystem {
public:
  // Mounts at folder (made when missing) with these files, by name.
  HungFileSystem(const std::filesystem::path& folder, std::map<std::string, std::string> files);
  // Cuts the connection: a read still waiting fails, and the folder is
  // plain again.
  ~HungFileSystem();
  HungFileSystem(const HungFileSystem&) = delete;
  HungFileSystem& operator=(const HungFileSystem&) = delete;

  const std::string& Error() const { return m_error; }
  std::filesystem::path PathOf(const std::string& name) const { return m_folder / name; }
  // How many reads wait for their answer now.
  int WaitingReads() const { return m_waiting.load(); }
  // Answers the reads that wait, and every later one, with the files' bytes.
  void Answer();

private:
  void Serve();
  void Handle(const std::vector<char>& request);
  void Reply(unsigned long long unique, int error, const void* body = nullptr, size_t size = 0);
  void ReplyRead(unsigned long long unique, unsigned long long node, unsigned long long offset, unsigned size);

  std::filesystem::path m_folder;
  std::vector<std::pair<std::string, std::string>> m_files;  // node 2 onwards
  std::string m_error;
  int m_fuse = -1;
  int m_stop = -1;
  bool m_mounted = false;
  std::thread m_server;
  std::mutex m_mutex;
  bool m_answering = false;
  struct WaitingRead {
    unsigned long long unique, node, offset;
    unsigned size;
  };
  std::vector<WaitingRead> m_held;
  std::atomic<int> m_waiting{0};
};

}  // namespace tsr::test
