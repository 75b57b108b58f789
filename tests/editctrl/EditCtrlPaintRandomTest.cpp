// Random texts, selections, line-colour markers, collapsed blocks and scrolls:
// every paint draws the visible text in order, each character in the colour
// a small model of the precedence gives it, and a paint of part of the window
// changes nothing outside that part.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/WindowSystem.h"
#include "tests/editctrl/OutlineCtrlTestSupport.h"
#include "tests/support/PaintProbe.h"

namespace {

// Each colour is distinct from the others, so every drawn run shows which rule chose it.
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kSelText = RGB(255, 255, 0);
constexpr COLORREF kSelBack = RGB(0, 0, 128);
constexpr COLORREF kKeyword = RGB(0, 0, 255);

// One drawn or expected character with its text and background colours; two cells are equal only
// when all three match.
struct Cell {
  wchar_t ch;
  COLORREF clrText;
  COLORREF clrBack;
  bool operator==(const Cell&) const = default;
};

// Renders up to twelve cells from at for failure messages. Each character is narrowed to one byte,
// with a tab shown as "\t", and is followed by its two colours in six hex digits.
std::string Describe(const std::vector<Cell>& cells, size_t at) {
  std::string s;
  for (size_t i = at; i < cells.size() && i < at + 12; ++i) {
    const wchar_t ch = cells[i].ch;
    s += ch == L'\t' ? "\\t" : std::string(1, static_cast<char>(ch));
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%06lx/%06lx) ", static_cast<unsigned long>(cells[i].clrText),
                  static_cast<unsigned long>(cells[i].clrBack));
    s += buf;
  }
  return s;
}

