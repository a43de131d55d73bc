// CPoint, CSize and CRect: the Win32 records with the framework's operations, on the rectangle
// functions of WinRect.h (a rectangle holds its left and top edges, not its right and bottom
// ones). New objects are zero. TopLeft and BottomRight are the rectangle's own corners, so that
// code may write through them as it always did.
#pragma once

#include "Platform/Gdi/WinRect.h"
#include "Platform/Kernel/WinTypes.h"

class CSize;
class CRect;

class CPoint : public tagPOINT {
 public:
  CPoint() noexcept : tagPOINT{0, 0} {}
  CPoint(int initX, int initY) noexcept : tagPOINT{initX, initY} {}
  CPoint(POINT point) noexcept : tagPOINT(point) {}
  CPoint(SIZE size) noexcept : tagPOINT{size.cx, size.cy} {}
  // x in the low word, y in the high word, both signed (a mouse message's LPARAM).
  CPoint(LPARAM packed) noexcept : tagPOINT{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}

  void Offset(int dx, int dy) noexcept {
    x += dx;
    y += dy;
  }
  void Offset(POINT point) noexcept { Offset(point.x, point.y); }
  void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
  void SetPoint(int newX, int newY) noexcept {
    x = newX;
    y = newY;
  }

  bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const noexcept { return !(*this == point); }
  void operator+=(SIZE size) noexcept { Offset(size); }
  void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) noexcept { Offset(point); }
  void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }

  CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
  CSize operator-(POINT point) const noexcept;
  CRect operator+(const RECT* rect) const noexcept;
  CRect operator-(const RECT* rect) const noexcept;
};

class CSize : public tagSIZE {
 public:
  CSize() noexcept : tagSIZE{0, 0} {}
  CSize(int initCX, int initCY) noexcept : tagSIZE{initCX, initCY} {}
  CSize(SIZE size) noexcept : tagSIZE(size) {}
  CSize(POINT point) noexcept : tagSIZE{point.x, point.y} {}
  // cx in the low word, cy in the high word, both signed.
  CSize(DWORD packed) noexcept : tagSIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}

  void SetSize(int newCX, int newCY) noexcept {
    cx = newCX;
    cy = newCY;
  }

  bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const noexcept { return !(*this == size); }
  void operator+=(SIZE size) noexcept {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) noexcept {
    cx -= size.cx;
    cy -= size.cy;
  }

  CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
  CPoint operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
  CPoint operator-(POINT point) const noexcept { return CPoint(cx - point.x, cy - point.y); }
  CRect operator+(const RECT* rect) const noexcept;
  CRect operator-(const RECT* rect) const noexcept;
};

inline CSize CPoint::operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }

class CRect : public tagRECT {
 public:
  CRect() noexcept : tagRECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) noexcept : tagRECT{l, t, r, b} {}
  CRect(const RECT& rect) noexcept : tagRECT(rect) {}
  // A null rectangle gives an empty one.
  CRect(LPCRECT rect) noexcept : tagRECT{0, 0, 0, 0} { ::CopyRect(this, rect); }
  CRect(POINT point, SIZE size) noexcept : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) noexcept
      : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  CPoint& TopLeft() noexcept { return reinterpret_cast<CPoint*>(this)[0]; }
  CPoint& BottomRight() noexcept { return reinterpret_cast<CPoint*>(this)[1]; }
  const CPoint& TopLeft() const noexcept { return reinterpret_cast<const CPoint*>(this)[0]; }
  const CPoint& BottomRight() const noexcept { return reinterpret_cast<const CPoint*>(this)[1]; }
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() noexcept { SwapLeftRight(this); }
  static void SwapLeftRight(LPRECT rect) noexcept;

  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
  BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }

  void SetRect(int l, int t, int r, int b) noexcept { ::SetRect(this, l, t, r, b); }
  void SetRect(POINT topLeft, POINT bottomRight) noexcept {
    ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
  void CopyRect(LPCRECT source) noexcept { ::CopyRect(this, source); }
  BOOL EqualRect(LPCRECT other) const noexcept { return ::EqualRect(this, other); }

  void InflateRect(int x, int y) noexcept { ::InflateRect(this, x, y); }
  void InflateRect(SIZE size) noexcept { ::InflateRect(this, size.cx, size.cy); }
  void InflateRect(LPCRECT by) noexcept;
  void InflateRect(int l, int t, int r, int b) noexcept;
  void DeflateRect(int x, int y) noexcept { ::InflateRect(this, -x, -y); }
  void DeflateRect(SIZE size) noexcept { ::InflateRect(this, -size.cx, -size.cy); }
  void DeflateRect(LPCRECT by) noexcept;
  void DeflateRect(int l, int t, int r, int b) noexcept;

  void OffsetRect(int x, int y) noexcept { ::OffsetRect(this, x, y); }
  void OffsetRect(POINT point) noexcept { ::OffsetRect(this, point.x, point.y); }
  void OffsetRect(SIZE size) noexcept { ::OffsetRect(this, size.cx, size.cy); }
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
  void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }
  // Makes left <= right and top <= bottom.
  void NormalizeRect() noexcept;

  // As the rectangle functions: the result is stored here, FALSE (and an empty rectangle)
  // when it is empty.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept { return ::UnionRect(this, a, b); }
  BOOL SubtractRect(LPCRECT from, LPCRECT subtract) noexcept { return ::SubtractRect(this, from, subtract); }

  CRect& operator=(const RECT& rect) noexcept {
    ::CopyRect(this, &rect);
    return *this;
  }
  bool operator==(const RECT& rect) const noexcept { return ::EqualRect(this, &rect) != FALSE; }
  bool operator!=(const RECT& rect) const noexcept { return !(*this == rect); }
  void operator+=(POINT point) noexcept { OffsetRect(point); }
  void operator+=(SIZE size) noexcept { OffsetRect(size); }
  void operator+=(LPCRECT by) noexcept { InflateRect(by); }
  void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
  void operator-=(LPCRECT by) noexcept { DeflateRect(by); }
  void operator&=(const RECT& rect) noexcept { ::IntersectRect(this, this, &rect); }
  void operator|=(const RECT& rect) noexcept { ::UnionRect(this, this, &rect); }

  CRect operator+(POINT point) const noexcept;
  CRect operator-(POINT point) const noexcept;
  CRect operator+(SIZE size) const noexcept;
  CRect operator-(SIZE size) const noexcept;
  CRect operator+(LPCRECT by) const noexcept;
  CRect operator-(LPCRECT by) const noexcept;
  CRect operator&(const RECT& rect) const noexcept;
  CRect operator|(const RECT& rect) const noexcept;
};

static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) && sizeof(CRect) == sizeof(RECT));
static_assert(offsetof(RECT, right) == sizeof(POINT), "BottomRight is the second point of the rectangle");
