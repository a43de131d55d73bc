// The description of one block of acquired data: its defaults, values stored unchecked (the
// 16-bit group number kept as a signed short item), the exact bytes of a save with the two names
// before the raw error code, reopening, copying and size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "CoDataInformation.h"
#include "Hxtiff.h"

namespace {

using leafclass_test::Row;
using leafclass_test::SetupClass;
using vectors::Bytes;
using I = IDataInformation;

// Keeps one table of a record's numbers and derives from it the values to set, the values to
// expect and the bytes of the file. The two names are not numbers, so helpers handle them beside
// the table and put them in their place among the items. The tests fill a record in memory or in a
// file's node, then save, reopen or copy it and compare the result with the table. Incomplete or
// corrupt files are made by changing the list of items before it is turned into bytes. The row
// order is the copying order, so it settles the bytes as well as the positions that some tests
// give as numbers.
constexpr char16_t kClassName[] = u"AScan - Data pulse 640 pts";
constexpr char16_t kSubClassName[] = u"SubClass Name NOT USED";
constexpr USHORT kClassNameTag = 0x40DB;
constexpr USHORT kSubClassNameTag = 0x42DB;

// The numbers of a record in copying order; the two names go between the group pitch and the
// raw error code, the last row.
SetupClass Record() {
  // The table has 52 rows, and each sample differs from its default, because a test expects one
  // change notice for each sample set. The last row must stay the raw error code, as the names are
  // inserted before it. The class name takes 54 bytes, 26 characters and a terminator of two bytes
  // each, and the subclass name 46, so with 20 doubles of 8 bytes the values need 260. The 880 is
  // 16 bytes for the group plus 16 for each of the 54 items. Moving a row also shifts the
  // positions used in the test of wrong item types.
  return {"DataInformation",
          &CLSID_DataInformation,
          &hxtiff::OperationsOf<IDataInformation>(),
          15835,
          u"DataInformation_GROUP",
          {
              Row<&I::SetDataSubClass, &I::GetDataSubClass>("DataSubClass", 0x41DB, hxt_TYPE_ULONG, 0, 3),
              Row<&I::SetPatchID, &I::GetPatchID>("PatchID", 0x43DB, hxt_TYPE_ULONG, 0, 2),
              Row<&I::SetChannelID, &I::GetChannelID>("ChannelID", 0x44DB, hxt_TYPE_ULONG, 0, 17),
              Row<&I::SetGateID, &I::GetGateID>("GateID", 0x45DB, hxt_TYPE_ULONG, 0, 1),
              Row<&I::SetCellQty, &I::GetCellQty>("CellQty", 0x46DB, hxt_TYPE_ULONG, 400, 4000000000.0),
              Row<&I::SetCellSize, &I::GetCellSize>("CellSize", 0x47DB, hxt_TYPE_ULONG, 0, 36),
              Row<&I::SetColumnQty, &I::GetColumnQty>("ColumnQty", 0x48DB, hxt_TYPE_ULONG, 0, 512),
              Row<&I::SetColumnUnits, &I::GetColumnUnits>("ColumnUnits", 0x6BDB, hxt_TYPE_ULONG, hxt_DISTANCE,
                                                          hxt_ROTATION),
              Row<&I::SetColumnResolution, &I::GetColumnResolution>("ColumnResolution", 0x49DB, hxt_TYPE_DOUBLE,
                                                                    0.001, 0.0005),
              Row<&I::SetColumnOffset, &I::GetColumnOffset>("ColumnOffset", 0x4ADB, hxt_TYPE_DOUBLE, 0, -0.25),
              Row<&I::SetRowQty, &I::GetRowQty>("RowQty", 0x4BDB, hxt_TYPE_ULONG, 0, 64),
              Row<&I::SetRowUnits, &I::GetRowUnits>("RowUnits", 0x6CDB, hxt_TYPE_ULONG, hxt_DISTANCE, hxt_SAMPLES),
              Row<&I::SetRowResolution, &I::GetRowResolution>("RowResolution", 0x4CDB, hxt_TYPE_DOUBLE, 0.001,
                                                              0.002),
              Row<&I::SetRowOffset, &I::GetRowOffset>("RowOffset", 0x4DDB, hxt_TYPE_DOUBLE, 0, 0.125),
              Row<&I::SetSampleQty, &I::GetSampleQty>("SampleQty", 0x4EDB, hxt_TYPE_ULONG, 0, 320),
              // Outside the enumeration, stored as given.
              Row<&I::SetSampleUnits, &I::GetSampleUnits>("SampleUnits", 0x6DDB, hxt_TYPE_ULONG, hxt_TIME, 77),
              Row<&I::SetSampleSize, &I::GetSampleSize>("SampleSize", 0x70DB, hxt_TYPE_ULONG, 640, 1280),
              Row<&I::SetSampleResolution, &I::GetSampleResolution>("SampleResolution", 0x4FDB, hxt_TYPE_DOUBLE,
                                                                    5e-9, 1e-8),
              Row<&I::SetSampleOffset, &I::GetSampleOffset>("SampleOffset", 0x50DB, hxt_TYPE_DOUBLE, 0, 2e-6),
              Row<&I::SetDataMinimum, &I::GetDataMinimum>("DataMinimum", 0x51DB, hxt_TYPE_DOUBLE, 0, -128.0),
              Row<&I::SetDataMaximum, &I::GetDataMaximum>("DataMaximum", 0x52DB, hxt_TYPE_DOUBLE, 255.0, 127.0),
              Row<&I::SetDataResolution, &I::GetDataResolution>("DataResolution", 0x53DB, hxt_TYPE_DOUBLE, 1.0,
                                                                0.5),
              Row<&I::SetDataOffset, &I::GetDataOffset>("DataOffset", 0x54DB, hxt_TYPE_DOUBLE, 0, 3.0),
              Row<&I::SetDataBits, &I::GetDataBits>("DataBits", 0x55DB, hxt_TYPE_ULONG, 8, 16),
              Row<&I::SetDataLSBITPOS, &I::GetDataLSBITPOS>("DataLSBITPOS", 0x56DB, hxt_TYPE_ULONG, 0, 4),
              Row<&I::SetDataCOMPBITS, &I::GetDataCOMPBITS>("DataCOMPBITS", 0x57DB, hxt_TYPE_ULONG, 0, 12),
              Row<&I::SetDataCOMPLSBITPOS, &I::GetDataCOMPLSBITPOS>("DataCOMPLSBITPOS", 0x58DB, hxt_TYPE_ULONG, 0,
                                                                    20),
              Row<&I::SetTXAngle, &I::GetTXAngle>("TXAngle", 0x5BDB, hxt_TYPE_DOUBLE, 0, 45.0),
              Row<&I::SetTXSkew, &I::GetTXSkew>("TXSkew", 0x5CDB, hxt_TYPE_DOUBLE, 0, 90.0),
              Row<&I::SetRXAngle, &I::GetRXAngle>("RXAngle", 0x5DDB, hxt_TYPE_DOUBLE, 0, 60.0),
              Row<&I::SetRXSkew, &I::GetRXSkew>("RXSkew", 0x5EDB, hxt_TYPE_DOUBLE, 0, 270.0),
              Row<&I::SetSoundSpeed, &I::GetSoundSpeed>("SoundSpeed", 0x5FDB, hxt_TYPE_DOUBLE, 5920.0, 3240.0),
              Row<&I::SetDataClass, &I::GetDataClass>("DataClass", 0x3FDB, hxt_TYPE_ULONG, Data_WAVEFORM,
                                                      Data_Tessivor_Status),
              Row<&I::SetDataType, &I::GetDataType>("DataType", 0x6ADB, hxt_TYPE_ULONG, hxt_TYPE_GROUP,
                                                    hxt_TYPE_USHORT),
              Row<&I::SetScale, &I::GetScale>("Scale", 0x59DB, hxt_TYPE_ULONG, Data_SCALE_LINEAR, Data_SCALE_LOG),
              Row<&I::SetInspectionRadius, &I::GetInspectionRadius>("InspectionRadius", 0x65DB, hxt_TYPE_DOUBLE, 0,
                                                                    0.1524),
              Row<&I::SetDataPSF, &I::GetDataPSF>("DataPSF", 0x66DB, hxt_TYPE_DOUBLE, 0, 1.5),
              // A flag kept as its 32 bits.
              Row<&I::SetProbeParallelToScan, &I::GetProbeParallelToScan>("ProbeParallelToScan", 0x67DB,
                                                                          hxt_TYPE_ULONG, 1, -1),
              Row<&I::SetLab, &I::GetLab>("Lab", 0x68DB, hxt_TYPE_ULONG, 0, 9),
              Row<&I::SetID, &I::GetID>("ID", 0x69DB, hxt_TYPE_LONG, 0, -7),
              Row<&I::SetPartThickness, &I::GetPartThickness>("PartThickness", 0x6EDB, hxt_TYPE_DOUBLE, 0.05, 0.025),
              Row<&I::SetChannelDelay, &I::GetChannelDelay>("ChannelDelay", 0x6FDB, hxt_TYPE_DOUBLE, 0, 4e-6),
              Row<&I::SetRectification, &I::GetRectification>("Rectification", 0x5ADB, hxt_TYPE_ULONG, Rectif_NONE,
                                                              Rectif_BIPOL),
              Row<&I::SetStorageMode, &I::GetStorageMode>("StorageMode", 0x60DB, hxt_TYPE_ULONG,
                                                          Storage_INDIRECT_MODE, Storage_DIRECT_MODE),
              Row<&I::SetInspectionType, &I::GetInspectionType>("InspectionType", 0x62DB, hxt_TYPE_ULONG,
                                                                Inspection_PHASED_ARRAY_PE, Inspection_TOFD),
              Row<&I::SetInspectionGeometry, &I::GetInspectionGeometry>(
                  "InspectionGeometry", 0x63DB, hxt_TYPE_ULONG, Specimen_INFO_PLATE, Specimen_INFO_BLADE),
              Row<&I::SetInspectionSurface, &I::GetInspectionSurface>(
                  "InspectionSurface", 0x64DB, hxt_TYPE_ULONG, Surface_FLAT, Surface_CYL_INNER_SCAN_AROUND),
              Row<&I::SetFileFormat, &I::GetFileFormat>("FileFormat", 0x61DB, hxt_TYPE_ULONG, Data_FFORMAT_TESSIVOR,
                                                        Data_FFORMAT_HXTIFF | Data_FFORMAT_NOT_TWOS_COMPL),
              Row<&I::SetRawData, &I::GetRawData>("RawData", 0x3EDB, hxt_TYPE_ULONG, 0, 0x00012340),
              // 16 bits in a signed item: read back unchanged above 32767.
              Row<&I::SetGroupID, &I::GetGroupID>("GroupID", 0x71DB, hxt_TYPE_SHORT, 0, 40000),
              Row<&I::SetGroupPitch, &I::GetGroupPitch>("GroupPitch", 0x72DB, hxt_TYPE_DOUBLE, 0.0006, 0.001),
              Row<&I::SetRawErrorCode, &I::GetRawErrorCode>("RawErrorCode", 0x73DB, hxt_TYPE_ULONG, 0, 0xC0000005),
          },
          // 20 doubles and the two default names.
          160 + 54 + 46,
          880};
}

// Takes over the string a getter returned and frees it after copying, so the caller must not use
// it again. The length comes from SysStringLen rather than from a terminator, and a null string
// gives an empty one.
std::u16string TextOf(BSTR text) {
  std::u16string held = text ? std::u16string(text, SysStringLen(text)) : u"";
  SysFreeString(text);
  return held;
}

using leafclass_test::Item;

// The items of a record in copying order.
std::vector<Item> ItemsOf(const SetupClass& c, const std::vector<double>& numbers, const std::u16string& className,
                          const std::u16string& subClassName) {
  std::vector<Item> items;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Before the last number the two names are put in. With 52 numbers this happens at i = 51, so
    // the class name gets position 51, the subclass name 52 and the raw error code 53.
    if (i + 1 == numbers.size()) {
      items.push_back({kClassNameTag, hxt_TYPE_STRING, 0, className});
      items.push_back({kSubClassNameTag, hxt_TYPE_STRING, 0, subClassName});
    }
    items.push_back({c.properties[i].tag, c.properties[i].type, numbers[i]});
  }
  return items;
}

