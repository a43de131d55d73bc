// Where the instrument's digital inputs and outputs live in the board library's general-I/O
// records: the one place that names the fields, so that the classes speak of roles (the
// handshake line, the alarms line, the signalled flag of an input) and not of words.
//
//   control words 4 to 7   DOUT1 to DOUT4 (DOUT1 pace notification, DOUT2 handshake on DIN,
//                          DOUT3 ready to produce alarms)
//   status words 3 to 6    DIN 0 to 3, non-zero when the input has signalled
//   configuration          pace notification on DOUT1: the flag at offset 16 (control bit 4);
//                          first switch of inputs 0, 1, 2: the flag at offset 12 (control bit 6,
//                          which gates input 0 as the acquisition enable) and the enables of the
//                          gated inputs 1 and 2; second switch of input n: its latch mode.
#pragma once

#include <cstdint>

#include "System/Boardio/GeneralIoRecords.h"

namespace instrument::gio {

inline constexpr unsigned kFirstSwitchInputs = 3;
inline constexpr unsigned kRecordInputs = 4;

// DOUT n, counted from 1.
inline DWORD& DigitalOutput(TSGeneralIoControl& control, unsigned output) { return control.words[3 + output]; }
// Whether input n (from 0) has signalled; inputs past the record read as quiet.
inline DWORD InputSignalled(const TSGeneralIoStatus& status, unsigned input) {
  return input < kRecordInputs ? status.words[3 + input] : 0;
}
inline uint32_t& PaceNotification(TSGeneralIoConfig& config) { return config.flag16; }
// Inputs 0 to 2 only; null for the others.
inline uint32_t* FirstSwitch(TSGeneralIoConfig& config, unsigned input) {
  switch (input) {
    case 0: return &config.flag12;
    case 1: return &config.gatedEnable1;
    case 2: return &config.gatedEnable2;
    default: return nullptr;
  }
}
// Null past the record's inputs.
inline uint32_t* SecondSwitch(TSGeneralIoConfig& config, unsigned input) {
  return input < kRecordInputs ? &config.latchMode[input] : nullptr;
}

}  // namespace instrument::gio
