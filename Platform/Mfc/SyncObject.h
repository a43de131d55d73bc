// The framework's synchronisation classes: a critical section, mutex and event as objects, and
// the scoped lock that takes one of them and lets go on every path out of a scope.
#pragma once

#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Object.h"

class CSyncObject : public CObject {
 public:
  ~CSyncObject() override;

  operator HANDLE() const { return m_hObject; }

  virtual BOOL Lock(DWORD timeout = INFINITE);
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG count, LPLONG previousCount = nullptr);

  HANDLE m_hObject = nullptr;

 protected:
  explicit CSyncObject(LPCTSTR name);
};

// Recursive, inside the process; it never fails to lock.
class CCriticalSection : public CSyncObject {
 public:
  CCriticalSection();
  ~CCriticalSection() override;

  operator CRITICAL_SECTION*() { return &m_sect; }

  BOOL Lock();
  // A critical section has no time-out: it waits until it is free.
  BOOL Lock(DWORD timeout) override;
  BOOL Unlock() override;
  using CSyncObject::Unlock;

  CRITICAL_SECTION m_sect;
};

// A kernel mutex, named or not. Construction that fails throws a resource exception.
class CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL initiallyOwn = FALSE, LPCTSTR name = nullptr, LPSECURITY_ATTRIBUTES attributes = nullptr);
  BOOL Unlock() override;
  using CSyncObject::Unlock;
};

// A kernel event, named or not. Construction that fails throws a resource exception.
class CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCTSTR name = nullptr,
                  LPSECURITY_ATTRIBUTES attributes = nullptr);
  BOOL SetEvent();
  BOOL PulseEvent();
  BOOL ResetEvent();
  BOOL Unlock() override;
  using CSyncObject::Unlock;
};

class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock() { Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeout = INFINITE);
  BOOL Unlock();
  BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  HANDLE m_hObject;
  BOOL m_bAcquired = FALSE;
};
