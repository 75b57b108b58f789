// The text painter.
#include <algorithm>

#include "editctrl/RowPieces.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/kit/VisualManager.h"

// One paint of the text area: the rows from the view's top down to the last
// one asked for, laid out by the row-piece walk that positions and clicks
// use, each character coloured from the strongest source to the weakest, and
// characters of equal colours gathered into runs drawn with one output each.
class CTsrTextPainter {
public:
  CTsrTextPainter(CTsrEditCtrl& ctrl, CDC* pDC, const CRect& rectPaint, int nFirst, int nLast);
  CTsrTextPainter(const CTsrTextPainter&) = delete;
  CTsrTextPainter& operator=(const CTsrTextPainter&) = delete;

  void Paint();

private:
  struct CharColors {
    COLORREF clrText;
    COLORREF clrBack;
    bool bFromLineMarker;
    bool bLink;
  };

  void SetUpSelectionColors();
  void SetUpColumnSelection();
  bool LinkStateAt(int nOffset);
  // The colours of a character, from the strongest source to the weakest.
  CharColors ColorsOf(int nOffset, wchar_t ch, bool bInBlock, bool bSelected);
  // In a stream selection; a column selection asks for the character's cell.
  bool IsSelected(int nOffset, int x, int nWidth) const;
  int CharWidth(wchar_t ch);
  // Measures the piece and notes which of its characters reach into the
  // clip, so that only those are coloured and drawn.
  int TextPieceWidth(const RowPiece& piece);
  void PaintTextPiece(const RowPiece& piece);
  void PaintBox(const RowPiece& piece);
  void PaintLineFeed(int nOffset);
  void LookUpRowMarker();
  // Ends the run: draws it in its colours and empties it.
  void FlushRun();
  void StartRun(const CharColors& colors);
  void DrawCell(const wchar_t* pszText);
  CRect CellRect() const { return CRect(m_nCellLeft, m_nRowTop, m_rectPaint.right, m_nRowTop + m_ctrl.m_nLineHeight); }

  CTsrEditCtrl& m_ctrl;
  CDC* m_pDC;
  const bool m_bScreen;
  // Some marker colours offsets: asked once per paint, so that a long
  // marker list is not walked for every character.
  const bool m_bRangeMarkers;
  const CRect m_rectPaint;
  const int m_nFirst;
  const int m_nLast;
  const int m_nOrigin;
  // What may show of a row, in the device context's x: a long row is
  // coloured and drawn only there, so that its cost follows the window's
  // width rather than the row's length.
  int m_nClipLeft = 0;
  int m_nClipRight = 0;
  // Of the text piece measured last: its first character that reaches into
  // the clip and where that character starts, and the first one that starts
  // right of the clip (the piece's end when none does).
  int m_nShownFrom = 0;
  int m_xShownFrom = 0;
  int m_nShownTo = 0;
  CTsrEditColorWalk m_walk;
  const COLORREF m_clrDefaultText;
  const COLORREF m_clrDefaultBack;
  COLORREF m_clrSelText = 0;
  COLORREF m_clrSelBack = 0;
  int m_nSelStart = -1;
  int m_nSelEnd = -1;
  CRect m_rectColumnSel;

  int m_nRowTop = 0;
  int m_nCellLeft = 0;
  int m_nDocRow = 0;
  // The line-colour marker of the current row, looked up once per row.
  bool m_bRowMarker = false;
  COLORREF m_clrRowText = 0;
  COLORREF m_clrRowBack = 0;

  // The run: no bound on its length, so whatever of a row shows is drawn in
  // one piece.
  std::wstring m_run;
  COLORREF m_clrRunText = 0;
  COLORREF m_clrRunBack = 0;
  bool m_bRunLink = false;

  bool m_bLinks = false;
  int m_nLinkStart = -1;
  int m_nLinkEnd = -1;
  int m_nHotLinkStart = -1;

  // Widths of the characters below 128 for this paint, -1 until asked for.
  int m_asciiWidth[128];
};

namespace {
bool IsLinkBlank(wchar_t ch) { return ch == L' ' || ch == L'\n' || ch == L'\t'; }
constexpr COLORREF kUnset = static_cast<COLORREF>(-1);
}  // namespace

