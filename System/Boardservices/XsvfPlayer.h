// Plays a CPLD image in the XSVF format (byte-coded JTAG instructions with data, expected
// responses and waits) on JTAG lines, one clock at a time.
//
// The image is outside input: every read is bounded by its length, and an image that ends before
// its XCOMPLETE is an error (eEndOfFile). Vectors hold at most 32 bytes (256 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cpld {

enum EPlayerError : int {
  eNone = 0,
  eTdoMismatch = 2,
  eTdoMismatchMax = 3,
  eIllegalCommand = 4,
  eIllegalState = 5,
  eDataOverflow = 6,
  eEndOfFile = 7,
};

// The TAP controller states (IEEE 1149.1).
enum ETapState : uint8_t {
  eTestLogicReset = 0, eRunTestIdle, eSelectDrScan, eCaptureDr, eShiftDr, eExit1Dr, ePauseDr, eExit2Dr,
  eUpdateDr, eSelectIrScan, eCaptureIr, eShiftIr, eExit1Ir, ePauseIr, eExit2Ir, eUpdateIr,
};

// What the player drives: four lines and a wait.
class JtagLines {
 public:
  virtual ~JtagLines() = default;
  virtual void SetTms(bool level) = 0;
  virtual void SetTdi(bool level) = 0;
  virtual void SetTck(bool level) = 0;
  virtual bool Tdo() = 0;
  virtual void Wait(uint32_t microseconds) = 0;
};

// Busy-waits on the host's monotonic clock, so that microsecond waits do not depend on the
// kernel tick.
void BusyWait(uint32_t microseconds);

// Plays `size` bytes; `progress` (may be empty) gets the read position times 100 divided by the
// size after every byte read. Returns the player error code.
int PlayXsvf(const uint8_t* data, size_t size, JtagLines& lines,
             const std::function<void(uint32_t percent)>& progress = {});

}  // namespace cpld
