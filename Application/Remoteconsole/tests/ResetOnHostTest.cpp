// The manager's Reset on the board in the device host: the board boots again (a boot empties
// \Temp), the manager goes on with the new boot and replies "0".
#include <gtest/gtest.h>

#include <string>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

using remoteconsole_test::Narrow;
using remoteconsole_test::Wide;

class ResetOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(), "platform = Mainboard\nmodule = PhasedArray16x128\n",
                                          DEVICE_HOST, &error))
        << error;
  }
  void TearDown() override { host_test::ReleaseHostedBoard(); }

  platform::TemporaryRoot root{platform::TemporaryRoot::Durability::LikeTheInstrument};
  remoteconsole::CRemoteCommandInterpreter interpreter;
};

TEST_F(ResetOnHost, ResetRestartsTheBoardAndRepliesZero) {
  HANDLE mark = CreateFile(u"\\Temp\\before", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(mark, INVALID_HANDLE_VALUE);
  CloseHandle(mark);
  EXPECT_EQ(Narrow(interpreter.RunCommand(Wide("Reset"), true)), "0");
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\before"), INVALID_FILE_ATTRIBUTES) << "a boot empties \\Temp";
  EXPECT_EQ(sim::Control().Status(), true) << "the board is on again";
  // The manager works on with the new boot.
  EXPECT_EQ(Narrow(interpreter.RunCommand(Wide("GetBaseAddress 32"), true)), "0, 0, 0, 0");
}

}  // namespace
