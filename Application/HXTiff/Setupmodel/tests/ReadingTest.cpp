// Readings, readings lists and readings modes: their defaults, the exact saved reading, reopening,
// copying both ways, sizes, and positions kept in step when the lists change.
#include <gtest/gtest.h>

#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using vectors::Bytes;

// The members stand in the order Fill sets them. The table of a saved reading keeps that order
// too, with its name item in front.
struct ReadingValues {
  ULONG oldId;
  EReading id;
  double value;
  EGate gate1;
  EGateMeasurementMode mode1;
  EGate gate2;
  EGateMeasurementMode mode2;
};

// Expected of each reading in a new mode and of one put in by InsertReading.
constexpr ReadingValues kNewReading{62, eReading_None, 0.0, eGate_Invalid, eGateMeasurementMode_Unused,
                                    eGate_Invalid, eGateMeasurementMode_Unused};
// gate2 alone repeats the value of a new reading: it stays eGate_Invalid so that the saved bytes
// show how an invalid gate is written.
constexpr ReadingValues kSampleReading{7, eReading_Thickness, -2.5, eGate_B, eGateMeasurementMode_Edge, eGate_Invalid,
                                       eGateMeasurementMode_Peak};

// A failed ASSERT leaves only this function, so the calling test goes on with a half-filled
// reading.
void Fill(IReading* reading, const ReadingValues& v) {
  ASSERT_EQ(reading->SetID_UseOnlyToConvert(v.oldId), S_OK);
  ASSERT_EQ(reading->SetID(v.id), S_OK);
  ASSERT_EQ(reading->SetValue(v.value), S_OK);
  ASSERT_EQ(reading->SetGate1(v.gate1), S_OK);
  ASSERT_EQ(reading->SetGate1MeasurementMode(v.mode1), S_OK);
  ASSERT_EQ(reading->SetGate2(v.gate2), S_OK);
  ASSERT_EQ(reading->SetGate2MeasurementMode(v.mode2), S_OK);
}

// The null check is an ASSERT because each line after it calls through the pointer; the others are
// EXPECTs, so one run shows every field that differs.
void Expect(IReading* reading, const ReadingValues& v) {
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->GetID_UseOnlyToConvertValue(), v.oldId);
  EXPECT_EQ(reading->GetIDValue(), v.id);
  EXPECT_EQ(reading->GetValueValue(), v.value);
  EXPECT_EQ(reading->GetGate1Value(), v.gate1);
  EXPECT_EQ(reading->GetGate1MeasurementModeValue(), v.mode1);
  EXPECT_EQ(reading->GetGate2Value(), v.gate2);
  EXPECT_EQ(reading->GetGate2MeasurementModeValue(), v.mode2);
}

// Reading r of list l of a sample mode: the value tells them apart.
ReadingValues SampleAt(ULONG l, ULONG r) {
  // Reading 2 of list 1 gets value 12 and id 6. The ids run from 0 to 7 across both lists, so a
  // swapped list or reading shows in two fields.
  ReadingValues v = kSampleReading;
  v.value = 10.0 * l + r;
  v.id = static_cast<EReading>(l * 4 + r);
  return v;
}

// Relies on a new mode already holding two lists of four readings, as nothing is added here. The
// second list is selected because a new mode selects the first, so a lost index would be noticed.
void FillMode(IReadingsMode* mode) {
  ASSERT_EQ(mode->SetReadingsListIndex(eReadingsList_2), S_OK);
  for (ULONG l = 0; l < 2; ++l)
    for (ULONG r = 0; r < 4; ++r) Fill(mode->GetReadingsListValue(l)->GetReadingValue(r), SampleAt(l, r));
}

void ExpectMode(IReadingsMode* mode) {
  EXPECT_EQ(mode->GetReadingsListIndexValue(), eReadingsList_2);
  // The quantities are asserted before the loops, which would otherwise ask for lists or readings
  // that are not there.
  ASSERT_EQ(mode->GetReadingsListQtyValue(), 2u);
  for (ULONG l = 0; l < 2; ++l) {
    IReadingsListPtr list = mode->GetReadingsListValue(l);
    ASSERT_EQ(list->GetReadingQtyValue(), 4u);
    for (ULONG r = 0; r < 4; ++r) {
      // Number 6 in a failure message means list 1, reading 2.
      SCOPED_TRACE(l * 4 + r);
      Expect(list->GetReadingValue(r), SampleAt(l, r));
    }
  }
}

// Collects the position each reading's group holds for itself, in list order. The list is
// consistent when this gives 0, 1, 2 and so on without gaps.
std::vector<USHORT> Indexes(IReadingsList* list) {
  std::vector<USHORT> indexes;
  for (ULONG n = 0; n < list->GetReadingQtyValue(); ++n)
    indexes.push_back(IHXTGroupPtr(list->GetReadingValue(n))->GetIndexValue());
  return indexes;
}

