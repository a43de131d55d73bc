// A thread of CreateThread running a callable, for tests. Joins in real time (so it works under
// a manual clock) with a generous bound.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "Platform/Win32.h"

class TestThread {
 public:
  explicit TestThread(std::function<DWORD()> body, DWORD flags = 0) : m_body(std::move(body)) {
    m_handle = CreateThread(nullptr, 0, &Run, this, flags, &m_id);
  }
  ~TestThread() {
    if (!m_handle) return;
    Join();
    CloseHandle(m_handle);
  }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  HANDLE handle() const { return m_handle; }
  DWORD id() const { return m_id; }

  // True once the thread has ended; false if it is still running after `realMilliseconds`.
  bool Join(int realMilliseconds = 20000) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMilliseconds);
    while (WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  static DWORD Run(LPVOID self) { return static_cast<TestThread*>(self)->m_body(); }

  std::function<DWORD()> m_body;
  HANDLE m_handle = nullptr;
  DWORD m_id = 0;
};
