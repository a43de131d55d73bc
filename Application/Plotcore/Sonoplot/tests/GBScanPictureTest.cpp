// Frozen B- and D-scans on the board's screen: stored A-scans with an echo that moves along the
// patch, some shifted by their alignment offsets either way, redrawn by the window under its
// rulers, title and palette.
#include <gtest/gtest.h>

#include <cmath>

#include "Application/Plotcore/Sonoplot/tests/BScanTestSupport.h"

namespace {

class BScanPictureTest : public bscantest::BScanBoardTest {
 protected:
  // An echo of 5 samples whose depth follows an arc along the scan, on a floor of low noise.
  void FillArc(DWORD cells, DWORD indexCells, DWORD contexts, DWORD samples) {
    for (DWORD i = 0; i < indexCells; ++i) {
      for (DWORD k = 0; k < contexts; ++k) {
        for (DWORD c = 0; c < cells; ++c) {
          const double off = (static_cast<double>(c) - cells / 2.0) / cells;
          const int depth = static_cast<int>(samples * (0.3 + 0.8 * off * off)) + static_cast<int>(4 * k + 2 * i);
          std::vector<BYTE> line(samples);
          for (DWORD s = 0; s < samples; ++s) {
            const int d = std::abs(static_cast<int>(s) - depth);
            line[s] = static_cast<BYTE>(d < 5 ? 250 - 40 * d : 10 + (s * 7 + c * 3) % 20);
          }
          Put(c, i, k, line);
        }
      }
    }
  }
};

TEST_F(BScanPictureTest, AFrozenBScanWithShiftedAScans) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(60, 1, 1, 48, 120, 96));
  FillArc(60, 1, 1, 48);
  // A band of A-scans recorded late and one recorded early.
  for (DWORD c = 10; c < 16; ++c) Align(c, 0, 0, 6);
  for (DWORD c = 40; c < 46; ++c) Align(c, 0, 0, -6);
  uint32_t cut = 0;
  POINT first{0, 0};
  scan->UpdateBScanTypeSignal(cut, first);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, bscantest::PlaceFor(120, 96)),
                                    "bscan-frozen.png");
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanPictureTest, AFrozenDScanWithTwoContextsAPosition) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenDScan(3, 24, 2, 40, 120, 96));
  FillArc(3, 24, 2, 40);
  for (DWORD k = 0; k < 2; ++k) Align(1, 5, k, -8);
  uint32_t cut = 1;
  POINT first{0, 0};
  scan->UpdateDScanTypeSignal(cut, first);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, bscantest::PlaceFor(120, 96)),
                                    "dscan-frozen.png");
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
