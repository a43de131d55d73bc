// The preview: a new preview of each file type with its summary and default user fields, the
// exact saved preview, reopening and copying both ways, sizes, and the summary of the other file
// type that a file may hold beside.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Platform/Kernel/Clock.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

// 2020-01-01 00:00, where the manual clock starts, as an automation date.
constexpr double kClockStart = 43831.0;

// Both pointers refer to string literals, so copying a UserField copies two addresses and nothing
// has to be freed.
struct UserField {
  const char16_t* name;
  const char16_t* value;
};
// The position is part of the expectation: field n of a new preview must match entry n. Seven
// entries carry a caption and a value; the last three are empty but still count as fields, which
// makes ten.
const UserField kDefaultFields[] = {
    {u"Contractor", u"Name"}, {u"Technician", u"Name"}, {u"Customer", u"Name"}, {u"Project", u"Name"},
    {u"Site", u"Name"},       {u"Part Number", u"Name"}, {u"Procedure", u"Name"}, {u"", u""},
    {u"", u""},               {u"", u""},
};

// Initialised by position in kSample and in the new-preview test, so the members must keep this
// order. The eleven values correspond to the eleven value items a saved preview holds after its
// fields.
struct PreviewValues {
  LONG lock;
  double saved;
  ULONG major, minor, revision, build, flags;
  const char16_t* header;
  const char16_t* notes;
  const char16_t* model;
  const char16_t* version;
};
// The texts cover the ways a text is stored: empty notes and the one-character model stay inside
// their table item, while "Head" and "1.2.3" go to the large values.
constexpr PreviewValues kSample{1, 44000.5, 1, 8, 0, 4, 0x10, u"Head", u"", u"X", u"1.2.3"};

// An ASSERT that fails here ends only this helper; the calling test carries on with a partly
// filled preview.
void Fill(IPreview* preview, const PreviewValues& v) {
  ASSERT_EQ(preview->SetIsSetupLock(v.lock), S_OK);
  ASSERT_EQ(preview->SetSaveDateTime(v.saved), S_OK);
  ASSERT_EQ(preview->SetMajorVersion(v.major), S_OK);
  ASSERT_EQ(preview->SetMinorVersion(v.minor), S_OK);
  ASSERT_EQ(preview->SetRevisionVersion(v.revision), S_OK);
  ASSERT_EQ(preview->SetBuildVersion(v.build), S_OK);
  ASSERT_EQ(preview->SetFileFlags_ForOldApplicationVersionStandard(v.flags), S_OK);
  ASSERT_EQ(preview->SetHeader(_bstr_t(v.header)), S_OK);
  ASSERT_EQ(preview->SetNotes(_bstr_t(v.notes)), S_OK);
  ASSERT_EQ(preview->SetDeviceModelName(_bstr_t(v.model)), S_OK);
  ASSERT_EQ(preview->SetFormatedSavingApplicationVersion(_bstr_t(v.version)), S_OK);
}

// Doubles are compared exactly, which holds because the dates are stored and copied, never
// recomputed.
void Expect(IPreview* preview, const PreviewValues& v) {
  EXPECT_EQ(preview->GetIsSetupLockValue(), v.lock);
  EXPECT_EQ(preview->GetSaveDateTimeValue(), v.saved);
  EXPECT_EQ(preview->GetMajorVersionValue(), v.major);
  EXPECT_EQ(preview->GetMinorVersionValue(), v.minor);
  EXPECT_EQ(preview->GetRevisionVersionValue(), v.revision);
  EXPECT_EQ(preview->GetBuildVersionValue(), v.build);
  EXPECT_EQ(preview->GetFileFlags_ForOldApplicationVersionStandardValue(), v.flags);
  EXPECT_EQ(preview->GetHeaderValue(), _bstr_t(v.header));
  EXPECT_EQ(preview->GetNotesValue(), _bstr_t(v.notes));
  EXPECT_EQ(preview->GetDeviceModelNameValue(), _bstr_t(v.model));
  EXPECT_EQ(preview->GetFormatedSavingApplicationVersionValue(), _bstr_t(v.version));
}

