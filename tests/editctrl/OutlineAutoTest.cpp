// The outline tree kept by the parser while the text is edited.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

#include "outline/TsrOutlineParser.h"
#include "platform/base/Resources.h"
#include "tests/editctrl/OutlineCtrlTestSupport.h"

namespace {

using outline_ctrl_test::OutlineStateProblem;
using outline_ctrl_test::RecountHiddenRows;

// Counts its runs and notes the blocks in the tree when each run starts.
class CCountingParser : public CTsrOutlineParser {
public:
  void UpdateOutlining(const TextView& strText, int nOffset, int nCount, CTsrOutlineNode* pRoot,
                       TSR_EDIT_OUTLINE_CHANGES* pChanges) override {
    ++m_nRuns;
    CObList lstNodes;
    pRoot->GetAllNodes(lstNodes, TRUE);
    m_treeAtRun = outline_test::RangesOf(lstNodes);
    CTsrOutlineParser::UpdateOutlining(strText, nOffset, nCount, pRoot, pChanges);
  }
  int m_nRuns = 0;
  outline_test::Ranges m_treeAtRun;
};

class CAutoOutlineCtrl : public CTestEditCtrl {
public:
  CTsrOutlineParser* CreateOutlineParser() const override { return new CCountingParser; }
  CCountingParser& Parser() { return *static_cast<CCountingParser*>(GetOutlineParser()); }
};

class OutlineAutoTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    m_pEdit.reset();
    auto pEdit = std::make_unique<CAutoOutlineCtrl>();
    ASSERT_TRUE(pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1001));
    m_pAuto = pEdit.get();
    m_pEdit = std::move(pEdit);
    m_pAuto->GetOutlineParser()->SetDefaultBlockTypes();
    m_pAuto->SetOutlineOnTheFly(TRUE);
    m_pAuto->EnableOutlining(TRUE);
    m_pAuto->SetAutoOutlining(TRUE);
  }

  // The text, parsed as a whole; the run count starts again from 0.
  void Load(const wchar_t* pszText) {
    m_pAuto->StopOutlining();
    m_pAuto->SetAutoOutlining(TRUE);
    SetText(pszText);
    m_pAuto->UpdateOutliningRange(-1, -1);
    m_pAuto->Parser().m_nRuns = 0;
  }

  outline_test::Ranges Tree() {
    CObList lstNodes;
    m_pAuto->GetOutlineRoot().GetAllNodes(lstNodes, TRUE);
    return outline_test::RangesOf(lstNodes);
  }

  std::vector<int> AllOffsets() const {
    std::vector<int> v;
    for (int i = 0; i <= Text().GetLength(); ++i) v.push_back(i);
    return v;
  }

  CAutoOutlineCtrl* m_pAuto = nullptr;
};

TEST_F(OutlineAutoTest, OnlyACharacterOfSomeMarkerRunsTheParser) {
  // The block takes the blank in front of its '{': it starts at 7.
  const wchar_t* pszText = L"int f() {\n\ta = 1;\n}\nz";
  struct Case {
    const char* pszName;
    int nAt;
    const wchar_t* pszInsert;  // typed one by one when a single character; null: DeleteChar
    int nRuns;
  };
  const Case cases[] = {
      {"a letter", 4, L"x", 0},
      {"a blank", 0, L" ", 0},
      {"an opening brace", 4, L"{", 1},
      {"a double quote", 12, L"\"", 1},
      {"a slash", 20, L"/", 1},
      {"a line feed", 12, L"\n", 1},
      {"deleting a letter", 11, nullptr, 1},
      {"two letters at once", 4, L"xy", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Load(pszText);
    ASSERT_EQ(Tree(), (outline_test::Ranges{{7, 18}}));
    m_pAuto->SetCaret(c.nAt, FALSE, FALSE);
    if (c.pszInsert == nullptr) ASSERT_TRUE(m_pAuto->DeleteChar(FALSE));
    else if (wcslen(c.pszInsert) == 1) ASSERT_TRUE(m_pAuto->InsertChar(c.pszInsert[0], FALSE));
    else ASSERT_TRUE(m_pAuto->InsertText(c.pszInsert, c.nAt, FALSE));
    EXPECT_EQ(m_pAuto->Parser().m_nRuns, c.nRuns);
    // Parsed again or only shifted, the block still ends at its '}'.
    const CTsrOutlineNode* pBlock = m_pAuto->GetOutlineRoot().FindInnermostBlockAt(Text().Find(L'}'));
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->m_nEnd, Text().Find(L'}'));
    EXPECT_EQ(OutlineStateProblem(*m_pAuto, AllOffsets()), "");
  }
}

