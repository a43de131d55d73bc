// Receivers that record what reaches them, for the event template tests.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Foundation/Events/IEventHandler.h"

namespace events_test {

// Collects "name:first:second" entries from any thread; tests wait in real time, generously.
class Recorder {
 public:
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(entry);
    m_changed.notify_all();
  }
  bool WaitForCount(size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_entries.size() >= count; });
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_entries;
};

class Receiver {
 public:
  Receiver(Recorder& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
  void OnEvent(unsigned int first, long second) {
    m_recorder.Add(m_name + ":" + std::to_string(first) + ":" + std::to_string(second));
  }
  void OnOther(unsigned int first, long second) { m_recorder.Add(m_name + "/other:" + std::to_string(first)); }

 private:
  Recorder& m_recorder;
  std::string m_name;
};

// A member handler that counts how many of its kind are alive, to show who deletes what.
class CountedHandler : public TMemberEventHandler<Receiver, unsigned int, long> {
 public:
  CountedHandler(Receiver* receiver, Method method = &Receiver::OnEvent)
      : TMemberEventHandler(receiver, method) {
    ++alive;
  }
  ~CountedHandler() override { --alive; }
  static inline std::atomic<int> alive{0};
};

}  // namespace events_test