class PaintRandomTest : public EditCtrlTest {
protected:
  void SetUp() override {
    EditCtrlTest::SetUp();
    MakeProbe();
  }
  // A new control for each text, so that no outline block of an earlier one lingers.
  void MakeProbe() {
    m_pProbe.reset();
    m_pProbe = std::make_unique<CPaintProbeCtrl>();
    // The probe gets the plain, selection and inactive-selection colours above, with "kw" as its
    // only coloured word; pending messages are then pumped.
    ASSERT_TRUE(m_pProbe->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pParent.get(), 1002));
    m_pProbe->m_clrText = kText;
    m_pProbe->m_clrBack = kBack;
    m_pProbe->m_clrTextSel = kSelText;
    m_pProbe->m_clrBackSel = kSelBack;
    m_pProbe->m_clrTextSelInactive = kSelText;
    m_pProbe->m_clrBackSelInactive = kSelBack;
    m_pProbe->SetWordColor(L"kw", kKeyword);
    tsr::headless::Pump();
  }
  void TearDown() override {
    m_pProbe.reset();
    EditCtrlTest::TearDown();
  }

  // What the painter should draw from the view's top: each painted character
  // with its colours, and a blank for a selected line feed.
  std::vector<Cell> Expected() {
    CPaintProbeCtrl& c = *m_pProbe;
    const CString strText = c.GetText();
    const int nLength = strText.GetLength();
    // The mask marks each offset inside a collapsed block. The block's replacement text is not
    // part of the model.
    const std::vector<bool> hidden = outline_ctrl_test::HiddenMask(c);
    int nSelStart = -1;
    int nSelEnd = -1;
    c.GetSel(nSelStart, nSelEnd);
    // A reversed selection is put in order so the test start <= offset < end works either way.
    if (nSelStart > nSelEnd) std::swap(nSelStart, nSelEnd);
    // The model paints one row more than fit fully, to cover the partly shown row at the bottom.
    // For example, 16-pixel rows in 280 pixels give 17 + 1 = 18.
    const int nRows = c.GetTextRect().Height() / c.GetLineHeight() + 1;

    std::vector<Cell> cells;
    int nOffset = c.GetTopRowOffset();
    // Line markers are given in document lines, so the line feeds before the top offset give the
    // document row to start from.
    int nDocRow = static_cast<int>(std::count(strText.str().begin(), strText.str().begin() + nOffset, L'\n'));
    int nPainted = 0;
    bool bInKeyword = false;
    for (; nOffset < nLength; ++nOffset) {
      const wchar_t ch = strText[nOffset];
      // Hidden characters are not drawn, but a hidden line feed still moves the document row on.
      if (hidden[static_cast<size_t>(nOffset)]) {
        if (ch == L'\n') ++nDocRow;
        continue;
      }
      // The keyword flag is decided at each word start: at offset 0, after a delimiter or after a
      // hidden character. The word must be "kw" ending at a delimiter or the text end, so "kwx"
      // stays plain.
      if (nOffset == 0 || IsDelimiter(strText[nOffset - 1]) || hidden[static_cast<size_t>(nOffset) - 1])
        bInKeyword = strText.Mid(nOffset, 2) == L"kw" && (nOffset + 2 >= nLength || IsDelimiter(strText[nOffset + 2]));
      COLORREF clrText = kText;
      COLORREF clrBack = kBack;
      bool bMarker = false;
      // Precedence runs from selection, to a line marker, to keyword colouring. The delimiters
      // inside a keyword run keep the plain colours.
      const bool bSelected = nSelStart <= nOffset && nOffset < nSelEnd;
      if (bSelected) {
        clrText = kSelText;
        clrBack = kSelBack;
      } else if (LineMarkerColors(nDocRow, clrText, clrBack)) {
        bMarker = true;
      } else if (bInKeyword && !IsDelimiter(ch)) {
        clrText = kKeyword;
      }
      // A line feed draws nothing unless it is selected on a row without a marker, where it shows
      // as one selected blank. Each line feed ends a painted row, and the model stops after nRows
      // rows.
      if (ch != L'\n') {
        cells.push_back({ch, clrText, clrBack});
        continue;
      }
      if (bSelected && !bMarker) cells.push_back({L' ', clrText, clrBack});
      ++nDocRow;
      if (++nPainted == nRows) break;
    }
    return cells;
  }
  static bool IsDelimiter(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\n'; }
  bool LineMarkerColors(int nRow, COLORREF& clrText, COLORREF& clrBack) {
    for (POSITION pos = m_pProbe->m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
      auto* pMarker = static_cast<CTsrLineColorMarker*>(m_pProbe->m_lstMarkers.GetNext(pos));
      if (pMarker->m_nLine <= nRow && nRow <= pMarker->m_nLine + pMarker->m_nLineCount) {
        clrText = pMarker->m_clrText == static_cast<COLORREF>(-1) ? kText : pMarker->m_clrText;
        clrBack = pMarker->m_clrBack == static_cast<COLORREF>(-1) ? kBack : pMarker->m_clrBack;
        return true;
      }
    }
    return false;
  }
  // Flattens the runs the probe recorded while painting into cells, in recording order.
  std::vector<Cell> Drawn() const {
    std::vector<Cell> cells;
    for (const DrawnRun& run : m_pProbe->m_runs)
      for (wchar_t ch : run.text) cells.push_back({ch, run.clrText, run.clrBack});
    return cells;
  }
  // After flushing cairo's pending drawing, copies the whole window surface as height rows of
  // stride / 4 words each.
  std::vector<std::uint32_t> Snapshot() const {
    cairo_surface_t* s = tsr::WindowSurface(m_pProbe->GetSafeHwnd());
    cairo_surface_flush(s);
    const int nStride = cairo_image_surface_get_stride(s);
    const int nHeight = cairo_image_surface_get_height(s);
    const auto* pData = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    return std::vector<std::uint32_t>(pData, pData + nStride / 4 * nHeight);
  }

  std::unique_ptr<CPaintProbeCtrl> m_pProbe;
};

