// The Sizing Curves submenu of the phased-array view on the device host: the controls of each
// mode and curve, the curve chosen (a DAC asks for a reference gain), the reference gain kept
// within the module, the manual edition of a curve the laws hold alike, and its points added,
// deleted and moved.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

class SizingCurvesOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  IGroupUTPtr Group() { return document->GetGroupUTPointerValue(0); }
  IVqdUT_TCGPtr TCG(ULONG context) { return Group()->GetContextValue(context)->GetTCGGroupValue(); }
  ULONG Laws() { return Group()->GetContextQtyValue(); }
  // The same curve in every law, in the setup and on the module: its mode and points (time s,
  // gain dB).
  void Curve(ESizingCurve mode, const std::vector<std::pair<double, double>>& points) {
    for (ULONG c = 0; c < Laws(); ++c) {
      IVqdUT_TCGPtr tcg = TCG(c);
      ASSERT_EQ(tcg->SetCurveMode(mode), S_OK);
      while (tcg->GetTCGPointQtyValue() < points.size()) tcg->AddTCGPointValue();
      for (size_t p = 0; p < points.size(); ++p) {
        ASSERT_EQ(tcg->GetTCGPointValue(p)->SetTime(points[p].first), S_OK);
        ASSERT_EQ(tcg->GetTCGPointValue(p)->SetGain(points[p].second), S_OK);
      }
      ASSERT_EQ(tcg->SetActivePointQty(static_cast<BYTE>(points.size())), S_OK);
    }
    for (ULONG c = 0; c < Laws(); ++c) ASSERT_EQ(link->SetTCG(0, static_cast<WORD>(c), TCG(c)), S_OK);
  }
  void Show(int mode) {
    view->SetSizingCurveConfigMode(0, mode);
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_4, eParam_1, false);
    driver->PumpUntilIdle();
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  std::u16string Text(UINT id) { return std::u16string(static_cast<LPCTSTR>(CVQDUTViewClass::GetString(id))); }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const CString& m : view->messages) shown.push_back(std::u16string(static_cast<LPCTSTR>(m)));
    return shown;
  }
  // Points 1, 2 and 3 us with 0, 6 and 12 dB.
  const std::vector<std::pair<double, double>> kThreePoints = {{1e-6, 0}, {2e-6, 6}, {3e-6, 12}};
};

TEST_F(SizingCurvesOnHost, EachModeAndCurveLaysOutItsControls) {
  const std::vector<std::u16string> setupOnly = {u"Mode", u"Curve", u"", u"", u"", u""};
  const std::vector<std::u16string> dacSetup = {u"Mode", u"Curve", u"Ref. Amplitude", u"Ref. Ampl. Offset",
                                                u"Curve Step", u"Reference Gain"};
  struct Case {
    int mode;
    ESizingCurve curve;
    std::vector<std::u16string> captions;
    int modeShown;
  };
  const std::vector<Case> cases = {
      {0, eSizingCurve_None, setupOnly, 0},
      {0, eSizingCurve_TCG, setupOnly, 0},
      {0, eSizingCurve_LinearTCG, setupOnly, 0},
      {0, eSizingCurve_DAC, dacSetup, 0},
      {0, eSizingCurve_LinearDAC, dacSetup, 0},
      {1, eSizingCurve_DAC, {u"Mode", u"Point", u"Position", u"Amplitude", u"Add", u"Delete"}, 1},
      {1, eSizingCurve_TCG, {u"Mode", u"Point", u"Position", u"Gain", u"Add", u"Delete"}, 1},
      {1, eSizingCurve_LinearDAC, {u"Mode", u"Mat. Attenuation", u"Delay", u"", u"", u""}, 1},
      {1, eSizingCurve_LinearTCG, {u"Mode", u"Mat. Attenuation", u"Delay", u"", u"", u""}, 1},
      // Nothing to edit without a curve: back to Setup, and Edit refused.
      {1, eSizingCurve_None, setupOnly, 0},
  };
  ASSERT_EQ(Group()->SetReferenceGainActive(1), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " curve " + std::to_string(c.curve));
    ASSERT_NO_FATAL_FAILURE(Curve(c.curve, kThreePoints));
    Show(c.mode);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_EQ(view->GetSizingCurveConfigMode(0), c.modeShown);
    EXPECT_EQ(view->GetParamControl(0)->GetControlList()->IsListItemLocked(1), c.curve == eSizingCurve_None);
  }
  EXPECT_TRUE(view->questions.empty()) << "the laws hold the same curve";
  EXPECT_TRUE(fatal.empty());
}

