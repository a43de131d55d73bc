#include <gtest/gtest.h>

#include <memory>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/ConfigurationFrame.h"
#include "Simulator/Mainboard/IdentificationImages.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Modules/ConventionalUtModule.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kUtRegisters = 0xD1000000;
constexpr uint32_t kUtMemory = 0xD2000000;

class ConventionalUtModuleTest : public ::testing::Test {
 protected:
  void PowerOn(const std::string& extra = {}) {
    board = sim::testing::MainboardFromProfile(root, "module = ConventionalUt\n" + extra);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
  }
  sim::ConventionalUtModule& Module() { return *board->FindModel<sim::ConventionalUtModule>(); }

  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
};

TEST_F(ConventionalUtModuleTest, WindowsIdentificationAndSelfTestWords) {
  PowerOn();
  struct Case {
    uint32_t address;
    unsigned width;
    uint32_t value;
  } reads[] = {
      {kUtRegisters + 0x2000, 4, 0x55540463},  {kUtRegisters + 0x0000, 4, 0x55540463},
      {kUtRegisters + 0x2004, 4, 67},          {kUtRegisters + 0x0004, 1, 67},
      {kUtRegisters + 0x800000, 4, 0x2},       {kUtRegisters + 0x80004C, 4, 0xE1010201},
      {kUtRegisters + 0x800050, 4, 0xE1030301}, {kUtRegisters + 0x80004E, 2, 0xE101},
      // The FPGA version where the firmware information reads it: the self-test's first word.
      {kUtRegisters + 0x2020, 4, 0xE1010201},
      {kUtRegisters + 0x280000, 4, 0xFFFFFFFF}, {kUtMemory + 0x80000, 4, 0xFFFFFFFF},
  };
  for (const Case& c : reads) EXPECT_EQ(board->ReadMemory(c.address, c.width), c.value) << std::hex << c.address;

  // Identification, revision and the test words are read-only; the board control register is not.
  for (uint32_t offset : {0x2000u, 0x0004u, 0x2020u, 0x80004Cu, 0x800050u, 0x800000u}) {
    uint32_t before = board->ReadMemory(kUtRegisters + offset, 4);
    board->WriteMemory(kUtRegisters + offset, 4, 0);
    EXPECT_EQ(board->ReadMemory(kUtRegisters + offset, 4), before) << std::hex << offset;
  }
  board->WriteMemory(0xD180000C, 4, 0x2F);
  EXPECT_EQ(Module().BoardControl(), 0x2Fu);
  board->WriteMemory(kUtMemory + 0x7FFFC, 4, 0x12345678);
  EXPECT_EQ(board->ReadMemory(kUtMemory + 0x7FFFE, 2), 0x1234u);
}

TEST_F(ConventionalUtModuleTest, BlocksOfEachSubUnitAndThirteenBitCurveEntries) {
  PowerOn();
  board->WriteMemory(kUtRegisters + 0x4000 + 128 * 3 + 4 * 12, 4, 0xA5A5A5A5);
  board->WriteMemory(kUtRegisters + 0x8000 + 128 * 3 + 4 * 12, 2, 0x1234);
  board->WriteMemory(kUtRegisters + 0x2000 + 4 * 9, 4, 0x01000000);
  EXPECT_EQ(Module().ContextWord(0, 3, 12), 0xA5A5A5A5u);
  EXPECT_EQ(Module().ContextWord(1, 3, 12), 0x1234u);
  EXPECT_EQ(Module().SubUnitWord(0, 9), 0x01000000u);
  EXPECT_EQ(Module().SubUnitWord(1, 9), 0u);
  board->WriteMemory(kUtRegisters + 0x100000 + 4 * 5, 4, 0xFFFF1234);
  board->WriteMemory(kUtRegisters + 0x200000 + 4 * 511, 4, 0x00021FFF);
  EXPECT_EQ(Module().CurveEntry(0, 10), 0x1234);
  EXPECT_EQ(Module().CurveEntry(0, 11), 0x1FFF) << "thirteen bits";
  EXPECT_EQ(Module().CurveEntry(1, 1022), 0x1FFF);
  EXPECT_EQ(Module().CurveEntry(1, 1023), 0x0002);
  // Past the curve memory the window is plain registers again.
  board->WriteMemory(kUtRegisters + 0x100800, 4, 0xFFFFFFFF);
  EXPECT_EQ(board->ReadMemory(kUtRegisters + 0x100800, 4), 0xFFFFFFFFu);
}

