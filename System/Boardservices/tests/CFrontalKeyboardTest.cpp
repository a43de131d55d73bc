// The keyboard controller client: each method is one I/O control with its code and exact buffers
// (checked against a scripted device that records what it was asked), the older battery record
// as a fallback, and the real driver that the driver initialisation activates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Asked {
  DWORD code;
  Bytes in;
  DWORD outSize;
  bool operator==(const Asked&) const = default;
};

// Answers each code with scripted bytes (written up to the caller's size), or refuses the codes
// in `refused`.
class ScriptedDevice final : public platform::DeviceFile {
 public:
  std::vector<Asked> asked;
  std::map<DWORD, Bytes> answers;
  std::vector<DWORD> refused;

  BOOL Read(LPVOID, DWORD, LPDWORD) override { return FALSE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return FALSE; }
  DWORD Seek(LONG, PLONG, DWORD) override { return INVALID_SET_FILE_POINTER; }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    const BYTE* bytes = static_cast<const BYTE*>(in);
    asked.push_back({code, Bytes(bytes, bytes + (in ? inSize : 0)), outSize});
    if (std::find(refused.begin(), refused.end(), code) != refused.end()) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    const Bytes& answer = answers[code];
    if (out) std::memcpy(out, answer.data(), std::min<size_t>(answer.size(), outSize));
    if (returned) *returned = outSize;
    return TRUE;
  }
  void Close() override {}
};

std::shared_ptr<ScriptedDevice> g_device;

std::shared_ptr<platform::DeviceFile> OpenScripted(LPCWSTR name, DWORD, DWORD) {
  if (std::u16string(name) != u"TKB1:") return nullptr;
  return g_device;
}

class CFrontalKeyboardScripted : public ::testing::Test {
 protected:
  void SetUp() override {
    g_device = std::make_shared<ScriptedDevice>();
    previous = platform::SetDeviceNameOpener(OpenScripted);
    handle = CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    keyboard.SetKeyboardHandle(handle);
  }
  void TearDown() override {
    CloseHandle(handle);
    platform::SetDeviceNameOpener(previous);
    g_device.reset();
  }
  ScriptedDevice& Device() { return *g_device; }

  platform::DeviceNameOpener previous = nullptr;
  HANDLE handle = INVALID_HANDLE_VALUE;
  CFrontalKeyboard keyboard;
};

Bytes Count(size_t n, BYTE first) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(first + i);
  return bytes;
}

template <typename T>
Bytes BytesOf(const T& value) {
  const auto* p = reinterpret_cast<const BYTE*>(&value);
  return Bytes(p, p + sizeof value);
}

