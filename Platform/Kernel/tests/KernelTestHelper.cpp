// A second process for the kernel's tests of named objects (see HelperProtocol.h).
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Kernel/tests/HelperProtocol.h"
#include "Platform/Win32.h"

namespace {

std::u16string Wide(const char* text) { return platform::FromUtf8(text); }

int FromWait(DWORD result) {
  switch (result) {
    case WAIT_OBJECT_0:
      return kHelperSignaled;
    case WAIT_TIMEOUT:
      return kHelperTimeout;
    case WAIT_ABANDONED_0:
      return kHelperAbandoned;
    default:
      return kHelperFailed;
  }
}

int TakeMutex(const char* name, const char* timeout) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, Wide(name).c_str());
  if (!mutex) return kHelperFailed;
  DWORD result = WaitForSingleObject(mutex, static_cast<DWORD>(std::strtoul(timeout, nullptr, 10)));
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return FromWait(result);
}

int HoldMutex(const char* name, const char* ready, const char* go) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, Wide(name).c_str());
  HANDLE readyEvent = CreateEvent(nullptr, TRUE, FALSE, Wide(ready).c_str());
  HANDLE goEvent = CreateEvent(nullptr, TRUE, FALSE, Wide(go).c_str());
  if (!mutex || !readyEvent || !goEvent) return kHelperFailed;
  if (WaitForSingleObject(mutex, 20000) != WAIT_OBJECT_0) return kHelperFailed;
  SetEvent(readyEvent);
  DWORD result = WaitForSingleObject(goEvent, 20000);
  ReleaseMutex(mutex);
  CloseHandle(goEvent);
  CloseHandle(readyEvent);
  CloseHandle(mutex);
  return FromWait(result);
}

int DieHolding(const char* name, const char* ready, const char* mode) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, Wide(name).c_str());
  HANDLE readyEvent = CreateEvent(nullptr, TRUE, FALSE, Wide(ready).c_str());
  if (!mutex || !readyEvent) return kHelperFailed;
  if (WaitForSingleObject(mutex, 20000) != WAIT_OBJECT_0) return kHelperFailed;
  SetEvent(readyEvent);
  if (std::strcmp(mode, "hang") == 0) {
    for (;;) Sleep(INFINITE);  // until killed
  }
  return kHelperSignaled;  // ends with the mutex held twice and every handle open
}

int SetNamedEvent(const char* name) {
  HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, Wide(name).c_str());
  if (!event) return kHelperFailed;
  BOOL ok = SetEvent(event);
  CloseHandle(event);
  return ok ? kHelperSignaled : kHelperFailed;
}

int WaitNamedEvent(const char* name, const char* timeout) {
  HANDLE event = OpenEvent(SYNCHRONIZE, FALSE, Wide(name).c_str());
  if (!event) return kHelperFailed;
  DWORD result = WaitForSingleObject(event, static_cast<DWORD>(std::strtoul(timeout, nullptr, 10)));
  CloseHandle(event);
  return FromWait(result);
}

int Create(const char* kind, const char* name) {
  std::u16string wide = Wide(name);
  HANDLE handle = nullptr;
  SetLastError(ERROR_GEN_FAILURE);
  if (std::strcmp(kind, "event") == 0) {
    handle = CreateEvent(nullptr, FALSE, FALSE, wide.c_str());
  } else if (std::strcmp(kind, "mutex") == 0) {
    handle = CreateMutex(nullptr, FALSE, wide.c_str());
  } else if (std::strcmp(kind, "semaphore") == 0) {
    handle = CreateSemaphore(nullptr, 0, 1, wide.c_str());
  } else {
    return kHelperUsage;
  }
  if (!handle) return GetLastError() == ERROR_INVALID_HANDLE ? kHelperWrongKind : kHelperFailed;
  int code = GetLastError() == ERROR_ALREADY_EXISTS ? kHelperExisted : kHelperCreated;
  CloseHandle(handle);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "take-mutex" && argc == 4) return TakeMutex(argv[2], argv[3]);
  if (command == "hold-mutex" && argc == 5) return HoldMutex(argv[2], argv[3], argv[4]);
  if (command == "die-holding" && argc == 5) return DieHolding(argv[2], argv[3], argv[4]);
  if (command == "set-event" && argc == 3) return SetNamedEvent(argv[2]);
  if (command == "wait-event" && argc == 4) return WaitNamedEvent(argv[2], argv[3]);
  if (command == "create" && argc == 4) return Create(argv[2], argv[3]);
  return kHelperUsage;
}
