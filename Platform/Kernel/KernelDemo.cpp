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

  // The instrument's file system, in a root of its own that goes when the demonstration ends.
  platform::TemporaryRoot root;
  std::printf("  system root: %s\n", root.path().c_str());
  HANDLE file = CreateFile(u"\\Storage Card\\Weld A.cfg", GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, "gain=42dB\n", 10, &written, nullptr);
  CloseHandle(file);
  std::string host;
  platform::ResolvePath(u"\\STORAGE CARD\\weld a.CFG", host);
  std::printf("  \\STORAGE CARD\\weld a.CFG is %s (%lu bytes written)\n", host.c_str(),
              static_cast<unsigned long>(written));
  DWORD attributes = GetFileAttributes(u"\\..\\etc\\passwd");
  std::printf("  \\..\\etc\\passwd: attributes %#lx, error %lu (access denied)\n",
              static_cast<unsigned long>(attributes), static_cast<unsigned long>(GetLastError()));
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(u"\\*", &data);
  std::printf("  volumes under \\:");
  if (find != INVALID_HANDLE_VALUE) {
    do std::printf(" [%s]", platform::ToUtf8(data.cFileName).c_str());
    while (FindNextFile(find, &data));
    FindClose(find);
  }
  std::printf("\n");
  return 0;
}
