/*
 * Checks dates against the Gregorian calendar: ValidateDate takes its day limit from
 * GetDayInMonth, which asks IsLeap about February.
 */
#include "Application/Control/Paramcontrol/CDate.h"

int CDate::IsLeap(unsigned long year) const {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

unsigned char CDate::GetDayInMonth(unsigned long year, unsigned char month) const {
  static const unsigned char days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index below; 0 days means no such month.
  if (month == 0 || month > 12) return 0;
  if (month == 2 && IsLeap(year)) return 29;
  return days[month - 1];
}

long CDate::ValidateDate(unsigned char day, unsigned char month, unsigned long year) const {
  // Tested first, or a bad month would come back as -2, the bad day's code; 29 February 1900 gives
  // -2, 2000 gives 0.
  if (month == 0 || month > 12) return -1;
  return (day >= 1 && day <= GetDayInMonth(year, month)) ? 0 : -2;
}
