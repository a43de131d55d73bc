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

// The gate definition as the link reads it. The bytes at 17 to 20 are the same bytes the
// framework's TAcqGate names mode, synchro, flag and selection.
struct TUtCGateDef {
  WORD first;              // 0
  WORD last;               // 2
  BYTE gate;               // 4: 0 I, 1 A, 2 B
  BYTE on;                 // 5
  WORD reserved6;          // 6
  DWORD start;             // 8: ns
  DWORD range;             // 12: ns
  BYTE level;              // 16: magnitude
  BYTE flag;               // 17
  BYTE source;             // 18: 0 pulse, 1 gate I, 2 gate A
  BYTE event;              // 19: 1 peak, 0 edge
  BYTE thresholdType;      // 20
  BYTE reserved21[11];     // 21
  DWORD backwallState;     // 32
  WORD backwallGain;       // 36: tenths of a dB
  BYTE reserved38[6];      // 38
};
static_assert(sizeof(TUtCGateDef) == 44);
static_assert(sizeof(TUtCGateDef) == sizeof(TAcqGate));
static_assert(offsetof(TUtCGateDef, start) == 8);
static_assert(offsetof(TUtCGateDef, level) == 16);
static_assert(offsetof(TUtCGateDef, source) == 18);
static_assert(offsetof(TUtCGateDef, thresholdType) == 20);
static_assert(offsetof(TUtCGateDef, backwallState) == 32);
static_assert(offsetof(TUtCGateDef, backwallGain) == 36);

struct TUtTCGPoint {
  DWORD time;      // 0: ns
  WORD gain;       // 4: tenths of a dB
  WORD reserved6;  // 6
};
static_assert(sizeof(TUtTCGPoint) == 8);

struct TUtTCGDef {
  WORD first;              // 0
  WORD last;               // 2
  BYTE enable;             // 4
  BYTE reserved5;          // 5
  WORD pointQty;           // 6
  BYTE flag1;              // 8
  BYTE flag2;              // 9
  WORD reserved10;         // 10
  INT32 timeReference;     // 12: ns
  TUtTCGPoint points[kUtTCGPoints];  // 16
};
static_assert(sizeof(TUtTCGDef) == 2064);
static_assert(offsetof(TUtTCGDef, pointQty) == 6);
static_assert(offsetof(TUtTCGDef, timeReference) == 12);
static_assert(offsetof(TUtTCGDef, points) == 16);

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

struct TUtFocalEmitter {
  WORD element;    // 0
  WORD reserved2;  // 2
  INT32 delay;     // 4: tenths of a ns
  WORD width;      // 8: tenths of a ns
  BYTE state;      // 10
  BYTE reserved11; // 11
};
static_assert(sizeof(TUtFocalEmitter) == 12);

struct TUtFocalReceiver {
  WORD element;    // 0
  WORD reserved2;  // 2
  DWORD delay;     // 4: tenths of a ns, all 32 bits
  WORD gain;       // 8: tenths of a dB
  BYTE state;      // 10
  BYTE reserved11; // 11
};
static_assert(sizeof(TUtFocalReceiver) == 12);

struct TUtFocalLaw {
  WORD context;                                        // 0
  WORD reserved2;                                      // 2
  TUtFocalEmitter emitters[kUtFocalLawElements];       // 4
  TUtFocalReceiver receivers[kUtFocalLawElements];     // 772
  WORD receiverMode;                                   // 1540
  BYTE reserved1542[18];                               // 1542
};
static_assert(sizeof(TUtFocalLaw) == 1560);
static_assert(offsetof(TUtFocalLaw, receivers) == 772);
static_assert(offsetof(TUtFocalLaw, receiverMode) == 1540);

struct TUtPAPulseWidth {
  WORD context;
  WORD widths[kUtFocalLawElements];
};
static_assert(sizeof(TUtPAPulseWidth) == 130);

#pragma pack(pop)
