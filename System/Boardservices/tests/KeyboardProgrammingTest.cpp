#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Simulator/Mainboard/AvrIsp.h"
#include "Simulator/Mainboard/SpiMaster.h"
#include "System/Boardservices/CSPI.h"
#include "System/Boardservices/HexImage.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::ClockPump;
using testing_board::PoweredBoard;

struct Parsed {
  int result;
  uint16_t start;
  std::vector<uint8_t> data;
};

Parsed Parse(const std::string& text, uint32_t capacity = 64) {
  std::vector<uint8_t> buffer(capacity);
  uint16_t start = 0;
  uint32_t length = 0;
  int result = hexfile::ParseImage(text.data(), text.size(), buffer.data(), capacity, &start, &length);
  buffer.resize(length);
  return {result, start, buffer};
}

TEST(HexImage, RecordsAndTheirFaults) {
  const std::string kEnd = ":00000001FF\n";
  struct Case {
    const char* name;
    std::string text;
    uint32_t capacity;
    int result;
    uint16_t start;
    std::vector<uint8_t> data;
  } cases[] = {
      {"two records, odd length padded", ":0400000001020304F2\r\n:03000400AABBCCC8\r\n" + kEnd, 64, hexfile::eOk, 0,
       {1, 2, 3, 4, 0xAA, 0xBB, 0xCC, 0xFF}},
      {"start from the first record, later addresses ignored", ":0300200011223377\n:0400000001020304F2\n" + kEnd,
       64, hexfile::eOk, 0x20, {0x11, 0x22, 0x33, 1, 2, 3, 4, 0xFF}},
      {"only the end record", kEnd, 64, hexfile::eOk, 0, {}},
      {"text after the end record is not read", kEnd + "garbage", 64, hexfile::eOk, 0, {}},
      {"wrong checksum", ":0400000001020304F3\n" + kEnd, 64, hexfile::eBadContent, 0, {}},
      {"lower-case digit", ":03000400AABBCcC8\n" + kEnd, 64, hexfile::eBadContent, 4, {}},
      {"character between records", ":0400000001020304F2\n x" + kEnd, 64, hexfile::eBadContent, 0, {}},
      {"record cut short", ":04000000010203", 64, hexfile::eBadContent, 0, {}},
      {"no end record", ":0400000001020304F2\n", 64, hexfile::eTooLarge, 0, {}},
      {"empty text", "", 64, hexfile::eTooLarge, 0, {}},
      {"more data than the buffer", ":0400000001020304F2\n" + kEnd, 3, hexfile::eTooLarge, 0, {}},
      {"no room for the padding", ":03000400AABBCCC8\n" + kEnd, 3, hexfile::eTooLarge, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed = Parse(c.text, c.capacity);
    EXPECT_EQ(parsed.result, c.result);
    EXPECT_EQ(parsed.start, c.start);
    EXPECT_EQ(parsed.data, c.data);
  }
}

TEST(HexImage, DumpRecordsAndCells) {
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(hexfile::FormatRecord(0x0010, bytes, 16), ":10001000000102030405060708090A0B0C0D0E0F68\n");
  std::vector<uint8_t> ff(16, 0xFF);
  EXPECT_EQ(hexfile::FormatRecord(0x0FF0, ff.data(), 16), ":100FF000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\n");

  uint8_t cells[8];
  const uint8_t data[] = {1, 2, 3};
  ASSERT_TRUE(hexfile::LayCells(5, data, 3, cells, 8));
  EXPECT_EQ(std::vector<uint8_t>(cells, cells + 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}));
  EXPECT_FALSE(hexfile::LayCells(6, data, 3, cells, 8));
  EXPECT_FALSE(hexfile::LayCells(9, data, 0, cells, 8));
}

std::vector<DWORD> g_progress;
void RecordProgress(DWORD percent) { g_progress.push_back(percent); }

class KeyboardProgramming : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board.Powered());
    g_progress.clear();
  }
  sim::AvrIsp& Controller() { return board.Model().Keyboard().Isp(); }
  std::u16string WriteText(const std::string& name, const std::string& text) {
    std::ofstream(board.Root() + "/" + name, std::ios::binary) << text;
    std::u16string path = u"\\";
    for (char c : name) path += static_cast<char16_t>(c);
    return path;
  }
  std::string ReadText(const std::string& name) {
    std::ifstream in(board.Root() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // An image of `words` program words from byte address `start`, 16 bytes a record.
  static std::string Image(uint16_t start, const std::vector<uint8_t>& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 16) {
      size_t n = std::min<size_t>(16, bytes.size() - i);
      text += hexfile::FormatRecord(static_cast<uint16_t>(start + i), bytes.data() + i, n);
    }
    return text + ":00000001FF\n";
  }
  static std::vector<uint8_t> Pattern(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    return data;
  }

  platform::ManualClock clock;
  PoweredBoard board{""};
  ClockPump pump{clock, 100};
};

