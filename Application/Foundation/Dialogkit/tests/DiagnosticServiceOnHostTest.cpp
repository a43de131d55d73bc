// The diagnostic service itself, in the services host of the device host, as the programs of the
// instrument share it: the clients of two programs reach one service and one heartbeat.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Devices.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

constexpr DWORD kProbeFailed = 0xEFFFFFFF;

// Reports a registered thread alive every half second while it lives, as the thread's own loop
// would: a registration that stops reporting is judged dead within two validation periods, and
// the board's watchdog, no longer fed, then restarts the board - under a loaded machine, while
// the probe programs are still starting.
class AliveReports {
 public:
  AliveReports(CHeartbeatInterface& heartbeat, unsigned long statusId)
      : m_stop(CreateEvent(nullptr, TRUE, FALSE, nullptr)), m_thread([this, &heartbeat, statusId] {
          do {
            heartbeat.SetThreadStatus(statusId, IThreadHeartbeat::eAlive);
          } while (WaitForSingleObject(m_stop, 500) == WAIT_TIMEOUT);
        }) {}
  ~AliveReports() {
    SetEvent(m_stop);
    m_thread.join();
    CloseHandle(m_stop);
  }
  AliveReports(const AliveReports&) = delete;
  AliveReports& operator=(const AliveReports&) = delete;

 private:
  HANDLE m_stop;
  std::thread m_thread;
};

bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 150; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

class DiagnosticServiceOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The test program runs from the root's top folder: its service library is "\Watchkeeper.dll".
    ASSERT_TRUE(CopyFile(u"\\Windows\\Watchkeeper.dll", u"\\Watchkeeper.dll", FALSE)) << GetLastError();
    // The host loads only the service libraries that service keys name: the image's (the probe's,
    // beside it in \Windows) and this copy.
    ASSERT_TRUE(host_test::WriteServiceKey(u"Watchkeeper", u"Watchkeeper.dll"));
    ASSERT_TRUE(host_test::WriteServiceKey(u"TestWatchkeeper", u"\\Watchkeeper.dll"));
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(), "platform = Mainboard\nmainboard.board = 2001\n", DEVICE_HOST, &error))
        << error;
  }
  void TearDown() override { host_test::ReleaseHostedBoard(); }


  static DWORD RunProbe(const std::u16string& words) {
    return host_test::RunProgram(u"DiagnosticProbe.exe " + words, kProbeFailed);
  }
  std::string SystemFile(const char* name) const {
    std::ifstream file(root.path() + "/System/System/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  platform::TemporaryRoot root;
};

}  // namespace

TEST_F(DiagnosticServiceOnHost, TwoProgramsShareTheServiceAndItsHeartbeat) {
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  ASSERT_EQ(client.InitializeHeartbeat(CString(u"\\System\\System\\HeartBeatLog.txt"), CString(u"\\Storage Card"),
                                       CString(u"\\App\\UT"), 124, 0),
            S_OK);
  CHeartbeatInterface* heartbeat = client.GetHeartbeatInterface();
  ASSERT_NE(heartbeat, nullptr);
  unsigned long first = 0;
  ASSERT_EQ(heartbeat->RegisterThread(GetCurrentThreadId(), CString(u"Acquisition"), first), S_OK);
  EXPECT_EQ(first, 1u);
  std::optional<AliveReports> alive(std::in_place, *heartbeat, first);

  // The second program finds the first one's registration, then registers its own thread.
  std::string self = std::to_string(GetCurrentThreadId());
  EXPECT_EQ(RunProbe(u"connect find " + std::u16string(self.begin(), self.end())), 1u);
  EXPECT_EQ(RunProbe(u"connect heartbeat register Remote delay"), 2500u) << "board 2001: half its 5,000 ms";
  EXPECT_EQ(RunProbe(u"connect heartbeat register Remote"), 3u) << "identifiers are never given twice";

  // The other program's connection and disconnection left this one's service running.
  EXPECT_TRUE(client.IsHeartbeatInitialized());
  unsigned long again = 0;
  ASSERT_EQ(heartbeat->FindStatusID(GetCurrentThreadId(), 0, again), S_OK);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(Eventually([&] { return SystemFile("HeartBeatLog.txt").find("*** HEARTBEAT VALIDATION IS NOW STARTING ***") != std::string::npos; }));

  // What only the service itself answers: the settings read back.
  HANDLE device = CreateFile(u"DIA0:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  char16_t text[64] = {};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_HEARTBEAT_GET_SECOND_TEXT, nullptr, 0, text, sizeof text, &returned, nullptr));
  EXPECT_EQ(std::u16string(text), u"\\Storage Card") << "the last program's set-up";
  BYTE record[525] = {};
  DWORD id = 0;
  EXPECT_FALSE(DeviceIoControl(device, IOCTL_HEARTBEAT_REGISTER_THREAD, record, 525, &id, 4, &returned, nullptr));
  CloseHandle(device);

  alive.reset();
  client.Uninitialize();
  EXPECT_EQ(GetServiceHandle(u"DIA0:", nullptr, nullptr), INVALID_HANDLE_VALUE) << "the last client took it away";
  EXPECT_NE(SystemFile("Watchkeeper_DEBUG.txt").find("ASSERT IN FILE: "), std::string::npos) << "the refused request";
}
