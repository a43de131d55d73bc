// A point of two doubles: x along the scan axis, y along the index axis.
#pragma once

class CDoublePoint {
 public:
  CDoublePoint() = default;
  CDoublePoint(double x, double y) : m_x(x), m_y(y) {}
  CDoublePoint(const CDoublePoint& other) = default;
  virtual ~CDoublePoint() = default;

  CDoublePoint& operator=(const CDoublePoint& other) = default;
  CDoublePoint& operator-=(const CDoublePoint& other);
  CDoublePoint& operator+=(const CDoublePoint& other);
  CDoublePoint& operator*=(double factor);
  CDoublePoint& operator/=(double divisor);

  double GetXValue() const { return m_x; }
  void SetXValue(double x) { m_x = x; }
  double GetYValue() const { return m_y; }
  void SetYValue(double y) { m_y = y; }

 private:
  double m_x = 0.0;
  double m_y = 0.0;
};
