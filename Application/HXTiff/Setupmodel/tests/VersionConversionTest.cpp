// The conversion of older documents: which steps run for which copy, the tables the steps share,
// the indication table a setup loses when it is opened, and the numbering of the contexts.
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Application/HXTiff/Setupmodel/tests/OldFileFixture.h"
#include "Platform/Com/ComError.h"

namespace {

namespace conversion = hxtiff::conversion;
using oldfile_test::OldFile;

constexpr E_HXTIFF_FILE_TYPE UT = E_HXTIFF_FILE_TYPE_UT;
constexpr E_HXTIFF_FILE_TYPE ECT = E_HXTIFF_FILE_TYPE_ECT;

// ---- The schedule ----

std::vector<ULONG> RowsThatRun(ULONG source, E_HXTIFF_FILE_TYPE type, bool preview, E_HXTIFF_MODE destination,
                               ULONG limit) {
  // Asks RowRuns about each row without running a step, and lists the accepted versions in table
  // order. RowRuns takes the limit right after the source version, while this helper takes it
  // last.
  size_t count = 0;
  const conversion::ScheduleRow* rows = conversion::Schedule(&count);
  std::vector<ULONG> run;
  for (size_t i = 0; i < count; ++i)
    if (conversion::RowRuns(rows[i], source, limit, type, preview, destination)) run.push_back(rows[i].version);
  return run;
}

// A row runs when its version is above the source's and not above the limit, the file type
// matches, the source is no preview and the copy goes to memory. A limit of 0 or 0xFFFFFFFF sets
// no bound. From 0x01080002 with the limit 0x01080003, the row 0x01080003 runs and 0x01080004 does
// not.
TEST(ConversionSchedule, TheVersionsTheFileTypeAndTheModesChooseTheRows) {
  const std::vector<ULONG> kUTFrom0x40 = {0x40,       0x01040002, 0x01040005, 0x01040006, 0x01040007,
                                          0x01040009, 0x01040011, 0x01040012, 0x01070000, 0x01070001,
                                          0x01080000, 0x01080002, 0x01080003, 0x01080004};
  // The list without 0x40 fits ultrasound sources of both 0x40 and 0x41, since a row at the
  // source's own version does not run.
  const std::vector<ULONG> kUTAfter0x40(kUTFrom0x40.begin() + 1, kUTFrom0x40.end());
  // Eddy-current files have no row at 0x40, so sources 0x0D and 0x41 give the same list. Their row
  // 0x01030002 in turn is not run for ultrasound.
  const std::vector<ULONG> kECTAfter0x0D = {0x01030002, 0x01040009, 0x01070000, 0x01070001};
  struct Case {
    const char* what;
    ULONG source;
    E_HXTIFF_FILE_TYPE type;
    bool preview;
    E_HXTIFF_MODE destination;
    ULONG limit;
    std::vector<ULONG> rows;
  };
  // The preview and saving cases repeat the first one, which runs fourteen rows, with one argument
  // changed, so the empty result comes from that argument. A source of 0xFFFFFFFF has to compare
  // as unsigned: read as -1 it would lie below the rows and let the eddy-current ones run.
  const Case cases[] = {
      {"0x0D opened without limit", 0x0D, UT, false, E_HXTIFF_MODE_MEMORY, 0, kUTFrom0x40},
      {"0x0D up to 0x40", 0x0D, UT, false, E_HXTIFF_MODE_MEMORY, 0x40, {0x40}},
      {"0x0D up to 0x3F", 0x0D, UT, false, E_HXTIFF_MODE_MEMORY, 0x3F, {}},
      {"the limit 0xFFFFFFFF is no limit", 0x0D, UT, false, E_HXTIFF_MODE_MEMORY, 0xFFFFFFFF, kUTFrom0x40},
      {"eddy-current 0x0D", 0x0D, ECT, false, E_HXTIFF_MODE_MEMORY, 0, kECTAfter0x0D},
      {"ultrasound 4 up to 0x0D", 0x04, UT, false, E_HXTIFF_MODE_MEMORY, 0x0D, {0x05, 0x0A, 0x0B, 0x0C, 0x0D}},
      {"eddy-current 4 up to 0x0D", 0x04, ECT, false, E_HXTIFF_MODE_MEMORY, 0x0D, {0x05, 0x06, 0x0A}},
      {"a version between 0x40 and 0x01030002", 0x41, UT, false, E_HXTIFF_MODE_MEMORY, 0, kUTAfter0x40},
      {"eddy-current between 0x40 and 0x01030002", 0x41, ECT, false, E_HXTIFF_MODE_MEMORY, 0, kECTAfter0x0D},
      {"0x40 itself", 0x40, UT, false, E_HXTIFF_MODE_MEMORY, 0, kUTAfter0x40},
      {"the last step alone", 0x01080003, UT, false, E_HXTIFF_MODE_MEMORY, 0, {0x01080004}},
      {"a limit at the row's version runs it", 0x01080002, UT, false, E_HXTIFF_MODE_MEMORY, 0x01080003,
       {0x01080003}},
      {"the current version", 0x01080004, UT, false, E_HXTIFF_MODE_MEMORY, 0, {}},
      {"a newer version", 0x02000000, UT, false, E_HXTIFF_MODE_MEMORY, 0, {}},
      {"the largest version, unsigned", 0xFFFFFFFF, ECT, false, E_HXTIFF_MODE_MEMORY, 0, {}},
      {"preview only", 0x0D, UT, true, E_HXTIFF_MODE_MEMORY, 0, {}},
      {"saving", 0x0D, UT, false, E_HXTIFF_MODE_FILE_SAVE, 0, {}},
      {"into an opened file", 0x04, ECT, false, E_HXTIFF_MODE_FILE_OPEN, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RowsThatRun(c.source, c.type, c.preview, c.destination, c.limit), c.rows);
  }
}

TEST(ConversionSchedule, EveryRowAppearsOnceInVersionOrder) {
  size_t count = 0;
  const conversion::ScheduleRow* rows = conversion::Schedule(&count);
  // The 21 rows are nineteen for ultrasound, five up to 0x0D and fourteen from 0x40, and two for
  // eddy-current files alone, 0x06 and 0x01030002. A new step changes this number and, at the end
  // of the table, the last version below.
  ASSERT_EQ(count, 21u);
  // The strict comparison rejects a version that appears twice as well as one out of order.
  for (size_t i = 1; i < count; ++i) EXPECT_LT(rows[i - 1].version, rows[i].version) << rows[i].name;
  EXPECT_EQ(rows[count - 1].version, 0x01080004u);
}

// ---- The voltage tables ----

TEST(ConversionTables, OldVoltageIndexesGiveVolts) {
  // Serves as both the starting value and the expected one for an index without a voltage: the
  // function then returns false and leaves its output untouched.
  constexpr double kNone = -1.0;
  struct Case {
    BYTE index;
    double ut, pa;
  };
  const Case cases[] = {{0, 50.0, 40.0},   {1, 100.0, 80.0}, {2, kNone, kNone}, {3, 200.0, kNone},
                        {4, kNone, kNone}, {5, kNone, kNone}, {6, kNone, kNone}, {7, 300.0, kNone},
                        {8, kNone, kNone}, {255, kNone, kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.index));
    double volts = kNone;  // an index without a value leaves it as it was
    EXPECT_EQ(conversion::ConvertUTVoltageIndexToVoltageValue(c.index, volts), c.ut != kNone);
    EXPECT_EQ(volts, c.ut);
    // Set back because the first conversion may have stored a voltage. For index 3 the 200 V would
    // otherwise remain and look like an answer of the second function.
    volts = kNone;
    EXPECT_EQ(conversion::ConvertPAVoltageIndexToVoltageValue(c.index, volts), c.pa != kNone);
    EXPECT_EQ(volts, c.pa);
  }
}

