/*
 * Installs and opens the "PHA1:" driver on a simulated board for as long as the object lives.
 * Construction stages the image, runs the driver initialisation and keeps the resulting handle;
 * destruction closes the handle and then deactivates the driver.
 */
#include "System/Setuplinks/tests/Pha1Module.h"

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"

namespace setuplinks_test {

namespace {

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW464Driver;
};

}  // namespace

// The board comes first so that it is created before the installer and destroyed after it.
struct Pha1Module::State {
  arraycard_test::SimulatedBoard board;
  Installer installer;
  HANDLE device = nullptr;
};

Pha1Module::Pha1Module() : m_state(std::make_unique<State>()) {
  std::string error;
  EXPECT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  CDriverInitialisationResult result = m_state->installer.InitKBRW464Driver(u"\\Windows\\");
  EXPECT_TRUE(result) << result.GetCode();
  m_state->device = m_state->installer.GetAcquisitionDriverIOControlHandle();
}

Pha1Module::~Pha1Module() {
  // A failed initialisation is only recorded, so the handle may still be null here.
  if (m_state->device) CloseHandle(m_state->device);
  DeactivateDevice(m_state->installer.GetAcquisitionDriverActivationHandle());
}

HANDLE Pha1Module::handle() const { return m_state->device; }

}  // namespace setuplinks_test
