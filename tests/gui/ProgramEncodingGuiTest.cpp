// Files without a byte-order mark in the real program on a virtual display:
// UTF-8 text shows as the letters it holds. What the program shows is read
// from its test report; a screenshot is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/gui/GuiTestUtil.h"

namespace {

class ProgramEncodingGuiTest : public ::testing::Test, protected gui::ProgramWorld {
protected:
  ProgramEncodingGuiTest() : gui::ProgramWorld("tsr-encodinggui") {}

  pid_t pid = 0;
  std::string window;
};

TEST_F(ProgramEncodingGuiTest, AUtf8FileWithoutAMarkShowsItsLetters) {
  ASSERT_EQ(OpenOne(temp.Path() / "hello.ps1", "Write-Host 1\n# h\xC3\xA9llo\n", pid, window), "");
  EXPECT_TRUE(ReportLineIs("text end: ", [](const std::string& t) { return t == "# h\xC3\xA9llo"; }))
      << ReportLine("text end: ");
  EXPECT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[hello.ps1]"; })) << ReportLine("tabs: ");
  EXPECT_TRUE(Screenshot("encoding-utf8-without-mark.png"));
}

}  // namespace
