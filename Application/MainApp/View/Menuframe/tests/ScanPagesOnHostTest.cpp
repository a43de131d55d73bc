// The Scan menu's pages of the view base by the controls' own messages, on a view without a link
// to the module's driver: each parameter of the Encoder page reaches its setting of the chosen
// encoder in the setup, and each value of the Area page its patch value.
#include <gtest/gtest.h>

#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

class ScanPagesOnHost : public ViewOnHost {
 protected:
  static constexpr LPARAM kFirstParam = CVQDViewClass::kFirstParamId;
  void Show(eSubMenu subMenu) {
    view->OnHotKey(eMenu_Scan, subMenu, eParam_1, false);
    driver->PumpUntilIdle();
  }
  // A list item accepted on parameter `position`.
  void Choose(int position, unsigned char item) {
    view->GetParamControl(position)->SetListSelection(item);
    view->SendMessage(1086, CVQDViewClass::kEventAccept, kFirstParam + position);
    driver->PumpUntilIdle();
  }
  void Type(int position, double value) {
    view->GetParamControl(position)->SetValue(value);
    view->SendMessage(1085, CVQDViewClass::kEventAccept, kFirstParam + position);
    driver->PumpUntilIdle();
  }
  IEncoderPtr Encoder(ULONG index) { return document->GetMechanicalPointerValue()->GetEncoderValue(index); }
};

TEST_F(ScanPagesOnHost, TheEncoderPageWritesTheChosenEncodersSettings) {
  Show(eSubMenu_1);
  Choose(0, 1);
  EXPECT_EQ(view->GetCurrentEncoder(), 1);
  Choose(1, 1);
  EXPECT_EQ(Encoder(1)->GetPolarityValue(), 1);
  EXPECT_EQ(view->GetEncoderPolarity(1), 1u);
  Choose(2, 8);
  EXPECT_EQ(Encoder(1)->GetTypeValue(), eEncoderType_Clicker);
  Type(3, 25.0);  // steps a millimetre
  EXPECT_DOUBLE_EQ(Encoder(1)->GetResolutionValue(), 25000.0);
  Type(4, -7.5);  // mm
  EXPECT_DOUBLE_EQ(Encoder(1)->GetPresetValue(), -0.0075);
  // A list moved without an accept changes nothing.
  view->GetParamControl(1)->SetListSelection(0);
  view->SendMessage(1086, 0, kFirstParam + 1);
  EXPECT_EQ(Encoder(1)->GetPolarityValue(), 1);
  EXPECT_EQ(Encoder(0)->GetPolarityValue(), 0);
  EXPECT_EQ(view->GetEncoderPolarity(0), 0u);
}

// Each of the five values goes to the patch value its position names, in metres.
TEST_F(ScanPagesOnHost, EachAreaValueGoesToItsPatchValue) {
  Show(eSubMenu_3);
  // The base leaves the page's description (and its refresh) to the derived view: the base's
  // own describer of the value is used before each entry.
  auto enter = [&](int position, double value) {
    view->DescribePatchControl(view->GetParamControl(position), position / 3, position % 3);
    Type(position, value);
  };
  IPatchPtr patch = document->GetPatchPointerValue();
  enter(2, 2.0);  // scan resolution first, so that the ends below are whole steps
  enter(0, 10.0);
  enter(1, 30.0);
  enter(3, -4.0);
  enter(4, 6.0);
  EXPECT_NEAR(patch->GetScanIncrementValue(), 0.002, 1e-12);
  EXPECT_NEAR(patch->GetScanStartValue(), 0.010, 1e-12);
  EXPECT_NEAR(patch->GetScanEndValue(), 0.030, 1e-12);
  EXPECT_NEAR(patch->GetIndexStartValue(), -0.004, 1e-12);
  EXPECT_NEAR(patch->GetIndexEndValue(), 0.006, 1e-12);
}

}  // namespace
}  // namespace menuframetest
