// A part of a service that is reached through the I/O controls of the service's device. The
// device handle belongs to whoever opened it; this only uses it.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CSubServiceInterface {
 public:
  CSubServiceInterface();
  virtual ~CSubServiceInterface();

  void InitializeServiceHANDLE(const HANDLE& service);
  // The handle is set and the service answers that it runs.
  virtual bool IsInitialized();

 protected:
  bool IsServiceRunning();
  // One I/O control on the device; a request with an output succeeds only when the service
  // filled all of it.
  bool CallService(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);

  HANDLE m_hService;
};
