// The shutdown program of the image run on the board in the device host, as the applications
// start it: the windows it names, of another program, are closed before the power goes, the
// registry written just before survives a new host, and "/r" boots the board again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"

namespace {

constexpr const char* kBoard = "platform = Mainboard\nmodule = PhasedArray16x128\n";
constexpr const char16_t* kKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Test";
// What RunProgram answers for a program that did not start or did not end.
constexpr DWORD kNotRun = 99;

bool Eventually(bool (*condition)(), int tenths = 300) {
  for (int i = 0; i < tenths; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// Top-level windows of the given classes on a thread of their own, as another program's main
// windows; the class of each window whose close handler ran is noted in turn.
class Windows {
 public:
  explicit Windows(std::vector<std::u16string> classes) : m_classes(std::move(classes)) {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Windows() {
    PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  static std::vector<std::u16string> Closed() {
    std::lock_guard hold(s_lock);
    return s_closed;
  }
  static void Forget() {
    std::lock_guard hold(s_lock);
    s_closed.clear();
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
      WCHAR name[64] = {};
      GetClassName(hwnd, name, 64);
      {
        std::lock_guard hold(s_lock);
        s_closed.emplace_back(name);
      }
      DestroyWindow(hwnd);
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  void Run() {
    m_threadId = GetCurrentThreadId();
    for (const std::u16string& name : m_classes) {
      WNDCLASS wc{};
      wc.lpfnWndProc = &Proc;
      wc.lpszClassName = name.c_str();
      RegisterClass(&wc);
      CreateWindow(name.c_str(), u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
    m_ready = true;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    for (const std::u16string& name : m_classes) UnregisterClass(name.c_str(), nullptr);
  }
  static inline std::mutex s_lock;
  static inline std::vector<std::u16string> s_closed;
  std::vector<std::u16string> m_classes;
  std::thread m_thread;
  std::atomic<DWORD> m_threadId{0};
  std::atomic<bool> m_ready{false};
};

class PoweroffOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(StartHost(&error)) << error;
    Windows::Forget();
  }
  void TearDown() override { host_test::ReleaseHostedBoard(); }
  bool StartHost(std::string* error) { return host_test::UseHostedBoard(m_root.path(), kBoard, DEVICE_HOST, error); }

  platform::TemporaryRoot m_root{platform::TemporaryRoot::Durability::LikeTheInstrument};
};

TEST_F(PoweroffOnHost, TheNamedWindowsCloseThenTheBoardGoesOffWithTheRegistryKept) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD written = 4242;
  ASSERT_EQ(RegSetValueEx(key, u"JustBefore", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&written), sizeof written),
            ERROR_SUCCESS);
  RegCloseKey(key);
  {
    Windows windows({u"PoweroffTestMain", u"PoweroffTestOther", u"PoweroffTestLast"});
    // The power going ends the program, so its exit code is the host's.
    const std::u16string line = u"\\Windows\\Poweroff.exe /P=4242 PoweroffTestOther,NoSuchClass PoweroffTestMain";
    EXPECT_NE(host_test::RunProgram(line, kNotRun), kNotRun);
    // The named windows first, in the order named, before the power went (which closes the rest).
    const std::vector<std::u16string> closed = Windows::Closed();
    ASSERT_GE(closed.size(), 2u);
    EXPECT_EQ(closed[0], u"PoweroffTestOther");
    EXPECT_EQ(closed[1], u"PoweroffTestMain");
  }
  EXPECT_TRUE(Eventually([] { return !sim::Control().Connected(); })) << "the power stayed on";
  platform::StopUsingDeviceHost();

  // A new host on the same root reads the value back.
  std::string error;
  ASSERT_TRUE(StartHost(&error)) << error;
  DWORD read = 0, size = sizeof read;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, u"JustBefore", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(read, written);
}

TEST_F(PoweroffOnHost, ARestartBootsTheBoardAgain) {
  HANDLE mark = CreateFile(u"\\Temp\\before", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(mark, INVALID_HANDLE_VALUE);
  CloseHandle(mark);
  EXPECT_NE(host_test::RunProgram(u"\\Windows\\Poweroff.exe /r", kNotRun), kNotRun);
  EXPECT_TRUE(Eventually([] { return GetFileAttributes(u"\\Temp\\before") == INVALID_FILE_ATTRIBUTES; }))
      << "a boot empties \\Temp";
  EXPECT_TRUE(Eventually([] { return sim::Control().Status() == true; })) << "the board came back on";
}

}  // namespace
