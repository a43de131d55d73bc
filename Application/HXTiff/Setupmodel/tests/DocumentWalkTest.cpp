// What the root finds below itself: the shortcuts to deep groups, the counts of contexts and of
// groups, and the size of a data file's acquired-data region.
#include <functional>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"

namespace document_test {
namespace {

// Pairs a shortcut on the root with the longer path to the same group. Both sides return
// IUnknownPtr, so one table can hold groups of unrelated interfaces and the result keeps its own
// reference after the temporaries of the walk are released.
struct Shortcut {
  const char* name;
  std::function<IUnknownPtr(IHXTIFF50*)> shortcut;
  std::function<IUnknownPtr(IHXTIFF50*)> walked;  // the same group, reached step by step
};

// Position 1 is the second group, so the document must have two. A shortcut that ignored its group
// argument and answered with group 0 would give another object than this one and fail the
// comparison.
IGroupUTPtr Group1(IHXTIFF50* root) { return root->GetSetupGroupValue()->GetGroupUTValue(1); }

// Where a shortcut takes two numbers, the first is the channel group and the second the context
// within it, as the walks show: (1, 0) is Group1 followed by GetContextValue(0). The rows for
// patch, specimen and the two views take the first element of their list.
const Shortcut kShortcuts[] = {
    {"Mechanical", [](IHXTIFF50* r) { return IUnknownPtr(r->GetMechanicalPointerValue()); },
     [](IHXTIFF50* r) { return IUnknownPtr(r->GetSetupGroupValue()->GetMechanicalGroupValue()); }},
    {"Patch", [](IHXTIFF50* r) { return IUnknownPtr(r->GetPatchPointerValue()); },
     [](IHXTIFF50* r) { return IUnknownPtr(r->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0)); }},
    {"Specimen", [](IHXTIFF50* r) { return IUnknownPtr(r->GetSpecimenPointerValue()); },
     [](IHXTIFF50* r) { return IUnknownPtr(r->GetSetupGroupValue()->GetSpecimenValue(0)); }},
    {"SpecimenDimension", [](IHXTIFF50* r) { return IUnknownPtr(r->GetSpecimenDimensionPointerValue()); },
     [](IHXTIFF50* r) {
       return IUnknownPtr(r->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue());
     }},
    {"SpecimenInformation", [](IHXTIFF50* r) { return IUnknownPtr(r->GetSpecimenInformationPointerValue()); },
     [](IHXTIFF50* r) {
       return IUnknownPtr(r->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue());
     }},
    {"GroupUT", [](IHXTIFF50* r) { return IUnknownPtr(r->GetGroupUTPointerValue(1)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)); }},
    {"GroupBase", [](IHXTIFF50* r) { return IUnknownPtr(r->GetGroupBasePointerValue(1)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetGroupBaseGroupValue()); }},
    {"UTContext", [](IHXTIFF50* r) { return IUnknownPtr(r->GetUTContextPointerValue(1, 0)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetContextValue(0)); }},
    {"AScan", [](IHXTIFF50* r) { return IUnknownPtr(r->GetAScanPointerValue(1, 0)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetContextValue(0)->GetAscanGroupValue()); }},
    {"UTBeam", [](IHXTIFF50* r) { return IUnknownPtr(r->GetUTBeamPointerValue(1, 0)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetContextValue(0)->GetBeamGroupValue()); }},
    {"UTView", [](IHXTIFF50* r) { return IUnknownPtr(r->GetUTViewPointerValue(1)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetUTViewGroupValue()); }},
    {"AScanView", [](IHXTIFF50* r) { return IUnknownPtr(r->GetAScanViewPointerValue(1)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetUTViewGroupValue()->GetAScanViewValue(0)); }},
    {"SScanView", [](IHXTIFF50* r) { return IUnknownPtr(r->GetSScanViewPointerValue(1)); },
     [](IHXTIFF50* r) { return IUnknownPtr(Group1(r)->GetUTViewGroupValue()->GetSScanViewValue(0)); }},
};

