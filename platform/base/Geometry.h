// CPoint, CSize and CRect: the value classes over POINT, SIZE and RECT.
#pragma once

#include "platform/base/Win32.h"

// Width and height over SIZE; every operation works on cx and cy separately.
class CSize : public SIZE {
public:
  CSize() noexcept {
    cx = 0;
    cy = 0;
  }
  CSize(int x, int y) noexcept {
    cx = x;
    cy = y;
  }
  CSize(SIZE s) noexcept {
    cx = s.cx;
    cy = s.cy;
  }
  bool operator==(const SIZE& o) const noexcept { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const noexcept { return !(*this == o); }
  CSize operator+(SIZE o) const noexcept { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(SIZE o) const noexcept { return CSize(cx - o.cx, cy - o.cy); }
  void operator+=(SIZE o) noexcept {
    cx += o.cx;
    cy += o.cy;
  }
  void operator-=(SIZE o) noexcept {
    cx -= o.cx;
    cy -= o.cy;
  }
};

class CPoint : public POINT {
public:
  CPoint() noexcept {
    x = 0;
    y = 0;
  }
  CPoint(int ix, int iy) noexcept {
    x = ix;
    y = iy;
  }
  CPoint(POINT p) noexcept {
    x = p.x;
    y = p.y;
  }
  // GET_X_LPARAM and GET_Y_LPARAM read the low and high words as signed values, so negative
  // coordinates survive. Being explicit, this constructor turns an LPARAM into a point only when
  // asked.
  explicit CPoint(LPARAM lp) noexcept {
    x = GET_X_LPARAM(lp);
    y = GET_Y_LPARAM(lp);
  }
  void Offset(int dx, int dy) noexcept {
    x += dx;
    y += dy;
  }
  void Offset(POINT p) noexcept {
    x += p.x;
    y += p.y;
  }
  void Offset(SIZE s) noexcept {
    x += s.cx;
    y += s.cy;
  }
  void SetPoint(int ix, int iy) noexcept {
    x = ix;
    y = iy;
  }
  bool operator==(const POINT& o) const noexcept { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const noexcept { return !(*this == o); }
  CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
  // Point minus point gives the offset between them as a CSize; point minus size gives a point.
  CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
  void operator+=(SIZE s) noexcept {
    x += s.cx;
    y += s.cy;
  }
  void operator-=(SIZE s) noexcept {
    x -= s.cx;
    y -= s.cy;
  }
  void operator+=(POINT p) noexcept {
    x += p.x;
    y += p.y;
  }
  void operator-=(POINT p) noexcept {
    x -= p.x;
    y -= p.y;
  }
};

class CRect : public RECT {
public:
  CRect() noexcept { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) noexcept {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& r) noexcept {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  // Copies through operator=, so r must point at a rectangle.
  CRect(const RECT* r) noexcept { *this = *r; }
  CRect(POINT p, SIZE s) noexcept {
    left = p.x;
    top = p.y;
    right = p.x + s.cx;
    bottom = p.y + s.cy;
  }
  CRect(POINT tl, POINT br) noexcept {
    left = tl.x;
    top = tl.y;
    right = br.x;
    bottom = br.y;
  }

  CRect& operator=(const RECT& r) noexcept {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    return *this;
  }
  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  CPoint TopLeft() const noexcept { return CPoint(left, top); }
  CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
  // Integer division truncates: (0,0,5,5) gives (2,2).
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // True for zero or negative width or height, so (10,0,5,8) is empty even though IsRectNull is
  // false.
  bool IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
  bool IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Right and bottom edges are outside: in (0,0,10,10), (9,9) is inside and (10,5) is not.
  bool PtInRect(POINT p) const noexcept { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) noexcept {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() noexcept { left = top = right = bottom = 0; }
  void CopyRect(LPCRECT r) noexcept { *this = *r; }
  bool EqualRect(LPCRECT r) const noexcept {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }
  // Moves each side outward, so the width grows by 2*x: (0,0,10,10) inflated by (2,3) becomes
  // (-2,-3,12,13).
  void InflateRect(int x, int y) noexcept {
    left -= x;
    top -= y;
    right += x;
    bottom += y;
  }
  void InflateRect(int l, int t, int r, int b) noexcept {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
  void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
  // Moves each side inward by its own amount; negative values grow that side instead.
  void DeflateRect(int l, int t, int r, int b) noexcept {
    left += l;
    top += t;
    right -= r;
    bottom -= b;
  }
  void DeflateRect(SIZE s) noexcept { InflateRect(-s.cx, -s.cy); }
  void OffsetRect(int x, int y) noexcept {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
  // Width() is read before left changes, so the size is kept: (2,0,7,4) moved to x=10 becomes
  // (10,0,15,4).
  void MoveToX(int x) noexcept {
    right = Width() + x;
    left = x;
  }
  void MoveToY(int y) noexcept {
    bottom = Height() + y;
    top = y;
  }
  void MoveToXY(int x, int y) noexcept {
    MoveToX(x);
    MoveToY(y);
  }
  // Each axis is swapped on its own; a rectangle with only left > right keeps its top and bottom.
  void NormalizeRect() noexcept {
    if (left > right) {
      LONG t = left;
      left = right;
      right = t;
    }
    if (top > bottom) {
      LONG t = top;
      top = bottom;
      bottom = t;
    }
  }
  // Windows' IntersectRect: an empty result becomes all zeros.
  bool IntersectRect(LPCRECT a, LPCRECT b) noexcept {
    // The overlap is built in a local first, so this may also be a or b. No overlap, as for
    // (0,0,5,5) and (6,6,9,9), gives (6,6,5,5), which is empty.
    CRect r(a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
            a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom);
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    *this = r;
    return true;
  }
  // Copies are taken first, so this may be a or b. An empty input is ignored; when both are empty
  // the result is rb as given, and the call returns false.
  bool UnionRect(LPCRECT a, LPCRECT b) noexcept {
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) {
      *this = rb;
      return !rb.IsRectEmpty();
    }
    if (rb.IsRectEmpty()) {
      *this = ra;
      return true;
    }
    SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
            ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
    return true;
  }
  bool operator==(const RECT& r) const noexcept { return EqualRect(&r); }
  bool operator!=(const RECT& r) const noexcept { return !EqualRect(&r); }
  void operator+=(POINT p) noexcept { OffsetRect(p); }
  void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
  // Passes this as a; that works because IntersectRect reads both inputs before writing.
  void operator&=(const RECT& r) noexcept { IntersectRect(this, &r); }
  void operator|=(const RECT& r) noexcept { UnionRect(this, &r); }
  // Returns all zeros when the rectangles do not overlap.
  CRect operator&(const RECT& r) const noexcept {
    CRect out;
    out.IntersectRect(this, &r);
    return out;
  }
  CRect operator|(const RECT& r) const noexcept {
    CRect out;
    out.UnionRect(this, &r);
    return out;
  }
};
