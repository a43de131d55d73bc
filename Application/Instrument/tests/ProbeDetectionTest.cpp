#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/CProbeDetection.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/ComError.h"
#include "Platform/Devices/BusLock.h"
#include "Platform/Devices/PortIo.h"
#include "Platform/Gdi.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Boardservices/OneWire.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using instrument_test::RaisedBy;

constexpr UINT kConnected = WM_APP + 1;
constexpr UINT kDisconnected = WM_APP + 2;

// A manual clock, when a test wants one, made before anything that waits on the kernel clock.
struct OptionalClock {
  explicit OptionalClock(bool manual) {
    if (manual) clock.emplace(1000);
  }
  std::optional<platform::ManualClock> clock;
};

class ProbeDetection : public ::testing::Test {
 protected:
  explicit ProbeDetection(bool manualClock = false) : manual(manualClock) {}
  void SetUp() override {
    OneWire_DeInitBus();
    screen = platform::Surface::Create(320, 240, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(screen);
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
    app.m_pMainWnd = &main;
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    CWnd::DeleteTempMap();
    OneWire_DeInitBus();
  }
  void Control(const char* name, const char* value) {
    std::string error;
    ASSERT_TRUE(board->Board().Controls().Set(name, value, &error)) << error;
  }
  void PowerOn(const std::string& profile) { board = std::make_unique<testing_board::PoweredBoard>(profile); }
  // The next probe message posted to the main window within a few seconds, or 0.
  UINT NextMessage(WPARAM* wParam = nullptr) {
    MSG msg{};
    for (int i = 0; i < 1000; ++i) {
      if (::PeekMessage(&msg, main.GetSafeHwnd(), kConnected, kDisconnected, PM_REMOVE)) {
        if (wParam) *wParam = msg.wParam;
        return msg.message;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }
  bool NoMessage() {
    MSG msg{};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !::PeekMessage(&msg, main.GetSafeHwnd(), kConnected, kDisconnected, PM_NOREMOVE);
  }
  // Takes a probe message that is already there, without waiting.
  UINT TakeMessage() {
    MSG msg{};
    return ::PeekMessage(&msg, main.GetSafeHwnd(), kConnected, kDisconnected, PM_REMOVE) ? msg.message : 0;
  }

  OptionalClock manual;
  platform::WindowTestDriver driver;
  platform::SurfacePtr screen;
  CWinApp app{u"probe"};
  CWnd main;
  std::unique_ptr<testing_board::PoweredBoard> board;
};

TEST_F(ProbeDetection, WithoutTheIdentificationDeviceNothingIsHooked) {
  PowerOn("");
  CInterruptHandler interrupts;
  CProbeDetection probe(&interrupts);
  EXPECT_EQ(RaisedBy([&] { probe.Enable(kConnected, kDisconnected, false); }), static_cast<HRESULT>(0xC0044029));
  EXPECT_FALSE(probe.IsEnable());
  EXPECT_EQ(interrupts.FindInterrupt(27), -1);
}

// The client is told why, in the library's own words.
TEST_F(ProbeDetection, WithoutTheIdentificationDeviceTheClientReadsWhy) {
  PowerOn("");
  CInterruptHandler interrupts;
  CProbeDetection probe(&interrupts);
  std::u16string description;
  try {
    probe.Enable(kConnected, kDisconnected, false);
    ADD_FAILURE() << "no device, no detection";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), static_cast<HRESULT>(0xC0044029));
    const _bstr_t text = error.Description();
    if (const char16_t* raw = static_cast<const char16_t*>(text)) description = raw;
  }
  EXPECT_EQ(description.rfind(u"Unable to find the base address required to automatically detect probe connection "
                              u"and disconnection.\r\n\r\nThe DOUT",
                              0),
            0u)
      << "a text, not the code alone";
}

// A configuration dword read as the other readers of the board read it: address and data under
// the bus lock.
DWORD LockedConfigRead(DWORD device, DWORD offset) {
  platform::BusLock bus;
  WRITE_PORT_ULONG(reinterpret_cast<PULONG>(static_cast<uintptr_t>(0xCF8)), 0x80000000u | device << 11 | offset);
  return READ_PORT_ULONG(reinterpret_cast<PULONG>(static_cast<uintptr_t>(0xCFC)));
}

class ScanningProbeDetection : public CProbeDetection {
 public:
  using CProbeDetection::CProbeDetection;
  using CProbeDetection::FindProbeIDBaseAddress;
};

// Another thread reads configuration space all along: the scan's address and data steps must not
// be split by its accesses.
TEST_F(ProbeDetection, TheScanHoldsTheBusBesideAnotherConfigurationReader) {
  PowerOn("module = PhasedArray16x128");
  DWORD expected = 0;
  for (DWORD device = 0; device < 32 && expected == 0; ++device) {
    if (LockedConfigRead(device, 0x2C) == ('V' | 'Q' << 8 | 'D' << 16)) expected = LockedConfigRead(device, 0x14);
  }
  ASSERT_NE(expected, 0u) << "the profile has the identification device";
  CInterruptHandler interrupts;
  ScanningProbeDetection probe(&interrupts);
  std::atomic<bool> done{false};
  std::thread other([&] {
    while (!done) LockedConfigRead(0, 0);
  });
  int failed = 0, wrong = 0;
  for (int scan = 0; scan < 200; ++scan) {
    try {
      if (probe.FindProbeIDBaseAddress() != expected) ++wrong;
    } catch (const _com_error&) {
      ++failed;
    }
  }
  done = true;
  other.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(wrong, 0);
}

TEST_F(ProbeDetection, PluggingAndPullingAProbePostsTheMessages) {
  PowerOn("module = PhasedArray16x128");
  CInterruptHandler interrupts;
  CProbeDetection probe(&interrupts);
  EXPECT_FALSE(probe.IsEnable());
  probe.Enable(kConnected, kDisconnected, false);
  EXPECT_TRUE(probe.IsEnable());
  Control("onewire.probe", "1");
  WPARAM wParam = 0;
  EXPECT_EQ(NextMessage(&wParam), kConnected);
  EXPECT_EQ(wParam, 1u);
  Control("onewire.probe", "0");
  EXPECT_EQ(NextMessage(), kDisconnected);

  probe.Suspend();
  Control("onewire.probe", "1");
  EXPECT_TRUE(NoMessage()) << "held while suspended";
  probe.Resume();
  EXPECT_EQ(NextMessage(), kConnected) << "delivered once at the resume";
  EXPECT_TRUE(NoMessage());

  probe.Disable();
  EXPECT_FALSE(probe.IsEnable());
  Control("onewire.probe", "0");
  EXPECT_TRUE(NoMessage()) << "the detection is off";
}

// The 1-Wire retries on the manual clock. The board's probe memory leaves a given number of reset
// pulses unanswered; each attempt spends one, so the test knows when the detection has tried and
// moves the clock to the next try only once the detection sleeps again.
class ProbeRetries : public ProbeDetection {
 protected:
  ProbeRetries() : ProbeDetection(true) {}
  platform::ManualClock& Clock() { return *manual.clock; }
  unsigned Unanswered() { return static_cast<unsigned>(std::stoul(board->Board().Controls().Get("onewire.unanswered").value())); }
  // Waits (in real time, a few seconds at most) until `done` holds.
  template <typename Condition>
  static bool Within(Condition done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};

TEST_F(ProbeRetries, AProbeAnsweringLateIsAnnouncedOnceAtTheRetryThatReachesIt) {
  PowerOn("module = PhasedArray16x128");
  CInterruptHandler interrupts;
  CProbeDetection probe(&interrupts);
  probe.Enable(kConnected, kDisconnected, false);
  // The interrupt thread's own time-out waits; the detection adds one while it sleeps.
  ASSERT_TRUE(Clock().WaitForSleepers(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const size_t idle = Clock().Sleepers();

  struct Case {
    unsigned unanswered;       // resets the probe leaves unanswered
    int connectedAfter;        // ms from the plug to the connected message; -1 for none
  } cases[] = {{0, 0}, {2, 1000}, {10, 5000}, {11, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unanswered << " unanswered resets");
    Control("onewire.unanswered", std::to_string(c.unanswered).c_str());
    const uint64_t plugged = Clock().Now();
    Control("onewire.probe", "1");
    int seenAfter = -1;
    for (unsigned attempt = 0; attempt <= 10; ++attempt) {
      // This attempt either spends a reset or announces the probe.
      ASSERT_TRUE(Within([&] {
        if (UINT message = TakeMessage()) {
          EXPECT_EQ(message, static_cast<UINT>(kConnected));
          seenAfter = static_cast<int>(Clock().Now() - plugged);
          return true;
        }
        return Unanswered() == c.unanswered - attempt - 1;
      })) << "attempt " << attempt;
      if (seenAfter >= 0 || attempt == 10) break;
      ASSERT_TRUE(Within([&] { return Clock().Sleepers() > idle; })) << "the detection waits to retry";
      Clock().Advance(CProbeDetection::kOneWireRetryMilliseconds - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(Unanswered(), c.unanswered - attempt - 1) << "no retry before 500 ms";
      Clock().Advance(1);
    }
    EXPECT_EQ(seenAfter, c.connectedAfter);
    // Nothing more comes, however long the probe stays.
    Clock().Advance(1000);
    EXPECT_TRUE(NoMessage());
    Control("onewire.probe", "0");
    EXPECT_EQ(NextMessage(), kDisconnected) << "at once, no bus to open";
  }
  probe.Disable();
}

}  // namespace
