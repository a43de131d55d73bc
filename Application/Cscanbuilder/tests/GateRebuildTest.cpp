/*
 * Tests the rebuild on a small patch in plain memory, without a setup document.
 * ComputeSampleWindow and SearchPeak are checked alone with tables of cases, and RebuildGate runs
 * through a fixture that joins real data processors to a fake A-scan store. The C-scan processor
 * works on the fixture's own word array, so tests can prepare and inspect raw gate records through
 * Block as well as through the processor's methods. Read counts and recorded percentages show
 * which cells were fetched and how progress was reported.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "Application/Cscanbuilder/GateRebuild.h"
#include "Platform/Mfc/Array.h"

namespace {

using namespace cscanbuilder;
using P = CCScanDataProcessorUltrasound;
using AScan = CAScanDataProcessorUltrasound;

// Flag bits in word 2 of a gate record; word 1 holds the peak position in 10 ns steps.
constexpr DWORD kPresent = 1u << 24;
constexpr DWORD kDetected = 1u << 30;
constexpr double kStep = 1e-8;  // one sample at scale factor 1

// A-scans kept per (hardware context, column, row); a copy into a buffer shorter than the
// stored A-scan is a test failure.
class FakeStore : public StoredAScans {
 public:
  unsigned long GetColumnQty() const override { return columns; }
  unsigned long GetRowQty() const override { return rows; }
  unsigned long TransformToHardwareContextIndex(unsigned long group, unsigned long context) const override {
    // The result differs from the context index on purpose: context 1 of group 0 becomes 6, so a
    // rebuild that skipped the translation would find no A-scan.
    return 10 * group + context + 5;
  }
  bool GetAScanData(unsigned long context, unsigned long column, unsigned long row, BYTE* buffer,
                    unsigned long size) override {
    const auto found = ascans.find({context, column, row});
    if (found == ascans.end()) return false;
    EXPECT_GE(size, found->second.size());
    // The copy is capped at the buffer size, so a buffer that is too short fails the expectation
    // above without being overrun.
    std::copy_n(found->second.begin(), std::min<size_t>(size, found->second.size()), buffer);
    // Only successful copies count; a request for a missing A-scan leaves the number as it is.
    ++reads;
    return true;
  }

  unsigned long columns = 2;
  unsigned long rows = 1;
  std::map<std::tuple<unsigned long, unsigned long, unsigned long>, std::vector<BYTE>> ascans;
  int reads = 0;
};

class RecordedProgress : public ProgressSink {
 public:
  void SetProgressPos(long position) override { positions.push_back(position); }
  std::vector<long> positions;
};

// With scale factor 1 a sample lasts one step, so the gate covers samples 20 to 49 and the
// expected indices can be read straight from the settings.
ContextSettings Context(unsigned long points) {
  ContextSettings c;
  c.pointQty = points;
  c.aScanStart = 0;
  c.aScanRange = points * kStep;
  c.scaleFactor = 1;
  c.gateStart = 20 * kStep;
  c.gateRange = 30 * kStep;
  c.gateLevel = 50;
  return c;
}

// One group of two contexts on a 2 x 1 patch, gate records of 12 bytes.
class RebuildFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2 columns by 2 contexts by 9 words, the 9 being 3 gates of 3 words, or 12 bytes, each.
    words.assign(2 * 2 * 9, 0);
    CDWordArray contexts;
    contexts.Add(2);
    cScans.SetDataPercentLimit(100);
    cScans.SetCScanRAWDataGateDataSize(12);
    cScans.SetCScanRAWDataGateQuantity(3);
    cScans.SetDataArrayDimensions(2, 1);
    cScans.SetContextQuantities(contexts);
    cScans.SetDataArrayPointer(words.data());
    aScans.SetDataPercentLimit(100);
    for (unsigned long x = 0; x < 2; ++x) {
      // Gate A is marked as having data in all four records, because the rebuild passes over cells
      // without that mark.
      for (unsigned long k = 0; k < 2; ++k) Block(x, k, P::eGateA)[2] = kPresent;
    }
  }

  // Finds the first word of a gate record: column 1, context 1 and gate A give 18 + 9 + 3 = 30.
  DWORD* Block(unsigned long x, unsigned long k, P::eGate gate) { return words.data() + x * 18 + k * 9 + 3 * gate; }

  std::vector<BYTE>& Stored(unsigned long k, unsigned long x, unsigned long points) {
    // The key uses k + 5 to match the store's translation for group 0. References into a std::map
    // survive later insertions, so a test may hold several of these at once.
    std::vector<BYTE>& a = store.ascans[{k + 5, x, 0}];
    a.assign(points, 0);
    return a;
  }

  bool Rebuild(const std::vector<ContextSettings>& contexts, P::eGate gate = P::eGateA) {
    return RebuildGate(gate, 0, contexts, store, aScans, cScans, &progress);
  }

  std::vector<DWORD> words;
  P cScans;
  AScan aScans;
  FakeStore store;
  RecordedProgress progress;
};

}  // namespace

TEST(GateRebuildTest, SampleWindows) {
  struct Case {
    const char* name;
    double gateStart, gateRange, divisor, shiftNs;
    bool present;
    long start, end, width;
  };
  // Gate start and range are in samples, the shift in nanoseconds. A divisor of 0.5 doubles both
  // ends, 20 to 50 becoming 40 to 100, and a shift of 150 ns moves the window by 15 samples.
  const Case cases[] = {
      {"inside", 20, 30, 1, 0, true, 20, 50, 30},
      {"clamped at the end", 80, 40, 1, 0, true, 80, 100, 20},
      {"clamped at the start", -10, 30, 1, 0, true, 0, 20, 20},
      {"after the A-scan", 100, 10, 1, 0, false, 0, 0, 0},
      {"before the A-scan", -20, 20, 1, 0, false, 0, 0, 0},
      {"half-skip divisor", 20, 30, 0.5, 0, true, 40, 100, 60},
      {"shifted by a reference gate", 20, 30, 1, 150, true, 35, 65, 30},
      {"shifted out", 20, 30, 1, 1000, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextSettings context = Context(100);
    context.gateStart = c.gateStart * kStep;
    context.gateRange = c.gateRange * kStep;
    context.divisor = c.divisor;
    const SampleWindow w = ComputeSampleWindow(context, c.shiftNs);
    EXPECT_EQ(w.present, c.present);
    if (c.present) {
      EXPECT_EQ(w.start, c.start);
      EXPECT_EQ(w.end, c.end);
      EXPECT_EQ(w.width, c.width);
    }
  }
  ContextSettings noScale = Context(100);
  noScale.scaleFactor = 0;
  EXPECT_FALSE(ComputeSampleWindow(noScale, 0).present);
  // A longer gate than the A-scan's samples never reaches past them.
  ContextSettings shortScan = Context(10);
  // The range claims 100 samples while only 10 exist, so the gate from 20 to 50 is cut back to the
  // end of the data.
  shortScan.aScanRange = 100 * kStep;
  EXPECT_EQ(ComputeSampleWindow(shortScan, 0).end, 10);
}

TEST(GateRebuildTest, PeakSearch) {
  // As bipolar samples: -56, 10, 90, -126, -112, 60, -16, 120.
  const std::vector<BYTE> samples = {200, 10, 90, 130, 0x90, 60, 0xF0, 120};
  struct Case {
    const char* name;
    AScan::eAScanDataType type;
    int threshold;
    BYTE level;
    long start;
    bool hasPeak;
    long peak, crossing;
  };
  // Starting at 1 leaves out the 200 at index 0. Rectified, the peak is then 0xF0, or 240, at
  // index 6, and 130 at index 3 is the first to reach 100. As bipolar, -126 has the largest
  // magnitude and is also the lowest value, while 120 at index 7 is the highest and the only
  // positive sample to reach 100.
  const Case cases[] = {
      {"rectified", AScan::eRectified, 0, 100, 1, true, 6, 3},
      // The first sample crosses at index 0, which stands for none: the next crossing counts.
      {"rectified crossing at index 0", AScan::eRectified, 0, 100, 0, true, 6, 3},
      {"rectified without crossing", AScan::eRectified, 0, 250, 1, true, 6, 0},
      {"bipolar absolute", AScan::eBipolar, 0, 100, 1, true, 3, 3},
      {"bipolar positive", AScan::eBipolar, 1, 100, 1, true, 7, 7},
      {"bipolar negative", AScan::eBipolar, 2, 0xE0 /* -32 */, 1, true, 3, 3},
      {"unknown threshold type", AScan::eBipolar, 5, 100, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SampleWindow window{true, c.start, 8, 8 - c.start};
    const PeakSearch s = SearchPeak(samples.data(), window, c.type, c.threshold, c.level);
    EXPECT_EQ(s.hasPeak, c.hasPeak);
    EXPECT_EQ(s.peakIndex, c.peak);
    EXPECT_EQ(s.crossingIndex, c.crossing);
  }
}

