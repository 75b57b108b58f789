// The services around the application: one running instance per user and
// the hand-over to it, the process's atom table, the documents folder and
// the path helpers.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/backend/headless/Headless.h"
#include "platform/base/GlobalAtom.h"
#include "platform/base/ShellPaths.h"
#include "platform/framework/SingleInstance.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::test::ScopedEnv;

class SingleInstanceTest : public ::testing::Test {
protected:
  // Each test's runtime folder is made owner-only, because a folder others may enter is not used
  // by PrivateFolder (the PrivateFolderTest shows this), and the assertion on the first line of
  // the next test needs this folder returned as it is.
  void SetUp() override { ::chmod(temp.Path().c_str(), 0700); }
  // The temp folder must stay declared before runtime, since members are built in declaration
  // order and runtime reads temp.Path() while it is built.
  tsr::test::TempFolder temp{"tsr-instance"};
  ScopedEnv runtime{"XDG_RUNTIME_DIR", temp.Path().string()};
};

TEST_F(SingleInstanceTest, TheFirstStartListensAndALaterOneHandsItsArgumentsOver) {
  // The folder comes from XDG_RUNTIME_DIR unchanged when it is private to the user, so the lock
  // and the socket live in this test's own folder.
  EXPECT_EQ(tsr::SingleInstance::PrivateFolder(), CString::FromUtf8(temp.Path().string()));
  tsr::SingleInstance first(L"editor");
  ASSERT_TRUE(first.IsFirst());
  std::vector<tsr::HandOver> received;
  // The callback is not called during Send; received fills only once tsr::headless::PollWatched
  // dispatches the listener's socket.
  ASSERT_TRUE(first.Listen([&](const tsr::HandOver& h) { received.push_back(h); }));

  tsr::SingleInstance second(L"editor");
  EXPECT_FALSE(second.IsFirst()) << "the lock is taken";
  // The arguments hold quotes, non-ASCII letters and an empty string, so the test sees any
  // splitting, quoting or dropping of empties on the way.
  const tsr::HandOver sent{L"/home/u/work", {L"a \"quoted\" name.ps1", L"ünïcode.txt", L""}};
  ASSERT_TRUE(second.Send(sent));
  EXPECT_GT(tsr::headless::PollWatched(), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].folder, sent.folder);
  EXPECT_EQ(received[0].args, sent.args) << "every argument whole, quotes and all";

  // A different name takes a different lock, so this instance is first although "editor" is taken.
  tsr::SingleInstance other(L"another program");
  EXPECT_TRUE(other.IsFirst()) << "names keep programs apart";
}

TEST_F(SingleInstanceTest, WhatIsNoHandOverIsDroppedAndTheListenerGoesOn) {
  tsr::SingleInstance first(L"editor");
  std::vector<tsr::HandOver> received;
  ASSERT_TRUE(first.Listen([&](const tsr::HandOver& h) { received.push_back(h); }));
  // The listener's socket is named after the instance, "<name>.sock", in the private folder.
  const std::string socketPath = (temp.Path() / "editor.sock").string();
  const std::string garbage[] = {
      "hello",                                                  // no magic
      std::string("TSRH\x02\x00\x00\x00", 8),                   // cut short
      std::string("TSRH\x01\x00\x00\x00\xff\xff\xff\x7f", 12),  // a text longer than any hand-over
      std::string(tsr::SingleInstance::kMaxBytes + 10, 'T'),
  };
  // Each bad message goes over its own raw connection, bypassing Send, so the listener must judge
  // bytes that Send would never produce.
  for (const std::string& bytes : garbage) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socketPath.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The listener reads as it can; the rest of a large write is dropped with it.
    for (size_t done = 0; done < bytes.size();) {
      // MSG_DONTWAIT keeps this single-threaded loop from blocking once the socket buffer is full,
      // and MSG_NOSIGNAL turns a write to a connection the listener already closed into an error
      // instead of SIGPIPE.
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) done += static_cast<size_t>(n);
      else if (tsr::headless::PollWatched() == 0) break;
    }
    ::close(fd);
    // A last poll lets the listener see the close and drop whatever it buffered.
    tsr::headless::PollWatched();
  }
  EXPECT_TRUE(received.empty());
  // The listener must still accept a proper hand-over after all the rejected ones.
  tsr::SingleInstance second(L"editor");
  ASSERT_TRUE(second.Send(tsr::HandOver{L"/", {L"x"}}));
  tsr::headless::PollWatched();
  ASSERT_EQ(received.size(), 1u);
}

