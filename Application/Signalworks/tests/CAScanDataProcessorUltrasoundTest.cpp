/*
 * Checks how A-scan samples and alignment values are addressed, first through the bare parser and
 * then through the processor, its request handles and its sample conversions. The parser tests
 * compute offsets on made-up base addresses, while the fixture gives the processor real buffers of
 * a small two-group layout. Most expected values follow from that layout: 400 bytes and 5
 * alignment values per scan position, 4000 bytes per index line. The request tests rely on a
 * handle being an entry index plus a serial, and on changed layouts emptying the request table.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Application/Signalworks/CAScanDataParserUltrasound.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/SignalworksErrors.h"
#include "Application/Signalworks/tests/SignalworksTestSupport.h"

using signalworks_test::ExpectRaises;
using signalworks_test::Values;

namespace {

// Two groups, cq = (3, 2), dq = (100, 50), scan length 10, two lines; every sample byte holds
// the low byte of its offset and every alignment value its own number.
class AScanFixture : public ::testing::Test {
 protected:
  static constexpr DWORD kScan = 10;
  static constexpr DWORD kIndex = 2;

  void SetUp() override {
    // One scan position takes 3 x 100 + 2 x 50 = 400 bytes, so a line of 10 positions takes 4000.
    // A change to the quantities below needs a new size here.
    samples.resize(4000 * kIndex);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<BYTE>(i);
    // Each scan position has one alignment value per context, 3 + 2 = 5 in all.
    alignment.resize(5 * kScan * kIndex);
    for (size_t i = 0; i < alignment.size(); ++i) alignment[i] = static_cast<short>(i);
    processor.SetDataPercentLimit(100);
    processor.SetDataArrayDimensions(kScan, kIndex);
    processor.SetContextQuantities(Values{3, 2});
    processor.SetDataQuantities(Values{100, 50});
    processor.SetDataArrayPointer(samples.data());
    processor.SetAlignmentArrayPointer(alignment.data());
  }

  std::vector<BYTE> samples;
  std::vector<short> alignment;
  CAScanDataProcessorUltrasound processor;
};

}  // namespace

TEST(CAScanDataParserTest, LayoutArithmetic) {
  struct Case {
    const char* name;
    std::vector<DWORD> contexts, points, sampleSizes;
    DWORD scanLength;
    DWORD y, x, g, k;
    size_t sampleOffset, alignmentOffset, columnBytes, columnValues;
  };
  // The first row adds up as one line of 4000 bytes, two positions of 400, the 300 bytes of group
  // 0 and one context of 50, which gives 5150. Its alignment offset is (1 x 10 + 2) x 5 + 3 + 1 =
  // 64. With two-byte samples in group 0 the position grows to 3 x 200 + 2 x 50 = 700 bytes.
  const Case cases[] = {
      {"worked example", {3, 2}, {100, 50}, {1, 1}, 10, 1, 2, 1, 1, 5150, 64, 400, 5},
      {"first A-scan", {3, 2}, {100, 50}, {1, 1}, 10, 0, 0, 0, 0, 0, 0, 400, 5},
      {"last context of group 0", {3, 2}, {100, 50}, {1, 1}, 10, 0, 0, 0, 2, 200, 2, 400, 5},
      // 16-bit samples: every context of the group takes two bytes per point.
      {"16-bit first group", {3, 2}, {100, 50}, {2, 1}, 10, 1, 2, 1, 1, 1 * 7000 + 2 * 700 + 600 + 50, 64, 700, 5},
      {"16-bit second group", {3, 2}, {100, 50}, {1, 2}, 10, 0, 1, 1, 1, 500 + 300 + 100, 5 + 3 + 1, 500, 5},
      {"one group, one context", {1}, {640}, {1}, 4, 2, 3, 0, 0, 2 * 2560 + 3 * 640, 11, 640, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAScanDataParserUltrasound parser;
    // No memory stands behind these addresses. The test only compares distances from them, so the
    // parser must compute places without reading there.
    BYTE* data = reinterpret_cast<BYTE*>(0x100000);
    short* align = reinterpret_cast<short*>(0x200000);
    parser.SetDataPatchPointer(data);
    parser.SetAlignmentPatchPointer(align);
    parser.SetPatchScanLength(c.scanLength);
    // The smallest patch that still contains line y, so the index check is met at its upper edge.
    parser.SetPatchIndexLength(c.y + 1);
    parser.SetPatchGroupQuantity(static_cast<DWORD>(c.contexts.size()));
    for (DWORD g = 0; g < c.contexts.size(); ++g) {
      parser.SetPatchGroupContextQuantity(g, c.contexts[g]);
      parser.SetPatchGroupDataQuantity(g, c.points[g]);
      parser.SetPatchGroupSampleSize(g, c.sampleSizes[g]);
    }
    EXPECT_EQ(parser.GetDataScanColumnSize(), c.columnBytes);
    EXPECT_EQ(parser.GetAlignmentScanColumnSize(), c.columnValues);
    EXPECT_EQ(parser.GetDataIndexLineSize(), c.columnBytes * c.scanLength);
    const CAScanDataParserUltrasound::SData place = parser.GetContextPointer(c.y, c.x, c.g, c.k);
    EXPECT_EQ(place.data - data, static_cast<ptrdiff_t>(c.sampleOffset));
    EXPECT_EQ(place.alignment - align, static_cast<ptrdiff_t>(c.alignmentOffset));
    // Every road to the A-scan ends at the same place.
    const auto line = parser.GetIndexLinePointer(c.y);
    const auto column = parser.GetScanColumnPointerFromLinePointer(line, c.x);
    const auto group = parser.GetGroupPointerFromScanColumnPointer(column, c.g);
    EXPECT_EQ(parser.GetContextPointerFromIndexLinePointer(line, c.x, c.g, c.k).data, place.data);
    EXPECT_EQ(parser.GetDataContextPointerFromGroupPointer(group, c.g, c.k), place.data);
    EXPECT_EQ(parser.GetAlignmentContextPointerFromGroupPointer(group, c.g, c.k), place.alignment);
    // The absolute index counts contexts across groups: group 1, context 1 is 3 + 1 = 4 in the
    // first row.
    DWORD absolute = 0;
    ASSERT_TRUE(parser.GetAbsoluteContextIndex(c.g, c.k, absolute));
    EXPECT_EQ(place.alignment - align,
              static_cast<ptrdiff_t>((c.y * c.scanLength + c.x) * c.columnValues + absolute));
  }
}

TEST(CAScanDataParserTest, CoordinatesOutsideThePatchAreRefused) {
  CAScanDataParserUltrasound parser;
  // A parser on which nothing has been set refuses even the all-zero coordinates.
  ExpectRaises([&] { parser.GetContextPointer(0, 0, 0, 0); }, signalworks::kInvalidPatchIndex,
               u"Invalid patch index.");
  BYTE data[1];
  short align[1];
  parser.SetDataPatchPointer(data);
  parser.SetAlignmentPatchPointer(align);
  parser.SetPatchScanLength(5);
  parser.SetPatchIndexLength(3);
  parser.SetPatchGroupQuantity(2);
  parser.SetPatchGroupContextQuantity(1, 4);
  struct Bad {
    DWORD y, x, g, k;
  };
  // Each row puts one coordinate at the first value past its limit and leaves the others valid.
  // Group 0 was given no context count, and context 1 is refused there; group 1 has four, so 4 is
  // the first one refused.
  for (const Bad& b : {Bad{3, 0, 0, 0}, Bad{0, 5, 0, 0}, Bad{0, 0, 2, 0}, Bad{0, 0, 0, 1}, Bad{0, 0, 1, 4}}) {
    ExpectRaises([&] { parser.GetContextPointer(b.y, b.x, b.g, b.k); }, signalworks::kInvalidPatchIndex,
                 u"Invalid patch index.");
  }
  ExpectRaises([&] { parser.SetPatchGroupSampleSize(0, 3); }, signalworks::kInvalidByteQuantity,
               u"Invalid BYTE quantity.");
}

TEST_F(AScanFixture, HandlesGiveTheStoredAScan) {
  HDATA handle = 0;
  processor.SetCurrentPosition(2, 1, 1, 1, handle);
  BYTE* data = nullptr;
  short shift = 0;
  processor.GetAScanRAWData(handle, &data, &shift);
  EXPECT_EQ(data - samples.data(), 5150);
  EXPECT_EQ(shift, 64);

  HDATA linear = 0;
  // A linear position counts along the scan first: 12 = 1 x 10 + 2. It must therefore lead to the
  // same A-scan as the four-coordinate call above.
  processor.SetCurrentPosition(12, 1, 1, linear);  // (x 2, y 1)
  processor.GetAScanRAWData(linear, &data, &shift);
  EXPECT_EQ(data - samples.data(), 5150);
  // The first handle is still open in entry 0, so this request takes entry 1 with the following
  // serial.
  EXPECT_EQ(signalworks::HandleIndex(linear), 1u);
  EXPECT_EQ(signalworks::HandleSerial(linear), signalworks::HandleSerial(handle) + 1);

  EXPECT_EQ(processor.GetDataQuantities(0), 100u);
  EXPECT_EQ(processor.GetDataQuantities(1), 50u);
  // A group that does not exist answers 0 instead of raising.
  EXPECT_EQ(processor.GetDataQuantities(2), 0u);
  EXPECT_TRUE(processor.IsInitialized());
}

TEST_F(AScanFixture, ARunOfCellsGivesEachStoredAScanWithoutAHandle) {
  // Index line 1, group 1, context 1: line 4000 bytes on, a cell 400 bytes, the context 350
  // bytes into its cell; the alignment value of cell (x, 1) is (10 + x) * 5 + 4.
  const DWORD scans[] = {2, 0, 9, 2};
  BYTE* data[4] = {};
  short shifts[4] = {};
  processor.GetAScanRAWData(scans, 4, 1, 1, 1, data, shifts);
  const ptrdiff_t offsets[] = {5150, 4350, 7950, 5150};
  const short expected[] = {64, 54, 99, 64};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(data[i] - samples.data(), offsets[i]) << "cell " << scans[i];
    EXPECT_EQ(shifts[i], expected[i]) << "cell " << scans[i];
  }
  // Reading a run must leave the request table empty, unlike SetCurrentPosition.
  EXPECT_EQ(processor.GetRequestQuantity(), 0u);
  // The first cell is valid and the second lies just past the line, so a check of the first cell
  // alone would not be enough.
  const DWORD outside[] = {3, 10};
  ExpectRaises([&] { processor.GetAScanRAWData(outside, 2, 1, 1, 1, data, shifts); },
               signalworks::kInvalidPatchIndex, u"Invalid patch index.");
  // Group 0's third context: 200 bytes into the cell, alignment (10 + 3) * 5 + 2.
  const DWORD three[] = {3};
  processor.GetAScanRAWData(three, 1, 1, 0, 2, data, shifts);
  EXPECT_EQ(data[0] - samples.data(), 5400);
  EXPECT_EQ(shifts[0], 67);
  struct Bad {
    const char* name;
    DWORD index, group, context;
  };
  // Group 1 has two contexts and group 0 three, so the context limit must come from the group
  // asked for.
  for (const Bad& b : {Bad{"index line", 2, 0, 0}, Bad{"group", 1, 2, 0}, Bad{"context of group 1", 1, 1, 2},
                       Bad{"context of group 0", 1, 0, 3}}) {
    SCOPED_TRACE(b.name);
    ExpectRaises([&] { processor.GetAScanRAWData(three, 1, b.index, b.group, b.context, data, shifts); },
                 signalworks::kInvalidPatchIndex, u"Invalid patch index.");
  }
  // No cells asked for: only the index line is checked.
  EXPECT_NO_THROW(processor.GetAScanRAWData(three, 0, 1, 2, 9, data, shifts));
}

TEST_F(AScanFixture, ClosedEntriesAreReusedWithTheNextSerial) {
  HDATA first = 0;
  HDATA second = 0;
  processor.SetCurrentPosition(0, 0, 0, 0, first);
  processor.SetCurrentPosition(1, 0, 0, 0, second);
  EXPECT_EQ(signalworks::HandleIndex(first), 0u);
  EXPECT_EQ(signalworks::HandleIndex(second), 1u);
  // Closing an unknown handle is silently ignored. Handle 0 names entry 0, which is open here, but
  // no serial is ever 0; the next handle lies beyond the table.
  processor.CloseHDATA(0);
  processor.CloseHDATA(signalworks::MakeHandle(9, 1));
  processor.CloseHDATA(first);
  HDATA third = 0;
  processor.SetCurrentPosition(2, 0, 0, 0, third);
  // The lowest free entry is used again, with a fresh serial that tells the new request from the
  // old one.
  EXPECT_EQ(signalworks::HandleIndex(third), 0u);
  EXPECT_EQ(signalworks::HandleSerial(third), signalworks::HandleSerial(second) + 1);
  EXPECT_EQ(processor.GetRequestQuantity(), 2u);
  // The stale handle neither reads nor closes the request now in its entry.
  processor.CloseHDATA(first);
  BYTE* data = nullptr;
  processor.GetAScanRAWData(third, &data, nullptr);
  EXPECT_EQ(data - samples.data(), 800);
}

TEST_F(AScanFixture, HandlesThatAreNotOpenAreRefused) {
  HDATA open = 0;
  processor.SetCurrentPosition(0, 0, 0, 0, open);
  HDATA closed = 0;
  processor.SetCurrentPosition(0, 0, 0, 1, closed);
  processor.CloseHDATA(closed);
  // Handle 0 points at the open entry 0 and is refused by its serial alone.
  const HDATA bad[] = {
      0,
      closed,                                                                        // free entry
      signalworks::MakeHandle(5, signalworks::HandleSerial(open)),                   // beyond the table
      signalworks::MakeHandle(0, signalworks::HandleSerial(open) + 1000),            // serial of another request
  };
  for (HDATA handle : bad) {
    BYTE* data = nullptr;
    ExpectRaises([&] { processor.GetAScanRAWData(handle, &data, nullptr); }, signalworks::kInvalidHdata,
                 u"Invalid HDATA.");
  }
  // A layout change empties the table: the handle that was open is refused too.
  processor.SetDataArrayDimensions(20, 2);
  ExpectRaises([&] { processor.GetAScanRAWData(open, nullptr, nullptr); }, signalworks::kInvalidHdata,
               u"Invalid HDATA.");
}

// Each coordinate in turn is one past its limit. The refusal has to come before a request is added
// or the handle is written.
TEST_F(AScanFixture, OutsideCoordinatesOpenNothing) {
  struct Bad {
    DWORD x, y, g, k;
  };
  for (const Bad& b : {Bad{10, 0, 0, 0}, Bad{0, 2, 0, 0}, Bad{0, 0, 2, 0}, Bad{0, 0, 1, 2}}) {
    HDATA handle = 0;
    ExpectRaises([&] { processor.SetCurrentPosition(b.x, b.y, b.g, b.k, handle); }, signalworks::kInvalidPatchIndex,
                 u"Invalid patch index.");
    EXPECT_EQ(handle, 0u);
  }
  EXPECT_EQ(processor.GetRequestQuantity(), 0u);
}

TEST_F(AScanFixture, LayoutChangesEmptyTheRequestTable) {
  HDATA handle = 0;
  processor.SetCurrentPosition(0, 0, 0, 0, handle);
  // Setting a value that is already in force keeps the open requests; only a real change makes
  // their addresses stale.
  processor.SetDataArrayPointer(samples.data());  // same pointer
  processor.SetDataQuantities(Values{100, 50});
  EXPECT_EQ(processor.GetRequestQuantity(), 1u);
  processor.SetDataArrayPointer(samples.data() + 1);
  EXPECT_EQ(processor.GetRequestQuantity(), 0u);

  // The table was just emptied, so a new request is needed to show that the refused settings below
  // leave it alone.
  processor.SetCurrentPosition(0, 0, 0, 0, handle);
  // An empty array is turned down by the return value, a zero inside an array by a raise.
  EXPECT_FALSE(processor.SetContextQuantities(CDWordArray()));
  ExpectRaises([&] { processor.SetContextQuantities(Values{4, 0, 2}); }, signalworks::kInvalidPatchDimension,
               u"Invalid patch dimension.");
  // The raise left the group count and the first group's value changed, the table untouched.
  EXPECT_EQ(processor.GetRequestQuantity(), 1u);
  EXPECT_EQ(processor.GetDataQuantities(2), 0u);
  EXPECT_EQ(processor.GetDataQuantities(0), 100u);
}

TEST_F(AScanFixture, SampleConversions) {
  struct ToPercent {
    BYTE raw;
    CAScanDataProcessorUltrasound::eAScanDataType type;
    double percent;
  };
  const auto R = CAScanDataProcessorUltrasound::eRectified;
  const auto B = CAScanDataProcessorUltrasound::eBipolar;
  // Rectified samples rise by 200 / 511 percent per step, so 255 gives about 99.8. Bipolar samples
  // up to 127 rise by 400 / 511 from 0.5. From 128 on they are negative and count down from 255 in
  // steps of 100 / 128, so 255 is again 0.5 and 128 is about -98.7.
  for (const ToPercent& c : {ToPercent{255, R, 51000.0 / 511}, ToPercent{0, R, 0.0}, ToPercent{0, B, 0.5},
                             ToPercent{127, B, 127.0 * 400 / 511 + 0.5}, ToPercent{255, B, 0.5},
                             ToPercent{128, B, 0.5 - 127.0 * 100 / 128}}) {
    double percent = -1;
    EXPECT_TRUE(processor.ConvertRAWAscanDataInPercent(c.raw, c.type, percent));
    EXPECT_DOUBLE_EQ(percent, c.percent) << int(c.raw) << " type " << c.type;
  }
  struct ToRaw {
    double percent;
    CAScanDataProcessorUltrasound::eAScanDataType type;
    BYTE raw;
  };
  // Negative percentages mirror the positive ones from 255 downwards: 50 becomes 64 and -50
  // becomes 255 - 64 = 191.
  for (const ToRaw& c : {ToRaw{0, B, 0}, ToRaw{50, B, 64}, ToRaw{-50, B, 191}, ToRaw{100, R, 255}, ToRaw{40, R, 102}}) {
    // Starts at a value that no row expects, so an output left unwritten fails the comparison.
    BYTE raw = 0xEE;
    EXPECT_TRUE(processor.ConvertPercentInRAWAScanData(c.percent, c.type, &raw));
    EXPECT_EQ(raw, c.raw) << c.percent << " type " << c.type;
  }
  const auto bad = static_cast<CAScanDataProcessorUltrasound::eAScanDataType>(2);
  double percent = 0;
  BYTE raw = 0;
  ExpectRaises([&] { processor.ConvertRAWAscanDataInPercent(1, bad, percent); }, signalworks::kInvalidDataType,
               u"Invalid data type.");
  ExpectRaises([&] { processor.ConvertPercentInRAWAScanData(1.0, bad, &raw); }, signalworks::kInvalidDataType,
               u"Invalid data type.");
  // Without a limit there is no scale, and no division by zero.
  processor.SetDataPercentLimit(0);
  EXPECT_TRUE(processor.ConvertPercentInRAWAScanData(50.0, R, &raw));
  EXPECT_EQ(raw, 0);
}

TEST_F(AScanFixture, SixteenBitGroupsAddressTheirAScans) {
  // Two-byte samples in group 0 make a position 3 x 200 + 2 x 50 = 700 bytes, so two lines of 10
  // no longer fit the fixture's buffer.
  std::vector<BYTE> wide(2 * 700 * kScan);
  processor.SetSampleSizes(Values{2, 1});
  processor.SetDataArrayPointer(wide.data());
  EXPECT_EQ(processor.GetSampleSize(0), 2u);
  HDATA handle = 0;
  processor.SetCurrentPosition(2, 1, 1, 1, handle);
  BYTE* data = nullptr;
  processor.GetAScanRAWData(handle, &data, nullptr);
  EXPECT_EQ(data - wide.data(), 7000 + 2 * 700 + 600 + 50);
  processor.SetCurrentPosition(0, 0, 0, 2, handle);
  processor.GetAScanRAWData(handle, &data, nullptr);
  // Context 2 of group 0 follows two contexts of 100 two-byte samples, hence 400.
  EXPECT_EQ(data - wide.data(), 400);
}

TEST_F(AScanFixture, ZeroDimensionIsKeptByTheProcessorBeforeTheRaise) {
  HDATA handle = 0;
  processor.SetCurrentPosition(0, 0, 0, 0, handle);
  ExpectRaises([&] { processor.SetDataArrayDimensions(0, 2); }, signalworks::kInvalidPatchDimension,
               u"Invalid patch dimension.");
  // Both start at values different from the expected ones, so the getter must really write them.
  DWORD scan = 1;
  DWORD index = 0;
  processor.GetDataArrayDimensions(&scan, &index);
  EXPECT_EQ(scan, 0u);
  EXPECT_EQ(index, 2u);
  // The raise comes before the table is emptied, so the earlier request is still counted.
  EXPECT_EQ(processor.GetRequestQuantity(), 1u);
  // The lock was released on the way out: another thread can take it.
  std::thread other([&] { processor.GetDataArrayDimensions(&scan, &index); });
  other.join();
}
