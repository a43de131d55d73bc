// The ultrasound engine on the simulated board, in this process: the DSP program produces the
// cycles at the pace, into the common buffer the engine allocated and declared, and raises the
// acquisition interrupt. Only the module driver is left out: the pace is switched on and off in
// the general I/O registers as the driver would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Simulator/Dsp/DspAcquisition.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

constexpr uint32_t kModuleRegisters = 0xD1000000;
constexpr uint32_t kPaceFpga = 0xD0D00000;  // general I/O of board 2000
constexpr uint32_t kPaceHz = 2000;
constexpr unsigned long kContexts = 2;
constexpr unsigned long kPoints = 512;  // a range of 1024 at a compression factor of 2

class BoardEngine : public acq_test::DriverlessEngine {
 public:
  BoardEngine(CAcquisitionDataLink* link, sim::LocalBoard& board) : DriverlessEngine(link, nullptr), m_board(board) {}
  ~BoardEngine() override { EndThreads(); }

 protected:
  bool DriverControl(DWORD code, const void*, DWORD) override {
    if (code == kAcqIoStartPace) {
      Fpga(0x28, 40000000 / (32 * kPaceHz) - 2);
      Fpga(0x2C, 0);
      Fpga(0x1C, 0x89);
    } else if (code == kAcqIoStopPace) {
      Fpga(0x1C, 0);
    }
    return true;
  }

 private:
  void Fpga(uint32_t offset, uint32_t value) { m_board.WriteMemory(kPaceFpga + offset, 4, value); }

  sim::LocalBoard& m_board;
};

class UTAcquisitionOnBoard : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link.Board().Powered());
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(InitDSP(link.Image("dsp.rec", dsp_test::UtImage()).c_str()), 1);
    // The fixed back-wall echo rather than the board's acoustic scene, which needs focal laws.
    link.Dsp().Acquisition().SetEchoSource(nullptr);
    // The contexts as the driver leaves them in the module: A-scans of 1024 samples of 10 ns
    // compressed by 2, rectified, 8 bits, a gate A around the back wall.
    auto module = [&](uint32_t offset, uint32_t value) { link.Board().Board().WriteMemory(kModuleRegisters + offset, 4, value); };
    module(0x2000 + 16, (kContexts - 1) << 24);
    for (uint32_t c = 0; c < kContexts; ++c) {
      auto word = [&](uint32_t w, uint32_t value) { module(0x4000 + 64 * c + 4 * w, value); };
      word(2, 800 | 127u << 20);
      word(3, 100);
      word(6, 0);
      word(7, 1024);
      word(8, 1100 | 1u << 28 | 1u << 30);
      word(10, 2 | 1u << 12);
      word(11, 2u << 14);
      word(12, (185 + 200) << 16);
    }
    UTSettings settings = acq_test::OneContextGroups(1, 4, 3, kPoints);
    settings.groups[0].contextCount = kContexts;
    settings.contextCount = kContexts;
    settings.contexts[1] = settings.contexts[0];
    ASSERT_TRUE(engine->SetUTSettings(settings));
    engine->InitACQMgr(nullptr, u"\\Temp", nullptr);
  }
  void TearDown() override { engine.reset(); }

  dsp_test::DspLink link{"mainboard.board = 2000\nmodule = PhasedArray16x128"};
  acq_test::RecordingLink data;
  std::unique_ptr<BoardEngine> engine = std::make_unique<BoardEngine>(&data, link.Board().Board());
};

TEST_F(UTAcquisitionOnBoard, CyclesOfTheDspModelLandInTheirCells) {
  ASSERT_EQ(engine->Start(true), 1);
  ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= 30; }, 10000))
      << "cycles taken: " << engine->GetAcquisitionQuantity();
  ASSERT_EQ(engine->Pause(), 1);
  const unsigned long taken = engine->GetAcquisitionQuantity();
  const unsigned long cells = engine->GetColumnQty() * engine->GetRowQty();
  ASSERT_EQ(cells, 12u);

  // A time scan walks the cells in order, wrapping from the last to the first.
  const auto published = data.cells;
  ASSERT_EQ(published.size(), taken);
  for (unsigned long k = 0; k < published.size(); ++k) ASSERT_EQ(published[k], k % cells) << "cycle " << k;

  // The newest cycle sits in the cell the last cycle was given, C-scan and A-scans.
  const unsigned long last = (taken - 1) % cells;
  const unsigned long cBytes = engine->GetCScanCycleByteQty();
  const unsigned long aBytes = engine->GetAScanCycleByteQty();
  ASSERT_EQ(aBytes, kContexts * kPoints);
  const BYTE* storage = engine->PrimaryStorage();
  EXPECT_EQ(std::memcmp(storage + last * cBytes, engine->GetLastCScanCycle(), cBytes), 0);
  EXPECT_EQ(std::memcmp(storage + cells * cBytes + last * aBytes, engine->GetLastAScanCycle(), aBytes), 0);
  // The back wall gives each stored A-scan an echo.
  for (unsigned long cell = 0; cell < cells; ++cell) {
    const BYTE* ascan = storage + cells * cBytes + cell * aBytes;
    EXPECT_GT(*std::max_element(ascan, ascan + aBytes), 0) << "cell " << cell;
  }
  EXPECT_TRUE(engine->Reports().empty());
  ASSERT_EQ(engine->Resume(), 1);
  ASSERT_EQ(engine->Stop(), 1);
}

}  // namespace
