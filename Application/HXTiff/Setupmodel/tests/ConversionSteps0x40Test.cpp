// The conversions to versions 0x40 to 0x01040012: files of the version before each step, written
// here as that version had them, open converted; the steps' tables run on documents in memory.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Application/HXTiff/Setupmodel/tests/OldFileFixture.h"

namespace {

using Trees = hxtiff::conversion::Documents;

// Tests reach a step by one of two routes. WriteOld followed by OpenConverted goes through a
// stored file, so the steps after the one named in the test run as well and its expectations must
// hold after them. On() feeds one ConvertTo... function a memory document, which isolates that
// step and makes tables of cases cheap.
class Conversion : public oldfile_test::OldFile {
 protected:
  // Writes `document` as a file of `version`; `old` then adds, on the file's own tree, the members
  // only that version stored.
  void WriteOld(ULONG version, E_HXTIFF_FILE_TYPE type, IHXTIFF50* document,
                const std::function<void(IHXTIFF50*)>& old = {}) {
    // The order matters: `old` needs the tree that Write returns, and its values must be set
    // before Close ends the work on that file. A failed ASSERT leaves this helper, not the calling
    // test, so the tests check the pointer they get from OpenConverted themselves.
    IHXTIFF50Ptr saved = Write(version, type, document);
    ASSERT_TRUE(saved);
    // An empty std::function tests false, so callers whose old version stored nothing extra leave
    // the argument out and the file is closed as written.
    if (old) old(saved);
    Close(saved);
  }
  IHXTIFF50Ptr OpenConverted(E_HXTIFF_FILE_TYPE type, ULONG limit = 0, HRESULT expected = S_OK) {
    // Pass `limit` when a later step rewrites the member under test. The reading identifiers, for
    // instance, can be seen in their readings only if conversion stops at 0x01040005.
    return OldFile::OpenConverted(type, limit, oldfile_test::kOldFile, expected);
  }
  // A step run straight on a memory document that stands for both trees.
  static Trees On(IHXTIFF50* document, E_HXTIFF_FILE_TYPE type = E_HXTIFF_FILE_TYPE_UT) {
    // With one document as both trees, a step reads its old members and writes its new ones in the
    // same place. Values set through the _UseOnlyToConvert setters are therefore visible to the
    // step without any file.
    return Trees{document, document, type, E_HXTIFF_MODE_FILE_OPEN};
  }

  static IGroupUTPtr Group(IHXTIFF50* root, ULONG number = 0) {
    // The index is passed on unchecked, so a test that needs a second group or context has to call
    // Shape first.
    return root->GetSetupGroupValue()->GetGroupUTValue(number);
  }
  static IVqdUT_ContextPtr Context(IHXTIFF50* root, ULONG group = 0, ULONG number = 0) {
    // The group comes before the context in the arguments: Context(document, 1) is the first
    // context of the second group, not the second context of the first.
    return Group(root, group)->GetContextValue(number);
  }
  static IVqdUT_BeamPtr Beam(IHXTIFF50* root, ULONG group = 0, ULONG number = 0) {
    return Context(root, group, number)->GetBeamGroupValue();
  }
  static IVqdUT_AscanPtr Ascan(IHXTIFF50* root, ULONG group = 0, ULONG number = 0) {
    return Context(root, group, number)->GetAscanGroupValue();
  }
  // A second group like the first, with `contexts` contexts of `type` in every group.
  static void Shape(IHXTIFF50* root, ULONG groups, ULONG contexts, VqdUTContext_enumType type) {
    // Shape only adds. Groups or contexts beyond the requested numbers stay, and those beyond them
    // keep their type, so a test can count on at least this many, not on exactly this many.
    ISetupPtr setup = root->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < groups) {
      IGroupUTPtr group = setup->AddGroupUTValue();
      ASSERT_EQ(group->CreateDefaultTree(), S_OK);
    }
    // This pass covers the groups that were there before as well as the new ones, so each ends up
    // with the same minimum of contexts.
    for (ULONG g = 0; g < groups; ++g) {
      IGroupUTPtr group = setup->GetGroupUTValue(g);
      while (group->GetContextQtyValue() < contexts) {
        IVqdUT_ContextPtr context = group->AddContextValue();
        ASSERT_EQ(context->CreateDefaultTree(), S_OK);
      }
      // The type is set on existing contexts too. A test that wants mixed types must call Shape
      // first and then change single contexts, since a later Shape would overwrite them.
      for (ULONG c = 0; c < contexts; ++c) ASSERT_EQ(group->GetContextValue(c)->SetType(type), S_OK);
    }
  }

};

// ---- 0x40 ----

