// The eddy-current setup group: its defaults and four children, the clock it passes to the
// document's preview, the exact bytes of a save, a whole default tree saved, reopened and copied,
// the sizes it announces and the files it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/PreviewDouble.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Hxtiff.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;
using Calls = std::vector<std::pair<std::string, double>>;

// Fourteen characters and a terminator of two bytes each take 30 bytes. That 30 is the name's
// count in the tables and the names share in the sizes below, so another name would move each
// offset after it.
constexpr char16_t kName[] = u"SetupECT_GROUP";
// The section's table lists this group under this tag, and the byte tests write it into that
// table's second entry.
constexpr USHORT kTag = 15858;

using setup_test::Sizes;
using setup_test::SizeOf;
// An empty _bstr_t can hold a null pointer, and building a std::u16string from null is undefined,
// so the length is asked first.
std::u16string TextOf(const _bstr_t& text) { return text.length() ? std::u16string(text) : std::u16string(); }

// setup ECT -> setup group (the fixture's parent) -> document root with a recording preview.
class SetupECTs : public objecttree_test::ObjectTree {
 protected:
  // The base fixture is set up first, then its parent is hooked to the root double. The clock
  // setter climbs this chain; with nothing above the parent it returns E_POINTER.
  void SetUp() override {
    ObjectTree::SetUp();
    parent.above = &root;
  }
  // In memory mode the group comes with its defaults and four children. A file mode needs a node
  // of the open file to work on.
  ISetupECTPtr MakeSetup(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    return Make<ISetupECTPtr>(CLSID_SetupECT, kName, mode, node);
  }
  // A group without children, with its own defaults.
  ISetupECTPtr BareSetup() {
    // InitWithFileOrDefault fills in the settings without making a child. A test then creates just
    // the children it wants, which keeps sizes and bytes countable by hand.
    ISetupECTPtr setup = Bare<ISetupECTPtr>(CLSID_SetupECT, kName);
    EXPECT_EQ(setup->InitWithFileOrDefault(), S_OK);
    return setup;
  }
  // A new file object reads the file, so nothing the writing object still holds can answer. Index
  // 1 is the group, because entry 0 of the section's table is the section's own name. A test that
  // wants the children calls Refresh afterwards.
  ISetupECTPtr Opened() {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    return Bare<ISetupECTPtr>(CLSID_SetupECT, kName, E_HXTIFF_MODE_FILE_OPEN, ChildAt(SectionOf(Open(kPath)), 1));
  }

  // A test steers the way to the preview here: held is the eddy-current preview handed out, answer
  // the result of asking for it, and preview.answer what the preview returns for a value.
  objecttree_test::RootDouble root;
};

// The probe's one sector with two filters, three alarm zones and one element shows that the
// default tree is built below the direct children too.
TEST_F(SetupECTs, ANewGroupHoldsItsDefaultsAndItsFourChildren) {
  ISetupECTPtr setup = MakeSetup();
  EXPECT_EQ(setup->GetScanTypeValue(), E_ECT_SCAN_TYPE_ECT);
  EXPECT_EQ(setup->GetFreqAcqClockValue(), 500.0);
  EXPECT_EQ(setup->GetZoomLinkedValue(), 0);
  IProbeECTPtr probe = setup->GetProbeECTGroupValue();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->GetProbeECTSectorQtyValue(), 1u);
  EXPECT_EQ(probe->GetProbeECTSectorValue(0)->GetECTFilterQtyValue(), 2u);
  EXPECT_EQ(probe->GetProbeECTSectorValue(0)->GetECTAlarmZoneQtyValue(), 3u);
  EXPECT_EQ(probe->GetProbeECTSectorValue(0)->GetProbeECTElementQtyValue(), 1u);
  EXPECT_EQ(TextOf(setup->GetECTAnalogIOGroupValue()->GetCompleteNameValue()), u"");
  EXPECT_EQ(TextOf(setup->GetECTConductivityGroupValue()->GetFilenameTemplateValue()), u"Conductivity####");
  EXPECT_EQ(TextOf(setup->GetECTThicknessGroupValue()->GetFilenameTemplateValue()), u"Thickness####");
  EXPECT_TRUE(root.preview.calls.empty()) << "defaults are not passed to the preview";
}

