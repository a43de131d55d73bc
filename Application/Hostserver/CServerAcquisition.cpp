/*
 * Runs the acquisition on one long-lived thread that parks on the run event between runs, so a
 * restart only sets events and reuses the threads, buffer and banks of the first start. A run goes
 * from Configure into a loop that sends filled banks, woken by the bank event or by three seconds
 * without one, and ends with the DSP stopped. Start and Stop wait for the thread's answering
 * event. m_driverLock guards pace changes, m_sendLock the banks while they are configured or sent.
 */
#include "Application/Hostserver/CServerAcquisition.h"

#include <chrono>
#include <vector>

#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"

namespace hostserver {
namespace {

constexpr DWORD kBankSilenceMilliseconds = 3000;
constexpr DWORD kWatchMilliseconds = 500;
// Hand-overs to the acquisition thread answer within this; longer means it hangs.
constexpr DWORD kHandOverMilliseconds = 20000;
constexpr DWORD kFirstSystemInterrupt = 16;
constexpr DWORD kDefaultInterruptLine = 10;

uint32_t Le32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

CServerAcquisition::CServerAcquisition(CIoControlSender& driver, CAcquisitionDsp& dsp, CAcquisitionBoard& board,
                                       CDataSockets& sockets, std::function<uint32_t()> configurationCounter)
    : m_driver(driver), m_dsp(dsp), m_board(board), m_sockets(sockets), m_counter(std::move(configurationCounter)) {}

CServerAcquisition::~CServerAcquisition() { Shutdown(); }

// True only when the event is signalled in time; a time-out and a failed wait both give false. A
// wait of 0 polls, yet still consumes an auto-reset event.
bool CServerAcquisition::Wait(HANDLE event, DWORD milliseconds) const {
  return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
}

bool CServerAcquisition::IsRunning() const { return m_run && Wait(m_run, 0); }

bool CServerAcquisition::Start() {
  std::lock_guard start(m_startLock);
  if (m_shutDown) return false;
  if (m_acquisition.joinable()) {
    if (m_stopCount == 0) return true;
    m_stopCount = 0;
    // m_started is manual-reset and still set from the previous run; unless it is cleared before
    // the thread is released, the wait below returns before Configure has run.
    ResetEvent(m_started);
    SetEvent(m_run);
    return Wait(m_started, kHandOverMilliseconds);
  }
  uint8_t boardType[2] = {};
  m_driver.SendIoControl(kAcqIoGetBoardType, nullptr, 0, boardType, sizeof boardType, true);
  m_bank = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_run = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  m_started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_stopped = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_exit = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_ended = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  uint8_t line = kDefaultInterruptLine;
  if (!m_driver.SendIoControl(kAcqIoGetInterruptLine, nullptr, 0, &line, sizeof line, true))
    line = kDefaultInterruptLine;
  m_systemInterrupt = kFirstSystemInterrupt + line;
  // Lines above 15 give no interrupt: the thread then finds the banks by its silence time-out.
  if (line <= 15) m_board.BindInterrupt(m_systemInterrupt, m_bank);
  m_buffer = m_board.AllocateCommonBuffer(m_physical);
  if (m_buffer.size() < kCommonBufferSize) return false;
  m_banks = std::make_unique<CStreamBanks>(m_buffer);
  m_acquisition = std::thread([this] { AcquisitionThread(); });
  m_watcher = std::thread([this] { StopWatcher(); });
  return Wait(m_started, kHandOverMilliseconds);
}

// Only the first stop after a start does the hand-over; later ones just raise the count, which
// Start puts back to 0. The run event is cleared before the bank event wakes the thread, which
// would otherwise find the run still on and keep acquiring.
void CServerAcquisition::Stop() {
  if (!m_acquisition.joinable()) return;
  if (++m_stopCount == 1 && IsRunning()) {
    ResetEvent(m_run);
    SetEvent(m_bank);
    Wait(m_stopped, kHandOverMilliseconds);
  }
}

void CServerAcquisition::Shutdown() {
  {
    // Setting the flag under the start lock lets a Start already under way finish first and makes
    // later ones fail. A second Shutdown, such as the destructor's, returns here.
    std::lock_guard start(m_startLock);
    if (m_shutDown) return;
    m_shutDown = true;
  }
  if (m_acquisition.joinable()) {
    if (IsRunning()) {
      ResetEvent(m_run);
      SetEvent(m_bank);
      Wait(m_stopped, kHandOverMilliseconds);
    }
    // Exit is set before run: the parked thread wakes on run and tests exit at once, so in the
    // other order it could begin one more run.
    SetEvent(m_exit);
    SetEvent(m_run);
    Wait(m_ended, kHandOverMilliseconds);
    m_acquisition.join();
    m_watcher.join();
  }
  for (HANDLE* handle : {&m_bank, &m_run, &m_started, &m_stopped, &m_exit, &m_ended}) {
    if (*handle) CloseHandle(*handle);
    *handle = nullptr;
  }
}

// While m_held is set, StopPaceLocked and StartPaceLocked return without a driver call, so a run
// that starts or ends meanwhile leaves the pace stopped. Holds do not add up: one Release ends
// them.
void CServerAcquisition::Hold() {
  std::lock_guard lock(m_driverLock);
  if (!m_held) {
    uint8_t answer[kAcqIoAnswerSize];
    m_driver.SendIoControl(kAcqIoStopPace, nullptr, 0, answer, kAcqIoAnswerSize);
  }
  m_held = true;
}

void CServerAcquisition::Release() {
  m_held = false;
  StartPaceLocked();
}

void CServerAcquisition::StopPaceLocked() {
  std::lock_guard lock(m_driverLock);
  if (m_held) return;
  std::vector<uint8_t> answer(kAcqIoAnswerSize);
  m_driver.SendIoControl(kAcqIoStopPace, nullptr, 0, answer.data(), kAcqIoAnswerSize);
}

void CServerAcquisition::StartPaceLocked() {
  std::lock_guard lock(m_driverLock);
  if (m_held) return;
  if (!m_dsp.IsRunning()) m_dsp.QuickStart();
  std::vector<uint8_t> answer(kAcqIoAnswerSize);
  m_driver.SendIoControl(kAcqIoStartPace, nullptr, 0, answer.data(), kAcqIoAnswerSize);
}

void CServerAcquisition::EndOfInterrupt() {
  ResetEvent(m_bank);
  m_board.InterruptDone(m_systemInterrupt);
}

void CServerAcquisition::InitialStop() {
  StopPaceLocked();
  m_dsp.Stop();
  m_banks->SelectFirstBanks();
  EndOfInterrupt();
  m_banks->ClearWordCounts();
}

void CServerAcquisition::Configure() {
  m_dsp.Init();
  std::vector<uint8_t> answer(kAcqIoAnswerSize);
  if (m_driver.SendIoControl(kAcqIoGetSyncPeriod, nullptr, 0, answer.data(), kAcqIoAnswerSize))
    m_mode = answer[4] != 0 ? AcquisitionMode::Video : AcquisitionMode::Conventional;
  uint16_t contexts = 0;
  ReadContextCount(m_driver, contexts);
  uint32_t perAScan = 0, perCScan = 0;
  // The context count goes in low byte first: 300 contexts (0x012C) put 0x2C in byte 2 and 0x01 in
  // byte 3.
  uint8_t input[36] = {};
  input[2] = static_cast<uint8_t>(contexts);
  input[3] = static_cast<uint8_t>(contexts >> 8);
  std::vector<uint8_t> sizes(kAcqIoAnswerSize);
  if (m_driver.SendIoControl(kAcqIoSequenceAmounts, input, sizeof input, sizes.data(), kAcqIoAnswerSize)) {
    perAScan = Le32(&sizes[8]);
    if (m_mode == AcquisitionMode::Conventional) {
      perAScan += Le32(&sizes[28]);
    } else {
      // Adds 8 for each context whose answer has a non-zero byte 16: with three contexts, two of
      // them so marked, perAScan grows by 16.
      for (uint16_t c = 0; c < contexts; ++c) {
        uint8_t sync[16] = {};
        sync[4] = sync[6] = static_cast<uint8_t>(c);
        sync[5] = sync[7] = static_cast<uint8_t>(c >> 8);
        if (m_driver.SendIoControl(kAcqIoGetDataSync, sync, sizeof sync, answer.data(), kAcqIoAnswerSize) && answer[16])
          perAScan += 8;
      }
    }
    perCScan = Le32(&sizes[36]) + 4 * Le32(&sizes[20]) + Le32(&sizes[28]);
  }
  {
    std::lock_guard send(m_sendLock);
    m_banks->Configure(m_mode, perAScan, perCScan);
  }
  // Each bank begins with the two pipes' word counts, at offsets 0 and 4. Area sizes are passed in
  // 4-byte words, 4096 bytes as 1024. The C-scan offset and the sizes are read from m_banks, so
  // its Configure must come first.
  const uint32_t bank1 = m_physical + static_cast<uint32_t>(kBankSize);
  const uint32_t ascanArea = static_cast<uint32_t>(kAScanHeaderOffset + kRecordHeaderSize);
  const uint32_t cscanArea = static_cast<uint32_t>(m_banks->CScanHeaderOffset() + kRecordHeaderSize);
  m_dsp.DefinePipe(0, static_cast<uint32_t>(m_banks->AScanAreaSize() / 4),
                   {m_physical + 0, m_physical + ascanArea, bank1 + 0, bank1 + ascanArea});
  m_dsp.DefinePipe(1, static_cast<uint32_t>(m_banks->CScanAreaSize() / 4),
                   {m_physical + 4, m_physical + cscanArea, bank1 + 4, bank1 + cscanArea});
  m_banks->SelectFirstBanks();
  m_dsp.Start();
  StartPaceLocked();
}

void CServerAcquisition::SendBanks() {
  bool stopSeen = false;
  // One wake-up may cover several filled banks, so the loop runs until none can be selected. A
  // stop ends it after the current bank, so steadily arriving data cannot hold the stop up.
  while (!stopSeen && m_banks->SelectBanks()) {
    if (!IsRunning()) stopSeen = true;  // the bank in hand still goes
    std::lock_guard send(m_sendLock);
    m_banks->SendSelectedBanks(m_counter ? m_counter() : 0, &m_sockets.CScan(), &m_sockets.AScan(),
                               &m_sockets.AScanVideo());
  }
}

void CServerAcquisition::AcquisitionThread() {
  CThreadHeartbeatReport heartbeat(m_heartbeat, u"Acquisition Thread");
  InitialStop();
  for (;;) {
    // Idle for as long as no client acquires: nothing to supervise meanwhile.
    heartbeat.Status(IThreadHeartbeat::eWaiting);
    WaitForSingleObject(m_run, INFINITE);
    if (Wait(m_exit, 0)) break;
    heartbeat.Restart();
    Configure();
    SetEvent(m_started);
    EndOfInterrupt();
    // The exit is seen here too: a shutdown that sets the run event again while a stop is under
    // way must not keep the thread acquiring.
    while (IsRunning() && !Wait(m_exit, 0)) {
      heartbeat.Turn();
      if (!Wait(m_bank, kBankSilenceMilliseconds)) {
        // Silence alone is no fault: data found without an event is sent, and the pace is
        // restarted only when the banks are empty and the DSP has halted. StartPaceLocked then
        // also quick-starts the DSP.
        if (m_banks->AnyBankHoldsData()) {
          SendBanks();
        } else if (!m_dsp.IsRunning()) {
          StopPaceLocked();
          StartPaceLocked();
        }
        continue;
      }
      SendBanks();
      EndOfInterrupt();
    }
    StopPaceLocked();
    m_dsp.Stop();
    m_banks->SelectFirstBanks();
    EndOfInterrupt();
    m_banks->ClearWordCounts();
    // Signalled last, so that a Stop or Shutdown that gets this answer finds the DSP stopped and
    // the word counts cleared.
    SetEvent(m_stopped);
  }
  ResetEvent(m_started);
  m_board.FreeCommonBuffer();
  SetEvent(m_ended);
}

void CServerAcquisition::StopAndRelease() {
  Stop();
  m_sockets.DisconnectAll();
  m_sockets.StartAll();
}

// The first check comes a period after the start, once the acquisition thread has taken the run.
void CServerAcquisition::StopWatcher() {
  while (!Wait(m_exit, kWatchMilliseconds)) {
    if (m_sockets.AScan().IsConnected()) {
      bool spoke = false;
      // A connection that ends without the call returning true also leaves this loop; the next
      // round then finds a run without a client and stops it.
      while (!spoke && !Wait(m_exit, 0) && m_sockets.AScan().IsConnected())
        spoke = m_sockets.AScan().ClientSpokeOrWent(100);
      if (spoke) StopAndRelease();
    } else if (IsRunning()) {
      StopAndRelease();
    }
  }
}

}  // namespace hostserver
