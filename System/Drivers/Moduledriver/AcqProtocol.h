// What every acquisition-module driver and its callers agree on: the code families, the status
// words, the optional request header and the records that cross the I/O-control boundary.
// Records are little-endian and packed; every offset is checked here once.
#pragma once

#include <cstddef>

#include "Platform/Devices/DriverStatus.h"
#include "Platform/Kernel/WinTypes.h"

// Code families (upper 16 bits).
constexpr DWORD kAcqFamilyGeneral = 0x8002;
constexpr DWORD kAcqFamilyPhasedArray = 0x800A;
constexpr DWORD kAcqFamilyModule = 0x800E;

// Status words: 0, or one of the board's driver status words (DriverStatus.h).
constexpr DWORD kAcqStatusBase = kDriverStatusBase;
constexpr DWORD kAcqOk = 0;
constexpr DWORD kAcqNotSupported = kDriverNotSupported;
constexpr DWORD kAcqOutOfRange = kDriverOutOfRange;
constexpr DWORD kAcqBadContext = kDriverBadContext;
constexpr DWORD kAcqBadSmoothing = kDriverBadSmoothing;
constexpr DWORD kAcqBadRectification = kDriverBadRectification;
constexpr DWORD kAcqBadSelection = kDriverBadSelection;
constexpr DWORD kAcqMappingFailed = kDriverMappingFailed;
constexpr DWORD kAcqStateRefused = kDriverStateRefused;
constexpr DWORD kAcqInvalidField = kDriverInvalidField;
constexpr DWORD kAcqLinkedSubUnit = kDriverLinkedSubUnit;
constexpr DWORD kAcqBadGate = kDriverBadGate;
constexpr DWORD kAcqVersionMismatch = kDriverFirmwareMismatch;
constexpr DWORD kAcqBadElement = kDriverBadElement;
constexpr DWORD kAcqElementConflict = kDriverElementConflict;
constexpr DWORD kAcqElementChannelOff = kDriverElementChannelOff;

constexpr DWORD kAcqHeaderMagic = 0xDEADC0DE;
constexpr DWORD kAcqHeaderSize = 20;

#pragma pack(push, 1)

struct TAcqRequestHeader {
  DWORD size;      // senders write 20
  DWORD magic;     // kAcqHeaderMagic
  DWORD version;   // senders write 1; not examined
  WORD subUnit;
  WORD reserved;
  DWORD checksum;  // 8-bit sum of the first (size - 4) bytes
};
static_assert(sizeof(TAcqRequestHeader) == 20);
static_assert(offsetof(TAcqRequestHeader, magic) == 4);
static_assert(offsetof(TAcqRequestHeader, version) == 8);
static_assert(offsetof(TAcqRequestHeader, subUnit) == 12);
static_assert(offsetof(TAcqRequestHeader, checksum) == 16);

struct TAcqFilterEntry {
  WORD kind;  // 0 none, 1 centre frequency, 2 band-pass
  WORD number;
  DWORD reserved;
  DWORD lowHz;
  DWORD highHz;
};
static_assert(sizeof(TAcqFilterEntry) == 16);