// The out pointers start at 1, so a null found afterwards must have been written by the call. In
// memory a missing child gives E_FAIL; in a file-mode group it gives S_OK, so a caller there has
// to test the pointer and not the result.
TEST_F(SetupECTs, AChildIsMadeOnceAndAMissingOneIsAFailureInMemoryOnly) {
  ISetupECTPtr setup = BareSetup();
  IECTThickness* none = reinterpret_cast<IECTThickness*>(1);
  EXPECT_EQ(setup->GetECTThicknessGroup(&none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  IProbeECT* probe = reinterpret_cast<IProbeECT*>(1);
  EXPECT_EQ(setup->GetProbeECTGroup(&probe), E_FAIL);
  EXPECT_EQ(probe, nullptr);

  // Create returns the existing child when there is one, so it can be called again without losing
  // values already set in it.
  IECTThicknessPtr first = setup->CreateECTThicknessGroupValue();
  EXPECT_EQ(setup->CreateECTThicknessGroupValue(), first);
  EXPECT_EQ(setup->GetECTThicknessGroupValue(), first);

  // The same group in a file: asked again, the child gets no second group there.
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), kTag, kName);
  ISetupECTPtr saving = Bare<ISetupECTPtr>(CLSID_SetupECT, kName, E_HXTIFF_MODE_FILE_SAVE, node);
  probe = reinterpret_cast<IProbeECT*>(1);
  EXPECT_EQ(saving->GetProbeECTGroup(&probe), S_OK);
  EXPECT_EQ(probe, nullptr);
  IECTThicknessPtr made = saving->CreateECTThicknessGroupValue();
  EXPECT_EQ(saving->CreateECTThicknessGroupValue(), made);
  // A second Create that wrote to the file again would make this count 3.
  ULONG items = 0;
  ASSERT_EQ(file->GetItemQty(node, &items), S_OK);
  EXPECT_EQ(items, 2u) << "the name and one thickness group";
}

