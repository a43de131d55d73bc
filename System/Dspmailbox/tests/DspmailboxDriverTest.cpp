// The link beside the phased-array modules' own drivers ("PHA1:", "P321:"), as the instrument
// starts them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

// The using-declarations make these base members public here, so DriverBesideLink can call them
// and a test can pass either Init method as a member pointer.
class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW464Driver;
  using CDriverInitialisation::InitKBRW591Driver;
};

// A module's driver loaded on the simulated board, beside the open link with the DSP booted.
class DriverBesideLink {
 public:
  using Install = CDriverInitialisationResult (Installer::*)(const CString&);

  explicit DriverBesideLink(const std::string& profile) : link(profile) {}
  // A device that is still null means Start stopped before it had a handle, so nothing is closed.
  // Otherwise the handle is closed before its driver is deactivated, and since members are
  // destroyed after this body, the link still exists while the driver goes away.
  ~DriverBesideLink() {
    if (!device) return;
    CloseHandle(device);
    DeactivateDevice(installer.GetAcquisitionDriverActivationHandle());
  }

  ::testing::AssertionResult Start(Install install) {
    std::string error;
    // The image is staged before the installer runs, and the link is opened only once the driver
    // is loaded, so a failure names the first step that broke.
    if (!platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) return ::testing::AssertionFailure() << error;
    if (!(installer.*install)(u"\\Windows\\")) return ::testing::AssertionFailure() << "driver not loaded";
    device = installer.GetAcquisitionDriverIOControlHandle();
    if (!link.Open()) return ::testing::AssertionFailure() << "link not opened";
    // InitDSP returns the number of the attempt that succeeded and 0 when none did, so comparing
    // with 1 insists on a boot at the first try.
    if (InitDSP(link.Image("dsp.rec", dsp_test::UtImage()).c_str()) != 1)
      return ::testing::AssertionFailure() << "DSP not booted";
    return ::testing::AssertionSuccess();
  }

  // The pump is built from the clock, so the clock has to be declared first. Destruction runs in
  // reverse, which keeps both alive until the link is gone.
  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  dsp_test::DspLink link;
  Installer installer;
  HANDLE device = nullptr;
};

// Builds the 25-byte request by hand: four DWORDs, their checksum at byte 16, the context at bytes
// 20 and 22, and a closing 2. A failed call is only recorded, so the caller still receives outSize
// bytes.
std::vector<BYTE> Query(HANDLE device, DWORD code, WORD context, DWORD outSize) {
  BYTE input[25] = {};
  DWORD header[4] = {20, 0xDEADC0DE, 1, 0};
  std::memcpy(input, header, sizeof header);
  BYTE sum = 0;
  // The sum wraps at 256: the header bytes add up to 20 + 809 + 1 = 830, which leaves 62.
  for (int i = 0; i < 16; ++i) sum = static_cast<BYTE>(sum + input[i]);
  input[16] = sum;
  std::memcpy(input + 20, &context, 2);
  std::memcpy(input + 22, &context, 2);
  input[24] = 2;
  std::vector<BYTE> out(outSize, 0);
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(device, code, input, sizeof input, out.data(), outSize, &returned, nullptr));
  return out;
}

TEST(DspmailboxWithDriver, VersionsPassAndTheDataFormatFollowsTheDriversContexts) {
  DriverBesideLink module("module = PhasedArray16x128");
  ASSERT_TRUE(module.Start(&Installer::InitKBRW464Driver));
  HANDLE device = module.device;
  dsp_test::DspLink& link = module.link;

  TDspLinkVersion record{};
  EXPECT_EQ(DspLinkCheckVersion(device, eDspApplicationPhasedArray, &record), 0u);
  EXPECT_EQ(record.failedPart, 0u);

  WORD contexts = 0;
  std::vector<BYTE> quantity = Query(device, 0x800E0802, 0, 2);
  std::memcpy(&contexts, quantity.data(), 2);
  // With no contexts the loop below would check nothing and still pass.
  ASSERT_GT(contexts, 0);
  DspUtDataFormat(device);
  sim::DspUtState state = link.Dsp().UtState();
  ASSERT_EQ(state.dataFormat.size(), 9u);
  EXPECT_EQ(state.dataFormat[1], contexts);
  EXPECT_EQ(state.dataFormat[2], 0u) << "one sub-unit";
  ASSERT_EQ(state.contextFormats.size(), contexts);
  for (WORD c = 0; c < contexts; ++c) {
    std::vector<BYTE> description = Query(device, kAcqIoContextDescription, c, 2068);
    // Keys are sub-unit, then context. A missing key yields an empty vector here, which the size
    // assertion reports before any word is read.
    const std::vector<uint32_t>& format = state.contextFormats[{0, c}];
    ASSERT_EQ(format.size(), (244u - 8) / 4) << c;
    DWORD points, range;
    std::memcpy(&points, description.data() + 8, 4);
    std::memcpy(&range, description.data() + 12, 4);
    // Offsets count from the start of the 244-byte message, whose first 8 bytes are not kept, so
    // byte 16 is word 2, byte 20 word 3 and byte 52 word 11.
    EXPECT_EQ(format[(16 - 8) / 4], points) << c;
    EXPECT_EQ(format[(20 - 8) / 4], range) << c;
    EXPECT_EQ(format[(52 - 8) / 4], static_cast<uint32_t>(description[0x15]) - 1) << c;
  }
}

// The 32-channel module keeps its context quantity where the link reads the sub-unit count: with
// eight contexts the link still takes one sub-unit.
TEST(DspmailboxWithDriver, The32ChannelModuleIsOneSubUnit) {
  DriverBesideLink module("module = PhasedArray32\nplatform.type = 4");
  ASSERT_TRUE(module.Start(&Installer::InitKBRW591Driver));
  HANDLE device = module.device;
  dsp_test::DspLink& link = module.link;

  constexpr WORD kContexts = 8;
  WORD quantity = kContexts;
  // The status starts at 1 so that a driver which writes no answer fails the check for 0.
  DWORD status = 1, returned = 0;
  ASSERT_TRUE(DeviceIoControl(device, 0x800E0801, &quantity, sizeof quantity, &status, sizeof status, &returned,
                              nullptr));
  ASSERT_EQ(status, 0u);
  std::vector<BYTE> information(2068, 0);
  ASSERT_TRUE(DeviceIoControl(device, kAcqIoModuleInformation, nullptr, 0, information.data(),
                              static_cast<DWORD>(information.size()), &returned, nullptr));
  WORD field = 0;
  std::memcpy(&field, information.data() + 0x62, 2);
  // This establishes the precondition: unless the field really holds 8, the single sub-unit
  // expected below would prove nothing.
  ASSERT_EQ(field, kContexts) << "the context quantity sits where other modules give their sub-units";

  DspUtDataFormat(device);
  sim::DspUtState state = link.Dsp().UtState();
  ASSERT_EQ(state.dataFormat.size(), 9u);
  EXPECT_EQ(state.dataFormat[0], 1u) << "active sub-units";
  EXPECT_EQ(state.dataFormat[1], kContexts);
  EXPECT_EQ(state.dataFormat[2], 0u) << "no second sub-unit";
  EXPECT_EQ(state.contextFormats.size(), kContexts);
  for (const auto& [key, words] : state.contextFormats) EXPECT_EQ(key.first, 0u) << key.second;
}

}  // namespace
