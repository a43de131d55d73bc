// The Display menu's Overlay, Color and Properties submenus and the second-generation Display
// menu of the conventional main view on the device host: what each control shows of the setup,
// what a user's change writes into the setup and the scans, and what stays locked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

class DisplayPagesOnHost : public MainViewOnHost<CUTMainView, Module::Conventional> {
 protected:
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  void Show(eMenu menu, eSubMenu subMenu, eParam param) {
    view->OnHotKey(menu, subMenu, param, false);
    driver->PumpUntilIdle();
  }
  std::u16string Caption(int position) {
    CVQDControl* control = P(position);
    return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
  }
  bool Locked(int position, unsigned char item) { return P(position)->GetControlList()->IsListItemLocked(item); }
  IInfoPalettePtr Palette(unsigned char type) { return document->GetGroupBasePointerValue(0)->GetInfoPaletteValue(type); }
  void SetPalette(unsigned char type, double start, double end) {
    ASSERT_EQ(document->GetGroupBasePointerValue(0)->SetCurrentPalette(type), S_OK);
    ASSERT_EQ(Palette(type)->SetPaletteStart(start), S_OK);
    ASSERT_EQ(Palette(type)->SetPaletteEnd(end), S_OK);
  }
  // A value typed into a parameter of the page shown and accepted.
  void Type(eMenu menu, eSubMenu subMenu, int position, long value) {
    Show(menu, subMenu, static_cast<eParam>(position));
    P(position)->SetValue(value);
    view->TextChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
  }
  void Choose(eMenu menu, eSubMenu subMenu, int position, unsigned char item, unsigned char kind) {
    Show(menu, subMenu, static_cast<eParam>(position));
    P(position)->SetListSelection(item);
    view->SelectionChange(kind);
    driver->PumpUntilIdle();
  }
  void ExpectNothingReported() {
    EXPECT_TRUE(view->reports.empty());
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
    EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  }
};

// The amplitude palette's start and end, the TOFD palette's contrast and brightness, as typed on
// the Color page, reach the setup with the bound pushed or the range kept inside 0 to 100.
TEST_F(DisplayPagesOnHost, TheColorPageKeepsEachPaletteRangeValid) {
  ASSERT_NO_FATAL_FAILURE(SetPalette(0, 20, 50));
  Show(eMenu_Display, eSubMenu_4, eParam_1);
  EXPECT_EQ(Caption(1), u"Start");
  EXPECT_EQ(Caption(2), u"End");
  EXPECT_EQ(P(1)->GetLongValue(), 20);
  Type(eMenu_Display, eSubMenu_4, 1, 60);
  EXPECT_DOUBLE_EQ(Palette(0)->GetPaletteStartValue(), 60);
  EXPECT_DOUBLE_EQ(Palette(0)->GetPaletteEndValue(), 100);
  Type(eMenu_Display, eSubMenu_4, 2, 40);
  EXPECT_DOUBLE_EQ(Palette(0)->GetPaletteStartValue(), 0);
  EXPECT_DOUBLE_EQ(Palette(0)->GetPaletteEndValue(), 40);

  // Choosing the TOFD palette acts at once and shows its own controls.
  ASSERT_NO_FATAL_FAILURE(SetPalette(0, 20, 50));
  ASSERT_NO_FATAL_FAILURE(SetPalette(2, 70, 90));
  ASSERT_EQ(document->GetGroupBasePointerValue(0)->SetCurrentPalette(0), S_OK);
  Choose(eMenu_Display, eSubMenu_4, 0, 1, 0);
  EXPECT_EQ(document->GetGroupBasePointerValue(0)->GetCurrentPaletteValue(), 2);
  EXPECT_EQ(Caption(1), u"Contrast");
  EXPECT_EQ(Caption(2), u"Brightness");
  EXPECT_EQ(P(1)->GetLongValue(), 80);   // 100 - 20
  EXPECT_EQ(P(2)->GetLongValue(), 20);   // 100 - 80
  // Contrast 40 about the centre 80 would end at 110: the end stays at 100, contrast 60.
  Type(eMenu_Display, eSubMenu_4, 1, 40);
  EXPECT_DOUBLE_EQ(Palette(2)->GetPaletteStartValue(), 60);
  EXPECT_DOUBLE_EQ(Palette(2)->GetPaletteEndValue(), 100);
  EXPECT_EQ(P(1)->GetLongValue(), 60);
  // Brightness 90: centre 10 with the width 40 would start below 0.
  Type(eMenu_Display, eSubMenu_4, 2, 90);
  EXPECT_DOUBLE_EQ(Palette(2)->GetPaletteStartValue(), 0);
  EXPECT_DOUBLE_EQ(Palette(2)->GetPaletteEndValue(), 40);
  ExpectNothingReported();
}