CTsrTextPainter::CTsrTextPainter(CTsrEditCtrl& ctrl, CDC* pDC, const CRect& rectPaint, int nFirst, int nLast)
    : m_ctrl(ctrl),
      m_pDC(pDC),
      m_bScreen(!pDC->IsPrinting()),
      m_bRangeMarkers(m_bScreen && ctrl.HasMarkers(TSR_MARKER_RANGE_COLOR)),
      m_rectPaint(rectPaint),
      m_nFirst(nFirst),
      m_nLast(nLast),
      m_nOrigin(rectPaint.left - ctrl.m_nFirstVisibleColumn * ctrl.m_nMaxCharWidth + 1),
      m_walk(ctrl, nFirst, nLast),
      m_clrDefaultText(m_walk.GetDefaultTextColor()),
      m_clrDefaultBack(m_walk.GetDefaultBackColor()) {
  std::fill(std::begin(m_asciiWidth), std::end(m_asciiWidth), -1);
  CRect rectClip;
  if (pDC->GetClipBox(&rectClip) == NULLREGION || rectClip.IsRectEmpty()) rectClip = rectPaint;
  m_nClipLeft = rectClip.left;
  m_nClipRight = rectClip.right;
  m_nRowTop = m_bScreen ? 0 : rectPaint.top;
  m_nCellLeft = m_nOrigin;
  m_nDocRow = ctrl.m_nFirstVisibleRow + ctrl.m_nHiddenRowsAbove;
  if (ctrl.m_nSelAnchor >= 0 && ctrl.m_nSelEnd >= 0) {
    m_nSelStart = std::min(ctrl.m_nSelAnchor, ctrl.m_nSelEnd);
    m_nSelEnd = std::max(ctrl.m_nSelAnchor, ctrl.m_nSelEnd);
  }
  SetUpSelectionColors();
  if (m_bScreen) SetUpColumnSelection();
  m_clrRunText = m_clrDefaultText;
  m_clrRunBack = m_clrDefaultBack;

  m_bLinks = ctrl.m_bHyperlinksOn != FALSE;
  if (m_bLinks && ctrl.m_nHotHyperlink >= 0 && ctrl.m_nHotHyperlink < ctrl.m_arrVisibleHyperlinks.GetSize())
    m_nHotLinkStart = ctrl.m_arrVisibleHyperlinks[ctrl.m_nHotHyperlink].m_nOffset;
  ctrl.ClearVisibleHyperlinks();
  ctrl.m_nCaretHyperlink = -1;
  ctrl.m_nHotHyperlink = -1;
}

void CTsrTextPainter::SetUpSelectionColors() {
  const bool bFocused = m_ctrl.GetSafeHwnd() != nullptr && CWnd::GetFocus() == &m_ctrl;
  m_clrSelBack = bFocused ? m_ctrl.m_clrBackSel : m_ctrl.m_clrBackSelInactive;
  m_clrSelText = bFocused ? m_ctrl.m_clrTextSel : m_ctrl.m_clrTextSelInactive;
  CTsrVisualManager* pManager = CTsrVisualManager::GetInstance();
  if (m_clrSelBack == kUnset) m_clrSelBack = pManager->GetEditSelectionBackColor(&m_ctrl, bFocused);
  if (m_clrSelText == kUnset) m_clrSelText = pManager->GetEditSelectionTextColor(&m_ctrl, bFocused);
}

void CTsrTextPainter::SetUpColumnSelection() {
  if (!m_ctrl.m_bColumnSelection || m_nSelStart < 0) return;
  CPoint pt1 = m_ctrl.m_ptColumnSelStart;
  CPoint pt2 = m_ctrl.m_ptColumnSelEnd;
  m_ctrl.PointDocToClient(pt1);
  m_ctrl.PointDocToClient(pt2);
  const int nLineHeight = m_ctrl.m_nLineHeight;
  m_rectColumnSel = pt2.y <= pt1.y ? CRect(pt1.x, pt2.y - nLineHeight, pt2.x, pt1.y + nLineHeight)
                                   : CRect(pt1.x, pt1.y, pt2.x, pt2.y);
  m_rectColumnSel.NormalizeRect();
  m_pDC->FillSolidRect(&m_rectColumnSel, m_clrSelBack);
}