TEST_F(Conversion, A0x0DFileGetsItsWedgeOrientationDelaysModuleNameAndOffsets) {
  // One file carries the old values of several independent changes. It also passes through the
  // later steps on its way to the current version, so the values checked below are those that
  // survive the whole chain.
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 1, 2, VqdUTContext_TYPE_UT);
  ASSERT_EQ(Group(document)->SetWedgeDelay(2e-6), S_OK);
  // Written in mixed case on purpose of the check: the step has to find the name whatever its case
  // and store the new one in capitals.
  ASSERT_EQ(document->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(u"tsvr-m-Pa128-ut")), S_OK);
  WriteOld(0x0D, E_HXTIFF_FILE_TYPE_UT, document, [](IHXTIFF50* saved) {
    IGroupUTPtr group = Group(saved);
    // The skew belongs to the group, yet the orientation is kept per wedge, so this single value
    // has to reach both wedges checked below.
    ASSERT_EQ(group->SetProbeSkewAngle_UseOnlyToConvert(180.0), S_OK);
    // These members go on the saved tree because they belong to the old version. The offsets are
    // chosen so that both signs occur after conversion.
    ASSERT_EQ(group->GetWedgeValue(0)->SetProbeSecondaryOffset_UseOnlyToConvert(0.002), S_OK);
    ASSERT_EQ(Beam(saved, 0, 0)->SetSecondaryOffset_UseOnlyToConvert(0.005), S_OK);
    ASSERT_EQ(Beam(saved, 0, 1)->SetSecondaryOffset_UseOnlyToConvert(-0.001), S_OK);
  });
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  IGroupUTPtr group = Group(converted);
  EXPECT_EQ(group->GetWedgeValue(0)->GetOrientationOfProbeValue(), eOrientationOfProbeOnWedge_Reversed);
  EXPECT_EQ(group->GetWedgeValue(1)->GetOrientationOfProbeValue(), eOrientationOfProbeOnWedge_Reversed);
  // The first conventional context takes the group's wedge delay, the later ones none.
  EXPECT_DOUBLE_EQ(Beam(converted, 0, 0)->GetDelayInWedgeValue(), 2e-6);
  // The group's delay is moved, not copied: 2e-6 goes to context 0, context 1 gets 0, and the
  // group itself is left with 0.
  EXPECT_DOUBLE_EQ(Beam(converted, 0, 1)->GetDelayInWedgeValue(), 0.0);
  EXPECT_DOUBLE_EQ(group->GetWedgeDelayValue(), 0.0);
  EXPECT_EQ(std::u16string(converted->GetGeneralInformationGroupValue()->GetDeviceModelNameValue()),
            u"TSVR-M-PA16128");
  // The centered offset equals the beam's old offset less the 0.002 set on the wedge: 0.005 -
  // 0.002 = 0.003 for the first beam and -0.001 - 0.002 = -0.003 for the second.
  EXPECT_DOUBLE_EQ(Beam(converted, 0, 0)->GetSecondaryOffsetCenteredValue(), 0.003);
  EXPECT_DOUBLE_EQ(Beam(converted, 0, 1)->GetSecondaryOffsetCenteredValue(), -0.003);
}

TEST_F(Conversion, WedgeOrientationTurnsAtASkewOf180Degrees) {
  struct Case {
    double skew;
    eOrientationOfProbeOnWedge expected;
  };
  // The limit is inclusive: 180.0 already reverses the wedge and 179.9 does not. 270.0 shows that
  // larger angles stay reversed instead of forming a band around 180.
  for (const Case& c : {Case{180.0, eOrientationOfProbeOnWedge_Reversed}, Case{179.9, eOrientationOfProbeOnWedge_Normal},
                        Case{270.0, eOrientationOfProbeOnWedge_Reversed}, Case{0.0, eOrientationOfProbeOnWedge_Normal}}) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    IGroupUTPtr group = Group(document);
    // Starting from Invalid proves that the step writes the orientation in the Normal cases too,
    // instead of leaving a default that happens to match.
    ASSERT_EQ(group->GetWedgeValue(0)->SetOrientationOfProbe(eOrientationOfProbeOnWedge_Invalid), S_OK);
    ASSERT_EQ(group->SetProbeSkewAngle_UseOnlyToConvert(c.skew), S_OK);
    hxtiff::conversion::ConvertTo0x40(On(document));
    EXPECT_EQ(group->GetWedgeValue(0)->GetOrientationOfProbeValue(), c.expected) << c.skew;
    EXPECT_EQ(group->GetWedgeValue(1)->GetOrientationOfProbeValue(), c.expected) << c.skew;
  }
}

TEST_F(Conversion, ModuleNamesOfTheFirstModulesAreRenamed) {
  struct Case {
    const char16_t* name;
    const char16_t* expected;
  };
  // The comparison ignores case but takes the whole name: TSVR-M-PA128-UTX merely begins like a
  // renamed module and must stay as it is, as must a name that is in no renaming.
  for (const Case& c : {Case{u"TSVR-M-PA128-UT", u"TSVR-M-PA16128"}, Case{u"tsvr-m-pa16pr-ut", u"TSVR-M-PA16128PR"},
                        Case{u"TSVR-M-PA128-UTX", u"TSVR-M-PA128-UTX"}, Case{u"TSVR-M-UT-4C", u"TSVR-M-UT-4C"},
                        Case{u"", u""}}) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    IGeneralInformationPtr information = document->GetGeneralInformationGroupValue();
    ASSERT_EQ(information->SetDeviceModelName(_bstr_t(c.name)), S_OK);
    hxtiff::conversion::ConvertTo0x40(On(document));
    const _bstr_t name = information->GetDeviceModelNameValue();
    // A _bstr_t that holds no string converts to a null pointer, from which a std::u16string must
    // not be built. Checking the length first turns that case into an empty string.
    EXPECT_EQ(std::u16string(name.length() ? static_cast<const WCHAR*>(name) : u""), c.expected);
  }
}

// Needs the voltage tables of the shared routines.
TEST_F(Conversion, OldVoltageIndexesBecomeVoltsByTheTypeOfTheFirstContext) {
  struct Case {
    VqdUTContext_enumType type;
    BYTE ut, pa;
    double volts;
  };
  // Rows one and four hold the same indexes, 3 and 1, and differ in type alone: the conventional
  // context reads the first and gives 200 V, the phased array reads the second and gives 80 V. An
  // index without a voltage gives 0 V, as 2 does for conventional and 3 for phased array, even
  // when the other index would have one.
  for (const Case& c : {Case{VqdUTContext_TYPE_UT, 3, 1, 200.0}, Case{VqdUTContext_TYPE_UT, 7, 0, 300.0},
                        Case{VqdUTContext_TYPE_UT, 2, 1, 0.0}, Case{VqdUTContext_TYPE_PA, 3, 1, 80.0},
                        Case{VqdUTContext_TYPE_PA, 0, 0, 40.0}, Case{VqdUTContext_TYPE_PA, 0, 3, 0.0}}) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    Shape(document, 1, 1, c.type);
    IGroupUTPtr group = Group(document);
    // 55 V is none of the expected results, so a row that expects 0.0 shows that the step stored a
    // zero and did not just skip the group.
    ASSERT_EQ(group->SetVoltage(55.0), S_OK);
    // Capturing by reference is fine here because WriteOld calls the function before it returns,
    // while `c` is still alive.
    WriteOld(0x0D, E_HXTIFF_FILE_TYPE_UT, document, [&](IHXTIFF50* saved) {
      ASSERT_EQ(Group(saved)->SetUTVoltage_UseOnlyToConvert(c.ut), S_OK);
      ASSERT_EQ(Group(saved)->SetPAVoltage_UseOnlyToConvert(c.pa), S_OK);
    });
    // The conversion stops at 0x40, so the voltage is checked as this step leaves it.
    IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT, 0x40);
    ASSERT_TRUE(converted);
    EXPECT_DOUBLE_EQ(Group(converted)->GetVoltageValue(), c.volts) << c.type << " " << int(c.ut) << " " << int(c.pa);
  }
}

