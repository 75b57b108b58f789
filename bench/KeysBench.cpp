// Keys in a large C file shown with its definition and outlining on, 60 rows
// high: a typed character from its message to the painted rows, near the end
// of the text, with and without a collapsed block over the middle half; Page
// Down near the end; Down from the row of the collapsed block past its hidden
// rows. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"

namespace {

constexpr int kRows = 60;

class BenchParent : public CWnd {};

struct KeysFixture {
  explicit KeysFixture(const std::string& corpus) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 1200),
                    nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 1100), &parent, 1);
    edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"cpp.xml", RT_RCDATA));
    const CString text = CString::FromUtf8(corpus);
    edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
    edit->GetOutlineParser()->SetDefaultBlockTypes();
    edit->SetOutlineOnTheFly(TRUE);
    edit->EnableOutlining(TRUE);
    edit->SetAutoOutlining(TRUE);
    edit->UpdateOutliningRange(-1, -1);
    // The text area exactly kRows rows high.
    CRect rectWindow;
    edit->GetWindowRect(&rectWindow);
    CRect rectClient;
    edit->GetClientRect(&rectClient);
    const int nExtra = rectWindow.Height() - rectClient.Height();
    edit->MoveWindow(0, 0, rectWindow.Width(), kRows * edit->GetLineHeight() + nExtra, TRUE);
    edit->SetFocus();

    const int nRows = edit->GetRowCount();
    nearEnd = edit->RowToOffset(nRows - 20, FALSE) + 1;
    const int nFrom = edit->RowToOffset(nRows / 4, FALSE);
    const int nTo = edit->RowToOffset(3 * nRows / 4, FALSE) - 2;
    middle = edit->AddOutlineBlock(nFrom, nTo, 0, FALSE, nullptr);
  }
  ~KeysFixture() {
    edit.reset();
    parent.DestroyWindow();
  }

  // The middle block collapsed or expanded as asked; FALSE when it is gone.
  bool SetMiddleCollapsed(bool bCollapsed) {
    if (middle == nullptr) return false;
    if ((middle->IsCollapsed() != FALSE) != bCollapsed) edit->ToggleOutlineNode(middle);
    return (middle->IsCollapsed() != FALSE) == bCollapsed;
  }

  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
  CTsrOutlineNode* middle = nullptr;
  int nearEnd = 0;
};

// Made once and never destroyed: its windows would otherwise outlive the
// window system at exit.
KeysFixture* BenchFixture() {
  static KeysFixture* fixture = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) fixture = new KeysFixture(*corpus);
  }
  return fixture;
}

#define TSR_BENCH_KEYS(state, var, collapsed)                                             \
  KeysFixture* var = BenchFixture();                                                      \
  if (var == nullptr) {                                                                   \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }                                                                                       \
  if (!var->SetMiddleCollapsed(collapsed)) {                                              \
    (state).SkipWithError("the middle block cannot be set as asked");                     \
    return;                                                                               \
  }

// WM_CHAR near the end until its rows are painted; the argument collapses
// the block over the middle half.
void BM_KeystrokeNearEndToPaint(benchmark::State& state) {
  TSR_BENCH_KEYS(state, f, state.range(0) != 0);
  CTsrEditCtrl& edit = *f->edit;
  edit.SetCaret(f->nearEnd, TRUE, TRUE);
  edit.UpdateWindow();
  for (auto _ : state) {
    edit.SendMessage(WM_CHAR, L'x', 1);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.DeleteText(f->nearEnd, f->nearEnd + 1, FALSE);
    edit.SetCaret(f->nearEnd, TRUE, FALSE);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
}
BENCHMARK(BM_KeystrokeNearEndToPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page Down near the end, without the paint.
void BM_PageDownNearEnd(benchmark::State& state) {
  TSR_BENCH_KEYS(state, f, state.range(0) != 0);
  CTsrEditCtrl& edit = *f->edit;
  const int nStart = edit.RowToOffset(edit.GetRowCount() - 3 * kRows, FALSE);
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCaret(nStart, TRUE, FALSE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(edit.MovePageDown(FALSE));
  }
}
BENCHMARK(BM_PageDownNearEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Down from the row of the collapsed block past its hidden rows to the row
// after it, without the paint.
void BM_DownAcrossCollapsedBlock(benchmark::State& state) {
  TSR_BENCH_KEYS(state, f, true);
  CTsrEditCtrl& edit = *f->edit;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCaret(f->middle->m_nStart, TRUE, FALSE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(edit.MoveDown(TRUE, FALSE));
  }
  state.counters["hidden_rows"] = edit.GetHiddenRowCount();
}
BENCHMARK(BM_DownAcrossCollapsedBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
