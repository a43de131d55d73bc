// The mechanical settings with their encoders and patches: defaults, the exact saved encoder,
// reopening, copying, list operations, sizes, and the synchronisation that follows into the
// eddy-current preview of an eddy-current document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/PreviewDouble.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using Calls = std::vector<std::pair<std::string, double>>;
using vectors::Bytes;

// Holds one full set of encoder settings. The initialisers below are positional, so a new or moved
// field has to be carried through each of them and through both Fill and ExpectEncoder.
struct EncoderValues {
  LONG connector;
  Encoder_enumDirection direction;
  EEncoderType type;
  double resolution;
  Encoder_enumReset reset;
  double preset;
  LONG modulo;
  Encoder_enumSynchro enableData;
  LONG polarity;
};

// The values a new encoder has before anything is set; the tests compare fresh and inserted
// encoders with them.
constexpr EncoderValues kDefaultEncoder{0, Encoder_DIRECTION_POSITIVE, eEncoderType_Quadrature, 1000.0,
                                        Encoder_RESET_INSTANT, 0.0, 0, Encoder_SYNCHRO_TIMER, 0};
// Differs from the default in all nine fields, so a field that a save or a copy drops shows up as
// a mismatch.
constexpr EncoderValues kSampleEncoder{2, Encoder_DIRECTION_NEGATIVE, eEncoderType_ClockDirDown, 12.5,
                                       Encoder_RESET_EXTERNAL, -40.0, 360, Encoder_SYNCHRO_ENCODER, 1};

// ASSERT_EQ needs a void function and leaves only this helper: after a refused setter the calling
// test goes on with a partly filled encoder.
void Fill(IEncoder* encoder, const EncoderValues& v) {
  ASSERT_EQ(encoder->SetConnector(v.connector), S_OK);
  ASSERT_EQ(encoder->SetDirection(v.direction), S_OK);
  ASSERT_EQ(encoder->SetType(v.type), S_OK);
  ASSERT_EQ(encoder->SetResolution(v.resolution), S_OK);
  ASSERT_EQ(encoder->SetReset(v.reset), S_OK);
  ASSERT_EQ(encoder->SetPreset(v.preset), S_OK);
  ASSERT_EQ(encoder->SetModulo(v.modulo), S_OK);
  ASSERT_EQ(encoder->SetEnableData(v.enableData), S_OK);
  ASSERT_EQ(encoder->SetPolarity(v.polarity), S_OK);
}

// Uses EXPECT so that one run reports all the fields that differ. The doubles are compared
// exactly, because they are stored and read back, not computed.
void ExpectEncoder(IEncoder* encoder, const EncoderValues& v) {
  EXPECT_EQ(encoder->GetConnectorValue(), v.connector);
  EXPECT_EQ(encoder->GetDirectionValue(), v.direction);
  EXPECT_EQ(encoder->GetTypeValue(), v.type);
  EXPECT_EQ(encoder->GetResolutionValue(), v.resolution);
  EXPECT_EQ(encoder->GetResetValue(), v.reset);
  EXPECT_EQ(encoder->GetPresetValue(), v.preset);
  EXPECT_EQ(encoder->GetModuloValue(), v.modulo);
  EXPECT_EQ(encoder->GetEnableDataValue(), v.enableData);
  EXPECT_EQ(encoder->GetPolarityValue(), v.polarity);
}

// The encoder at n carries n in its connector and resolution, the patch at n in its scan end.
void Number(IMechanical* mechanical) {
  for (ULONG n = 0; n < mechanical->GetEncoderQtyValue(); ++n) {
    // Counting from 1 keeps the first encoder apart from the default connector 0. The resolutions
    // run 0.5, 100.5, 200.5, and the scan ends 2.0, 3.0, away from the defaults 1000 and 0.401.
    mechanical->GetEncoderValue(n)->SetConnector(n + 1);
    mechanical->GetEncoderValue(n)->SetResolution(n * 100.0 + 0.5);
  }
  for (ULONG n = 0; n < mechanical->GetPatchQtyValue(); ++n) mechanical->GetPatchValue(n)->SetScanEnd(n + 2.0);
}

