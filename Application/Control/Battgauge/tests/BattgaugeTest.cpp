// The battery indicator on the simulated board: its keyboard controller driven through the board's
// controls, its notifications reaching the control, its timers on the manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <fstream>
#include <memory>
#include <string>

#include "Application/Control/Battgauge/CBattgaugeCtrl.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Sound.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardservices/CDriverInitialisation.h"

namespace {

// What the tests look at inside the indicator.
class Gauge : public CBattgaugeCtrl {
 public:
  using CBattgaugeCtrl::BlinkPhase;
  using CBattgaugeCtrl::Body;
  using CBattgaugeCtrl::CBattgaugeCtrl;
  using CBattgaugeCtrl::Fill;
  using CBattgaugeCtrl::IsTimerRunning;
  using CBattgaugeCtrl::PlugArea;
  using CBattgaugeCtrl::Terminal;
  using CBattgaugeCtrl::TimesValid;
};

// Runs the indicator against a simulated board with a real window tree: a screen surface, a parent
// window at its origin and the gauge as a child of it. A test changes a board control through Set,
// lets the driver's notification arrive, and then reads the gauge's state or the pixels on the
// screen.
class BattgaugeTest : public ::testing::Test {
 protected:
  // The order matters: the board must be powered and current before the keyboard driver is started
  // on it, and the driver's handle must exist before a gauge can be made.
  void SetUp() override {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    const std::string profile = m_root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = Mainboard\n";
    m_board = std::make_shared<sim::LocalBoard>(profile);
    ASSERT_TRUE(m_board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(m_board);
    CDriverInitialisationResult result = m_installer.InitKeyboardDriver(u"\\Windows");
    ASSERT_TRUE(result) << result.GetCode();
    m_keyboard = m_installer.GetKeyboardDriverIOControlHandle();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    // The list of played sounds lives outside the fixture, so sounds of an earlier test would be
    // counted in this one.
    platform::ForgetPlayedSounds();
  }
  void TearDown() override {
    // Things go in the reverse order of their making: the gauge before its parent window, both
    // before the driver whose handle the gauge holds, and the driver before the board it talks to.
    m_gauge.reset();
    m_parent.DestroyWindow();
    m_installer.UnInitKeyboardDriver(false);
    platform::SetCurrentBoard(nullptr);
    m_board->PowerOff();
    CWnd::DeleteTempMap();
  }
  // The gauge is 120 x 40 at (10, 10) in a parent at the screen's origin, so a client point
  // becomes a screen point by adding 10 to both coordinates. The font handle is deleted right
  // after WM_SETFONT, so the control must have taken what it needs by the time the message
  // returns.
  Gauge& MakeGauge(HANDLE keyboard) {
    m_gauge = std::make_unique<Gauge>(keyboard);
    m_gauge->SetScheme(0);
    EXPECT_TRUE(m_gauge->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 50), &m_parent,
                                7));
    LOGFONT font{};
    font.lfHeight = -12;
    // Seven characters are the six letters of the name and the terminating zero.
    std::char_traits<char16_t>::copy(font.lfFaceName, u"Tahoma", 7);
    HFONT handle = ::CreateFontIndirect(&font);
    m_gauge->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(handle), 0);
    ::DeleteObject(handle);
    m_driver.PumpUntilIdle();
    return *m_gauge;
  }
  // The driver tells the control of a change from its own thread: wait, bounded, for what the
  // change must show.
  void Set(const char* control, const char* value, const std::function<bool()>& shown = nullptr) {
    ASSERT_TRUE(m_board->Controls().Set(control, value)) << control;
    // At most 400 rounds with 5 ms of sleep, so about two seconds of real time; the manual clock
    // of the timers is not advanced here. Without a condition the first round returns, which suits
    // changes made before a gauge exists.
    for (int i = 0; i < 400; ++i) {
      m_driver.PumpUntilIdle();
      if (!shown || shown()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal failure leaves only this helper; the test that called it goes on to its next
    // statement.
    FAIL() << control << "=" << value << " never reached the control";
  }
  COLORREF Pixel(int x, int y) const { return m_screen->ColorOf(m_screen->Value(x, y)); }
  size_t Sounds() const { return platform::PlayedSounds().size(); }

  // Members are destroyed from the last to the first, so the temporary directory with the board's
  // profile outlives everything that was built on it.
  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  std::shared_ptr<sim::LocalBoard> m_board;
  CDriverInitialisation m_installer;
  HANDLE m_keyboard = nullptr;
  CWnd m_parent;
  std::unique_ptr<Gauge> m_gauge;
};

TEST_F(BattgaugeTest, TheShapesFollowTheClientArea) {
  Gauge& gauge = MakeGauge(m_keyboard);
  // 120 x 40: a terminal of 11, half-heights of 18, the bodies ending at 0.72 of the width left.
  EXPECT_EQ(gauge.Body(0), CRect(14, 2, 78, 18));
  // The numbers follow from the client size: 120 less the terminal of 11 leaves 109, and 0.72 of
  // that is 78.48, cut to the right edge 78. The second body is the first one moved down by 20.
  EXPECT_EQ(gauge.Body(1), CRect(14, 22, 78, 38));
  EXPECT_EQ(gauge.Terminal(0), CRect(78, 4, 89, 15));
  EXPECT_EQ(gauge.PlugArea(), CRect(92, 3, 120, 37));
  // Full batteries on the external supply: full bars, the plug, no blinking, no alarm.
  EXPECT_EQ(gauge.GetPowerSource(), ePowerSourceExternal);
  // The bar lies 2 pixels inside the body, so the body's width of 64 leaves 60 for a full charge.
  // At 55 % the bar is 60 x 0.55 = 33 pixels wide.
  EXPECT_EQ(gauge.Fill(0), CRect(16, 4, 16 + 60, 16));
  EXPECT_FALSE(gauge.IsTimerRunning(CBattgaugeCtrl::kBlinkTimer));
  EXPECT_FALSE(gauge.IsTimerRunning(CBattgaugeCtrl::kAlarmTimer));
  Set("keyboard.battery.a", "55", [&] { return gauge.GetSecondesLevel(0) == 55; });
  EXPECT_EQ(gauge.Fill(0), CRect(16, 4, 16 + 33, 16));
  EXPECT_EQ(gauge.GetCharging(0), 1);
  EXPECT_TRUE(gauge.IsTimerRunning(CBattgaugeCtrl::kBlinkTimer)) << "a charging battery blinks";
  EXPECT_FALSE(gauge.TimesValid()) << "a battery that starts charging hides the times";
}

TEST_F(BattgaugeTest, LowBatteriesOnBatteryPowerSoundTheAlarmEveryThirtySeconds) {
  // Both charges are set before the gauge is made, so there is no notification to wait for: the
  // gauge has to find them when it is created.
  Set("keyboard.battery.a", "8");
  Set("keyboard.battery.b", "8");
  Gauge& gauge = MakeGauge(m_keyboard);
  EXPECT_EQ(Sounds(), 0u) << "no alarm on the external supply";
  Set("keyboard.external", "0", [&] { return gauge.GetPowerSource() == ePowerSourceA; });
  EXPECT_TRUE(gauge.IsTimerRunning(CBattgaugeCtrl::kAlarmTimer));
  // Three sounds half a second apart, at once; three more 30 seconds later.
  m_driver.Advance(1600, 100);
  EXPECT_EQ(Sounds(), 3u);
  EXPECT_EQ(platform::PlayedSounds()[0], u"\\Windows\\infintr.wav");
  // The clock now stands at 1600 + 28000 = 29600 ms, just short of the 30000 ms alarm period, so
  // no further sound may have come.
  m_driver.Advance(28000, 500);
  EXPECT_EQ(Sounds(), 3u);
  // This reaches 32600 ms, which is past the second alarm at 30000 and leaves room for its three
  // sounds at 500 ms intervals.
  m_driver.Advance(3000, 100);
  EXPECT_EQ(Sounds(), 6u);
  // Charge at exactly 10 % blinks without the red outline, which is for less.
  Set("keyboard.battery.a", "10", [&] { return gauge.GetSecondesLevel(0) == 10; });
  EXPECT_TRUE(gauge.IsTimerRunning(CBattgaugeCtrl::kBlinkTimer));
  // Plugged in again: the alarm stops.
  Set("keyboard.external", "1", [&] { return gauge.GetPowerSource() == ePowerSourceExternal; });
  EXPECT_FALSE(gauge.IsTimerRunning(CBattgaugeCtrl::kAlarmTimer));
  // Two whole alarm periods: an alarm left running would add six sounds.
  m_driver.Advance(60000, 500);
  EXPECT_EQ(Sounds(), 6u);
}

TEST_F(BattgaugeTest, TheLowBatteryInUseBlinksRed) {
  Set("keyboard.battery.a", "5");
  Set("keyboard.battery.b", "absent");
  Set("keyboard.external", "0");
  Gauge& gauge = MakeGauge(m_keyboard);
  const CRect body = gauge.Body(0);
  // The outline of battery A, one pixel inside the body's top edge, on the screen.
  const int x = 10 + body.left + 20;
  // With the body at (14, 2) the sample is the screen point (44, 12), far enough from the left
  // corner to hit the plain top edge.
  const int y = 10 + body.top;
  bool red = false;
  bool other = false;
  // Each step is one blink period of 1000 ms, so successive samples fall in opposite phases. The
  // test does not say which phase is the red one.
  for (int second = 0; second < 4; ++second) {
    m_driver.Advance(1000, 100);
    (Pixel(x, y) == RGB(255, 0, 0) ? red : other) = true;
  }
  EXPECT_TRUE(red && other) << "the outline alternates with the blink phase";
  EXPECT_EQ(gauge.GetPresence(1), 0);
}

TEST_F(BattgaugeTest, AControllerThatDoesNotAnswerChangesNothing) {
  Gauge& gauge = MakeGauge(nullptr);
  EXPECT_EQ(gauge.GetPowerSource(), ePowerSourceUnknown);
  gauge.UpdateBattInfo(1);
  // Longer than one alarm period, so an alarm started by mistake would have sounded by now.
  m_driver.Advance(31000, 500);
  EXPECT_FALSE(gauge.IsTimerRunning(CBattgaugeCtrl::kAlarmTimer));
  EXPECT_EQ(Sounds(), 0u);
  // The per-battery operations take batteries 0 and 1 only; a level needs a remaining time.
  EXPECT_EQ(gauge.GetLevel(2), 0.0);
  // No remaining time is known yet, and the level is the charge divided by that time, so zero is
  // the answer expected here.
  EXPECT_EQ(gauge.GetLevel(0), 0.0);
  gauge.SetDuration(0, 120);
  gauge.SetLevel(0, 50.0);
  // SetLevel takes a percentage of the remaining time: 50 % of 120 is 60. A percentage above 100
  // is ignored and leaves the 60, while GetLevel answers with a fraction, 60 / 120 = 0.5.
  EXPECT_EQ(gauge.GetSecondesLevel(0), 60);
  gauge.SetLevel(0, 150.0);
  EXPECT_EQ(gauge.GetSecondesLevel(0), 60);
  EXPECT_DOUBLE_EQ(gauge.GetLevel(0), 0.5);
  gauge.SetSecondesLevel(0, 500);
  EXPECT_EQ(gauge.GetSecondesLevel(0), 120) << "no more charge than remaining time";
}

TEST_F(BattgaugeTest, ThePictureOfTwoBatteriesOnTheSupply) {
  Set("keyboard.battery.b", "40");
  Gauge& gauge = MakeGauge(m_keyboard);
  m_driver.Advance(1000, 100);  // the blink phase on: battery B charges
  (void)gauge;
  platform::SurfacePtr picture = platform::Surface::Create(120, 40, platform::PixelFormat::Rgb888);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      // The pixel goes through its colour rather than its raw value, so the copy does not depend
      // on both surfaces storing colours alike.
      picture->SetValue(x, y, picture->ValueOf(m_screen->ColorOf(m_screen->Value(10 + x, 10 + y))));
    }
  }
  const std::string path = std::string(BATTGAUGE_GOLDEN_DIR) + "/supply-and-charging.png";
  // With this variable set the picture is written as the new reference and nothing is compared, so
  // such a run says nothing about the drawing.
  if (std::getenv("BATTGAUGE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(platform::SavePng(*picture, path));
    return;
  }
  platform::SurfacePtr expected = platform::LoadPng(path);
  ASSERT_NE(expected, nullptr) << path;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, *picture);
  // The match must be exact: a single differing pixel fails the test.
  EXPECT_EQ(difference.pixels, 0) << "first difference at (" << difference.x << "," << difference.y << ")";
}

}  // namespace
