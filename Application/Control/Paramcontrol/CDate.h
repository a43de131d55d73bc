// Calendar rules of the date values (Gregorian).
#pragma once

class CDate {
 public:
  CDate() = default;
  virtual ~CDate() = default;
  CDate(const CDate&) = default;
  CDate& operator=(const CDate&) = default;

  int IsLeap(unsigned long year) const;
  // 0 for month 0 or above 12.
  unsigned char GetDayInMonth(unsigned long year, unsigned char month) const;
  // -1 for a bad month, -2 for a bad day, 0 for a valid date.
  long ValidateDate(unsigned char day, unsigned char month, unsigned long year) const;
};
