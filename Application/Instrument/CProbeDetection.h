// Tells the application when an ultrasound probe is plugged in or pulled out. The probe
// identification device (the module interface, found on PCI bus 0 by its subsystem "VQD")
// interrupts on SYSINTR 27; on each interrupt the detection reads whether a probe is present,
// opens the probe's 1-Wire bus when one is, and posts the connected or disconnected message to
// the application's main window.
//
// The interrupt's work (the register read, the 1-Wire retries) runs on a worker of its own, not
// under the interrupt handler's lock, and the message is posted rather than sent, so that the
// main window's Suspend and Resume never wait for an interrupt that waits for the main window.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/Kernel/WinTypes.h"

class CInterruptHandler;

class CProbeDetection {
 public:
  static constexpr DWORD kInterrupt = 27;
  static constexpr DWORD kNoMessage = 0xFFFFFFFF;
  static constexpr int kOneWireAttempts = 11;  // the first and ten retries
  static constexpr DWORD kOneWireRetryMilliseconds = 500;

  explicit CProbeDetection(CInterruptHandler* interrupts);
  virtual ~CProbeDetection();
  CProbeDetection(const CProbeDetection&) = delete;
  CProbeDetection& operator=(const CProbeDetection&) = delete;

  // Finds the device (0xC0044029 when there is none, nothing hooked), enables its detection and
  // hooks the interrupt. The main window is the one of the calling thread's application.
  void Enable(DWORD connectedMessage, DWORD disconnectedMessage, bool suspended);
  void Disable();
  bool IsEnable() const;
  void Suspend();
  void Resume();

 protected:
  void OnProbeInterrupt();
  DWORD FindProbeIDBaseAddress();

 private:
  static void InterruptEntry();
  void Post(DWORD message);
  void Signal();
  void StartWorker();
  void StopWorker();
  void Work();

  CInterruptHandler* m_interrupts;
  DWORD m_connectedMessage = kNoMessage;
  DWORD m_disconnectedMessage = kNoMessage;
  DWORD m_baseAddress = 0;
  HWND m_mainWindow = nullptr;
  // The interrupt's work runs here, outside the interrupt handler's lock; interrupts that come
  // while it runs are handled once more after it.
  std::thread m_worker;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_signalled = false;
  bool m_stop = false;
};
