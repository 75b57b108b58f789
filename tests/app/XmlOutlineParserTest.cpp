#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "app/XmlOutlineParser.h"
#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineChanges.h"
#include "tests/support/OutlineParserHarness.h"

namespace {

using outline_test::Harness;
using outline_test::TreeProblem;

CString DefinitionText(const wchar_t* name) { return tsr::LoadUtf16Resource(name, RT_RCDATA); }

class DefinitionCtrl : public CTsrEditCtrl {
public:
  void AttachParser() { m_pOutlineParser = new CTsrOutlineParser; }
};

// The outline configuration a built-in definition gives, read by a control as
// the view has it read.
void ApplyDefinition(CTsrOutlineParser& parser, const wchar_t* name) {
  DefinitionCtrl ctrl;
  ctrl.AttachParser();
  ASSERT_TRUE(ctrl.LoadXMLSettingsFromBuffer(DefinitionText(name)));
  const CTsrOutlineParser& source = *ctrl.GetOutlineParser();
  parser.RemoveAllBlockTypes();
  for (POSITION pos = source.m_lstEscapeSequences.GetHeadPosition(); pos;)
    parser.AddEscapeSequence(source.m_lstEscapeSequences.GetNext(pos));
  for (INT_PTR i = 0; i < source.m_arrBlockTypes.GetSize(); ++i) {
    const BlockType* t = source.m_arrBlockTypes[i];
    parser.AddBlockType(t->m_strOpen, t->m_strClose, t->m_strReplace, t->m_bNested, t->m_bIgnore, &t->m_lstKeywords);
  }
  parser.m_strDelimiters = source.m_strDelimiters;
  parser.m_bCaseSensitive = source.m_bCaseSensitive;
  parser.m_bWholeWords = source.m_bWholeWords;
}

// An XML document's parser: "markup.xml" applied, tag mode on.
struct MarkupHarness : Harness<CXmlOutlineParser> {
  MarkupHarness() {
    ApplyDefinition(parser, L"markup.xml");
    parser.SetXmlMode(TRUE);
  }
};

// The tree as text, types told by their text: kind letter, replace text, range,
// children in parentheses. A node whose type no longer carries its text shows
// the type's text after a "?".
std::string TagDump(const CTsrOutlineParser& parser, const CTsrOutlineNode& node, bool bFold = false) {
  std::string out;
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const CTsrOutlineNode* c = node.GetChild(i);
    if (!out.empty()) out += ' ';
    out += c->m_nKind == TSR_OUTLINE_COMPLETE ? 'C' : c->m_nKind == TSR_OUTLINE_START_FRAGMENT ? 'S' : 'E';
    CString replace = c->m_strReplace;
    if (bFold) replace.MakeLower();
    out += replace.ToUtf8() + "[" + std::to_string(c->m_nStart) + "," + std::to_string(c->m_nEnd) + "]";
    const BlockType* pType = parser.GetBlockType(c->m_nBlockType);
    if (!pType || pType->m_strReplace != c->m_strReplace) out += "?" + (pType ? pType->m_strReplace.ToUtf8() : "none");
    if (c->GetChildCount()) out += "(" + TagDump(parser, *c, bFold) + ")";
  }
  return out;
}

template <typename H>
std::string TagDump(const H& h) {
  return TagDump(h.parser, h.root);
}

