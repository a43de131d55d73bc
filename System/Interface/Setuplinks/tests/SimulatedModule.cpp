/*
 * Brings up a simulated board with one acquisition module and opens that module's driver for
 * tests. The constructor writes a board profile, powers the board from it, makes it the current
 * board, stages the image and then runs the driver initialisation that matches the kind. The
 * handle obtained at the end is what tests use. The destructor undoes this in reverse, so the
 * handle and the driver go while the board is still powered.
 */
#include "System/Interface/Setuplinks/tests/SimulatedModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardservices/CDriverInitialisation.h"

namespace setuplinks_test {

namespace {

// The using-declarations make these inherited members callable from the fixture.
class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW463Driver;
  using CDriverInitialisation::InitKBRW464Driver;
  using CDriverInitialisation::InitKBRW591Driver;
};

// The board profiles of the instruments that carry each module.
const char* Profile(ModuleKind kind) {
  // There is no default case: a kind without its own case ends at the last return and gets the
  // PHA1 profile.
  switch (kind) {
    case ModuleKind::Uts1:
      return "platform = Mainboard\nmodule = ConventionalUt\n";
    case ModuleKind::P321:
      return "platform = Mainboard\nmodule = PhasedArray32\nplatform.type = 4\nmodule.banks = 2\n";
    case ModuleKind::Pha1:
      break;
  }
  return "platform = Mainboard\nmodule = PhasedArray16x128\n";
}

}  // namespace

const char* ModuleName(ModuleKind kind) {
  switch (kind) {
    case ModuleKind::Uts1:
      return "UTS1";
    case ModuleKind::P321:
      return "P321";
    case ModuleKind::Pha1:
      break;
  }
  return "PHA1";
}

// Both phased-array kinds, PHA1 and P321, share one code; only UTS1 has its own.
DWORD VoltageCode(ModuleKind kind) { return kind == ModuleKind::Uts1 ? kAcqIoSetUtVoltage : kAcqIoSetPaVoltage; }

// Members are destroyed from the bottom up, so the installer goes before the board and the
// temporary root, which holds the profile file, goes last.
struct SimulatedModule::State {
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  Installer installer;
  HANDLE device = nullptr;
};

SimulatedModule::SimulatedModule(ModuleKind kind) : m_kind(kind), m_state(std::make_unique<State>()) {
  const std::string path = m_state->root.path() + "/profile.txt";
  // The temporary stream closes at the end of this statement, so the profile is complete on disk
  // before the board reads it.
  std::ofstream(path) << Profile(kind);
  m_state->board = std::make_shared<sim::LocalBoard>(path);
  std::string error;
  // A constructor cannot use the ASSERT macros, so a failed step is recorded and the remaining
  // steps still run.
  EXPECT_TRUE(m_state->board->PowerOn(&error)) << error;
  platform::SetCurrentBoard(m_state->board);
  EXPECT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  Installer& installer = m_state->installer;
  CDriverInitialisationResult result = kind == ModuleKind::Uts1   ? installer.InitKBRW463Driver(u"\\Windows\\")
                                       : kind == ModuleKind::P321 ? installer.InitKBRW591Driver(u"\\Windows\\")
                                                                  : installer.InitKBRW464Driver(u"\\Windows\\");
  EXPECT_TRUE(result) << ModuleName(kind) << " " << result.GetCode();
  m_state->device = installer.GetAcquisitionDriverIOControlHandle();
}

SimulatedModule::~SimulatedModule() {
  // The handle can be null after a failed initialisation, because the constructor carries on past
  // failures.
  if (m_state->device) CloseHandle(m_state->device);
  DeactivateDevice(m_state->installer.GetAcquisitionDriverActivationHandle());
  platform::SetCurrentBoard(nullptr);
  m_state->board->PowerOff();
}

HANDLE SimulatedModule::handle() const { return m_state->device; }

}  // namespace setuplinks_test
