// A view's print preview on a real display: both pages it drew show in the
// preview window, one after the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/wx/WxBackend.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/View.h"
#include "platform/ui/Ui.h"
#include "tests/gui/GuiTestUtil.h"

namespace {

constexpr COLORREF kPageColour[2] = {RGB(200, 40, 40), RGB(40, 160, 60)};

// Two pages, each a block of its own colour over most of the paper.
class CTwoPageView : public CView {
public:
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMaxPage(2);
    return DoPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    CRect r = pInfo->m_rectDraw;
    r.DeflateRect(r.Width() / 8, r.Height() / 8);
    pDC->FillSolidRect(&r, kPageColour[pInfo->m_nCurPage == 1 ? 0 : 1]);
  }
  afx_msg void Preview() { CView::OnFilePrintPreview(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTwoPageView, CView)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, Preview)
END_MESSAGE_MAP()

// How many pixels of the screen show the colour, give or take a little.
int PixelsOf(cairo_surface_t* screen, COLORREF c) {
  const int w = cairo_image_surface_get_width(screen), h = cairo_image_surface_get_height(screen);
  int n = 0;
  for (int y = 0; y < h; y += 2) {
    for (int x = 0; x < w; x += 2) {
      const unsigned p = gui::Pixel(screen, x, y);
      if (std::abs(static_cast<int>((p >> 16) & 0xFF) - GetRValue(c)) < 8 &&
          std::abs(static_cast<int>((p >> 8) & 0xFF) - GetGValue(c)) < 8 &&
          std::abs(static_cast<int>(p & 0xFF) - GetBValue(c)) < 8)
        ++n;
    }
  }
  return n;
}

TEST(GuiPrintPreview, BothPagesOfTheViewShow) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"preview owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 320),
                             nullptr, 0));
  auto* view = new CTwoPageView;
  ASSERT_TRUE(view->Create(nullptr, L"Two pages", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, 1));
  ASSERT_EQ(gui::WaitShown(frame.m_hWnd), "");

  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    if (page == 2) {
      // A click on the page gives it the keyboard; the preview's own key
      // goes to the next page.
      const std::string id = std::to_string(tsr::wx::PreviewWindowId());
      ASSERT_EQ(
          gui::Perform(
              {{{"xdotool", "windowfocus", "--sync", id}, {}, "keyboard to the preview"},
               {{"xdotool", "mousemove", "--window", id, "360", "300", "click", "1"}, {}, "a click on the page"},
               {{"xdotool", "key", "ctrl+Next"}, [] { return tsr::wx::PreviewPageShown() == 2; }, "the next page"}}),
          "");
    }
    ASSERT_TRUE(gui::Eventually([&] {
      return tsr::wx::PreviewPageCount() == 2 && tsr::wx::PreviewPageShown() == page;
    })) << "pages "
        << tsr::wx::PreviewPageCount() << ", shown " << tsr::wx::PreviewPageShown();
    cairo_surface_t* screen = gui::ScreenShot();
    ASSERT_NE(screen, nullptr);
    const int w = cairo_image_surface_get_width(screen), h = cairo_image_surface_get_height(screen);
    gui::SaveCrop(screen, CRect(0, 0, w, h), gui::OutputDir() + "/gui-print-preview-" + std::to_string(page) + ".png");
    EXPECT_GT(PixelsOf(screen, kPageColour[page - 1]), 500) << "the page's block shows";
    EXPECT_EQ(PixelsOf(screen, kPageColour[2 - page]), 0) << "the other page's does not";
    cairo_surface_destroy(screen);
  }
  tsr::wx::ClosePreview();
  frame.DestroyWindow();
  EXPECT_TRUE(gui::Eventually([] { return tsr::wx::NativeTopLevelWindows() == 0; }));
}

}  // namespace
