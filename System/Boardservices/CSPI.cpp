#include "System/Boardservices/CSPI.h"

#include <new>
#include <string>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardservices/HexImage.h"

namespace {

constexpr WORD kSpiDevice = 0x0301;
constexpr DWORD kSpiRegister = 0x50;
constexpr DWORD kStrobeRead = 0x10001000;
constexpr DWORD kSendByte = 0xD000B000;
constexpr int kStatus = 1;
constexpr int kData = 2;
constexpr BYTE kReceiveEmpty = 1u << 0;
constexpr BYTE kTransmitEmpty = 1u << 2;
// The master answers within microseconds; a master that has not after this is taken as dead.
constexpr DWORD kPollTimeoutMs = 100;
constexpr unsigned kFastPolls = 1000;
constexpr DWORD kMaxStrayBytes = 64;

void Report(CSPI::PFNPROGRESS progress, DWORD percent) {
  if (progress) progress(percent);
}

}  // namespace

CSPI::CSPI() {
  WORD device = kSpiDevice;
  BYTE function = 0;
  BYTE reg = 0x10;
  DWORD mask = 0;
  DWORD base = 0;
  if (m_util.FindPCIBaseAddress(base, device, function, reg, mask)) m_address = base + kSpiRegister;
}

CSPI::~CSPI() = default;

void CSPI::WriteRegister(DWORD value) { CSystemUtil::WritePhysicalMemory(m_address, value); }

BYTE CSPI::ReadRegister(int subRegister) {
  DWORD word = 0;
  if (!CSystemUtil::ReadPhysicalMemory(m_address, &word)) return 0xFF;
  WriteRegister((word & 0xC0000000) | static_cast<DWORD>(subRegister) << 14 | kStrobeRead);
  if (!CSystemUtil::ReadPhysicalMemory(m_address, &word)) return 0xFF;
  return static_cast<BYTE>(word);
}

void CSPI::Send(BYTE value) { WriteRegister(kSendByte | static_cast<DWORD>(value) << 16); }

bool CSPI::WaitStatus(BYTE bit) {
  if (!m_address) return false;
  DWORD start = GetTickCount();
  for (unsigned polls = 0;; ++polls) {
    if (ReadRegister(kStatus) & bit) return true;
    if (GetTickCount() - start >= kPollTimeoutMs) return false;
    if (polls >= kFastPolls) Sleep(1);
  }
}

bool CSPI::WriteBytes(const BYTE in[4], BYTE out[4]) {
  if (!WaitStatus(kTransmitEmpty)) return false;
  for (int i = 0; i < 4; ++i) Send(in[i]);
  for (int i = 0; i < 4; ++i) {
    // A byte that never arrives fails the instruction rather than reading an empty queue.
    if (!WaitStatus(kTransmitEmpty)) return false;
    if (ReadRegister(kStatus) & kReceiveEmpty) return false;
    out[i] = ReadRegister(kData);
  }
  // More than four bytes back: the exchange is out of step.
  bool ok = true;
  for (DWORD stray = 0; !(ReadRegister(kStatus) & kReceiveEmpty); ++stray) {
    if (stray == kMaxStrayBytes) return false;
    ReadRegister(kData);
    ok = false;
  }
  return ok;
}

bool CSPI::Instruction(BYTE b0, BYTE b1, BYTE b2, BYTE b3, int okByte, BYTE* result) {
  const BYTE in[4] = {b0, b1, b2, b3};
  BYTE out[4] = {};
  if (!WriteBytes(in, out)) return false;
  if (result) *result = out[2];
  return out[okByte] != 0;
}

bool CSPI::Initialization() {
  if (!m_address) return false;
  WriteRegister(0x20000000);
  WriteRegister(0x105D3000);  // control: enabled, master, clock polarity and phase 1, rate 1
  WriteRegister(0x10C07000);  // status: flags cleared
  WriteRegister(0x10C1F000);  // extension
  WriteRegister(0x80000000);
  Sleep(10);
  WriteRegister(0xC0000000);
  Sleep(10);
  DWORD start = GetTickCount();
  while (!(ReadRegister(kStatus) & kReceiveEmpty)) {
    if (GetTickCount() - start >= kPollTimeoutMs) return false;
    ReadRegister(kData);
  }
  if (!WaitStatus(kTransmitEmpty)) return false;
  return ProgrammingEnable();
}

void CSPI::Termination() {
  if (!m_address) return;
  WriteRegister(0xE0000000);
  WriteRegister(0x80000000);
  Sleep(1000);
  WriteRegister(0);
}

