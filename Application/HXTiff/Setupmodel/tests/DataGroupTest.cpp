// The data group of a document: its eight values by the table, the positions of the acquired-data
// blocks set and cleared in a file being written, and its data-information records, which are
// read and processed with it but neither copied nor counted in its size.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "CoData.h"
#include "Hxtiff.h"

namespace {

using leafclass_test::Row;
using leafclass_test::SetupClass;
using objecttree_test::kHostPath;
using objecttree_test::kPath;
using D = IData;

// Runs a table of the class's properties through a shared parameterized suite, then checks by hand
// what such a table cannot express: the record list, copies between memory and file, and the slot
// order of the interface. The file tests write through the interface or put items straight into a
// node, close the file, open it again and compare what the new object reads. Objects bound to a
// node are released before the file closes, and the close comes before the reopening. The
// fixture's parent collects change notices, which shows whether a value changed a document in
// memory or went to the file.
constexpr USHORT kDataTag = 15834;
constexpr char16_t kDataName[] = u"Data_GROUP";
// Tag and name of a record's group item, needed where a test builds record groups by hand instead
// of through AddDataInformation.
constexpr USHORT kRecordTag = 15835;
constexpr char16_t kRecordName[] = u"DataInformation_GROUP";

// The acquisition quantity is copied before the scrolling flag, whose tag comes first.
SetupClass DataGroup() {
  // The rows stand in copying order, which the save test relies on when it compares bytes. Each
  // row gives setter, getter, name, tag, item type, default and sample. The closing 0 is the space
  // taken outside the items, since a ULONG fits in its item. The 144 is 16 bytes for the group
  // plus 16 for each of the eight items, so a new property adds another 16 here and in kDataSizes.
  // The first sample, 4000000000, exceeds the signed 32-bit range, so a signed conversion on the
  // way would show.
  return {"Data",
          &CLSID_Data,
          &hxtiff::OperationsOf<IData>(),
          kDataTag,
          kDataName,
          {
              Row<&D::SetAScanPrimaryData, &D::GetAScanPrimaryData>("AScanPrimaryData", 0x3EDA, hxt_TYPE_ULONG, 0,
                                                                    4000000000.0),
              Row<&D::SetAScanSynchroData, &D::GetAScanSynchroData>("AScanSynchroData", 0x3FDA, hxt_TYPE_ULONG, 0,
                                                                    0x10000),
              Row<&D::SetCScanPrimaryData, &D::GetCScanPrimaryData>("CScanPrimaryData", 0x40DA, hxt_TYPE_ULONG, 0,
                                                                    0x20000),
              Row<&D::SetECTPrimaryData, &D::GetECTPrimaryData>("ECTPrimaryData", 0x41DA, hxt_TYPE_ULONG, 0, 0x30000),
              Row<&D::SetLastXACQPosition, &D::GetLastXACQPosition>("LastXACQPosition", 0x42DA, hxt_TYPE_ULONG, 0,
                                                                    511),
              Row<&D::SetLastYACQPosition, &D::GetLastYACQPosition>("LastYACQPosition", 0x43DA, hxt_TYPE_ULONG, 0,
                                                                    63),
              Row<&D::SetAcquisitionQty, &D::GetAcquisitionQty>("AcquisitionQty", 0x45DA, hxt_TYPE_ULONG, 0, 32768),
              Row<&D::SetWasScrolling_DoNotUse, &D::GetWasScrolling_DoNotUse>("WasScrolling_DoNotUse", 0x44DA,
                                                                              hxt_TYPE_ULONG, 0, -1),
          },
          0,
          144};
}

}  // namespace

namespace leafclass_test {
// The instantiation stands in leafclass_test because the suite it names is declared there. The
// lambda makes the class name the suffix of the test names, so it has to be unique and made of
// characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(Data, SetupClassTest, ::testing::Values(DataGroup()),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace leafclass_test

namespace {

// COM callers reach a method by its position in the interface, so a method moved or inserted in
// the middle would make existing callers call the wrong one. The first four properties take two
// slots each from 7, which puts the setter of the fourth at 7 + 3 * 2 + 1 = 14. The later
// properties follow GetSize from 26, and there the scrolling flag comes before the acquisition
// quantity, the reverse of the copying order.
TEST(DataInterface, KeepsEachGetterBeforeItsSetter) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&D::GetAScanPrimaryData), 7},       {SlotOf(&D::SetECTPrimaryData), 14},
      {SlotOf(&D::AddDataInformation), 15},       {SlotOf(&D::RemoveDataInformation), 20},
      {SlotOf(&D::CreateDefaultTree), 21},        {SlotOf(&D::GetSize), 25},
      {SlotOf(&D::GetLastXACQPosition), 26},      {SlotOf(&D::SetWasScrolling_DoNotUse), 31},
      {SlotOf(&D::SetAcquisitionQty), 33},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

