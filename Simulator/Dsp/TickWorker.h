// The thread of a DSP program's acquisition: while the program runs it catches up every tick of
// the kernel's clock (so that a test's manual clock paces it), otherwise it sleeps until woken.
// The ultrasound and the eddy-current programs each own one.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace sim {

class TickWorker {
 public:
  // `running` tells whether to wake at the next tick (the caller takes its own locks in it);
  // `catchUp` does the work of every wake.
  TickWorker(std::function<bool()> running, std::function<void()> catchUp);
  ~TickWorker();
  TickWorker(const TickWorker&) = delete;
  TickWorker& operator=(const TickWorker&) = delete;

  // Wakes the worker, starting it on first use; false when it cannot be started.
  bool Wake();
  // Ends the thread and waits for it; the owner calls it before the state its work reads goes.
  void Stop();

 private:
  void Run();

  std::function<bool()> m_running;
  std::function<void()> m_catchUp;
  std::atomic<bool> m_stopping{false};
  void* m_wake = nullptr;
  std::thread m_thread;
};

}  // namespace sim
