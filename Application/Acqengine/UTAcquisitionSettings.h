// What the ultrasound engine takes from the setup document before each acquisition, and how it
// asks a C-scan record about amplitudes, thicknesses and alarm outputs. The document and the
// C-scan processor are reached through these small types so that the engine depends on neither.
#pragma once

#include <cstdint>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Platform/Kernel/WinTypes.h"

namespace acq {

// How a group lays its beams, from its law configuration.
enum UTScanMode : unsigned long { eUTScanModeLinear = 1100001, eUTScanModeSectorial = 1100002, eUTScanModeLinearZeroDegree = 1100005 };
// The law configuration of a group: 0 sectorial, 1 linear, 2 linear at 0 degrees, 3 custom; 0 for
// a value outside 0..3.
unsigned long UTScanModeOf(unsigned long lawConfiguration);

enum DataCompressionType { eCompressionLast = 0, eCompressionAmplitude = 1, eCompressionMaxThickness = 2, eCompressionMinThickness = 3 };

// The gates a thickness compression measures between, with their measurement modes.
struct ThicknessSpec {
  std::uint32_t firstGate = 0;
  std::uint32_t firstMode = 0;
  std::uint32_t secondGate = 0;
  std::uint32_t secondMode = 0;
};

// Where a gate's time origin lies, as the C-scan records' reader takes it: on the pulse
// {0, 3 (no gate), 2 (no measurement)}, or on another gate {1, that gate, 1 when it measures by
// edge else 0}.
struct GateReference {
  std::uint32_t synchronized = 0;
  std::uint32_t gate = 3;
  std::uint32_t measurement = 2;
};
constexpr unsigned long kGatesPerContext = 3;
// The reference of `gate` of a context from its gates' synchronisations and measurement modes.
GateReference GateReferenceOf(const int (&synchronisation)[kGatesPerContext],
                              const int (&measurementMode)[kGatesPerContext], unsigned long gate);

constexpr unsigned long kCScanRecordBytes = 36;
constexpr int kDataStateDetection = 3;
constexpr unsigned long kAlarmOutputs = 16;

}  // namespace acq

struct UTGroupSettings {
  unsigned long contextCount = 0;
  unsigned long lawConfiguration = 1;  // 0 sectorial, 1 linear, 2 linear at 0 degrees, 3 custom
  double elementPitch = 0;             // of the group's first probe
  double interfaceSkewAngle = 0;
  unsigned long compressionType = acq::eCompressionLast;
  std::uint32_t thicknessGate1 = 0;
  std::uint32_t thicknessGate2 = 0;
  bool aScansResynchronized = false;  // its stored A-scans carry synchronisation offsets
};

struct UTContextSettings {
  unsigned long pointQty = 0;
  bool sixteenBit = false;
  // The beam's position on the patch (probe coordinates already converted with the group's skew).
  double patchX = 0;
  double patchY = 0;
  int gateMeasurementMode[3] = {0, 0, 0};
  // The gate each gate is synchronised on (0 I, 1 A, 2 B); -1 for the pulse.
  int gateSynchronisation[3] = {-1, -1, -1};
};

// Contexts are numbered through all groups in group order (the hardware context).
struct UTSettings {
  unsigned long groupCount = 0;
  UTGroupSettings groups[kMaximumGroups];
  unsigned long contextCount = 0;
  UTContextSettings contexts[kMaximumContexts];
  double patchIndexEncoderError = 0;
  PatchSettings patch;
  AxisSynchroInput axes;
};

// Record-level questions on a C-scan record, answered by the C-scan processor. They run under the
// acquisition lock for every stored context: no lock, no allocation.
class CUTRecordLink {
 public:
  virtual ~CUTRecordLink() = default;
  // Gate A's amplitude and data state (3 = detection).
  virtual void Amplitude(const BYTE* record, unsigned long context, int& state, long& amplitude) const = 0;
  virtual void Thickness(const BYTE* record, unsigned long context, const acq::ThicknessSpec& spec, int& state,
                         long& thickness) const = 0;
  // False when the record does not tell.
  virtual bool AlarmOutputState(const BYTE* record, BYTE output, bool& on) const = 0;
  // The storage arrays were laid out (null: they are gone). A-scan bytes are per context.
  virtual void SetStorage(BYTE* cscans, BYTE* ascans, short* offsets) = 0;
  // The shape of what is about to be stored, before SetStorage: the patch cells and the
  // settings' groups and A-scans.
  virtual void SetLayout(const UTSettings& settings, unsigned long columns, unsigned long rows) {
    (void)settings, (void)columns, (void)rows;
  }
  // Per hardware context, the references of its three gates.
  virtual void SetGateReferences(const acq::GateReference (*references)[acq::kGatesPerContext], unsigned long contexts) {
    (void)references, (void)contexts;
  }
};
