#include "System/Drivers/Moduledriver/GeneralIoPort.h"

#include <atomic>

#include "System/Drivers/Moduledriver/AcqProtocol.h"

namespace acqdriver {

namespace {

// No board I/O library: the pace never runs and every request says so.
class AbsentGeneralIo final : public GeneralIoPort {
 public:
  bool Open() override { return false; }
  DWORD SetReferenceClock(BYTE) override { return kAcqNotSupported; }
  DWORD EnablePace(BYTE) override { return kAcqNotSupported; }
  bool GetEnablePace() override { return false; }
  DWORD SelectPaceMode(BYTE, BYTE) override { return kAcqNotSupported; }
  BYTE GetPaceMode() override { return 2; }
  DWORD SetPaceFrequency(double, double* applied) override {
    if (applied) *applied = 0;
    return kAcqNotSupported;
  }
  DWORD GetPaceFrequency(double* hz) override {
    if (hz) *hz = 0;
    return kAcqNotSupported;
  }
  void SetPaceLimiter(double) override {}
  DWORD GetPaceLimiter(double* hz) override {
    if (hz) *hz = 0;
    return kAcqNotSupported;
  }
  DWORD EnableSlowMode(BYTE) override { return kAcqNotSupported; }
  void SetSlowPace(BYTE) override {}
  void GeneratePace() override {}
  void PurgeEncoderFifo() override {}
  BYTE GetDataProducers() override { return 0; }
  DWORD GetGeneralIoStatus(BYTE*) override { return kAcqNotSupported; }
  DWORD GetGeneralIoControl(BYTE*) override { return kAcqNotSupported; }
  DWORD SetGeneralIoControl(const BYTE*, BYTE*) override { return kAcqNotSupported; }
  DWORD GetGeneralIoConfig(BYTE*) override { return kAcqNotSupported; }
  DWORD SetGeneralIoConfig(const BYTE*, BYTE*) override { return kAcqNotSupported; }
};

class AbsentIdentity final : public ModuleIdentityPort {
 public:
  DWORD ReadModuleInfo(BYTE*) override { return 1; }
  DWORD ReadBoardInfo(unsigned, BYTE*) override { return 1; }
};

std::atomic<GeneralIoFactory> g_generalIo{nullptr};
std::atomic<ModuleIdentityFactory> g_identity{nullptr};

}  // namespace

void InstallBoardPorts(GeneralIoFactory generalIo, ModuleIdentityFactory identity) {
  g_generalIo = generalIo;
  g_identity = identity;
}

std::shared_ptr<GeneralIoPort> MakeGeneralIoPort() {
  GeneralIoFactory factory = g_generalIo;
  if (factory)
    if (auto port = factory()) return port;
  return std::make_shared<AbsentGeneralIo>();
}

std::shared_ptr<ModuleIdentityPort> MakeModuleIdentityPort() {
  ModuleIdentityFactory factory = g_identity;
  if (factory)
    if (auto port = factory()) return port;
  return std::make_shared<AbsentIdentity>();
}

}  // namespace acqdriver