// With enabledAt left at -1 no position matches, so every field must be disabled. The count is
// asserted first so that the loop never asks for a field the preview lacks. The index check proves
// that each field knows its own position, not just that the list returns it there.
void ExpectFields(IPreview* preview, const std::vector<UserField>& fields, LONG enabledAt = -1) {
  ASSERT_EQ(preview->GetPreviewUserFieldQtyValue(), fields.size());
  for (ULONG n = 0; n < fields.size(); ++n) {
    SCOPED_TRACE(n);
    IPreviewUserFieldPtr field = preview->GetPreviewUserFieldValue(n);
    EXPECT_EQ(field->GetNameValue(), _bstr_t(fields[n].name));
    EXPECT_EQ(field->GetValueValue(), _bstr_t(fields[n].value));
    EXPECT_EQ(field->GetEnableValue(), static_cast<LONG>(n) == enabledAt ? 1 : 0);
    EXPECT_EQ(IHXTGroupPtr(field)->GetIndexValue(), n);
  }
}

// A vector copy of the defaults, so that a test can take its own copy and rename, insert or erase
// entries to describe what it expects.
const std::vector<UserField> kDefaults(std::begin(kDefaultFields), std::end(kDefaultFields));

// Builds previews in memory, writes them through a save tree and reads them back. SaveAs must run
// before ReopenAs, since both work on kPath through the fixture's file object.
class Previews : public objecttree_test::ObjectTree {
 protected:
  // Held in memory only: there is no file node behind it, so whatever it contains comes from its
  // defaults.
  IPreviewPtr NewPreview(E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    return Make<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, fileType);
  }
  // Field 4, "Site", is the single enabled one; tests pass 4 as enabledAt or test n == 4 to match
  // it.
  IPreviewPtr SamplePreview(E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    IPreviewPtr preview = NewPreview(fileType);
    Fill(preview, kSample);
    preview->GetPreviewUserFieldValue(4)->SetEnable(1);
    return preview;
  }
  // Saves `source` through a save tree of `fileType`; returns the sizes it announced.
  ULONG SaveAs(IPreview* source, E_HXTIFF_FILE_TYPE fileType) {
    // The sizes are asked of the source before anything is written, so the callers can compare the
    // announcement with the file that results.
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), Preview_GROUP, u"Preview_GROUP");
    {
      // The inner scope releases the destination, and with it its hold on the group, before the
      // file is closed.
      IPreviewPtr destination =
          Make<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP", E_HXTIFF_MODE_FILE_SAVE, group, fileType);
      EXPECT_EQ(source->Transfert(destination), S_OK);
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }
  IPreviewPtr ReopenAs(E_HXTIFF_FILE_TYPE fileType) {
    // The old file object is dropped and a new one created, so what is read comes from the stored
    // file and not from objects left over from saving.
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    // The section's table lists its own name first and the preview group second, hence child 1.
    // Bare makes the object without its default tree; its content arrives with the refresh below.
    IPreviewPtr preview = Bare<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP", E_HXTIFF_MODE_FILE_OPEN,
                                            ChildAt(SectionOf(Open(kPath)), 1), fileType);
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(preview)->Process(refresh), S_OK);
    return preview;
  }

  // Makes "now" a fixed moment: a new preview's save date can be compared with kClockStart
  // exactly.
  platform::ManualClock clock;
};