// Every method: the code, the in-bytes it builds from its argument, the out size it gives, and
// the out-bytes it leaves in the caller's variable.
TEST_F(CFrontalKeyboardScripted, EveryMethodIsOneControlWithExactBuffers) {
  struct Case {
    const char* method;
    std::function<bool(CFrontalKeyboard&, Bytes&)> call;  // fills the caller's bytes
    Asked asked;
  };
  HWND window = reinterpret_cast<HWND>(uintptr_t{0x00018003});
  auto into = [](Bytes& seen, const void* p, size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    seen.assign(b, b + n);
  };
  const Case cases[] = {
      {"SetBrightness", [](CFrontalKeyboard& k, Bytes&) { return k.SetBrightness(25); }, {2, {25, 0, 0, 0}, 0}},
      {"AddClientNotification", [&](CFrontalKeyboard& k, Bytes&) { return k.AddClientNotification(window); },
       {3, {0x03, 0x80, 0x01, 0x00}, 0}},
      {"RemoveClientNotification", [&](CFrontalKeyboard& k, Bytes&) { return k.RemoveClientNotification(window); },
       {4, {0x03, 0x80, 0x01, 0x00}, 0}},
      {"GetKeyboardVersion",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         unsigned long v = 0;
         bool ok = k.GetKeyboardVersion(&v);
         uint32_t narrow = static_cast<uint32_t>(v);
         into(seen, &narrow, 4);
         return ok;
       },
       {6, {}, 4}},
      {"GetSerialNumber",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         unsigned long v = 0;
         bool ok = k.GetSerialNumber(&v);
         uint32_t narrow = static_cast<uint32_t>(v);
         into(seen, &narrow, 4);
         return ok;
       },
       {7, {}, 4}},
      {"GetCardRevision",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         unsigned short v = 0;
         bool ok = k.GetCardRevision(&v);
         into(seen, &v, 2);
         return ok;
       },
       {8, {}, 2}},
      {"GetCardAmp",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         unsigned short v = 0;
         bool ok = k.GetCardAmp(&v);
         into(seen, &v, 2);
         return ok;
       },
       {9, {}, 2}},
      {"SetLED",
       [](CFrontalKeyboard& k, Bytes&) {
         stLED led{0, 5, 1};
         return k.SetLED(&led);
       },
       {10, {0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0}, 0}},
      {"GetInternalTemperature",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stTemperature t{};
         bool ok = k.GetInternalTemperature(&t);
         into(seen, &t, sizeof t);
         return ok;
       },
       {11, {}, 16}},
      {"GetEditionState",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         bool editing = false;
         bool ok = k.GetEditionState(&editing);
         seen = {BYTE(editing ? 1 : 0)};
         return ok;
       },
       {12, {}, 1}},
      {"ShutdownPlatform", [](CFrontalKeyboard& k, Bytes&) { return k.ShutdownPlatform(3); }, {13, {3}, 0}},
      {"GetInternalPiggyTemperature",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stTemperaturePiggy t{};
         bool ok = k.GetInternalPiggyTemperature(&t);
         into(seen, &t, sizeof t);
         return ok;
       },
       {14, {}, 16}},
      {"IgnoreShutdownRequest", [](CFrontalKeyboard& k, Bytes&) { return k.IgnoreShutdownRequest(true); }, {16, {1}, 0}},
      {"SetAutomaticShutdown", [](CFrontalKeyboard& k, Bytes&) { return k.SetAutomaticShutdown(false); }, {18, {0}, 0}},
      {"GetMaximumTemperature",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         short t = 0;
         bool ok = k.GetMaximumTemperature(&t);
         into(seen, &t, 2);
         return ok;
       },
       {19, {}, 2}},
      {"SetMaximumTemperature", [](CFrontalKeyboard& k, Bytes&) { return k.SetMaximumTemperature(4141); },
       {20, {0x2D, 0x10}, 0}},
      {"GetAvailablePowerSource",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stAvailablePowerSource s{};
         bool ok = k.GetAvailablePowerSource(&s);
         into(seen, &s, sizeof s);
         return ok;
       },
       {21, {}, 3}},
      {"GetKeyMapping",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stKeyMapping m{};
         bool ok = k.GetKeyMapping(&m);
         into(seen, &m, sizeof m);
         return ok;
       },
       {22, {}, 1}},
      {"GetKeyboardDriverVersion",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stDriverVersionInfo v{};
         bool ok = k.GetKeyboardDriverVersion(&v);
         into(seen, &v, sizeof v);
         return ok;
       },
       {23, {}, 20}},
      {"RestartPlatform", [](CFrontalKeyboard& k, Bytes&) { return k.RestartPlatform(0); }, {24, {0}, 0}},
      {"GetDriverCompatibilityVersion",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         unsigned long v = 0;
         bool ok = k.GetDriverCompatibilityVersion(&v);
         uint32_t narrow = static_cast<uint32_t>(v);
         into(seen, &narrow, 4);
         return ok;
       },
       {25, {}, 4}},
      {"GetBatteryState",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stBatteryInfo2 info{};
         bool ok = k.GetBatteryState(true, &info);
         into(seen, &info, sizeof info);
         return ok;
       },
       {32, {1}, 20}},
      {"GetMCUBoardInfo",
       [&](CFrontalKeyboard& k, Bytes& seen) {
         stMCUBoardInfo info{};
         bool ok = k.GetMCUBoardInfo(&info);
         into(seen, &info, sizeof info);
         return ok;
       },
       {33, {}, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Device().asked.clear();
    Device().answers[c.asked.code] = Count(c.asked.outSize, static_cast<BYTE>(0x40 + c.asked.code));
    Bytes seen;
    EXPECT_TRUE(c.call(keyboard, seen));
    ASSERT_EQ(Device().asked.size(), 1u);
    EXPECT_EQ(Device().asked[0], c.asked);
    if (c.method == std::string("GetEditionState")) {
      EXPECT_EQ(seen, Bytes{1});
    } else if (c.asked.outSize) {
      EXPECT_EQ(seen, Device().answers[c.asked.code]);
    }
    // A refusal is false (for the battery state, a refusal of the older record too).
    Device().refused = {c.asked.code, 5};
    EXPECT_FALSE(c.call(keyboard, seen));
    Device().refused.clear();
  }
}

