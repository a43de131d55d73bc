// A client's sink of the data access events: what arrived, by name and group.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "InstrumentUltrasound.h"

namespace instrument_test {

// Logs the events that reach it, by name and group.
class DataAccessSink final : public InstrumentUltrasound::IDataAccessEvents {
 public:
  // Both accepted ids give the same pointer. No reference is counted here, since the counts below
  // are constants; a refused id leaves null in the result.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InstrumentUltrasound::IID_IDataAccessEvents)) {
      *result = static_cast<InstrumentUltrasound::IDataAccessEvents*>(this);
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  // The counts never change and Release never deletes, so whoever declares the sink keeps it alive
  // until it has been unadvised.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Overflow() override { return Add("Overflow"); }
  STDMETHODIMP ResetPatchStarted() override { return Add("ResetPatchStarted"); }
  STDMETHODIMP ResetPatchCompleted() override { return Add("ResetPatchCompleted"); }
  STDMETHODIMP PatchChanged() override { return Add("PatchChanged"); }
  STDMETHODIMP DataGroupChanged() override { return Add("DataGroupChanged"); }
  STDMETHODIMP GroupChangeStarted(LONG group) override { return Add("GroupChangeStarted " + std::to_string(group)); }
  STDMETHODIMP GroupChanged(LONG group) override { return Add("GroupChanged " + std::to_string(group)); }
  STDMETHODIMP ProbeChanged(LONG group) override { return Add("ProbeChanged " + std::to_string(group)); }

  // Waits at most five seconds and returns false if fewer events have come by then. The predicate
  // is tested under the lock and before the first wait, so events logged earlier count too.
  bool Await(size_t count) {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_events.size() >= count; });
  }
  // Sorting a copy makes the result independent of the order in which different sources deliver.
  std::vector<std::string> Sorted() {
    std::lock_guard lock(m_lock);
    std::vector<std::string> events = m_events;
    std::sort(events.begin(), events.end());
    return events;
  }

 private:
  HRESULT Add(const std::string& event) {
    {
      std::lock_guard lock(m_lock);
      m_events.push_back(event);
    }
    // Notified after the lock is released, so a woken Await can take it at once.
    m_arrived.notify_all();
    return S_OK;
  }
  std::mutex m_lock;
  std::condition_variable m_arrived;
  std::vector<std::string> m_events;
};

}  // namespace instrument_test
