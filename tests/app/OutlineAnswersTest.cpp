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

// Only whether the variable is set counts, not its value. Once it is set, Answers prints the
// digests it got and compares none of them.
bool Printing() { return std::getenv("TSR_PRINT_OUTLINE_ANSWERS") != nullptr; }

// Each byte of s is folded into h by an xor followed by a multiply. The result therefore depends
// on the order of the bytes and on the order of the calls, so a Session's digest covers every
// update in turn. Taking each character as unsigned char keeps bytes above 0x7f from being
// sign-extended before the xor.
std::uint64_t Fnv(std::uint64_t h, const std::string& s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}
// Every digest starts from this value; Session::digest begins here and Record folds each update
// into it.
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;

void DescribeNode(const CTsrOutlineNode& n, std::string& out) {
  // Any kind that is neither complete nor a start fragment prints as 'E', so a new kind would
  // still show up only as a change of digest.
  out += n.m_nKind == TSR_OUTLINE_COMPLETE ? 'C' : n.m_nKind == TSR_OUTLINE_START_FRAGMENT ? 'S' : 'E';
  out += std::to_string(n.m_nBlockType) + '[' + std::to_string(n.m_nStart) + ',' + std::to_string(n.m_nEnd) + ']';
  // After 'h' comes the name offset, then '+' for collapsed or '-', then the replace text. The '#'
  // count of children on the next line closes the node, so two node lists that differ only in
  // nesting still print differently.
  out += 'h' + std::to_string(n.m_nNameOffset) + (n.m_bCollapsed ? "+" : "-") + n.m_strReplace.ToUtf8();
  out += '#' + std::to_string(n.GetChildCount()) + '\n';
}