using setup_test::Sizes;
using setup_test::SizeOf;

// The sizes of a data group alone, whatever records it holds.
constexpr Sizes kDataSizes{22, 0, 144};

// The setters of the four positions of acquired-data blocks, the eddy-current one among them.
using Setter = HRESULT (STDMETHODCALLTYPE IData::*)(ULONG);
using Getter = HRESULT (STDMETHODCALLTYPE IData::*)(ULONG*);
// Pairs the accessors of one position with its item tag, so that a loop can check the same value
// through the interface and directly in the file.
struct Block {
  const char* name;
  USHORT tag;
  Setter set;
  Getter get;
};
// The order matters: the copy test numbers the positions in this order and names the last one as
// kBlocks[3].
const Block kBlocks[] = {
    {"AScanPrimaryData", 0x3EDA, &D::SetAScanPrimaryData, &D::GetAScanPrimaryData},
    {"AScanSynchroData", 0x3FDA, &D::SetAScanSynchroData, &D::GetAScanSynchroData},
    {"CScanPrimaryData", 0x40DA, &D::SetCScanPrimaryData, &D::GetCScanPrimaryData},
    {"ECTPrimaryData", 0x41DA, &D::SetECTPrimaryData, &D::GetECTPrimaryData},
};

// The value starts at 0xDEAD so that a getter which succeeds without writing its result is not
// mistaken for one that returned zero. The member pointer is applied to the raw interface pointer,
// because the smart pointer offers no such operator.
ULONG ValueOf(const IDataPtr& data, Getter get) {
  ULONG value = 0xDEAD;
  EXPECT_EQ((data.GetInterfacePtr()->*get)(&value), S_OK);
  return value;
}

// Builds data groups and their records on the shared object tree. The helpers that return a value
// use EXPECT, as gtest allows ASSERT only in functions returning void; after a failure they go on
// and may return a null pointer.
class DataGroups : public objecttree_test::ObjectTree {
 protected:
  // Without arguments the group lives in memory. In file-save mode it needs the node of a group in
  // the open file, and its setters then write items into that node.
  IDataPtr MakeData(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    return Make<IDataPtr>(CLSID_Data, kDataName, mode, node);
  }
  // Adds a record whose raw-data reference tells it apart.
  static IDataInformationPtr AddRecord(const IDataPtr& data, ULONG rawData) {
    IDataInformationPtr record;
    EXPECT_EQ(data->AddDataInformation(&record), S_OK);
    // A failed addition has already been reported above, so the null pointer is skipped here and
    // handed back to the caller.
    if (record) {
      EXPECT_EQ(record->SetRawData(rawData), S_OK);
    }
    return record;
  }
  static IDataInformationPtr Record(const IDataPtr& data, ULONG n) {
    IDataInformationPtr record;
    EXPECT_EQ(data->GetDataInformation(n, &record), S_OK);
    return record;
  }
  // Gives the list as the raw-data references in list order, so one comparison covers the number
  // of records, their identity and their order.
  static std::vector<ULONG> RawDataOf(const IDataPtr& data) {
    std::vector<ULONG> raw;
    const ULONG count = data->GetDataInformationQtyValue();
    for (ULONG n = 0; n < count; ++n) raw.push_back(Record(data, n)->GetRawDataValue());
    return raw;
  }
  static USHORT IndexOf(const IDataInformationPtr& record) {
    // No list here is long enough to hold index 0xFFFF, so a call that leaves the index unwritten
    // is noticed.
    USHORT index = 0xFFFF;
    EXPECT_EQ(IHXTGroupPtr(record)->GetIndex(&index), S_OK);
    return index;
  }
  // A new data file at kPath with its data group; returns the group's node.
  HXTIFF_NODE_PTR NewDataFile() { return Group(CreateWithSection(kPath), kDataTag, kDataName); }
  // The file must have been closed first; the callers do so with file->Close(1) just before.
  IDataPtr Reopened() { return Reopen<IDataPtr>(CLSID_Data, kDataName); }
};

