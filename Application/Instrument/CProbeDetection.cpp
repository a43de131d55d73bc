#include "Application/Instrument/CProbeDetection.h"

#include <atomic>
#include <memory>

#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/InstrumentError.h"
#include "Platform/Devices/BusLock.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Devices/PortIo.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Mfc/WinApp.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardservices/OneWire.h"

using namespace instrument;

namespace {

std::atomic<CProbeDetection*> g_instance{nullptr};

constexpr DWORD kWindowOffset = 0x00800000;
constexpr DWORD kWindowSize = 0x100;
constexpr DWORD kStatusRegister = 0x18;
constexpr DWORD kProbePresent = 1u << 2;
constexpr DWORD kControlRegister = 0x1C;
constexpr DWORD kDetectionEnabled = 1u << 1;
// "VQD" and a zero byte, from the lowest byte up.
constexpr DWORD kSubsystem = 'V' | ('Q' << 8) | ('D' << 16);

// The text of 0xC0044029 names an output line; the detection needs none, so the insert is 0.
constexpr DWORD_PTR kNoOutputLine = 0;

bool ReadPciConfig(DWORD device, DWORD function, DWORD offset, DWORD& value) {
  if (device > 31 || function > 7) return false;
  // The address and data ports are one pair for every reader of the board.
  platform::BusLock bus;
  WRITE_PORT_ULONG(reinterpret_cast<PULONG>(static_cast<uintptr_t>(0xCF8)),
                   0x80000000u | device << 11 | function << 8 | (offset & 0xFC));
  value = READ_PORT_ULONG(reinterpret_cast<PULONG>(static_cast<uintptr_t>(0xCFC + offset % 4)));
  return true;
}

std::shared_ptr<platform::PhysicalWindow> MapRegisters(DWORD base) {
  return platform::MapPhysicalWindow((base | kWindowOffset) & ~0xFFu, kWindowSize);
}

}  // namespace

CProbeDetection::CProbeDetection(CInterruptHandler* interrupts) : m_interrupts(interrupts) { g_instance = this; }

CProbeDetection::~CProbeDetection() {
  if (m_interrupts) m_interrupts->RemoveInterruptHandler(kInterrupt, &CProbeDetection::InterruptEntry);
  StopWorker();
  CProbeDetection* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
  OneWire_DeInitBus();
}

void CProbeDetection::InterruptEntry() {
  if (CProbeDetection* instance = g_instance) instance->Signal();
}

void CProbeDetection::Signal() {
  std::lock_guard guard(m_lock);
  m_signalled = true;
  m_wake.notify_one();
}

void CProbeDetection::StartWorker() {
  if (m_worker.joinable()) return;
  m_stop = false;
  m_signalled = false;
  m_worker = std::thread([this] { Work(); });
}

void CProbeDetection::StopWorker() {
  if (!m_worker.joinable()) return;
  {
    std::lock_guard guard(m_lock);
    m_stop = true;
    m_wake.notify_one();
  }
  m_worker.join();
}

void CProbeDetection::Work() {
  std::unique_lock guard(m_lock);
  for (;;) {
    m_wake.wait(guard, [this] { return m_signalled || m_stop; });
    if (m_stop) return;
    m_signalled = false;
    guard.unlock();
    OnProbeInterrupt();
    guard.lock();
  }
}

DWORD CProbeDetection::FindProbeIDBaseAddress() {
  for (DWORD device = 0; device < 32; ++device) {
    DWORD subsystem = 0;
    if (!ReadPciConfig(device, 0, 0x2C, subsystem)) RaiseInstrumentError(kNoProbeDetection, {kNoOutputLine});
    if (subsystem != kSubsystem) continue;
    DWORD base = 0;
    if (!ReadPciConfig(device, 0, 0x14, base) || base == 0) RaiseInstrumentError(kNoProbeDetection, {kNoOutputLine});
    return base;
  }
  RaiseInstrumentError(kNoProbeDetection, {kNoOutputLine});
}

void CProbeDetection::Enable(DWORD connectedMessage, DWORD disconnectedMessage, bool suspended) {
  const DWORD base = FindProbeIDBaseAddress();
  m_baseAddress = base;
  m_connectedMessage = connectedMessage;
  m_disconnectedMessage = disconnectedMessage;
  // The interrupt thread has no application thread object of its own: the window is taken here.
  CWnd* main = AfxGetMainWnd();
  if (!main && AfxGetApp()) main = AfxGetApp()->GetMainWnd();
  m_mainWindow = main ? main->GetSafeHwnd() : nullptr;
  // Hooked before the device interrupts, so that a probe plugged right away is not missed.
  StartWorker();
  if (m_interrupts) m_interrupts->AddInterruptHandler(kInterrupt, &CProbeDetection::InterruptEntry, suspended);
  if (auto registers = MapRegisters(base)) {
    registers->Write32(kControlRegister, registers->Read32(kControlRegister) | kDetectionEnabled);
    // The write is posted: reading it back makes sure the detection is armed on return.
    registers->Read32(kControlRegister);
  }
}

void CProbeDetection::Disable() {
  if (m_baseAddress != 0) {
    if (auto registers = MapRegisters(m_baseAddress)) {
      registers->Write32(kControlRegister, registers->Read32(kControlRegister) & ~kDetectionEnabled);
    }
  }
  if (m_interrupts) m_interrupts->RemoveInterruptHandler(kInterrupt, &CProbeDetection::InterruptEntry);
  StopWorker();
  m_connectedMessage = kNoMessage;
  m_disconnectedMessage = kNoMessage;
  m_baseAddress = 0;
}

bool CProbeDetection::IsEnable() const {
  return m_baseAddress != 0 && m_connectedMessage != kNoMessage && m_disconnectedMessage != kNoMessage;
}

void CProbeDetection::Suspend() {
  if (m_interrupts) m_interrupts->Suspend(kInterrupt, &CProbeDetection::InterruptEntry);
}

void CProbeDetection::Resume() {
  if (m_interrupts) m_interrupts->Resume(kInterrupt, &CProbeDetection::InterruptEntry);
}

void CProbeDetection::Post(DWORD message) {
  if (m_mainWindow) ::PostMessage(m_mainWindow, message, 1, 0);
}

void CProbeDetection::OnProbeInterrupt() {
  const DWORD base = m_baseAddress;
  if (base == 0) return;
  bool present = false;
  {
    auto registers = MapRegisters(base);
    if (!registers) return;
    present = (registers->Read32(kStatusRegister) & kProbePresent) != 0;
  }
  if (!present) {
    Post(m_disconnectedMessage);
    return;
  }
  for (int attempt = 0; attempt < kOneWireAttempts; ++attempt) {
    if (attempt > 0) Sleep(kOneWireRetryMilliseconds);
    DWORD count = 0;
    if (OneWire_InitBus(&count)) {
      Post(m_connectedMessage);
      return;
    }
  }
}
