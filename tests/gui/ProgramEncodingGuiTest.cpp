// Encodings in the real program on a virtual display: UTF-8 text without a
// mark shows as the letters it holds; bytes a marked file cannot decode show
// as replacement glyphs and are saved back as they were. What the program
// shows is read from its test report; a screenshot is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/gui/GuiTestUtil.h"

namespace {

namespace fs = std::filesystem;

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

// A UTF-8 file with its mark and bytes that are not UTF-8 (the bytes
// 0xFF 0xFE and a stray continuation byte) shows a replacement glyph for each;
// copied, they reach the desktop as U+FFFD; a Find from them opens with the
// program answering; a character typed at the start and saved leaves them in
// the file as they were.
TEST_F(ProgramEncodingGuiTest, BytesAUtf8FileCannotReadShowAsReplacementGlyphsAndAreSavedBackAsTheyWere) {
  const fs::path file = temp.Path() / "bad" / "bad.ps1";
  const std::string bytes = "\xEF\xBB\xBF ok \xC3\xA9\n# a \xFF\xFE b \x81";
  ASSERT_EQ(OpenOne(file, bytes, pid, window), "");
  const std::string shown = "# a \xEF\xBF\xBD\xEF\xBF\xBD b \xEF\xBF\xBD";
  EXPECT_TRUE(ReportLineIs("text end: ", [&](const std::string& t) { return t == shown; })) << ReportLine("text end: ");
  EXPECT_TRUE(Screenshot("encoding-undecodable-bytes.png"));

  ASSERT_TRUE(gui::ClickAt(Edit().rect));
  ASSERT_TRUE(Keys(window, {"ctrl+End", "shift+Home", "ctrl+c"}));
  std::string copied;
  EXPECT_TRUE(gui::Eventually(
      [&] {
        copied = gui::Run({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).out;
        return copied == shown;
      },
      gui::kProgramPatienceMs))
      << copied;

  // The dialog takes the selection as its find text.
  ASSERT_TRUE(Keys(window, {"ctrl+f"}));
  std::string dialog;
  ASSERT_TRUE(gui::Eventually([&] { return !(dialog = OtherWindow(pid, window)).empty(); }, gui::kProgramPatienceMs))
      << "the Find dialog";
  EXPECT_TRUE(gui::SaveScreen("encoding-undecodable-find.png"));
  ASSERT_TRUE(Keys(dialog, {"Escape"}));
  EXPECT_TRUE(gui::Eventually([&] { return OtherWindow(pid, window).empty(); }, gui::kProgramPatienceMs))
      << "the dialog is gone";

  ASSERT_TRUE(Keys(window, {"ctrl+Home", "z"}));
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[bad.ps1 *]"; })) << ReportLine("tabs: ");
  ASSERT_TRUE(Keys(window, {"ctrl+s"}));
  ASSERT_TRUE(ReportLineIs("tabs: ", [](const std::string& t) { return t == "[bad.ps1]"; })) << ReportLine("tabs: ");
  EXPECT_EQ(gui::ReadFile(file), "\xEF\xBB\xBFz ok \xC3\xA9\n# a \xFF\xFE b \x81");
}

}  // namespace
