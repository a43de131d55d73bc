// The supervision of the diagnostic service: a validation thread that wakes once a period,
// finds the registered threads that stopped reporting or declared themselves dead, logs the
// states of every registered thread whenever that set changes, and feeds the board's watchdog
// only while the set is empty.
#pragma once

#include <vector>

#include "Application/Foundation/Basekit/CLog.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "Platform/Kernel/CString.h"
#include "System/Watchkeeper/WatchDog.h"

class CDebugService;

// What the clients set before they start the heartbeat; each field has its own I/O controls.
struct SHeartbeatSettings {
  CString SystemRoot;
  CString ApplicationFolder;
  CString LogFilePath;
  BYTE ThreadPriority = 0;
  DWORD InitialDelay = 0;
};

class CHeartBeat {
 public:
  CHeartBeat();
  virtual ~CHeartBeat();
  CHeartBeat(const CHeartBeat&) = delete;
  CHeartBeat& operator=(const CHeartBeat&) = delete;

  void SetDebuggingPointer(CDebugService* debug);
  // Starts (or restarts) the validation thread; the registry, or null when it did not start.
  CThreadStatus* Start(const SHeartbeatSettings& settings);
  // Ends the validation thread; registrations and the dead-thread list stay.
  void Stop();

  DWORD Period() const { return m_dwPeriod; }
  const CString& HeartbeatLogPath() const { return m_HeartbeatLogPath; }
  const CString& ThreadRunningLogPath() const { return m_ThreadRunningLogPath; }

 private:
  // The registry with the walks that only the supervision makes.
  class CRegistry : public CThreadStatus {
   public:
    using CThreadStatus::FormatThreadDiagnostic;
    using CThreadStatus::GetRegisteredQuantity;
    using CThreadStatus::GetThreadDiagnostic;
    using CThreadStatus::LockAccess;
    using CThreadStatus::ReadStatus;
    using CThreadStatus::SetDebuggingPointer;
    using CThreadStatus::SetMaximumWaitingStatusDelay;
    using CThreadStatus::UnlockAccess;
  };

  static DWORD ValidationThread(LPVOID self);
  DWORD HeartbeatValidationThread();
  void CheckRegisteredThreads();
  void FeedWatchdogIfHealthy();
  bool EnsureWatchdogInitialised();
  bool IsResponding(const CThreadStatus::SDiagnostic& diagnostic, CStatus::eStatus status) const;
  long FindDead(const CThreadStatus::SDiagnostic& diagnostic) const;
  void LogStates(bool newDead);
  bool StopRequested() const;

  CRegistry m_Registry;
  HANDLE m_hThread;
  HANDLE m_hStopSignal;
  DWORD m_dwPeriod;
  DWORD m_dwInitialDelay;
  CString m_HeartbeatLogPath;
  CLog m_HeartbeatLog;
  CString m_ThreadRunningLogPath;
  CLog m_ThreadRunningLog;
  CWatchDog m_WatchDog;
  bool m_bFeedingGivenUp;
  CDebugService* m_pDebuggingPointer;
  std::vector<CThreadStatus::SDiagnostic> m_DeadThreads;
};
