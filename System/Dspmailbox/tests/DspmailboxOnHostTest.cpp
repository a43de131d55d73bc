// The link as the instrument runs it: the board in the device host, DSP RAM shared with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace {

TEST(DspmailboxOnHost, BootsAndServesTheMailboxThroughTheDeviceHost) {
  // The board profile, the staged image and the DSP program are all set up under this root before
  // the link opens.
  platform::TemporaryRoot root;
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  std::string profile = root.path() + "/board.txt";
  std::ofstream(profile) << "platform = Mainboard\nmodule = PhasedArray16x128\n";
  ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error)) << error;
  // The host must be running before this process is switched over to it, and both must happen
  // before DspmailboxInit.
  ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
  std::filesystem::create_directories(root.path() + "/Storage Card");
  // The temporary stream is destroyed at the end of the statement, so the file is flushed and
  // closed before InitDSP reads it. Binary mode keeps the record line ends unchanged.
  std::ofstream(root.path() + "/Storage Card/dsp.rec", std::ios::binary)
      << sim::FormatSRecords(sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 500));

  ASSERT_EQ(DspmailboxInit(nullptr), 1);
  EXPECT_EQ(InitDSP(u"\\Storage Card\\dsp.rec"), 1);
  DWORD version = 0;
  EXPECT_EQ(DspGetDspVersion(&version), 1);
  EXPECT_EQ(version, 0xC1030700u);
  EXPECT_TRUE(DspUtViewPortDefine(1, RECT{0, 0, 100, 100}, 0));
  EXPECT_EQ(DspUtRequestViewPortQuantity(), 1);
  DspUtQuickStart();
  DspmailboxDeInit();

  // The link is already closed here, so these answers show that the program keeps running in the
  // host after DspmailboxDeInit.
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  EXPECT_EQ(control.Get("dsp.program"), "ut C1030700");
  EXPECT_EQ(control.Get("dsp.running"), "1");
  std::optional<std::string> state = control.Get("dsp.state");
  ASSERT_TRUE(state);
  // The trailing space keeps a count such as 10 from matching.
  EXPECT_NE(state->find("viewports=1 "), std::string::npos) << *state;
  control.PowerOff();
  platform::StopUsingDeviceHost();
}

}  // namespace
