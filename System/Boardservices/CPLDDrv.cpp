#include "System/Boardservices/CPLDDrv.h"

#include <memory>
#include <vector>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/WholeFile.h"
#include "System/Boardservices/XsvfPlayer.h"

namespace {

constexpr DWORD kPlatformFpgaSlot = 13;
constexpr DWORD kBridgeSlot = 15;
constexpr DWORD kBar0 = 0x10;
constexpr DWORD kPortWindow = 256;
constexpr DWORD kBridgeWindow = 0x400100;
constexpr DWORD kLocal0Base = 0x04;
constexpr DWORD kBridgeControl = 0x6C;
constexpr DWORD kDspControl = 0x400000;
constexpr DWORD kDspRun = 1u << 3;
constexpr DWORD kBridgeHold = 1u << 30;

constexpr DWORD kVersion = 0x48;
constexpr DWORD kJtag = 0x4C;
constexpr DWORD kTms = 1u << 0;
constexpr DWORD kTdi = 1u << 1;
constexpr DWORD kTdo = 1u << 2;
constexpr DWORD kTck = 1u << 3;
constexpr DWORD kEnable = 1u << 8;
constexpr DWORD kVersionReady = 1u << 16;
constexpr DWORD kVersionRequest = 1u << 17;
constexpr DWORD kVersionTimeoutMs = 100;

DWORD BarAddress(DWORD slot) {
  CSystemUtil util;
  return util.ReadPCIConfigRegisterDWord(slot, 0, kBar0) & ~0xFu;
}

std::shared_ptr<platform::PhysicalWindow> MapPort() {
  DWORD bar = BarAddress(kPlatformFpgaSlot);
  if (bar == 0 || bar == 0xFFFFFFF0u) return nullptr;
  return platform::MapPhysicalWindow(bar, kPortWindow);
}

// Holds the module's DSP in reset (or lets it go) around a play.
bool HoldModule(bool hold) {
  DWORD bar = BarAddress(kBridgeSlot);
  if (bar == 0 || bar == 0xFFFFFFF0u) return false;
  auto bridge = platform::MapPhysicalWindow(bar, kBridgeWindow);
  if (!bridge) return false;
  bridge->Write32(kLocal0Base, 0xE0000001);
  DWORD dsp = bridge->Read32(kDspControl);
  bridge->Write32(kDspControl, hold ? dsp & ~kDspRun : dsp | kDspRun);
  DWORD control = bridge->Read32(kBridgeControl);
  bridge->Write32(kBridgeControl, hold ? control | kBridgeHold : control & ~kBridgeHold);
  return true;
}

// The JTAG lines as bits of register 0x4C; each write changes only its own bit.
class RegisterLines final : public cpld::JtagLines {
 public:
  explicit RegisterLines(platform::PhysicalWindow& port)
      : m_port(port), m_value(port.Read32(kJtag) & ~(kTdo | kVersionReady)) {}
  void SetTms(bool level) override { Set(kTms, level); }
  void SetTdi(bool level) override { Set(kTdi, level); }
  void SetTck(bool level) override { Set(kTck, level); }
  bool Tdo() override { return (m_port.Read32(kJtag) & kTdo) != 0; }
  void Wait(uint32_t microseconds) override { cpld::BusyWait(microseconds); }

 private:
  void Set(DWORD bit, bool level) {
    m_value = level ? m_value | bit : m_value & ~bit;
    m_port.Write32(kJtag, m_value);
  }
  platform::PhysicalWindow& m_port;
  DWORD m_value;
};

}  // namespace

CPLDDrv::CPLDDrv() = default;
CPLDDrv::CPLDDrv(const CPLDDrv&) = default;
CPLDDrv::~CPLDDrv() = default;

int CPLDDrv::LoadProgram(LPCWSTR path, PFNPROGRESS progress) {
  if (!HoldModule(true)) return ePortNotOpened;
  auto port = MapPort();
  if (!port) return ePortNotOpened;
  port->Write32(kJtag, port->Read32(kJtag) | kEnable);

  int result = eFileNotRead;
  {
    RegisterLines lines(*port);
    lines.Tdo();
    std::vector<uint8_t> image;
    if (path && ReadWholeFile(path, image)) {
      std::function<void(uint32_t)> report;
      if (progress) report = [progress](uint32_t percent) { progress(percent); };
      result = cpld::PlayXsvf(image.data(), image.size(), lines, report);
    }
  }

  port->Write32(kJtag, port->Read32(kJtag) & ~(kEnable | kTdo | kVersionReady));
  port.reset();
  if (!HoldModule(false)) return ePortNotClosed;
  return result;
}

DWORD CPLDDrv::GetCpldVersion() {
  auto port = MapPort();
  if (!port) return 0;
  DWORD control = port->Read32(kJtag) & ~(kTdo | kVersionReady);
  port->Write32(kJtag, control | kVersionRequest);
  // The CPLD may never answer: the wait is bounded and a silent CPLD reads as version 0.
  DWORD start = GetTickCount();
  DWORD version = 0;
  for (unsigned polls = 0;; ++polls) {
    if (port->Read32(kJtag) & kVersionReady) {
      version = port->Read32(kVersion);
      break;
    }
    if (GetTickCount() - start >= kVersionTimeoutMs) break;
    if (polls >= 1000) Sleep(1);
  }
  port->Write32(kJtag, control & ~kVersionRequest);
  return version;
}
