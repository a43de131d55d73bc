// The demonstration's live scans on a board of the test's own: the image staged in a fresh
// root, the board powered and brought up as at start-up, and the sector acquired by the engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Livescan/LiveScan.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CHardwareInitialisation.h"

namespace livescantest {

class LiveBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    board = std::make_shared<sim::LocalBoard>(root.path() + "/.platform/board/profile.txt");
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
    CArray<CHardwareInitialisationResult> results;
    ASSERT_TRUE(init.Init(u"\\Storage Card\\App\\UT\\Hardware", &results));
    initialised = true;
    StartStop(1);
    ASSERT_TRUE(scans.Start(init.GetAcquisitionDriverIOControlHandle(), RECT{20, 10, 420, 110}, RECT{60, 160, 360, 390},
                            change));
  }
  // Derived fixtures let go of what they showed first.
  void TearDown() override {
    scans.Stop();
    if (initialised) {
      if (HANDLE device = init.GetAcquisitionDriverIOControlHandle()) CloseHandle(device);
      if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
      init.Uninit();
    }
    platform::SetCurrentBoard(nullptr);
    if (board) board->PowerOff();
  }

  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  CHardwareInitialisation init;
  bool initialised = false;
  // What a derived fixture changes in the demonstration's setup before the engine takes it.
  LiveScan::SetupChange change;
  LiveScan scans;
};

}  // namespace livescantest
