// The sizing-curve indicator of the phased-array view on the device host: the curve chosen by the
// keys on the Sizing Curves page shows in the indicator cell beside the synchronisation one, and
// the cell follows the current group.
#include <gtest/gtest.h>

#include <string>

#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

class SizingCurveIndicatorOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  // The third cell of the indicator grid: 18 pixels a side from (38, 40).
  static constexpr RECT kCell{38, 40, 56, 58};
  enum Item { kNone = 0, kDAC = 1, kLinearDAC = 2, kTCG = 3, kLinearTCG = 4 };

  IGroupUTPtr G(ULONG g) { return document->GetGroupUTPointerValue(g); }
  // Whether anything but the view's background is drawn in the cell.
  bool CellDrawn() {
    platform::SurfacePtr shown = Screen();
    EXPECT_TRUE(shown);
    if (!shown) return false;
    const COLORREF background = shown->ColorOf(shown->Value(0, 60));
    for (int y = kCell.top; y < kCell.bottom; ++y)
      for (int x = kCell.left; x < kCell.right; ++x)
        if (shown->ColorOf(shown->Value(x, y)) != background) return true;
    return false;
  }
  void ShowCurvePage() {
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_4, eParam_2, false);
    driver->PumpUntilIdle();
    ASSERT_EQ(ControlCaption(view->GetParamControl(1)), u"Curve");
  }
  void ExpectNothingReported() {
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
  }
};

// Each curve its own icon: a DAC's amplitude falling over the depth, a TCG's gain rising, a linear
// curve a straight line (goldens looked at); none leaves the cell empty.
TEST_F(SizingCurveIndicatorOnHost, TheChosenCurveShowsInItsIndicatorCell) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(G(0)->SetReferenceGainActive(1), S_OK);  // no question for a DAC
  ASSERT_NO_FATAL_FAILURE(ShowCurvePage());
  EXPECT_FALSE(CellDrawn()) << "no curve, no icon";

  const struct {
    Item item;
    ESizingCurve curve;
    const char* golden;
  } cases[] = {
      {kDAC, eSizingCurve_DAC, "sizing-curve-indicator-dac.png"},
      {kTCG, eSizingCurve_TCG, "sizing-curve-indicator-tcg.png"},
      {kLinearDAC, eSizingCurve_LinearDAC, "sizing-curve-indicator-linear-dac.png"},
      {kLinearTCG, eSizingCurve_LinearTCG, "sizing-curve-indicator-linear-tcg.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    ASSERT_NO_FATAL_FAILURE(ShowCurvePage());
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, c.item));
    ASSERT_EQ(G(0)->GetContextValue(0)->GetTCGGroupValue()->GetCurveModeValue(), c.curve);
    EXPECT_TRUE(CellDrawn());
    ExpectGolden(kCell, c.golden);
  }
  ASSERT_NO_FATAL_FAILURE(ShowCurvePage());
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, kNone));
  EXPECT_FALSE(CellDrawn()) << "the curve removed, its icon too";
  ExpectNothingReported();
}

// A second group without a curve: the cell empties when it becomes current and shows the first
// group's TCG again when that one does.
TEST_F(SizingCurveIndicatorOnHost, TheCellShowsTheCurveOfTheCurrentGroup) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_NO_FATAL_FAILURE(ShowCurvePage());
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, kTCG));
  ASSERT_TRUE(CellDrawn());

  view->answer = false;  // a default group, not a copy
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 2u);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 1);
  ASSERT_EQ(G(1)->GetContextValue(0)->GetTCGGroupValue()->GetCurveModeValue(), eSizingCurve_None);
  EXPECT_FALSE(CellDrawn());

  view->OnChangeGroup(0, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->GetCurrentGroupIndex(), 0);
  ExpectGolden(kCell, "sizing-curve-indicator-tcg.png");
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
