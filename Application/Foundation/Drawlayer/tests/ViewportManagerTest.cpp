#include <gtest/gtest.h>

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Foundation/Drawlayer/tests/DrawlayerTestSupport.h"

using namespace drawlayertest;
using gditest::Rows;

namespace {

constexpr auto kDcViewport = CViewportManager::eDeviceContextViewport;

}  // namespace

TEST(ViewportManagerTest, TheLargestRectangleIsSetOnce) {
  struct Case {
    RECT rect;
    bool accepted;
  } cases[] = {
      {{0, 0, 800, 600}, true},  {{10, 20, 11, 21}, true}, {{-1, 0, 10, 10}, false}, {{0, -1, 10, 10}, false},
      {{5, 0, 5, 10}, false},    {{0, 5, 10, 5}, false},   {{6, 0, 5, 10}, false},
  };
  for (const Case& c : cases) {
    CViewportManager manager;
    EXPECT_EQ(manager.InitMaximumRectangle(c.rect), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(manager.GetMaximumRectangle(), c.rect);
    EXPECT_FALSE(manager.InitMaximumRectangle(RECT{0, 0, 1, 1})) << "already set";
    EXPECT_TRUE(manager.UninitMaximumRectangle());
    EXPECT_FALSE(manager.UninitMaximumRectangle());
    EXPECT_TRUE(manager.InitMaximumRectangle(RECT{0, 0, 1, 1}));
  }
}

// The layout of view ports inside a largest rectangle at (10, 5), 100 x 80: which rectangles
// are taken, and where each one draws on the shared bitmap.
TEST(ViewportManagerTest, ViewPortsAreLaidOutInsideTheLargestRectangle) {
  Window window(100, 80, POINT{10, 5});
  struct Case {
    const char* name;
    RECT rect;
    ULONG id;       // kNoViewport: refused
    POINT offsets;  // on the bitmap
  } cases[] = {
      {"the whole", {10, 5, 110, 85}, 1, {0, 0}},
      {"top left quarter", {10, 5, 60, 45}, 2, {0, 0}},
      {"bottom right quarter", {60, 45, 110, 85}, 3, {50, 40}},
      {"overlapping the others", {30, 20, 90, 70}, 4, {20, 15}},
      {"one pixel", {109, 84, 110, 85}, 5, {99, 79}},
      {"one pixel left of it", {9, 5, 60, 45}, kNoViewport, {}},
      {"one pixel above it", {10, 4, 60, 45}, kNoViewport, {}},
      {"one pixel right of it", {60, 45, 111, 85}, kNoViewport, {}},
      {"one pixel below it", {60, 45, 110, 86}, kNoViewport, {}},
      {"empty", {20, 20, 20, 30}, kNoViewport, {}},
      {"inverted", {50, 50, 20, 60}, kNoViewport, {}},
      {"after refusals the ids go on", {11, 6, 12, 7}, 6, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ULONG id = window.Create(c.rect);
    EXPECT_EQ(id, c.id);
    if (id == kNoViewport) continue;
    RECT position;
    ASSERT_TRUE(window.manager.GetViewportPosition(id, position));
    EXPECT_EQ(position, c.rect);
    EXPECT_FALSE(window.manager.IsViewportActive(id)) << "created inactive";
    ASSERT_TRUE(window.manager.ActivateViewport(id, true)) << "active view ports may overlap";

    CDrawingInterface* drawing = window.manager.GetDrawingInterface(id);
    ASSERT_NE(drawing, nullptr);
    POINT offsets;
    ASSERT_TRUE(drawing->GetViewportOffsets(offsets));
    EXPECT_EQ(offsets.x, c.offsets.x);
    EXPECT_EQ(offsets.y, c.offsets.y);
    RECT client;
    ASSERT_TRUE(drawing->GetViewportClientRect(client));
    EXPECT_EQ(client, (RECT{0, 0, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top}));
    // Its origin lands at its offsets on the bitmap all view ports share.
    ASSERT_TRUE(drawing->DIDrawPixel(0, 0, kRed));
    EXPECT_EQ(PixelOf(drawing->GetSource().hBitmap, c.offsets.x, c.offsets.y), kRed);
  }
  HBITMAP shared = window.manager.GetDrawingInterface(1)->GetSource().hBitmap;
  for (ULONG id : {2u, 3u, 4u, 5u, 6u}) {
    EXPECT_EQ(window.manager.GetDrawingInterface(id)->GetSource().hBitmap, shared) << id;
  }
  BITMAP record{};
  GetObject(shared, sizeof record, &record);
  EXPECT_EQ(record.bmWidth, 100);
  EXPECT_EQ(record.bmHeight, 80);
  EXPECT_EQ(window.manager.GetViewportQuantity(), 6u);
}

TEST(ViewportManagerTest, CreationIsRefusedWithoutTheLargestRectangleATypeOrASource) {
  Window window(20, 10);
  RECT rect{0, 0, 5, 5};
  EXPECT_EQ(window.manager.CreateViewport(static_cast<CViewportManager::eViewportType>(1), window.source, 0, rect),
            kNoViewport);
  HDC none = nullptr;
  EXPECT_EQ(window.manager.CreateViewport(kDcViewport, CViewportManager::UDeviceSource{&none}, 0, rect), kNoViewport);
  EXPECT_EQ(window.manager.CreateViewport(kDcViewport, CViewportManager::UDeviceSource{}, 0, rect), kNoViewport);
  EXPECT_EQ(window.Create(rect, kNoViewport), kNoViewport) << "a wild output device";

  ASSERT_EQ(window.Create(rect), 1u);
  ASSERT_TRUE(window.manager.UninitMaximumRectangle());
  EXPECT_EQ(window.Create(rect), kNoViewport);
  EXPECT_EQ(window.manager.GetViewportQuantity(), 1u) << "view ports stay";
  EXPECT_NE(window.manager.GetDrawingInterface(1), nullptr);
  ASSERT_TRUE(window.manager.InitMaximumRectangle(RECT{0, 0, 20, 10}));
  EXPECT_EQ(window.Create(rect), 2u);
  EXPECT_EQ(window.manager.GetViewportQuantity(), 2u);
}

TEST(ViewportManagerTest, IdsFollowTheHighestAndComeBackOnlyFromTheTop) {
  Window window(20, 10);
  RECT rect{0, 0, 5, 5};
  EXPECT_EQ(window.Create(rect), 1u);
  EXPECT_EQ(window.Create(rect), 2u);
  window.manager.DeleteViewport(1);
  EXPECT_EQ(window.Create(rect), 3u);
  window.manager.DeleteViewport(3);
  EXPECT_EQ(window.Create(rect), 3u) << "the highest id is taken again";
  window.manager.DeleteViewport(42);  // unknown: nothing happens
  EXPECT_EQ(window.manager.GetViewportQuantity(), 2u);
  EXPECT_EQ(window.manager.FindViewportIndex(2), 0u);
  EXPECT_EQ(window.manager.FindViewportIndex(3), 1u);
  EXPECT_EQ(window.manager.FindViewportIndex(1), kNoViewport);
  EXPECT_EQ(window.manager.GetDrawingInterface(1), nullptr);
  EXPECT_EQ(window.manager.GetDrawingInterfaceByIndex(2), nullptr);
}

TEST(ViewportManagerTest, ActivationAndMovesKeepActiveViewPortsInside) {
  Window window(20, 10, POINT{1, 0});
  ULONG id = window.Create(RECT{1, 0, 6, 5});
  EXPECT_TRUE(window.manager.ActivateViewport(id, true));
  EXPECT_FALSE(window.manager.ActivateViewport(id, true)) << "already active";
  EXPECT_TRUE(window.manager.SetViewportPosition(id, RECT{1, 0, 6, 5})) << "the same place";
  EXPECT_FALSE(window.manager.SetViewportPosition(id, RECT{17, 0, 22, 5}));
  EXPECT_TRUE(window.manager.SetViewportPosition(id, RECT{16, 5, 21, 10}));
  POINT offsets;
  window.manager.GetDrawingInterface(id)->GetViewportOffsets(offsets);
  EXPECT_EQ(offsets.x, 15);
  EXPECT_EQ(offsets.y, 5);

  EXPECT_TRUE(window.manager.ActivateViewport(id, false));
  EXPECT_FALSE(window.manager.ActivateViewport(id, false));
  EXPECT_TRUE(window.manager.SetViewportPosition(id, RECT{17, 0, 31, 5})) << "an inactive one may lie outside";
  EXPECT_FALSE(window.manager.ActivateViewport(id, true));
  EXPECT_FALSE(window.manager.IsViewportActive(id));
  // An offset that no coordinate could hold is refused, and the position stays.
  EXPECT_FALSE(window.manager.SetViewportPosition(id, RECT{-2147483647 - 1, 0, 5, 5}));
  RECT position;
  window.manager.GetViewportPosition(id, position);
  EXPECT_EQ(position, (RECT{17, 0, 31, 5}));

  EXPECT_FALSE(window.manager.ActivateViewport(99, true));
  EXPECT_FALSE(window.manager.IsViewportActive(99));
  EXPECT_FALSE(window.manager.SetViewportPosition(99, RECT{0, 0, 1, 1}));
  EXPECT_FALSE(window.manager.GetViewportPosition(99, position));
}

TEST(ViewportManagerTest, EachOutputDeviceHasItsOwnBitmap) {
  Window window(12, 4);
  CDrawingInterface* back = window.Active(RECT{2, 0, 6, 4}, 1);
  CDrawingInterface* front = window.Active(RECT{6, 0, 10, 4}, 0);
  ASSERT_TRUE(back && front);
  EXPECT_NE(back->GetSource().hBitmap, front->GetSource().hBitmap);
  EXPECT_NE(back->GetSource().hDC, front->GetSource().hDC);
  EXPECT_TRUE(back->DIDrawPixel(0, 0, kRed));
  EXPECT_TRUE(front->DIDrawPixel(1, 1, kBlue));
  EXPECT_EQ(Picture(back->GetSource().hBitmap), Rows({"..r.........", "............", "............", "............"}));
  EXPECT_EQ(Picture(front->GetSource().hBitmap), Rows({"............", ".......b....", "............", "............"}));
}

TEST(ViewportManagerTest, InterfacesKeepWorkingWhenOthersAreDeleted) {
  Window window(12, 4);
  ULONG first = window.Create(RECT{0, 0, 4, 4}, 0);
  ULONG second = window.Create(RECT{4, 0, 8, 4}, 2);
  ULONG third = window.Create(RECT{8, 0, 12, 4}, 0);
  for (ULONG id : {first, second, third}) ASSERT_TRUE(window.manager.ActivateViewport(id, true));
  CDrawingInterface* last = window.manager.GetDrawingInterface(third);
  Paint(last->GetSource().hDC, last->GetSource().hBitmap, kWhite);

  window.manager.DeleteViewport(first);
  window.manager.DeleteViewport(second);
  ASSERT_EQ(window.manager.GetDrawingInterface(third), last);
  EXPECT_EQ(window.manager.FindViewportIndex(third), 0u);
  EXPECT_TRUE(last->IsActive());
  ASSERT_TRUE(window.manager.SetViewportPosition(third, RECT{7, 1, 11, 3}));
  EXPECT_TRUE(last->DIDrawLine(0, 0, 4, 0));
  EXPECT_EQ(Picture(last->GetSource().hBitmap), Rows({"............", ".......####.", "............", "............"}));
}

TEST(ViewportManagerTest, DeletingAViewPortLeavesItsDeviceContextAsItWas) {
  Window window(8, 8);
  CDrawingInterface* drawing = window.Active(RECT{0, 0, 8, 8});
  ASSERT_NE(drawing, nullptr);
  HDC dc = drawing->GetSource().hDC;
  HGDIOBJ originalPen = GetCurrentObject(dc, OBJ_PEN);
  ULONG pen = drawing->DIGetPen({kRed, CCompatiblePen::eSolid, 1});
  ASSERT_TRUE(drawing->DISelectPen(pen));
  ASSERT_TRUE(drawing->DIBeginDraw(nullptr));
  HPEN pooled = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));

  // A second view port on the same device outlives the first.
  ULONG other = window.Create(RECT{0, 0, 8, 8});
  ASSERT_TRUE(window.manager.ActivateViewport(other, true));
  window.manager.DeleteViewportByIndex(0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), originalPen);
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, clip), 0) << "no clipping is left behind";
  DeleteObject(clip);
  EXPECT_TRUE(window.manager.GetHPENPool()->Release(pen));
  EXPECT_EQ(GetObjectType(pooled), 0u) << "the pen could be deleted";
}