// Setting the value already held returns S_OK without a notice to the parent. A different one is
// stored as given and sends one notice, so 9, -3 and -1.0 make three.
TEST_F(SetupECTs, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  ISetupECTPtr setup = MakeSetup();
  parent.notices.clear();
  ASSERT_EQ(setup->SetScanType(E_ECT_SCAN_TYPE_ECT), S_OK);
  ASSERT_EQ(setup->SetZoomLinked(0), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  ASSERT_EQ(setup->SetScanType(static_cast<E_ECT_SCAN_TYPE>(9)), S_OK);
  ASSERT_EQ(setup->SetZoomLinked(-3), S_OK);
  ASSERT_EQ(setup->SetFreqAcqClock(-1.0), S_OK);
  EXPECT_EQ(parent.notices.size(), 3u);
  EXPECT_EQ(setup->GetScanTypeValue(), 9);
  EXPECT_EQ(setup->GetZoomLinkedValue(), -3) << "a boolean is kept as given";
  EXPECT_EQ(setup->GetFreqAcqClockValue(), -1.0);
}

// ---- The clock passed to the preview -----------------------------------------------------------

TEST_F(SetupECTs, TheClockIsPassedToThePreviewEvenWhenItIsTheHeldOne) {
  // Storing and passing on are separate steps: 500.0 equals the default and sends no notice, yet
  // the preview gets it. The preview can hold another clock than the setup (a real one starts at
  // 200.0), so skipping an unchanged value would leave the two apart.
  ISetupECTPtr setup = MakeSetup();
  parent.notices.clear();
  ASSERT_EQ(setup->SetFreqAcqClock(500.0), S_OK);
  EXPECT_EQ(root.preview.calls, (Calls{{"FreqAcqClock", 500.0}}));
  EXPECT_TRUE(parent.notices.empty()) << "the held value is no change";
  ASSERT_EQ(setup->SetFreqAcqClock(1000.0), S_OK);
  EXPECT_EQ(root.preview.calls, (Calls{{"FreqAcqClock", 500.0}, {"FreqAcqClock", 1000.0}}));
  // The single notice comes from 1000.0; the 500.0 before it added none.
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
  // The other settings stay to themselves.
  ASSERT_EQ(setup->SetZoomLinked(1), S_OK);
  ASSERT_EQ(setup->SetScanType(E_ECT_SCAN_TYPE_ECT), S_OK);
  EXPECT_EQ(root.preview.calls.size(), 2u);
}

// Each row sets up one state of the chain and gives the setter's result and the calls the preview
// must have seen. A refused value still shows among the calls, because the preview was reached.
// The stored value and the notice are checked alike in each row: a failure further up undoes
// neither.
TEST_F(SetupECTs, WhatTheClockMeetsAboveTheGroup) {
  // The climb ends here without meeting a root, which counts as success with nothing to pass on. A
  // null above the parent is different and gives E_POINTER.
  objecttree_test::Parent notARoot;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    HRESULT expected;
    Calls passed;
  };
  const Case cases[] = {
      {"a preview with its eddy-current group", [] {}, S_OK, {{"FreqAcqClock", 750.0}}},
      {"a preview without eddy-current group", [&] { root.held = nullptr; }, E_FAIL, {}},
      {"a root without preview", [&] { root.answer = E_FAIL; }, E_FAIL, {}},
      {"a preview refusing the value", [&] { root.preview.answer = E_UNEXPECTED; }, E_UNEXPECTED,
       {{"FreqAcqClock", 750.0}}},
      {"a chain that ends below a root", [&] { parent.above = &notARoot; }, S_OK, {}},
      {"a group without setup group above", [&] { parent.above = nullptr; }, E_POINTER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The group is made while the chain is whole; the row's change comes just before the setter,
    // after the records are cleared, so that what is counted belongs to this one call.
    ISetupECTPtr setup = MakeSetup();
    root.preview.calls.clear();
    parent.notices.clear();
    c.arrange();
    EXPECT_EQ(setup->SetFreqAcqClock(750.0), c.expected);
    EXPECT_EQ(root.preview.calls, c.passed);
    EXPECT_EQ(setup->GetFreqAcqClockValue(), 750.0) << "the value is stored before it is passed on";
    EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
    // These four are what a row may have changed. Left as they are, the next row would start from
    // this row's broken chain.
    parent.above = &root;
    root.held = &root.preview;
    root.answer = S_OK;
    root.preview.answer = S_OK;
  }
}

TEST_F(SetupECTs, TheClockOfAFileModeGroupGoesToTheFileOnly) {
  // In file mode the setter writes to the node and leaves the chain alone. The root double would
  // answer here, so the empty records show that it was not asked.
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), kTag, kName);
  ISetupECTPtr setup = Bare<ISetupECTPtr>(CLSID_SetupECT, kName, E_HXTIFF_MODE_FILE_SAVE, node);
  ASSERT_EQ(setup->SetFreqAcqClock(250.0), S_OK);
  EXPECT_EQ(setup->GetFreqAcqClockValue(), 250.0);
  EXPECT_TRUE(root.preview.calls.empty());
  EXPECT_TRUE(parent.notices.empty());
}

// ---- Sizes and files ---------------------------------------------------------------------------