class DocumentWalk : public Document {
 protected:
  // An ultrasound document of two channel groups.
  IHXTIFF50Ptr TwoGroups() {
    // The document from Memory already holds one channel group, so a single addition is enough;
    // the context test below checks the total of 2.
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    document->GetSetupGroupValue()->AddGroupUTValue();
    return document;
  }
};

TEST_F(DocumentWalk, EveryShortcutReachesTheGroupOfItsPath) {
  IHXTIFF50Ptr document = TwoGroups();
  for (const Shortcut& s : kShortcuts) {
    // COM promises equal pointers for one object only through its IUnknown, so both sides pass
    // through Identity before they are compared.
    IUnknownPtr found = Identity(s.shortcut(document));
    // Checked apart from the comparison, because two null results would be equal and pass it.
    EXPECT_TRUE(found) << s.name;
    EXPECT_EQ(found, Identity(s.walked(document))) << s.name;
  }
}

TEST_F(DocumentWalk, AShortcutThatFindsNothingFails) {
  // This root comes from Root and not from Memory, and has no groups for a shortcut to follow. The
  // failure must be E_FAIL and leave the caller's pointer null.
  IHXTIFF50Ptr empty = Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT);
  IMechanicalPtr mechanical;
  EXPECT_EQ(empty->GetMechanicalPointer(&mechanical), E_FAIL);
  IPatchPtr patch;
  EXPECT_EQ(empty->GetPatchPointer(&patch), E_FAIL);
  EXPECT_FALSE(mechanical);
  IHXTIFF50Ptr document = TwoGroups();
  IGroupUTPtr group;
  // The two groups are at positions 0 and 1, so 2 is the first position past the end. Only failure
  // is required here, not a particular code.
  EXPECT_TRUE(FAILED(document->GetGroupUTPointer(2, &group)));
  EXPECT_FALSE(group);
  IVqdUT_AscanPtr ascan;
  // This variant starts from a group given by the caller, and a null group is answered with
  // E_FAIL.
  EXPECT_EQ(document->GetAScanPointerFromGroupUT(nullptr, 0, &ascan), E_FAIL);
}

// In an eddy-current document the group number counts the sectors of the first setup's probe:
// number 0 leads to the group base of sector 0, and the setup reports as many groups as the probe
// has sectors.
TEST_F(DocumentWalk, TheEddyCurrentGroupBaseIsThatOfAProbeSector) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  IProbeECTPtr probe = document->GetSetupGroupValue()->GetSetupECTValue(0)->GetProbeECTGroupValue();
  // Sector 0 is read next, so the test stops here if the probe has no sector.
  ASSERT_GT(probe->GetProbeECTSectorQtyValue(), 0u);
  EXPECT_EQ(Identity(document->GetGroupBasePointerValue(0)),
            Identity(probe->GetProbeECTSectorValue(0)->GetGroupBaseGroupValue()));
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupQtyValue(), probe->GetProbeECTSectorQtyValue());
}

TEST_F(DocumentWalk, TheContextsOfASetupAreThoseOfItsChannelGroups) {
  IHXTIFF50Ptr document = TwoGroups();
  ISetupPtr setup = document->GetSetupGroupValue();
  // The extra context goes into the second group alone, so a count taken from the first group
  // only, without the second, falls short of the sum.
  setup->GetGroupUTValue(1)->AddContextValue();
  const ULONG expected = setup->GetGroupUTValue(0)->GetContextQtyValue() + setup->GetGroupUTValue(1)->GetContextQtyValue();
  EXPECT_EQ(setup->GetContextQtyValue(), expected);
  EXPECT_EQ(setup->GetGroupQtyValue(), 2u);
}

