#include "Application/Foundation/Basekit/CRepetitiveEventCaster.h"

#include <algorithm>
#include <new>

#include "Application/Foundation/Basekit/CEventInformations.h"
#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/Waitable.h"

namespace {

constexpr DWORD kNoDelay = 0xFFFFFFFF;
constexpr DWORD kEndWait = 2000;

// Reports "alive" once at least the maximum delay has passed since the last report.
class AliveReporter {
 public:
  AliveReporter(IThreadHeartbeat* heartbeat, unsigned long statusId, unsigned long maximumDelay)
      : m_heartbeat(heartbeat), m_statusId(statusId), m_maximumDelay(maximumDelay),
        m_lastReport(platform::KernelMilliseconds()) {}

  void ReportIfDue() {
    if (!m_heartbeat || m_maximumDelay == kNoDelay) return;
    uint64_t now = platform::KernelMilliseconds();
    if (now - m_lastReport < m_maximumDelay) return;
    m_heartbeat->SetThreadStatus(m_statusId, IThreadHeartbeat::eAlive);
    m_lastReport = now;
  }

  void Report(IThreadHeartbeat::eThreadStatus status) {
    if (m_heartbeat) m_heartbeat->SetThreadStatus(m_statusId, status);
  }

 private:
  IThreadHeartbeat* m_heartbeat;
  unsigned long m_statusId;
  unsigned long m_maximumDelay;
  uint64_t m_lastReport;
};

}  // namespace

CRepetitiveEventCaster::CRepetitiveEventCaster()
    : m_thread(nullptr),
      m_endRequest(nullptr),
      m_threadEnded(nullptr),
      m_registered(nullptr),
      m_heartbeat(nullptr),
      m_lowestDelay(kNoDelay) {
}

CRepetitiveEventCaster::~CRepetitiveEventCaster() {
  if (m_thread) {
    EndThread();
    // The worker may still be inside a handler: nothing it uses goes before it has returned.
    while (WaitForSingleObject(m_thread, kEndWait) == WAIT_TIMEOUT) {
      OutputDebugString(u"CRepetitiveEventCaster: a handler is still running; waiting for it to return");
    }
  }
  for (CEventInformations* information : m_events) delete information;
  m_events.clear();
  SafeCloseHandle(m_thread);
  SafeCloseHandle(m_endRequest);
  SafeCloseHandle(m_threadEnded);
  SafeCloseHandle(m_registered);
}

void CRepetitiveEventCaster::SafeCloseHandle(HANDLE& handle) {
  if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

bool CRepetitiveEventCaster::Initialize(const short& threadPriority, const short& threadQuantum,
                                        IThreadHeartbeat* heartbeat) {
  try {
    if (!m_thread) m_heartbeat = heartbeat;
    return InitializeEvents() && InitializeThread(threadPriority, threadQuantum);
  } catch (...) {
    return false;
  }
}

bool CRepetitiveEventCaster::InitializeEvents() {
  if (!m_endRequest) m_endRequest = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_threadEnded) m_threadEnded = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_registered) m_registered = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  return m_endRequest && m_threadEnded && m_registered;
}

bool CRepetitiveEventCaster::InitializeThread(const short& threadPriority, const short& threadQuantum) {
  if (!m_thread) {
    m_thread = CreateThread(nullptr, 1024, &CRepetitiveEventCaster::EventCasterThread, this,
                            CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!m_thread) return false;
  }
  bool result = true;
  if (threadPriority != -1) {
    result = threadPriority >= 0 && threadPriority <= 255 && CeSetThreadPriority(m_thread, threadPriority);
  }
  if (threadQuantum != -1) {
    bool set = threadQuantum >= 0 && threadQuantum <= 255 && CeSetThreadQuantum(m_thread, static_cast<DWORD>(threadQuantum));
    result = result && set;
  }
  if (ResumeThread(m_thread) == static_cast<DWORD>(-1)) return false;
  return result;
}

