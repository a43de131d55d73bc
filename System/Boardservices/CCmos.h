// The configuration block that the boot firmware and the start-up programs share in the extended
// bank of the real-time clock's battery-backed RAM (index port 0x72, data port 0x73).
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"

#pragma pack(push, 1)
struct cmos_ConfigParams {
  BYTE checksum;       // 0: one's complement of the folded sum of bytes 1 to length - 1
  BYTE length;         // 1: 28 when written
  BYTE version;        // 2: 3 when written
  BYTE reserved3[5];   // 3
  DWORD startupFlags;  // 8: bits 16 and 17 shared with the boot firmware
  BYTE reserved12[6];  // 12
  BYTE optionFlags;    // 18: bit 0 forced application choice, bit 1 weak clock battery
  BYTE reserved19[9];  // 19
};
#pragma pack(pop)
static_assert(sizeof(cmos_ConfigParams) == 28);
static_assert(offsetof(cmos_ConfigParams, version) == 2);
static_assert(offsetof(cmos_ConfigParams, startupFlags) == 8);
static_assert(offsetof(cmos_ConfigParams, optionFlags) == 18);

class CCmos {
 public:
  enum eErrorCodes {
    eSuccess = 0,
    eChecksum = 1,     // checksum mismatch or length out of range
    eCellRange = 2,    // cell range beyond 128
    eOutOfMemory = 3,
  };
  static constexpr BYTE kLength = 28;
  static constexpr BYTE kVersion = 3;
  static constexpr unsigned kCells = 128;

  CCmos();
  virtual ~CCmos();
  CCmos(const CCmos& other);
  CCmos& operator=(const CCmos& other);

  // Reads and checks the block; the block read stays in `block` whatever the result.
  int Read(cmos_ConfigParams* block);
  int Read() { return Read(&m_params); }
  // Completes the block (version, length, checksum) and stores it; always 0.
  int Write(cmos_ConfigParams* block);
  int Write() { return Write(&m_params); }
  // Writes 0 into every cell of the bank.
  void ResetCMOS();

  const cmos_ConfigParams& Params() const { return m_params; }
  cmos_ConfigParams& Params() { return m_params; }

 private:
  int ReadRTCExtendedRAM(BYTE* buffer, unsigned end, unsigned start);
  int WriteRTCExtendedRAM(const BYTE* buffer, unsigned end, unsigned start);
  static BYTE ComputeSumUp(const BYTE* data, unsigned length);
  static BYTE ComputeChecksum(const BYTE* data, unsigned length);
  static void SetDefaultValue(cmos_ConfigParams* block);

  cmos_ConfigParams m_params;
};
