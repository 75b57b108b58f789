// Selection and indentation in a large C file shown with its definition and
// outlining on, 60 rows high: Shift+Down near the end to its painted rows, one
// drag-selection move to its painted rows, and indenting, unindenting and
// undoing the indentation of 100 rows in the middle. Needs the corpus (make
// bench).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"
#include "platform/backend/headless/Headless.h"

namespace {

constexpr int kRows = 60;
constexpr int kIndentRows = 100;

class BenchParent : public CWnd {};

struct SelectFixture {
  explicit SelectFixture(const std::string& corpus) {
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
    CRect rectWindow;
    edit->GetWindowRect(&rectWindow);
    CRect rectClient;
    edit->GetClientRect(&rectClient);
    const int nExtra = rectWindow.Height() - rectClient.Height();
    edit->MoveWindow(0, 0, rectWindow.Width(), kRows * edit->GetLineHeight() + nExtra, TRUE);
    edit->SetFocus();

    const int nRows = edit->GetRowCount();
    nearEnd = edit->RowToOffset(nRows - 40, FALSE);
    middleFrom = edit->RowToOffset(nRows / 2, FALSE);
    middleTo = edit->RowToOffset(nRows / 2 + kIndentRows, FALSE);
  }
  ~SelectFixture() {
    edit.reset();
    parent.DestroyWindow();
  }

  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
  int nearEnd = 0;
  int middleFrom = 0;
  int middleTo = 0;
};

// Made once and never destroyed: its windows would otherwise outlive the
// window system at exit.
SelectFixture* BenchFixture() {
  static SelectFixture* fixture = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto corpus = tsr::bench::ReadCorpusFile("c_like.c")) fixture = new SelectFixture(*corpus);
  }
  return fixture;
}

#define TSR_BENCH_SELECT(state, var)                                                      \
  SelectFixture* var = BenchFixture();                                                    \
  if (var == nullptr) {                                                                   \
    (state).SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)"); \
    return;                                                                               \
  }

// Shift+Down from its key message until the rows it selected are painted.
void BM_ShiftDownNearEndToPaint(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  edit.RemoveSelection(FALSE, TRUE, FALSE);
  edit.SetCaret(f->nearEnd, TRUE, TRUE);
  edit.UpdateWindow();
  tsr::headless::SetKeyDown(VK_SHIFT, true);
  for (auto _ : state) {
    edit.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.RemoveSelection(FALSE, TRUE, FALSE);
    edit.SetCaret(f->nearEnd, TRUE, FALSE);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
  tsr::headless::SetKeyDown(VK_SHIFT, false);
}
BENCHMARK(BM_ShiftDownNearEndToPaint)->Unit(benchmark::kMillisecond);

// One mouse move of a drag-selection near the end, alternating between two
// rows, until the rows it changed are painted.
void BM_DragSelectionMoveToPaint(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const HWND hWnd = edit.GetSafeHwnd();
  edit.RemoveSelection(FALSE, TRUE, FALSE);
  edit.SetCaret(f->nearEnd, TRUE, TRUE);
  edit.UpdateWindow();
  CPoint ptPress;
  edit.OffsetToPoint(f->nearEnd, ptPress);
  ptPress.Offset(2, edit.GetLineHeight() / 2);
  const CPoint pts[2] = {CPoint(ptPress.x + 40, ptPress.y + 2 * edit.GetLineHeight()),
                         CPoint(ptPress.x + 80, ptPress.y + 4 * edit.GetLineHeight())};
  tsr::headless::Mouse(hWnd, WM_LBUTTONDOWN, ptPress, MK_LBUTTON);
  tsr::headless::Mouse(hWnd, WM_MOUSEMOVE, ptPress, MK_LBUTTON);
  edit.UpdateWindow();
  int i = 0;
  for (auto _ : state) {
    tsr::headless::Mouse(hWnd, WM_MOUSEMOVE, pts[i++ & 1], MK_LBUTTON);
    edit.UpdateWindow();
  }
  tsr::headless::Mouse(hWnd, WM_LBUTTONUP, pts[i & 1]);
}
BENCHMARK(BM_DragSelectionMoveToPaint)->Unit(benchmark::kMillisecond);

// Indenting (argument 1) or unindenting (0) the 100 rows in the middle, the
// change undone after each round.
void BM_Indent100Rows(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  const BOOL bIndent = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSelection(f->middleFrom, f->middleTo, FALSE, TRUE);
    state.ResumeTiming();
    if (!edit.IndentSelection(bIndent)) {
      state.SkipWithError("the rows could not be indented");
      break;
    }
    edit.UpdateWindow();
    state.PauseTiming();
    edit.Undo();
    edit.UpdateWindow();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Indent100Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Undoing the indentation of the 100 rows in the middle.
void BM_UndoIndent100Rows(benchmark::State& state) {
  TSR_BENCH_SELECT(state, f);
  CTsrEditCtrl& edit = *f->edit;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetSelection(f->middleFrom, f->middleTo, FALSE, TRUE);
    if (!edit.IndentSelection(TRUE)) {
      state.SkipWithError("the rows could not be indented");
      break;
    }
    edit.UpdateWindow();
    state.ResumeTiming();
    edit.Undo();
    edit.UpdateWindow();
  }
}
BENCHMARK(BM_UndoIndent100Rows)->Unit(benchmark::kMillisecond);

}  // namespace
