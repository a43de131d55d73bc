// The scan patch: its defaults and two default axes, the exact saved group, reopening, copying,
// sizes, and the mirror of its ranges into the eddy-current preview of an eddy-current document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/PreviewDouble.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using Calls = std::vector<std::pair<std::string, double>>;
using vectors::Bytes;

// Checks a scan patch in memory, in its file and in the calls it makes on the preview above it.
// Two value sets, the defaults and a sample, are written by Fill and compared by ExpectPatch, so a
// field added to the patch belongs in the struct, in both sets and in both helpers. The fixture
// chains parent, setup group and root, and the file type given to a new patch decides whether its
// range setters climb that chain. Tests that count notices or preview calls clear the lists first
// where making the patch or an earlier case would add to them.
struct PatchValues {
  double scanStart, scanEnd, scanIncrement;
  LONG scanQty;
  double indexStart, indexEnd, indexIncrement;
  LONG indexQty;
  ULONG referenceAdjust;
  enumPatternReversal patternTrig;
  enumAcquisitionSyncMode synchroMode;
  Encoder_enumReset scanReset, indexReset;
  enumPatternType patternType;
  enumSequenceType sequenceType;
  enumPatternStartType startType;
  double indexEncoderError;
  EInspectionType inspectionType;
};

// The quantities stay 0 although the scan range spans 401 increments of 0.001: a new patch does
// not work them out.
constexpr PatchValues kDefaultPatch{0.0,
                                    0.401,
                                    0.001,
                                    0,
                                    0.0,
                                    0.001,
                                    0.001,
                                    0,
                                    0,
                                    Pattern_REVERSAL_UNIDIR_POS,
                                    Acquisition_FREE_RUNNING,
                                    Encoder_RESET_NONE,
                                    Encoder_RESET_NONE,
                                    Pattern_CUBIC,
                                    Sequence_LINEAR,
                                    Pattern_START_TLC,
                                    0.0,
                                    eInspectionType_OneLineScan};
// Each field differs from its default, so one that is lost on the way to a file or a copy shows
// up. The quantities fit the ranges, (1.5 - 0.5) / 0.25 + 1 = 5 and (2.0 - -1.0) / 0.125 + 1 = 25,
// but they are set by hand. The doubles are exact in binary, which keeps the expected bytes
// simple.
constexpr PatchValues kSamplePatch{0.5,
                                   1.5,
                                   0.25,
                                   5,
                                   -1.0,
                                   2.0,
                                   0.125,
                                   25,
                                   0xFFFFFFFF,
                                   Pattern_REVERSAL_BIDIR,
                                   Acquisition_SYNCHRO_ENCODER,
                                   Encoder_RESET_START,
                                   Encoder_RESET_EXTERNAL,
                                   Pattern_RANDOM,
                                   Sequence_HELI,
                                   Pattern_START_BRC,
                                   0.75,
                                   eInspectionType_RasterScan};

// A failed ASSERT leaves only this helper, not the test that called it. The type is fixed to
// Patch_RECT here and in ExpectPatch, as PatchValues has no field for it. On an eddy-current patch
// the six range setters would also reach the preview.
void Fill(IPatch* patch, const PatchValues& v) {
  ASSERT_EQ(patch->SetType(Patch_RECT), S_OK);
  ASSERT_EQ(patch->SetScanStart(v.scanStart), S_OK);
  ASSERT_EQ(patch->SetScanEnd(v.scanEnd), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(v.scanIncrement), S_OK);
  ASSERT_EQ(patch->SetScanQty(v.scanQty), S_OK);
  ASSERT_EQ(patch->SetIndexStart(v.indexStart), S_OK);
  ASSERT_EQ(patch->SetIndexEnd(v.indexEnd), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(v.indexIncrement), S_OK);
  ASSERT_EQ(patch->SetIndexQty(v.indexQty), S_OK);
  ASSERT_EQ(patch->SetReferenceAdjust(v.referenceAdjust), S_OK);
  ASSERT_EQ(patch->SetPatternTrig(v.patternTrig), S_OK);
  ASSERT_EQ(patch->SetSynchroMode(v.synchroMode), S_OK);
  ASSERT_EQ(patch->SetScanReset(v.scanReset), S_OK);
  ASSERT_EQ(patch->SetIndexReset(v.indexReset), S_OK);
  ASSERT_EQ(patch->SetPatternType(v.patternType), S_OK);
  ASSERT_EQ(patch->SetSequenceType(v.sequenceType), S_OK);
  ASSERT_EQ(patch->SetStartType(v.startType), S_OK);
  ASSERT_EQ(patch->SetPatchIndexEncoderError(v.indexEncoderError), S_OK);
  ASSERT_EQ(patch->SetInspectionType(v.inspectionType), S_OK);
}

