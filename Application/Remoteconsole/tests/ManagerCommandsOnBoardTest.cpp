// The manager's port, PCI and memory commands on the simulated main board with a phased-array
// module: what they read is what the board's configuration space and the module's registers hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Mainboard/VideoHardware.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "Simulator/TestSupport/MainboardProfile.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Videochip/Videochip.h"

namespace {

using remoteconsole_test::Narrow;
using remoteconsole_test::Wide;

class ManagerCommandsOnBoardTest : public ::testing::Test {
 protected:
  explicit ManagerCommandsOnBoardTest(const char* module = "PhasedArray16x128") : module(module) {}
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root, "module = " + module + "\neeprom.module0 = current\n");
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
  std::string module;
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

// The overlay as the capture path needs it: the display controller's video input word, the window,
// the colour key.
TEST_F(ManagerCommandsOnBoardTest, InitVIPStartsTheOverlayAndItsInputPort) {
  GXVideoInit();
  sim::VideoHardware& video = board->FindModel<sim::Mainboard>()->Video();
  EXPECT_EQ(Run("InitVIP"), "0");
  EXPECT_EQ(video.DisplayController(0x328), 0x3FFF00CAu);
  GXVideoRelease();
}

// The acquisition FPGA's image by DMA, forced: the loader's own code comes back (4: no such file,
// 10: not an image of ours).
TEST_F(ManagerCommandsOnBoardTest, LoadFPGACodeRepliesTheLoadersCode) {
  EXPECT_EQ(Run("LoadFPGACode \"\\Temp\\missing.bit\""), "4");
  std::ofstream(root.path() + "/Temp/junk.bit", std::ios::binary) << "not an image";
  EXPECT_EQ(Run("LoadFPGACode \"\\Temp\\junk.bit\""), "10");
}

// "0" once the DSP took the program, "1" when it did not.
TEST_F(ManagerCommandsOnBoardTest, LoadDSPCodeBootsTheDsp) {
  ASSERT_EQ(DspmailboxInit(nullptr), 1);
  std::ofstream(root.path() + "/Temp/dsp.rec", std::ios::binary) << sim::FormatSRecords(
      sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 500));
  EXPECT_EQ(Run("LoadDSPCode \"\\Temp\\missing.rec\""), "1");
  EXPECT_EQ(Run("LoadDSPCode \"\\Temp\\dsp.rec\""), "0");
}

// Levels 1 to 3 write 512 patterns a pass into the TCG memory's port: two 10-bit gains a word, one
// table of 1,024 gains a pass. The full test reads back what it wrote, which the gain port (write
// only) cannot give: it ends after 101 differences. Each leaves the memory enabled for writing.
TEST_F(ManagerCommandsOnBoardTest, TestRamTCGWritesTheGainPort) {
  sim::PhasedArrayModule& array = *board->FindModel<sim::PhasedArrayModule>();
  const size_t tables = array.GainTables().size();
  EXPECT_EQ(Run("TestRamTCG 1, 2, 0"), "0");
  EXPECT_EQ(array.GainTables().size(), tables + 2);
  EXPECT_EQ(Run("TestRamTCG 3, 1, 0"), "0");
  EXPECT_EQ(array.GainTables().size(), tables + 3);
  EXPECT_NE(array.RegisterWord(0x2018) & (1u << 31), 0u);
  EXPECT_EQ(array.RegisterWord(0x202C) & (1u << 8), 0u);
  EXPECT_EQ(Run("TestRamTCG 0, 1, 0"), "101");
  EXPECT_EQ(array.RegisterWord(0x202C) & (1u << 8), 0u);
}

}  // namespace
