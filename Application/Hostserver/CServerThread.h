// The server's worker threads: a name, the thread, and a stop flag that `Run` watches. A thread
// object that still runs ignores a second start; `Stop` asks the body to end and waits for it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace hostserver {

class CServerThread {
 public:
  virtual ~CServerThread();
  CServerThread(const CServerThread&) = delete;
  CServerThread& operator=(const CServerThread&) = delete;

  void Start(const std::string& name, int priority);
  // Asks the body to end without waiting for it (to stop several threads at once).
  virtual void RequestStop() { m_stop = true; }
  virtual void Stop();
  bool IsRunning() const { return m_running.load(); }
  const std::string& GetName() const { return m_name; }
  int GetPriority() const { return m_priority; }

 protected:
  CServerThread() = default;
  // Sleeps in 1 s steps until stopped, unless a server thread has its own work.
  virtual void Run();
  bool StopRequested() const { return m_stop.load(); }
  // Ends the thread and waits for it; derived destructors call it before their members go.
  void Join();

 private:
  std::string m_name;
  int m_priority = 0;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
};

}  // namespace hostserver