TEST_F(RebuildFixture, RebuildsEveryCellWithDataForTheGate) {
  for (unsigned long x = 0; x < 2; ++x) {
    std::vector<BYTE>& first = Stored(0, x, 100);
    // The 200 at sample 40 is both peak and edge: the earlier 100 is about 39 percent of 255 and
    // stays under the level of 50 percent.
    first[40] = 200;
    first[30] = 100;
    // Context 1 holds longer A-scans than context 0: the buffer must take them whole.
    std::vector<BYTE>& longer = Stored(1, x, 300);
    // Again about 39 percent, so this context has a peak but no detection.
    longer[45] = 100;
  }
  Block(1, 1, P::eGateA)[2] = 0;  // no data for the gate: left as it is
  Block(1, 1, P::eGateA)[1] = 77;

  std::vector<ContextSettings> contexts = {Context(100), Context(300)};
  contexts[1].wedgeDelay = 10 * kStep;
  ASSERT_TRUE(Rebuild(contexts));

  HDATA handle = 0;
  P::ECScanDataState state = P::eNoData;
  LONG value = 0;
  cScans.SetCurrentPosition(0, 0, 0, 0, handle);
  cScans.GetAmplitude(handle, P::eGateA, state, value);
  EXPECT_EQ(state, P::eDetection);
  EXPECT_EQ(value, 7828);  // 200 of 255 rectified, through a 10-bit raw amplitude
  cScans.GetPosition(handle, P::eGateA, P::ePeak, state, value);
  // Positions are read back in nanoseconds: sample 40 at 10 ns each gives 400.
  EXPECT_EQ(value, 400);
  cScans.GetPosition(handle, P::eGateA, P::eEdge, state, value);
  EXPECT_EQ(value, 400);
  cScans.CloseHDATA(handle);

  // Context 1, column 0: peak below the level, positions after the wedge delay.
  cScans.SetCurrentPosition(0, 0, 0, 1, handle);
  cScans.GetAmplitude(handle, P::eGateA, state, value);
  EXPECT_EQ(state, P::eDataWithoutDetection);
  cScans.GetPosition(handle, P::eGateA, P::ePeak, state, value);
  // Sample 45 plus 10 steps of wedge delay makes 55 steps, or 550 ns.
  EXPECT_EQ(value, 550);
  cScans.CloseHDATA(handle);

  EXPECT_EQ(Block(1, 1, P::eGateA)[2], 0u);
  EXPECT_EQ(Block(1, 1, P::eGateA)[1], 77u);
  // Four cells less the one without gate data, which is skipped before the store is asked; it
  // still counts in the progress below.
  EXPECT_EQ(store.reads, 3);
  EXPECT_EQ(progress.positions, (std::vector<long>{25, 50, 75, 100}));
  EXPECT_EQ(cScans.GetRequestQuantity(), 1u);  // every request was closed and its entry reused
}

