#include "Application/Instrument/CInterruptHandler.h"

#include <string>

#include "Application/Instrument/InstrumentError.h"
#include "Platform/Com/ComError.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"

using namespace instrument;

namespace {

std::atomic<CInterruptHandler*> g_current{nullptr};

// How often a waiting thread looks at its stop request even when nothing signals it.
constexpr DWORD kWakeInterval = 250;

}  // namespace

// The waiting thread of one interrupt number: its stop event, the priority of its creator, and
// whether it ended on an error.
class CInterruptHandler::Thread {
 public:
  explicit Thread(DWORD sysintr)
      : sysintr(sysintr),
        stop(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
        ready(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
        creatorPriority(CeGetThreadPriority(GetCurrentThread())) {}
  ~Thread() {
    Stop();
    if (stop) CloseHandle(stop);
    if (ready) CloseHandle(ready);
  }

  bool Start() {
    if (handle) return true;
    failed = false;
    stopping = false;
    ResetEvent(ready);
    handle = CreateThread(nullptr, 0, &CInterruptHandler::CatchingThread, this, 0, nullptr);
    if (!handle) return false;
    // The hook returns with the interrupt watched: a raise right after it is not lost.
    const HANDLE waits[2] = {ready, handle};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    return true;
  }
  // Signals the stop and joins; called without the handler's lock, so that a dispatch waiting
  // for it can finish.
  void Stop() {
    if (!handle) return;
    stopping = true;
    SetEvent(stop);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    handle = nullptr;
  }

  const DWORD sysintr;
  const HANDLE stop;
  const HANDLE ready;  // set once the interrupt is bound, or the binding failed
  const int creatorPriority;
  HANDLE handle = nullptr;
  std::atomic<bool> stopping{false};
  std::atomic<bool> failed{false};
};

CInterruptHandler::CInterruptHandler() { g_current = this; }

CInterruptHandler::~CInterruptHandler() {
  std::vector<std::unique_ptr<Record>> records;
  {
    std::lock_guard guard(m_lock);
    records.swap(m_interrupts);
  }
  records.clear();  // each thread is stopped outside the lock
  CInterruptHandler* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

CInterruptHandler* CInterruptHandler::Current() { return g_current; }

int CInterruptHandler::FindInterrupt(DWORD sysintr) const {
  std::lock_guard guard(m_lock);
  for (size_t i = 0; i < m_interrupts.size(); ++i) {
    if (m_interrupts[i]->sysintr == sysintr) return static_cast<int>(i);
  }
  return -1;
}

int CInterruptHandler::FindCallback(DWORD sysintr, Function function) const {
  std::lock_guard guard(m_lock);
  const int record = FindInterrupt(sysintr);
  if (record < 0) return -1;
  const std::vector<Callback>& callbacks = m_interrupts[static_cast<size_t>(record)]->callbacks;
  for (size_t i = 0; i < callbacks.size(); ++i) {
    if (callbacks[i].function == function) return static_cast<int>(i);
  }
  return -1;
}

bool CInterruptHandler::AddInterruptHandler(const DWORD& sysintr, Function function, bool suspended) {
  std::unique_ptr<Thread> ended;
  bool added = false;
  {
    std::lock_guard guard(m_lock);
    int index = FindInterrupt(sysintr);
    if (index < 0) {
      auto record = std::make_unique<Record>();
      record->sysintr = sysintr;
      m_interrupts.push_back(std::move(record));
      index = static_cast<int>(m_interrupts.size()) - 1;
    }
    Record& record = *m_interrupts[static_cast<size_t>(index)];
    if (FindCallback(sysintr, function) < 0) {
      record.callbacks.push_back(Callback{function, suspended ? 1u : 0u, false});
      added = true;
    }
    // A new number gets its thread; one that ended on an error is started afresh.
    if (record.thread && record.thread->failed) ended = std::move(record.thread);
    if (!record.thread) {
      record.thread = std::make_unique<Thread>(sysintr);
      record.thread->Start();
    }
  }
  ended.reset();
  return added;
}

bool CInterruptHandler::RemoveInterruptHandler(const DWORD& sysintr, Function function) {
  std::unique_ptr<Record> removed;
  {
    std::lock_guard guard(m_lock);
    const int index = FindInterrupt(sysintr);
    const int callback = FindCallback(sysintr, function);
    if (index < 0 || callback < 0) return false;
    Record& record = *m_interrupts[static_cast<size_t>(index)];
    record.callbacks.erase(record.callbacks.begin() + callback);
    if (record.callbacks.empty()) {
      if (record.thread) record.thread->stopping = true;
      removed = std::move(m_interrupts[static_cast<size_t>(index)]);
      m_interrupts.erase(m_interrupts.begin() + index);
    }
  }
  removed.reset();  // stops the thread outside the lock
  return true;
}

bool CInterruptHandler::Suspend(const DWORD& sysintr, Function function) {
  std::lock_guard guard(m_lock);
  const int index = FindInterrupt(sysintr);
  const int callback = FindCallback(sysintr, function);
  if (index < 0 || callback < 0) return false;
  ++m_interrupts[static_cast<size_t>(index)]->callbacks[static_cast<size_t>(callback)].suspendCount;
  return true;
}

bool CInterruptHandler::Resume(const DWORD& sysintr, Function function) {
  std::lock_guard guard(m_lock);
  const int index = FindInterrupt(sysintr);
  const int callback = FindCallback(sysintr, function);
  if (index < 0 || callback < 0) return false;
  Callback& entry = m_interrupts[static_cast<size_t>(index)]->callbacks[static_cast<size_t>(callback)];
  if (entry.suspendCount == 0) return false;
  if (--entry.suspendCount == 0 && entry.pending) {
    entry.pending = false;
    entry.function();
  }
  return true;
}

void CInterruptHandler::SetErrorCallback(ErrorCallback callback) {
  std::lock_guard guard(m_lock);
  m_errorCallback = callback;
}

void CInterruptHandler::Dispatch(const DWORD& sysintr) {
  std::lock_guard guard(m_lock);
  const int index = FindInterrupt(sysintr);
  if (index < 0) RaiseInstrumentError(kUnknownInterrupt, {static_cast<DWORD_PTR>(sysintr)});
  Record& record = *m_interrupts[static_cast<size_t>(index)];
  // A stop requested while this dispatch waited for the lock: the thread is on its way out.
  if (record.thread && record.thread->stopping) return;
  // By position: a function may hook another one meanwhile.
  for (size_t i = 0; i < record.callbacks.size(); ++i) {
    Callback& entry = record.callbacks[i];
    if (entry.suspendCount == 0) {
      entry.function();
    } else {
      entry.pending = true;
    }
  }
}

void CInterruptHandler::ReportError(DWORD sysintr, const WCHAR* text, DWORD code) {
  std::lock_guard guard(m_lock);
  if (m_errorCallback) m_errorCallback(sysintr, text, code);
}

DWORD WINAPI CInterruptHandler::CatchingThread(LPVOID parameter) {
  auto* thread = static_cast<Thread*>(parameter);
  const DWORD sysintr = thread->sysintr;
  CeSetThreadPriority(GetCurrentThread(), thread->creatorPriority - 1);
  HANDLE event = nullptr;
  bool bound = false;
  try {
    bool quit = false;
    while (!quit) {
      event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
      if (!event) break;
      if (!InterruptInitialize(sysintr, event, nullptr, 0))
        RaiseInstrumentError(kInterruptInitialisation, {static_cast<DWORD_PTR>(sysintr)});
      bound = true;
      InterruptDone(sysintr);
      SetEvent(thread->ready);
      const HANDLE waits[2] = {thread->stop, event};
      for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kWakeInterval);
        if (woke == WAIT_OBJECT_0 || thread->stopping) {
          quit = true;
          break;
        }
        if (woke == WAIT_TIMEOUT) continue;
        if (woke != WAIT_OBJECT_0 + 1) break;  // the wait failed: bind afresh
        CeSetThreadPriority(GetCurrentThread(), thread->creatorPriority + 1);
        CInterruptHandler* handler = Current();
        if (!handler) RaiseInstrumentError(kUnknownInterrupt, {static_cast<DWORD_PTR>(sysintr)});
        handler->Dispatch(sysintr);
        CeSetThreadPriority(GetCurrentThread(), thread->creatorPriority - 1);
        InterruptDone(sysintr);
      }
      InterruptDisable(sysintr);
      bound = false;
      CloseHandle(event);
      event = nullptr;
    }
  } catch (const _com_error& error) {
    SetEvent(thread->ready);
    // A number unhooked while its last dispatch waited for the lock is no failure.
    if (!thread->stopping) {
      thread->failed = true;
      const _bstr_t text = error.Description();
      if (CInterruptHandler* handler = Current())
        handler->ReportError(sysintr, static_cast<const WCHAR*>(text), static_cast<DWORD>(error.Error()));
    }
  } catch (...) {
    SetEvent(thread->ready);
    if (!thread->stopping) {
      thread->failed = true;
      if (CInterruptHandler* handler = Current()) handler->ReportError(sysintr, u"", GetLastError());
    }
  }
  if (bound) InterruptDisable(sysintr);
  if (event) CloseHandle(event);
  SetEvent(thread->ready);
  return 0;
}