// Doubles are compared for exact equality: storing, saving and copying must hand back the same
// value, not a near one.
void ExpectPatch(IPatch* patch, const PatchValues& v) {
  EXPECT_EQ(patch->GetTypeValue(), Patch_RECT);
  EXPECT_EQ(patch->GetScanStartValue(), v.scanStart);
  EXPECT_EQ(patch->GetScanEndValue(), v.scanEnd);
  EXPECT_EQ(patch->GetScanIncrementValue(), v.scanIncrement);
  EXPECT_EQ(patch->GetScanQtyValue(), v.scanQty);
  EXPECT_EQ(patch->GetIndexStartValue(), v.indexStart);
  EXPECT_EQ(patch->GetIndexEndValue(), v.indexEnd);
  EXPECT_EQ(patch->GetIndexIncrementValue(), v.indexIncrement);
  EXPECT_EQ(patch->GetIndexQtyValue(), v.indexQty);
  EXPECT_EQ(patch->GetReferenceAdjustValue(), v.referenceAdjust);
  EXPECT_EQ(patch->GetPatternTrigValue(), v.patternTrig);
  EXPECT_EQ(patch->GetSynchroModeValue(), v.synchroMode);
  EXPECT_EQ(patch->GetScanResetValue(), v.scanReset);
  EXPECT_EQ(patch->GetIndexResetValue(), v.indexReset);
  EXPECT_EQ(patch->GetPatternTypeValue(), v.patternType);
  EXPECT_EQ(patch->GetSequenceTypeValue(), v.sequenceType);
  EXPECT_EQ(patch->GetStartTypeValue(), v.startType);
  EXPECT_EQ(patch->GetPatchIndexEncoderErrorValue(), v.indexEncoderError);
  EXPECT_EQ(patch->GetInspectionTypeValue(), v.inspectionType);
}

// What tells the two default axes apart; the remaining axis values are left to the tests that need
// them.
struct AxisRole {
  EAxisPositioning positioning;
  enumAxis type;
  LONG encoder;
};

// The two axes of a new patch: a time-positioned scan axis on encoder 0, an index axis on 1.
void ExpectDefaultAxes(IPatch* patch) {
  // Since only these three values are compared, tests that change a ratio, an angle or a polar
  // centre can still use this check.
  const AxisRole roles[] = {{eAxisPositioning_Time, Axis_SCAN, 0}, {eAxisPositioning_Off, Axis_INDEX, 1}};
  // Asserted before the loop, which would otherwise ask for axes that do not exist.
  ASSERT_EQ(patch->GetAxisQtyValue(), 2u);
  for (ULONG n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    IAxisPtr axis = patch->GetAxisValue(n);
    EXPECT_EQ(axis->GetPositioningValue(), roles[n].positioning);
    EXPECT_EQ(axis->GetTypeValue(), roles[n].type);
    EXPECT_EQ(axis->GetEncoderIDValue(), roles[n].encoder);
  }
}

