// The acquisition controller: its acquisition thread lets the DSP fill the two banks of the common
// buffer through its data-server pipes and sends each filled bank as records on the data sockets;
// its stop watcher stops the acquisition when the PC lets the A-scan connection go (or sends on
// it), or when an acquisition runs without an A-scan client. Start, Stop and Shutdown hand over to
// the acquisition thread through its events and wait for its answer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/CSocketConnectionThread.h"
#include "Application/Hostserver/StreamBanks.h"

class IThreadHeartbeat;

namespace hostserver {

// The DSP link calls of the controller.
class CAcquisitionDsp {
 public:
  virtual ~CAcquisitionDsp() = default;
  virtual void Init() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void QuickStart() = 0;
  virtual bool IsRunning() = 0;
  // Pipe 0 A-scans, 1 C-scans: the area size in words and the physical addresses of bank 0's
  // word count and area, then bank 1's.
  virtual void DefinePipe(uint32_t pipe, uint32_t words, const std::array<uint32_t, 4>& addresses) = 0;
};

// The common buffer and the DSP's interrupt.
class CAcquisitionBoard {
 public:
  virtual ~CAcquisitionBoard() = default;
  // The buffer of kCommonBufferSize bytes and its physical address; empty when none can be had.
  virtual std::span<uint8_t> AllocateCommonBuffer(uint32_t& physicalAddress) = 0;
  virtual void FreeCommonBuffer() = 0;
  virtual bool BindInterrupt(DWORD systemInterrupt, HANDLE event) = 0;
  virtual void InterruptDone(DWORD systemInterrupt) = 0;
};

class CServerAcquisition {
 public:
  CServerAcquisition(CIoControlSender& driver, CAcquisitionDsp& dsp, CAcquisitionBoard& board, CDataSockets& sockets,
                     std::function<uint32_t()> configurationCounter);
  ~CServerAcquisition();
  CServerAcquisition(const CServerAcquisition&) = delete;
  CServerAcquisition& operator=(const CServerAcquisition&) = delete;

  bool Start();
  void Stop();
  void Shutdown();
  void Hold();
  void Release();

  bool IsRunning() const;
  // What the acquisition thread reports its heartbeat to, as "Acquisition Thread": waiting while
  // no acquisition runs, alive on its turns while one does. Set before Start.
  void SetHeartbeat(IThreadHeartbeat* heartbeat) { m_heartbeat = heartbeat; }
  AcquisitionMode GetMode() const { return m_mode.load(); }
  uint32_t GetStopCount() const { return m_stopCount.load(); }

 private:
  void AcquisitionThread();
  void StopWatcher();
  void StopAndRelease();
  void InitialStop();
  void Configure();
  void SendBanks();
  void StopPaceLocked();
  void StartPaceLocked();
  void EndOfInterrupt();
  bool Wait(HANDLE event, DWORD milliseconds) const;

  CIoControlSender& m_driver;
  CAcquisitionDsp& m_dsp;
  CAcquisitionBoard& m_board;
  CDataSockets& m_sockets;
  std::function<uint32_t()> m_counter;
  IThreadHeartbeat* m_heartbeat = nullptr;

  std::atomic<AcquisitionMode> m_mode{AcquisitionMode::Conventional};
  std::atomic<uint32_t> m_stopCount{0};
  std::atomic<bool> m_held{false};
  DWORD m_systemInterrupt = 10 + 16;
  std::span<uint8_t> m_buffer;
  uint32_t m_physical = 0;
  std::unique_ptr<CStreamBanks> m_banks;
  std::recursive_mutex m_driverLock;
  std::mutex m_sendLock;
  std::mutex m_startLock;
  HANDLE m_bank = nullptr, m_run = nullptr, m_started = nullptr, m_stopped = nullptr, m_exit = nullptr,
         m_ended = nullptr;
  std::thread m_acquisition;
  std::thread m_watcher;
  bool m_shutDown = false;
};

}  // namespace hostserver
