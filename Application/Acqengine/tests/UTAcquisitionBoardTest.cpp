// The ultrasound engine on the simulated board, in this process: the DSP program produces the
// cycles at the pace, into the common buffer the engine allocated and declared, and raises the
// acquisition interrupt. Only the module driver is left out: the pace is switched on and off in
// the general I/O registers as the driver would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Platform/Kernel/Text.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Simulator/Dsp/DspAcquisition.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

constexpr uint32_t kModuleRegisters = 0xD1000000;
// The general I/O of either board: where it sits, and its pace divider, limiter and control.
struct PaceFpga {
  uint32_t base, divider, limiter, control, encoderDividers;
};
constexpr PaceFpga kPaceFpga{0xD0D00000, 0x28, 0x2C, 0x1C, 0x24};
constexpr PaceFpga kPaceFpga2001{0xD2100000, 0x14, 0x18, 0x08, 0x2C};
// Pace control: enabled (bit 0), started (bit 7), the time mode (2 in bits 2-3) or the encoder
// mode (0) with its source in bits 28-29 (3: either encoder), both encoders producing their
// positions (bits 17 and 18).
constexpr uint32_t kTimePace = 0x89;
constexpr uint32_t kRasterPace = 0x81 | 3u << 28 | 1u << 17 | 1u << 18;
constexpr uint32_t kPaceHz = 2000;
constexpr unsigned long kContexts = 2;
constexpr unsigned long kPoints = 512;  // a range of 1024 at a compression factor of 2

class BoardEngine : public acq_test::DriverlessEngine {
 public:
  BoardEngine(CAcquisitionDataLink* link, sim::LocalBoard& board, PaceFpga paceFpga)
      : DriverlessEngine(link, nullptr), m_board(board), m_paceFpga(paceFpga) {}
  ~BoardEngine() override { EndThreads(); }

  // Encoder steps between two paces of a raster scan on both encoders; 0 paces on time.
  uint32_t rasterSteps = 0;

 protected:
  bool DriverControl(DWORD code, const void*, DWORD) override {
    if (code == kAcqIoStartPace && rasterSteps) {
      Fpga(m_paceFpga.encoderDividers, (rasterSteps - 1) | (rasterSteps - 1) << 16);
      Fpga(m_paceFpga.control, kRasterPace);
    } else if (code == kAcqIoStartPace) {
      Fpga(m_paceFpga.divider, 40000000 / (32 * kPaceHz) - 2);
      Fpga(m_paceFpga.limiter, 0);
      Fpga(m_paceFpga.control, kTimePace);
    } else if (code == kAcqIoStopPace) {
      Fpga(m_paceFpga.control, 0);
    }
    return true;
  }

 private:
  void Fpga(uint32_t offset, uint32_t value) { m_board.WriteMemory(m_paceFpga.base + offset, 4, value); }

  sim::LocalBoard& m_board;
  PaceFpga m_paceFpga;
};

class UTAcquisitionOnBoard : public testing::Test {
 protected:
  explicit UTAcquisitionOnBoard(bool board2001 = false)
      : link(std::string("mainboard.board = ") + (board2001 ? "2001" : "2000") + "\nmodule = PhasedArray16x128"),
        paceFpga(board2001 ? kPaceFpga2001 : kPaceFpga) {}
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

