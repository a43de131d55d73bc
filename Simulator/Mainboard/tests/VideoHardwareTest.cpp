// The main board's display path: graphics memory on the companion's video function, the display
// controller behind its unlock register, the video processor's palette and the input port's
// capture of fields on the kernel clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Mainboard/VideoHardware.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kController = 0x40008000;

class VideoHardwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    memory = board->ReadConfig(0, 18, 4, 0x10, 4);
    processor = board->ReadConfig(0, 18, 4, 0x14, 4);
    port = board->ReadConfig(0, 18, 4, 0x18, 4);
  }
  sim::VideoHardware& Video() { return board->FindModel<sim::Mainboard>()->Video(); }

  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
  uint32_t memory = 0, processor = 0, port = 0;
};

TEST_F(VideoHardwareTest, GraphicsMemoryIsPlainMemoryThatFollowsItsBar) {
  EXPECT_EQ(memory, 0x40800000u);
  board->WriteMemory(memory + 0x315000, 2, 0xABCD);
  EXPECT_EQ(Video().GraphicsMemory()->Data()[0x315000], 0xCD);
  sim::RamView view = board->FindRam(memory, 4u << 20);
  ASSERT_TRUE(view);
  EXPECT_EQ(view.Data(), Video().GraphicsMemory()->Data());
  // Moved, it keeps what it holds.
  board->WriteConfig(0, 18, 4, 0x10, 4, 0x50000000);
  EXPECT_EQ(board->ReadMemory(memory + 0x315000, 2), 0xFFFFu);
  EXPECT_EQ(board->ReadMemory(0x50315000, 2), 0xABCDu);
}

TEST_F(VideoHardwareTest, DisplayControllerRegisters) {
  struct Case {
    const char* name;
    uint32_t unlock, offset, written, readBack;
  } cases[] = {
      {"locked: the buffer offset stays", 0, 0x320, 0x315000, 0},
      {"unlocked", 0x4758, 0x320, 0x315000, 0x315000},
      {"timing is the display's own", 0x4758, 0x330, 0, (1056u << 16) | 799},
      {"the sync end too", 0x4758, 0x348, 0, (605u << 16) | 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board->WriteMemory(kController + 0x300, 4, 0x4758);
    board->WriteMemory(kController + 0x320, 4, 0);
    board->WriteMemory(kController + 0x300, 4, c.unlock);
    board->WriteMemory(kController + c.offset, 4, c.written);
    EXPECT_EQ(board->ReadMemory(kController + c.offset, 4), c.readBack);
  }
}

TEST_F(VideoHardwareTest, PaletteIndexMovesOn) {
  board->WriteMemory(processor + 0x1C, 1, 0x10);
  board->WriteMemory(processor + 0x20, 4, 0x11223300);
  board->WriteMemory(processor + 0x20, 4, 0x44556600);
  EXPECT_EQ(Video().PaletteEntry(0x10), 0x11223300u);
  EXPECT_EQ(Video().PaletteEntry(0x11), 0x44556600u);
  EXPECT_EQ(board->ReadMemory(processor + 0x1C, 1), 0x12u);
}

TEST_F(VideoHardwareTest, CaptureStatusTogglesEachField) {
  platform::ManualClock clock;
  const uint32_t status = port + 8;
  EXPECT_EQ(board->ReadMemory(status, 4) & 0x100, 0u);
  board->WriteMemory(port + 32, 4, memory + 0x300000);
  board->WriteMemory(port + 4, 4, 0x100);  // capture on
  struct Step {
    uint64_t milliseconds;
    uint32_t bit;
  } steps[] = {{0, 0}, {16, 0}, {17, 0x100}, {33, 0x100}, {34, 0}};
  for (const Step& s : steps) {
    clock.Set(s.milliseconds);
    EXPECT_EQ(board->ReadMemory(status, 4) & 0x100, s.bit) << s.milliseconds << " ms";
  }
  EXPECT_EQ(Video().CapturedFields(), 3u);
  // The field lies from the storage address on, one line of 720 pixels after another, the last
  // of its 480 lines ending 480 x 1440 bytes on.
  const uint8_t* area = Video().GraphicsMemory()->Data() + 0x300000;
  EXPECT_EQ(std::memcmp(area, area + 1440 * 479, 1440), 0);
  uint32_t after = 0;
  std::memcpy(&after, area + 1440 * 480, 4);
  EXPECT_EQ(after, 0u) << "nothing written past the field";
  uint32_t first;
  std::memcpy(&first, area, 4);
  EXPECT_EQ(first, sim::video::TestPatternWord(0, 0, 34000 / 16683));
  EXPECT_EQ(std::memcmp(area, area + 1440, 1440), 0);

  // Storage outside graphics memory captures nowhere.
  board->WriteMemory(port + 32, 4, 0x10000000);
  clock.Set(60);
  board->ReadMemory(status, 4);
  EXPECT_EQ(Video().CapturedFields(), 3u);
}

// The overlay shows what the port captured: a look at the video processor, as the screen's
// composition takes one on every refresh, takes the field that is due on the field clock though
// no program touches the port.
TEST_F(VideoHardwareTest, TheOverlaysLookTakesTheDueField) {
  platform::ManualClock clock;
  board->WriteMemory(port + 32, 4, memory + 0x300000);
  board->WriteMemory(port + 4, 4, 0x100);  // capture on: the field of 0 ms is taken
  struct Step {
    uint64_t milliseconds;
    uint64_t fields;  // captured since power-on after the look
  } steps[] = {{10, 1}, {16, 1}, {17, 2}, {40, 3}, {40, 3}, {100, 4}};
  for (const Step& s : steps) {
    clock.Set(s.milliseconds);
    board->ReadMemory(processor + 0x00, 4);
    EXPECT_EQ(Video().CapturedFields(), s.fields) << s.milliseconds << " ms";
  }
  uint32_t first;
  std::memcpy(&first, Video().GraphicsMemory()->Data() + 0x300000, 4);
  EXPECT_EQ(first, sim::video::TestPatternWord(0, 0, 100000 / 16683));
  // Capture off: the looks take nothing.
  board->WriteMemory(port + 4, 4, 0);
  clock.Set(200);
  board->ReadMemory(processor + 0x00, 4);
  EXPECT_EQ(Video().CapturedFields(), 4u);
}

}  // namespace