// Callers reach these methods by their place in the vtable, so inserting or reordering a method
// breaks them. IDispatch takes slots 0 to 6, which puts an interface's first own method at 7.
// IPreviewECT then has eight setter and getter pairs, 7 + 16 = 23, where CreateDefaultTree stands.
TEST_F(Previews, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IPreview::GetPreviewUTGroup), 7},
      {SlotOf(&IPreview::CreatePreviewECTGroup), 10},
      {SlotOf(&IPreview::AddPreviewUserField), 11},
      {SlotOf(&IPreview::RemovePreviewUserField), 16},
      {SlotOf(&IPreview::SetHeader), 17},
      {SlotOf(&IPreview::SetSaveDateTime), 25},
      {SlotOf(&IPreview::GetFileFlags_ForOldApplicationVersionStandard), 38},
      {SlotOf(&IPreview::CreateDefaultTree), 39},
      {SlotOf(&IPreview::GetSize), 43},
      {SlotOf(&IPreviewUT::SetChannelQty), 7},
      {SlotOf(&IPreviewUT::GetSize), 13},
      {SlotOf(&IPreviewUserField::SetEnable), 7},
      {SlotOf(&IPreviewUserField::GetValue), 12},
      {SlotOf(&IPreviewUserField::GetSize), 17},
      {SlotOf(&IPreviewECT::CreateDefaultTree), 23},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Previews, ANewUltrasoundPreviewIsDatedNowWithItsSummaryAndTenFields) {
  IPreviewPtr preview = NewPreview();
  // The file flags are the one number that does not start at zero: all 32 bits are set.
  Expect(preview, {0, kClockStart, 0, 0, 0, 0, 0xFFFFFFFF, u"", u"", u"", u""});
  ExpectFields(preview, kDefaults);
  IPreviewUTPtr summary = preview->GetPreviewUTGroupValue();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->GetChannelQtyValue(), 0);
  // Starts as a non-null value so that the check below proves the failing getter clears its
  // result.
  IPreviewECT* other = reinterpret_cast<IPreviewECT*>(1);
  EXPECT_EQ(preview->GetPreviewECTGroup(&other), E_FAIL);
  EXPECT_EQ(other, nullptr);
  // Fourteen matches seven captioned fields times two texts, a name and a value each.
  EXPECT_EQ(parent.notices.size(), 14u) << "the captions are given through the fields' setters";
}

TEST_F(Previews, ANewEddyCurrentPreviewSummarisesTheScanArea) {
  IPreviewPtr preview = NewPreview(E_HXTIFF_FILE_TYPE_ECT);
  IPreviewECTPtr summary = preview->GetPreviewECTGroupValue();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->GetIndexStartValue(), 0.0);
  EXPECT_EQ(summary->GetScanStartValue(), 0.0);
  // The default area is one index step deep (0.001 at an increment of 0.001) and a thousand scan
  // steps long (1.0 at 0.001).
  EXPECT_EQ(summary->GetIndexEndValue(), 0.001);
  EXPECT_EQ(summary->GetScanEndValue(), 1.0);
  EXPECT_EQ(summary->GetScanIncrementValue(), 0.001);
  EXPECT_EQ(summary->GetIndexIncrementValue(), 0.001);
  EXPECT_EQ(summary->GetSynchro_UseOnlyToConvertValue(), Mechanical_SYNCHRO_TIMER_UseOnlyToConvert);
  EXPECT_EQ(summary->GetFreqAcqClockValue(), 200.0);
  IPreviewUT* other = nullptr;
  EXPECT_EQ(preview->GetPreviewUTGroup(&other), E_FAIL);
  ExpectFields(preview, kDefaults);
}

