/*
 * Runs a replaceable body on its own thread: starting clears the stop flag, the body polls it, and
 * joining sets it and waits.
 */
#include "Application/Hostserver/CServerThread.h"

#include <chrono>

namespace hostserver {

CServerThread::~CServerThread() { Join(); }

void CServerThread::Start(const std::string& name, int priority) {
  if (m_running) return;
  // A body that ended by itself leaves a joinable std::thread, and assigning over that would
  // terminate the process.
  Join();
  m_name = name.empty() ? "Unknown" : name;
  m_priority = priority;
  m_stop = false;
  m_running = true;
  m_thread = std::thread([this] {
    Run();
    m_running = false;
  });
}

void CServerThread::Stop() {
  m_stop = true;
  Join();
}

void CServerThread::Join() {
  if (!m_thread.joinable()) return;
  m_stop = true;
  // A thread cannot join itself, so it is detached here.
  if (m_thread.get_id() == std::this_thread::get_id()) {
    m_thread.detach();
    return;
  }
  m_thread.join();
}

void CServerThread::Run() {
  using namespace std::chrono_literals;
  while (!StopRequested()) {
    for (int i = 0; i < 100 && !StopRequested(); ++i) std::this_thread::sleep_for(10ms);
  }
}

}  // namespace hostserver