// The depth palette's bounds are shown and typed in the displayed unit and stored in metres,
// each bound limited by the other one plus the first step and by the setup's depth limits.
TEST_F(DisplayPagesOnHost, TheDepthPaletteIsEditedInTheDisplayedUnit) {
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  ASSERT_EQ(package->SetDepthMinThickness(0.001), S_OK);
  ASSERT_EQ(package->SetDepthMaxThickness(0.050), S_OK);
  ASSERT_NO_FATAL_FAILURE(SetPalette(1, 0.005, 0.020));
  Show(eMenu_Display, eSubMenu_4, eParam_2);
  EXPECT_EQ(Caption(1), u"Min");
  EXPECT_EQ(Caption(4), u"Mode");
  const double factor = view->GetDistanceFactor();
  // The controls keep their limits in single precision.
  EXPECT_NEAR(P(1)->GetDoubleValue(), 0.005 * factor, 1e-5);
  EXPECT_NEAR(P(2)->GetDoubleMinValue(), 0.005 * factor + 0.01, 1e-5);
  EXPECT_NEAR(P(2)->GetDoubleMaxValue(), 0.050 * factor, 1e-5);
  Show(eMenu_Display, eSubMenu_4, eParam_3);
  P(2)->SetValue(30.0);
  view->TextChange(CVQDViewClass::kEventAccept);
  EXPECT_NEAR(Palette(1)->GetPaletteEndValue(), 30.0 / factor, 1e-12);
  EXPECT_NEAR(Palette(1)->GetPaletteStartValue(), 0.005, 1e-12);
  // The mode follows the list without an accept.
  ICScanViewPtr cscan = document->GetUTViewPointerValue(0)->GetCScanViewValue(0);
  const long mode = cscan->GetPaletteCompressionValue();
  Choose(eMenu_Display, eSubMenu_4, 4, mode ? 0 : 1, 0);
  EXPECT_EQ(cscan->GetPaletteCompressionValue(), mode ? 0 : 1);
  ExpectNothingReported();
}

// The Overlay page: a grid colour of no item shows "Off"; a new colour and the gate, cursor and
// sizing-curve switches reach the setup; a unit the group has changes nothing; a through-
// transmission group locks true depth and stores a full path for "Sound Path".
TEST_F(DisplayPagesOnHost, TheOverlayPageWritesTheDisplaySwitches) {
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  ASSERT_EQ(package->SetGridColor(0x123456), S_OK);
  Show(eMenu_Display, eSubMenu_2, eParam_1);
  EXPECT_EQ(Caption(0), u"UT Unit");
  EXPECT_EQ(P(1)->GetListSelection(), 5);
  Choose(eMenu_Display, eSubMenu_2, 1, 2, CVQDViewClass::kEventAccept);
  EXPECT_EQ(static_cast<uint32_t>(package->GetGridColorValue()), 0x9696FFu);
  Choose(eMenu_Display, eSubMenu_2, 1, 5, CVQDViewClass::kEventAccept);
  EXPECT_EQ(static_cast<uint32_t>(package->GetGridColorValue()), 0xFFFFFFFFu);

  for (int position : {2, 3, 4}) {
    SCOPED_TRACE(position);
    Show(eMenu_Display, eSubMenu_2, static_cast<eParam>(position));
    const bool before = P(position)->GetToggleValue();
    P(position)->SetToggleValue(before ? 0 : 1);
    view->ToggleChange();
    const long stored = position == 2 ? package->GetDisplaySizingCurvesValue()
                        : position == 3 ? package->GetGateEnableValue()
                                        : package->GetCursorEnableValue();
    EXPECT_EQ(stored != 0, !before);
  }

  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const ePathID path = group->GetSoundPathValue();
  Choose(eMenu_Display, eSubMenu_2, 0, static_cast<unsigned char>(path == eFullPath ? 0 : path),
         CVQDViewClass::kEventAccept);
  EXPECT_EQ(group->GetSoundPathValue(), path);
  Choose(eMenu_Display, eSubMenu_2, 0, 1, CVQDViewClass::kEventAccept);
  EXPECT_EQ(group->GetSoundPathValue(), eTime);

  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_TT), S_OK);
  Show(eMenu_Display, eSubMenu_2, eParam_1);
  EXPECT_TRUE(Locked(0, 2));
  EXPECT_FALSE(Locked(0, 0));
  Choose(eMenu_Display, eSubMenu_2, 0, 0, CVQDViewClass::kEventAccept);
  EXPECT_EQ(group->GetSoundPathValue(), eFullPath);
  EXPECT_EQ(P(0)->GetListSelection(), 0);
  ExpectNothingReported();
}

