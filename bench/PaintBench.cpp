// Painting one screen of a large C file: 60 rows near the end with the C
// definition's colours and line numbers, the same with a block over the
// middle half of the file collapsed, and the repaint of the bottom row alone,
// which still walks the rows from the top of the view. Needs the corpus
// (make bench).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"

namespace {

constexpr int kScreenRows = 60;
constexpr int kRowsFromEnd = 100;

class BenchParent : public CWnd {};

struct PaintFixture {
  explicit PaintFixture(const std::string& corpus) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 1200),
                    nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 1100), &parent, 1);
    font.CreatePointFont(100, L"Courier New");
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
    edit->SetLineNumbersMargin(TRUE, 30);
    edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"cpp.xml", RT_RCDATA));
    const CString text = CString::FromUtf8(corpus);
    edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
    // The text rectangle exactly kScreenRows rows high.
    CRect rectWindow;
    edit->GetWindowRect(&rectWindow);
    const int nExtra = rectWindow.Height() - edit->GetTextRect().Height();
    edit->MoveWindow(0, 0, rectWindow.Width(), kScreenRows * edit->GetLineHeight() + nExtra, TRUE);
  }
  void ScrollNearEnd() {
    const int nRows = edit->GetRowCount() - edit->GetHiddenRowCount();
    edit->ScrollText(SB_VERT, SB_THUMBPOSITION, nRows - kRowsFromEnd);
  }
  void PaintAll() { edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
  CFont font;
};

// Made once and kept to the end: its windows must not outlive the window
// system, which static destruction may take down first.
PaintFixture* Fixture() {
  static PaintFixture* fixture = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) fixture = new PaintFixture(*corpus);
  }
  return fixture;
}

#define TSR_BENCH_PAINT(state, var)                                                       \
  PaintFixture* var = Fixture();                                                          \
  if (var == nullptr) {                                                                   \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }

void BM_PaintScreenNearEnd(benchmark::State& state) {
  TSR_BENCH_PAINT(state, f);
  f->ScrollNearEnd();
  f->PaintAll();
  for (auto _ : state) f->PaintAll();
  state.counters["rows"] = kScreenRows;
}
BENCHMARK(BM_PaintScreenNearEnd)->Unit(benchmark::kMillisecond);

void BM_PaintScreenNearEndMiddleCollapsed(benchmark::State& state) {
  TSR_BENCH_PAINT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  edit.EnableOutlining(TRUE);
  const int nRows = edit.GetRowCount();
  const int nStart = edit.RowToOffset(nRows / 4, FALSE);
  const int nEnd = edit.RowToOffset(3 * nRows / 4, FALSE) - 1;
  CTsrOutlineNode* pBlock = edit.AddOutlineBlock(nStart, nEnd, 0, TRUE, L"...");
  if (pBlock == nullptr) {
    state.SkipWithError("the block was not taken");
    return;
  }
  f->ScrollNearEnd();
  f->PaintAll();
  for (auto _ : state) f->PaintAll();
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
  edit.EnableOutlining(FALSE);
  f->ScrollNearEnd();
}
BENCHMARK(BM_PaintScreenNearEndMiddleCollapsed)->Unit(benchmark::kMillisecond);

void BM_RedrawBottomRow(benchmark::State& state) {
  TSR_BENCH_PAINT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  f->ScrollNearEnd();
  f->PaintAll();
  const int nBottom = edit.RowToOffset(edit.GetFirstVisibleRow() + kScreenRows - 1, TRUE);
  for (auto _ : state) edit.RedrawRow(nBottom);
}
BENCHMARK(BM_RedrawBottomRow)->Unit(benchmark::kMillisecond);

}  // namespace
