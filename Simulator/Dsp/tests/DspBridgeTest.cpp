// The module's PCI bridge and the DSP program behind it, driven at bus level as the host does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DspBridge.h"
#include "Simulator/Dsp/DspEcAcquisition.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Mainboard/VideoHardware.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kRegisters = 0xD0000000;
constexpr uint32_t kLocal0 = 0xD0400000;
constexpr uint32_t kLocal1 = 0xD0800000;

class DspBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    model = board->FindModel<sim::Mainboard>();
  }

  void Reg(uint32_t offset, uint32_t value) { board->WriteMemory(kRegisters + offset, 4, value); }
  uint32_t Reg(uint32_t offset) { return board->ReadMemory(kRegisters + offset, 4); }
  void Control(uint32_t value) {
    Reg(0x04, sim::DspBridge::kSelectControl);
    board->WriteMemory(kLocal0, 4, value);
  }
  void Boot(const std::vector<uint16_t>& words) {
    Control(0x8C06);
    Control(0x8C0E);
    for (uint16_t word : words) {
      Reg(0x04, sim::DspBridge::kSelectBootPort);
      board->WriteMemory(kLocal0, 2, word);
    }
    Reg(0x04, sim::DspBridge::kSelectControl);
  }
  // A host access to DSP RAM: the flag around a copy through the window's memory.
  void HostWrite(uint32_t offset, const std::vector<uint32_t>& words) {
    Reg(0x48, 1);
    std::memcpy(board->FindRam(kLocal1 + offset, 4).Data(), words.data(), words.size() * 4);
    Reg(0x48, 0);
  }
  uint32_t RamWord(uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, model->Bridge().DspRam()->Data() + offset, 4);
    return value;
  }
  // Sends a message and gives the status word the DSP left.
  uint32_t Send(const std::vector<uint32_t>& message) {
    HostWrite(sim::DspProgram::kMailboxBuffer, message);
    HostWrite(sim::DspProgram::kMailboxStatus, {static_cast<uint32_t>(message.size() * 4)});
    return RamWord(sim::DspProgram::kMailboxStatus);
  }

  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
  sim::Mainboard* model = nullptr;
};

TEST_F(DspBridgeTest, DspRamAndTheHostWindowAreSharedMemory) {
  sim::RamView ram = board->FindRam(kLocal1 + 0x1FBE04, 4);
  ASSERT_TRUE(ram);
  EXPECT_EQ(ram.Data(), model->Bridge().DspRam()->Data() + 0x1FBE04);
  sim::RamView host = board->FindRam(sim::DspBridge::kHostWindow, sim::DspBridge::kHostWindowSize);
  ASSERT_TRUE(host);
  EXPECT_EQ(host.Data(), model->Bridge().HostWindow()->Data());
  // DMA buffers go around the host window, and it cannot be freed as one.
  sim::DmaBuffer big = board->AllocateDmaBuffer(16u << 20);
  ASSERT_TRUE(big);
  EXPECT_GE(big.physical, sim::DspBridge::kHostWindow + sim::DspBridge::kHostWindowSize);
  EXPECT_FALSE(board->FreeDmaBuffer(sim::DspBridge::kHostWindow));
}

TEST_F(DspBridgeTest, LocalSpaceZeroShowsWhatRegisterFourSelects) {
  Control(0x8C06);
  EXPECT_EQ(board->ReadMemory(kLocal0, 4), 0x8C06u);
  EXPECT_TRUE(model->Bridge().InReset());
  model->Bridge().HoldBootPortBusy(true);
  EXPECT_EQ(board->ReadMemory(kLocal0, 4), 0xF0008C06u);
  // The busy bits are the port's own: writing them changes nothing.
  board->WriteMemory(kLocal0, 4, 0xF0008C0E);
  model->Bridge().HoldBootPortBusy(false);
  EXPECT_EQ(board->ReadMemory(kLocal0, 4), 0x8C0Eu);
  Reg(0x04, sim::DspBridge::kSelectBootPort);
  EXPECT_EQ(board->ReadMemory(kLocal0, 4), 0xFFFFFFFFu);
  // The DSP's flag is read-only; the test handle holds it.
  Reg(0x4C, 1);
  EXPECT_EQ(Reg(0x4C), 0u);
  model->Bridge().HoldDspAccess(true);
  EXPECT_EQ(Reg(0x4C), 1u);
}

