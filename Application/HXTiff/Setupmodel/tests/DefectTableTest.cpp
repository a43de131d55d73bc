// The indication table and its entries: a new entry and its eight readings, the exact saved
// entry, reopening, copies both ways, sizes, and the list operations of the table.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

using DoubleSet = HRESULT (STDMETHODCALLTYPE IDefectUT::*)(DOUBLE);
using DoubleGet = HRESULT (STDMETHODCALLTYPE IDefectUT::*)(DOUBLE*);
using LongSet = HRESULT (STDMETHODCALLTYPE IDefectUT::*)(LONG);
using LongGet = HRESULT (STDMETHODCALLTYPE IDefectUT::*)(LONG*);
using TextSet = HRESULT (STDMETHODCALLTYPE IDefectUT::*)(BSTR);
using TextGet = HRESULT (STDMETHODCALLTYPE IDefectUT::*)(BSTR*);

// The six doubles in copying order, with the sample value of each.
struct DoubleField {
  const char* name;
  DoubleSet set;
  DoubleGet get;
  double sample;
};
// The row order is a rule of the file layout too: the saved-entry test writes these samples one
// after another from byte 330, so Scan lies at 330, Index at 338 and Reading4Value at 370. The
// samples are exact in binary, so plain equality is enough to compare them.
const DoubleField kDoubles[] = {
    {"Scan", &IDefectUT::SetScan, &IDefectUT::GetScan, 0.25},
    {"Index", &IDefectUT::SetIndex, &IDefectUT::GetIndex, -0.5},
    {"Reading1Value", &IDefectUT::SetReading1Value_UseOnlyToConvert, &IDefectUT::GetReading1Value_UseOnlyToConvert, 1.0},
    {"Reading2Value", &IDefectUT::SetReading2Value_UseOnlyToConvert, &IDefectUT::GetReading2Value_UseOnlyToConvert, 2.0},
    {"Reading3Value", &IDefectUT::SetReading3Value_UseOnlyToConvert, &IDefectUT::GetReading3Value_UseOnlyToConvert, 3.0},
    {"Reading4Value", &IDefectUT::SetReading4Value_UseOnlyToConvert, &IDefectUT::GetReading4Value_UseOnlyToConvert, 4.0},
};
struct LongField {
  const char* name;
  LongSet set;
  LongGet get;
  LONG sample;
};
// No sample equals the default 0 and no two are alike, so a setter wired to the wrong reading
// shows up. The -1 checks the sign: its item in the file holds 0xFFFFFFFF.
const LongField kLongs[] = {
    {"Reading1ID", &IDefectUT::SetReading1ID_UseOnlyToConvert, &IDefectUT::GetReading1ID_UseOnlyToConvert, -1},
    {"Reading2ID", &IDefectUT::SetReading2ID_UseOnlyToConvert, &IDefectUT::GetReading2ID_UseOnlyToConvert, 12},
    {"Reading3ID", &IDefectUT::SetReading3ID_UseOnlyToConvert, &IDefectUT::GetReading3ID_UseOnlyToConvert, 13},
    {"Reading4ID", &IDefectUT::SetReading4ID_UseOnlyToConvert, &IDefectUT::GetReading4ID_UseOnlyToConvert, 14},
};
// The six texts in copying order, with their defaults and samples: the image and the comment
// outgrow their items, the reading names do not.
struct TextField {
  const char* name;
  TextSet set;
  TextGet get;
  const char16_t* defaultText;
  const char16_t* sample;
};
const TextField kTexts[] = {
    {"Reading1Name", &IDefectUT::SetReading1Name_UseOnlyToConvert, &IDefectUT::GetReading1Name_UseOnlyToConvert, u"",
     u""},
    {"Reading2Name", &IDefectUT::SetReading2Name_UseOnlyToConvert, &IDefectUT::GetReading2Name_UseOnlyToConvert, u"",
     u"B"},
    {"Reading3Name", &IDefectUT::SetReading3Name_UseOnlyToConvert, &IDefectUT::GetReading3Name_UseOnlyToConvert, u"",
     u""},
    {"Reading4Name", &IDefectUT::SetReading4Name_UseOnlyToConvert, &IDefectUT::GetReading4Name_UseOnlyToConvert, u"",
     u""},
    {"Image", &IDefectUT::SetImage, &IDefectUT::GetImage, u"", u"Im.bmp"},
    {"Comments", &IDefectUT::SetComments, &IDefectUT::GetComments, u"-", u"ok"},
};

