// The outline parsers' answers held against answers saved from an earlier
// build: the tree, the change record of every update and the block types, after
// a whole parse and after each edit of random texts, of generated documents and
// of the markup benchmark text. Work on the speed of the parsers or of the tree
// must leave every one of them as it was.
//
// A change meant to alter an answer renews the tables: run the test with
// TSR_PRINT_OUTLINE_ANSWERS=1 and paste what it prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/XmlOutlineParser.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "tests/outline/OutlineTestUtil.h"

namespace {

using outline_test::TreeProblem;

bool Printing() { return std::getenv("TSR_PRINT_OUTLINE_ANSWERS") != nullptr; }

std::uint64_t Fnv(std::uint64_t h, const std::string& s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;

void DescribeNode(const CTsrOutlineNode& n, std::string& out) {
  out += n.m_nKind == TSR_OUTLINE_COMPLETE ? 'C' : n.m_nKind == TSR_OUTLINE_START_FRAGMENT ? 'S' : 'E';
  out += std::to_string(n.m_nBlockType) + '[' + std::to_string(n.m_nStart) + ',' + std::to_string(n.m_nEnd) + ']';
  out += 'h' + std::to_string(n.m_nNameOffset) + (n.m_bCollapsed ? "+" : "-") + n.m_strReplace.ToUtf8();
  out += '#' + std::to_string(n.GetChildCount()) + '\n';
}

// Depth first, children in order; numbers the nodes in that order.
void DescribeSubtree(const CTsrOutlineNode& top, std::string& out,
                     std::unordered_map<const CTsrOutlineNode*, int>* pNumbers) {
  std::vector<const CTsrOutlineNode*> stack;
  for (int i = top.GetChildCount(); i-- > 0;) stack.push_back(top.GetChild(i));
  while (!stack.empty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    if (pNumbers) pNumbers->emplace(p, static_cast<int>(pNumbers->size()));
    DescribeNode(*p, out);
    for (int i = p->GetChildCount(); i-- > 0;) stack.push_back(p->GetChild(i));
  }
}

// The tree, the record (added nodes by their number in the tree, removed ones
// with what they hold) and the parser's block types, as text.
std::string Describe(const CTsrOutlineParser& parser, const CTsrOutlineNode& root,
                     const TSR_EDIT_OUTLINE_CHANGES& changes) {
  std::string out = "tree\n";
  std::unordered_map<const CTsrOutlineNode*, int> numbers;
  DescribeSubtree(root, out, &numbers);
  out += "range " + std::to_string(changes.m_nStart) + ' ' + std::to_string(changes.m_nEnd) + "\nadded";
  for (POSITION pos = changes.m_lstAdded.GetHeadPosition(); pos;) {
    const auto* p = static_cast<const CTsrOutlineNode*>(changes.m_lstAdded.GetNext(pos));
    const auto it = numbers.find(p);
    out += ' ' + (it == numbers.end() ? std::string("outside") : std::to_string(it->second));
  }
  out += "\nremoved\n";
  for (POSITION pos = changes.m_lstRemoved.GetHeadPosition(); pos;) {
    const auto* p = static_cast<const CTsrOutlineNode*>(changes.m_lstRemoved.GetNext(pos));
    out += numbers.count(p) ? "in the tree " : "";
    DescribeNode(*p, out);
    DescribeSubtree(*p, out, nullptr);
  }
  out += "types\n";
  for (INT_PTR i = 0; i < parser.m_arrBlockTypes.GetSize(); ++i) {
    const BlockType* t = parser.m_arrBlockTypes[i];
    out += t->m_strOpen.ToUtf8() + '|' + t->m_strClose.ToUtf8() + '|' + t->m_strReplace.ToUtf8() + '|' +
           (t->m_bNested ? 'n' : '-') + (t->m_bIgnore ? 'i' : '-') + (t->m_bTagMade ? 't' : '-') + '\n';
  }
  return out;
}

// A text and its tree, edited the way the control edits them; every update
// adds what it left behind to a digest.
struct Session {
  CTsrOutlineParser& parser;
  CString text;
  CTsrOutlineNode root;
  std::uint64_t digest = kFnvStart;

  explicit Session(CTsrOutlineParser& p) : parser(p) {}

  void Record(const TSR_EDIT_OUTLINE_CHANGES& changes) {
    ASSERT_EQ(TreeProblem(root), "");
    digest = Fnv(digest, Describe(parser, root, changes));
  }
  void ParseAll() {
    TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
    parser.UpdateOutlining(text, 0, text.GetLength(), &root, &changes);
    Record(changes);
  }
  void Insert(int at, const std::wstring& s) {
    const int n = static_cast<int>(s.size());
    text.Insert(at, s.c_str());
    root.OnInsertText(at, n);
    TSR_EDIT_OUTLINE_CHANGES changes(at, at + n + 1);
    parser.UpdateOutlining(text, at, n, &root, &changes);
    Record(changes);
  }
  // Deletes [lo, hi).
  void Delete(int lo, int hi) {
    TSR_EDIT_OUTLINE_CHANGES changes(lo, hi + 1);
    root.RemoveNodesInRange(lo, hi, &changes);
    root.OnDeleteText(lo, hi);
    text.Delete(lo, hi - lo);
    parser.UpdateOutlining(text, lo, 0, &root, &changes);
    Record(changes);
  }
  // Collapsed blocks must come back from a re-read as the tree has them.
  void CollapseSome(std::mt19937& rng) {
    CObList all;
    root.GetAllNodes(all, TRUE);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
      auto* p = static_cast<CTsrOutlineNode*>(all.GetNext(pos));
      if (rng() % 4 == 0) p->SetCollapsed(TRUE);
    }
  }
  // Random edits: pieces typed or pasted, short runs deleted, now and then
  // blocks collapsed or the whole text read again.
  void EditAtRandom(std::mt19937& rng, int nSteps, const std::function<std::wstring()>& piece) {
    for (int step = 0; step < nSteps && !::testing::Test::HasFatalFailure(); ++step) {
      const int len = text.GetLength();
      const unsigned what = rng() % 16;
      if (what == 0) {
        CollapseSome(rng);
      } else if (what == 1) {
        ParseAll();
      } else if (len == 0 || what < 9) {
        std::wstring s = piece();
        if (rng() % 2) s += piece();
        Insert(static_cast<int>(rng() % (len + 1)), s);
      } else {
        const int lo = static_cast<int>(rng() % len);
        Delete(lo, std::min(len, lo + 1 + static_cast<int>(rng() % 4)));
      }
    }
  }
};

// The outline part of the markup definition, written out so that the answers
// do not move with the definition.
void ConfigureMarkup(CTsrOutlineParser& parser) {
  parser.RemoveAllBlockTypes();
  parser.AddEscapeSequence(L"\\\"");
  parser.AddEscapeSequence(L"\\'");
  parser.AddEscapeSequence(L"\\\\");
  parser.AddBlockType(L"\"", L"\"", L"\"\"", FALSE, TRUE, nullptr);
  parser.AddBlockType(L"'", L"'", L"\"\"", FALSE, TRUE, nullptr);
  parser.AddBlockType(L"<!--", L"-->", L"Comment", FALSE, TRUE, nullptr);
  parser.m_strDelimiters = L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!\\";
  parser.m_bCaseSensitive = FALSE;
  parser.m_bWholeWords = TRUE;
}

std::function<std::wstring()> PieceOf(std::mt19937& rng, std::vector<std::wstring> pieces) {
  return [&rng, pieces = std::move(pieces)]() { return pieces[rng() % pieces.size()]; };
}

std::wstring TextOf(const std::function<std::wstring()>& piece, int n) {
  std::wstring s;
  for (int i = 0; i < n; ++i) s += piece();
  return s;
}

// A document shaped like the markup benchmark text: elements nested up to 8
// deep, a third of them empty, comments holding tag-like text, and short
// elements of text.
std::wstring MarkupDocument(int nElements, unsigned seed) {
  std::mt19937 rng(seed);
  auto chance = [&]() { return static_cast<double>(rng()) / 4294967296.0; };
  std::wstring out = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
  std::vector<std::wstring> open{L"root"};
  int n = 0;
  while (n < nElements) {
    const double k = chance();
    const std::wstring indent(2 * open.size(), L' ');
    const std::wstring id = std::to_wstring(n);
    if (k < 0.33) {
      out +=
          indent + L"<item id=\"" + id + L"\" name=\"name" + id + L"\" kind=\"k" + std::to_wstring(n % 9) + L"\"/>\n";
      ++n;
    } else if (k < 0.55 && open.size() < 8) {
      open.push_back(L"node" + std::to_wstring(n % 17));
      out += indent + L"<" + open.back() + L" id=\"" + id + L"\">\n";
      ++n;
    } else if (k < 0.75 && open.size() > 1) {
      out += std::wstring(2 * (open.size() - 1), L' ') + L"</" + open.back() + L">\n";
      open.pop_back();
    } else if (k < 0.85) {
      out += indent + L"<!-- comment " + id + L" <not a tag> -->\n";
    } else {
      out += indent + L"<text id=\"" + id + L"\" lang=\"en\">value " + id + L" &amp; some more words of text</text>\n";
      ++n;
    }
  }
  while (!open.empty()) {
    out += std::wstring(2 * (open.size() - 1), L' ') + L"</" + open.back() + L">\n";
    open.pop_back();
  }
  return out;
}

// Checks (or prints) one digest per round of a scenario.
class Answers {
public:
  Answers(const char* name, std::vector<std::uint64_t> expected) : m_name(name), m_expected(std::move(expected)) {}
  ~Answers() {
    if (!Printing()) return;
    std::printf("// %s\n", m_name);
    for (size_t i = 0; i < m_got.size(); ++i)
      std::printf("0x%016llxULL,%s", static_cast<unsigned long long>(m_got[i]), i % 3 == 2 ? "\n" : " ");
    std::printf("\n");
  }
  void Check(size_t nRound, std::uint64_t got, const CString& text) {
    m_got.push_back(got);
    if (Printing()) return;
    ASSERT_LT(nRound, m_expected.size()) << m_name;
    EXPECT_EQ(got, m_expected[nRound]) << m_name << " round " << nRound << " ends with the text\n" << text.ToUtf8();
  }

private:
  const char* m_name;
  std::vector<std::uint64_t> m_expected;
  std::vector<std::uint64_t> m_got;
};

template <typename Parser>
void RunRandomRounds(Answers& answers, unsigned seed, int nRounds, const std::function<void(Parser&)>& configure,
                     std::vector<std::wstring> pieces, int nMaxPieces, int nSteps) {
  std::mt19937 rng(seed);
  const auto piece = PieceOf(rng, std::move(pieces));
  for (int round = 0; round < nRounds; ++round) {
    Parser parser;
    configure(parser);
    Session s(parser);
    s.text = TextOf(piece, static_cast<int>(rng() % nMaxPieces)).c_str();
    s.ParseAll();
    s.EditAtRandom(rng, nSteps, piece);
    if (::testing::Test::HasFatalFailure()) return;
    answers.Check(static_cast<size_t>(round), s.digest, s.text);
  }
}

const std::vector<std::wstring> kTagPieces = {
    L"<",   L">",    L"/",    L"/>",   L"</", L"a",     L"b",           L"A",    L"ab",        L" ",
    L"\"",  L"'",    L"<!--", L"-->",  L"x",  L"\n",    L"<a>",         L"</a>", L"<b/>",      L"</B>",
    L"<b>", L"</b>", L"<a/>", L"\\\"", L"=",  L"&amp;", L"<c d=\"1\">", L"</c>", L"<?xml v?>", L"<c d='/>'/>",
};

TEST(OutlineAnswersTest, TagSoup) {
  Answers answers("tag soup",
                  {
                      0xb52569990d0aa98bULL, 0x63726181356d12b7ULL, 0x66b1262c96ba1d35ULL, 0x2ce645bc058a2835ULL,
                      0xc9db854a92bfee02ULL, 0xed434d8965ff502cULL, 0x0b16f2ca7e727ed5ULL, 0xbadc8b60444959baULL,
                      0xb3360f53e13b24e8ULL, 0x1b7a6d790257590aULL, 0x55d98b86aa66c780ULL, 0xd4b7ca2ad0786041ULL,
                      0x6bdf2b9793d90783ULL, 0x23b01d8037d64047ULL, 0xe9a385f9775a57fbULL, 0xd154f38fc1c8cbc2ULL,
                      0xf9f9799445472269ULL, 0x2ed5d218472d8bd3ULL, 0x93c8134a0f08cf11ULL, 0x9b8cca2eb45218b0ULL,
                      0xef4b986bcb5e56e7ULL, 0xfa3004f1bb423b56ULL, 0x15529a5010b2eba7ULL, 0x1078e543156ab0d6ULL,
                      0x45b11c2237cf7fa8ULL, 0x8292e69a7cff4e1aULL, 0xc9bce943c19c7726ULL, 0x988a364d97daf4ccULL,
                      0xa565a262cc71e096ULL, 0xe9e4212d37e47493ULL, 0xcc692f3bb73eab1cULL, 0x82eea177e8ba9375ULL,
                      0x0be06378363f7cb2ULL, 0x1161dc0e1b69d918ULL, 0x4f960bf6703e8b60ULL, 0x264bc0af3841b5faULL,
                      0xf0a39dad85d73bb6ULL, 0xb58abec4197852aeULL, 0x9ea6637ffe7ee2eaULL, 0x02cbcc764b2c138aULL,
                      0x491ba6625c27521aULL, 0xb3caceb7c5cbe131ULL, 0x30ca0b61fe579de0ULL, 0xcdb808fe9e28dc4aULL,
                      0x7ff83adcc2491339ULL, 0x6f80864edd046b53ULL, 0xf3f27762d519b73eULL, 0x7638c66224612b9bULL,
                      0xfabefb2037cbc4c5ULL, 0x987d1cebd90aecd6ULL, 0x7ab1db58c2efd002ULL, 0x726c9bf5746bbb4cULL,
                      0x49d5a2f9b51ea186ULL, 0xfc4f36279a01f79aULL, 0x2c9bc72d4a7775fcULL, 0x51339257781e8329ULL,
                      0x9d09bf2b87de9736ULL, 0x5db7b3074710e85cULL, 0xf979cf16a919d9cfULL, 0x7e935d39f40aefddULL,
                  });
  RunRandomRounds<CXmlOutlineParser>(
      answers, 45, 60,
      [](CXmlOutlineParser& p) {
        ConfigureMarkup(p);
        p.SetXmlMode(TRUE);
      },
      kTagPieces, 60, 30);
}

TEST(OutlineAnswersTest, TagSoupWithFewTypes) {
  // So few types that names met while typing take the types of names gone.
  std::vector<std::wstring> pieces = {L"<", L">", L"/", L"/>", L" ", L"x", L"\n"};
  for (int i = 0; i < 14; ++i) {
    const std::wstring name = L"n" + std::to_wstring(i);
    for (const wchar_t* form : {L"<%>", L"</%>", L"<%/>"}) {
      std::wstring s = form;
      s.replace(s.find(L'%'), 1, name);
      pieces.push_back(s);
    }
  }
  Answers answers("tag soup with few types",
                  {
                      0x2ef2da3b1bfa3749ULL, 0x02ae30f6bea24281ULL, 0x3821049100c57d92ULL, 0xee4ad3a02d41ca33ULL,
                      0xae1da2a27b204ac7ULL, 0x8a8cf50722054869ULL, 0xc869afbbc9eec4d7ULL, 0x692b45f01068b74cULL,
                      0x66fe737eb2ab75e6ULL, 0x656fcc87f8ff1318ULL, 0x8bb36d9f216c851cULL, 0x1ceb88211df57223ULL,
                      0xceea049e1f04a93dULL, 0x36ba06a5d8e30ee6ULL, 0x7a4b0a5cd27809bcULL, 0xa0e45a7feba9364aULL,
                      0xecf9e155fa978687ULL, 0xb84b4bcb08621f33ULL, 0xd8537646eb16e121ULL, 0xf6b28ab3ba7b8934ULL,
                      0x37ddad1e4c8a6c87ULL, 0xaeef9ff3163210d6ULL, 0x886b0c800c250ac5ULL, 0x5086cf074ed40954ULL,
                      0x57b72260f347078cULL, 0x7bbae2aa84d677d7ULL, 0x87d9c39bc19c94a7ULL, 0x2d65d3951f68a238ULL,
                      0xc4fe6c96be2beb31ULL, 0x4118e47b1e9de106ULL, 0x61bcf47a5fe0ecceULL, 0x857e0e0df431fa15ULL,
                      0x49b9d055f5ce4a18ULL, 0xe27d12d7a6c45de1ULL, 0x9b886d0ef0df2c94ULL, 0x6965ebecb6f3ff6aULL,
                      0x000871d28438da36ULL, 0xb4d03faf3ab770a9ULL, 0xccdee056569fea1eULL, 0x9a3ac33e3c1ac721ULL,
                  });
  RunRandomRounds<CXmlOutlineParser>(
      answers, 4545, 40,
      [](CXmlOutlineParser& p) {
        ConfigureMarkup(p);
        p.m_nMaxBlockTypes = 10;
        p.SetXmlMode(TRUE);
      },
      pieces, 50, 40);
}

TEST(OutlineAnswersTest, TagSoupWithKeywordBlocks) {
  // Language blocks with header keywords beside the tags.
  std::vector<std::wstring> pieces = kTagPieces;
  for (const wchar_t* s : {L"{", L"}", L"if ", L"(", L")", L";", L"for (x) {", L"f(y)"}) pieces.push_back(s);
  Answers answers("tag soup with keyword blocks",
                  {
                      0x3a4c0d236bff7943ULL, 0xd49171e68984f0c7ULL, 0x4c45c45b7d3b50d1ULL, 0xc6a379d0df54ca81ULL,
                      0x449142e1cb5af9dfULL, 0xc2c437ae76c14368ULL, 0xed23ee687ffee9c2ULL, 0x218e0ecb8873d8f3ULL,
                      0xe290a1f83ce00c57ULL, 0x79781ff228ff3690ULL, 0x777c5e78e7736735ULL, 0x95df3002eb1b6582ULL,
                      0x02f093fbc28110a1ULL, 0xf0818530f8deba4bULL, 0x4bef1adacb135efbULL, 0x56f2b0e251f76f90ULL,
                      0x683ef4331faee486ULL, 0xc4186bbfb8f59c84ULL, 0x8cc103de8f0e737dULL, 0x91fd27af82726230ULL,
                      0x1138ff10aebf36c9ULL, 0x0e1ee4ce1b2ab84aULL, 0x7fdd42b10411fdefULL, 0x06a41e63a268cbd3ULL,
                      0x7fbadc6b1ebce2c4ULL, 0x90f9733d9c01ec7aULL, 0x806ce87ed740d6d3ULL, 0x41cc5d58a4fd3a43ULL,
                      0xb606b4191e2def16ULL, 0xc9fd12dd36c96bffULL, 0x1676179841265340ULL, 0x27cd3660cef80517ULL,
                      0xef55b61c4d4d7115ULL, 0x41c6a5de7a447cf3ULL, 0xdc0267ce484deecaULL, 0x962e5f4fe68c046aULL,
                      0x5f5de44d8fc48046ULL, 0xdcc6f170ad2ce21dULL, 0x10cf6200802daf84ULL, 0x9173eb0ab750909eULL,
                  });
  RunRandomRounds<CXmlOutlineParser>(
      answers, 454545, 40,
      [](CXmlOutlineParser& p) {
        ConfigureMarkup(p);
        CStringList keywords;
        keywords.AddTail(L"if");
        keywords.AddTail(L"for");
        p.AddBlockType(L"{", L"}", L"...", TRUE, FALSE, &keywords);
        p.AddBlockType(L"(", L")", L"()", TRUE, FALSE, nullptr);
        p.SetXmlMode(TRUE);
      },
      pieces, 60, 30);
}

TEST(OutlineAnswersTest, BaseParser) {
  const std::vector<std::wstring> pieces = {L"{",  L"}",  L"{", L"}",     L"\"", L"//",    L"/*",       L"*/",
                                            L"\n", L"\\", L" ", L"a",     L"if", L"(",     L")",        L";",
                                            L"\"", L"{}", L"}", L"while", L"x ", L"f(y) ", L"class A ", L"\\\""};
  Answers answers("base parser",
                  {
                      0x3041b741277c8b45ULL, 0xaa752a6bf83fcc37ULL, 0x067b3b398765c98fULL, 0x4178c5d6ebe1ce0dULL,
                      0x9c9a53074d67f80dULL, 0xb864d8bf5a25a879ULL, 0x133aeeba33fd1284ULL, 0x1009c1df95b86807ULL,
                      0x29865d4d91daa1c0ULL, 0xbf2e755dc6493bafULL, 0x18a414c8b4eb2395ULL, 0x792c37410b17dd85ULL,
                      0x8719405db5c5a931ULL, 0x21ad6e1b8fc18f5aULL, 0x3ce889daebfd0e50ULL, 0xe088f2641f926c5cULL,
                      0x44a3c32512b9e998ULL, 0x5ecd5334b668ff99ULL, 0x577c0cb234949a9aULL, 0x4b0c2b384e5e27ddULL,
                      0xce393ccfb09790baULL, 0x55763c498edd66b7ULL, 0x2dca76738418d932ULL, 0xdffacc58ee2b2906ULL,
                      0xf5ebc8940c01e4adULL, 0x268b29f4c3e777d3ULL, 0x8c7d879d909ee2c3ULL, 0x366f8ff84ef8b6f8ULL,
                      0x248a8bda73c51580ULL, 0xb0a40c98fefa1c95ULL, 0x845fba9f9bb8e4d1ULL, 0x58142a5571c18ccaULL,
                      0x4563e79c1a905195ULL, 0x87d3c05ee424a3d8ULL, 0x97ca7b09c4cd99aeULL, 0xc98870d3e6a8b102ULL,
                      0xc00d57e578b8d4f1ULL, 0x49fd28b8b6d52e27ULL, 0x4b18baba341937a3ULL, 0x1c0d6974970d8e97ULL,
                      0x09622746cdcb33d7ULL, 0x89f8e57a365572e0ULL, 0x2f5a49f605a4285fULL, 0x42282ebcf6507a71ULL,
                      0x63539ce3723e2928ULL, 0x3f6bc4005108b9fdULL, 0x4868bb251468da32ULL, 0xbbb36ec0fbf36a9fULL,
                      0xded7665bec22a7bfULL, 0xa17a639f458dad70ULL, 0xa3eb025935200ad5ULL, 0xf18253dc3b33f017ULL,
                      0x0f29204b7f8396c1ULL, 0xa87d084de5350f3dULL, 0xe429036f7399cb4fULL, 0x78f229cbf12eed66ULL,
                      0x0f5e9df38ef744e0ULL, 0xeb2d424b7866fc78ULL, 0x18c51cc5640d00d0ULL, 0xfa0bc9c8a1536806ULL,
                  });
  RunRandomRounds<CTsrOutlineParser>(
      answers, 45045, 60, [](CTsrOutlineParser& p) { p.SetDefaultBlockTypes(); }, pieces, 80, 30);
}

// Keystrokes anywhere in a generated document: the characters that make and
// break tags, and deletions.
void TypeIntoDocument(Session& s, std::mt19937& rng, int nKeys) {
  const std::vector<std::wstring> keys = {L"<", L">", L"/", L"x", L"\"", L"'", L" ", L"\n", L"-", L"!", L"</a>", L"/>"};
  for (int k = 0; k < nKeys && !::testing::Test::HasFatalFailure(); ++k) {
    const int len = s.text.GetLength();
    const int at = static_cast<int>(rng() % len);
    if (rng() % 3 == 0) s.Delete(at, std::min(len, at + 1 + static_cast<int>(rng() % 3)));
    else s.Insert(at, keys[rng() % keys.size()]);
  }
}

TEST(OutlineAnswersTest, GeneratedDocuments) {
  Answers answers("generated documents", {
                                             0xfb392b10dc084666ULL,
                                             0xdf8da8a0c50dbeefULL,
                                             0xd2a0bb11ee163826ULL,
                                             0x43abf606eae32bb9ULL,
                                             0x3f4800973b356798ULL,
                                             0x8dcd8f89072a078aULL,
                                         });
  std::mt19937 rng(4500);
  for (int round = 0; round < 6; ++round) {
    CXmlOutlineParser parser;
    ConfigureMarkup(parser);
    parser.SetXmlMode(TRUE);
    Session s(parser);
    s.text = MarkupDocument(300 + 400 * round, 100 + round).c_str();
    s.ParseAll();
    TypeIntoDocument(s, rng, 40);
    if (round % 2) s.CollapseSome(rng);
    TypeIntoDocument(s, rng, 20);
    s.ParseAll();
    if (HasFatalFailure()) return;
    answers.Check(static_cast<size_t>(round), s.digest, s.text);
  }
}

// The markup text of the benchmarks, when `make bench` or `make test` has written it.
std::string ReadCorpusMarkup() {
  std::string dir;
  if (const char* p = std::getenv("TSR_BENCH_CORPUS")) dir = p;
  else if (const char* q = std::getenv("TSR_SOURCE_DIR")) dir = std::string(q) + "/build/corpus";
  std::ifstream in(dir + "/markup.xml", std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutlineAnswersTest, TheMarkupBenchmarkText) {
  const std::string bytes = ReadCorpusMarkup();
  if (bytes.empty()) GTEST_SKIP() << "build/corpus/markup.xml is missing: make test writes it";
  Answers answers("the markup benchmark text", {
                                                   0x1bbfcf5feff8a062ULL,
                                               });
  CXmlOutlineParser parser;
  ConfigureMarkup(parser);
  parser.SetXmlMode(TRUE);
  Session s(parser);
  s.text = CString::FromUtf8(bytes);
  s.ParseAll();
  // Keystrokes inside elements near the end, in the middle and near the
  // start; then one between the children of the outermost element, which
  // reads all of that element again, and its undoing.
  for (const double where : {0.999, 0.5, 0.001}) {
    const int at = static_cast<int>(where * s.text.GetLength());
    s.Insert(at, L"<");
    s.Insert(at + 1, L"/");
    s.Delete(at, at + 1);
    s.Delete(at, at + 1);
    s.Insert(at, L"x");
  }
  const int at = static_cast<int>(0.99 * s.text.GetLength());
  s.Insert(at, L"<");
  s.Delete(at, at + 1);
  if (HasFatalFailure()) return;
  answers.Check(0, s.digest, CString(L"(the benchmark text)"));
}

}  // namespace
