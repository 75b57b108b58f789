// Keys in a 5 MB XML file as the editor shows it: the markup definition, tag
// outlining on the fly, markup colouring, links, line numbers and the outline
// margin, 60 rows high. A typed letter and a Backspace, each from its message
// to the painted rows, after the catalog's start tag on line 2 and at the end
// of the file. Makes its own text.
#include <benchmark/benchmark.h>

#include <string>

#include "app/CustomEditCtrl.h"
#include "bench/BenchCorpus.h"
#include "bench/BenchEditor.h"
#include "platform/base/Resources.h"

namespace {

constexpr int kRows = 60;
constexpr int kBooks = 27600;

struct XmlKeysFixture : tsr::bench::ScreenEditor<CCustomEditCtrl> {
  XmlKeysFixture() : ScreenEditor(900) {
    tsr::bench::SetScreenFont(*edit, font);
    edit->SetLineNumbersMargin(TRUE, 30);
    edit->SetOutlineMargin(TRUE, 20);
    edit->EnableOutlining(TRUE);
    edit->SetAutoOutlining(TRUE);
    tsr::bench::SetCorpusText(*edit, tsr::bench::XmlCatalog(kBooks));
    edit->LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(L"markup.xml", RT_RCDATA));
    edit->m_bMarkupColoring = TRUE;
    edit->SetXmlOutlineMode(TRUE);
    edit->SetOutlineOnTheFly(TRUE);
    edit->UpdateOutliningRange(-1, -1);
    edit->EnableHyperlinks(TRUE);
    edit->SetHyperlinkColor(TRUE, RGB(0, 0, 255));
    tsr::bench::FitRows(*edit, kRows);
    edit->SetFocus();
    const CString text = edit->GetText();
    afterCatalog = text.Find(L"<catalog>") + 9;
    atEnd = text.GetLength();
  }
  int Place(int nArg) const { return nArg == 0 ? afterCatalog : atEnd; }

  CFont font;
  int afterCatalog = 0;
  int atEnd = 0;
};

XmlKeysFixture& Fixture() {
  // Never destroyed: its windows must not outlive the window system.
  static XmlKeysFixture* const fixture = new XmlKeysFixture;
  return *fixture;
}

void CountNodes(benchmark::State& state, CTsrEditCtrl& edit) {
  state.counters["nodes"] = edit.GetOutlineRoot().CountNodes(TRUE);
  state.counters["chars"] = edit.GetTextLength();
}

// WM_CHAR of a letter that occurs in the file's tag names, until its rows are
// painted; argument 0 types after <catalog> on line 2, 1 at the end.
void BM_XmlKeystrokeToPaint(benchmark::State& state) {
  XmlKeysFixture& f = Fixture();
  CCustomEditCtrl& edit = *f.edit;
  const int nAt = f.Place(static_cast<int>(state.range(0)));
  edit.SetCaret(nAt, TRUE, TRUE);
  edit.UpdateWindow();
  for (auto _ : state) {
    edit.SendMessage(WM_CHAR, L'o', 1);
    edit.UpdateWindow();
    state.PauseTiming();
    edit.DeleteText(nAt, nAt + 1, FALSE);
    edit.SetCaret(nAt, TRUE, FALSE);
    edit.UpdateWindow();
    state.ResumeTiming();
  }
  CountNodes(state, edit);
}
BENCHMARK(BM_XmlKeystrokeToPaint)->ArgName("at_end")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Backspace over a letter typed before, until its rows are painted.
void BM_XmlBackspaceToPaint(benchmark::State& state) {
  XmlKeysFixture& f = Fixture();
  CCustomEditCtrl& edit = *f.edit;
  const int nAt = f.Place(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    edit.InsertText(L"o", nAt, FALSE);
    edit.SetCaret(nAt + 1, TRUE, TRUE);
    edit.UpdateWindow();
    state.ResumeTiming();
    edit.SendMessage(WM_KEYDOWN, VK_BACK, 1);
    edit.UpdateWindow();
  }
  CountNodes(state, edit);
}
BENCHMARK(BM_XmlBackspaceToPaint)->ArgName("at_end")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
