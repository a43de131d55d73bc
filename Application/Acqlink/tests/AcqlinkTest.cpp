#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/tests/ECTAcquisitionTestSupport.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Acqengine/tests/HeapModule.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CStoredAScanReader.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorEddyCurrent.h"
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
    EndThreads();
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

// The ultrasound engine on a fake DSP holds group 0 (one 8-bit context of 4 points) and group 1
// (one 16-bit context of 2 points) in the cells of a 4 by 3 time patch; its storage starts with
// the C-scan records, which the reader must never hand out as A-scans.
class StoredAScansOfTheEngine : public testing::Test {
 protected:
  static constexpr unsigned long kCycleBytes = 8;

  void SetUp() override {
    UTSettings settings = acq_test::OneContextGroups(2, 4, 3, 4);
    settings.contexts[1].pointQty = 2;
    settings.contexts[1].sixteenBit = true;
    ASSERT_TRUE(engine.Setup(settings));
  }

  // Cycles whose A-scan byte k of cycle i is 16 i + k, so that each byte tells where it was.
  void Acquire(unsigned long cycles) {
    const bool halfA = engine.DueHalfA();
    const unsigned long before = engine.GetAcquisitionQuantity();
    engine.Transfer(std::vector<std::vector<acq_test::ContextData>>(cycles, std::vector<acq_test::ContextData>(2)), false);
    BYTE* aScans = engine.Cpu(engine.declared[halfA ? 1 : 5]);
    ASSERT_NE(aScans, nullptr);
    for (unsigned long i = 0; i < cycles; ++i)
      for (unsigned long k = 0; k < kCycleBytes; ++k) aScans[i * kCycleBytes + k] = static_cast<BYTE>(16 * i + k);
    engine.RaiseInterrupt();
    ASSERT_TRUE(engine.Taken(before + cycles));
  }

  acq_test::RecordingLink data;
  acq_test::ScriptedRecords records;
  acq_test::FakeDspEngine engine{&data, &records};
  CStoredAScanReader reader{engine};
};

TEST_F(StoredAScansOfTheEngine, AreReadByCellAndContextInTheEnginesLayout) {
  ASSERT_EQ(engine.Start(true), 1);
  Acquire(6);
  EXPECT_EQ(reader.GetColumnQty(), 4u);
  EXPECT_EQ(reader.GetRowQty(), 3u);

  struct Case {
    unsigned long context, column, row, size;
    bool found;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {0, 0, 0, 4, true, {0, 1, 2, 3}},
      {0, 1, 1, 4, true, {80, 81, 82, 83}},     // cycle 5
      {1, 1, 1, 2, true, {85, 87}},             // 16-bit samples 85:84 and 87:86, by their high bytes
      {1, 2, 0, 4, true, {37, 39, 0, 0}},       // the tail past the A-scan's points zeroed
      {0, 2, 1, 4, true, {0, 0, 0, 0}},         // not acquired yet
      {0, 3, 0, 2, true, {48, 49}},             // a short buffer gets the A-scan's start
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

// A stored A-scan moved by its synchronisation offset reaches the rebuild moved.
TEST_F(StoredAScansOfTheEngine, FollowTheirSynchronisationOffsets) {
  ASSERT_EQ(engine.Start(true), 1);
  Acquire(3);
  struct Case {
    unsigned long group, column;
    short delta;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {0, 2, 1, {0, 32, 33, 34}},     // later by one byte
      {0, 2, -3, {34, 35, 0, 0}},     // then earlier: +1 - 3 = -2
      {0, 1, 9, {0, 0, 0, 0}},        // held at the A-scan's size
      {1, 0, 2, {0, 5}},              // a 16-bit A-scan later by one sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " column " << c.column << " delta " << c.delta);
    engine.AddAScanSynchronizationData(c.group, 0, c.column, 0, c.delta);
    std::vector<BYTE> buffer(c.bytes.size(), 0xEE);
    ASSERT_TRUE(reader.GetAScanData(reader.TransformToHardwareContextIndex(c.group, 0), c.column, 0, buffer.data(),
                                    static_cast<unsigned long>(buffer.size())));
    EXPECT_EQ(buffer, c.bytes);
  }
}

TEST_F(StoredAScansOfTheEngine, ContextsAreNamedByTheEnginesGroups) {
  EXPECT_EQ(reader.TransformToHardwareContextIndex(0, 0), 0u);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(1, 0), 1u);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(0, 1), CStoredAScanReader::kNoContext);
  EXPECT_EQ(reader.TransformToHardwareContextIndex(2, 0), CStoredAScanReader::kNoContext);
}