bool CRepetitiveEventCaster::EndThread() {
  if (!m_thread) return true;
  SetEvent(m_endRequest);
  return WaitForSingleObject(m_threadEnded, kEndWait) == WAIT_OBJECT_0;
}

bool CRepetitiveEventCaster::AddEventToArray(CEventInformations* information) {
  auto place = m_events.begin();
  for (; place != m_events.end(); ++place) {
    CEventInformations* listed = *place;
    if (listed->GetDelay() == information->GetDelay() && listed->GetPriority() == information->GetPriority()) {
      return false;
    }
    if (listed->GetDelay() > information->GetDelay() ||
        (listed->GetDelay() == information->GetDelay() && listed->GetPriority() > information->GetPriority())) {
      break;
    }
  }
  m_events.insert(place, information);
  return true;
}

void CRepetitiveEventCaster::UpdateLowestDelayRegistered() {
  DWORD lowest = kNoDelay;
  for (const CEventInformations* information : m_events) lowest = std::min(lowest, information->GetDelay());
  CSingleLock lock(&m_otherMemberLock, TRUE);
  m_lowestDelay = lowest;
}

long CRepetitiveEventCaster::RegisterEvent(const DWORD& delay, const DWORD& priority, const bool& flagAsBusy,
                                           IEventHandler<unsigned int, long>* handler, const unsigned int& first,
                                           const long& second) {
  try {
    CSingleLock lock(&m_eventArrayLock, TRUE);
    if (!m_thread) return E_HANDLE;
    auto* information = new (std::nothrow) CEventInformations;
    if (!information) return E_FAIL;
    if (!information->Initialize(delay, priority, flagAsBusy, handler, first, second)) {
      delete information;
      return E_FAIL;
    }
    if (!AddEventToArray(information)) {
      delete information;  // with the handler it already holds
      return E_INVALIDARG;
    }
    UpdateLowestDelayRegistered();
    SetEvent(m_registered);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

DWORD CRepetitiveEventCaster::EventCasterThread(LPVOID caster) {
  static_cast<CRepetitiveEventCaster*>(caster)->Run();
  return 0;
}

void CRepetitiveEventCaster::Run() {
  const CString name = u"EventCasterThread";
  const DWORD threadId = GetCurrentThreadId();
  unsigned long statusId = 0;
  unsigned long maximumDelay = kNoDelay;
  if (m_heartbeat) {
    m_heartbeat->RegisterThread(threadId, name, statusId);
    if (m_heartbeat->GetMaximumDelay(maximumDelay) != 0) maximumDelay = kNoDelay;
  }
  AliveReporter alive(m_heartbeat, statusId, maximumDelay);

  const HANDLE waits[] = {m_endRequest, m_registered};
  DWORD timeout = 0;
  for (;;) {
    DWORD woken = WaitForMultipleObjects(2, waits, FALSE, timeout);
    if (woken != WAIT_TIMEOUT && woken != WAIT_OBJECT_0 + 1) break;  // the end request, or no events
    {
      CSingleLock lock(&m_eventArrayLock, TRUE);
      alive.ReportIfDue();
      for (CEventInformations* information : m_events) {
        if (information->IsDelayReached()) {
          if (information->GetFlagAsBusy()) alive.Report(IThreadHeartbeat::eBusy);
          try {
            information->SendEvent();
          } catch (...) {
            OutputDebugString(u"CRepetitiveEventCaster: a handler raised an exception");
          }
          if (information->GetFlagAsBusy()) alive.Report(IThreadHeartbeat::eReady);
        }
        alive.ReportIfDue();
      }
    }
    CSingleLock lock(&m_otherMemberLock, TRUE);
    timeout = std::min<DWORD>(static_cast<DWORD>(std::min<unsigned long>(maximumDelay, kNoDelay)), m_lowestDelay);
  }
  if (m_heartbeat) m_heartbeat->UnregisterThread(threadId, name);
  SetEvent(m_threadEnded);
}