// Sixty fixed seeds make each run repeatable. Each text has 10 to 59 rows of 0 to 7 words from the
// list, and the last line feed is kept half the time.
TEST_F(PaintRandomTest, RunsGiveTheVisibleTextInTheModelsColoursAndStayInsideTheClip) {
  const COLORREF markerColors[] = {RGB(250, 220, 220), RGB(220, 250, 220), static_cast<COLORREF>(-1)};
  const wchar_t* words[] = {L"kw", L"ab", L"x", L"kwx", L"\t", L" "};
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    CString strText;
    const int nRowCount = 10 + pick(50);
    for (int r = 0; r < nRowCount; ++r) {
      for (int w = pick(8); w > 0; --w) strText += words[pick(static_cast<int>(std::size(words)))];
      if (r + 1 < nRowCount || pick(2) == 0) strText += L'\n';
    }
    MakeProbe();
    // The text is read back after WM_SETTEXT, and all offsets below come from that copy.
    m_pProbe->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.GetString()));
    const int nLength = m_pProbe->GetTextLength();
    const CString strShown = m_pProbe->GetText();

    // Collapsed blocks from one blank or line feed to another, so that no word is cut.
    m_pProbe->EnableOutlining(TRUE);
    // Blocks run between two distinct delimiter offsets. There are at most two of them, and only
    // when there are more than two delimiters.
    std::vector<int> cuts;
    for (int i = 0; i < nLength; ++i)
      if (IsDelimiter(strShown[i])) cuts.push_back(i);
    for (int b = pick(3); b > 0 && cuts.size() > 2; --b) {
      int i = pick(static_cast<int>(cuts.size()));
      int j = pick(static_cast<int>(cuts.size()));
      if (i > j) std::swap(i, j);
      if (i != j) m_pProbe->AddOutlineBlock(cuts[static_cast<size_t>(i)], cuts[static_cast<size_t>(j)], 0, TRUE, L"..");
    }
    // Adds up to three markers on random rows, each spanning 1 to 3 rows, with either colour
    // possibly -1. Three times in four there is a random selection, possibly reversed or empty,
    // otherwise none. The view then scrolls to a random row.
    for (int m = pick(4); m > 0; --m) {
      auto* pMarker = new CTsrLineColorMarker;
      pMarker->m_nLine = pick(nRowCount);
      pMarker->m_nLineCount = pick(3);
      pMarker->m_clrText = markerColors[pick(3)];
      pMarker->m_clrBack = markerColors[pick(3)];
      pMarker->m_bWholeRow = pick(2);
      m_pProbe->m_lstMarkers.AddTail(pMarker);
    }
    if (pick(4) != 0) m_pProbe->SetSel(pick(nLength + 1), pick(nLength + 1));
    else m_pProbe->SetSel(-1, -1);
    m_pProbe->ScrollText(SB_VERT, SB_THUMBPOSITION, pick(nRowCount));

    // Records are cleared so only this paint's runs are compared. On failure the message starts
    // eight cells before the first difference.
    m_pProbe->ClearRecords();
    PaintNow(m_pProbe.get());
    const std::vector<Cell> expected = Expected();
    const std::vector<Cell> drawn = Drawn();
    size_t at = 0;
    while (at < expected.size() && at < drawn.size() && expected[at] == drawn[at]) ++at;
    ASSERT_TRUE(at == expected.size() && at == drawn.size())
        << "seed " << seed << ", first difference at cell " << at << "\n  expected "
        << Describe(expected, at > 8 ? at - 8 : 0) << "\n  drawn    " << Describe(drawn, at > 8 ? at - 8 : 0);

    // A paint of part of the window, in other colours, changes nothing outside it.
    const CRect rectClient(0, 0, 400 - 20, 300 - 20);
    // The part lies inside a 380 by 280 area and is at least one pixel wide and one pixel high.
    const int x = pick(rectClient.Width() - 10);
    const int y = pick(rectClient.Height() - 10);
    const CRect rectPart(x, y, x + 1 + pick(rectClient.Width() - x), y + 1 + pick(rectClient.Height() - y));
    const std::vector<std::uint32_t> before = Snapshot();
    // Other colours make any repaint inside the part differ from the snapshot. They are restored
    // afterwards for the next seed.
    m_pProbe->m_clrBack = RGB(10, 10, 10);
    m_pProbe->m_clrText = RGB(240, 240, 240);
    PaintNow(m_pProbe.get(), &rectPart);
    m_pProbe->m_clrBack = kBack;
    m_pProbe->m_clrText = kText;
    const std::vector<std::uint32_t> after = Snapshot();
    // Surface indexes are window pixels, and nStride here counts pixels, not bytes. Subtracting
    // the client rectangle's position in the window turns each index into client coordinates
    // before it is tested against the part.
    const CRect rectInWindow = tsr::ClientRectInWindow(m_pProbe->GetSafeHwnd());
    const int nStride =
        static_cast<int>(after.size()) / cairo_image_surface_get_height(tsr::WindowSurface(m_pProbe->GetSafeHwnd()));
    int nChangedOutside = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      const CPoint pt(static_cast<int>(i) % nStride - rectInWindow.left,
                      static_cast<int>(i) / nStride - rectInWindow.top);
      if (before[i] != after[i] && !rectPart.PtInRect(pt)) ++nChangedOutside;
    }
    EXPECT_EQ(nChangedOutside, 0) << "seed " << seed;
  }
}

}  // namespace
