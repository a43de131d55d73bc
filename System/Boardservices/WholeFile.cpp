#include "System/Boardservices/WholeFile.h"

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

bool ReadWholeFile(LPCWSTR path, std::vector<BYTE>& data) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0;
  if (ok) {
    data.resize(size);
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, data.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}
