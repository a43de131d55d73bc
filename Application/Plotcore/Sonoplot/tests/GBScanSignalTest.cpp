// The frozen B-scan and D-scan redrawn from stored A-scans into the video layout, pixel by
// pixel, against pictures worked out by hand from the tables' pixels.
#include <gtest/gtest.h>

#include "Application/Plotcore/Sonoplot/tests/BScanTestSupport.h"

namespace {

using bscantest::BScanBoardTest;

// Levels far enough apart to take different palette colours: cell c, sample s.
BYTE Level(DWORD c, DWORD s) { return static_cast<BYTE>(20 + 12 * c + 50 * s); }

TEST_F(BScanBoardTest, AFrozenBScanPaintsEachAScanOverItsColumnsAndRepeatsRows) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(4, 2, 1, 3, 8, 6));
  // Index cell 1 holds the cut; the others must not show.
  for (DWORD c = 0; c < 4; ++c) {
    Put(c, 1, 0, {Level(c, 0), Level(c, 1), Level(c, 2)});
    Put(c, 0, 0, {99, 99, 99});
  }
  uint32_t cut = 1;
  POINT first{1, 0};
  scan->UpdateBScanTypeSignal(cut, first);
  // Four scan units over 8 columns and 3 samples over 6 rows: two pixels each; the patch starts
  // at scan cell 1, so the columns show cells 1, 2, 3, 0.
  std::map<BYTE, char> legend;
  for (DWORD c = 0; c < 4; ++c) {
    for (DWORD s = 0; s < 3; ++s) legend[Level(c, s)] = static_cast<char>('a' + 3 * c + s);
  }
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"ddggjjaa", "ddggjjaa", "eehhkkbb", "eehhkkbb", "ffiillcc",
                                                        "ffiillcc"}));
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