TEST_F(Conversion, OnlyConventionalContextsWithABeamTakeTheWedgeDelay) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 1, 3, VqdUTContext_TYPE_UT);
  IGroupUTPtr group = Group(document);
  // With the first context turned into a phased array, the first conventional one is at index 1.
  // The delay has to go there, which tells "first conventional" apart from "first in the group".
  ASSERT_EQ(Context(document, 0, 0)->SetType(VqdUTContext_TYPE_PA), S_OK);
  // The preset 9e-6 separates three outcomes: 9e-6 means not touched, 2e-6 means given the group's
  // delay, and 0 means cleared.
  for (ULONG c = 0; c < 3; ++c) ASSERT_EQ(Beam(document, 0, c)->SetDelayInWedge(9e-6), S_OK);
  ASSERT_EQ(group->SetWedgeDelay(2e-6), S_OK);
  hxtiff::conversion::ConvertTo0x40(On(document));
  EXPECT_DOUBLE_EQ(Beam(document, 0, 0)->GetDelayInWedgeValue(), 9e-6);  // phased array: untouched
  EXPECT_DOUBLE_EQ(Beam(document, 0, 1)->GetDelayInWedgeValue(), 2e-6);
  EXPECT_DOUBLE_EQ(Beam(document, 0, 2)->GetDelayInWedgeValue(), 0.0);
  EXPECT_DOUBLE_EQ(group->GetWedgeDelayValue(), 0.0);
}

// ---- 0x01030002 ----

// The sectors of the first eddy-current probe, replaced by sectors of these identifiers and states.
struct Sector {
  ULONG id;
  LONG active;
};

void SetSectors(IHXTIFF50* root, std::initializer_list<Sector> sectors) {
  // The document has to be of the eddy-current type with its default setup and probe in place,
  // since both are fetched without a check. Old sectors are removed from the front until none is
  // left, so the new ones start at index 0.
  IProbeECTPtr probe = root->GetSetupGroupValue()->GetSetupECTValue(0)->GetProbeECTGroupValue();
  while (probe->GetProbeECTSectorQtyValue() > 0) ASSERT_EQ(probe->RemoveProbeECTSector(0), S_OK);
  // Sectors are added in list order, and the tests compare identifiers by position, so the order
  // inside the braces is part of each case.
  for (const Sector& s : sectors) {
    IProbeECTSectorPtr sector = probe->AddProbeECTSectorValue();
    ASSERT_EQ(sector->SetSectorID(s.id), S_OK);
    ASSERT_EQ(sector->SetActive(s.active), S_OK);
  }
}

std::vector<ULONG> SectorIds(IHXTIFF50* root) {
  IProbeECTPtr probe = root->GetSetupGroupValue()->GetSetupECTValue(0)->GetProbeECTGroupValue();
  // Inactive sectors are listed as well, so a test also sees that their identifiers have not
  // changed.
  std::vector<ULONG> ids;
  for (ULONG s = 0; s < probe->GetProbeECTSectorQtyValue(); ++s)
    ids.push_back(probe->GetProbeECTSectorValue(s)->GetSectorIDValue());
  return ids;
}

TEST_F(Conversion, A0x40EddyCurrentFileGetsItsActiveSectorsRenumbered) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  SetSectors(document, {{1, 1}, {2, 0}, {3, 1}, {4, 1}});
  WriteOld(0x40, E_HXTIFF_FILE_TYPE_ECT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_TRUE(converted);
  // Identifier 2 belongs to an inactive sector, so the search for an active 2 falls to 1 and that
  // sector becomes 2. The inactive sector keeps its own 2, which is why the identifier appears
  // twice; 3 and 4 are found at once and stay.
  EXPECT_EQ(SectorIds(converted), (std::vector<ULONG>{2, 2, 3, 4}));
}

TEST_F(Conversion, SectorIdentifiersFollowTheActiveSectors) {
  struct Case {
    // An initializer_list does not own its elements. They live as long as the array `cases` does,
    // so a Case must not be copied out and kept beyond it.
    std::initializer_list<Sector> sectors;
    std::vector<ULONG> expected;
  };
  // Take {9, 8, 1}, all active: the target starts at 3, finds no active 3 or 2, falls to 1 and
  // renumbers that sector 3. The next target, 2, finds nothing at or below it, so the work ends
  // with {9, 8, 3}. The row of zeros shows that the target never falls as far as 0. Identifiers
  // above the target are passed over and stay.
  const Case cases[] = {
      {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {1, 2, 3, 4}},
      {{{1, 1}, {2, 0}, {3, 1}, {4, 1}}, {2, 2, 3, 4}},
      {{{4, 1}, {3, 1}, {2, 1}, {1, 1}}, {4, 3, 2, 1}},
      {{{5, 1}, {1, 1}}, {5, 2}},   // the pass for 2 lowers its target to 1 and renumbers that one
      {{{1, 0}, {7, 1}}, {1, 7}},   // one active sector: nothing to order
      // No active sector at or below the running target: the renumbering stops, ids stay.
      {{{1, 0}, {2, 0}, {3, 1}, {4, 1}}, {1, 2, 3, 4}},
      {{{9, 1}, {8, 1}, {1, 1}}, {9, 8, 3}},
      {{{0, 1}, {0, 1}}, {0, 0}},
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
    SetSectors(document, c.sectors);
    hxtiff::conversion::ConvertTo0x01030002(On(document, E_HXTIFF_FILE_TYPE_ECT));
    EXPECT_EQ(SectorIds(document), c.expected) << ::testing::PrintToString(c.expected);
  }
}

