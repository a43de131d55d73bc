// The life of a local server of the test image: it offers the classes of its program, serves
// them until the last of its objects is released (a server nobody uses ends after a while, so
// that a test that failed leaves nothing behind), and takes them back.
#pragma once

#include <unistd.h>

#include "Platform/Com/ComModule.h"

namespace com_test {

inline int ServeUntilReleased(DWORD use) {
  constexpr int kPollMs = 5;
  constexpr int kUnusedMs = 20000;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  platform::ComModule& module = platform::ThisModule();
  if (FAILED(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, use))) return 1;
  bool served = false;
  for (int waited = 0; served || waited < kUnusedMs; waited += kPollMs) {
    if (module.LockCount() > 0)
      served = true;
    else if (served)
      break;
    ::usleep(kPollMs * 1000);
  }
  module.RevokeClassObjects();
  CoUninitialize();
  return 0;
}

}  // namespace com_test
