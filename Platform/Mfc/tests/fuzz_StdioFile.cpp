// Whatever a text file holds, reading it line by line ends, returns lines within their bounds and
// keeps the file position between the start and the end: never a crash, never a hang.
#include <cstdint>
#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/StdioFile.h"

namespace {

// One root for the whole run, removed at exit.
const platform::TemporaryRoot& Root() {
  static platform::TemporaryRoot root;
  return root;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  HANDLE h = CreateFile(u"\\Temp\\fuzz.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);

  CStdioFile file(u"\\Temp\\fuzz.txt", CFile::modeRead | CFile::typeText);
  const ULONGLONG length = file.GetLength();
  const UINT pieceSize = size > 0 ? data[0] % 9 + 1 : 4;
  ULONGLONG last = 0;
  for (size_t calls = 0;; ++calls) {
    Check(calls <= size / 2 + 2);  // every call but the last takes at least one character
    bool more;
    if (calls % 2 == 0) {
      CString line;
      more = file.ReadString(line) != FALSE;
      Check(line.GetLength() <= CStdioFile::kMaxLineLength);
    } else {
      TCHAR piece[10];
      more = file.ReadString(piece, pieceSize) != nullptr;
      Check(std::char_traits<char16_t>::length(piece) < pieceSize);
    }
    ULONGLONG position = file.GetPosition();
    Check(position >= last && position <= length);
    last = position;
    if (!more) break;
  }
  return 0;
}
