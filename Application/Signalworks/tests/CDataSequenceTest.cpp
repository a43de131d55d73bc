#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Application/Signalworks/CDataSequence.h"
#include "Application/Signalworks/SignalworksErrors.h"
#include "Application/Signalworks/tests/SignalworksTestSupport.h"

namespace {

using Step = std::pair<DWORD, CDataSequence::EDataState>;
constexpr auto k0 = CDataSequence::eDataContinue;
constexpr auto k1 = CDataSequence::eDataLast;
constexpr auto k2 = CDataSequence::eNoData;

std::vector<Step> Take(CDataSequence& sequence, size_t count) {
  std::vector<Step> steps;
  for (size_t i = 0; i < count; ++i) {
    DWORD position = 0;
    const CDataSequence::EDataState state = sequence.GetNextData(&position);
    steps.emplace_back(position, state);
  }
  return steps;
}

}  // namespace

TEST(CDataSequenceTest, ScanLineWalks) {
  struct Case {
    const char* name;
    DWORD scanLength, indexLength;
    POINT first;
    DWORD line;
    bool zoom;
    DWORD zoomStart, zoomLength;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"one-line patch walked circularly", 10, 1, {7, 0}, 0, false, 0, 0,
       {{7, k0}, {8, k0}, {9, k0}, {0, k0}, {1, k0}, {2, k0}, {3, k0}, {4, k0}, {5, k0}, {6, k1}, {7, k0}}},
      // Past the patch the positions are skipped; the batch closes with "no position"
      // instead of handing out 42, which lies outside the 40 points.
      {"line past the end of the patch", 10, 4, {3, 0}, 3, false, 0, 0,
       {{33, k0}, {34, k0}, {35, k0}, {36, k0}, {37, k0}, {38, k0}, {39, k0}, {40, k2}, {41, k2}, {42, k2},
        {33, k0}}},
      {"line counted from the first point's line", 4, 3, {0, 2}, 1, false, 0, 0,
       {{0, k0}, {1, k0}, {2, k0}, {3, k1}, {0, k0}}},
      {"zoomed part of a line", 10, 4, {0, 0}, 2, true, 3, 2, {{23, k0}, {24, k1}, {23, k0}}},
      {"zoom on a one-line patch wraps", 10, 1, {0, 0}, 0, true, 8, 3, {{8, k0}, {9, k0}, {0, k1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDataSequence sequence;
    sequence.SetDataArrayDimensions(c.scanLength, c.indexLength);
    sequence.SetSequenceToUse(CDataSequence::eScanLineSequence);
    sequence.SetPatchFirstPoint(c.first);
    sequence.SetScanLine(c.line);
    if (c.zoom) sequence.SetScanLineZoom(c.zoomStart, c.zoomLength);
    EXPECT_EQ(Take(sequence, c.steps.size()), c.steps);
  }
}

TEST(CDataSequenceTest, ScanLineNeverGivesAPositionOutsideThePatch) {
  for (DWORD scan : {1u, 3u, 7u}) {
    for (DWORD index : {1u, 2u, 5u}) {
      for (DWORD line = 0; line < index + 2; ++line) {
        CDataSequence sequence;
        sequence.SetDataArrayDimensions(scan, index);
        sequence.SetSequenceToUse(CDataSequence::eScanLineSequence);
        sequence.SetPatchFirstPoint({static_cast<LONG>(scan - 1), 0});
        sequence.SetScanLine(line);
        for (const Step& step : Take(sequence, 3 * scan)) {
          if (step.second != k2) {
            EXPECT_LT(step.first, scan * index) << scan << "x" << index << " line " << line;
          }
        }
      }
    }
  }
}

TEST(CDataSequenceTest, LastAcquiredDataBatches) {
  CDataSequence sequence;
  sequence.SetDataArrayDimensions(10, 10);
  sequence.SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
  EXPECT_EQ(Take(sequence, 1), (std::vector<Step>{{0xFFFFFFFF, k2}}));
  for (DWORD p : {12u, 13u, 14u}) EXPECT_FALSE(sequence.AddData(p));
  EXPECT_EQ(Take(sequence, 2), (std::vector<Step>{{12, k0}, {13, k0}}));
  // Positions added during a batch wait for the next one.
  sequence.AddData(15);
  EXPECT_EQ(Take(sequence, 3), (std::vector<Step>{{14, k1}, {15, k1}, {0xFFFFFFFF, k2}}));

  for (DWORD p : {1u, 2u, 3u}) sequence.AddData(p);
  EXPECT_EQ(Take(sequence, 1), (std::vector<Step>{{1, k0}}));
  sequence.SkipOldData();
  EXPECT_EQ(Take(sequence, 1), (std::vector<Step>{{0xFFFFFFFF, k2}}));
  sequence.AddData(4);
  EXPECT_EQ(Take(sequence, 1), (std::vector<Step>{{4, k1}}));
}

TEST(CDataSequenceTest, SettingsThatDoNotApplyAreIgnored) {
  CDataSequence sequence;
  sequence.SetDataArrayDimensions(10, 4);
  sequence.SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
  sequence.SetScanLineZoom(2, 2);  // not in the scan-line sequence: no zoom
  sequence.SetSequenceToUse(static_cast<CDataSequence::ESequence>(7));
  sequence.AddData(5);
  sequence.SkipOldData();
  EXPECT_EQ(Take(sequence, 1), (std::vector<Step>{{0xFFFFFFFF, k2}}));

  sequence.SetSequenceToUse(CDataSequence::eScanLineSequence);
  sequence.SetPatchFirstPoint({10, 0});  // outside: ignored
  sequence.SetPatchFirstPoint({0, 4});
  sequence.SetPatchFirstPoint({-1, 0});
  sequence.SetScanLine(1);
  sequence.SkipOldData();  // no effect here
  const std::vector<Step> line = Take(sequence, 10);
  EXPECT_EQ(line.front(), (Step{10, k0}));
  EXPECT_EQ(line.back(), (Step{19, k1}));
  sequence.SetScanLineZoom(2, 3);
  sequence.SetScanLineZoomOff();
  EXPECT_EQ(Take(sequence, 1), (std::vector<Step>{{10, k0}}));
}

TEST(CDataSequenceTest, OverflowIsReportedOnlyToAnActiveReader) {
  CDataSequence sequence;
  sequence.SetDataArrayDimensions(1000, 1000);
  bool overflowed = false;
  for (DWORD p = 0; p <= 130000; ++p) overflowed = sequence.AddData(p) || overflowed;
  EXPECT_FALSE(overflowed);
  sequence.StartRead();
  EXPECT_TRUE(sequence.AddData(7));
  sequence.StopRead();
  EXPECT_FALSE(sequence.AddData(8));
}

TEST(CDataSequenceTest, ARunOfPositionsIsAddedInTurnAndAnswersForTheLast) {
  CDataSequence sequence;
  sequence.SetDataArrayDimensions(10, 10);
  sequence.SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
  EXPECT_FALSE(sequence.AddDataRun(12, 3));
  EXPECT_FALSE(sequence.AddDataRun(40, 0));
  EXPECT_EQ(Take(sequence, 4), (std::vector<Step>{{12, k0}, {13, k0}, {14, k1}, {0xFFFFFFFF, k2}}));

  CDataSequence full;
  full.SetDataArrayDimensions(1000, 1000);
  EXPECT_FALSE(full.AddDataRun(0, 130001)) << "no reader: no overflow";
  full.StartRead();
  EXPECT_TRUE(full.AddDataRun(7, 2)) << "the buffer is still full for the last one";
}

TEST(CDataSequenceTest, ZeroOrUnaddressableDimensionsAreRefused) {
  const std::pair<DWORD, DWORD> bad[] = {{0, 4}, {4, 0}, {0x10000, 0x10000}};
  for (const auto& [scan, index] : bad) {
    CDataSequence sequence;
    signalworks_test::ExpectRaises([&] { sequence.SetDataArrayDimensions(scan, index); },
                                   signalworks::kInvalidPatchDimension, u"Invalid patch dimension.");
  }
}
