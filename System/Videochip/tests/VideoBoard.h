// A main board powered in the calling process with the video library opened on it, and what the
// tests read back: registers as the hardware holds them and pixels of graphics memory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "Simulator/Mainboard/VideoHardware.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Videochip/Videochip.h"

namespace testing_video {

class VideoBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board.Powered());
    GXVideoInit();
    // The library's state is per process: every case starts from the same flags.
    bool single = false;
    UseSecondArray(single);
    SetDoubleBuffering(0);
    ActivateDIBDisplay(0);
  }
  void TearDown() override { GXVideoRelease(); }

  sim::VideoHardware& Video() { return board.Model().Video(); }
  uint32_t Vp(uint32_t offset) { return Video().VideoProcessor(offset); }
  uint32_t Dc(uint32_t offset) { return Video().DisplayController(offset); }
  uint32_t Vip(unsigned word) { return Video().VideoInputPort(word); }
  uint8_t* Memory() { return Video().GraphicsMemory()->Data(); }
  // A pixel of graphics memory at a byte offset.
  uint16_t PixelAt(size_t offset) {
    uint16_t pixel;
    std::memcpy(&pixel, Memory() + offset, 2);
    return pixel;
  }
  // Pixel (x, y) of the buffer the overlay shows, with `lineSize` pixels a line.
  uint16_t Shown(int x, int y, int lineSize) { return PixelAt(Dc(0x320) + (size_t(y) * lineSize + x) * 2); }

  testing_board::PoweredBoard board{""};
};

}  // namespace testing_video
