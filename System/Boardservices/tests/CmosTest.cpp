#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/CCmos.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

void PutCell(unsigned cell, BYTE value) {
  CSystemUtil::IOWrite(0x72, static_cast<BYTE>(cell));
  CSystemUtil::IOWrite(0x73, value);
}

BYTE GetCell(unsigned cell) {
  CSystemUtil::IOWrite(0x72, static_cast<BYTE>(cell));
  return CSystemUtil::IOReadByte(0x73);
}

class CmosBlock : public ::testing::Test {
 protected:
  PoweredBoard board{""};
  CCmos cmos;
};

TEST_F(CmosBlock, AWrittenBlockHasAnExactLayoutAndSurvivesARestart) {
  cmos_ConfigParams block{};
  block.startupFlags = 0x00020000;
  block.optionFlags = 0x03;
  ASSERT_EQ(cmos.Write(&block), 0);
  // Checksum: bytes 1..27 hold 28, 3, 0x02 and 0x03; their folded sum is 0x24, inverted 0xDB.
  const BYTE expected[28] = {0xDB, 28, 3, 0, 0, 0, 0, 0, 0x00, 0x00, 0x02, 0x00, 0, 0,
                             0,    0,  0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (unsigned cell = 0; cell < 28; ++cell) EXPECT_EQ(GetCell(cell), expected[cell]) << cell;

  board.Board().PowerOff();
  std::string error;
  ASSERT_TRUE(board.Board().PowerOn(&error)) << error;
  cmos_ConfigParams back{};
  EXPECT_EQ(cmos.Read(&back), CCmos::eSuccess);
  EXPECT_EQ(std::memcmp(&back, expected, sizeof back), 0);
  EXPECT_EQ(back.startupFlags, 0x00020000u);
}

TEST_F(CmosBlock, EveryChangedByteFailsTheChecksum) {
  cmos_ConfigParams block{};
  block.optionFlags = 0x01;
  cmos.Write(&block);
  for (unsigned cell = 0; cell < 28; ++cell) {
    BYTE saved = GetCell(cell);
    PutCell(cell, static_cast<BYTE>(saved ^ 0x10));
    cmos_ConfigParams read{};
    EXPECT_EQ(cmos.Read(&read), CCmos::eChecksum) << cell;
    PutCell(cell, saved);
  }
  EXPECT_EQ(cmos.Read(), CCmos::eSuccess);
  EXPECT_EQ(cmos.Params().optionFlags, 0x01);
}

TEST_F(CmosBlock, ReadingChecksTheLengthTheBlockGives) {
  struct Case {
    const char* what;
    std::vector<BYTE> cells;  // from cell 0; a checksum of 0 is computed over the length given
    bool fixChecksum;
    int result;
    BYTE optionFlags;
  } cases[] = {
      {"a wiped bank", {}, false, CCmos::eChecksum, 0},
      {"a length above 128", {0, 129, 3}, true, CCmos::eChecksum, 0},
      {"version 2 loses the battery flag", {0, 28, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02}, true, CCmos::eSuccess, 0},
      {"version 3 keeps it", {0, 28, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02}, true, CCmos::eSuccess, 0x02},
      {"a short block of 20", {0, 20, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, true, CCmos::eSuccess, 0x01},
  };
  for (const Case& c : cases) {
    cmos.ResetCMOS();
    std::vector<BYTE> cells = c.cells;
    if (c.fixChecksum && cells[1] <= 128) {
      cells.resize(std::max<size_t>(cells.size(), cells[1]));
      unsigned sum = 0;
      for (size_t i = 1; i < cells[1]; ++i) {
        sum += cells[i];
        if (sum > 0xFF) sum = (sum & 0xFF) + 1;
      }
      cells[0] = static_cast<BYTE>(~sum);
    }
    for (unsigned i = 0; i < cells.size(); ++i) PutCell(i, cells[i]);
    cmos_ConfigParams block{};
    EXPECT_EQ(cmos.Read(&block), c.result) << c.what;
    EXPECT_EQ(block.optionFlags, c.optionFlags) << c.what;
  }
}

TEST_F(CmosBlock, ALongerBlockIsFoldedWholeAndOnlyItsHeadReturned) {
  std::vector<BYTE> cells(40, 0);
  cells[1] = 40;
  cells[2] = 3;
  cells[18] = 0x01;
  cells[39] = 0x77;  // beyond the 28 bytes we know, still under the checksum
  unsigned sum = 0;
  for (size_t i = 1; i < cells.size(); ++i) {
    sum += cells[i];
    if (sum > 0xFF) sum = (sum & 0xFF) + 1;
  }
  cells[0] = static_cast<BYTE>(~sum);
  for (unsigned i = 0; i < cells.size(); ++i) PutCell(i, cells[i]);
  PutCell(40, 0xEE);  // after the block: not counted
  EXPECT_EQ(cmos.Read(), CCmos::eSuccess);
  EXPECT_EQ(cmos.Params().length, 40);
  PutCell(39, 0x78);
  EXPECT_EQ(cmos.Read(), CCmos::eChecksum);
}

TEST_F(CmosBlock, ResetWipesAllCellsAndCopiesKeepTheBlock) {
  for (unsigned cell = 0; cell < 128; ++cell) PutCell(cell, 0xA5);
  cmos.ResetCMOS();
  for (unsigned cell = 0; cell < 128; ++cell) ASSERT_EQ(GetCell(cell), 0) << cell;
  EXPECT_EQ(cmos.Read(), CCmos::eChecksum);

  cmos.Params().startupFlags = 0x10000;
  CCmos copy(cmos);
  CCmos assigned;
  assigned = cmos;
  EXPECT_EQ(copy.Params().startupFlags, 0x10000u);
  EXPECT_EQ(assigned.Params().startupFlags, 0x10000u);
}

}  // namespace