// Checks what Number wrote. The counts are asserted first because the loops index up to the
// expected counts and would otherwise ask for elements the lists do not have.
void ExpectNumbered(IMechanical* mechanical, ULONG encoders, ULONG patches) {
  ASSERT_EQ(mechanical->GetEncoderQtyValue(), encoders);
  ASSERT_EQ(mechanical->GetPatchQtyValue(), patches);
  for (ULONG n = 0; n < encoders; ++n) {
    EXPECT_EQ(mechanical->GetEncoderValue(n)->GetConnectorValue(), static_cast<LONG>(n + 1));
    EXPECT_EQ(mechanical->GetEncoderValue(n)->GetResolutionValue(), n * 100.0 + 0.5);
  }
  for (ULONG n = 0; n < patches; ++n) {
    IPatchPtr patch = mechanical->GetPatchValue(n);
    EXPECT_EQ(patch->GetScanEndValue(), n + 2.0);
    // Number leaves the axes alone; this shows that a patch brings its two axes along when it is
    // reopened or copied.
    EXPECT_EQ(patch->GetAxisQtyValue(), 2u);
  }
}

class Mechanicals : public objecttree_test::ObjectTree {
 protected:
  // Without the link to root, storing a synchronisation in an eddy-current group returns
  // E_POINTER, as the case of the chain that stops before the root shows.
  void SetUp() override {
    ObjectTree::SetUp();
    // mechanical group -> setup group (the fixture's parent) -> document root
    parent.above = &root;
  }
  // Comes with the default children, two encoders and a patch. The default file type is
  // ultrasound, whose synchronisation is not passed to the preview; tests of the preview ask for
  // eddy current.
  IMechanicalPtr NewMechanical(E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    return Make<IMechanicalPtr>(CLSID_Mechanical, u"Mechanical_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, fileType);
  }
  // Starts with empty lists, so the elements found in it later are those a test added or a copy
  // made.
  IMechanicalPtr EmptyMechanical() { return Bare<IMechanicalPtr>(CLSID_Mechanical, u"Mechanical_GROUP"); }
  IEncoderPtr NewEncoder() { return Make<IEncoderPtr>(CLSID_Encoder, u"Encoder_GROUP"); }

  // Stands at the top of the parent chain. Its preview records the calls it receives, and its
  // answers can be changed, so a test that loops over cases has to clear or restore it between
  // passes.
  objecttree_test::RootDouble root;
};

// Compiled callers reach an interface method by its position, so a moved method breaks them.
// Pinning both ends of a run is enough to catch an insertion inside it: a method put between
// AddEncoder at 7 and RemoveEncoder at 12 would push the latter to 13.
TEST_F(Mechanicals, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IMechanical::AddEncoder), 7},
      {SlotOf(&IMechanical::RemoveEncoder), 12},
      {SlotOf(&IMechanical::AddPatch), 13},
      {SlotOf(&IMechanical::RemovePatch), 18},
      {SlotOf(&IMechanical::SetSynchro_UseOnlyToConvert), 19},
      {SlotOf(&IMechanical::CreateDefaultTree), 21},
      {SlotOf(&IMechanical::GetSize), 25},
      {SlotOf(&IEncoder::SetConnector), 7},
      {SlotOf(&IEncoder::SetEnableData), 11},
      {SlotOf(&IEncoder::GetPolarity), 16},
      {SlotOf(&IEncoder::SetResolution), 21},
      {SlotOf(&IEncoder::GetType), 24},
      {SlotOf(&IEncoder::CreateDefaultTree), 25},
      {SlotOf(&IEncoder::GetSize), 29},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Mechanicals, ANewMechanicalGroupHasTwoDefaultEncodersAndOnePatch) {
  IMechanicalPtr mechanical = NewMechanical();
  EXPECT_EQ(mechanical->GetSynchro_UseOnlyToConvertValue(), Mechanical_SYNCHRO_TIMER_UseOnlyToConvert);
  ASSERT_EQ(mechanical->GetEncoderQtyValue(), 2u);
  for (ULONG n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    IEncoderPtr encoder = mechanical->GetEncoderValue(n);
    ExpectEncoder(encoder, kDefaultEncoder);
    // The two encoders are alike in their settings; their index in the list is what tells them
    // apart.
    EXPECT_EQ(IHXTGroupPtr(encoder)->GetIndexValue(), n);
  }
  ASSERT_EQ(mechanical->GetPatchQtyValue(), 1u);
  IPatchPtr patch = mechanical->GetPatchValue(0);
  EXPECT_EQ(patch->GetScanEndValue(), 0.401);
  ASSERT_EQ(patch->GetAxisQtyValue(), 2u);
  EXPECT_EQ(patch->GetAxisValue(1)->GetEncoderIDValue(), 1);
}

