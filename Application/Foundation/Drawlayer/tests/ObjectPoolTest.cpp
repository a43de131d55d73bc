#include <gtest/gtest.h>

#include "Application/Foundation/Drawlayer/CCompatibleHBRUSH.h"
#include "Application/Foundation/Drawlayer/CCompatibleHFONT.h"
#include "Application/Foundation/Drawlayer/CCompatibleHPEN.h"
#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"
#include "Application/Foundation/Drawlayer/CCompatibleSystemBrushPool.h"
#include "Platform/Gdi/tests/Canvas.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

// Two different settings of each kind, and a third that equals the first after the range rule.
struct Pens {
  using Pool = CCompatibleHPENPool;
  using Handle = HPEN;
  static constexpr DWORD kType = OBJ_PEN;
  static SCompatiblePenSettings First() { return {RGB(1, 2, 3), CCompatiblePen::eSolid, 1}; }
  static SCompatiblePenSettings Second() { return {RGB(1, 2, 3), CCompatiblePen::eDashed, 1}; }
  static SCompatiblePenSettings LikeFirst() {
    return {RGB(1, 2, 3), static_cast<CCompatiblePen::eCompatiblePenStyle>(4), 1};
  }
};
struct Brushes {
  using Pool = CCompatibleHBRUSHPool;
  using Handle = HBRUSH;
  static constexpr DWORD kType = OBJ_BRUSH;
  static SCompatibleBrushSettings First() { return {RGB(9, 9, 9), CCompatibleBrush::eSolid}; }
  static SCompatibleBrushSettings Second() { return {RGB(9, 9, 8), CCompatibleBrush::eSolid}; }
  static SCompatibleBrushSettings LikeFirst() {
    return {RGB(9, 9, 9), static_cast<CCompatibleBrush::eCompatibleBrushStyle>(2)};
  }
};
struct Fonts {
  using Pool = CCompatibleHFONTPool;
  using Handle = HFONT;
  static constexpr DWORD kType = OBJ_FONT;
  static SCompatibleFontSettings First() { return {12, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal}; }
  static SCompatibleFontSettings Second() { return {12, 0, CCompatibleFont::eBold, CCompatibleFont::eHorizontal}; }
  static SCompatibleFontSettings LikeFirst() {
    return {12, 0, static_cast<CCompatibleFont::eCompatibleFontWeight>(3), CCompatibleFont::eHorizontal};
  }
};

template <class Kind>
class ObjectPoolTest : public testing::Test {
 protected:
  typename Kind::Handle HandleOf(ULONG id) {
    typename Kind::Handle handle = nullptr;
    EXPECT_TRUE(pool.GetHandle(id, handle)) << id;
    return handle;
  }
  typename Kind::Pool pool;
};

using Kinds = testing::Types<Pens, Brushes, Fonts>;
TYPED_TEST_SUITE(ObjectPoolTest, Kinds);

}  // namespace

TYPED_TEST(ObjectPoolTest, EqualSettingsShareOneObject) {
  auto& pool = this->pool;
  ULONG first = pool.Get(TypeParam::First());
  ULONG again = pool.Get(TypeParam::First());
  ULONG like = pool.Get(TypeParam::LikeFirst());
  ULONG second = pool.Get(TypeParam::Second());
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(again, first);
  EXPECT_EQ(like, first) << "compared after the range rule";
  EXPECT_EQ(second, 1u);
  EXPECT_EQ(pool.GetReferenceCount(first), 3);
  EXPECT_EQ(pool.GetReferenceCount(second), 1);
  EXPECT_EQ(pool.GetEntryCount(), 2u);
  EXPECT_NE(this->HandleOf(first), this->HandleOf(second));
  EXPECT_EQ(GetObjectType(this->HandleOf(first)), TypeParam::kType);

  decltype(TypeParam::First()) settings;
  ASSERT_TRUE(pool.GetSettings(second, settings));
  EXPECT_EQ(settings, TypeParam::Second());
}

TYPED_TEST(ObjectPoolTest, TheLastReleaseDeletesTheObjectAndFreesItsId) {
  auto& pool = this->pool;
  ULONG id = pool.Get(TypeParam::First());
  pool.Get(TypeParam::First());
  auto handle = this->HandleOf(id);

  EXPECT_TRUE(pool.Release(id));
  EXPECT_EQ(GetObjectType(handle), TypeParam::kType) << "one user is left";
  EXPECT_EQ(this->HandleOf(id), handle);
  EXPECT_TRUE(pool.Release(id));
  EXPECT_EQ(GetObjectType(handle), 0u) << "the last release deletes it";
  EXPECT_EQ(pool.GetReferenceCount(id), -1);

  decltype(TypeParam::First()) settings;
  typename TypeParam::Handle none = nullptr;
  EXPECT_FALSE(pool.GetSettings(id, settings));
  EXPECT_FALSE(pool.GetHandle(id, none));
  EXPECT_FALSE(pool.Release(id)) << "a free id";
  EXPECT_FALSE(pool.Release(7)) << "an unknown id";
  EXPECT_FALSE(pool.Release(kNoPooledObject));

  // The free entry is reused by the next object, whatever its settings.
  EXPECT_EQ(pool.Get(TypeParam::Second()), id);
  EXPECT_EQ(pool.GetEntryCount(), 1u);
  ASSERT_TRUE(pool.GetSettings(id, settings));
  EXPECT_EQ(settings, TypeParam::Second());
}