TEST_F(DataGroups, ANewGroupHasNoRecordAndItsSizeIsItsEightValues) {
  IDataPtr data = MakeData();
  EXPECT_EQ(data->GetDataInformationQtyValue(), 0u);
  for (const Block& b : kBlocks) EXPECT_EQ(ValueOf(data, b.get), 0u) << b.name;
  // The name takes 22 bytes: ten characters and a terminator, two bytes each.
  EXPECT_EQ(SizeOf(data), kDataSizes);
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(DataGroups, RecordsAreMadeWithTheirDefaultsAndRenumberedInTheList) {
  IDataPtr data = MakeData();
  AddRecord(data, 10);
  AddRecord(data, 30);
  // This reference is kept across the insertions and removals below, while the record itself moves
  // from place 0 to 1 and back.
  IDataInformationPtr first = Record(data, 0);
  EXPECT_EQ(first->GetCellQtyValue(), 400u) << "a new record has its defaults";
  EXPECT_EQ(first->GetSoundSpeedValue(), 5920.0);

  // The list goes from 10, 30 to 10, 0, 30 and then to 0, 10, 0, 30. An inserted record shows as
  // 0, its default raw-data reference, and the records behind it move up by one and get new
  // indices.
  ASSERT_EQ(data->InsertDataInformation(1), S_OK);
  ASSERT_EQ(data->InsertDataInformation(0), S_OK);
  EXPECT_EQ(RawDataOf(data), (std::vector<ULONG>{0, 10, 0, 30}));
  EXPECT_EQ(Record(data, 0)->GetSampleSizeValue(), 640u) << "an inserted record has its defaults";
  for (USHORT n = 0; n < 4; ++n) EXPECT_EQ(IndexOf(Record(data, n)), n);

  // Each position refers to the list as it is at that moment. Removing place 2 leaves 0, 10, 30,
  // and removing place 0 then leaves 10, 30.
  ASSERT_EQ(data->RemoveDataInformation(2), S_OK);
  ASSERT_EQ(data->RemoveDataInformation(0), S_OK);
  EXPECT_EQ(RawDataOf(data), (std::vector<ULONG>{10, 30}));
  EXPECT_EQ(IndexOf(Record(data, 1)), 1);

  LONG found = -1;
  // The search is not implemented, even for a record that is in the list, and it leaves the result
  // untouched.
  EXPECT_EQ(data->FindDataInformation(first, &found), E_NOTIMPL);
  EXPECT_EQ(found, -1);
  IDataInformationPtr none;
  // With two records left, 2 is the first position past the end. The call must fail and leave the
  // pointer null.
  EXPECT_TRUE(FAILED(data->GetDataInformation(2, &none)));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(SizeOf(data), kDataSizes) << "records are not the data group's size";
}

TEST_F(DataGroups, ACopyKeepsTheDestinationsRecordsAndLeavesTheSourcesOut) {
  struct Case {
    const char* what;
    std::vector<ULONG> source, destination;
  };
  // The lengths differ in both directions and each side is empty once, so that appending,
  // replacing or cutting the destination's list would each show in some case.
  const Case cases[] = {
      {"more in the source", {1, 2, 3}, {7}},
      {"none in the destination", {1, 2}, {}},
      {"none in the source", {}, {7, 8}},
      {"more in the destination", {1}, {7, 8, 9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IDataPtr source = MakeData();
    for (ULONG raw : k.source) AddRecord(source, raw);
    ASSERT_EQ(source->SetECTPrimaryData(0x4000), S_OK);
    ASSERT_EQ(source->SetAcquisitionQty(12), S_OK);
    IDataPtr destination = MakeData();
    for (ULONG raw : k.destination) AddRecord(destination, raw);

    ASSERT_EQ(source->Transfert(destination), S_OK);
    EXPECT_EQ(RawDataOf(destination), k.destination);
    EXPECT_EQ(destination->GetECTPrimaryDataValue(), 0x4000u);
    EXPECT_EQ(destination->GetAcquisitionQtyValue(), 12u);
    EXPECT_EQ(RawDataOf(source), k.source);
    EXPECT_EQ(SizeOf(source), kDataSizes);
    EXPECT_EQ(SizeOf(destination), kDataSizes);
  }
}

// A memory document with records saves its eight values alone, in copying order, and the size
// it announced is what was written.
TEST_F(DataGroups, ASaveWritesTheValuesWithoutTheRecords) {
  const SetupClass c = DataGroup();
  const std::vector<double> values = leafclass_test::Samples(c);
  IDataPtr data = MakeData();
  // The values are set in table order, and the same vector later builds the expected file, so row
  // i and value i must stay together.
  for (size_t i = 0; i < c.properties.size(); ++i) ASSERT_EQ(c.properties[i].set(data, values[i]), S_OK);
  AddRecord(data, 5);
  AddRecord(data, 6);
  const ULONG announced = Save(data, CLSID_Data, kDataTag, kDataName);
  const std::string written = HostContent(kHostPath);
  // The expected bytes are built from the eight properties alone, so an item written for either
  // record would make the contents differ.
  EXPECT_EQ(written, leafclass_test::FileOf(c, values).str());
  EXPECT_EQ(written.size(), kFileFrame + announced);
}

// The writer of a data file records where its blocks lie; a copy of the document into a new file
// clears them again, the eddy-current one as well as the three ultrasound ones.
TEST_F(DataGroups, BlockPositionsAreSetAndClearedInAFileBeingWritten) {
  IDataPtr source = MakeData();
  ULONG position = 0x100;
  // The position grows before it is used, so the blocks get 0x200, 0x300, 0x400 and 0x500. Four
  // different values reveal accessors that are crossed.
  for (const Block& b : kBlocks) ASSERT_EQ((source.GetInterfacePtr()->*b.set)(position += 0x100), S_OK);
  const HXTIFF_NODE_PTR node = NewDataFile();
  IDataPtr saved = MakeData(E_HXTIFF_MODE_FILE_SAVE, node);
  ASSERT_EQ(source->Transfert(saved), S_OK);
  position = 0x100;
  for (const Block& b : kBlocks) {
    SCOPED_TRACE(b.name);
    position += 0x100;
    EXPECT_EQ(ValueOf(saved, b.get), position);
    EXPECT_EQ(Get<ULONG>(node, b.tag), position);
    ASSERT_EQ((saved.GetInterfacePtr()->*b.set)(0), S_OK);
    LONG found = 0;
    EXPECT_EQ(Get<ULONG>(node, b.tag, &found), 0u);
    // The item count tells a cleared position from a removed one, which the value alone might not
    // do.
    EXPECT_EQ(found, 1) << "cleared, not removed";
    EXPECT_EQ(ValueOf(saved, b.get), 0u);
  }
  EXPECT_EQ(ValueOf(source, kBlocks[3].get), 0x500u) << "the source keeps its own";
  // The four notices come from setting the source in memory. Neither the copy into the file nor
  // the four clearing calls added one.
  EXPECT_EQ(parent.notices.size(), std::size(kBlocks)) << "only the source's values marked the document";
  // Releases the group bound to the node before its file is closed.
  saved = nullptr;
  ASSERT_EQ(file->Close(1), S_OK);

  IDataPtr opened = Reopened();
  for (const Block& b : kBlocks) EXPECT_EQ(ValueOf(opened, b.get), 0u) << b.name;
}

// A data file written in place: its positions and its records, read back in their order.
TEST_F(DataGroups, ADataFileReadsBackItsRecordsInTheirOrder) {
  const HXTIFF_NODE_PTR node = NewDataFile();
  {
    IDataPtr data = MakeData(E_HXTIFF_MODE_FILE_SAVE, node);
    ASSERT_EQ(data->SetAScanPrimaryData(0x2000), S_OK);
    ASSERT_EQ(data->SetLastXACQPosition(99), S_OK);
    // The references are neither ascending nor descending, so a list sorted by them would not pass
    // for the order of the file.
    for (ULONG raw : {0x2000u, 0x3000u, 0x1000u}) {
      IDataInformationPtr record = AddRecord(data, raw);
      ASSERT_EQ(record->SetPartThickness(0.03), S_OK);
      ASSERT_EQ(record->SetClassName(_bstr_t(u"CScan")), S_OK);
    }
    EXPECT_TRUE(parent.notices.empty());
  }
  ASSERT_EQ(file->Close(1), S_OK);

  IDataPtr opened = Reopened();
  EXPECT_EQ(opened->GetAScanPrimaryDataValue(), 0x2000u);
  EXPECT_EQ(opened->GetLastXACQPositionValue(), 99u);
  EXPECT_EQ(RawDataOf(opened), (std::vector<ULONG>{0x2000, 0x3000, 0x1000}));
  IDataInformationPtr last = Record(opened, 2);
  EXPECT_EQ(last->GetPartThicknessValue(), 0.03);
  EXPECT_EQ(std::u16string(last->GetClassNameValue()), u"CScan");
  // A new record in memory has 400 here. One written in place does not put its defaults into the
  // file, so the reopened record reads zero.
  EXPECT_EQ(last->GetCellQtyValue(), 0u) << "a value the writer did not give is absent from the file";
  EXPECT_EQ(IndexOf(last), 2);
  // The item space is 16 bytes for the group and 16 for each of the two values, 48 in all.
  EXPECT_EQ(SizeOf(opened), (Sizes{22, 0, 48})) << "the name and the two values the file holds, not the records";

  // A copy into memory takes the values, not the records.
  IDataPtr copy = MakeData();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetAScanPrimaryDataValue(), 0x2000u);
  EXPECT_EQ(copy->GetDataInformationQtyValue(), 0u);
}

// Only group items of the record's tag become records; a record the copy cannot read does not
// stop the copy or the size of the data group, which never read their records.
TEST_F(DataGroups, OnlyRecordGroupsBecomeRecordsAndTheirFaultsStayWithThem) {
  const HXTIFF_NODE_PTR node = NewDataFile();
  const ULONG notAGroup = 5;
  // This item has the record's tag but is a plain number, so the tag alone must not be enough to
  // make a record.
  ASSERT_EQ(Put(node, kRecordTag, hxt_TYPE_ULONG, notAGroup), S_OK);
  const HXTIFF_NODE_PTR good = Group(node, kRecordTag, kRecordName);
  ASSERT_EQ(Put(good, 0x3EDB, hxt_TYPE_ULONG, ULONG{0x7000}), S_OK);
  const HXTIFF_NODE_PTR other = Group(node, 0x3DDC, u"Specimen_GROUP");
  ASSERT_EQ(Put(other, 0x3EDB, hxt_TYPE_ULONG, ULONG{0x8000}), S_OK);
  const HXTIFF_NODE_PTR corrupt = Group(node, kRecordTag, kRecordName);
  ASSERT_EQ(Put(corrupt, 0x46DB, hxt_TYPE_DOUBLE, 1.5), S_OK);  // the cell quantity as a double
  ASSERT_EQ(Put(node, 0x41DA, hxt_TYPE_ULONG, ULONG{0x9000}), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);

  IDataPtr opened = Reopened();
  // The group with the corrupt value counts as well, because listing the records does not read
  // their values. The number and the specimen group are skipped, so the good record is at 0 and
  // the corrupt one at 1.
  ASSERT_EQ(opened->GetDataInformationQtyValue(), 2u);
  EXPECT_EQ(Record(opened, 0)->GetRawDataValue(), 0x7000u);
  ULONG cells = 1;
  EXPECT_EQ(Record(opened, 1)->GetCellQty(&cells), hxtiff::kCorruptFile);
  IDataPtr copy = MakeData();
  // The copy succeeds although a value of the second record is unreadable, since copying the data
  // group does not go through its records.
  EXPECT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetECTPrimaryDataValue(), 0x9000u);
  Sizes sizes;
  EXPECT_EQ(opened->GetSize(&sizes.names, &sizes.values, &sizes.tables), S_OK);
  EXPECT_EQ(sizes, (Sizes{22, 0, 32})) << "the name and the one value the file holds";
}

TEST_F(DataGroups, ARefreshOfTheGroupAloneRebuildsItsRecordsWithoutReadingThem) {
  const HXTIFF_NODE_PTR node = NewDataFile();
  {
    IDataPtr data = MakeData(E_HXTIFF_MODE_FILE_SAVE, node);
    AddRecord(data, 1);
    AddRecord(data, 2);
  }
  ASSERT_EQ(file->Close(1), S_OK);
  IDataPtr opened = Reopened();
  // Opening has already built the list once, so a refresh that did not empty it first would give
  // 1, 2, 1, 2.
  ASSERT_EQ(opened->Refresh(), S_OK);
  EXPECT_EQ(RawDataOf(opened), (std::vector<ULONG>{1, 2})) << "the previous records are not kept beside them";
}

}  // namespace