void CTsrTextPainter::Paint() {
  const int nOldMode = m_pDC->SetBkMode(OPAQUE);
  const VisibleRows& rows = m_ctrl.ShownRows(TRUE);
  const int nLength = m_ctrl.GetTextLength();
  bool bRowOpen = false;
  for (int nRowStart = m_nFirst; nRowStart <= m_nLast;) {
    LookUpRowMarker();
    const int nRowEnd = std::min(rows.RowEnd(nRowStart), m_nLast + 1);
    WalkRowPieces(
        rows, nRowStart, nRowEnd,
        [&](const RowPiece& piece) {
          if (!piece.bBox) return TextPieceWidth(piece);
          m_ctrl.CalcCollapsedTextRect(m_pDC, CPoint(m_nOrigin + piece.x, m_nRowTop), piece.pBlock);
          return static_cast<int>(piece.pBlock->m_rectBox.Width());
        },
        [&](const RowPiece& piece) {
          if (piece.bBox) PaintBox(piece);
          else PaintTextPiece(piece);
          return true;
        });
    bRowOpen = true;
    if (nRowEnd > m_nLast || nRowEnd >= nLength) break;
    PaintLineFeed(nRowEnd);
    bRowOpen = false;
    nRowStart = nRowEnd + 1;
  }
  if (!m_run.empty() || bRowOpen) {
    FlushRun();
    if (m_bScreen) m_ctrl.FillLineColorTail(m_pDC, m_nDocRow, CellRect());
  }
  m_pDC->SetBkMode(nOldMode);
  if (m_bLinks) {
    m_ctrl.m_nCaretHyperlink = m_ctrl.FindHyperlinkIndex(m_ctrl.m_nCaretOffset);
    m_ctrl.m_nHotHyperlink = m_nHotLinkStart < 0 ? -1 : m_ctrl.FindHyperlinkIndex(m_nHotLinkStart);
  }
}

int CTsrTextPainter::CharWidth(wchar_t ch) {
  const bool bAscii = static_cast<unsigned>(ch) < 128;
  if (bAscii && m_asciiWidth[ch] >= 0) return m_asciiWidth[ch];
  int nWidth = 0;
  if (!m_ctrl.m_mapCharWidth.Lookup(ch, nWidth)) {
    nWidth = m_ctrl.GetTextSize(m_pDC, &ch, 1).cx;
    if (nWidth == 0 && ch == L'\n') nWidth = m_ctrl.m_nAveCharWidth;
    m_ctrl.m_mapCharWidth.SetAt(ch, nWidth);
  }
  if (bAscii) m_asciiWidth[ch] = nWidth;
  return nWidth;
}

// The sum of the cell widths; a tab reaches the next stop counted from the
// row's origin.
int CTsrTextPainter::TextPieceWidth(const RowPiece& piece) {
  const GapBuffer& text = m_ctrl.m_strText;
  const int nTab = m_ctrl.m_nTabWidth;
  auto width = [&](wchar_t ch, int x) { return ch == L'\t' && nTab > 0 ? nTab - x % nTab : CharWidth(ch); };
  int x = piece.x;
  int i = piece.nStart;
  for (; i < piece.nEnd; ++i) {
    const int nWidth = width(text[i], x);
    if (m_nOrigin + x + nWidth > m_nClipLeft) break;
    x += nWidth;
  }
  m_nShownFrom = i;
  m_xShownFrom = x;
  for (; i < piece.nEnd && m_nOrigin + x < m_nClipRight; ++i) x += width(text[i], x);
  m_nShownTo = i;
  for (; i < piece.nEnd; ++i) x += width(text[i], x);
  return x - piece.x;
}

bool CTsrTextPainter::LinkStateAt(int nOffset) {
  if (nOffset < m_nLinkEnd) return m_nLinkStart <= nOffset;
  const GapBuffer& text = m_ctrl.m_strText;
  int nStart = nOffset;
  while (nStart < m_nLast && IsLinkBlank(text[nStart])) ++nStart;
  int nEnd = nStart;
  while (nEnd < m_nLast + 1 && !IsLinkBlank(text[nEnd])) ++nEnd;
  m_nLinkStart = nStart;
  m_nLinkEnd = nEnd;
  if (nEnd <= nStart) return false;
  CString strLink;
  int nLinkOffset = -1;
  if (!m_ctrl.FindHyperlinks(nStart, nEnd, strLink, nLinkOffset)) {
    // The rest of the word is not looked at again.
    m_nLinkStart = m_nLinkEnd;
    return false;
  }
  m_ctrl.AddVisibleHyperlink(strLink, nLinkOffset);
  m_nLinkStart = nLinkOffset;
  m_nLinkEnd = nLinkOffset + strLink.GetLength();
  return nLinkOffset <= nOffset;
}

bool CTsrTextPainter::IsSelected(int nOffset, int x, int nWidth) const {
  if (!m_bScreen) return false;
  CRect rectSel = m_rectColumnSel;
  return m_ctrl.IsCharSelected(nOffset, CPoint(m_nOrigin + x, m_nRowTop), rectSel, nWidth) != FALSE;
}