TEST_F(OutlineAutoTest, TheParserRunsOnlyWithEverySwitchOn) {
  struct Case {
    const char* pszName;
    BOOL bOutlining, bAuto, bOnTheFly;
    int nRuns;
  };
  const Case cases[] = {
      {"all on", TRUE, TRUE, TRUE, 1},
      {"outlining off", FALSE, TRUE, TRUE, 0},
      {"automatic outlining off", TRUE, FALSE, TRUE, 0},
      {"outline on the fly off", TRUE, TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Load(L"a {\n}\n");
    m_pAuto->EnableOutlining(c.bOutlining);
    m_pAuto->SetAutoOutlining(c.bAuto);
    m_pAuto->SetOutlineOnTheFly(c.bOnTheFly);
    m_pAuto->SetCaret(0, FALSE, FALSE);
    ASSERT_TRUE(m_pAuto->InsertChar(L'{', FALSE));
    EXPECT_EQ(m_pAuto->Parser().m_nRuns, c.nRuns);
    m_pAuto->SetOutlineOnTheFly(TRUE);
    m_pAuto->EnableOutlining(TRUE);
  }
  // Ranges that do not lie inside the text are ignored.
  Load(L"a {\n}\n");
  m_pAuto->UpdateAutoOutlining(-1, 1);
  m_pAuto->UpdateAutoOutlining(2, 10);
  m_pAuto->UpdateAutoOutlining(2, -1);
  EXPECT_EQ(m_pAuto->Parser().m_nRuns, 0);
}

TEST_F(OutlineAutoTest, OverwritingAMarkerReadsTheBlocksAgain) {
  struct Case {
    const char* pszName;
    wchar_t chOld;  // the character overwritten, found in the text
    wchar_t chNew;
    int nRuns;
    outline_test::Ranges tree;
  };
  // "f() {\n\ty;\n}\n": the block from 3 to 10.
  const Case cases[] = {
      {"a brace by a letter: the block goes, its close is left over", L'{', L'x', 1, {{10, 10}}},
      {"a letter by a letter", L'y', L'z', 0, {{3, 10}}},
      {"a letter by a brace: it takes the close", L'y', L'{', 1, {{3, 4}, {7, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Load(L"f() {\n\ty;\n}\n");
    ASSERT_EQ(Tree(), (outline_test::Ranges{{3, 10}}));
    m_pAuto->SetOverwriteMode(TRUE);
    m_pAuto->SetCaret(Text().Find(c.chOld), FALSE, FALSE);
    ASSERT_TRUE(m_pAuto->InsertChar(c.chNew, FALSE));
    m_pAuto->SetOverwriteMode(FALSE);
    EXPECT_EQ(m_pAuto->Parser().m_nRuns, c.nRuns);
    EXPECT_EQ(Tree(), c.tree);
    EXPECT_EQ(OutlineStateProblem(*m_pAuto, AllOffsets()), "");
  }
}

TEST_F(OutlineAutoTest, ABlockCutToItsLastCharacterLeavesTheTreeBeforeTheParserReads) {
  // Deleting " {\n a;\n" leaves only the '}' of the block starting at 3.
  Load(L"f() {\n a;\n}\nz");
  ASSERT_EQ(Tree(), (outline_test::Ranges{{3, 10}}));
  ASSERT_TRUE(m_pAuto->DeleteText(3, 10));
  EXPECT_EQ(m_pAuto->Parser().m_nRuns, 1);
  EXPECT_TRUE(m_pAuto->Parser().m_treeAtRun.empty());
  EXPECT_EQ(OutlineStateProblem(*m_pAuto, AllOffsets()), "");
}

TEST_F(OutlineAutoTest, StartAutoOutliningCollapsesEveryCompleteBlock) {
  SetText(L"f() {\n if (a) {\n  b;\n }\n}\n/* c\n d */\ng() {\n x;\n}\n{ open\n");
  m_pAuto->SetAutoOutlining(FALSE);
  m_pAuto->StartAutoOutlining();
  EXPECT_TRUE(m_pAuto->IsAutoOutlining());
  CObList lstNodes;
  m_pAuto->GetOutlineRoot().GetAllNodes(lstNodes, TRUE);
  ASSERT_GE(lstNodes.GetCount(), 5);
  int nFragments = 0;
  for (POSITION pos = lstNodes.GetHeadPosition(); pos != nullptr;) {
    const auto* pNode = static_cast<CTsrOutlineNode*>(lstNodes.GetNext(pos));
    EXPECT_EQ(pNode->IsCollapsed(), pNode->IsComplete()) << "[" << pNode->m_nStart << "," << pNode->m_nEnd << "]";
    if (!pNode->IsComplete()) ++nFragments;
  }
  EXPECT_EQ(nFragments, 1);
  // f's block hides 4 line feeds, the comment 1, g's 2.
  EXPECT_EQ(m_pAuto->GetHiddenRowCount(), 7);
  EXPECT_EQ(OutlineStateProblem(*m_pAuto, AllOffsets()), "");
}

TEST_F(OutlineAutoTest, AWholeParseReplacesEveryBlockWithAnExpandedOne) {
  Load(L"f() {\n x;\n}\ng() {\n y;\n}\n");
  m_pAuto->ToggleAllOutlining();
  ASSERT_EQ(m_pAuto->GetHiddenRowCount(), 4);
  m_pAuto->UpdateOutliningRange(-1, -1);
  EXPECT_EQ(Tree(), (outline_test::Ranges{{3, 10}, {15, 22}}));
  EXPECT_EQ(m_pAuto->GetHiddenRowCount(), 0);
  EXPECT_EQ(OutlineStateProblem(*m_pAuto, AllOffsets()), "");
}

TEST_F(OutlineAutoTest, ReReadingInsideACollapsedBlockKeepsItsRowsHidden) {
  // The inner block is folded, then the outer one around it. An edit inside
  // both re-reads the inner block, which comes back expanded; its line feeds
  // stay hidden in the outer one.
  Load(L"f() {\n g() {\n  x;\n }\n y;\n}\nz");
  const int nInner = Text().Find(L"{\n  x");
  const int nOuter = Text().Find(L'{');
  CTsrOutlineNode* pInner = m_pAuto->GetOutlineRoot().FindInnermostBlockAt(nInner + 1);
  ASSERT_NE(pInner, nullptr);
  ASSERT_TRUE(m_pAuto->ToggleOutlineNode(pInner));
  CTsrOutlineNode* pOuter = m_pAuto->GetOutlineRoot().FindInnermostBlockAt(nOuter + 1);
  ASSERT_NE(pOuter, nullptr);
  ASSERT_TRUE(m_pAuto->ToggleOutlineNode(pOuter));
  ASSERT_EQ(m_pAuto->GetHiddenRowCount(), 5);

  ASSERT_TRUE(m_pAuto->InsertText(L"\"q\"", Text().Find(L"x;"), FALSE));
  EXPECT_GE(m_pAuto->Parser().m_nRuns, 1);
  EXPECT_EQ(m_pAuto->GetHiddenRowCount(), 5);
  EXPECT_EQ(m_pAuto->GetHiddenRowCount(), RecountHiddenRows(*m_pAuto));
  EXPECT_EQ(OutlineStateProblem(*m_pAuto, AllOffsets()), "");
}

// Runs fn on a thread with a call stack of the given size, so that a walk that
// recurses once per nesting level overflows it at a nesting a test can afford.
void RunOnSmallStack(size_t nStackBytes, const std::function<void()>& fn) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, nStackBytes), 0);
  pthread_t thread;
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Blocks nested as deep as the text goes: every walk over the tree and over
// the collapsed blocks keeps its own stack, so none runs out of the call stack.
// A walk that recursed per level would need several times the stack given.
TEST_F(OutlineAutoTest, DeepNestingLeavesTheCallStackAlone) {
  const int n = 10000;
  std::wstring text;
  for (int i = 0; i < n; ++i) text += L"{\n";
  for (int i = 0; i < n; ++i) text += L"}\n";
  RunOnSmallStack(128 * 1024, [&] {
    Load(text.c_str());
    ASSERT_EQ(m_pAuto->GetOutlineRoot().CountNodes(TRUE), n);

    m_pAuto->SetCaret(2 * n, FALSE, FALSE);
    ASSERT_TRUE(m_pAuto->InsertChar(L'{', FALSE));
    EXPECT_GE(m_pAuto->Parser().m_nRuns, 1);
    ASSERT_TRUE(m_pAuto->ToggleOutlineAtOffset(2 * n));
    EXPECT_NE(m_pAuto->FindCollapsedBlockAt(2 * n), nullptr);
    ASSERT_TRUE(m_pAuto->InsertText(L"x", 0, FALSE));
    m_pAuto->ToggleAllOutlining();
    m_pAuto->ToggleAllOutlining();
    m_pAuto->ScrollText(SB_VERT, SB_BOTTOM, 0);
    m_pAuto->SetCaret(m_pAuto->GetTextLength(), TRUE, TRUE);
    ASSERT_TRUE(m_pAuto->DeleteText(0, 1, FALSE));
    EXPECT_TRUE(m_pAuto->Undo(TRUE, TRUE));
    m_pAuto->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(m_pAuto->GetHiddenRowCount(), RecountHiddenRows(*m_pAuto));
  });
}

// Help text and comments of a script hold quotes that open no string: each
// function of the script is a block of its own.
TEST_F(OutlineAutoTest, PowerShellCommentsHideTheirQuotesFromTheOutline) {
  ASSERT_TRUE(m_pAuto->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"PowerShell.xml", RT_RCDATA)));
  const wchar_t* pszScript =
      L"<#\n"
      L".Synopsis\n"
      L"Activates a \"virtual environment\" for this session; \"deactivate\n"
      L"ends it.\n"
      L"#>\n"
      L"param([string]$Prompt)\n"
      L"\n"
      L"function global:deactivate ([switch]$NonDestructive) {\n"
      L"    # Puts back the old prompt (a \"function:\" drive item)\n"
      L"    if (Test-Path function:_OLD_PROMPT) {\n"
      L"        Copy-Item function:_OLD_PROMPT function:prompt\n"
      L"    }\n"
      L"}\n"
      L"\n"
      L"function Get-Config {\n"
      L"    # Reads the lines of 'key = value', as a 12\" ruler would measure them\n"
      L"    $config = @{}\n"
      L"    return $config\n"
      L"}\n"
      L"\n"
      L"function Set-Prompt {\n"
      L"    Write-Host \"ready # not a comment\"\n"
      L"}\n"
      L"\n"
      L"function Get-Root {\n"
      L"    <# Where's the \"root\"? #> return $PSScriptRoot\n"
      L"}\n";
  Load(pszScript);
  // The row each outermost block opens on.
  const CString text = Text();
  std::vector<std::wstring> rows;
  CTsrOutlineNode& root = m_pAuto->GetOutlineRoot();
  for (int i = 0; i < root.GetChildCount(); ++i) {
    const int nRowStart = m_pAuto->GetRowStart(root.GetChild(i)->m_nStart, FALSE);
    rows.push_back(text.Mid(nRowStart, text.Find(L'\n', nRowStart) - nRowStart).str());
  }
  EXPECT_EQ(rows,
            (std::vector<std::wstring>{L"function global:deactivate ([switch]$NonDestructive) {",
                                       L"function Get-Config {", L"function Set-Prompt {", L"function Get-Root {"}));
}

}  // namespace
