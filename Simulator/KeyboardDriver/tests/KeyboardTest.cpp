// The keyboard driver on a board in the process: its I/O controls with their exact buffers and
// replies, the notifications it posts to registered windows, the keys it delivers and the power
// requests it makes of the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/TestSupport/DriverOnBoard.h"
#include "Simulator/TestSupport/KeyRecorder.h"

namespace {

using Bytes = std::vector<BYTE>;

using sim::testing::g_received;
using sim::testing::PumpUntil;
using sim::testing::Received;
using sim::testing::Recorder;

class KeyboardDriver : public sim::testing::DriverOnBoard {
 protected:
  void SetUp() override { Boot(""); }
  void TearDown() override { ShutDown(); }

  void Boot(const std::string& profileLines) {
    BootDriver({u"Drivers\\Test\\Keyboard", u"Windows\\Keyboard.dll", u"TKB", 1, u"TKB1:"}, profileLines);
  }

  void ShutDown() {
    if (window) DestroyWindow(window);
    window = nullptr;
    UnregisterClass(u"KeyboardRecorder", nullptr);
    ShutDownDriver();
  }

  sim::KeyboardController& Controller() { return board->FindModel<sim::Mainboard>()->Keyboard(); }

  void Control(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_TRUE(board->Controls().Set(name, value, &error)) << name << "=" << value << ": " << error;
  }

  void MakeWindow() {
    platform::ResetInputState();
    WNDCLASS wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"KeyboardRecorder";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"KeyboardRecorder", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    g_received.clear();
  }

  Bytes WindowKey() {
    uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    return Bytes(reinterpret_cast<BYTE*>(&key), reinterpret_cast<BYTE*>(&key) + 4);
  }

