#include "System/Boardservices/CVirtex.h"

#include <cstdint>

#include <cstring>

#include "Platform/Devices/DmaBuffers.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/FirmwareImage.h"

namespace {

constexpr DWORD kBridgeRegisters = 0xD0000000;
constexpr DWORD kBridgeLocal0 = 0xD0400000;
constexpr DWORD kBridgeWindow = 0x500000;
constexpr DWORD kDspControl = 0x400000;
constexpr DWORD kDspRun = 0x8;
constexpr DWORD kConfigStatusWord = 0xD1800000;
constexpr DWORD kConfigRegisters = 0x800000;
constexpr DWORD kChunk = 0x80000;
constexpr DWORD kWaitMs = 1000;
constexpr DWORD kPollMs = 50;
constexpr DWORD kStatusDone = 0x2;
constexpr DWORD kStatusError = 0x4;
constexpr int kAttempts = 5;

// Bridge DMA channel registers.
constexpr DWORD kLocal0Base = 0x04;
constexpr DWORD kMode = 0x80;
constexpr DWORD kPciAddress = 0x84;
constexpr DWORD kLocalAddress = 0x88;
constexpr DWORD kCount = 0x8C;
constexpr DWORD kDirection = 0x90;
constexpr DWORD kCommand = 0xA8;

// What one attempt holds, released in reverse order whatever way it ends.
struct Attempt {
  CBridgeDma dma;
  HANDLE file = INVALID_HANDLE_VALUE;
  DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
  BYTE* buffer = nullptr;
  PHYSICAL_ADDRESS physical{};
  std::shared_ptr<platform::PhysicalWindow> config;
  std::shared_ptr<platform::PhysicalWindow> bridge;
  bool dspHeld = false;

  ~Attempt() {
    if (dspHeld) bridge->Write32(kDspControl, bridge->Read32(kDspControl) | kDspRun);
    bridge.reset();
    config.reset();
    if (buffer) HalFreeCommonBuffer(&adapter, kChunk, physical, buffer, FALSE);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    dma.Close();
  }
};

}  // namespace

CBridgeDma::CBridgeDma() = default;

CBridgeDma::~CBridgeDma() { Close(); }

int CBridgeDma::Open() {
  m_registers = platform::MapPhysicalWindow(kBridgeRegisters, 256);
  if (!m_registers) return -1;
  // Memory, I/O and bus-master access of the bridge (bus 0, device 15).
  WritePCIConfigByte(15, 0, 0x04, 7);
  m_registers->Write32(kLocal0Base, 0x80000001);
  m_local0 = platform::MapPhysicalWindow(kBridgeLocal0, 32);
  if (!m_local0) {
    m_registers.reset();
    return -1;
  }
  m_open = true;
  return 0;
}

void CBridgeDma::Close() {
  m_local0.reset();
  m_registers.reset();
  m_open = false;
}

bool CBridgeDma::Phase(DWORD pciAddress, DWORD length, DWORD direction) {
  m_registers->Write32(kMode, 0x201C3);
  m_registers->Write32(kPciAddress, pciAddress);
  m_registers->Write32(kLocalAddress, 0x80000000);
  m_registers->Write32(kCount, length);
  m_registers->Write32(kDirection, direction);
  m_registers->Write8(kCommand, 3);
  DWORD start = GetTickCount();
  while (!(m_registers->Read8(kCommand) & 0x10)) {
    if (GetTickCount() - start > kWaitMs) return false;
    Sleep(1);
  }
  return true;
}

bool CBridgeDma::Transfer(DWORD source, DWORD destination, DWORD length) {
  if (!m_open) return false;
  return Phase(source, length, 0) && Phase(destination, length, 8);
}

int CVirtex::IsVirtexProgrammed() {
  DWORD status = 0;
  return CSystemUtil::ReadPhysicalMemory(kConfigStatusWord, &status) && (status & kStatusDone) ? 1 : 0;
}

