// The keyboard microcontroller at its ports: the command exchange, its queues and interrupts, and
// the controls that stand for the world around it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/KeyboardController.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kData = sim::kKeyboardControllerPorts;
constexpr uint32_t kCommand = kData + 1;
// Reads as a set of flags: 1 while a reply byte waits, 2 while a key waits, 4 while an event
// waits.
constexpr uint32_t kPending = kData + 2;
constexpr uint32_t kKey = kData + 3;
constexpr uint32_t kEvent = kData + 4;

// Counts the raises of each interrupt line; the counters are atomic, so raises from another thread
// would not be lost.
class CountingListener final : public sim::BoardListener {
 public:
  std::atomic<unsigned> raised[sim::kInterruptLines] = {};
  void OnInterrupt(unsigned line) override { ++raised[line]; }
  void OnPowerOn() override {}
  void OnPoweringOff() override {}
};

class KeyboardControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    // Attached after power-on, so interrupts raised while the board comes up are not in the
    // counts.
    board->SetListener(&listener);
  }
  void TearDown() override {
    // The board was given a bare pointer, and listener, declared last, is destroyed before board;
    // detaching it first keeps that pointer from dangling.
    board->SetListener(nullptr);
    board->PowerOff();
  }

  // Parameters, command, status, then every reply byte the controller holds.
  uint8_t Run(uint8_t command, const std::vector<uint8_t>& parameters, std::vector<uint8_t>& reply) {
    // The parameters go in first because the command byte is judged against the bytes queued
    // before it: too few or too many give status 2.
    for (uint8_t b : parameters) board->WritePort(kData, 1, b);
    board->WritePort(kCommand, 1, command);
    reply.clear();
    while (board->ReadPort(kPending, 1) & 1) reply.push_back(static_cast<uint8_t>(board->ReadPort(kData, 1)));
    return static_cast<uint8_t>(board->ReadPort(kCommand, 1));
  }

  // Declared before board, so the root is destroyed after the board that was built from it.
  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
  CountingListener listener;
};

