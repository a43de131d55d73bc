// The manager's port, PCI and memory commands on the simulated main board with a phased-array
// module: what they read is what the board's configuration space and the module's registers hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

using remoteconsole_test::Narrow;
using remoteconsole_test::Wide;

class ManagerCommandsOnBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root, "module = PhasedArray16x128\neeprom.module0 = current\n");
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

// The module's identification memory on the ACCESS.bus: layout version 8 at byte 2; nothing
// answers at 0xA4.
TEST_F(ManagerCommandsOnBoardTest, AccessBusCommandsReadTheMemoriesOnTheBus) {
  EXPECT_EQ(Run("GetAccessBus 0xA0,2,2"), "0, 8");
  EXPECT_EQ(Run("GetAccessBus 0xA4,0,2"), "1, 0");
  EXPECT_EQ(Run("SetAccessBus 0xA4,0,1,2"), "1");
  EXPECT_EQ(Run("GetAccessBus 0xA0,2,2"), "0, 8") << "the bus is usable after a failure";
}

// The module's registers: its identification word at 0x2000, a word that keeps what is written
// at 0x2010.
TEST_F(ManagerCommandsOnBoardTest, MemoryCommandsWorkInTheMappedRange) {
  const std::string id = Hex(sim::PhasedArrayModule::kIdentification);
  const struct {
    const char* line;
    std::string reply;
  } steps[] = {
      {"UnmapMemory", "2147549183"},  // nothing mapped
      {"GetRegister 0, 4", "2147549183,0"},
      {"MapMemory 0xD1002001, 256", "87"},  // the board maps in 256-byte units
      {"MapMemory 0xD1002000, 256", "0"},
      {"GetRegister 0, 4", "0," + id},
      {"GetRegister 0, 3", "2147549183"},
      {"GetRegister 0xFD, 4", "2147549183,0"},  // past the range's end
      {"SetRegister 0x10,0x12345678,4", "0"},
      {"GetRegister 0x12, 2", "0,1234"},
      {"GetRegister 0x10, 1", "0,78"},
      {"GetRegister 0x10,4", "0,12345678"},
      {"SetRegister 0x10, 1, 3", "2147549183"},
      {"SetRegisterMask 0x10,0xFF,0xAB,4", "0"},
      {"GetRegister 0x10, 4", "0,123456AB"},
      {"GetMemory 0x10, 4", "0,AB,56,34,12"},
      {"GetMemory 0x10,0x100", "2147549183"},
      // A hexadecimal argument must follow its comma without a blank: " 0x10" reads as 0.
      {"GetRegister 4, 0x10", "2147549183"},
      {"GetMemory 0x10, 0x100", "0"},
      {"GetMemory 0, 99999999", "2147549183"},
      {"GetData 0, 4, 2", "0,0x" + std::string(id.size(), '?')},  // filled in below
      {"GetData 0x10, 2, 3", "0,0x56ab,0x56ab,0x56ab"},
      {"GetData 0, 3, 1", "2147549183"},
      {"UnmapMemory", "0"},
      {"GetRegister 0, 4", "2147549183,0"},
  };
  for (const auto& step : steps) {
    std::string expected = step.reply;
    if (std::string(step.line) == "GetData 0, 4, 2") {
      char text[32];
      std::snprintf(text, sizeof text, "0,0x%x,0x%x", sim::PhasedArrayModule::kIdentification,
                    sim::PhasedArrayModule::kIdentification);
      expected = text;
    }
    EXPECT_EQ(Run(step.line), expected) << step.line;
  }
}

}  // namespace