TEST_F(DspBridgeTest, BootsOnlyAStreamItRecognisesAfterAResetEdge) {
  const sim::DspProgramIdentity ut{sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion};
  std::vector<uint16_t> good = sim::BuildDspBootWords(ut, 40);
  std::vector<uint16_t> badSum = good;
  badSum[10] ^= 1;
  std::vector<uint16_t> badMagic = good;
  badMagic[0] = 0x1234;
  std::vector<uint16_t> shortStream(good.begin(), good.end() - 1);
  struct Case {
    const char* name;
    const std::vector<uint16_t>* words;
    bool boots;
  };
  for (const Case& c : {Case{"good", &good, true}, Case{"checksum", &badSum, false},
                        Case{"magic", &badMagic, false}, Case{"short", &shortStream, false}}) {
    Boot(*c.words);
    EXPECT_EQ(model->Dsp().Running().has_value(), c.boots) << c.name;
  }
  // Words sent while the DSP is held in reset are not read.
  Control(0x8C06);
  for (uint16_t word : good) {
    Reg(0x04, sim::DspBridge::kSelectBootPort);
    board->WriteMemory(kLocal0, 2, word);
  }
  EXPECT_FALSE(model->Dsp().Running());
}

TEST_F(DspBridgeTest, TheMailboxAnswersVersionsAndKeepsCommands) {
  // Unbooted: the message stays where the host left it.
  EXPECT_EQ(Send({8, 0x1003}), 8u);
  Boot(sim::BuildDspBootWords({sim::DspProgramKind::EddyCurrent, sim::kEddyCurrentProgramVersion}, 8));
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxStatus), 0u) << "a program starts with an empty mailbox";
  EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 0xA1010007u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});

  Boot(sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 8));
  EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 0xC1030700u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  EXPECT_EQ(Send({32, 0x101, 2, 10, 20, 300, 200, 1}), 0u);
  // The view port holds no S-scan: its extents are taken without an answer.
  EXPECT_EQ(Send({12, 0x1001, 2}), 0u);
  EXPECT_EQ(Send({12, 0x1009}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 1u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  EXPECT_EQ(Send({8, 0x5}), 0u);
  EXPECT_EQ(Send({8, 0x1007}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 1u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  sim::DspUtState state = model->Dsp().UtState();
  EXPECT_TRUE(state.running);
  ASSERT_EQ(state.viewPorts.count(2), 1u);
  EXPECT_EQ(state.viewPorts[2].width, 300u);
  // Every message since the boot, requests too, in the order the host sent them.
  using Logged = std::pair<uint32_t, std::vector<uint32_t>>;
  EXPECT_EQ(state.log, (std::vector<Logged>{{0x1003, {}},
                                            {0x101, {2, 10, 20, 300, 200, 1}},
                                            {0x1001, {2}},
                                            {0x1009, {}},
                                            {0x5, {}},
                                            {0x1007, {}}}));
  EXPECT_EQ(board->Controls().Get("dsp.program"), "ut C1030700");
  EXPECT_EQ(board->Controls().Get("dsp.running"), "1");
}

// The display commands through the mailbox, and what the program draws reaching graphics memory
// through the video input port's capture.
TEST_F(DspBridgeTest, TheUltrasoundProgramDrawsIntoTheCapturedVideo) {
  platform::ManualClock clock;
  Boot(sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 8));
  EXPECT_EQ(Send({32, 0x101, 1, 600, 0, 41, 10, 0}), 0u);  // beyond 640 pixels: refused
  EXPECT_EQ(Send({32, 0x101, 0, 0, 0, 100, 50, 0}), 0u);
  EXPECT_EQ(Send({12, 0x1009}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 1u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  EXPECT_EQ(model->Dsp().UtState().viewPorts.count(1), 0u);
  // A B-scan without data shows the palette's no-data colour: the word 0x21F0 is pure red.
  std::vector<uint32_t> palette = {1044, 0x103, 0, 0x21F0, 256};
  palette.resize(1044 / 4, 0);
  EXPECT_EQ(Send(palette), 0u);
  EXPECT_EQ(Send({112, 0x206, 0, 0, 0, 3, 1, 0}), 0u);
  EXPECT_EQ(Send({12, 0x302, 100}), 0u);

  const uint32_t memory = board->ReadConfig(0, 18, 4, 0x10, 4);
  const uint32_t port = board->ReadConfig(0, 18, 4, 0x18, 4);
  board->WriteMemory(port + 32, 4, memory + 0x300000);
  board->WriteMemory(port + 4, 4, 0x100);  // capture on
  clock.Set(40);
  board->ReadMemory(port + 8, 4);
  const uint8_t* field = model->Video().GraphicsMemory()->Data() + 0x300000;  // the field from its first line
  auto pixel = [field](unsigned x, unsigned y) {
    return static_cast<uint16_t>(field[y * 1440 + 2 * x] | field[y * 1440 + 2 * x + 1] << 8);
  };
  EXPECT_EQ(pixel(0, 4), 0xF021) << "the view port's top-left, on the field's fifth line";
  EXPECT_EQ(pixel(99, 53), 0xF021);
  EXPECT_EQ(pixel(100, 4), 0) << "right of the view port";
  EXPECT_EQ(pixel(0, 3), 0) << "above it";
}

TEST_F(DspBridgeTest, TheEddyCurrentProgramKeepsItsCommandsAndAnswersItsRequests) {
  Boot(sim::BuildDspBootWords({sim::DspProgramKind::EddyCurrent, sim::kEddyCurrentProgramVersion}, 8));
  EXPECT_EQ(Send({20, 0x9, 1, 2, 3}), 0u);
  EXPECT_EQ(Send({8, 0x5}), 0u);
  EXPECT_EQ(Send({8, 0xA}), 0u);
  EXPECT_EQ(Send({12, 0x9, 7}), 0u);
  sim::DspEcState state = model->Dsp().EcState();
  EXPECT_TRUE(state.running);
  EXPECT_EQ(state.applies, 1u);
  EXPECT_EQ(state.last[0x9], (std::vector<uint32_t>{7}));
  ASSERT_EQ(state.log.size(), 4u);
  EXPECT_EQ(state.log[0], (std::pair<uint32_t, std::vector<uint32_t>>{0x9, {1, 2, 3}}));
  EXPECT_EQ(board->Controls().Get("dsp.running"), "1");
  // The ultrasound program's state is not touched.
  EXPECT_FALSE(model->Dsp().UtState().running);

  // Playback cycles and processing times, in 20 ns ticks.
  EXPECT_EQ(Send({8, 0x1004}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 16u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  model->Dsp().SetEcPlayBackCycles(12);
  model->Dsp().SetEcProcessingTicks({1, 2, 3});
  EXPECT_EQ(Send({8, 0x1004}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 12u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  EXPECT_EQ(Send({8, 0x1005}), 0x80000020u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8 + 4 * k), k < 3 ? k + 1 : 0);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  // Stop, and a program booted again knows nothing of what the last one was told.
  EXPECT_EQ(Send({8, 0x3}), 0u);
  EXPECT_FALSE(model->Dsp().EcState().running);
  Boot(sim::BuildDspBootWords({sim::DspProgramKind::EddyCurrent, sim::kEddyCurrentProgramVersion}, 8));
  EXPECT_TRUE(model->Dsp().EcState().log.empty());
}

TEST_F(DspBridgeTest, SilentBootsCountDown) {
  ASSERT_TRUE(board->Controls().Set("dsp.silent_boots", "1"));
  auto words = sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 4);
  Boot(words);
  EXPECT_FALSE(model->Dsp().Running());
  EXPECT_EQ(board->Controls().Get("dsp.silent_boots"), "0");
  Boot(words);
  EXPECT_TRUE(model->Dsp().Running());
  EXPECT_EQ(model->Dsp().Boots(), 2u);
  EXPECT_FALSE(board->Controls().Set("dsp.silent_boots", "x"));
}

// A program that answers its first version request and then breaks down, or answers another
// version, until it boots again.
TEST_F(DspBridgeTest, LaterVersionRequestsCanBeAnsweredOtherwise) {
  auto words = sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, 0xC1030700}, 4);
  EXPECT_EQ(board->Controls().Get("dsp.later_version"), "own");
  ASSERT_TRUE(board->Controls().Set("dsp.later_version", "none"));
  Boot(words);
  EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 0xC1030700u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  EXPECT_EQ(Send({8, 0x1003}), 0u) << "taken without an answer";

  ASSERT_TRUE(board->Controls().Set("dsp.later_version", "C1030600"));
  EXPECT_EQ(board->Controls().Get("dsp.later_version"), "C1030600");
  EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 0xC1030600u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  // A program booted again answers its own version first.
  Boot(words);
  EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 0xC1030700u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});

  ASSERT_TRUE(board->Controls().Set("dsp.later_version", "own"));
  EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu);
  EXPECT_EQ(RamWord(sim::DspProgram::kMailboxBuffer + 8), 0xC1030700u);
  HostWrite(sim::DspProgram::kMailboxStatus, {0});
  for (const char* bad : {"", "C10306", "C103060X", "later"})
    EXPECT_FALSE(board->Controls().Set("dsp.later_version", bad)) << bad;

  // Two answers of its own, then none.
  ASSERT_TRUE(board->Controls().Set("dsp.later_version", "none"));
  ASSERT_TRUE(board->Controls().Set("dsp.own_version_answers", "2"));
  EXPECT_EQ(board->Controls().Get("dsp.own_version_answers"), "2");
  Boot(words);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Send({8, 0x1003}), 0x8000000Cu) << i;
    HostWrite(sim::DspProgram::kMailboxStatus, {0});
  }
  EXPECT_EQ(Send({8, 0x1003}), 0u);
  EXPECT_FALSE(board->Controls().Set("dsp.own_version_answers", "two"));
}

