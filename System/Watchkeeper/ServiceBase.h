// What every service of the services host does alike: its state, its counters of process
// attachments, instances, open handles and starts, and the service-control requests. One lock
// serialises every entry point; it is re-entrant, so that a derived request handler can call the
// base one inside it.
#pragma once

#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Watchkeeper/ServiceDebugLog.h"

class CServiceBase {
 public:
  CServiceBase();
  virtual ~CServiceBase();
  CServiceBase(const CServiceBase&) = delete;
  CServiceBase& operator=(const CServiceBase&) = delete;

  virtual void ProcessAttach();
  virtual void ProcessDetach();
  virtual DWORD Init(DWORD registrationData);
  virtual BOOL Deinit(DWORD instanceContext);
  virtual DWORD Open(DWORD instanceContext, DWORD access, DWORD shareMode);
  virtual BOOL Close(DWORD openContext);
  virtual BOOL IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                         PDWORD returned);

  DWORD State() const { return m_dwState; }
  DWORD StartCount() const { return m_dwStartCount; }
  DWORD OpenCount() const { return m_dwOpenCount; }
  DWORD InstanceCount() const { return m_dwInstanceCount; }

 protected:
  // Holds the service lock for one entry point.
  class CServiceLock {
   public:
    explicit CServiceLock(CServiceBase& service);
    ~CServiceLock();
    CServiceLock(const CServiceLock&) = delete;
    CServiceLock& operator=(const CServiceLock&) = delete;

   private:
    CRITICAL_SECTION& m_lock;
  };

  // Logs the failed check at `line` of `file`.
  void Refuse(LPCTSTR file, int line) const;
  // Checks that `count` is 0 (an assertion when not) and sets it to 0.
  void ExpectZero(DWORD& count, LPCTSTR file, int line) const;

  // The service's one debug log, made first and destroyed last; every other object of the
  // service gets its address.
  CServiceDebugLog m_DebugLog;
  CDebugService* m_pDebuggingPointer;

 private:
  BOOL ServiceControl(DWORD code, PBYTE out, DWORD outSize, PDWORD returned);

  CRITICAL_SECTION m_Lock;
  DWORD m_dwState;
  DWORD m_dwAttachCount;
  DWORD m_dwInstanceCount;
  DWORD m_dwOpenCount;
  DWORD m_dwStartCount;
};

#define SERVICE_REFUSE() Refuse(_T(__FILE__), __LINE__)
