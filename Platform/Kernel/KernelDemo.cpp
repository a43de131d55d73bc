// Shows on the terminal what the platform layer does today.
#include <cstdio>

#include "Platform/Win32.h"

int main() {
  std::printf("Tessivor platform layer\n");
  std::printf("  UTF-16 text: \"%s\" has %zu units\n", platform::ToUtf8(u"Prüfkopf").c_str(),
              wcslen(u"Prüfkopf"));
  CString reading;
  reading.Format(_T("%s: %.2f dB, register %08X, probe %S"), _T("Gain"), 12.5, 0xBEEFu,
                 "Pr\xFC" "fkopf");
  std::printf("  CString::Format: \"%s\"\n", platform::ToUtf8(reading.GetString()).c_str());
  return 0;
}
