#include "System/Boardservices/CSlaveSerial.h"

#include <cstdint>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/FirmwareImage.h"

namespace {

constexpr BYTE kDin = 7;
constexpr BYTE kInit = 18;
constexpr BYTE kHeldProgForId2 = 38;  // PROG of FPGA id 4
constexpr BYTE kHeldProgForId4 = 10;  // PROG of FPGA id 2
constexpr DWORD kInitReads = 50000;
constexpr DWORD kChunk = 512;

struct Lines {
  BYTE cclk;
  BYTE prog;
  WORD deviceId;  // 0: never on the bus
};
constexpr Lines kLines[] = {
    {8, 6, 0}, {14, 9, 0x0301}, {15, 10, 0x0300}, {15, 10, 0x0302}, {15, 38, 0x0303}, {15, 10, 0x0304},
};

bool Supported(int id) { return id >= 0 && id <= 5; }

DWORD OutputRegister(BYTE pin) { return pin < 32 ? 0x00 : 0x10; }
DWORD InputRegister(BYTE pin) { return pin < 32 ? 0x04 : 0x14; }
DWORD PinBit(BYTE pin) { return 1u << (pin % 32); }

}  // namespace

WORD CSlaveSerial::GetGPIOBaseAddress() {
  if (m_gpioBase == 0) {
    CSystemUtil util;
    m_gpioBase = static_cast<WORD>(util.GetGPIOBaseAddress());
  }
  return m_gpioBase;
}

void CSlaveSerial::SetGpioPin(BYTE pin, bool level) {
  DWORD port = GetGPIOBaseAddress() + OutputRegister(pin);
  DWORD value = CSystemUtil::IOReadDWord(port);
  value = level ? (value | PinBit(pin)) : (value & ~PinBit(pin));
  CSystemUtil::IOWrite(port, value);
}

bool CSlaveSerial::GetGpioPin(BYTE pin) {
  return (CSystemUtil::IOReadDWord(GetGPIOBaseAddress() + InputRegister(pin)) & PinBit(pin)) != 0;
}

void CSlaveSerial::SetupPinToOut(BYTE pin, bool level) {
  WORD base = GetGPIOBaseAddress();
  CSystemUtil::IOWrite(base + 0x20u, static_cast<DWORD>(pin < 32 ? pin : pin - 32 + 0x20));
  CSystemUtil::IOWrite(base + 0x24u, static_cast<DWORD>(3));
  SetGpioPin(pin, level);
}

void CSlaveSerial::SetupPinToIn(BYTE pin) {
  WORD base = GetGPIOBaseAddress();
  CSystemUtil::IOWrite(base + 0x20u, static_cast<DWORD>(pin < 32 ? pin : pin - 32 + 0x20));
  CSystemUtil::IOWrite(base + 0x24u, static_cast<DWORD>(0));
}

bool CSlaveSerial::ConfigureFpgaProgGpioPins(eFPGA_ID id, BYTE progPin) {
  m_progHeld = false;
  SetupPinToOut(kDin, false);
  if (!Supported(id)) return false;
  SetupPinToOut(kLines[id].cclk, false);
  m_clockMask = PinBit(kLines[id].cclk);
  // An unconfigured FPGA on the shared clock and data lines is kept in reset while the other
  // one is loaded.
  if (id == eFPGA_GFRN419) {
    eFPGA_ID other = eFPGA_GFRL283;
    if (IsFPGAProgrammationNeeded(other)) {
      SetupPinToOut(kHeldProgForId2, false);
      m_progHeld = true;
    }
  } else if (id == eFPGA_GFRL283) {
    eFPGA_ID other = eFPGA_GFRN419;
    if (IsFPGAProgrammationNeeded(other)) {
      SetupPinToOut(kHeldProgForId4, false);
      m_progHeld = true;
    }
  }
  SetupPinToOut(progPin, true);
  SetupPinToIn(kInit);
  return true;
}

