// A child that lets the mouse through: the point belongs to the sibling below it, or to its
// parent, and input goes there.
#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class HitTransparentTest : public WindowTest {};

TEST_F(HitTransparentTest, ThePointGoesToWhatLiesBelow) {
  HWND parent = Make({WS_POPUP | WS_VISIBLE, {0, 0, 300, 200}});
  HWND cover = Make({WS_CHILD | WS_VISIBLE, {10, 10, 200, 150}, parent, nullptr, 1});
  HWND below = Make({WS_CHILD | WS_VISIBLE, {20, 20, 80, 60}, parent, nullptr, 2});
  ASSERT_EQ(GetWindow(cover, GW_HWNDNEXT), below);
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), cover);
  platform::SetHitTransparent(cover, true);
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), below);
  EXPECT_EQ(WindowFromPoint(POINT{150, 100}), parent);
  platform::MessageLog log;
  Handler logging = LogInto(log);
  SetWindowLongPtr(below, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&logging));
  m_driver.Click(POINT{30, 30});
  m_driver.PumpUntilIdle();
  EXPECT_EQ(log.Count(WM_LBUTTONDOWN), 1u);
  platform::SetHitTransparent(cover, false);
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), cover);
}

}  // namespace
