// What the view asks of the platform: the touch screen from the platform's identification, and
// the keyboard controller's handling of the power button.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

struct SPlatform {
  const char* profile;
  bool touchScreen;
};

class TouchScreenOnHost : public ViewOnHost, public testing::WithParamInterface<SPlatform> {
 public:
  TouchScreenOnHost() : ViewOnHost(GetParam().profile) {}
};

// The platform type is byte 57 of the platform's identification: 3 on the 2001 main board unless
// the profile names another.
TEST_P(TouchScreenOnHost, FromThePlatformsIdentification) {
  EXPECT_EQ(view->IsTouchScreenPresent(), GetParam().touchScreen) << GetParam().profile;
}

INSTANTIATE_TEST_SUITE_P(Platforms, TouchScreenOnHost,
                         testing::Values(SPlatform{"", false}, SPlatform{"mainboard.board = 2001\n", true},
                                         SPlatform{"mainboard.board = 2001\nplatform.type = 4\n", false}));

class PowerButtonOnHost : public ViewOnHost {
 protected:
  // The power button pressed on the front panel; the shutdown requests the view had from the
  // controller's driver since the last call.
  size_t PressPower() {
    log->Clear();
    EXPECT_TRUE(control->Set("keyboard.key", "power")) << control->Error();
    for (int i = 0; i < 100 && log->Count(1259) == 0; ++i) {
      driver->PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return log->Count(1259);
  }
};

TEST_F(PowerButtonOnHost, ALockedShutdownIgnoresThePowerButton) {
  EXPECT_TRUE(view->SetAutomaticShutdown(false));
  EXPECT_TRUE(view->LockKeyboardShutdown(true));
  EXPECT_EQ(PressPower(), 0u);
  EXPECT_TRUE(view->LockKeyboardShutdown(false));
  // The view starts its shutdown on the request: nothing is asked of the controller after it.
  EXPECT_EQ(PressPower(), 1u);
  app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(view->LockKeyboardShutdown(true)) << "no controller took it";
  EXPECT_FALSE(view->SetAutomaticShutdown(true));
}

// The mouse mode reaches the application's handling of the buttons: 0 consumes every button
// message, 2 turns the releases into Enter and Escape and consumes them, 1 lets them pass.
TEST_F(PowerButtonOnHost, TheMouseModeReachesTheApplication) {
  EXPECT_EQ(view->GetMouseMode(), eMouseMode_Normal);
  EXPECT_EQ(*app.GetMouseMode(), eMouseMode_Normal) << "the view's mode is applied at Init";
  struct Case {
    int mode;
    bool accepted;
    EMouseMode kept;
    bool consumed;
  };
  const Case cases[] = {
      {0, true, eMouseMode_Ignored, true},
      {2, true, eMouseMode_EnterEscape, true},
      {1, true, eMouseMode_Normal, false},
      {3, false, eMouseMode_Normal, false},
      {-1, false, eMouseMode_Normal, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view->ChangeMouseMode(static_cast<EMouseMode>(c.mode)), c.accepted) << c.mode;
    EXPECT_EQ(view->GetMouseMode(), c.kept) << c.mode;
    EXPECT_EQ(*app.GetMouseMode(), c.kept) << c.mode;
    MSG release{view->GetParamControl(0)->GetSafeHwnd(), WM_LBUTTONUP, 0, 0, 0, {}};
    EXPECT_EQ(app.PreTranslateMessage(&release) != FALSE, c.consumed) << c.mode;
    driver->PumpUntilIdle();
  }
}

}  // namespace
}  // namespace menuframetest