class RecordingChannel final : public sim::BridgeDmaChannel {
 public:
  uint32_t ReadDmaRegister(uint32_t offset, unsigned) override { return offset == 0xA8 ? 0x10 : 0; }
  void WriteDmaRegister(uint32_t offset, unsigned width, uint32_t value) override {
    writes.push_back({offset, width, value});
  }
  struct Write {
    uint32_t offset;
    unsigned width;
    uint32_t value;
  };
  std::vector<Write> writes;
};

TEST_F(DspBridgeTest, TheDmaChannelRegistersGoToTheirDelegate) {
  // The main board gives the bridge its own channel; without one the registers read all ones.
  model->Bridge().SetDmaChannel(nullptr);
  EXPECT_EQ(Reg(0x80), 0xFFFFFFFFu);
  RecordingChannel channel;
  model->Bridge().SetDmaChannel(&channel);
  Reg(0x8C, 4096);
  board->WriteMemory(kRegisters + 0xA8, 1, 3);
  EXPECT_EQ(board->ReadMemory(kRegisters + 0xA8, 1), 0x10u);
  Reg(0xF4, 0x80000001);  // beside the channel: the bridge's own
  ASSERT_EQ(channel.writes.size(), 2u);
  EXPECT_EQ(channel.writes[0].offset, 0x8Cu);
  EXPECT_EQ(channel.writes[1].width, 1u);
  EXPECT_EQ(model->Bridge().Register(0xF4), 0x80000001u);
  model->Bridge().SetDmaChannel(&model->Dma());
}