TEST_F(SetupECTs, GetSizeCountsTheThreeSettingsAndEachChildWithItsEntry) {
  // Children are added to a bare group step by step, so a wrong share can be traced to the child
  // that brought it.
  ISetupECTPtr setup = BareSetup();
  // Bytes of names, values and tables: 30 for the name, 8 for the clock, and 64 for four entries
  // of 16 (name, scan type, clock, zoom flag). The scan type and the flag add no value bytes
  // because they sit in their entries.
  const Sizes own{30, 8, 64};
  EXPECT_EQ(SizeOf(setup), own);
  // A child costs one 16-byte entry in this group's table, besides its own sizes.
  const Sizes entry{0, 0, 16};
  Sizes expected = own;
  expected = expected + entry + SizeOf(setup->CreateECTAnalogIOGroupValue());
  EXPECT_EQ(SizeOf(setup), expected);
  expected = expected + entry + SizeOf(setup->CreateECTThicknessGroupValue());
  EXPECT_EQ(SizeOf(setup), expected);
  expected = expected + entry + SizeOf(setup->CreateECTConductivityGroupValue());
  expected = expected + entry + SizeOf(setup->CreateProbeECTGroupValue());
  EXPECT_EQ(SizeOf(setup), expected);
  // GetSize adds to what it is given, so a caller must zero the totals before the first call and
  // can then sum several groups in them.
  ULONG names = 10, values = 20, tables = 30;
  ASSERT_EQ(setup->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ((Sizes{names, values, tables}), (expected + Sizes{10, 20, 30})) << "added to the caller's totals";
}

// The group with one child, copied into a save-mode group that starts bare: the settings first,
// then the child's group and its values. "SetupECT_GROUP" 76-105, the clock 106-113,
// "ECTAnalogIO_GROUP" 114-149, the child's table 150-229, the group's 230-309, the section's.
TEST_F(SetupECTs, ASaveIsTheSettingsThenTheChildExactly) {
  ISetupECTPtr setup = BareSetup();
  ASSERT_EQ(setup->SetFreqAcqClock(1250.0), S_OK);
  ASSERT_EQ(setup->SetZoomLinked(1), S_OK);
  IECTAnalogIOPtr analog = setup->CreateECTAnalogIOGroupValue();
  ASSERT_EQ(analog->SetChannel(3), S_OK);
  ASSERT_EQ(analog->SetActive(1), S_OK);
  // Taken before the save, to be held against the length of the written file.
  const Sizes announced = SizeOf(setup);
  {
    // The block lets go of the destination before the file is closed. As it starts bare, the
    // entries found in the file are those the copy made, in the order it made them.
    HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), kTag, kName);
    ISetupECTPtr destination = Bare<ISetupECTPtr>(CLSID_SetupECT, kName, E_HXTIFF_MODE_FILE_SAVE, node);
    ASSERT_EQ(setup->Transfert(destination), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  }
  ASSERT_EQ(file->Close(1), S_OK);

  Bytes expected;
  // The section's table has 2 entries and starts at 310; 310 + 2 * 16 gives the file length 342.
  expected.Header(vectors::kVersion, 2, 310, 342);
  // The header takes 40 bytes and the section's name 36, which is why the group's name starts at
  // 76. The clock has a place of its own because it is the one setting that does not sit in its
  // entry.
  expected.Text(u"FileContent_GROUP").Text(kName).F64(1250.0).Text(u"ECTAnalogIO_GROUP");
  // Tables run from the inside out, and the entry for a group carries the count and offset of that
  // group's table: 5 at 150 for the child, 5 at 230 for the group. A name's entry carries its
  // length in bytes and its offset, while the channel's 3 stands in the entry itself.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 114)  // the child's table, 150
      .Item(0x3EFE, hxt_TYPE_ULONG, 1, 0)
      .Item(0x3FFE, hxt_TYPE_ULONG, 1, 3)
      .Item(0x41FE, hxt_TYPE_ULONG, 1, 1)
      .Item(0x40FE, hxt_TYPE_STRING, 1, 0);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 30, 76)  // the group's table, 230
      .Item(0x3EF2, hxt_TYPE_ULONG, 1, 0)
      .Item(0x42F2, hxt_TYPE_DOUBLE, 1, 106)
      .Item(0x43F2, hxt_TYPE_ULONG, 1, 1)
      .Item(15870, hxt_TYPE_GROUP, 5, 150);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(kTag, hxt_TYPE_GROUP, 5, 230);
  const std::string written = HostContent(kHostPath);
  EXPECT_EQ(written, expected.str());
  // The frame's 108 bytes, 66 of names, 8 of values and 160 for two tables of five entries make
  // 342.
  EXPECT_EQ(written.size(), kFileFrame + announced.names + announced.values + announced.tables);

  ISetupECTPtr opened = Opened();
  // Refresh builds the children the file holds, so it comes before the analog group is asked for.
  EXPECT_EQ(opened->Refresh(), S_OK);
  EXPECT_EQ(opened->GetFreqAcqClockValue(), 1250.0);
  EXPECT_EQ(opened->GetZoomLinkedValue(), 1);
  EXPECT_EQ(opened->GetECTAnalogIOGroupValue()->GetChannelValue(), 3u);
  IProbeECT* probe = reinterpret_cast<IProbeECT*>(1);
  EXPECT_EQ(opened->GetProbeECTGroup(&probe), S_OK) << "a child absent from a file is no failure";
  EXPECT_EQ(probe, nullptr);
  // The group on the file must count the same 66, 8 and 160 as the one in memory.
  EXPECT_EQ(SizeOf(opened), announced);
}

