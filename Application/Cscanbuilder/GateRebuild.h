// Rebuilds one gate of one ultrasound group in every cell of the patch from the stored A-scans:
// amplitude, peak and edge positions and the threshold flag, as the module's DSP would have
// measured them with the gate's new settings.
#pragma once

#include <vector>

#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Kernel/WinTypes.h"

namespace cscanbuilder {

// What the rebuild reads of the setup for one context of the group.
struct ContextSettings {
  unsigned long pointQty = 0;
  double aScanStart = 0;     // seconds
  double aScanRange = 0;     // seconds
  unsigned short scaleFactor = 0;  // sample period in 10 ns steps
  bool rectified = true;
  double gateStart = 0;      // seconds
  double gateRange = 0;      // seconds
  int gateLevel = 0;         // whole percent
  int thresholdType = 0;     // 0 absolute, 1 positive, 2 negative
  int synchronisation = -1;  // -1 the pulse, else the context's gate it follows
  int referenceMeasurementMode = 0;  // of that gate: 0 peak, 1 edge
  double divisor = 1;        // cos of the refracted angle for a half-skip sound path, else 1
  double wedgeDelay = 0;     // seconds: the group's wedge delay plus the beam's delay in wedge
};

// What the rebuild reads of the ultrasound acquisition.
class StoredAScans {
 public:
  virtual ~StoredAScans() = default;
  virtual unsigned long GetColumnQty() const = 0;
  virtual unsigned long GetRowQty() const = 0;
  virtual unsigned long TransformToHardwareContextIndex(unsigned long group, unsigned long context) const = 0;
  // Copies the stored A-scan of the cell into `buffer` of `size` bytes; false when the
  // context, column or row holds no stored data.
  virtual bool GetAScanData(unsigned long context, unsigned long column, unsigned long row, BYTE* buffer,
                            unsigned long size) = 0;
};

// Where the rebuild reports how far it got, in whole percent.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetProgressPos(long position) = 0;
};

// A gate's samples in an A-scan: from start up to end - 1.
struct SampleWindow {
  bool present = false;
  long start = 0;
  long end = 0;
  long width = 0;
};

// The samples the gate covers, shifted by `shiftNs` when the gate follows another gate.
SampleWindow ComputeSampleWindow(const ContextSettings& context, double shiftNs);

struct PeakSearch {
  bool hasPeak = false;
  long peakIndex = 0;
  BYTE peakRaw = 0;
  long crossingIndex = 0;  // 0: no crossing
};

// Scans the window for the peak and the first threshold crossing; `rawLevel` is the gate level
// as a raw sample of the data type.
PeakSearch SearchPeak(const BYTE* samples, const SampleWindow& window,
                      CAScanDataProcessorUltrasound::eAScanDataType type, int thresholdType, BYTE rawLevel);

// Rebuilds `gate` (0 to 2) of group `groupIndex`; false with nothing changed for another gate or
// an empty group.
bool RebuildGate(CCScanDataProcessorUltrasound::eGate gate, unsigned long groupIndex,
                 const std::vector<ContextSettings>& contexts, StoredAScans& engine,
                 CAScanDataProcessorUltrasound& aScans, CCScanDataProcessorUltrasound& cScans, ProgressSink* progress);

}  // namespace cscanbuilder
