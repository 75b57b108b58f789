/*
 * Tests the object archive and the file layer. Two serializable shape classes, a class with only
 * runtime type data and a class that can only be created are driven through round trips in an
 * in-memory file and through damaged data that must be refused. Store writes a list into a memory
 * file and returns its bytes. Each load test then builds a CMemFile over bytes, wraps it in a
 * loading CArchive, and expects either the same objects or a CArchiveException with a given cause,
 * which the catcher deletes. Later tests check byte order, text-file line ends and code page, and
 * file errors surfacing as CFileException.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/base/Base.h"

class CTestShape : public CObject {
  DECLARE_SERIAL(CTestShape)
public:
  int m_n = 0;
  CString m_name;
  // Stores and loads the fields in the same order, so a load reads exactly what a store wrote; the
  // derived class relies on this by calling it first.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_n << m_name;
    else ar >> m_n >> m_name;
  }
};
IMPLEMENT_SERIAL(CTestShape, CObject, 1)

class CTestCircle : public CTestShape {
  DECLARE_SERIAL(CTestCircle)
public:
  double m_r = 0;
  void Serialize(CArchive& ar) override {
    // The base fields come first in the stream; moving this after the next line would misalign
    // every load of a stored circle.
    CTestShape::Serialize(ar);
    if (ar.IsStoring()) ar << m_r;
    else ar >> m_r;
  }
};
IMPLEMENT_SERIAL(CTestCircle, CTestShape, 1)

class CNotCreatable : public CObject {
  DECLARE_DYNAMIC(CNotCreatable)
};
IMPLEMENT_DYNAMIC(CNotCreatable, CObject)

class CCreatableOnly : public CObject {
  DECLARE_DYNCREATE(CCreatableOnly)
};
IMPLEMENT_DYNCREATE(CCreatableOnly, CObject)

namespace {

// Returns the archive's bytes for a list; the const_cast is there because Serialize is not a const
// member.
std::vector<BYTE> Store(const CObList& list) {
  CMemFile file;
  {
    // The archive lives in its own scope and is closed before Detach, so what it has written is in
    // the file when the bytes are taken.
    CArchive ar(&file, CArchive::store);
    const_cast<CObList&>(list).Serialize(ar);
    ar.Close();
  }
  return file.Detach();
}

// Removes from the head until the list is empty, deleting each object, so the list ends empty with
// no dangling pointer.
void DeleteAll(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Creation by name works from a wide or a narrow string, and gives null for a class declared only
// dynamic and for a name that is not registered.
TEST(RuntimeClassTest, KindAndCreationByName) {
  CTestCircle c;
  EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(CTestShape().IsKindOf(RUNTIME_CLASS(CTestCircle)));
  EXPECT_STREQ(c.GetRuntimeClass()->m_lpszClassName, "CTestCircle");
  EXPECT_EQ(RUNTIME_CLASS(CTestCircle)->m_wSchema, 1u);
  CObject* made = CRuntimeClass::CreateObject(L"CTestCircle");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTestCircle)));
  delete made;
  EXPECT_EQ(CRuntimeClass::CreateObject("CNotCreatable"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
}

TEST(ArchiveTest, ObjectListRoundTripCreatesClassesByName) {
  CObList list;
  auto* a = new CTestShape;
  a->m_n = 7;
  // One accented letter and one character above U+FFFF, both of which must survive the store and
  // load.
  a->m_name = L"s\u00e9gment \U0001F600";
  auto* b = new CTestCircle;
  b->m_n = -3;
  b->m_r = 2.5;
  b->m_name = CString(L'x', 70000);  // long enough for the widest length form
  list.AddTail(a);
  list.AddTail(b);
  // The originals are freed before loading, so the loaded objects can only have been made from the
  // bytes by class name.
  const std::vector<BYTE> bytes = Store(list);
  DeleteAll(list);

  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  CObList loaded;
  loaded.Serialize(ar);
  ASSERT_EQ(loaded.GetCount(), 2);
  // Each downcast gives null if the loaded object is not of that class, so the asserts below catch
  // a wrong class as well as a missing one.
  auto* la = DYNAMIC_DOWNCAST(CTestShape, loaded.GetHead());
  auto* lb = DYNAMIC_DOWNCAST(CTestCircle, loaded.GetTail());
  ASSERT_NE(la, nullptr);
  ASSERT_NE(lb, nullptr);
  EXPECT_FALSE(la->IsKindOf(RUNTIME_CLASS(CTestCircle)));
  EXPECT_EQ(la->m_n, 7);
  EXPECT_EQ(la->m_name, L"s\u00e9gment \U0001F600");
  EXPECT_EQ(lb->m_n, -3);
  EXPECT_EQ(lb->m_r, 2.5);
  EXPECT_EQ(lb->m_name.GetLength(), 70000);
  DeleteAll(loaded);
}

// Replaces the stored class name of the first object with another of the same length.
std::vector<BYTE> WithClassName(std::vector<BYTE> bytes, const char* from, const char* to) {
  const std::string f(from);
  // Changes the first occurrence only; to must have at least as many characters as from, because
  // the copy writes exactly from's length.
  auto it = std::search(bytes.begin(), bytes.end(), f.begin(), f.end());
  EXPECT_NE(it, bytes.end());
  std::copy(to, to + f.size(), it);
  return bytes;
}

TEST(ArchiveTest, UnknownOrWrongClassIsRejected) {
  CObList list;
  list.AddTail(new CTestShape);
  const std::vector<BYTE> good = Store(list);
  DeleteAll(list);

  struct Case {
    const char* to;
    const CRuntimeClass* requested;
  };
  // "CTestShape" → an unknown name; → a class that exists but is not creatable.
  const Case cases[] = {{"CTestShapX", nullptr}, {"CException", nullptr}};
  for (const auto& c : cases) {
    // Both replacements have ten characters, the length of CTestShape, so only the name changes
    // and the rest of the stream stays aligned.
    const std::vector<BYTE> bad = WithClassName(good, "CTestShape", c.to);
    CMemFile in(bad.data(), static_cast<UINT>(bad.size()));
    CArchive ar(&in, CArchive::load);
    CObList loaded;
    try {
      loaded.Serialize(ar);
      ADD_FAILURE() << "loaded " << c.to;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::badClass);
      e->Delete();
    }
    // A rejected load must leave the list empty rather than holding a half-made object.
    EXPECT_TRUE(loaded.IsEmpty());
  }

  // A class of the wrong kind where a particular one is asked for.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CTestShape shape;
    // Storing through a pointer records the object's class along with its fields.
    ar << &shape;
  }
  const std::vector<BYTE> bytes = file.Detach();
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  try {
    CTestCircle* c = nullptr;
    // Loading into a CTestCircle pointer asks for that class, and a stored CTestShape is not one,
    // so the load must throw badClass rather than hand back a wrong object.
    ar >> c;
    ADD_FAILURE();
    delete c;
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    e->Delete();
  }
}

// Such data is never written (storing the object fails), so it can only come
// from a damaged or hostile file.
TEST(ArchiveTest, AClassThatIsNotStoredIsNotMadeFromData) {
  // A hand-built stream naming CCreatableOnly, a class that can be created by name but declares no
  // serialization; 14 matches the length of that name.
  std::vector<BYTE> bytes = {1, 0, 14, 0};
  for (char c : std::string("CCreatableOnly")) bytes.push_back(static_cast<BYTE>(c));
  bytes.insert(bytes.end(), {0xFF, 0xFF});
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  CObList loaded;
  try {
    loaded.Serialize(ar);
    ADD_FAILURE() << "loaded " << loaded.GetHead()->GetRuntimeClass()->m_lpszClassName;
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    e->Delete();
  }
  // Frees whatever a wrongly succeeding load put in the list.
  DeleteAll(loaded);
}

TEST(ArchiveTest, TruncatedDataThrowsEndOfFileAndLeaksNothing) {
  CObList list;
  auto* s = new CTestShape;
  s->m_name = L"abcdef";
  list.AddTail(s);
  list.AddTail(new CTestShape);
  const std::vector<BYTE> good = Store(list);
  DeleteAll(list);
  // Every cut from zero bytes up to one short of the whole is tried, so each field and each length
  // prefix is broken somewhere.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CMemFile in(good.data(), static_cast<UINT>(cut));
    CArchive ar(&in, CArchive::load);
    CObList loaded;
    try {
      loaded.Serialize(ar);
      ADD_FAILURE() << "cut at " << cut;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << cut;
      e->Delete();
    }
    // Any object made before the data ran out must have been freed, not left in the list.
    EXPECT_TRUE(loaded.IsEmpty());
  }
}

TEST(ArchiveTest, HugeLengthIsRejectedNotAllocated) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // The prefix written here ends in 0xFFFFFFF0, and the load must throw rather than reserve
    // memory for that count; only that some CArchiveException arrives is checked, not its cause.
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE) << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF)
       << static_cast<DWORD>(0xFFFFFFF0u);
  }
  const auto bytes = file.Detach();
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  CString s;
  try {
    ar >> s;
    ADD_FAILURE();
  } catch (CArchiveException* e) {
    e->Delete();
  }
}

// A length within the limit but far beyond the data fails at the end of the
// data, before the memory it names is taken.
TEST(ArchiveTest, LengthBeyondTheDataFailsBeforeItsMemoryIsTaken) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  // Each case stores kMaxCount byte by byte, low byte first, followed by just one character, so
  // the read runs out of data long before the length it names.
  const DWORD n = CArchive::kMaxCount;
  const std::vector<Case> cases = {
      {"wide", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24), 'a', 0}},
      {"ANSI", {0xFF, 0xFF, 0xFF, BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24), 'a'}},
  };
  for (const auto& c : cases) {
    // ru_maxrss is the peak resident size so far and never falls, so the difference is how much
    // this one read raised the peak.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    CMemFile in(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&in, CArchive::load);
    CString s;
    try {
      ar >> s;
      ADD_FAILURE() << c.what;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << c.what;
      e->Delete();
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The peak size in kB: a few bytes of data must not have cost hundreds of megabytes.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << c.what;
  }
}

TEST(ArchiveTest, ScalarsAreLittleEndian) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // -2 is an int stored as four bytes: 0xFFFFFFFE written low byte first gives FE FF FF FF.
    ar << static_cast<DWORD>(0x11223344u) << static_cast<WORD>(0xAABB) << -2;
  }
  const auto bytes = file.Detach();
  const std::vector<BYTE> expected = {0x44, 0x33, 0x22, 0x11, 0xBB, 0xAA, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
}

TEST(FileTest, WriteReadAndMissingFile) {
  // mkstemp fills in the six X characters to make a unique file and opens it; only the name is
  // needed, so the descriptor is closed at once.
  char tmpl[] = "/tmp/tsr-file-XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  const CString path(tmpl);
  {
    CStdioFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString(L"one\ntwo\u20ac\n");
    f.WriteString(L"three");
    f.Close();
  }
  {
    // Counted: one plus CR LF is 5, two with the euro plus CR LF is 3 + 3 + 2 = 8, and three with
    // no line end is 5, which gives 18.
    CFile raw(path, CFile::modeRead);
    // CR LF line ends; "€" in this system's code page, UTF-8, as three bytes.
    EXPECT_EQ(raw.GetLength(), 18u);
  }
  CStdioFile f(path, CFile::modeRead | CFile::typeText);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, L"one");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, L"two\u20ac");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, L"three");
  // After the last line, which has no line end, ReadString reports the end of the file by
  // returning false.
  EXPECT_FALSE(f.ReadString(line));
  f.Close();
  std::remove(tmpl);

  // Open with an exception object reports failure by its return value and fills that object; the
  // constructor form throws a heap CFileException instead, which the catcher deletes.
  CFile missing;
  CFileException e;
  EXPECT_FALSE(missing.Open(L"/nonexistent-dir/x.txt", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(e.m_strFileName, L"/nonexistent-dir/x.txt");
  try {
    CFile thrown(L"/nonexistent-dir/x.txt", CFile::modeRead);
    ADD_FAILURE();
  } catch (CFileException* pe) {
    EXPECT_EQ(pe->m_cause, CFileException::fileNotFound);
    pe->Delete();
  }
}

TEST(FileTest, DiskFullReachesTheCallerAsAnException) {
  // Writes to /dev/full fail with no space left, which must reach the caller as diskFull; the test
  // is skipped where the device is missing.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  CFile f(L"/dev/full", CFile::modeWrite);
  const char data[16] = {};
  try {
    f.Write(data, sizeof data);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    e->Delete();
  }
}

}  // namespace