// A driver without the 20-byte record: the first call still succeeds through the older one,
// converted, and every later call asks for the older one alone.
TEST_F(CFrontalKeyboardScripted, BatteryStateFallsBackToTheOlderRecordForGood) {
  Device().refused = {32};
  Device().answers[5] = {0x21, 40, 7, 0xEE, 0x60, 0, 0x10, 0, 0x00, 0x2D, 0x20, 0x2C, 0xD7, 0x0B, 0xC8, 0x0B};
  stBatteryInfo2 info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_TRUE(keyboard.GetBatteryState(false, &info));
  const Bytes expected = {0x21, 0, 0, 0, 40, 7, 0x60, 0, 0x10, 0, 0x00, 0x2D, 0x20, 0x2C, 0xD7, 0x0B, 0xC8, 0x0B,
                          0x5A, 0x5A};
  EXPECT_EQ(BytesOf(info), expected);
  EXPECT_EQ(Device().asked, (std::vector<Asked>{{32, {0}, 20}, {5, {0}, 16}}));

  Device().asked.clear();
  Device().refused.clear();  // even a driver that would answer now is not asked again
  ASSERT_TRUE(keyboard.GetBatteryState(true, &info));
  EXPECT_EQ(Device().asked, (std::vector<Asked>{{5, {1}, 16}}));

  // Both refused: false, and the caller's record stays as it was.
  Device().refused = {5};
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_FALSE(keyboard.GetBatteryState(true, &info));
  EXPECT_EQ(BytesOf(info), Bytes(20, 0x5A));
}

TEST(CFrontalKeyboard, WithoutAHandleEveryMethodIsFalseAndTouchesNothing) {
  CFrontalKeyboard keyboard;
  EXPECT_EQ(keyboard.GetKeyboardHandle(), INVALID_HANDLE_VALUE);
  stBatteryInfo2 battery;
  std::memset(&battery, 0x5A, sizeof battery);
  unsigned long version = 77;
  short maximum = 77;
  bool editing = true;
  stTemperature temperature{{7, 7, 7, 7}};
  stAvailablePowerSource sources{7, 7, 7};
  stLED led{0, 2, 1};
  EXPECT_FALSE(keyboard.GetBatteryState(true, &battery));
  EXPECT_FALSE(keyboard.GetKeyboardVersion(&version));
  EXPECT_FALSE(keyboard.GetMaximumTemperature(&maximum));
  EXPECT_FALSE(keyboard.GetEditionState(&editing));
  EXPECT_FALSE(keyboard.GetInternalTemperature(&temperature));
  EXPECT_FALSE(keyboard.GetAvailablePowerSource(&sources));
  EXPECT_FALSE(keyboard.SetLED(&led));
  EXPECT_FALSE(keyboard.ShutdownPlatform(0));
  EXPECT_FALSE(keyboard.AddClientNotification(reinterpret_cast<HWND>(uintptr_t{1})));
  EXPECT_EQ(BytesOf(battery), Bytes(20, 0x5A));
  EXPECT_EQ(version, 77u);
  EXPECT_EQ(maximum, 77);
  EXPECT_TRUE(editing);
  EXPECT_EQ(temperature.value[3], 7u);
  EXPECT_EQ(sources.external, 7);

  EXPECT_TRUE(keyboard.SetKeyboardHandle(reinterpret_cast<HANDLE>(uintptr_t{0x1234})));
  EXPECT_EQ(keyboard.GetKeyboardHandle(), reinterpret_cast<HANDLE>(uintptr_t{0x1234}));
}

// The driver of the simulated board, activated and opened as the instrument does it.
TEST(CFrontalKeyboard, ReachesTheBoardsControllerThroughTheActivatedDriver) {
  platform::TemporaryRoot root;
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << "platform = Mainboard\n";
  auto board = std::make_shared<sim::LocalBoard>(profile);
  ASSERT_TRUE(board->PowerOn(&error)) << error;
  platform::SetCurrentBoard(board);
  {
    CDriverInitialisation installer;
    CDriverInitialisationResult result = installer.InitKeyboardDriver(u"\\Windows");
    ASSERT_TRUE(result) << result.GetCode() << " " << result.GetManagerError();
    CFrontalKeyboard keyboard(installer.GetKeyboardDriverIOControlHandle());
    ASSERT_TRUE(board->Controls().Set("keyboard.battery.b", "55"));
    stBatteryInfo2 battery{};
    ASSERT_TRUE(keyboard.GetBatteryState(true, &battery));
    EXPECT_EQ(battery.status, uint32_t{KBD_BATTERY_A_PRESENT | KBD_BATTERY_B_PRESENT | KBD_BATTERY_B_CHARGING |
                                       KBD_RUNNING_ON_EXTERNAL});
    EXPECT_EQ(battery.chargeB, 55);
    short maximum = 0;
    ASSERT_TRUE(keyboard.SetMaximumTemperature(4141));
    ASSERT_TRUE(keyboard.GetMaximumTemperature(&maximum));
    EXPECT_EQ(maximum, 4141);
    ASSERT_TRUE(keyboard.ShutdownPlatform(0));
    EXPECT_EQ(board->PowerRequests(sim::PowerRequest::PowerOff), 1u);
    EXPECT_TRUE(installer.UnInitKeyboardDriver(false));
  }
  platform::SetCurrentBoard(nullptr);
  board->PowerOff();
}

}  // namespace
