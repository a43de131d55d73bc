// The steps of the conversions to versions 0x0A and 0x0B that move settings between the
// application's objects: run on those objects as a document holds them.
#include <cmath>

#include "Application/HXTiff/Setupmodel/VersionConversion0x05.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"

namespace objecttree_test {
namespace {

using namespace hxtiff::conversion;

// The factories pair each class with the group name it carries in a document. The conversion steps
// are then called directly on these objects, so no old file has to be written or opened first.
class ConversionSettings : public ObjectTree {
 protected:
  IUTPackagePtr NewPackage() { return Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP"); }
  IGroupUTPtr NewGroup() { return Make<IGroupUTPtr>(CLSID_GroupUT, u"GroupUT_GROUP"); }
  IDeviceVqdUTPtr NewDevice() { return Make<IDeviceVqdUTPtr>(CLSID_DeviceVqdUT, u"VqdUT_Device_GROUP"); }
  ITessivorPtr NewNode() { return Make<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP"); }
  IScanInfoPalettePtr NewPalette() {
    return Make<IScanInfoPalettePtr>(CLSID_ScanInfoPalette,
                                     u"ScanInfoPalette_GROUP_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY");
  }
};

TEST_F(ConversionSettings, OldEddyCurrentLayoutsChooseTheComponentsTheirViewsShow) {
  // Each row gives the old layout, the new one, and the components that the C-scan and the
  // impedance strip must show afterwards. The real or imaginary part, once encoded in the layout,
  // becomes a setting of the view.
  const struct {
    BYTE old, layout;
    eECTComponentChoice cscan, strip;
  } cases[] = {{e_ECTLayoutListCRScan, eECTLayoutListC, eRealComponent, eImaginaryComponent},
               {e_ECTLayoutListCIScan, eECTLayoutListC, eImaginaryComponent, eImaginaryComponent},
               {e_ECTLayoutListCR_SI_SR_IScan, eECTLayoutListCSI, eRealComponent, eBothComponents},
               {e_ECTLayoutListCI_SI_SR_IScan, eECTLayoutListCSI, eImaginaryComponent, eBothComponents},
               {7, 7, eBothComponents, eImaginaryComponent}};  // no row: as it was
  for (const auto& c : cases) {
    // The mode and file type are spelled out because an eddy current package belongs to a file of
    // type ECT.
    IECTPackagePtr package =
        Make<IECTPackagePtr>(CLSID_ECTPackage, u"ECTPackage_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, E_HXTIFF_FILE_TYPE_ECT);
    ASSERT_EQ(package->SetCurrentLayout(c.old), S_OK);
    // The C-scan starts with both components, which none of the four converted rows expects, so a
    // choice left alone would show. The strip starts as imaginary: the two CSI rows must change
    // it, and the others must end with it unchanged.
    ASSERT_EQ(package->GetCScanViewGroupValue()->SetComponentChoice(eBothComponents), S_OK);
    ASSERT_EQ(package->GetImpedanceStripViewGroupValue()->SetComponentChoice(eImaginaryComponent), S_OK);
    ConvertECTLayout(package);
    EXPECT_EQ(package->GetCurrentLayoutValue(), c.layout) << int(c.old);
    EXPECT_EQ(package->GetCScanViewGroupValue()->GetComponentChoiceValue(), c.cscan) << int(c.old);
    EXPECT_EQ(package->GetImpedanceStripViewGroupValue()->GetComponentChoiceValue(), c.strip) << int(c.old);
  }
}

TEST_F(ConversionSettings, TheOldDeviceGivesThePackageItsAcquisitionAndAttenuators) {
  IDeviceVqdUTPtr device = NewDevice();
  ASSERT_EQ(device->SetAcquisitionRate_UseOnlyToConvertGroup(250), S_OK);
  ASSERT_EQ(device->SetAcquisitionRateMode_UseOnlyToConvertGroup(VqdUT_ACQ_RATE_MODE_USER), S_OK);
  ASSERT_EQ(device->SetAScanDivider_UseOnlyToConvertGroup(3.5), S_OK);
  ASSERT_EQ(device->SetRejectLevel_UseOnlyToConvertGroup(12), S_OK);
  // States 0, 3 and 6 are on in the device and off in the package, the others the reverse. All
  // eight differ beforehand, so each one must really be moved.
  for (ULONG i = 0; i < 8; ++i) ASSERT_EQ(device->GetAttenuationValue(i)->SetState(i % 3 == 0 ? 1 : 0), S_OK);
  IUTPackagePtr package = NewPackage();
  for (ULONG i = 0; i < 8; ++i) ASSERT_EQ(package->GetAttenuationValue(i)->SetState(i % 3 == 0 ? 0 : 1), S_OK);

  MoveDeviceToPackage(device, package);
  EXPECT_EQ(package->GetAcquisitionRateValue(), 250);
  EXPECT_EQ(package->GetAcquisitionRateModeValue(), VqdUT_ACQ_RATE_MODE_USER);
  EXPECT_EQ(package->GetAScanDividerValue(), 3.5);
  EXPECT_EQ(package->GetRejectLevelValue(), 12);
  for (ULONG i = 0; i < 8; ++i) EXPECT_EQ(package->GetAttenuationValue(i)->GetStateValue(), i % 3 == 0 ? 1 : 0) << i;
}

TEST_F(ConversionSettings, ThePackagesOldViewsAndCalculatorBecomeTheGroups) {
  IUTPackagePtr old = NewPackage();
  // The views are added by hand because a new package has none of these old lists. Settings are
  // compared for the A-scan and the C-scan only; the others just have to be there.
  IAScanViewPtr aScan = old->AddAScanView_UseOnlyToConvertValue();
  ASSERT_EQ(aScan->SetSource(E_UT_ASCAN_SOURCE_MAX_THICKNESS), S_OK);
  ASSERT_EQ(aScan->SetAppearance(3), S_OK);
  old->AddBScanView_UseOnlyToConvertValue();
  ICScanViewPtr cScan = old->AddCScanView_UseOnlyToConvertValue();
  ASSERT_EQ(cScan->SetZoomArea(0.25), S_OK);
  old->AddSScanView_UseOnlyToConvertValue();
  old->AddCalculator_UseOnlyToConvertValue();
  IGroupUTPtr group = NewGroup();

  MovePackageViewsToGroup(old, group);
  // The group already has its own views, and the old settings are copied into the first of each
  // kind.
  IUTViewPtr views = group->GetUTViewGroupValue();
  EXPECT_EQ(views->GetAScanViewValue(0)->GetSourceValue(), E_UT_ASCAN_SOURCE_MAX_THICKNESS);
  EXPECT_EQ(views->GetAScanViewValue(0)->GetAppearanceValue(), 3);
  EXPECT_EQ(views->GetCScanViewValue(0)->GetZoomAreaValue(), 0.25);

  // A package without its old views is no package of an old file.
  EXPECT_THROW(MovePackageViewsToGroup(NewPackage(), group), _com_error);
}

TEST_F(ConversionSettings, SaveModesAndLayoutsTakeTheNumberingOfVersion11) {
  // The two halves of a row are independent: a save mode with its result, and a layout with its
  // result. Two different old layouts, the multiple A-scan and the strip chart, both end as
  // eLayoutID_A_C_C_Scan, so the old choice cannot be recovered afterwards.
  const struct {
    EUltrasoundSaveMode saveMode, savedAs;
    eLayoutID layout, shownAs;
  } cases[] = {
      {eUltrasoundSaveMode_RealTimeAScan, eUltrasoundSaveMode_AScan_UseOnlyToConvert, eLayoutID_Video_NoLongerUsed,
       eLayoutID_Video_NoLongerUsed},
      {eUltrasoundSaveMode_RealTimeCScan, eUltrasoundSaveMode_CScan_UseOnlyToConvert, eLayoutID_Multiple_A_Scan,
       eLayoutID_A_C_C_Scan},
      {eUltrasoundSaveMode_Indication, eUltrasoundSaveMode_Indication, eLayoutID_Strip_Chart, eLayoutID_A_C_C_Scan},
      {eUltrasoundSaveMode_AScan_UseOnlyToConvert, eUltrasoundSaveMode_AScan_UseOnlyToConvert, eLayoutID_Quantity,
       eLayoutID_Quantity},
  };
  for (const auto& c : cases) {
    IUTPackagePtr package = NewPackage();
    ASSERT_EQ(package->SetSaveMode(c.saveMode), S_OK);
    // The old layout is set through one property and read back through another, so even a layout
    // that keeps its number has to be carried over.
    ASSERT_EQ(package->SetCurrentLayout_UseOnlyToConvert10To11(c.layout), S_OK);
    RenumberPackageTo0x0B(package);
    EXPECT_EQ(package->GetSaveModeValue(), c.savedAs) << c.saveMode;
    EXPECT_EQ(package->GetCurrentLayoutValue(), c.shownAs) << c.layout;
  }
}

TEST_F(ConversionSettings, OldUserMenusBecomeShortcutsAsFarAsBothGo) {
  ITessivorPtr node = NewNode();
  const ULONG shortcuts = node->GetUserMenuShortcutQtyValue();
  // The three menus below need a shortcut each; with fewer, the comparison would leave some of
  // them out.
  ASSERT_GE(shortcuts, 3u);
  for (ULONG i = 0; i < shortcuts; ++i) {
    // Every shortcut starts with action 99 and the macro Kept.mac, so it can be seen which of them
    // the old menus touched.
    ASSERT_EQ(node->GetUserMenuShortcutValue(i)->SetAction(99), S_OK);
    ASSERT_EQ(node->GetUserMenuShortcutValue(i)->SetMacroFilename(_bstr_t(u"Kept.mac")), S_OK);
  }
  // The last column is the macro name expected. A path is cut to its file name, so the first gives
  // Weld.mac. An empty path leaves the shortcut's macro as it was, while a path whose file name
  // lacks the .mac ending clears it. The action is taken over in all three cases.
  const struct {
    LONG item;
    const char16_t* path;
    const char16_t* macro;
  } menus[] = {{5, u"\\Storage Card\\Macros\\Weld.mac", u"Weld.mac"}, {6, u"", u"Kept.mac"}, {7, u"\\Macros\\Weld", u""}};
  IUTPackagePtr old = NewPackage();
  for (const auto& m : menus) {
    IUserMenuPtr menu = old->AddPAUserMenu_UseOnlyToConvertValue();
    ASSERT_EQ(menu->SetUserItem_UseOnlyToConvert(m.item), S_OK);
    ASSERT_EQ(menu->SetMacroPathAndFilename_UseOnlyToConvert(_bstr_t(m.path)), S_OK);
  }
  MoveUserMenus(old, node);
  for (ULONG i = 0; i < shortcuts; ++i) {
    IUserShortcutPtr shortcut = node->GetUserMenuShortcutValue(i);
    // Shortcuts beyond the last old menu keep both their action and their macro.
    EXPECT_EQ(shortcut->GetActionValue(), i < std::size(menus) ? menus[i].item : 99) << i;
    EXPECT_EQ(std::u16string(shortcut->GetMacroFilenameValue()), i < std::size(menus) ? menus[i].macro : u"Kept.mac")
        << i;
  }

  // More old menus than shortcuts: the shortcuts there are.
  while (old->GetPAUserMenu_UseOnlyToConvertQtyValue() < shortcuts + 4) old->AddPAUserMenu_UseOnlyToConvertValue();
  // With four more menus than shortcuts, the surplus must be dropped without asking for a shortcut
  // past the end, which would raise an error.
  EXPECT_NO_THROW(MoveUserMenus(old, node));
}

TEST_F(ConversionSettings, TrueDepthGivesEveryContextTheRangeAlongTheSteepestBeam) {
  // This is pi / 180, as std::cos takes radians.
  const double kDegree = 0.017453292519943295;
  const struct {
    ePathID path;
    std::vector<double> angles;
    // In the first row, the angles nearest the vertical are -35 and 35, and the first of them
    // decides. Its context 1 has range 0.2, read as a depth, so the length along the beam is 0.2 /
    // cos(35°), about 0.244. The 0.3 of context 2 is not used, and the sign of the angle does not
    // matter.
    double range;  // of every context after; 0: each keeps its own
  } cases[] = {
      {eTrueDepth, {40.0, -35.0, 35.0}, 0.2 / std::cos(35.0 * kDegree)},
      {eHalfPath, {40.0, -35.0, 35.0}, 0.0},
      {eTrueDepth, {90.0, -90.0, 100.0}, 0.0},  // no beam to measure depth along
  };
  for (const auto& c : cases) {
    IGroupUTPtr group = NewGroup();
    while (group->GetContextQtyValue() < c.angles.size()) group->AddContextValue();
    for (ULONG i = 0; i < c.angles.size(); ++i) {
      ASSERT_EQ(group->GetContextValue(i)->GetBeamGroupValue()->SetRefractedAngle(c.angles[i]), S_OK);
      // The ranges 0.1, 0.2 and 0.3 all differ, so the result tells which context it was taken
      // from.
      ASSERT_EQ(group->GetContextValue(i)->GetAscanGroupValue()->SetRange(0.1 * (i + 1)), S_OK);
    }
    IUTPackagePtr package = NewPackage();
    ASSERT_EQ(package->SetCurrentPath_UseOnlyToConvert(c.path), S_OK);
    MoveTrueDepth(package, group);
    for (ULONG i = 0; i < c.angles.size(); ++i) {
      const double range = group->GetContextValue(i)->GetAscanGroupValue()->GetRangeValue();
      // Zero stands for "unchanged", which works because no context here starts with a range of
      // zero. The comparison allows a few units in the last place, since the conversion may round
      // its cosine and division differently.
      if (c.range != 0.0)
        EXPECT_DOUBLE_EQ(range, c.range) << i;
      else
        EXPECT_DOUBLE_EQ(range, 0.1 * (i + 1)) << i;
    }
  }
}

TEST_F(ConversionSettings, TheOldScanInformationGoesToThePackageAndGroupZero) {
  IScanInfoPalettePtr palette = NewPalette();
  ASSERT_EQ(palette->SetDepthMinThickness_UseOnlyToConvert(0.002), S_OK);
  ASSERT_EQ(palette->SetDepthMaxThickness_UseOnlyToConvert(0.04), S_OK);
  // The index travels as a plain number: 12 goes in by a cast and must come out of the group as
  // 12. It is the one setting here that goes to the group; the thicknesses and the echo count go
  // to the package.
  ASSERT_EQ(palette->SetThicknessIndex_UseOnlyToConvert(static_cast<EThicknessMode_UseOnlyToConvert>(12)), S_OK);
  ASSERT_EQ(palette->SetEchoQty_UseOnlyToConvert(3), S_OK);
  IUTPackagePtr package = NewPackage();
  IGroupUTPtr group = NewGroup();
  MoveScanInformation(palette, package, group);
  EXPECT_EQ(package->GetDepthMinThicknessValue(), 0.002);
  EXPECT_EQ(package->GetDepthMaxThicknessValue(), 0.04);
  EXPECT_EQ(package->GetEchoQtyValue(), 3);
  EXPECT_EQ(group->GetThicknessIndex_UseOnlyToConvertValue(), 12);
}

TEST_F(ConversionSettings, OldInfoPalettesFillTheGroupsPalettesInTheirNewOrder) {
  IScanInfoPalettePtr palette = NewPalette();
  ASSERT_EQ(palette->SetInfoPaletteIndex_UseOnlyToConvert(2), S_OK);
  while (palette->GetInfoPalette_UseOnlyToConvertQtyValue() < 3) palette->AddInfoPalette_UseOnlyToConvertValue();
  // Each old palette gets its own numbers, such as start 30, end 60 and index 7 for palette 2, so
  // its new place can be recognized. Only palette 2 has compression on.
  for (ULONG k = 0; k < 3; ++k) {
    IInfoPalettePtr old = palette->GetInfoPalette_UseOnlyToConvertValue(k);
    ASSERT_EQ(old->SetPaletteStart(10.0 * (k + 1)), S_OK);
    ASSERT_EQ(old->SetPaletteEnd(20.0 * (k + 1)), S_OK);
    ASSERT_EQ(old->SetPaletteIndex(static_cast<BYTE>(5 + k)), S_OK);
    ASSERT_EQ(old->SetPaletteCompression_UseOnlyToConvert(k == 2 ? 1 : 0), S_OK);
  }
  IGroupUTPtr group = NewGroup();
  ICScanViewPtr cScan = group->GetUTViewGroupValue()->GetCScanViewValue(0);
  // The compression starts at 0, so the 1 expected later must come from the old palettes.
  ASSERT_EQ(cScan->SetPaletteCompression(0), S_OK);
  MovePaletteInformation(palette, group);

  IGroupBasePtr base = group->GetGroupBaseGroupValue();
  // The number of the current palette is taken over as it is, although palettes 1 and 2 change
  // places.
  EXPECT_EQ(base->GetCurrentPaletteValue(), 2);
  // The group's palette 1 thus comes from old palette 2 and must start at 30, end at 60 and have
  // index 7, while its palette 2 gets 20, 40 and 6 from old palette 1.
  const ULONG from[] = {0, 2, 1};  // the old palette each of the group's palettes 0 to 2 comes from
  for (ULONG n = 0; n < 3; ++n) {
    IInfoPalettePtr target = base->GetInfoPaletteValue(n);
    EXPECT_EQ(target->GetPaletteStartValue(), 10.0 * (from[n] + 1)) << n;
    EXPECT_EQ(target->GetPaletteEndValue(), 20.0 * (from[n] + 1)) << n;
    EXPECT_EQ(target->GetPaletteIndexValue(), 5 + from[n]) << n;
  }
  EXPECT_EQ(cScan->GetPaletteCompressionValue(), 1);  // the last old palette's

  // Without an old palette 2 the group's display stays as it was.
  IScanInfoPalettePtr two = NewPalette();
  // The index 1 differs from the group's current 2, so the check at the end shows that it was not
  // taken over.
  ASSERT_EQ(two->SetInfoPaletteIndex_UseOnlyToConvert(1), S_OK);
  // The surplus is removed from the end until palettes 0 and 1 are left, just short of the one the
  // conversion needs.
  while (two->GetInfoPalette_UseOnlyToConvertQtyValue() > 2)
    ASSERT_EQ(two->RemoveInfoPalette_UseOnlyToConvert(two->GetInfoPalette_UseOnlyToConvertQtyValue() - 1), S_OK);
  MovePaletteInformation(two, group);
  EXPECT_EQ(base->GetCurrentPaletteValue(), 2);
}

}  // namespace
}  // namespace objecttree_test