// The renumbering that finds no match ends, and the rest of the file still converts.
TEST_F(Conversion, AFileWhoseActiveSectorsNeverMatchStillOpens) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  // Both active sectors lie above the two inactive ones, so the search for an active 2 or 1 runs
  // out. The step must give up at that point; a search that went on lowering its target would
  // never let the file open.
  SetSectors(document, {{1, 0}, {2, 0}, {3, 1}, {4, 1}});
  WriteOld(0x40, E_HXTIFF_FILE_TYPE_ECT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(SectorIds(converted), (std::vector<ULONG>{1, 2, 3, 4}));
}

// ---- 0x01040002 ----

IUTPackagePtr Package(IHXTIFF50* root) {
  IUTPackage* package = nullptr;
  // EXPECT is used because ASSERT needs a function that returns void. On failure the result is a
  // null pointer, so callers check it with ASSERT_TRUE before they use it.
  EXPECT_EQ(root->GetUTPackagePointer(&package), S_OK);
  // The `false` stops the smart pointer from adding a reference: the getter has already handed one
  // over, and the pointer takes that one and releases it. With `true` the package would be leaked
  // on each call.
  return IUTPackagePtr(package, false);
}

TEST_F(Conversion, A0x01030002FileLosesItsDroppedLayout) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(Package(document));
  ASSERT_EQ(Package(document)->SetCurrentLayout(eLayoutID_C_S_Scan_NoLongerUsed), S_OK);
  WriteOld(0x01030002, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(Package(converted)->GetCurrentLayoutValue(), eLayoutID_A_Scan);
}

TEST_F(Conversion, OnlyTheDroppedLayoutsBecomeTheAScanLayout) {
  // Running through the whole range of layouts catches a layout that is dropped by mistake as well
  // as one that is missed.
  for (int layout = eLayoutID_A_Scan; layout <= eLayoutID_Multiple_A_S_C_Scan; ++layout) {
    // The list names the dropped layouts one by one because the suffix is no guide:
    // eLayoutID_A_B_C_D_Scan is dropped although its name does not say so.
    const bool dropped = layout == eLayoutID_A_B_C_D_Scan || layout == eLayoutID_B_S_Scan_NoLongerUsed ||
                         layout == eLayoutID_C_S_Scan_NoLongerUsed || layout == eLayoutID_Video_NoLongerUsed;
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    IUTPackagePtr package = Package(document);
    ASSERT_TRUE(package);
    ASSERT_EQ(package->SetCurrentLayout(static_cast<eLayoutID>(layout)), S_OK);
    hxtiff::conversion::ConvertTo0x01040002(On(document));
    EXPECT_EQ(package->GetCurrentLayoutValue(), dropped ? eLayoutID_A_Scan : layout) << layout;
  }
}

// ---- 0x01040005 ----

TEST_F(Conversion, A0x01040002FileKeepsItsOldReadingIdentifiersInTheReadings) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(Package(document));
  WriteOld(0x01040002, E_HXTIFF_FILE_TYPE_UT, document, [](IHXTIFF50* saved) {
    IUTPackagePtr package = Package(saved);
    // The four readings are created here, before the conversion, and the test then expects the
    // identifiers in them by position: the first identifier in reading 0, the fourth in reading 3.
    IReadingsListPtr list = package->AddReadingsList_UseOnlyToConvertValue();
    for (int k = 0; k < 4; ++k) list->AddReadingValue();
    ASSERT_EQ(package->SetReading1ID_UseOnlyToConvert(11), S_OK);
    ASSERT_EQ(package->SetReading2ID_UseOnlyToConvert(7), S_OK);
    ASSERT_EQ(package->SetReading3ID_UseOnlyToConvert(66), S_OK);
    ASSERT_EQ(package->SetReading4ID_UseOnlyToConvert(40), S_OK);
  });
  // Up to this version only: later versions turn the identifiers into readings of their own.
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT, 0x01040005);
  ASSERT_TRUE(converted);
  IReadingsListPtr list = Package(converted)->GetReadingsList_UseOnlyToConvertValue(0);
  // The identifiers are distinct and not in rising order, so a swap or a sort would show.
  const ULONG expected[] = {11, 7, 66, 40};
  for (ULONG k = 0; k < 4; ++k) EXPECT_EQ(list->GetReadingValue(k)->GetID_UseOnlyToConvertValue(), expected[k]) << k;
}

TEST_F(Conversion, IndicationsKeepTheirOldReadingsInTheirReadings) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IUTPackagePtr package = Package(document);
  ASSERT_TRUE(package);
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  for (int d = 0; d < 2; ++d) {
    // The loop below tops the readings up to four whatever a new indication starts with, because
    // the checks address readings 0 to 3.
    IDefectUTPtr indication = table->AddDefectUTValue();
    while (indication->GetReadingQtyValue() < 4) indication->AddReadingValue();
    // The first identifier and the first value depend on `d`, so the two indications differ and a
    // step that mixed them up would fail.
    ASSERT_EQ(indication->SetReading1ID_UseOnlyToConvert(1 + d), S_OK);
    ASSERT_EQ(indication->SetReading2ID_UseOnlyToConvert(12), S_OK);
    ASSERT_EQ(indication->SetReading3ID_UseOnlyToConvert(30), S_OK);
    ASSERT_EQ(indication->SetReading4ID_UseOnlyToConvert(67), S_OK);
    ASSERT_EQ(indication->SetReading1Value_UseOnlyToConvert(1.5 + d), S_OK);
    ASSERT_EQ(indication->SetReading2Value_UseOnlyToConvert(-2.0), S_OK);
    ASSERT_EQ(indication->SetReading3Value_UseOnlyToConvert(0.25), S_OK);
    ASSERT_EQ(indication->SetReading4Value_UseOnlyToConvert(1e-3), S_OK);
  }
  hxtiff::conversion::ConvertTo0x01040005(On(document));
  for (ULONG d = 0; d < 2; ++d) {
    // The step worked on this same document, so the table fetched before the conversion shows the
    // result and need not be fetched again.
    IDefectUTPtr indication = table->GetDefectUTValue(d);
    const ULONG ids[] = {1 + d, 12, 30, 67};
    const double values[] = {1.5 + d, -2.0, 0.25, 1e-3};
    for (ULONG k = 0; k < 4; ++k) {
      EXPECT_EQ(indication->GetReadingValue(k)->GetID_UseOnlyToConvertValue(), ids[k]) << d << " " << k;
      EXPECT_DOUBLE_EQ(indication->GetReadingValue(k)->GetValueValue(), values[k]) << d << " " << k;
    }
  }
}