CSlaveSerial::eErrorCode CSlaveSerial::InitFpgaDownload(eFPGA_ID id, bool pulseMode) {
  if (!Supported(id)) return eUnsupportedFpga;
  BYTE prog = kLines[id].prog;
  if (!ConfigureFpgaProgGpioPins(id, prog)) return eUnsupportedFpga;
  SetGpioPin(prog, false);
  if (pulseMode) {
    // The writes make the length of the reset pulse.
    for (int i = 0; i < 10; ++i) SetGpioPin(prog, false);
    SetGpioPin(prog, true);
    return eSuccess;
  }
  DWORD reads = 0;
  while (GetGpioPin(kInit) && reads < kInitReads) ++reads;
  SetGpioPin(prog, true);
  if (reads == kInitReads) return eInitNotLow;
  reads = 0;
  while (!GetGpioPin(kInit)) {
    if (++reads >= kInitReads) return eInitNotHigh;
  }
  return eSuccess;
}

void CSlaveSerial::DownloadData(const BYTE* data, DWORD count) {
  DWORD port = GetGPIOBaseAddress();
  DWORD shadow = CSystemUtil::IOReadDWord(port);
  for (DWORD i = 0; i < count; ++i) {
    BYTE byte = data[i];
    for (int bit = 7; bit >= 0; --bit) {
      shadow &= ~m_clockMask;
      shadow = (shadow & ~PinBit(kDin)) | (static_cast<DWORD>((byte >> bit) & 1) << kDin);
      CSystemUtil::IOWrite(port, shadow);
      shadow |= m_clockMask;
      CSystemUtil::IOWrite(port, shadow);
    }
  }
}

void CSlaveSerial::ClockFPGA(const eFPGA_ID& id) {
  if (!Supported(id)) return;
  m_clockMask = PinBit(kLines[id].cclk);
  static const BYTE kZeros[16] = {};
  DownloadData(kZeros, sizeof kZeros);
}

bool CSlaveSerial::IsFPGAProgrammationNeeded(const eFPGA_ID& id) {
  if (id < 1 || id > 5) return true;
  CSystemUtil util;
  DWORD slot = 0;
  return !util.FindDeviceOnPCIBus(kLines[id].deviceId, slot);
}

CSlaveSerial::eErrorCode CSlaveSerial::ProgramFPGA(eFPGA_ID id, const WCHAR* path, const bool& force,
                                                   bool* attempted) {
  if (attempted) *attempted = false;
  eErrorCode result = eSuccess;
  if (force || IsFPGAProgrammationNeeded(id)) {
    HANDLE file = path ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)
                       : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
      result = eCannotOpenFile;
    } else {
      BYTE buffer[kChunk];
      DWORD read = 0;
      DWORD high = 0;
      DWORD size = GetFileSize(file, &high);
      uint64_t fileSize = (static_cast<uint64_t>(high) << 32) | size;
      // Only a bit file of ours reaches the lines: a foreign or cut file would leave the FPGA
      // half loaded.
      if (!ReadFile(file, buffer, kChunk, &read, nullptr) ||
          firmware::CheckBitFile(buffer, read, fileSize) != firmware::eImageOk) {
        result = eBadBitFile;
      } else if (GetGPIOBaseAddress() == 0) {
        result = eNoGpioBase;
      } else {
        result = InitFpgaDownload(id, true);
        if (result == eSuccess) {
          SetFilePointer(file, firmware::kBitHeaderSize, nullptr, FILE_BEGIN);
          do {
            if (!ReadFile(file, buffer, kChunk, &read, nullptr)) read = 0;
            DownloadData(buffer, read);
          } while (read == kChunk);
        }
      }
      CloseHandle(file);
    }
    if (m_progHeld) {
      SetupPinToOut(kHeldProgForId4, true);
      SetupPinToOut(kHeldProgForId2, true);
      m_progHeld = false;
    }
    if (attempted) *attempted = true;
  }
  ClockFPGA(id);
  return result;
}

CSlaveSerial::eErrorCode CSlaveSerial::ClearProgPin(eFPGA_ID id) { return SetProgPinState(id, false); }

CSlaveSerial::eErrorCode CSlaveSerial::SetProgPinState(eFPGA_ID id, bool level) {
  if (!Supported(id)) return eUnsupportedFpga;
  SetupPinToOut(kLines[id].prog, level);
  return eSuccess;
}
