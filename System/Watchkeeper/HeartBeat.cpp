/*
 * Runs a thread that wakes at half the watchdog period, judges each registered thread and resets
 * the hardware watchdog only while none is held as dead. Start prepares the log paths, the period,
 * the stop event and the thread, and hands out the registry in which threads report; Stop signals
 * the event and waits. m_DeadThreads lives on from pass to pass, so only a change of judgement is
 * logged. The registry stays locked while a pass judges and logs, and the watchdog is reset after
 * the lock is released.
 */
#include "System/Watchkeeper/HeartBeat.h"

#include <cstring>
#include <exception>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "System/Watchkeeper/ServiceDebugLog.h"

namespace {

constexpr DWORD kDefaultWatchdogValue = 60000;
constexpr DWORD kNotRespondingDelay = 30000;
// In milliseconds, as GetTickCount counts: five minutes.
constexpr DWORD kStillRunningInterval = 300000;
constexpr long kHeartbeatLogSize = 61440;
constexpr long kThreadRunningLogSize = 512;
constexpr DWORD kStopWait = 3000;
constexpr SIZE_T kValidationStack = 1024;

// The id alone is not enough, because the system can give the id of an ended thread to a new one.
bool SameThread(const SThreadInformations& a, const SThreadInformations& b) {
  return a.dwThreadID == b.dwThreadID &&
         std::u16string_view(a.szThreadName) == std::u16string_view(b.szThreadName);
}

}  // namespace

CHeartBeat::CHeartBeat()
    : m_hThread(nullptr),
      m_hStopSignal(nullptr),
      m_dwPeriod(kDefaultWatchdogValue),
      m_dwInitialDelay(0),
      m_bFeedingGivenUp(false),
      m_pDebuggingPointer(nullptr) {}

CHeartBeat::~CHeartBeat() {
  // Stop must come first: the thread waits on the event closed below and works on the members of
  // this object.
  Stop();
  if (m_hStopSignal) CloseHandle(m_hStopSignal);
  m_DeadThreads.clear();
}

void CHeartBeat::SetDebuggingPointer(CDebugService* debug) {
  m_pDebuggingPointer = debug;
  m_Registry.SetDebuggingPointer(debug);
  m_WatchDog.SetDebuggingPointer(debug);
}

// Returns a pointer into this object, valid only as long as the object lives, or null on failure.
// While a thread handle exists, a further call creates no second thread.
CThreadStatus* CHeartBeat::Start(const SHeartbeatSettings& settings) {
  try {
    const CString& path = settings.LogFilePath;
    if (path.IsEmpty()) {
      m_HeartbeatLogPath.Empty();
      m_ThreadRunningLogPath.Empty();
    } else {
      m_HeartbeatLogPath = path;
      // Puts the suffix before the last four characters, taken as the extension: "Heart.log" has
      // length 9, keep is 5, and the result is "Heart_ThreadRunning.log". A path under four
      // characters gets the suffix in front.
      int keep = path.GetLength() >= 4 ? path.GetLength() - 4 : 0;
      m_ThreadRunningLogPath = path.Left(keep) + CString(_T("_ThreadRunning")) + path.Mid(keep);
    }

    m_WatchDog.Initialize();
    DWORD value = m_WatchDog.IsWatchDogSupported();
    // IsWatchDogSupported answers with a time, 0 for none. Halving it leaves room for a reset
    // before the watchdog expires: 60000 gives a pass every 30000 ms.
    m_dwPeriod = (value != 0 ? value : kDefaultWatchdogValue) / 2;
    m_Registry.SetMaximumWaitingStatusDelay(m_dwPeriod);

    if (!m_hStopSignal) m_hStopSignal = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_hStopSignal) {
      DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
      return nullptr;
    }
    // The event is a manual-reset one and stays set after Stop; without this a restarted thread
    // would leave at its first wait.
    ResetEvent(m_hStopSignal);
    m_dwInitialDelay = settings.InitialDelay;
    if (!m_hThread) {
      // Created suspended so that the priority applies before the thread runs its first
      // instruction. The flag makes the stack size a reservation rather than a commit size.
      m_hThread = CreateThread(nullptr, kValidationStack, &CHeartBeat::ValidationThread, this,
                               CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
      if (!m_hThread) {
        DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
        return nullptr;
      }
      CeSetThreadPriority(m_hThread, settings.ThreadPriority);
      if (ResumeThread(m_hThread) == static_cast<DWORD>(-1)) {
        DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
        return nullptr;
      }
    }
    return &m_Registry;
  } catch (...) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    return nullptr;
  }
}