// The root is built by hand here because the version, 6, has to be passed to InitHXTIFF. For such
// a document the setup takes its number of contexts from the device added below and not from its
// channel groups.
TEST_F(DocumentWalk, ADocumentOfAnOldVersionCountsTheContextsOfItsOldDevice) {
  IHXTIFF50Ptr root;
  ASSERT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
  // CreateStandardTree follows the initialisation and supplies the setup and the channel group
  // that are read below.
  ASSERT_EQ(root->InitHXTIFF(6, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
  ASSERT_EQ(root->CreateStandardTree(), S_OK);
  ISetupPtr setup = root->GetSetupGroupValue();
  ULONG contexts = 0;
  // Without its device such a document cannot tell.
  EXPECT_TRUE(FAILED(setup->GetContextQty(&contexts)));
  IDeviceVqdUTPtr device = setup->AddDeviceVqdUT_UseOnlyToConvertValue();
  // The added context makes the device's count differ from that of group 0. Without a difference
  // the last expectation could not tell which of the two the setup had counted.
  device->AddContextValue();
  EXPECT_EQ(setup->GetContextQtyValue(), device->GetContextQtyValue());
  EXPECT_NE(setup->GetContextQtyValue(), setup->GetGroupUTValue(0)->GetContextQtyValue());
}

// The package is reached in three ways that must end at one object: from the root, from the root
// with the application group passed in, and step by step through the instrument node. The
// eddy-current document has its own package under the same kind of node.
TEST_F(DocumentWalk, TheApplicationShortcutsReachTheInstrumentNodeAndItsPackages) {
  IHXTIFF50Ptr ultrasound = Memory(E_HXTIFF_FILE_TYPE_UT);
  ITessivorPtr node = ultrasound->GetApplicationGroupValue()->GetTessivorGroupValue();
  EXPECT_EQ(Identity(ultrasound->GetTessivorPointerValue()), Identity(node));
  EXPECT_EQ(Identity(ultrasound->GetUTPackagePointerValue()), Identity(node->GetUTPackageGroupValue()));
  EXPECT_EQ(Identity(ultrasound->GetUTPackagePointerFromApplicationValue(ultrasound->GetApplicationGroupValue())),
            Identity(node->GetUTPackageGroupValue()));
  IHXTIFF50Ptr eddyCurrent = Memory(E_HXTIFF_FILE_TYPE_ECT);
  EXPECT_EQ(Identity(eddyCurrent->GetECTPackagePointerValue()),
            Identity(eddyCurrent->GetTessivorPointerValue()->GetECTPackageGroupValue()));
}

// A patch of `scan` by `index` points of increment 1.
void Patch(IHXTIFF50* document, double scan, double index) {
  IPatchPtr patch = document->GetPatchPointerValue();
  ASSERT_EQ(patch->SetScanStart(0.0), S_OK);
  ASSERT_EQ(patch->SetScanEnd(scan), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(1.0), S_OK);
  ASSERT_EQ(patch->SetIndexStart(0.0), S_OK);
  ASSERT_EQ(patch->SetIndexEnd(index), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(1.0), S_OK);
}

TEST_F(DocumentWalk, AnEddyCurrentDataRegionIsOneBytePerPosition) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  Patch(document, 100.0, 100.0);
  // From 0 to 100 in steps of 1 counts as 100 points, not 101: the end position is not a point of
  // its own. The region is therefore 10000 bytes.
  EXPECT_EQ(document->GetDataArraySizeValue(), 100u * 100u);
  Patch(document, 100.0, 0.0);  // no index points: nothing to acquire
  EXPECT_EQ(document->GetDataArraySizeValue(), 0u);
}

// The size is the number of positions times the bytes held for one position, summed over the
// contexts of both groups. Here the patch gives 10 x 5 = 50 positions.
TEST_F(DocumentWalk, AnUltrasoundDataRegionCountsContextsAndAScanPoints) {
  IHXTIFF50Ptr document = TwoGroups();
  Patch(document, 10.0, 5.0);
  ISetupPtr setup = document->GetSetupGroupValue();
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  const uint64_t contexts = setup->GetContextQtyValue();
  ASSERT_EQ(package->SetInspectionData(eUltrasoundInspectionData_All_C_Scan), S_OK);
  // With C-scan data alone each context takes 36 bytes per position, whatever its A-scan settings
  // are.
  EXPECT_EQ(document->GetDataArraySizeValue(), 50 * 36 * contexts);

  // The two groups get different lengths and sample widths, so mixing them up changes the total. A
  // 16-bit point takes 2 bytes and an 8-bit point 1, and the expected sum applies a group's values
  // to all its contexts.
  document->GetAScanPointerValue(0, 0)->SetPointQty(500);
  document->GetAScanPointerValue(0, 0)->SetDataSize(VqdUT_DATA_SIZE_16);
  document->GetAScanPointerValue(1, 0)->SetPointQty(300);
  document->GetAScanPointerValue(1, 0)->SetDataSize(VqdUT_DATA_SIZE_8);
  uint64_t ascans = setup->GetGroupUTValue(0)->GetContextQtyValue() * 500 * 2 +
                    setup->GetGroupUTValue(1)->GetContextQtyValue() * 300;
  // Each context now adds 2 bytes and its A-scan points to the 36. With one context in each group
  // that is 72 + 4 + 1000 + 300 = 1376 bytes per position, or 68800 for the 50 positions. Keeping
  // all A-scans or the last ones makes no difference to the size.
  for (EUltrasoundInspectionData kind : {eUltrasoundInspectionData_All_A_C_Scan, eUltrasoundInspectionData_Last_A_C_Scan}) {
    ASSERT_EQ(package->SetInspectionData(kind), S_OK);
    EXPECT_EQ(document->GetDataArraySizeValue(), 50 * (36 * contexts + 2 * contexts + ascans)) << kind;
  }
}

// The scan axis of a patch and the result GetDataArraySize must return for it; the index axis is
// the same in every case.
struct BadPatch {
  double start, end, increment;
  HRESULT answer;
};

class DataRegionChecks : public DocumentWalk, public ::testing::WithParamInterface<BadPatch> {};

TEST_P(DataRegionChecks, APatchThatCannotBeAcquiredIsRefusedAndASizeBeyondTheFormatIsAnError) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  IPatchPtr patch = document->GetPatchPointerValue();
  ASSERT_EQ(patch->SetScanStart(GetParam().start), S_OK);
  ASSERT_EQ(patch->SetScanEnd(GetParam().end), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(GetParam().increment), S_OK);
  ASSERT_EQ(patch->SetIndexStart(0.0), S_OK);
  // The index axis has 100000 points, which is valid by itself, so a refusal comes from the scan
  // axis or from the product of the two.
  ASSERT_EQ(patch->SetIndexEnd(100000.0), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(1.0), S_OK);
  // Starts at a value other than 0 to show that the size is cleared even when the call fails.
  ULONG size = 7;
  EXPECT_EQ(document->GetDataArraySize(&size), GetParam().answer);
  EXPECT_EQ(size, 0u);
}

