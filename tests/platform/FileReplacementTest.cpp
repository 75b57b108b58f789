// Saving over a user's file keeps the file what it was: owner, group, mode
// with its set-id bits, extended attributes and other names, wherever it lies
// (the user's folder, a shared or sticky folder, one that takes no new file);
// a file the user may not write stays as it was; a full disk leaves the old
// content. Each save runs as an ordinary user in a child process, through
// every writer that replaces a user's file: the document's save and the
// settings writer (which the HTML export and the signed copy share).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/base/SettingsFile.h"
#include "platform/framework/Document.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::kNobody;
using tsr::test::kNoGroup;
using tsr::test::kOtherUser;
using tsr::test::kSharedGroup;
using tsr::test::ReadWholeFile;

// A group the saving user is not in.
constexpr gid_t kForeignGroup = 54323;
const tsr::test::User kUser{kNobody, kNoGroup, {kSharedGroup}};

const std::string kOld = "the old content of the file\n";
const std::string kNew = "the new content, longer than the old one was\n";

enum class Writer { Document, SettingsFile };

const char* WriterName(Writer w) { return w == Writer::Document ? "Document" : "SettingsFile"; }

// Saves bytes to path as the writer does; 0 or the errno value of the failure.
int Save(Writer writer, const fs::path& path, const std::string& bytes) {
  if (writer == Writer::SettingsFile) return tsr::WriteFileAtomically(path.string(), bytes, 0644);
  CFileException error;
  CFile* file = tsr::OpenReplacementFile(CString::FromUtf8(path.string()), &error);
  if (!file) return error.m_lOsError ? static_cast<int>(error.m_lOsError) : -1;
  int err = 0;
  try {
    file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file->Close();
  } catch (CFileException* e) {
    err = static_cast<int>(e->m_lOsError);
    e->Delete();
    file->Abort();
  }
  delete file;
  return err;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class FileReplacementTest : public ::testing::TestWithParam<Writer> {
protected:
  void SetUp() override {
    if (!tsr::test::CanBecomeOtherUser()) GTEST_SKIP() << "only the superuser can save as another user";
    // The saving user must reach the folders below.
    ASSERT_EQ(::chmod(m_tmp.Path().c_str(), 0755), 0);
  }

  tsr::test::TempFolder m_tmp{"tsr-replace"};
};

TEST_P(FileReplacementTest, ASaveKeepsWhatTheFileIs) {
  struct Case {
    const char* name;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool otherName;  // a second hard link
    bool attribute;  // an extended attribute of the user's
    bool saved;
  };
  const Case cases[] = {
      {"the user's own file with set-id bits", kNobody, 0755, kNobody, kNoGroup, 06755, false, false, true},
      {"a set-group-ID file of a group the user is in", kNobody, 0755, kNobody, kSharedGroup, 02775, false, false,
       true},
      {"a file of a group the user is not in", kNobody, 0755, kNobody, kForeignGroup, 0664, false, false, true},
      {"a file with a second name", kNobody, 0755, kNobody, kNoGroup, 0644, true, false, true},
      {"a file with an extended attribute", kNobody, 0755, kNobody, kNoGroup, 0640, false, true, true},
      {"another user's group-writable file in the user's folder", kNobody, 0755, kOtherUser, kSharedGroup, 0664, false,
       false, true},
      {"another user's group-writable file in a sticky folder", 0, 01777, kOtherUser, kSharedGroup, 0664, false, false,
       true},
      {"the user's own file in a sticky folder", 0, 01777, kNobody, kNoGroup, 0600, false, false, true},
      {"the user's file in a folder that takes no new file", kNobody, 0555, kNobody, kNoGroup, 0644, false, false,
       true},
      {"another user's file the user may only read", kNobody, 0755, kOtherUser, kSharedGroup, 0644, false, false,
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = m_tmp.Path() / ("f" + std::to_string(n++));
    fs::create_directory(folder);
    const fs::path file = folder / "script.ps1";
    const fs::path other = folder / "other-name.ps1";
    Write(file, kOld);
    if (c.otherName) fs::create_hard_link(file, other);
    if (c.attribute) {
      ASSERT_EQ(::setxattr(file.c_str(), "user.origin", "kept", 4, 0), 0);
    }
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);  // after chown, which clears set-id bits
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner == 0 ? 0 : kNoGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const int result = tsr::test::RunAsUser(kUser, [&] { return Save(GetParam(), file, kNew) == 0 ? 0 : 1; });
    EXPECT_EQ(result, c.saved ? 0 : 1);

    EXPECT_EQ(ReadWholeFile(file), c.saved ? kNew : kOld);
    if (c.otherName) {
      EXPECT_EQ(ReadWholeFile(other), kNew) << "the other name shows the new text too";
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << after.st_mode;
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (c.attribute) {
      char value[16] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "user.origin", value, sizeof value), 4);
      EXPECT_STREQ(value, "kept");
    }
    std::set<std::string> expected{"script.ps1"};
    if (c.otherName) expected.insert("other-name.ps1");
    EXPECT_EQ(Names(folder), expected) << "no file left over";
  }
}