TEST(ViewportManagerTest, DestructionDeletesEveryObjectItMade) {
  HBITMAP bitmaps[2];
  HDC contexts[2];
  HPEN pen;
  HBRUSH brush;
  {
    Window window(8, 8);
    CDrawingInterface* first = window.Active(RECT{0, 0, 4, 4}, 0);
    CDrawingInterface* second = window.Active(RECT{4, 4, 8, 8}, 1);
    ASSERT_TRUE(first && second);
    // Left selected on purpose: destruction must still be able to delete them.
    ASSERT_TRUE(first->DISelectPen(first->DIGetPen({kRed, CCompatiblePen::eSolid, 2})));
    ASSERT_TRUE(second->DISelectBrush(second->DIGetBrush({kRed, CCompatibleBrush::eSolid})));
    pen = static_cast<HPEN>(GetCurrentObject(first->GetSource().hDC, OBJ_PEN));
    brush = static_cast<HBRUSH>(GetCurrentObject(second->GetSource().hDC, OBJ_BRUSH));
    bitmaps[0] = first->GetSource().hBitmap;
    bitmaps[1] = second->GetSource().hBitmap;
    contexts[0] = first->GetSource().hDC;
    contexts[1] = second->GetSource().hDC;
  }
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(bitmaps[0]), static_cast<HGDIOBJ>(bitmaps[1]),
                         static_cast<HGDIOBJ>(contexts[0]), static_cast<HGDIOBJ>(contexts[1]),
                         static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush)}) {
    EXPECT_EQ(GetObjectType(object), 0u);
  }
}
