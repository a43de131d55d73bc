// The eddy-current engine on the simulated board: the module driver behind "ECT1:", the DSP's
// eddy-current program producing cycles at the module's pace into the common buffer, one
// interrupt per half, and its playback of the halves the replay hands over.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/tests/ECTAcquisitionTestSupport.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/KernelObject.h"
#include "Simulator/Dsp/DspEcAcquisition.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"
#include "System/Dspmailbox/tests/ControlOnlyFile.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

class EctFile final : public dsp_test::ControlOnlyFile {
 public:
  explicit EctFile(std::shared_ptr<sim::EddyCurrentModule> module) : device(sim::EddyCurrentConfig{}, std::move(module)) {}
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    return device.IoControl(code, static_cast<const BYTE*>(in), inSize, static_cast<BYTE*>(out), outSize, returned);
  }
  sim::EddyCurrentDevice device;
};

std::shared_ptr<EctFile> g_file;

std::shared_ptr<platform::DeviceFile> OpenEct(LPCWSTR name, DWORD, DWORD) {
  return std::u16string(name) == u"ECT1:" ? g_file : nullptr;
}

// The instrument's engine: every module step through the driver, the DSP link and the board.
class EctBoardEngine : public acq_test::ReportingEngine<CECTAcquisition> {
 public:
  EctBoardEngine() : acq_test::ReportingEngine<CECTAcquisition>(nullptr) { SetECTDrvLink(&settings); }
  ~EctBoardEngine() override { EndThreads(); }
  const BYTE* RawCell(unsigned long cell) const { return m_pRawStorage + cell * m_ulRawCycleByteQty; }
  std::int32_t X(unsigned long cell) const {
    std::int32_t x;
    std::memcpy(&x, m_pXYStorage + cell * 8, 4);
    return x;
  }
  ect_test::FakeSettings settings;

 protected:
  unsigned long long GetPhysicalMemorySize() override { return 0x8000000ULL; }
};

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
  for (int waited = 0; waited < milliseconds; waited += 2) {
    if (condition()) return true;
    Sleep(2);
  }
  return condition();
}

TEST(ECTAcquisitionOnBoard, CyclesReachTheStoragesAndTheReplayPlaysThemBack) {
  dsp_test::DspLink link;
  g_file = std::make_shared<EctFile>(link.Dsp().EcModule());
  platform::DeviceNameOpener previous = platform::SetDeviceNameOpener(OpenEct);
  HANDLE driver = CreateFile(u"ECT1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(driver, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(link.Open());
  const std::string image = dsp_test::UtImage(true, sim::kEddyCurrentProgramVersion, sim::DspProgramKind::EddyCurrent);
  ASSERT_EQ(InitDSP(link.Image("ECTApp.rec", image).c_str()), 1);
  {
    EctBoardEngine engine;
    // Two sub-units of four inputs: eight raw channels, all of the probe's one group.
    for (unsigned long i = 0; i < 8; ++i) engine.settings.tables[acq::eTableChannels][i] = 1;
    acq::EctPatch patch;
    patch.scanEnd = 4;
    engine.SetProbe(ect_test::RawProbe({1}, 1.0));
    engine.SetPatchSettings(patch);
    engine.SetAxes(acq_test::Axes(acq::eEncoder1, acq::eOff));  // the board gives one position word
    engine.InitACQMgr(driver, u"\\Temp", nullptr);
    ASSERT_TRUE(engine.LayoutAccepted()) << static_cast<const void*>(engine.LayoutError());
    ASSERT_EQ(engine.Start(true), 1);

    // The encoder stands still: every cycle lands on the first cell.
    ASSERT_TRUE(WaitFor([&] { return engine.GetAcquisitionQuantity() >= 20; }));
    ASSERT_EQ(engine.Pause(), 1);
    const sim::DspEcLayout layout = link.Dsp().EcAcquisition().Layout();
    EXPECT_EQ(layout.RawBytes(), engine.RawCycleByteQty());
    EXPECT_EQ(layout.CycleBytes(), engine.CycleByteQty());
    EXPECT_NE(engine.RawCell(0)[0], CECTAcquisition::kNoDataByte);
    EXPECT_NE(engine.X(0), CECTAcquisition::kNoData);
    EXPECT_EQ(engine.RawCell(1)[0], CECTAcquisition::kNoDataByte);

    // The replay hands the stored cell to the program, which processes it into a half again.
    const unsigned long acquired = engine.GetAcquisitionQuantity();
    const std::uint64_t played = link.Dsp().EcAcquisition().Counters().playedHalves;
    engine.SendBackDSPData(1);
    EXPECT_EQ(link.Dsp().EcAcquisition().Counters().playedHalves, played + 1);
    EXPECT_NE(engine.X(0), CECTAcquisition::kNoData);
    EXPECT_EQ(engine.GetAcquisitionQuantity(), acquired);  // restored
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_TRUE(engine.Reports().empty());
  }
  CloseHandle(driver);
  platform::SetDeviceNameOpener(previous);
  g_file.reset();
}

}  // namespace
