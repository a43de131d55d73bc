#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Modules/OneWireMaster.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kMaster = 0xD1800050;
constexpr uint32_t kSend = 1u << 16, kReceive = 1u << 17, kReset = 1u << 18;

class OneWireMasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root, "module = PhasedArray16x128\nonewire.probe = plugged\n");
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
  }
  uint32_t Register() { return board->ReadMemory(kMaster, 4); }
  void Start(uint32_t bits) { board->WriteMemory(kMaster, 4, Register() | bits); }
  uint8_t ReceiveByte() {
    Start(kReceive);
    return static_cast<uint8_t>(Register() >> 8);
  }
  void SendByte(uint8_t byte) {
    board->WriteMemory(kMaster, 4, (Register() & ~0xFFu) | byte);
    Start(kSend);
  }

  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
};

TEST_F(OneWireMasterTest, StartBitsClearThemselvesAndDoneAndPresenceAreReadOnly) {
  EXPECT_EQ(Register(), 0u);
  Start(kReset);
  EXPECT_EQ(Register(), sim::OneWireMaster::kDone | sim::OneWireMaster::kPresence);
  board->WriteMemory(kMaster, 4, 0);
  EXPECT_EQ(Register(), sim::OneWireMaster::kDone | sim::OneWireMaster::kPresence);
  // The mode bit is a plain bit of the register.
  board->WriteMemory(kMaster, 4, 1u << 19);
  EXPECT_EQ(Register() & (1u << 19), 1u << 19);

  ASSERT_TRUE(board->Controls().Set("onewire.hang", "1"));
  Start(kReceive);
  EXPECT_EQ(Register() & sim::OneWireMaster::kDone, 0u);
}

TEST_F(OneWireMasterTest, ReadRomAndReadMemoryFollowTheirCommands) {
  ASSERT_TRUE(board->Controls().Set("onewire.memory", "A0A1A2"));
  Start(kReset);
  SendByte(0x33);
  const uint8_t expected[8] = {0x2D, 0x51, 0x7E, 0x09, 0x30, 0x00, 0x00, 0x4C};
  for (uint8_t byte : expected) EXPECT_EQ(ReceiveByte(), byte);
  // A function command may follow the ROM id directly.
  SendByte(0xF0);
  SendByte(0x01);
  SendByte(0x00);
  EXPECT_EQ(ReceiveByte(), 0xA1);
  EXPECT_EQ(ReceiveByte(), 0xA2);
  // An unknown ROM command leaves the device silent until the next reset.
  Start(kReset);
  SendByte(0x55);
  SendByte(0xF0);
  EXPECT_EQ(ReceiveByte(), 0xFF);
  ASSERT_TRUE(board->Controls().Set("onewire.probe", "0"));
  Start(kReset);
  EXPECT_EQ(Register() & sim::OneWireMaster::kPresence, 0u);
}

// Writing goes through the scratchpad: the data stops at the end of the page, the read-back shows
// the target, the ending offset and the bytes, and only a copy with that very authorisation
// reaches the memory.
TEST_F(OneWireMasterTest, TheScratchpadWritesAPageOnlyOnAnAuthorisedCopy) {
  auto command = [&](std::initializer_list<uint8_t> bytes) {
    Start(kReset);
    SendByte(0xCC);
    for (uint8_t byte : bytes) SendByte(byte);
  };
  // Offset 0x1D of page 0x20: three bytes fit, the fourth is past the page.
  command({0x0F, 0x3D, 0x00, 0x11, 0x22, 0x33, 0x44});
  command({0xAA});
  const uint8_t readBack[] = {0x3D, 0x00, 0x1F, 0x11, 0x22, 0x33, 0xFF};
  for (uint8_t byte : readBack) EXPECT_EQ(ReceiveByte(), byte);

  auto memory = [&](uint8_t address, int count) {
    command({0xF0, address, 0x00});
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(ReceiveByte());
    return bytes;
  };
  command({0x55, 0x3D, 0x00, 0x1E});  // not the ending offset the scratchpad gave
  EXPECT_EQ(ReceiveByte(), 0xFF);
  EXPECT_EQ(memory(0x3C, 5), std::string(5, '\xFF'));

  command({0x55, 0x3D, 0x00, 0x1F});
  EXPECT_EQ(ReceiveByte(), 0xAA);
  EXPECT_EQ(memory(0x3C, 5), std::string("\xFF\x11\x22\x33\xFF", 5));
  // The ending offset byte now tells that the copy was made, until the next write.
  command({0xAA});
  for (uint8_t byte : {0x3D, 0x00, 0x9F}) EXPECT_EQ(ReceiveByte(), byte);
  command({0x0F, 0x40, 0x00, 0x5A});
  command({0xAA});
  for (uint8_t byte : {0x40, 0x00, 0x00, 0x5A}) EXPECT_EQ(ReceiveByte(), byte);
  // A write-protected memory takes the copy and keeps what it holds.
  ASSERT_TRUE(board->Controls().Set("onewire.protected", "1"));
  command({0x55, 0x40, 0x00, 0x00});
  EXPECT_EQ(ReceiveByte(), 0xAA);
  EXPECT_EQ(memory(0x40, 1), "\xFF");
}

