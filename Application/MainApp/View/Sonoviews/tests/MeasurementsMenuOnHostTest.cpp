// The Measurements menu of the phased-array view on the device host: the readings submenu
// choosing the shown list and each field's reading, and the Thickness submenu's sources, limits
// and what a change tells the setup and the DSP.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

// A view whose thickness definitions for the DSP are kept.
class CThicknessView : public CPAMainView {
 public:
  void SendThicknessDefinition(const SThicknessDefinition& definition) override {
    thickness.push_back(definition);
    CPAMainView::SendThicknessDefinition(definition);
  }
  std::vector<SThicknessDefinition> thickness;
};

class MeasurementsMenuOnHost : public MainViewOnHost<CThicknessView, Module::PhasedArray> {
 protected:
  void Show(eSubMenu subMenu, eParam param) {
    view->OnHotKey(eMenu_Measurements, subMenu, param, false);
    driver->PumpUntilIdle();
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  IReadingsModePtr Mode() { return document->GetUTPackagePointerValue()->GetReadingsModeValue(eGroupMode_PhasedArray); }
  EReading Shown(ULONG list, ULONG position) {
    return Mode()->GetReadingsListValue(list)->GetReadingValue(position)->GetIDValue();
  }
  std::u16string FieldCaption(int position) {
    CReadingControl* field =
        view->GetReading(static_cast<EReadingControl>(CVQDUTViewClass::kFirstReadingField + position));
    return std::u16string(static_cast<LPCTSTR>(field->GetCaption()));
  }
};

// The six controls, each field listing the array group's readings with None last and showing
// the shown list's reading; a field's accepted choice reaches the setup and the reading fields,
// a choice still being dialled does not, and the other list is shown when chosen.
TEST_F(MeasurementsMenuOnHost, TheFieldsShowTheReadingsChosenInTheSubmenu) {
  IReadingsListPtr first = Mode()->GetReadingsListValue(0), second = Mode()->GetReadingsListValue(1);
  ASSERT_EQ(Mode()->SetReadingsListIndex(eReadingsList_1), S_OK);
  const EReading firstList[4] = {eReading_APercent, eReading_Sr, eReading_Pr, eReading_None};
  const EReading secondList[4] = {eReading_AWS_D_A, eReading_AWS_D_B, eReading_ViA, eReading_EPercent};
  for (ULONG p = 0; p < 4; ++p) {
    ASSERT_EQ(first->GetReadingValue(p)->SetID(firstList[p]), S_OK);
    ASSERT_EQ(second->GetReadingValue(p)->SetID(secondList[p]), S_OK);
  }
  Show(eSubMenu_1, eParam_1);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"List", u"Group", u"Field 1", u"Field 2", u"Field 3", u"Field 4"}));
  // 0-17, 18-20, 21-34, 59-60, 35-38, 39-44, 45-46, 47-54, then 58, 63, 62 and 61.
  ASSERT_EQ(P(2)->GetListItemQuantity(), 61);
  EXPECT_EQ(P(2)->GetListItemData(18), 18u);
  EXPECT_EQ(P(2)->GetListItemData(60), static_cast<unsigned long>(eReading_None));
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(P(2 + f)->GetListItemData(P(2 + f)->GetListSelection()), static_cast<unsigned long>(firstList[f]));
  }
  EXPECT_EQ(P(0)->GetListSelection(), 0);

  // Field 2 dialled to SB, then accepted.
  Show(eSubMenu_1, eParam_4);
  P(3)->SelectListItemData(eReading_SB);
  view->SelectionChange(0);
  EXPECT_EQ(Shown(0, 1), eReading_Sr) << "a change still being dialled is not applied";
  view->SelectionChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  EXPECT_EQ(Shown(0, 1), eReading_SB);
  CUTReadingUtil util;
  CUTReadingUtil::SGatesMeasurementMode modes{};
  for (long g = eGate_I; g <= eGate_B; ++g)
    modes.mode[g] = document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(g)->GetMeasurementModeValue();
  const CUTReadingUtil::SThicknessGates gates{document->GetGroupUTPointerValue(0)->GetThicknessGate1Value(),
                                              document->GetGroupUTPointerValue(0)->GetThicknessGate2Value()};
  EXPECT_EQ(FieldCaption(1), std::u16string(static_cast<LPCTSTR>(util.GetReadingCaption(eReading_SB, modes, gates))));

  // The second list shown.
  Show(eSubMenu_1, eParam_1);
  P(0)->SetListSelection(1);
  view->SelectionChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  EXPECT_EQ(Mode()->GetReadingsListIndexValue(), eReadingsList_2);
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(P(2 + f)->GetListItemData(P(2 + f)->GetListSelection()), static_cast<unsigned long>(secondList[f]));
    EXPECT_EQ(FieldCaption(f),
              std::u16string(static_cast<LPCTSTR>(util.GetReadingCaption(secondList[f], modes, gates))));
  }
  EXPECT_EQ(Shown(0, 1), eReading_SB) << "the first list keeps its readings";
  EXPECT_TRUE(view->reports.empty());
  EXPECT_TRUE(fatal.empty());
}

