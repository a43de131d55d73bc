// regsvrce [/s] [/u] <library>: writes the registry keys of the classes that a server library
// serves through the library's own DllRegisterServer, or removes them with /u through its
// DllUnregisterServer. The library is named by its platform path, quoted when it holds blanks;
// the rest of the line is the path, so an unquoted path may hold blanks too. Exits with 0, or
// with the HRESULT of what failed; what failed goes to the debug output and, unless /s asks for
// silence, to standard error.
#include <cstdio>
#include <string>
#include <string_view>

#include "Platform/Com.h"
#include "Platform/Kernel/Text.h"

namespace {

struct Request {
  bool unregister = false;
  bool silent = false;
  std::u16string library;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool Parse(std::u16string_view line, Request& request) {
  line = Trimmed(line);
  while (!line.empty() && (line.front() == u'/' || line.front() == u'-')) {
    size_t end = 1;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::u16string_view option = line.substr(1, end - 1);
    if (option.size() != 1) return false;
    if (option[0] == u'u' || option[0] == u'U') {
      request.unregister = true;
    } else if (option[0] == u's' || option[0] == u'S') {
      request.silent = true;
    } else {
      return false;
    }
    line = Trimmed(line.substr(end));
  }
  if (line.size() >= 2 && line.front() == u'"') {
    size_t close = line.find(u'"', 1);
    if (close == std::u16string_view::npos || !Trimmed(line.substr(close + 1)).empty()) return false;
    line = line.substr(1, close - 1);
  }
  if (line.empty() || line.size() >= MAX_PATH) return false;
  request.library.assign(line);
  return true;
}

HRESULT Fail(const Request& request, const std::u16string& what, HRESULT hr) {
  std::u16string reason;
  if (platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(hr), platform::InsertArgs::None(), reason) != ERROR_SUCCESS)
    reason = u"Unknown error";
  while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r')) reason.pop_back();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  std::u16string text = u"regsvrce: " + what + u": " + reason + u" (" + platform::FromUtf8(code) + u")\n";
  // A person at the command line reads standard error; the board's tools read the debug output.
  if (!request.silent) std::fputs(platform::ToUtf8(text).c_str(), stderr);
  OutputDebugString(text.c_str());
  return hr;
}

HRESULT Run(const Request& request) {
  HMODULE library = LoadLibrary(request.library.c_str());
  if (!library) return Fail(request, u"cannot load " + request.library, HRESULT_FROM_WIN32(GetLastError()));
  const char* entry = request.unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto call = reinterpret_cast<platform::DllRegisterServerFunction>(GetProcAddress(library, entry));
  HRESULT hr;
  if (!call) {
    hr = Fail(request, request.library + u" has no " + platform::FromUtf8(entry),
              HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
  } else {
    hr = call();
    if (FAILED(hr)) Fail(request, platform::FromUtf8(entry) + u" of " + request.library, hr);
  }
  FreeLibrary(library);
  return hr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  Request request;
  if (!Parse(commandLine ? commandLine : u"", request))
    return Fail(request, u"usage: regsvrce [/s] [/u] <library>", E_INVALIDARG);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr = Run(request);
  CoUninitialize();
  // A registration that answers S_FALSE or another success code still succeeded.
  return SUCCEEDED(hr) ? 0 : hr;
}