// The file of one record holding `items`.
Bytes FileOf(const SetupClass& c, const std::vector<Item>& items) {
  // Adds the record's group tag and name to the items, so a test can leave out or alter an item
  // and still get a file whose other parts fit together.
  return leafclass_test::GroupFileOf(c.groupTag, c.groupName, items);
}

using setup_test::Sizes;
using setup_test::SizeOf;

// Reaches the record through IUnknown, the type in which the shared fixture hands out its objects.
// The helpers ask for the record's interface at each use, and the returned smart pointer releases
// that reference by itself.
class DataInformations : public leafclass_test::SetupObject {
 protected:
  static IDataInformationPtr As(IUnknown* object) { return IDataInformationPtr(object); }
  // The string returned by the getter belongs to this helper, and TextOf frees it. The pointer
  // starts as null, so a failed call that leaves it alone reads as an empty name.
  static std::u16string ClassName(IUnknown* object) {
    BSTR text = nullptr;
    EXPECT_EQ(As(object)->GetClassName(&text), S_OK);
    return TextOf(text);
  }
  static std::u16string SubClassName(IUnknown* object) {
    BSTR text = nullptr;
    EXPECT_EQ(As(object)->GetSubClassName(&text), S_OK);
    return TextOf(text);
  }
  // Inside the fixture this hides the SizeOf taken from setup_test, so the tests below that pass
  // an IUnknown pointer get this one.
  static Sizes SizeOf(IUnknown* object) {
    Sizes s;
    EXPECT_EQ(As(object)->GetSize(&s.names, &s.values, &s.tables), S_OK);
    return s;
  }
  // Opens the record of the file at kPath after writing `bytes` there.
  IUnknownPtr OpenBytes(const Bytes& bytes) {
    // Replaces the file on the host, so the one opened before has to be closed first. The two
    // tests that call this in a loop release their record and close the file at the end of each
    // round.
    WriteHost(kHostPath, bytes.str());
    return OpenGroup(c);
  }