// Saved, opened and rebuilt, copied into a new tree and saved again: the same bytes both times,
// so every value of every group below came back.
TEST_F(SetupECTs, ADefaultTreeComesBackWholeFromItsFile) {
  // One value is changed in each child. The alarm zone and the filter are taken at index 1, so a
  // value that came back in the wrong element would show.
  ISetupECTPtr setup = MakeSetup();
  ASSERT_EQ(setup->SetFreqAcqClock(2000.0), S_OK);
  IProbeECTSectorPtr sector = setup->GetProbeECTGroupValue()->GetProbeECTSectorValue(0);
  ASSERT_EQ(sector->GetECTAlarmZoneValue(1)->SetShape(eECTAlarmShape_Rect), S_OK);
  ASSERT_EQ(sector->GetECTFilterValue(1)->SetCutOffFrequency2(12.5), S_OK);
  ASSERT_EQ(setup->GetECTAnalogIOGroupValue()->SetCompleteName(_bstr_t(u"Ch 2 X")), S_OK);
  ASSERT_EQ(setup->GetECTConductivityGroupValue()->SetMaterial3(34.5), S_OK);
  ASSERT_EQ(setup->GetECTThicknessGroupValue()->SetUnit(eThicknessUnitInch), S_OK);
  sector = nullptr;
  const ULONG announced = Save(setup, CLSID_SetupECT, kTag, kName);
  const std::string first = HostContent(kHostPath);
  EXPECT_EQ(first.size(), kFileFrame + announced);

  ISetupECTPtr opened = Reopen<ISetupECTPtr>(CLSID_SetupECT, kName);
  EXPECT_EQ(opened->GetFreqAcqClockValue(), 2000.0);
  sector = opened->GetProbeECTGroupValue()->GetProbeECTSectorValue(0);
  EXPECT_EQ(sector->GetECTAlarmZoneValue(1)->GetShapeValue(), eECTAlarmShape_Rect);
  EXPECT_EQ(sector->GetECTFilterValue(1)->GetCutOffFrequency2Value(), 12.5);
  EXPECT_EQ(TextOf(opened->GetECTAnalogIOGroupValue()->GetCompleteNameValue()), u"Ch 2 X");
  EXPECT_EQ(opened->GetECTConductivityGroupValue()->GetMaterial3Value(), 34.5);
  EXPECT_EQ(opened->GetECTThicknessGroupValue()->GetUnitValue(), eThicknessUnitInch);
  EXPECT_EQ(SizeOf(opened), SizeOf(setup));

  // Setting 2000.0 above already reached the recording preview. With the record cleared, the one
  // call found below comes from the copy.
  root.preview.calls.clear();
  ISetupECTPtr copy = MakeSetup();
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  EXPECT_EQ(root.preview.calls, (Calls{{"FreqAcqClock", 2000.0}})) << "a copy into memory passes the clock on";
  // The groups on the file are let go before it is closed, and Save then creates a new file at the
  // same path.
  opened = nullptr;
  sector = nullptr;
  EXPECT_EQ(file->Close(0), S_OK);
  Save(copy, CLSID_SetupECT, kTag, kName);
  EXPECT_EQ(HostContent(kHostPath), first);

  // And back the other way: the copy's tree copied into the first one leaves it as it was.
  ASSERT_EQ(copy->Transfert(setup), S_OK);
  EXPECT_EQ(SizeOf(setup), SizeOf(copy));
  EXPECT_EQ(setup->GetECTConductivityGroupValue()->GetMaterial3Value(), 34.5);
}

