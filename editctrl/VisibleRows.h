// Which line feeds of the text start a row on screen. A collapsed block hides
// every line feed inside it, so the rows are what the line-feed index gives
// less the outermost collapsed blocks, kept here as spans in text order.
// Every question about visible rows (the row around an offset, the rows
// above or below a row, the hidden line feeds before an offset, the nth
// visible line feed) is answered here, so that scrolling, positions and the
// painter count rows the same way.
//
// The spans are set from the outline tree by the control whenever the tree or
// the line feeds changed; they must then lie inside the text, in text order,
// without overlapping. An index without spans answers for a text whose rows
// are all visible.
#pragma once

#include <vector>

#include "editctrl/LineStartIndex.h"

class CTsrOutlineNode;

class VisibleRows {
public:
  // An outermost collapsed block, cut to the text: [nStart, nEnd] inclusive.
  struct Span {
    int nStart;
    int nEnd;
    // The block the span comes from; the index never reads it, the row-piece
    // walker hands it to its caller.
    CTsrOutlineNode* pBlock;
    // Line feeds hidden by the spans before this one.
    int nHiddenBefore;
  };

  explicit VisibleRows(const LineStartIndex& lines) : m_lines(lines) {}
  VisibleRows(const VisibleRows&) = delete;
  VisibleRows& operator=(const VisibleRows&) = delete;

  // Starts a new set of spans; Add them in text order.
  void Clear();
  void Add(int nStart, int nEnd, CTsrOutlineNode* pBlock);

  // An edit moves the spans as it moves the blocks, instead of their being
  // set again. An insertion of nCount characters at nPos, which the line index
  // already holds: a span ending before it stays, one starting at or after it
  // moves, one around it grows and hides the line feeds inserted.
  void ShiftOnInsert(int nPos, int nCount);
  // A deletion of [nFrom, nTo), before the line index follows it: spans it
  // leaves whole move with it and keep their hidden line feeds. false, and
  // nothing changed, when it reaches into a span: they must be set again.
  bool ShiftOnDelete(int nFrom, int nTo);
  // A change of the tree inside [nFrom, nTo]: the spans meeting that range
  // give way to fresh ones, which meet it, are in text order and keep apart
  // from the spans outside it. Those outside keep their places.
  void ReplaceMeeting(int nFrom, int nTo, const std::vector<Span>& fresh);

  bool IsEmpty() const noexcept { return m_spans.empty(); }
  const std::vector<Span>& Spans() const noexcept { return m_spans; }
  // Line feeds hidden by all spans.
  int HiddenCount() const noexcept { return m_nHidden; }

  // The span that holds nOffset, or nullptr.
  const Span* SpanAt(int nOffset) const noexcept;
  // The first span that ends at or after nOffset, or nullptr.
  const Span* FirstSpanFrom(int nOffset) const noexcept;

  // Hidden line feeds at offsets below nOffset.
  int HiddenBefore(int nOffset) const noexcept;
  // The first visible line feed at or after nOffset, or -1.
  int NextVisibleLineFeed(int nOffset) const noexcept;
  // The last visible line feed below nOffset, or -1.
  int PrevVisibleLineFeed(int nOffset) const noexcept;
  // The nth visible line feed (0-based), or -1. Without spans it is the
  // line index's own answer, which the row of an offset asks for often.
  int NthVisibleLineFeed(int n) const noexcept { return m_spans.empty() ? m_lines.Nth(n) : NthAcrossSpans(n); }

  // The row around nOffset (0 <= nOffset <= text length): its first offset,
  // and the offset of its line feed (the text's length on the last row).
  int RowStart(int nOffset) const noexcept { return PrevVisibleLineFeed(nOffset) + 1; }
  int RowEnd(int nOffset) const noexcept;
  // Moves nRowStart, a row start, down (or up) by up to nRows rows; returns
  // the rows passed. Moving down stops at the last row start, which is the
  // text's end after a final line feed; moving up stops at the first row.
  int RowsDown(int& nRowStart, int nRows) const noexcept;
  int RowsUp(int& nRowStart, int nRows) const noexcept;

  // Throws std::logic_error naming the first broken property: spans inside
  // the text, in order and apart, and the hidden counts those of the line
  // feeds they hold.
  void Check() const;

private:
  // Visible line feeds before nOffset: the row index of the row around it.
  int RowIndex(int nOffset) const noexcept;
  int NthAcrossSpans(int n) const noexcept;
  int LineFeedsIn(int nStart, int nEnd) const noexcept {
    return m_lines.CountBefore(nEnd + 1) - m_lines.CountBefore(nStart);
  }

  const LineStartIndex& m_lines;
  std::vector<Span> m_spans;
  int m_nHidden = 0;
};