void CHeartBeat::Stop() {
  if (m_hThread) {
    if (!SetEvent(m_hStopSignal)) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    // The thread is never ended by force: it takes no service lock and looks at the stop signal
    // at each wait, so at worst it finishes the pass it is in.
    if (WaitForSingleObject(m_hThread, kStopWait) != WAIT_OBJECT_0) {
      DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
      // The wait goes on without limit, because closing up while the thread still runs would let
      // it use members that are being destroyed.
      WaitForSingleObject(m_hThread, INFINITE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  // A thread that could not switch the watchdog off would leave the board to restart.
  if (m_WatchDog.IsWatchDogInitialized()) m_WatchDog.UninitializeWatchDog();
  if (!m_WatchDog.Uninitialize()) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
}

DWORD CHeartBeat::ValidationThread(LPVOID self) { return static_cast<CHeartBeat*>(self)->HeartbeatValidationThread(); }

bool CHeartBeat::StopRequested() const { return WaitForSingleObject(m_hStopSignal, 0) == WAIT_OBJECT_0; }

DWORD CHeartBeat::HeartbeatValidationThread() {
  CString in;
  CString out;
  in.Format(_T("HeartBeat thread IN : (%0X)\r\n"), GetCurrentThreadId());
  out.Format(_T("HeartBeat thread OUT : (%0X)\r\n"), GetCurrentThreadId());
  DIAGNOSTIC_TRACE(m_pDebuggingPointer, in.GetString());
  try {
    bool stopped = false;
    if (!m_hStopSignal) {
      DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
      stopped = true;
    } else if (WaitForSingleObject(m_hStopSignal, m_dwInitialDelay) != WAIT_TIMEOUT) {
      DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
      stopped = true;
    }
    if (!stopped) {
      if (!m_HeartbeatLogPath.IsEmpty()) {
        if (!m_HeartbeatLog.SetLogFile(m_HeartbeatLogPath, kHeartbeatLogSize)) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
        if (!m_HeartbeatLog.InsertSeparator(LogSeparator + CString(_T("\r\n")))) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
        if (!m_HeartbeatLog.Log(_T("%s"), _T("*** HEARTBEAT VALIDATION IS NOW STARTING ***\r\n"))) {
          DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
        }
        m_HeartbeatLog.CloseLogFile();
      }
      DWORD lastStillRunning = 0;
      DWORD now = GetTickCount();
      // One wait serves as pace and as exit: a timeout starts the next pass, a stop signal ends
      // the loop at once.
      while (WaitForSingleObject(m_hStopSignal, m_dwPeriod) == WAIT_TIMEOUT) {
        if (!m_ThreadRunningLogPath.IsEmpty()) {
          // Here now is still the tick count taken in the previous pass. With lastStillRunning at
          // 400000 an entry follows once now is above 700000.
          if (lastStillRunning + kStillRunningInterval < now) {
            lastStillRunning = now;
            if (!m_ThreadRunningLog.SetLogFile(m_ThreadRunningLogPath, kThreadRunningLogSize)) {
              DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
            }
            if (!m_ThreadRunningLog.Log(_T("%s"), _T("Still running"))) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
            m_ThreadRunningLog.CloseLogFile();
          }
          now = GetTickCount();
        }
        CheckRegisteredThreads();
      }
    }
  } catch (...) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  }
  // Reached after a normal stop and after an exception alike. Once this thread ends nobody resets
  // the watchdog, so it has to be switched off first.
  if (m_WatchDog.IsWatchDogInitialized()) m_WatchDog.UninitializeWatchDog();
  if (!m_ThreadRunningLogPath.IsEmpty()) {
    if (!m_ThreadRunningLog.SetLogFile(m_ThreadRunningLogPath, kThreadRunningLogSize)) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    if (!m_ThreadRunningLog.Log(_T("%s"), out.GetString())) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    m_ThreadRunningLog.CloseLogFile();
  }
  DIAGNOSTIC_TRACE(m_pDebuggingPointer, out.GetString());
  return 0;
}

bool CHeartBeat::IsResponding(const CThreadStatus::SDiagnostic& diagnostic, CStatus::eStatus status) const {
  if (status == CStatus::eDead) return false;
  // The unsigned subtraction survives the wrap of the tick counter: last 0xFFFFFF00 and now 0x100
  // give 0x200, 512 ms, still below the limit.
  if (status == CStatus::eWaiting) return static_cast<DWORD>(GetTickCount() - diagnostic.dwLastStatusTime) < kNotRespondingDelay;
  return true;
}

long CHeartBeat::FindDead(const CThreadStatus::SDiagnostic& diagnostic) const {
  for (size_t i = 0; i < m_DeadThreads.size(); ++i) {
    if (SameThread(m_DeadThreads[i].ThreadInformations, diagnostic.ThreadInformations)) return static_cast<long>(i);
  }
  return -1;
}

void CHeartBeat::CheckRegisteredThreads() {
  try {
    m_Registry.LockAccess();
  } catch (...) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    // Without the lock nothing is judged, and the watchdog is not reset in this pass either.
    return;
  }
  bool newDead = false;
  bool woken = false;
  unsigned long count = 0;
  try {
    count = m_Registry.GetRegisteredQuantity();
    std::vector<SThreadInformations> registered;
    registered.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
      CThreadStatus::SDiagnostic diagnostic;
      if (!m_Registry.GetThreadDiagnostic(i, diagnostic)) continue;
      registered.push_back(diagnostic.ThreadInformations);
      long dead = FindDead(diagnostic);
      bool responding = IsResponding(diagnostic, m_Registry.ReadStatus(i, false));
      // Only transitions touch the list, so a thread that stays dead is entered and logged once,
      // not at each pass.
      if (!responding && dead < 0) {
        m_DeadThreads.push_back(diagnostic);
        newDead = true;
      } else if (responding && dead >= 0) {
        m_DeadThreads.erase(m_DeadThreads.begin() + dead);
        woken = true;
      }
    }
    // A thread that left the registry while judged dead can never report again: keeping it
    // would starve the watchdog for good.
    for (size_t i = 0; i < m_DeadThreads.size();) {
      bool present = false;
      for (const auto& informations : registered) present = present || SameThread(informations, m_DeadThreads[i].ThreadInformations);
      if (present) {
        ++i;
      } else {
        // The index stays where it is, since the erase moves the next entry into this place.
        m_DeadThreads.erase(m_DeadThreads.begin() + static_cast<long>(i));
        woken = true;
      }
    }
  } catch (...) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  }
  if ((newDead || woken) && !m_HeartbeatLogPath.IsEmpty()) {
    try {
      // Still under the registry lock, so the log shows the same set of threads that was just
      // judged. When one thread died and another woke in the same pass, the heading for a dead
      // thread wins.
      LogStates(newDead);
    } catch (...) {
      DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    }
  }
  try {
    // Judging and logging read with false; the read with true comes last, so its effect cannot
    // reach the log of this pass.
    for (unsigned long i = 0; i < count; ++i) m_Registry.ReadStatus(i, true);
  } catch (...) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  }
  // The exceptions above are caught so that this line is reached; otherwise the registry would
  // stay locked for the threads that report to it.
  m_Registry.UnlockAccess();
  if (m_DeadThreads.empty()) FeedWatchdogIfHealthy();
}