TEST_F(Mechanicals, EncoderValuesAreStoredUnchecked) {
  IEncoderPtr encoder = NewEncoder();
  // Negative, huge and cast values, one per setter: a range check or a clamp added to any of them
  // would fail this test.
  const EncoderValues odd{-1, static_cast<Encoder_enumDirection>(5), eEncoderType_Invalid, -0.001,
                          static_cast<Encoder_enumReset>(40), 1e12, -7, static_cast<Encoder_enumSynchro>(3), 2};
  Fill(encoder, odd);
  ExpectEncoder(encoder, odd);
}

TEST_F(Mechanicals, ASavedEncoderIsItsGroupTableAndItsValues) {
  IEncoderPtr encoder = NewEncoder();
  Fill(encoder, kSampleEncoder);
  const ULONG announced = Save(encoder, CLSID_Encoder, Encoder_GROUP, u"Encoder_GROUP");

  // Header 0-39, section name 40-75, group name 76-103, the resolution and the preset 104-119,
  // the group's table 120-279, the section's table 280-311.
  Bytes expected;
  // The section's table has 2 entries and starts at 280. With 16 bytes an entry it ends at 312,
  // the size of the file.
  expected.Header(vectors::kVersion, 2, 280, 312);
  expected.Text(u"FileContent_GROUP").Text(u"Encoder_GROUP");
  // Only the two doubles need room outside the table; the integers sit in their entries.
  expected.F64(12.5).F64(-40.0);
  // The entries follow the field order of EncoderValues. For the name and the doubles the last
  // number is a file offset, 76, 104 and 112; for the integers it is the value itself, such as 2
  // for the connector and 360 for the modulo.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 28, 76)
      .Item(0x3FCE, hxt_TYPE_LONG, 1, 2)
      .Item(0x40CE, hxt_TYPE_ULONG, 1, 1)
      .Item(0x41CE, hxt_TYPE_ULONG, 1, 5)
      .Item(0x42CE, hxt_TYPE_DOUBLE, 1, 104)
      .Item(0x43CE, hxt_TYPE_ULONG, 1, 2)
      .Item(0x44CE, hxt_TYPE_DOUBLE, 1, 112)
      .Item(0x45CE, hxt_TYPE_LONG, 1, 360)
      .Item(0x46CE, hxt_TYPE_ULONG, 1, 1)
      .Item(0x47CE, hxt_TYPE_ULONG, 1, 1);
  // The group's entry gives its table as 10 entries at 120. They take 160 bytes, which is why the
  // section's table begins at 280.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DCE, hxt_TYPE_GROUP, 10, 120);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The announced size covers the group alone: name 28, values 16, table 160, together 204. The
  // other 108 bytes of the 312 are the header, the section's name and its table.
  EXPECT_EQ(announced, 28u + 16u + 160u);
}

TEST_F(Mechanicals, AnEncoderComesBackFromItsFileAndCopiesBothWays) {
  IEncoderPtr source = NewEncoder();
  Fill(source, kSampleEncoder);
  Save(source, CLSID_Encoder, Encoder_GROUP, u"Encoder_GROUP");
  IEncoderPtr opened = Reopen<IEncoderPtr>(CLSID_Encoder, u"Encoder_GROUP");
  ExpectEncoder(opened, kSampleEncoder);
  // A new encoder holds the defaults, and the sample differs from them in each field, so a match
  // can come only from the copy.
  IEncoderPtr copy = NewEncoder();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectEncoder(copy, kSampleEncoder);
}

