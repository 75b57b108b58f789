// The edit view's print preview on a real display: a 100-row PowerShell
// script previews its first page in colour, the preview steps to the last
// page, and once the preview is closed the view shows exactly what it showed
// before.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/LanguageManager.h"
#include "editctrl/TsrEditView.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/base/Resources.h"
#include "platform/framework/Framework.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

// A word of its own colour on the first page only, so that the pages tell
// themselves apart on screen.
constexpr COLORREF kMarked = RGB(240, 130, 0);

CString HundredRowScript() {
  CString text;
  for (int i = 0; i < 100; ++i) {
    CString row;
    if (i < 30) row.Format(L"function Get-Item%d { Marked Marked Marked Marked Marked }  # row %d\n", i, i);
    else row.Format(L"$value%d = Get-Item%d -Path \"C:\\\\temp\"  # row %d\n", i, i % 30, i);
    text += row;
  }
  return text;
}

int PixelsNear(cairo_surface_t* screen, const CRect& rect, COLORREF c) {
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const unsigned p = gui::Pixel(screen, x, y);
      if (std::abs(static_cast<int>((p >> 16) & 0xFF) - GetRValue(c)) < 50 &&
          std::abs(static_cast<int>((p >> 8) & 0xFF) - GetGValue(c)) < 50 &&
          std::abs(static_cast<int>(p & 0xFF) - GetBValue(c)) < 50)
        ++n;
    }
  return n;
}

class CGuiEditView : public CTsrEditView {};

class GuiEditPrint : public ::testing::Test {
protected:
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(40, 40, 640, 420);
    view = new CGuiEditView;
    ASSERT_TRUE(view->Create(nullptr, L"", AFX_WS_DEFAULT_VIEW, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    frame->RecalcLayout();
    edit = view->GetEditCtrl();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(font.CreatePointFont(100, L"DejaVu Sans Mono"));
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    edit->SetLineNumbersMargin(TRUE, 30);
    CLanguageManager languages;
    languages.LoadLanguages();
    CString strResource;
    ASSERT_TRUE(languages.m_mapExtensions.Lookup(L"ps1", strResource));
    ASSERT_TRUE(edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(strResource, RT_RCDATA)));
    edit->SetWordColor(L"Marked", kMarked);
    edit->SetWindowText(HundredRowScript());
    frame->ShowWindow(SW_SHOW);
    view->SetFocus();
    ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  }

  void TearDown() override {
    tsr::wx::ClosePreview();
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
  }

  // The control's client area on screen.
  CRect EditOnScreen() const {
    CRect rect;
    edit->GetClientRect(&rect);
    edit->ClientToScreen(&rect);
    return rect;
  }

  CWinApp app{L"GuiEditPrint"};
  CFrameWnd* frame = nullptr;
  CGuiEditView* view = nullptr;
  CTsrEditCtrl* edit = nullptr;
  CFont font;
};

TEST_F(GuiEditPrint, ThePreviewShowsTheFirstPageInColourStepsToTheLastAndLeavesTheViewAsItWas) {
  // Scrolled and with the caret inside: a page printed from the top must
  // not move either.
  edit->SetCaret(edit->RowToOffset(60, FALSE) + 4, TRUE, TRUE);
  ASSERT_GT(edit->GetFirstVisibleRow(), 0);
  ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  tsr::wx::SyncWithDisplay();
  const CRect rectEdit = EditOnScreen();
  // The caret's cell blinks; it is left out of the comparison.
  CPoint ptCaret = edit->GetCaretPoint();
  edit->ClientToScreen(&ptCaret);
  const CRect rectCaret(ptCaret.x - 2, ptCaret.y, ptCaret.x + 4, ptCaret.y + edit->GetLineHeight());
  cairo_surface_t* before = gui::ScreenShot();
  ASSERT_NE(before, nullptr);
  const int nFirstRow = edit->GetFirstVisibleRow();
  const int nCaret = edit->GetCurOffset();
  // The frame and the edit control's tooltip pop-up.
  const int nWindows = tsr::wx::NativeTopLevelWindows();

  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_TRUE(gui::Eventually([] { return tsr::wx::PreviewPageCount() >= 2 && tsr::wx::PreviewPageShown() == 1; }))
      << "pages " << tsr::wx::PreviewPageCount() << ", shown " << tsr::wx::PreviewPageShown();
  const int nPages = tsr::wx::PreviewPageCount();
  auto shot = [&](int nPage) {
    tsr::wx::SyncWithDisplay();
    cairo_surface_t* screen = gui::ScreenShot();
    if (screen == nullptr) return -1;
    const int w = cairo_image_surface_get_width(screen), h = cairo_image_surface_get_height(screen);
    const std::string path = gui::OutputDir() + "/gui-edit-print-preview-" + std::to_string(nPage) + ".png";
    gui::SaveCrop(screen, CRect(0, 0, w, h), path);
    std::printf("screenshot of preview page %d: %s\n", nPage, path.c_str());
    const int n = PixelsNear(screen, CRect(0, 0, w, h), kMarked);
    cairo_surface_destroy(screen);
    return n;
  };
  EXPECT_GT(shot(1), 50) << "the first page's marked words show in their colour";

  const std::string id = std::to_string(tsr::wx::PreviewWindowId());
  std::vector<gui::Step> steps = {
      {{"xdotool", "windowfocus", "--sync", id}, {}, "keyboard to the preview"},
      {{"xdotool", "mousemove", "--window", id, "360", "300", "click", "1"}, {}, "a click on the page"},
  };
  for (int nPage = 2; nPage <= nPages; ++nPage)
    steps.push_back({{"xdotool", "key", "ctrl+Next"},
                     [nPage] { return tsr::wx::PreviewPageShown() == nPage; },
                     "page " + std::to_string(nPage)});
  ASSERT_EQ(gui::Perform(steps), "");
  EXPECT_EQ(shot(nPages), 0) << "the last page holds none of them";

  tsr::wx::ClosePreview();
  ASSERT_TRUE(gui::Eventually([&] { return tsr::wx::NativeTopLevelWindows() == nWindows; }));
  EXPECT_EQ(edit->GetFirstVisibleRow(), nFirstRow);
  EXPECT_EQ(edit->GetCurOffset(), nCaret);
  ASSERT_EQ(gui::WaitShown(frame->m_hWnd), "");
  // The preview's window leaves the display in its own time: the view is
  // looked at until it shows its old picture, or the patience runs out.
  cairo_surface_t* after = nullptr;
  int nDiffering = -1;
  const bool bSame = gui::Eventually([&] {
    tsr::wx::SyncWithDisplay();
    if (after != nullptr) cairo_surface_destroy(after);
    after = gui::ScreenShot();
    if (after == nullptr) return false;
    nDiffering = 0;
    for (int y = rectEdit.top; y < rectEdit.bottom; ++y)
      for (int x = rectEdit.left; x < rectEdit.right; ++x)
        if (!rectCaret.PtInRect(CPoint(x, y)) && gui::Pixel(before, x, y) != gui::Pixel(after, x, y)) ++nDiffering;
    return nDiffering == 0;
  });
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(bSame) << nDiffering << " pixels of the view differ from before the preview";
  gui::SaveCrop(before, rectEdit, gui::OutputDir() + "/gui-edit-print-before.png");
  gui::SaveCrop(after, rectEdit, gui::OutputDir() + "/gui-edit-print-after.png");
  cairo_surface_destroy(before);
  cairo_surface_destroy(after);
}

}  // namespace