// Gives the patch the chain of parents it has in a real document. The `above` links are plain
// pointers to members of the fixture, so a test that points one at a local object must set it back
// before that object goes.
class Patches : public objecttree_test::ObjectTree {
 protected:
  void SetUp() override {
    ObjectTree::SetUp();
    // patch -> mechanical group (the fixture's parent) -> setup group -> document root
    parent.above = &setup;
    // The last link: from here a climbing patch finds the root that holds the preview. Tests cut
    // or redirect `setup.above` to see how the climb ends.
    setup.above = &root;
  }
  // A patch with its tree and defaults in place. Making it leaves four notices in
  // `parent.notices`, so a test that counts its own must clear them first.
  IPatchPtr NewPatch(E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    return Make<IPatchPtr>(CLSID_Patch, u"Patch_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, fileType);
  }

  objecttree_test::Parent setup;
  objecttree_test::RootDouble root;
};

// Callers compiled against these interfaces call by position in the method table, so a method
// inserted or moved would send them to the wrong one. Counting starts at 0; with three slots for
// IUnknown and four for IDispatch, 7 is the next one. The slots are samples spread over both
// interfaces, not the full list.
TEST_F(Patches, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IPatch::AddAxis), 7},
      {SlotOf(&IPatch::RemoveAxis), 12},
      {SlotOf(&IPatch::SetIndexEnd), 13},
      {SlotOf(&IPatch::SetReferenceAdjust), 27},
      {SlotOf(&IPatch::SetScanEnd), 29},
      {SlotOf(&IPatch::SetStartType), 39},
      {SlotOf(&IPatch::SetSequenceType), 41},
      {SlotOf(&IPatch::GetPatchIndexEncoderError), 48},
      {SlotOf(&IPatch::CreateDefaultTree), 49},
      {SlotOf(&IPatch::GetSize), 53},
      {SlotOf(&IPatch::SetInspectionType), 54},
      {SlotOf(&IPatch::GetInspectionType), 55},
      {SlotOf(&IPreviewECT::SetIndexIncrement), 7},
      {SlotOf(&IPreviewECT::SetScanEnd), 17},
      {SlotOf(&IPreviewECT::SetSynchro_UseOnlyToConvert), 19},
      {SlotOf(&IPreviewECT::GetSize), 27},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Patches, ANewPatchHoldsItsDefaultsAndItsTwoAxes) {
  IPatchPtr patch = NewPatch();
  ExpectPatch(patch, kDefaultPatch);
  ExpectDefaultAxes(patch);
  EXPECT_EQ(patch->GetAxisValue(0)->GetRatioValue(), 1) << "otherwise the axis defaults";
  // The list is compared whole, so a notice sent for one of the patch's own defaults would fail
  // here too.
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1, 1, 1, 1}))
      << "setting up the axes changes four of their values";
}

// The setters take what they are given: no range check, no clamping, no recalculated quantity. A
// document with odd values therefore keeps them unchanged.
TEST_F(Patches, ValuesAreStoredUnchecked) {
  IPatchPtr patch = NewPatch();
  ASSERT_EQ(patch->SetScanEnd(-3.0), S_OK);
  ASSERT_EQ(patch->SetScanQty(-1), S_OK);
  ASSERT_EQ(patch->SetSequenceType(static_cast<enumSequenceType>(77)), S_OK);
  EXPECT_EQ(patch->GetScanEndValue(), -3.0) << "an end before the start is kept";
  EXPECT_EQ(patch->GetScanQtyValue(), -1);
  EXPECT_EQ(patch->GetSequenceTypeValue(), 77);
  EXPECT_EQ(patch->GetScanStartValue(), 0.0) << "nothing is derived from another value";
}

TEST_F(Patches, DefaultsNeedTheTwoAxesAndSetTheValuesFirst) {
  // Bare leaves out the default tree, so the patch starts with no axis.
  IPatchPtr patch = Bare<IPatchPtr>(CLSID_Patch, u"Patch_GROUP");
  patch->SetScanEnd(9.0);
  EXPECT_TRUE(FAILED(patch->InitWithFileOrDefault()));
  EXPECT_EQ(patch->GetScanEndValue(), 0.401);
  patch->AddAxisValue();
  EXPECT_TRUE(FAILED(patch->InitWithFileOrDefault()));
  EXPECT_EQ(patch->GetAxisValue(0)->GetTypeValue(), Axis_SCAN) << "the first axis is set before the second fails";
  patch->AddAxisValue();
  EXPECT_EQ(patch->InitWithFileOrDefault(), S_OK);
  ExpectDefaultAxes(patch);
}

TEST_F(Patches, AxisListOperations) {
  IPatchPtr patch = NewPatch();
  LONG found = 2;
  EXPECT_EQ(patch->FindAxis(patch->GetAxisValue(0), &found), E_NOTIMPL);
  // Inserting at 1 pushes the index axis from 1 to 2: scan, none, index.
  ASSERT_EQ(patch->InsertAxis(1), S_OK);
  EXPECT_EQ(patch->GetAxisValue(1)->GetTypeValue(), Axis_NONE) << "an inserted axis is a default one";
  EXPECT_EQ(patch->GetAxisValue(2)->GetTypeValue(), Axis_INDEX);
  // An index past the end reports success but adds nothing, so the count stays at 3.
  EXPECT_EQ(patch->InsertAxis(9), S_OK);
  EXPECT_EQ(patch->GetAxisQtyValue(), 3u);
  ASSERT_EQ(patch->RemoveAxis(0), S_OK);
  EXPECT_EQ(patch->GetAxisQtyValue(), 2u);
}

