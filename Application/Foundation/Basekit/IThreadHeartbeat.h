// What a worker thread of the generic services reports to the diagnostic service: registration
// under its thread id and name, the longest time allowed between two reports, and its status.
// The diagnostic-service client implements it; the generic services do not depend on that
// library, which itself builds on them.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Thread.h"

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

// A thread's registration for as long as the object lives, and its status reports. The Alive
// report comes either when the service's longest delay has passed since the last report
// (AliveWhenDue) or on a turn of the thread's loop once that delay has passed since the previous
// turn, on the first turn always (Turn). Without a heartbeat, or when the registration fails, it
// reports nothing.
class CThreadHeartbeatReport {
 public:
  CThreadHeartbeatReport(IThreadHeartbeat* heartbeat, const CString& name)
      : m_heartbeat(heartbeat), m_name(name), m_threadId(GetCurrentThreadId()) {
    if (!m_heartbeat) return;
    m_registered = m_heartbeat->RegisterThread(m_threadId, m_name, m_statusId) == 0;
    if (!m_registered || m_heartbeat->GetMaximumDelay(m_maximumDelay) != 0) m_maximumDelay = 0;
    m_lastReport = GetTickCount();
  }
  ~CThreadHeartbeatReport() {
    if (m_registered) m_heartbeat->UnregisterThread(m_threadId, m_name);
  }
  CThreadHeartbeatReport(const CThreadHeartbeatReport&) = delete;
  CThreadHeartbeatReport& operator=(const CThreadHeartbeatReport&) = delete;

  void Status(IThreadHeartbeat::eThreadStatus status) {
    if (!m_registered) return;
    m_heartbeat->SetThreadStatus(m_statusId, status);
    m_lastReport = GetTickCount();
  }
  void AliveWhenDue() {
    if (m_registered && GetTickCount() - m_lastReport >= m_maximumDelay) Status(IThreadHeartbeat::eAlive);
  }
  void Turn() {
    if (!m_registered) return;
    const DWORD now = GetTickCount();
    if (m_firstTurn || now - m_lastTurn >= m_maximumDelay) Status(IThreadHeartbeat::eAlive);
    m_firstTurn = false;
    m_lastTurn = now;
  }
  // The next turn is a first one again.
  void Restart() { m_firstTurn = true; }

 private:
  IThreadHeartbeat* m_heartbeat;
  CString m_name;
  DWORD m_threadId;
  bool m_registered = false;
  unsigned long m_statusId = 0;
  unsigned long m_maximumDelay = 0;
  DWORD m_lastReport = 0;
  bool m_firstTurn = true;
  DWORD m_lastTurn = 0;
};
