// Graphic windows on the board's screen: the video library opened on a powered board, a headless
// display, a full-screen parent window and a view port manager over the screen; the screen is
// read back through the display's snapshot.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Display/Display.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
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
  // Windows of the derived fixture go first: they are the parent's children.
  void TearDown() override {
    parent.DestroyWindow();
    driver.reset();
    display.reset();
    VideoBoardTest::TearDown();
  }
  // What the display shows now, as the screen's picture.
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