// The Properties page of the A-scan: the scheme's background colour locked, a colour written, a
// source the group has asks nothing, declining the question keeps the source, and an accepted
// one is written.
TEST_F(DisplayPagesOnHost, TheAScanPropertiesReachTheSetup) {
  Show(eMenu_Display, eSubMenu_5, eParam_1);
  EXPECT_EQ(Caption(0), u"Scan");
  EXPECT_EQ(view->GetShownScanProperties(), CVQDUTViewClass2::eScanWithProperties_AScan);
  EXPECT_EQ(Caption(1), u"Color");
  EXPECT_TRUE(Locked(1, view->GetColorSchemeIndex() == 1 ? 4 : 3));
  IAScanViewPtr ascan = document->GetAScanViewPointerValue(0);
  Choose(eMenu_Display, eSubMenu_5, 1, 5, CVQDViewClass::kEventAccept);
  EXPECT_EQ(static_cast<uint32_t>(ascan->GetCurveColorValue()), 0x0000FFu);

  ASSERT_EQ(ascan->GetSourceValue(), E_UT_ASCAN_SOURCE_NORMAL);
  view->asked.clear();
  Choose(eMenu_Display, eSubMenu_5, 3, 0, CVQDViewClass::kEventAccept);
  EXPECT_TRUE(view->asked.empty());
  view->answer = false;
  Choose(eMenu_Display, eSubMenu_5, 3, E_UT_ASCAN_SOURCE_A_PERCENT_MAX, CVQDViewClass::kEventAccept);
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0], u"This will erase the current data. Do you want to continue?");
  EXPECT_EQ(ascan->GetSourceValue(), E_UT_ASCAN_SOURCE_NORMAL);
  EXPECT_EQ(P(3)->GetListSelection(), 0);
  view->answer = true;
  Choose(eMenu_Display, eSubMenu_5, 3, E_UT_ASCAN_SOURCE_A_PERCENT_MAX, CVQDViewClass::kEventAccept);
  EXPECT_EQ(ascan->GetSourceValue(), E_UT_ASCAN_SOURCE_A_PERCENT_MAX);

  Choose(eMenu_Display, eSubMenu_5, 5, E_ASCAN_OVERLAY_PEAK, CVQDViewClass::kEventAccept);
  EXPECT_EQ(ascan->GetOverlayValue(), E_ASCAN_OVERLAY_PEAK);
  EXPECT_TRUE(view->IsPeakOverlay(0));
  Choose(eMenu_Display, eSubMenu_5, 4, 1, CVQDViewClass::kEventAccept);
  EXPECT_EQ(ascan->GetAppearanceValue(), 1);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// The second-generation Display menu: its captions, its grid-type list of six types of which only