  // The table is built anew for each test, with the fixture, and is constant, so tests that need
  // other values work on copies of its vectors.
  const SetupClass c = Record();
};

TEST_F(DataInformations, ANewRecordDescribesAnEightBitAScanWaveform) {
  IUnknownPtr record = Make(c);
  Expect(record, c, Defaults(c));
  EXPECT_EQ(ClassName(record), kClassName);
  EXPECT_EQ(SubClassName(record), kSubClassName);
  // The name of the group takes 44 bytes, 21 characters and a terminator of two bytes each. The
  // other two sizes are those of the table.
  EXPECT_EQ(SizeOf(record), (Sizes{44, 260, 880}));
  EXPECT_TRUE(parent.notices.empty()) << "defaults are no change of the document";
}

TEST_F(DataInformations, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  IUnknownPtr record = Make(c);
  // Setting the defaults again must leave the notices empty. The loop below depends on this, as it
  // counts from zero.
  Fill(record, c, Defaults(c));
  ASSERT_EQ(As(record)->SetClassName(_bstr_t(kClassName)), S_OK);
  ASSERT_EQ(As(record)->SetSubClassName(_bstr_t(kSubClassName)), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  size_t notices = 0;
  for (const leafclass_test::Property& p : c.properties) {
    ASSERT_EQ(p.set(record, p.sample), S_OK) << p.name;
    // The counter rises before the comparison, so the first setting of a sample must add exactly
    // one notice. The repeated call further down must leave the number as it is.
    EXPECT_EQ(parent.notices.size(), ++notices) << p.name;
    ASSERT_EQ(p.set(record, p.sample), S_OK) << p.name;
    EXPECT_EQ(parent.notices.size(), notices) << p.name << ": the same value again";
  }
  // Reading everything back after the loop also shows a setter that overwrote the value of another
  // property.
  Expect(record, c, Samples(c));
  ASSERT_EQ(As(record)->SetClassName(_bstr_t(u"CScan")), S_OK);
  ASSERT_EQ(As(record)->SetSubClassName(_bstr_t(u"")), S_OK);
  EXPECT_EQ(parent.notices.size(), notices + 2);
  EXPECT_EQ(ClassName(record), u"CScan");
  EXPECT_EQ(SubClassName(record), u"");
  // The 20 doubles take 160 bytes and the new class name 12, five characters and a terminator of
  // two bytes each. The empty subclass name is a terminator alone and needs no space outside its
  // item.
  EXPECT_EQ(SizeOf(record).values, 160u + 12u) << "an empty name fits its item";
}

TEST_F(DataInformations, ASaveIsTheNumbersWithTheNamesBeforeTheRawErrorCode) {
  struct Case {
    std::vector<double> numbers;
    std::u16string className, subClassName;
  };
  // The first case is a record with its defaults, which must be written out like other values. The
  // second has short names: the single letter and its terminator take four bytes, as many as the
  // value field of an item.
  for (const Case& k : {Case{Defaults(c), kClassName, kSubClassName}, Case{Samples(c), u"Peak", u"G"}}) {
    IUnknownPtr record = Make(c);
    Fill(record, c, k.numbers);
    ASSERT_EQ(As(record)->SetClassName(_bstr_t(k.className.c_str())), S_OK);
    ASSERT_EQ(As(record)->SetSubClassName(_bstr_t(k.subClassName.c_str())), S_OK);
    // The defaults take 44 + 260 + 880 = 1184 bytes, to which kFileFrame is added below for the
    // part of the file outside the group.
    const ULONG announced = Save(record, c);
    const std::string written = HostContent(kHostPath);
    EXPECT_EQ(written, FileOf(c, ItemsOf(c, k.numbers, k.className, k.subClassName)).str());
    EXPECT_EQ(written.size(), kFileFrame + announced) << "GetSize is what the save writes";
  }
}

TEST_F(DataInformations, AReopenedRecordKeepsItsFileAndCopiesItBack) {
  IUnknownPtr source = Make(c);
  Fill(source, c, Samples(c));
  ASSERT_EQ(As(source)->SetClassName(_bstr_t(u"TOF - Gate A")), S_OK);
  const ULONG announced = Save(source, c);
  const std::string written = HostContent(kHostPath);
  // Forgets the notices caused by filling the source, so that the count further down covers the
  // copy alone.
  parent.notices.clear();

  IUnknownPtr opened = OpenGroup(c);
  // The defaults of a new record are no business of one read from a file.
  ASSERT_EQ(As(opened)->InitWithFileOrDefault(), S_OK);
  Expect(opened, c, Samples(c));
  EXPECT_EQ(ClassName(opened), u"TOF - Gate A");
  EXPECT_EQ(SubClassName(opened), kSubClassName);
  const Sizes sizes = SizeOf(opened);
  // The three parts for a record read from the file add up to the size announced by the one in
  // memory that was saved.
  EXPECT_EQ(sizes.names + sizes.values + sizes.tables, announced);

  IUnknownPtr copy = Make(c);
  ASSERT_EQ(Transfert(opened, copy, c), S_OK);
  Expect(copy, c, Samples(c));
  EXPECT_EQ(ClassName(copy), u"TOF - Gate A");
  // The 52 samples and the class name differ from what the new copy holds, which makes 53 notices.
  // The subclass name is still the default, so copying it changes nothing.
  EXPECT_EQ(parent.notices.size(), c.properties.size() + 1) << "each copied value but the same subclass name";
  // The record is released before its file is closed. The comparison of the bytes then shows that
  // opening, initializing, reading and copying left the file as it was.
  opened = nullptr;
  EXPECT_EQ(file->Close(0), S_OK);
  EXPECT_EQ(HostContent(kHostPath), written);
}

TEST_F(DataInformations, TheGroupNumberIsASignedShortItemWhoseBitsReadBackUnchanged) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), c.groupTag, c.groupName);
  IUnknownPtr record = Make(c, E_HXTIFF_MODE_FILE_SAVE, node);
  // As signed numbers the first two are -25536 and -1, while 32767 is the largest that stays
  // positive. A sign extension or a limit on the way would change one of the first two.
  for (USHORT number : {USHORT{40000}, USHORT{0xFFFF}, USHORT{32767}}) {
    ASSERT_EQ(As(record)->SetGroupID(number), S_OK);
    USHORT read = 0;
    ASSERT_EQ(As(record)->GetGroupID(&read), S_OK);
    EXPECT_EQ(read, number);
    // The same place is read in each round, so a new number must replace the value in the item
    // instead of adding another item before it.
    const typeItem item = ItemAt(node, 1);
    EXPECT_EQ(item.wItemTag, 0x71DB);
    EXPECT_EQ(item.wItemType, hxt_TYPE_SHORT);
    EXPECT_EQ(item.dwItemCount, 1u);
    // The number takes the low 16 bits of the value field, and the comparison leaves the upper
    // half out of account.
    EXPECT_EQ(item.dwItemValue & 0xFFFF, number);
    EXPECT_TRUE(parent.notices.empty()) << "a file-mode value changes the file only";
    IUnknownPtr copy = Make(c);
    ASSERT_EQ(Transfert(record, copy, c), S_OK);
    ASSERT_EQ(As(copy)->GetGroupID(&read), S_OK);
    EXPECT_EQ(read, number) << "a copy out of the file";
    // The copy lives in memory, so receiving the number marks the document. The notices are
    // cleared so that the next round can again expect none from the record in the file.
    parent.notices.clear();
  }
}

