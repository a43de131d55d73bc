// The setup group: its default children by document kind, its exact bytes, the refresh of a
// group read from a file, the copy of its lists and its share of a file's size.
#include <gtest/gtest.h>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

class SetupGroup : public objecttree_test::ObjectTree {
 protected:
  // The document kind decides which children the default tree gets, as the SetupKinds cases show.
  ISetupPtr NewSetup(E_HXTIFF_FILE_TYPE type = E_HXTIFF_FILE_TYPE_UT) {
    return Make<ISetupPtr>(CLSID_Setup, u"Setup_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, type);
  }
  // The IDs count up from 10, so two alarms are 10 and 11 and a test can tell which one it reads.
  // The function returns void because ASSERT_EQ needs that.
  static void Alarms(ISetup* setup, ULONG count) {
    for (ULONG n = 0; n < count; ++n) {
      IAlarmPtr alarm = setup->AddAlarmValue();
      ASSERT_EQ(alarm->SetGroupA_ID(static_cast<LONG>(10 + n)), S_OK);
    }
  }
};

// The two counts exclude each other: an ultrasonic document starts with one UT group and no ECT
// setup, an eddy-current one the other way round.
struct Counts {
  E_HXTIFF_FILE_TYPE type;
  ULONG groupsUT;
  ULONG setupsECT;
};

class SetupKinds : public SetupGroup, public ::testing::WithParamInterface<Counts> {};

// The lists of alarms, outputs and converted devices start empty, while the specimen and the
// material start with one element each.
TEST_P(SetupKinds, ADefaultSetupHoldsOneOfEachAndNoAlarms) {
  ISetupPtr setup = NewSetup(GetParam().type);
  EXPECT_TRUE(setup->GetMechanicalGroupValue());
  EXPECT_TRUE(setup->GetStripChartViewGroupValue());
  EXPECT_EQ(setup->GetSpecimenQtyValue(), 1u);
  EXPECT_EQ(setup->GetMaterialQtyValue(), 1u);
  EXPECT_EQ(setup->GetGroupUTQtyValue(), GetParam().groupsUT);
  EXPECT_EQ(setup->GetSetupECTQtyValue(), GetParam().setupsECT);
  EXPECT_EQ(setup->GetDeviceVqdUT_UseOnlyToConvertQtyValue(), 0u);
  EXPECT_EQ(setup->GetAlarmQtyValue(), 0u);
  EXPECT_EQ(setup->GetAlarmOutputQtyValue(), 0u);
  EXPECT_EQ(setup->GetAnalogOutputQtyValue(), 0u);
  EXPECT_EQ(setup->GetCurrentGroupValue(), 0);
  // Its children are complete down to the leaves.
  EXPECT_EQ(setup->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->GetZ2Value(), 0.05);
  EXPECT_EQ(setup->GetMechanicalGroupValue()->GetPatchQtyValue(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetupKinds,
                         ::testing::Values(Counts{E_HXTIFF_FILE_TYPE_UT, 1, 0}, Counts{E_HXTIFF_FILE_TYPE_ECT, 0, 1}));

// The default setup has one UT group, yet 200 is accepted as the current group: the setter does
// not check it against the list. The Find methods return E_NOTIMPL even for a material the setup
// holds, so a caller has to search the lists itself.
TEST_F(SetupGroup, EveryCurrentGroupIsStoredAndFindIsNotImplemented) {
  ISetupPtr setup = NewSetup();
  parent.notices.clear();
  ASSERT_EQ(setup->SetCurrentGroup(200), S_OK);
  EXPECT_EQ(setup->GetCurrentGroupValue(), 200);
  EXPECT_EQ(parent.notices, std::vector<LONG>{1});
  LONG found = 7;
  EXPECT_EQ(setup->FindMaterial(setup->GetMaterialValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(setup->FindSpecimen(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(setup->FindAlarm(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(setup->FindAnalogOutput(nullptr, &found), E_NOTIMPL);
}

// The current group is an unsigned byte that sits in its entry, so the setup adds no value bytes
// to the file.
TEST_F(SetupGroup, ABareSetupIsItsNameAndItsCurrentGroup) {
  ISetupPtr source = Bare<ISetupPtr>(CLSID_Setup, u"Setup_GROUP");
  ASSERT_EQ(source->SetCurrentGroup(200), S_OK);
  {
    ISetupPtr saving = Bare<ISetupPtr>(CLSID_Setup, u"Setup_GROUP", E_HXTIFF_MODE_FILE_SAVE,
                                       Group(CreateWithSection(kPath), Setup_GROUP, u"Setup_GROUP"));
    ASSERT_EQ(source->Transfert(saving), S_OK);
  }
  ASSERT_EQ(file->Close(1), S_OK);
  Bytes b;
  // The name's 24 bytes run from 76 to 99, the setup's two entries from 100 to 131 and the
  // section's two from 132 to 163, hence the table offset 132 and the length 164.
  b.Header(vectors::kVersion, 2, 132, 164);
  b.Text(u"FileContent_GROUP").Text(u"Setup_GROUP");
  b.Item(vectors::kName, hxt_TYPE_STRING, 24, 76).Item(Setup_CURRENT_GROUP, hxt_TYPE_UCHAR, 1, 200);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Setup_GROUP, hxt_TYPE_GROUP, 2, 100);
  EXPECT_EQ(HostContent(kHostPath), b.str());
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(source->GetSize(&names, &values, &tables), S_OK);
  // The announced sizes are 24 for the name and 32 for the table; with the frame's 108 bytes they
  // make the 164 of the file.
  EXPECT_EQ(names + values + tables + kFileFrame, b.size());
}

// Two alarms are added because a default setup has none, so their return shows that lists longer
// than the default come back in order.
TEST_F(SetupGroup, ADefaultSetupSavedAndReopenedHasItsChildrenAndSize) {
  ISetupPtr source = NewSetup();
  ASSERT_EQ(source->SetCurrentGroup(3), S_OK);
  Alarms(source, 2);
  const ULONG size = Save(source, CLSID_Setup, Setup_GROUP, u"Setup_GROUP");
  EXPECT_EQ(HostContent(kHostPath).size(), size + kFileFrame);
  ISetupPtr opened = Reopen<ISetupPtr>(CLSID_Setup, u"Setup_GROUP");
  EXPECT_EQ(opened->GetCurrentGroupValue(), 3);
  EXPECT_EQ(opened->GetAlarmQtyValue(), 2u);
  EXPECT_EQ(opened->GetAlarmValue(1)->GetGroupA_IDValue(), 11);
  EXPECT_EQ(opened->GetSpecimenQtyValue(), 1u);
  EXPECT_EQ(opened->GetMaterialQtyValue(), 1u);
  EXPECT_TRUE(opened->GetMechanicalGroupValue());
  EXPECT_TRUE(opened->GetStripChartViewGroupValue());
  // Copied back into memory it is the setup it was.
  ISetupPtr copy = NewSetup();
  // The copy starts with no alarms, so both it ends up with were made by Transfert.
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetCurrentGroupValue(), 3);
  EXPECT_EQ(copy->GetAlarmQtyValue(), 2u);
  EXPECT_EQ(copy->GetAlarmValue(0)->GetGroupA_IDValue(), 10);
}

// GetSize adds to its arguments, so the five calls on the children sum into the same three totals.
TEST_F(SetupGroup, TheSizeOfADefaultSetupIsItsItemsAndItsChildren) {
  ISetupPtr setup = NewSetup();
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(setup->GetSize(&names, &values, &tables), S_OK);
  ULONG childNames = 0, childValues = 0, childTables = 0;
  ASSERT_EQ(setup->GetMechanicalGroupValue()->GetSize(&childNames, &childValues, &childTables), S_OK);
  ASSERT_EQ(setup->GetStripChartViewGroupValue()->GetSize(&childNames, &childValues, &childTables), S_OK);
  ASSERT_EQ(setup->GetSpecimenValue(0)->GetSize(&childNames, &childValues, &childTables), S_OK);
  ASSERT_EQ(setup->GetMaterialValue(0)->GetSize(&childNames, &childValues, &childTables), S_OK);
  ASSERT_EQ(setup->GetGroupUTValue(0)->GetSize(&childNames, &childValues, &childTables), S_OK);
  // One entry for the name, one for the current group and one for each of the five children: 7 *
  // 16 = 112 bytes before the children's own tables.
  EXPECT_EQ(tables, 16 + 16 + 16 * 5 + childTables);
  EXPECT_EQ(names, 24 + childNames);
  // The current group sits in its entry, so the setup's value bytes are just those of its
  // children.
  EXPECT_EQ(values, childValues);
}

struct ListCopy {
  ULONG source;
  ULONG destination;
  ULONG kept;  // alarms of the destination afterwards
  LONG firstID;
};

class AlarmCopies : public SetupGroup, public ::testing::WithParamInterface<ListCopy> {};

// A source with alarms replaces the destination's list in length as well: 3 over 5 leaves 3, the
// first with ID 10. An empty source leaves the list alone: 0 over 5 keeps all five with ID 100. So
// a copy cannot be used to clear the alarms.
TEST_P(AlarmCopies, TheDestinationTakesTheSourcesAlarmsOrKeepsItsOwn) {
  ISetupPtr source = NewSetup();
  ISetupPtr destination = NewSetup();
  Alarms(source, GetParam().source);
  for (ULONG n = 0; n < GetParam().destination; ++n) destination->AddAlarmValue()->SetGroupA_ID(100);
  ASSERT_EQ(source->Transfert(destination), S_OK);
  ASSERT_EQ(destination->GetAlarmQtyValue(), GetParam().kept);
  // With an empty list there would be no first alarm to read.
  if (GetParam().kept) {
    EXPECT_EQ(destination->GetAlarmValue(0)->GetGroupA_IDValue(), GetParam().firstID);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, AlarmCopies,
                         ::testing::Values(ListCopy{3, 5, 3, 10}, ListCopy{0, 5, 5, 100}, ListCopy{2, 0, 2, 10}));

// The two specimens have the mechanical group between them in the file. Their indexes must still
// be 0 and 1, because a child is numbered among those of its own kind and not by its place in the
// table.
TEST_F(SetupGroup, RefreshBuildsTheChildrenOfTheFileInItsOrder) {
  const HXTIFF_NODE_PTR setupNode = Group(CreateWithSection(kPath), Setup_GROUP, u"Setup_GROUP");
  // A BYTE variable, because Put takes the element size from the variable's type and the entry
  // holds an unsigned char.
  const BYTE current = 4;
  ASSERT_EQ(Put(setupNode, Setup_CURRENT_GROUP, hxt_TYPE_UCHAR, current), S_OK);
  Group(setupNode, Specimen_GROUP, u"Specimen_GROUP");
  Group(setupNode, Mechanical_GROUP, u"Mechanical_GROUP");
  Group(setupNode, Specimen_GROUP, u"Specimen_GROUP");
  ASSERT_EQ(file->Close(1), S_OK);

  // The children are read through a new file object, so they come from the saved bytes. The setup
  // is made bare: default children would hide what Refresh builds.
  file = nullptr;
  ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
  const HXTIFF_NODE_PTR opened = ChildAt(SectionOf(Open(kPath)), 1);
  ISetupPtr setup = Bare<ISetupPtr>(CLSID_Setup, u"Setup_GROUP", E_HXTIFF_MODE_FILE_OPEN, opened);
  ASSERT_EQ(IHXTGroupPtr(setup)->Refresh(), S_OK);
  ASSERT_EQ(setup->GetSpecimenQtyValue(), 2u);
  for (USHORT n = 0; n < 2; ++n) {
    // Starts at 9, which is neither expected index, so a call that wrote nothing would fail the
    // check.
    USHORT index = 9;
    IHXTGroupPtr(setup->GetSpecimenValue(n))->GetIndex(&index);
    EXPECT_EQ(index, n);
  }
  EXPECT_TRUE(setup->GetMechanicalGroupValue());
  // Refresh adds no defaults for what the file lacks: the strip chart view stays null and the
  // material list empty.
  EXPECT_FALSE(setup->GetStripChartViewGroupValue());
  EXPECT_EQ(setup->GetCurrentGroupValue(), 4);
  EXPECT_EQ(setup->GetMaterialQtyValue(), 0u);
}

}  // namespace
