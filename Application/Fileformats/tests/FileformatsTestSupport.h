// Helpers shared by the file-format tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

namespace fileformats_test {

// Writes the bytes as the whole content of a file of the instrument's namespace.
inline void WriteText(const char16_t* path, const std::string& text) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  CloseHandle(file);
}

}  // namespace fileformats_test
