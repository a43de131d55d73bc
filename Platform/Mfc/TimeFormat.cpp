#include "Platform/Mfc/TimeFormat.h"

#include <cstdio>

#include "Platform/Kernel/CString.h"

namespace platform {
namespace {

const char16_t* const kDayNames[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void AppendNumber(std::u16string& out, long long value, int width, bool dropZeros) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", dropZeros ? 1 : width, value);
  for (const char* p = digits; *p; ++p) out += static_cast<char16_t>(*p);
}

void AppendAbbreviated(std::u16string& out, const char16_t* name) { out.append(name, 3); }

}  // namespace

long long DaysFromCivil(long long year, long long month, long long day) {
  year += FloorDiv(month - 1, 12);
  month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
  long long y = year - (month <= 2);
  long long era = FloorDiv(y, 400);
  long long yoe = y - era * 400;
  long long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (day - 1);
}

CalendarTime CalendarFromDays(long long days) {
  long long z = days + 719468;
  long long era = FloorDiv(z, 146097);
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  CalendarTime t{};
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.dayOfWeek = static_cast<int>(FloorDiv(days, 7) * -7 + days + 4) % 7;  // 1970-01-01 was a Thursday
  t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
  return t;
}

CalendarTime CalendarFromSeconds(long long seconds) {
  long long days = FloorDiv(seconds, 86400);
  long long rest = seconds - days * 86400;
  CalendarTime t = CalendarFromDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::u16string FormatCalendarTime(const char16_t* format, const CalendarTime& t) {
  std::u16string out;
  if (!format) return out;
  for (const char16_t* p = format; *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    bool alternate = p[1] == u'#';
    const char16_t* code = alternate ? p + 2 : p + 1;
    if (!*code) {
      out.append(p, code);
      break;
    }
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    int yday = t.dayOfYear - 1;
    switch (*code) {
      case u'a': AppendAbbreviated(out, kDayNames[t.dayOfWeek]); break;
      case u'A': out += kDayNames[t.dayOfWeek]; break;
      case u'b': AppendAbbreviated(out, kMonthNames[t.month - 1]); break;
      case u'B': out += kMonthNames[t.month - 1]; break;
      case u'c':
        out += FormatCalendarTime(alternate ? u"%A, %B %#d, %Y %H:%M:%S" : u"%m/%d/%y %H:%M:%S", t);
        break;
      case u'd': AppendNumber(out, t.day, 2, alternate); break;
      case u'H': AppendNumber(out, t.hour, 2, alternate); break;
      case u'I': AppendNumber(out, hour12, 2, alternate); break;
      case u'j': AppendNumber(out, t.dayOfYear, 3, alternate); break;
      case u'm': AppendNumber(out, t.month, 2, alternate); break;
      case u'M': AppendNumber(out, t.minute, 2, alternate); break;
      case u'p': out += t.hour < 12 ? u"AM" : u"PM"; break;
      case u'S': AppendNumber(out, t.second, 2, alternate); break;
      case u'U': AppendNumber(out, (yday + 7 - t.dayOfWeek) / 7, 2, alternate); break;
      case u'w': AppendNumber(out, t.dayOfWeek, 1, alternate); break;
      case u'W': AppendNumber(out, (yday + 7 - (t.dayOfWeek + 6) % 7) / 7, 2, alternate); break;
      case u'x': out += FormatCalendarTime(alternate ? u"%A, %B %#d, %Y" : u"%m/%d/%y", t); break;
      case u'X': out += FormatCalendarTime(u"%H:%M:%S", t); break;
      case u'y': AppendNumber(out, ((t.year % 100) + 100) % 100, 2, alternate); break;
      case u'Y': AppendNumber(out, t.year, 1, alternate); break;
      case u'z':
      case u'Z': break;
      case u'%': out += u'%'; break;
      default: out.append(p, code + 1); break;
    }
    p = code;
  }
  return out;
}

std::u16string FormatSpan(const char16_t* format, long long days, long hours, long minutes, long seconds) {
  std::u16string text;
  if (!format) return text;
  auto twoDigits = [&text](long value) {
    CString part;
    part.Format(u"%02ld", value);
    text += part.GetString();
  };
  for (const char16_t* p = format; *p; ++p) {
    if (*p != u'%' || !p[1]) {
      text += *p;
      continue;
    }
    switch (*++p) {
      case u'D': {
        CString part;
        part.Format(u"%I64d", days);
        text += part.GetString();
        break;
      }
      case u'H': twoDigits(hours); break;
      case u'M': twoDigits(minutes); break;
      case u'S': twoDigits(seconds); break;
      case u'%': text += u'%'; break;
      default:
        text += u'%';
        text += *p;
        break;
    }
  }
  return text;
}

std::u16string LoadedFormat(unsigned int id) {
  CString text;
  text.LoadString(id);
  return text.GetString();
}

}  // namespace platform
