// The ultrasound records that the settings-to-driver link sends and the module drivers answer:
// the per-context answer, the A-scan, gate, TCG and linear-TCG definitions, the gain, delay and
// gate-time blocks, the focal law and the phased-array pulse widths. Little-endian and packed;
// every offset that a sender or a reader relies on is checked here once.
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"

constexpr unsigned kUtHardwareContexts = 256;
constexpr unsigned kUtTCGPoints = 256;
constexpr unsigned kUtFocalLawElements = 64;
constexpr DWORD kUtAnswerSize = 2068;
constexpr DWORD kUtLongAnswerSize = 2096;

#pragma pack(push, 1)

// The answer of every per-context code: the status word, then the record as applied.
struct TUtAnswer {
  DWORD status;
  BYTE record[kUtAnswerSize - 4];
};
static_assert(sizeof(TUtAnswer) == 2068);

// The longer answer of the phased-array codes (focal law, voltage, sum gain, pulse width).
struct TUtLongAnswer {
  DWORD status;
  BYTE record[kUtLongAnswerSize - 4];
};
static_assert(sizeof(TUtLongAnswer) == 2096);

// The A-scan window is the framework's record: one definition for drivers and links.
using TUtAScanDef = TAcqAScan;
static_assert(sizeof(TUtAScanDef) == 28);
static_assert(offsetof(TUtAScanDef, enable) == 4);
static_assert(offsetof(TUtAScanDef, range) == 12);
static_assert(offsetof(TUtAScanDef, sampleWidth) == 16);
static_assert(offsetof(TUtAScanDef, startGiven) == 17);

// The gate definition is the framework's record. The link's names for its bytes: 17 (mode)
// is the flag a whole-gate send clears, 18 (synchro) the synchronisation source, 19 (flag) the
// event type of the source gate (1 peak, 0 edge), 20 (selection) the threshold type, 32 and 36
// the backwall-echo attenuation state and gain.
using TUtCGateDef = TAcqGate;
static_assert(offsetof(TUtCGateDef, mode) == 17);
static_assert(offsetof(TUtCGateDef, synchro) == 18);
static_assert(offsetof(TUtCGateDef, flag) == 19);
static_assert(offsetof(TUtCGateDef, selection) == 20);
// The backwall-echo words lie in the bytes the framework keeps after `reserved23`.
constexpr size_t kUtGateBackwallState = 32;  // u32
constexpr size_t kUtGateBackwallGain = 36;   // u16, tenths of a dB
static_assert(offsetof(TUtCGateDef, reserved23) == 23 && sizeof(TUtCGateDef) == kUtGateBackwallGain + 8);

// TCG curves: the framework's record; `timeOffset` holds the signed time reference in ns.
using TUtTCGPoint = TAcqTCGPoint;
using TUtTCGDef = TAcqTCG;
static_assert(kUtTCGPoints == kAcqTcgPoints);

struct TUtLinearTCGDef {
  WORD first;           // 0
  WORD last;            // 2
  BYTE enable;          // 4
  BYTE reserved5;       // 5
  WORD count;           // 6
  BYTE reserved8[4];    // 8
  INT32 startDelay;     // 12: ns
  DWORD attenuation;    // 16
  BYTE reserved20[120]; // 20
};
static_assert(sizeof(TUtLinearTCGDef) == 140);
static_assert(offsetof(TUtLinearTCGDef, startDelay) == 12);
static_assert(offsetof(TUtLinearTCGDef, attenuation) == 16);

// Gains of every hardware context, tenths of a dB, indexed by hardware context.
struct TUtContextGains {
  WORD first;
  WORD last;
  WORD gain[kUtHardwareContexts];
};
static_assert(sizeof(TUtContextGains) == 516);

// Acquisition delays, ns, indexed by hardware context.
struct TUtAScanDelays {
  WORD first;
  WORD last;
  INT32 delay[kUtHardwareContexts];
};
static_assert(sizeof(TUtAScanDelays) == 1028);
static_assert(offsetof(TUtAScanDelays, delay) == 4);

// Gate starts or ranges, ns, indexed by hardware context.
struct TUtGateTimes {
  WORD first;
  WORD last;
  BYTE gate;
  BYTE reserved5[3];
  DWORD value[kUtHardwareContexts];
};
static_assert(sizeof(TUtGateTimes) == 1032);
static_assert(offsetof(TUtGateTimes, value) == 8);

// The answer to the gate starts and widths: the block as received, each context's time as the
// board took it.
struct TUtGateTimesAnswer {
  DWORD status;
  TUtGateTimes times;
  BYTE unused[kUtAnswerSize - 4 - sizeof(TUtGateTimes)];
};
static_assert(sizeof(TUtGateTimesAnswer) == kUtAnswerSize);
static_assert(offsetof(TUtGateTimesAnswer, times) == 4);
constexpr DWORD kUtGateTimesAnswerValues = offsetof(TUtGateTimesAnswer, times) + offsetof(TUtGateTimes, value);
static_assert(kUtGateTimesAnswerValues == 12);

// The focal law: the framework's record. Transmit entries carry a signed delay and the pulse
// width in `value`, receive entries the whole 32-bit delay and the gain; the word at 1540 is the
// beam's receiver mode.
using TUtFocalLaw = TAcqFocalLaw;
static_assert(kUtFocalLawElements == kAcqFocalLawEntries);

struct TUtPAPulseWidth {
  WORD context;
  WORD widths[kUtFocalLawElements];
};
static_assert(sizeof(TUtPAPulseWidth) == 130);

#pragma pack(pop)