TEST_F(Mechanicals, AMechanicalGroupComesBackWithItsEncodersAndPatches) {
  struct Case {
    const char* what;
    ULONG encoders, patches;
  };
  // The counts lie below, at and above the two encoders and one patch a new group has, so lists
  // are both shortened and lengthened before the save.
  const Case cases[] = {
      {"one encoder", 1, 1}, {"two encoders", 2, 1}, {"three encoders and two patches", 3, 2}, {"no patch", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IMechanicalPtr source = NewMechanical();
    while (source->GetEncoderQtyValue() > c.encoders) source->RemoveEncoder(0);
    while (source->GetEncoderQtyValue() < c.encoders) source->AddEncoderValue();
    while (source->GetPatchQtyValue() > c.patches) source->RemovePatch(0);
    while (source->GetPatchQtyValue() < c.patches) source->AddPatchValue();
    source->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_HELICOIDAL_UseOnlyToConvert);
    // Numbering comes after the lists have their final length, since it marks elements by
    // position.
    Number(source);
    Save(source, CLSID_Mechanical, Mechanical_GROUP, u"Mechanical_GROUP");

    IMechanicalPtr opened = Reopen<IMechanicalPtr>(CLSID_Mechanical, u"Mechanical_GROUP");
    EXPECT_EQ(opened->GetSynchro_UseOnlyToConvertValue(), Mechanical_SYNCHRO_HELICOIDAL_UseOnlyToConvert);
    ExpectNumbered(opened, c.encoders, c.patches);
    // The destination has to be empty: an empty source list leaves the destination's list as it
    // is, so a new group would keep its default patch in the "no patch" case.
    IMechanicalPtr copy = EmptyMechanical();
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    ExpectNumbered(copy, c.encoders, c.patches);
    // Each pass saves and reopens the file, so this one is closed before the next begins.
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Mechanicals, GetSizeIsWhatTheSaveWrites) {
  struct Case {
    const char* what;
    ULONG encoders, patches;
  };
  // The save tree starts with two encoders and a patch: trees that need no fewer.
  const Case cases[] = {{"the default tree", 2, 1}, {"four encoders and three patches", 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IMechanicalPtr source = NewMechanical();
    while (source->GetEncoderQtyValue() < c.encoders) source->AddEncoderValue();
    while (source->GetPatchQtyValue() < c.patches) source->AddPatchValue();
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    // A patch with its axes: 68 of names, 104 of values, 608 of tables.
    EXPECT_EQ(names, 34 + 28 * c.encoders + 68 * c.patches);
    // An encoder has two doubles outside its table, the resolution and the preset, hence 16.
    EXPECT_EQ(values, 16 * c.encoders + 104 * c.patches);
    // A child costs 16 for its entry in the parent's table plus its own table. The default tree
    // gives 32 + 2 * 176 + 624 = 1008, and with 158 of names and 136 of values 1302 in all.
    EXPECT_EQ(tables, 32 + (16 + 160) * c.encoders + (16 + 608) * c.patches);
    const ULONG announced = Save(source, CLSID_Mechanical, Mechanical_GROUP, u"Mechanical_GROUP");
    EXPECT_EQ(announced, names + values + tables);
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
  }
}

TEST_F(Mechanicals, CopyingResizesTheListsTheSourceHas) {
  struct Case {
    const char* what;
    ULONG sourceEncoders, sourcePatches, destinationEncoders, destinationPatches;
    ULONG encoders, patches;
  };
  // A source list with elements sets the destination's length, longer or shorter. An empty one
  // changes nothing: with no patch in the source, the destination keeps its two.
  const Case cases[] = {
      {"three encoders onto two", 3, 1, 2, 1, 3, 1},
      {"one encoder onto four", 1, 1, 4, 1, 1, 1},
      {"no patch onto two", 2, 0, 2, 2, 2, 2},
      {"no encoder onto two", 0, 1, 2, 1, 2, 1},
      {"two patches onto none", 2, 2, 2, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IMechanicalPtr source = EmptyMechanical();
    IMechanicalPtr destination = EmptyMechanical();
    for (ULONG n = 0; n < c.sourceEncoders; ++n) source->AddEncoderValue();
    for (ULONG n = 0; n < c.sourcePatches; ++n) source->AddPatchValue();
    // 99 marks what was in the destination before the copy; the source's elements carry their
    // position instead.
    for (ULONG n = 0; n < c.destinationEncoders; ++n) destination->AddEncoderValue()->SetModulo(99);
    for (ULONG n = 0; n < c.destinationPatches; ++n) destination->AddPatchValue()->SetScanQty(99);
    for (ULONG n = 0; n < c.sourceEncoders; ++n) source->GetEncoderValue(n)->SetModulo(n);
    for (ULONG n = 0; n < c.sourcePatches; ++n) source->GetPatchValue(n)->SetScanQty(n);
    ASSERT_EQ(source->Transfert(destination), S_OK);
    ASSERT_EQ(destination->GetEncoderQtyValue(), c.encoders);
    ASSERT_EQ(destination->GetPatchQtyValue(), c.patches);
    // Three encoders onto two must read 0, 1, 2, with no 99 left, while no encoder onto two must
    // read 99, 99.
    for (ULONG n = 0; n < c.encoders; ++n)
      EXPECT_EQ(destination->GetEncoderValue(n)->GetModuloValue(), n < c.sourceEncoders ? LONG(n) : 99);
    for (ULONG n = 0; n < c.patches; ++n)
      EXPECT_EQ(destination->GetPatchValue(n)->GetScanQtyValue(), n < c.sourcePatches ? LONG(n) : 99);
  }
}

TEST_F(Mechanicals, ListOperations) {
  IMechanicalPtr mechanical = NewMechanical();
  IEncoderPtr first = mechanical->GetEncoderValue(0);
  IEncoderPtr second = mechanical->GetEncoderValue(1);
  first->SetModulo(1);
  second->SetModulo(2);
  LONG found = 4;
  EXPECT_EQ(mechanical->FindEncoder(first, &found), E_NOTIMPL);
  EXPECT_EQ(mechanical->FindPatch(mechanical->GetPatchValue(0), &found), E_NOTIMPL);

  // The new encoder goes in front of the one at position 1: the first stays, the second moves to
  // 2, and both remain the same objects.
  ASSERT_EQ(mechanical->InsertEncoder(1), S_OK);
  ASSERT_EQ(mechanical->GetEncoderQtyValue(), 3u);
  EXPECT_EQ(mechanical->GetEncoderValue(0), first);
  ExpectEncoder(mechanical->GetEncoderValue(1), kDefaultEncoder);
  EXPECT_EQ(mechanical->GetEncoderValue(2), second);

  EXPECT_EQ(mechanical->InsertEncoder(5), S_OK);
  EXPECT_EQ(mechanical->GetEncoderQtyValue(), 3u) << "a position past the end adds nothing";
  // Removing past the end also succeeds without effect, whereas GetEncoder below fails for the
  // same position.
  EXPECT_EQ(mechanical->RemoveEncoder(5), S_OK);
  EXPECT_EQ(mechanical->GetEncoderQtyValue(), 3u);
  // A raw pointer, so nothing tries to release the made-up address.
  IEncoder* none = reinterpret_cast<IEncoder*>(8);
  EXPECT_TRUE(FAILED(mechanical->GetEncoder(5, &none)));

  ASSERT_EQ(mechanical->InsertPatch(0), S_OK);
  ASSERT_EQ(mechanical->GetPatchQtyValue(), 2u);
  EXPECT_EQ(mechanical->GetPatchValue(0)->GetAxisQtyValue(), 2u) << "an inserted patch makes its axes";
  // The insertion at 0 moved the original patch to 1, so this removes the original and keeps the
  // inserted one.
  ASSERT_EQ(mechanical->RemovePatch(1), S_OK);
  EXPECT_EQ(mechanical->GetPatchQtyValue(), 1u);
}

// Position 0 is within both lists, so the refusal comes from the save mode and not from the
// position; the default children stay as they were.
TEST_F(Mechanicals, InsertingInASaveTreeIsRefused) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(objecttree_test::kPath), Mechanical_GROUP, u"Mechanical_GROUP");
  IMechanicalPtr mechanical =
      Make<IMechanicalPtr>(CLSID_Mechanical, u"Mechanical_GROUP", E_HXTIFF_MODE_FILE_SAVE, node);
  EXPECT_EQ(mechanical->InsertEncoder(0), E_INVALIDARG);
  EXPECT_EQ(mechanical->InsertPatch(0), E_INVALIDARG);
  EXPECT_EQ(mechanical->GetEncoderQtyValue(), 2u);
  EXPECT_EQ(mechanical->GetPatchQtyValue(), 1u);
}

// ---- The synchronisation in the eddy-current preview -------------------------------------------

TEST_F(Mechanicals, AnEddyCurrentDocumentsPreviewFollowsTheSynchronisation) {
  struct Case {
    const char* what;
    E_HXTIFF_FILE_TYPE fileType;
    Calls mirrored;
  };
  const Case cases[] = {
      {"eddy current", E_HXTIFF_FILE_TYPE_ECT, {{"Synchro", 4}, {"Synchro", 4}}},
      {"ultrasound", E_HXTIFF_FILE_TYPE_UT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root.preview.calls.clear();
    IMechanicalPtr mechanical = NewMechanical(c.fileType);
    // Cleared after the group is made, so that only the notices of the two stores below are
    // counted.
    parent.notices.clear();
    ASSERT_EQ(mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert), S_OK);
    // Storing the same value again reaches the preview a second time but gives the parent no
    // second notice.
    ASSERT_EQ(mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert), S_OK);
    EXPECT_EQ(root.preview.calls, c.mirrored) << "every store is passed on, changed or not";
    EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
  }
}

