// The acquisition controller with the test as the DSP: it fills a bank through the pipes the
// controller defined and raises the bank event; the PC client on the A-scan port gets the records,
// and the stop watcher ends the acquisition when that client goes or was never there.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "Application/Hostserver/CPaEngine.h"
#include "Application/Hostserver/CServerAcquisition.h"
#include "Application/Foundation/Basekit/tests/RecordingHeartbeat.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/SystemRoot.h"

namespace hostserver {
namespace {

using testing::Receive;

using namespace std::chrono_literals;
using testing::Bytes;
using testing::PutLe32;
using testing::ScriptedDriver;

constexpr uint32_t kPhysical = 0x01000000;
constexpr uint32_t kBytesPerAScan = 64;

class TestDsp : public CAcquisitionDsp {
 public:
  std::atomic<int> inits{0}, starts{0}, stops{0}, quickStarts{0};
  std::atomic<bool> running{false};
  std::mutex lock;
  std::map<uint32_t, std::pair<uint32_t, std::array<uint32_t, 4>>> pipes;
  void Init() override { ++inits; }
  void Start() override {
    ++starts;
    running = true;
  }
  void Stop() override {
    ++stops;
    running = false;
  }
  void QuickStart() override {
    ++quickStarts;
    running = true;
  }
  bool IsRunning() override { return running; }
  void DefinePipe(uint32_t pipe, uint32_t words, const std::array<uint32_t, 4>& addresses) override {
    std::lock_guard guard(lock);
    pipes[pipe] = {words, addresses};
  }
};

class TestBoard : public CAcquisitionBoard {
 public:
  std::vector<uint8_t> memory = std::vector<uint8_t>(kCommonBufferSize);
  HANDLE event = nullptr;
  DWORD interrupt = 0;
  std::atomic<int> done{0};
  bool freed = false;
  std::span<uint8_t> AllocateCommonBuffer(uint32_t& physical) override {
    physical = kPhysical;
    return memory;
  }
  void FreeCommonBuffer() override { freed = true; }
  bool BindInterrupt(DWORD systemInterrupt, HANDLE bound) override {
    interrupt = systemInterrupt;
    event = bound;
    return true;
  }
  // Runs in the acquisition thread at every end of interrupt handling.
  std::function<void()> onDone;
  void InterruptDone(DWORD) override {
    ++done;
    if (onDone) onDone();
  }
  uint8_t* At(uint32_t physical) { return memory.data() + (physical - kPhysical); }
};

class ServerAcquisition : public testing::ServedDataSockets {
 protected:
  void SetUp() override {
    ServedDataSockets::SetUp();
    driver.handlers[kAcqIoGetParsingQuantity] = [](const Bytes&, uint8_t* a) {
      a[0] = 1;
      return true;
    };
    driver.handlers[kAcqIoGetSyncPeriod] = [](const Bytes&, uint8_t*) { return true; };  // conventional
    driver.handlers[kAcqIoSequenceAmounts] = [](const Bytes&, uint8_t* a) {
      PutLe32(a - 4 + 8, kBytesPerAScan);
      return true;
    };
    for (DWORD code : {kAcqIoStartPace, kAcqIoStopPace})
      driver.handlers[code] = [](const Bytes&, uint8_t*) { return true; };
  }
  void TearDown() override {
    acquisition.Shutdown();
    ServedDataSockets::TearDown();
  }