TEST_F(DataInformations, UpdateUTDataInformationChangesNothing) {
  struct Case {
    USHORT group;
    eChannelBufferIndex buffer;
    ULONG channel;
  };
  // The arguments run from zeros to the largest values and include a buffer index outside the
  // enumeration. The call must succeed with each of them and leave the record alone.
  const Case cases[] = {
      {0, e_ChannelBufferIndex_INVALID, 0},
      {3, e_ChannelBufferIndex_GateATPeak, 17},
      {0xFFFF, e_ChannelBufferIndex_ECT, 0xFFFFFFFF},
      {1, static_cast<eChannelBufferIndex>(-5), 2},
  };
  IUnknownPtr record = Make(c);
  Fill(record, c, Samples(c));
  // Filling the record in memory has left notices. Without this, the check that the updates cause
  // none would fail.
  parent.notices.clear();
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), c.groupTag, c.groupName);
  IUnknownPtr saved = Make(c, E_HXTIFF_MODE_FILE_SAVE, node);
  ASSERT_EQ(Transfert(record, saved, c), S_OK);
  ULONG items = 0;
  // The number of items is taken after the copy and compared at the end, because an item added by
  // an update would not show in the values read back.
  ASSERT_EQ(file->GetItemQty(node, &items), S_OK);
  for (const Case& k : cases) {
    // The same checks run on the record in memory and on the one bound to the file, as their
    // setters store values in different places.
    for (IUnknown* object : {record.GetInterfacePtr(), saved.GetInterfacePtr()}) {
      EXPECT_EQ(As(object)->UpdateUTDataInformation(k.group, k.buffer, k.channel), S_OK);
      Expect(object, c, Samples(c));
      EXPECT_EQ(ClassName(object), kClassName);
    }
  }
  EXPECT_TRUE(parent.notices.empty());
  ULONG after = 0;
  ASSERT_EQ(file->GetItemQty(node, &after), S_OK);
  EXPECT_EQ(after, items);
}