TEST(XmlOutlineParserTest, WholeParseInTagMode) {
  const struct {
    const char* what;
    const wchar_t* text;
    const char* tree;
  } cases[] = {
      {"two nested elements", L"<a><b>x</b></a>", "C<a>[0,14](C<b>[3,10])"},
      {"names pair without case", L"<A>x</a>", "C<A>[0,7]"},
      {"an empty element", L"<a/>", "C<a>[0,3]"},
      // The empty element waits on the stack, so a's tags pair in the tree.
      {"an empty element inside", L"<a><b/></a>", "C<a>[0,10](C<b>[3,6])"},
      {"the same name nested", L"<a><a></a></a>", "C<a>[0,13](C<a>[3,9])"},
      {"attributes", L"<a x=\"1\" y='2'>t</a>", "C<a>[0,19]"},
      {"quotes mask / and >", L"<a x=\"/>\" y='>'>t</a>", "C<a>[0,20]"},
      {"a comment makes no node", L"<!-- c -->", ""},
      {"tags in a comment make none", L"<!-- <a>x</a> -->", ""},
      {"a comment inside", L"<a><!-- </a> --></a>", "C<a>[0,19]"},
      {"an unclosed start", L"<a>x", "S<a>[0,2]"},
      {"an unopened end", L"x</a>", "E<a>[1,4]"},
      {"crossed elements", L"<a><b></a></b>", "S<a>[0,2] C<b>[3,13](E<a>[6,9])"},
      // "2" is read as a name, so the "<" stays on the stack until the tree pairs.
      {"a comparison in the text", L"<a>1 < 2</a>", "C<a>[0,11]"},
      {"a name runs to the end", L"a < b", ""},
      {"a name after a blank", L"< b>x</b>", "C<b>[0,8]"},
      {"no name", L"<>x</>", ""},
      {"the name ends at a delimiter", L"<my-tag>x</my>", "C<my>[0,13]"},
  };
  for (const auto& c : cases) {
    MarkupHarness h;
    h.Parse(c.text);
    EXPECT_EQ(TagDump(h), c.tree) << c.what;
  }
}

TEST(XmlOutlineParserTest, TagMadeTypes) {
  MarkupHarness h;
  const INT_PTR nLanguage = h.parser.m_arrBlockTypes.GetSize();
  ASSERT_EQ(nLanguage, 3);
  h.Parse(L"<Item>a</item> <ITEM/> <b/>");
  EXPECT_EQ(TagDump(h), "C<Item>[0,13] C<Item>[15,21] C<b>[23,26]");
  ASSERT_EQ(h.parser.m_arrBlockTypes.GetSize(), nLanguage + 2);
  const BlockType* t = h.parser.GetBlockType(static_cast<int>(nLanguage));
  EXPECT_EQ(t->m_strOpen, L"<Item>");
  EXPECT_EQ(t->m_strClose, L"<Item>");
  EXPECT_EQ(t->m_strReplace, L"<Item>");
  EXPECT_TRUE(t->m_bNested);
  EXPECT_FALSE(t->m_bIgnore);
  EXPECT_TRUE(t->m_bTagMade);
  EXPECT_TRUE(t->m_lstKeywords.IsEmpty());
  EXPECT_EQ(h.root.GetChild(0)->m_nBlockType, nLanguage);
  EXPECT_EQ(h.root.GetChild(0)->m_nNameOffset, 0);
  // A language type whose text is a tag's gets that tag's blocks.
  MarkupHarness lang;
  lang.parser.AddBlockType(L"[", L"]", L"<C>", TRUE, FALSE, nullptr);
  lang.Parse(L"<c>x</c>");
  EXPECT_EQ(lang.root.GetChild(0)->m_nBlockType, 3);
}

// Tokens as text: "<", ">", "/", N[first,last] for a name, B<type>[start,end]
// for a language block.
std::string Tokens(CXmlOutlineParser& parser, const CString& text, int limit) {
  std::string out;
  int offset = 0;
  for (;;) {
    const Lexeme l = parser.GetNextLexeme(text, offset, limit);
    if (l.m_nType == TSR_LEXEME_END) return out;
    if (!out.empty()) out += ' ';
    const std::string range = "[" + std::to_string(l.m_nStart) + "," + std::to_string(l.m_nEnd) + "]";
    if (l.m_nType != TSR_LEXEME_TAG) out += "B" + std::to_string(l.m_nBlockType) + range;
    else if (l.m_nBlockType == TSR_TAG_NAME) out += "N" + range;
    else out += l.m_nBlockType == TSR_TAG_OPEN ? "<" : l.m_nBlockType == TSR_TAG_CLOSE ? ">" : "/";
  }
}