// Gives an entry the state that ExpectSample looks for, so the two have to change together. A
// failed ASSERT only leaves this helper, and the calling test goes on.
void Fill(IDefectUT* defect) {
  for (const DoubleField& f : kDoubles) ASSERT_EQ((defect->*f.set)(f.sample), S_OK);
  for (const LongField& f : kLongs) ASSERT_EQ((defect->*f.set)(f.sample), S_OK);
  ASSERT_EQ(defect->SetContextIndex(3), S_OK);
  ASSERT_EQ(defect->SetGroupUTIndex(0xFFFFFFFF), S_OK);
  for (const TextField& f : kTexts) ASSERT_EQ((defect->*f.set)(_bstr_t(f.sample)), S_OK);
  // One reading alone leaves its default, so readings that change places on the way to a file or a
  // copy are noticed.
  ASSERT_EQ(defect->GetReadingValue(3)->SetValue(1.5), S_OK);
}

// The getter hands over a string that the caller must free. Passing false lets _bstr_t take it
// over without copying, and its destructor frees it; with true the BSTR itself would leak.
_bstr_t TextOf(IDefectUT* defect, TextGet get) {
  BSTR text = nullptr;
  EXPECT_EQ((defect->*get)(&text), S_OK);
  return _bstr_t(text, false);
}

void ExpectSample(IDefectUT* defect) {
  ASSERT_NE(defect, nullptr);
  for (const DoubleField& f : kDoubles) {
    // Starts at 0, which no sample equals, so a getter that reports success without writing is
    // caught.
    double value = 0;
    EXPECT_EQ((defect->*f.get)(&value), S_OK);
    EXPECT_EQ(value, f.sample) << f.name;
  }
  for (const LongField& f : kLongs) {
    LONG value = 0;
    EXPECT_EQ((defect->*f.get)(&value), S_OK);
    EXPECT_EQ(value, f.sample) << f.name;
  }
  EXPECT_EQ(defect->GetContextIndexValue(), 3u);
  EXPECT_EQ(defect->GetGroupUTIndexValue(), 0xFFFFFFFFu);
  for (const TextField& f : kTexts) EXPECT_EQ(TextOf(defect, f.get), _bstr_t(f.sample)) << f.name;
  ASSERT_EQ(defect->GetReadingQtyValue(), 8u);
  EXPECT_EQ(defect->GetReadingValue(3)->GetValueValue(), 1.5);
  EXPECT_EQ(defect->GetReadingValue(7)->GetIDValue(), eReading_None);
}

// Lists the position that an entry itself reports through IHXTGroup, not its place n in the table.
// The two agree only while the table renumbers its entries after an insertion or removal.
std::vector<USHORT> Indexes(IDefectTableUT* table) {
  std::vector<USHORT> indexes;
  for (ULONG n = 0; n < table->GetDefectUTQtyValue(); ++n)
    indexes.push_back(IHXTGroupPtr(table->GetDefectUTValue(n))->GetIndexValue());
  return indexes;
}

class Indications : public objecttree_test::ObjectTree {
 protected:
  IDefectTableUTPtr NewTable() { return Make<IDefectTableUTPtr>(CLSID_DefectTableUT, u"DefectTableUT_GROUP"); }
  IDefectUTPtr NewEntry() { return Make<IDefectUTPtr>(CLSID_DefectUT, u"DefectUT_GROUP"); }
};