// The saves run on a small file system of their own, in a mount namespace of
// the child's, filled up to a known room. A save that does not fit fails and
// leaves the old content, whether it would replace the file or write over it;
// one that fits only over the old file is written there.
TEST_P(FileReplacementTest, AFullDiskLeavesTheOldContent) {
  struct Case {
    const char* name;
    bool otherName;  // written over in place from the start
    size_t grow;     // bytes the new content has more than the old
    bool saved;
  };
  constexpr size_t kRoom = 64 * 1024;
  const Case cases[] = {
      {"a file replaced, larger than the room", false, 2 * kRoom, false},
      {"a file with a second name, larger than the room", true, 2 * kRoom, false},
      {"a file whose new content fits only over the old", false, kRoom / 2, true},
  };
  const std::string old(256 * 1024, 'o');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path disk = m_tmp.Path() / "disk";
    fs::create_directory(disk);
    const std::string bytes = std::string(old.size() + c.grow, 'n');
    enum { kOk, kNoMount, kSaveResult, kContent, kLeftOver };
    const int result = tsr::test::RunInChild([&]() -> int {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tsr-test", disk.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
        return kNoMount;
      const fs::path file = disk / "big.txt";
      Write(file, old);
      if (c.otherName) fs::create_hard_link(file, disk / "other.txt");
      // The rest of the disk but the room, taken by a file of its own.
      struct statvfs vfs {};
      if (::statvfs(disk.c_str(), &vfs) != 0) return kNoMount;
      const size_t free = static_cast<size_t>(vfs.f_bavail) * vfs.f_frsize;
      if (free < kRoom) return kNoMount;
      Write(disk / "filler", std::string(free - kRoom, 'f'));
      for (const auto& p : {disk, disk / "big.txt", disk / "other.txt", disk / "filler"})
        (void)::chown(p.c_str(), kNobody, kNoGroup);
      if (!tsr::test::BecomeUser(kUser)) return kNoMount;
      const int err = Save(GetParam(), file, bytes);
      if ((err == 0) != c.saved) return kSaveResult;
      if (ReadWholeFile(file) != (c.saved ? bytes : old)) return kContent;
      if (Names(disk).size() != (c.otherName ? 3u : 2u)) return kLeftOver;
      return kOk;
    });
    if (result == kNoMount) GTEST_SKIP() << "no file system of the test's own could be mounted";
    EXPECT_NE(result, kSaveResult) << (c.saved ? "the save failed" : "the save did not fail");
    EXPECT_NE(result, kContent) << "the file holds neither its old content nor the new";
    EXPECT_NE(result, kLeftOver) << "a file was left beside the saved one";
    EXPECT_EQ(result, kOk);
    fs::remove_all(disk);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FileReplacementTest, ::testing::Values(Writer::Document, Writer::SettingsFile),
                         [](const auto& info) { return std::string(WriterName(info.param)); });

}  // namespace
