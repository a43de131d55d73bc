#include "Application/Setupcheck/Sonosetupcheck/ModuleCapabilities.h"

#include <algorithm>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/DeviceIo.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"

namespace {

// The capability block follows the status word; the phased-array block sits at 540 of the
// phased-array answer, its probe element count at 26 and its channel count at 28.
constexpr size_t kCapabilities = 4;
constexpr size_t kPaElementCount = 540 + 26;
constexpr size_t kPaChannelCount = 540 + 28;

WORD WordAt(const TUtLongAnswer& answer, size_t offset) {
  WORD value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&answer) + offset, sizeof value);
  return value;
}

bool Call(HANDLE driver, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
  DWORD returned = 0;
  return DeviceIoControl(driver, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr) != FALSE;
}

}  // namespace

bool ReadModuleCapabilities(HANDLE driver, SModuleCapabilities& capabilities) {
  capabilities = SModuleCapabilities{};
  TUtLongAnswer common{};
  if (!Call(driver, kAcqIoModuleInformation, nullptr, 0, &common, sizeof common) || common.status != 0) return false;
  TAcqModuleCapabilities block{};
  std::memcpy(&block, reinterpret_cast<const BYTE*>(&common) + kCapabilities, sizeof block);

  // Every group takes at least one context of the module.
  capabilities.maximumGroups = std::min<DWORD>(block.maxContexts, 255);

  // A focal law fires at most the module's channels; a conventional module has one element.
  TUtLongAnswer pa{};
  const bool phasedArray = Call(driver, kAcqIoPaInformation, nullptr, 0, &pa, sizeof pa) && pa.status == 0 &&
                           WordAt(pa, kPaChannelCount) > 0;
  if (phasedArray) {
    const DWORD channels = WordAt(pa, kPaChannelCount);
    capabilities.maximumElements = std::min<DWORD>(channels, WordAt(pa, kPaElementCount) ? WordAt(pa, kPaElementCount) : channels);
    capabilities.maximumEmittersAndReceivers = channels;
  } else {
    capabilities.maximumElements = 1;
    capabilities.maximumEmittersAndReceivers = 2;
  }

  // The earliest time a TCG table may start, the second form for tables that follow gate I.
  capabilities.minimumTcgTimeNs = block.tcgLimitForm0;
  capabilities.minimumTcgTimeSynchronisedNs = block.tcgLimitForm1;

  const WORD context0[2] = {0, 0};
  BYTE smoothing[10] = {};
  capabilities.smoothing = Call(driver, kAcqIoGetSmoothing, context0, sizeof context0, smoothing, sizeof smoothing) &&
                           std::memcmp(smoothing, &kAcqOk, sizeof kAcqOk) == 0;

  CModuleLimitsSource limits(driver);
  CDWordValues volts;
  if (limits.GetVoltages(volts)) {
    for (INT_PTR i = 0; i < volts.GetSize(); ++i) capabilities.voltages.push_back(volts[i]);
    std::sort(capabilities.voltages.begin(), capabilities.voltages.end());
  }
  limits.GetPulseWidthRange(capabilities.minimumPulseWidthNs, capabilities.maximumPulseWidthNs);

  capabilities.minimumGateRangeNs = block.minGateSize;
  capabilities.maximumGateRangeNs = block.maxGateEnd;
  return true;
}
