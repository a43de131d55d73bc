// The records that the board input/output library exchanges with its callers (little-endian,
// packed; a "word" is 32 bits) and its status words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Devices/DriverStatus.h"
#include "Platform/Kernel/WinTypes.h"

// Status words: 0 on success, else one of these.
constexpr DWORD GENERALIO_NOT_SUPPORTED = kDriverNotSupported;
// SetFanState and EnableWatchDog also return this when the board lock was not obtained and nothing
// was written.
constexpr DWORD GENERALIO_REGISTER_MISMATCH = kDriverRegisterMismatch;
constexpr DWORD GENERALIO_OUT_OF_RANGE = kDriverOutOfRange;
// Returned for a null record pointer, and by EnableEncoder for an encoder above 1.
constexpr DWORD GENERALIO_MISSING_RECORD = kDriverInvalidField;
constexpr DWORD GENERALIO_VERSION_MISMATCH = kDriverLibraryVersionMismatch;

constexpr DWORD GENERALIO_LIBRARY_VERSION = 0xC1000100;

// The values combine as bits: 3 is 1 and 2 lit together.
enum eGeneralIoLedColors { eLedColorNone = 0, eLedColor1 = 1, eLedColor2 = 2, eLedColor3 = 3 };

#pragma pack(push, 1)
// Words 3 onward carry the digital inputs, word 10 the first gated input and words 15 onward the
// digital outputs read back.
struct TSGeneralIoStatus {
  DWORD words[35];
};

// Words 0 onward choose how an input is read, 1 as it is and 0 inverted; words 4 to 7 set the
// digital outputs.
struct TSGeneralIoControl {
  DWORD words[26];
};

struct TSGeneralIoConfig {
  uint8_t paceSourceKind;
  uint8_t dataProducers;
  uint8_t value2;
  uint8_t value3;
  // At most 65536, since the FPGA keeps the divider minus one in 16 bits; 65537 is applied as
  // 65536.
  uint32_t encoderDivider[2];
  uint32_t flag12;
  uint32_t flag16;
  uint8_t unused20[4];
  uint8_t value24;
  uint8_t pad25[3];
  // A request is replaced by a table entry that depends on the reference clock: 30 becomes 58 at
  // 40 MHz and 36 at 50 MHz.
  uint32_t debounce1;
  uint32_t preset0;
  uint32_t gatedEnable1;
  uint8_t value40;
  uint8_t pad41[3];
  uint32_t debounce2;
  uint32_t preset1;
  uint32_t gatedEnable2;
  // One entry per digital input; a non-zero entry holds a pulse until the status is next read.
  uint32_t latchMode[4];
};

struct TSAnalogOutputConfig {
  DWORD flag;
  DWORD mode;
  DWORD updateRateHz;
};

struct TSAnalogOutputStatus {
  // Applied within -5000 to 5000; levels outside are clipped, not refused.
  int32_t millivolts[2];
};

struct TSSineFrequencyStatus {
  DWORD frequencyHz;
};

// Packing matters here: three 4-byte and three 2-byte fields make 18 bytes, where natural
// alignment would pad to 20.
struct TSAnalogOutputBoardSpanConfig {
  float lowestVoltage;
  uint32_t reserved;
  float highestVoltage;
  uint16_t lowestCode;
  uint16_t zeroCode;
  uint16_t highestCode;
};

struct TSGeneralIoLedColorsAvailable {
  DWORD count;
  DWORD colors[3];
};

// The caller fills the output and colour; the masks are the answer.
struct TSGeneralIoLedDef {
  uint8_t alarmOutput;
  uint8_t color;
  uint8_t reserved[2];
  uint32_t maskA;
  uint32_t maskB;
};

struct TSGeneralIoTTLDef {
  uint8_t ttlOutput;
  uint8_t state;
  uint8_t reserved[2];
  uint32_t mask;
};

struct TSGeneralAlarmBoardConfigBuzzer {
  DWORD present;
  DWORD reserved;
  DWORD words[20];
};

struct TSGeneralAlarmBoardConfigAudioOut {
  DWORD present;
  DWORD reserved;
  // Tells how many entries of the array below are valid.
  DWORD frequencyCount;
  DWORD frequenciesHz[20];
};

struct TSGeneralAudioBoardConfig {
  TSGeneralAlarmBoardConfigBuzzer buzzer;
  TSGeneralAlarmBoardConfigAudioOut audioOut;
};

struct TSGeneralIoDeadDevices {
  DWORD dead[2];
};

struct TGeneralIoVersion {
  DWORD libraryVersion;
  DWORD boardId;
  DWORD fpgaVersionRead;
  DWORD fpgaVersionExpected;
};
#pragma pack(pop)

// Callers exchange these records as raw bytes, so a field that changes size or place must stop the
// build here.
static_assert(sizeof(TSGeneralIoStatus) == 140);
static_assert(sizeof(TSGeneralIoControl) == 104);
static_assert(sizeof(TSGeneralIoConfig) == 72);
static_assert(offsetof(TSGeneralIoConfig, encoderDivider) == 4);
static_assert(offsetof(TSGeneralIoConfig, flag12) == 12);
static_assert(offsetof(TSGeneralIoConfig, flag16) == 16);
static_assert(offsetof(TSGeneralIoConfig, value24) == 24);
static_assert(offsetof(TSGeneralIoConfig, debounce1) == 28);
static_assert(offsetof(TSGeneralIoConfig, preset0) == 32);
static_assert(offsetof(TSGeneralIoConfig, gatedEnable1) == 36);
static_assert(offsetof(TSGeneralIoConfig, value40) == 40);
static_assert(offsetof(TSGeneralIoConfig, debounce2) == 44);
static_assert(offsetof(TSGeneralIoConfig, preset1) == 48);
static_assert(offsetof(TSGeneralIoConfig, gatedEnable2) == 52);
static_assert(offsetof(TSGeneralIoConfig, latchMode) == 56);
static_assert(sizeof(TSAnalogOutputConfig) == 12);
static_assert(sizeof(TSAnalogOutputStatus) == 8);
static_assert(sizeof(TSAnalogOutputBoardSpanConfig) == 18);
static_assert(sizeof(TSGeneralIoLedColorsAvailable) == 16);
static_assert(sizeof(TSGeneralIoLedDef) == 12);
static_assert(sizeof(TSGeneralIoTTLDef) == 8);
static_assert(sizeof(TSGeneralAlarmBoardConfigBuzzer) == 88);
static_assert(sizeof(TSGeneralAlarmBoardConfigAudioOut) == 92);
static_assert(sizeof(TSGeneralIoDeadDevices) == 8);
static_assert(sizeof(TGeneralIoVersion) == 16);
