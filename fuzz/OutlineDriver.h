// Drives an outline parser over a text and a run of edits taken from the input,
// the way the control does around its edits, and checks the tree after each:
// sound, inside the text, and at the end the same as a fresh parse gives.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "fuzz/FuzzSupport.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineNode.h"
#include "outline/TsrOutlineParser.h"
#include "platform/base/Resources.h"
#include "tests/support/OutlineTreeCheck.h"

namespace tsr::fuzz {

// What a language definition leaves in the parser, taken once per process.
struct OutlineConfig {
  struct Type {
    CString open, close, replace;
    BOOL nested, ignore;
    CStringList keywords;
  };
  std::vector<CString> escapes;
  std::vector<std::unique_ptr<Type>> types;
  CString delimiters;
  BOOL caseSensitive = TRUE;
  BOOL wholeWords = FALSE;

  void ApplyTo(CTsrOutlineParser& parser) const {
    parser.RemoveAllBlockTypes();
    for (const auto& e : escapes) parser.AddEscapeSequence(e);
    for (const auto& t : types) parser.AddBlockType(t->open, t->close, t->replace, t->nested, t->ignore, &t->keywords);
    parser.m_strDelimiters = delimiters;
    parser.m_bCaseSensitive = caseSensitive;
    parser.m_bWholeWords = wholeWords;
  }
};

class DefinitionReader : public CTsrEditCtrl {
public:
  DefinitionReader() { m_pOutlineParser = new CTsrOutlineParser; }
};

inline const std::vector<OutlineConfig>& BuiltInConfigs() {
  static const std::vector<OutlineConfig> configs = [] {
    std::vector<OutlineConfig> out;
    for (const wchar_t* name : {L"cpp.xml", L"cs.xml", L"JScript.xml", L"markup.xml", L"PowerShell.xml", L"Python.xml",
                                L"sql.xml", L"VBScript.xml", L"web.xml"}) {
      DefinitionReader ctrl;
      FUZZ_CHECK(ctrl.LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(name, RT_RCDATA)), "a built-in definition");
      const CTsrOutlineParser& p = *ctrl.GetOutlineParser();
      OutlineConfig c;
      for (POSITION pos = p.m_lstEscapeSequences.GetHeadPosition(); pos;)
        c.escapes.push_back(p.m_lstEscapeSequences.GetNext(pos));
      for (INT_PTR i = 0; i < p.m_arrBlockTypes.GetSize(); ++i) {
        const BlockType* t = p.m_arrBlockTypes[i];
        auto type = std::make_unique<OutlineConfig::Type>();
        type->open = t->m_strOpen;
        type->close = t->m_strClose;
        type->replace = t->m_strReplace;
        type->nested = t->m_bNested;
        type->ignore = t->m_bIgnore;
        type->keywords.AddTail(const_cast<CStringList*>(&t->m_lstKeywords));
        c.types.push_back(std::move(type));
      }
      c.delimiters = p.m_strDelimiters;
      c.caseSensitive = p.m_bCaseSensitive;
      c.wholeWords = p.m_bWholeWords;
      out.push_back(std::move(c));
    }
    return out;
  }();
  return configs;
}

// The block types: the defaults, a built-in language's, or a few made from the
// input itself (any markers, nesting and masking).
inline void Configure(CTsrOutlineParser& parser, Bytes& in) {
  const unsigned choice = in.Byte() % 12;
  if (choice == 0) return parser.SetDefaultBlockTypes();
  if (choice <= 9) return BuiltInConfigs()[choice - 1].ApplyTo(parser);
  parser.RemoveAllBlockTypes();
  const unsigned flags = in.Byte();
  parser.m_bCaseSensitive = (flags & 1) != 0;
  parser.m_bWholeWords = (flags & 2) != 0;
  parser.m_strDelimiters = L" \t\r\n;,.(){}[]<>=+-*/\"'";
  if (flags & 4) parser.AddEscapeSequence(CString(TextOf(in.Run(3))));
  const unsigned nTypes = 1 + in.Byte() % 4;
  for (unsigned i = 0; i < nTypes; ++i) {
    const unsigned bits = in.Byte();
    const CString open(TextOf(in.Run(4)));
    const CString close = (bits & 4) ? CString(L"\n") : CString(TextOf(in.Run(4)));
    CStringList keywords;
    if (bits & 8) keywords.AddTail(CString(TextOf(in.Run(6))));
    parser.AddBlockType(open, close, L"...", (bits & 1) != 0, (bits & 2) != 0, &keywords);
  }
}