// Depth first, children in order; numbers the nodes in that order.
void DescribeSubtree(const CTsrOutlineNode& top, std::string& out,
                     std::unordered_map<const CTsrOutlineNode*, int>* pNumbers) {
  // An explicit stack keeps deep trees from recursing. Children are pushed last first, so they pop
  // in order: for children A, B, C the stack holds C, B, A. A pops first, and its own children
  // land above B, which gives depth-first order with every subtree complete before its next
  // sibling.
  std::vector<const CTsrOutlineNode*> stack;
  for (int i = top.GetChildCount(); i-- > 0;) stack.push_back(top.GetChild(i));
  while (!stack.empty()) {
    const CTsrOutlineNode* p = stack.back();
    stack.pop_back();
    // The number is the map's size before insertion, so nodes get 0, 1, 2 in visiting order. The
    // top node itself is neither numbered nor written.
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
  // The tree is numbered before the added list is read, so each added node can be named by its
  // place in the tree.
  DescribeSubtree(root, out, &numbers);
  out += "range " + std::to_string(changes.m_nStart) + ' ' + std::to_string(changes.m_nEnd) + "\nadded";
  for (POSITION pos = changes.m_lstAdded.GetHeadPosition(); pos;) {
    const auto* p = static_cast<const CTsrOutlineNode*>(changes.m_lstAdded.GetNext(pos));
    const auto it = numbers.find(p);
    // An added node that is not reachable from the root prints as "outside" instead of a number.
    out += ' ' + (it == numbers.end() ? std::string("outside") : std::to_string(it->second));
  }
  out += "\nremoved\n";
  for (POSITION pos = changes.m_lstRemoved.GetHeadPosition(); pos;) {
    const auto* p = static_cast<const CTsrOutlineNode*>(changes.m_lstRemoved.GetNext(pos));
    // Removed nodes are written in full with their subtrees and get no number. A removed node that
    // is still reachable from the root is marked "in the tree".
    out += numbers.count(p) ? "in the tree " : "";
    DescribeNode(*p, out);
    DescribeSubtree(*p, out, nullptr);
  }
  out += "types\n";
  // Block types are listed in the parser's own order. Types the parser adds while reading tags,
  // and any change to their flags, therefore change the digest.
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
  // The parser is held by reference, so it must outlive the Session; RunRandomRounds and the tests
  // declare it first.
  CTsrOutlineParser& parser;
  CString text;
  CTsrOutlineNode root;
  std::uint64_t digest = kFnvStart;

  explicit Session(CTsrOutlineParser& p) : parser(p) {}

  // ASSERT_EQ in a void function returns only from Record on failure. Callers stop by checking
  // HasFatalFailure, and a broken tree adds nothing to the digest.
  void Record(const TSR_EDIT_OUTLINE_CHANGES& changes) {
    ASSERT_EQ(TreeProblem(root), "");
    digest = Fnv(digest, Describe(parser, root, changes));
  }
  void ParseAll() {
    // A whole parse reports the full text, from 0 to its length, as the changed range.
    TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
    parser.UpdateOutlining(text, 0, text.GetLength(), &root, &changes);
    Record(changes);
  }
  // Order: the text grows first, then the tree's offsets shift past the insertion, then the parser
  // reads again. The range reaches one past the inserted text: inserting "ab" at 5 gives 5 to 8.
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
    // Nodes inside [lo, hi) are removed while the tree still holds the old offsets, and only then
    // are the later offsets pulled back. The text shrinks after that, and the parser is told of an
    // insertion of length 0. Delete(3, 5) removes two characters and records the range 3 to 6.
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
    // Every node returned has a one in four chance of being collapsed. Nodes that are already
    // collapsed stay so, since only TRUE is ever set.
    root.GetAllNodes(all, TRUE);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
      auto* p = static_cast<CTsrOutlineNode*>(all.GetNext(pos));
      if (rng() % 4 == 0) p->SetCollapsed(TRUE);
    }
  }
  // Random edits: pieces typed or pasted, short runs deleted, now and then
  // blocks collapsed or the whole text read again.
  void EditAtRandom(std::mt19937& rng, int nSteps, const std::function<std::wstring()>& piece) {
    // The loop stops at the first fatal failure, so a broken tree is not edited further.
    for (int step = 0; step < nSteps && !::testing::Test::HasFatalFailure(); ++step) {
      const int len = text.GetLength();
      // The draws split 1/16 collapse, 1/16 whole re-read, 7/16 insert (2 to 8) and 7/16 delete (9
      // to 15). An empty text turns every would-be delete into an insert.
      const unsigned what = rng() % 16;
      if (what == 0) {
        CollapseSome(rng);
      } else if (what == 1) {
        ParseAll();
      } else if (len == 0 || what < 9) {
        std::wstring s = piece();
        // Half the time two pieces go in as one update, so for example "<a" and ">" can form a tag
        // in a single edit.
        if (rng() % 2) s += piece();
        // The position runs from 0 to len inclusive, so appending at the end is possible.
        Insert(static_cast<int>(rng() % (len + 1)), s);
      } else {
        const int lo = static_cast<int>(rng() % len);
        // One to four characters are deleted, clipped at the end. With len 10 and lo 8, a draw of
        // 3 gives hi = min(10, 12) = 10.
        Delete(lo, std::min(len, lo + 1 + static_cast<int>(rng() % 4)));
      }
    }
  }
};

// The outline part of the markup definition, written out so that the answers
// do not move with the definition.
void ConfigureMarkup(CTsrOutlineParser& parser) {
  // All earlier types are dropped first, so the parser holds exactly the types listed here.
  parser.RemoveAllBlockTypes();
  parser.AddEscapeSequence(L"\\\"");
  parser.AddEscapeSequence(L"\\'");
  parser.AddEscapeSequence(L"\\\\");
  parser.AddBlockType(L"\"", L"\"", L"\"\"", FALSE, TRUE, nullptr);
  parser.AddBlockType(L"'", L"'", L"\"\"", FALSE, TRUE, nullptr);
  parser.AddBlockType(L"<!--", L"-->", L"Comment", FALSE, TRUE, nullptr);
  // Delimiters, no case sensitivity and whole words are set after the block types. RunRandomRounds
  // calls this before SetXmlMode in each XML test.
  parser.m_strDelimiters = L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!\\";
  parser.m_bCaseSensitive = FALSE;
  parser.m_bWholeWords = TRUE;
}