  HWND window = nullptr;
};

Bytes U32(uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// Each code with an input its controller takes, and the exact sizes: one byte more or less on
// either side is refused before anything reaches the controller.
TEST_F(KeyboardDriver, EveryCodeTakesExactlyItsBufferSizes) {
  MakeWindow();
  struct Case {
    DWORD code;
    Bytes in;
    DWORD out;
  };
  const Case cases[] = {
      {2, U32(25), 0},    {3, WindowKey(), 0},  {4, WindowKey(), 0},  {5, {0}, 16},  {6, {}, 4},
      {7, {}, 4},         {8, {}, 2},           {9, {}, 2},           {10, {0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}, 0},
      {11, {}, 16},       {12, {}, 1},          {13, {0}, 0},         {14, {}, 16},  {16, {0}, 0},
      {18, {0}, 0},       {19, {}, 2},          {20, {0x2D, 0x10}, 0}, {21, {}, 3},  {22, {}, 1},
      {23, {}, 20},       {24, {3}, 0},         {25, {}, 4},          {32, {1}, 20}, {33, {}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Reply exact = Call(c.code, c.in, c.out);
    EXPECT_TRUE(exact.ok) << exact.error;
    EXPECT_EQ(exact.returned, c.out);
    Bytes longer = c.in;
    longer.push_back(0);
    EXPECT_EQ(Call(c.code, longer, c.out).error, DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Call(c.code, c.in, c.out + 1).error, DWORD(ERROR_INVALID_PARAMETER));
    if (!c.in.empty()) {
      Bytes shorter(c.in.begin(), c.in.end() - 1);
      EXPECT_EQ(Call(c.code, shorter, c.out).error, DWORD(ERROR_INVALID_PARAMETER));
    }
    if (c.out) {
      EXPECT_EQ(Call(c.code, c.in, c.out - 1).error, DWORD(ERROR_INVALID_PARAMETER));
    }
  }
  for (DWORD code : {0u, 1u, 15u, 17u, 26u, 31u, 34u, 0x80020840u}) {
    EXPECT_EQ(Call(code, {}, 0).error, DWORD(ERROR_NOT_SUPPORTED)) << code;
  }
}

// What comes back, byte for byte, for a board running on battery A at 40 % with B absent.
TEST_F(KeyboardDriver, RepliesCarryTheControllersStateByteForByte) {
  Control("keyboard.battery.a", "40");
  Control("keyboard.battery.b", "absent");
  Control("keyboard.external", "0");
  Control("keyboard.battery.a.temperature", "3031");
  Control("keyboard.temperature0", "3101");
  Control("keyboard.temperature3", "3252");
  Control("keyboard.piggy1", "2990");
  Control("keyboard.edition", "1");
  struct Case {
    DWORD code;
    Bytes in;
    Bytes out;
  };
  const Case cases[] = {
      // Present A, running on A; 40 %, 96 min left, not charging (0 min to full), 303.1 K; B all zero.
      {32, {1}, {0x21, 0, 0, 0, 40, 0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0xD7, 0x0B, 0, 0, 0, 0}},
      {5, {0}, {0x21, 40, 0, 0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0xD7, 0x0B, 0, 0}},
      {11, {}, {0x1D, 0x0C, 0, 0, 0x08, 0x0C, 0, 0, 0x08, 0x0C, 0, 0, 0xB4, 0x0C, 0, 0}},
      {14, {}, {0xD6, 0x0B, 0, 0, 0xAE, 0x0B, 0, 0, 0xD6, 0x0B, 0, 0, 0xD6, 0x0B, 0, 0}},
      {12, {}, {1}},
      {19, {}, {0x98, 0x0D}},
      {21, {}, {1, 0, 0}},
      {22, {}, {0}},
      {6, {}, {0x03, 0x02, 0, 0}},
      {7, {}, {0xE1, 0x0E, 0x03, 0}},
      {8, {}, {'C', 0}},
      {9, {}, {2, 0}},
      {25, {}, {2, 0, 0, 0}},
      // Family 0x2A, hardware 0x0100, version 2.3f.
      {33, {}, {0x2A, 0, 0, 0, 0, 1, 0, 0, 0x33, 0x33, 0x13, 0x40}},
      // Size 20, version 1.2 build 7, protocol 1, the controller's firmware as code 6 gives it.
      {23, {}, {20, 0, 0, 0, 1, 0, 2, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0x03, 0x02, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Reply reply = Call(c.code, c.in, static_cast<DWORD>(c.out.size()));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.out, c.out);
  }
}

TEST_F(KeyboardDriver, SettingsReachTheControllerAndBadValuesAreRefused) {
  struct Case {
    DWORD code;
    Bytes in;
    bool accepted;
  };
  const Case cases[] = {
      {2, U32(25), true},   {2, U32(101), false},
      {10, {0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0}, true}, {10, {0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0}, false},
      {10, {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, false},
      {20, {0x2D, 0x10}, true},  // 4141: the remote command's lifted maximum
      {20, {0x00, 0x0A}, false}, {20, {0xFF, 0xFF}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << testing::PrintToString(c.in));
    Reply reply = Call(c.code, c.in, 0);
    EXPECT_EQ(reply.ok != FALSE, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(reply.error, DWORD(ERROR_INVALID_PARAMETER));
    }
  }
  EXPECT_EQ(board->Controls().Get("keyboard.brightness"), "25");
  EXPECT_EQ(board->Controls().Get("keyboard.leds"), "5");
  EXPECT_EQ(Call(19, {}, 2).out, (Bytes{0x2D, 0x10}));
}

// The messages that one change of the world brings to a registered window, in order, and nothing
// more: a condition is reported when it begins, not again while it lasts.
std::vector<UINT> MessagesOf(const std::vector<Received>& received) {
  std::vector<UINT> messages;
  for (const Received& r : received) messages.push_back(r.message);
  return messages;
}

TEST_F(KeyboardDriver, RegisteredWindowsGetTheControllersNotifications) {
  MakeWindow();
  ASSERT_TRUE(Call(3, WindowKey(), 0).ok);
  ASSERT_TRUE(Call(18, {0}, 0).ok);  // the application switches off itself
  struct Case {
    const char* control;
    const char* value;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {"keyboard.battery.a", "75", {WM_KBD_BATTERY_CHANGED}},
      {"keyboard.key", "power", {WM_KBD_SHUTDOWN_REQUEST}},
      {"keyboard.temperature2", "3600", {WM_KBD_HEAT_FAILURE}},
      {"keyboard.temperature2", "3700", {}},
      {"keyboard.piggy0", "3900", {}},
      {"keyboard.battery.b.temperature", "3400", {WM_KBD_BATTERY_CHANGED, WM_KBD_BATTERY_HEAT_FAILURE}},
      {"keyboard.external", "0", {WM_KBD_BATTERY_CHANGED}},
      {"keyboard.battery.a", "0", {WM_KBD_BATTERY_CHANGED}},
      {"keyboard.battery.b", "0", {WM_KBD_BATTERY_CHANGED, WM_KBD_BATTERIES_EMPTY}},
      {"keyboard.battery.b", "0", {WM_KBD_BATTERY_CHANGED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << "=" << c.value);
    g_received.clear();
    Control(c.control, c.value);
    ASSERT_TRUE(PumpUntil(c.messages.size()));
    PumpUntil(c.messages.size() + 1, 100);
    EXPECT_EQ(MessagesOf(g_received), c.messages);
  }
  EXPECT_EQ(board->PowerRequests(sim::PowerRequest::PowerOff), 0u);
}

TEST_F(KeyboardDriver, WithAutomaticShutdownTheControllerSwitchesOffItself) {
  MakeWindow();
  ASSERT_TRUE(Call(3, WindowKey(), 0).ok);
  Control("keyboard.battery.a.temperature", "3400");
  ASSERT_TRUE(PumpUntil(2));
  EXPECT_EQ(MessagesOf(g_received), (std::vector<UINT>{WM_KBD_BATTERY_CHANGED, WM_KBD_BATTERY_HEAT_FAILURE}));
  EXPECT_EQ(board->PowerRequests(sim::PowerRequest::PowerOff), 1u);
}

TEST_F(KeyboardDriver, ShutdownRequestsCanBeIgnoredAndWindowsUnregistered) {
  MakeWindow();
  ASSERT_TRUE(Call(3, WindowKey(), 0).ok);
  ASSERT_TRUE(Call(16, {1}, 0).ok);
  Control("keyboard.key", "power");
  EXPECT_FALSE(PumpUntil(1, 200));
  ASSERT_TRUE(Call(16, {0}, 0).ok);
  Control("keyboard.key", "power:down");
  ASSERT_TRUE(PumpUntil(1));
  EXPECT_EQ(MessagesOf(g_received), std::vector<UINT>{WM_KBD_SHUTDOWN_REQUEST});

  ASSERT_TRUE(Call(4, WindowKey(), 0).ok);
  Reply again = Call(4, WindowKey(), 0);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error, DWORD(ERROR_NOT_FOUND));
  EXPECT_EQ(Call(3, U32(0), 0).error, DWORD(ERROR_INVALID_PARAMETER));
  g_received.clear();
  Control("keyboard.battery.a", "10");
  EXPECT_FALSE(PumpUntil(1, 200));
}

// A window that went away leaves the list at the next notification; the others still get theirs.
TEST_F(KeyboardDriver, AWindowThatWentAwayIsDropped) {
  MakeWindow();
  HWND gone = CreateWindowEx(0, u"KeyboardRecorder", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  uint32_t goneKey = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gone));
  ASSERT_TRUE(Call(3, U32(goneKey), 0).ok);
  ASSERT_TRUE(Call(3, WindowKey(), 0).ok);
  DestroyWindow(gone);
  Control("keyboard.battery.a", "50");
  ASSERT_TRUE(PumpUntil(1));
  EXPECT_EQ(Call(4, U32(goneKey), 0).error, DWORD(ERROR_NOT_FOUND));
  EXPECT_TRUE(Call(4, WindowKey(), 0).ok);
}

TEST_F(KeyboardDriver, KeypadKeysReachTheFocusWindowAsTheKeypadsCodes) {
  MakeWindow();
  ASSERT_EQ(GetFocus(), window);
  struct Case {
    const char* key;
    WPARAM code;
  };
  const Case cases[] = {{"0", 149}, {"1", 14}, {"3", 26}, {"9", 143}, {"minus", 146}, {"point", 136},
                        {"caret-left", 7}, {"caret-right", 11}, {"command", 235}, {"enter", VK_RETURN},
                        {"f2", VK_F2}, {"up", VK_UP}};
  for (const Case& c : cases) Control("keyboard.key", c.key);
  ASSERT_TRUE(PumpUntil(2 * std::size(cases)));
  ASSERT_EQ(g_received.size(), 2 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].key);
    EXPECT_EQ(g_received[2 * i].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(g_received[2 * i].wParam, cases[i].code);
    EXPECT_EQ(g_received[2 * i + 1].message, UINT(WM_KEYUP));
    EXPECT_EQ(g_received[2 * i + 1].wParam, cases[i].code);
  }
  std::string error;
  EXPECT_FALSE(board->Controls().Set("keyboard.key", "q", &error));
  EXPECT_FALSE(board->Controls().Set("keyboard.key", "5:sideways", &error));
}

TEST_F(KeyboardDriver, WheelStepsReachTheFocusWindowAsNotches) {
  MakeWindow();
  ASSERT_EQ(GetFocus(), window);
  Control("keyboard.wheel", "2");
  Control("keyboard.wheel", "-1");
  ASSERT_TRUE(PumpUntil(3));
  ASSERT_EQ(g_received.size(), 3u);
  const short deltas[3] = {120, 120, -120};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_received[i].message, UINT(WM_MOUSEWHEEL));
    EXPECT_EQ(static_cast<short>(HIWORD(g_received[i].wParam)), deltas[i]);
  }
}

TEST_F(KeyboardDriver, ShutdownAndRestartAskTheBoardsPower) {
  ASSERT_TRUE(Call(13, {3}, 0).ok);
  EXPECT_EQ(board->PowerRequests(sim::PowerRequest::PowerOff), 1u);
  EXPECT_EQ(board->PowerRequests(sim::PowerRequest::Restart), 0u);
  ASSERT_TRUE(Call(24, {0}, 0).ok);
  EXPECT_EQ(board->PowerRequests(sim::PowerRequest::Restart), 1u);
}

// An older controller firmware has no 20-byte battery record and reports no board information.
TEST_F(KeyboardDriver, OlderFirmwareRefusesTheNewBatteryRecord) {
  ShutDown();
  Boot("keyboard.firmware = 1\n");
  Reply battery = Call(32, {0}, 20);
  EXPECT_FALSE(battery.ok);
  EXPECT_EQ(battery.error, DWORD(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(Call(5, {0}, 16).ok);
  EXPECT_EQ(Call(33, {}, 12).out, (Bytes{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