  dsp_test::DspLink link;
  const PaceFpga paceFpga;
  acq_test::RecordingLink data;
  std::unique_ptr<BoardEngine> engine = std::make_unique<BoardEngine>(&data, link.Board().Board(), paceFpga);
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

// The engine's threads reporting to the diagnostic service itself, on board 2001, whose
// watchdog gives the service a validation period of 2.5 s. The service shows what it holds only
// in its log: the states of every registered thread, each time a thread is found dead. A keeper
// thread of the test stays dead all along, so that the service never switches on the watchdog
// it would then starve; one more probe dies each time the test wants the states logged.
class UTAcquisitionHeartbeat : public UTAcquisitionOnBoard {
 protected:
  UTAcquisitionHeartbeat() : UTAcquisitionOnBoard(true) {}
  void SetUp() override {
    UTAcquisitionOnBoard::SetUp();
    const std::filesystem::path root = link.Board().Root();
    std::filesystem::create_directories(root / "System" / "System");
    // A test program runs from the root's top folder, where the client looks for the service.
    std::filesystem::copy_file(WATCHKEEPER_MODULE, root / "Watchkeeper.dll");
    ASSERT_TRUE(client.Initialize());
    ASSERT_EQ(client.InitializeHeartbeat(CString(u"\\System\\System\\HeartBeatLog.txt"), CString(u"\\Storage Card"),
                                         CString(u"\\App\\UT"), 124, 0),
              S_OK);
    heartbeat = client.GetHeartbeatInterface();
    ASSERT_NE(heartbeat, nullptr);
    unsigned long keeper = 0;
    ASSERT_EQ(heartbeat->RegisterThread(0x7FFF0000, CString(u"Keeper"), keeper), S_OK);
    ASSERT_EQ(heartbeat->SetThreadStatus(keeper, IThreadHeartbeat::eDead), S_OK);
    engine->SetHeartbeatInterface(heartbeat);
  }
  void TearDown() override {
    engine.reset();
    client.Uninitialize();
  }

  // The last status of each registered thread, by name, as the service logs them once one more
  // probe has died; empty when no such log came within 15 s.
  std::map<std::string, std::string> StatesNow() {
    ++m_probes;
    const std::string name = "Probe" + std::to_string(m_probes);
    unsigned long probe = 0;
    EXPECT_EQ(heartbeat->RegisterThread(0x7FFF0000 + m_probes, CString(platform::FromUtf8(name).c_str()), probe), S_OK);
    EXPECT_EQ(heartbeat->SetThreadStatus(probe, IThreadHeartbeat::eDead), S_OK);
    std::map<std::string, std::string> states;
    acq_test::WaitFor([&] {
      std::ifstream file(link.Board().Root() + "/System/System/HeartBeatLog.txt", std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      std::string text;
      for (char c : bytes.str())
        if (c != '\0') text += c;
      const size_t heading = text.rfind("LOGGING STATES");
      if (heading == std::string::npos) return false;
      const std::string block = text.substr(heading);
      // The heading and the last thread's entry each end with an empty line: the block is whole
      // once the second one is there.
      const size_t first = block.find("\r\n\r\n");
      if (first == std::string::npos || block.find("\r\n\r\n", first + 4) == std::string::npos) return false;
      if (block.find("\" " + name + " \"") == std::string::npos) return false;
      static const std::regex line("NAME = \" ([A-Za-z0-9]+) \" ; ID = 0X[0-9A-F]+ - Last status = \" ([A-Za-z]+) \"");
      for (std::sregex_iterator it(block.begin(), block.end(), line), last; it != last; ++it) states[(*it)[1]] = (*it)[2];
      return true;
    }, 15000);
    return states;
  }

  CDiagnosticInterface client;
  CHeartbeatInterface* heartbeat = nullptr;

 private:
  DWORD m_probes = 0;
};

TEST_F(UTAcquisitionHeartbeat, TheServiceHoldsTheThreadsStatesThroughTheAcquisition) {
  ASSERT_EQ(engine->Start(true), 1);
  ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= 10; }, 10000));
  // Acquiring: ready since the run began, alive once a longest delay has passed since.
  auto states = StatesNow();
  ASSERT_EQ(states.count("AcqThread"), 1u) << "the acquisition thread registered";
  EXPECT_TRUE(states["AcqThread"] == "Ready" || states["AcqThread"] == "Alive") << states["AcqThread"];
  EXPECT_EQ(states["UTIRQReception"], "Alive");

  // Stopped, the acquisition thread waits for the next run, busy.
  ASSERT_EQ(engine->Stop(), 1);
  states = StatesNow();
  EXPECT_EQ(states["AcqThread"], "Busy");
  EXPECT_EQ(states["UTIRQReception"], "Alive");

  // Running again, then paused: busy in the pause, ready again after it.
  ASSERT_EQ(engine->Start(false), 1);
  ASSERT_EQ(engine->Pause(), 1);
  EXPECT_EQ(StatesNow()["AcqThread"], "Busy");
  ASSERT_EQ(engine->Resume(), 1);
  states = StatesNow();
  EXPECT_TRUE(states["AcqThread"] == "Ready" || states["AcqThread"] == "Alive") << states["AcqThread"];

  // Killed, both threads have left the service.
  engine->Kill();
  states = StatesNow();
  EXPECT_EQ(states.count("Keeper"), 1u);
  EXPECT_EQ(states.count("AcqThread"), 0u);
  EXPECT_EQ(states.count("UTIRQReception"), 0u);
  EXPECT_TRUE(engine->Reports().empty());
}

