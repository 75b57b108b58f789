// Printing to a PDF file: pages drawn on a printer DC come out as pages of a
// file that a PDF reader opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/base/Launch.h"
#include "platform/framework/PrintInfo.h"
#include "platform/ui/Ui.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs the program named by argv[0] and waits for it. A failed start or a non-zero exit is
// reported with the program's output, and the output is returned either way.
std::string OutputOf(std::vector<CString> argv) {
  tsr::LaunchRequest r;
  r.argv = std::move(argv);
  r.wait = true;
  const tsr::LaunchResult result = tsr::Launch(r);
  EXPECT_EQ(result.status, tsr::LaunchResult::Exited);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

// What a view does for each page: draw it, and say when it was the last.
void PrintPage(CDC* dc, CPrintInfo* info, UINT lastPage) {
  CFont font;
  // 120 tenths of a point, 12 pt, sized for this DC's resolution.
  font.CreatePointFont(120, L"DejaVu Sans", dc);
  CFont* old = dc->SelectObject(&font);
  CString text;
  text.Format(L"Page %u of the test", info->m_nCurPage);
  dc->TextOut(info->m_rectDraw.left + 100, info->m_rectDraw.top + 100, text);
  dc->Rectangle(info->m_rectDraw.left + 50, info->m_rectDraw.top + 50, info->m_rectDraw.right - 50,
                info->m_rectDraw.bottom - 50);
  // The old font is put back before the local font is destroyed on return.
  dc->SelectObject(old);
  if (info->m_nCurPage == lastPage) {
    info->SetMaxPage(lastPage);
    info->m_bContinuePrinting = FALSE;
  }
}

TEST(PrintJobTest, PagesDrawnBecomeAPdfWithThatManyPages) {
  tsr::test::TempFolder dir("tsr print");
  const CString path = CString::FromUtf8((dir.Path() / "three pages.pdf").string());
  // At 100 dots per inch, 612 by 792 points gives 612/72*100 = 850 by 792/72*100 = 1100 dots.
  tsr::PrintJob job(path, 100, SIZE{612, 792});
  EXPECT_EQ(job.PageSize(), CSize(850, 1100)) << "letter paper at 100 dots per inch";
  ASSERT_TRUE(job.StartDoc(L"Test document"));
  CPrintInfo info;
  EXPECT_EQ(info.GetMaxPage(), 0xFFFFu) << "nobody knows the count before the last page";
  EXPECT_EQ(info.GetFromPage(), 1u);
  // The loop ends only when PrintPage clears m_bContinuePrinting on page 3.
  while (info.m_bContinuePrinting) {
    CDC* dc = job.StartPage();
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 100);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 850);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 1100);
    EXPECT_EQ(job.StartPage(), nullptr) << "one page at a time";
    info.m_rectDraw = job.PageRect();
    PrintPage(dc, &info, 3);
    ASSERT_TRUE(job.EndPage());
    ++info.m_nCurPage;
    // This guards against a loop that never ends if the stop is never set.
    ASSERT_LE(info.m_nCurPage, 10u);
  }
  EXPECT_EQ(info.GetMaxPage(), 3u);
  EXPECT_EQ(job.PageCount(), 3);
  ASSERT_TRUE(job.EndDoc());

  // pdfinfo is an external program run on the written file; it must be found on the path.
  const std::string pdfinfo = OutputOf({L"pdfinfo", path});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdfinfo, m, std::regex("Pages:\\s+(\\d+)"))) << pdfinfo;
  EXPECT_EQ(m[1], "3");
  // The page size is reported in the points given to the job, not in its dots.
  EXPECT_TRUE(std::regex_search(pdfinfo, std::regex("Page size:\\s+612 x 792 pts"))) << pdfinfo;
  EXPECT_TRUE(std::regex_search(pdfinfo, std::regex("Title:\\s+Test document"))) << pdfinfo;
  // With "-" as its output, pdftotext writes the text to its standard output.
  const std::string text = OutputOf({L"pdftotext", path, L"-"});
  EXPECT_NE(text.find("Page 2 of the test"), std::string::npos) << text;
}

TEST(PrintJobTest, FailuresLeaveNoFile) {
  tsr::test::TempFolder dir("tsr print");
  {
    // The folder does not exist, so StartDoc fails and every later call fails too.
    tsr::PrintJob job(CString::FromUtf8((dir.Path() / "no such folder" / "x.pdf").string()));
    EXPECT_FALSE(job.StartDoc(L"x"));
    EXPECT_EQ(job.StartPage(), nullptr);
    EXPECT_FALSE(job.EndDoc());
  }
  const auto aborted = dir.Path() / "aborted.pdf";
  {
    tsr::PrintJob job(CString::FromUtf8(aborted.string()));
    ASSERT_TRUE(job.StartDoc(L"x"));
    ASSERT_NE(job.StartPage(), nullptr);
    job.EndPage();
    // The page was ended, yet aborting still removes the file.
    job.AbortDoc();
    EXPECT_FALSE(std::filesystem::exists(aborted));
  }
  const auto unfinished = dir.Path() / "unfinished.pdf";
  {
    tsr::PrintJob job(CString::FromUtf8(unfinished.string()));
    ASSERT_TRUE(job.StartDoc(L"x"));
    // The job is destroyed with a page still open and without EndDoc.
    job.StartPage();
  }
  EXPECT_FALSE(std::filesystem::exists(unfinished)) << "a job that never ended is no document";
}

}  // namespace
