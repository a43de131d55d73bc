/*
 * A lazily started thread repeats the catch-up work, paced by a wait that times out while running
 * and otherwise lasts until the event is set; stopping is final.
 */
#include "Simulator/Dsp/TickWorker.h"

#include <utility>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"

namespace sim {

namespace {
constexpr DWORD kTickMilliseconds = 1;
}  // namespace

TickWorker::TickWorker(std::function<bool()> running, std::function<void()> catchUp)
    : m_running(std::move(running)), m_catchUp(std::move(catchUp)) {}

TickWorker::~TickWorker() { Stop(); }

bool TickWorker::Wake() {
  if (m_stopping) return false;
  if (!m_wake) {
    // Auto-reset: a wake set during catch-up stays pending for the next wait, and several merge
    // into one.
    m_wake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_wake) return false;
    m_thread = std::thread([this] { Run(); });
  }
  SetEvent(m_wake);
  return true;
}

void TickWorker::Stop() {
  m_stopping = true;
  if (m_thread.joinable()) {
    // An idle worker waits without a timeout, so join would hang without this.
    SetEvent(m_wake);
    m_thread.join();
  }
  if (m_wake) {
    CloseHandle(m_wake);
    m_wake = nullptr;
  }
}

void TickWorker::Run() {
  while (!m_stopping) {
    // Running is sampled before the wait, so leaving idle takes a Wake.
    WaitForSingleObject(m_wake, m_running() ? kTickMilliseconds : INFINITE);
    if (!m_stopping) m_catchUp();
  }
}

}  // namespace sim