// The copy makes the thickness group that the destination lacks, but removes nothing: the analog
// group stays with its channel 5. A destination with children of its own may therefore end up with
// more than the source. The probe group, which neither side has, is not made as an empty one.
TEST_F(SetupECTs, ACopyFillsTheDestinationsChildrenAndMakesTheMissingOnes) {
  ISetupECTPtr source = BareSetup();
  ASSERT_EQ(source->SetZoomLinked(1), S_OK);
  ASSERT_EQ(source->CreateECTThicknessGroupValue()->SetFrequency(40000.0), S_OK);
  ISetupECTPtr destination = BareSetup();
  IECTAnalogIOPtr kept = destination->CreateECTAnalogIOGroupValue();
  ASSERT_EQ(kept->SetChannel(5), S_OK);
  ASSERT_EQ(source->Transfert(destination), S_OK);
  EXPECT_EQ(destination->GetZoomLinkedValue(), 1);
  EXPECT_EQ(destination->GetECTThicknessGroupValue()->GetFrequencyValue(), 40000.0);
  EXPECT_EQ(destination->GetECTAnalogIOGroupValue(), kept) << "a child the source lacks is left alone";
  EXPECT_EQ(kept->GetChannelValue(), 5u);
  IProbeECT* probe = nullptr;
  EXPECT_EQ(destination->GetProbeECTGroup(&probe), E_FAIL);
}