TEST_F(Mechanicals, ThePatchesOfAnEddyCurrentMechanicalGroupReachTheSamePreview) {
  IMechanicalPtr mechanical = NewMechanical(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_EQ(mechanical->GetPatchValue(0)->SetIndexEnd(0.25), S_OK);
  ASSERT_EQ(mechanical->AddPatchValue()->SetScanIncrement(0.004), S_OK);
  // The list is not cleared beforehand, so it also shows that making the group and adding a patch
  // send nothing to the preview by themselves.
  EXPECT_EQ(root.preview.calls, (Calls{{"IndexEnd", 0.25}, {"ScanIncrement", 0.004}}));
}

TEST_F(Mechanicals, WhatTheMirrorMeetsAboveTheMechanicalGroup) {
  // Declared ahead of the cases because one of their lambdas captures it by reference.
  objecttree_test::Parent notARoot;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    HRESULT expected;
    Calls mirrored;
  };
  // A missing eddy-current group, or a chain whose top is not a root, counts as nothing to mirror
  // and gives S_OK. Errors from the root or the preview are returned to the caller. A refused
  // value still appears among the calls, since the preview was asked.
  const Case cases[] = {
      {"a preview without eddy-current group", [&] { root.held = nullptr; }, S_OK, {}},
      {"a root without preview", [&] { root.answer = E_FAIL; }, E_FAIL, {}},
      {"a preview refusing the value", [&] { root.preview.answer = E_UNEXPECTED; }, E_UNEXPECTED, {{"Synchro", 2}}},
      {"a chain that ends below a root", [&] { parent.above = &notARoot; }, S_OK, {}},
      {"a chain that stops before the root", [&] { parent.above = nullptr; }, E_POINTER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IMechanicalPtr mechanical = NewMechanical(E_HXTIFF_FILE_TYPE_ECT);
    root.preview.calls.clear();
    // The chain is altered only once the group exists, so the case affects the store and not the
    // making of the group.
    c.arrange();
    EXPECT_EQ(mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_BOTH_COUNTER_UseOnlyToConvert), c.expected);
    EXPECT_EQ(root.preview.calls, c.mirrored);
    // The value is kept even when the call returns an error: the result tells how the mirroring
    // went, not whether the setting was stored.
    EXPECT_EQ(mechanical->GetSynchro_UseOnlyToConvertValue(), Mechanical_SYNCHRO_BOTH_COUNTER_UseOnlyToConvert);
    // The cases share these objects, so each pass puts them back. If held stayed null after the
    // first case, the later refusing preview would not be called at all.
    parent.above = &root;
    root.held = &root.preview;
    root.answer = S_OK;
    root.preview.answer = S_OK;
  }
}

}  // namespace