// The first three cases have an end before the start, a zero increment and a negative one. Then
// 100000 x 100000 gives 10000000000 bytes, more than a 32-bit ULONG holds. In the last case the
// quotient is 1e60, which fits no integer type, so the range has to be tested while the number is
// still a double.
INSTANTIATE_TEST_SUITE_P(
    Patches, DataRegionChecks,
    ::testing::Values(BadPatch{10.0, 0.0, 1.0, E_INVALIDARG}, BadPatch{0.0, 10.0, 0.0, E_INVALIDARG},
                      BadPatch{0.0, 10.0, -1.0, E_INVALIDARG},
                      BadPatch{0.0, 100000.0, 1.0, HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW)},
                      BadPatch{0.0, 1e30, 1e-30, HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW)}));

TEST_F(DocumentWalk, WithoutItsPackageADocumentHasNoDataRegion) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  ULONG size = 7;
  // A null result pointer is answered with S_FALSE, which counts as success for SUCCEEDED, even
  // though this document is complete.
  EXPECT_EQ(document->GetDataArraySize(nullptr), S_FALSE);
  IHXTIFF50Ptr empty = Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT);
  size = 7;
  // A root without groups is no error: the call succeeds and sets the size to 0.
  EXPECT_EQ(empty->GetDataArraySize(&size), S_OK);
  EXPECT_EQ(size, 0u);
}

}  // namespace
}  // namespace document_test
