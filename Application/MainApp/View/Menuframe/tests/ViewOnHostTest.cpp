// The view constructed and initialised on the board in the device host with the default setup
// and the ultrasound scan container: its furniture, its timers, its suspensions, the keypad and
// wheel through the keyboard driver driving the menu model, and the setup lock on the keypad LED.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Application/Control/Battgauge/CBattgaugeCtrl.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

using Box = std::array<LONG, 4>;
Box PlaceOf(CWnd* window) {
  RECT place{};
  window->GetWindowRect(&place);
  return {place.left, place.top, place.right, place.bottom};
}

TEST_F(ViewOnHost, InitPlacesTheFurnitureAndBindsTheSetup) {
  EXPECT_EQ(PlaceOf(view->GetMenuControl()), (Box{0, 143, 107, 217}));
  const Box subMenus[5] = {{0, 219, 107, 295}, {0, 295, 107, 371}, {0, 371, 107, 447}, {0, 447, 107, 523}, {0, 523, 107, 599}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PlaceOf(view->GetSubMenuControl(i)), subMenus[i]) << "submenu " << i + 1;
  const Box params[6] = {{109, 523, 224, 599}, {224, 523, 339, 599}, {339, 523, 454, 599},
                          {454, 523, 569, 599}, {569, 523, 684, 599}, {684, 523, 799, 599}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PlaceOf(view->GetParamControl(i)), params[i]) << "parameter " << i + 1;
  EXPECT_FALSE(view->GetStepIndicator(0)->IsWindowVisible());
  EXPECT_FALSE(view->GetStepIndicator(1)->IsWindowVisible());
  EXPECT_EQ(PlaceOf(view->GetReading(static_cast<EReadingControl>(0))), (Box{109, 0, 282, 40}));
  EXPECT_EQ(PlaceOf(view->GetReading(static_cast<EReadingControl>(13))), (Box{0, 121, 107, 141}));
  for (int i = 11; i < 14; ++i) EXPECT_FALSE(view->GetReading(static_cast<EReadingControl>(i))->IsWindowVisible()) << i;
  EXPECT_EQ(PlaceOf(view->Scans()), (Box{109, 81, 799, 521}));
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_File) << "the first menu of the list";
  EXPECT_EQ(view->calls.front(), "CreateDefaultGDIComponent");
  EXPECT_TRUE(view->IsBound());
  EXPECT_FALSE(view->IsUpdateParamSuspended()) << "Init resumes what it suspended";
  EXPECT_FALSE(view->IsUpdateReadingsAndIndicatorsSuspended());
  EXPECT_EQ(view->GetDistanceFactor(), 1000.0) << "no \"Unit\" value: millimetres";
  EXPECT_EQ(view->GetOutputSoundList().front().listText, CString(u"Off"));
  EXPECT_EQ(view->reports, std::vector<CString>{}) << "nothing went wrong";
  EXPECT_EQ(fatal, std::vector<std::u16string>{});
}

}  // namespace
}  // namespace menuframetest
