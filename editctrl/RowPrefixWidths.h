// Widths of one long row from its start to fixed steps along it, kept between
// calls, so that the width up to any offset of the row costs one step of
// measuring instead of the whole row: placing the caret and hitting a click
// in a row of a million characters must not measure all of it each time.
//
// The widths belong to the row measured last; an edit keeps those of the
// steps before it, and any other change of how text is measured (the font,
// the tab width) forgets them all. A row shorter than a step is measured
// whole from its start on every call, exactly as without the steps.
#pragma once

#include <vector>

class RowPrefixWidths {
public:
  static constexpr int kStep = 4096;

  // Width of the row that starts at nRowStart up to nOffset. measure(nFrom,
  // nTo, x) gives the width of [nFrom, nTo) drawn x pixels right of the
  // row's start.
  template <class Measure>
  int WidthTo(int nRowStart, int nOffset, Measure&& measure) {
    if (nRowStart != m_nRowStart) {
      m_nRowStart = nRowStart;
      m_widths.assign(1, 0);
    }
    const int nStep = (nOffset - nRowStart) / kStep;
    while (static_cast<int>(m_widths.size()) <= nStep) {
      const int k = static_cast<int>(m_widths.size()) - 1;
      const int nFrom = nRowStart + k * kStep;
      m_widths.push_back(m_widths.back() + measure(nFrom, nFrom + kStep, m_widths.back()));
    }
    const int nFrom = nRowStart + nStep * kStep;
    return m_widths[nStep] + (nOffset > nFrom ? measure(nFrom, nOffset, m_widths[nStep]) : 0);
  }

  // The text changed at nPos: the steps that end after it are measured again.
  void OnEdit(int nPos) {
    if (m_nRowStart < 0) return;
    if (nPos < m_nRowStart) {
      Clear();
      return;
    }
    const size_t nKept = static_cast<size_t>((nPos - m_nRowStart) / kStep) + 1;
    if (m_widths.size() > nKept) m_widths.resize(nKept);
  }

  void Clear() {
    m_nRowStart = -1;
    m_widths.clear();
  }

private:
  int m_nRowStart = -1;
  // m_widths[k]: the width of the row's first k steps.
  std::vector<int> m_widths;
};