bool CSPI::ProgrammingEnable() { return Instruction(0xAC, 0x53, 0x00, 0x00, 1); }

bool CSPI::ChipErase() {
  bool ok = Instruction(0xAC, 0x80, 0x00, 0x00, 1);
  Sleep(10);
  return ok;
}

bool CSPI::ReadProgramMemory(WORD address, WORD& word) {
  BYTE low = 0, high = 0;
  BYTE h = static_cast<BYTE>(address >> 8), l = static_cast<BYTE>(address);
  if (!Instruction(0x20, h, l, 0x00, 0, &low) || !Instruction(0x28, h, l, 0x00, 0, &high)) return false;
  word = static_cast<WORD>(high << 8 | low);
  return true;
}

bool CSPI::LoadProgramMemoryPage(BYTE index, WORD word) {
  return Instruction(0x40, 0x00, index, static_cast<BYTE>(word), 0) &&
         Instruction(0x48, 0x00, index, static_cast<BYTE>(word >> 8), 0);
}

bool CSPI::WriteProgramMemoryPage(WORD address) {
  bool ok = Instruction(0x4C, static_cast<BYTE>(address >> 8), static_cast<BYTE>(address), 0x00, 0);
  Sleep(5);
  return ok;
}

bool CSPI::WriteProgramMemoryPage(WORD address, const BYTE* image, WORD count) {
  if (count > kPageWords) return false;
  for (WORD k = 0; k < count; ++k) {
    WORD word = static_cast<WORD>(image[2 * k] | image[2 * k + 1] << 8);
    if (!LoadProgramMemoryPage(static_cast<BYTE>((address + k) % kPageWords), word)) return false;
  }
  return WriteProgramMemoryPage(address);
}

DWORD CSPI::CompareProgramMemory(WORD address, const BYTE* buffer, DWORD length) {
  DWORD differing = 0;
  for (DWORD k = 0; 2 * k < length; ++k) {
    WORD word = 0;
    if (!ReadProgramMemory(static_cast<WORD>(address + k), word)) return 0xFFFFFFFF;
    WORD expected = static_cast<WORD>(buffer[2 * k] | (2 * k + 1 < length ? buffer[2 * k + 1] : 0xFF) << 8);
    if (word != expected) ++differing;
  }
  return differing;
}

bool CSPI::ReadEepromMemory(WORD address, BYTE& value) {
  bool ok = Instruction(0xA0, static_cast<BYTE>(address >> 8), static_cast<BYTE>(address), 0x00, 0, &value);
  Sleep(10);
  return ok;
}

bool CSPI::WriteEepromMemory(WORD address, BYTE value) {
  bool ok = Instruction(0xC0, static_cast<BYTE>(address >> 8), static_cast<BYTE>(address), value, 0);
  Sleep(10);
  return ok;
}

bool CSPI::ReadFuseBits(BYTE& extended, BYTE& high, BYTE& low) {
  static const BYTE kRead[3][2] = {{0x50, 0x08}, {0x58, 0x08}, {0x50, 0x00}};
  BYTE* out[3] = {&extended, &high, &low};
  for (int i = 0; i < 3; ++i) {
    bool ok = Instruction(kRead[i][0], kRead[i][1], 0x00, 0x00, 1, out[i]);
    Sleep(5);
    if (!ok) return false;
  }
  return true;
}

bool CSPI::WriteFuseBits(BYTE extended, BYTE high, BYTE low) {
  const BYTE kWrite[3][2] = {{0xA4, extended}, {0xA8, high}, {0xA0, low}};
  for (const auto& fuse : kWrite) {
    bool ok = Instruction(0xAC, fuse[0], 0x00, fuse[1], 1);
    Sleep(5);
    if (!ok) return false;
  }
  return true;
}

