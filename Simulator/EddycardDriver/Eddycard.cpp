// The eddy-current module's stream driver, prefix ECT: one device, ECT1: (EddyCurrentDevice.h).
#include <algorithm>
#include <memory>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/StreamDriverContexts.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"
#include "Simulator/Mainboard/Mainboard.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Device = sim::EddyCurrentDevice;

// Sixteen positions of four inputs: the 64 channels the module can carry.
constexpr uint32_t kMaxSubUnits = 16;

platform::StreamDriverContexts<Device>& Contexts() {
  static platform::StreamDriverContexts<Device> contexts;
  return contexts;
}

// The module of the board the driver runs beside, so that what it is told reaches the DSP's
// cycles; none when the board is elsewhere or has no DSP.
std::shared_ptr<sim::EddyCurrentModule> BoardModule() {
  auto board = std::dynamic_pointer_cast<sim::LocalBoard>(platform::CurrentBoard());
  sim::Mainboard* mainboard = board ? board->FindModel<sim::Mainboard>() : nullptr;
  return mainboard ? mainboard->Dsp().EcModule() : nullptr;
}

// The module's inputs in use and its sub-unit count as the board's profile gives them
// (EddyCurrentBoard.h); the defaults where it is silent or elsewhere.
sim::EddyCurrentConfig BoardConfig() {
  sim::EddyCurrentConfig config;
  auto board = std::dynamic_pointer_cast<sim::LocalBoard>(platform::CurrentBoard());
  if (!board) return config;
  const sim::BoardProfile& profile = board->Profile();
  config.activeInputs = static_cast<uint8_t>(profile.Number("module.active_inputs", 16, config.activeInputs) & 0x0F);
  const uint32_t subUnits = std::min<uint32_t>(profile.Number("module.sub_units", 10, config.subUnits), kMaxSubUnits);
  config.subUnits = static_cast<uint16_t>(subUnits);
  config.n1.resize(subUnits, config.n1.empty() ? 64 : config.n1.front());
  config.n1Shift.resize(subUnits, config.n1Shift.empty() ? 6 : config.n1Shift.front());
  return config;
}

}  // namespace

EXPORT DWORD ECT_Init(LPCWSTR, LPCVOID) {
  return Contexts().Init(std::make_shared<Device>(BoardConfig(), BoardModule()));
}

EXPORT BOOL ECT_Deinit(DWORD deviceContext) { return Contexts().Deinit(deviceContext); }

EXPORT DWORD ECT_Open(DWORD deviceContext, DWORD, DWORD) { return Contexts().Open(deviceContext); }

EXPORT BOOL ECT_Close(DWORD openContext) { return Contexts().Close(openContext); }

EXPORT BOOL ECT_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  return Contexts().IoControl(openContext, code, in, inSize, out, outSize, returned);
}

// A board that powers up again has a module of its own, which knows nothing yet.
EXPORT void ECT_PowerUp(DWORD deviceContext) {
  if (std::shared_ptr<Device> device = Contexts().DeviceOf(deviceContext)) device->Bind(BoardModule());
}
EXPORT void ECT_PowerDown(DWORD) {}
