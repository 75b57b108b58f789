// The pieces of a row as it is shown: runs of text between collapsed blocks,
// and for each collapsed block the box that stands in for it. Whatever lays a
// row out walks it here: the point of an offset and the hit test (in pixels),
// the columns of the keyboard, the painter. Each caller measures the pieces
// as its operation prescribes; the walk only gives the order, the offsets and
// where each piece starts in the caller's measure.
//
// For a row [nRowStart, nRowEnd) and a limit nLimit <= nRowEnd, the pieces
// that begin before the limit come in text order:
//   - a run of text [nStart, nEnd), cut at the limit;
//   - a box for a collapsed block that begins at nStart, whole even when the
//     limit lies inside the block: nEnd lies behind the block's last
//     character, which may be past the limit. bBox is set, pBlock is the
//     block.
// Walking up to an offset therefore sums the row's width in front of it, and
// walking up to the row's end gives the whole row. x of a piece is the sum of
// the widths measured for the pieces before it.
//
//   int nWidth = WalkRowPieces(rows, nRowStart, nOffset,
//       [&](const RowPiece& piece) { return piece.bBox ? BoxWidth(piece) : TextWidth(piece); },
//       [&](const RowPiece& piece) { Draw(piece); return true; });
#pragma once

#include <algorithm>

#include "editctrl/VisibleRows.h"

class CTsrOutlineNode;

struct RowPiece {
  int nStart;
  int nEnd;
  bool bBox;
  // The collapsed block a box shows (as the visible rows hold it); nullptr
  // for a run of text.
  CTsrOutlineNode* pBlock;
  int x;
  int nWidth;
};

// Calls measure(piece), with x set, for each piece's width, then visit(piece),
// which returns false to end the walk there. Returns x behind the last piece
// visited: the width of the row up to the limit when the walk was not ended.
// rows holds the collapsed blocks that are shown as boxes; without spans the
// whole row is one run.
template <class Measure, class Visit>
int WalkRowPieces(const VisibleRows& rows, int nRowStart, int nLimit, Measure&& measure, Visit&& visit) {
  int x = 0;
  auto step = [&](RowPiece piece) {
    piece.x = x;
    piece.nWidth = measure(static_cast<const RowPiece&>(piece));
    x += piece.nWidth;
    return visit(static_cast<const RowPiece&>(piece));
  };
  for (int nPos = nRowStart; nPos < nLimit;) {
    const VisibleRows::Span* pSpan = rows.FirstSpanFrom(nPos);
    if (pSpan == nullptr || pSpan->nStart >= nLimit) {
      step({nPos, nLimit, false, nullptr, 0, 0});
      break;
    }
    if (pSpan->nStart > nPos && !step({nPos, pSpan->nStart, false, nullptr, 0, 0})) break;
    const int nStart = std::max(pSpan->nStart, nPos);
    if (!step({nStart, pSpan->nEnd + 1, true, pSpan->pBlock, 0, 0})) break;
    nPos = pSpan->nEnd + 1;
  }
  return x;
}

// Width of [nRowStart, nLimit) of a row, each piece measured by measure.
template <class Measure>
int RowPiecesWidth(const VisibleRows& rows, int nRowStart, int nLimit, Measure&& measure) {
  return WalkRowPieces(rows, nRowStart, nLimit, measure, [](const RowPiece&) { return true; });
}
