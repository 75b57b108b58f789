// Writes of the INI file and the registry file where the file system stands in
// the way: permissions, folders, links and shared files. Each case runs as the
// user running the tests and, when that is the superuser (for whom file modes
// do not apply), once more as a user without privileges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "platform/base/Launch.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ReadWholeFile;

enum class Store { Ini, Registry };
enum class Writer { Self, Unprivileged };
std::ostream& operator<<(std::ostream& os, Store s) { return os << (s == Store::Ini ? "INI file" : "registry"); }
std::ostream& operator<<(std::ostream& os, Writer w) {
  return os << (w == Writer::Self ? "as this user" : "as a user without privileges");
}

// The user without privileges, a group for shared files that it belongs to,
// and another user owning them.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr gid_t kSharedGroup = 54321;
constexpr uid_t kOtherUser = 54322;

std::string ToolPath() { return (fs::read_symlink("/proc/self/exe").parent_path() / "tsr_settings_write").string(); }

// Exit code of a program run to its end, or -1.
int RunProgram(const std::vector<std::string>& args) {
  tsr::LaunchRequest request;
  for (const auto& a : args) request.argv.push_back(CString::FromUtf8(a));
  request.wait = true;
  const tsr::LaunchResult result = tsr::Launch(request);
  if (result.status != tsr::LaunchResult::Exited) return -1;
  if (result.exitCode > 1) std::cerr << result.output;
  return result.exitCode;
}

class SettingsFileTest : public ::testing::TestWithParam<std::tuple<Store, Writer>> {
protected:
  void SetUp() override {
    m_bRoot = ::geteuid() == 0;
    if (Who() == Writer::Unprivileged && !m_bRoot) GTEST_SKIP() << "the tests already run without privileges";
    m_uid = Who() == Writer::Unprivileged ? kNobody : ::geteuid();
    m_gid = Who() == Writer::Unprivileged ? kNoGroup : ::getegid();
    // The other user must reach the folders below.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    // A folder left without write permission could not be emptied otherwise.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(m_root, ec))
      if (entry.is_directory() && !entry.is_symlink()) ::chmod(entry.path().c_str(), 0755);
  }

  Store Kind() const { return std::get<0>(GetParam()); }
  Writer Who() const { return std::get<1>(GetParam()); }
  const char* FileName() const { return Kind() == Store::Ini ? "Wendlemar.ini" : "registry"; }
  std::string OldBytes() const {
    return Kind() == Store::Ini ? "[S]\nK=old\n"
                                : "; Registry branch of the current user\n\n[T\\S]\n\"K\"=sz:\"old\"\n";
  }
  std::string NewEntry() const { return Kind() == Store::Ini ? "K=new" : "\"K\"=sz:\"new\""; }

  // A folder or file with an owner and a mode (the owner only when the tests
  // may give it away).
  void Own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    if (m_bRoot) {
      ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  fs::path Folder(const char* name, uid_t uid, gid_t gid, mode_t mode) {
    const fs::path folder = m_root / name;
    fs::create_directory(folder);
    Own(folder, uid, gid, mode);
    return folder;
  }
  fs::path File(const fs::path& folder, uid_t uid, gid_t gid, mode_t mode) {
    const fs::path file = folder / FileName();
    std::ofstream(file, std::ios::binary) << OldBytes();
    Own(file, uid, gid, mode);
    return file;
  }

  // Sets K to "new" in the store kept in that folder, as the writer.
  bool Write(const fs::path& folder) {
    std::vector<std::string> args;
    if (Who() == Writer::Unprivileged)
      args = {"setpriv",
              "--reuid=" + std::to_string(kNobody),
              "--regid=" + std::to_string(kNoGroup),
              "--groups=" + std::to_string(kSharedGroup),
              "--inh-caps=-all",
              "--"};
    args.push_back(ToolPath());
    if (Kind() == Store::Ini) args.insert(args.end(), {"ini", (folder / FileName()).string(), "S", "K", "new"});
    else args.insert(args.end(), {"reg", folder.string(), "T\\S", "K", "new"});
    const int code = RunProgram(args);
    EXPECT_TRUE(code == 0 || code == 1) << "the writer failed to run: " << code;
    return code == 0;
  }

  std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  tsr::test::TempFolder m_tmp{"tsr-settings-file"};
  const fs::path m_root = m_tmp.Path();
  bool m_bRoot = false;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
};

TEST_P(SettingsFileTest, ReadOnlyFileIsNotWritten) {
  const fs::path folder = Folder("program", m_uid, m_gid, 0755);
  const fs::path file = File(folder, m_uid, m_gid, 0444);
  EXPECT_FALSE(Write(folder));
  EXPECT_EQ(ReadWholeFile(file), OldBytes());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Names(folder), std::vector<std::string>{FileName()});
}

// The usual place of a file beside a program installed for all users.
TEST_P(SettingsFileTest, WritableFileInAFolderThatIsNotIsWritten) {
  const fs::path folder = Folder("program", m_uid, m_gid, 0555);
  const fs::path file = File(folder, m_uid, m_gid, 0644);
  EXPECT_TRUE(Write(folder));
  EXPECT_NE(ReadWholeFile(file).find(NewEntry()), std::string::npos) << ReadWholeFile(file);
  EXPECT_EQ(Names(folder), std::vector<std::string>{FileName()});
}

TEST_P(SettingsFileTest, LinkedFileIsWrittenThroughTheLink) {
  const fs::path shared = Folder("shared", m_uid, m_gid, 0755);
  const fs::path target = File(shared, m_uid, m_gid, 0644);
  const fs::path folder = Folder("program", m_uid, m_gid, 0755);
  const fs::path link = folder / FileName();
  fs::create_symlink(fs::path("..") / "shared" / FileName(), link);
  if (m_bRoot) {
    ASSERT_EQ(::lchown(link.c_str(), m_uid, m_gid), 0);
  }
  EXPECT_TRUE(Write(folder));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), fs::path("..") / "shared" / FileName());
  EXPECT_NE(ReadWholeFile(target).find(NewEntry()), std::string::npos) << ReadWholeFile(target);
  EXPECT_EQ(Names(shared), std::vector<std::string>{FileName()});
}

// A file that a group shares keeps its owner, group and mode, whoever of the
// group writes it.
TEST_P(SettingsFileTest, SharedFileKeepsItsOwner) {
  if (!m_bRoot) GTEST_SKIP() << "only the superuser can give a file to another user";
  const fs::path folder = Folder("shared", kOtherUser, kSharedGroup, 02775);
  const fs::path file = File(folder, kOtherUser, kSharedGroup, 0664);
  EXPECT_TRUE(Write(folder));
  EXPECT_NE(ReadWholeFile(file).find(NewEntry()), std::string::npos) << ReadWholeFile(file);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kSharedGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Names(folder), std::vector<std::string>{FileName()});
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsFileTest,
                         ::testing::Combine(::testing::Values(Store::Ini, Store::Registry),
                                            ::testing::Values(Writer::Self, Writer::Unprivileged)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Store::Ini ? "Ini" : "Registry") +
                                  (std::get<1>(info.param) == Writer::Self ? "AsThisUser" : "AsUnprivilegedUser");
                         });

}  // namespace
