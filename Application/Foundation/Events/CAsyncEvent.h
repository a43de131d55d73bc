// Numbered events whose notifications any thread may post and whose receivers run later, one at
// a time, on the caster's own worker thread. The worker runs while at least one handler is
// registered; it is stopped cooperatively, and a caster that is destroyed first delivers what is
// still queued to the handlers it has. A notification of an event that has no handler when it is
// fired is dropped: nothing waits without bound for a receiver that may never come.
//
// Locks: the table lock guards the events and their queues (Fire takes only it); the dispatch
// lock guards the handler lists and is held for a whole delivery pass; the worker lock orders
// starting and stopping the worker. The worker never holds two of them at once; a thread that
// holds both took the dispatch lock first.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Mfc/SyncObject.h"

template <typename T, typename R>
class CAsyncEvent {
 public:
  CAsyncEvent() {
    m_queued = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }

  virtual ~CAsyncEvent() {
    StopWorker();
    UnregisterAll();
    {
      CSingleLock lock(&m_tableLock, TRUE);
      for (Entry& entry : m_entries) delete entry.handlers;
      m_entries.clear();
      for (CMultiCastEvent<T, R>* list : m_removed) delete list;
      m_removed.clear();
    }
    if (m_queued) CloseHandle(m_queued);
    if (m_stop) CloseHandle(m_stop);
  }

  CAsyncEvent(const CAsyncEvent&) = delete;
  CAsyncEvent& operator=(const CAsyncEvent&) = delete;

  // Queues a notification for the event's handlers; it never waits for a receiver. An unknown
  // id, or an event without handlers, queues nothing.
  virtual void Fire(const DWORD& eventId, T first, R second) {
    bool queued = false;
    {
      CSingleLock lock(&m_tableLock, TRUE);
      Entry* entry = Find(eventId);
      if (entry && entry->listeners.load() > 0) {
        entry->pending.push_back(Pending{first, second});
        queued = true;
      }
    }
    if (queued) SetEvent(m_queued);
  }

  // The result of the event's list (0, or 87 for a null handler); 1 for an unknown or removed
  // id, whose handler is not taken.
  virtual long Register(const DWORD& eventId, IEventHandler<T, R>* handler) {
    Entry* entry = EntryOf(eventId);
    if (!entry) return 1;
    long result;
    {
      CSingleLock lock(&m_dispatchLock, TRUE);
      if (!entry->handlers) return 1;  // removed meanwhile: as an unknown id
      result = entry->handlers->Register(handler);
      entry->listeners = entry->handlers->GetCount();
    }
    UpdateWorker();
    return result;
  }

  // After it returns, the removed handler is no longer called.
  virtual long Unregister(const DWORD& eventId, IEventHandler<T, R>* handler) {
    Entry* entry = EntryOf(eventId);
    if (!entry) return 1;
    long result;
    {
      CSingleLock lock(&m_dispatchLock, TRUE);
      if (!entry->handlers) return 1;
      result = entry->handlers->Unregister(handler);
      entry->listeners = entry->handlers->GetCount();
    }
    UpdateWorker();
    return result;
  }

  // Ids run 1, 2, 3 ... in creation order. Create every event before the first registration.
  DWORD RegisterEvent() {
    CSingleLock lock(&m_tableLock, TRUE);
    m_entries.emplace_back(++m_lastEventId, new CMultiCastEvent<T, R>(true));
    return m_lastEventId;
  }

  void UnregisterAll(const DWORD& eventId) {
    Entry* entry = EntryOf(eventId);
    if (!entry) return;
    {
      CSingleLock lock(&m_dispatchLock, TRUE);
      if (entry->handlers) entry->handlers->Clear();
      entry->listeners = 0;
    }
    UpdateWorker();
  }

  // Takes the event away with its handlers and what is queued for it: the id then names no
  // event (Fire queues nothing, Register answers 1). An unknown id is ignored. The emptied list
  // stays until the caster dies, since a delivery pass may still be walking it.
  void RemoveEvent(const DWORD& eventId) {
    {
      CSingleLock dispatch(&m_dispatchLock, TRUE);
      CSingleLock table(&m_tableLock, TRUE);
      Entry* entry = Find(eventId);
      if (!entry) return;
      entry->handlers->Clear();
      entry->listeners = 0;
      entry->pending.clear();
      m_removed.push_back(entry->handlers);
      entry->handlers = nullptr;
    }
    UpdateWorker();
  }

  void UnregisterAll() {
    {
      CSingleLock lock(&m_dispatchLock, TRUE);
      for (Entry* entry : Entries()) {
        entry->handlers->Clear();
        entry->listeners = 0;
      }
    }
    UpdateWorker();
  }