std::function<std::wstring()> PieceOf(std::mt19937& rng, std::vector<std::wstring> pieces) {
  // The function keeps a reference to rng, so its draws interleave with the caller's and rng must
  // outlive it. The pieces are moved into the closure and held by value.
  return [&rng, pieces = std::move(pieces)]() { return pieces[rng() % pieces.size()]; };
}

// Joins n pieces; with n of 0 the text is empty.
std::wstring TextOf(const std::function<std::wstring()>& piece, int n) {
  std::wstring s;
  for (int i = 0; i < n; ++i) s += piece();
  return s;
}

// A document shaped like the markup benchmark text: elements nested up to 8
// deep, a third of them empty, comments holding tag-like text, and short
// elements of text.
std::wstring MarkupDocument(int nElements, unsigned seed) {
  // The document has its own generator, seeded per call, so its text depends only on nElements and
  // seed and not on the test's generator.
  std::mt19937 rng(seed);
  // mt19937 gives 32-bit values, so dividing by 2^32 yields a number in [0, 1).
  auto chance = [&]() { return static_cast<double>(rng()) / 4294967296.0; };
  std::wstring out = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
  std::vector<std::wstring> open{L"root"};
  int n = 0;
  // Only items, openings and text elements count toward nElements; closings and comments do not. A
  // draw in 0.33 to 0.55 at depth 8 falls through to a closing, and a draw in 0.55 to 0.75 with
  // only root open falls through to a comment.
  while (n < nElements) {
    const double k = chance();
    // open.size() includes root, so an element directly inside root is indented 2 spaces.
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
      // A closing tag takes the indent of its opening, one level less than its contents.
      out += std::wstring(2 * (open.size() - 1), L' ') + L"</" + open.back() + L">\n";
      open.pop_back();
    } else if (k < 0.85) {
      out += indent + L"<!-- comment " + id + L" <not a tag> -->\n";
    } else {
      out += indent + L"<text id=\"" + id + L"\" lang=\"en\">value " + id + L" &amp; some more words of text</text>\n";
      ++n;
    }
  }
  // Whatever is still open is closed innermost first, with root last, so the document always ends
  // well formed.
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
  // Printing happens when the scenario ends and shows every digest got, three to a line, in the
  // form the expected tables use.
  ~Answers() {
    if (!Printing()) return;
    std::printf("// %s\n", m_name);
    for (size_t i = 0; i < m_got.size(); ++i)
      std::printf("0x%016llxULL,%s", static_cast<unsigned long long>(m_got[i]), i % 3 == 2 ? "\n" : " ");
    std::printf("\n");
  }
  void Check(size_t nRound, std::uint64_t got, const CString& text) {
    // Each digest is kept before any comparison, so printing mode lists them all even when they
    // differ.
    m_got.push_back(got);
    if (Printing()) return;
    // Running more rounds than there are expected values stops Check here instead of reading past
    // the table.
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
  // One generator drives the starting texts, the edits and the pieces. Each digest therefore
  // depends on the seed and on every round before it, and changing one round's draws shifts all
  // later rounds.
  std::mt19937 rng(seed);
  const auto piece = PieceOf(rng, std::move(pieces));
  for (int round = 0; round < nRounds; ++round) {
    Parser parser;
    configure(parser);
    Session s(parser);
    // rng() % nMaxPieces gives 0 to nMaxPieces - 1 pieces, so a round can start from an empty
    // text.
    s.text = TextOf(piece, static_cast<int>(rng() % nMaxPieces)).c_str();
    s.ParseAll();
    s.EditAtRandom(rng, nSteps, piece);
    // After a fatal failure no digest is checked, so a broken tree is not also reported as a
    // changed answer.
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
                      0x088683e57b850001ULL, 0x3b218646489d9ed5ULL, 0x3a3d82f0afa679e4ULL, 0xa78e67f46add3ea7ULL,
                      0xba2c66798acaac38ULL, 0xc6c8bfd3f6f3e142ULL, 0x2a419dd562cd114eULL, 0xcd35885fb7dc1589ULL,
                      0xeba551c8bb370c48ULL, 0xbec38b236548f984ULL, 0xe3ec82bc6d2c1930ULL, 0xeac8e21ce710af51ULL,
                      0xae3a0d11bf847a14ULL, 0xd090777c01ceeadcULL, 0xc49d20e316a9c3e1ULL, 0x49334eae4f53fbdeULL,
                      0xb58566fa404ca63aULL, 0x27f9e9b40b9ceb2bULL, 0x3a9624af3d7b64bbULL, 0xcf36aa64c83edcfbULL,
                      0x339f07d717700b5aULL, 0xcb26e0050984fbefULL, 0x732063045101a610ULL, 0x9a946d3f10c753a9ULL,
                      0x44afd9b2755bd4e3ULL, 0x24559545e40f238dULL, 0x5dec3794fe11ef02ULL, 0x921a453f97afe2e4ULL,
                      0xebd580f687418f05ULL, 0xb2f9d9567a4d4577ULL, 0x9dfd38f5643d9513ULL, 0xe158f774ab69342bULL,
                      0xf5f62d83a6b7bffeULL, 0x85d5a04a705e02c2ULL, 0x333b3da88d47c6faULL, 0x7450a084a90d7a4bULL,
                      0x027309e73dfe72a2ULL, 0xf99b0519123c250dULL, 0x459d446588b8c3f7ULL, 0xad31c9fb86c6327eULL,
                      0x05454566c2f8c3f0ULL, 0xead080ab58fdc249ULL, 0x4bf1e6271bd6cba8ULL, 0x480b687cd51956deULL,
                      0x8ba066e40f50a9c2ULL, 0xb03e8e742c239af1ULL, 0x1ebe04cef0c088f9ULL, 0x79cd2451341a329bULL,
                      0x8ae5fd76ade25cc6ULL, 0x29a25d542a08a2f7ULL, 0x6f28052372b0680bULL, 0x2555643db105c127ULL,
                      0xd52f7e37d18a4965ULL, 0xb44c3252138b06e8ULL, 0x06a22caa8eb2fc13ULL, 0xd3f2002946dcf2daULL,
                      0x2edb74907cdb5395ULL, 0xea845df62de4787bULL, 0xb379e83faea51930ULL, 0x4a7e6f60de6f1a8cULL,
                  });
  // Seed 45, 60 rounds with one expected value each, at most 59 starting pieces and 30 edits per
  // round.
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
      // The '%' in each form takes the name; for n3, "</%>" becomes "</n3>".
      s.replace(s.find(L'%'), 1, name);
      pieces.push_back(s);
    }
  }
  Answers answers("tag soup with few types",
                  {
                      0xec387afac8989d76ULL, 0xacfa85c5ea5ff0b0ULL, 0x4e30606116b56231ULL, 0xdc1c99daf94a5c3bULL,
                      0x388b40af1321d64cULL, 0xb417762c3416a9a2ULL, 0x4a88a2cddad2b852ULL, 0xdf2a70985b9d3758ULL,
                      0xad3e6c2db481bf39ULL, 0x588b999f6059d646ULL, 0xb547c015ef9fe5a8ULL, 0x8bcf871c21b2ad8aULL,
                      0x95101459977b55daULL, 0x4b2715d686c83616ULL, 0x72725b8c941c6958ULL, 0xc3af1899d46f8412ULL,
                      0xee9f46e8bd2ee7bcULL, 0xb2184da255c7c95aULL, 0xea6f0b29d642d3abULL, 0x3f8148b9f93ac407ULL,
                      0xa89e92a2380fb69dULL, 0xe454dd7a672058afULL, 0x95e54dd04faca239ULL, 0xdc845e8499f90915ULL,
                      0x74e864b4d609d35cULL, 0x7ac97232ad700b24ULL, 0x603fdbe99cfcbe02ULL, 0xe70016bbe2ab8b82ULL,
                      0xca7c2d46390b9b96ULL, 0x313dafe938f6e4c2ULL, 0xa5a5c50d5efe6616ULL, 0x1b4cf962af4a2bdbULL,
                      0x592abd7eb3ce7a47ULL, 0x898daacaff4514a4ULL, 0xda1ec404b50165baULL, 0x8e491e5f78e86b7aULL,
                      0xb99673833d2121b9ULL, 0x0a77e05423dc82b5ULL, 0x7f12f6145aa00b57ULL, 0x59af7b0887e66f42ULL,
                  });
  // Seed 4545, 40 rounds with 40 expected values, at most 49 starting pieces and 40 edits per
  // round.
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
  // The 30 tag pieces plus 8 pieces for braces, parentheses and the keywords.
  for (const wchar_t* s : {L"{", L"}", L"if ", L"(", L")", L";", L"for (x) {", L"f(y)"}) pieces.push_back(s);
  Answers answers("tag soup with keyword blocks",
                  {
                      0x45ed1fb90dc248b7ULL, 0x92635a28b16c3d6dULL, 0x2864d4932ffcadb8ULL, 0xf8accdaceb1e2b8fULL,
                      0x5fa641b3a8669e87ULL, 0x9e6329075525c63bULL, 0x204d9a74a6d6aa92ULL, 0xa9d8faf06c350d6cULL,
                      0x87cd0496631155feULL, 0xe6906fc40e169db6ULL, 0x184ae504dcf1d6e6ULL, 0x445ee73af4d2ac67ULL,
                      0xa3c4b2a4aa2034bbULL, 0xec85c2c9f11949edULL, 0x255d77de9c20ead6ULL, 0xa144543d2c2841e7ULL,
                      0xd01aac2085c56f2aULL, 0xb7d33249c0777dd4ULL, 0x002315c8b7bfc0f1ULL, 0x0f20a6678d5bc3c5ULL,
                      0x66e6280f522c89acULL, 0x609dab21b8bad0abULL, 0x1822b998537d877cULL, 0x087f569891406f65ULL,
                      0x9d3dab85c1bd3721ULL, 0xe5088be1253d4195ULL, 0x876aa9867f4ea7e7ULL, 0x250afcccc1e6a641ULL,
                      0x608308cccdbe2d31ULL, 0xf43b364f4a0ecb8eULL, 0x30a85688935f6d34ULL, 0xdaa49eb0e5c1ac48ULL,
                      0xdace265fba404145ULL, 0x8e1f57abb1224dd6ULL, 0x647dddd44e058621ULL, 0x5cdb2870e70ad78fULL,
                      0x198306c32f2011d0ULL, 0xc877fad80ddf5d4aULL, 0x9a2175a3a3c3a604ULL, 0xbcb3671ba77b41b6ULL,
                  });
  RunRandomRounds<CXmlOutlineParser>(
      answers, 454545, 40,
      [](CXmlOutlineParser& p) {
        ConfigureMarkup(p);
        CStringList keywords;
        keywords.AddTail(L"if");
        keywords.AddTail(L"for");
        // Braces carry the keywords if and for; parentheses carry none. Both are added after the
        // markup types, so they come after them in the parser's list.
        p.AddBlockType(L"{", L"}", L"...", TRUE, FALSE, &keywords);
        p.AddBlockType(L"(", L")", L"()", TRUE, FALSE, nullptr);
        p.SetXmlMode(TRUE);
      },
      pieces, 60, 30);
}