// A raster scan on two encoders: the scan axis on encoder 1, the index axis on encoder 2, ten
// steps a cell on each and a pace at each tenth step of either. The probe is moved along a row,
// one row on, back along the next row and on again; each cycle is stored in the cell its two
// position words give.
class UTAcquisitionOnBoard2001 : public UTAcquisitionOnBoard {
 protected:
  UTAcquisitionOnBoard2001() : UTAcquisitionOnBoard(true) {}
};

TEST_F(UTAcquisitionOnBoard2001, ARasterScanPlacesEachCycleByBothEncoders) {
  UTSettings settings = acq_test::OneContextGroups(1, 4, 3, kPoints);
  settings.groups[0].contextCount = kContexts;
  settings.contextCount = kContexts;
  settings.contexts[1] = settings.contexts[0];
  settings.axes = acq_test::Axes(acq::eEncoder1, acq::eEncoder2, 10);
  settings.patch.scanAxisPositioning = acq::eEncoder1;
  settings.patch.indexAxisPositioning = acq::eEncoder2;
  ASSERT_TRUE(engine->SetUTSettings(settings));
  engine->InitACQMgr(nullptr, u"\\Temp", nullptr);
  engine->rasterSteps = 10;
  sim::Mainboard& board = link.Board().Model();
  ASSERT_EQ(engine->Start(true), 1);
  ASSERT_EQ(engine->GetScanMode(), 1110003u);
  ASSERT_EQ(engine->GetPositionBytesPerCycle(), 12u);
  ASSERT_EQ(engine->GetColumnQty(), 4u);
  ASSERT_EQ(engine->GetRowQty(), 3u);
  EXPECT_EQ(engine->GetAcquisitionQuantity(), 0u) << "no pace while the probe stands";

  // Encoder 1 on along row 0, encoder 2 one row on, encoder 1 back along row 1, encoder 2 on,
  // encoder 1 on along row 2. One move a cycle: the DSP samples the positions as it takes it.
  const struct Move {
    unsigned encoder;
    int steps;
  } moves[] = {{0, 10}, {0, 10}, {0, 10}, {1, 10}, {0, -10}, {0, -10}, {0, -10}, {1, 10}, {0, 10}, {0, 10}, {0, 10}};
  unsigned long cycles = 0;
  for (const Move& move : moves) {
    board.MoveEncoder(move.encoder, move.steps);
    ++cycles;
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= cycles; }, 5000))
        << "cycle " << cycles << " never came";
  }
  ASSERT_EQ(engine->Pause(), 1);
  EXPECT_EQ(engine->GetAcquisitionQuantity(), cycles) << "one cycle a divider step";
  // Cell = 4 x row + column: (1,0) (2,0) (3,0), (3,1) (2,1) (1,1) (0,1), (0,2) (1,2) (2,2) (3,2).
  EXPECT_EQ(data.cells, (std::vector<unsigned long>{1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11}));
  // Each cell holds its cycle's A-scans; cell 0 was never passed over.
  const unsigned long cells = 12;
  const unsigned long aBytes = engine->GetAScanCycleByteQty();
  const BYTE* ascans = engine->PrimaryStorage() + cells * engine->GetCScanCycleByteQty();
  EXPECT_EQ(*std::max_element(ascans, ascans + aBytes), 0) << "cell 0";
  for (unsigned long cell = 1; cell < cells; ++cell) {
    const BYTE* ascan = ascans + cell * aBytes;
    EXPECT_GT(*std::max_element(ascan, ascan + aBytes), 0) << "cell " << cell;
  }
  EXPECT_TRUE(engine->Reports().empty());
  ASSERT_EQ(engine->Resume(), 1);
}

}  // namespace
