// The edit control on a real display, coloured by the definition a file's
// extension chooses: keywords, comments and strings show their colours where
// those words stand.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/LanguageManager.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/base/Resources.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

// One word to check; the test looks for its text with CString::Find, so only its first occurrence
// in the file counts, and the label is printed beside each failure.
struct Word {
  const wchar_t* text;  // found at its first place in the file
  const char* what;
};

// One file to paint. The extension picks the colour definition, and the name suffixes the test and
// the screenshot file. The words must be listed as keyword, comment and string, exactly three,
// since the colours are compared pairwise at the end.
struct FileCase {
  const char* name;
  const wchar_t* extension;
  const wchar_t* text;
  std::vector<Word> words;
};

using gui::ScreenColor;

class GuiEditPaint : public ::testing::TestWithParam<FileCase> {};

TEST_P(GuiEditPaint, KeywordCommentAndStringColoursShowWhereTheWordsAre) {
  const FileCase& c = GetParam();
  CWnd frame;
  CTsrEditCtrl edit;
  CFont font;
  ASSERT_EQ(gui::MakeEditWindow(frame, edit, font, L"paint", CRect(40, 40, 640, 440)), "");
  edit.SetLineNumbersMargin(TRUE, 30);

  CLanguageManager languages;
  languages.LoadLanguages();
  CString strResource;
  // The extension maps to a resource name, read as UTF-16 RT_RCDATA and loaded as the control's
  // XML colour settings before any text is set.
  ASSERT_TRUE(languages.m_mapExtensions.Lookup(c.extension, strResource));
  ASSERT_TRUE(edit.LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(strResource, RT_RCDATA)));
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
  frame.ShowWindow(SW_SHOW);
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");

  // One screenshot, taken after the window is shown, serves every word, so all words must be
  // visible in the first screenful.
  cairo_surface_t* shot = gui::ScreenShot();
  ASSERT_NE(shot, nullptr);
  const CString strText = edit.GetText();
  std::vector<COLORREF> seen;
  for (const Word& word : c.words) {
    const int nOffset = strText.Find(word.text);
    ASSERT_GE(nOffset, 0) << word.what;
    // The colour the model gives the word's first character; a walk takes
    // its offsets in ascending order, so each word gets one of its own.
    CTsrEditColorWalk walk(edit, 0, strText.GetLength() - 1);
    COLORREF clrText = 0;
    COLORREF clrBack = 0;
    for (int i = 0; i <= nOffset; ++i) walk.GetColor(i, strText[i], clrText, clrBack);
    EXPECT_NE(clrText, edit.GetEditTextColor()) << word.what << " has a colour of its own";
    CPoint ptStart;
    CPoint ptEnd;
    edit.OffsetToPoint(nOffset, ptStart);
    // The point after the last character closes the word's rectangle, one line tall; this holds
    // only for a word that stays on a single row.
    edit.OffsetToPoint(nOffset + static_cast<int>(std::wcslen(word.text)), ptEnd);
    CRect rectWord(ptStart.x, ptStart.y, ptEnd.x, ptStart.y + edit.GetLineHeight());
    edit.ClientToScreen(&rectWord);
    int nInk = 0;
    for (int y = rectWord.top; y < rectWord.bottom; ++y)
      for (int x = rectWord.left; x < rectWord.right; ++x)
        if (ScreenColor(shot, x, y) == clrText) ++nInk;
    EXPECT_GT(nInk, 3) << word.what << " does not show its colour where it stands";
    seen.push_back(clrText);
  }
  CRect rectFrame;
  frame.GetWindowRect(&rectFrame);
  const std::string path = gui::OutputDir() + "/edit-paint-" + c.name + ".png";
  EXPECT_TRUE(gui::SaveCrop(shot, rectFrame, path));
  std::printf("screenshot: %s\n", path.c_str());
  cairo_surface_destroy(shot);
  // Keyword, comment and string are told apart by colour.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  frame.DestroyWindow();
}

// The parameter's name becomes the test's suffix, for example
// Files/GuiEditPaint.KeywordCommentAndStringColoursShowWhereTheWordsAre/c.
INSTANTIATE_TEST_SUITE_P(
    Files, GuiEditPaint,
    ::testing::Values(FileCase{"c",
                               L"c",
                               L"#include <stdio.h>\n\n/* Says hello. */\nint main(void) {\n"
                               L"  printf(\"hello, world\");\n  return 0;\n}\n",
                               {{L"return", "the keyword"}, {L"Says", "the comment"}, {L"hello,", "the string"}}},
                      FileCase{
                          "ps1",
                          L"ps1",
                          L"# Removes old logs.\nparam([int]$Days = 14)\n"
                          L"foreach ($f in Get-ChildItem) {\n  Write-Output \"old file\"\n}\n",
                          {{L"foreach", "the keyword"}, {L"Removes", "the comment"}, {L"old file", "the string"}}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