TEST(OutlineAnswersTest, BaseParser) {
  // Repeated entries weight the draws: "}" is 3 of the 24 pieces, "{" and "\"" 2 each.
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
  // The base parser gets only its default block types and no markup setup. Seed 45045, 60 rounds,
  // at most 79 starting pieces and 30 edits.
  RunRandomRounds<CTsrOutlineParser>(
      answers, 45045, 60, [](CTsrOutlineParser& p) { p.SetDefaultBlockTypes(); }, pieces, 80, 30);
}

// Keystrokes anywhere in a generated document: the characters that make and
// break tags, and deletions.
void TypeIntoDocument(Session& s, std::mt19937& rng, int nKeys) {
  const std::vector<std::wstring> keys = {L"<", L">", L"/", L"x", L"\"", L"'", L" ", L"\n", L"-", L"!", L"</a>", L"/>"};
  for (int k = 0; k < nKeys && !::testing::Test::HasFatalFailure(); ++k) {
    const int len = s.text.GetLength();
    // rng() % len needs a non-empty text. A generated document always has its header and root, and
    // edits here are single keys or deletes of at most three characters.
    const int at = static_cast<int>(rng() % len);
    // One time in three, one to three characters are deleted, clipped to the end; otherwise one of
    // the 12 keys is typed.
    if (rng() % 3 == 0) s.Delete(at, std::min(len, at + 1 + static_cast<int>(rng() % 3)));
    else s.Insert(at, keys[rng() % keys.size()]);
  }
}

