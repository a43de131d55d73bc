/*
 * Checks the memory window against the registers of a simulated phased-array module on a powered
 * board. The tests map the module's register page, read and write at and beyond its edges, and
 * compare dump files byte for byte. The window is process-wide, so the fixture unmaps it after
 * each test to keep one test's mapping out of the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Memport/Memport.h"

namespace {

using testing_board::PoweredBoard;

// The module's register window: the phased-array module's identification word at 0x2000.
constexpr DWORD kModuleRegisters = 0xD1000000;

class Memport : public ::testing::Test {
 protected:
  // Runs before the board member is destroyed. A test that has already unmapped is no problem: the
  // second call just reports that nothing is mapped.
  void TearDown() override { UnmapRegisters(); }
  std::string ReadText(const std::string& name) {
    // Binary mode keeps the line ends as written. A file that does not exist reads as an empty
    // string.
    std::ifstream in(board.Root() + "/Temp/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  PoweredBoard board{"module = PhasedArray16x128"};
};

TEST_F(Memport, EveryAccessStaysInsideTheWindow) {
  EXPECT_EQ(UnmapRegisters(), 0xFFFFFFFFu);
  DWORD word = 0;
  EXPECT_EQ(ReadMem(0, &word), 0);  // nothing mapped
  EXPECT_EQ(WriteMem(0, word), 0);

  ASSERT_EQ(MapRegisters(kModuleRegisters + 0x2000, 0x100), 0u);
  struct Case {
    DWORD offset;
    unsigned width;
    // Each width is tried at the last offset that fits and one past it: 0xFC + 4 is 0x100, the
    // window's size, while 0xFD + 4 is 0x101.
    int expected;
  } cases[] = {{0xFC, 4, 1}, {0xFD, 4, 0}, {0xFE, 2, 1}, {0xFF, 2, 0}, {0xFF, 1, 1}, {0x100, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " width " + std::to_string(c.width));
    BYTE b = 0;
    WORD w = 0;
    DWORD d = 0;
    int read = c.width == 1 ? ReadMem(c.offset, &b) : c.width == 2 ? ReadMem(c.offset, &w) : ReadMem(c.offset, &d);
    // Writes back the value just read at the same offset and width.
    int written = c.width == 1 ? WriteMem(c.offset, b) : c.width == 2 ? WriteMem(c.offset, w) : WriteMem(c.offset, d);
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(written, c.expected);
  }
  ASSERT_EQ(ReadMem(0, &word), 1);
  EXPECT_EQ(word, sim::PhasedArrayModule::kIdentification);
  ASSERT_EQ(WriteMem(0x10, static_cast<DWORD>(0x12345678)), 1);
  WORD half = 0;
  // Little-endian order puts the upper half of 0x12345678 two bytes up, so offset 0x12 holds
  // 0x1234.
  ASSERT_EQ(ReadMem(0x12, &half), 1);
  EXPECT_EQ(half, 0x1234);
  EXPECT_EQ(UnmapRegisters(), 0u);
  EXPECT_EQ(ReadMem(0, &word), 0);
}

TEST_F(Memport, AFailedMappingLeavesNoWindow) {
  ASSERT_EQ(MapRegisters(kModuleRegisters, 0x100), 0u);
  // The address is a multiple of 256 and passes that check, but 0x200 bytes from it run past the
  // 32-bit address range, so the mapping itself refuses.
  EXPECT_EQ(MapRegisters(0xFFFFFF00, 0x200), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD word = 0;
  EXPECT_EQ(ReadMem(0, &word), 0);
  EXPECT_EQ(UnmapRegisters(), 0xFFFFFFFFu);
}

TEST_F(Memport, DumpsTheRangeAndReadsAFifoPort) {
  ASSERT_EQ(MapRegisters(kModuleRegisters + 0x2000, 0x100), 0u);
  // Fills 20 bytes with their own index: the fifth word is 0x03020100 + 4 * 0x04040404 =
  // 0x13121110, stored as 10 11 12 13.
  for (DWORD i = 0; i < 5; ++i) WriteMem(0x40 + 4 * i, static_cast<DWORD>(0x03020100 + 0x04040404 * i));
  BYTE* pointer = nullptr;
  // No path, no trace: only the pointer.
  EXPECT_EQ(DumpMem(nullptr, 0, 0x40, 20, &pointer), 1);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer[17], 17);
  EXPECT_EQ(DumpMem(u"\\Temp\\dump.txt", 0, 0x40, 20, &pointer), 1);
  EXPECT_EQ(ReadText("dump.txt"),
            " 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n 10 11 12 13\n");
  // 0xF0 + 0x11 is 0x101, one byte past the window.
  EXPECT_EQ(DumpMem(nullptr, 0, 0xF0, 0x11, &pointer), 0);
  // The range is valid here; the result is 0 because the file cannot be created.
  EXPECT_EQ(DumpMem(u"\\Nowhere\\dump.txt", 0, 0x40, 4, &pointer), 0);

  DWORD words[3] = {};
  EXPECT_EQ(DumpFIFO(u"\\Temp\\fifo.txt", 0, 0x40, 3, words), 1);
  EXPECT_EQ(words[0], 0x03020100u);
  EXPECT_EQ(words[2], 0x03020100u);  // a register, not a FIFO: the same word each time
  EXPECT_EQ(ReadText("fifo.txt"), " 00 01 02 03 00 01 02 03 00 01 02 03\n");
  // One word at 0xFE would end at 0x102, so the port itself does not fit.
  EXPECT_EQ(DumpFIFO(nullptr, 0, 0xFE, 1, words), 0);
}

}  // namespace
