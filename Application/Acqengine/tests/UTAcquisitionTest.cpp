/*
 * Runs the acquisition engine against a fake DSP, so a test decides which cycles arrive and can
 * look straight into the storage they end up in. The usual path is Setup, Start, Transfer of
 * hand-made cycles, then Taken with the total number of cycles expected, and after that checks on
 * records, A-scans and published cells. Taken has to come before the checks because the engine
 * works on its own threads. Cycles carry small tag values, so a wrong cell, beam or pass shows up
 * as a wrong byte. Other tests cover the buffer layout declared to the DSP, pace control, refusal
 * of settings, size and offset arithmetic, and the thread states reported to the heartbeat
 * service.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Acqengine/StorageCopy.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Application/Foundation/Basekit/tests/RecordingHeartbeat.h"
#include "Platform/Com/ComError.h"

using acq_test::ContextData;
using acq_test::FakeDspEngine;
using acq_test::RecordingLink;
using acq_test::Report;
using acq_test::ScriptedRecords;

namespace {

using Cycle = std::vector<ContextData>;

// Builds one cycle of two contexts with the same tag, which the tests read back from the A-scan
// bytes and from bytes 3 and 35 of the 36-byte record. The first value lands in byte 0 of the
// record and is what the compression compares. Context 0 has a fixed 50, so amplitude1 alone
// decides whether context 1 is kept: Tagged(13, 40) loses to a stored 50 in group 1 while group 0
// still takes it.
Cycle Tagged(BYTE tag, BYTE amplitude1 = 50) { return {ContextData{50, 3, 0, tag}, ContextData{amplitude1, 3, 0, tag}}; }

// Both ends are included: Tags(1, 4) gives four cycles. The counter is an int because a BYTE
// counter would wrap from 255 to 0 and the loop would not end for last = 255.
std::vector<Cycle> Tags(BYTE first, BYTE last) {
  std::vector<Cycle> cycles;
  for (int tag = first; tag <= last; ++tag) cycles.push_back(Tagged(static_cast<BYTE>(tag)));
  return cycles;
}

// 2 contexts (group 0 keeps the last record, group 1 the largest amplitude) on a 4x3 helicoidal
// time patch with 4-point A-scans.
class UTProcessData : public testing::Test {
 protected:
  // Group 1 gets a different compression from group 0, so one transferred cycle can be stored for
  // context 0 and declined for context 1. Start is left to the tests, since some of them look at
  // the engine before its first acquisition.
  UTProcessData() {
    UTSettings settings = acq_test::OneContextGroups(2, 4, 3, 4, true);
    settings.groups[1].compressionType = acq::eCompressionAmplitude;
    engine->Setup(settings);
  }
  // The link and the records stand before the engine because members are destroyed in reverse
  // order: the engine, which was given pointers to both, goes first.
  RecordingLink link;
  ScriptedRecords records;
  std::unique_ptr<FakeDspEngine> engine = std::make_unique<FakeDspEngine>(&link, &records);
};

// Cells are numbered along the rows, cell = 4 x row + column, and the 13th cycle comes back to
// cell 0. At that wrap the records of cells 1 to 3 are zeroed but their A-scans stay, which is why
// cell 1 is expected with record 0 and A-scan 2.
TEST_F(UTProcessData, CyclesLandInTheirCellsThroughWrapClearAndCompression) {
  ASSERT_EQ(engine->Start(true), 1);
  ASSERT_EQ(engine->GetColumnQty(), 4u);
  ASSERT_EQ(engine->GetRowQty(), 3u);
  struct Expect {
    unsigned long cell, context;
    BYTE cscanTag;  // 0: the record was cleared
    BYTE ascanTag;
  };
  // The steps build on each other: each one starts from the storage the previous one left, so
  // their order and their cycle counts cannot be changed alone. The last step needs the cleared
  // record of cell 1; over the record of tag 2, with amplitude 50, an amplitude of 10 would be
  // declined for context 1.
  struct Step {
    const char* name;
    std::vector<Cycle> cycles;
    std::vector<Expect> expected;
  };
  const Step steps[] = {
      {"the first row", Tags(1, 4), {{0, 0, 1, 1}, {0, 1, 1, 1}, {3, 0, 4, 4}, {3, 1, 4, 4}}},
      {"the rest of the patch", Tags(5, 12), {{4, 0, 5, 5}, {7, 1, 8, 8}, {11, 0, 12, 12}, {11, 1, 12, 12}}},
      {"the wrap to cell 0 clears the rest of its row; a lower amplitude is declined",
       {Tagged(13, 40)},
       {{0, 0, 13, 13}, {0, 1, 1, 1}, {1, 0, 0, 2}, {1, 1, 0, 2}, {3, 1, 0, 4}, {4, 0, 5, 5}, {11, 1, 12, 12}}},
      {"a cleared record is replaced by any record", {Tagged(14, 10)}, {{1, 0, 14, 14}, {1, 1, 14, 14}, {2, 0, 0, 3}}},
  };
  // Taken is given the total since Start, not the count of the step: 4, 12, 13 and then 14.
  unsigned long quantity = 0;
  for (const Step& step : steps) {
    engine->Transfer(step.cycles);
    quantity += step.cycles.size();
    ASSERT_TRUE(engine->Taken(quantity)) << step.name;
    for (const Expect& e : step.expected) {
      const BYTE* record = engine->CScan(e.cell, e.context);
      const BYTE* ascan = engine->AScan(e.cell, e.context);
      if (e.cscanTag == 0) {
        EXPECT_TRUE(std::all_of(record, record + 36, [](BYTE b) { return b == 0; }))
            << step.name << " cell " << e.cell << " context " << e.context;
      } else {
        EXPECT_EQ(record[35], e.cscanTag) << step.name << " cell " << e.cell << " context " << e.context;
      }
      EXPECT_TRUE(std::all_of(ascan, ascan + 4, [&](BYTE b) { return b == e.ascanTag; }))
          << step.name << " A-scan of cell " << e.cell << " context " << e.context;
    }
  }
  // The newest cycle is number 14, in cell 13 % 12 = 1. With two contexts a cycle there are still
  // 14 publications and not 28.
  EXPECT_EQ(engine->GetLastCScanCycle()[35], 14);
  EXPECT_EQ(engine->GetLastAScanCycle()[0], 14);
  EXPECT_EQ(link.cells.size(), 14u) << "context 0 publishes each cycle's cell";
  EXPECT_EQ(link.cells.back(), 1u);
  EXPECT_TRUE(engine->Reports().empty());
}

TEST_F(UTProcessData, EmptyAndOversizedTransfers) {
  ASSERT_EQ(engine->Start(true), 1);
  // The quick restarts are compared with this earlier value, so the wait further down sees a
  // restart caused by the oversized count and not one that came before it.
  const int startsBefore = engine->quickStarts;
  // A count of 0 is not a transfer: nothing moves, the same half stays due.
  engine->SetCount(true, 0);
  // The interrupt is raised by hand with an empty half A. Had the engine moved on to half B here,
  // the cycle that follows in half A would not be taken and the quantity would not reach 1.
  engine->RaiseInterrupt();
  engine->Transfer(Tags(1, 1));
  ASSERT_TRUE(engine->Taken(1));
  EXPECT_EQ(engine->CScan(0, 0)[35], 1);

  // A count the half cannot hold is reported, dropped and the DSP restarted: acquisition goes on.
  engine->SetCount(false, static_cast<std::uint16_t>(engine->GetTransferCapacity() + 1));
  engine->RaiseInterrupt();
  // The count is cleared and the DSP restarted on the engine's side, so the test waits for both
  // before it reads the reports. The quantity staying at 1 then shows that no cycle of the refused
  // half was counted, and tag 2 landing in cell 1 that no cell was skipped for it.
  ASSERT_TRUE(acq_test::WaitFor([&] { return engine->Count(false) == 0 && engine->quickStarts > startsBefore; }));
  const auto reports = engine->Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].second, 1010u);
  EXPECT_EQ(engine->GetAcquisitionQuantity(), 1u);
  engine->Transfer(Tags(2, 2));  // the restarted DSP begins again with half A
  ASSERT_TRUE(engine->Taken(2));
  EXPECT_EQ(engine->CScan(1, 0)[35], 2);
}

// Collects the alarm events it is given. The lock lets Invoke run on another thread while the test
// polls, and Seen returns a copy so the caller can go through it without the lock. IsEqual
// compares addresses, so two recorders are different handlers even when they have seen the same
// events.
class AlarmRecorder : public IEventHandler<SAlarmOutputParam, long> {
 public:
  void Invoke(SAlarmOutputParam value, long) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_seen.push_back(value);
  }
  std::vector<SAlarmOutputParam> Seen() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
  }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }

 private:
  std::mutex m_lock;
  std::vector<SAlarmOutputParam> m_seen;
};

TEST_F(UTProcessData, AnAlarmOutputFiresOnceWhenItTurnsOnAndOnceWhenOff) {
  // The engine owns its handlers.
  auto* on = new AlarmRecorder;
  auto* off = new AlarmRecorder;
  // The raw pointers remain with the test for reading and must not be deleted here. They can be
  // used as long as the fixture's engine lives, which is beyond the end of the test body.
  engine->RegisterToAlarmOutputOnEvent(on);
  engine->RegisterToAlarmOutputOffEvent(off);
  ASSERT_EQ(engine->Start(true), 1);
  std::vector<Cycle> cycles = Tags(1, 5);
  // Bit 2 of the alarm byte is output 2. Cycles 0 and 4 leave it clear, so the five cycles hold
  // one rising edge at cell 1 and one falling edge at cell 4, which is column 0 of row 1. Three
  // cycles in a row with the output on must still give a single on event.
  for (int i : {1, 2, 3}) cycles[i][0].alarms = 0x04;  // output 2 on at cells 1..3, both contexts agree
  for (int i : {1, 2, 3}) cycles[i][1].alarms = 0x04;
  engine->Transfer(cycles);
  ASSERT_TRUE(engine->Taken(5));
  // The events may arrive after the cycles have been counted, so Taken is not enough and the
  // recorders are polled as well.
  ASSERT_TRUE(acq_test::WaitFor([&] { return on->Seen().size() == 1 && off->Seen().size() == 1; }));
  EXPECT_EQ(on->Seen()[0].output, 2);
  EXPECT_EQ(on->Seen()[0].scanCell, 1);
  EXPECT_EQ(off->Seen()[0].output, 2);
  EXPECT_EQ(off->Seen()[0].scanCell, 0) << "cell 4 is the first of row 1";
  EXPECT_EQ(off->Seen()[0].indexCell, 1);
}

TEST_F(UTProcessData, PlaybackAndImageOnlyWhileTheBufferIsIdle) {
  ASSERT_EQ(engine->Start(true), 1);
  engine->Transfer(Tags(1, 2));
  ASSERT_TRUE(engine->Taken(2));
  void* image = nullptr;
  // Playback and image both use the half that the DSP fills during a run, so they must be refused
  // without reaching the DSP: the counters of the fake stay at 0 and the image pointer stays null.
  EXPECT_FALSE(engine->SendDSPSScanData(0, POINT{1, 0})) << "the DSP is writing half A";
  EXPECT_FALSE(engine->GetDSPBitmap(&image, 0));
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(engine->playbacks, 0);
  EXPECT_EQ(engine->images, 0);

  ASSERT_EQ(engine->Pause(), 1);
  ASSERT_TRUE(engine->SendDSPSScanData(0, POINT{1, 0}));
  // Playback turns the stored cell back into a transfer of one cycle in half A: count 1, A-scans
  // at declared word 1, records at declared word 2. Column 1 of row 0 is cell 1, which was written
  // by the cycle of tag 2.
  EXPECT_EQ(engine->playbacks, 1);
  EXPECT_EQ(engine->Count(true), 1);
  EXPECT_EQ(engine->Cpu(engine->declared[1])[0], 2) << "the A-scans of cell 1 wait in half A";
  EXPECT_EQ(engine->Cpu(engine->declared[2])[35], 2);
  EXPECT_FALSE(engine->SendDSPSScanData(0, POINT{4, 0})) << "outside the patch";
  EXPECT_TRUE(engine->GetDSPBitmap(&image, 0));
  EXPECT_EQ(image, engine->Cpu(engine->declared[1]));
  ASSERT_EQ(engine->Resume(), 1);

  ASSERT_EQ(engine->Stop(), 1);
  EXPECT_TRUE(engine->GetDSPBitmap(&image, 0));
  // One image from the pause and one after Stop; the request refused during the run is not in the
  // count.
  EXPECT_EQ(engine->images, 2);
}

// Cycles tagged 1 to 6 in cells 0 to 5: every byte of a cycle's A-scans and records carries its tag.
TEST_F(UTProcessData, ReadersGiveTheNewestAndTheStoredCycles) {
  // The pointer starts out as a value that is not null, so the null check proves that the failing
  // call itself resets it.
  void* data = reinterpret_cast<void*>(1);
  BYTE out[8] = {};
  EXPECT_FALSE(engine->GetSScanDataAcquired(&data));
  EXPECT_EQ(data, nullptr) << "nothing before the first acquisition";
  EXPECT_FALSE(engine->GetRCLastAScanData(0, out));

  ASSERT_EQ(engine->Start(true), 1);
  // The reading is one record of 36 bytes for each of the two contexts, 72 in all. Context 1
  // therefore begins at byte 36, where the amplitude 70 is looked for below.
  ASSERT_TRUE(engine->GetLastReadingInfo(&data));
  EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + 72), std::vector<BYTE>(72, 0))
      << "zeros before the first cycle";
  engine->Transfer({Tagged(1), Tagged(2), Tagged(3), Tagged(4), Tagged(5), Tagged(6, 70)});
  ASSERT_TRUE(engine->Taken(6));

  ASSERT_TRUE(engine->GetSScanDataAcquired(&data));
  EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + 8), std::vector<BYTE>(8, 6));
  ASSERT_TRUE(engine->GetLastReadingInfo(&data));
  EXPECT_EQ(static_cast<BYTE*>(data)[36], 70) << "the amplitude of context 1 in the newest cycle";
  // The buffer has room for two A-scans of 4 points but one is asked for. The filler 0xEE in the
  // last four bytes shows that the engine writes no more than the one context's length.
  std::fill(std::begin(out), std::end(out), 0xEE);
  ASSERT_TRUE(engine->GetRCLastAScanData(1, out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 8), (std::vector<BYTE>{6, 6, 6, 6, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_FALSE(engine->GetRCLastAScanData(2, out)) << "a context the cycle does not hold";

  // A stored position, the A-scan of context 0 there later by one byte.
  engine->AddAScanSynchronizationData(0, 0, 1, 1, 1);
  BYTE record[72] = {};
  // Column 1 of row 1 is cell 4 + 1 = 5, which holds tag 6. The delay puts a 0 in front of context
  // 0 and pushes its last sample out, giving 0, 6, 6, 6; context 1 keeps its four bytes of 6, so
  // the shift must not run over into the neighbouring A-scan.
  ASSERT_TRUE(engine->GetSScanDataRequested(POINT{1, 1}, &data, record));
  EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + 8),
            (std::vector<BYTE>{0, 6, 6, 6, 6, 6, 6, 6}));
  EXPECT_EQ(record[3], 6);
  EXPECT_FALSE(engine->GetSScanDataRequested(POINT{4, 0}, &data, nullptr));
  EXPECT_EQ(data, nullptr) << "a column past the patch";

  engine->SetAnalysisMode(true);
  EXPECT_FALSE(engine->GetLastReadingInfo(&data)) << "no live reading in analysis";
  engine->SetAnalysisMode(false);
}

// A setup given to a running engine: the next halves are laid out and processed by the new
// setup's beams and A-scan lengths, never by the buffers of the old one.
TEST_F(UTProcessData, ANewSetupWhileRunningTakesEffectWithItsOwnLayout) {
  struct Case {
    const char* name;
    unsigned long contexts, points;
    bool paused;
    unsigned long cycleBytes;  // contexts x points, 8-bit samples
  };
  // In each case the bytes of a cycle differ from the 2 x 4 = 8 of the first setup, so a half
  // still read with the old layout would put wrong bytes in the checks below. The paused case also
  // checks that a new setup does not resume the acquisition by itself.
  const Case cases[] = {
      {"longer A-scans", 2, 16, false, 32},
      {"more beams", 3, 4, false, 12},
      {"one beam with a long A-scan", 1, 32, false, 32},
      {"more beams while paused", 4, 8, true, 32},
  };
  for (const Case& c : cases) {
    RecordingLink caseLink;
    ScriptedRecords caseRecords;
    FakeDspEngine fake(&caseLink, &caseRecords);
    ASSERT_TRUE(fake.Setup(acq_test::OneContextGroups(2, 4, 3, 4, true))) << c.name;
    ASSERT_EQ(fake.Start(true), 1) << c.name;
    fake.Transfer(Tags(1, 2));
    ASSERT_TRUE(fake.Taken(2)) << c.name;
    if (c.paused) {
      ASSERT_EQ(fake.Pause(), 1) << c.name;
    }

    ASSERT_TRUE(fake.SetUTSettings(acq_test::OneContextGroups(c.contexts, 4, 3, c.points, true))) << c.name;
    if (c.paused) {
      EXPECT_TRUE(fake.IsPaused()) << c.name;
      ASSERT_EQ(fake.Resume(), 1) << c.name;
    }
    EXPECT_TRUE(fake.IsRunning()) << c.name;
    EXPECT_EQ(fake.GetAScanCycleByteQty(), c.cycleBytes) << c.name;
    EXPECT_EQ(fake.GetCScanCycleByteQty(), c.contexts * 36) << c.name;

    // The quantity is taken after the new setup and the wait is relative to it, so the test holds
    // whether or not the engine goes on counting from the old run.
    const unsigned long before = fake.GetAcquisitionQuantity();
    std::vector<Cycle> cycles;
    for (BYTE tag = 7; tag <= 9; ++tag) cycles.emplace_back(c.contexts, ContextData{50, 3, 0, tag});
    fake.Transfer(cycles);
    ASSERT_TRUE(fake.Taken(before + 3)) << c.name;
    const BYTE* last = fake.GetLastAScanCycle();
    EXPECT_TRUE(std::all_of(last, last + c.cycleBytes, [](BYTE b) { return b == 9; })) << c.name;
    // This is byte 35 of the last beam's record. With 3 contexts it is byte 3 x 36 - 1 = 107 of
    // the cycle.
    EXPECT_EQ(fake.GetLastCScanCycle()[c.contexts * 36 - 1], 9) << c.name;
    // One byte more than the A-scan is provided and filled with 0xEE. It must survive the call,
    // which catches a copy that uses a longer A-scan than the last beam has.
    std::vector<BYTE> out(c.points + 1, 0xEE);
    ASSERT_TRUE(fake.GetRCLastAScanData(c.contexts - 1, out.data())) << c.name;
    std::vector<BYTE> expected(c.points, 9);
    expected.push_back(0xEE);
    EXPECT_EQ(out, expected) << c.name << ": the last beam's A-scan, its own length";
    EXPECT_TRUE(fake.Reports().empty()) << c.name;
  }
}

// A second helicoidal pass has written cells 0 and 1 of row 0: going to analysis clears the rest
// of that row, A-scans and records, and leaves the other rows to the first pass.
TEST_F(UTProcessData, AnalysisClearsWhatThePreviousPassLeftInTheLastRow) {
  ASSERT_EQ(engine->Start(true), 1);
  engine->Transfer(Tags(1, 12));
  ASSERT_TRUE(engine->Taken(12));
  engine->Transfer(Tags(13, 14));
  ASSERT_TRUE(engine->Taken(14));
  // The wrap clears records but not A-scans, so cell 2 must still show tag 3 here. Without this
  // check a 0 found after the switch could not be credited to SetAnalysisMode.
  ASSERT_EQ(engine->AScan(2, 0)[0], 3) << "the first pass before the switch";
  // Group 0 keeps the last record of its context 0; group 1 keeps amplitudes, so context 0 shows.
  engine->SetAnalysisMode(true);
  struct Expect {
    unsigned long cell;
    BYTE tag;
  };
  // Cells 0 and 1 belong to the second pass, 2 and 3 are the cleared rest of row 0, and 4 and 11
  // stand for the rows that must keep tags 5 and 12 of the first pass. Byte 3 is the last sample
  // of the 4-point A-scan and also a tag byte of the record.
  for (const Expect& e : {Expect{0, 13}, Expect{1, 14}, Expect{2, 0}, Expect{3, 0}, Expect{4, 5}, Expect{11, 12}}) {
    EXPECT_EQ(engine->AScan(e.cell, 0)[3], e.tag) << "A-scan of cell " << e.cell;
    EXPECT_EQ(engine->CScan(e.cell, 0)[3], e.tag) << "record of cell " << e.cell;
  }
  engine->SetAnalysisMode(false);
}

// Beam 1 looks one column ahead of beam 0, so cycle k writes beam 0 into cell k and beam 1 into
// cell k + 1. One cell thus ends up with beams from two different cycles.
TEST(UTProcessDataZeroDegree, BeamsLandAtTheirScanOffsetInTheirSlot) {
  RecordingLink link;
  ScriptedRecords records;
  FakeDspEngine engine(&link, &records);
  UTSettings settings = acq_test::OneContextGroups(1, 4, 3);
  settings.groups[0].lawConfiguration = 2;
  settings.groups[0].contextCount = 2;
  settings.contextCount = 2;
  settings.contexts[1] = settings.contexts[0];
  settings.contexts[1].patchX = 1;  // one scan cell ahead of beam 0
  settings.contexts[1].patchY = 1;
  ASSERT_TRUE(engine.Setup(settings));
  ASSERT_EQ(engine.Start(true), 1);
  ASSERT_DOUBLE_EQ(engine.GetContextScanOffset(1), 1);
  const unsigned long columns = engine.GetColumnQty();
  ASSERT_EQ(columns, 4u);
  engine.Transfer({Tagged(1), Tagged(2), Tagged(3), Tagged(4)});
  ASSERT_TRUE(engine.Taken(4));
  struct Expect {
    unsigned long cell, slot;
    BYTE tag;
  };
  // Slot 1 of cell 0 stays 0 because no beam 1 gets there, and slot 1 of cell 3 holds tag 3 from
  // the cycle before. Four cycles of two beams give 8 writes, less the one of cycle 4 that would
  // fall in column 4, hence 7 publications.
  const Expect expected[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 2}, {1, 1, 1}, {3, 0, 4}, {3, 1, 3}};
  for (const Expect& e : expected) {
    EXPECT_EQ(engine.CScan(e.cell, e.slot)[35], e.tag) << "cell " << e.cell << " slot " << e.slot;
    EXPECT_EQ(engine.AScan(e.cell, e.slot)[0], e.tag) << "cell " << e.cell << " slot " << e.slot;
  }
  EXPECT_EQ(engine.GetNewDataQtyWithoutReset(), 7u) << "beam 1 of the last cycle falls past the patch";
  EXPECT_EQ(link.cells, (std::vector<unsigned long>{0, 1, 1, 2, 2, 3, 3})) << "every beam publishes its cell";
}

// Beams of unequal A-scans that keep their last record, on a 4x3 time patch that is not
// helicoidal: the cycles of a half follow each other through the cells, across the ring's end.
TEST(UTProcessDataTimeRing, AHalfAcrossTheRingsEndLandsCycleByCycle) {
  RecordingLink link;
  ScriptedRecords records;
  FakeDspEngine engine(&link, &records);
  UTSettings settings = acq_test::OneContextGroups(1, 4, 3, 4);
  settings.groups[0].contextCount = 2;
  settings.contextCount = 2;
  settings.contexts[1] = settings.contexts[0];
  // With 4 and 6 points a cycle takes 10 A-scan bytes, and beam 1 starts at byte 4. Equal lengths
  // would hide an offset worked out from the wrong beam.
  settings.contexts[1].pointQty = 6;
  ASSERT_TRUE(engine.Setup(settings));
  ASSERT_EQ(engine.Start(true), 1);
  engine.Transfer(Tags(1, 10));
  ASSERT_TRUE(engine.Taken(10));
  engine.Transfer(Tags(11, 15));  // cells 10, 11, then 0, 1, 2 again
  ASSERT_TRUE(engine.Taken(15));
  // Cells 0 to 2 hold the second pass, while the others still hold cell + 1 from the first. Cell 3
  // keeps tag 4: unlike on the helicoidal patch, coming back to cell 0 does not clear the rest of
  // the row.
  const BYTE expected[12] = {13, 14, 15, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (unsigned long cell = 0; cell < 12; ++cell) {
    for (unsigned long c = 0; c < 2; ++c) {
      const BYTE* ascan = engine.AScan(cell, c);
      EXPECT_EQ(engine.CScan(cell, c)[35], expected[cell]) << "cell " << cell << " beam " << c;
      EXPECT_TRUE(std::all_of(ascan, ascan + (c == 0 ? 4 : 6), [&](BYTE b) { return b == expected[cell]; }))
          << "A-scan of cell " << cell << " beam " << c;
    }
  }
  EXPECT_EQ(link.cells, (std::vector<unsigned long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}));
  // The last cycle is number 15, in cell 14 % 12 = 2, which is column 2 of row 0.
  EXPECT_EQ(link.last.x, 2);
  EXPECT_EQ(link.last.y, 0);
  EXPECT_EQ(engine.GetLastCScanCycle()[35], 15);
  EXPECT_EQ(engine.GetLastAScanCycle()[4 + 5], 15) << "the last byte of beam 1";
  EXPECT_TRUE(engine.IsTimeOverrun()) << "15 cycles unread: more than the patch holds";
  EXPECT_TRUE(engine.Reports().empty());
}

// With one beam a cycle, a sequence that overflows marks the time overrun though the patch is
// far from full; the overrun of the patch does so alone.
TEST(UTProcessDataTimeRing, AnOverflowingSequenceMarksTheOverrun) {
  for (const bool overflow : {false, true}) {
    SCOPED_TRACE(overflow ? "overflowing" : "keeping up");
    RecordingLink link;
    ScriptedRecords records;
    FakeDspEngine engine(&link, &records);
    ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(1, 4, 3, 4)));
    ASSERT_EQ(engine.Start(true), 1);
    // Two cycles in a patch of 12 cells cannot overrun the patch, so a mark must come from the
    // link's overflow. The cycles are checked in both rounds: an overflow sets the mark but does
    // not keep the data from being stored.
    link.overflow = overflow;
    engine.Transfer({Cycle{ContextData{50, 3, 0, 1}}, Cycle{ContextData{50, 3, 0, 2}}});
    ASSERT_TRUE(engine.Taken(2));
    EXPECT_EQ(engine.IsTimeOverrun(), overflow);
    EXPECT_EQ(engine.CScan(1, 0)[35], 2);
  }
}

// A link that looks into the engine's storage whenever a cell is published. The display reads
// the cells it is told of without the engine's lock, so each must already hold its cycle.
class LookingLink : public RecordingLink {
 public:
  // The look comes before the base class records the cell, so it sees the storage as it is at the
  // moment of publication. Without a look function the link behaves like a plain recorder.
  bool AddData(unsigned long cellNumber) override {
    if (look) look(cellNumber);
    return RecordingLink::AddData(cellNumber);
  }
  std::function<void(unsigned long)> look;
};

TEST(UTProcessDataPublication, ACellIsPublishedOnlyOnceItHoldsItsCycle) {
  struct Case {
    const char* name;
    unsigned long groups;
    bool helicoidal, compressed;
  };
  // The three setups lead through different ways of storing a half: a run of cycles at once, one
  // cycle at a time, and one beam at a time. The rule about publication has to hold in each of
  // them.
  const Case cases[] = {
      {"a run of whole cycles along the time ring", 1, false, false},
      {"whole cycles one by one on a helicoidal patch", 2, true, false},
      {"beams one by one, group 1 keeping its largest amplitude", 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookingLink link;
    ScriptedRecords records;
    FakeDspEngine engine(&link, &records);
    UTSettings settings = acq_test::OneContextGroups(c.groups, 4, 3, 4, c.helicoidal);
    if (c.compressed) settings.groups[1].compressionType = acq::eCompressionAmplitude;
    ASSERT_TRUE(engine.Setup(settings));
    ASSERT_EQ(engine.Start(true), 1);
    // What beam 0 of each published cell held at that moment: its record's tag, its A-scan's.
    std::mutex lock;
    // Filled from inside the publication callback and read by the test at the end, so both sides
    // take the lock.
    std::vector<std::pair<int, int>> held;
    link.look = [&](unsigned long cell) {
      std::lock_guard<std::mutex> guard(lock);
      held.emplace_back(engine.CScan(cell, 0)[35], engine.AScan(cell, 0)[0]);
    };
    auto cycles = [&](int first, int last) {
      std::vector<Cycle> made;
      for (int tag = first; tag <= last; ++tag) made.push_back(Cycle(c.groups, ContextData{50, 3, 0, static_cast<BYTE>(tag)}));
      return made;
    };
    // Ten cycles into the twelve cells, then five across the end: the second pass over cells
    // that still hold the first's cycles.
    engine.Transfer(cycles(1, 10));
    ASSERT_TRUE(engine.Taken(10));
    // This second pass is what makes the test sharp. Cell 0 still holds tag 1 when tag 13 is due,
    // so a cell published too early would be noted with an old A-scan, and with an old or cleared
    // record, instead of the pair 13, 13.
    engine.Transfer(cycles(11, 15));
    ASSERT_TRUE(engine.Taken(15));
    std::vector<std::pair<int, int>> expected;
    for (int tag = 1; tag <= 15; ++tag) expected.emplace_back(tag, tag);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(held, expected);
    EXPECT_TRUE(engine.Reports().empty());
  }
}

TEST(UTProcessDataLargeStorage, AScansStreamedPastTheCachesLandWholeInTheirCells) {
  // 256 beams of unequal sizes (every alignment in the cell) on a patch whose A-scans fill more
  // storage than the caches hold.
  RecordingLink link;
  // A cycle takes 256 x 200 bytes plus the sum of c % 7, which is 762, so 51962 bytes. Over 64 x
  // 12 = 768 cells that makes about 39.9 million bytes of A-scans.
  ScriptedRecords records;
  FakeDspEngine engine(&link, &records);
  UTSettings settings = acq_test::OneContextGroups(1, 64, 12);
  constexpr unsigned long kBeams = 256;
  settings.groups[0].contextCount = kBeams;
  settings.contextCount = kBeams;
  for (unsigned long c = 0; c < kBeams; ++c) settings.contexts[c].pointQty = 200 + c % 7;
  ASSERT_TRUE(engine.Setup(settings));
  ASSERT_EQ(engine.Start(true), 1);
  const unsigned long cells = engine.GetColumnQty() * engine.GetRowQty();
  ASSERT_EQ(cells, 64u * 12u);
  // Guards the premise of the test: if the threshold is raised or the patch made smaller, it fails
  // here instead of passing without having stored past the limit.
  ASSERT_GE(static_cast<std::size_t>(cells) * engine.GetAScanCycleByteQty(), acq::kStreamedStorageBytes);
  // The tag rises by one from beam to beam and wraps at 256, so beam 255 of cycle(1) has tag 0.
  // Neighbouring beams differ, which makes an A-scan that starts or ends one byte off visible.
  auto cycle = [](BYTE first) {
    Cycle beams;
    for (unsigned long c = 0; c < kBeams; ++c) beams.push_back(ContextData{50, 3, 0, static_cast<BYTE>(first + c)});
    return beams;
  };
  engine.Transfer({cycle(1), cycle(101)});
  ASSERT_TRUE(engine.Taken(2));
  // Cell 2 was given no cycle and must still be all zeros, so a copy running past the end of cell
  // 1 is caught too.
  for (unsigned long cell = 0; cell < 3; ++cell) {
    for (unsigned long c = 0; c < kBeams; ++c) {
      const BYTE* stored = engine.AScan(cell, c);
      const BYTE tag = cell == 2 ? 0 : static_cast<BYTE>((cell == 0 ? 1 : 101) + c);
      const unsigned long bytes = engine.GetAScanContextByteQty(c);
      EXPECT_TRUE(std::all_of(stored, stored + bytes, [&](BYTE b) { return b == tag; })) << "cell " << cell << " beam " << c;
      EXPECT_EQ(engine.CScan(cell, c)[35], tag) << "cell " << cell << " beam " << c;
    }
  }
}

TEST(UTCompression, ThicknessKeepsTheLargestOrTheSmallest) {
  struct Case {
    const char* name;
    unsigned long type;
    std::vector<std::pair<BYTE, BYTE>> cycles;  // thickness, data state
    BYTE stored;
  };
  // The patch has a single cell, so the second cycle of each case meets the first one there. State
  // 3 counts as a detection and state 1 as none, and this is compared before the thickness: under
  // minimum, {10, 1} loses to {50, 3} although 10 is smaller, and under maximum, {10, 3} replaces
  // {50, 1} although it is smaller too.
  const Case cases[] = {
      {"maximum: a smaller one is declined", acq::eCompressionMaxThickness, {{50, 3}, {40, 3}}, 50},
      {"maximum: a larger one replaces", acq::eCompressionMaxThickness, {{50, 3}, {60, 3}}, 60},
      {"minimum: a smaller one replaces", acq::eCompressionMinThickness, {{50, 3}, {40, 3}}, 40},
      {"minimum: a larger one is declined", acq::eCompressionMinThickness, {{50, 3}, {60, 3}}, 50},
      {"no detection never replaces a detection", acq::eCompressionMinThickness, {{50, 3}, {10, 1}}, 50},
      {"anything replaces a stored record without detection", acq::eCompressionMaxThickness, {{50, 1}, {10, 3}}, 10},
      {"last keeps the newest", acq::eCompressionLast, {{50, 3}, {10, 1}}, 10},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    ScriptedRecords records;
    FakeDspEngine engine(&link, &records);
    UTSettings settings = acq_test::OneContextGroups(1, 1, 1);
    settings.groups[0].compressionType = c.type;
    ASSERT_TRUE(engine.Setup(settings)) << c.name;
    ASSERT_EQ(engine.Start(true), 1) << c.name;
    std::vector<Cycle> cycles;
    for (const auto& [thickness, state] : c.cycles) cycles.push_back({ContextData{thickness, state, 0, 0}});
    engine.Transfer(cycles);
    ASSERT_TRUE(engine.Taken(cycles.size())) << c.name;
    EXPECT_EQ(engine.CScan(0, 0)[0], c.stored) << c.name;
  }
}

TEST(UTStorage, CScanOnlyLaysOutNoAScanRegions) {
  RecordingLink link;
  ScriptedRecords records;
  FakeDspEngine engine(&link, &records);
  ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(2, 4, 3)));
  engine.SetStorageMode(CAcquisition::eCScanOnly);
  ASSERT_EQ(engine.Start(true), 1);
  // Without A-scans a cycle is 4 position bytes and 2 x 36 record bytes, so a half holds 262128 /
  // 76 = 3449 cycles. Words 1 and 5 are the A-scan addresses of the two halves and are declared as
  // 0. The mode is set before Start, where the layout is declared.
  EXPECT_EQ(engine.GetTransferCapacity(), 0x3FFF0u / (4 + 72));
  EXPECT_EQ(engine.declared[1], 0u);
  EXPECT_EQ(engine.declared[5], 0u);
  EXPECT_EQ(records.ascans, nullptr);
  engine.Transfer({Tagged(7)});
  ASSERT_TRUE(engine.Taken(1));
  EXPECT_EQ(engine.CScan(0, 1)[35], 7);
  unsigned char out[4];
  EXPECT_FALSE(engine.GetAScanData(0, 0, 0, out));

  // Cleaning the storage clears the records; it is done with the acquisition paused, since the
  // common buffer is the DSP's while it runs.
  ASSERT_EQ(engine.Pause(), 1);
  engine.CleanStorage();
  EXPECT_EQ(engine.CScan(0, 1)[35], 0);
}

// ---- DSP and pace -------------------------------------------------------------------------

TEST(UTAcquisition, StartDeclaresTheLayoutAndRunsTheDspWithThePace) {
  RecordingLink link;
  ScriptedRecords records;
  FakeDspEngine engine(&link, &records);
  ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(2, 4, 3, 5)));
  ASSERT_EQ(engine.Start(true), 1);
  // One cycle: 4 position bytes, 2 x 36 C-scan bytes, 2 x 5 A-scan bytes.
  const unsigned long capacity = 0x3FFF0 / (4 + 72 + 10);
  EXPECT_EQ(engine.GetTransferCapacity(), capacity);
  const DWORD p = FakeDspEngine::kPhysical;
  // The first 32 bytes are kept for the two halves' words at p and p + 16. Each region then holds
  // half A followed by half B. With 262128 / 86 = 3048 cycles a half, the A-scans start at p + 32
  // + 438912 and the positions 60960 bytes after that.
  const DWORD cscanA = p + 32, ascanA = cscanA + 2 * capacity * 72, positionA = ascanA + 2 * capacity * 10;
  const DWORD expected[9] = {p, ascanA, cscanA, positionA, p + 16, ascanA + capacity * 10, cscanA + capacity * 72,
                             positionA + capacity * 4, capacity};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(engine.declared[i], expected[i]) << "word " << i;
  EXPECT_EQ(engine.inits, 2) << "once when the threads are made, once per acquisition";
  EXPECT_EQ(engine.stops, 1) << "the thread begins with the DSP idle";
  EXPECT_EQ(engine.starts, 1);
  EXPECT_EQ(engine.quickStarts, 0);
  EXPECT_EQ(engine.Controls(), (std::vector<DWORD>{kAcqIoStopPace, kAcqIoDataProduction,
                                                   kAcqIoGetFrequency, kAcqIoStartPace}));
  EXPECT_NE(records.cscans, nullptr);
  // In the storage the records of all 12 cells come first, 12 x 72 = 864 bytes, and the A-scans
  // follow directly.
  EXPECT_EQ(records.ascans, records.cscans + 12 * 72);

  // Nested pace pairs touch the hardware once each way.
  engine.DisablePace(true);
  // Disabling twice needs enabling twice. Start has already accounted for one stop and one start,
  // so the whole nest brings each count from 1 to 2, for the DSP and for the pace control alike.
  engine.DisablePace(true);
  engine.EnablePace(true, false);
  engine.EnablePace(true, false);
  EXPECT_EQ(engine.stops, 2);
  EXPECT_EQ(engine.starts, 2);
  const auto controls = engine.Controls();
  EXPECT_EQ(std::count(controls.begin(), controls.end(), kAcqIoStopPace), 2);
  EXPECT_EQ(std::count(controls.begin(), controls.end(), kAcqIoStartPace), 2);

  // A stalled DSP is restarted quickly after a quiet slice.
  engine.acquiring = false;
  ASSERT_TRUE(acq_test::WaitFor([&] { return engine.quickStarts >= 1; }));
  // Set back so that the fake no longer looks stalled when the engine is stopped.
  engine.acquiring = true;
  EXPECT_EQ(engine.Stop(), 1);
  EXPECT_TRUE(engine.IsPaceDisabled());
}

TEST(UTAcquisition, ALayoutBeyondTheStorageOrAFailedIoControlIsReported) {
  RecordingLink link;
  ScriptedRecords records;
  FakeDspEngine engine(&link, &records);
  ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(1, 4, 3)));
  // The failure is switched on after Setup and before Start. Start still returns 1: a failed
  // control is reported and does not end the acquisition. The reports are compared as a list, so
  // their order counts as well.
  engine.failControls = true;
  ASSERT_EQ(engine.Start(true), 1);
  const auto reports = engine.Reports();
  std::vector<unsigned long> lines;
  for (const Report& r : reports) lines.push_back(r.second);
  EXPECT_EQ(lines, (std::vector<unsigned long>{1276, 289, 401, 1261}));
}

TEST(UTAcquisition, SettingsBreakingTheEngineLimitsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(UTSettings&)> change;
  };
  // Each change breaks one rule in settings that are otherwise acceptable. In the third, group 0
  // claims 2 contexts and group 1 has 1, which makes 3 against a contextCount of 2.
  const Case cases[] = {
      {"nine groups", [](UTSettings& s) { s.groupCount = 9; }},
      {"no context", [](UTSettings& s) { s.contextCount = 0; }},
      {"contexts not adding up", [](UTSettings& s) { s.groups[0].contextCount = 2; }},
      {"an unknown law configuration", [](UTSettings& s) { s.groups[0].lawConfiguration = 4; }},
      {"a scan increment of 0", [](UTSettings& s) { s.patch.scanIncrement = 0; }},
  };
  for (const Case& c : cases) {
    FakeDspEngine engine(nullptr, nullptr);
    ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(2, 4, 3))) << c.name;
    const unsigned long cycleBytes = engine.GetAScanCycleByteQty();
    // These settings ask for A-scans of 9 points, so a setup that was partly taken over before
    // being refused could show in the cycle size compared below.
    UTSettings settings = acq_test::OneContextGroups(2, 4, 3, 9);
    c.change(settings);
    EXPECT_FALSE(engine.SetUTSettings(settings)) << c.name;
    EXPECT_NE(engine.SetupError(), nullptr) << c.name;
    EXPECT_EQ(engine.GetAScanCycleByteQty(), cycleBytes) << c.name << ": the engine keeps its setup";
  }
}

TEST(UTAcquisition, CycleSizesAndStorage) {
  FakeDspEngine engine(nullptr, nullptr);
  UTSettings settings = acq_test::OneContextGroups(1, 4, 3);
  settings.groups[0].contextCount = 64;
  settings.groups[0].lawConfiguration = 1;
  settings.contextCount = 64;
  // Each beam has 512 samples of two bytes, 1024 in all, so 64 beams make 65536 and beam 3 starts
  // at 3 x 1024 = 3072. The positions 0.5 apart along the index are what the group's index step is
  // derived from.
  for (unsigned long c = 0; c < 64; ++c) {
    settings.contexts[c].pointQty = 512;
    settings.contexts[c].sixteenBit = true;
    settings.contexts[c].patchY = c * 0.5;
  }
  ASSERT_TRUE(engine.SetUTSettings(settings));
  EXPECT_EQ(engine.GetAScanContextByteQty(0), 1024u);
  EXPECT_EQ(engine.GetAScanCycleByteQty(), 65536u);
  EXPECT_EQ(engine.GetMaximumAScanSize(), 1024u);
  EXPECT_EQ(engine.GetAScanDataOffset(3), 3072u);
  engine.GetHXTIFFValues();
  EXPECT_DOUBLE_EQ(engine.GetGroupIndexStep(0), 0.5);
  EXPECT_EQ(engine.GetCScanCycleByteQty(), 64u * 36);
  // Cycle bytes 65536 + 128 + 2304; the product saturates at the 32-bit limit.
  EXPECT_EQ(engine.CalculateSpaceRequired(4, 3), 12u * (65536 + 128 + 2304));
  // 1048576 x 256 cells at 67968 bytes is far beyond 32 bits. The result must stop at 4294967295,
  // because a wrapped product would look like a small and acceptable need for space.
  EXPECT_EQ(engine.CalculateSpaceRequired(1048576, 256), 4294967295u);
  EXPECT_EQ(engine.CalculateSpaceRequired(0, 3), 0u);
  ASSERT_EQ(engine.Reports().size(), 1u);
  EXPECT_EQ(engine.Reports()[0].second, 505u);
}

TEST(UTAcquisition, ReferenceGroupAndZeroDegreeOffsets) {
  FakeDspEngine engine(nullptr, nullptr);
  UTSettings settings = acq_test::OneContextGroups(3, 4, 3);
  // Group 0 sectorial; groups 1 and 2 linear with equal spans: the first keeps the reference.
  settings.groups[1].lawConfiguration = 1;
  settings.groups[1].elementPitch = 2;
  settings.groups[2].lawConfiguration = 1;
  settings.groups[2].elementPitch = 2;
  ASSERT_TRUE(engine.Setup(settings));
  engine.GetHXTIFFValues();
  // On a tie the lower index wins, so the answer is group 1 and not 2. The sectorial group 0 does
  // not compete.
  EXPECT_EQ(engine.GetWidestLinearGroup(), 1u);

  // One linear group at 0 degrees: beams are offset by their position, in cells.
  UTSettings zero = acq_test::OneContextGroups(1, 10, 3);
  zero.groups[0].lawConfiguration = 2;
  zero.groups[0].contextCount = 2;
  zero.contextCount = 2;
  zero.contexts[1] = zero.contexts[0];
  zero.contexts[1].patchX = 3;
  zero.contexts[1].patchY = 1;
  zero.patch.scanIncrement = 2;
  ASSERT_TRUE(engine.Setup(zero));
  engine.GetHXTIFFValues();
  // The beams are 3 apart and a scan cell is 2 wide, so the offset is 3 / 2 = 1.5 cells. Offsets
  // may be fractions; rounding to a column comes later.
  EXPECT_DOUBLE_EQ(engine.GetContextScanOffset(1), 1.5);
  EXPECT_DOUBLE_EQ(engine.GetContextIndexOffset(1), 0) << "the index is not on an encoder";
  EXPECT_DOUBLE_EQ(engine.GetGroupIndexStep(0), 1);
}

// Two beams of a 0-degree group 1.5 cells apart on a patch of 5 columns, 2 encoder steps a cell:
// a scan position is inside only while both beams are.
TEST(UTAcquisition, EncoderPositionsAreCheckedForEveryBeamOfTheReferenceGroup) {
  FakeDspEngine engine(nullptr, nullptr);
  UTSettings zero = acq_test::OneContextGroups(1, 10, 3);
  zero.groups[0].lawConfiguration = 2;
  zero.groups[0].contextCount = 2;
  zero.contextCount = 2;
  zero.contexts[1] = zero.contexts[0];
  zero.contexts[1].patchX = 3;
  zero.patch.scanIncrement = 2;
  zero.axes = acq_test::Axes(acq::eEncoder1, acq::eEncoder2, 1);
  ASSERT_TRUE(engine.Setup(zero));
  engine.GetHXTIFFValues();
  ASSERT_EQ(engine.GetColumnQty(), 5u);
  // Position 6 puts beam 1 at floor(4.99) = 4, the last of the 5 columns, and position 7 at
  // floor(5.49) = 5, past the end, although beam 0 is still inside. At -1 it is the other way
  // round: beam 1 is inside and beam 0 falls before column 0.
  struct Case {
    long position;
    CAcquisition::EEncoderPositionState state;
  };
  // Column of beam 1 = floor(position / 2 + 1.5 + 0.49).
  for (const Case& c : {Case{0, CAcquisition::eInside}, Case{6, CAcquisition::eInside},
                        Case{7, CAcquisition::eOutside}, Case{-1, CAcquisition::eOutside}})
    EXPECT_EQ(engine.IsScanEncoderPositionInPatch(c.position), c.state) << c.position;
  CAcquisition& base = engine;
  EXPECT_EQ(base.IsScanEncoderPositionInPatch(7), CAcquisition::eOutside) << "an operation of every engine";
}

}  // namespace

namespace {

using heartbeat_test::RecordingHeartbeat;
using Strings = std::vector<std::string>;

// A delay no test waits out: only the status changes are reported.
TEST_F(UTProcessData, ThreadsReportTheirStatesToTheDiagnosticService) {
  RecordingHeartbeat heartbeat(3600000);
  engine->SetHeartbeatInterface(&heartbeat);
  ASSERT_EQ(engine->Start(true), 1);
  ASSERT_EQ(engine->Pause(), 1);
  ASSERT_EQ(engine->Resume(), 1);
  ASSERT_EQ(engine->Stop(), 1);
  // The engine has to go before the checks, since the unregister entries are written when its
  // threads end. It also has to go before the heartbeat, a local the threads still use and which
  // is destroyed ahead of the fixture's members.
  engine.reset();
  // Busy while it waits for a run or a release, Ready when it has one.
  EXPECT_EQ(heartbeat.Seen(u"AcqThread"),
            (Strings{"register", "busy", "ready", "busy", "ready", "busy", "ready", "unregister"}));
  EXPECT_EQ(heartbeat.Seen(u"UTIRQReception"), (Strings{"register", "unregister"}));
}

TEST_F(UTProcessData, WaitingThreadsReportAliveOnceTheServicesDelayHasPassed) {
  // With a delay of 0 a waiting thread is due to report at once. Two reports are asked for, so a
  // thread that says alive once and then falls silent does not pass.
  RecordingHeartbeat heartbeat(0);
  engine->SetHeartbeatInterface(&heartbeat);
  ASSERT_EQ(engine->Start(true), 1);
  auto alive = [&](const std::u16string& name) {
    const Strings seen = heartbeat.Seen(name);
    return std::count(seen.begin(), seen.end(), "alive") >= 2;
  };
  EXPECT_TRUE(acq_test::WaitFor([&] { return alive(u"AcqThread") && alive(u"UTIRQReception"); }));
  engine.reset();  // the threads unregister before the service goes
}

// A settings read inside the cycle processing that fails with a COM error.
class FailingSettingsEngine : public FakeDspEngine {
 public:
  using FakeDspEngine::FakeDspEngine;

 protected:
  // Replaces the processing of a half, so the first transfer raises the exception on the
  // acquisition thread and not in the test.
  void ProcessData() override { throw _com_error(E_POINTER); }
};

TEST(UTThreads, AnExceptionInTheThreadsWorkEndsThatThreadOnly) {
  RecordingLink link;
  ScriptedRecords records;
  RecordingHeartbeat heartbeat(3600000);
  FailingSettingsEngine engine(&link, &records);
  engine.SetHeartbeatInterface(&heartbeat);
  ASSERT_TRUE(engine.Setup(acq_test::OneContextGroups(1, 4, 3)));
  ASSERT_EQ(engine.Start(true), 1);
  engine.Transfer({{ContextData{}}});
  // The thread ends in its own time, so the test waits until unregister is its last entry. The
  // check for an empty list comes first because back() on an empty vector is undefined.
  ASSERT_TRUE(acq_test::WaitFor([&] {
    const Strings seen = heartbeat.Seen(u"AcqThread");
    return !seen.empty() && seen.back() == "unregister";
  }));
  const std::vector<Report> reports = engine.Reports();
  // Counts this one report and lets others stand beside it: the exception must be reported exactly
  // once.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), Report{u"Template", 422}), 1);
  EXPECT_EQ(heartbeat.Seen(u"UTIRQReception"), (Strings{"register"})) << "the interrupt thread runs on";
  // Kill must still end the interrupt thread in good order although the acquisition thread is
  // already gone.
  engine.Kill();
  EXPECT_EQ(heartbeat.Seen(u"UTIRQReception"), (Strings{"register", "unregister"}));
}

}  // namespace
