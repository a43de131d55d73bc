// A client's sink of the alarm-output events: what arrived, in order, on whatever thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "InstrumentUltrasound.h"

namespace instrument_test {

struct AlarmEvent {
  bool on;
  LONG output, scan, index;
  // Lets a test compare whole events, or lists of them, in one expectation.
  bool operator==(const AlarmEvent&) const = default;
};

class AlarmSink final : public InstrumentUltrasound::IAlarmsEvents {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InstrumentUltrasound::IID_IAlarmsEvents)) {
      *result = static_cast<InstrumentUltrasound::IAlarmsEvents*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  // The count starts at 1 for the test itself and reaching zero deletes nothing, so References
  // shows whether the others have let go.
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }  // lives on the test's stack
  STDMETHODIMP AlarmOutputOn(LONG output, LONG scan, LONG index) override { return Add({true, output, scan, index}); }
  STDMETHODIMP AlarmOutputOff(LONG output, LONG scan, LONG index) override {
    return Add({false, output, scan, index});
  }

  // At least `count` events within five seconds.
  bool Await(size_t count) {
    std::unique_lock lock(m_lock);
    // The predicate is tested before waiting, so events that arrived earlier count, and a spurious
    // wake-up does not end the wait.
    return m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_events.size() >= count; });
  }
  // Returns a copy made under the lock, since events may still arrive while the test reads it.
  std::vector<AlarmEvent> Events() {
    std::lock_guard lock(m_lock);
    return m_events;
  }
  ULONG References() const { return m_refs; }

 private:
  HRESULT Add(const AlarmEvent& event) {
    {
      // The lock ends before the notification, so a woken waiter does not run straight into a held
      // mutex.
      std::lock_guard lock(m_lock);
      m_events.push_back(event);
    }
    m_arrived.notify_all();
    return S_OK;
  }

  std::atomic<ULONG> m_refs{1};
  std::mutex m_lock;
  std::condition_variable m_arrived;
  std::vector<AlarmEvent> m_events;
};

}  // namespace instrument_test