// Pins the file format byte for byte. A change in the order of writing moves the offsets and fails
// here, even if the patch could still read its own file back.
TEST_F(Patches, ASavedPatchIsItsGroupTableItsAxesAndItsValues) {
  IPatchPtr patch = NewPatch();
  Fill(patch, kSamplePatch);
  const ULONG announced = Save(patch, CLSID_Patch, Patch_GROUP, u"Patch_GROUP");

  // Header 0-39, section name 40-75, patch name 76-99; the axes' names 100-121 and 122-143,
  // written as the save tree makes its two axes; the patch's doubles 144-199 and each axis's
  // three doubles 200-223 and 224-247, in copying order; the axes' tables 248-375 and 376-503,
  // the patch's 504-855, the section's 856-887.
  Bytes expected;
  // The section's table starts at 856 and the file ends at 888, two items of 16 bytes later.
  expected.Header(vectors::kVersion, 2, 856, 888);
  // Names are UTF-16 with their terminator: "Patch_GROUP" is 11 characters plus one, 24 bytes, and
  // "Axis_GROUP" is 22.
  expected.Text(u"FileContent_GROUP").Text(u"Patch_GROUP").Text(u"Axis_GROUP").Text(u"Axis_GROUP");
  // The patch's seven doubles, 56 bytes from 144. The index encoder error comes last, as it does
  // among the doubles of the table below.
  expected.F64(0.5).F64(1.5).F64(0.25).F64(-1.0).F64(2.0).F64(0.125).F64(0.75);
  expected.F64(0.0).F64(0.0).F64(0.0).F64(0.0).F64(0.0).F64(0.0);
  // Name offset, type, encoder and positioning of the scan axis, then of the index axis.
  for (const auto& [name, type, encoder, positioning] :
       {std::tuple{100u, 0u, 0u, 0u}, std::tuple{122u, 1u, 1u, 3u}}) {
    // A double does not fit in an item, so the item carries its offset: for the second axis 224,
    // 232 and 240. The 32-bit values stand in the item itself.
    const uint32_t doubles = name == 100 ? 200 : 224;
    expected.Item(vectors::kName, hxt_TYPE_STRING, 22, name)
        .Item(Axis_TYPE, hxt_TYPE_ULONG, 1, type)
        .Item(Axis_POLAR_CENTER_ENCODER, hxt_TYPE_DOUBLE, 1, doubles)
        .Item(Axis_ENCODER_ID, hxt_TYPE_LONG, 1, encoder)
        .Item(Axis_LINEAR_START_ENCODER, hxt_TYPE_DOUBLE, 1, doubles + 8)
        .Item(Axis_LINEAR_ANGLE, hxt_TYPE_DOUBLE, 1, doubles + 16)
        .Item(Axis_POSITIONING, hxt_TYPE_ULONG, 1, positioning)
        .Item(Axis_RATIO, hxt_TYPE_LONG, 1, 1);
  }
  // The patch's 22 items: its name, one group item per axis with that table's item count and
  // offset, and 19 values. The tables follow each other, 248 + 128 = 376, 376 + 128 = 504 and 504
  // + 22 * 16 = 856. The reference adjust is set as a ULONG but stored as a LONG with the same
  // bits.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 24, 76)
      .Item(0x3DD0, hxt_TYPE_GROUP, 8, 248)
      .Item(0x3DD0, hxt_TYPE_GROUP, 8, 376)
      .Item(0x3FCF, hxt_TYPE_ULONG, 1, 0)
      .Item(0x40CF, hxt_TYPE_DOUBLE, 1, 144)
      .Item(0x41CF, hxt_TYPE_DOUBLE, 1, 152)
      .Item(0x42CF, hxt_TYPE_DOUBLE, 1, 160)
      .Item(0x43CF, hxt_TYPE_LONG, 1, 5)
      .Item(0x44CF, hxt_TYPE_DOUBLE, 1, 168)
      .Item(0x45CF, hxt_TYPE_DOUBLE, 1, 176)
      .Item(0x46CF, hxt_TYPE_DOUBLE, 1, 184)
      .Item(0x47CF, hxt_TYPE_LONG, 1, 25)
      .Item(0x48CF, hxt_TYPE_LONG, 1, 0xFFFFFFFF)
      .Item(0x49CF, hxt_TYPE_ULONG, 1, 2)
      .Item(0x4ACF, hxt_TYPE_ULONG, 1, 1)
      .Item(0x4BCF, hxt_TYPE_ULONG, 1, 1)
      .Item(0x4CCF, hxt_TYPE_ULONG, 1, 2)
      .Item(0x4DCF, hxt_TYPE_ULONG, 1, 1)
      .Item(0x4ECF, hxt_TYPE_ULONG, 1, 1)
      .Item(0x4FCF, hxt_TYPE_ULONG, 1, 3)
      .Item(0x50CF, hxt_TYPE_DOUBLE, 1, 192)
      .Item(0x51CF, hxt_TYPE_ULONG, 1, 1);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DCF, hxt_TYPE_GROUP, 22, 504);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // 888 - 108 = 780, which is 68 bytes of names, 104 of values and 608 of tables. The frame is
  // left out because the group does not announce it.
  EXPECT_EQ(announced, 888u - kFileFrame);
}

