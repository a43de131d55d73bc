// What the eddy-current engine reads of the setup, the settings link and the module: the probe
// groups and their elements, the first patch, the link's per-group tables and the module's I/O
// controls and DSP commands. The engine takes them through these small types so that it can run
// on a fake module as well as on the instrument's.
#pragma once

#include <cstdio>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

namespace acq {

// Signal types of an eddy-current probe group.
enum EctSignal { eSignalRaw = 1, eSignalMix = 2, eSignalMerge = 3, eSignalBlock1 = 4, eSignalBlock2 = 5,
                 eSignalBlock3 = 6, eSignalArea = 7, eSignalBlock4 = 8, eSignalBlock5 = 9 };

struct EctElement {
  unsigned long geoId = 0;
  bool active = true;
  double scanPosition = 0.0;
  double indexPosition = 0.0;
};

struct EctSector {
  bool active = true;
  int signalType = eSignalRaw;
  unsigned long sectorId = 1;  // 1-based: its X/Y plane is sectorId - 1
  int filterTypes[2] = {0, 0};  // 0: no filter
  std::vector<EctElement> elements;
};

struct EctProbe {
  std::vector<EctSector> sectors;
};

// The first patch of the setup; the engine writes the index end and increment back.
struct EctPatch {
  double scanStart = 0.0, scanEnd = 1.0, scanIncrement = 1.0;
  double indexStart = 0.0, indexEnd = 1.0, indexIncrement = 1.0;
};

// The nine signal tables, in the order of the parts of a DSP cycle.
enum EctTable { eTableChannels, eTableMix, eTableMerge, eTableBlock1, eTableBlock2, eTableBlock3, eTableArea,
                eTableBlock4, eTableBlock5, eTableCount };
constexpr unsigned long kEctTableEntries[eTableCount] = {64, 32, 32, 64, 64, 32, 96, 64, 32};
constexpr unsigned long kEctMaxTableEntries = 96;
constexpr unsigned long kEctMaxGroups = 24;
constexpr unsigned long kEctMaxElements = 64;
constexpr unsigned long kEctMaxSampleDelay = 400;
constexpr unsigned long kEctChannelEnableFlags = 64;

// What the engine reads of the eddy-current settings link.
class EctSettings {
 public:
  virtual ~EctSettings() = default;
  // Group number (1-based, 0 for none) of each entry of one signal table.
  virtual void GetActiveGroups(EctTable table, unsigned long* groups, unsigned long entries) = 0;
  virtual unsigned long GetSampleDelay(unsigned long sector) = 0;
  virtual unsigned long GetStabTime(unsigned long sector) = 0;
  virtual int IsChannelEnable(unsigned long channel) = 0;  // channel < kEctChannelEnableFlags
  virtual double GetDspRateLimiterHz() = 0;
};

// The eddy-current module: its driver's I/O controls and the DSP program's commands.
class EctModule {
 public:
  virtual ~EctModule() = default;
  // A control without input and with a 32-bit answer.
  virtual bool Control(DWORD code, DWORD* answer) = 0;
  virtual bool DspInit() = 0;
  virtual bool DspStart() = 0;
  virtual void DspStop() = 0;
  virtual bool DspStartPlayBack() = 0;
  virtual void DspStopPlayBack() = 0;
  // Bus addresses of count A, half A, count B, half B, playback count A, playback half A,
  // playback count B, playback half B; then the cycles one half may take.
  virtual bool DspSetDataStorage(const DWORD (&addresses)[8], DWORD cyclesPerHalf) = 0;
  virtual bool DspGetPlayBackCycles(DWORD* cycles) = 0;
};

// The module behind a driver handle: DeviceIoControl and the DSP mailbox.
class EctDriverModule : public EctModule {
 public:
  explicit EctDriverModule(void* const* driver) : m_driver(driver) {}
  bool Control(DWORD code, DWORD* answer) override;
  bool DspInit() override;
  bool DspStart() override;
  void DspStop() override;
  bool DspStartPlayBack() override;
  void DspStopPlayBack() override;
  bool DspSetDataStorage(const DWORD (&addresses)[8], DWORD cyclesPerHalf) override;
  bool DspGetPlayBackCycles(DWORD* cycles) override;

 private:
  void* const* m_driver;
};

// The data file the raw storage is exported into and reloaded from.
class EctDataFile {
 public:
  virtual ~EctDataFile() = default;
  // Reserves `size` bytes in the data group; false when it cannot.
  virtual bool Allocate(unsigned long size, unsigned long* position) = 0;
  // The open stream the block is written through.
  virtual FILE* Stream() = 0;
  // The file mapped in memory, offsets from its start; null when it is written through the stream.
  virtual BYTE* View() { return nullptr; }
  // Records a 32-bit tag value (item type 7, size 4, count 1) in the data group.
  virtual bool ReplaceItemValue(unsigned short tag, unsigned long value) = 0;
  // The tag value, 0 when the file has none.
  virtual unsigned long ItemValue(unsigned short tag) = 0;
  // What the data group recorded of the acquisition.
  virtual POINT LastAcquiredPosition() = 0;
  virtual unsigned long AcquisitionQuantity() = 0;
};

constexpr unsigned short kTagEctPrimaryData = 0x41DA;

// nearest(x): the truncation toward zero of x + 0.5, held within what a cell count can be so
// that a position or increment read from a setup never overflows the conversion.
inline long Nearest(double x) {
  constexpr double kLimit = 1e12;
  const double v = x + 0.5;
  if (!(v > -kLimit)) return -static_cast<long>(kLimit);
  if (v > kLimit) return static_cast<long>(kLimit);
  return static_cast<long>(v);
}

}  // namespace acq