// ---- 0x01040006 ----

TEST_F(Conversion, A0x01040005FileGetsFixedPointQuantitiesForAutomaticOnes) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 2, 2, VqdUTContext_TYPE_UT);
  // Automatic contexts sit in both groups, at (0, 0) and (1, 1), so the step has to visit more
  // than the first context of the first group.
  ASSERT_EQ(Ascan(document, 0, 0)->SetPointQtyMode(ePointQtyModeAuto), S_OK);
  // A stored quantity does not survive automatic mode: the 100 set here becomes 320, together with
  // the mode.
  ASSERT_EQ(Ascan(document, 0, 0)->SetPointQty(100), S_OK);
  ASSERT_EQ(Ascan(document, 1, 1)->SetPointQtyMode(ePointQtyModeAuto), S_OK);
  ASSERT_EQ(Ascan(document, 0, 1)->SetPointQtyMode(ePointQtyMode640), S_OK);
  ASSERT_EQ(Ascan(document, 0, 1)->SetPointQty(640), S_OK);
  WriteOld(0x01040005, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  for (auto [g, c] : {std::pair<ULONG, ULONG>{0, 0}, {1, 1}}) {
    EXPECT_EQ(Ascan(converted, g, c)->GetPointQtyModeValue(), ePointQtyMode320);
    EXPECT_EQ(Ascan(converted, g, c)->GetPointQtyValue(), 320u);
  }
  // A context with a fixed mode is the counterexample: neither its mode nor its 640 points may
  // change.
  EXPECT_EQ(Ascan(converted, 0, 1)->GetPointQtyModeValue(), ePointQtyMode640);
  EXPECT_EQ(Ascan(converted, 0, 1)->GetPointQtyValue(), 640u);
}

// ---- 0x01040007 ----

TEST_F(Conversion, A0x01040006FileGetsItsLastElementModelAndScaleFactor) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  // Eleven contexts give ten steps between focal laws. The first aperture ends at element 1 + 16 -
  // 1 = 16, and ten steps of 1.5 elements add 15, hence the 31 expected below.
  Shape(document, 1, 11, VqdUTContext_TYPE_PA);
  ICalculatorPtr calculator = Group(document)->GetCalculatorGroupValue();
  ASSERT_EQ(calculator->SetFirstUsedElement(1), S_OK);
  ASSERT_EQ(calculator->SetUsedElementQty(16), S_OK);
  ASSERT_EQ(calculator->SetUsedElementResolution(1.5), S_OK);
  ASSERT_EQ(document->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(u"TSVR-M-PA32128")), S_OK);
  ASSERT_EQ(Ascan(document, 0, 4)->SetRange(1e-5), S_OK);
  ASSERT_EQ(Ascan(document, 0, 4)->SetPointQty(500), S_OK);
  ASSERT_EQ(Context(document, 0, 4)->SetScaleFactor(3), S_OK);
  WriteOld(0x01040006, E_HXTIFF_FILE_TYPE_UT, document, [](IHXTIFF50* saved) {
    ASSERT_EQ(Group(saved)->SetScanType_UseOnlyToConvert(E_UT_SCAN_TYPE_LINEAR_ANGLE), S_OK);
  });
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(Group(converted)->GetCalculatorGroupValue()->GetLastUsedElementValue(), 31u);
  EXPECT_EQ(converted->GetGeneralInformationGroupValue()->GetDeviceModelIDValue(), eDeviceModelID_PA32128);
  // A range of 1e-5 s is 10 000 ns, which 500 points divide into 20 ns each. The factor counts
  // units of 10 ns, so the stored 3 becomes 2.
  EXPECT_EQ(Context(converted, 0, 4)->GetScaleFactorValue(), 2);
}

TEST_F(Conversion, LastUsedElementFollowsTheOldScanType) {
  struct Case {
    E_UT_SCAN_TYPE_UseOnlyToConvert scan;
    ULONG contexts, first, quantity;
    double resolution;
    ULONG last;
    double resolutionAfter;
  };
  // Sectorial, depth and custom scans keep one aperture, so the last element is first + quantity -
  // 1 (5 + 8 - 1 = 12) and the resolution is reset to 1. Linear scans add m = contexts - 1 steps
  // of the resolution: 16 + 9 * 1.5 = 29.5 gives 29 in the odd case, while 16 + 9 * 2 = 34 is
  // already whole.
  const Case cases[] = {
      {E_UT_SCAN_TYPE_SECTORIAL, 11, 1, 16, 1.5, 16, 1.0},
      {E_UT_SCAN_TYPE_DEPTH, 3, 5, 8, 2.0, 12, 1.0},
      {E_UT_SCAN_TYPE_CUSTOM, 1, 3, 4, 0.5, 6, 1.0},
      {E_UT_SCAN_TYPE_LINEAR_ANGLE, 11, 1, 16, 1.5, 31, 1.5},  // m = 10, even
      {E_UT_SCAN_TYPE_LINEAR_0, 10, 1, 16, 1.5, 29, 1.5},      // m = 9, odd, first decimal 5
      {E_UT_SCAN_TYPE_LINEAR_0, 10, 1, 16, 2.0, 34, 2.0},      // odd, first decimal 0: no correction
      {E_UT_SCAN_TYPE_LINEAR_ANGLE, 1, 4, 16, 1.5, 19, 1.5},   // one law: the aperture alone
      {E_UT_SCAN_TYPE_QTY, 11, 1, 16, 1.5, 77, 1.5},           // not a scan type: untouched
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    Shape(document, 1, c.contexts, VqdUTContext_TYPE_PA);
    IGroupUTPtr group = Group(document);
    ICalculatorPtr calculator = group->GetCalculatorGroupValue();
    ASSERT_EQ(group->SetScanType_UseOnlyToConvert(c.scan), S_OK);
    ASSERT_EQ(calculator->SetFirstUsedElement(c.first), S_OK);
    ASSERT_EQ(calculator->SetUsedElementQty(c.quantity), S_OK);
    ASSERT_EQ(calculator->SetUsedElementResolution(c.resolution), S_OK);
    // 77 is no result of the formula in these rows, so finding it again in the last row proves
    // that nothing was written.
    ASSERT_EQ(calculator->SetLastUsedElement(77), S_OK);
    hxtiff::conversion::ConvertTo0x01040007(On(document));
    EXPECT_EQ(calculator->GetLastUsedElementValue(), c.last) << c.scan << " " << c.contexts;
    EXPECT_DOUBLE_EQ(calculator->GetUsedElementResolutionValue(), c.resolutionAfter) << c.scan;
  }
}

