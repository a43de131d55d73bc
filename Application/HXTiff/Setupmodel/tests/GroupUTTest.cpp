// The channel group: its settings with their tags, types and defaults, the exact file of the group
// alone, its default children, the settings it reads and writes through its children, and a
// whole default group saved, reopened and copied back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/GroupUTContexts.h"
#include "CoGroupUT.h"

namespace {

using leafclass_test::Property;
using leafclass_test::Row;
using leafclass_test::SetupClass;
using objecttree_test::kHostPath;
using objecttree_test::kPath;

// Checks the channel group in memory, in a file being saved and in a file opened again. One table
// joins the setters and getters with their tags, types, defaults and samples; Fill, Expect and the
// byte-exact file test all work from it. The fixture makes groups with their default children,
// with values alone, or in a new file, and Transfert carries settings and children between them.
// Groups are released before their file is closed, and FreshFile supplies a new file object for a
// second save. Other tests cover values derived from several settings or kept in the wedges and
// contexts.
#define GROUP_ROW(Name, Tag, Type, Default, Sample) \
  Row<&IGroupUT::Set##Name, &IGroupUT::Get##Name>(#Name, Tag, hxt_TYPE_##Type, Default, Sample)

// Defaults and samples pass through doubles whatever the item's type; a double holds a 32-bit
// number exactly, such as the 4294967295 of FilterCutOffHigh. A sample has to differ from its
// default, because one test expects a notice for each row when the samples replace the defaults.
const SetupClass& GroupUTClass() {
  // The two sizes at the end are those of the group without children. The 14 DOUBLE rows keep 8
  // bytes each outside their items, 112 in all, while the smaller types fit inside. The 46 rows
  // and the name make 47 items of 16 bytes, 752. A new row raises the second number, and a new
  // DOUBLE row the first as well.
  static const SetupClass c{
      "GroupUT",
      &CLSID_GroupUT,
      &hxtiff::OperationsOf<IGroupUT>(),
      GroupUT_GROUP,
      u"GroupUT_GROUP",
      {
          GROUP_ROW(InterfaceScanOffset, 0x3EE2, DOUBLE, 0.0, 0.0125),
          GROUP_ROW(InterfaceIndexOffset, 0x3FE2, DOUBLE, 0.0, -0.003),
          GROUP_ROW(InterfaceSkewAngle, 0x40E2, DOUBLE, 90.0, 270.0),
          GROUP_ROW(WaveType, 0x42E2, ULONG, WAVE_TYPE_L, WAVE_TYPE_USER_DEFINED),
          GROUP_ROW(MaterialVelocity, 0x43E2, DOUBLE, 0.0, 5920.0),
          GROUP_ROW(ScanType_UseOnlyToConvert, 0x44E2, ULONG, E_UT_SCAN_TYPE_SECTORIAL, E_UT_SCAN_TYPE_LINEAR_0),
          GROUP_ROW(ProbeCenterSeparation, 0x45E2, DOUBLE, 0.05, 0.075),
          GROUP_ROW(IsAPI_DL_CodeCalibrated, 0x5AE2, ULONG, 0, 1),
          GROUP_ROW(API_DL_Factor_K, 0x5BE2, DOUBLE, 0.0, 1.5),
          GROUP_ROW(FirstContext, 0x49E2, USHORT, 0, 7),
          GROUP_ROW(LastContext, 0x4AE2, USHORT, 0, 65535),
          GROUP_ROW(CurrentContext, 0x4CE2, USHORT, 0, 3),
          GROUP_ROW(IsAScansResynchronized, 0x57E2, ULONG, 0, 1),
          GROUP_ROW(Gain, 0x4FE2, DOUBLE, 20.0, 42.5),
          GROUP_ROW(ProbeMode, 0x4EE2, ULONG, VqdUTReceiver_MODE_PE, VqdUTReceiver_MODE_TOFD),
          GROUP_ROW(TcgCalibrationAmplitude, 0x50E2, DOUBLE, 80.0, 50.0),
          GROUP_ROW(SizingCurveManualEditionAvailable, 0x6CE2, ULONG, 1, 0),
          GROUP_ROW(ReferenceGainActive, 0x51E2, ULONG, 0, 1),
          GROUP_ROW(ReferenceGain, 0x52E2, DOUBLE, 0.0, 12.0),
          GROUP_ROW(IsPulseWidthAutoEnable, 0x54E2, ULONG, 1, 0),
          GROUP_ROW(DataCompressionType, 0x55E2, ULONG, eDataCompressionTypeLast,
                    eDataCompressionTypeMinimumThickness),
          GROUP_ROW(ThicknessIndex_UseOnlyToConvert, 0x56E2, ULONG, eThicknessMode_A_Peak_UseOnlyToConvert,
                    eThicknessMode_I_Peak_UseOnlyToConvert),
          GROUP_ROW(ThicknessGate1, 0x6EE2, ULONG, eGate_A, eGate_Invalid),
          GROUP_ROW(ThicknessGate2, 0x6FE2, ULONG, eGate_A, eGate_B),
          GROUP_ROW(SoundPath, 0x58E2, ULONG, eTrueDepth, eFullPath),
          GROUP_ROW(GroupLink, 0x59E2, ULONG, eGroupLinkOff, eGroupLinkFirstInMultiGroup),
          GROUP_ROW(Voltage, 0x5CE2, DOUBLE, 0.0, 100.0),
          GROUP_ROW(IsSensitivityCalibrated, 0x5DE2, ULONG, 0, 1),
          GROUP_ROW(IsVelocityCalibrated, 0x5EE2, ULONG, 0, 1),
          GROUP_ROW(IsWedgeDelayCalibrated, 0x5FE2, ULONG, 0, 1),
          GROUP_ROW(IsAscanSynchronizationActive_OBSOLETE, 0x64E2, ULONG, 0, 1),
          GROUP_ROW(PAVoltage_UseOnlyToConvert, 0x53E2, UCHAR, 1, 200),
          GROUP_ROW(UTVoltage_UseOnlyToConvert, 0x4DE2, UCHAR, 1, 7),
          GROUP_ROW(ProbeSkewAngle_UseOnlyToConvert, 0x41E2, DOUBLE, 0.0, 180.0),
          GROUP_ROW(FilterType, 0x60E2, ULONG, 0, 4),
          GROUP_ROW(FilterCutOffLow, 0x61E2, ULONG, 0, 500000),
          GROUP_ROW(FilterCutOffHigh, 0x62E2, ULONG, 0, 4294967295.0),
          GROUP_ROW(AWSD_WeldType, 0x63E2, ULONG, eAWSD_WeldTypeCompressive, eAWSD_WeldTypeTensile),
          GROUP_ROW(ApplyGateParametersByContext, 0x65E2, ULONG, 0, 1),
          GROUP_ROW(LawConfiguration, 0x66E2, ULONG, eLawConfiguration_Sectorial, eLawConfiguration_Custom),
          GROUP_ROW(GroupMode, 0x67E2, ULONG, eGroupMode_ConventionalUltrasound, eGroupMode_PhasedArray),
          GROUP_ROW(AScanSynchronisation, 0x68E2, ULONG, eAScanSynchronisation_Pulse,
                    eAScanSynchronisation_IPosition),
          GROUP_ROW(BackwallEchoAttenuationState, 0x69E2, ULONG, 0, 1),
          GROUP_ROW(BackwallEchoAttenuationDB, 0x6AE2, DOUBLE, 0.0, 6.0),
          GROUP_ROW(BackwallEchoAttenuationFromAOffset, 0x6BE2, DOUBLE, 0.0, 0.002),
          GROUP_ROW(LinearSizingCurveDelay, 0x6DE2, DOUBLE, 0.0, 2.5e-6),
      },
      14 * 8,
      47 * 16};
  return c;
}

#undef GROUP_ROW

class GroupUTs : public objecttree_test::ObjectTree {
 protected:
  // Make also builds the default tree, with 2 probes, 2 wedges and 1 context among others, so
  // sizes and notices taken from this group include its children's.
  IGroupUTPtr NewGroup() { return Make<IGroupUTPtr>(CLSID_GroupUT, u"GroupUT_GROUP"); }
  // A memory group with its values and no children.
  IGroupUTPtr LoneGroup() {
    // Bare leaves the group without children, and InitWithFileOrDefault then sets just its own
    // values. Tests that count items, wedges or contexts need to start from none.
    IGroupUTPtr group = Bare<IGroupUTPtr>(CLSID_GroupUT, u"GroupUT_GROUP");
    EXPECT_EQ(group->InitWithFileOrDefault(), S_OK);
    return group;
  }
  // A save-mode group of a new file, with or without its default children.
  IGroupUTPtr FileGroup(bool withDefaults) {
    // Each call starts a new file at kPath. Nothing here writes the settings, so they stay absent
    // from the file until a setter or a copy puts them there.
    const HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), GroupUT_GROUP, u"GroupUT_GROUP");
    return withDefaults ? Make<IGroupUTPtr>(CLSID_GroupUT, u"GroupUT_GROUP", E_HXTIFF_MODE_FILE_SAVE, node)
                        : Bare<IGroupUTPtr>(CLSID_GroupUT, u"GroupUT_GROUP", E_HXTIFF_MODE_FILE_SAVE, node);
  }
  // The group's node in the open file.
  static HXTIFF_NODE_PTR NodeOf(IUnknown* group) { return IHXTGroupPtr(group)->GethGroupValue(); }

  ULONG SaveGroup(IGroupUT* group) { return Save(IGroupUTPtr(group), CLSID_GroupUT, GroupUT_GROUP, u"GroupUT_GROUP"); }
  IGroupUTPtr ReopenGroup() { return Reopen<IGroupUTPtr>(CLSID_GroupUT, u"GroupUT_GROUP"); }
  // A new file object for the next save; the one before must have been let go of.
  void FreshFile() {
    // The old object is let go of before the new one is made. Preview and version were set on the
    // old object, so the new one has to be given them again.
    file = nullptr;
    ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
    ASSERT_EQ(file->SetPreviewOnly(&previewOnly), S_OK);
    ASSERT_EQ(file->SetFileVersion(vectors::kVersion), S_OK);
  }

  static void Fill(IGroupUT* group, const std::vector<double>& values) {
    const SetupClass& c = GroupUTClass();
    // The index joins a row with its value, so the vector needs one entry per property, in the
    // table's order.
    for (size_t i = 0; i < c.properties.size(); ++i)
      EXPECT_EQ(c.properties[i].set(group, values[i]), S_OK) << c.properties[i].name;
  }
  static void Expect(IGroupUT* group, const std::vector<double>& values) {
    const SetupClass& c = GroupUTClass();
    for (size_t i = 0; i < c.properties.size(); ++i) {
      // Starts at a value far from the table's numbers, so a getter that returns S_OK without
      // writing is noticed.
      double value = -12345;
      EXPECT_EQ(c.properties[i].get(group, &value), S_OK) << c.properties[i].name;
      EXPECT_EQ(value, values[i]) << c.properties[i].name;
    }
  }
};

