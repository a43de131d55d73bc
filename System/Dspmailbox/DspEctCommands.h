// The eddy-current command set of the DSP link: each function checks its arguments, builds one
// or more messages in zeroed 2620-byte buffers and sends them, or sends a request and converts
// the reply. Some ask the eddy-current module driver (a handle the caller opened) for its
// configuration, or read and set the pace limiter of the board library. Nothing is sent when
// a check fails. Every payload field is a 32-bit word.
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/EctFirDesign.h"

constexpr int kEctMaxEntries = 64;
constexpr int kEctMaxZones = 64;

struct TSEctDspLinkReturn {
  DWORD status;
  DWORD result1;
  DWORD result2;
  double report[7];       // the filter design report
  double correction[10];  // filter type 5: the values applied
};

// Statuses of TSEctDspLinkReturn.
constexpr DWORD kEctSent = 0;
constexpr DWORD kEctOutOfRange = 3;
constexpr DWORD kEctTooFewTaps = 4;
constexpr DWORD kEctBadBandKind = 5;
constexpr DWORD kEctBadField = 6;
constexpr DWORD kEctBadFilterType = 7;
constexpr DWORD kEctNoGroup = 9;
constexpr DWORD kEctBadKind = 10;

// Results of DspEctSetAcqRateLimiter.
constexpr DWORD kEctRateNoFigures = 11;
constexpr DWORD kEctRateDriverFailed = 12;

struct TEctCmdEntry {
  DWORD group;
  WORD first;
  WORD second;  // 64 or more: the entry is skipped
};

struct TEctCmdHeader {
  WORD kind;
  WORD count;
  TEctCmdEntry entries[kEctMaxEntries];
};

struct TEctFilterDefinition {
  WORD type;    // 1 FIR, 2 mean, 3 median, 4 delay line, 5 correction pairs
  WORD length;  // taps or window length
  WORD band;    // band kind (type 1) or window flag (types 2 and 3)
  union {
    TEctFirFilter fir;
    double pairs[10];  // five pairs, component 0 then 1
  };
};

struct TEctAreaDefinition {
  WORD signalType;
  WORD element;
  DWORD windowLength;
  DWORD deglitch;
  double defectThreshold;
  double maxCloseLength;
  double unused;
  DWORD defectPoints;
};

struct TEctMixDefinition {
  WORD fixedGain1;
  WORD fixedGain2;
  double gain1;
  double gain2;
  double rotation1;
  double rotation2;
  WORD type;
  WORD firstSource;
  WORD secondType;
  WORD secondSource;
};

struct TEctAlarmHdr {
  DWORD kind;
  DWORD alarm;
};

struct TEctAlarmZone {
  WORD shape;  // 0 rectangle, 1 ring sector
  WORD value1;
  WORD value2;
  WORD value3;
  WORD value4;
  union {
    short coordinates[4];
    struct {
      LONG radius[2];
      double angle[2];  // start and end, degrees
    } ring;
  };
};

struct TEctAlarmDefinition {
  WORD count;
  TEctAlarmZone zones[kEctMaxZones];
  WORD valueA;
  WORD valueB;
  DWORD c[4];
  BYTE reserved[20];
};
static_assert(sizeof(TEctAlarmZone) == 40);
static_assert(offsetof(TEctAlarmZone, ring) == 16);
static_assert(sizeof(TEctAlarmDefinition) == 2608);
static_assert(offsetof(TEctAlarmDefinition, zones) == 8);
static_assert(offsetof(TEctAlarmDefinition, valueA) == 2568);
static_assert(offsetof(TEctAlarmDefinition, c) == 2572);

struct TEctOffsetVectorDefinition {
  DWORD count;
  WORD pairs[kEctMaxEntries][2];
  DWORD mode1;
  DWORD mode2;
  LONG offset1;
  LONG offset2;
};

struct TEctProbeDefinition {
  DWORD count;
  WORD pairs[kEctMaxEntries][2];
};

struct TEctAnalogDefinition {
  DWORD source;
  WORD selector;
  WORD value;
};

struct TDspEctSaturationDefinition {
  DWORD flags[16][4];  // low 16 bits used, 0 or 1
};

struct TDspEctCpuLoad {
  DWORD maxRate;   // Hz
  double time[6];  // ms
};

struct TEctAcqRateStatus {
  DWORD words[3];
};

// A real value as a signed 16-bit mantissa and a shift: x ~ mantissa / 2^shift.
struct EctFixedPoint {
  short mantissa;
  WORD shift;
};
EctFixedPoint EctToFixedPoint(double x);
// Degrees reduced by 360 keeping the sign, in radians.
double EctReduceAngle(double degrees);

int DspEctInit(HANDLE driver);
int DspEctGenDataFormat(HANDLE driver);
int DspEctStart(HANDLE driver);
int DspEctStartPlayBack(HANDLE driver);
void DspEctStop();
void DspEctStopPlayBack();
void DspEctStartSimulation();
void DspEctResetOverrun();
void DspEctResetSaturation();
// The callers pass 32-bit physical buffer addresses, sent unchanged.
int DspEctSetDataStorage(DWORD p1, DWORD p2, DWORD p3, DWORD p4, DWORD p5, DWORD p6, DWORD p7, DWORD p8, DWORD size);
TSEctDspLinkReturn DspEctSetRotationGain(DWORD group, WORD kind, WORD b, WORD c, double rotation, const double* gains);
TSEctDspLinkReturn DspEctSetMix(DWORD group, WORD kind, const TEctMixDefinition* mix);
TSEctDspLinkReturn DspEctSetFilter(const TEctCmdHeader* header, TEctFilterDefinition* filter);
TSEctDspLinkReturn DspEctSetOffsetVector(DWORD group, WORD kind, DWORD vector, const TEctOffsetVectorDefinition* def);
TSEctDspLinkReturn DspEctSetProbeBlock(DWORD group, WORD kind, DWORD block, const TEctProbeDefinition* def);
TSEctDspLinkReturn DspEctSetArea(DWORD group, WORD kind, DWORD area, const TEctAreaDefinition* def);
TSEctDspLinkReturn DspEctSetOveride(WORD kind, WORD index, short value);
TSEctDspLinkReturn DspEctSetSaturationDetectConfig(const TDspEctSaturationDefinition* def);
TSEctDspLinkReturn DspEctSetAlarm(const TEctAlarmHdr* header, const TEctAlarmDefinition* def);
void DspEctResetAlarm(const TEctAlarmHdr* header);
TSEctDspLinkReturn DspEctAlarmHardwareOutputDefine(WORD output, DWORD ledMask, int audioState, DWORD audioMask,
                                                   DWORD a, DWORD b);
TSEctDspLinkReturn DspEctAlarmHardwareReset(WORD output);
TSEctDspLinkReturn DspEctAlarmBind(LONG first, int second, WORD output);
TSEctDspLinkReturn DspEctSetAnalog(DWORD kind, DWORD output, const TEctAnalogDefinition* def);
int DspEctGetDspVersion(DWORD* version);
int DspEctGetDspPlayBackCycles(DWORD* cycles);
int DspEctGetCpuLoad(TDspEctCpuLoad* load);
DWORD DspEctSetAcqRateLimiter(HANDLE driver, TEctAcqRateStatus* status);