  void StartWorker() {
    CSingleLock lock(&m_workerLock, TRUE);
    if (m_worker || !m_queued || !m_stop) return;
    ResetEvent(m_stop);
    DWORD id = 0;
    m_worker = CreateThread(nullptr, 1024, &CAsyncEvent::WorkerThread, this,
                            STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
    m_workerId = m_worker ? id : 0;
  }

  // Waits until the worker has ended: it delivers what is queued to the handlers it has, then
  // returns. Waiting is never cut short, because the worker may be inside a handler.
  void StopWorker() {
    if (OnWorker()) return;  // a handler cannot wait for its own thread
    CSingleLock lock(&m_workerLock, TRUE);
    if (!m_worker) return;
    SetEvent(m_stop);
    SetEvent(m_queued);
    while (WaitForSingleObject(m_worker, 2000) == WAIT_TIMEOUT) {
      OutputDebugString(u"CAsyncEvent: the worker is still in a handler; waiting for it to return");
    }
    CloseHandle(m_worker);
    m_worker = nullptr;
    m_workerId = 0;
  }

 private:
  struct Pending {
    T first;
    R second;
  };
  struct Entry {
    Entry(DWORD eventId, CMultiCastEvent<T, R>* list) : id(eventId), handlers(list) {}
    DWORD id;
    CMultiCastEvent<T, R>* handlers;
    std::vector<Pending> pending;
    // The handler count, written under the dispatch lock and read by Fire under the table lock.
    std::atomic<std::size_t> listeners{0};
  };
  // One event's notifications taken from the table for a delivery pass.
  struct Batch {
    CMultiCastEvent<T, R>* handlers;
    std::vector<Pending> pending;
  };

  Entry* Find(DWORD eventId) {
    for (Entry& entry : m_entries) {
      if (entry.id == eventId) return entry.handlers ? &entry : nullptr;
    }
    return nullptr;
  }

  // Entries live as long as the caster and never move (the table only grows at its end), so a
  // pointer taken under the table lock stays valid.
  Entry* EntryOf(DWORD eventId) {
    CSingleLock lock(&m_tableLock, TRUE);
    return Find(eventId);
  }

  std::vector<Entry*> Entries() {
    CSingleLock lock(&m_tableLock, TRUE);
    std::vector<Entry*> entries;
    for (Entry& entry : m_entries)
      if (entry.handlers) entries.push_back(&entry);
    return entries;
  }

  std::size_t HandlerCount() {
    std::vector<Entry*> entries = Entries();
    CSingleLock lock(&m_dispatchLock, TRUE);
    std::size_t count = 0;
    for (const Entry* entry : entries) count += entry->handlers->GetCount();
    return count;
  }

  bool OnWorker() const { return m_workerId.load() != 0 && m_workerId.load() == GetCurrentThreadId(); }

  // Starts the worker for the first handler and stops it after the last one.
  void UpdateWorker() {
    if (OnWorker()) return;
    CSingleLock lock(&m_workerLock, TRUE);
    std::size_t count = HandlerCount();
    if (count > 0 && !m_worker) {
      StartWorker();
    } else if (count == 0 && m_worker) {
      StopWorker();
    }
  }

  // Delivers everything queued: each event's notifications in firing order, event after event.
  // Those of an event without handlers are dropped.
  void DeliverPass() {
    std::vector<Batch> snapshot;
    {
      CSingleLock lock(&m_tableLock, TRUE);
      snapshot.reserve(m_entries.size());
      for (Entry& entry : m_entries) {
        snapshot.push_back(Batch{entry.handlers, {}});
        snapshot.back().pending.swap(entry.pending);
      }
    }
    CSingleLock lock(&m_dispatchLock, TRUE);
    for (Batch& entry : snapshot) {
      for (const Pending& notification : entry.pending) {
        try {
          entry.handlers->Fire(notification.first, notification.second);
        } catch (...) {
          // A receiver that throws loses its notification, not the worker.
          OutputDebugString(u"CAsyncEvent: a handler raised an exception");
        }
      }
    }
  }

  static DWORD WorkerThread(LPVOID parameter) {
    auto* caster = static_cast<CAsyncEvent*>(parameter);
    if (!caster || !caster->m_stop || !caster->m_queued) return 0;
    for (;;) {
      if (WaitForSingleObject(caster->m_stop, 0) == WAIT_OBJECT_0) break;
      DWORD wait = WaitForSingleObject(caster->m_queued, 1000);
      if (wait == WAIT_TIMEOUT) continue;
      if (wait != WAIT_OBJECT_0 || WaitForSingleObject(caster->m_stop, 0) == WAIT_OBJECT_0) break;
      caster->DeliverPass();
    }
    // A stop after the last handler left keeps the queue for the next worker; a stop with
    // handlers still registered (the caster going away) delivers to them first.
    if (caster->HandlerCount() > 0) caster->DeliverPass();
    return 0;
  }

  std::deque<Entry> m_entries;
  std::vector<CMultiCastEvent<T, R>*> m_removed;
  HANDLE m_queued = nullptr;
  HANDLE m_stop = nullptr;
  HANDLE m_worker = nullptr;
  std::atomic<DWORD> m_workerId{0};
  CCriticalSection m_tableLock;
  CCriticalSection m_dispatchLock;
  CCriticalSection m_workerLock;
  DWORD m_lastEventId = 0;
};