TEST_F(Previews, OnlyAChangedSaveDateMarksTheDocument) {
  IPreviewPtr preview = NewPreview();
  // Building the preview already sent notices; they are dropped so that only those of
  // SetSaveDateTime are counted.
  parent.notices.clear();
  ASSERT_EQ(preview->SetSaveDateTime(kClockStart), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  // Automation dates count days, so this is one second later, the smallest step tried here and
  // enough to count as a change.
  ASSERT_EQ(preview->SetSaveDateTime(kClockStart + 1.0 / 86400), S_OK);
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
}

// InitWithFileOrDefault leaves a quantity of 5 untouched on this summary, while CreateDefaultTree
// puts it back to 0.
TEST_F(Previews, TheChannelQuantityIsSetByTheDefaultTreeAlone) {
  IPreviewUTPtr summary = Make<IPreviewUTPtr>(CLSID_PreviewUT, u"PreviewUT_GROUP");
  ASSERT_EQ(summary->SetChannelQty(5), S_OK);
  ASSERT_EQ(summary->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(summary->GetChannelQtyValue(), 5);
  ASSERT_EQ(summary->CreateDefaultTree(), S_OK);
  EXPECT_EQ(summary->GetChannelQtyValue(), 0);
}

// Bare gives a preview with no fields, and three are added by hand. Initialising fails on reaching
// the fourth, but not without effect: the header is already cleared, the date set to now and
// fields 0 to 2 captioned. A failed call therefore leaves the defaults partly applied.
TEST_F(Previews, DefaultsNeedTheTenFieldsAndSetTheValuesFirst) {
  IPreviewPtr preview = Bare<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP");
  for (int i = 0; i < 3; ++i) preview->AddPreviewUserFieldValue();
  preview->SetHeader(_bstr_t(u"Old"));
  EXPECT_EQ(preview->InitWithFileOrDefault(), E_INVALIDARG) << "position 3 is missing";
  EXPECT_EQ(preview->GetHeaderValue().length(), 0u);
  EXPECT_EQ(preview->GetSaveDateTimeValue(), kClockStart);
  ExpectFields(preview, {kDefaultFields[0], kDefaultFields[1], kDefaultFields[2]});
}

TEST_F(Previews, ASavedUserFieldIsEnableThenNameThenValue) {
  IPreviewUserFieldPtr field = Make<IPreviewUserFieldPtr>(CLSID_PreviewUserField, u"PreviewUserField_GROUP");
  EXPECT_EQ(field->GetEnableValue(), 0);
  EXPECT_EQ(field->GetNameValue().length(), 0u);
  ASSERT_EQ(field->SetName(_bstr_t(u"Site")), S_OK);
  ASSERT_EQ(field->SetValue(_bstr_t(u"Name")), S_OK);
  ASSERT_EQ(field->SetEnable(1), S_OK);
  const ULONG announced = Save(field, CLSID_PreviewUserField, PreviewUserField_GROUP, u"PreviewUserField_GROUP");

  // The field's name 76-121, its name and value texts 122-141, its table 142-205, the section's.
  Bytes expected;
  // The last three arguments are the section table's item count, its offset and the file's size.
  // Two items of 16 bytes from 206 end at 238.
  expected.Header(vectors::kVersion, 2, 206, 238);
  expected.Text(u"FileContent_GROUP").Text(u"PreviewUserField_GROUP").Text(u"Site").Text(u"Name");
  // The name item counts bytes, 23 characters with the terminator times 2 = 46, whereas the value
  // texts count characters, "Site" and its terminator being 5.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 46, 76)
      .Item(0x3EED, hxt_TYPE_ULONG, 1, 1)
      .Item(0x3FED, hxt_TYPE_STRING, 5, 122)
      .Item(0x40ED, hxt_TYPE_STRING, 5, 132);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DED, hxt_TYPE_GROUP, 4, 142);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The field itself takes 46 bytes of name, 20 of texts and 64 of table, 130 in all; the other
  // 108 of the 238 are the header, the section's name and the section's table.
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(Previews, ASavedPreviewIsItsSummaryItsFieldsAndItsValuesInCopyingOrder) {
  IPreviewPtr preview = SamplePreview();
  preview->GetPreviewUTGroupValue()->SetChannelQty(3);
  const ULONG announced = SaveAs(preview, E_HXTIFF_FILE_TYPE_UT);

  // The names as the save tree makes its groups (the preview, its summary, its ten fields); the
  // large values in copying order (the preview's, then each field's); the tables of the summary,
  // of the fields and of the preview; the section's.
  Bytes expected;
  // Count, table offset and file size are not known yet; they are patched in once the section's
  // table has been laid out.
  expected.Header(vectors::kVersion, 0, 0, 0);
  expected.Text(u"FileContent_GROUP").Text(u"Preview_GROUP").Text(u"PreviewUT_GROUP");
  std::vector<uint32_t> fieldNames;
  for (int n = 0; n < 10; ++n) {
    // The offset is noted before the text is appended, so it is the place where that name starts.
    // The first is 136, after the names at 40, 76 and 104.
    fieldNames.push_back(static_cast<uint32_t>(expected.size()));
    expected.Text(u"PreviewUserField_GROUP");
  }
  const uint32_t saved = static_cast<uint32_t>(expected.size());
  expected.F64(kSample.saved);
  // Only "Head" and "1.2.3" get a place here; the empty notes and the single "X" between them take
  // no room among the large values.
  const uint32_t header = static_cast<uint32_t>(expected.size());
  expected.Text(u"Head");
  const uint32_t version = static_cast<uint32_t>(expected.size());
  expected.Text(u"1.2.3");
  // Where each field's texts lie: in the large values, or in the item for an empty one.
  struct Placed {
    // What goes into a string item: the characters including the terminator, then the offset of
    // the text, or 0 for an empty one. "Site" gives 5 and an offset, an empty caption 1 and 0.
    uint32_t count, value;
  };
  std::vector<Placed> names, values;
  for (const UserField& f : kDefaultFields) {
    for (auto [text, placed] : {std::pair{f.name, &names}, std::pair{f.value, &values}}) {
      const uint32_t characters = static_cast<uint32_t>(std::char_traits<char16_t>::length(text));
      // Reads the size before the text is appended below. It handles empty texts and those of two
      // or more characters; a one-character default would have to lie in the item itself, as the
      // model "X" does.
      placed->push_back({characters + 1, characters ? static_cast<uint32_t>(expected.size()) : 0});
      if (characters) expected.Text(text);
    }
  }
  const uint32_t summaryTable = static_cast<uint32_t>(expected.size());
  expected.Item(vectors::kName, hxt_TYPE_STRING, 32, 104).Item(0x3EB5, hxt_TYPE_LONG, 1, 3);
  std::vector<uint32_t> fieldTables;
  for (int n = 0; n < 10; ++n) {
    fieldTables.push_back(static_cast<uint32_t>(expected.size()));
    expected.Item(vectors::kName, hxt_TYPE_STRING, 46, fieldNames[n])
        .Item(0x3EED, hxt_TYPE_ULONG, 1, n == 4 ? 1 : 0)
        .Item(0x3FED, hxt_TYPE_STRING, names[n].count, names[n].value)
        .Item(0x40ED, hxt_TYPE_STRING, values[n].count, values[n].value);
  }
  const uint32_t previewTable = static_cast<uint32_t>(expected.size());
  // A group item carries the number of items in the child's table and where that table starts, so
  // children's tables must be laid out before their parent's. The summary has two, its name and
  // the channel quantity.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 28, 76).Item(0x3DB5, hxt_TYPE_GROUP, 2, summaryTable);
  for (int n = 0; n < 10; ++n) expected.Item(0x3DED, hxt_TYPE_GROUP, 4, fieldTables[n]);
  // The items follow the copying order rather than rising tag numbers: the lock, 0x41B4, stands
  // before the save date, 0x40B4. Numbers of four bytes lie in the item, the double by its offset.
  expected.Item(0x41B4, hxt_TYPE_ULONG, 1, 1)
      .Item(0x40B4, hxt_TYPE_DOUBLE, 1, saved)
      .Item(0x42B4, hxt_TYPE_ULONG, 1, 1)
      .Item(0x43B4, hxt_TYPE_ULONG, 1, 8)
      .Item(0x44B4, hxt_TYPE_ULONG, 1, 0)
      .Item(0x45B4, hxt_TYPE_ULONG, 1, 4)
      .Item(0x46B4, hxt_TYPE_ULONG, 1, 0x10)
      .Item(0x3EB4, hxt_TYPE_STRING, 5, header)
      .Item(0x3FB4, hxt_TYPE_STRING, 1, 0)
      .Item(0x47B4, hxt_TYPE_STRING, 2, u'X')
      .Item(0x48B4, hxt_TYPE_STRING, 6, version);
  const uint32_t sectionTable = static_cast<uint32_t>(expected.size());
  // 23 items: the preview's name, its summary, ten fields and eleven values.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DB4, hxt_TYPE_GROUP, 23, previewTable);
  expected.Patch32(16, 2).Patch32(20, sectionTable).Patch32(24, static_cast<uint32_t>(expected.size()));
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(Previews, APreviewOfEachFileTypeComesBackAndCopiesBothWays) {
  for (E_HXTIFF_FILE_TYPE fileType : {E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_FILE_TYPE_ECT}) {
    SCOPED_TRACE(fileType);
    IPreviewPtr source = SamplePreview(fileType);
    if (fileType == E_HXTIFF_FILE_TYPE_UT) {
      source->GetPreviewUTGroupValue()->SetChannelQty(6);
    } else {
      source->GetPreviewECTGroupValue()->SetScanEnd(2.5);
      // Differs from the timer default, so a summary that was recreated instead of read would be
      // noticed.
      source->GetPreviewECTGroupValue()->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_EXTERNAL_UseOnlyToConvert);
    }
    // Field 9 starts with an empty name; the new one moves from the item to the large values,
    // which the announced size has to include.
    source->GetPreviewUserFieldValue(9)->SetName(_bstr_t(u"Weld"));
    const ULONG announced = SaveAs(source, fileType);
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "the save tree only grew";

    std::vector<UserField> fields = kDefaults;
    fields[9].name = u"Weld";
    IPreviewPtr opened = ReopenAs(fileType);
    IPreviewPtr copy = NewPreview(fileType);
    // The way back: SaveAs copied from memory into a file, this copies from the opened file into
    // memory.
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    for (IPreview* preview : {opened.GetInterfacePtr(), copy.GetInterfacePtr()}) {
      Expect(preview, kSample);
      ExpectFields(preview, fields, 4);
      if (fileType == E_HXTIFF_FILE_TYPE_UT) {
        EXPECT_EQ(preview->GetPreviewUTGroupValue()->GetChannelQtyValue(), 6);
      } else {
        IPreviewECTPtr summary = preview->GetPreviewECTGroupValue();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->GetScanEndValue(), 2.5);
        EXPECT_EQ(summary->GetSynchro_UseOnlyToConvertValue(), Mechanical_SYNCHRO_EXTERNAL_UseOnlyToConvert);
        EXPECT_EQ(summary->GetFreqAcqClockValue(), 200.0);
      }
    }
    // Where a preview lives must not change its size: the opened one and its copy in memory
    // announce the same names, values and tables.
    ULONG sizes[2][3] = {};
    ASSERT_EQ(opened->GetSize(&sizes[0][0], &sizes[0][1], &sizes[0][2]), S_OK);
    ASSERT_EQ(copy->GetSize(&sizes[1][0], &sizes[1][1], &sizes[1][2]), S_OK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sizes[0][i], sizes[1][i]);
    // The preview is released before the file under it is closed, and the next round creates the
    // file anew at the same path.
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Previews, TheSummaryOfTheOtherFileTypeIsReadButNeitherCopiedNorSized) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), Preview_GROUP, u"Preview_GROUP");
  {
    IPreviewPtr written = Make<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP", E_HXTIFF_MODE_FILE_SAVE, node);
    written->GetPreviewUTGroupValue()->SetChannelQty(2);
    // Adds the eddy-current summary beside the ultrasound one that the default file type made, so
    // the file holds both.
    written->CreatePreviewECTGroupValue()->SetScanEnd(7.0);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  IPreviewPtr opened = ReopenAs(E_HXTIFF_FILE_TYPE_UT);
  IPreviewECTPtr other = opened->GetPreviewECTGroupValue();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetScanEndValue(), 7.0);

  IPreviewPtr copy = NewPreview();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetPreviewUTGroupValue()->GetChannelQtyValue(), 2);
  IPreviewECT* none = nullptr;
  EXPECT_EQ(copy->GetPreviewECTGroup(&none), E_FAIL) << "the eddy-current summary is not copied";

  // The file holds the names of all groups, the channel quantity and the eddy-current scan end:
  // the preview's table of twelve items, the summary's of two, ten fields' of one each.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // 192 + 32 + 160 = 384 bytes. The twelve items are the preview's name, the ultrasound summary
  // and ten fields; the eddy-current group would be a thirteenth.
  EXPECT_EQ(tables, 16u * 12 + 32 + 10 * 16) << "nor counted";
  EXPECT_EQ(names, 28u + 32 + 10 * 46);
  // The channel quantity fits in its item, and the scan end, a double that needs eight bytes
  // outside, belongs to the summary left out.
  EXPECT_EQ(values, 0u);
}

// The inserted field is empty and disabled, and "Customer" moves from position 2 to 3. Removing
// field 0 then shifts everything down by one, leaving the empty field at 1. ExpectFields checks
// each field's own index after both steps, so a field that kept its old position fails.
TEST_F(Previews, InsertedAndRemovedFieldsReportTheirPositions) {
  IPreviewPtr preview = NewPreview();
  ASSERT_EQ(preview->InsertPreviewUserField(2), S_OK);
  std::vector<UserField> fields = kDefaults;
  fields.insert(fields.begin() + 2, UserField{u"", u""});
  ExpectFields(preview, fields);
  ASSERT_EQ(preview->RemovePreviewUserField(0), S_OK);
  fields.erase(fields.begin());
  ExpectFields(preview, fields);
}

}  // namespace