TEST_F(KeyboardControllerTest, CommandsAnswerWithAStatusAndTheirReply) {
  struct Case {
    uint8_t command;
    std::vector<uint8_t> parameters;
    uint8_t status;
    std::vector<uint8_t> reply;
  };
  // The rows run in order on one board and build on each other: the 0xA0, 0x0F set by command 20
  // is what the next command 19 reads back. The last row also shows that the refused run of 70
  // bytes leaves no parameters behind, since command 21 with none succeeds.
  const Case cases[] = {
      {19, {}, 0, {0x98, 0x0D}},
      {20, {0xA0, 0x0F}, 0, {}},
      {19, {}, 0, {0xA0, 0x0F}},
      {8, {}, 0, {'C', 0}},
      {2, {50, 0, 0, 0}, 0, {}},
      {2, {50, 0, 0}, 2, {}},              // a parameter short
      {19, {1}, 2, {}},                    // a parameter too many
      {20, {0x00, 0x00}, 3, {}},           // a maximum below 0 degrees Celsius
      {3, {1, 0, 0, 0}, 1, {}},            // windows are the driver's business
      {23, {}, 1, {}},                     // so is its version
      {99, {}, 1, {}},
      {19, std::vector<uint8_t>(70, 1), 2, {}},  // a run longer than any record
      {21, {}, 0, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number; a uint8_t would print as a character.
    SCOPED_TRACE(int(c.command));
    std::vector<uint8_t> reply;
    EXPECT_EQ(Run(c.command, c.parameters, reply), c.status);
    EXPECT_EQ(reply, c.reply);
  }
  // Nothing left to read: the data port reads all ones.
  EXPECT_EQ(board->ReadPort(kData, 1), 0xFFu);
  // This 50 comes from the one accepted row of command 2.
  EXPECT_EQ(board->Controls().Get("keyboard.brightness"), "50");
}

TEST_F(KeyboardControllerTest, KeyEventsQueueUpToTheirBoundAndRaiseTheLine) {
  sim::KeyboardController& controller = board->FindModel<sim::Mainboard>()->Keyboard();
  // An empty key queue reads as 0, which is what ends the draining loop below.
  EXPECT_EQ(board->ReadPort(kKey, 1), 0u);
  ASSERT_TRUE(controller.PressKey("5", true));
  ASSERT_TRUE(controller.PressKey("5", false));
  EXPECT_EQ(listener.raised[sim::kKeyboardControllerLine], 2u);
  EXPECT_EQ(board->ReadPort(kPending, 1), 2u);
  EXPECT_EQ(board->ReadPort(kKey, 1), 6u);
  // A release is the key's code with bit 7 set: 6 for the press of "5", 6 | 0x80 = 0x86 for its
  // release.
  EXPECT_EQ(board->ReadPort(kKey, 1), 0x86u);
  EXPECT_EQ(board->ReadPort(kPending, 1), 0u);

  // Five presses more than the queue holds; the surplus is dropped, so exactly kMaxQueued can be
  // read back.
  for (size_t i = 0; i < sim::KeyboardController::kMaxQueued + 5; ++i) controller.PressKey("up", true);
  size_t taken = 0;
  while (board->ReadPort(kKey, 1) != 0) ++taken;
  EXPECT_EQ(taken, sim::KeyboardController::kMaxQueued);

  // Events have a queue and a pending flag of their own, apart from the keys, and that queue also
  // reads 0 when empty.
  controller.SetBattery(1, true, 20);
  EXPECT_EQ(board->ReadPort(kPending, 1), 4u);
  EXPECT_EQ(board->ReadPort(kEvent, 1), uint32_t(sim::KeyboardEvent::BatteryChanged));
  EXPECT_EQ(board->ReadPort(kEvent, 1), 0u);
}

TEST_F(KeyboardControllerTest, ControlsRefuseWhatTheyCannotTake) {
  struct Case {
    const char* name;
    const char* value;
    bool accepted;
  };
  // Several rows set the same control in turn, an accepted value before refused ones, so that the
  // checks after the loop can show that a refusal leaves the earlier value in place. The wheel
  // takes signed steps up to 100 either way, but not 0.
  const Case cases[] = {
      {"keyboard.battery.a", "100", true},   {"keyboard.battery.a", "101", false},
      {"keyboard.battery.a", "-1", false},   {"keyboard.battery.b", "absent", true},
      {"keyboard.battery.b", "Absent", false}, {"keyboard.battery.a", "", false},
      {"keyboard.battery.a.temperature", "65535", true}, {"keyboard.battery.a.temperature", "65536", false},
      {"keyboard.temperature3", "10000", true}, {"keyboard.temperature3", "10001", false},
      {"keyboard.piggy0", "3x", false},      {"keyboard.external", "2", false},
      {"keyboard.edition", "1", true},       {"keyboard.key", "5:down", true},
      {"keyboard.key", "5:left", false},     {"keyboard.key", "shift", false},
      {"keyboard.leds", "2", false},         {"keyboard.brightness", "10", false},
      {"keyboard.wheel", "3", true},         {"keyboard.wheel", "-100", true},
      {"keyboard.wheel", "0", false},        {"keyboard.wheel", "101", false},
      {"keyboard.wheel", "2x", false},       {"keyboard.wheel", "", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(board->Controls().Set(c.name, c.value, &error), c.accepted) << c.name << "=" << c.value;
    if (!c.accepted) {
      // A refusal must also say why, so an empty message fails the row.
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }
  EXPECT_EQ(board->Controls().Get("keyboard.battery.b"), "absent");
  EXPECT_EQ(board->Controls().Get("keyboard.battery.a"), "100");
  EXPECT_EQ(board->Controls().Get("keyboard.temperature3"), "10000");
}

}  // namespace
