// Clipboard, drag and export on c_like.c: copying the whole text and 1 MB of
// it, pasting 1 MB into the middle, a drag move of 100 KB inside the text,
// the HTML export of the whole text and the RTF of 120,000 characters. Needs
// the corpus (make bench).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchCorpus.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/headless/Headless.h"

namespace {

class BenchParent : public CWnd {};

// Holds the corpus as wide text and a control filled with it; Reload puts that text back, so a
// benchmark that edits starts each iteration from the same content.
struct ClipFixture {
  explicit ClipFixture(const std::string& corpus) : text(CString::FromUtf8(corpus)) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    edit = std::make_unique<CTsrEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 1);
    Reload();
  }
  void Reload() { edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString())); }
  const CString text;
  BenchParent parent;
  std::unique_ptr<CTsrEditCtrl> edit;
};

// Every benchmark here shares the one fixture made from c_like.c, or is skipped when the corpus
// file is missing.
#define TSR_CLIP_FIXTURE(state, var) TSR_BENCH_REQUIRE_FIXTURE(state, ClipFixture, "c_like.c", var)

// 1 << 20 is 1,048,576 characters.
constexpr int kMegabyte = 1 << 20;

void BM_CopyWholeText(benchmark::State& state) {
  TSR_CLIP_FIXTURE(state, f);
  // The selection is set once, outside the loop, and every Copy is timed with it in place.
  f->edit->SetSel(0, f->edit->GetTextLength());
  for (auto _ : state) benchmark::DoNotOptimize(f->edit->Copy());
  state.counters["chars"] = f->edit->GetTextLength();
}
BENCHMARK(BM_CopyWholeText)->Unit(benchmark::kMillisecond);

void BM_CopyOneMegabyte(benchmark::State& state) {
  TSR_CLIP_FIXTURE(state, f);
  const int nMiddle = f->edit->GetTextLength() / 2;
  // The copied megabyte starts halfway through the text.
  f->edit->SetSel(nMiddle, nMiddle + kMegabyte);
  for (auto _ : state) benchmark::DoNotOptimize(f->edit->Copy());
}
BENCHMARK(BM_CopyOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_PasteOneMegabyteIntoTheMiddle(benchmark::State& state) {
  TSR_CLIP_FIXTURE(state, f);
  const int nMiddle = f->edit->GetTextLength() / 2;
  f->edit->SetSel(nMiddle, nMiddle + kMegabyte);
  // The megabyte is copied once, before the loop, so every Paste inserts the same text.
  f->edit->Copy();
  for (auto _ : state) {
    state.PauseTiming();
    // Reload and the caret placement are left out of the timing; without the Reload each paste
    // would grow the text by another megabyte.
    f->Reload();
    f->edit->SetCurOffset(nMiddle);
    state.ResumeTiming();
    benchmark::DoNotOptimize(f->edit->Paste());
  }
  // Puts the text back for the benchmarks that follow on the shared fixture.
  f->Reload();
}
BENCHMARK(BM_PasteOneMegabyteIntoTheMiddle)->Unit(benchmark::kMillisecond);

// The drag runs the drop inside the loop, as the window system does.
void BM_DragMoveHundredKilobytes(benchmark::State& state) {
  TSR_CLIP_FIXTURE(state, f);
  const int nFrom = f->edit->GetTextLength() / 2;
  const int nLength = 100 * 1024;
  for (auto _ : state) {
    state.PauseTiming();
    f->Reload();
    // Dropped at the start of the row above the selection's, in view.
    f->edit->SetCurOffset(nFrom);
    f->edit->SetSel(nFrom, nFrom + nLength, TRUE);
    CPoint ptDrop;
    // The drop point is the start of the row above the row holding nFrom: the offset one before
    // nFrom's row start lies in that row. It is moved one pixel right and down from that offset's
    // point.
    f->edit->OffsetToPoint(f->edit->GetRowStart(f->edit->GetRowStart(nFrom) - 1), ptDrop);
    ptDrop += CPoint(1, 1);
    HWND hWnd = f->edit->m_hWnd;
    // The drop is registered before every drag, so each DragSelectedText ends with a move inside
    // the same control.
    tsr::headless::OnNextDrag([&](tsr::headless::Drag& drag) { drag.Drop(hWnd, ptDrop); });
    state.ResumeTiming();
    f->edit->DragSelectedText();
  }
  f->Reload();
}
BENCHMARK(BM_DragMoveHundredKilobytes)->Unit(benchmark::kMillisecond);

void BM_ExportHtmlWholeText(benchmark::State& state) {
  TSR_CLIP_FIXTURE(state, f);
  // The C definition is loaded only for this export, so the HTML carries its colours. It is
  // removed at the end, so the other benchmarks on the shared fixture run without it.
  f->edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"cpp.xml", RT_RCDATA));
  int nLength = 0;
  for (auto _ : state) {
    CString strHtml;
    f->edit->ExportToHtml(strHtml);
    nLength = strHtml.GetLength();
    benchmark::DoNotOptimize(nLength);
  }
  // Reports the length of the last iteration's HTML.
  state.counters["html_chars"] = nLength;
  f->edit->RemoveXMLSettings();
}
BENCHMARK(BM_ExportHtmlWholeText)->Unit(benchmark::kMillisecond);

void BM_ExportRtf120000Characters(benchmark::State& state) {
  TSR_CLIP_FIXTURE(state, f);
  const int nMiddle = f->edit->GetTextLength() / 2;
  // ExportToRtf is timed with this 120,000-character selection from the middle in place.
  f->edit->SetSel(nMiddle, nMiddle + 120000);
  for (auto _ : state) {
    CString strRtf;
    f->edit->ExportToRtf(strRtf);
    benchmark::DoNotOptimize(strRtf.GetLength());
  }
}
BENCHMARK(BM_ExportRtf120000Characters)->Unit(benchmark::kMillisecond);

}  // namespace