CTsrTextPainter::CharColors CTsrTextPainter::ColorsOf(int nOffset, wchar_t ch, bool bInBlock, bool bSelected) {
  CharColors c{m_clrDefaultText, m_clrDefaultBack, false, false};
  if (m_bLinks) c.bLink = LinkStateAt(nOffset);
  BOOL bDecided = FALSE;
  if (bSelected) {
    c.clrText = m_clrSelText;
    c.clrBack = m_clrSelBack;
    bDecided = TRUE;
  } else if (m_bScreen && m_bRowMarker) {
    c.clrText = m_clrRowText;
    c.clrBack = m_clrRowBack;
    c.bFromLineMarker = true;
    bDecided = TRUE;
  } else {
    bDecided = m_walk.GetBlockColor(nOffset, c.clrText, c.clrBack);
  }
  if (m_walk.CallOffsetHook(nOffset, c.clrText, c.clrBack, bDecided)) bDecided = TRUE;
  if (ch != L'\n' && !bInBlock) m_walk.ApplyWordColor(nOffset, c.clrText, c.clrBack, bDecided);
  if (m_bRangeMarkers) {
    COLORREF clrText = 0;
    COLORREF clrBack = 0;
    if (m_ctrl.GetRangeColorMarkerColors(nOffset, clrText, clrBack)) {
      c.clrText = clrText;
      c.clrBack = clrBack;
    }
  }
  if (!bDecided && !bInBlock) m_ctrl.OnGetCharColor(ch, nOffset, c.clrText, c.clrBack);
  if (c.bLink) {
    if (m_ctrl.m_clrHyperlink == kUnset) {
      c.clrText = m_clrDefaultText;
    } else if (m_ctrl.m_bHyperlinkHighlight && c.clrText != m_clrSelText) {
      if (m_ctrl.m_bDarkBackground && m_ctrl.m_clrHyperlinkLight == kUnset)
        m_ctrl.m_clrHyperlinkLight = CTsrEditCtrl::LightenColor(m_ctrl.m_clrHyperlink);
      c.clrText = m_ctrl.m_bDarkBackground ? m_ctrl.m_clrHyperlinkLight : m_ctrl.m_clrHyperlink;
    }
  }
  // A hook or a marker that leaves a colour unset means the default, not
  // the colour 0xFFFFFFFF.
  if (c.clrText == kUnset) c.clrText = m_clrDefaultText;
  if (c.clrBack == kUnset) c.clrBack = m_clrDefaultBack;
  return c;
}

// Symbol sequences would be drawn as images here; the symbols switch is never
// on in this program, so every character is text.
void CTsrTextPainter::PaintTextPiece(const RowPiece& piece) {
  const GapBuffer& text = m_ctrl.m_strText;
  const bool bColumns = m_bScreen && m_ctrl.m_bColumnSelection;
  // Colouring starts at the word that reaches into the clip, so that the
  // word and a link in it are seen whole; a word is followed back only so
  // far, as none longer is a keyword or a link worth finding.
  constexpr int kLongestWord = 4096;
  int nFrom = m_nShownFrom;
  int x = m_xShownFrom;
  while (nFrom > piece.nStart && nFrom < m_nShownTo && m_nShownFrom - nFrom < kLongestWord &&
         !IsLinkBlank(text[nFrom - 1])) {
    --nFrom;
    x -= CharWidth(text[nFrom]);
  }
  if (nFrom > piece.nStart) {
    FlushRun();
    m_nCellLeft = m_nOrigin + x;
  }
  for (int i = nFrom; i < m_nShownTo; ++i) {
    const wchar_t ch = text[i];
    if (i == m_nFirst) m_bRunLink = m_bLinks && LinkStateAt(i);
    bool bSelected = false;
    if (bColumns) {
      const int nTab = m_ctrl.m_nTabWidth;
      const int nWidth = ch == L'\t' && nTab > 0 ? nTab - x % nTab : CharWidth(ch);
      bSelected = IsSelected(i, x, nWidth);
      x += nWidth;
    } else {
      bSelected = m_bScreen && m_nSelStart <= i && i < m_nSelEnd;
    }
    const CharColors c = ColorsOf(i, ch, false, bSelected);
    if (c.clrText != m_clrRunText || c.clrBack != m_clrRunBack || c.bLink != m_bRunLink) {
      FlushRun();
      StartRun(c);
    }
    m_run.push_back(ch);
  }
  // What follows the piece goes on from its end, as if it had been drawn.
  if (m_nShownTo < piece.nEnd) {
    FlushRun();
    m_nCellLeft = m_nOrigin + piece.x + piece.nWidth;
  }
}

