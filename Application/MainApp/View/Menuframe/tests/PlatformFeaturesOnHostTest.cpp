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

}  // namespace
}  // namespace menuframetest