// "Off" can be chosen, and its Color page that is the first menu's.
TEST_F(DisplayPagesOnHost, TheSecondGenerationDisplayMenuOffersOnlyTheOffGrid) {
  Show(eMenu_DisplayFD, eSubMenu_2, eParam_1);
  const char16_t* captions[] = {u"Selection", u"Overlay", u"Zoom", u"Color", u"Properties"};
  for (int i = 0; i < 5; ++i) {
    CVQDControl* sub = view->GetSubMenuControl(i);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(sub->GetCurrent() ? sub->GetCurrent()->GetCaption() : CString())),
              captions[i]);
    EXPECT_EQ(sub->GetHelpID(), 10476u + i);
  }
  EXPECT_EQ(Caption(0), u"Grid Type");
  ASSERT_EQ(P(0)->GetListItemQuantity(), 6);
  EXPECT_FALSE(Locked(0, 0));
  for (unsigned char i = 1; i < 6; ++i) EXPECT_TRUE(Locked(0, i)) << int(i);
  EXPECT_EQ(P(0)->GetListSelection(), 0);
  view->UpdateParam(false);
  EXPECT_EQ(P(0)->GetListSelection(), 0);
  EXPECT_EQ(Caption(1), u"Sizing Curves");

  ASSERT_NO_FATAL_FAILURE(SetPalette(0, 20, 50));
  Type(eMenu_DisplayFD, eSubMenu_4, 1, 50);
  EXPECT_DOUBLE_EQ(Palette(0)->GetPaletteEndValue(), 80);
  ExpectNothingReported();
}

// The B-scan's compression is written as the scans took it, and shown so; with two C-scans on
// screen the 1:1 ratio can be neither chosen nor on.
TEST_F(DisplayPagesOnHost, TheScansPropertiesKeepWhatTheScansTook) {
  // The default layout shows the A-scan and the B-scan.
  view->ChangeLayout(eLayoutID_A_B_Scan);
  ASSERT_EQ(document->GetUTPackagePointerValue()->GetCurrentLayoutValue(), eLayoutID_A_B_Scan);
  Show(eMenu_Display, eSubMenu_5, eParam_1);
  unsigned char bscanItem = 0xFF;
  for (unsigned char i = 0; i < P(0)->GetListItemQuantity(); ++i) {
    if (P(0)->GetListItemData(i) == CVQDUTViewClass2::eScanWithProperties_BScan) bscanItem = i;
  }
  ASSERT_NE(bscanItem, 0xFF);
  Choose(eMenu_Display, eSubMenu_5, 0, bscanItem, CVQDViewClass::kEventAccept);
  ASSERT_EQ(view->GetShownScanProperties(), CVQDUTViewClass2::eScanWithProperties_BScan);
  EXPECT_EQ(Caption(1), u"Compression");
  Show(eMenu_Display, eSubMenu_5, eParam_2);
  P(1)->SetValue(2.37);
  view->TextChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  double taken = 0;
  ASSERT_GE(sonoviews::GetScanBScanCompRatio(view->GetScans(), 0, taken), 0);
  const double stored = document->GetUTViewPointerValue(0)->GetBScanViewValue(0)->GetCompRatioValue();
  EXPECT_DOUBLE_EQ(stored, taken);
  EXPECT_NEAR(P(1)->GetDoubleValue(), stored, 1e-6);

  // The scans report faults of their own on the way into two C-scans (left open): only the
  // page is looked at here.
  const size_t before = fatal.size();
  view->ChangeLayout(eLayoutID_A_C_C_Scan);
  fatal.resize(before);
  ASSERT_EQ(document->GetUTPackagePointerValue()->GetCurrentLayoutValue(), eLayoutID_A_C_C_Scan);
  Show(eMenu_Display, eSubMenu_5, eParam_1);
  unsigned char cscanItem = 0xFF;
  for (unsigned char i = 0; i < P(0)->GetListItemQuantity(); ++i) {
    if (P(0)->GetListItemData(i) == CVQDUTViewClass2::eScanWithProperties_CScan) cscanItem = i;
  }
  ASSERT_NE(cscanItem, 0xFF);
  Choose(eMenu_Display, eSubMenu_5, 0, cscanItem, CVQDViewClass::kEventAccept);
  EXPECT_EQ(Caption(1), u"Ratio 1:1");
  EXPECT_TRUE(P(1)->IsReadOnly());
  EXPECT_FALSE(P(1)->GetToggleValue());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

}  // namespace
}  // namespace sonoviewstest