TEST_F(KeyboardProgramming, ProgramsAnImageAndReadsEveryPageBack) {
  // 300 words: two full pages and one of 44 words.
  std::vector<uint8_t> data = Pattern(600);
  auto path = WriteText("keyboard.hex", Image(0, data));
  CSPI spi;
  ASSERT_EQ(spi.ProgramMemory(CSPI::eProgramMemory, path.c_str(), RecordProgress), CSPI::eSuccess);
  for (uint32_t w = 0; w < 300; ++w) {
    ASSERT_EQ(Controller().FlashWord(w), data[2 * w] | data[2 * w + 1] << 8) << w;
  }
  EXPECT_EQ(Controller().FlashWord(300), 0xFFFF);
  EXPECT_EQ(Controller().ChipErases(), 1u);
  EXPECT_EQ(Controller().PageWrites(), 3u);  // no empty page after the last
  EXPECT_EQ(Controller().Eeprom(0), 25);
  EXPECT_EQ(Controller().Eeprom(2), 0);
  EXPECT_FALSE(Controller().ProgrammingMode());
  ASSERT_FALSE(g_progress.empty());
  EXPECT_EQ(g_progress.front(), 0u);
  EXPECT_EQ(g_progress.back(), 100u);
}

TEST_F(KeyboardProgramming, AnImageAwayFromAddressZeroLandsAtItsOwnWords) {
  // Byte address 0x100 is word 0x80: the second page.
  std::vector<uint8_t> data = Pattern(260);
  auto path = WriteText("keyboard.hex", Image(0x100, data));
  CSPI spi;
  ASSERT_EQ(spi.ProgramMemory(CSPI::eProgramMemory, path.c_str(), nullptr), CSPI::eSuccess);
  EXPECT_EQ(Controller().FlashWord(0x7F), 0xFFFF);
  EXPECT_EQ(Controller().FlashWord(0x80), data[0] | data[1] << 8);
  EXPECT_EQ(Controller().FlashWord(0x80 + 129), data[258] | data[259] << 8);
  EXPECT_EQ(Controller().PageWrites(), 2u);
}