TEST_F(StoredAScansOfTheEngine, NothingIsReadBeforeTheEngineRuns) {
  BYTE buffer[4] = {};
  EXPECT_FALSE(reader.GetAScanData(0, 0, 0, buffer, 4));
}

namespace {

ZoneValues Values(const CAcquisitionDataLink::Zone& z) {
  return {z.rectangle.left, z.rectangle.top, z.rectangle.right, z.rectangle.bottom,
          z.first.x,        z.first.y,       z.last.x,          z.last.y};
}

// The ultrasound engine registers with its processor's zone: its C-scan reader takes the cells
// that arrived since it last asked, a display's registration keeps its own.
TEST(UltrasoundEngineZones, TheCScanReaderGivesEachClientItsNewZone) {
  CAScanDataProcessorUltrasound processor;
  processor.SetDataArrayDimensions(kColumns, kRows);
  CProcessorDataLink link{processor};
  acq_test::ScriptedRecords records;
  acq_test::FakeDspEngine engine(&link, &records);
  ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(1, kColumns, kRows)));
  const DWORD display = processor.GetDataZoneObject()->Register();
  ASSERT_EQ(engine.Start(true), 1);

  void* data = nullptr;
  CAcquisitionDataLink::Zone zone{};
  bool wrapped = true;
  const unsigned long own = CAcquisitionDataLink::kNoClient;
  EXPECT_FALSE(engine.GetCScanDataAcquired(&data, &zone, &wrapped, false, own)) << "nothing arrived";
  EXPECT_EQ(Values(zone), kNoZone);
  EXPECT_EQ(data, nullptr);

  const std::vector<std::vector<acq_test::ContextData>> three(3, std::vector<acq_test::ContextData>(1));
  engine.Transfer(three);
  ASSERT_TRUE(engine.Taken(3));
  ASSERT_TRUE(engine.GetCScanDataAcquired(&data, &zone, &wrapped, false, own));
  EXPECT_EQ(data, engine.GetCScanDataPointer());
  EXPECT_EQ(Values(zone), (ZoneValues{0, 0, 2, 0, 0, 0, 2, 0}));
  EXPECT_FALSE(wrapped);

  engine.Transfer(three);
  ASSERT_TRUE(engine.Taken(6));
  ASSERT_TRUE(engine.GetCScanDataAcquired(&data, &zone, &wrapped, false, display));
  EXPECT_EQ(Values(zone), (ZoneValues{0, 1, 3, 0, 0, 0, 1, 1})) << "the display has not asked before";
  ASSERT_TRUE(engine.GetCScanDataAcquired(&data, &zone, &wrapped, true, own));
  EXPECT_EQ(Values(zone), Values(processor.GetDataZoneObject()->GetFullZone(display))) << "the whole patch held";
}

}  // namespace

namespace {

// The eddy-current engine sizes its C-scan processor to the patch of every layout it makes.
TEST(EddyCurrentEngineProcessor, TakesThePatchOfEachLayout) {
  CCScanDataProcessorEddyCurrent processor;
  CProcessorDataLink link{processor};
  ect_test::TestEngine engine(&link);
  struct Case {
    double scanEnd, indexEnd;
    DWORD columns, rows;
  };
  // Two encoders: a row a probe element, four of them whatever the index end.
  for (const Case& c : {Case{10, 4, 10, 4}, Case{25, 2, 25, 4}}) {
    acq::EctPatch patch;
    patch.scanEnd = c.scanEnd;
    patch.indexEnd = c.indexEnd;
    engine.Configure(ect_test::RawProbe({4}, 1.0), patch, acq::eEncoder2, acq::eEncoder1);
    ASSERT_EQ(engine.GetColumnQty(), c.columns);
    DWORD columns = 0, rows = 0;
    processor.GetDataArrayDimensions(&columns, &rows);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, engine.GetRowQty());
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace
