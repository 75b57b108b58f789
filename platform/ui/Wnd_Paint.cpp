// Invalidation, the paint cycle, scroll bars and the default non-client area.
#include <cairo.h>

#include <algorithm>

#include "platform/ui/GdiInternal.h"
#include "platform/ui/WindowData.h"

namespace tsr {

// Marks part of the client area, in client coordinates, as needing WM_PAINT. The request is
// clipped to the client rectangle, and the update area grows as one bounding rectangle:
// invalidating 0,0-10,10 and then 50,50-60,60 leaves 0,0-60,60. The peer gets window coordinates,
// so with a client offset of 2,2 the rectangle 0,0-10,10 becomes 2,2-12,12.
void InvalidateWindowRect(WindowData* d, const CRect* clientRect, bool erase) {
  // With redraw off, the request is lost rather than deferred.
  if (!d->redraw) return;
  CRect all(0, 0, d->client.Width(), d->client.Height());
  CRect r = clientRect ? (*clientRect & all) : all;
  if (r.IsRectEmpty()) return;
  d->update |= r;
  if (erase) d->erase = true;
  if (d->peer) {
    CRect w = r;
    w.OffsetRect(d->client.TopLeft());
    d->peer->InvalidateRect(w);
  }
}

// Created on first use to cover the whole window, frame included, and at least 1 by 1. The window
// data keeps it, so every DC of the window draws into the same pixels.
cairo_surface_t* WindowSurface(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d) return nullptr;
  if (!d->surface) {
    d->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max<int>(1, d->rect.Width()),
                                            std::max<int>(1, d->rect.Height()));
    // A fresh surface is white rather than black, like an unpainted window.
    cairo_t* cr = cairo_create(d->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return d->surface;
}

CRect ClientRectInWindow(HWND hWnd) {
  WindowData* d = Data(hWnd);
  return d ? d->client : CRect();
}

bool NeedsPaint(HWND hWnd) {
  WindowData* d = Data(hWnd);
  // A window needs painting for a pending frame, a non-empty update area or a forced internal
  // paint, but only while it is visible and not locked.
  return d && IsVisibleOnScreen(d) && !IsDrawingLocked(d) &&
         (d->ncPaint || !d->update.IsRectEmpty() || d->internalPaint);
}

void PaintWindow(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d || !IsVisibleOnScreen(d) || IsDrawingLocked(d)) return;
  // The frame is painted and presented before the client. Handlers can destroy the window, so its
  // data is looked up again after each message.
  if (d->ncPaint) {
    d->ncPaint = false;
    ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    if (!(d = Data(hWnd))) return;
    if (d->peer) d->peer->Present(CRect(0, 0, d->rect.Width(), d->rect.Height()));
  }
  if (!d->update.IsRectEmpty() || d->internalPaint) {
    // Cleared before the message, so a request made during WM_PAINT is kept for the next pass.
    d->internalPaint = false;
    ::SendMessage(hWnd, WM_PAINT, 0, 0);
    // A WM_PAINT handler that does not paint would be asked again for ever.
    if ((d = Data(hWnd))) {
      d->update.SetRectEmpty();
      d->erase = false;
    }
  }
}

void PaintPendingWindows() {
  // Parents before children, as Windows paints them.
  std::vector<HWND> order = Ui().topLevels;
  for (size_t i = 0; i < order.size(); ++i) {
    HWND h = order[i];
    if (NeedsPaint(h)) PaintWindow(h);
    if (WindowData* d = Data(h)) order.insert(order.end(), d->children.begin(), d->children.end());
  }
}

DcData* NewWindowDc(HWND hWnd, bool wholeWindow) {
  WindowData* d = Data(hWnd);
  if (!d) return nullptr;
  auto* dc = new DcData;
  dc->hwnd = hWnd;
  dc->SetSurface(WindowSurface(hWnd));
  // Drawing goes to the shared window surface; the origin and bounds select either the whole
  // window or just the client area within it.
  if (wholeWindow) {
    dc->origin = POINT{0, 0};
    dc->bounds = CRect(0, 0, d->rect.Width(), d->rect.Height());
  } else {
    dc->origin = d->client.TopLeft();
    dc->bounds = CRect(0, 0, d->client.Width(), d->client.Height());
  }
  // A locked window's DCs draw nothing; the window repaints when unlocked.
  if (IsDrawingLocked(d)) dc->bounds = CRect(0, 0, 0, 0);
  dc->ApplyClip();
  return dc;
}

HDC BeginPaintHdc(HWND hWnd, PAINTSTRUCT* ps, CDC* pAttach) {
  *ps = PAINTSTRUCT{};
  WindowData* d = Data(hWnd);
  if (!d) return nullptr;
  if (d->ncPaint) {
    d->ncPaint = false;
    ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    if (!(d = Data(hWnd))) return nullptr;
  }
  // The update area is taken and cleared before any drawing, so anything invalidated during the
  // erase or the paint stays for the next cycle.
  const CRect update = d->update;
  const bool erase = d->erase;
  d->update.SetRectEmpty();
  d->erase = false;
  d->internalPaint = false;
  DcData* dc = NewWindowDc(hWnd, false);
  // Drawing is clipped to the update area within the DC's bounds. For a locked window the bounds
  // are empty, and so is rcPaint.
  const CRect paint = update & CRect(dc->bounds);
  const cairo_rectangle_int_t pr{paint.left, paint.top, paint.Width(), paint.Height()};
  dc->baseClip = cairo_region_create_rectangle(&pr);
  dc->ApplyClip();
  HDC hdc = NewDcHandle(dc);
  if (pAttach) {
    pAttach->Attach(hdc);
  } else {
    CDC::FromHandle(hdc);  // makes a temporary wrapper, deleted with the DC
  }
  ps->hdc = hdc;
  ps->rcPaint = paint;
  ps->fErase = erase ? TRUE : FALSE;
  // fErase tells the painter whether it must still erase. It stays TRUE only if erasing was asked
  // for and WM_ERASEBKGND returned 0, as it does for a class with no brush.
  if (erase && !paint.IsRectEmpty())
    ps->fErase = ::SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

// Presents only rcPaint, moved into window coordinates. The DC handle is left for the caller to
// free, as DefWindowProc and CWnd::EndPaint do.
void EndPaintHdc(HWND hWnd, const PAINTSTRUCT* ps) {
  WindowData* d = Data(hWnd);
  if (!d || !ps) return;
  if (d->peer) {
    CRect r(ps->rcPaint);
    r.OffsetRect(d->client.TopLeft());
    d->peer->Present(r);
  }
}

bool GetScrollBar(HWND hWnd, int nBar, SCROLLINFO* pInfo, bool* pVisible) {
  WindowData* d = Data(hWnd);
  // nBar indexes the stored bars directly, so only SB_HORZ and SB_VERT are accepted. A bar counts
  // as visible when its style bit is set.
  if (!d || (nBar != SB_HORZ && nBar != SB_VERT)) return false;
  if (pInfo) *pInfo = d->sb[nBar];
  if (pVisible) *pVisible = (d->style & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  return true;
}

void NativeScroll(HWND hWnd, int nBar, UINT code, int pos) {
  WindowData* d = Data(hWnd);
  if (!d || (nBar != SB_HORZ && nBar != SB_VERT)) return;
  // While the thumb is dragged, nTrackPos follows the drag, and the tracking flag keeps
  // SetScrollInfo from overwriting it; at the end nTrackPos returns to nPos.
  if (code == SB_THUMBTRACK) {
    d->tracking[nBar] = true;
    d->sb[nBar].nTrackPos = pos;
  } else if (code == SB_THUMBPOSITION) {
    d->sb[nBar].nTrackPos = pos;
  } else if (code == SB_ENDSCROLL) {
    d->tracking[nBar] = false;
    d->sb[nBar].nTrackPos = d->sb[nBar].nPos;
  }
  ::SendMessage(hWnd, nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
  // Reset again after the handler, which may have moved the position. Only the low 16 bits of pos
  // fit in wParam, while nTrackPos keeps the full value.
  if ((d = Data(hWnd)) && code == SB_ENDSCROLL) {
    d->tracking[nBar] = false;
    d->sb[nBar].nTrackPos = d->sb[nBar].nPos;
  }
  PumpMessages();
}

namespace {

// Windows' rules: the page is at most the range's size, the position stays
// within [min, max - page + 1].
void Clamp(SCROLLINFO& si) {
  // The work is done in 64 bits so large ranges cannot overflow. With min 0, max 99, page 10 and
  // pos 95, the span is 100 and the top position 90, so pos becomes 90. A page of 0 lets pos reach
  // max.
  if (si.nMax < si.nMin) si.nMax = si.nMin;
  const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
  if (static_cast<long long>(si.nPage) > span) si.nPage = static_cast<UINT>(span);
  const long long maxPos =
      static_cast<long long>(si.nMax) - std::max<long long>(static_cast<long long>(si.nPage) - 1, 0);
  if (si.nPos < si.nMin) si.nPos = si.nMin;
  if (si.nPos > maxPos) si.nPos = static_cast<int>(maxPos);
}

bool ScrollNeeded(const SCROLLINFO& si) {
  // A bar is needed only when the page is smaller than the range: with min 0 and max 99 it is
  // needed for page 99 but not for page 100.
  return si.nMax > si.nMin && static_cast<long long>(si.nPage) <= static_cast<long long>(si.nMax) - si.nMin;
}

void ShowBar(WindowData* d, int nBar, bool show) {
  const DWORD bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // Only a real change of the style bit reaches RecalcFrame.
  if (((d->style & bit) != 0) == show) return;
  if (show) d->style |= bit;
  else d->style &= ~bit;
  RecalcFrame(d, true);
}

void DrawScrollBar(cairo_t* cr, const CRect& r, const SCROLLINFO& si, bool vertical) {
  SetSourceColor(cr, GetSysColor(COLOR_SCROLLBAR));
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
  const int length = vertical ? r.Height() : r.Width();
  const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
  if (span <= 0 || length <= 0) return;
  // The thumb's length is the page's share of the track, at least 8 pixels unless the track is
  // shorter, and 8 when there is no page. Its offset is the position's share of the room left. A
  // track of 100 with span 100 and page 25 gives a 25-pixel thumb, and pos 75 puts it at 75, flush
  // with the end.
  int thumb = si.nPage ? static_cast<int>(length * static_cast<long long>(si.nPage) / span) : 8;
  thumb = std::clamp(thumb, std::min(8, length), length);
  const long long room = span - std::max<long long>(si.nPage, 1);
  const int at = room > 0 ? static_cast<int>((length - thumb) * (static_cast<long long>(si.nPos) - si.nMin) / room) : 0;
  SetSourceColor(cr, GetSysColor(COLOR_BTNSHADOW));
  // The thumb sits 2 pixels in from each side of the track.
  if (vertical) cairo_rectangle(cr, r.left + 2, r.top + at, r.Width() - 4, thumb);
  else cairo_rectangle(cr, r.left + at, r.top + 2, thumb, r.Height() - 4);
  cairo_fill(cr);
}

}  // namespace

int BorderWidth(const WindowData* d) {
  // This must agree with DefaultNcPaint: 1 pixel for WS_BORDER plus 2 for a client edge.
  int b = 0;
  if (d->style & WS_BORDER) b += 1;
  if (d->exStyle & WS_EX_CLIENTEDGE) b += 2;
  return b;
}

void DefaultNcCalcSize(WindowData* d, RECT* r) {
  const int b = BorderWidth(d);
  CRect c(r);
  // A 100 by 50 window with both edges and a vertical bar gets a 77 by 44 client area: 3 off each
  // side, then 17 for the bar. Width and height never go negative.
  c.DeflateRect(b, b);
  if (d->style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (d->style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  *r = c;
}

void DefaultNcPaint(WindowData* d) {
  cairo_surface_t* s = WindowSurface(d->hwnd);
  // Draws straight into the window surface in window coordinates. Each edge is the ring between
  // two rectangles, filled with the even-odd rule.
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  const CRect w(0, 0, d->rect.Width(), d->rect.Height());
  int b = 0;
  if (d->style & WS_BORDER) {
    SetSourceColor(cr, GetSysColor(COLOR_WINDOWFRAME));
    cairo_rectangle(cr, 0, 0, w.Width(), w.Height());
    cairo_rectangle(cr, 1, 1, w.Width() - 2, w.Height() - 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    b = 1;
  }
  if (d->exStyle & WS_EX_CLIENTEDGE) {
    SetSourceColor(cr, GetSysColor(COLOR_BTNSHADOW));
    cairo_rectangle(cr, b, b, w.Width() - 2 * b, w.Height() - 2 * b);
    cairo_rectangle(cr, b + 2, b + 2, w.Width() - 2 * b - 4, w.Height() - 2 * b - 4);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  const CRect& c = d->client;
  // The bars sit just outside the client rectangle, where DefaultNcCalcSize left room for them.
  // With both shown, the corner square between them is filled with the button face colour.
  if (d->style & WS_VSCROLL)
    DrawScrollBar(cr, CRect(c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom), d->sb[SB_VERT], true);
  if (d->style & WS_HSCROLL)
    DrawScrollBar(cr, CRect(c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)), d->sb[SB_HORZ],
                  false);
  if ((d->style & WS_VSCROLL) && (d->style & WS_HSCROLL)) {
    SetSourceColor(cr, GetSysColor(COLOR_BTNFACE));
    cairo_rectangle(cr, c.right, c.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    cairo_fill(cr);
  }
  cairo_destroy(cr);
}

LRESULT DefaultNcHitTest(WindowData* d, POINT screen) {
  // Turns the screen point into window coordinates. Anything that is neither client nor bar,
  // including the corner square and the edges, counts as border.
  const CPoint o = WindowOriginOnScreen(d);
  const CPoint p(screen.x - o.x, screen.y - o.y);
  const CRect w(0, 0, d->rect.Width(), d->rect.Height());
  if (!w.PtInRect(p)) return HTNOWHERE;
  const CRect& c = d->client;
  if (c.PtInRect(p)) return HTCLIENT;
  if ((d->style & WS_VSCROLL) && p.x >= c.right && p.y >= c.top && p.y < c.bottom) return HTVSCROLL;
  if ((d->style & WS_HSCROLL) && p.y >= c.bottom && p.x >= c.left && p.x < c.right) return HTHSCROLL;
  return HTBORDER;
}

}  // namespace tsr

using namespace tsr;

// ---- CWnd: painting ----------------------------------------------------------------------------
void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

void CWnd::ValidateRect(LPCRECT lpRect) {
  // A null rectangle validates everything.
  WindowData* d = Data(m_hWnd);
  if (!d) return;
  // The update area is kept as one rectangle: validating only part of it
  // keeps the whole, so nothing that needs painting is lost.
  if (!lpRect || CRect(lpRect) == (CRect(lpRect) | d->update)) {
    d->update.SetRectEmpty();
    d->erase = false;
  }
}

// bErase is ignored. The rectangle is written even when empty, and the result says whether
// anything is waiting.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL /*bErase*/) {
  WindowData* d = Data(m_hWnd);
  if (!d) return FALSE;
  if (lpRect) *lpRect = d->update;
  return d->update.IsRectEmpty() ? FALSE : TRUE;
}

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  WindowData* d = Data(m_hWnd);
  if (!d) return FALSE;
  CRect r;
  // An explicit rectangle wins over the region, and a region counts only as its bounding box.
  const CRect* pr = lpRectUpdate ? reinterpret_cast<const CRect*>(lpRectUpdate) : nullptr;
  if (!pr && prgnUpdate && prgnUpdate->m_hObject) {
    prgnUpdate->GetRgnBox(&r);
    pr = &r;
  }
  if (flags & RDW_INVALIDATE) {
    InvalidateWindowRect(d, pr, (flags & RDW_ERASE) != 0);
    // RDW_FRAME also schedules the frame and tells the peer that the whole window changed.
    if (flags & RDW_FRAME) {
      d->ncPaint = true;
      if (d->peer) d->peer->InvalidateRect(CRect(0, 0, d->rect.Width(), d->rect.Height()));
    }
    if (flags & RDW_INTERNALPAINT) d->internalPaint = true;
  }
  if (flags & RDW_VALIDATE) {
    ValidateRect(pr);
    if (flags & RDW_NOFRAME) d->ncPaint = false;
  }
  // Children get the same flags without the immediate ones, so every window is invalidated before
  // any painting starts. The child list is copied because handlers may change it.
  if (flags & RDW_ALLCHILDREN) {
    for (HWND c : std::vector<HWND>(d->children))
      if (CWnd* child = FromHandle(c))
        child->RedrawWindow(nullptr, nullptr, flags & ~static_cast<UINT>(RDW_UPDATENOW | RDW_ERASENOW));
  }
  // Immediate painting covers this window and then its direct children.
  if (flags & RDW_UPDATENOW) {
    PaintWindow(m_hWnd);
    if ((d = Data(m_hWnd)) && (flags & RDW_ALLCHILDREN))
      for (HWND c : std::vector<HWND>(d->children)) PaintWindow(c);
  } else if (flags & RDW_ERASENOW) {
    if (d->ncPaint) {
      d->ncPaint = false;
      ::SendMessage(m_hWnd, WM_NCPAINT, 1, 0);
    }
  }
  return TRUE;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) {
  HDC h = BeginPaintHdc(m_hWnd, lpPaint, nullptr);
  return CDC::FromHandle(h);
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) {
  EndPaintHdc(m_hWnd, lpPaint);
  // The handle is freed and set to null, so it is never freed twice.
  if (lpPaint && lpPaint->hdc) {
    DeleteDcHandle(lpPaint->hdc);
    lpPaint->hdc = nullptr;
  }
}

// Each call makes a new DC object that ReleaseDC deletes, so only a pointer from GetDC or
// GetWindowDC may be released.
CDC* CWnd::GetDC() { return m_hWnd ? new CClientDC(this) : nullptr; }
CDC* CWnd::GetWindowDC() { return m_hWnd ? new CWindowDC(this) : nullptr; }

int CWnd::ReleaseDC(CDC* pDC) {
  delete pDC;
  return 1;
}

// ---- CWnd: scroll bars ------------------------------------------------------------------------------------
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  WindowData* d = Data(m_hWnd);
  if (!d || !lpScrollInfo || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
  // Only the fields named in fMask change, and then the whole bar is clamped. nTrackPos follows
  // nPos except during a thumb drag.
  SCROLLINFO& si = d->sb[nBar];
  const UINT mask = lpScrollInfo->fMask;
  if (mask & SIF_RANGE) {
    si.nMin = lpScrollInfo->nMin;
    si.nMax = lpScrollInfo->nMax;
  }
  if (mask & SIF_PAGE) si.nPage = lpScrollInfo->nPage;
  if (mask & SIF_POS) si.nPos = lpScrollInfo->nPos;
  Clamp(si);
  if (!d->tracking[nBar]) si.nTrackPos = si.nPos;
  // Visibility is reconsidered only when a range or page was given. A needed bar is shown; an
  // unneeded one is hidden unless SIF_DISABLENOSCROLL keeps it.
  if (mask & (SIF_RANGE | SIF_PAGE)) {
    const bool need = ScrollNeeded(si);
    if (need || !(mask & SIF_DISABLENOSCROLL)) ShowBar(d, nBar, need);
  }
  // ShowBar can change the frame, so the data is looked up again. bRedraw schedules the frame,
  // where the bars are drawn.
  if ((d = Data(m_hWnd))) {
    if (d->peer) d->peer->ScrollBarsChanged();
    if (bRedraw) {
      d->ncPaint = true;
      if (d->peer) d->peer->InvalidateRect(CRect(0, 0, d->rect.Width(), d->rect.Height()));
    }
  }
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
  WindowData* d = Data(m_hWnd);
  if (!d || !lpScrollInfo || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
  const SCROLLINFO& si = d->sb[nBar];
  // As the framework's wrapper does: the mask argument decides what is read.
  const UINT mask = nMask;
  lpScrollInfo->fMask = nMask;
  // Fields the mask does not select are left as the caller had them.
  if (mask & SIF_RANGE) {
    lpScrollInfo->nMin = si.nMin;
    lpScrollInfo->nMax = si.nMax;
  }
  if (mask & SIF_PAGE) lpScrollInfo->nPage = si.nPage;
  if (mask & SIF_POS) lpScrollInfo->nPos = si.nPos;
  if (mask & SIF_TRACKPOS) lpScrollInfo->nTrackPos = si.nTrackPos;
  return TRUE;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  WindowData* d = Data(m_hWnd);
  if (!d || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
  // Returns the position from before the new one was clamped and stored.
  const int old = d->sb[nBar].nPos;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(nBar, &si, bRedraw);
  return old;
}

int CWnd::GetScrollPos(int nBar) const {
  WindowData* d = Data(m_hWnd);
  return (d && (nBar == SB_HORZ || nBar == SB_VERT)) ? d->sb[nBar].nPos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  GetScrollInfo(nBar, &si);
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
}

int CWnd::GetScrollLimit(int nBar) const {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  GetScrollInfo(nBar, &si);
  // The highest reachable position: max 99 with page 10 gives 90.
  return si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  WindowData* d = Data(m_hWnd);
  if (!d) return;
  // SB_BOTH handles both bars, the vertical one first, and the data is looked up again in between.
  if (nBar == SB_VERT || nBar == SB_BOTH) ShowBar(d, SB_VERT, bShow);
  if ((d = Data(m_hWnd)) && (nBar == SB_HORZ || nBar == SB_BOTH)) ShowBar(d, SB_HORZ, bShow);
}

BOOL CWnd::EnableScrollBar(int, UINT) { return TRUE; }

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  WindowData* d = Data(m_hWnd);
  // Nothing happens for a zero shift or an empty area. The area is in client coordinates and the
  // surface in window coordinates, hence the client offset in every cairo call.
  if (!d || (xAmount == 0 && yAmount == 0)) return;
  CRect area(0, 0, d->client.Width(), d->client.Height());
  if (lpRect) area &= CRect(lpRect);
  if (lpClipRect) area &= CRect(lpClipRect);
  if (area.IsRectEmpty()) return;
  // Move the pixels that stay visible, then ask for the uncovered strips.
  cairo_surface_t* s = WindowSurface(m_hWnd);
  cairo_surface_flush(s);
  CRect src = area;
  // src is the part of the area whose pixels stay visible after the shift. It is copied out first
  // because source and destination overlap on one surface.
  src.OffsetRect(-xAmount, -yAmount);
  src &= area;
  if (!src.IsRectEmpty()) {
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.Width(), src.Height());
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, s, -(src.left + d->client.left), -(src.top + d->client.top));
    cairo_paint(c);
    cairo_destroy(c);
    cairo_t* cr = cairo_create(s);
    cairo_rectangle(cr, d->client.left + area.left, d->client.top + area.top, area.Width(), area.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, copy, d->client.left + src.left + xAmount, d->client.top + src.top + yAmount);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(copy);
  }
  CRect moved = src;
  moved.OffsetRect(xAmount, yAmount);
  // What was waiting to be painted moves with the pixels.
  if (!d->update.IsRectEmpty()) {
    // The update area stays one rectangle, so it becomes the union of its old and shifted parts.
    CRect u = d->update & area;
    if (!u.IsRectEmpty()) {
      u.OffsetRect(xAmount, yAmount);
      d->update |= (u & area);
    }
  }
  // The strips the shift uncovered are invalidated and erased. Scrolling a 100-pixel area down by
  // 10 moves rows 0..89 to 10..99 and invalidates rows 0..9. A shift larger than the area
  // invalidates all of it.
  if (moved.IsRectEmpty()) {
    InvalidateWindowRect(d, &area, true);
  } else {
    if (moved.top > area.top) {
      CRect r(area.left, area.top, area.right, moved.top);
      InvalidateWindowRect(d, &r, true);
    }
    if (moved.bottom < area.bottom) {
      CRect r(area.left, moved.bottom, area.right, area.bottom);
      InvalidateWindowRect(d, &r, true);
    }
    if (moved.left > area.left) {
      CRect r(area.left, area.top, moved.left, area.bottom);
      InvalidateWindowRect(d, &r, true);
    }
    if (moved.right < area.right) {
      CRect r(moved.right, area.top, area.right, area.bottom);
      InvalidateWindowRect(d, &r, true);
    }
  }
  // Children move only when the whole client area scrolls, that is, when there is no lpRect.
  if (!lpRect) {
    for (HWND c : d->children) {
      WindowData* cd = Data(c);
      ::SetWindowPos(c, nullptr, cd->rect.left + xAmount, cd->rect.top + yAmount, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Only the scrolled area is presented, in window coordinates.
  if ((d = Data(m_hWnd)) && d->peer) d->peer->Present(CRect(d->client.TopLeft() + area.TopLeft(), area.Size()));
}

BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  // A null rectangle invalidates the whole client area.
  InvalidateWindowRect(d, lpRect ? reinterpret_cast<const CRect*>(lpRect) : nullptr, bErase != FALSE);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  WindowData* d = Data(hWnd);
  if (!d) return FALSE;
  // Only a client paint triggers painting here; a pending frame alone waits for the next pass.
  if (!d->update.IsRectEmpty() || d->internalPaint) PaintWindow(hWnd);
  return TRUE;
}