TEST_F(GroupUTs, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  // COM clients call by position in the vtable, so a method inserted or moved would make existing
  // clients call a different one. The group's own methods start at 7, after the 3 of IUnknown and
  // the 4 of IDispatch.
  const Case cases[] = {
      {SlotOf(&IGroupUT::CreateGroupBaseGroup), 7},
      {SlotOf(&IGroupUT::AddContext), 13},
      {SlotOf(&IGroupUT::GetContextQty), 16},
      {SlotOf(&IGroupUT::RemoveWedge), 34},
      {SlotOf(&IGroupUT::SetUTVoltage_UseOnlyToConvert), 35},
      {SlotOf(&IGroupUT::SetInterfaceScanOffset), 41},
      {SlotOf(&IGroupUT::GetVoltage), 96},
      {SlotOf(&IGroupUT::GetWedgeDelay), 97},
      {SlotOf(&IGroupUT::SetFilterType), 99},
      {SlotOf(&IGroupUT::GetIsCalibratedForAtLeastOneCalibration), 108},
      {SlotOf(&IGroupUT::CreateDefaultTree), 109},
      {SlotOf(&IGroupUT::GetSize), 113},
      {SlotOf(&IGroupUT::GetPulseWidth), 114},
      {SlotOf(&IGroupUT::SetApplyGateParametersByContext), 116},
      {SlotOf(&IGroupUT::GetThicknessGate2), 137},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(GroupUTs, ANewGroupHoldsTheDefaultsAndStoresValuesUnchecked) {
  const SetupClass& c = GroupUTClass();
  IGroupUTPtr group = NewGroup();
  Expect(group, leafclass_test::Defaults(c));
  parent.notices.clear();  // the rulers and palettes of the default tree are set as changes
  Fill(group, leafclass_test::Defaults(c));
  EXPECT_TRUE(parent.notices.empty()) << "the defaults again are no change";

  // The samples include eGate_Invalid for a gate and 65535 for LastContext in a group of one
  // context. They come back as given, so limiting them is left to the caller.
  Fill(group, leafclass_test::Samples(c));
  Expect(group, leafclass_test::Samples(c));
  EXPECT_EQ(parent.notices.size(), c.properties.size()) << "each new value marks the document once";
  // The call that fills a new group also takes a used one back from the samples to the defaults.
  ASSERT_EQ(group->InitWithFileOrDefault(), S_OK);
  Expect(group, leafclass_test::Defaults(c));
}

TEST_F(GroupUTs, TheGroupAloneIsSavedAsItsTagsTypesAndValuesExactly) {
  const SetupClass& c = GroupUTClass();
  // Two rows with the same type and default could be swapped unnoticed in the first round; the
  // samples make more of them differ in the second.
  for (const auto& values : {leafclass_test::Defaults(c), leafclass_test::Samples(c)}) {
    // Without children the file holds the group's own items and nothing more, so it can be
    // compared with one built from the table.
    IGroupUTPtr source = LoneGroup();
    Fill(source, values);
    ULONG names = 0, large = 0, tables = 0;
    ASSERT_EQ(source->GetSize(&names, &large, &tables), S_OK);
    // The name's 13 characters and its zero take 28 bytes. With 112 bytes of doubles and 752 of
    // items, the group adds 892 bytes to the frame.
    EXPECT_EQ(names, 2u * 13 + 2);
    EXPECT_EQ(large, c.largeValuesSize);
    EXPECT_EQ(tables, c.closeGroupSize);
    {
      // The saving group works on a node of the open file, so the block releases it before the
      // file is closed.
      IGroupUTPtr saved = FileGroup(false);
      ASSERT_EQ(source->Transfert(saved), S_OK);
    }
    ASSERT_EQ(file->Close(1), S_OK);
    const std::string written = HostContent(kHostPath);
    EXPECT_EQ(written, leafclass_test::FileOf(c, values).str());
    EXPECT_EQ(written.size(), kFileFrame + names + large + tables);
    FreshFile();
  }
}

TEST_F(GroupUTs, AnInvalidThicknessGateIsAllOnesInTheFileAndMinusOneEverywhere) {
  IGroupUTPtr memory = LoneGroup();
  ASSERT_EQ(memory->SetThicknessGate1(eGate_Invalid), S_OK);
  EXPECT_EQ(memory->GetThicknessGate1Value(), eGate_Invalid);
  {
    IGroupUTPtr saved = FileGroup(false);
    ASSERT_EQ(memory->Transfert(saved), S_OK);
    EXPECT_EQ(saved->GetThicknessGate1Value(), eGate_Invalid);
    // The item is an unsigned 32-bit number, in which -1 is 0xFFFFFFFF; the getter has to turn it
    // back into the negative enum value.
    EXPECT_EQ(Get<ULONG>(NodeOf(saved), GroupUT_THICKNESS_GATE1), 0xFFFFFFFFu);
    // Gate 1 reached the file through the copy. Gate 2 goes in through the save-mode setter, so
    // both ways are read back after reopening.
    ASSERT_EQ(saved->SetThicknessGate2(eGate_Invalid), S_OK);
  }
  ASSERT_EQ(file->Close(1), S_OK);
  IGroupUTPtr opened = ReopenGroup();
  EXPECT_EQ(opened->GetThicknessGate1Value(), eGate_Invalid);
  EXPECT_EQ(opened->GetThicknessGate2Value(), eGate_Invalid);
}

TEST_F(GroupUTs, ANewGroupHoldsItsDefaultChildren) {
  IGroupUTPtr group = NewGroup();
  EXPECT_EQ(group->GetProbeQtyValue(), 2u);
  EXPECT_EQ(group->GetWedgeQtyValue(), 2u);
  // The numbers the type library gives the two probes and wedges reach them.
  static_assert(eTxProbe == 0 && eRxProbe == 1 && eTxWedge == 0 && eRxWedge == 1);
  static_assert(sizeof(TContext) == 2 && sizeof(EProbe) == 4 && sizeof(EWedge) == 4);
  // The quantity alone would also be right if one object were handed out for both numbers, so the
  // pointers are compared.
  EXPECT_NE(group->GetProbeValue(eRxProbe), group->GetProbeValue(eTxProbe));
  EXPECT_NE(group->GetWedgeValue(eRxWedge), group->GetWedgeValue(eTxWedge));
  ASSERT_EQ(group->GetContextQtyValue(), 1u);
  EXPECT_EQ(group->GetContextValue(0)->GetGateQtyValue(), 3u) << "the context has its own default tree";
  EXPECT_NE(group->GetUTViewGroupValue(), nullptr);
  EXPECT_NE(group->GetCalculatorGroupValue(), nullptr);
  EXPECT_EQ(group->GetInterfaceUT_UseOnlyToConvertGroupValue()->GetSerialNumberValue(), _bstr_t(u"Contact"))
      << "the old wedge has a wedge's defaults";
  EXPECT_EQ(group->GetProbeUT_UseOnlyToConvertGroupValue()->GetProbeUTCharacterisationQtyValue(), 1u);

  IGroupBasePtr base = group->GetGroupBaseGroupValue();
  ASSERT_EQ(base->GetRulerInfoQtyValue(), 18u);
  // A ruler's position equals its axis type, from 0 to 17, so a ruler can be reached by its axis
  // number. A change in the order of creation would break that.
  for (ULONG axis = 0; axis < 18; ++axis) EXPECT_EQ(base->GetRulerInfoValue(axis)->GetAxisTypeValue(), axis);
  struct Palette {
    BYTE index;
    double start, end;
  };
  // Position counts as well as content: row j is compared with palette j, so palette 1 has to be
  // the one that runs from 0 to 0.01.
  const Palette palettes[] = {{E_UTPALETTE_TYPE_AMPLITUDE, 0.0, 100.0},
                              {E_UTPALETTE_TYPE_DEPTH, 0.0, 0.01},
                              {E_UTPALETTE_TYPE_TOFD, 25.0, 75.0}};
  ASSERT_EQ(base->GetInfoPaletteQtyValue(), std::size(palettes));
  for (ULONG j = 0; j < std::size(palettes); ++j) {
    IInfoPalettePtr palette = base->GetInfoPaletteValue(j);
    EXPECT_EQ(palette->GetPaletteIndexValue(), palettes[j].index) << j;
    EXPECT_EQ(palette->GetPaletteStartValue(), palettes[j].start) << j;
    EXPECT_EQ(palette->GetPaletteEndValue(), palettes[j].end) << j;
  }
}

TEST_F(GroupUTs, AGroupMadeInAFileGetsTheRulersAndPalettesWithoutValues) {
  IGroupUTPtr group = FileGroup(true);
  IGroupBasePtr base = group->GetGroupBaseGroupValue();
  ASSERT_EQ(base->GetRulerInfoQtyValue(), 18u);
  ASSERT_EQ(base->GetInfoPaletteQtyValue(), 3u);
  // Ruler 17 and palette 2 are telling choices because their defaults in memory, 17 and 75, are
  // not 0. Reading 0 here shows that the child exists while its value has not been written.
  EXPECT_EQ(base->GetRulerInfoValue(17)->GetAxisTypeValue(), 0u) << "filled by the copy that follows";
  EXPECT_EQ(base->GetInfoPaletteValue(2)->GetPaletteEndValue(), 0.0);
  EXPECT_NE(group->GetInterfaceUT_UseOnlyToConvertGroupValue(), nullptr);
  EXPECT_NE(group->GetProbeUT_UseOnlyToConvertGroupValue(), nullptr);
}

TEST_F(GroupUTs, ATOFDCalibrationNeedsTheTOFDModeAndTheVelocityOrTheWedgeDelay) {
  struct Case {
    VqdUTReceiver_enumMode mode;
    LONG velocity, wedgeDelay, sensitivity, apiDl;
    LONG tofd, atLeastOne;
  };
  // The mode decides the first result alone: velocity by itself gives 1 and 1 under TOFD but 0 and
  // 1 under PC. Sensitivity counts for the second result and not the first, and the API code for
  // neither. A velocity of -1 still answers 1, so a flag counts when it is not zero, and the
  // answer is brought to 0 or 1.
  const Case cases[] = {
      {VqdUTReceiver_MODE_TOFD, 0, 0, 0, 0, 0, 0},  {VqdUTReceiver_MODE_TOFD, 1, 0, 0, 0, 1, 1},
      {VqdUTReceiver_MODE_TOFD, 0, 1, 0, 0, 1, 1},  {VqdUTReceiver_MODE_TOFD, 0, 0, 1, 0, 0, 1},
      {VqdUTReceiver_MODE_TOFD, 0, 0, 0, 1, 0, 0},  {VqdUTReceiver_MODE_TOFD, -1, 0, 0, 0, 1, 1},
      {VqdUTReceiver_MODE_PE, 1, 1, 1, 1, 0, 1},    {VqdUTReceiver_MODE_PC, 1, 0, 0, 0, 0, 1},
      {VqdUTReceiver_MODE_TT, 0, 1, 0, 0, 0, 1},    {VqdUTReceiver_MODE_QTY, 1, 1, 0, 0, 0, 1},
      {VqdUTReceiver_MODE_PE, 0, 0, 0, 1, 0, 0},
  };
  for (bool inFile : {false, true}) {
    IGroupUTPtr group = inFile ? FileGroup(false) : LoneGroup();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (inFile ? "file " : "memory ") << c.mode << " v" << c.velocity << " w"
                                      << c.wedgeDelay << " s" << c.sensitivity << " api" << c.apiDl);
      // One group serves all the cases, so each case sets all five inputs; a flag left from the
      // case before could otherwise decide the result.
      group->SetProbeMode(c.mode);
      group->SetIsVelocityCalibrated(c.velocity);
      group->SetIsWedgeDelayCalibrated(c.wedgeDelay);
      group->SetIsSensitivityCalibrated(c.sensitivity);
      group->SetIsAPI_DL_CodeCalibrated(c.apiDl);
      // 7 is neither answer, so a getter that leaves its argument alone fails the comparison.
      LONG tofd = 7, atLeastOne = 7;
      ASSERT_EQ(group->GetIsTOFDCalibrated(&tofd), S_OK);
      ASSERT_EQ(group->GetIsCalibratedForAtLeastOneCalibration(&atLeastOne), S_OK);
      EXPECT_EQ(tofd, c.tofd);
      EXPECT_EQ(atLeastOne, c.atLeastOne);
    }
    group = nullptr;
    if (inFile) {
      ASSERT_EQ(file->Close(0), S_OK);
    }
  }
  // Flags a file lacks read as none.
  IGroupUTPtr empty = FileGroup(false);
  // Just the mode is written. The velocity and wedge delay items are absent, and the getter has to
  // take that as not calibrated and still succeed.
  ASSERT_EQ(empty->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  LONG flag = 7;
  ASSERT_EQ(empty->GetIsTOFDCalibrated(&flag), S_OK);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(empty->GetIsTOFDCalibrated(nullptr), E_POINTER);
  EXPECT_EQ(empty->GetIsCalibratedForAtLeastOneCalibration(nullptr), E_POINTER);
}

TEST_F(GroupUTs, TheWedgeDelayIsWrittenToEveryWedgeAndReadFromTheFirst) {
  for (ULONG wedges : {0u, 1u, 2u, 3u}) {
    for (bool inFile : {false, true}) {
      SCOPED_TRACE(testing::Message() << wedges << " wedges" << (inFile ? " in a file" : ""));
      IGroupUTPtr group = inFile ? FileGroup(false) : LoneGroup();
      // The delays 1e-6, 2e-6 and 3e-6 tell the wedges apart, so a value read from any but the
      // first is noticed.
      for (ULONG n = 0; n < wedges; ++n) group->AddWedgeValue()->SetDelay(1e-6 * (n + 1));
      double delay = -1.0;
      // S_FALSE is a success code, so a caller that tests with SUCCEEDED does not learn from it
      // that the delay was left unwritten.
      const HRESULT expected = wedges ? S_OK : S_FALSE;
      ASSERT_EQ(group->GetWedgeDelay(&delay), expected);
      EXPECT_EQ(delay, wedges ? 1e-6 : -1.0) << "the first wedge's, or untouched";
      // Without wedges this still returns S_OK, although there is no wedge to take the delay.
      ASSERT_EQ(group->SetWedgeDelay(4.5e-6), S_OK);
      for (ULONG n = 0; n < wedges; ++n) EXPECT_EQ(group->GetWedgeValue(n)->GetDelayValue(), 4.5e-6) << n;
      if (wedges > 1) {
        // Wedge 1 now differs from wedge 0. The group's answer stays with wedge 0 and does not
        // depend on the wedges agreeing.
        group->GetWedgeValue(1)->SetDelay(9e-6);
        ASSERT_EQ(group->GetWedgeDelay(&delay), S_OK);
        EXPECT_EQ(delay, 4.5e-6);
      }
      // A null argument gets the same answer as a missing wedge, unlike the calibration getters,
      // which return E_POINTER.
      EXPECT_EQ(group->GetWedgeDelay(nullptr), S_FALSE);
      group = nullptr;
      if (inFile) {
        ASSERT_EQ(file->Close(0), S_OK);
      }
    }
  }
}

TEST_F(GroupUTs, CopyingFitsTheWedgeListToTheSourceUnlessItHasNone) {
  struct Case {
    ULONG source, result;
  };
  // The destination starts with its 2 default wedges. A source with 3 adds one, a source with 1
  // removes one, and a source with none leaves both, so copying cannot empty the list.
  const Case cases[] = {{3, 3}, {1, 1}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    IGroupUTPtr source = LoneGroup();
    // The angles 10, 11 and 12 show that wedges already there are overwritten too, and that the
    // source's order is kept.
    for (ULONG n = 0; n < c.source; ++n) source->AddWedgeValue()->SetIncidentAngle(10.0 + n);
    IGroupUTPtr destination = NewGroup();
    ASSERT_EQ(source->Transfert(destination), S_OK);
    ASSERT_EQ(destination->GetWedgeQtyValue(), c.result);
    for (ULONG n = 0; n < c.source; ++n) EXPECT_EQ(destination->GetWedgeValue(n)->GetIncidentAngleValue(), 10.0 + n);
    EXPECT_EQ(destination->GetProbeQtyValue(), 2u) << "a source without probes leaves them";
  }
}

TEST_F(GroupUTs, AReopenedGroupHoldsWhatItsFileListsAndIgnoresTheEnableItem) {
  {
    IGroupUTPtr saved = FileGroup(false);
    // Puts the group's own settings into the file, so that the size of the reopened group can be
    // worked out exactly below.
    ASSERT_EQ(LoneGroup()->Transfert(saved), S_OK);
    saved->AddWedgeValue()->SetDelay(2e-6);
    IProbeUTPtr oldProbe = saved->CreateProbeUT_UseOnlyToConvertGroupValue();
    oldProbe->SetFrequency(2.25e6);
    const LONG enable = 1;
    // Written straight to the node, because the enable item has no row among the group's settings.
    ASSERT_EQ(Put(NodeOf(saved), GroupUT_ENABLE, hxt_TYPE_ULONG, enable), S_OK);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  IGroupUTPtr opened = ReopenGroup();
  EXPECT_EQ(opened->GetWedgeQtyValue(), 1u);
  EXPECT_EQ(opened->GetProbeQtyValue(), 0u);
  EXPECT_EQ(opened->GetWedgeDelayValue(), 2e-6);
  EXPECT_EQ(opened->GetProbeUT_UseOnlyToConvertGroupValue()->GetFrequencyValue(), 2.25e6);
  // The non-null start shows that the getter itself writes the null. A child group the file lacks
  // is answered with S_OK and null, so callers have to check the pointer.
  IWedgeUT* none = reinterpret_cast<IWedgeUT*>(1);
  EXPECT_EQ(opened->GetInterfaceUT_UseOnlyToConvertGroup(&none), S_OK);
  EXPECT_EQ(none, nullptr) << "no old wedge in this file";
  IGroupBase* noBase = nullptr;
  EXPECT_EQ(opened->GetGroupBaseGroup(&noBase), S_OK);
  EXPECT_EQ(noBase, nullptr);

  // The enable item is no setting of the group: neither counted nor copied.
  ULONG names = 0, large = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &large, &tables), S_OK);
  ULONG wedgeNames = 0, wedgeLarge = 0, wedgeTables = 0, probeNames = 0, probeLarge = 0, probeTables = 0;
  ASSERT_EQ(opened->GetWedgeValue(0)->GetSize(&wedgeNames, &wedgeLarge, &wedgeTables), S_OK);
  ASSERT_EQ(opened->GetProbeUT_UseOnlyToConvertGroupValue()->GetSize(&probeNames, &probeLarge, &probeTables), S_OK);
  // The group's own 47 items, then one item for each of its two child groups, the wedge and the
  // old probe, then the tables of those two. Counting the enable item would add 16.
  EXPECT_EQ(tables, 47 * 16 + 2 * 16 + wedgeTables + probeTables);
  EXPECT_EQ(large, 14 * 8 + wedgeLarge + probeLarge);
}