CVirtex::eErrorCodes CVirtex::LoadVirtexCodeDMA(CString& path, WORD deviceId, int force) {
  eErrorCodes result = eSuccess;
  for (int i = 0; i < kAttempts; ++i) {
    result = PrivateLoadVirtexCodeDMA(path, deviceId, force);
    if (result != eDmaTimeout && result != eDoneTimeout) break;
  }
  return result;
}

CVirtex::eErrorCodes CVirtex::PrivateLoadVirtexCodeDMA(CString& path, WORD deviceId, int force) {
  CSystemUtil util;
  DWORD bar0 = 0, bar1 = 0, mask = 0xF;
  BYTE function = 0, reg0 = 0x10, reg1 = 0x14;
  if (!util.FindPCIBaseAddress(bar0, deviceId, function, reg0, mask)) return eNoInterfaceFpga;
  util.FindPCIBaseAddress(bar1, deviceId, function, reg1, mask);
  if (!force && IsVirtexProgrammed()) return eSuccess;

  Attempt attempt;
  if (attempt.dma.Open() != 0) return eDmaOpenFailed;
  attempt.file = CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (attempt.file == INVALID_HANDLE_VALUE) return eCannotOpenFile;

  // The image is checked whole before anything moves: the cipher hides nothing from a bad file.
  firmware::CipherSettings settings;
  if (!firmware::ReadCipherSettings(&settings)) return eBadImage;
  DWORD high = 0;
  DWORD size = GetFileSize(attempt.file, &high);
  uint64_t fileSize = (static_cast<uint64_t>(high) << 32) | size;
  BYTE head[16] = {};
  DWORD read = 0;
  if (!ReadFile(attempt.file, head, sizeof head, &read, nullptr) ||
      firmware::CheckEncipheredImage(head, read, fileSize, settings) != firmware::eImageOk) {
    return eBadImage;
  }
  SetFilePointer(attempt.file, 0, nullptr, FILE_BEGIN);

  attempt.config = platform::MapPhysicalWindow(bar1 | kConfigRegisters, 256);
  attempt.buffer = static_cast<BYTE*>(HalAllocateCommonBuffer(&attempt.adapter, kChunk, &attempt.physical, FALSE));
  attempt.bridge = platform::MapPhysicalWindow(kBridgeRegisters, kBridgeWindow);
  if (!attempt.config || !attempt.buffer || !attempt.bridge) return eMappingFailed;

  // The module's DSP stays in reset while the load runs.
  attempt.bridge->Write32(kLocal0Base, 0xE0000001);
  attempt.bridge->Write32(kDspControl, attempt.bridge->Read32(kDspControl) & ~kDspRun);
  attempt.dspHeld = true;

  platform::PhysicalWindow& config = *attempt.config;
  config.Write32(4, config.Read32(4) | 0x2);
  config.Write32(4, config.Read32(4) | 0x1);
  if (!(config.Read32(4) & 0x1)) return eNotEnabled;

  firmware::ImageCipher cipher(settings);
  eErrorCodes error = eSuccess;
  bool complete = false;
  DWORD completedAt = 0;
  while (!(config.Read32(0) & kStatusDone) && error == eSuccess) {
    if (!complete) {
      read = 0;
      if (!ReadFile(attempt.file, attempt.buffer, kChunk, &read, nullptr)) read = 0;
      if (read < kChunk) std::memset(attempt.buffer + read, 0, kChunk - read);
      cipher.Decipher(attempt.buffer, kChunk / firmware::kBlockSize);
      // A transfer moves whole words: a final count that is not is rounded up.
      DWORD length = (read + 3) & ~3u;
      if (!attempt.dma.Transfer(static_cast<DWORD>(attempt.physical.QuadPart), bar0, length)) {
        error = eDmaTimeout;
      } else if (config.Read32(0) & kStatusError) {
        error = eConfigurationError;
      } else if (read < kChunk) {
        completedAt = GetTickCount();
        complete = true;
      }
    } else if (GetTickCount() - completedAt > kWaitMs) {
      error = eDoneTimeout;
    } else {
      Sleep(kPollMs);
    }
  }
  if (error == eSuccess && !(config.Read32(0) & kStatusDone)) error = eNotDone;
  return error;
}
