// What a worker thread of the generic services reports to the diagnostic service: registration
// under its thread id and name, the longest time allowed between two reports, and its status.
// The diagnostic-service client implements it; the generic services do not depend on that
// library, which itself builds on them.
#pragma once

#include "Platform/Kernel/CString.h"

class IThreadHeartbeat {
 public:
  // The thread states of the status table.
  enum eThreadStatus { eWaiting = 0, eAlive = 1, eBusy = 2, eReady = 3, eDead = 4 };

  virtual ~IThreadHeartbeat() = default;
  // Results are HRESULT-style: 0 for success.
  virtual long RegisterThread(DWORD threadId, const CString& name, unsigned long& statusId) = 0;
  virtual long UnregisterThread(DWORD threadId, const CString& name) = 0;
  virtual long GetMaximumDelay(unsigned long& milliseconds) = 0;
  virtual long SetThreadStatus(const unsigned long& statusId, const eThreadStatus& status) = 0;
};