// Items whose count or type do not fit the setting they hold are refused as a corrupt file,
// and so is a copy that meets one.
TEST_F(SetupECTs, SettingsThatDoNotFitTheirItemAreRefused) {
  // The tag, type and count go into the one entry under test, and read calls the getter that must
  // refuse it.
  struct Case {
    const char* what;
    USHORT tag;
    USHORT type;
    uint32_t count;
    std::function<HRESULT(ISetupECT*)> read;
  };
  const Case cases[] = {
      {"a scan type of two elements", 0x3EF2, hxt_TYPE_ULONG, 2,
       [](ISetupECT* s) { E_ECT_SCAN_TYPE v; return s->GetScanType(&v); }},
      {"a zoom flag without element", 0x43F2, hxt_TYPE_ULONG, 0,
       [](ISetupECT* s) { LONG v; return s->GetZoomLinked(&v); }},
      {"a clock held as a number", 0x42F2, hxt_TYPE_ULONG, 1,
       [](ISetupECT* s) { double v; return s->GetFreqAcqClock(&v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b;
    // The group's two entries fill 106-137 and the section's two 138-169, hence the table offset
    // 138 and the length 170.
    b.Header(vectors::kVersion, 2, 138, 170);
    b.Text(u"FileContent_GROUP").Text(kName);
    b.Item(vectors::kName, hxt_TYPE_STRING, 30, 76).Item(c.tag, c.type, c.count, 7);  // 106
    b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(kTag, hxt_TYPE_GROUP, 2, 106);
    WriteHost(kHostPath, b.str());
    ISetupECTPtr opened = Opened();
    EXPECT_EQ(c.read(opened), hxtiff::kCorruptFile);
    // The copy returns the same code as the getter, and the destination still has its default
    // clock.
    ISetupECTPtr copy = BareSetup();
    EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
    EXPECT_EQ(copy->GetFreqAcqClockValue(), 500.0);
    // Released before the close, because the next row overwrites the same host file.
    opened = nullptr;
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

// A missing entry is not corruption: the getter succeeds and writes zero, whereas an entry of the
// wrong shape is refused. The variable starts at 5, so the zero must come from the call.
TEST_F(SetupECTs, AScanTypeAbsentFromAFileReadsZero) {
  Bytes b;
  // The clock fills 106-113, so the group's table starts at 114 and the section's at 146; 146 + 32
  // gives the length 178.
  b.Header(vectors::kVersion, 2, 146, 178);
  b.Text(u"FileContent_GROUP").Text(kName).F64(800.0);
  b.Item(vectors::kName, hxt_TYPE_STRING, 30, 76).Item(0x42F2, hxt_TYPE_DOUBLE, 1, 106);  // 114
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(kTag, hxt_TYPE_GROUP, 2, 114);
  WriteHost(kHostPath, b.str());
  ISetupECTPtr opened = Opened();
  E_ECT_SCAN_TYPE type = static_cast<E_ECT_SCAN_TYPE>(5);
  EXPECT_EQ(opened->GetScanType(&type), S_OK);
  EXPECT_EQ(type, E_ECT_SCAN_TYPE_ECT);
  EXPECT_EQ(opened->GetFreqAcqClockValue(), 800.0);
  EXPECT_EQ(opened->Refresh(), S_OK) << "a group with items but no children";
}

// Callers of a COM interface reach a method by its position in the vtable. A method inserted or
// moved in ISetupECT shifts those after it, and a client built before the change would call the
// wrong one.
TEST_F(SetupECTs, TheInterfaceKeepsItsSlots) {
  using S = ISetupECT;
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&S::CreateProbeECTGroup), 7},      {SlotOf(&S::GetECTAnalogIOGroup), 10},
      {SlotOf(&S::CreateECTThicknessGroup), 13}, {SlotOf(&S::SetScanType), 15},
      {SlotOf(&S::SetFreqAcqClock), 17},         {SlotOf(&S::GetZoomLinked), 20},
      {SlotOf(&S::CreateDefaultTree), 21},       {SlotOf(&S::Transfert), 24},
      {SlotOf(&S::GetSize), 25},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// ---- The real preview under a document root ----------------------------------------------------

// A document root that holds a real preview group of an eddy-current document and answers its
// eddy-current group, as the document root does.
class PreviewRoot final : public objecttree_test::Parent, public hxtiff::IEddyCurrentPreviewSource {
 public:
  // The preview interface is answered here and the rest is left to Parent. The static_cast yields
  // the pointer to the second base, which lies at another address than the first, so that the
  // caller gets the matching vtable.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, hxtiff::IID_IEddyCurrentPreviewSource)) {
      *result = static_cast<hxtiff::IEddyCurrentPreviewSource*>(this);
      AddRef();
      return S_OK;
    }
    return Parent::QueryInterface(iid, result);
  }
  // Sending both calls to Parent keeps one reference count for the object, whichever of its
  // interfaces the caller holds.
  STDMETHODIMP_(ULONG) AddRef() override { return Parent::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Parent::Release(); }
  STDMETHODIMP GetPreviewECTGroup(IPreviewECT** preview) override {
    *preview = nullptr;
    // Without a preview the caller gets E_FAIL together with the null written above.
    if (!held) return E_FAIL;
    return held->GetPreviewECTGroup(preview);
  }
  IPreviewPtr held;
};

// Here the values are read back from a real preview group and not from a record of calls, which
// shows that they arrive in the right field.
class DocumentPreview : public objecttree_test::ObjectTree {
 protected:
  void SetUp() override {
    ObjectTree::SetUp();
    parent.above = &root;  // the fixture's parent is the setup group
    root.held.CreateInstance(CLSID_Preview);
    ASSERT_NE(root.held, nullptr);
    // InitGroup gives the preview its parent, mode and document kind before CreateDefaultTree
    // builds on them; InitWithFileOrDefault fills in the values last. In memory mode there is no
    // file or node to pass.
    ASSERT_EQ(IHXTGroupPtr(root.held)->InitGroup(nullptr, nullptr, 0, &root, E_HXTIFF_MODE_MEMORY,
                                                 E_HXTIFF_FILE_TYPE_ECT, _bstr_t(u"Preview_GROUP")),
              S_OK);
    ASSERT_EQ(root.held->CreateDefaultTree(), S_OK);
    ASSERT_EQ(root.held->InitWithFileOrDefault(), S_OK);
    // Drops what building the preview may have reported, so a test counts its own notices.
    root.notices.clear();
  }
  void TearDown() override {
    // The preview is released before the base fixture takes down what it set up.
    root.held = nullptr;
    ObjectTree::TearDown();
  }
  IPreviewECTPtr Summary() { return root.held->GetPreviewECTGroupValue(); }
  template <class Ptr>
  Ptr MakeECT(const CLSID& clsid, const char16_t* name) {
    return Make<Ptr>(clsid, name, E_HXTIFF_MODE_MEMORY, nullptr, E_HXTIFF_FILE_TYPE_ECT);
  }

  PreviewRoot root;
};

// Making the setup group leaves the preview at 200.0, so building a group passes nothing on. The
// setter then moves it to 1000.0, and the parent and the root get one notice each.
TEST_F(DocumentPreview, TheSetupClockReachesThePreviewsEddyCurrentGroup) {
  IPreviewECTPtr summary = Summary();
  ASSERT_NE(summary, nullptr);
  ISetupECTPtr setup = MakeECT<ISetupECTPtr>(CLSID_SetupECT, kName);
  parent.notices.clear();
  EXPECT_EQ(summary->GetFreqAcqClockValue(), 200.0) << "the preview keeps its own default until told";
  ASSERT_EQ(setup->SetFreqAcqClock(1000.0), S_OK);
  EXPECT_EQ(summary->GetFreqAcqClockValue(), 1000.0);
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1})) << "the setup change marks the document";
  EXPECT_EQ(root.notices, (std::vector<LONG>{1})) << "and so does the preview's";
}