// ---- The old readings and thickness modes, on a group of a memory document ----

class OldReadings : public document_test::Document {
 protected:
  void SetUp() override {
    Document::SetUp();
    document = Memory(UT);
    group = document->GetSetupGroupValue()->GetGroupUTValue(0);
  }
  void TearDown() override {
    // Released here, the group before its document, because the members would otherwise hold their
    // objects until the fixture's destructor, which runs after the base's TearDown.
    group = nullptr;
    document = nullptr;
    Document::TearDown();
  }
  IHXTIFF50Ptr document;
  IGroupUTPtr group;
};

// The five outputs of a converted reading, compared in one step. The second gate and mode matter
// for the thickness readings, which are measured between two gates; the other readings leave them
// invalid and unused.
struct Measured {
  EReading reading;
  EGate gate1;
  EGateMeasurementMode mode1;
  EGate gate2;
  EGateMeasurementMode mode2;
  bool operator==(const Measured&) const = default;
};

// GoogleTest finds this function through the namespace of Measured, so the two have to stay
// together. It makes a failed comparison show the enumeration values in place of raw bytes.
void PrintTo(const Measured& m, std::ostream* out) {
  *out << "reading " << m.reading << ", " << m.gate1 << "/" << m.mode1 << ", " << m.gate2 << "/" << m.mode2;
}