TEST_F(ConventionalUtModuleTest, ProfileSettingsReachTheModelAndItsMemory) {
  PowerOn("module.revision = 65\nmodule.selftest_word0 = C1050600\nmodule.selftest_word1 = 0BADF00D\n");
  EXPECT_EQ(board->ReadMemory(kUtRegisters + 0x2004, 4), 65u);
  EXPECT_EQ(board->ReadMemory(kUtRegisters + 0x800050, 4), 0x0BADF00Du);
  // Both places of the version word give the one the profile set.
  EXPECT_EQ(board->ReadMemory(kUtRegisters + 0x80004C, 4), 0xC1050600u);
  EXPECT_EQ(board->ReadMemory(kUtRegisters + 0x2020, 4), 0xC1050600u);
}

// Blank at power-on, its acquisition FPGA takes a stream for its own design through the data
// port and reports done; a stream for another design leaves it blank.
TEST_F(ConventionalUtModuleTest, AcquisitionFpgaLoadsThroughTheConfigurationPort) {
  PowerOn("mainboard.fpgas = absent\n");
  constexpr uint32_t kStatus = kUtRegisters + 0x800000, kControl = kUtRegisters + 0x800004, kData = 0xD0F00000;
  // The interface FPGA is blank too: place its windows as the initialisation would.
  ASSERT_TRUE(board->FindModel<sim::Mainboard>()->SetFpgaConfigured(12, true));
  auto& module = board->FindModel<sim::Mainboard>()->ModuleInterface();
  module.Place(0, kData);
  module.Place(1, kUtRegisters);
  EXPECT_FALSE(Module().AcquisitionConfigured());
  EXPECT_EQ(board->ReadMemory(kStatus, 4) & 0x2, 0u);
  auto load = [&](uint16_t design) {
    // A load starts on the rising edge of the enable bit.
    board->WriteMemory(kControl, 4, 0);
    board->WriteMemory(kControl, 4, 0x3);
    std::vector<uint8_t> frame = sim::BuildConfigurationFrame(design, 0xE1030301, 64, 7);
    frame.resize((frame.size() + 3) & ~size_t{3});
    for (size_t i = 0; i < frame.size(); i += 4) {
      board->WriteMemory(kData, 4, frame[i] | frame[i + 1] << 8 | frame[i + 2] << 16 | uint32_t{frame[i + 3]} << 24);
    }
  };
  load(sim::ConventionalUtModule::kAcquisitionDesign + 1);
  EXPECT_FALSE(Module().AcquisitionConfigured());
  load(sim::ConventionalUtModule::kAcquisitionDesign);
  EXPECT_TRUE(Module().AcquisitionConfigured());
  EXPECT_EQ(board->ReadMemory(kStatus, 4) & 0x2, 0x2u);
}

TEST(ConventionalUtIdentification, ModuleRecordAndChannelDescription) {
  struct Case {
    const char* settings;
    bool ok;
    uint16_t revision;
    uint8_t channels;
    uint8_t option;
  } cases[] = {
      {"", true, 67, 0xFF, 0x04},
      {"module.revision = 65\nmodule.channels = 09\nmodule.link_option = 0", true, 65, 0x09, 0},
      {"module.revision = 300", false, 0, 0, 0},
      {"module.channels = 1FF", false, 0, 0, 0},
      {"module.channels = x", false, 0, 0, 0},
      {"module.link_option = yes", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    auto profile = sim::BoardProfile::Parse(std::string("platform = Mainboard\nmodule = ConventionalUt\n") +
                                            c.settings + "\n");
    ASSERT_TRUE(profile);
    std::string error;
    auto images = sim::BuildIdentificationImages(*profile, &error);
    ASSERT_EQ(images.has_value(), c.ok) << error;
    if (!c.ok) continue;
    const std::vector<uint8_t>& m = *images->module0;
    EXPECT_EQ(m[0] | m[1] << 8, sim::IdentificationChecksum(&m[2], 334));
    EXPECT_EQ(m[16], 1) << "one board";
    EXPECT_EQ(m[20], 4) << "the UT board";
    EXPECT_EQ(m[22] | m[23] << 8, c.revision);
    EXPECT_EQ(m[57], 4);
    EXPECT_EQ(m[58], c.option);
    EXPECT_EQ(m[20 + 52] | m[20 + 53] << 8, 336) << "the board record follows";
    const uint8_t* d = &m[336];
    EXPECT_EQ(d[0] | d[1] << 8, sim::IdentificationChecksum(d + 2, 278));
    EXPECT_EQ(d[2], 2) << "record version 2 carries the linked table";
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(d[16 + ch], (c.channels >> ch) & 1) << ch;
    const uint8_t expected[] = {0x12, 0, 0x34, 0};
    EXPECT_EQ(std::vector<uint8_t>(d + 24, d + 28), std::vector<uint8_t>(expected, expected + 4));
    EXPECT_EQ(d[36] | d[37] << 8, 30);
    EXPECT_EQ(d[36 + 16 + 14], 50 + 14);
    EXPECT_EQ(d[76], 10);
    EXPECT_EQ(d[76 + 16 + 14], 30 + 14);
  }
}

}  // namespace