TEST_F(Patches, APatchComesBackFromItsFileAndCopiesBothWays) {
  IPatchPtr source = NewPatch();
  Fill(source, kSamplePatch);
  // Marks the second axis with a value ExpectDefaultAxes does not look at, so its passage through
  // file and copy is checked separately.
  source->GetAxisValue(1)->SetLinearAngle(45.0);
  Save(source, CLSID_Patch, Patch_GROUP, u"Patch_GROUP");
  IPatchPtr opened = Reopen<IPatchPtr>(CLSID_Patch, u"Patch_GROUP");
  ExpectPatch(opened, kSamplePatch);
  ExpectDefaultAxes(opened);
  EXPECT_EQ(opened->GetAxisValue(1)->GetLinearAngleValue(), 45.0);

  IPatchPtr copy = NewPatch();
  // Copies from a patch in file mode into one in memory; Save above went the other way.
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectPatch(copy, kSamplePatch);
  EXPECT_EQ(copy->GetAxisValue(1)->GetLinearAngleValue(), 45.0);
}

TEST_F(Patches, CopyingTwoAxesOntoThreeLeavesTwoCopies) {
  IPatchPtr source = NewPatch();
  source->GetAxisValue(0)->SetRatio(4);
  source->GetAxisValue(1)->SetPolarCenterEncoder(-8.5);
  IPatchPtr destination = NewPatch();
  destination->AddAxisValue();
  // Gives the old axes a value the source does not have, so an axis left as it was can be told
  // from a copied one.
  for (ULONG n = 0; n < 3; ++n) destination->GetAxisValue(n)->SetLinearAngle(30.0);
  ASSERT_EQ(source->Transfert(destination), S_OK);
  ASSERT_EQ(destination->GetAxisQtyValue(), 2u);
  ExpectDefaultAxes(destination);
  EXPECT_EQ(destination->GetAxisValue(0)->GetRatioValue(), 4);
  EXPECT_EQ(destination->GetAxisValue(1)->GetPolarCenterEncoderValue(), -8.5);
  // The 30.0 is gone: the source's default replaced it, so values are copied even when they are
  // defaults.
  EXPECT_EQ(destination->GetAxisValue(1)->GetLinearAngleValue(), 0.0);

  IPatchPtr none = Bare<IPatchPtr>(CLSID_Patch, u"Patch_GROUP");
  ASSERT_EQ(none->Transfert(destination), S_OK);
  EXPECT_EQ(destination->GetAxisQtyValue(), 2u) << "a source without axes leaves the destination's";
}