TEST(XmlOutlineParserTest, Tokenizer) {
  const struct {
    const wchar_t* text;
    int limit;  // -1: the last character
    const char* tokens;
  } cases[] = {
      {L"<ab x=\"/>\"/>", -1, "< N[1,2] B0[6,9] / >"},
      {L"</a >", -1, "< / N[2,2] >"},
      {L"<a b='>'>", -1, "< N[1,1] B1[5,7] >"},
      {L"x < y >", -1, "< N[4,4] >"},
      {L"a <!-- <b> --> c", -1, "B2[2,13]"},
      {L"<abc", -1, "<"},
      {L"<abc>", 3, "<"},  // the delimiter after the name lies past the limit
      {L"<abc>", 4, "< N[1,3] >"},
      {L"<a \\\"b>", -1, "< N[1,1] >"},  // an escape is passed over whole
  };
  for (const auto& c : cases) {
    CXmlOutlineParser p;
    ApplyDefinition(p, L"markup.xml");
    p.SetXmlMode(TRUE);
    const CString text(c.text);
    EXPECT_EQ(Tokens(p, text, c.limit < 0 ? text.GetLength() - 1 : c.limit), c.tokens) << text.ToUtf8();
  }
}

TEST(XmlOutlineParserTest, TagNameOnlyWithinTheRangeAndTheText) {
  CXmlOutlineParser p;
  const CString text(L"0123456789");
  const Lexeme open = p.MakeTagOpen(5);
  const Lexeme name = p.MakeTagName(6, 8);
  const Lexeme start = p.MakeStartTagName(open, name);
  EXPECT_EQ(start.m_nStart, 5);
  EXPECT_EQ(start.m_nEnd, 8);
  EXPECT_EQ(start.m_nData, name.m_nData);
  const struct {
    Lexeme lexeme;
    int from, to;
    const wchar_t* name;
  } cases[] = {
      {start, 0, 9, L"678"},
      {start, 6, 8, L"678"},
      {start, 7, 9, L""},
      {start, 0, 7, L""},
      {open, 0, 9, L""},                   // no name at all
      {p.MakeTagName(8, 10), 0, 20, L""},  // past the text
      {p.MakeTagName(4, 3), 0, 9, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(p.GetTagName(c.lexeme, text, c.from, c.to), c.name) << c.from << ".." << c.to;
}

TEST(XmlOutlineParserTest, NamesBeyondSixteenBitOffsets) {
  // "<q></q>" at the start sits where a name's offsets taken modulo 65,536
  // would land.
  for (const int at : {65530, 65535, 65536, 65537, 70000, 131073}) {
    SCOPED_TRACE(at);
    std::wstring text = L"<q></q>";
    text += std::wstring(static_cast<size_t>(at) - text.size(), L' ');
    text += L"<a><b>x</b></a>";
    MarkupHarness h;
    h.Parse(text.c_str());
    const std::string a = "[" + std::to_string(at) + "," + std::to_string(at + 14) + "]";
    const std::string b = "[" + std::to_string(at + 3) + "," + std::to_string(at + 10) + "]";
    ASSERT_EQ(TagDump(h), "C<q>[0,6] C<a>" + a + "(C<b>" + b + ")");
    // A keystroke re-reads only the block around it.
    h.Insert(at + 6, L"y");
    EXPECT_EQ(TagDump(h), "C<q>[0,6] C<a>[" + std::to_string(at) + "," + std::to_string(at + 15) + "](C<b>[" +
                              std::to_string(at + 3) + "," + std::to_string(at + 11) + "])");
    h.Insert(at + 1, L"c");  // <ca> no longer pairs with </a>
    EXPECT_EQ(TagDump(h).substr(0, 18), "C<q>[0,6] S<ca>[" + std::to_string(at).substr(0, 2));
  }
}

TEST(XmlOutlineParserTest, AParseStartsOutsideATag) {
  // Left inside a tag, the next parse would read "a\" as a name, and the
  // quote after it would open a string over "<b>".
  const wchar_t* second = L"a\\\"<b>\"</b>";
  Harness<CXmlOutlineParser> fresh;
  fresh.parser.SetXmlMode(TRUE);
  fresh.Parse(second);
  ASSERT_EQ(TagDump(fresh), "C<b>[3,10]");

  Harness<CXmlOutlineParser> h;
  h.parser.SetXmlMode(TRUE);
  h.Parse(L"x <");
  h.Parse(second);
  EXPECT_EQ(TagDump(h), TagDump(fresh));
  CObList nodes;
  h.parser.ParseRange(L"x <", 0, 2, nodes);
  nodes.RemoveAll();
  h.parser.ParseRange(second, 0, 10, nodes);
  ASSERT_EQ(nodes.GetCount(), 1);
  EXPECT_EQ(static_cast<CTsrOutlineNode*>(nodes.GetHead())->m_nStart, 3);
  delete static_cast<CTsrOutlineNode*>(nodes.RemoveHead());
}

// An edit in an element's content reads the stretch between the children
// around it, not all of the element: the element and the children the edit
// did not reach stay in the tree as they were, a folded one folded, and the
// tree is the one a reading of the whole text gives. An edit that reaches
// the element's own tags, or takes a child's first or last characters away,
// reads that block again.
TEST(XmlOutlineParserTest, AnEditInsideAnElementReadsOnlyTheContentAroundIt) {
  const std::wstring doc =
      L"<c>\n"
      L" <b id=\"1\">\n  <t>one</t>\n </b>\n"
      L" <b id=\"2\">\n  <t>two</t>\n </b>\n"
      L" <!-- <b> -->\n"
      L" <b>\n  <e/>\n </b>\n"
      L"</c>\n";
  enum Edit { Type, Erase };
  const struct {
    const char* what;
    Edit edit;
    const wchar_t* anchor;  // the edit starts `shift` characters after where this text starts
    int shift;
    const wchar_t* text;  // typed, or erased
    bool outerRead;       // the outer element is read again
  } cases[] = {
      {"a letter after the outer start tag", Type, L"\n <b id=\"1\"", 0, L"x", false},
      {"a letter at the end of the text", Type, L"</c>\n", 5, L"x", false},
      {"a letter before the outer start tag", Type, L"<c>", 0, L"x", false},
      {"a start tag between two children", Type, L" <b id=\"2\"", 0, L"<x>", false},
      {"an end tag between two children", Type, L" <b id=\"2\"", 0, L"</b>", false},
      {"a comment's start between two children", Type, L" <b id=\"2\"", 0, L"<!--", false},
      {"a letter inside a comment", Type, L" -->", 0, L"x", false},
      {"a letter inside a child's start tag", Type, L"id=\"2\"", 2, L"x", false},
      {"a child's last character", Erase, L"</b>\n <b id=\"2\"", 3, L">", false},
      {"a child's end tag", Erase, L"</b>\n <b id=\"2\"", 0, L"</b>", false},
      {"a child's start tag", Erase, L"<b id=\"2\">", 0, L"<b id=\"2\">", false},
      {"the line feed after the outer element", Erase, L"</c>\n", 4, L"\n", false},
      {"a blank before an empty element", Erase, L" <e/>", 0, L" ", false},
      {"a letter in the outer start tag's name", Type, L"<c>", 2, L"x", true},
      {"a letter in the outer end tag's name", Type, L"</c>\n", 3, L"x", true},
      {"the outer start tag's last character", Erase, L"<c>", 2, L">", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarkupHarness h;
    h.Parse(doc.c_str());
    ASSERT_EQ(h.root.GetChildCount(), 1);
    const CTsrOutlineNode* outer = h.root.GetChild(0);
    ASSERT_EQ(outer->m_nEnd, static_cast<int>(doc.size()) - 2) << TagDump(h);
    // The last child, folded, lies out of every edit's reach.
    CTsrOutlineNode* last = outer->GetChild(outer->GetChildCount() - 1);
    last->SetCollapsed(TRUE);

    const int at = static_cast<int>(doc.find(c.anchor)) + c.shift;
    const int n = static_cast<int>(std::wcslen(c.text));
    TSR_EDIT_OUTLINE_CHANGES changes(at, at + n + 1);
    if (c.edit == Type) {
      h.text.Insert(at, c.text);
      h.root.OnInsertText(at, n);
    } else {
      ASSERT_EQ(h.text.Mid(at, n), CString(c.text));
      h.root.RemoveNodesInRange(at, at + n, &changes);
      h.root.OnDeleteText(at, at + n);
      h.text.Delete(at, n);
    }
    h.parser.UpdateOutlining(h.text, at, c.edit == Type ? n : 0, &h.root, &changes);
    ASSERT_EQ(TreeProblem(h.root), "");

    MarkupHarness fresh;
    fresh.Parse(h.text.GetString());
    EXPECT_EQ(TagDump(h), TagDump(fresh)) << h.text.ToUtf8();
    EXPECT_EQ(changes.IsRemovedNode(outer), c.outerRead) << "range " << changes.m_nStart << " " << changes.m_nEnd;
    if (!c.outerRead) {
      EXPECT_TRUE(last->IsCollapsed());
    }
  }
}

// Quotes delimit attribute values inside an element's tag and nowhere else:
// an apostrophe or a quote in text, a comment, CDATA or a processing
// instruction is a character like any other.
TEST(XmlOutlineParserTest, QuotesDelimitValuesOnlyInsideATag) {
  const struct {
    const char* what;
    const wchar_t* text;
    const char* tree;
  } cases[] = {
      {"an apostrophe in text", L"<t>Developer's Guide</t><u a='1'>x</u>", "C<t>[0,23] C<u>[24,37]"},
      {"a quote in text", L"<a>\"x</a><b>y\"</b>", "C<a>[0,8] C<b>[9,17]"},
      {"quotes in text around tags", L"<a>'</a><b>'</b>", "C<a>[0,7] C<b>[8,15]"},
      {"an apostrophe in a comment", L"<!-- don't --><a x='1'>y</a>", "C<a>[14,27]"},
      {"a quote in a processing instruction", L"<?pi a\"?><a x=\"1\">y</a>", "S<pi>[0,8] C<a>[9,22]"},
      {"an apostrophe in CDATA", L"<a><![CDATA[it's]]></a><b x='1'>y</b>", "C<a>[0,22](S<CDATA>[3,18]) C<b>[23,36]"},
      {"a value still masks / and >", L"<a x=\"/>\" y='>'>t</a>", "C<a>[0,20]"},
      {"a value holding the other quote", L"<a x=\"it's\">t</a><b/>", "C<a>[0,16] C<b>[17,20]"},
      // Not closed before the next tag, a quote opens no value.
      {"a value left open", L"<a x=\"1>t</a><b y=\"2\">u</b>", "C<a>[0,12] C<b>[13,26]"},
      {"a value left open in an end tag", L"<a>t</a \"><b>\"</b>", "C<a>[0,9] C<b>[10,17]"},
  };
  for (const auto& c : cases) {
    MarkupHarness h;
    h.Parse(c.text);
    EXPECT_EQ(TagDump(h), c.tree) << c.what;
  }
}

// A catalog two of whose titles hold an apostrophe: every book folds, those
// between and after them as those before.
TEST(XmlOutlineParserTest, AnApostropheInATitleLeavesTheBooksAfterItFoldable) {
  std::wstring doc = L"<?xml version=\"1.0\"?>\n<catalog>\n";
  for (int i = 0; i < 40; ++i) {
    const std::wstring title = i == 7    ? L"XML Developer's Guide"
                               : i == 30 ? L"Midnight's Rain"
                                         : L"Title " + std::to_wstring(i);
    doc += L"  <book id=\"bk" + std::to_wstring(i) + L"\">\n    <title>" + title +
           L"</title>\n    <!-- a comment on book " + std::to_wstring(i) + L" -->\n  </book>\n";
  }
  doc += L"</catalog>\n";
  MarkupHarness h;
  h.Parse(doc.c_str());
  ASSERT_EQ(h.root.GetChildCount(), 2) << TagDump(h);
  const CTsrOutlineNode* catalog = h.root.GetChild(1);
  ASSERT_EQ(catalog->m_strReplace, L"<catalog>");
  ASSERT_TRUE(catalog->IsComplete());
  ASSERT_EQ(catalog->GetChildCount(), 40);
  for (int i = 0; i < 40; ++i) {
    const CTsrOutlineNode* book = catalog->GetChild(i);
    EXPECT_TRUE(book->m_strReplace == L"<book>" && book->IsComplete() && book->GetChildCount() == 1) << "book " << i;
  }
}

// A quote typed or erased anywhere leaves the tree a whole reading of the
// new text gives, whether the update reads the content around the edit, an
// element, or the top level; and undoing the edit gives the first tree back.
TEST(XmlOutlineParserTest, AQuoteTypedOrErasedAnywhereReadsAsTheWholeText) {
  const std::wstring doc =
      L"<?xml version=\"1.0\"?>\n"
      L"<c>\n"
      L" <b id=\"1\">\n  <a>x</a>\n </b>\n"
      L" <b id=\"2\" n='q'>\n  <a>y</a>\n </b>\n"
      L" <!-- it's <b> -->\n"
      L" <t>Don't</t>\n"
      L" <b>\n  <e k=\"v\"/>\n </b>\n"
      L"</c>\n";
  enum Edit { Type, Erase };
  const struct {
    const char* what;
    Edit edit;
    const wchar_t* anchor;  // the edit starts `shift` characters after where this text starts
    int shift;
    const wchar_t* text;  // typed, or erased
  } cases[] = {
      {"a quote in text", Type, L"x</a>", 0, L"\""},
      {"an apostrophe in text", Type, L"x</a>", 0, L"'"},
      {"a quote after text", Type, L"x</a>", 1, L"\""},
      {"a quote between two children", Type, L" <b id=\"2\"", 0, L"\""},
      {"an apostrophe in a comment", Type, L" -->", 0, L"'"},
      {"a quote in a comment", Type, L" -->", 0, L"\""},
      {"a quote before the outer element", Type, L"<c>", 0, L"\""},
      {"a quote after the outer element", Type, L"</c>\n", 5, L"\""},
      {"a quote in a start tag", Type, L"id=\"1\">", 6, L"\""},
      {"an apostrophe in a start tag", Type, L"id=\"1\">", 6, L"'"},
      {"a quote in a value", Type, L"id=\"1\">", 4, L"\""},
      {"an apostrophe in a value", Type, L"id=\"1\">", 4, L"'"},
      {"a quote in an end tag", Type, L"</a>\n </b>", 3, L"\""},
      {"a quote in an empty element's tag", Type, L"\"v\"/>", 3, L"\""},
      {"a quote in the declaration", Type, L"\"1.0\"?>", 5, L"\""},
      {"a value's opening quote", Erase, L"\"1\">", 0, L"\""},
      {"a value's closing quote", Erase, L"\"2\" n", 2, L"\""},
      {"an apostrophe of a value", Erase, L"'q'", 2, L"'"},
      {"the apostrophe in text", Erase, L"'t</t>", 0, L"'"},
      {"the apostrophe in the comment", Erase, L"'s <b>", 0, L"'"},
      {"a value", Erase, L"\"v\"", 0, L"\"v\""},
  };
  MarkupHarness before;
  before.Parse(doc.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarkupHarness h;
    h.Parse(doc.c_str());
    const size_t found = doc.find(c.anchor);
    ASSERT_NE(found, std::wstring::npos);
    const int at = static_cast<int>(found) + c.shift;
    const int n = static_cast<int>(std::wcslen(c.text));
    if (c.edit == Type) {
      h.Insert(at, c.text);
    } else {
      ASSERT_EQ(h.text.Mid(at, n), CString(c.text));
      h.Delete(at, at + n);
    }
    if (::testing::Test::HasFatalFailure()) return;
    MarkupHarness fresh;
    fresh.Parse(h.text.GetString());
    EXPECT_EQ(TagDump(h), TagDump(fresh)) << h.text.ToUtf8();
    if (c.edit == Type) h.Delete(at, at + n);
    else h.Insert(at, c.text);
    EXPECT_EQ(TagDump(h), TagDump(before)) << "undone";
  }
}

TEST(XmlOutlineParserTest, RandomQuotesTypedAndErased) {
  const std::wstring doc =
      L"<?xml version=\"1.0\"?>\n<c>\n <b id=\"1\">\n  <a>x</a>\n </b>\n <b id=\"2\" n='q'>\n  <a>y</a>\n </b>\n"
      L" <!-- it's <b> -->\n <t>Don't</t>\n <b>\n  <e k=\"v\"/>\n </b>\n</c>\n";
  // A quote that splits a comment's "-->" and goes again closes a comment
  // over what was read as tags before it: the comment's own case, not the
  // quotes'.
  auto splitsCommentEnd = [](const CString& text, int at) {
    return at > 0 && text[at - 1] == L'-' && at < text.GetLength() && (text[at] == L'-' || text[at] == L'>');
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    MarkupHarness h;
    h.Parse(doc.c_str());
    for (int step = 0; step < 6; ++step) {
      const CString before = h.text;
      const int len = h.text.GetLength();
      if (rng() % 2) {
        const int at = static_cast<int>(rng() % (len + 1));
        if (splitsCommentEnd(h.text, at)) continue;
        h.Insert(at, rng() % 2 ? L"\"" : L"'");
      } else {
        std::vector<int> quotes;
        for (int i = 0; i < len; ++i)
          if ((h.text[i] == L'"' || h.text[i] == L'\'') && !splitsCommentEnd(h.text, i)) quotes.push_back(i);
        if (quotes.empty()) continue;
        const int at = quotes[rng() % quotes.size()];
        h.Delete(at, at + 1);
      }
      if (::testing::Test::HasFatalFailure()) return;
      MarkupHarness fresh;
      fresh.Parse(h.text.GetString());
      ASSERT_EQ(TagDump(h.parser, h.root, true), TagDump(fresh.parser, fresh.root, true))
          << "round " << round << " step " << step << ", from\n"
          << before.ToUtf8() << "\nto\n"
          << h.text.ToUtf8();
    }
  }
}

std::wstring Elements(int from, int to) {
  std::wstring s;
  for (int i = from; i < to; ++i) s += L"<n" + std::to_wstring(i) + L"/>";
  return s;
}

TEST(XmlOutlineParserTest, AtMost512BlockTypes) {
  // 3 language types and 509 names fill the array.
  const std::wstring full = Elements(0, 509);
  const std::wstring text = full + L"<new>x</new><n0>y</n0>";
  {
    MarkupHarness h;
    h.Parse(text.c_str());
    EXPECT_EQ(h.parser.m_arrBlockTypes.GetSize(), 512);
    EXPECT_EQ(h.root.GetChildCount(), 510);  // nothing for <new>
    EXPECT_EQ(h.root.GetChild(509)->m_strReplace, L"<n0>");
    EXPECT_EQ(h.root.GetChild(509)->m_nBlockType, 3);
  }
  {
    // Parsed without a tree, nothing can be known to be free.
    CXmlOutlineParser p;
    ApplyDefinition(p, L"markup.xml");
    p.SetXmlMode(TRUE);
    CObList nodes;
    p.ParseRange(full.c_str(), 0, static_cast<int>(full.size()) - 1, nodes);
    while (!nodes.IsEmpty()) delete static_cast<CTsrOutlineNode*>(nodes.RemoveHead());
    const CString other(L"<new>x</new><n0>y</n0>");
    p.ParseRange(other, 0, other.GetLength() - 1, nodes);
    ASSERT_EQ(nodes.GetCount(), 1);
    EXPECT_EQ(static_cast<CTsrOutlineNode*>(nodes.GetHead())->m_strReplace, L"<n0>");
    delete static_cast<CTsrOutlineNode*>(nodes.RemoveHead());
    EXPECT_EQ(p.m_arrBlockTypes.GetSize(), 512);
  }
}

TEST(XmlOutlineParserTest, NamesLeftBehindFreeTheirTypes) {
  // Renaming an element over and over, a keystroke at a time, as a user types:
  // every name on the way is met, far more than 512.
  MarkupHarness h;
  h.Parse(L"<keep/><x>t</x>");
  const int keepType = h.root.GetChild(0)->m_nBlockType;
  std::wstring name = L"x";
  for (int i = 0; i < 700; ++i) {
    const std::wstring next = L"n" + std::to_wstring(i);
    // The start tag's name, then the end tag's.
    const int startName = 8;
    h.Delete(startName, startName + static_cast<int>(name.size()));
    for (size_t k = 0; k < next.size(); ++k) h.Insert(startName + static_cast<int>(k), next.substr(k, 1).c_str());
    const int endName = startName + static_cast<int>(next.size()) + 4;
    h.Delete(endName, endName + static_cast<int>(name.size()));
    for (size_t k = 0; k < next.size(); ++k) h.Insert(endName + static_cast<int>(k), next.substr(k, 1).c_str());
    if (::testing::Test::HasFatalFailure()) return;
    name = next;
    const std::string want = "C<keep>[0,6] C<" + std::string(name.begin(), name.end()) + ">[7," +
                             std::to_string(7 + 2 * static_cast<int>(name.size()) + 5) + "]";
    ASSERT_EQ(TagDump(h), want) << h.text.ToUtf8();
    ASSERT_LE(h.parser.m_arrBlockTypes.GetSize(), 512);
  }
  EXPECT_EQ(h.root.GetChild(0)->m_nBlockType, keepType);
  EXPECT_EQ(h.parser.GetBlockType(keepType)->m_strReplace, L"<keep>");
}

TEST(XmlOutlineParserTest, RandomEditsInTagMode) {
  std::mt19937 rng(515);
  const wchar_t* pieces[] = {L"<",    L">",   L"/", L"a",  L"b",   L"A",    L" ",    L"\"",  L"'",
                             L"<!--", L"-->", L"x", L"\n", L"<a>", L"</a>", L"<b/>", L"</B>"};
  const size_t nPieces = sizeof(pieces) / sizeof(pieces[0]);
  auto randomText = [&](int n) {
    std::wstring s;
    for (int i = 0; i < n; ++i) s += pieces[rng() % nPieces];
    return s;
  };
  for (int round = 0; round < 100; ++round) {
    MarkupHarness h;
    h.Parse(randomText(static_cast<int>(rng() % 40)).c_str());
    for (int step = 0; step < 40; ++step) {
      const int len = h.text.GetLength();
      if (len == 0 || rng() % 2) {
        h.Insert(static_cast<int>(rng() % (len + 1)), randomText(1 + static_cast<int>(rng() % 2)).c_str());
      } else {
        const int lo = static_cast<int>(rng() % len);
        h.Delete(lo, std::min(len, lo + 1 + static_cast<int>(rng() % 4)));
      }
      if (::testing::Test::HasFatalFailure()) return;
      ASSERT_EQ(TagDump(h).find('?'), std::string::npos) << TagDump(h);
    }
    // Reading the whole text again gives what a fresh parse gives; the types
    // may have been made in another order and case.
    h.ParseAll();
    MarkupHarness fresh;
    fresh.Parse(h.text.GetString());
    EXPECT_EQ(TagDump(h.parser, h.root, true), TagDump(fresh.parser, fresh.root, true)) << h.text.ToUtf8();
  }
}

TEST(XmlOutlineParserTest, AMillionLevelsOfNesting) {
  constexpr int kDepth = 1000000;
  std::wstring text;
  text.reserve(7 * kDepth);
  for (int i = 0; i < kDepth; ++i) text += L"<a>";
  for (int i = 0; i < kDepth; ++i) text += L"</a>";
  MarkupHarness h;
  h.Parse(text.c_str());
  EXPECT_EQ(h.root.CountNodes(TRUE), kDepth);
  ASSERT_EQ(h.root.GetChildCount(), 1);
  // Typing into the innermost element re-reads only that one.
  h.Insert(3 * kDepth, L"x");
  EXPECT_EQ(h.root.CountNodes(TRUE), kDepth);
}

}  // namespace