TYPED_TEST(ObjectPoolTest, AFreedObjectStillSelectedIsNeverHandedOutAgain) {
  auto& pool = this->pool;
  gditest::Canvas canvas(2, 2);
  ULONG id = pool.Get(TypeParam::First());
  auto held = this->HandleOf(id);
  HGDIOBJ old = SelectObject(canvas.dc, held);

  EXPECT_FALSE(pool.Release(id)) << "the object could not be deleted";
  ULONG other = pool.Get(TypeParam::Second());
  EXPECT_NE(other, id);
  auto otherHandle = this->HandleOf(other);
  decltype(TypeParam::First()) settings;
  ASSERT_TRUE(pool.GetSettings(other, settings));
  EXPECT_EQ(settings, TypeParam::Second());
  EXPECT_NE(otherHandle, held);

  SelectObject(canvas.dc, old);
  ULONG third = pool.Get(TypeParam::LikeFirst());
  EXPECT_EQ(third, id) << "now the entry can be cleared and reused";
  EXPECT_EQ(GetObjectType(held), 0u);
  EXPECT_NE(this->HandleOf(third), nullptr);
}

TYPED_TEST(ObjectPoolTest, DestructionDeletesEveryObject) {
  typename TypeParam::Handle first, second;
  {
    typename TypeParam::Pool pool;
    pool.GetHandle(pool.Get(TypeParam::First()), first);
    pool.GetHandle(pool.Get(TypeParam::Second()), second);
  }
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(GetObjectType(second), 0u);
}

TEST(SystemBrushPoolTest, SharesBrushesAndTakesThemAgainWhenColoursChange) {
  CCompatibleSystemBrushPool pool;
  ULONG window = pool.Get({SYS_COLOR_INDEX_FLAG | COLOR_WINDOW});
  ULONG refused = pool.Get({SYS_COLOR_INDEX_FLAG | COLOR_WINDOWTEXT});
  ULONG face = pool.Get({SYS_COLOR_INDEX_FLAG | COLOR_BTNFACE});
  EXPECT_EQ(refused, window) << "index 8 is stored as the window colour";
  EXPECT_NE(face, window);

  const INT index = COLOR_BTNFACE;
  const COLORREF before = GetSysColor(index), changed = RGB(1, 99, 200);
  ASSERT_TRUE(SetSysColors(1, &index, &changed));
  pool.OnSysColorChange();
  HBRUSH brush = nullptr;
  ASSERT_TRUE(pool.GetHandle(face, brush));
  gditest::Canvas canvas(1, 1);
  RECT all{0, 0, 1, 1};
  FillRect(canvas.dc, &all, brush);
  EXPECT_EQ(canvas.At(0, 0), changed);
  SetSysColors(1, &index, &before);

  EXPECT_TRUE(pool.Release(face));
  EXPECT_FALSE(pool.Release(face));
}

// The pool hears of colour changes through its hidden window, as long as the pool lives.
TEST(SystemBrushPoolTest, ItsHiddenWindowHearsOfColourChanges) {
  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  const INT index = COLOR_BTNFACE;
  const COLORREF before = GetSysColor(index), changed = RGB(7, 77, 177);
  {
    CCompatibleSystemBrushPool pool;
    HWND hidden = FindWindow(u"STATIC", u"Window used to get system color changes messages");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));

    ULONG face = pool.Get({SYS_COLOR_INDEX_FLAG | COLOR_BTNFACE});
    ASSERT_TRUE(SetSysColors(1, &index, &changed));
    driver.PumpUntilIdle();
    HBRUSH brush = nullptr;
    ASSERT_TRUE(pool.GetHandle(face, brush));
    gditest::Canvas canvas(1, 1);
    RECT all{0, 0, 1, 1};
    FillRect(canvas.dc, &all, brush);
    EXPECT_EQ(canvas.At(0, 0), changed);
    SetSysColors(1, &index, &before);
    driver.PumpUntilIdle();
  }
  EXPECT_EQ(FindWindow(u"STATIC", u"Window used to get system color changes messages"), nullptr);
}
