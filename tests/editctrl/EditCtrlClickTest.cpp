// A click one pixel into the place of an offset finds that offset: on rows
// with tabs, with characters of every width, scrolled sideways or not, and
// beside collapsed blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "outline/TsrOutlineParser.h"
#include "platform/base/CodePage.h"
#include "tests/support/EditCtrlClicks.h"
#include "tests/support/EditCtrlFixture.h"

namespace {

CString ReadSource(const char* pszRelative) {
  const char* pszRoot = std::getenv("TSR_SOURCE_DIR");
  std::ifstream in(std::string(pszRoot ? pszRoot : ".") + "/" + pszRelative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return CString(tsr::Utf8ToWide(ss.str()).c_str());
}

class EditCtrlClickTest : public EditCtrlTest {
protected:
  // The clicks over the whole text, a view at a time, at each sideways scroll.
  void CheckEveryView(std::initializer_list<int> columns) {
    const int nRows = TextRect().Height() / LineHeight();
    const int nLast = m_pEdit->OffsetToRow(m_pEdit->GetTextLength(), TRUE, TRUE);
    for (int nColumn : columns) {
      m_pEdit->ScrollText(SB_HORZ, SB_THUMBPOSITION, nColumn);
      for (int nRow = 0; nRow <= nLast; nRow += nRows) {
        m_pEdit->ScrollText(SB_VERT, SB_THUMBPOSITION, nRow);
        ASSERT_EQ(FirstMisplacedClick(*m_pEdit), "") << "column " << nColumn << ", row " << nRow;
      }
      m_pEdit->ScrollText(SB_VERT, SB_TOP, 0);
    }
  }
};

// The rows where a click used to find the character before the one drawn there.
TEST_F(EditCtrlClickTest, ClicksFindTheCharacterDrawnThere) {
  struct Case {
    const char* name;
    CString text;
    int nColumn;
  };
  const Case cases[] = {
      {"the end of a row scrolled sideways", CString(L"  t.plan(1);\n") + CString(L'x', 300), 4},
      {"a character after a tab", L"OPERATOR\tx", 0},
      {"tabs after a word", L"#define _IOLBF 1\t\t/* Line buffered.  */", 0},
      {"wide and narrow letters", L"WWWiiiWWW\tiii\u00E9\u4E2D\u6587x", 0},
      {"an empty row between rows", L"ab\n\ncd", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    m_pEdit->ScrollText(SB_HORZ, SB_THUMBPOSITION, c.nColumn);
    EXPECT_EQ(FirstMisplacedClick(*m_pEdit), "");
    m_pEdit->ScrollText(SB_HORZ, SB_THUMBPOSITION, 0);
  }
}

TEST_F(EditCtrlClickTest, ClicksOverSourceFilesWithTabsAndOtherScripts) {
  for (const char* file : {"tests/editctrl/data/tabs-and-scripts.txt", "Makefile"}) {
    SCOPED_TRACE(file);
    const CString text = ReadSource(file);
    ASSERT_GT(text.GetLength(), 100) << "set TSR_SOURCE_DIR to the source folder";
    SetText(text);
    CheckEveryView({0, 17});
    if (HasFatalFailure()) return;
  }
}

TEST_F(EditCtrlClickTest, ClicksBesideCollapsedBlocks) {
  SetText(ReadSource("tests/editctrl/data/tabs-and-scripts.txt"));
  m_pEdit->GetOutlineParser()->SetDefaultBlockTypes();
  m_pEdit->SetOutlineOnTheFly(TRUE);
  m_pEdit->EnableOutlining(TRUE);
  m_pEdit->StartAutoOutlining();  // every block collapsed
  ASSERT_GT(m_pEdit->GetOutlineRoot().GetChildCount(), 0);
  ASSERT_GT(m_pEdit->GetHiddenRowCount(), 0);
  CheckEveryView({0, 3});
}

}  // namespace