  int ConnectAScan() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(*platform::ShiftedPort(kAScanSocket.port));
    for (int i = 0; i < 200 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0; ++i)
      std::this_thread::sleep_for(10ms);
    for (int i = 0; i < 500 && !sockets.AScan().IsConnected(); ++i) std::this_thread::sleep_for(10ms);
    return s;
  }
  // As the DSP does: A-scans into bank `bank`'s area, then the word count, then the interrupt.
  void Acquire(int bank, const Bytes& samples) {
    std::lock_guard guard(dsp.lock);
    const auto& [words, addresses] = dsp.pipes.at(0);
    ASSERT_LE(samples.size(), words * 4u);
    std::memcpy(board.At(addresses[bank * 2 + 1]), samples.data(), samples.size());
    PutLe32(board.At(addresses[bank * 2]), static_cast<uint32_t>(samples.size() / 4));
    SetEvent(board.event);
  }
  bool WaitUntilStopped() {
    for (int i = 0; i < 300; ++i) {
      if (!acquisition.IsRunning()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  ScriptedDriver driver;
  TestDsp dsp;
  TestBoard board;
  CServerAcquisition acquisition{driver, dsp, board, sockets, [] { return 77u; }};
};

// The engine's start applies the curves written since the last start, once, before the
// controller starts; its stop is the controller's.
TEST_F(ServerAcquisition, EngineStartAppliesPendingCurves) {
  struct NoDsp : CServerDsp {
    void SetCScanProcessing(uint16_t, const ContextBody&) override {}
    bool RequestCScanProcessing(uint16_t) override { return true; }
    void DefineAlarms(uint16_t, const ContextBody&) override {}
    bool RequestAlarmDefine(uint16_t) override { return true; }
  } noDsp;
  testing::FakeGeneralIo io;
  CPaEngine engine(driver, io, noDsp, 0);
  for (DWORD code : {kAcqIoModuleInformation, kAcqIoSetEnables, kAcqIoSetGainTable, kAcqIoApplyGainTables})
    driver.handlers[code] = [](const Bytes&, uint8_t*) { return true; };
  engine.Initialize(&acquisition);
  OneContext record;
  record.context.grow = 1;  // context 0 of the one in use
  record.context.enabled = 1;
  for (DWORD code : {kAcqIoSetRectification, kAcqIoGetAScanCompression, kAcqIoSetGateMode, kAcqIoGetGateMode,
                     kAcqIoGetGate, kAcqIoSetGate, kAcqIoSetAScanCompression, kAcqIoSetDataSync, kAcqIoSetAveraging,
                     kAcqIoSetGain, kAcqIoSetSmoothing, kAcqIoGetSmoothing, kAcqIoSetAcquisitionRate})
    driver.handlers[code] = [](const Bytes&, uint8_t*) { return true; };
  ASSERT_EQ(engine.ApplyContext(record), 0);
  ASSERT_TRUE(engine.CurvePending());
  auto applied = [&] {
    const std::vector<DWORD> codes = driver.Codes();
    return std::count(codes.begin(), codes.end(), kAcqIoApplyGainTables);
  };
  const int client = ConnectAScan();
  EXPECT_EQ(engine.StartAcquisition(), 0);
  EXPECT_TRUE(acquisition.IsRunning());
  EXPECT_EQ(applied(), 1);
  EXPECT_FALSE(engine.CurvePending());
  EXPECT_EQ(engine.StopAcquisition(), 0);
  EXPECT_FALSE(acquisition.IsRunning());
  EXPECT_EQ(engine.StartAcquisition(), 0);
  EXPECT_EQ(applied(), 1);
  close(client);
}

TEST_F(ServerAcquisition, TheClientGetsWhatTheDspAcquired) {
  const int client = ConnectAScan();
  ASSERT_TRUE(sockets.AScan().IsConnected());
  ASSERT_TRUE(acquisition.Start());
  EXPECT_TRUE(acquisition.IsRunning());
  EXPECT_EQ(board.interrupt, 26u);  // line 10 unless the driver says otherwise
  // The pipes point into bank 0 and bank 1: the counts, then the areas after their headers.
  ASSERT_EQ(dsp.pipes.count(0), 1u);
  const auto& [words, addresses] = dsp.pipes[0];
  EXPECT_EQ(words, (4194316u / kBytesPerAScan) * kBytesPerAScan / 4);
  EXPECT_EQ(addresses, (std::array<uint32_t, 4>{kPhysical, kPhysical + 52, kPhysical + 4218388,
                                                 kPhysical + 4218388 + 52}));
  EXPECT_EQ(dsp.starts, 1);

  for (int bank = 0; bank < 2; ++bank) {
    Bytes samples(2 * kBytesPerAScan);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 3 + bank);
    Acquire(bank, samples);
    const Bytes record = Receive(client, kRecordHeaderSize + samples.size());
    ASSERT_EQ(record.size(), kRecordHeaderSize + samples.size());
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 16),
              (Bytes{17, 1, 2, 0, 128, 0, 0, 0, 77, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Bytes(record.begin() + kRecordHeaderSize, record.end()), samples);
  }

  // A second start changes nothing; the first stop stops, a second changes nothing.
  EXPECT_TRUE(acquisition.Start());
  EXPECT_EQ(dsp.starts, 1);
  acquisition.Stop();
  EXPECT_FALSE(acquisition.IsRunning());
  const int stops = dsp.stops;
  acquisition.Stop();
  EXPECT_EQ(dsp.stops, stops);
  // And it runs again on the next start.
  ASSERT_TRUE(acquisition.Start());
  EXPECT_TRUE(acquisition.IsRunning());
  EXPECT_EQ(dsp.starts, 2);
  close(client);
}

// The acquisition thread reports as "Acquisition Thread": waiting while nothing is acquired, alive
// on its turns while an acquisition runs (a longest delay of 0 has always passed), waiting again
// after the stop, and gone with the controller.
TEST_F(ServerAcquisition, TheAcquisitionThreadReportsItsHeartbeat) {
  heartbeat_test::RecordingHeartbeat heartbeat(0);
  acquisition.SetHeartbeat(&heartbeat);
  const int client = ConnectAScan();
  ASSERT_TRUE(acquisition.Start());
  Bytes samples(kBytesPerAScan, 5);
  Acquire(0, samples);
  ASSERT_EQ(Receive(client, kRecordHeaderSize + samples.size()).size(), kRecordHeaderSize + samples.size());
  acquisition.Stop();
  acquisition.Shutdown();
  close(client);
  std::vector<std::string> seen = heartbeat.Seen(u"Acquisition Thread");
  const auto firstAlive = std::find(seen.begin(), seen.end(), "alive");
  ASSERT_NE(firstAlive, seen.end()) << "no turn of the running acquisition was reported";
  EXPECT_EQ(std::vector<std::string>(seen.begin(), firstAlive), (std::vector<std::string>{"register", "waiting"}));
  seen.erase(std::remove(seen.begin(), seen.end(), "alive"), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"register", "waiting", "waiting", "unregister"}));
}

TEST_F(ServerAcquisition, TheStopWatcherStopsAnAcquisitionWithoutItsClient) {
  ASSERT_TRUE(acquisition.Start());
  EXPECT_TRUE(WaitUntilStopped());
}

TEST_F(ServerAcquisition, ClosingTheAScanConnectionStopsAndFreesEverySocket) {
  const int client = ConnectAScan();
  ASSERT_TRUE(acquisition.Start());
  ASSERT_TRUE(acquisition.IsRunning());
  close(client);
  EXPECT_TRUE(WaitUntilStopped());
  for (int i = 0; i < 300 && sockets.AScan().IsConnected(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(sockets.AScan().IsConnected());
  // A new client is served again.
  const int next = ConnectAScan();
  EXPECT_TRUE(sockets.AScan().IsConnected());
  close(next);
}

// A shutdown that comes while a stop is still on its way through the acquisition thread: the
// thread must not take the run event the shutdown sets again for a new acquisition.
TEST_F(ServerAcquisition, AShutdownDuringAStopEndsTheThread) {
  ASSERT_TRUE(acquisition.Start());
  std::promise<void> reached, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> armed{true};
  // The stop's wake-up of the thread is held until the shutdown has set the run event again.
  board.onDone = [&] {
    if (!acquisition.IsRunning() && armed.exchange(false)) {
      reached.set_value();
      released.wait_for(10s);
    }
  };
  std::thread stopper([&] { acquisition.Stop(); });
  ASSERT_EQ(reached.get_future().wait_for(10s), std::future_status::ready);
  std::thread shutdown([&] { acquisition.Shutdown(); });
  for (int i = 0; i < 500 && !acquisition.IsRunning(); ++i) std::this_thread::sleep_for(10ms);
  release.set_value();
  stopper.join();
  shutdown.join();
  EXPECT_FALSE(dsp.running);
  EXPECT_TRUE(board.freed);
}

}  // namespace
}  // namespace hostserver