void CTsrTextPainter::PaintBox(const RowPiece& piece) {
  CTsrOutlineNode* pBlock = piece.pBlock;
  if (piece.nStart == m_nFirst) m_bRunLink = m_bLinks && LinkStateAt(piece.nStart);
  const CharColors c =
      ColorsOf(piece.nStart, m_ctrl.m_strText[piece.nStart], true, IsSelected(piece.nStart, piece.x, piece.nWidth));
  FlushRun();
  StartRun(c);
  // The box stands where the walk placed it, and the text after it goes on
  // from its right edge.
  m_nCellLeft = m_nOrigin + piece.x;
  if (c.clrBack != m_clrDefaultBack)
    m_pDC->FillSolidRect(m_nCellLeft, m_nRowTop, piece.nWidth, m_ctrl.m_nLineHeight, c.clrBack);
  COLORREF clrLine = m_ctrl.m_clrLineOutline;
  if (clrLine == kUnset) clrLine = CTsrVisualManager::GetInstance()->GetEditOutlineColor(&m_ctrl);
  m_ctrl.OnDrawCollapsedText(m_pDC, pBlock, clrLine, c.clrBack);
  m_nCellLeft = m_nOrigin + piece.x + piece.nWidth;
  m_nDocRow += m_ctrl.CountCharInRange(piece.nStart, piece.nEnd - 1, L'\n', FALSE);
  // The text after the box lies on the document row where the block ends.
  LookUpRowMarker();
}

void CTsrTextPainter::LookUpRowMarker() {
  if (m_bScreen) m_bRowMarker = m_ctrl.GetLineColorMarkerColors(m_nDocRow, m_clrRowText, m_clrRowBack) != FALSE;
}

void CTsrTextPainter::PaintLineFeed(int nOffset) {
  if (nOffset == m_nFirst) m_bRunLink = m_bLinks && LinkStateAt(nOffset);
  const CharColors c = ColorsOf(nOffset, L'\n', false, IsSelected(nOffset, m_nCellLeft - m_nOrigin, 0));
  FlushRun();
  if (m_nSelStart <= nOffset && nOffset < m_nSelEnd && !c.bFromLineMarker) {
    m_pDC->SetTextColor(c.clrText);
    m_pDC->SetBkColor(c.clrBack);
    DrawCell(L" ");
  }
  StartRun(c);
  if (m_bScreen) m_ctrl.FillLineColorTail(m_pDC, m_nDocRow, CellRect());
  m_nRowTop += m_ctrl.m_nLineHeight;
  m_nCellLeft = m_nOrigin;
  ++m_nDocRow;
}

void CTsrTextPainter::FlushRun() {
  m_pDC->SetTextColor(m_clrRunText);
  m_pDC->SetBkColor(m_clrRunBack);
  if (m_run.empty()) return;
  CFont* pOldFont = m_bRunLink ? m_ctrl.SelectTextFont(m_pDC, TRUE) : nullptr;
  m_nCellLeft += [&] {
    CRect rect = CellRect();
    return m_ctrl.DrawTabbedText(m_pDC, m_run.c_str(), rect, m_nOrigin);
  }();
  m_run.clear();
  if (pOldFont != nullptr) m_pDC->SelectObject(pOldFont);
}

void CTsrTextPainter::StartRun(const CharColors& colors) {
  m_clrRunText = colors.clrText;
  m_clrRunBack = colors.clrBack;
  m_bRunLink = colors.bLink;
}

void CTsrTextPainter::DrawCell(const wchar_t* pszText) {
  CRect rect = CellRect();
  m_ctrl.DrawTabbedText(m_pDC, pszText, rect, m_nOrigin);
}