// COM clients call a method by its position in the interface, so an inserted or moved method would
// send built clients to the wrong one. Seven is the sum of IUnknown's three and IDispatch's four
// methods. In IDefectUT the slots 7 to 18 are twelve, as many as the six doubles, four longs and
// two indexes have getters; 19 to 30 leaves room for their setters and 31 to 42 for the pairs of
// the six texts.
TEST_F(Indications, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IDefectTableUT::AddDefectUT), 7},
      {SlotOf(&IDefectTableUT::RemoveDefectUT), 12},
      {SlotOf(&IDefectTableUT::GetSize), 14},
      {SlotOf(&IDefectTableUT::InitWithFileOrDefault), 15},
      {SlotOf(&IDefectTableUT::Transfert), 17},
      {SlotOf(&IDefectUT::GetContextIndex), 7},
      {SlotOf(&IDefectUT::GetIndex), 9},
      {SlotOf(&IDefectUT::GetScan), 18},
      {SlotOf(&IDefectUT::SetContextIndex), 19},
      {SlotOf(&IDefectUT::SetScan), 30},
      {SlotOf(&IDefectUT::GetComments), 31},
      {SlotOf(&IDefectUT::SetReading4Name_UseOnlyToConvert), 42},
      {SlotOf(&IDefectUT::AddReading), 43},
      {SlotOf(&IDefectUT::RemoveReading), 48},
      {SlotOf(&IDefectUT::GetSize), 50},
      {SlotOf(&IDefectUT::Transfert), 53},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Indications, ANewTableIsEmptyAndANewEntryHoldsEightReadings) {
  IDefectTableUTPtr table = NewTable();
  EXPECT_EQ(table->GetDefectUTQtyValue(), 0u);
  IDefectUTPtr entry = table->AddDefectUTValue();
  for (const DoubleField& f : kDoubles) {
    // Starts away from the expected 0, so the getter has to write it.
    double value = 1;
    EXPECT_EQ((entry->*f.get)(&value), S_OK);
    EXPECT_EQ(value, 0.0) << f.name;
  }
  for (const LongField& f : kLongs) {
    LONG value = 1;
    EXPECT_EQ((entry->*f.get)(&value), S_OK);
    EXPECT_EQ(value, 0) << f.name;
  }
  EXPECT_EQ(entry->GetContextIndexValue(), 0u);
  EXPECT_EQ(entry->GetGroupUTIndexValue(), 0u);
  for (const TextField& f : kTexts) EXPECT_EQ(TextOf(entry, f.get), _bstr_t(f.defaultText)) << f.name;
  ASSERT_EQ(entry->GetReadingQtyValue(), 8u);
  for (ULONG r = 0; r < 8; ++r) {
    IReadingPtr reading = entry->GetReadingValue(r);
    EXPECT_EQ(reading->GetIDValue(), eReading_None);
    EXPECT_EQ(reading->GetGate1Value(), eGate_Invalid);
    EXPECT_EQ(reading->GetValueValue(), 0.0);
  }
  // A marker for the two searches: both are refused as not implemented, even with a null reading,
  // and must leave the output at 4.
  LONG found = 4;
  EXPECT_EQ(table->FindDefectUT(entry, &found), E_NOTIMPL);
  EXPECT_EQ(entry->FindReading(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(found, 4);
}

TEST_F(Indications, GetSizeOfADefaultEntry) {
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(NewEntry()->GetSize(&names, &values, &tables), S_OK);
  // An item takes 16 bytes. The entry's nineteen are its name, six doubles, four longs, two
  // indexes and six texts, 304 bytes. A reading adds one item to that table and has its own table
  // of eight items, so 304 + 8 * 144 = 1456.
  EXPECT_EQ(tables, 16u * 19 + 8 * (16 + 128));
  // Only doubles need room outside their items here: six in the entry and one in each reading, 112
  // bytes. The default comment, a dash and its terminator, is 4 bytes and fits into its item.
  EXPECT_EQ(values, 48u + 8 * 8);
  // DefectUT_GROUP is 15 characters of two bytes with its terminator, and Reading_Group is 14.
  EXPECT_EQ(names, 30u + 8 * 28);
}

TEST_F(Indications, ASavedEntryIsItsReadingsItsValuesAndItsTexts) {
  IDefectUTPtr entry = NewEntry();
  Fill(entry);
  const ULONG announced = Save(entry, CLSID_DefectUT, DefectUT_GROUP, u"DefectUT_GROUP");

  // The entry's name 76-105 and its eight readings' names 106-329 as the save tree makes them;
  // in copying order the entry's doubles 330-377, its image 378-391 and comment 392-397, each
  // reading's value 398-461; the readings' tables 462-1485, the entry's 1486-1917, the
  // section's 1918-1949.
  Bytes expected;
  expected.Header(vectors::kVersion, 2, 1918, 1950);
  expected.Text(u"FileContent_GROUP").Text(u"DefectUT_GROUP");
  for (int r = 0; r < 8; ++r) expected.Text(u"Reading_Group");
  for (const DoubleField& f : kDoubles) expected.F64(f.sample);
  expected.Text(u"Im.bmp").Text(u"ok");
  for (int r = 0; r < 8; ++r) expected.F64(r == 3 ? 1.5 : 0.0);
  // For reading 3 the name is at 106 + 84 = 190 and the value at 398 + 24 = 422. The items stand
  // in the order of writing, not sorted by identifier: 0x400C comes before 0x3F0C. The comparison
  // is byte for byte, so this order counts.
  for (uint32_t r = 0; r < 8; ++r) {
    expected.Item(vectors::kName, hxt_TYPE_STRING, 28, 106 + 28 * r)
        .Item(0x3E0C, hxt_TYPE_ULONG, 1, 62)
        .Item(0x400C, hxt_TYPE_ULONG, 1, eReading_None)
        .Item(0x3F0C, hxt_TYPE_DOUBLE, 1, 398 + 8 * r)
        .Item(0x410C, hxt_TYPE_ULONG, 1, 0xFFFFFFFF)
        .Item(0x420C, hxt_TYPE_ULONG, 1, 2)
        .Item(0x430C, hxt_TYPE_ULONG, 1, 0xFFFFFFFF)
        .Item(0x440C, hxt_TYPE_ULONG, 1, 2);
  }
  // The name, eight readings and eighteen values make the 27 items that the section's group item
  // announces, and 1486 + 27 * 16 = 1918 is where the section's table starts.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 30, 76);
  // A group item carries the item count and the position of the group's table. The last reading's
  // table is at 462 + 7 * 128 = 1358 and ends at 1486, where the entry's begins.
  for (uint32_t r = 0; r < 8; ++r) expected.Item(0x3D0C, hxt_TYPE_GROUP, 8, 462 + 128 * r);
  // Doubles and longer strings are given by position, while longs and strings up to the 4 bytes of
  // "B" stand in the item itself. A string's count includes its terminator, hence 7 for "Im.bmp".
  expected.Item(0x3EF1, hxt_TYPE_DOUBLE, 1, 330)
      .Item(0x3FF1, hxt_TYPE_DOUBLE, 1, 338)
      .Item(0x4BF1, hxt_TYPE_DOUBLE, 1, 346)
      .Item(0x4CF1, hxt_TYPE_DOUBLE, 1, 354)
      .Item(0x4DF1, hxt_TYPE_DOUBLE, 1, 362)
      .Item(0x4EF1, hxt_TYPE_DOUBLE, 1, 370)
      .Item(0x4FF1, hxt_TYPE_LONG, 1, 0xFFFFFFFF)
      .Item(0x50F1, hxt_TYPE_LONG, 1, 12)
      .Item(0x51F1, hxt_TYPE_LONG, 1, 13)
      .Item(0x52F1, hxt_TYPE_LONG, 1, 14)
      .Item(0x54F1, hxt_TYPE_ULONG, 1, 3)
      .Item(0x55F1, hxt_TYPE_ULONG, 1, 0xFFFFFFFF)
      .Item(0x45F1, hxt_TYPE_STRING, 1, 0)
      .Item(0x46F1, hxt_TYPE_STRING, 2, u'B')
      .Item(0x47F1, hxt_TYPE_STRING, 1, 0)
      .Item(0x48F1, hxt_TYPE_STRING, 1, 0)
      .Item(0x49F1, hxt_TYPE_STRING, 7, 378)
      .Item(0x4AF1, hxt_TYPE_STRING, 3, 392);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DF1, hxt_TYPE_GROUP, 27, 1486);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The announced size is 254 bytes of names, 132 of values and 1456 of tables, 1842 in all. The
  // frame is the other 108: a header of 40, the section's name of 36 and its table of 32.
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(Indications, ATableComesBackFromItsFileAndCopiesBothWays) {
  IDefectTableUTPtr source = NewTable();
  source->AddDefectUTValue();
  // The first entry stays a default one and only the second is filled, so both kinds pass through
  // the file and a swap of the two would show.
  Fill(source->AddDefectUTValue());
  const ULONG announced = Save(source, CLSID_DefectTableUT, DefectTableUT_GROUP, u"DefectTableUT_GROUP");
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "the save tree only grew";

  IDefectTableUTPtr opened = Reopen<IDefectTableUTPtr>(CLSID_DefectTableUT, u"DefectTableUT_GROUP");
  ASSERT_EQ(opened->GetDefectUTQtyValue(), 2u);
  EXPECT_EQ(opened->GetDefectUTValue(0)->GetCommentsValue(), _bstr_t(u"-"));
  ExpectSample(opened->GetDefectUTValue(1));
  EXPECT_EQ(Indexes(opened), (std::vector<USHORT>{0, 1}));

  // The copy starts without entries, so Transfert has to create both before it can fill them.
  IDefectTableUTPtr copy = NewTable();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ASSERT_EQ(copy->GetDefectUTQtyValue(), 2u);
  ExpectSample(copy->GetDefectUTValue(1));
  ULONG sizes[2][3] = {};
  ASSERT_EQ(opened->GetSize(&sizes[0][0], &sizes[0][1], &sizes[0][2]), S_OK);
  ASSERT_EQ(copy->GetSize(&sizes[1][0], &sizes[1][1], &sizes[1][2]), S_OK);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sizes[0][i], sizes[1][i]);

  // An empty source is no order to clear the destination: Transfert succeeds and the two entries
  // stay.
  IDefectTableUTPtr empty = NewTable();
  ASSERT_EQ(empty->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetDefectUTQtyValue(), 2u) << "an empty table leaves the destination's entries";
}

TEST_F(Indications, AnEntryOfAnOpenedFileKeepsReadingItsFileAfterItsDefaults) {
  IDefectUTPtr entry = NewEntry();
  Fill(entry);
  Save(entry, CLSID_DefectUT, DefectUT_GROUP, u"DefectUT_GROUP");
  IDefectUTPtr opened = Reopen<IDefectUTPtr>(CLSID_DefectUT, u"DefectUT_GROUP");
  // On an opened entry this call must not lay defaults over what the file holds; Scan would then
  // read 0 instead of 0.25.
  ASSERT_EQ(opened->InitWithFileOrDefault(), S_OK);
  ExpectSample(opened);
}

TEST_F(Indications, InsertedAndRemovedEntriesReportTheirPositions) {
  IDefectTableUTPtr table = NewTable();
  for (int i = 0; i < 3; ++i) table->AddDefectUTValue();
  // Held to follow the object itself through the changes: the insertion moves it from position 0
  // to 1, and the removal brings it back to 0.
  IDefectUTPtr first = table->GetDefectUTValue(0);
  ASSERT_EQ(table->InsertDefectUT(0), S_OK);
  ASSERT_EQ(table->GetDefectUTQtyValue(), 4u);
  EXPECT_EQ(table->GetDefectUTValue(1), first);
  EXPECT_EQ(Indexes(table), (std::vector<USHORT>{0, 1, 2, 3})) << "no two entries report the same position";
  EXPECT_EQ(table->GetDefectUTValue(0)->GetReadingQtyValue(), 8u) << "an inserted entry is a default one";
  ASSERT_EQ(table->RemoveDefectUT(0), S_OK);
  EXPECT_EQ(Indexes(table), (std::vector<USHORT>{0, 1, 2}));
  EXPECT_EQ(table->GetDefectUTValue(0), first);
}

TEST_F(Indications, RemovingInAFileModeTakesTheEntrysGroupOutOfTheFile) {
  // The table works directly on a group of the file here, so added entries are counted there
  // before any save.
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), DefectTableUT_GROUP, u"DefectTableUT_GROUP");
  IDefectTableUTPtr table =
      Make<IDefectTableUTPtr>(CLSID_DefectTableUT, u"DefectTableUT_GROUP", E_HXTIFF_MODE_FILE_SAVE, node);
  table->AddDefectUTValue()->SetScan(1.0);
  table->AddDefectUTValue()->SetScan(2.0);
  ULONG items = 0;
  ASSERT_EQ(file->GetItemQty(node, &items), S_OK);
  EXPECT_EQ(items, 3u) << "the name and two entries";

  IDefectUT* none = nullptr;
  EXPECT_EQ(table->GetDefectUT(2, &none), E_INVALIDARG);
  EXPECT_EQ(table->RemoveDefectUT(2), E_INVALIDARG) << "a position the table lacks touches no file group";
  ASSERT_EQ(file->GetItemQty(node, &items), S_OK);
  EXPECT_EQ(items, 3u);

  ASSERT_EQ(table->RemoveDefectUT(1), S_OK);
  EXPECT_EQ(table->GetDefectUTQtyValue(), 1u);
  // Released while the file is still open, because the table works on one of its groups.
  table = nullptr;
  ASSERT_EQ(file->Close(1), S_OK);
  IDefectTableUTPtr opened = Reopen<IDefectTableUTPtr>(CLSID_DefectTableUT, u"DefectTableUT_GROUP");
  ASSERT_EQ(opened->GetDefectUTQtyValue(), 1u);
  // The value 1.0 belongs to the first entry, so removing position 1 took the right group out, and
  // the removal outlived the closing of the file.
  EXPECT_EQ(opened->GetDefectUTValue(0)->GetScanValue(), 1.0);
}

}  // namespace