// Six rows set a value of the patch and one sets the mechanical group's synchronisation, each
// paired with the summary getter that must follow. The enumeration is read as a double to fit the
// common signature.
TEST_F(DocumentPreview, TheScanPatchAndTheSynchronisationReachItToo) {
  IPreviewECTPtr summary = Summary();
  ASSERT_NE(summary, nullptr);
  IMechanicalPtr mechanical = MakeECT<IMechanicalPtr>(CLSID_Mechanical, u"Mechanical_GROUP");
  // The patch lies below the mechanical group, so its values have one more step to climb than the
  // synchronisation.
  IPatchPtr patch = mechanical->GetPatchValue(0);
  struct Case {
    const char* what;
    std::function<HRESULT()> set;
    std::function<double()> read;
    double expected;
  };
  const Case cases[] = {
      {"ScanStart", [&] { return patch->SetScanStart(-4.0); }, [&] { return summary->GetScanStartValue(); }, -4.0},
      {"ScanEnd", [&] { return patch->SetScanEnd(3.5); }, [&] { return summary->GetScanEndValue(); }, 3.5},
      {"ScanIncrement", [&] { return patch->SetScanIncrement(0.25); },
       [&] { return summary->GetScanIncrementValue(); }, 0.25},
      {"IndexStart", [&] { return patch->SetIndexStart(1.0); }, [&] { return summary->GetIndexStartValue(); }, 1.0},
      {"IndexEnd", [&] { return patch->SetIndexEnd(9.0); }, [&] { return summary->GetIndexEndValue(); }, 9.0},
      {"IndexIncrement", [&] { return patch->SetIndexIncrement(0.5); },
       [&] { return summary->GetIndexIncrementValue(); }, 0.5},
      {"Synchro",
       [&] { return mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert); },
       [&] { return static_cast<double>(summary->GetSynchro_UseOnlyToConvertValue()); },
       Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.set(), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
    EXPECT_EQ(c.read(), c.expected);
  }
  // Nothing else of the summary moved.
  EXPECT_EQ(summary->GetFreqAcqClockValue(), 200.0);
}

}  // namespace
