// The manager's port and PCI commands on the simulated main board: what they read is what the
// board's configuration space holds, read there directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

using remoteconsole_test::Narrow;
using remoteconsole_test::Wide;

class ManagerCommandsOnBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
  }
  void TearDown() override {
    platform::SetCurrentBoard(nullptr);
    board->PowerOff();
  }
  std::string Run(const std::string& line) { return Narrow(interpreter.RunCommand(Wide(line), true)); }
  std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }

  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  remoteconsole::CRemoteCommandInterpreter interpreter;
};

TEST_F(ManagerCommandsOnBoardTest, GetBaseAddressReadsTheFirstThreeBarsOfTheSlot) {
  // The DSP bridge decodes a window of its own: a reading of nothing would not show here.
  const uint32_t bridgeWindow = board->Pci().ReadConfig(0, sim::kDspBridgeSlot, 0, 0x10, 4);
  ASSERT_NE(bridgeWindow, 0u);
  ASSERT_NE(bridgeWindow, 0xFFFFFFFFu);
  for (unsigned slot : {sim::kDspBridgeSlot, sim::kCompanionSlot, 0u}) {
    SCOPED_TRACE(slot);
    const std::string expected = "0, " + Hex(board->Pci().ReadConfig(0, slot, 0, 0x10, 4)) + ", " +
                                 Hex(board->Pci().ReadConfig(0, slot, 0, 0x14, 4)) + ", " +
                                 Hex(board->Pci().ReadConfig(0, slot, 0, 0x18, 4));
    EXPECT_EQ(Run("GetBaseAddress " + std::to_string(slot)), expected);
  }
  EXPECT_EQ(Run("GetBaseAddress 32"), "0, 0, 0, 0");
}

TEST_F(ManagerCommandsOnBoardTest, PortCommandsReachTheBoardsPorts) {
  const unsigned slot = sim::kDspBridgeSlot;
  // The configuration address by SetIoRegister, its data by GetIoRegister: the vendor and device.
  EXPECT_EQ(Run("SetIoRegister 0xCF8, " + std::to_string(0x80000000u | (slot << 11)) + ", 4"), "0");
  EXPECT_EQ(Run("GetIoRegister 0xCFC, 4"), "0," + Hex(board->Pci().ReadConfig(0, slot, 0, 0, 4)));
  EXPECT_EQ(Run("GetIoRegister 0xCFC, 2"), "0," + Hex(board->Pci().ReadConfig(0, slot, 0, 0, 2)));
  EXPECT_EQ(Run("SetIoRegister 0xCF8, 0, 3"), "2147549183");
  EXPECT_EQ(Run("GetIoRegister 0xCFC, 3"), "");
}

}  // namespace
