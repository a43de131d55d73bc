// What the service's tests share: a debug log that counts the failed checks, a board 2001 or 2000
// powered in the process with the board library open, and readers of the instrument's files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "Application/Foundation/ThreadStatus/DebugService.h"
#include "Platform/Kernel/Clock.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace watchkeeper_test {

class CountingDebugLog : public CDebugService {
 public:
  void Assert(bool condition, LPCTSTR, int) override {
    if (!condition) ++asserts;
  }
  void Trace(LPCTSTR, LPCTSTR, int) override { ++traces; }
  int asserts = 0;
  int traces = 0;
};

// A main board of the given kind with the board library open for the process.
class OpenBoard {
 public:
  explicit OpenBoard(unsigned boardId) : board("mainboard.board = " + std::to_string(boardId)) {
    opened = DrvGeneralIoInit(nullptr) == 1;
    EXPECT_TRUE(opened);
  }
  ~OpenBoard() {
    if (opened) DrvGeneralIoDeInit();
  }
  // A file of the instrument's file system under "\System\System", as text ("" when absent).
  std::string SystemFile(const std::string& name) const {
    std::ifstream file(board.Root() + "/System/System/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void WriteSystemFile(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(board.Root() + "/System/System");
    std::ofstream(board.Root() + "/System/System/" + name, std::ios::binary) << content;
  }
  unsigned Restarts() { return board.Board().PowerRequests(sim::PowerRequest::Restart); }

  testing_board::PoweredBoard board;
  bool opened = false;
};

inline size_t Count(const std::string& text, const std::string& what) {
  size_t found = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++found;
  return found;
}

inline bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace watchkeeper_test