// A DAC is drawn against a reference gain: chosen without one, the user is told, and the
// current gain becomes the reference. Back to None, the curves are hidden when no group keeps one.
TEST_F(SizingCurvesOnHost, ChoosingADACWithoutAReferenceGainSetsOne) {
  ASSERT_NO_FATAL_FAILURE(Curve(eSizingCurve_None, kThreePoints));
  ASSERT_EQ(Group()->SetReferenceGainActive(0), S_OK);
  view->ChangeGeneralGain(24);
  ASSERT_NEAR(Group()->GetGainValue(), 24, 0.05);
  Show(0);
  CVQDControl* curve = view->GetParamControl(1);
  // Items: None, DAC, Linear DAC, TCG, Linear TCG.
  curve->SetListSelection(1);
  view->OnSizingCurveSelectionChange(2, curve);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{
                            u"A reference gain will be set. DAC configuration is required for it to be displayed."});
  EXPECT_EQ(Group()->GetReferenceGainActiveValue(), 1);
  EXPECT_NEAR(Group()->GetReferenceGainValue(), 24, 0.05);
  for (ULONG c = 0; c < Laws(); ++c) EXPECT_EQ(TCG(c)->GetCurveModeValue(), eSizingCurve_DAC) << c;
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetDisplaySizingCurvesValue(), 1);
  // With the reference on, a TCG says nothing; None hides the curves of the only group.
  view->messages.clear();
  for (unsigned char item : {3, 0}) {
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_4, eParam_2, false);
    driver->PumpUntilIdle();
    curve = view->GetParamControl(1);
    curve->SetListSelection(item);
    view->OnSizingCurveSelectionChange(2, curve);
  }
  EXPECT_TRUE(view->messages.empty());
  EXPECT_EQ(TCG(Laws() - 1)->GetCurveModeValue(), eSizingCurve_None);
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetDisplaySizingCurvesValue(), 0);
  EXPECT_TRUE(fatal.empty());
}

// The gain kept over a new reference gain: G - R(old) + R(new), never below 0, at most the
// module's largest unless above it by less than 5e-10.
TEST(SizingCurvesReferenceGain, TheGainStaysWithinTheModule) {
  const struct {
    double gain, oldReference, newReference, largest, expected;
  } cases[] = {
      {30, 0, 10, 80, 40},           // raised by the new reference
      {30, 12, 6, 80, 24},           // lowered by the difference
      {5, 10, 0, 80, 0},             // -5 dB is 0
      {75, 0, 10, 80, 80},           // 85 dB is the module's 80
      {70, 0, 10 + 4e-10, 80, 80 + 4e-10},  // rounding above the largest is kept
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CVQDUTViewClass2::GetGainForReferenceGain(c.gain, c.oldReference, c.newReference, c.largest),
                     c.expected)
        << c.gain << " " << c.oldReference << " " << c.newReference;
  }
}

// A DAC point of gain g is A_cal x 10^((O - g)/20) percent: 80 % and 6 dB is 40.09 % (-6 dB is
// a factor 0.50119); typed back with the gain equal to the reference gain it is 6 dB again.
TEST(SizingCurvesDACPoint, AmplitudeAndGainRoundTrip) {
  EXPECT_NEAR(CVQDUTViewClass2::GetDACPointAmplitude(80, 0, 6), 40.0950, 1e-4);
  EXPECT_NEAR(CVQDUTViewClass2::GetDACPointAmplitude(50, 6, 0), 99.7631, 1e-4);
  EXPECT_NEAR(CVQDUTViewClass2::GetDACPointGain(40.0950, 30, 30, 0, 80), 6, 1e-4);
  EXPECT_NEAR(CVQDUTViewClass2::GetDACPointGain(99.7631, 30, 30, 6, 50), 0, 1e-4);
}