// Min. and Max. keep one step apart (metric: 0.01 mm) and Max. stays within the part; a new
// source stores its gates and tells the DSP, the source already stored does nothing; a minimum
// typed in mm reaches the package, the thickness palette and the DSP as a round trip (10 mm at
// 5,920 m/s: 3,378 ns); the echo quantity reaches the package and the DSP.
TEST_F(MeasurementsMenuOnHost, TheThicknessSubmenuKeepsItsLimitsAndTellsTheDSP) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  ASSERT_EQ(group->SetMaterialVelocity(5920.0), S_OK);
  ASSERT_EQ(group->SetThicknessGate1(eGate_A), S_OK);
  ASSERT_EQ(group->SetThicknessGate2(eGate_I), S_OK);
  ASSERT_EQ(package->SetDepthMinThickness(0.005), S_OK);
  ASSERT_EQ(package->SetDepthMaxThickness(0.050), S_OK);
  ASSERT_EQ(package->SetEchoQty(2), S_OK);
  for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
    for (long g = eGate_I; g <= eGate_B; ++g)
      ASSERT_EQ(group->GetContextValue(c)->GetGateValue(g)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  }
  ASSERT_EQ(group->GetContextValue(0)->GetGateValue(eGate_B)->SetMeasurementMode(eGateMeasurementMode_Edge), S_OK);
  Show(eSubMenu_4, eParam_1);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Source", u"Min.", u"Max.", u"Echo Qty.", u"", u""}));
  const std::u16string items[6] = {u"A^", u"A^ - I^", u"B/", u"B/ - I^", u"B/ - A^", u"I^"};
  ASSERT_EQ(P(0)->GetListItemQuantity(), 6);
  for (unsigned char i = 0; i < 6; ++i) EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(P(0)->GetStringValue(i))), items[i]);
  EXPECT_EQ(P(0)->GetListItemData(P(0)->GetListSelection()), 1u);
  // The limits are kept in single precision.
  EXPECT_NEAR(P(1)->GetDoubleMaxValue(), 49.99, 1e-5);
  EXPECT_NEAR(P(2)->GetDoubleMinValue(), 5.01, 1e-5);
  EXPECT_EQ(P(3)->GetULongValue(), 2u);

  // The stored source again: nothing to do.
  view->thickness.clear();
  view->SelectionChange(CVQDViewClass::kEventAccept);
  EXPECT_TRUE(view->thickness.empty());
  // B - A.
  P(0)->SelectListItemData(4);
  view->SelectionChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  EXPECT_EQ(group->GetThicknessGate1Value(), eGate_B);
  EXPECT_EQ(group->GetThicknessGate2Value(), eGate_A);
  ASSERT_FALSE(view->thickness.empty());
  EXPECT_EQ(view->thickness.back().gate1, 2);
  EXPECT_EQ(view->thickness.back().gate2, 1);
  EXPECT_EQ(view->thickness.back().mode1, 0) << "gate B on its edge";
  EXPECT_EQ(view->thickness.back().mode2, 1);

  // 20 mm dialled, not accepted: nothing changes; 10 mm accepted.
  Show(eSubMenu_4, eParam_2);
  view->thickness.clear();
  P(1)->SetValue(20.0);
  view->TextChange(0);
  EXPECT_DOUBLE_EQ(package->GetDepthMinThicknessValue(), 0.005);
  EXPECT_TRUE(view->thickness.empty());
  P(1)->SetValue(10.0);
  view->TextChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  EXPECT_NEAR(package->GetDepthMinThicknessValue(), 0.010, 1e-9);
  EXPECT_NEAR(group->GetGroupBaseGroupValue()->GetInfoPaletteValue(1)->GetPaletteStartValue(), 0.010, 1e-9);
  ASSERT_EQ(view->thickness.size(), 1u);
  EXPECT_EQ(view->thickness[0].minimumNs, 3378u);
  EXPECT_EQ(view->thickness[0].maximumNs, 16891u) << "50 mm at 5,920 m/s is 16.891 us";
  EXPECT_NEAR(P(2)->GetDoubleMinValue(), 10.01, 1e-5) << "the page was described again";

  // 40 mm as the maximum: 13.513 us.
  Show(eSubMenu_4, eParam_3);
  view->thickness.clear();
  P(2)->SetValue(40.0);
  view->TextChange(CVQDViewClass::kEventAccept);
  EXPECT_NEAR(package->GetDepthMaxThicknessValue(), 0.040, 1e-9);
  EXPECT_NEAR(group->GetGroupBaseGroupValue()->GetInfoPaletteValue(1)->GetPaletteEndValue(), 0.040, 1e-9);
  ASSERT_EQ(view->thickness.size(), 1u);
  EXPECT_EQ(view->thickness[0].maximumNs, 13513u);
  EXPECT_NEAR(P(1)->GetDoubleMaxValue(), 39.99, 1e-5);

  // Three echoes.
  Show(eSubMenu_4, eParam_4);
  view->thickness.clear();
  P(3)->SetValue(3ul);
  view->TextChange(CVQDViewClass::kEventAccept);
  EXPECT_EQ(package->GetEchoQtyValue(), 3u);
  ASSERT_EQ(view->thickness.size(), 1u);
  EXPECT_EQ(view->thickness[0].echoQty, 3);
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// By the keys: the indication table shown from the Table page, then gate A's depth chosen for
// the first field: the setup, the field's caption on screen and the table's column follow.
TEST_F(MeasurementsMenuOnHost, AReadingChosenByTheKeysReachesItsFieldAndTheTable) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  for (ULONG c = 0; c < group->GetContextQtyValue(); ++c)
    ASSERT_EQ(group->GetContextValue(c)->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  ASSERT_EQ(Mode()->SetReadingsListIndex(eReadingsList_1), S_OK);
  const EReading shown[4] = {eReading_APercent, eReading_Sr, eReading_Pr, eReading_None};
  for (ULONG p = 0; p < 4; ++p) ASSERT_EQ(Mode()->GetReadingsListValue(0)->GetReadingValue(p)->SetID(shown[p]), S_OK);
  view->UpdateReadings();

  // F4, F7: the Table page's Display Table.
  Show(eSubMenu_1, eParam_1);
  ASSERT_NO_FATAL_FAILURE(keys.SubMenu(3));
  ASSERT_EQ(view->GetCurrentSubMenu(), 2);
  ASSERT_EQ(ControlCaption(P(0)), u"Display Table");
  ASSERT_NO_FATAL_FAILURE(keys.Param(0));
  ASSERT_EQ(document->GetUTPackagePointerValue()->GetDisplayDefectTableValue(), 1);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetIndicationTableTitle(5))), u"A% %");

  // F2, F9: the first field's list, moved onto DA and accepted.
  ASSERT_NO_FATAL_FAILURE(keys.SubMenu(1));
  ASSERT_EQ(view->GetCurrentSubMenu(), 0);
  ASSERT_EQ(ControlCaption(P(2)), u"Field 1");
  ASSERT_NO_FATAL_FAILURE(keys.ChooseInList(2, eReading_DA));
  EXPECT_EQ(Shown(0, 0), eReading_DA);
  EXPECT_EQ(Shown(0, 1), eReading_Sr);
  EXPECT_EQ(FieldCaption(0), u"DA^");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetIndicationTableTitle(5))), u"DA^ mm")
      << "the table's column follows the field";
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetIndicationTableTitle(6))), u"S(r) mm");
  // The table's header and the page: the first field shows DA.
  ExpectGolden(RECT{108, 382, 800, 600}, "pa-measurements-field-1-da.png");
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// By the keys on the Thickness page: a minimum of 10 mm and three echoes typed; at 5,920 m/s the
// DSP takes the minimum as the 3.378 us its sound needs there and back.
TEST_F(MeasurementsMenuOnHost, TheThicknessTypedOnTheKeysReachesTheDSP) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  ASSERT_EQ(group->SetMaterialVelocity(5920.0), S_OK);
  ASSERT_EQ(package->SetDepthMinThickness(0.005), S_OK);
  ASSERT_EQ(package->SetDepthMaxThickness(0.050), S_OK);
  ASSERT_EQ(package->SetEchoQty(1), S_OK);
  Show(eSubMenu_1, eParam_1);
  ASSERT_NO_FATAL_FAILURE(keys.SubMenu(4));
  ASSERT_EQ(view->GetCurrentSubMenu(), 3);
  ASSERT_EQ(ControlCaption(P(1)), u"Min.");
  view->thickness.clear();
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(1, "10"));
  EXPECT_NEAR(package->GetDepthMinThicknessValue(), 0.010, 1e-9);
  ASSERT_FALSE(view->thickness.empty());
  EXPECT_EQ(view->thickness.back().minimumNs, 3378u);
  EXPECT_NEAR(P(2)->GetDoubleMinValue(), 10.01, 1e-5);
  view->thickness.clear();
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(3, "3"));
  EXPECT_EQ(package->GetEchoQtyValue(), 3u);
  ASSERT_FALSE(view->thickness.empty());
  EXPECT_EQ(view->thickness.back().echoQty, 3);
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// The first generation's Table and Export pages: their controls in order; opened from a User-menu
// shortcut to the table, Display Table, Delete Entry and Select Entry are not offered.
TEST_F(MeasurementsMenuOnHost, TheFirstGenerationTableAndExportPages) {
  Show(eSubMenu_3, eParam_1);
  view->UpdateMenu2SubMenu3(1, 63);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Display Table", u"Entry Image", u"Add Entry", u"Delete Entry",
                                                     u"Select Entry", u"Edit Comments"}));
  EXPECT_FALSE(P(0)->IsReadOnly());
  EXPECT_FALSE(P(2)->IsReadOnly()) << "an entry can be added";
  view->UpdateMenuMeasurementsSubMenuExport(1, 63);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Export Table", u"", u"", u"", u"", u""}));

  ITessivorPtr node = document->GetApplicationGroupValue()->GetTessivorGroupValue();
  while (node->GetUserMenuShortcutQtyValue() < 1) node->AddUserMenuShortcutValue();
  ASSERT_EQ(node->GetUserMenuShortcutValue(0)->SetAction(9), S_OK);
  view->OnHotKey(eMenu_User, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->GetCurrentMenu(), eMenu_Measurements);
  view->UpdateMenu2SubMenu3(1, 63);
  for (int i : {0, 3, 4}) EXPECT_TRUE(P(i)->IsReadOnly()) << "position " << i + 1;
  EXPECT_FALSE(P(2)->IsReadOnly()) << "adding stays";
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

}  // namespace
}  // namespace sonoviewstest
