#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/CProbeDetection.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Gdi.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Boardservices/OneWire.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using instrument_test::RaisedBy;

constexpr UINT kConnected = WM_APP + 1;
constexpr UINT kDisconnected = WM_APP + 2;

class ProbeDetection : public ::testing::Test {
 protected:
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

}  // namespace
