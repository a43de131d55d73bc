#include "Application/Hostserver/ServerDevices.h"

#include <algorithm>
#include <iterator>

#include "Application/Hostserver/StreamBanks.h"
#include "Platform/Devices/DmaBuffers.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Kernel/DeviceIo.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace hostserver {
namespace {

// The latency the server gives the DSP for a bank that does not fill, in milliseconds.
constexpr DWORD kPipeLatency = 50;

DMA_ADAPTER_OBJECT PciAdapter() {
  DMA_ADAPTER_OBJECT adapter{};
  adapter.ObjectSize = sizeof(DMA_ADAPTER_OBJECT);
  adapter.InterfaceType = PCIBus;
  adapter.BusNumber = 0;
  return adapter;
}

}  // namespace

void CLinkAcquisitionDsp::Init() { DspUtInit(m_driver); }
void CLinkAcquisitionDsp::Start() { DspUtStart(m_driver); }
void CLinkAcquisitionDsp::Stop() { DspUtStop(); }
void CLinkAcquisitionDsp::QuickStart() { DspUtQuickStart(); }
bool CLinkAcquisitionDsp::IsRunning() { return DspRequestAcqRunning() != 0; }

void CLinkAcquisitionDsp::DefinePipe(uint32_t pipe, uint32_t words, const std::array<uint32_t, 4>& addresses) {
  DspUtDataServerPipeDefine(1, pipe, words, kPipeLatency, addresses[0], addresses[1], addresses[2], addresses[3]);
}

void CLinkServerDsp::SetCScanProcessing(uint16_t context, const ContextBody&) {
  const TDspCScanProcessing setup{};
  DspUtCScanProcessing(context, &setup);
}

bool CLinkServerDsp::RequestCScanProcessing(uint16_t context) {
  TDspCScanProcessing setup{};
  return DspUtRequestCScanProcessing(context, &setup) != 0;
}

void CLinkServerDsp::DefineAlarms(uint16_t context, const ContextBody&) {
  TAlarmPxDefine define{};
  define.words[0] = context;
  DspPXAlarmDefine(&define);
  DspAlarmHardwareOutputDefine(context, 0, 0, 0, 0, 0);
  for (DWORD output = 0; output < 2; ++output) {
    TAlarmPxBinding binding{};
    binding.words[0] = context;
    binding.words[1] = output;
    DspPXUtAlarmBind(&binding);
  }
}

bool CLinkServerDsp::RequestAlarmDefine(uint16_t context) {
  TAlarmPxDefine define{};
  return DspPXRequestAlarmDefine(context, 0, &define) != 0;
}

bool CBoardGeneralIo::GetConfig(uint8_t config[2]) {
  TSGeneralIoConfig read{};
  if (GetGeneralIoConfig(&read) != 0) return false;
  config[0] = read.paceSourceKind;
  config[1] = read.dataProducers;
  return true;
}

double CBoardGeneralIo::GetPaceFrequency() {
  double hz = 0;
  ::GetPaceFrequency(&hz);
  return hz;
}

double CBoardGeneralIo::GetPaceLimiter() {
  double hz = 0;
  ::GetPaceLimiter(&hz);
  return hz;
}

void CBoardGeneralIo::SetSlowPace(uint8_t on) { ::SetSlowPace(on); }
void CBoardGeneralIo::ResetEncoder(uint8_t encoder, uint8_t kind) { ::ResetEncoder(encoder, kind); }
unsigned CBoardGeneralIo::GetDOutQty() { return ::GetDOutQty(); }

CFrontalKeyboardLink::CFrontalKeyboardLink(const CString& folder, CServerMessages& messages) {
  const CDriverInitialisationResult result = m_drivers.InitKeyboardDriver(folder);
  if (!result) {
    const CString text = m_drivers.GetKeyboardDriverErrorMessage(result.GetManagerError());
    if (!text.IsEmpty()) messages.QueueText(std::u16string(text.GetString()), static_cast<int>(MessageKind::Error));
    return;
  }
  m_open = m_keyboard.SetKeyboardHandle(m_drivers.GetKeyboardDriverIOControlHandle());
}

CFrontalKeyboardLink::~CFrontalKeyboardLink() {
  if (m_open) m_drivers.UnInitKeyboardDriver(true);
}

bool CFrontalKeyboardLink::ReadTemperatures(std::array<uint32_t, 4>& readings) {
  stTemperature temperature{};
  if (!m_open || !m_keyboard.GetInternalTemperature(&temperature)) return false;
  std::copy(std::begin(temperature.value), std::end(temperature.value), readings.begin());
  return true;
}

uint16_t CFrontalKeyboardLink::ReadMaximum() {
  short tenths = 0;
  return m_open && m_keyboard.GetMaximumTemperature(&tenths) ? static_cast<uint16_t>(tenths) : 0;
}

void CFrontalKeyboardLink::SetScreen(uint32_t level) {
  // The screen's control of the keyboard controller; a driver without it refuses the call.
  constexpr DWORD kScreenControl = 17;
  DWORD returned = 0;
  if (m_open)
    DeviceIoControl(m_keyboard.GetKeyboardHandle(), kScreenControl, &level, sizeof level, nullptr, 0, &returned, nullptr);
}

bool CFrontalKeyboardLink::ReadBoardTemperatures(std::array<uint32_t, 3>& readings) {
  stTemperaturePiggy temperature{};
  if (!m_open || !m_keyboard.GetInternalPiggyTemperature(&temperature)) return false;
  std::copy_n(std::begin(temperature.value), readings.size(), readings.begin());
  return true;
}

DWORD CFrontalKeyboardLink::Deactivate() {
  if (!m_open) return 0;
  m_open = false;
  const CDriverInitialisationResult result = m_drivers.UnInitKeyboardDriver(false);
  return static_cast<DWORD>(result.GetManagerError());
}

unsigned CBoardFans::Count() { return GetFanQty(); }
void CBoardFans::Set(unsigned fan, bool on) { SetFanState(static_cast<BYTE>(fan), on ? 1 : 0); }

std::span<uint8_t> CHalAcquisitionBoard::AllocateCommonBuffer(uint32_t& physicalAddress) {
  if (!m_buffer) {
    DMA_ADAPTER_OBJECT adapter = PciAdapter();
    PHYSICAL_ADDRESS address{};
    m_buffer = static_cast<uint8_t*>(HalAllocateCommonBuffer(&adapter, kCommonBufferSize, &address, FALSE));
    m_physical = address.LowPart;
  }
  physicalAddress = m_physical;
  return m_buffer ? std::span<uint8_t>(m_buffer, kCommonBufferSize) : std::span<uint8_t>();
}

void CHalAcquisitionBoard::FreeCommonBuffer() {
  if (m_bound) InterruptDisable(m_bound);
  m_bound = 0;
  if (!m_buffer) return;
  DMA_ADAPTER_OBJECT adapter = PciAdapter();
  PHYSICAL_ADDRESS address{};
  address.LowPart = m_physical;
  HalFreeCommonBuffer(&adapter, kCommonBufferSize, address, m_buffer, FALSE);
  m_buffer = nullptr;
}

bool CHalAcquisitionBoard::BindInterrupt(DWORD systemInterrupt, HANDLE event) {
  if (!InterruptInitialize(systemInterrupt, event, nullptr, 0)) return false;
  m_bound = systemInterrupt;
  return true;
}

void CHalAcquisitionBoard::InterruptDone(DWORD systemInterrupt) { ::InterruptDone(systemInterrupt); }

}  // namespace hostserver
