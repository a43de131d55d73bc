// Files of the test's root, written and read back whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

namespace descriptors_test {

// An existing file is replaced whole. A failed assertion here leaves only this helper: the calling
// test runs on unless it checks for it.
inline void PutFile(const char16_t* path, const std::string& bytes) {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(h);
}

// A file that cannot be opened gives "<absent>", an empty one "". A single read fills the buffer,
// so at most 1048576 bytes come back.
inline std::string GetFile(const char16_t* path) {
  HANDLE h = CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<absent>";
  std::string bytes(1 << 20, '\0');
  DWORD read = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  bytes.resize(read);
  return bytes;
}

}  // namespace descriptors_test
