// Whatever a text file holds, reading it line by line ends; every line is within its bound and
// without a line end, and (for a file without NUL bytes) the lines hold every other byte of it.
#include <algorithm>
#include <cstdint>

#include "Application/Foundation/Basekit/CTextFile.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  HANDLE h = CreateFile(u"\\Temp\\fuzz.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Check(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  if (size) WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);

  CTextFile file;
  CString path(u"\\Temp\\fuzz.txt");
  Check(file.Initialize(path, CTextFile::eRead) == CTextFile::eDone);
  size_t characters = 0;
  size_t lines = 0;
  CString line;
  while (file.ReadLine(line)) {
    Check(++lines <= size);  // every line takes at least one byte of the file
    const size_t length = static_cast<size_t>(line.GetLength());
    Check(length <= CTextFile::kMaxLineBytes);
    Check(line.Find(u'\r') < 0 && line.Find(u'\n') < 0);
    characters += length;
  }
  const size_t others = static_cast<size_t>(std::count_if(data, data + size, [](uint8_t c) { return c != '\r' && c != '\n'; }));
  if (std::find(data, data + size, 0) == data + size) Check(characters == others);
  Check(characters <= others);
  file.Uninitialize();
  return 0;
}