TEST_F(RebuildFixture, GateOutsideTheAScanWritesNoValues) {
  for (unsigned long x = 0; x < 2; ++x) {
    for (unsigned long k = 0; k < 2; ++k) {
      Stored(k, x, 100)[50] = 250;
      // The record starts with all its flags and some low bits set, so anything the rebuild failed
      // to clear would show in the comparison with kPresent alone.
      Block(x, k, P::eGateA)[2] = kPresent | kDetected | (1u << 31) | 300;
      Block(x, k, P::eGateA)[1] = 1234;
      Block(x, k, P::eGateA)[0] = 4321;
    }
  }
  std::vector<ContextSettings> contexts = {Context(100), Context(100)};
  // The gate now starts at sample 200, well past the A-scan's end at 100.
  for (ContextSettings& c : contexts) c.gateStart = 200 * kStep;
  ASSERT_TRUE(Rebuild(contexts));
  for (unsigned long x = 0; x < 2; ++x) {
    for (unsigned long k = 0; k < 2; ++k) {
      EXPECT_EQ(Block(x, k, P::eGateA)[2], kPresent);
      EXPECT_EQ(Block(x, k, P::eGateA)[1], 0u);
      EXPECT_EQ(Block(x, k, P::eGateA)[0], 0u);
    }
  }
  // The window is checked before the A-scan is fetched, so a gate outside it costs no read.
  EXPECT_EQ(store.reads, 0);
}