struct TAcqModuleCapabilities {
  WORD maxContexts;             // 0
  WORD maxGain;                 // 2
  WORD gainScale;               // 4
  WORD reserved6;               // 6
  DWORD negativeStartAllowed;   // 8
  WORD value12;                 // 12
  BYTE reserved14[6];           // 14
  DWORD value20;                // 20
  DWORD reserved24;             // 24
  DWORD maxAScanStart;          // 28
  INT32 minAScanStart;          // 32
  DWORD maxAScanRange;          // 36
  DWORD minAScanRange;          // 40
  BYTE reserved44[8];           // 44
  WORD value52;                 // 52
  WORD reserved54;              // 54
  DWORD value56;                // 56
  DWORD value60;                // 60
  DWORD maxGateEnd;             // 64
  DWORD minGateSize;            // 68
  BYTE reserved72[12];          // 72
  WORD gateCount;               // 84
  WORD reserved86;              // 86
  WORD twoBoards88;             // 88
  WORD utModeAvailable;         // 90
  WORD twoBoards92;             // 92
  WORD subUnitCount;            // 94
  DWORD utVoltageSelectable;    // 96
  WORD utLimits[7];             // 100
  BYTE reserved114[30];         // 114
  DWORD minUtPulseWidth;        // 144
  DWORD maxUtPulseWidth;        // 148
  DWORD reserved152;            // 152
  DWORD value156;               // 156
  WORD maxTcgGain;              // 160
  WORD reserved162;             // 162
  WORD maxTcgPoints;            // 164
  WORD gainCurveLength;         // 166
  WORD tcgLimitForm0;           // 168
  WORD tcgLimitForm1;           // 170
  WORD value172;                // 172
  WORD value174;                // 174
  WORD maxGainSlope;            // 176
  WORD minTcgSpacing;           // 178
  BYTE reserved180[8];          // 180
  DWORD elementSharing;         // 188
  DWORD utFilterTablePresent;   // 192
  WORD utFilterCount;           // 196
  WORD reserved198;             // 198
  TAcqFilterEntry utFilters[3]; // 200
  BYTE reserved248[112];        // 248
  DWORD paFilterTablePresent;   // 360
  WORD paFilterCount;           // 364
  WORD reserved366;             // 366
  TAcqFilterEntry paFilters[8]; // 368
  BYTE reserved496[32];         // 496
  DWORD frequencySpanLow;       // 528
  DWORD frequencySpanHigh;      // 532
};
static_assert(sizeof(TAcqModuleCapabilities) == 536);
static_assert(offsetof(TAcqModuleCapabilities, maxAScanStart) == 28);
static_assert(offsetof(TAcqModuleCapabilities, value52) == 52);
static_assert(offsetof(TAcqModuleCapabilities, maxGateEnd) == 64);
static_assert(offsetof(TAcqModuleCapabilities, gateCount) == 84);
static_assert(offsetof(TAcqModuleCapabilities, utVoltageSelectable) == 96);
static_assert(offsetof(TAcqModuleCapabilities, utLimits) == 100);
static_assert(offsetof(TAcqModuleCapabilities, minUtPulseWidth) == 144);
static_assert(offsetof(TAcqModuleCapabilities, value156) == 156);
static_assert(offsetof(TAcqModuleCapabilities, maxTcgGain) == 160);
static_assert(offsetof(TAcqModuleCapabilities, minTcgSpacing) == 178);
static_assert(offsetof(TAcqModuleCapabilities, elementSharing) == 188);
static_assert(offsetof(TAcqModuleCapabilities, utFilters) == 200);
static_assert(offsetof(TAcqModuleCapabilities, paFilterTablePresent) == 360);
static_assert(offsetof(TAcqModuleCapabilities, paFilters) == 368);
static_assert(offsetof(TAcqModuleCapabilities, frequencySpanLow) == 528);

// Reply of the version check, status word included.
struct TAcqDriverVersion {
  DWORD status;
  DWORD driverVersion;
  DWORD failingUnit;
  DWORD versionFound;
  DWORD versionExpected;
};
static_assert(sizeof(TAcqDriverVersion) == 20);

struct TAcqGate {
  WORD first;        // 0
  WORD last;         // 2
  BYTE gate;         // 4: 0 I, 1 A, 2 B
  BYTE enable;       // 5
  WORD reserved6;    // 6
  DWORD start;       // 8
  DWORD width;       // 12
  BYTE level;        // 16: percent
  BYTE mode;         // 17
  BYTE synchro;      // 18: 0 none, 1 on gate I, 2 on gate A
  BYTE flag;         // 19
  BYTE selection;    // 20
  BYTE setStart;     // 21
  BYTE setWidth;     // 22
  BYTE reserved23[9];
  // Linking a context across the two sub-units of the conventional module, on gate B. The links
  // send backwall-echo attenuation here: its state is the link flag and its gain the offset by
  // which the second sub-unit listens lower, so the backwall echo is taken at reduced gain.
  // Zero on every other module and gate.
  DWORD subUnitLink;       // 32
  WORD linkGainOffset;     // 36: tenths of a decibel
  BYTE reserved38[6];
};
static_assert(sizeof(TAcqGate) == 44);
static_assert(offsetof(TAcqGate, subUnitLink) == 32);
static_assert(offsetof(TAcqGate, linkGainOffset) == 36);
static_assert(offsetof(TAcqGate, start) == 8);
static_assert(offsetof(TAcqGate, level) == 16);
static_assert(offsetof(TAcqGate, setWidth) == 22);

struct TAcqAScan {
  WORD first;          // 0
  WORD last;           // 2
  BYTE enable;         // 4
  BYTE reserved5[3];
  INT32 start;         // 8
  DWORD range;         // 12
  BYTE sampleWidth;    // 16: 0 8 bits, 1 or 2 16 bits
  BYTE startGiven;     // 17
  WORD reserved18;
  DWORD points;        // 20
  BYTE synchronised;   // 24
  BYTE reserved25[3];
};
static_assert(sizeof(TAcqAScan) == 28);
static_assert(offsetof(TAcqAScan, start) == 8);
static_assert(offsetof(TAcqAScan, points) == 20);
static_assert(offsetof(TAcqAScan, synchronised) == 24);

// The A-scan window with explicit compression.
struct TAcqAScanCompression {
  WORD first;          // 0
  WORD last;           // 2
  INT32 start;         // 4
  DWORD production;    // 8
  DWORD range;         // 12
  BYTE sampleWidth;    // 16
  BYTE synchronised;   // 17
  WORD mode;           // 18
  WORD decimation;     // 20
  WORD reserved22;
  DWORD factor;        // 24
  BYTE reserved28[8];
};
static_assert(sizeof(TAcqAScanCompression) == 36);
static_assert(offsetof(TAcqAScanCompression, mode) == 18);
static_assert(offsetof(TAcqAScanCompression, factor) == 24);

