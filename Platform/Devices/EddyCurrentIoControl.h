// The I/O controls of the eddy-current module's driver (prefix ECT) and the layout of the records
// they exchange. Shared by the driver of the simulated board, its clients (the DSP link, the
// hardware initialisation, the eddy-current link, the acquisition engine) and their tests.
//
// Every record is little-endian and packed. The module's controls answer a u32 status first: 0
// when applied, kEctStatusRefused for an index the module does not have or a value it cannot take.
#pragma once

#include <cstdint>

#include "Platform/Devices/AcqIoControls.h"

// Module information.
#define IOCTL_ECT_GET_BASE_ADDRESS 0x80040835      // out: u32[2]
#define IOCTL_ECT_GET_ACTIVE_INPUT 0x8004082F      // out: u8, bits 0 to 3 the inputs in use
#define IOCTL_ECT_GET_N1_VALUE 0x8004081E          // in: u32 sub-unit; out: kEctN1ReplySize
#define IOCTL_ECT_GET_N1_SHIFT_VALUE 0x8004081F    // in: u32 sub-unit; out: kEctN1ReplySize
#define IOCTL_ECT_RATE_LIMITER_PREPARE 0x8004083B  // out: u32 status
#define IOCTL_ECT_RATE_LIMITER_RECORD 0x80040827   // out: kEctRateLimiterRecordSize
#define IOCTL_ECT_BOARD_INFORMATION 0x800E0826     // in: kEctBoardInformationSize; out: u8

// The module-service family codes that the clients of this driver send, as every acquisition
// board answers them.
#define IOCTL_ECT_CONTEXT_QUANTITY kAcqIoSetContextQuantity  // in: u16; out: u32 status
#define IOCTL_ECT_PARSING_QUANTITY kAcqIoGetParsingQuantity  // out: u16 sub-units (or u32)

// The module's controls.
#define IOCTL_ECT_SET_FREQUENCY 0x80040810
#define IOCTL_ECT_SET_DRIVE_LEVEL 0x80040814
#define IOCTL_ECT_SET_MULTIPLEXER 0x80040816
#define IOCTL_ECT_PROBE_CONNECTION_STATUS 0x80040822
#define IOCTL_ECT_SELECT_INPUT 0x8004082B
#define IOCTL_ECT_ENABLE_ENTRIES 0x8004082E
#define IOCTL_ECT_SET_ENTRY_GAIN 0x80040830
#define IOCTL_ECT_BALANCE 0x8004083A
#define IOCTL_ECT_BALANCE_SECOND_GENERATOR 0x8004083C
#define IOCTL_ECT_BALANCE_OFFSETS 0x8004083D
#define IOCTL_ECT_ENABLE_PROBE_CONNECTION 0x8004083E
#define IOCTL_ECT_GENERATORS 0x800E0825
#define IOCTL_ECT_PACE_ON 0x80040837
#define IOCTL_ECT_PACE_OFF 0x80040838

// N1 replies: u32 status, u16 sub-unit, u16 0, u16 0, u16 value.
constexpr uint32_t kEctN1ReplySize = 12;
constexpr uint32_t kEctN1ReplyValue = 10;
constexpr uint32_t kEctBoardInformationSize = 164;
constexpr uint32_t kEctRateLimiterRecordSize = 1032;
constexpr uint32_t kEctStatusRefused = 5;

// Records of the module's controls. Inputs:
//   frequency    16 bytes: u16 context, u16 0, i32 Hz, f64 bandwidth
//   drive level  16 bytes: u16 context, 6 bytes 0, f64 twice the level
//   multiplexer   6 bytes: u16 context, u8 2, u8 positive entry, u8 negative entry, u8 transmitter
//   entry gain   16 bytes: u16 entry 1-4, 6 bytes 0, f64 dB
//   second-generator balance 640 bytes: u32[64] first-slot flags, u32[64] second-generator
//                flags, f64[16] drive level per context
// Replies: u32 status at 0; the context or entry (u16) at 4; for the multiplexer its entries
// and transmitter at 8, 9 and 10; the context's frequency (u32) at 12 and the applied value
// (f64) at 16: the bandwidth for the frequency, twice the level for the level and the
// multiplexer, the gain for the entry gain.
constexpr uint32_t kEctContextRecordSize = 16;
constexpr uint32_t kEctMultiplexerRecordSize = 6;
constexpr uint32_t kEctSecondGeneratorRecordSize = 640;
constexpr uint32_t kEctReplyIndex = 4;
constexpr uint32_t kEctReplyEntries = 8;
constexpr uint32_t kEctReplyProbeStatus = 8;
constexpr uint32_t kEctReplyFrequency = 12;
constexpr uint32_t kEctReplyValue = 16;
constexpr uint32_t kEctContextReplySize = 24;
// Balance: f64[64] level ratios at 8, f64[64] phases at 520; offsets: 64 {i16, i16} at 8.
constexpr uint32_t kEctBalanceRatios = 8;
constexpr uint32_t kEctBalancePhases = 520;
constexpr uint32_t kEctBalanceReplySize = 1032;
constexpr uint32_t kEctOffsetPairs = 8;
constexpr uint32_t kEctOffsetsReplySize = 264;
