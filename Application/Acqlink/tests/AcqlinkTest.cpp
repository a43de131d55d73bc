#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/tests/HeapModule.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CStoredAScanReader.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/Hdata.h"
#include "Platform/Mfc/Array.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"

namespace {

constexpr ULONG kDataA = 0x100;
constexpr ULONG kDataB = 0x40100;
constexpr unsigned long kCapacity = 64;
constexpr unsigned long kContexts = 2;
constexpr unsigned long kAScanBytes = 4;
constexpr unsigned long kCellBytes = kContexts * kAScanBytes;
constexpr LONG kColumns = 4, kRows = 3;

bool WaitUntil(const std::function<bool()>& condition) {
  for (int waited = 0; waited < 3000; waited += 2) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

// An engine on a fake module whose DSP is the test: a cycle is the two contexts' 4-byte A-scans,
// stored in the cell the 4x3 time ring gives.
class LinkedEngine : public acq_test::HeapModule<CAcquisition> {
 public:
  explicit LinkedEngine(CAcquisitionDataLink* link) : acq_test::HeapModule<CAcquisition>(link) {
    InitACQMgr(nullptr, u"\\Temp", nullptr);
  }
  ~LinkedEngine() override {
    Kill();
    EXPECT_EQ(strays, 0) << "a buffer or an interrupt line that the module never gave";
  }

  unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const override {
    return columns * rows * kCellBytes;
  }
  using CAcquisition::PrimaryStorage;

  // Fills the due half with `count` cycles: cycle i holds bytes first+i, first+i+1, ... so that
  // each A-scan can be told apart; then raises the interrupt and waits until they are stored.
  void Acquire(unsigned long count, BYTE first) {
    const unsigned long target = GetAcquisitionQuantity() + count;
    BYTE* buffer = CommonBuffer();
    const bool halfA = m_nextHalfA;
    for (unsigned long i = 0; i < count; ++i) {
      for (unsigned long b = 0; b < kCellBytes; ++b)
        buffer[(halfA ? kDataA : kDataB) + i * kCellBytes + b] = static_cast<BYTE>(first + i * kCellBytes + b);
    }
    SetCount(halfA, static_cast<std::uint16_t>(count));
    m_nextHalfA = !halfA;
    RaiseInterrupt();
    ASSERT_TRUE(WaitUntil([&] { return GetAcquisitionQuantity() == target; }));
  }

 protected:
  bool ValidateAllPatchParameters(bool*) override {
    m_columns = kColumns;
    m_rows = kRows;
    AxisSynchroInput timeRing;
    GetAxisSynchro(timeRing);
    m_contextsPerCycle = kContexts;
    return false;
  }
  bool Prepare() override {
    if (!CreatePrimaryStorage(CalculateSpaceRequired(m_columns, m_rows))) return false;
    SetMaxCyclesPerHalf(kCapacity);
    return true;
  }
  void ThreadStart(const bool& restart) override {
    if (!RequestPauseIfPaused()) EnablePace(true, restart);
  }
  void ThreadStop() override { DisablePace(true); }
  void EnableDSP(const bool&) override {
    std::memset(CommonBuffer(), 0, 2 * kCountSlotBytes);
    SelectHalfA();
    m_nextHalfA = true;
  }
  void ProcessData() override {
    const unsigned long count = TakeDueHalfCount();
    if (count == 0) return;
    const BYTE* data = CommonBuffer() + (IsHalfASelected() ? kDataA : kDataB);
    EnterCriticalSection(AcquisitionLock());
    for (unsigned long i = 0; i < count; ++i) {
      const unsigned long a = GetAcquisitionQuantity();
      const POINT cell{static_cast<LONG>(a % m_columns), static_cast<LONG>((a / m_columns) % m_rows)};
      std::memcpy(PrimaryStorage() + (cell.y * m_columns + cell.x) * kCellBytes, data + i * kCellBytes, kCellBytes);
      for (unsigned long context = 0; context < kContexts; ++context) PutLastPositionWritten(cell, context);
      AddAcquisitionQuantity(1);
    }
    LeaveCriticalSection(AcquisitionLock());
    ReleaseDueHalf();
  }
  void ReportFatalError(const char16_t* unit, unsigned long line) override {
    ADD_FAILURE() << "fatal error reported at line " << line << " of " << std::string(unit, unit + std::char_traits<char16_t>::length(unit));
  }

 private:
  bool m_nextHalfA = true;
};

// The engine feeding an A-scan processor's zone and sequence through the link, as the instrument
// joins them: the display side sizes the processor to the patch, the engine acquires.
class JoinedPath : public testing::Test {
 protected:
  void SetUp() override {
    processor.SetDataArrayDimensions(kColumns, kRows);
    client = processor.GetDataZoneObject()->Register();
    processor.GetDataSequenceObject()->SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
    ASSERT_EQ(engine->Start(true), 1);
  }
  void TearDown() override { engine.reset(); }

  std::vector<std::pair<DWORD, int>> TakeSequence(size_t count) {
    std::vector<std::pair<DWORD, int>> steps;
    for (size_t i = 0; i < count; ++i) {
      DWORD position = 0;
      const int state = processor.GetDataSequenceObject()->GetNextData(&position);
      steps.emplace_back(state == CDataSequence::eNoData ? 0xFFFFFFFF : position, state);
    }
    return steps;
  }

  CAScanDataProcessorUltrasound processor;
  CProcessorDataLink link{processor};
  std::unique_ptr<LinkedEngine> engine = std::make_unique<LinkedEngine>(&link);
  DWORD client = 0;
};

struct ZoneValues {
  LONG left, top, right, bottom, firstX, firstY, lastX, lastY;
  bool operator==(const ZoneValues&) const = default;
};

ZoneValues Values(const CDataZone::SZone& z) {
  return {z.rectangle.left, z.rectangle.top, z.rectangle.right, z.rectangle.bottom,
          z.first.x,        z.first.y,       z.last.x,          z.last.y};
}

std::ostream& operator<<(std::ostream& out, const ZoneValues& v) {
  return out << "{" << v.left << "," << v.top << "," << v.right << "," << v.bottom << " first " << v.firstX << ","
             << v.firstY << " last " << v.lastX << "," << v.lastY << "}";
}

constexpr ZoneValues kNoZone{-1, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

// Each case acquires some halves, reads the new zone, acquires more and reads again.
TEST_F(JoinedPath, CellsTheEngineStoresBecomeTheProcessorsNewZone) {
  struct Case {
    const char* name;
    std::vector<unsigned long> before;
    ZoneValues first;
    std::vector<unsigned long> after;
    ZoneValues second;
  };
  const Case cases[] = {
      {"nothing acquired", {}, kNoZone, {}, kNoZone},
      {"part of the first line", {3}, {0, 0, 2, 0, 0, 0, 2, 0}, {}, kNoZone},
      {"two halves onto the second line", {3, 3}, {0, 1, 3, 0, 0, 0, 1, 1}, {2}, {2, 1, 3, 1, 2, 1, 3, 1}},
      {"the ring wraps to line 0", {12}, {0, 2, 3, 0, 0, 0, 3, 2}, {1}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    engine = std::make_unique<LinkedEngine>(&link);
    ASSERT_EQ(engine->Start(true), 1);
    processor.GetDataZoneObject()->GetNewZone(client);
    for (unsigned long count : c.before) engine->Acquire(count, 0);
    EXPECT_EQ(Values(processor.GetDataZoneObject()->GetNewZone(client)), c.first);
    for (unsigned long count : c.after) engine->Acquire(count, 0);
    EXPECT_EQ(Values(processor.GetDataZoneObject()->GetNewZone(client)), c.second);
  }
}

TEST_F(JoinedPath, LastAcquiredSequenceGivesTheCellsInAcquisitionOrder) {
  EXPECT_EQ(TakeSequence(1), (std::vector<std::pair<DWORD, int>>{{0xFFFFFFFF, 2}}));
  engine->Acquire(3, 0);
  engine->Acquire(11, 0);  // 14 cycles in a 12-cell ring: the last two are cells 0 and 1 again
  std::vector<std::pair<DWORD, int>> expected;
  for (DWORD cell = 0; cell < 14; ++cell) expected.emplace_back(cell % 12, cell == 13 ? 1 : 0);
  expected.emplace_back(0xFFFFFFFF, 2);
  EXPECT_EQ(TakeSequence(15), expected);
  EXPECT_EQ(engine->GetPatchLastPointInBuffer().x, 1) << "the engine reads the last cell back from the zone";
  EXPECT_EQ(engine->GetPatchLastPointInBuffer().y, 0);
}

TEST_F(JoinedPath, StoppingAndRestartingResetsTheZonesLastPosition) {
  engine->Acquire(6, 0);
  EXPECT_EQ(processor.GetDataZoneObject()->GetPatchLastPointInBuffer().y, 1);
  ASSERT_EQ(engine->Stop(), 1);
  ASSERT_EQ(engine->Start(true), 1);
  EXPECT_EQ(processor.GetDataZoneObject()->GetPatchLastPointInBuffer().x, 0);
  EXPECT_EQ(processor.GetDataZoneObject()->GetPatchLastPointInBuffer().y, 0);
}

TEST_F(JoinedPath, StoredAScansAreReadByCellAndHardwareContext) {
  CStoredAScanReader reader(*engine);
  ASSERT_TRUE(reader.SetLayout({kCellBytes, {0, kAScanBytes}, {kAScanBytes, kAScanBytes}, {1, 1}}));
  engine->Acquire(6, 10);  // cycle i holds bytes 10 + 8i ... 10 + 8i + 7
  EXPECT_EQ(reader.GetColumnQty(), 4u);
  EXPECT_EQ(reader.GetRowQty(), 3u);

  struct Case {
    unsigned long context, column, row, size;
    bool found;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {0, 0, 0, 4, true, {10, 11, 12, 13}},
      {1, 0, 0, 4, true, {14, 15, 16, 17}},
      {1, 1, 1, 4, true, {54, 55, 56, 57}},     // cycle 5
      {0, 2, 1, 6, true, {0, 0, 0, 0, 0, 0}},   // not acquired yet; the tail past the A-scan zeroed
      {0, 1, 0, 2, true, {18, 19}},             // a short buffer gets the A-scan's start
      {2, 0, 0, 4, false, {}},
      {0, 4, 0, 4, false, {}},
      {0, 0, 3, 4, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.context << " " << c.column << " " << c.row);
    std::vector<BYTE> buffer(c.size, 0xEE);
    EXPECT_EQ(reader.GetAScanData(c.context, c.column, c.row, buffer.data(), c.size), c.found);
    if (c.found) {
      EXPECT_EQ(buffer, c.bytes);
    }
  }
}

TEST_F(JoinedPath, StoredAScanLayoutsAndContextMapping) {
  CStoredAScanReader reader(*engine);
  struct Case {
    const char* name;
    StoredAScanLayout layout;
    bool accepted;
  };
  const Case cases[] = {
      {"two groups", {8, {0, 4, 6}, {4, 2, 2}, {1, 2}}, true},
      {"an A-scan leaves its cell", {8, {0, 6}, {4, 4}, {2}}, false},
      {"an offset beyond the cell", {8, {9}, {0}, {1}}, false},
      {"groups name more contexts than stored", {8, {0, 4}, {4, 4}, {2, 1}}, false},
      {"offsets and sizes disagree", {8, {0, 4}, {4}, {1}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(reader.SetLayout(c.layout), c.accepted) << c.name;
  // The refused layouts left the first one in place.
  EXPECT_EQ(reader.TransformToHardwareContextIndex(0, 0), 0u);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(1, 0), 1u);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(1, 1), 2u);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(0, 1), CStoredAScanReader::kNoContext);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(2, 0), CStoredAScanReader::kNoContext);
}

// A 16-bit group of 2 points and an 8-bit group of 4 points fill the same 8-byte cells: the
// A-scan processor, sized with the same groups, addresses the bytes the reader copies.
TEST_F(JoinedPath, TheAScanProcessorAndTheReaderAgreeOnMixedLayouts) {
  const std::vector<StoredGroupShape> groups = {{1, 2, 2}, {1, 4, 1}};
  const StoredAScanLayout layout = LayoutOfGroups(groups);
  EXPECT_EQ(layout.cellBytes, kCellBytes);
  EXPECT_EQ(layout.aScanOffset, (std::vector<unsigned long>{0, 4}));
  CStoredAScanReader reader(*engine);
  ASSERT_TRUE(reader.SetLayout(layout));

  CDWordArray contexts, points, sizes;
  for (const StoredGroupShape& g : groups) {
    contexts.Add(g.contexts);
    points.Add(g.points);
    sizes.Add(g.sampleBytes);
  }
  ASSERT_TRUE(processor.SetContextQuantities(contexts));
  ASSERT_TRUE(processor.SetDataQuantities(points));
  ASSERT_TRUE(processor.SetSampleSizes(sizes));
  std::vector<short> alignment(kColumns * kRows * kContexts, 0);
  ASSERT_TRUE(processor.SetDataArrayPointer(engine->PrimaryStorage()));
  ASSERT_TRUE(processor.SetAlignmentArrayPointer(alignment.data()));
  ASSERT_TRUE(processor.IsInitialized());

  engine->Acquire(7, 1);
  for (DWORD cell = 0; cell < 7; ++cell) {
    for (DWORD group = 0; group < 2; ++group) {
      SCOPED_TRACE(testing::Message() << "cell " << cell << " group " << group);
      HDATA handle{};
      processor.SetCurrentPosition(cell, group, 0, handle);
      BYTE* samples = nullptr;
      short shift = 1;
      processor.GetAScanRAWData(handle, &samples, &shift);
      processor.CloseHDATA(handle);
      ASSERT_NE(samples, nullptr);
      std::array<BYTE, kAScanBytes> fromReader{};
      ASSERT_TRUE(reader.GetAScanData(reader.TransformToHardwareContextIndex(group, 0), cell % kColumns,
                                      cell / kColumns, fromReader.data(), kAScanBytes));
      EXPECT_EQ(std::memcmp(samples, fromReader.data(), kAScanBytes), 0);
      EXPECT_EQ(fromReader[0], static_cast<BYTE>(1 + cell * kCellBytes + group * 4));
      EXPECT_EQ(shift, 0);
    }
  }
}

TEST(StoredAScanReaderTest, NothingIsReadWithoutStorage) {
  CProcessorDataLink* noLink = nullptr;
  LinkedEngine engine(noLink);
  CStoredAScanReader reader(engine);
  ASSERT_TRUE(reader.SetLayout({4, {0}, {4}, {1}}));
  BYTE buffer[4] = {};
  EXPECT_FALSE(reader.GetAScanData(0, 0, 0, buffer, 4));
  EXPECT_FALSE(engine.ReadPrimaryStorage(0, buffer, 4));
}
