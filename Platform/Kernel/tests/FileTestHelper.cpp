// A second program of the same system root, started by the file tests.
//   FileTestHelper map <name> <expected text> <text to write at offset 100>
// opens the named page-file mapping, checks the text at its start and writes its answer.
// Exits 0 when everything held, else the step that failed.
#include <cstring>
#include <string>

#include "Platform/Win32.h"

int main(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "map") != 0) return 10;
  std::u16string name = platform::FromUtf8(argv[2]);
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  if (!mapping) return 11;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return 12;
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view) return 13;
  if (std::strncmp(view, argv[3], std::strlen(argv[3])) != 0) return 14;
  std::memcpy(view + 100, argv[4], std::strlen(argv[4]) + 1);
  if (!UnmapViewOfFile(view) || !CloseHandle(mapping)) return 15;
  return 0;
}