TEST_F(GroupUTs, ADefaultGroupIsSavedReopenedAndCopiedBackUnchanged) {
  IGroupUTPtr source = NewGroup();
  // A few values deep in the tree, so that the copy has to carry more than the defaults.
  source->SetGain(33.0);
  // Wedge 1, gate 2 and ruler 5 are not the first of their lists, so a copy that reached just the
  // first child would lose these values.
  source->GetWedgeValue(1)->SetDelay(3e-6);
  source->GetContextValue(0)->SetSumGain(4.0);
  source->GetContextValue(0)->GetGateValue(2)->SetStart(1e-5);
  source->GetProbeValue(0)->GetProbeUTCharacterisationValue(0)->SetReferenceGain(6.0);
  source->GetGroupBaseGroupValue()->GetRulerInfoValue(5)->SetZoomStart(12.0);
  source->GetUTViewGroupValue()->GetCScanViewValue(1)->SetZoomArea(0.7);
  source->GetInterfaceUT_UseOnlyToConvertGroupValue()->SetProbeSecondaryOffset_UseOnlyToConvert(0.004);
  const ULONG announced = SaveGroup(source);
  const std::string first = HostContent(kHostPath);
  EXPECT_EQ(first.size(), kFileFrame + announced) << "GetSize is what the save writes";

  // The destination already has a full default tree, so the copy has to land on existing children
  // without doubling them.
  IGroupUTPtr copy = NewGroup();
  {
    IGroupUTPtr opened = ReopenGroup();
    ULONG names = 0, large = 0, tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &large, &tables), S_OK);
    // Sizing from the opened file gives the same total as sizing the memory tree did before the
    // save.
    EXPECT_EQ(names + large + tables, announced);
    EXPECT_EQ(opened->GetProbeQtyValue(), 2u);
    EXPECT_EQ(opened->GetWedgeQtyValue(), 2u);
    EXPECT_EQ(opened->GetContextQtyValue(), 1u);
    EXPECT_EQ(opened->GetContextValue(0)->GetGateQtyValue(), 3u);
    EXPECT_EQ(opened->GetContextValue(0)->GetSumGainValue(), 4.0);
    EXPECT_EQ(opened->GetGroupBaseGroupValue()->GetRulerInfoQtyValue(), 18u);
    EXPECT_EQ(opened->GetGroupBaseGroupValue()->GetRulerInfoValue(17)->GetAxisTypeValue(), 17u);
    EXPECT_EQ(opened->GetGroupBaseGroupValue()->GetInfoPaletteValue(1)->GetPaletteEndValue(), 0.01);
    EXPECT_EQ(opened->GetWedgeValue(1)->GetDelayValue(), 3e-6);
    ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  }
  ASSERT_EQ(file->Close(0), S_OK);
  EXPECT_EQ(copy->GetGainValue(), 33.0);
  EXPECT_EQ(copy->GetContextValue(0)->GetGateValue(2)->GetStartValue(), 1e-5);
  EXPECT_EQ(copy->GetInterfaceUT_UseOnlyToConvertGroupValue()->GetProbeSecondaryOffset_UseOnlyToConvertValue(), 0.004);

  // Deep comparison: the copy saved again is the same file, byte for byte.
  FreshFile();
  EXPECT_EQ(SaveGroup(copy), announced);
  // Equal bytes also cover the settings not checked one by one above, along with their types and
  // order.
  EXPECT_EQ(HostContent(kHostPath), first);
}

