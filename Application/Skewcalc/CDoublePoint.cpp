#include "Application/Skewcalc/CDoublePoint.h"

CDoublePoint& CDoublePoint::operator-=(const CDoublePoint& other) {
  m_x -= other.m_x;
  m_y -= other.m_y;
  return *this;
}

CDoublePoint& CDoublePoint::operator+=(const CDoublePoint& other) {
  m_x += other.m_x;
  m_y += other.m_y;
  return *this;
}

CDoublePoint& CDoublePoint::operator*=(double factor) {
  m_x *= factor;
  m_y *= factor;
  return *this;
}

CDoublePoint& CDoublePoint::operator/=(double divisor) {
  m_x /= divisor;
  m_y /= divisor;
  return *this;
}