// An element resolution that is no number ends the conversion with an error; one too large for
// an element number gives the largest.
TEST_F(Conversion, AnOddElementResolutionIsRefusedOrBounded) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 1, 3, VqdUTContext_TYPE_PA);
  IGroupUTPtr group = Group(document);
  ICalculatorPtr calculator = group->GetCalculatorGroupValue();
  ASSERT_EQ(group->SetScanType_UseOnlyToConvert(E_UT_SCAN_TYPE_LINEAR_0), S_OK);
  ASSERT_EQ(calculator->SetUsedElementResolution(std::nan("")), S_OK);
  // The conversion reports bad input by throwing. ADD_FAILURE does not end the test, so the second
  // half below runs even if no exception came.
  try {
    hxtiff::conversion::ConvertTo0x01040007(On(document));
    ADD_FAILURE() << "converted";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_INVALIDARG);
  }
  // The same document is converted again after the refused attempt. Two steps of 1e300 elements
  // cannot fit 32 bits, so the result is held at the largest ULONG instead of being cast from a
  // value out of range.
  ASSERT_EQ(calculator->SetUsedElementResolution(1e300), S_OK);
  hxtiff::conversion::ConvertTo0x01040007(On(document));
  EXPECT_EQ(calculator->GetLastUsedElementValue(), 0xFFFFFFFFu);
}

TEST_F(Conversion, ModelIdentifiersComeFromTheModelNameAndTheFirstContext) {
  struct Case {
    const char16_t* name;
    VqdUTContext_enumType type;
    eDeviceModelID id;
  };
  // The name of a conventional module decides by itself: TSVR-M-UT-4C gives UT_4C even with a
  // phased-array context. Otherwise the type of the context comes first: a conventional one gives
  // PIGGY_revC even under the name TSVR-M-PA32128, and a phased-array one is looked up by name,
  // with UNKNOWN when nothing matches.
  const Case cases[] = {
      {u"TSVR-M-UT-2C", VqdUTContext_TYPE_UT, eDeviceModelID_UT_2C},
      {u"TSVR-M-UT-4C", VqdUTContext_TYPE_PA, eDeviceModelID_UT_4C},
      {u"tsvr-m-ut-8c", VqdUTContext_TYPE_UT, eDeviceModelID_UT_8C},
      {u"TSVR-M-PA32128", VqdUTContext_TYPE_UT, eDeviceModelID_PIGGY_revC},
      {u"Other", VqdUTContext_TYPE_UT, eDeviceModelID_PIGGY_revC},
      {u"TSVR-M-PA16128", VqdUTContext_TYPE_PA, eDeviceModelID_PA16128_revC},
      {u"TSVR-M-PA16128PR", VqdUTContext_TYPE_PA, eDeviceModelID_PA16128PR},
      {u"TSVR-M-PA1616", VqdUTContext_TYPE_PA, eDeviceModelID_PA1616},
      {u"TSVR-M-PA1616PR", VqdUTContext_TYPE_PA, eDeviceModelID_PA1616PR},
      {u"TSVR-M-PA1616M", VqdUTContext_TYPE_PA, eDeviceModelID_PA1616_M},
      {u"TSVR-M-PA1664M", VqdUTContext_TYPE_PA, eDeviceModelID_PA1664_M},
      {u"TSVR-M-PA1664PRM", VqdUTContext_TYPE_PA, eDeviceModelID_PA1664PR_M},
      {u"TSVR-M-PA32128", VqdUTContext_TYPE_PA, eDeviceModelID_PA32128},
      {u"Tsvr-M-Pa32128pr", VqdUTContext_TYPE_PA, eDeviceModelID_PA32128PR},
      {u"TSVR-M-PA3232", VqdUTContext_TYPE_PA, eDeviceModelID_PA3232},
      {u"TSVR-M-PA3232 ", VqdUTContext_TYPE_PA, eDeviceModelID_UNKNOWN},  // compared whole
      {u"", VqdUTContext_TYPE_PA, eDeviceModelID_UNKNOWN},
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    Shape(document, 1, 1, c.type);
    IGeneralInformationPtr information = document->GetGeneralInformationGroupValue();
    ASSERT_EQ(information->SetDeviceModelName(_bstr_t(c.name)), S_OK);
    // This identifier is expected in no row, so a step that left the member alone would fail each
    // of them, the UNKNOWN rows included.
    ASSERT_EQ(information->SetDeviceModelID(eDeviceModelID_WQ_UT_8C), S_OK);
    hxtiff::conversion::ConvertTo0x01040007(On(document));
    EXPECT_EQ(information->GetDeviceModelIDValue(), c.id) << platform::ToUtf8(c.name) << " " << c.type;
  }
}

