// The main board in a private root with the video library open and a video window over the
// given part of the screen.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Videochip/Videochip.h"

struct LocalVideoBoard {
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;

  LocalVideoBoard(int x, int y, int width, int height) {
    std::string path = root.path() + "/profile.txt";
    std::ofstream(path) << "platform = Mainboard\n";
    board = std::make_shared<sim::LocalBoard>(path);
    if (!board->PowerOn()) return;
    platform::SetCurrentBoard(board);
    GXVideoInit();
    CreateVideoWindow(x, y, width, height);
  }
  ~LocalVideoBoard() {
    GXVideoRelease();
    platform::SetCurrentBoard(nullptr);
    board->PowerOff();
  }
};