TEST_F(KeyboardProgramming, AFailedPageAbortsTheProgramming) {
  struct Case {
    const char* name;
    bool refuse;  // else the page is taken but lost
    DWORD result;
  } cases[] = {{"refused", true, CSPI::eInstructionFailed}, {"lost", false, CSPI::eVerifyFailed}};
  auto path = WriteText("keyboard.hex", Image(0, Pattern(600)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned writes = Controller().PageWrites();
    if (c.refuse) {
      Controller().RefusePageWrite(2);
    } else {
      Controller().LosePageWrite(2);
    }
    CSPI spi;
    EXPECT_EQ(spi.ProgramMemory(CSPI::eProgramMemory, path.c_str(), nullptr), c.result);
    EXPECT_EQ(Controller().PageWrites() - writes, 2u);  // the third page is never written
    EXPECT_EQ(Controller().Eeprom(0), 0xFF);          // nor the end marks
    EXPECT_FALSE(Controller().ProgrammingMode());
  }
}

TEST_F(KeyboardProgramming, ImagesThatCannotBeProgrammed) {
  struct Case {
    const char* name;
    int memory;
    std::string text;  // empty: no file
    DWORD result;
  } cases[] = {
      {"no file", CSPI::eProgramMemory, "", CSPI::eFileError},
      {"bad checksum", CSPI::eProgramMemory, ":0400000001020304F3\n:00000001FF\n", CSPI::eBadImage},
      {"no end record", CSPI::eProgramMemory, ":0400000001020304F2\n", CSPI::eImageTooLarge},
      {"odd start", CSPI::eProgramMemory, ":020005000102F6\n:00000001FF\n", CSPI::eBadImage},
      {"past the EEPROM", CSPI::eEepromMemory, ":100FF800FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF9\n:00000001FF\n",
       CSPI::eImageTooLarge},
      {"unknown memory", 3, ":00000001FF\n", CSPI::eBadMemoryType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = c.text.empty() ? std::u16string(u"\\missing.hex") : WriteText("bad.hex", c.text);
    CSPI spi;
    EXPECT_EQ(spi.ProgramMemory(c.memory, path.c_str(), nullptr), c.result);
    EXPECT_EQ(Controller().ChipErases(), 0u);
    EXPECT_FALSE(Controller().ProgrammingMode());
  }
}

TEST_F(KeyboardProgramming, ADeadMasterIsReportedNotWaitedForEver) {
  board.Model().Spi().SetStalled(true);
  auto path = WriteText("keyboard.hex", Image(0, Pattern(4)));
  CSPI spi;
  EXPECT_EQ(spi.ProgramMemory(CSPI::eProgramMemory, path.c_str(), nullptr), CSPI::eNoProgrammingMode);
  EXPECT_EQ(spi.ReadMemory(CSPI::eEepromMemory, u"\\dump.hex", nullptr), CSPI::eNoProgrammingMode);
  EXPECT_EQ(Controller().ChipErases(), 0u);
}

TEST_F(KeyboardProgramming, AByteTooManyFailsTheInstruction) {
  CSPI spi;
  ASSERT_TRUE(spi.Initialization());
  WORD word = 0;
  EXPECT_TRUE(spi.ReadProgramMemory(0, word));
  board.Model().Spi().InjectReceived(0x55);
  EXPECT_FALSE(spi.ProgrammingEnable());
  EXPECT_TRUE(spi.ProgrammingEnable());  // the queue was drained
  spi.Termination();
}

TEST_F(KeyboardProgramming, EepromDumpAndReprogrammingWithoutErase) {
  for (uint32_t a = 0; a < 4096; ++a) Controller().SetEeprom(a, static_cast<uint8_t>(a ^ (a >> 8)));
  Controller().SetEeprom(0x10, 0);
  CSPI spi;
  ASSERT_EQ(spi.ReadMemory(CSPI::eEepromMemory, u"\\dump.hex", RecordProgress), CSPI::eSuccess);
  std::string dump = ReadText("dump.hex");
  ASSERT_EQ(dump.size(), 256u * 44);
  EXPECT_EQ(dump.substr(0, 44), ":10000000000102030405060708090A0B0C0D0E0F78\n");
  EXPECT_EQ(dump.substr(44, 44), ":10001000001112131415161718191A1B1C1D1E1F78\n");
  EXPECT_EQ(dump.substr(255 * 44), ":100FF000FFFEFDFCFBFAF9F8F7F6F5F4F3F2F1F079\n");
  EXPECT_EQ(g_progress.back(), 100u);
  EXPECT_FALSE(Controller().ProgrammingMode());

  // Programming the EEPROM from an image keeps the program memory.
  std::vector<uint8_t> program = Pattern(8);
  ASSERT_EQ(spi.ProgramMemory(CSPI::eProgramMemory, WriteText("program.hex", Image(0, program)).c_str(), nullptr),
            CSPI::eSuccess);
  unsigned erases = Controller().ChipErases();
  auto image = WriteText("eeprom.hex", ":02010000C33CFE\n:00000001FF\n");
  ASSERT_EQ(spi.ProgramMemory(CSPI::eEepromMemory, image.c_str(), nullptr), CSPI::eSuccess);
  EXPECT_EQ(Controller().ChipErases(), erases);
  EXPECT_EQ(Controller().FlashWord(0), program[0] | program[1] << 8);
  EXPECT_EQ(Controller().Eeprom(0x100), 0xC3);
  EXPECT_EQ(Controller().Eeprom(0x101), 0x3C);
  EXPECT_EQ(Controller().Eeprom(0), 0xFF);
  EXPECT_EQ(Controller().Eeprom(0xFFF), 0xFF);
}

TEST_F(KeyboardProgramming, FusesAndSingleCells) {
  CSPI spi;
  ASSERT_TRUE(spi.Initialization());
  EXPECT_TRUE(spi.WriteFuseBits(0xFD, 0xD8, 0xEF));
  BYTE extended = 0, high = 0, low = 0;
  EXPECT_TRUE(spi.ReadFuseBits(extended, high, low));
  EXPECT_EQ(extended, 0xFD);
  EXPECT_EQ(high, 0xD8);
  EXPECT_EQ(low, 0xEF);
  EXPECT_TRUE(spi.WriteEepromMemory(0x123, 0x42));
  BYTE cell = 0;
  EXPECT_TRUE(spi.ReadEepromMemory(0x123, cell));
  EXPECT_EQ(cell, 0x42);
  spi.Termination();
  EXPECT_FALSE(Controller().ProgrammingMode());
  // Out of programming mode nothing is answered.
  EXPECT_FALSE(spi.ReadEepromMemory(0x123, cell));
}

}  // namespace
