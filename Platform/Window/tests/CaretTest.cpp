// The caret of a thread: who may own it, how showing and hiding nest, and that every change
// asks its owner to paint the place again.
#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class CaretTest : public WindowTest {};

TEST_F(CaretTest, ShowAndHideNestAndOnlyTheOwnerShowsIt) {
  HWND owner = Make({WS_VISIBLE, {0, 0, 100, 100}});
  HWND other = Make({WS_VISIBLE, {100, 0, 200, 100}});
  RECT rect{};
  ASSERT_TRUE(CreateCaret(owner, nullptr, 2, 12));
  EXPECT_FALSE(platform::VisibleCaret(owner, &rect)) << "a new caret is hidden";
  EXPECT_FALSE(ShowCaret(other));
  EXPECT_TRUE(ShowCaret(owner));
  ASSERT_TRUE(platform::VisibleCaret(owner, &rect));
  EXPECT_EQ(rect.right - rect.left, 2);
  EXPECT_EQ(rect.bottom - rect.top, 12);
  EXPECT_FALSE(platform::VisibleCaret(other, &rect));
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(HideCaret(owner));
  EXPECT_TRUE(ShowCaret(owner));
  EXPECT_FALSE(platform::VisibleCaret(owner, nullptr)) << "hidden twice, shown once";
  EXPECT_TRUE(ShowCaret(owner));
  EXPECT_TRUE(platform::VisibleCaret(owner, nullptr));
  EXPECT_FALSE(ShowCaret(owner)) << "showing does not nest below zero";
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(platform::VisibleCaret(owner, nullptr));
  EXPECT_FALSE(DestroyCaret());
  POINT point;
  EXPECT_FALSE(GetCaretPos(&point));
}

TEST_F(CaretTest, MovingAShownCaretInvalidatesBothPlaces) {
  HWND owner = Make({WS_VISIBLE, {0, 0, 100, 100}});
  ASSERT_TRUE(UpdateWindow(owner));
  ASSERT_TRUE(CreateCaret(owner, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(5, 5));
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(owner, &update, FALSE)) << "a hidden caret moves unseen";
  ShowCaret(owner);
  ASSERT_TRUE(GetUpdateRect(owner, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  EXPECT_EQ(update.top, 5);
  ValidateRect(owner, nullptr);
  ASSERT_TRUE(SetCaretPos(40, 20));
  ASSERT_TRUE(GetUpdateRect(owner, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 42);
  EXPECT_EQ(update.bottom, 30);
  POINT point{};
  ASSERT_TRUE(GetCaretPos(&point));
  EXPECT_EQ(point.x, 40);
  EXPECT_EQ(point.y, 20);
  DestroyCaret();
}

TEST_F(CaretTest, ACaretBelongsToTheThreadOfItsWindow) {
  HWND theirs = nullptr;
  UiThread ui([&] { theirs = MakeWindow({WS_VISIBLE, {0, 0, 50, 50}}); });
  EXPECT_FALSE(CreateCaret(theirs, nullptr, 1, 10));
  HWND mine = Make({WS_VISIBLE, {0, 0, 50, 50}});
  ASSERT_TRUE(CreateCaret(mine, nullptr, 1, 10));
  DestroyWindow(mine);
  EXPECT_FALSE(ShowCaret(nullptr)) << "the caret went with its window";
  DestroyCaret();
}

}  // namespace