TEST_F(Conversion, ScaleFactorFitsTheRangeToThePoints) {
  struct Case {
    double range;
    ULONG points;
    USHORT factor, expected;
  };
  // The factor is range / (points * 10 ns), rounded and held between 1 and 65535. For 1.6e-5 s and
  // 320 points that is 16 000 / 3 200 = 5; for 1 s and one point it would be 100 000 000, far
  // beyond a USHORT. Zero points would mean a division by zero, so that row must keep its 9.
  const Case cases[] = {
      {1e-5, 500, 2, 2},        // 10 000 ns either way
      {1e-5, 500, 3, 2},
      {1e-5, 320, 1, 3},        // 3.125 rounds down
      {1.6e-5, 320, 1, 5},      // 5.0
      {1e-9, 320, 7, 1},        // rounds to 0: the smallest factor
      {1.0, 1, 1, 65535},       // beyond 16 bits: the largest factor
      {1e-5, 0, 9, 9},          // no points: left as it is
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    ASSERT_EQ(Ascan(document)->SetRange(c.range), S_OK);
    ASSERT_EQ(Ascan(document)->SetPointQty(c.points), S_OK);
    ASSERT_EQ(Context(document)->SetScaleFactor(c.factor), S_OK);
    hxtiff::conversion::ConvertTo0x01040007(On(document));
    EXPECT_EQ(Context(document)->GetScaleFactorValue(), c.expected) << c.range << " " << c.points << " " << c.factor;
  }
}

// A context without points has no sampling to fit: the file opens with its factor.
TEST_F(Conversion, AFileWithAContextWithoutPointsStillOpens) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 1, 2, VqdUTContext_TYPE_UT);
  ASSERT_EQ(Ascan(document, 0, 0)->SetPointQty(0), S_OK);
  ASSERT_EQ(Context(document, 0, 0)->SetScaleFactor(4), S_OK);
  ASSERT_EQ(Ascan(document, 0, 1)->SetRange(1e-5), S_OK);
  ASSERT_EQ(Ascan(document, 0, 1)->SetPointQty(500), S_OK);
  // The second context follows the one without points and still has to go from 3 to 2, which shows
  // that the step passes over a context and does not stop there.
  ASSERT_EQ(Context(document, 0, 1)->SetScaleFactor(3), S_OK);
  WriteOld(0x01040006, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(Context(converted, 0, 0)->GetScaleFactorValue(), 4);
  EXPECT_EQ(Context(converted, 0, 1)->GetScaleFactorValue(), 2);
}

// ---- 0x01040009 ----

TEST_F(Conversion, A0x01040007DataFileGetsItsRawDataOffsetInTheDataGroup) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  WriteOld(0x01040007, E_HXTIFF_FILE_TYPE_UT, document, [](IHXTIFF50* saved) {
    IDataInformationPtr information = saved->GetDataGroupValue()->AddDataInformationValue();
    // The offset is stored in a data information entry, which the test adds on the saved tree;
    // after conversion the same number must be found in the data group itself.
    ASSERT_EQ(information->SetRawData(0x1234), S_OK);
  });
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->GetDataGroupValue()->GetCScanPrimaryDataValue(), 0x1234u);
}

TEST_F(Conversion, AnEddyCurrentDataFileTakesItsOwnAScanOffset) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  // Two different offsets are stored, 0x40 here and 0x1234 in the data information below. The
  // result must be 0x40, so an eddy-current file takes the data group's A-scan offset and not the
  // raw data offset.
  ASSERT_EQ(document->GetDataGroupValue()->SetAScanPrimaryData(0x40), S_OK);
  WriteOld(0x01040007, E_HXTIFF_FILE_TYPE_ECT, document, [](IHXTIFF50* saved) {
    IDataInformationPtr information = saved->GetDataGroupValue()->AddDataInformationValue();
    ASSERT_EQ(information->SetRawData(0x1234), S_OK);
  });
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->GetDataGroupValue()->GetECTPrimaryDataValue(), 0x40u);
}

TEST_F(Conversion, AFileWithoutDataInformationKeepsItsOffsets) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  // With no data information there is no old offset to carry over, and the 0x77 already in the
  // data group must not be overwritten.
  ASSERT_EQ(document->GetDataGroupValue()->SetCScanPrimaryData(0x77), S_OK);
  WriteOld(0x01040007, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->GetDataGroupValue()->GetCScanPrimaryDataValue(), 0x77u);
}

// ---- 0x01040011 ----


TEST_F(Conversion, A0x01040009FileFitsItsDepthLimitsToThePart) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 2, 1, VqdUTContext_TYPE_UT);
  ASSERT_TRUE(Package(document));
  ASSERT_EQ(document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->SetZ2(20.0), S_OK);
  ASSERT_EQ(Package(document)->SetDepthMinThickness(30.0), S_OK);
  ASSERT_EQ(Package(document)->SetDepthMaxThickness(50.0), S_OK);
  WriteOld(0x01040009, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  // The part is 20 thick. The minimum of 30 lies beyond it and moves to 20 - 1 = 19, and the
  // maximum of 50 moves to 20, so the minimum stays below the maximum.
  EXPECT_DOUBLE_EQ(Package(converted)->GetDepthMinThicknessValue(), 19.0);
  EXPECT_DOUBLE_EQ(Package(converted)->GetDepthMaxThicknessValue(), 20.0);
  for (ULONG g = 0; g < 2; ++g) {
    // The limits belong to the package, but each group has a palette of its own, so both groups
    // are checked for the corrected values.
    IInfoPalettePtr palette = Group(converted, g)->GetGroupBaseGroupValue()->GetInfoPaletteValue(1);
    EXPECT_DOUBLE_EQ(palette->GetPaletteStartValue(), 19.0) << g;
    EXPECT_DOUBLE_EQ(palette->GetPaletteEndValue(), 20.0) << g;
  }
}

