// What the root finds below itself: the shortcuts to deep groups, the counts of contexts and of
// groups, and the size of a data file's acquired-data region.
#include <functional>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"

namespace document_test {
namespace {

IUnknownPtr Identity(IUnknown* object) {
  IUnknownPtr identity;
  if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  return identity;
}

struct Shortcut {
  const char* name;
  std::function<IUnknownPtr(IHXTIFF50*)> shortcut;
  std::function<IUnknownPtr(IHXTIFF50*)> walked;  // the same group, reached step by step
};

IGroupUTPtr Group1(IHXTIFF50* root) { return root->GetSetupGroupValue()->GetGroupUTValue(1); }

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
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    document->GetSetupGroupValue()->AddGroupUTValue();
    return document;
  }
};

TEST_F(DocumentWalk, EveryShortcutReachesTheGroupOfItsPath) {
  IHXTIFF50Ptr document = TwoGroups();
  for (const Shortcut& s : kShortcuts) {
    IUnknownPtr found = Identity(s.shortcut(document));
    EXPECT_TRUE(found) << s.name;
    EXPECT_EQ(found, Identity(s.walked(document))) << s.name;
  }
}

TEST_F(DocumentWalk, AShortcutThatFindsNothingFails) {
  IHXTIFF50Ptr empty = Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT);
  IMechanicalPtr mechanical;
  EXPECT_EQ(empty->GetMechanicalPointer(&mechanical), E_FAIL);
  IPatchPtr patch;
  EXPECT_EQ(empty->GetPatchPointer(&patch), E_FAIL);
  EXPECT_FALSE(mechanical);
  IHXTIFF50Ptr document = TwoGroups();
  IGroupUTPtr group;
  EXPECT_TRUE(FAILED(document->GetGroupUTPointer(2, &group)));
  EXPECT_FALSE(group);
  IVqdUT_AscanPtr ascan;
  EXPECT_EQ(document->GetAScanPointerFromGroupUT(nullptr, 0, &ascan), E_FAIL);
}

TEST_F(DocumentWalk, TheEddyCurrentGroupBaseIsThatOfAProbeSector) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  IProbeECTPtr probe = document->GetSetupGroupValue()->GetSetupECTValue(0)->GetProbeECTGroupValue();
  ASSERT_GT(probe->GetProbeECTSectorQtyValue(), 0u);
  EXPECT_EQ(Identity(document->GetGroupBasePointerValue(0)),
            Identity(probe->GetProbeECTSectorValue(0)->GetGroupBaseGroupValue()));
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupQtyValue(), probe->GetProbeECTSectorQtyValue());
}

TEST_F(DocumentWalk, TheContextsOfASetupAreThoseOfItsChannelGroups) {
  IHXTIFF50Ptr document = TwoGroups();
  ISetupPtr setup = document->GetSetupGroupValue();
  setup->GetGroupUTValue(1)->AddContextValue();
  const ULONG expected = setup->GetGroupUTValue(0)->GetContextQtyValue() + setup->GetGroupUTValue(1)->GetContextQtyValue();
  EXPECT_EQ(setup->GetContextQtyValue(), expected);
  EXPECT_EQ(setup->GetGroupQtyValue(), 2u);
}

TEST_F(DocumentWalk, ADocumentOfAnOldVersionCountsTheContextsOfItsOldDevice) {
  IHXTIFF50Ptr root;
  ASSERT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
  ASSERT_EQ(root->InitHXTIFF(6, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
  ASSERT_EQ(root->CreateStandardTree(), S_OK);
  ISetupPtr setup = root->GetSetupGroupValue();
  ULONG contexts = 0;
  // Without its device such a document cannot tell.
  EXPECT_TRUE(FAILED(setup->GetContextQty(&contexts)));
  IDeviceVqdUTPtr device = setup->AddDeviceVqdUT_UseOnlyToConvertValue();
  device->AddContextValue();
  EXPECT_EQ(setup->GetContextQtyValue(), device->GetContextQtyValue());
  EXPECT_NE(setup->GetContextQtyValue(), setup->GetGroupUTValue(0)->GetContextQtyValue());
}

TEST_F(DocumentWalk, WithoutItsPackageADocumentHasNoDataRegion) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  ULONG size = 7;
  EXPECT_EQ(document->GetDataArraySize(nullptr), S_FALSE);
  EXPECT_EQ(document->GetDataArraySize(&size), S_OK);
  EXPECT_EQ(size, 0u);
  IHXTIFF50Ptr empty = Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT);
  size = 7;
  EXPECT_EQ(empty->GetDataArraySize(&size), S_OK);
  EXPECT_EQ(size, 0u);
}

}  // namespace
}  // namespace document_test