// One element of a focal law: the transmitting or receiving element, its delay in delay units,
// the pulse width (transmit) or gain in tenths of a dB (receive) and its state.
struct TAcqFocalLawEntry {
  WORD element;     // 0
  WORD reserved2;   // 2
  DWORD delay;      // 4
  WORD value;       // 8: pulse width in ns or gain
  BYTE state;       // 10: 1 on, 2 off, 0 refused
  BYTE reserved11;  // 11
};
static_assert(sizeof(TAcqFocalLawEntry) == 12);
static_assert(offsetof(TAcqFocalLawEntry, delay) == 4);
static_assert(offsetof(TAcqFocalLawEntry, value) == 8);
static_assert(offsetof(TAcqFocalLawEntry, state) == 10);

constexpr unsigned kAcqFocalLawEntries = 64;

struct TAcqFocalLaw {
  WORD context;                                    // 0
  WORD reserved2;                                  // 2
  TAcqFocalLawEntry transmit[kAcqFocalLawEntries]; // 4
  TAcqFocalLawEntry receive[kAcqFocalLawEntries];  // 772
  WORD sameElements;                               // 1540
  WORD reserved1542;                               // 1542
  BYTE reserved[16];                               // 1544
};
static_assert(sizeof(TAcqFocalLaw) == 1560);
static_assert(offsetof(TAcqFocalLaw, transmit) == 4);
static_assert(offsetof(TAcqFocalLaw, receive) == 772);
static_assert(offsetof(TAcqFocalLaw, sameElements) == 1540);
static_assert(offsetof(TAcqFocalLaw, reserved) == 1544);

// The reply of a whole focal law, after the status word.
struct TAcqFocalLawReply {
  TAcqFocalLaw law;           // 0
  DWORD frequencyChanged;     // 1560
  WORD newFrequency;          // 1564
  WORD reserved1566;          // 1566
  WORD summedGain;            // 1568
  WORD reserved1570;          // 1570
};
static_assert(sizeof(TAcqFocalLawReply) == 1572);
static_assert(offsetof(TAcqFocalLawReply, frequencyChanged) == 1560);
static_assert(offsetof(TAcqFocalLawReply, newFrequency) == 1564);
static_assert(offsetof(TAcqFocalLawReply, summedGain) == 1568);

constexpr unsigned kAcqTcgPoints = 256;

struct TAcqTCGPoint {
  DWORD time;       // 0: ns
  WORD gain;        // 4: tenths of a dB
  WORD reserved6;   // 6
};
static_assert(sizeof(TAcqTCGPoint) == 8);

// A time-corrected gain curve for a range of contexts.
struct TAcqTCG {
  WORD first;                          // 0
  WORD last;                           // 2
  BYTE enable;                         // 4
  BYTE reserved5;                      // 5
  WORD pointCount;                     // 6
  BYTE option;                         // 8
  BYTE form;                           // 9: 1 amplitude, 0 decibel
  WORD reserved10;                     // 10
  DWORD timeOffset;                    // 12: ns
  TAcqTCGPoint points[kAcqTcgPoints];  // 16
};
static_assert(sizeof(TAcqTCG) == 2064);
static_assert(offsetof(TAcqTCG, pointCount) == 6);
static_assert(offsetof(TAcqTCG, option) == 8);
static_assert(offsetof(TAcqTCG, form) == 9);
static_assert(offsetof(TAcqTCG, timeOffset) == 12);
static_assert(offsetof(TAcqTCG, points) == 16);

// The record carries 257 values; a larger count reaches no further than that.
constexpr unsigned kAcqGainTableValues = 257;

// Gain-table values given directly, in gain-register units.
struct TAcqGainTable {
  WORD first;                           // 0
  WORD last;                            // 2
  BYTE enable;                          // 4
  BYTE reserved5;                       // 5
  WORD valueCount;                      // 6: 2..1024
  WORD samplesPerEntry;                 // 8
  WORD values[kAcqGainTableValues];     // 10
  DWORD aScanStart;                     // 524: units of 10 ns, written by the driver
};
static_assert(sizeof(TAcqGainTable) == 528);
static_assert(offsetof(TAcqGainTable, valueCount) == 6);
static_assert(offsetof(TAcqGainTable, samplesPerEntry) == 8);
static_assert(offsetof(TAcqGainTable, values) == 10);
static_assert(offsetof(TAcqGainTable, aScanStart) == 524);

#pragma pack(pop)

// Sizes of the records the drivers pass through from the board I/O library and the
// identification memories.
constexpr DWORD kGeneralIoStatusSize = 140;
constexpr DWORD kGeneralIoControlSize = 104;
constexpr DWORD kGeneralIoConfigSize = 72;
constexpr DWORD kModuleInformationSize = 336;
constexpr DWORD kBoardInformationSize = 280;
constexpr DWORD kModuleBoardRecords = 4;

// The largest reply any code writes (the phased-array module information).
constexpr DWORD kAcqLargestReply = 2096;
