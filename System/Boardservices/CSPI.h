// In-circuit programming of the keyboard microcontroller (64K words of program memory in pages
// of 128 words, a 4096-byte EEPROM, three fuse bytes) through the SPI master of the platform's
// programmable logic: one register at offset 0x50 of base address register 0 of the PCI device
// 0x0301, reached with physical reads and writes.
//
// Every instruction's answer is checked and every poll of the master is bounded: programming
// stops at the first refused instruction, and each page written is read back and compared.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/CSystemUtil.h"

class CSPI {
 public:
  typedef void (*PFNPROGRESS)(DWORD percent);

  enum eErrorCodes {
    eSuccess = 0,
    eFileError = 1,          // the file cannot be found, opened or created
    eBadImage = 2,           // a bad character, a short read or a record checksum mismatch
    eImageTooLarge = 3,      // more data than the memory holds, or no record with a count of 0
    eNoProgrammingMode = 4,  // the controller did not enter programming mode
    eOutOfMemory = 6,
    eWriteFailed = 7,        // writing the output file failed
    eReadFailed = 8,         // reading the image file failed
    eInstructionFailed = 9,  // the controller refused an instruction, or the master did not answer
    eVerifyFailed = 10,      // a page read back differs from the image
    eBadMemoryType = 11,
  };
  enum eMemoryType { eProgramMemory = 1, eEepromMemory = 2 };

  static constexpr DWORD kFlashWords = 65536;
  static constexpr DWORD kPageWords = 128;
  static constexpr DWORD kEepromBytes = 4096;

  CSPI();
  virtual ~CSPI();
  CSPI(const CSPI&) = delete;
  CSPI& operator=(const CSPI&) = delete;

  DWORD ProgramMemory(int memoryType, LPCWSTR path, PFNPROGRESS progress);
  DWORD ReadMemory(int memoryType, LPCWSTR path, PFNPROGRESS progress);

  bool Initialization();
  void Termination();

  bool ProgrammingEnable();
  bool ChipErase();
  bool ReadProgramMemory(WORD address, WORD& word);
  bool LoadProgramMemoryPage(BYTE index, WORD word);
  bool WriteProgramMemoryPage(WORD address);
  bool ReadEepromMemory(WORD address, BYTE& value);
  bool WriteEepromMemory(WORD address, BYTE value);
  bool ReadFuseBits(BYTE& extended, BYTE& high, BYTE& low);
  bool WriteFuseBits(BYTE extended, BYTE high, BYTE low);
  // Loads `count` words of `image` (low byte first) into the page of `address` and writes it.
  bool WriteProgramMemoryPage(WORD address, const BYTE* image, WORD count);
  // The number of words from `address` that differ from `buffer` (`length` bytes, low byte
  // first), or 0xFFFFFFFF when a read is refused.
  DWORD CompareProgramMemory(WORD address, const BYTE* buffer, DWORD length);

 private:
  bool WriteBytes(const BYTE in[4], BYTE out[4]);
  BYTE ReadRegister(int subRegister);
  void WriteRegister(DWORD value);
  void Send(BYTE value);
  // Polls the status until `bit` is set, bounded on the kernel clock.
  bool WaitStatus(BYTE bit);
  bool Instruction(BYTE b0, BYTE b1, BYTE b2, BYTE b3, int okByte, BYTE* result = nullptr);
  DWORD ReadHEXFile(LPCWSTR path, WORD& start, BYTE* buffer, DWORD& length);
  DWORD ProgramImage(int memoryType, LPCWSTR path, PFNPROGRESS progress);
  DWORD ProgramFlash(WORD start, const BYTE* data, DWORD length, PFNPROGRESS progress);
  DWORD ProgramEeprom(WORD start, const BYTE* data, DWORD length, PFNPROGRESS progress);
  DWORD DumpEeprom(HANDLE file, PFNPROGRESS progress);

  CSystemUtil m_util;
  DWORD m_address = 0;
};
