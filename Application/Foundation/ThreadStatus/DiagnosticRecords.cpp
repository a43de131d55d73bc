#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"

#include <algorithm>
#include <cstring>

#include "Platform/Kernel/Text.h"

bool SetThreadText(WCHAR (&field)[THREAD_TEXT_LENGTH], LPCWSTR text, size_t length) {
  std::memset(field, 0, sizeof field);
  if (!text || length == 0) return true;
  if (length >= THREAD_TEXT_LENGTH) return false;
  std::memcpy(field, text, length * sizeof(WCHAR));
  return true;
}

bool SetThreadText(WCHAR (&field)[THREAD_TEXT_LENGTH], LPCWSTR text) {
  return SetThreadText(field, text, text ? wcsnlen(text, THREAD_TEXT_LENGTH) : 0);
}

int ThreadTextLength(const WCHAR (&field)[THREAD_TEXT_LENGTH]) {
  size_t length = wcsnlen(field, THREAD_TEXT_LENGTH);
  return length < THREAD_TEXT_LENGTH ? static_cast<int>(length) : -1;
}

SThreadInformations MakeThreadInformations(DWORD threadId, LPCWSTR name) {
  SThreadInformations record;
  record.dwThreadID = threadId;
  size_t length = name ? wcsnlen(name, THREAD_TEXT_LENGTH - 1) : 0;
  SetThreadText(record.szThreadName, name, length);
  return record;
}