void CTsrEditCtrl::OnDrawText(CDC* pDC) {
  const int nLength = m_strText.GetLength();
  if (nLength == 0) return;
  const BOOL bPrinting = pDC->IsPrinting();

  CRect rectPaint;
  if (bPrinting) {
    rectPaint = m_rectText;
  } else {
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    rectPaint.IntersectRect(&rectClip, &m_rectText);
    // Whole rows are painted; the clip keeps the output inside the area asked for.
    rectPaint.left = m_rectText.left + 1;
    rectPaint.right = m_rectText.right;
  }
  if (rectPaint.IsRectEmpty()) return;
  rectPaint.InflateRect(1, 1);

  // Painting starts at the view's top row whatever the clip, and ends with the
  // row that holds the rectangle's bottom.
  const int nFirst = GetRowStart(std::max(m_nTopRowOffset, 0));
  int nLast = -1;
  if (bPrinting) {
    nLast = m_nLastDrawnRow;
  } else {
    CPoint ptLast(rectPaint.right - 1, rectPaint.bottom - 1);
    nLast = HitTest(ptLast, FALSE, TRUE);
  }
  if (nLast < 0) nLast = nLength - 1;
  nLast = std::min(nLast, nLength - 1);
  nLast = std::min(GetRowEnd(nLast), nLength - 1);
  if (nLast < nFirst) return;

  CTsrTextPainter painter(*this, pDC, rectPaint, nFirst, nLast);
  painter.Paint();
}

// ---- selection and marker colours ----------------------------------------------------------

BOOL CTsrEditCtrl::IsCharSelected(int nOffset, CPoint ptChar, CRect& rectColumnSel, int nCharWidth) const {
  if (m_bColumnSelection) {
    const CRect rectCell(ptChar.x, ptChar.y, ptChar.x + nCharWidth, ptChar.y + m_nLineHeight);
    CRect rectCommon;
    const BOOL bHit = rectCommon.IntersectRect(&rectCell, &rectColumnSel);
    rectColumnSel = rectCommon;
    return bHit;
  }
  if (m_nSelAnchor < 0 || m_nSelEnd < 0) return FALSE;
  return std::min(m_nSelAnchor, m_nSelEnd) <= nOffset && nOffset < std::max(m_nSelAnchor, m_nSelEnd);
}

BOOL CTsrEditCtrl::GetLineColorMarkerColors(int nRow, COLORREF& clrText, COLORREF& clrBack) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    // The type first: it is far cheaper than the class check.
    auto* pAny = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pAny->m_dwMarkerType & TSR_MARKER_LINE_COLOR) == 0) continue;
    const auto* pMarker = DYNAMIC_DOWNCAST(CTsrLineColorMarker, pAny);
    if (pMarker == nullptr) continue;
    if (pMarker->m_nLine <= nRow && nRow <= pMarker->m_nLine + pMarker->m_nLineCount) {
      clrText = pMarker->m_clrText;
      clrBack = pMarker->m_clrBack;
      return TRUE;
    }
  }
  return FALSE;
}

// A marker of the offset-range kind says itself which offsets it covers and
// carries its colours as a line-colour marker does.
BOOL CTsrEditCtrl::GetRangeColorMarkerColors(int nOffset, COLORREF& clrText, COLORREF& clrBack) const {
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    auto* pAny = static_cast<CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pAny->m_dwMarkerType & TSR_MARKER_RANGE_COLOR) == 0) continue;
    const auto* pMarker = DYNAMIC_DOWNCAST(CTsrLineColorMarker, pAny);
    if (pMarker == nullptr) continue;
    if (pMarker->IsInOffsets(nOffset, nOffset)) {
      clrText = pMarker->m_clrText;
      clrBack = pMarker->m_clrBack;
      return TRUE;
    }
  }
  return FALSE;
}

void CTsrEditCtrl::FillLineColorTail(CDC* pDC, int nRow, CRect rect) {
  BOOL bFirst = TRUE;
  UINT unTop = 0;
  for (POSITION pos = m_lstMarkers.GetHeadPosition(); pos != nullptr;) {
    const auto* pMarker = static_cast<const CTsrEditMarker*>(m_lstMarkers.GetNext(pos));
    if ((pMarker->m_dwMarkerType & TSR_MARKER_LINE_COLOR) == 0 || pMarker->IsInLines(nRow, nRow) == 0) continue;
    if (bFirst) {
      unTop = pMarker->m_unPriority;
      bFirst = FALSE;
    } else if (pMarker->m_unPriority < unTop) {
      break;
    }
    const auto* pLineMarker = DYNAMIC_DOWNCAST(CTsrLineColorMarker, const_cast<CTsrEditMarker*>(pMarker));
    if (pLineMarker == nullptr || !pLineMarker->m_bWholeRow) continue;
    const COLORREF clrBack =
        pLineMarker->m_clrBack != static_cast<COLORREF>(-1) ? pLineMarker->m_clrBack : GetEditBackColor();
    pDC->FillSolidRect(&rect, clrBack);
  }
}
