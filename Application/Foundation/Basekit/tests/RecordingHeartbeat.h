// A stand-in for the diagnostic service's heartbeat in tests of threads that report to it.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Foundation/Basekit/IThreadHeartbeat.h"

namespace heartbeat_test {

// The diagnostic service as the threads see it: what each thread name reported, in order.
class RecordingHeartbeat : public IThreadHeartbeat {
 public:
  explicit RecordingHeartbeat(unsigned long maximumDelay) : m_maximumDelay(maximumDelay) {}
  long RegisterThread(DWORD, const CString& name, unsigned long& statusId) override {
    std::lock_guard<std::mutex> lock(m_lock);
    statusId = static_cast<unsigned long>(m_names.size()) + 1;
    m_names[statusId] = name.GetString();
    m_seen[name.GetString()].push_back("register");
    return 0;
  }
  long UnregisterThread(DWORD, const CString& name) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_seen[name.GetString()].push_back("unregister");
    return 0;
  }
  long GetMaximumDelay(unsigned long& milliseconds) override {
    milliseconds = m_maximumDelay;
    return 0;
  }
  long SetThreadStatus(const unsigned long& statusId, const eThreadStatus& status) override {
    static const char* const kNames[] = {"waiting", "alive", "busy", "ready", "dead"};
    std::lock_guard<std::mutex> lock(m_lock);
    m_seen[m_names[statusId]].push_back(kNames[status]);
    return 0;
  }
  std::vector<std::string> Seen(const std::u16string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen[name];
  }

 private:
  std::mutex m_lock;
  unsigned long m_maximumDelay;
  std::map<unsigned long, std::u16string> m_names;
  std::map<std::u16string, std::vector<std::string>> m_seen;
};

}  // namespace heartbeat_test