DWORD CSPI::ReadHEXFile(LPCWSTR path, WORD& start, BYTE* buffer, DWORD& length) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return eFileError;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  std::string text;
  bool read = size != INVALID_FILE_SIZE && high == 0;
  if (read) {
    try {
      text.resize(size);
    } catch (const std::bad_alloc&) {
      CloseHandle(file);
      return eOutOfMemory;
    }
    DWORD got = 0;
    read = size == 0 || (ReadFile(file, text.data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  if (!read) return eReadFailed;
  uint16_t first = 0;
  uint32_t stored = 0;
  int result = hexfile::ParseImage(text.data(), text.size(), buffer, length, &first, &stored);
  start = first;
  length = stored;
  return static_cast<DWORD>(result);
}

DWORD CSPI::ProgramMemory(int memoryType, LPCWSTR path, PFNPROGRESS progress) {
  if (memoryType != eProgramMemory && memoryType != eEepromMemory) return eBadMemoryType;
  if (!Initialization()) {
    Termination();
    return eNoProgrammingMode;
  }
  DWORD result = ProgramImage(memoryType, path, progress);
  Termination();
  return result;
}

DWORD CSPI::ProgramImage(int memoryType, LPCWSTR path, PFNPROGRESS progress) {
  if (!path) return eFileError;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return eFileError;
  std::vector<BYTE> buffer;
  try {
    buffer.resize(hexfile::kMaxImage);
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  }
  WORD start = 0;
  DWORD length = static_cast<DWORD>(buffer.size());
  DWORD result = ReadHEXFile(path, start, buffer.data(), length);
  if (result != eSuccess) return result;
  if (memoryType == eProgramMemory) return ProgramFlash(start, buffer.data(), length, progress);
  return ProgramEeprom(start, buffer.data(), length, progress);
}

DWORD CSPI::ProgramFlash(WORD start, const BYTE* data, DWORD length, PFNPROGRESS progress) {
  // HEX addresses count bytes; the controller's program memory counts words.
  if (start % 2) return eBadImage;
  DWORD first = start / 2;
  DWORD words = length / 2;
  if (first + words > kFlashWords) return eImageTooLarge;
  if (!ChipErase()) return eInstructionFailed;
  Report(progress, 0);
  for (DWORD done = 0; done < words;) {
    DWORD address = first + done;
    DWORD count = kPageWords - address % kPageWords;
    if (count > words - done) count = words - done;
    const BYTE* page = data + 2 * done;
    if (!WriteProgramMemoryPage(static_cast<WORD>(address), page, static_cast<WORD>(count))) return eInstructionFailed;
    DWORD differing = CompareProgramMemory(static_cast<WORD>(address), page, 2 * count);
    if (differing == 0xFFFFFFFF) return eInstructionFailed;
    if (differing) return eVerifyFailed;
    done += count;
    Report(progress, done * 100 / words);
  }
  Report(progress, 100);
  if (!WriteEepromMemory(0, 25) || !WriteEepromMemory(2, 0)) return eInstructionFailed;
  return eSuccess;
}

DWORD CSPI::ProgramEeprom(WORD start, const BYTE* data, DWORD length, PFNPROGRESS progress) {
  // The flash keeps its program: EEPROM cells are written one by one, without an erase.
  BYTE cells[kEepromBytes];
  if (!hexfile::LayCells(start, data, length, cells, kEepromBytes)) return eImageTooLarge;
  Report(progress, 0);
  for (DWORD address = 0; address < kEepromBytes; ++address) {
    if (!WriteEepromMemory(static_cast<WORD>(address), cells[address])) return eInstructionFailed;
    if (address % 16 == 15) Report(progress, (address + 1) * 100 / kEepromBytes);
  }
  return eSuccess;
}

DWORD CSPI::ReadMemory(int memoryType, LPCWSTR path, PFNPROGRESS progress) {
  if (memoryType != eProgramMemory && memoryType != eEepromMemory) return eBadMemoryType;
  if (memoryType == eEepromMemory && !Initialization()) {
    Termination();
    return eNoProgrammingMode;
  }
  DWORD result = eSuccess;
  HANDLE file = path ? CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                     : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) {
    result = eFileError;
  } else if (memoryType == eProgramMemory) {
    Report(progress, 0);
    Report(progress, 100);
    CloseHandle(file);
  } else {
    result = DumpEeprom(file, progress);
    if (!CloseHandle(file) && result == eSuccess) result = eWriteFailed;
    // A dump that did not complete is not left behind as if it had.
    if (result != eSuccess) DeleteFileW(path);
  }
  if (memoryType == eEepromMemory) Termination();
  return result;
}

DWORD CSPI::DumpEeprom(HANDLE file, PFNPROGRESS progress) {
  std::string text;
  for (DWORD address = 0; address < kEepromBytes; address += 16) {
    BYTE cells[16];
    for (DWORD i = 0; i < 16; ++i) {
      if (!ReadEepromMemory(static_cast<WORD>(address + i), cells[i])) return eInstructionFailed;
    }
    text += hexfile::FormatRecord(static_cast<uint16_t>(address), cells, 16);
    Report(progress, address * 100 / kEepromBytes);
  }
  Report(progress, 100);
  DWORD written = 0;
  if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size() ||
      !FlushFileBuffers(file)) {
    return eWriteFailed;
  }
  return eSuccess;
}