Measured Convert(ULONG old, IGroupUT* group) {
  // Outputs start off everything the conversion may answer.
  Measured m{eReading_Qty, eGate_Qty, eGateMeasurementMode_Qty, eGate_Qty, eGateMeasurementMode_Qty};
  conversion::ConvertE_READINGS_To_EReading(old, group, m.reading, m.gate1, m.mode1, m.gate2, m.mode2);
  return m;
}

TEST_F(OldReadings, EveryOldReadingMapsToItsReadingGateAndMode) {
  constexpr EGate I = eGate_I, A = eGate_A, B = eGate_B, X = eGate_Invalid;
  constexpr EGateMeasurementMode P = eGateMeasurementMode_Peak, E = eGateMeasurementMode_Edge,
                                 U = eGateMeasurementMode_Unused;
  // Ranges of old values: the reading is `reading`, or old - 1 when `shifted`; an alternating
  // range measures even old values in gate A and odd ones in gate B.
  struct Range {
    ULONG first, last;
    int reading;  // -1: old - 1
    EGate gate;
    EGateMeasurementMode mode;
    bool alternating = false;
  };
  // Old values 11 and 12 are left out because their gates depend on the group. In the alternating
  // range, 28 gives reading 27 in gate A and 29 gives reading 28 in gate B.
  const Range ranges[] = {
      {0, 0, eReading_APercent, A, U},  {1, 1, eReading_AdBA, A, U},     {2, 2, eReading_AdBR, A, U},
      {3, 3, eReading_BPercent, B, U},  {4, 4, eReading_BdBB, B, U},     {5, 5, eReading_BdBR, B, U},
      {6, 6, eReading_APosition, A, P}, {7, 7, eReading_APosition, A, E}, {8, 8, eReading_BPosition, B, P},
      {9, 9, eReading_BPosition, B, E}, {10, 10, eReading_IPosition, I, E}, {13, 27, -1, X, U},
      {28, 39, -1, A, P, true},         {40, 40, eReading_EPercent, A, U}, {41, 47, -1, A, P},
      {48, 48, eReading_AWS_D_A, A, U}, {49, 49, eReading_AWS_D_B, X, U}, {50, 55, -1, A, P},
      {56, 59, -1, X, U},               {60, 60, eReading_ViA, A, P},    {61, 61, eReading_ViB, B, P},
      {62, 64, -1, X, U},               {65, 65, eReading_IPositionWater, I, E},
      {66, 66, eReading_IPosition, I, P}, {67, 67, eReading_IPositionWater, I, P},
  };
  ULONG covered = 0;
  for (const Range& r : ranges) {
    for (ULONG old = r.first; old <= r.last; ++old, ++covered) {
      SCOPED_TRACE(old);
      const EReading reading = static_cast<EReading>(r.reading < 0 ? static_cast<int>(old) - 1 : r.reading);
      const EGate gate = r.alternating ? (old % 2 ? B : A) : r.gate;
      // The parentheses keep the commas inside the braces from splitting the macro's arguments.
      EXPECT_EQ(Convert(old, group), (Measured{reading, gate, r.mode, X, U}));
    }
  }
  // The old values run from 0 to 67, which is 68 of them, less 11 and 12. The count exposes a gap
  // left between two ranges.
  EXPECT_EQ(covered, 66u);  // with the two thickness readings below, every old value
  // The loop checks the shifted readings against old - 1 as a bare number. These four lines tie
  // that number to names, 13 to the reading with value 12 for example, so a reading inserted
  // earlier in the enumeration is noticed.
  EXPECT_EQ(Convert(13, group).reading, eReading_Ar);
  EXPECT_EQ(Convert(39, group).reading, eReading_LB);
  EXPECT_EQ(Convert(55, group).reading, eReading_AWS_D_CLASS_CL);
  EXPECT_EQ(Convert(64, group).reading, eReading_Amplitude_Ur);
  // 68 is the first value past the known ones. The outputs are still all written, with no reading
  // and no gates, so a caller does not keep what was in them before.
  for (ULONG old : {68ul, 99ul, 0xFFFFFFFFul}) {
    SCOPED_TRACE(old);
    EXPECT_EQ(Convert(old, group), (Measured{eReading_None, X, U, X, U}));
  }
}