// A running instance held up (here: not polled while the later start waits)
// gives no receipt in time; the later start gives up, and its hand-over is
// never acted on. One the sender confirms is acted on once.
TEST_F(SingleInstanceTest, AHandOverIsTakenOnlyWhenItsSenderConfirmsItAndThenOnce) {
  tsr::SingleInstance first(L"editor");
  std::vector<tsr::HandOver> received;
  ASSERT_TRUE(first.Listen([&](const tsr::HandOver& h) { received.push_back(h); }));
  tsr::SingleInstance later(L"editor");
  // Nothing polls the first instance during these waits, so it never answers and each Send fails
  // after its wait.
  EXPECT_FALSE(later.Send(tsr::HandOver{L"/", {L"late.txt"}}, 200)) << "no receipt while held up";
  EXPECT_FALSE(later.Send(tsr::HandOver{L"/", {L"late.txt"}}, 50));
  // The poll after the give-up still reads the queued hand-over, yet nothing may be taken because
  // no confirmation followed its receipt.
  tsr::headless::PollWatched();
  EXPECT_TRUE(received.empty()) << "a start that gave up has nothing opened";

  // By hand: the receipt comes for a whole hand-over; only the confirmation
  // after it makes it count, and nothing else does.
  const std::string bytes = tsr::InstanceLock::Encode(tsr::HandOver{L"/", {L"x"}});
  struct Case {
    const char* what;
    std::string after;  // sent once the receipt came; then the sender ends
    // The number of hand-overs the callback should see once the connection ends.
    size_t taken;
  } cases[] = {
      {"ended without confirming", "", 0},
      {"something else", "X", 0},
      {"the confirmation and more", "CC", 0},
      {"the confirmation", "C", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received.clear();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, (temp.Path() / "editor.sock").c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    // One poll lets the listener read the whole hand-over and answer with its receipt.
    tsr::headless::PollWatched();
    char answer = 0;
    // MSG_DONTWAIT makes the check fail instead of hanging when the receipt was not written during
    // that poll.
    ASSERT_EQ(::recv(fd, &answer, 1, MSG_DONTWAIT), 1);
    EXPECT_EQ(answer, tsr::InstanceLock::kReceipt);
    EXPECT_TRUE(received.empty()) << "not before the confirmation";
    // Only a lone confirmation byte followed by the close counts, so "CC" is rejected as well as a
    // wrong byte or none.
    if (!c.after.empty()) ::send(fd, c.after.data(), c.after.size(), MSG_NOSIGNAL);
    ::close(fd);
    tsr::headless::PollWatched();
    EXPECT_EQ(received.size(), c.taken);
  }
}

TEST_F(SingleInstanceTest, NobodyListeningIsToldAndAStaleSocketIsReplaced) {
  {
    // The instance ends with this scope, releasing the lock but leaving the socket path to be
    // faked next.
    tsr::SingleInstance gone(L"editor");
    ASSERT_TRUE(gone.IsFirst());
  }
  // A plain file at the socket path stands for what a crashed start leaves behind.
  std::ofstream(temp.Path() / "editor.sock") << "left by a start that crashed";
  tsr::SingleInstance second(L"editor");
  ASSERT_TRUE(second.IsFirst()) << "the lock went with the first";
  tsr::SingleInstance third(L"editor");
  // The lock is held but nobody listens, so a later start is told its hand-over failed.
  EXPECT_FALSE(third.Send(tsr::HandOver{L"/", {}})) << "the first is not listening yet";
  std::vector<tsr::HandOver> received;
  // Listen has to clear the file at the socket path to bind there.
  ASSERT_TRUE(second.Listen([&](const tsr::HandOver& h) { received.push_back(h); }));
  ASSERT_TRUE(third.Send(tsr::HandOver{L"/", {}}));
  tsr::headless::PollWatched();
  EXPECT_EQ(received.size(), 1u);
}

TEST(PrivateFolderTest, AForeignOrOpenRuntimeFolderIsNotUsed) {
  tsr::test::TempFolder temp{"tsr-runtime"};
  ::chmod(temp.Path().c_str(), 0755);
  ScopedEnv runtime{"XDG_RUNTIME_DIR", temp.Path().string()};
  const CString folder = tsr::SingleInstance::PrivateFolder();
  EXPECT_NE(folder, CString::FromUtf8(temp.Path().string())) << "others may enter it";
  struct stat st {};
  // lstat does not follow links, so a symbolic link in place of the folder would fail the S_ISDIR
  // check.
  ASSERT_EQ(::lstat(folder.ToUtf8().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // No group or other permission bits may be set on the folder used instead.
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(GlobalAtomTest, NamesAreCountedAndComparedWithoutCase) {
  const ATOM a = GlobalAddAtomW(L"C:/one path.txt");
  // Values from 0xC000 up are string atoms.
  ASSERT_GE(a, 0xC000);
  // Names match without case, so this returns the same atom and raises its count to 2.
  EXPECT_EQ(GlobalAddAtomW(L"c:/ONE PATH.TXT"), a);
  wchar_t buf[300];
  // The length returned excludes the terminator: "C:/one path.txt" is 15 characters.
  EXPECT_EQ(GlobalGetAtomNameW(a, buf, 300), 15u);
  EXPECT_EQ(CString(buf), CString(L"C:/one path.txt")) << "the first spelling is kept";
  // 15 characters plus the terminator do not fit in 10, and the call returns 0.
  EXPECT_EQ(GlobalGetAtomNameW(a, buf, 10), 0u) << "too small a buffer";
  // A delete returns 0 when it succeeds; this one takes the count from 2 to 1.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomW(L"C:/one path.txt"), a) << "added twice, deleted once";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomW(L"C:/one path.txt"), 0);
  EXPECT_EQ(GlobalGetAtomNameW(a, buf, 300), 0u);
  // Deleting an atom that no longer exists returns that atom.
  EXPECT_EQ(GlobalDeleteAtom(a), a) << "no such atom";
  EXPECT_EQ(GlobalAddAtomW(std::wstring(256, L'x').c_str()), 0) << "longer than 255";
  EXPECT_NE(GlobalAddAtomW(std::wstring(255, L'x').c_str()), 0);
}

TEST(ShellPathsTest, TheDocumentsFolderComesFromTheDesktopsUserFolders) {
  tsr::test::TempFolder temp{"tsr-home"};
  const fs::path home = temp.Path();
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Dokumente");
  ScopedEnv homeEnv{"HOME", home.string()};
  // user-dirs.dirs is read from XDG_CONFIG_HOME, and $HOME in its values expands to the HOME set
  // above.
  ScopedEnv config{"XDG_CONFIG_HOME", (home / ".config").string()};
  struct Case {
    const char* dirs;  // null: no user-dirs.dirs
    fs::path expected;
  };
  // Only an absolute folder that exists is taken; a missing file, a folder never made or a
  // relative value all fall back to HOME.
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home / "Dokumente"},
      {nullptr, home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", home},  // named but never made
      {"XDG_DOCUMENTS_DIR=relative\n", home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirs ? c.dirs : "none");
    // The file is removed before every case so the null case really has none.
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (c.dirs) std::ofstream(home / ".config" / "user-dirs.dirs") << c.dirs;
    wchar_t buf[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK);
    EXPECT_EQ(CString(buf), CString::FromUtf8(c.expected.string()));
  }
  wchar_t buf[MAX_PATH];
  // The system folder has no counterpart here, so the call fails with E_FAIL.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, 0, buf), E_FAIL) << "no system folder here";
}

TEST(ShellPathsTest, PathHelpersWorkOnSlashes) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;  // after PathRemoveFileSpecW
    const wchar_t* name;
    const wchar_t* ext;
  };
  // A dot in a folder name is no extension, a file at the root keeps "/" as its folder, and a bare
  // name leaves an empty folder.
  const Case cases[] = {
      {L"/home/u/a.b/script.ps1", L"/home/u/a.b", L"script.ps1", L".ps1"},
      {L"/home/u/a.b/noext", L"/home/u/a.b", L"noext", L""},
      {L"/top.txt", L"/", L"top.txt", L".txt"},
      {L"relative.txt", L"", L"relative.txt", L".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.path).ToUtf8());
    wchar_t buf[MAX_PATH];
    // PathRemoveFileSpecW cuts the string in place, so it works on a copy while the Find helpers
    // point into the original.
    std::wcscpy(buf, c.path);
    EXPECT_EQ(CString(PathFindFileNameW(c.path)), CString(c.name));
    EXPECT_EQ(CString(PathFindExtensionW(c.path)), CString(c.ext));
    PathRemoveFileSpecW(buf);
    EXPECT_EQ(CString(buf), CString(c.folder));
  }
  wchar_t joined[MAX_PATH] = L"/opt/app";
  // PathAppendW adds the slash between the two parts.
  ASSERT_TRUE(PathAppendW(joined, L"Wendlemar.ini"));
  EXPECT_EQ(CString(joined), CString(L"/opt/app/Wendlemar.ini"));
  // The ".." removes "work" from the base: /home/u/work plus ../b/c.txt gives /home/u/b/c.txt.
  EXPECT_EQ(tsr::ResolveAgainst(L"../b/c.txt", L"/home/u/work"), CString(L"/home/u/b/c.txt"));
  // An absolute path ignores the base.
  EXPECT_EQ(tsr::ResolveAgainst(L"/abs.txt", L"/home/u/work"), CString(L"/abs.txt"));
  EXPECT_FALSE(PathFileExistsW(L"/no/such/file"));
  EXPECT_TRUE(PathFileExistsW(L"/"));
}

}  // namespace