TEST_F(Conversion, DepthLimitsBeyondThePartComeBackToIt) {
  struct Case {
    double thickness, minimum, maximum;
    double minimumAfter, maximumAfter;
  };
  // In the 0.5 row, thickness - 1 would be -0.5, so the minimum is held at 0. In the third row
  // both limits equal the thickness: the minimum has to move, because it may not reach the
  // thickness, while the maximum may.
  const Case cases[] = {
      {20.0, 30.0, 50.0, 19.0, 20.0},
      {0.5, 30.0, 50.0, 0.0, 0.5},
      {20.0, 20.0, 20.0, 19.0, 20.0},   // the minimum at the thickness moves, the maximum stays
      {20.0, 5.0, 15.0, 5.0, 15.0},     // inside the part: untouched
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    IUTPackagePtr package = Package(document);
    ASSERT_TRUE(package);
    IInfoPalettePtr palette = Group(document)->GetGroupBaseGroupValue()->GetInfoPaletteValue(1);
    // -7 is no possible limit in these cases, so it marks a palette end that the step did not
    // write.
    ASSERT_EQ(palette->SetPaletteStart(-7.0), S_OK);
    ASSERT_EQ(palette->SetPaletteEnd(-7.0), S_OK);
    ASSERT_EQ(document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->SetZ2(c.thickness),
              S_OK);
    ASSERT_EQ(package->SetDepthMinThickness(c.minimum), S_OK);
    ASSERT_EQ(package->SetDepthMaxThickness(c.maximum), S_OK);
    hxtiff::conversion::ConvertTo0x01040011(On(document));
    EXPECT_DOUBLE_EQ(package->GetDepthMinThicknessValue(), c.minimumAfter) << c.thickness << " " << c.minimum;
    EXPECT_DOUBLE_EQ(package->GetDepthMaxThicknessValue(), c.maximumAfter) << c.thickness << " " << c.maximum;
    // Each palette end is rewritten only along with its own limit. The comparisons differ on
    // purpose of the rule: >= for the minimum and > for the maximum, so in the 20, 20, 20 row the
    // start becomes 19 and the end stays -7.
    EXPECT_DOUBLE_EQ(palette->GetPaletteStartValue(), c.minimum >= c.thickness ? c.minimumAfter : -7.0);
    EXPECT_DOUBLE_EQ(palette->GetPaletteEndValue(), c.maximum > c.thickness ? c.maximumAfter : -7.0);
  }
}

TEST_F(Conversion, PulseWidthsGetTheirFloor) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 3, 1, VqdUTContext_TYPE_UT);
  // The three widths lie below, at and above the floor of 3e-8; only the first may change.
  ASSERT_EQ(Context(document, 0)->SetPulseWidth(2e-8), S_OK);
  ASSERT_EQ(Context(document, 1)->SetPulseWidth(3e-8), S_OK);
  ASSERT_EQ(Context(document, 2)->SetPulseWidth(1e-7), S_OK);
  WriteOld(0x01040009, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  // The widths were set on the contexts but are read from the groups, where they are found after
  // the full conversion. The next test runs the single step and still reads them from the
  // contexts.
  EXPECT_DOUBLE_EQ(Group(converted, 0)->GetPulseWidthValue(), 3e-8);
  EXPECT_DOUBLE_EQ(Group(converted, 1)->GetPulseWidthValue(), 3e-8);
  EXPECT_DOUBLE_EQ(Group(converted, 2)->GetPulseWidthValue(), 1e-7);
}

TEST_F(Conversion, APhasedArrayGroupTakesItsEmitterWidthOrThePreviousGroupsWidth) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 3, 1, VqdUTContext_TYPE_PA);
  // Each group has another kind of first context: conventional with a width of its own, phased
  // array with an emitter width, and one that is neither. The last has no source of its own and
  // depends on the group before it, so the order of the groups matters.
  ASSERT_EQ(Context(document, 0)->SetType(VqdUTContext_TYPE_UT), S_OK);
  ASSERT_EQ(Context(document, 0)->SetPulseWidth(5e-8), S_OK);
  ASSERT_EQ(Beam(document, 1)->SetElementQuantity(2), S_OK);
  ASSERT_EQ(Beam(document, 1)->SetEmitterWidth(0, 1e-8), S_OK);
  ASSERT_EQ(Context(document, 2)->SetType(VqdUTContext_QTY), S_OK);
  hxtiff::conversion::ConvertTo0x01040011(On(document));
  EXPECT_DOUBLE_EQ(Context(document, 0)->GetPulseWidthValue(), 5e-8);
  EXPECT_DOUBLE_EQ(Context(document, 1)->GetPulseWidthValue(), 3e-8);  // 10 ns, raised to the floor
  // The value passed on is the one after the floor was applied, 3e-8, not the raw 1e-8 of the
  // emitter nor the 5e-8 of the first group.
  EXPECT_DOUBLE_EQ(Context(document, 2)->GetPulseWidthValue(), 3e-8);  // neither type: the previous group's
}

// ---- 0x01040012 ----

TEST_F(Conversion, A0x01040011PhasedArrayFileLosesItsGroupLinks) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 2, 1, VqdUTContext_TYPE_PA);
  // Both groups carry a link, each of a different kind, so the test shows that the step clears
  // more than the first group's.
  ASSERT_EQ(Group(document, 0)->SetGroupLink(eGroupLinkFirstInMultiGroup), S_OK);
  ASSERT_EQ(Group(document, 1)->SetGroupLink(eGroupLinkMultiGain), S_OK);
  WriteOld(0x01040011, E_HXTIFF_FILE_TYPE_UT, document);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(Group(converted, 0)->GetGroupLinkValue(), eGroupLinkOff);
  EXPECT_EQ(Group(converted, 1)->GetGroupLinkValue(), eGroupLinkOff);
}

TEST_F(Conversion, AConventionalFileKeepsItsGroupLinks) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  Shape(document, 2, 1, VqdUTContext_TYPE_UT);
  // The second group is made a phased array while the first stays conventional. The links must
  // remain, so a phased-array context further on is not enough to clear them.
  ASSERT_EQ(Context(document, 1)->SetType(VqdUTContext_TYPE_PA), S_OK);
  ASSERT_EQ(Group(document, 0)->SetGroupLink(eGroupLinkFirstInMultiGroup), S_OK);
  ASSERT_EQ(Group(document, 1)->SetGroupLink(eGroupLinkMultiGain), S_OK);
  hxtiff::conversion::ConvertTo0x01040012(On(document));
  EXPECT_EQ(Group(document, 0)->GetGroupLinkValue(), eGroupLinkFirstInMultiGroup);
  EXPECT_EQ(Group(document, 1)->GetGroupLinkValue(), eGroupLinkMultiGain);
}

}  // namespace