TEST_F(OldReadings, ThicknessReadingsTakeTheirGatesFromTheGroupsOldThicknessMode) {
  // This mode has a different gate and a different measurement on each side, so a swapped pair
  // would fail. Old values 11 and 12 share the gates and differ in the reading.
  ASSERT_EQ(group->SetThicknessIndex_UseOnlyToConvert(eThicknessMode_B_Edge_Minus_A_Peak_UseOnlyToConvert), S_OK);
  EXPECT_EQ(Convert(11, group), (Measured{eReading_Thickness, eGate_B, eGateMeasurementMode_Edge, eGate_A,
                                          eGateMeasurementMode_Peak}));
  EXPECT_EQ(Convert(12, group), (Measured{eReading_MaterialLoss, eGate_B, eGateMeasurementMode_Edge, eGate_A,
                                          eGateMeasurementMode_Peak}));
  // Without a group there is nothing to read them from.
  try {
    // The call has to throw; the failure after it is reached only if it returns.
    Convert(11, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
}

// A mode that subtracts puts the gate it starts from first and the subtracted one second. A mode
// with a single gate names that gate twice, unlike the plain readings, whose second gate is
// invalid.
TEST_F(OldReadings, EveryOldThicknessModeNamesItsTwoGates) {
  constexpr EGate I = eGate_I, A = eGate_A, B = eGate_B;
  constexpr EGateMeasurementMode P = eGateMeasurementMode_Peak, E = eGateMeasurementMode_Edge;
  struct Case {
    EThicknessMode_UseOnlyToConvert mode;
    EGate gate1;
    EGateMeasurementMode mode1;
    EGate gate2;
    EGateMeasurementMode mode2;
  };
  const Case cases[] = {
      {eThicknessMode_A_Peak_UseOnlyToConvert, A, P, A, P},
      {eThicknessMode_A_Peak_Minus_I_Peak_UseOnlyToConvert, A, P, I, P},
      {eThicknessMode_A_Peak_Minus_I_Edge_UseOnlyToConvert, A, P, I, E},
      {eThicknessMode_A_Edge_UseOnlyToConvert, A, E, A, E},
      {eThicknessMode_A_Edge_Minus_I_Peak_UseOnlyToConvert, A, E, I, P},
      {eThicknessMode_A_Edge_Minus_I_Edge_UseOnlyToConvert, A, E, I, E},
      {eThicknessMode_B_Peak_UseOnlyToConvert, B, P, B, P},
      {eThicknessMode_B_Peak_Minus_A_Peak_UseOnlyToConvert, B, P, A, P},
      {eThicknessMode_B_Peak_Minus_A_Edge_UseOnlyToConvert, B, P, A, E},
      {eThicknessMode_B_Peak_Minus_I_Peak_UseOnlyToConvert, B, P, I, P},
      {eThicknessMode_B_Peak_Minus_I_Edge_UseOnlyToConvert, B, P, I, E},
      {eThicknessMode_B_Edge_UseOnlyToConvert, B, E, B, E},
      {eThicknessMode_B_Edge_Minus_A_Peak_UseOnlyToConvert, B, E, A, P},
      {eThicknessMode_B_Edge_Minus_A_Edge_UseOnlyToConvert, B, E, A, E},
      {eThicknessMode_B_Edge_Minus_I_Peak_UseOnlyToConvert, B, E, I, P},
      {eThicknessMode_B_Edge_Minus_I_Edge_UseOnlyToConvert, B, E, I, E},
      {eThicknessMode_I_Edge_UseOnlyToConvert, I, E, I, E},
      {eThicknessMode_I_Peak_UseOnlyToConvert, I, P, I, P},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(group->SetThicknessIndex_UseOnlyToConvert(c.mode), S_OK);
    // The reading is not an output here. It is None on both sides so that Measured can serve for
    // the comparison, while the other four start at values that no case expects.
    Measured m{eReading_None, eGate_Qty, eGateMeasurementMode_Qty, eGate_Qty, eGateMeasurementMode_Qty};
    conversion::GetThicknessInformationForIndication(group, m.gate1, m.mode1, m.gate2, m.mode2);
    EXPECT_EQ(m, (Measured{eReading_None, c.gate1, c.mode1, c.gate2, c.mode2}));
  }
}

TEST_F(OldReadings, AnUnknownThicknessModeNamesNoGate) {
  const HRESULT set = group->SetThicknessIndex_UseOnlyToConvert(eThicknessMode_Qty_UseOnlyToConvert);
  // If the setter rejects the value, the group cannot be brought into the state under test, so the
  // test is skipped and not failed.
  if (FAILED(set)) GTEST_SKIP() << "the group refuses the value";
  Measured m{eReading_None, eGate_Qty, eGateMeasurementMode_Qty, eGate_Qty, eGateMeasurementMode_Qty};
  conversion::GetThicknessInformationForIndication(group, m.gate1, m.mode1, m.gate2, m.mode2);
  EXPECT_EQ(m, (Measured{eReading_None, eGate_Invalid, eGateMeasurementMode_Unused, eGate_Invalid,
                         eGateMeasurementMode_Unused}));
}

// ---- The indication table of opened documents ----

class OpenedIndications : public OldFile {
 protected:
  // A document whose indication table holds `count` entries and is shown.
  IHXTIFF50Ptr WithIndications(ULONG count) {
    IHXTIFF50Ptr document = Memory(UT);
    IUTPackagePtr package = Package(document);
    for (ULONG n = 0; n < count; ++n) package->GetDefectTableUTGroupValue()->AddDefectUTValue();
    // The table is also shown, so that a test can check the hiding apart from the emptying. EXPECT
    // is used because ASSERT returns without a value, which does not compile in a function that
    // returns a pointer.
    EXPECT_EQ(package->SetDisplayDefectTable(1), S_OK);
    return document;
  }
  static IUTPackagePtr Package(IHXTIFF50* document) {
    return document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
  }
  static ULONG IndicationQty(IHXTIFF50* document) {
    return Package(document)->GetDefectTableUTGroupValue()->GetDefectUTQtyValue();
  }
  static LONG Shown(IHXTIFF50* document) { return Package(document)->GetDisplayDefectTableValue(); }
};

TEST_F(OpenedIndications, AnOpenedSetupStartsWithAnEmptyHiddenTable) {
  struct Case {
    const char* what;
    ULONG version, limit;
  };
  // Of the current version no step runs; an old file kept from its steps by the limit still loses it.
  const Case cases[] = {{"the current version", vectors::kVersion, 0}, {"an old one below its steps", 0x0D, 0x3F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Close(Write(c.version, UT, WithIndications(3)));
    IHXTIFF50Ptr converted = OpenConverted(UT, c.limit);
    ASSERT_TRUE(converted);
    EXPECT_EQ(IndicationQty(converted), 0u);
    EXPECT_EQ(Shown(converted), 0);
    EXPECT_EQ(IndicationQty(opened), 3u);  // the file itself keeps them
  }
}

TEST_F(OpenedIndications, AnOpenedDataFileKeepsItsTable) {
  IHXTIFF50Ptr saved = Write(vectors::kVersion, UT, WithIndications(2));
  ASSERT_TRUE(saved);
  // The primary data size is what sets this file apart from the setups in the test before. It is
  // set before closing so that it becomes part of the file.
  ASSERT_EQ(saved->GetDataGroupValue()->SetAScanPrimaryData(4096), S_OK);
  Close(saved);
  IHXTIFF50Ptr converted = OpenConverted(UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(IndicationQty(converted), 2u);
  EXPECT_EQ(Shown(converted), 1);
}

TEST_F(OpenedIndications, AnEddyCurrentFileHasNoneToLose) {
  Close(Write(vectors::kVersion, ECT));
  // A successful opening is the whole check: the clearing step must not fail on a document of this
  // type.
  EXPECT_TRUE(OpenConverted(ECT));
}

TEST_F(OpenedIndications, APreviewOnlyCopyClearsNothing) {
  Close(Write(vectors::kVersion, UT, WithIndications(3)));
  IHXTIFF50Ptr preview = Reopen(oldfile_test::kOldFile, UT, 1);
  // The different counts tell the outcomes apart: 2 means the copy's table was left alone, 0 that
  // it was cleared, and 3 that it was taken over from the file.
  IHXTIFF50Ptr copy = WithIndications(2);
  ASSERT_TRUE(preview);
  ASSERT_TRUE(copy);
  ASSERT_EQ(preview->Transfert(copy, 0), S_OK) << platform::ToUtf8(document_test::Described());
  EXPECT_EQ(IndicationQty(copy), 2u);
  EXPECT_EQ(Shown(copy), 1);
}

TEST_F(OpenedIndications, CopiesBetweenMemoryDocumentsAndSavesKeepTheTable) {
  // An old document in memory: saving it runs no step and keeps the table in the file.
  IHXTIFF50Ptr old;
  // Created step by step because the document needs version 0x0D. Its standard tree is built
  // before the transfer below so that there are groups to copy into.
  ASSERT_EQ(old.CreateInstance(CLSID_HXTIFF50), S_OK);
  ASSERT_EQ(old->InitHXTIFF(0x0D, E_HXTIFF_MODE_MEMORY, UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
  ASSERT_EQ(old->CreateStandardTree(), S_OK);
  IHXTIFF50Ptr filled = WithIndications(2);
  ASSERT_EQ(filled->Transfert(old, 0), S_OK) << platform::ToUtf8(document_test::Described());
  EXPECT_EQ(IndicationQty(old), 2u);
  EXPECT_EQ(Shown(old), 1);
  ASSERT_EQ(Save(old, document_test::kFirst, UT), S_OK) << platform::ToUtf8(document_test::Described());
  // The saved file is read directly, without a copy into memory, so the counts below show what the
  // save itself wrote.
  IHXTIFF50Ptr reopened = Reopen(document_test::kFirst, UT);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(IndicationQty(reopened), 2u);
  EXPECT_EQ(Shown(reopened), 1);
}

// ---- Context numbering ----

using ContextNumbering = document_test::Document;

// The numbers run on from group to group: three contexts take 0 to 2, one takes 3, four take 4 to
// 7. The empty group gets 8 as its first index without using it up, so the next group takes 8 and
// 9. The current context stays relative to its own group and is limited to its last one: 5 in a
// group of four becomes 3, while 1 in the last group remains 1.
TEST_F(ContextNumbering, TheContextsOfAllGroupsAreNumberedInOneSequence) {
  IHXTIFF50Ptr document = Memory(UT);
  ISetupPtr setup = document->GetSetupGroupValue();
  struct Group {
    ULONG contexts;
    USHORT current;
    USHORT first, last, currentAfter;
  };
  // The default group has one context; an empty group keeps 0 as its current and last context.
  const Group groups[] = {{3, 1, 0, 2, 1}, {1, 0, 3, 3, 0}, {4, 5, 4, 7, 3}, {0, 2, 8, 0, 0}, {2, 1, 8, 9, 1}};
  for (size_t g = 0; g < std::size(groups); ++g) {
    // The first row adjusts the group that a new document already has and the others are appended,
    // so a row's index is also its group's index in the setup.
    IGroupUTPtr group = g == 0 ? setup->GetGroupUTValue(0) : setup->AddGroupUTValue();
    while (group->GetContextQtyValue() > groups[g].contexts) ASSERT_EQ(group->RemoveContext(0), S_OK);
    while (group->GetContextQtyValue() < groups[g].contexts) group->AddContextValue();
    // The group accepts an index beyond its contexts, such as 5 of four; the renumbering is what
    // brings it into range.
    ASSERT_EQ(group->SetCurrentContext(groups[g].current), S_OK);
    // No row expects 77, so a first index that the renumbering fails to write is noticed.
    ASSERT_EQ(group->SetFirstContext(77), S_OK);
  }
  ASSERT_EQ(document->UpdateFirstAndLastContextIndexOfAllGroups(document), S_OK);
  for (size_t g = 0; g < std::size(groups); ++g) {
    SCOPED_TRACE(g);
    IGroupUTPtr group = setup->GetGroupUTValue(static_cast<ULONG>(g));
    EXPECT_EQ(group->GetFirstContextValue(), groups[g].first);
    EXPECT_EQ(group->GetLastContextValue(), groups[g].last);
    EXPECT_EQ(group->GetCurrentContextValue(), groups[g].currentAfter);
  }
}

TEST_F(ContextNumbering, WithoutADocumentOrASetupThereIsNothingToNumber) {
  IHXTIFF50Ptr document = Memory(UT);
  // S_FALSE is a success code, so a caller that checks with FAILED carries on; only a comparison
  // with S_OK tells that nothing was numbered.
  EXPECT_EQ(document->UpdateFirstAndLastContextIndexOfAllGroups(nullptr), S_FALSE);
  IHXTIFF50Ptr bare = Root(E_HXTIFF_MODE_MEMORY, UT);
  EXPECT_EQ(document->UpdateFirstAndLastContextIndexOfAllGroups(bare), S_FALSE);
}

}  // namespace