TEST(OutlineAnswersTest, GeneratedDocuments) {
  Answers answers("generated documents", {
                                             0x5d1e47b183672c44ULL,
                                             0xb55e9cf8971040ceULL,
                                             0x509fa35278026544ULL,
                                             0xdea5e03d82b6bf0bULL,
                                             0x0cc3dd7de6fb0053ULL,
                                             0x8a68145087e013daULL,
                                         });
  // One generator serves the keystrokes of all rounds, while each document uses its own seed, 100
  // + round.
  std::mt19937 rng(4500);
  for (int round = 0; round < 6; ++round) {
    CXmlOutlineParser parser;
    ConfigureMarkup(parser);
    parser.SetXmlMode(TRUE);
    Session s(parser);
    // Element counts grow from 300 to 2300 in steps of 400.
    s.text = MarkupDocument(300 + 400 * round, 100 + round).c_str();
    s.ParseAll();
    TypeIntoDocument(s, rng, 40);
    // Odd rounds collapse blocks between the two bursts of typing, so the last 20 keys and the
    // final re-read meet collapsed nodes.
    if (round % 2) s.CollapseSome(rng);
    TypeIntoDocument(s, rng, 20);
    // The closing whole parse adds the tree as a full read leaves it after all the edits.
    s.ParseAll();
    if (HasFatalFailure()) return;
    answers.Check(static_cast<size_t>(round), s.digest, s.text);
  }
}

