#include "System/Interface/Setuplinks/CModuleLimitsSource.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/WinError.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

namespace {

// Offsets in the answers: the capability block follows the status word; the phased-array block
// sits at 540 of the phased-array answer.
constexpr size_t kCapabilities = 4;
constexpr size_t kPhasedArrayBlock = 540;
constexpr size_t kPaChannelCount = kPhasedArrayBlock + 28;
constexpr size_t kPaVoltageCount = kPhasedArrayBlock + 36;
constexpr size_t kPaVoltages = kPhasedArrayBlock + 38;
constexpr size_t kPaVoltagesEnd = kPhasedArrayBlock + 88;
constexpr size_t kUtVoltageCount = kCapabilities + offsetof(TAcqModuleCapabilities, utLimits);
constexpr size_t kUtVoltagesEnd = kCapabilities + offsetof(TAcqModuleCapabilities, minUtPulseWidth);
constexpr size_t kUtFiltersEnd = kCapabilities + offsetof(TAcqModuleCapabilities, paFilterTablePresent);

template <typename T>
T At(const BYTE* bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

bool Call(HANDLE driver, DWORD code, void* out, DWORD outSize) {
  DWORD returned = 0;
  return DeviceIoControl(driver, code, nullptr, 0, out, outSize, &returned, nullptr) != FALSE;
}

}  // namespace

CModuleLimitsSource::CModuleLimitsSource(HANDLE hDriver) : m_hDriver(hDriver) { Refresh(); }

bool CModuleLimitsSource::Refresh() {
  m_read = m_phasedArray = false;
  m_voltages.clear();
  m_filters.clear();
  m_maximumPRF = m_focalDelayLimit = 0;
  m_pulsers = m_receivers = 0;

  TUtLongAnswer common{};
  if (!Call(m_hDriver, kAcqIoModuleInformation, &common, sizeof common) || common.status != 0) return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&common);
  TAcqModuleCapabilities caps{};
  std::memcpy(&caps, bytes + kCapabilities, sizeof caps);
  m_read = true;

  TUtLongAnswer pa{};
  const BYTE* paBytes = reinterpret_cast<const BYTE*>(&pa);
  m_phasedArray = Call(m_hDriver, kAcqIoPaInformation, &pa, sizeof pa) && pa.status == 0 &&
                  At<WORD>(paBytes, kPaChannelCount) > 0;

  // Voltage pairs (volts, driver index), bounded by the room their block has.
  if (m_phasedArray) {
    size_t count = std::min<size_t>(At<WORD>(paBytes, kPaVoltageCount), (kPaVoltagesEnd - kPaVoltages) / 4);
    for (size_t k = 0; k < count; ++k)
      m_voltages.push_back({At<WORD>(paBytes, kPaVoltages + 4 * k), At<WORD>(paBytes, kPaVoltages + 4 * k + 2)});
    m_focalDelayLimit = At<DWORD>(paBytes, kPhasedArrayBlock);
  } else if (caps.utVoltageSelectable) {
    size_t count = std::min<size_t>(At<WORD>(bytes, kUtVoltageCount), (kUtVoltagesEnd - kUtVoltageCount - 2) / 4);
    for (size_t k = 0; k < count; ++k)
      m_voltages.push_back({At<WORD>(bytes, kUtVoltageCount + 2 + 4 * k), At<WORD>(bytes, kUtVoltageCount + 4 + 4 * k)});
  }