// The text forms, byte for byte, for two words.
TEST(DspProgramImage, TextFormsOfTwoWords) {
  std::vector<uint16_t> words = {0x1234, 0xABCD};
  EXPECT_EQ(sim::FormatIntelHex(words),
            ":020000040000FA\r\n:040000001234ABCD3E\r\n:00000001FF\r\n");
  EXPECT_EQ(sim::FormatSRecords(words), "S006000044535012\r\n"
            "S2080000001234ABCD39\r\nS804000000FB\r\n");
}

TEST(DspProgramImage, BootWordsCarryKindVersionAndAZeroSum) {
  std::vector<uint16_t> words = sim::BuildDspBootWords({sim::DspProgramKind::EddyCurrent, 0xA1010007}, 3);
  ASSERT_EQ(words.size(), 10u);
  EXPECT_EQ(std::vector<uint16_t>(words.begin(), words.begin() + 6),
            (std::vector<uint16_t>{0xB007, 0xD5A1, 2, 0xA101, 0x0007, 3}));
  uint16_t sum = 0;
  for (uint16_t word : words) sum = static_cast<uint16_t>(sum + word);
  EXPECT_EQ(sum, 0);
}

TEST_F(DspBridgeTest, TheEddyCurrentProgramKeepsItsDefinitionsAndStartsItsCycles) {
  Boot(sim::BuildDspBootWords({sim::DspProgramKind::EddyCurrent, sim::kEddyCurrentProgramVersion}, 8));
  // {length, code, action, number, kind ...}: rotations of raw channels 1 and 2 and of mix 1,
  // then every raw one removed; two mixes, one removed; a probe block of two channels.
  for (const std::vector<uint32_t>& message : std::vector<std::vector<uint32_t>>{
           {24, 0x9, 1, 1, 1, 0}, {24, 0x9, 1, 2, 1, 0}, {24, 0x9, 1, 1, 2, 0}, {24, 0x9, 4, 1, 1, 0},
           {20, 0x11, 1, 1, 1}, {20, 0x11, 1, 2, 1}, {20, 0x11, 3, 2, 1},
           {40, 0x17, 1, 1, 1, 2, 1, 0, 1, 1}, {20, 0x12, 1, 1, 2}, {20, 0x12, 4, 0, 0}}) {
    ASSERT_EQ(Send(message), 0u);
  }
  sim::DspEcState state = model->Dsp().EcState();
  ASSERT_EQ(state.rotations.size(), 1u);
  EXPECT_EQ(state.rotations.begin()->first, (sim::DspEcState::Key{2, 1}));
  ASSERT_EQ(state.mixes.size(), 1u);
  EXPECT_EQ(state.mixes.begin()->first, 1u);
  EXPECT_EQ(state.blocks.count(1), 1u);
  EXPECT_TRUE(state.offsets.empty());

  // Two parsings of two inputs, one encoder; halves of 3 cycles in a common buffer.
  sim::DmaBuffer dma = board->AllocateDmaBuffer(0x80000);
  ASSERT_TRUE(dma);
  uint32_t b = dma.physical;
  ASSERT_EQ(Send({16, 0x2, 2, 2}), 0u);
  ASSERT_EQ(Send({12, 0xD, 1}), 0u);
  ASSERT_EQ(Send({44, 0x6, 3, b, b + 32, b + 16, b + 32 + 3 * 60, b + 400, b + 432, b + 416, b + 2000}), 0u);
  EXPECT_FALSE(model->Dsp().EcAcquisition().Running());
  ASSERT_EQ(Send({8, 0x5}), 0u);
  EXPECT_TRUE(model->Dsp().EcAcquisition().Running()) << model->Dsp().EcAcquisition().LastError();
  // 8 + (2 + 4) x 4 raw bytes, 4 channels, one mix, two block-1 entries.
  sim::DspEcLayout layout = model->Dsp().EcAcquisition().Layout();
  EXPECT_EQ(layout.RawBytes(), 32u);
  EXPECT_EQ(layout.CycleBytes(), 32u + 16 + 4 + 8);
  ASSERT_EQ(Send({8, 0x3}), 0u);
  EXPECT_FALSE(model->Dsp().EcAcquisition().Running());
  ASSERT_EQ(Send({8, 0x16}), 0u);
  EXPECT_TRUE(model->Dsp().EcAcquisition().Running()) << "simulation runs on the scene alone";
}

}  // namespace
