// Archives: object lists, string lists and arrays, and the outline tree, loaded
// from any bytes. Corrupt data fails with an archive exception and leaks
// nothing; what loads holds only serialisable objects (a sound tree for the
// outline), and stored again it loads as the same thing.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "outline/TsrOutlineNode.h"
#include "tests/support/OutlineTreeCheck.h"

namespace {

// Runs the loader over an archive on a memory file of the bytes. Only a CArchiveException counts
// as a failed load; it is thrown as a pointer and freed here, and any other exception goes on to
// the caller.
template <class Load>
bool LoadFrom(const std::vector<BYTE>& bytes, Load load) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    load(ar);
    return true;
  } catch (CArchiveException* e) {
    e->Delete();
    return false;
  }
}

template <class Store>
std::vector<BYTE> StoreWith(Store store) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
  }
  return file.Data();
}

// Deletes each object the list holds and empties it, so the list can be loaded again or dropped
// without leaking.
void FreeObjects(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Class names in list order, with null entries kept as "null", so two loads of a list compare by
// what they made and not by where the objects live.
std::string DescribeObjects(const CObList& list) {
  std::string out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const CObject* p = list.GetNext(pos);
    out += p ? p->GetRuntimeClass()->m_lpszClassName : "null";
    out += ' ';
  }
  return out;
}

// Every field a node keeps in the archive, children in parentheses.
std::string DescribeTree(const CTsrOutlineNode& node) {
  std::string out;
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const CTsrOutlineNode* c = node.GetChild(i);
    out += std::string(c->GetRuntimeClass()->m_lpszClassName) + "[" + std::to_string(c->m_nStart) + "," +
           std::to_string(c->m_nEnd) + "," + std::to_string(c->m_nNameOffset) + "," + std::to_string(c->m_bCollapsed) +
           "," + c->m_strReplace.ToUtf8() + "," + std::to_string(c->m_nBlockType) + "," + std::to_string(c->m_nKind) +
           "," + std::to_string(c->m_dwData) + "](" + DescribeTree(*c) + ")";
  }
  return out;
}

// Checks an object list three ways: a failed load leaves it empty, a good load holds only
// serialisable objects, and storing and loading it again gives the same classes in the same order.
void ObjectList(const std::vector<BYTE>& bytes) {
  CObList list;
  if (!LoadFrom(bytes, [&](CArchive& ar) { list.Serialize(ar); })) {
    FUZZ_CHECK(list.IsEmpty(), "a failed load left objects behind");
    return;
  }
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const CObject* p = list.GetNext(pos);
    FUZZ_CHECK(!p || p->IsSerializable(), std::string("an archive made an object of a class that is not stored: ") +
                                              p->GetRuntimeClass()->m_lpszClassName);
  }
  const std::string before = DescribeObjects(list);
  const std::vector<BYTE> stored = StoreWith([&](CArchive& ar) { list.Serialize(ar); });
  // The list is emptied before it is loaded again, so the comparison sees only what the second
  // load made.
  FreeObjects(list);
  FUZZ_CHECK(LoadFrom(stored, [&](CArchive& ar) { list.Serialize(ar); }), "a stored object list does not load");
  FUZZ_CHECK(DescribeObjects(list) == before, "a stored object list loads as another");
  FreeObjects(list);
}

// Both overloads flatten to wide strings, so a list and an array compare with one ==.
std::vector<std::wstring> Items(const CStringList& list) {
  std::vector<std::wstring> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos).str());
  return out;
}

std::vector<std::wstring> Items(const CStringArray& array) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i].str());
  return out;
}

// A failed load is no fault for strings and is not checked; only strings that did load must come
// back the same after storing.
template <class Strings>
void StringsRoundTrip(const std::vector<BYTE>& bytes) {
  Strings strings;
  if (!LoadFrom(bytes, [&](CArchive& ar) { strings.Serialize(ar); })) return;
  const std::vector<BYTE> stored = StoreWith([&](CArchive& ar) { strings.Serialize(ar); });
  Strings again;
  FUZZ_CHECK(LoadFrom(stored, [&](CArchive& ar) { again.Serialize(ar); }), "stored strings do not load");
  FUZZ_CHECK(Items(again) == Items(strings), "stored strings load as others");
}

// The tree must be empty after a failed load and sound after a good one, and a stored copy must
// describe the same field by field.
void OutlineTree(const std::vector<BYTE>& bytes) {
  CTsrOutlineNode root;
  if (!LoadFrom(bytes, [&](CArchive& ar) { root.Serialize(ar); })) {
    FUZZ_CHECK(root.GetChildCount() == 0, "a failed load left nodes in the tree");
    return;
  }
  const std::string problem = outline_test::TreeProblem(root);
  FUZZ_CHECK(problem.empty(), "a loaded tree is not sound: " + problem);
  const std::vector<BYTE> stored = StoreWith([&](CArchive& ar) { root.Serialize(ar); });
  CTsrOutlineNode again;
  FUZZ_CHECK(LoadFrom(stored, [&](CArchive& ar) { again.Serialize(ar); }), "a stored tree does not load");
  FUZZ_CHECK(DescribeTree(again) == DescribeTree(root), "a stored tree loads as another");
}

// Reads one object through a node pointer. A null pointer is accepted; any object read must be a
// node, have a sound subtree, and is deleted here.
void OneNode(const std::vector<BYTE>& bytes) {
  CTsrOutlineNode* pNode = nullptr;
  if (!LoadFrom(bytes, [&](CArchive& ar) { ar >> pNode; })) return;
  FUZZ_CHECK(!pNode || pNode->IsKindOf(RUNTIME_CLASS(CTsrOutlineNode)), "a node read as another class");
  if (pNode) FUZZ_CHECK(outline_test::TreeProblem(*pNode).empty(), outline_test::TreeProblem(*pNode));
  delete pNode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the target and the rest is the archive; for example 7 % 5 is 2, which
  // loads a CStringArray. An empty input does nothing.
  if (size == 0) return 0;
  const std::vector<BYTE> bytes(data + 1, data + size);
  switch (data[0] % 5) {
    case 0: ObjectList(bytes); break;
    case 1: StringsRoundTrip<CStringList>(bytes); break;
    case 2: StringsRoundTrip<CStringArray>(bytes); break;
    case 3: OutlineTree(bytes); break;
    default: OneNode(bytes); break;
  }
  return 0;
}
