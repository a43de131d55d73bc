#include "Platform/Kernel/Locale.h"

#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
platform::LocaleTable g_table;

LPCWSTR Setting(const platform::LocaleTable& t, LCTYPE type) {
  switch (type) {
    case LOCALE_SDECIMAL: return t.decimalPoint;
    case LOCALE_STHOUSAND: return t.thousandSeparator;
    case LOCALE_SDATE: return t.dateSeparator;
    case LOCALE_STIME: return t.timeSeparator;
    case LOCALE_SSHORTDATE: return t.shortDate;
    case LOCALE_ITIME: return t.clock24;
    case LOCALE_S1159: return t.am;
    case LOCALE_S2359: return t.pm;
    case LOCALE_SNEGATIVESIGN: return t.negativeSign;
    default: return nullptr;
  }
}

}  // namespace

int GetLocaleInfo(LCID, LCTYPE type, LPWSTR data, int size) {
  std::u16string value;
  {
    std::lock_guard guard(g_lock);
    LPCWSTR setting = Setting(g_table, type);
    if (!setting) return 0;
    value = setting;
  }
  int needed = static_cast<int>(value.size()) + 1;
  if (size == 0) return needed;
  if (!data || size < needed) return 0;
  value.copy(data, value.size());
  data[value.size()] = u'\0';
  return needed;
}

namespace platform {

ScopedLocale::ScopedLocale(const LocaleTable& table) {
  std::lock_guard guard(g_lock);
  m_previous = g_table;
  g_table = table;
}

ScopedLocale::~ScopedLocale() {
  std::lock_guard guard(g_lock);
  g_table = m_previous;
}

}  // namespace platform