// A reference gain typed: the general gain moves with it and reaches the module. The other
// references only shape the drawing.
TEST_F(SizingCurvesOnHost, TheReferenceValuesReachTheSetup) {
  ASSERT_NO_FATAL_FAILURE(Curve(eSizingCurve_DAC, kThreePoints));
  ASSERT_EQ(Group()->SetReferenceGainActive(1), S_OK);
  ASSERT_EQ(Group()->SetReferenceGain(10), S_OK);
  view->ChangeGeneralGain(10);
  ASSERT_NEAR(Group()->GetGainValue(), 20, 0.05);
  Show(0);
  CVQDControl* reference = view->GetParamControl(5);
  ASSERT_EQ(ControlCaption(reference), u"Reference Gain");
  reference->SetValue(16.0);
  view->OnDACReferenceGainTextChange(2, reference);
  EXPECT_NEAR(Group()->GetReferenceGainValue(), 16, 1e-9);
  EXPECT_NEAR(Group()->GetGainValue(), 26, 0.05);
  // The references of the drawing go to the setup.
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  const struct {
    int position;
    double value;
    std::function<double()> stored;
  } references[] = {{2, 64, [&] { return Group()->GetTcgCalibrationAmplitudeValue(); }},
                    {3, -4, [&] { return package->GetDacReferenceAmplitudeOffsetValue(); }},
                    {4, 3, [&] { return package->GetDacCurveStepValue(); }}};
  for (const auto& r : references) {
    SCOPED_TRACE(r.position);
    CVQDControl* control = view->GetParamControl(r.position);
    control->SetValue(r.value);
    if (r.position == 2) view->OnDACReferenceAmplitudeTextChange(control);
    if (r.position == 3) view->OnDACReferenceAmplitudeOffsetTextChange(control);
    if (r.position == 4) view->OnDACCurveStepTextChange(control);
    EXPECT_DOUBLE_EQ(r.stored(), r.value);
  }
  EXPECT_TRUE(fatal.empty());
}

// Edit mode needs the same curve in every law (within 5e-10): otherwise the user is asked to
// give all laws the first one; No goes back to Setup, Yes copies it and edits.
TEST_F(SizingCurvesOnHost, ManualEditionNeedsTheSameCurveInEveryLaw) {
  ASSERT_GT(Laws(), 2u);
  const ULONG other = Laws() - 1;
  struct Case {
    double difference;
    bool answer;
    bool asked;
    int mode;
  };
  const Case cases[] = {{1e-10, false, false, 1}, {1e-6, false, true, 0}, {1e-6, true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.difference) + (c.answer ? " yes" : " no"));
    ASSERT_NO_FATAL_FAILURE(Curve(eSizingCurve_TCG, kThreePoints));
    ASSERT_EQ(TCG(other)->GetTCGPointValue(1)->SetTime(2e-6 + c.difference), S_OK);
    view->questions.clear();
    view->answer = c.answer;
    Show(1);
    EXPECT_EQ(view->questions, c.asked ? std::vector<UINT>{5873} : std::vector<UINT>{});
    EXPECT_EQ(view->GetSizingCurveConfigMode(0), c.mode);
    if (c.asked && c.answer) {
      EXPECT_NEAR(TCG(other)->GetTCGPointValue(1)->GetTimeValue(), TCG(0)->GetTCGPointValue(1)->GetTimeValue(), 1e-12);
      EXPECT_EQ(Group()->GetSizingCurveManualEditionAvailableValue(), 1);
    }
  }
  EXPECT_TRUE(fatal.empty());
}