// Expects the caller to hold the registry lock. It judges the threads anew, with the tick count of
// this moment.
void CHeartBeat::LogStates(bool newDead) {
  if (!m_HeartbeatLog.SetLogFile(m_HeartbeatLogPath, kHeartbeatLogSize)) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  LPCTSTR heading = newDead ? _T("*** DEAD THREAD FOUND : LOGGING STATES ***\r\n")
                            : _T("*** DEAD THREAD AWAKE FOUND : LOGGING STATES ***\r\n");
  if (!m_HeartbeatLog.Log(_T("%s"), heading)) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  unsigned long count = m_Registry.GetRegisteredQuantity();
  for (unsigned long i = 0; i < count; ++i) {
    CThreadStatus::SDiagnostic diagnostic;
    if (!m_Registry.GetThreadDiagnostic(i, diagnostic)) continue;
    bool responding = IsResponding(diagnostic, m_Registry.ReadStatus(i, false));
    CString text = m_Registry.FormatThreadDiagnostic(diagnostic);
    if (!m_HeartbeatLog.Log(_T("%s%s"), responding ? _T("\r\n") : _T("THREAD IS NOT RESPONDING\r\n"), text.GetString())) {
      DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
    }
  }
  if (!m_HeartbeatLog.Log(_T("%s"), _T("\r\n"))) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  m_HeartbeatLog.CloseLogFile();
}

void CHeartBeat::FeedWatchdogIfHealthy() {
  try {
    if (m_bFeedingGivenUp) return;
    if (!EnsureWatchdogInitialised()) {
      // A failed start of the watchdog is final: the flag makes later passes return at once
      // instead of trying again.
      m_bFeedingGivenUp = true;
      return;
    }
    if (!m_WatchDog.ResetWatchDog()) DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  } catch (...) {
    DIAGNOSTIC_ASSERT(m_pDebuggingPointer, false);
  }
}

// The watchdog is started here, at the first pass without a dead thread, and not in Start; before
// that pass no reset is owed.
bool CHeartBeat::EnsureWatchdogInitialised() {
  if (m_WatchDog.IsWatchDogInitialized()) return true;
  if (m_WatchDog.IsWatchDogSupported() == 0) return false;
  return m_WatchDog.InitializeWatchDog();
}