TEST_F(Patches, GetSizeIsWhatTheSaveWrites) {
  struct Case {
    const char* what;
    ULONG axes;
  };
  for (const Case& c : {Case{"no axis", 0}, Case{"two axes", 2}, Case{"five axes", 5}}) {
    SCOPED_TRACE(c.what);
    // Without the default tree, so that the patch holds exactly `c.axes` axes.
    IPatchPtr patch = Bare<IPatchPtr>(CLSID_Patch, u"Patch_GROUP");
    for (ULONG n = 0; n < c.axes; ++n) patch->AddAxisValue();
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(patch->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 24 + 22 * c.axes);
    EXPECT_EQ(values, 56 + 24 * c.axes);
    // 19 values and the name take 20 items of 16 bytes; an axis adds one group item and its own
    // table of eight. Five axes give 304 + 16 + 5 * 144 = 1040.
    EXPECT_EQ(tables, 304 + 16 + (16 + 128) * c.axes);
    // The save tree makes two axes of its own; removed again, they still take their bytes.
    if (c.axes < 2) continue;
    // With five axes 134 + 176 + 1040 = 1350 bytes are announced, and with the frame of 108 the
    // file has 1458.
    const ULONG announced = Save(patch, CLSID_Patch, Patch_GROUP, u"Patch_GROUP");
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
  }
}

// ---- The mirror into the eddy-current preview ------------------------------------------------

struct MirrorCase {
  const char* what;
  std::function<HRESULT(IPatch*)> set;
  // The preview calls expected, by setter name and value; empty for a setter that is not mirrored.
  Calls mirrored;
};

// The start, end and increment of both directions are mirrored; the quantities, the encoder error
// and the synchro mode are not. The values differ from the defaults, so each setter makes a real
// change.
const MirrorCase kMirrorCases[] = {
    {"ScanStart", [](IPatch* p) { return p->SetScanStart(0.5); }, {{"ScanStart", 0.5}}},
    {"ScanEnd", [](IPatch* p) { return p->SetScanEnd(1.5); }, {{"ScanEnd", 1.5}}},
    {"ScanIncrement", [](IPatch* p) { return p->SetScanIncrement(0.002); }, {{"ScanIncrement", 0.002}}},
    {"IndexStart", [](IPatch* p) { return p->SetIndexStart(-2.0); }, {{"IndexStart", -2.0}}},
    {"IndexEnd", [](IPatch* p) { return p->SetIndexEnd(3.0); }, {{"IndexEnd", 3.0}}},
    {"IndexIncrement", [](IPatch* p) { return p->SetIndexIncrement(0.01); }, {{"IndexIncrement", 0.01}}},
    {"ScanQty", [](IPatch* p) { return p->SetScanQty(40); }, {}},
    {"IndexQty", [](IPatch* p) { return p->SetIndexQty(7); }, {}},
    {"PatchIndexEncoderError", [](IPatch* p) { return p->SetPatchIndexEncoderError(0.3); }, {}},
    {"SynchroMode", [](IPatch* p) { return p->SetSynchroMode(Acquisition_SYNCHRO_EXTERN); }, {}},
};

TEST_F(Patches, AnEddyCurrentDocumentsPreviewFollowsTheRanges) {
  for (const MirrorCase& c : kMirrorCases) {
    SCOPED_TRACE(c.what);
    // Cleared before the patch is made, not after, so that the next check would catch a call made
    // while the defaults are set.
    root.preview.calls.clear();
    IPatchPtr patch = NewPatch(E_HXTIFF_FILE_TYPE_ECT);
    EXPECT_TRUE(root.preview.calls.empty()) << "defaults are not mirrored";
    ASSERT_EQ(c.set(patch), S_OK);
    EXPECT_EQ(root.preview.calls, c.mirrored);
  }
}

TEST_F(Patches, AnUltrasoundDocumentsPreviewIsNeverTouched) {
  for (const MirrorCase& c : kMirrorCases) {
    SCOPED_TRACE(c.what);
    IPatchPtr patch = NewPatch(E_HXTIFF_FILE_TYPE_UT);
    ASSERT_EQ(c.set(patch), S_OK);
  }
  setup.above = nullptr;  // not even looked for
  // An eddy-current patch would return E_POINTER with this broken chain. Success here shows that
  // the file type is looked at before the climb.
  EXPECT_EQ(NewPatch(E_HXTIFF_FILE_TYPE_UT)->SetScanEnd(2.0), S_OK);
  EXPECT_TRUE(root.preview.calls.empty());
}