// Points: at most 16; the first one never deleted; the only one offered a reset instead.
TEST_F(SizingCurvesOnHost, PointsAreAddedAndDeletedByTheirRules) {
  std::vector<std::pair<double, double>> sixteen;
  for (int p = 0; p < 16; ++p) sixteen.push_back({(p + 1) * 1e-6, p * 0.5});
  ASSERT_NO_FATAL_FAILURE(Curve(eSizingCurve_TCG, sixteen));
  Show(1);
  view->SetSelectedSizingPoint(0, 3);
  view->OnDACTCGAddClick();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"The maximum point quantity of 16 has been reached."});
  EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 16);
  // Three points: one added after the second, which is then selected.
  view->messages.clear();
  ASSERT_NO_FATAL_FAILURE(Curve(eSizingCurve_TCG, kThreePoints));
  Show(1);
  view->SetSelectedSizingPoint(0, 1);
  view->OnDACTCGAddClick();
  EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 4);
  EXPECT_EQ(TCG(Laws() - 1)->GetActivePointQtyValue(), 4);
  EXPECT_EQ(view->GetSelectedSizingPoint(0), 2u);
  // The last point deleted: the selection steps back.
  view->answer = true;
  view->SetSelectedSizingPoint(0, 3);
  view->OnDACTCGDeleteClick();
  EXPECT_EQ(view->asked, std::vector<std::u16string>{u"Do you really want to delete point 4?"});
  EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 3);
  EXPECT_EQ(view->GetSelectedSizingPoint(0), 2u);
  // The first point stays.
  view->SetSelectedSizingPoint(0, 0);
  view->OnDACTCGDeleteClick();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Cannot delete the first point."});
  EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 3);
  // The only point: a reset is offered, for a DAC and a TCG in their words; No keeps it.
  struct Case {
    ESizingCurve curve;
    const char16_t* offer;
  };
  const Case cases[] = {
      {eSizingCurve_DAC,
       u"The minimum quantity of DAC points is 1. This point cannot be deleted.\r\nDo you want to reset the DAC?"},
      {eSizingCurve_TCG,
       u"The minimum quantity of TCG points is 1. This point cannot be deleted.\r\nDo you want to reset the TCG?"},
  };
  ASSERT_EQ(Group()->SetReferenceGainActive(1), S_OK);
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Curve(c.curve, {{2e-6, 0}}));
    Show(1);
    view->asked.clear();
    view->answer = false;
    view->OnDACTCGDeleteClick();
    EXPECT_EQ(view->asked, (std::vector<std::u16string>{u"Do you really want to delete point 1?"}));
    view->asked.clear();
    view->answer = true;
    view->OnDACTCGDeleteClick();
    EXPECT_EQ(view->asked, (std::vector<std::u16string>{u"Do you really want to delete point 1?", c.offer}));
    EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 1);
  }
  EXPECT_TRUE(fatal.empty());
}

// Moving point 0 moves the whole curve, in every law; the module places it on its 10 ns grid.
TEST_F(SizingCurvesOnHost, MovingPointZeroShiftsTheCurveInEveryLaw) {
  ASSERT_NO_FATAL_FAILURE(Curve(eSizingCurve_TCG, kThreePoints));
  Show(1);
  view->SetSelectedSizingPoint(0, 0);
  view->OnDACTCGPointPositionTextChange(2, 0, 1.5e-6 * view->GetUSoundAxisFactor(0));
  for (ULONG c : {ULONG{0}, Laws() / 2, Laws() - 1}) {
    SCOPED_TRACE(c);
    IVqdUT_TCGPtr tcg = TCG(c);
    EXPECT_NEAR(tcg->GetTCGPointValue(0)->GetTimeValue(), 1.5e-6, 10e-9);
    EXPECT_NEAR(tcg->GetTCGPointValue(1)->GetTimeValue(), 2.5e-6, 10e-9);
    EXPECT_NEAR(tcg->GetTCGPointValue(2)->GetTimeValue(), 3.5e-6, 10e-9);
  }
  // A change event of a multi-law group is not applied.
  view->OnDACTCGPointPositionTextChange(0, 0, 1.0e-6 * view->GetUSoundAxisFactor(0));
  EXPECT_NEAR(TCG(0)->GetTCGPointValue(0)->GetTimeValue(), 1.5e-6, 10e-9);
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
