#include "Platform/Mfc/Diagnostics.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/Printf.h"
#include "Platform/Kernel/Text.h"

namespace {

std::atomic<platform::AssertionHandler> g_assertionHandler{nullptr};

}  // namespace

void platform::SetAssertionHandler(AssertionHandler handler) { g_assertionHandler.store(handler); }

BOOL AfxAssertFailedLine(LPCSTR fileName, int line) {
  std::u16string text = platform::Format(u"Assertion failed: %S(%d)\n", fileName ? fileName : "", line);
  OutputDebugString(text.c_str());
  platform::AssertionHandler handler = g_assertionHandler.load();
  if (!handler) std::abort();
  handler(fileName, line);
  return FALSE;
}

void AfxTrace(LPCWSTR format, ...) {
  if (!format) return;
  std::u16string text;
  va_list args;
  va_start(args, format);
  platform::FormatV(text, format, args);
  va_end(args);
  OutputDebugString(text.c_str());
}

void AfxTrace(LPCSTR format, ...) {
  if (!format) return;
  std::string text;
  va_list args;
  va_start(args, format);
  platform::FormatV(text, format, args);
  va_end(args);
  OutputDebugString(platform::FromAnsi(text).c_str());
}

BOOL AfxIsValidAddress(const void* address, UINT_PTR, BOOL) { return address != nullptr; }

BOOL AfxIsValidString(LPCWSTR text, int) { return text != nullptr; }

BOOL AfxIsValidString(LPCSTR text, int) { return text != nullptr; }
