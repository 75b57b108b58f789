/*
 * The constructor opens a kernel FUSE connection, mounts it on the folder and starts a thread
 * running Serve. Serve reads each request and passes it to Handle, which answers from m_files.
 * Reads are held in m_held and counted in m_waiting until Answer flips m_answering under m_mutex
 * and replies to them. From then on, Handle answers reads at once. The destructor wakes the thread
 * through an eventfd, joins it, closes the connection and detaches the mount.
 */
#include "tests/support/HungFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tsr::test {

namespace {

// Files are nodes kRoot + 1 onwards, in the order of m_files.
constexpr uint64_t kRoot = FUSE_ROOT_ID;

// Reads errno right away, before another call can change it.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

HungFileSystem::HungFileSystem(const std::filesystem::path& folder, std::map<std::string, std::string> files)
    : m_folder(folder), m_files(files.begin(), files.end()) {
  std::error_code ec;
  // An error here is ignored; a missing folder then shows as a failed mount.
  std::filesystem::create_directories(folder, ec);
  m_fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (m_fuse < 0) {
    m_error = Reason("/dev/fuse");
    return;
  }
  // rootmode 40000 is octal for a directory. fd hands the open connection to the mount.
  const std::string options = "fd=" + std::to_string(m_fuse) + ",rootmode=40000,user_id=" + std::to_string(::getuid()) +
                              ",group_id=" + std::to_string(::getgid()) + ",allow_other";
  // On failure there is no server thread; the destructor still closes m_fuse.
  if (::mount("tsr-hung", folder.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    m_error = Reason("mount");
    return;
  }
  m_mounted = true;
  // Written by the destructor to wake Serve's poll.
  m_stop = ::eventfd(0, EFD_CLOEXEC);
  m_server = std::thread([this] { Serve(); });
}

HungFileSystem::~HungFileSystem() {
  if (m_server.joinable()) {
    const uint64_t one = 1;
    (void)!::write(m_stop, &one, sizeof one);
    m_server.join();
  }
  // Closing the connection ends every request that waits, with an error.
  if (m_fuse >= 0) ::close(m_fuse);
  if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  if (m_stop >= 0) ::close(m_stop);
}

void HungFileSystem::Answer() {
  std::vector<WaitingRead> held;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the same lock the read handler checks, so a read arriving after the swap is
    // answered directly instead of being held where nothing would answer it.
    m_answering = true;
    held.swap(m_held);
  }
  for (const WaitingRead& r : held) {
    ReplyRead(r.unique, r.node, r.offset, r.size);
    --m_waiting;
  }
}

void HungFileSystem::Serve() {
  // One megabyte more than the minimum read buffer, so a whole request fits in one read.
  std::vector<char> buffer(FUSE_MIN_READ_BUFFER + (1 << 20));
  for (;;) {
    pollfd fds[2] = {{m_fuse, POLLIN, 0}, {m_stop, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A stop request wins over pending kernel requests.
    if (fds[1].revents) return;
    const ssize_t n = ::read(m_fuse, buffer.data(), buffer.size());
    // These errors are retried. A short result, including 0 or any other error, ends the thread.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT)) continue;
    if (n < static_cast<ssize_t>(sizeof(fuse_in_header))) return;
    // Passes a copy of exactly the n bytes read.
    Handle(std::vector<char>(buffer.begin(), buffer.begin() + n));
  }
}

void HungFileSystem::Reply(unsigned long long unique, int error, const void* body, size_t size) {
  // The kernel expects a negative errno in the header and a body only on success. For example,
  // Reply(u, ENOENT) sends just the header, with error -ENOENT.
  std::vector<char> out(sizeof(fuse_out_header) + (error == 0 ? size : 0));
  fuse_out_header header{};
  header.len = static_cast<uint32_t>(out.size());
  header.error = -error;
  header.unique = unique;
  std::memcpy(out.data(), &header, sizeof header);
  if (error == 0 && size > 0) std::memcpy(out.data() + sizeof header, body, size);
  (void)!::write(m_fuse, out.data(), out.size());
}

void HungFileSystem::ReplyRead(unsigned long long unique, unsigned long long node, unsigned long long offset,
                               unsigned size) {
  // Node kRoot + 1 is index 0.
  const std::string& bytes = m_files[node - kRoot - 1].second;
  // Both values are clamped to the file. For a 5-byte file, offset 3 with size 4096 gives from 3
  // and count 2, while offset 10 gives from 5 and count 0, an empty reply.
  const size_t from = std::min<size_t>(offset, bytes.size());
  const size_t count = std::min<size_t>(size, bytes.size() - from);
  Reply(unique, 0, bytes.data() + from, count);
}

void HungFileSystem::Handle(const std::vector<char>& request) {
  fuse_in_header in{};
  std::memcpy(&in, request.data(), sizeof in);
  const char* arg = request.data() + sizeof in;
  const bool isFile = in.nodeid > kRoot && in.nodeid <= kRoot + m_files.size();
  auto attrOf = [&](uint64_t node) {
    fuse_attr attr{};
    attr.ino = node;
    attr.nlink = 1;
    attr.uid = ::getuid();
    attr.gid = ::getgid();
    attr.blksize = 4096;
    if (node == kRoot) {
      attr.mode = S_IFDIR | 0755;
      attr.nlink = 2;
    } else {
      attr.mode = S_IFREG | 0644;
      attr.size = m_files[node - kRoot - 1].second.size();
      // Blocks are 512-byte units, rounded up; a size of 1000 gives 2.
      attr.blocks = (attr.size + 511) / 512;
    }
    return attr;
  };
  switch (in.opcode) {
    case FUSE_INIT: {
      fuse_init_out out{};
      out.major = FUSE_KERNEL_VERSION;
      out.minor = FUSE_KERNEL_MINOR_VERSION;
      out.max_write = 4096;
      out.time_gran = 1;
      Reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_LOOKUP: {
      const std::string name(arg);
      // Names are looked up only in the root; lookups in any other node get ENOENT.
      for (size_t i = 0; in.nodeid == kRoot && i < m_files.size(); ++i) {
        if (m_files[i].first != name) continue;
        fuse_entry_out out{};
        out.nodeid = kRoot + 1 + i;
        out.attr = attrOf(out.nodeid);
        Reply(in.unique, 0, &out, sizeof out);
        return;
      }
      Reply(in.unique, ENOENT);
      return;
    }
    case FUSE_GETATTR: {
      if (in.nodeid != kRoot && !isFile) return Reply(in.unique, ENOENT);
      fuse_attr_out out{};
      out.attr = attrOf(in.nodeid);
      Reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_OPEN:
    case FUSE_OPENDIR: {
      fuse_open_out out{};
      // Every read comes here rather than from the page cache.
      if (in.opcode == FUSE_OPEN) out.open_flags = FOPEN_DIRECT_IO;
      Reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_READ: {
      fuse_read_in read{};
      std::memcpy(&read, arg, sizeof read);
      if (!isFile) return Reply(in.unique, EISDIR);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Until Answer has run, the read is held and counted instead of answered.
        if (!m_answering) {
          m_held.push_back({in.unique, in.nodeid, read.offset, read.size});
          ++m_waiting;
          return;
        }
      }
      ReplyRead(in.unique, in.nodeid, read.offset, read.size);
      return;
    }
    case FUSE_READDIR: {
      fuse_read_in read{};
      std::memcpy(&read, arg, sizeof read);
      std::vector<char> out;
      // read.offset is used as the index of the next entry, and each entry's off is i + 1, so the
      // next call resumes after it. The loop stops at the first entry that would not fit in
      // read.size.
      for (size_t i = read.offset; i < m_files.size(); ++i) {
        const std::string& name = m_files[i].first;
        // Each entry is padded to the alignment that FUSE_DIRENT_ALIGN gives.
        const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + name.size());
        if (out.size() + size > read.size) break;
        std::vector<char> entry(size, '\0');
        fuse_dirent d{};
        d.ino = kRoot + 1 + i;
        d.off = i + 1;
        d.namelen = static_cast<uint32_t>(name.size());
        d.type = DT_REG;
        std::memcpy(entry.data(), &d, FUSE_NAME_OFFSET);
        std::memcpy(entry.data() + FUSE_NAME_OFFSET, name.data(), name.size());
        out.insert(out.end(), entry.begin(), entry.end());
      }
      Reply(in.unique, 0, out.data(), out.size());
      return;
    }
    case FUSE_RELEASE:
    case FUSE_RELEASEDIR:
    case FUSE_FLUSH: Reply(in.unique, 0); return;
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
      // No answer is expected; a read stays unanswered when its reader
      // is interrupted, as on a share that hangs.
      return;
    // Any other request, such as a write, is refused with ENOSYS.
    default: Reply(in.unique, ENOSYS); return;
  }
}

}  // namespace tsr::test
