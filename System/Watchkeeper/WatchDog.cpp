#include "System/Watchkeeper/WatchDog.h"

#include "System/Boardio/Boardio.h"
#include "System/Watchkeeper/ServiceDebugLog.h"

CWatchDog::CWatchDog()
    : m_bInitialized(false), m_bEnabled(false), m_pDebuggingPointer(nullptr), m_dwWatchDogValue(0) {}

CWatchDog::~CWatchDog() = default;

void CWatchDog::SetDebuggingPointer(CDebugService* debug) { m_pDebuggingPointer = debug; }

bool CWatchDog::Initialize() {
  if (m_bInitialized) return true;
  m_bInitialized = true;
  DWORD value = 0;
  // A board without a watchdog may still write a value: only the answer counts.
  m_dwWatchDogValue = IsWatchdogSupported(&value) != 0 ? value : 0;
  return true;
}

bool CWatchDog::Uninitialize() {
  m_bInitialized = false;
  return true;
}

DWORD CWatchDog::IsWatchDogSupported() const { return m_bInitialized ? m_dwWatchDogValue : 0; }

bool CWatchDog::IsWatchDogInitialized() const { return m_bInitialized && m_bEnabled; }

bool CWatchDog::InitializeWatchDog() {
  if (!m_bInitialized) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return false;
  }
  if (m_dwWatchDogValue == 0) return false;
  int state = 1;
  if (EnableWatchDog(&state, 1) != 0) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return false;
  }
  m_bEnabled = true;
  return true;
}

void CWatchDog::UninitializeWatchDog() {
  if (!m_bInitialized) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return;
  }
  if (!m_bEnabled) return;
  int state = 0;
  if (EnableWatchDog(&state, 0) != 0) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return;
  }
  m_bEnabled = false;
}

bool CWatchDog::ResetWatchDog() const {
  if (!m_bInitialized) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return false;
  }
  if (!m_bEnabled) return false;
  if (FeedWatchDog() != 0) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return false;
  }
  return true;
}