TEST_F(Patches, TheHeldValueIsStillMirroredWithoutMarkingTheDocument) {
  IPatchPtr patch = NewPatch(E_HXTIFF_FILE_TYPE_ECT);
  parent.notices.clear();
  // 0.0 is already held. The notice depends on a change, the mirroring does not, so setting a
  // value again also brings a preview that differs back in line.
  ASSERT_EQ(patch->SetScanStart(0.0), S_OK);
  EXPECT_EQ(root.preview.calls, (Calls{{"ScanStart", 0.0}}));
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(Patches, ACopyIntoAnEddyCurrentPatchMirrorsTheRangesInCopyingOrder) {
  IPatchPtr source = NewPatch();
  // The source is an ultrasound patch, so filling it leaves no call; those recorded below come
  // from the destination's setters during the copy.
  Fill(source, kSamplePatch);
  IPatchPtr destination = NewPatch(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_EQ(source->Transfert(destination), S_OK);
  EXPECT_EQ(root.preview.calls, (Calls{{"ScanStart", 0.5},
                                       {"ScanEnd", 1.5},
                                       {"ScanIncrement", 0.25},
                                       {"IndexStart", -1.0},
                                       {"IndexEnd", 2.0},
                                       {"IndexIncrement", 0.125}}));
}

TEST_F(Patches, WhatTheMirrorMeetsAboveThePatch) {
  // A parent that is not a root. Its own `above` is null, yet the setter succeeds: a climb that
  // ends at something else than a root simply has nothing to mirror to.
  objecttree_test::Parent notARoot;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    HRESULT expected;
    Calls mirrored;
  };
  // Having no eddy-current group or no root at the end is no error, while a broken chain, a failed
  // request for the preview or a refused value comes back as the setter's result. The refused call
  // is still recorded, as it did reach the preview.
  const Case cases[] = {
      {"a preview with its eddy-current group", [] {}, S_OK, {{"ScanEnd", 1.5}}},
      {"a preview without eddy-current group", [&] { root.held = nullptr; }, S_OK, {}},
      {"a root without preview", [&] { root.answer = E_FAIL; }, E_FAIL, {}},
      {"a root whose preview is null", [&] { root.answer = E_POINTER; }, E_POINTER, {}},
      {"a preview refusing the value", [&] { root.preview.answer = E_UNEXPECTED; }, E_UNEXPECTED, {{"ScanEnd", 1.5}}},
      {"a chain that ends below a root", [&] { setup.above = &notARoot; }, S_OK, {}},
      {"a chain that stops before the root", [&] { setup.above = nullptr; }, E_POINTER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IPatchPtr patch = NewPatch(E_HXTIFF_FILE_TYPE_ECT);
    root.preview.calls.clear();
    parent.notices.clear();
    // Runs after the patch is made and the lists are cleared, so the setter below is the first to
    // meet the changed chain.
    c.arrange();
    EXPECT_EQ(patch->SetScanEnd(1.5), c.expected);
    EXPECT_EQ(root.preview.calls, c.mirrored);
    EXPECT_EQ(patch->GetScanEndValue(), 1.5) << "the value is stored before it is mirrored";
    // One notice even when the setter reports a failure: the document did change, since the value
    // is not taken back.
    EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
    // Puts the chain and the answers back for the next case. The checks above are EXPECTs, so a
    // failed one does not skip this.
    setup.above = &root;
    root.held = &root.preview;
    root.answer = S_OK;
    root.preview.answer = S_OK;
  }
}

TEST_F(Patches, APatchOfASavedEddyCurrentDocumentWritesWithoutMirroring) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(objecttree_test::kPath), Patch_GROUP, u"Patch_GROUP");
  // In save mode Make creates the tree but sets no defaults, and the patch writes to `node`, which
  // must exist first.
  IPatchPtr patch = Make<IPatchPtr>(CLSID_Patch, u"Patch_GROUP", E_HXTIFF_MODE_FILE_SAVE, node, E_HXTIFF_FILE_TYPE_ECT);
  // The same call on an eddy-current patch in memory would reach the preview; here the mode keeps
  // it away, although the chain to the root is complete.
  ASSERT_EQ(patch->SetScanEnd(1.5), S_OK);
  EXPECT_EQ(patch->GetScanEndValue(), 1.5);
  EXPECT_TRUE(root.preview.calls.empty());
}

}  // namespace
