/*
 * Checks how C-scan records are found in the patch and how the gate values packed into them are
 * decoded and written back. The parser tests compare word offsets computed from a made-up base
 * address. The fixture lets the processor work on a real, zeroed patch, and its tests usually open
 * one record, write raw words into a gate block and compare what the processor reports. Record and
 * Block repeat the layout arithmetic by hand for the fixture's own settings, so they are an
 * independent check but hold for that layout only.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Application/Signalworks/CCScanDataParserUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Signalworks/SignalworksErrors.h"
#include "Application/Signalworks/tests/SignalworksTestSupport.h"

using signalworks_test::ExpectRaises;
using signalworks_test::Values;
using P = CCScanDataProcessorUltrasound;

namespace {

// Both flags sit in the third word of a gate block, above the amplitude bits: one says that data
// arrived, the other that the gate detected something.
constexpr DWORD kPresent = 1u << 24;
constexpr DWORD kDetected = 1u << 30;

// D = 12, N = 3, two groups of cq = (4, 1), a 5 x 3 patch: 225 words per line.
class CScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three gate blocks of 12 bytes make a 9-word record, five contexts make 45 words per scan
    // position, and five positions make 225 per line.
    words.assign(3 * 225, 0);
    processor.SetDataPercentLimit(100);
    processor.SetCScanRAWDataGateDataSize(12);
    processor.SetCScanRAWDataGateQuantity(3);
    processor.SetDataArrayDimensions(5, 3);
    processor.SetContextQuantities(Values{4, 1});
    processor.SetDataArrayPointer(words.data());
    ClearReferences();
  }

  void ClearReferences() { std::memset(references, 0, sizeof(references)); }

  // Record of (y 2, x 1, group 1, context 0), absolute context 4.
  HDATA Open() {
    // Linear layout position: 2 x 225 + 1 x 45 + 4 x 9 = 531, the offset Record uses. The four
    // contexts of group 0 come first, which makes this one absolute context 4.
    HDATA handle = 0;
    processor.SetCurrentPosition(1, 2, 1, 0, handle);
    return handle;
  }
  DWORD* Record() { return words.data() + 531; }
  // A gate block is three words here. The tests below use word 0 for the edge position, word 1 for
  // the peak position and word 2 for the amplitude and status flags.
  DWORD* Block(P::eGate gate) { return Record() + 3 * gate; }

  std::vector<DWORD> words;
  P::ContextReferences references[P::kContextCount];
  P processor;
};

}  // namespace

TEST(CCScanDataParserTest, LayoutArithmetic) {
  struct Case {
    const char* name;
    DWORD gateSize, gates;
    std::vector<DWORD> contexts;
    DWORD scanLength;
    DWORD y, x, g, k;
    size_t record, column, line, offset;
  };
  // The third row has records of 3 x 16 / 4 = 12 words and five contexts, so its offset is 240 +
  // 120 + 24 + 24 = 408. In the last row 3 x 14 = 42 bytes hold only 10 whole words, and the
  // remaining two bytes are dropped from the record size.
  const Case cases[] = {
      {"worked example", 12, 3, {4, 1}, 5, 2, 1, 1, 0, 9, 45, 225, 531},
      {"last context of the first group", 12, 3, {4, 1}, 5, 0, 4, 0, 3, 9, 45, 225, 4 * 45 + 27},
      {"wider gate blocks", 16, 3, {2, 3}, 4, 1, 2, 1, 2, 12, 60, 240, 240 + 120 + 24 + 24},
      {"record size rounds down", 14, 3, {1}, 2, 1, 1, 0, 0, 10, 10, 20, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCScanDataParserUltrasound parser;
    // Only distances from this address are compared; there is no memory behind it to read.
    DWORD* base = reinterpret_cast<DWORD*>(0x100000);
    parser.SetGateDataSize(c.gateSize);
    parser.SetGateQuantity(c.gates);
    parser.SetPatchPointer(base);
    parser.SetPatchScanLength(c.scanLength);
    parser.SetPatchIndexLength(c.y + 1);
    parser.SetPatchGroupQuantity(static_cast<DWORD>(c.contexts.size()));
    for (DWORD g = 0; g < c.contexts.size(); ++g) parser.SetPatchGroupContextQuantity(g, c.contexts[g]);
    EXPECT_EQ(parser.GetRecordSize(), c.record);
    EXPECT_EQ(parser.GetScanColumnSize(), c.column);
    EXPECT_EQ(parser.GetIndexLineSize(), c.line);
    EXPECT_EQ(parser.GetContextPointer(c.y, c.x, c.g, c.k) - base, static_cast<ptrdiff_t>(c.offset));
    DWORD* line = parser.GetIndexLinePointer(c.y);
    DWORD* column = parser.GetScanColumnPointerFromLinePointer(line, c.x);
    EXPECT_EQ(parser.GetContextPointerFromScanColumnPointer(column, c.g, c.k) - base,
              static_cast<ptrdiff_t>(c.offset));
    EXPECT_EQ(parser.GetContextPointerFromIndexLinePointer(line, c.x, c.g, c.k) - base,
              static_cast<ptrdiff_t>(c.offset));
  }
}

TEST(CCScanDataParserTest, RunsOfCellsFindEachRecordOrRaise) {
  // Gate blocks of 12 bytes, 3 gates: 9-word records; contexts {4, 1}: 45-word columns; 5 scan
  // cells: 225-word lines; 3 index lines.
  CCScanDataParserUltrasound parser;
  DWORD* base = reinterpret_cast<DWORD*>(0x100000);
  parser.SetGateDataSize(12);
  parser.SetGateQuantity(3);
  parser.SetPatchPointer(base);
  parser.SetPatchScanLength(5);
  parser.SetPatchIndexLength(3);
  parser.SetPatchGroupQuantity(2);
  parser.SetPatchGroupContextQuantity(0, 4);
  parser.SetPatchGroupContextQuantity(1, 1);
  const DWORD* out[4] = {};
  // Index line 2, group 1 (36 words into a column), context 0: 450 + 45 x + 36.
  const DWORD scans[] = {1, 0, 4, 1};
  parser.GetContextPointersAlongScan(2, scans, 4, 1, 0, out);
  const ptrdiff_t along[] = {531, 486, 666, 531};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i] - base, along[i]) << "scan " << scans[i];
  // Scan column 1, group 0, context 3 (27 words in): 225 y + 45 + 27.
  const DWORD indexes[] = {0, 2, 1};
  parser.GetContextPointersAlongIndex(1, indexes, 3, 0, 3, out);
  const ptrdiff_t across[] = {72, 522, 297};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i] - base, across[i]) << "index " << indexes[i];
  struct Bad {
    const char* name;
    std::function<void()> read;
  };
  // In these two runs the first cell is valid and the second is the first one past the limit, so
  // every cell of a run has to be checked.
  const DWORD pastScan[] = {4, 5};
  const DWORD pastIndex[] = {2, 3};
  const DWORD firstPast[] = {5};
  // The last row asks for context 1 of group 1, which holds a single context; group 0 would accept
  // the same number.
  const Bad bad[] = {
      {"scan past the line", [&] { parser.GetContextPointersAlongScan(0, pastScan, 2, 0, 0, out); }},
      {"first scan past the line", [&] { parser.GetContextPointersAlongScan(0, firstPast, 1, 0, 0, out); }},
      {"index past the patch", [&] { parser.GetContextPointersAlongIndex(0, pastIndex, 2, 0, 0, out); }},
      {"line past the patch", [&] { parser.GetContextPointersAlongScan(3, scans, 1, 0, 0, out); }},
      {"context past its group", [&] { parser.GetContextPointersAlongScan(0, scans, 1, 1, 1, out); }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    ExpectRaises(b.read, signalworks::kInvalidPatchIndex, u"Invalid patch index.");
  }
}

TEST_F(CScanFixture, AmplitudeDecodeAndEncode) {
  const HDATA handle = Open();
  struct Decode {
    DWORD raw;
    LONG amplitude;
  };
  // With a limit of 100 percent, full scale is 10000. Raw values up to 511 scale by 10000 / 511,
  // so 256 gives 5010. From 512 on they are negative, (1024 - raw) x 10000 / 512, so 1023 gives
  // -19. Half a unit is added before the fraction is cut off, which is why 512 gives -9999.
  for (const Decode& c : {Decode{511, 10000}, Decode{256, 5010}, Decode{1023, -19}, Decode{512, -9999}, Decode{0, 0}}) {
    Block(P::eGateA)[2] = kPresent | kDetected | 0x1000 | c.raw;  // bit 12 is not amplitude
    P::ECScanDataState state = P::eNoData;
    LONG amplitude = 77;
    processor.GetAmplitude(handle, P::eGateA, state, amplitude);
    EXPECT_EQ(state, P::eDetection);
    EXPECT_EQ(amplitude, c.amplitude) << c.raw;
  }
  struct Encode {
    LONG amplitude;
    DWORD raw;
  };
  for (const Encode& c : {Encode{10000, 511}, Encode{0, 0}, Encode{-5001, 767}, Encode{5010, 256}}) {
    // Starting from all ones shows that writing an amplitude replaces the low ten bits and leaves
    // the flags and other bits as they were.
    Block(P::eGateB)[2] = 0xFFFFFFFF;
    processor.SetAmplitude(handle, P::eGateB, c.amplitude);
    EXPECT_EQ(Block(P::eGateB)[2], 0xFFFFFC00u | c.raw) << c.amplitude;
  }
}

// A decoded amplitude is truncated toward zero; one whose truncation leaves 32 bits is no value.
// Negative raw values scale by limit x 100 / 512 per step below 1024.
TEST(CCScanDataProcessorAmplitude, TruncationAtTheEdgeOf32Bits) {
  struct Case {
    DWORD limit, raw;
    LONG amplitude;
  } cases[] = {{21474836, 512, -2147483599},  // 0.5 - 2,147,483,600
               {21474837, 512, 0},            // 0.5 - 2,147,483,700 does not fit
               {21474837, 1023, -4194303},    // 0.5 - 4,194,304.1015625
               {100, 1023, -19}};
  for (const Case& c : cases) {
    P processor;
    processor.SetDataPercentLimit(c.limit);
    // Set to a value no row expects, so the 0 for a result that does not fit must really be
    // stored.
    LONG amplitude = 77;
    processor.ConvertRawAmplitudeToAmplitude(c.raw, amplitude);
    EXPECT_EQ(amplitude, c.amplitude) << c.limit << " " << c.raw;
  }
}

TEST_F(CScanFixture, PositionsAreReadInNanosecondsAndWrittenInSteps) {
  const HDATA handle = Open();
  // The top byte of a position word carries other information. Reading has to mask it off, and
  // writing has to keep it.
  Block(P::eGateA)[1] = 0xAB000000 | 1234;
  Block(P::eGateA)[0] = 0x12000000 | 77;
  Block(P::eGateA)[2] = kPresent | kDetected;
  P::ECScanDataState state = P::eNoData;
  LONG position = 0;
  processor.GetPosition(handle, P::eGateA, P::ePeak, state, position);
  EXPECT_EQ(state, P::eDetection);
  // One stored step is 10 nanoseconds, so 1234 reads as 12340.
  EXPECT_EQ(position, 12340);
  processor.GetPosition(handle, P::eGateA, P::eEdge, state, position);
  EXPECT_EQ(position, 770);

  // The setter takes steps, not nanoseconds: the 4321 written here is read back below as 43210.
  processor.SetPosition(handle, P::eGateA, P::ePeak, 4321);
  processor.SetPosition(handle, P::eGateA, P::eEdge, 0xFFFFF);
  EXPECT_EQ(Block(P::eGateA)[1], 0xAB000000u | 4321);
  EXPECT_EQ(Block(P::eGateA)[0], 0x120FFFFFu);

  // Data without a detection still delivers its position.
  Block(P::eGateA)[2] = kPresent;
  processor.GetPosition(handle, P::eGateA, P::ePeak, state, position);
  EXPECT_EQ(state, P::eDataWithoutDetection);
  EXPECT_EQ(position, 43210);
  // The detection flag counts for nothing without the data flag: the state is eNoData and the
  // position is set to 0.
  Block(P::eGateA)[2] = kDetected;
  processor.GetPosition(handle, P::eGateA, P::ePeak, state, position);
  EXPECT_EQ(state, P::eNoData);
  EXPECT_EQ(position, 0);
}

TEST_F(CScanFixture, SynchronisedGates) {
  const HDATA handle = Open();
  struct Case {
    const char* name;
    P::eGate gateB_on;    // reference of gate B (eNoGate: on the pulse)
    P::eGate gateA_on;    // reference of gate A
    P::eGate gateI_on;    // reference of gate I
    DWORD statusI, statusA, statusB;
    P::ECScanDataState state;
  };
  // Gate B is read in every row. Missing data in B itself is reported before any reference is
  // looked at. After that each gate along the chain of references must have its detection flag
  // set, and one missing link gives eGateNotSynchronized. A chain that returns to a gate already
  // passed, or names a gate that is not in the record, must end the same way and not run on.
  const Case cases[] = {
      {"on the pulse", P::eNoGate, P::eNoGate, P::eNoGate, 0, 0, kPresent | kDetected, P::eDetection},
      {"reference not detected", P::eGateA, P::eNoGate, P::eNoGate, 0, kPresent, kPresent | kDetected,
       P::eGateNotSynchronized},
      {"reference not detected, no data", P::eGateA, P::eNoGate, P::eNoGate, 0, 0, kDetected, P::eNoData},
      {"reference detected", P::eGateA, P::eNoGate, P::eNoGate, 0, kDetected, kPresent, P::eDataWithoutDetection},
      {"chain of two, detected", P::eGateA, P::eGateI, P::eNoGate, kDetected, kDetected, kPresent | kDetected,
       P::eDetection},
      {"chain of two, first link broken", P::eGateA, P::eGateI, P::eNoGate, 0, kDetected, kPresent,
       P::eGateNotSynchronized},
      {"loop between A and B", P::eGateA, P::eGateB, P::eNoGate, 0, kDetected, kPresent | kDetected,
       P::eGateNotSynchronized},
      {"gate on itself", P::eGateB, P::eNoGate, P::eNoGate, 0, 0, kPresent | kDetected, P::eGateNotSynchronized},
      {"reference gate outside the record", static_cast<P::eGate>(7), P::eNoGate, P::eNoGate, 0, 0,
       kPresent | kDetected, P::eGateNotSynchronized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // References left from the previous row would otherwise join the chain of this one.
    ClearReferences();
    // The first index is the absolute context of the open record: the four contexts of group 0
    // come before it.
    if (c.gateB_on != P::eNoGate) references[4][P::eGateB] = {1, c.gateB_on, P::ePeak};
    if (c.gateA_on != P::eNoGate) references[4][P::eGateA] = {1, c.gateA_on, P::ePeak};
    if (c.gateI_on != P::eNoGate) references[4][P::eGateI] = {1, c.gateI_on, P::ePeak};
    processor.SetGateReferences(references);
    Block(P::eGateI)[2] = c.statusI;
    Block(P::eGateA)[2] = c.statusA;
    // Raw amplitude 100 decodes to 100 x 10000 / 511 + 0.5, cut off to 1957.
    Block(P::eGateB)[2] = c.statusB | 100;
    P::ECScanDataState state = P::eNoData;
    LONG amplitude = -1;
    processor.GetAmplitude(handle, P::eGateB, state, amplitude);
    EXPECT_EQ(state, c.state);
    const bool carries = c.state == P::eDetection || c.state == P::eDataWithoutDetection;
    // Only the two states that carry data may return the amplitude; the others must overwrite the
    // -1 with 0.
    EXPECT_EQ(amplitude, carries ? 1957 : 0);
  }
}

TEST_F(CScanFixture, Thickness) {
  const HDATA handle = Open();
  // Peaks at 3000 and 1000 steps are 30000 and 10000 nanoseconds, so their distance is 20000.
  Block(P::eGateB)[1] = 3000;
  Block(P::eGateA)[1] = 1000;
  Block(P::eGateB)[2] = kPresent | kDetected;
  struct Case {
    const char* name;
    DWORD statusA;
    P::eGate second;
    P::eMeasurementIndex secondMeasurement;
    P::ECScanDataState state;
    LONG thickness;
  };
  // Without a second gate or measurement the result is the first position itself, and the state of
  // gate A plays no part. Naming the same gate and measurement twice counts as having no second
  // one, so it gives 30000 and not 0.
  const Case cases[] = {
      {"both detected", kPresent | kDetected, P::eGateA, P::ePeak, P::eDetection, 20000},
      {"second without detection", kPresent, P::eGateA, P::ePeak, P::eDataWithoutDetection, 0},
      {"second without data", 0, P::eGateA, P::ePeak, P::eNoData, 0},
      {"no second gate", 0, P::eNoGate, P::ePeak, P::eDetection, 30000},
      {"no second measurement", 0, P::eGateA, P::eNoMeasurement, P::eDetection, 30000},
      {"same gate and measurement", 0, P::eGateB, P::ePeak, P::eDetection, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block(P::eGateA)[2] = c.statusA;
    P::ECScanDataState state = P::eNoData;
    LONG thickness = -1;
    processor.GetThickness(handle, P::eGateB, P::ePeak, c.second, c.secondMeasurement, state, thickness);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(thickness, c.thickness);
  }
  // The first gate's state is reported when it has no detection.
  Block(P::eGateB)[2] = kPresent;
  // Gate A has no data at all, yet the answer is the state of gate B: the first gate is judged
  // before the second.
  Block(P::eGateA)[2] = 0;
  P::ECScanDataState state = P::eNoData;
  LONG thickness = -1;
  processor.GetThickness(handle, P::eGateB, P::ePeak, P::eGateA, P::ePeak, state, thickness);
  EXPECT_EQ(state, P::eDataWithoutDetection);
  EXPECT_EQ(thickness, 0);
}

TEST_F(CScanFixture, FlagsAlarmOutputsAndContextIndex) {
  const HDATA handle = Open();
  struct Alarm {
    BYTE output;
    DWORD word;
    DWORD bit;
  };
  // The outputs lie in three separate bit ranges: 0 to 2 from bit 26 of word 2, 3 to 7 from bit 19
  // of the same word, and 8 to 15 from bit 24 of word 1. The rows test the ends of these ranges,
  // where a wrong shift would show.
  const Alarm alarms[] = {{0, 2, 26}, {2, 2, 28}, {3, 2, 19}, {7, 2, 23}, {8, 1, 24}, {9, 1, 25}, {15, 1, 31}};
  for (const Alarm& a : alarms) {
    Block(P::eGateI)[0] = Block(P::eGateI)[1] = Block(P::eGateI)[2] = 0;
    // Starts as true so that a cleared bit must actively produce false.
    bool state = true;
    ASSERT_TRUE(processor.GetAlarmOutputState(Record(), a.output, state));
    EXPECT_FALSE(state) << int(a.output);
    Block(P::eGateI)[a.word] = 1u << a.bit;
    ASSERT_TRUE(processor.GetAlarmOutputState(Record(), a.output, state));
    EXPECT_TRUE(state) << int(a.output);
  }
  bool state = false;
  // The return value tells whether the question could be answered at all. An output past 15, a
  // null record and a processor without a layout each give false.
  EXPECT_FALSE(processor.GetAlarmOutputState(Record(), 16, state));
  EXPECT_FALSE(processor.GetAlarmOutputState(nullptr, 0, state));
  P fresh;
  EXPECT_FALSE(fresh.GetAlarmOutputState(Record(), 0, state));

  Block(P::eGateB)[2] = 0;
  EXPECT_TRUE(processor.SetThresholdPresent(handle, P::eGateB, true));
  EXPECT_TRUE(processor.SetSaturationPresent(handle, P::eGateB, true));
  // Setting the threshold sets the same bit that is read as a detection. It leaves the data flag
  // clear, so IsDataPresent still answers false.
  EXPECT_EQ(Block(P::eGateB)[2], kDetected | (1u << 31));
  EXPECT_TRUE(processor.IsSaturationPresent(handle, P::eGateB));
  EXPECT_FALSE(processor.IsDataPresent(handle, P::eGateB));
  processor.SetThresholdPresent(handle, P::eGateB, false);
  EXPECT_EQ(Block(P::eGateB)[2], 1u << 31);

  Record()[0] = 0x2A000000;
  Record()[9] = 0x05000000;  // the next record: the following position's first context
  // The index is the top byte of the first word of a record, and the second argument counts whole
  // records onwards, even into the next scan position.
  EXPECT_EQ(processor.GetSmartContextIndex(handle, 0), 0x2Au);
  EXPECT_EQ(processor.GetSmartContextIndex(handle, 1), 0x05u);
  // The patch ends (3 x 225 words) a few records further on.
  const DWORD beyond = (675 - 531) / 9;
  ExpectRaises([&] { processor.GetSmartContextIndex(handle, beyond); }, signalworks::kInvalidPatchIndex,
               u"Invalid patch index.");
}

TEST_F(CScanFixture, RequestsAndHandles) {
  HDATA handle = 0;
  struct Bad {
    DWORD x, y, g, k;
  };
  // Each row goes one past a single limit. No request may be left behind by a refused position.
  for (const Bad& b : {Bad{0, 0, 1, 1}, Bad{5, 0, 0, 0}, Bad{0, 3, 0, 0}, Bad{0, 0, 2, 0}}) {
    ExpectRaises([&] { processor.SetCurrentPosition(b.x, b.y, b.g, b.k, handle); }, signalworks::kInvalidPatchIndex,
                 u"Invalid patch index.");
  }
  EXPECT_EQ(processor.GetRequestQuantity(), 0u);

  const HDATA open = Open();
  HDATA linear = 0;
  // Position 11 is 2 x 5 + 1, the same record as the handle above, so a word written through Block
  // is visible through this handle.
  processor.SetCurrentPosition(11, 1, 0, linear);  // (x 1, y 2)
  Block(P::eGateI)[2] = kPresent;
  EXPECT_TRUE(processor.IsDataPresent(linear, P::eGateI));
  HDATA closed = 0;
  processor.SetCurrentPosition(0, 0, 0, 0, closed);
  processor.CloseHDATA(closed);
  processor.CloseHDATA(signalworks::MakeHandle(40, 1));  // beyond the table: ignored
  processor.CloseHDATA(0);

  // Entries 0 to 2 have been used, so index 3 is beyond the table. The third handle names the open
  // entry 0 with a serial it was not given, and 0 carries a serial that is never handed out.
  const HDATA bad[] = {closed, signalworks::MakeHandle(3, signalworks::HandleSerial(open)),
                       signalworks::MakeHandle(0, signalworks::HandleSerial(open) + 5), 0};
  for (HDATA h : bad) {
    P::ECScanDataState state = P::eNoData;
    LONG value = 0;
    ExpectRaises([&] { processor.GetAmplitude(h, P::eGateA, state, value); }, signalworks::kInvalidHdata,
                 u"Invalid HDATA.");
    // The setters must refuse such handles as well, or an old handle could overwrite a record that
    // now belongs to another request.
    ExpectRaises([&] { processor.SetAmplitude(h, P::eGateA, 100); }, signalworks::kInvalidHdata, u"Invalid HDATA.");
    ExpectRaises([&] { processor.SetPosition(h, P::eGateA, P::ePeak, 1); }, signalworks::kInvalidHdata,
                 u"Invalid HDATA.");
    ExpectRaises([&] { processor.IsDataPresent(h, P::eGateA); }, signalworks::kInvalidHdata, u"Invalid HDATA.");
  }
  // A layout change invalidates every open handle.
  processor.SetContextQuantities(Values{4, 2});
  ExpectRaises([&] { processor.IsDataPresent(open, P::eGateA); }, signalworks::kInvalidHdata, u"Invalid HDATA.");
}

TEST_F(CScanFixture, GateLayoutSettings) {
  HDATA handle = Open();
  ExpectRaises([&] { processor.SetCScanRAWDataGateQuantity(0); }, signalworks::kInvalidGateQuantity,
               u"Invalid gate quantity.");
  // Sizes that leave no room for the three words of a block, or split a word, are refused.
  for (DWORD size : {0u, 8u, 13u}) {
    ExpectRaises([&] { processor.SetCScanRAWDataGateDataSize(size); }, signalworks::kInvalidGateDataSize,
                 u"Invalid gate data size.");
  }
  // Refused settings must leave both the layout and the open requests as they were.
  EXPECT_EQ(processor.GetRequestQuantity(), 1u);
  EXPECT_TRUE(processor.IsInitialized());
  // Setting the gate quantity already in force succeeds and keeps the requests; the change to 2
  // below empties the table.
  EXPECT_TRUE(processor.SetCScanRAWDataGateQuantity(3));
  EXPECT_EQ(processor.GetRequestQuantity(), 1u);

  // Two gates: gate B lies outside the record and reads as no data.
  processor.SetCScanRAWDataGateQuantity(2);
  EXPECT_EQ(processor.GetRequestQuantity(), 0u);
  handle = Open();
  Block(P::eGateB)[2] = kPresent | kDetected;
  EXPECT_FALSE(processor.IsDataPresent(handle, P::eGateB));
  processor.SetAmplitude(handle, P::eGateB, 10000);
  EXPECT_EQ(Block(P::eGateB)[2], kPresent | kDetected);
}

TEST_F(CScanFixture, AReadingFindsTheRecordThatAHandleOpens) {
  HDATA handle = Open();
  // 40 is stored as raw value 2 and reads back as 39, so the comparison below uses the value read
  // through the handle and not the one written.
  processor.SetAmplitude(handle, P::eGateA, 40);
  // The flags are added with an OR so that the amplitude bits just written survive.
  Block(P::eGateA)[2] |= kPresent | kDetected;
  P::ECScanDataState state = P::eNoData;
  LONG opened = 0;
  processor.GetAmplitude(handle, P::eGateA, state, opened);
  processor.CloseHDATA(handle);
  P::Reading reading(processor);
  // Reading finds the record from the coordinates directly, after the handle has been closed, and
  // must reach the same word.
  const DWORD* record = reading.Record(1, 2, 1, 0);
  const DWORD absolute = reading.AbsoluteContext(1, 0);
  EXPECT_EQ(record, Record()) << "(y 2, x 1, group 1, context 0) at word 531";
  EXPECT_EQ(absolute, 4u);
  LONG read = 0;
  P::ECScanDataState readState = P::eNoData;
  // The decoder takes the absolute context along with the record, the number under which the gate
  // references are stored.
  processor.GetAmplitudeFromDataPointer(record, absolute, P::eGateA, readState, read);
  EXPECT_EQ(read, opened);
  EXPECT_EQ(readState, P::eDetection);
}