// A probe still settling: the first resets find nobody, then it answers and its id reads whole.
TEST_F(OneWireMasterTest, UnansweredResetsFindNoPresenceUntilTheirCountIsSpent) {
  ASSERT_TRUE(board->Controls().Set("onewire.unanswered", "2"));
  for (int reset = 0; reset < 2; ++reset) {
    Start(kReset);
    EXPECT_EQ(Register() & sim::OneWireMaster::kPresence, 0u) << "reset " << reset;
    SendByte(0x33);
    EXPECT_EQ(ReceiveByte(), 0xFF) << "nobody drives the bus";
  }
  EXPECT_EQ(board->Controls().Get("onewire.unanswered").value(), "0");
  Start(kReset);
  EXPECT_EQ(Register() & sim::OneWireMaster::kPresence, sim::OneWireMaster::kPresence);
  SendByte(0x33);
  EXPECT_EQ(ReceiveByte(), 0x2D) << "the family code comes first";
  // Without a probe the count is not spent.
  ASSERT_TRUE(board->Controls().Set("onewire.probe", "0"));
  ASSERT_TRUE(board->Controls().Set("onewire.unanswered", "1"));
  Start(kReset);
  ASSERT_TRUE(board->Controls().Set("onewire.probe", "1"));
  Start(kReset);
  EXPECT_EQ(Register() & sim::OneWireMaster::kPresence, 0u);
}

TEST_F(OneWireMasterTest, ControlsRefuseWhatTheyCannotTake) {
  struct Case {
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {{"onewire.probe", "yes", "onewire.probe takes 0 or 1"},
               {"onewire.rom", "2D51", "onewire.rom takes 14 hex digits, or 16 with the CRC"},
               {"onewire.rom", "2D517E09300G00", "onewire.rom takes 14 hex digits, or 16 with the CRC"},
               {"onewire.rom", "2D517E093000004C00", "onewire.rom takes 14 hex digits, or 16 with the CRC"},
               {"onewire.rom", "2D517E093000004D", "onewire.rom: the CRC byte is 4C, not 4D"},
               {"onewire.memory", "ABC", "onewire.memory takes up to 1024 hex bytes"},
               {"onewire.hang", "2", "onewire.hang takes 0 or 1"},
               {"onewire.unanswered", "-1", "onewire.unanswered takes a count from 0 to 1000"},
               {"onewire.unanswered", "1001", "onewire.unanswered takes a count from 0 to 1000"},
               {"onewire.unanswered", "2x", "onewire.unanswered takes a count from 0 to 1000"},
               {"rtc.extended", "0", nullptr}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(board->Controls().Set(c.name, c.value, &error)) << c.name << " " << c.value;
    if (c.message) {
      EXPECT_EQ(error, c.message) << c.name << " " << c.value;
    }
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_EQ(board->Controls().Get("onewire.rom").value(), "2D517E093000004C");
}

TEST_F(OneWireMasterTest, RomTakesBackWhatItShows) {
  // The textbook 1-Wire example: serial 02 1C B8 01 00 00 00, CRC A2.
  ASSERT_TRUE(board->Controls().Set("onewire.rom", "021CB801000000"));
  EXPECT_EQ(board->Controls().Get("onewire.rom").value(), "021CB801000000A2");
  std::string error;
  ASSERT_TRUE(board->Controls().Set("onewire.rom", "2D517E093000004C", &error)) << error;
  EXPECT_EQ(board->Controls().Get("onewire.rom").value(), "2D517E093000004C");
  ASSERT_TRUE(board->Controls().Set("onewire.rom", "021cb801000000a2", &error)) << error;
  EXPECT_EQ(board->Controls().Get("onewire.rom").value(), "021CB801000000A2");
}

TEST(RtcExtendedRam, CellsLiveInTheBoardFolderAcrossBoards) {
  platform::TemporaryRoot root;
  std::string path = root.path() + "/profile.txt";
  std::ofstream(path) << "platform = Mainboard\n";
  {
    sim::LocalBoard board(path);
    ASSERT_TRUE(board.PowerOn());
    board.WritePort(0x72, 1, 5);
    board.WritePort(0x73, 1, 0x42);
    board.WritePort(0x72, 1, 127);
    board.WritePort(0x73, 1, 0x7F);
    ASSERT_TRUE(board.Controls().Set("rtc.extended", "0102"));
    board.PowerOff();
  }
  sim::LocalBoard again(path);
  ASSERT_TRUE(again.PowerOn());
  std::string cells = again.Controls().Get("rtc.extended").value();
  EXPECT_EQ(cells.substr(0, 12), "010200000042");
  EXPECT_EQ(cells.substr(254), "7F");
  again.WritePort(0x72, 1, 5);
  EXPECT_EQ(again.ReadPort(0x73, 1), 0x42u);
  EXPECT_EQ(again.ReadPort(0x72, 1), 5u);
}

}  // namespace
