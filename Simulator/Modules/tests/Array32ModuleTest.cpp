#include <gtest/gtest.h>

#include <memory>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/IdentificationImages.h"
#include "Simulator/Mainboard/VoltageControl.h"
#include "Simulator/Modules/Array32Module.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kBar1 = 0xD1000000;

class Array32ModuleTest : public ::testing::Test {
 protected:
  void PowerOn(const std::string& extra = {}) {
    board = sim::testing::MainboardFromProfile(root, "module = PhasedArray32\n" + extra);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
  }
  uint32_t Read(uint32_t offset, unsigned width = 4) { return board->ReadMemory(kBar1 + offset, width); }
  void Write(uint32_t offset, uint32_t value, unsigned width = 4) { board->WriteMemory(kBar1 + offset, width, value); }
  sim::Array32Module& Module() { return *board->FindModel<sim::Array32Module>(); }

  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
};

TEST_F(Array32ModuleTest, VersionsPresenceAndHardwareTermsHoldAgainstWrites) {
  PowerOn();
  struct Case {
    const char* what;
    uint32_t offset, written, read;
  } cases[] = {
      {"FPGA version", 0x840020, 0, 0x6103020C},
      {"bank 0 version", 0x04, 0, 0xC1020100},
      // Bank 1 present, 10 per bank, 40 and 6: only bit 31 and bits 0-3 take writes.
      {"presence and terms", 0x84001C, 0xFFFFFFFF, 0x8000000Fu | 0x10 | 10u << 10 | 40u << 17 | 6u << 26},
      {"receiver term", 0x840010, 0xFFFFFFFF, 0xFFF00FFF | 25u << 12},
      {"context record", 0x880000 + 128 * 255 + 124, 0x12345678, 0x12345678},
      {"TCG memory", 0x97FFFC, 0xCAFEF00D, 0xCAFEF00D},
      {"bank 1 beam record", 0x200000 + 0x40000, 0x10001, 0x10001},
      {"bank 2 is absent", 0x400000, 0x10001, 0xFFFFFFFF},
      {"beyond the module", 0x980000, 1, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    Write(c.offset, c.written);
    EXPECT_EQ(Read(c.offset), c.read) << c.what;
  }
  EXPECT_EQ(Read(0x840020 + 2, 2), 0x6103u) << "a narrow read of the version";
  Write(0x80000C, 1);
  Write(0x80000C, 1);
  Write(0x80000C, 0);
  Write(0x80000C, 1);
  EXPECT_EQ(Module().ResetPulses(), 2u) << "rising edges only";
}

TEST_F(Array32ModuleTest, ProfileChoosesBanksAndVersions) {
  PowerOn("module.banks = 4\nmodule.fpga_version = 1234\n");
  EXPECT_EQ((Read(0x84001C) >> 4) & 7, 7u);
  Write(0x600000 + 0x100000, 0xA5A5A5A5);
  EXPECT_EQ(Read(0x700000), 0xA5A5A5A5u) << "window 4 lies in bank 3";
  EXPECT_EQ(Read(0x840020), 0x1234u);
}

TEST(Array32Identification, FourBoardRecordsOfKinds10And11) {
  auto profile = sim::BoardProfile::Parse("platform = Mainboard\nmodule = PhasedArray32\nmodule.variant = 3\n");
  ASSERT_TRUE(profile);
  std::string error;
  auto images = sim::BuildIdentificationImages(*profile, &error);
  ASSERT_TRUE(images) << error;
  const std::vector<uint8_t>& m = *images->module0;
  EXPECT_EQ(m[16] | m[17] << 8, 4);
  const uint8_t kinds[4] = {10, 11, 11, 11};
  for (size_t b = 0; b < 4; ++b) {
    size_t descriptor = 20 + 56 * b, record = 336 + 280 * b;
    EXPECT_EQ(m[descriptor], kinds[b]) << b;
    EXPECT_EQ(m[descriptor + 52] | m[descriptor + 53] << 8, static_cast<int>(record)) << b;
    EXPECT_EQ(m[record + 4] | m[record + 5] << 8, 280) << b;
    EXPECT_EQ(m[record] | m[record + 1] << 8, sim::IdentificationChecksum(&m[record + 2], 278)) << b;
  }
  EXPECT_EQ(m[58], 3) << "variant byte";
  EXPECT_EQ(m[0] | m[1] << 8, sim::IdentificationChecksum(&m[2], 334));
}

TEST(VoltageControl, TakesCode15WithAVoltageOnly) {
  sim::VoltageControl supply;
  uint32_t volts = 115;
  DWORD returned = 7;
  EXPECT_TRUE(supply.IoControl(15, &volts, 4, nullptr, 0, &returned));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(supply.IoControl(16, &volts, 4, nullptr, 0, &returned));
  EXPECT_FALSE(supply.IoControl(15, &volts, 2, nullptr, 0, &returned));
  EXPECT_FALSE(supply.IoControl(15, nullptr, 4, nullptr, 0, &returned));
  EXPECT_EQ(supply.Voltages(), std::vector<uint32_t>{115});
}

}  // namespace
