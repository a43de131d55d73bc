// The user's locale: the few settings that typed and numeric entry read (negative sign, decimal
// point, separators, date order, 12 or 24-hour clock, AM and PM symbols). One table for the
// whole process; tests put another one in place for a while.
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef DWORD LCTYPE;

#define LOCALE_SDECIMAL 0x000E
#define LOCALE_STHOUSAND 0x000F
#define LOCALE_SDATE 0x001D
#define LOCALE_STIME 0x001E
#define LOCALE_SSHORTDATE 0x001F
#define LOCALE_ITIME 0x0023
#define LOCALE_S1159 0x0028
#define LOCALE_S2359 0x002A
#define LOCALE_SNEGATIVESIGN 0x0051

// Copies the setting with its terminating zero into `data` and returns the characters copied;
// with `size` 0 returns the characters needed. 0 for an unknown setting or a short buffer.
int GetLocaleInfo(LCID locale, LCTYPE type, LPWSTR data, int size);
#define GetLocaleInfoW GetLocaleInfo

namespace platform {

struct LocaleTable {
  LPCWSTR negativeSign = u"-";
  LPCWSTR decimalPoint = u".";
  LPCWSTR thousandSeparator = u",";
  LPCWSTR dateSeparator = u"/";
  LPCWSTR timeSeparator = u":";
  LPCWSTR shortDate = u"M/d/yyyy";
  LPCWSTR clock24 = u"0";  // "1" for a 24-hour clock
  LPCWSTR am = u"AM";
  LPCWSTR pm = u"PM";
};

// Puts `table` in place of the user's locale while it lives (the texts must outlive it).
class ScopedLocale {
 public:
  explicit ScopedLocale(const LocaleTable& table);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  LocaleTable m_previous;
};

}  // namespace platform
