#include "Platform/Mfc/Geometry.h"

#include <utility>

CRect CPoint::operator+(const RECT* rect) const noexcept {
  CRect result(rect);
  result.OffsetRect(*this);
  return result;
}

CRect CPoint::operator-(const RECT* rect) const noexcept {
  CRect result(rect);
  result.OffsetRect(-x, -y);
  return result;
}

CRect CSize::operator+(const RECT* rect) const noexcept {
  CRect result(rect);
  result.OffsetRect(*this);
  return result;
}

CRect CSize::operator-(const RECT* rect) const noexcept {
  CRect result(rect);
  result.OffsetRect(-cx, -cy);
  return result;
}

void CRect::SwapLeftRight(LPRECT rect) noexcept {
  if (rect) std::swap(rect->left, rect->right);
}

void CRect::InflateRect(LPCRECT by) noexcept {
  if (by) InflateRect(by->left, by->top, by->right, by->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b) noexcept {
  left -= l;
  top -= t;
  right += r;
  bottom += b;
}

void CRect::DeflateRect(LPCRECT by) noexcept {
  if (by) DeflateRect(by->left, by->top, by->right, by->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b) noexcept {
  left += l;
  top += t;
  right -= r;
  bottom -= b;
}

void CRect::NormalizeRect() noexcept {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

CRect CRect::operator+(POINT point) const noexcept {
  CRect result(*this);
  result.OffsetRect(point);
  return result;
}

CRect CRect::operator-(POINT point) const noexcept {
  CRect result(*this);
  result.OffsetRect(-point.x, -point.y);
  return result;
}

CRect CRect::operator+(SIZE size) const noexcept {
  CRect result(*this);
  result.OffsetRect(size);
  return result;
}

CRect CRect::operator-(SIZE size) const noexcept {
  CRect result(*this);
  result.OffsetRect(-size.cx, -size.cy);
  return result;
}

CRect CRect::operator+(LPCRECT by) const noexcept {
  CRect result(*this);
  result.InflateRect(by);
  return result;
}

CRect CRect::operator-(LPCRECT by) const noexcept {
  CRect result(*this);
  result.DeflateRect(by);
  return result;
}

CRect CRect::operator&(const RECT& rect) const noexcept {
  CRect result;
  ::IntersectRect(&result, this, &rect);
  return result;
}

CRect CRect::operator|(const RECT& rect) const noexcept {
  CRect result;
  ::UnionRect(&result, this, &rect);
  return result;
}
