#include "System/Watchkeeper/ServiceBase.h"

#include <cstring>

#include "Platform/Devices/Services.h"
#include "Platform/Kernel/WinError.h"

#define EXPECT_ZERO(count) ExpectZero((count), _T(__FILE__), __LINE__)

CServiceBase::CServiceLock::CServiceLock(CServiceBase& service) : m_lock(service.m_Lock) { EnterCriticalSection(&m_lock); }

CServiceBase::CServiceLock::~CServiceLock() { LeaveCriticalSection(&m_lock); }

CServiceBase::CServiceBase()
    : m_pDebuggingPointer(&m_DebugLog),
      m_dwState(SERVICE_STATE_UNINITIALIZED),
      m_dwAttachCount(0),
      m_dwInstanceCount(0),
      m_dwOpenCount(0),
      m_dwStartCount(0) {
  // Made once for the object's life rather than at the first attachment: an entry point that
  // came without one would otherwise find no lock.
  InitializeCriticalSection(&m_Lock);
}

CServiceBase::~CServiceBase() {
  EXPECT_ZERO(m_dwAttachCount);
  EXPECT_ZERO(m_dwInstanceCount);
  EXPECT_ZERO(m_dwOpenCount);
  EXPECT_ZERO(m_dwStartCount);
  m_dwState = SERVICE_STATE_UNINITIALIZED;
  DeleteCriticalSection(&m_Lock);
}

void CServiceBase::Refuse(LPCTSTR file, int line) const {
  if (m_pDebuggingPointer) m_pDebuggingPointer->Assert(false, file, line);
}

void CServiceBase::ExpectZero(DWORD& count, LPCTSTR file, int line) const {
  if (count != 0) Refuse(file, line);
  count = 0;
}

void CServiceBase::ProcessAttach() {
  if (m_dwAttachCount == 0) {
    m_dwState = SERVICE_STATE_UNINITIALIZED;
    EXPECT_ZERO(m_dwInstanceCount);
    EXPECT_ZERO(m_dwOpenCount);
    EXPECT_ZERO(m_dwStartCount);
  }
  ++m_dwAttachCount;
}

void CServiceBase::ProcessDetach() {
  if (m_dwAttachCount == 0) {
    SERVICE_REFUSE();
    return;
  }
  if (--m_dwAttachCount == 0) {
    m_dwState = SERVICE_STATE_UNINITIALIZED;
    EXPECT_ZERO(m_dwInstanceCount);
    EXPECT_ZERO(m_dwStartCount);
    EXPECT_ZERO(m_dwOpenCount);
  }
}

DWORD CServiceBase::Init(DWORD) {
  try {
    CServiceLock lock(*this);
    if (m_dwAttachCount == 0) {
      SERVICE_REFUSE();
      return 0;
    }
    if (m_dwInstanceCount == 0) {
      m_dwState = SERVICE_STATE_STARTING_UP;
      EXPECT_ZERO(m_dwStartCount);
      EXPECT_ZERO(m_dwOpenCount);
    }
    ++m_dwInstanceCount;
    return 1;
  } catch (...) {
    SERVICE_REFUSE();
    return 0;
  }
}

BOOL CServiceBase::Deinit(DWORD) {
  try {
    CServiceLock lock(*this);
    if (m_dwInstanceCount == 0) {
      SERVICE_REFUSE();
      return FALSE;
    }
    if (--m_dwInstanceCount == 0) {
      if (m_dwOpenCount != 0) SERVICE_REFUSE();
      m_dwState = SERVICE_STATE_UNLOADING;
      EXPECT_ZERO(m_dwStartCount);
      EXPECT_ZERO(m_dwOpenCount);
    }
    return TRUE;
  } catch (...) {
    SERVICE_REFUSE();
    return FALSE;
  }
}

DWORD CServiceBase::Open(DWORD, DWORD, DWORD) {
  try {
    CServiceLock lock(*this);
    if (m_dwInstanceCount == 0) {
      SERVICE_REFUSE();
      return 0;
    }
    ++m_dwOpenCount;
    return 1;
  } catch (...) {
    SERVICE_REFUSE();
    return 0;
  }
}

BOOL CServiceBase::Close(DWORD) {
  try {
    CServiceLock lock(*this);
    if (m_dwOpenCount == 0) {
      SERVICE_REFUSE();
      return FALSE;
    }
    --m_dwOpenCount;
    return TRUE;
  } catch (...) {
    SERVICE_REFUSE();
    return FALSE;
  }
}

BOOL CServiceBase::IOControl(DWORD openContext, DWORD code, PBYTE, DWORD, PBYTE out, DWORD outSize,
                             PDWORD returned) {
  try {
    CServiceLock lock(*this);
    if (openContext == 0) {
      SERVICE_REFUSE();
      return FALSE;
    }
    return ServiceControl(code, out, outSize, returned);
  } catch (...) {
    SERVICE_REFUSE();
    return FALSE;
  }
}

BOOL CServiceBase::ServiceControl(DWORD code, PBYTE out, DWORD outSize, PDWORD returned) {
  switch (code) {
    case IOCTL_SERVICE_START:
      if (m_dwOpenCount == 0) {
        SERVICE_REFUSE();
        return FALSE;
      }
      if (m_dwStartCount == 0 && m_dwState != SERVICE_STATE_STARTING_UP) {
        // A stopped service counts the start all the same and stays off.
        SERVICE_REFUSE();
        ++m_dwStartCount;
        return FALSE;
      }
      if (m_dwStartCount == 0) m_dwState = SERVICE_STATE_ON;
      ++m_dwStartCount;
      return TRUE;
    case IOCTL_SERVICE_STOP:
      if (m_dwStartCount == 0) {
        SERVICE_REFUSE();
        return FALSE;
      }
      if (--m_dwStartCount == 0) {
        if (m_dwState != SERVICE_STATE_ON) {
          SERVICE_REFUSE();
          return FALSE;
        }
        m_dwState = SERVICE_STATE_OFF;
      }
      return TRUE;
    case IOCTL_SERVICE_STATUS:
    case IOCTL_SERVICE_IS_IDLE: {
      if (!out || outSize != sizeof(DWORD)) {
        SERVICE_REFUSE();
        return FALSE;
      }
      DWORD value = m_dwState;
      if (code == IOCTL_SERVICE_IS_IDLE) {
        bool busy = (m_dwInstanceCount == 1 && m_dwState == SERVICE_STATE_ON) || m_dwOpenCount > 0;
        value = busy ? 0 : 1;
      }
      std::memcpy(out, &value, sizeof value);
      if (returned) *returned = sizeof value;
      return TRUE;
    }
    default:
      return TRUE;
  }
}
