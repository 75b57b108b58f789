// A row of a million characters, as a minified script has, shown with the
// JScript definition, outlining and links on as the program sets them up,
// 60 rows high and scrolled to the row's end: a typed character there until
// its row is painted (goal: 16 ms), and a click there until the caret stands
// and the view is painted (goal: 16 ms). Needs no corpus: the text is made
// here, the same on every run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Resources.h"

namespace {

constexpr int kRows = 60;
constexpr int kRowLength = 1000000;

struct LongRowFixture : tsr::bench::ScreenEditor<> {
  LongRowFixture() : ScreenEditor(900) {
    edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"JScript.xml", RT_RCDATA));
    tsr::bench::SetCorpusText(*edit, tsr::bench::MinifiedScript(kRowLength));
    tsr::bench::OutlineWithDefaultBlocks(*edit);
    edit->EnableHyperlinks(TRUE);
    tsr::bench::FitRows(*edit, kRows);
    edit->SetFocus();
    edit->SetCaret(kRowLength, TRUE, TRUE);
    edit->UpdateWindow();
  }
};

LongRowFixture& Fixture() {
  // Never destroyed: its windows must not outlive the window system.
  static LongRowFixture* const fixture = new LongRowFixture;
  return *fixture;
}

// WM_CHAR at the end of the row until the row is painted.
void BM_KeystrokeAtTheEndOfAMillionCharacterRowToPaint(benchmark::State& state) {
  CTsrEditCtrl& edit = *Fixture().edit;
  edit.SetCaret(kRowLength, TRUE, TRUE);
  edit.UpdateWindow();
  for (auto _ : state) {
    edit.SendMessage(WM_CHAR, L'x', 1);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.DeleteText(kRowLength, kRowLength + 1, FALSE);
    edit.SetCaret(kRowLength, TRUE, FALSE);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
  state.counters["first_column"] = edit.GetFirstVisibleColumn();
}
BENCHMARK(BM_KeystrokeAtTheEndOfAMillionCharacterRowToPaint)->Unit(benchmark::kMillisecond);

// A click on the row's last characters, the caret elsewhere on the row
// before each, until the caret stands there and the view is painted.
void BM_ClickAtTheEndOfAMillionCharacterRowToPaint(benchmark::State& state) {
  CTsrEditCtrl& edit = *Fixture().edit;
  const HWND hWnd = edit.GetSafeHwnd();
  edit.SetCaret(kRowLength, TRUE, TRUE);
  edit.UpdateWindow();
  CPoint pt;
  edit.OffsetToPoint(kRowLength - 2, pt);
  pt.Offset(1, edit.GetLineHeight() / 2);
  const int nAway = kRowLength - 40;
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCaret(nAway, FALSE, FALSE);
    state.ResumeTiming();
    tsr::headless::Mouse(hWnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
    tsr::headless::Mouse(hWnd, WM_LBUTTONUP, pt);
    edit.UpdateWindow();
    if (edit.GetCurOffset() != kRowLength - 2) {
      state.SkipWithError("the click did not put the caret on the clicked character");
      break;
    }
  }
  state.counters["first_column"] = edit.GetFirstVisibleColumn();
}
BENCHMARK(BM_ClickAtTheEndOfAMillionCharacterRowToPaint)->Unit(benchmark::kMillisecond);

}  // namespace