TEST_F(GroupUTs, ThePulseWidthGoesToEveryContextAndToEachElementOfItsBeam) {
  struct Case {
    const char* what;
    std::vector<BYTE> elements;  // of each context's beam
  };
  const Case cases[] = {
      {"no context", {}},
      {"one context of 16 elements", {16}},
      {"three contexts", {4, 1, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IGroupUTPtr group = LoneGroup();
    // The contexts of one group get beams of different sizes, 4, 1 and 200, so the setter has to
    // go by each beam's own count.
    for (BYTE elements : c.elements) group->AddContextValue()->GetBeamGroupValue()->SetElementQuantity(elements);
    double width = -1.0;
    // As with the wedge delay, having no child to read from gives S_FALSE, and setting the width
    // still returns S_OK. 1e-7 is the width of a new context.
    ASSERT_EQ(group->GetPulseWidth(&width), c.elements.empty() ? S_FALSE : S_OK);
    EXPECT_EQ(width, c.elements.empty() ? -1.0 : 1e-7) << "context 0's, or untouched";
    ASSERT_EQ(group->SetPulseWidth(2.5e-7), S_OK);
    for (ULONG n = 0; n < c.elements.size(); ++n) {
      IVqdUT_ContextPtr context = group->GetContextValue(n);
      EXPECT_EQ(context->GetPulseWidthValue(), 2.5e-7) << n;
      IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
      ASSERT_EQ(beam->GetElementQuantityValue(), c.elements[n]);
      // The width is kept in the context and again for each element of its beam. A setter that
      // updated the context alone would leave the emitters at the old width.
      for (ULONG e = 0; e < c.elements[n]; ++e) {
        double emitter = 0.0;
        ASSERT_EQ(beam->GetEmitterWidth(static_cast<BYTE>(e), &emitter), S_OK);
        EXPECT_EQ(emitter, 2.5e-7) << n << "/" << e;
      }
    }
    if (!c.elements.empty()) {
      // Set on the context directly, past the group. The group's getter has to follow, since it
      // reads context 0 and does not remember what was last set through the group.
      group->GetContextValue(0)->SetPulseWidth(3e-7);
      ASSERT_EQ(group->GetPulseWidth(&width), S_OK);
      EXPECT_EQ(width, 3e-7);
    }
    EXPECT_EQ(group->GetPulseWidth(nullptr), S_FALSE);
  }
}

TEST_F(GroupUTs, ContextsAreNumberedAcrossTheGroupsAndAnEmptyGroupKeepsZero) {
  struct Group {
    ULONG contexts;
    USHORT current;
    // first and last are numbers that run across all the groups, while current is a position
    // inside its own group.
    USHORT first, last, currentAfter;
  };
  struct Case {
    const char* what;
    std::vector<Group> groups;
  };
  // In the second case 3 contexts take the numbers 0 to 2 and a current of 3 drops to 2; the next
  // group takes 3 and 4, and its 9 drops to 1. In the last case the empty group gets first 2, the
  // number the following group also starts with, and last 0, so its last lies below its first.
  const Case cases[] = {
      {"one group of one context", {{1, 0, 0, 0, 0}}},
      {"a current beyond the contexts becomes the last", {{3, 3, 0, 2, 2}, {2, 9, 3, 4, 1}}},
      {"an empty first group", {{0, 4, 0, 0, 0}, {2, 1, 0, 1, 1}}},
      {"an empty group between two", {{2, 0, 0, 1, 0}, {0, 0, 2, 0, 0}, {3, 1, 2, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<IGroupUTPtr> groups;
    for (const Group& g : c.groups) {
      IGroupUTPtr group = LoneGroup();
      for (ULONG n = 0; n < g.contexts; ++n) group->AddContextValue();
      group->SetCurrentContext(g.current);
      // A stale number that has to be overwritten, also in an empty group, where it becomes 0.
      group->SetLastContext(1234);
      groups.push_back(group);
    }
    ULONG next = 0;
    // next carries the numbering from group to group: a call uses it as the group's first number
    // and moves it on by the group's contexts. The calls therefore have to follow the order of the
    // groups and start from 0.
    for (IGroupUTPtr& group : groups) ASSERT_EQ(hxtiff::NumberContexts(group, &next), S_OK);
    ULONG total = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i]->GetFirstContextValue(), c.groups[i].first) << i;
      EXPECT_EQ(groups[i]->GetLastContextValue(), c.groups[i].last) << i;
      EXPECT_EQ(groups[i]->GetCurrentContextValue(), c.groups[i].currentAfter) << i;
      total += c.groups[i].contexts;
    }
    EXPECT_EQ(next, total);
  }
  ULONG next = 0;
  EXPECT_EQ(hxtiff::NumberContexts(nullptr, &next), E_POINTER);
}

// Contexts that a copy from a file makes anew: a gate value the file lacks is where a new context
// places gates I, A and B (a further gate keeps a gate's own defaults), and the document is marked
// as the copy through the setters marks it.
TEST_F(GroupUTs, ContextsMadeByACopyKeepThePlacedGateValuesTheFileLacks) {
  struct Item {
    USHORT tag;
    double value;  // as the item's type
  };
  struct Gate {
    std::vector<Item> items;  // in the file
    double start, range;
    int level;
    EGateMeasurementMode mode;
  };
  constexpr auto kEdge = eGateMeasurementMode_Edge, kPeak = eGateMeasurementMode_Peak;
  constexpr USHORT kStart = VqdUT_Gate_START, kRange = VqdUT_Gate_RANGE, kLevel = VqdUT_Gate_LEVEL,
                   kMode = VqdUT_Gate_MEASUREMENT_MODE;
  // Empty item lists show the placed values: gates 0, 1 and 2 start at 0, 6.79e-6 and 1.358e-5
  // with levels 20, 25 and 30. In the second context, gate 1 takes start 2e-6 and level 40 from
  // the file and keeps the placed range 1.0184e-5. Gate 3 has no place, so it shows a gate's own
  // range of 3.2e-6 and level 0.
  const std::vector<std::vector<Gate>> contexts = {
      {{{}, 0.0, 6.79e-6, 20, kEdge}, {{}, 6.79e-6, 1.0184e-5, 25, kPeak}, {{}, 1.358e-5, 6.79e-6, 30, kPeak}},
      {{{{kRange, 1e-6}}, 0.0, 1e-6, 20, kEdge},
       {{{kStart, 2e-6}, {kLevel, 40}}, 2e-6, 1.0184e-5, 40, kPeak},
       {{{kMode, kEdge}}, 1.358e-5, 6.79e-6, 30, kEdge},
       {{}, 0.0, 3.2e-6, 0, kPeak}},
      {{{{kLevel, -5}}, 0.0, 6.79e-6, -5, kEdge}},
  };
  {
    // The file is built node by node because copying a group into it would write the gates'
    // settings in full, and here the missing items are what counts.
    const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), GroupUT_GROUP, u"GroupUT_GROUP");
    for (const std::vector<Gate>& gates : contexts) {
      const HXTIFF_NODE_PTR context = Group(group, VqdUT_Context_GROUP, u"VqdUT_Context_GROUP");
      for (const Gate& gate : gates) {
        const HXTIFF_NODE_PTR node = Group(context, VqdUT_Gate_GROUP, u"VqdUT_Gate_GROUP");
        for (const Item& item : gate.items) {
          // The item's type goes with its tag: a CHAR for the level, signed so that -5 fits, a
          // ULONG for the mode and doubles for start and range.
          if (item.tag == kLevel) {
            ASSERT_EQ(Put(node, item.tag, hxt_TYPE_CHAR, static_cast<char>(item.value)), S_OK);
          } else if (item.tag == kMode) {
            ASSERT_EQ(Put(node, item.tag, hxt_TYPE_ULONG, static_cast<ULONG>(item.value)), S_OK);
          } else {
            ASSERT_EQ(Put(node, item.tag, hxt_TYPE_DOUBLE, item.value), S_OK);
          }
        }
      }
    }
    ASSERT_EQ(file->Close(1), S_OK);
  }

  // The switch is static and so shared by all groups in the process. The destructor turns direct
  // copies on again even when an ASSERT leaves the test early, so that later tests do not run
  // through the setters.
  struct Restore {
    ~Restore() { hxtiff::CHXTGroupBase::SetDirectCopies(true); }
  } restore;
  // Indexed by the bool itself: 1 holds the marks of the direct copy, 0 those of the copy through
  // the setters.
  std::vector<LONG> notices[2];
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "through the setters");
    hxtiff::CHXTGroupBase::SetDirectCopies(direct);
    IGroupUTPtr opened = ReopenGroup();
    // Has no contexts, so the copy has to make all three, and that is when the gates are placed.
    IGroupUTPtr copy = LoneGroup();
    parent.notices.clear();
    ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
    notices[direct] = parent.notices;
    ASSERT_EQ(copy->GetContextQtyValue(), contexts.size());
    for (ULONG c = 0; c < contexts.size(); ++c) {
      IVqdUT_ContextPtr context = copy->GetContextValue(c);
      ASSERT_EQ(context->GetGateQtyValue(), contexts[c].size()) << "context " << c;
      for (ULONG n = 0; n < contexts[c].size(); ++n) {
        SCOPED_TRACE(::testing::Message() << "context " << c << ", gate " << n);
        const Gate& expected = contexts[c][n];
        IVqdUT_GatePtr gate = context->GetGateValue(n);
        EXPECT_EQ(gate->GetStartValue(), expected.start);
        EXPECT_EQ(gate->GetRangeValue(), expected.range);
        EXPECT_EQ(gate->GetLevelValue(), expected.level);
        EXPECT_EQ(gate->GetMeasurementModeValue(), expected.mode);
        EXPECT_EQ(gate->GetThresholdTypeValue(), 1) << "never placed";
      }
    }
    // The opened group is released before its file is closed; the next round opens the same file
    // again.
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
  // Compares the marks one by one and in order, not just their number. Two empty lists would also
  // be equal, which is why the next check is needed.
  EXPECT_EQ(notices[true], notices[false]);
  EXPECT_FALSE(notices[true].empty()) << "placing the gates of a new context marks the document";
}

TEST_F(GroupUTs, RemovingAContextOfAFileGroupRemovesItsGroupFromTheFile) {
  {
    IGroupUTPtr saved = FileGroup(false);
    // The gains 1 and 2 tell which context is left once context 0 is removed.
    saved->AddContextValue()->SetGain(1.0);
    saved->AddContextValue()->SetGain(2.0);
    // In save mode the context's group is already in the file, so removing it has to take out the
    // node as well as the entry in the list. After reopening, the context with gain 2 has to be
    // found at position 0.
    ASSERT_EQ(saved->RemoveContext(0), S_OK);
    EXPECT_EQ(saved->GetContextQtyValue(), 1u);
  }
  ASSERT_EQ(file->Close(1), S_OK);
  IGroupUTPtr opened = ReopenGroup();
  ASSERT_EQ(opened->GetContextQtyValue(), 1u);
  EXPECT_EQ(opened->GetContextValue(0)->GetGainValue(), 2.0);
}

}  // namespace