// Leaves out one of the 54 items in turn and opens the resulting file. The record itself reads
// zero or an empty name, while a new copy keeps its own default, so the copy must pass over an
// absent item instead of storing a zero. For a missing cell quantity the record reads 0 and the
// copy keeps 400.
TEST_F(DataInformations, AnItemAbsentFromAFileReadsZeroAndLeavesTheCopysValue) {
  const std::vector<Item> all = ItemsOf(c, Samples(c), u"Peak", u"Sub");
  for (size_t missing = 0; missing < all.size(); ++missing) {
    std::vector<Item> items = all;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(missing));
    IUnknownPtr opened = OpenBytes(FileOf(c, items));
    IUnknownPtr copy = Make(c);
    ASSERT_EQ(Transfert(opened, copy, c), S_OK);
    // Both start as the samples, and the missing row alone is changed below, so the loss of one
    // item must not disturb the other values.
    std::vector<double> read = Samples(c), copied = Samples(c);
    std::u16string className = u"Peak", subClassName = u"Sub";
    if (all[missing].tag == kClassNameTag) {
      SCOPED_TRACE("ClassName");
      EXPECT_EQ(ClassName(opened), u"");
      EXPECT_EQ(ClassName(copy), kClassName);
      className = kClassName;
    } else if (all[missing].tag == kSubClassNameTag) {
      SCOPED_TRACE("SubClassName");
      EXPECT_EQ(SubClassName(opened), u"");
      EXPECT_EQ(SubClassName(copy), kSubClassName);
      subClassName = kSubClassName;
    } else {
      // Turns a position among the items into a row of the table. Up to 50 the two are equal, 51
      // and 52 are the names handled above, and the last position, 53, is row 51, the raw error
      // code.
      const size_t row = missing < all.size() - 1 ? missing : c.properties.size() - 1;
      SCOPED_TRACE(c.properties[row].name);
      read[row] = 0;
      copied[row] = c.properties[row].defaultValue;
    }
    Expect(opened, c, read);
    Expect(copy, c, copied);
    // The size of a copy of the file: what the file holds.
    Sizes sizes = SizeOf(opened);
    const Bytes expected = FileOf(c, items);
    // The item left out must not be counted: its 16 bytes in the table go, as does the space of a
    // double or of a name kept outside its item.
    EXPECT_EQ(kFileFrame + sizes.names + sizes.values + sizes.tables, expected.size());
    // Releases the record and closes the file, so that the next round can write its own bytes to
    // the same path.
    opened = nullptr;
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

// Changes the type of one item at a time and keeps the rest of the file as it was. The copy and
// the size must both fail with the code for a corrupt file instead of converting the value, and
// the error text must say that the failure arose in the record.
TEST_F(DataInformations, AnItemOfAnotherTypeIsRefusedAndTheCopyNamesTheRecord) {
  struct Case {
    const char* what;
    size_t at;  // in copying order
    USHORT type;
  };
  const std::vector<Item> all = ItemsOf(c, Samples(c), u"Peak", u"Sub");
  // The positions count the items with the names included: 31 and 49 are also the rows of the
  // table, 51 is the class name, and 53 is the raw error code, whose row is 51. They must be
  // adapted when the table changes.
  const Case cases[] = {
      {"the class name as a long", 51, hxt_TYPE_ULONG},
      {"the group number as a long", 49, hxt_TYPE_ULONG},
      {"the sound speed as a long", 31, hxt_TYPE_ULONG},
      {"the raw error code as a short", 53, hxt_TYPE_SHORT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<Item> items = all;
    items[k.at].type = k.type;
    // The class name's item carries its content as text and has 0 as its number, so a number is
    // given to go with the new type.
    items[k.at].number = 5;
    IUnknownPtr opened = OpenBytes(FileOf(c, items));
    IUnknownPtr copy = Make(c);
    EXPECT_EQ(Transfert(opened, copy, c), hxtiff::kCorruptFile);
    // The text is checked before GetSize is called, because that call fails too and the
    // description wanted here is the one left by the copy.
    ExpectFailureText(_bstr_t(leafclass_test::LastDescription().c_str()),
                      "Application\\HXTiff\\Setupmodel\\DataInformation");
    Sizes sizes;
    EXPECT_EQ(As(opened)->GetSize(&sizes.names, &sizes.values, &sizes.tables), hxtiff::kCorruptFile);
    opened = nullptr;
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

// The positions are part of the binary interface, since COM callers use them instead of names. The
// two methods of the raw error code follow GetSize at 119 and 120, so the methods before them keep
// their numbers. A method inserted further up would move those behind it and break existing
// callers.
TEST(DataInformationInterface, KeepsItsOrderWithTheRawErrorCodeLast) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  const Case cases[] = {
      {SlotOf(&I::SetCellQty), 7},
      {SlotOf(&I::GetClassName), 16},
      {SlotOf(&I::SetDataClass), 27},
      {SlotOf(&I::GetGroupID), 70},
      {SlotOf(&I::SetGroupPitch), 77},
      {SlotOf(&I::GetTXSkew), 112},
      {SlotOf(&I::UpdateUTDataInformation), 113},
      {SlotOf(&I::Transfert), 117},
      {SlotOf(&I::GetSize), 118},
      {SlotOf(&I::SetRawErrorCode), 119},
      {SlotOf(&I::GetRawErrorCode), 120},
  };
  for (const Case& k : cases) EXPECT_EQ(k.slot, k.expected);
}

}  // namespace