// The tree as text. Types made by the tag-aware parser may come in another
// order and case from one parse to another, so they are told by their text.
inline std::string Dump(const CTsrOutlineNode& node, bool bByText) {
  std::string out;
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const CTsrOutlineNode* c = node.GetChild(i);
    out += c->m_nKind == TSR_OUTLINE_COMPLETE ? 'C' : c->m_nKind == TSR_OUTLINE_START_FRAGMENT ? 'S' : 'E';
    if (bByText) {
      CString replace = c->m_strReplace;
      replace.MakeLower();
      out += replace.ToUtf8();
    } else {
      out += std::to_string(c->m_nBlockType);
    }
    out += "[" + std::to_string(c->m_nStart) + "," + std::to_string(c->m_nEnd) + "," +
           std::to_string(c->m_nNameOffset) + "]";
    if (c->GetChildCount()) out += "(" + Dump(*c, bByText) + ")";
    out += ' ';
  }
  return out;
}

template <class Parser>
struct OutlineRun {
  CString text;
  CTsrOutlineNode root;
  Parser& parser;

  explicit OutlineRun(Parser& p) : parser(p) {}

  void Check(TSR_EDIT_OUTLINE_CHANGES& changes, const char* what) {
    const std::string problem = outline_test::TreeProblem(root);
    FUZZ_CHECK(problem.empty(), std::string(what) + ": " + problem + "\n" + Dump(root, false));
    const int n = root.GetChildCount();
    FUZZ_CHECK(n == 0 || root.GetChild(n - 1)->m_nEnd < std::max(text.GetLength(), 1),
               std::string(what) + ": a block ends beyond the text\n" + Dump(root, false) + "\n" + text.ToUtf8());
    for (POSITION pos = changes.m_lstAdded.GetHeadPosition(); pos;) {
      auto* p = static_cast<CTsrOutlineNode*>(changes.m_lstAdded.GetNext(pos));
      FUZZ_CHECK(!changes.IsRemovedNode(p), std::string(what) + ": a node both added and removed");
    }
  }
  void ParseAll() {
    TSR_EDIT_OUTLINE_CHANGES changes(0, text.GetLength());
    parser.UpdateOutlining(text, 0, text.GetLength(), &root, &changes);
    Check(changes, "whole parse");
  }
  void Insert(int at, const CString& s) {
    // Not CString::Insert, which stops at a zero character.
    std::wstring t = text.str();
    t.insert(static_cast<size_t>(at), s.str());
    text = CString(std::move(t));
    root.OnInsertText(at, s.GetLength());
    TSR_EDIT_OUTLINE_CHANGES changes(at, at + s.GetLength() + 1);
    parser.UpdateOutlining(text, at, s.GetLength(), &root, &changes);
    Check(changes, "insertion");
  }
  void Delete(int lo, int hi) {
    TSR_EDIT_OUTLINE_CHANGES changes(lo, hi + 1);
    root.RemoveNodesInRange(lo, hi, &changes);
    root.OnDeleteText(lo, hi);
    text.Delete(lo, hi - lo);
    parser.UpdateOutlining(text, lo, 0, &root, &changes);
    Check(changes, "deletion");
  }
  void Collapse(unsigned bits) {
    CObList all;
    root.GetAllNodes(all, TRUE);
    unsigned k = 0;
    for (POSITION pos = all.GetHeadPosition(); pos; ++k)
      static_cast<CTsrOutlineNode*>(all.GetNext(pos))->SetCollapsed((bits >> (k % 8)) & 1);
  }

  // The edits: insertions of runs of the input, deletions, collapses and whole
  // parses, the text kept short enough for many runs a second.
  void Edit(Bytes& in) {
    constexpr int kMaxText = 2000;
    Insert(0, CString(TextOf(in.Run(255))));
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
      const unsigned op = in.Byte();
      const int len = text.GetLength();
      const int at = static_cast<int>(in.Word() % static_cast<unsigned>(len + 1));
      switch (op % 5) {
        case 0:
        case 1: {
          const CString s(TextOf(in.Run(op % 5 == 0 ? 1 : 32)));
          if (len + s.GetLength() <= kMaxText) Insert(at, s);
          break;
        }
        case 2: {
          const int hi = std::min(len, at + 1 + static_cast<int>(in.Byte() % 16));
          if (at < hi) Delete(at, hi);
          break;
        }
        case 3: Collapse(in.Byte()); break;
        default: ParseAll(); break;
      }
    }
  }
};

}  // namespace tsr::fuzz
