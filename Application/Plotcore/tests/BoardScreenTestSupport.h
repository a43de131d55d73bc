// The board's screen for the pictures of scan windows: a headless display, a parent window over
// all of it, a view port manager, and the hardware's video window shown 1:1 over a chosen part
// of the screen wherever the screen shows the magenta key.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Display/Display.h"
#include "Platform/Mfc/GdiObject.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Videochip/Videochip.h"
#include "System/Videochip/tests/VideoBoard.h"

namespace plotcoretest {

class BoardScreenTest : public testing_video::VideoBoardTest {
 protected:
  void SetUp() override {
    VideoBoardTest::SetUp();
    display = platform::Display::Open(platform::DisplayMode::Headless);
    ASSERT_TRUE(display);
    driver = std::make_unique<platform::WindowTestDriver>();
    manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  // Derived fixtures drop their windows first.
  void TearDown() override {
    parent.DestroyWindow();
    driver.reset();
    display.reset();
    VideoBoardTest::TearDown();
  }
  void ShowVideoOver(const RECT& place) {
    const int width = place.right - place.left, height = place.bottom - place.top;
    ASSERT_TRUE(CreateVideoWindow(place.left, place.top, width, height));
    SetZoom(width, height, width, height);
    SetVideoColorKey(0xF800F8, 0xFFFFFF);
  }
  // A scan created at `place` of the parent, active, laid out, in the first colour scheme, its
  // title showing only `name`.
  void PlaceScan(CGScan& scan, const RECT& place, const std::u16string& name) {
    ASSERT_EQ(scan.Create(place, &parent, 50, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    scan.SetActive(true);
    scan.SizeChanged();
    ASSERT_EQ(scan.SetColorScheme(0, 0), kPlotcoreDone);
    ASSERT_EQ(scan.SetFormatTitleString(u"%s"), kPlotcoreDone);
    ASSERT_EQ(scan.ShowCoderPositionInTitleBar(false), kPlotcoreDone);
    ASSERT_EQ(scan.SetName(name), kPlotcoreDone);
  }
  // The screen once every window has painted.
  platform::SurfacePtr Snapshot() {
    driver->PumpUntilIdle();
    // One file a test: the tests run side by side.
    const std::string path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             "-snapshot.png";
    EXPECT_TRUE(display->Snapshot(path));
    platform::SurfacePtr screen = platform::LoadPng(path);
    std::filesystem::remove(path);
    return screen;
  }
  // What the display shows now, without pumping first, under a name of the caller's.
  platform::SurfacePtr Snapshot(const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    if (!display->Snapshot(path)) return nullptr;
    platform::SurfacePtr screen = platform::LoadPng(path);
    std::filesystem::remove(path);
    return screen;
  }

  std::unique_ptr<platform::Display> display;
  std::unique_ptr<platform::WindowTestDriver> driver;
  CViewportManager manager;
  CWnd parent;
};

}  // namespace plotcoretest