class Readings : public objecttree_test::ObjectTree {
 protected:
  IReadingsModePtr NewMode() { return Make<IReadingsModePtr>(CLSID_ReadingsMode, u"ReadingsMode_Group"); }
};

// IReading has GetID and the gate methods behind GetSize, from slot 16 on, so they must stay at
// the end. IReadingsMode begins with the two methods for its index, which puts its list methods
// two slots later than those of IReadingsList.
TEST_F(Readings, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IReading::GetID_UseOnlyToConvert), 7},
      {SlotOf(&IReading::SetValue), 10},
      {SlotOf(&IReading::CreateDefaultTree), 11},
      {SlotOf(&IReading::GetSize), 15},
      {SlotOf(&IReading::GetID), 16},
      {SlotOf(&IReading::SetGate2MeasurementMode), 25},
      {SlotOf(&IReadingsList::AddReading), 7},
      {SlotOf(&IReadingsList::RemoveReading), 12},
      {SlotOf(&IReadingsList::GetSize), 17},
      {SlotOf(&IReadingsMode::SetReadingsListIndex), 7},
      {SlotOf(&IReadingsMode::AddReadingsList), 9},
      {SlotOf(&IReadingsMode::RemoveReadingsList), 14},
      {SlotOf(&IReadingsMode::GetSize), 19},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Readings, ANewModeHoldsTwoListsOfFourReadingsThatShowNothing) {
  IReadingsModePtr mode = NewMode();
  EXPECT_EQ(mode->GetReadingsListIndexValue(), eReadingsList_1);
  ASSERT_EQ(mode->GetReadingsListQtyValue(), 2u);
  for (ULONG l = 0; l < 2; ++l) {
    IReadingsListPtr list = mode->GetReadingsListValue(l);
    EXPECT_EQ(IHXTGroupPtr(list)->GetIndexValue(), l);
    ASSERT_EQ(list->GetReadingQtyValue(), 4u);
    for (ULONG r = 0; r < 4; ++r) Expect(list->GetReadingValue(r), kNewReading);
  }
  EXPECT_TRUE(parent.notices.empty()) << "defaults do not mark the document";
}

TEST_F(Readings, ValuesAreStoredUnchecked) {
  IReadingsModePtr mode = NewMode();
  // The mode has only two lists, yet index 5 is kept: whoever uses the index to fetch a list has
  // to check it first.
  ASSERT_EQ(mode->SetReadingsListIndex(static_cast<EReadingsList>(5)), S_OK);
  EXPECT_EQ(mode->GetReadingsListIndexValue(), 5);
  IReadingPtr reading = mode->GetReadingsListValue(0)->GetReadingValue(0);
  ASSERT_EQ(reading->SetID(static_cast<EReading>(999)), S_OK);
  ASSERT_EQ(reading->SetGate2(static_cast<EGate>(-7)), S_OK);
  EXPECT_EQ(reading->GetIDValue(), 999);
  EXPECT_EQ(reading->GetGate2Value(), -7);
  LONG found = 3;
  EXPECT_EQ(mode->FindReadingsList(mode->GetReadingsListValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(mode->GetReadingsListValue(0)->FindReading(reading, &found), E_NOTIMPL);
}

TEST_F(Readings, ASavedReadingIsItsTableWithTheInvalidGateAsAllBitsSet) {
  IReadingPtr reading = Make<IReadingPtr>(CLSID_Reading, u"Reading_Group");
  Fill(reading, kSampleReading);
  const ULONG announced = Save(reading, CLSID_Reading, Reading_Group, u"Reading_Group");

  // Header 0-39, section name 40-75, the reading's name 76-103, its value 104-111, its table
  // 112-239 in copying order, the section's 240-271.
  Bytes expected;
  expected.Header(vectors::kVersion, 2, 240, 272);
  expected.Text(u"FileContent_GROUP").Text(u"Reading_Group").F64(-2.5);
  // The name's 14 characters with the zero take 28 bytes, so the value is at 76 + 28 = 104 and the
  // table at 112. Eight items of 16 bytes end at 240. The double alone is stored outside the
  // table; the other values sit in their items.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 28, 76)
      .Item(0x3E0C, hxt_TYPE_ULONG, 1, 7)
      .Item(0x400C, hxt_TYPE_ULONG, 1, eReading_Thickness)
      .Item(0x3F0C, hxt_TYPE_DOUBLE, 1, 104)
      .Item(0x410C, hxt_TYPE_ULONG, 1, eGate_B)
      .Item(0x420C, hxt_TYPE_ULONG, 1, eGateMeasurementMode_Edge)
      .Item(0x430C, hxt_TYPE_ULONG, 1, 0xFFFFFFFF)
      .Item(0x440C, hxt_TYPE_ULONG, 1, eGateMeasurementMode_Peak);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3D0C, hxt_TYPE_GROUP, 8, 112);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());

  IReadingPtr opened = Reopen<IReadingPtr>(CLSID_Reading, u"Reading_Group");
  // Reading the file back has to turn 0xFFFFFFFF into eGate_Invalid again.
  Expect(opened, kSampleReading);
}

