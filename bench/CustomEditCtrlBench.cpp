// The editor's control on large texts: c_like.c (11 MB) loaded from its file
// and saved to one, every "strlen" of it replaced, also beside markers and
// undone again; markup colouring of a screen near the end of markup.xml and
// in the middle of 10 MB without a tag, each after an edit so that nothing
// found before helps. Needs the corpus (make bench).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/CustomEditCtrl.h"
#include "bench/BenchCorpus.h"

namespace {

class BenchParent : public CWnd {};

// A hidden parent window with a CCustomEditCtrl in it.
struct Control {
  Control() {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    edit = std::make_unique<CCustomEditCtrl>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 1);
  }
  // The control is destroyed first, while its parent window still exists.
  ~Control() {
    edit.reset();
    parent.DestroyWindow();
  }
  void SetText(const CString& text) { edit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString())); }
  BenchParent parent;
  std::unique_ptr<CCustomEditCtrl> edit;
};

// The process id in the name keeps separate runs from writing the same file. For example, process
// 4242 with "-save.c" gives tsr-bench-4242-save.c in the temporary folder.
std::string ScratchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tsr-bench-") + std::to_string(getpid()) + name))
      .string();
}

void BM_LoadCLike(benchmark::State& state) {
  const std::string path = tsr::bench::CorpusPath("c_like.c");
  // The file is only checked here, not read: the control loads it itself through Serialize.
  if (path.empty() || !std::filesystem::exists(path)) {
    state.SkipWithError("corpus file missing: set TSR_BENCH_CORPUS (make bench does)");
    return;
  }
  Control c;
  const CString strPath = CString::FromUtf8(path);
  for (auto _ : state) {
    // Every iteration opens the file anew and loads the whole of it through the archive.
    CFile file(strPath, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    c.edit->Serialize(ar);
  }
  state.counters["chars"] = c.edit->GetTextLength();
}
BENCHMARK(BM_LoadCLike)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveCLike(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "c_like.c", bytes);
  Control c;
  c.SetText(CString::FromUtf8(bytes));
  const std::string target = ScratchFile("-save.c");
  const CString strTarget = CString::FromUtf8(target);
  for (auto _ : state) {
    // modeCreate empties the target each iteration, so it only ever holds one save.
    CFile file(strTarget, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    c.edit->Serialize(ar);
    // The archive is closed before the file, so its buffered bytes are written before the file
    // closes.
    ar.Close();
    file.Close();
  }
  // The size of the last save, measured before the scratch file is removed.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
  std::filesystem::remove(target);
}
BENCHMARK(BM_SaveCLike)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceAllStrlen(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "c_like.c", bytes);
  Control c;
  const CString text = CString::FromUtf8(bytes);
  int nCount = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // ReplaceAll changes the text, so the original is put back untimed before each run.
    c.SetText(text);
    state.ResumeTiming();
    nCount = c.edit->ReplaceAll(L"strlen", L"extern", TRUE, TRUE, FALSE);
  }
  state.counters["replaced"] = nCount;
}
BENCHMARK(BM_ReplaceAllStrlen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with a bookmark on every 100th row and a breakpoint on every
// 1000th, which stay on their rows. Argument 1 times the Undo instead,
// which puts the text back and every marker where it was.
void BM_ReplaceAllStrlenWithMarkers(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "c_like.c", bytes);
  Control c;
  const CString text = CString::FromUtf8(bytes);
  const bool bUndo = state.range(0) != 0;
  int nCount = 0;
  int nMarkers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Markers are cleared before the text is reset, so each iteration holds only the markers
    // placed below.
    c.edit->DeleteAllMarkers(TSR_MARKER_ALL, FALSE);
    c.SetText(text);
    // Bookmarks go on rows 0, 100, 200 and so on.
    for (int nRow = 0; nRow < c.edit->GetRowCount(); nRow += 100)
      c.edit->ToggleMarker(nRow, TSR_MARKER_BOOKMARK, 0, FALSE, 0);
    // Breakpoints go on rows 50, 1050, 2050 and so on, so no breakpoint shares a row with a
    // bookmark.
    for (int nRow = 50; nRow < c.edit->GetRowCount(); nRow += 1000) c.edit->ToggleBreakpoint(nRow);
    CObList lstBefore;
    c.edit->GetMarkersInOrder(lstBefore, TSR_MARKER_ALL);
    nMarkers = static_cast<int>(lstBefore.GetCount());
    // With undo 0 the clock runs over ReplaceAll. With undo 1 ReplaceAll stays untimed and only
    // the Undo that follows it is timed.
    if (!bUndo) state.ResumeTiming();
    nCount = c.edit->ReplaceAll(L"strlen", L"extern", TRUE, TRUE, FALSE);
    if (bUndo) {
      state.ResumeTiming();
      c.edit->Undo();
    }
    // The marker count is checked outside the timing; a count that differs from the one taken
    // before the edit skips the benchmark with an error.
    state.PauseTiming();
    CObList lstAfter;
    c.edit->GetMarkersInOrder(lstAfter, TSR_MARKER_ALL);
    if (lstAfter.GetCount() != nMarkers) state.SkipWithError("markers lost");
    state.ResumeTiming();
  }
  state.counters["replaced"] = nCount;
  state.counters["markers"] = nMarkers;
}
BENCHMARK(BM_ReplaceAllStrlenWithMarkers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgName("undo")
    ->Arg(0)
    ->Arg(1);

// 60 rows from nFirstRow, every character through the colour hook after an
// edit on the first of them.
void ColourScreen(benchmark::State& state, const CString& text, int nFirstRow) {
  Control c;
  c.SetText(text);
  CCustomEditCtrl& edit = *c.edit;
  edit.m_bMarkupColoring = TRUE;
  // A negative start, or an end not past the start, means the text has too few rows for a screen,
  // and the benchmark is skipped.
  const int nStart = edit.RowToOffset(nFirstRow, FALSE);
  const int nEnd = edit.RowToOffset(nFirstRow + 60, FALSE);
  if (nStart < 0 || nEnd <= nStart) {
    state.SkipWithError("text too short");
    return;
  }
  const COLORREF clrDefault = edit.GetEditTextColor();
  // The screen's characters are copied once; the insert and delete below leave the text as it was,
  // so the copy matches every pass.
  const CString screen = edit.GetText().Mid(nStart, nEnd - nStart);
  int nRed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // One character inserted and removed at nStart leaves the text unchanged but counts as an
    // edit, made untimed before each colouring pass.
    edit.InsertText(L"x", nStart, FALSE);
    edit.DeleteText(nStart, nStart + 1, FALSE);
    state.ResumeTiming();
    nRed = 0;
    for (int i = 0; i < screen.GetLength(); ++i) {
      COLORREF clrText = clrDefault;
      COLORREF clrBack = RGB(255, 255, 255);
      edit.OnGetCharColor(screen[i], nStart + i, clrText, clrBack);
      // Characters the hook turns pure red are counted and reported as in_tags.
      nRed += clrText == RGB(255, 0, 0);
    }
    benchmark::DoNotOptimize(nRed);
  }
  state.counters["chars"] = screen.GetLength();
  state.counters["in_tags"] = nRed;
}

void BM_MarkupColourScreenNearEnd(benchmark::State& state) {
  TSR_BENCH_REQUIRE_CORPUS(state, "markup.xml", bytes);
  const CString text = CString::FromUtf8(bytes);
  const int nRows = CTsrEditCtrl::CountChar(text, L'\n') + 1;
  // The screen starts 80 rows before the last row, so its 60 rows end 20 rows before the end.
  ColourScreen(state, text, std::max(0, nRows - 80));
}
BENCHMARK(BM_MarkupColourScreenNearEnd)->Unit(benchmark::kMillisecond);

void BM_MarkupColourScreenInsideTenMegabytesWithoutATag(benchmark::State& state) {
  std::wstring text;
  const std::wstring line = L"plain words of a long text with no tag in it, line after line;\n";
  while (text.size() < 10u * 1024 * 1024) text += line;
  const int nRows = static_cast<int>(text.size() / line.size());
  // nRows counts the appended lines, so nRows / 2 is the middle line.
  ColourScreen(state, CString(text.c_str(), static_cast<int>(text.size())), nRows / 2);
}
BENCHMARK(BM_MarkupColourScreenInsideTenMegabytesWithoutATag)->Unit(benchmark::kMillisecond);

}  // namespace
