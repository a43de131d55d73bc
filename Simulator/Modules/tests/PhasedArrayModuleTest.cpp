/*
 * Drives the simulated phased-array module from the bus side: the tests read and write its windows
 * through the board's memory and configuration calls, then look inside it through FindModel. The
 * fixture powers on a new board for each of its tests, so registers and gain tables start afresh.
 * One test stands apart, building its own board on an empty platform and expecting power-on to
 * fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kRegisters = 0xD1000000;
constexpr uint32_t kMemory = 0xD2000000;

class PhasedArrayModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root, "module = PhasedArray16x128\n");
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
  }
  uint32_t Config(unsigned offset, unsigned width = 4) { return board->ReadConfig(0, 12, 0, offset, width); }

  // Declared before the board so that it outlives it: members are destroyed in reverse order, and
  // the board is built from this folder.
  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
};

TEST(PhasedArrayModule, NeedsTheMainBoardItPlugsInto) {
  platform::TemporaryRoot root;
  static sim::ModelRegistration platform("EmptyPlatform", [](sim::LocalBoard&) {
    return std::make_unique<sim::DeviceModel>();
  });
  std::string path = root.path() + "/profile.txt";
  std::ofstream(path) << "platform = EmptyPlatform\nmodule = PhasedArray16x128\n";
  sim::LocalBoard board(path);
  EXPECT_FALSE(board.PowerOn());
}

TEST_F(PhasedArrayModuleTest, RegisterWindowVersionWordsAndConfigurationWindow) {
  // Narrow reads take their bytes out of the aligned word: two bytes at 0x2022 are the upper half
  // of 0xC1020300, so 0xC102, and the byte at 0x80004D is bits 8 to 15 of 0xE1010201, so 0x02.
  struct Case {
    uint32_t address;
    unsigned width;
    uint32_t value;
  } reads[] = {
      {kRegisters + 0x2020, 4, 0xC1020300},   {kRegisters + 0x2022, 2, 0xC102},
      {kRegisters + 0x800000, 4, 0x2},        {kRegisters + 0x80004C, 4, 0xE1010201},
      {kRegisters + 0xD800, 4, 0xFFFFFFFF},   {kRegisters + 0x80004D, 1, 0x02},
  };
  for (const Case& c : reads) EXPECT_EQ(board->ReadMemory(c.address, c.width), c.value) << std::hex << c.address;

  board->WriteMemory(kRegisters + 0x2020, 4, 0);
  EXPECT_EQ(board->ReadMemory(kRegisters + 0x2020, 4), 0xC1020300u) << "the version is read-only";
  board->WriteMemory(kRegisters + 0x4000, 4, 0x11223344);
  board->WriteMemory(kRegisters + 0x4001, 1, 0xAA);
  EXPECT_EQ(board->ReadMemory(kRegisters + 0x4000, 4), 0x1122AA44u);
  EXPECT_EQ(board->FindModel<sim::PhasedArrayModule>()->RegisterWord(0x4000), 0x1122AA44u);
  board->WriteMemory(kRegisters + 0x80000C, 4, 0x20);
  EXPECT_EQ(board->ReadMemory(kRegisters + 0x80000C, 4), 0x20u);
}

TEST_F(PhasedArrayModuleTest, WindowsFollowTheBarsAndTheDecodeBit) {
  board->WriteMemory(kRegisters + 0x100, 4, 0x1234);
  // Offset 0x14 is BAR 1. The word written at the old base turns up at the new one because the
  // module, not the address, holds the contents.
  board->WriteConfig(0, 12, 0, 0x14, 4, 0xC0000000);
  EXPECT_EQ(board->ReadMemory(kRegisters + 0x100, 4), 0xFFFFFFFFu);
  EXPECT_EQ(board->ReadMemory(0xC0000100, 4), 0x1234u);
  EXPECT_EQ(board->ReadMemory(0xC080004C, 4), 0xE1010201u);
  // Clearing the command register turns memory decoding off, which takes both windows away at
  // once.
  board->WriteConfig(0, 12, 0, 0x04, 2, 0);
  EXPECT_EQ(board->ReadMemory(0xC0000100, 4), 0xFFFFFFFFu);
  EXPECT_EQ(board->ReadMemory(kMemory, 4), 0xFFFFFFFFu);
}

TEST_F(PhasedArrayModuleTest, TheGainPortFillsTablesTwoEntriesPerWrite) {
  // The bits of 0xFC00FC00 lie above the two 10-bit entries and must be dropped. 511 writes give
  // 1022 entries, two short of a table; the next write completes it.
  for (uint32_t i = 0; i < 511; ++i)
    board->WriteMemory(kMemory + 0x80000, 4, (2 * i) | (2 * i + 1) << 16 | 0xFC00FC00);
  EXPECT_TRUE(board->FindModel<sim::PhasedArrayModule>()->GainTables().empty());
  board->WriteMemory(kMemory + 0x80000, 4, 1022 | 1023u << 16);
  auto tables = board->FindModel<sim::PhasedArrayModule>()->GainTables();
  ASSERT_EQ(tables.size(), 1u);
  for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(tables[0][i], i) << i;
  // Elsewhere the window is memory.
  board->WriteMemory(kMemory + 0x40000, 2, 0xBEEF);
  EXPECT_EQ(board->ReadMemory(kMemory + 0x40000, 2), 0xBEEFu);
}

// A setup pushed again and again rewrites its tables; the module keeps the latest ones only.
TEST_F(PhasedArrayModuleTest, RepeatedTcgPassesKeepTheLatestTablesOnly) {
  auto* module = board->FindModel<sim::PhasedArrayModule>();
  // 3 * 200 makes 600 tables, fewer than 1024, so a table's number fits a 10-bit entry and
  // identifies it.
  const uint32_t passes = 3, perPass = 200;
  for (uint32_t table = 0; table < passes * perPass; ++table)
    for (uint32_t i = 0; i < 512; ++i) board->WriteMemory(kMemory + 0x80000, 4, table % 1024 | (table % 1024) << 16);
  auto tables = module->GainTables();
  ASSERT_EQ(tables.size(), sim::PhasedArrayModule::kGainTablesKept);
  // Oldest first, ending with the last table written.
  EXPECT_EQ(tables.back()[0], passes * perPass - 1);
  EXPECT_EQ(tables.front()[1023], passes * perPass - sim::PhasedArrayModule::kGainTablesKept);
}

}  // namespace
