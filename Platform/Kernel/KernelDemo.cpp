// Shows on the terminal what the platform layer does today.
#include <cstdio>

#include "Platform/Win32.h"

int main() {
  std::printf("Tessivor platform layer\n");
  std::printf("  UTF-16 text: \"%s\" has %zu units\n", platform::ToUtf8(u"Prüfkopf").c_str(),
              wcslen(u"Prüfkopf"));
  return 0;
}