TEST_F(RebuildFixture, SynchronisedGateFollowsItsReference) {
  for (unsigned long x = 0; x < 2; ++x) {
    for (unsigned long k = 0; k < 2; ++k) {
      std::vector<BYTE>& a = Stored(k, x, 100);
      // Two echoes tell the windows apart: unshifted, 20 to 50 would find the 150 at sample 40,
      // while 30 to 60 also takes in the stronger one at 55.
      a[40] = 150;
      a[55] = 250;
      Block(x, k, P::eGateI)[2] = kPresent | kDetected;
      Block(x, k, P::eGateI)[1] = 10;  // gate I's peak at 100 ns
    }
  }
  std::vector<ContextSettings> contexts = {Context(100), Context(100)};
  contexts[0].synchronisation = 0;  // on gate I: the window moves to 30..60
  contexts[1].synchronisation = 2;  // gate B has no time origin to follow here
  ASSERT_TRUE(Rebuild(contexts));
  EXPECT_EQ(Block(0, 0, P::eGateA)[1], 55u);
  EXPECT_EQ(Block(0, 1, P::eGateA)[1], 0u);
  EXPECT_EQ(Block(0, 1, P::eGateA)[2], kPresent);
  // Only context 0 reads its A-scan, once in each of the two columns.
  EXPECT_EQ(store.reads, 2);
}

TEST_F(RebuildFixture, RefusesWhatItCannotRebuild) {
  const std::vector<ContextSettings> contexts = {Context(100), Context(100)};
  EXPECT_FALSE(Rebuild(contexts, P::eNoGate));
  // An empty list is refused up front, since the data type is taken from the first context.
  EXPECT_FALSE(Rebuild({}, P::eGateA));
  EXPECT_TRUE(progress.positions.empty());
  // A cell the engine has no A-scan for is left unchanged.
  Block(0, 0, P::eGateA)[1] = 99;
  // No A-scan was stored in this test, yet the call succeeds: a missing A-scan concerns its own
  // cell and does not stop the rebuild.
  ASSERT_TRUE(Rebuild(contexts));
  EXPECT_EQ(Block(0, 0, P::eGateA)[1], 99u);
}