  // Filters: the driver filter indexes whose frequency one of the module's filters passes, a
  // centre-frequency entry at that frequency or a band-pass between its edges. Entries of kind 0
  // are no filter.
  std::vector<TAcqFilterEntry> table;
  auto addTable = [&table, bytes](size_t offset, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      TAcqFilterEntry entry{};
      std::memcpy(&entry, bytes + offset + k * sizeof entry, sizeof entry);
      table.push_back(entry);
    }
  };
  if (m_phasedArray && caps.paFilterTablePresent)
    addTable(kCapabilities + offsetof(TAcqModuleCapabilities, paFilters), std::min<size_t>(caps.paFilterCount, 8));
  else if (!m_phasedArray && caps.utFilterTablePresent) {
    const size_t offset = kCapabilities + offsetof(TAcqModuleCapabilities, utFilters);
    addTable(offset, std::min<size_t>(caps.utFilterCount, (kUtFiltersEnd - offset) / sizeof(TAcqFilterEntry)));
  }
  for (DWORD index = 1; index < std::size(kDriverFilterHertz); ++index) {
    const DWORD hertz = kDriverFilterHertz[index];
    const bool passed = std::any_of(table.begin(), table.end(), [hertz](const TAcqFilterEntry& e) {
      return (e.kind == 1 && e.lowHz == hertz) || (e.kind == 2 && e.lowHz <= hertz && hertz <= e.highHz);
    });
    if (passed) m_filters.push_back({hertz, index});
  }

  // The conventional channels present: pulsers at 90, receivers at 92 of the block.
  m_pulsers = caps.utModeAvailable;
  m_receivers = caps.twoBoards92;

  m_aScanLow = caps.minAScanStart > 0 ? static_cast<DWORD>(caps.minAScanStart) : 0;
  m_aScanHigh = caps.maxAScanStart;
  // The block gives the pulse widths in tenths of a nanosecond.
  m_pulseLow = caps.minUtPulseWidth / 10;
  m_pulseHigh = caps.maxUtPulseWidth / 10;

  // The repetition limit the module holds when the source is made is its own maximum. The
  // drivers answer it in the status word itself, the whole 4-byte answer.
  BYTE limit[4] = {};
  if (Call(m_hDriver, kAcqIoGetRepetitionLimit, limit, sizeof limit)) m_maximumPRF = At<DWORD>(limit, 0);
  return true;
}

bool CModuleLimitsSource::GetVoltages(CDWordValues& volts) {
  volts.RemoveAll();
  if (!m_read || m_voltages.empty()) return false;
  for (const Pair& p : m_voltages) volts.Add(p.value);
  return true;
}

bool CModuleLimitsSource::GetDriverVoltageIndexes(CDWordValues& indexes) {
  indexes.RemoveAll();
  if (!m_read || m_voltages.empty()) return false;
  for (const Pair& p : m_voltages) indexes.Add(p.index);
  return true;
}

bool CModuleLimitsSource::GetReceiverFilters(CDWordValues& hertz, CDWordValues& indexes) {
  hertz.RemoveAll();
  indexes.RemoveAll();
  if (!m_read || m_filters.empty()) return false;
  for (const Pair& p : m_filters) {
    hertz.Add(p.value);
    indexes.Add(p.index);
  }
  return true;
}

bool CModuleLimitsSource::GetAScanTimeLimit(DWORD& lowNs, DWORD& highNs) {
  if (!m_read || m_aScanHigh == 0) return false;
  lowNs = m_aScanLow;
  highNs = m_aScanHigh;
  return true;
}

bool CModuleLimitsSource::GetMaximumPRF(DWORD& lowHz, DWORD& highHz) {
  if (!m_read || m_maximumPRF == 0) return false;
  lowHz = 1;
  highHz = m_maximumPRF;
  return true;
}

bool CModuleLimitsSource::GetPulseWidthRange(DWORD& lowNs, DWORD& highNs) {
  if (!m_read || m_pulseHigh == 0 || m_pulseLow > m_pulseHigh) return false;
  lowNs = m_pulseLow;
  highNs = m_pulseHigh;
  return true;
}

bool CModuleLimitsSource::GetFocalLawDelayLimit(DWORD& lowTenthNs, DWORD& highTenthNs) {
  if (!m_read || m_focalDelayLimit == 0) return false;
  lowTenthNs = 0;
  highTenthNs = m_focalDelayLimit;
  return true;
}

bool CModuleLimitsSource::GetChannelCounts(DWORD& pulsers, DWORD& receivers) {
  pulsers = m_pulsers;
  receivers = m_receivers;
  return m_read;
}