// The markup text of the benchmarks, when `make bench` or `make test` has written it.
std::string ReadCorpusMarkup() {
  std::string dir;
  // TSR_BENCH_CORPUS wins over TSR_SOURCE_DIR.
  if (const char* p = std::getenv("TSR_BENCH_CORPUS")) dir = p;
  else if (const char* q = std::getenv("TSR_SOURCE_DIR")) dir = std::string(q) + "/build/corpus";
  std::ifstream in(dir + "/markup.xml", std::ios::binary);
  // A file that cannot be opened yields an empty string, and so does an empty file; the test skips
  // in both cases.
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutlineAnswersTest, TheMarkupBenchmarkText) {
  const std::string bytes = ReadCorpusMarkup();
  if (bytes.empty()) GTEST_SKIP() << "build/corpus/markup.xml is missing: make test writes it";
  Answers answers("the markup benchmark text", {
                                                   0x5b9de698621d8ba2ULL,
                                               });
  CXmlOutlineParser parser;
  ConfigureMarkup(parser);
  parser.SetXmlMode(TRUE);
  Session s(parser);
  // The file's bytes are read as UTF-8.
  s.text = CString::FromUtf8(bytes);
  s.ParseAll();
  // Keystrokes inside elements near the end, in the middle and near the
  // start; then one between the children of the outermost element, which
  // reads only the content between the two children around it, and its
  // undoing.
  for (const double where : {0.999, 0.5, 0.001}) {
    // The position is taken from the current length each pass. "<" then "/" make "</" at that
    // place, the two deletes remove them, and "x" is left, so the text grows by one each pass.
    const int at = static_cast<int>(where * s.text.GetLength());
    s.Insert(at, L"<");
    s.Insert(at + 1, L"/");
    s.Delete(at, at + 1);
    s.Delete(at, at + 1);
    s.Insert(at, L"x");
  }
  // One keystroke at 99% of the length and its undoing end the session.
  const int at = static_cast<int>(0.99 * s.text.GetLength());
  s.Insert(at, L"<");
  s.Delete(at, at + 1);
  if (HasFatalFailure()) return;
  // The placeholder text stands in for the benchmark text in a failure message, instead of
  // printing the whole file.
  answers.Check(0, s.digest, CString(L"(the benchmark text)"));
}

}  // namespace