TEST_F(Readings, AGateSetInAFileModeReadsBackAsItWasGiven) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(objecttree_test::kPath), Reading_Group, u"Reading_Group");
  IReadingPtr reading = Make<IReadingPtr>(CLSID_Reading, u"Reading_Group", E_HXTIFF_MODE_FILE_SAVE, node);
  // An absent gate therefore looks the same as a stored eGate_I, whereas a new memory reading
  // starts with eGate_Invalid.
  EXPECT_EQ(reading->GetGate1Value(), eGate_I) << "an absent item reads as 0";
  ASSERT_EQ(reading->SetGate1(eGate_Invalid), S_OK);
  EXPECT_EQ(reading->GetGate1Value(), eGate_Invalid);
  EXPECT_TRUE(parent.notices.empty()) << "a file-mode change does not mark the document";
}

TEST_F(Readings, AModeComesBackFromItsFileAndCopiesBothWays) {
  IReadingsModePtr source = NewMode();
  FillMode(source);
  const ULONG announced = Save(source, CLSID_ReadingsMode, ReadingsMode_Group, u"ReadingsMode_Group");
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "the save tree only grew";

  IReadingsModePtr opened = Reopen<IReadingsModePtr>(CLSID_ReadingsMode, u"ReadingsMode_Group");
  ExpectMode(opened);
  IReadingsModePtr copy = NewMode();
  // Checked after the opened mode itself, so a failure in the second ExpectMode points to the
  // copying and not to the reopening.
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectMode(copy);
  ULONG names[2] = {}, values[2] = {}, tables[2] = {};
  // The opened mode counts from its file and the copy from memory; equal contents must give equal
  // sizes.
  ASSERT_EQ(opened->GetSize(&names[0], &values[0], &tables[0]), S_OK);
  ASSERT_EQ(copy->GetSize(&names[1], &values[1], &tables[1]), S_OK);
  EXPECT_EQ(names[0], names[1]);
  EXPECT_EQ(values[0], values[1]);
  EXPECT_EQ(tables[0], tables[1]);
}

TEST_F(Readings, GetSizeOfANewModeCountsItsListsAndReadings) {
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(NewMode()->GetSize(&names, &values, &tables), S_OK);
  // The mode has two items, its name and the index: 32 bytes. Each list adds its group item, its
  // name and four readings of a group item plus eight items: 16 + 16 + 4 * 144 = 608. Together
  // that is 1248.
  EXPECT_EQ(tables, 32u + 2 * (16 + 4 * (16 + 128) + 16));
  // Only the double of each of the eight readings needs room outside its item.
  EXPECT_EQ(values, 64u);
  // The names of the mode and of a list have 18 characters each, 38 bytes with the zero; a
  // reading's takes 28.
  EXPECT_EQ(names, 38u + 2 * 38 + 8 * 28);
}

TEST_F(Readings, CopyingFourReadingsOntoSixLeavesFourCopies) {
  IReadingsListPtr source = Make<IReadingsListPtr>(CLSID_ReadingsList, u"ReadingsList_Group");
  for (ULONG r = 0; r < 4; ++r) Fill(source->GetReadingValue(r), SampleAt(0, r));
  IReadingsListPtr destination = Make<IReadingsListPtr>(CLSID_ReadingsList, u"ReadingsList_Group");
  // A new list already has four readings, so these two make six. The copy then has to remove the
  // surplus as well as overwrite the rest.
  destination->AddReadingValue();
  destination->AddReadingValue();
  ASSERT_EQ(source->Transfert(destination), S_OK);
  ASSERT_EQ(destination->GetReadingQtyValue(), 4u);
  for (ULONG r = 0; r < 4; ++r) Expect(destination->GetReadingValue(r), SampleAt(0, r));
}

TEST_F(Readings, InsertingAndRemovingKeepEveryPositionTrue) {
  IReadingsListPtr list = Make<IReadingsListPtr>(CLSID_ReadingsList, u"ReadingsList_Group");
  // Kept to follow one object: it moves from 2 to 3 when a reading is inserted at 1, and back to 2
  // when reading 0 is removed.
  IReadingPtr third = list->GetReadingValue(2);
  ASSERT_EQ(list->InsertReading(1), S_OK);
  EXPECT_EQ(Indexes(list), (std::vector<USHORT>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list->GetReadingValue(3), third);
  Expect(list->GetReadingValue(1), kNewReading);
  ASSERT_EQ(list->RemoveReading(0), S_OK);
  EXPECT_EQ(Indexes(list), (std::vector<USHORT>{0, 1, 2, 3}));
  EXPECT_EQ(IHXTGroupPtr(third)->GetIndexValue(), 2);
}

}  // namespace
