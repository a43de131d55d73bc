/*
 * Drives a simulated board from a profile text through power-on, register decoding, interrupts,
 * DMA and power-off, with device models that the fixture registers by name. Models and the
 * listener append to one journal of strings, so a test can compare the order of events across
 * objects. A typical test writes a profile, creates the board with Board(), powers it on, then
 * reaches devices through the configuration ports or by memory access. An address that nothing
 * answers is expected to read all ones, which is how the tests see that something is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"

namespace {

// Set only between SetUp and TearDown. While it is null, Note drops its text, so models may be
// destroyed at any time.
std::vector<std::string>* g_journal = nullptr;

void Note(const std::string& what) {
  if (g_journal) g_journal->push_back(what);
}

// An acquisition controller on PCI: its registers sit at BAR0 while memory decoding is on.
// Register 0 is an identification word, 4 a write-1-to-clear status, 8 a doorbell that raises
// the function's interrupt line.
class BoardController final : public sim::PciFunction {
 public:
  explicit BoardController(sim::LocalBoard& board) : PciFunction(IdentityOf()), m_board(board) {
    DeclareBar(0, 0x1000, sim::BarKind::Memory);
  }
  uint32_t status = 0x3;

 protected:
  // Ignores which register was written and works from the resulting state. The old window goes
  // first, while m_base still holds its address; then the new one is mapped, so moving the BAR
  // with decoding on takes a single call.
  void OnConfigWritten(unsigned, unsigned) override {
    // A BAR address of 0 counts as not programmed, even with the memory bit set.
    bool decode = (Command() & sim::pci::kCommandMemory) && BarAddress(0) != 0;
    if (m_mapped && (!decode || BarAddress(0) != m_base)) {
      m_board.Memory().Unmap(m_base);
      m_mapped = false;
    }
    if (decode && !m_mapped) {
      m_base = BarAddress(0);
      // Keeps the outcome of the mapping: if it was refused, m_mapped stays false and the next
      // configuration write tries again.
      m_mapped = m_board.Memory().MapRegisters(
          m_base, 0x1000,
          sim::RegisterHandlers{[this](uint32_t offset, unsigned) -> uint32_t {
                                  return offset == 0 ? 0xC0DE0001 : offset == 4 ? status : 0;
                                },
                                [this](uint32_t offset, unsigned, uint32_t value) {
                                  // Ones clear and zeros keep: status 0x3 written with 0x1 becomes
                                  // 0x2.
                                  if (offset == 4) status &= ~value;
                                  // The line is looked up when the doorbell rings, so software has
                                  // to program it beforehand. The value written does not matter.
                                  if (offset == 8) m_board.RaiseInterrupt(InterruptLine());
                                }});
    }
  }

 private:
  // Static because it supplies the base class's constructor argument, before the members of this
  // object exist.
  static sim::PciIdentity IdentityOf() {
    sim::PciIdentity id;
    id.vendorId = 0x1172;
    id.deviceId = 0x0004;
    id.classCode = 0x118000;
    id.interruptPin = 1;
    return id;
  }
  sim::LocalBoard& m_board;
  bool m_mapped = false;
  uint32_t m_base = 0;
};

struct BoardPlatform final : sim::DeviceModel {
  // Puts the controller at device 4, function 0, and 64 KiB of RAM at 0x20000000; the tests probe
  // both places to see whether the platform is there.
  explicit BoardPlatform(sim::LocalBoard& board) : controller(std::make_shared<BoardController>(board)) {
    board.Pci().Attach(4, 0, controller);
    dspMemory = board.Memory().MapRam(0x20000000, 0x10000);
    Note("platform built, serial " + board.Profile().Get("platform.serial", "?"));
  }
  ~BoardPlatform() override { Note("platform gone"); }
  std::shared_ptr<BoardController> controller;
  std::shared_ptr<sim::RamRegion> dspMemory;
};

// Not an owner. The platform's factory sets it and the model's destruction does not clear it, so
// after a power-off it only tells that the factory ran.
BoardPlatform* g_boardPlatform = nullptr;

struct Listener final : sim::BoardListener {
  void OnInterrupt(unsigned line) override { Note("interrupt " + std::to_string(line)); }
  void OnPowerOn() override { Note("power on"); }
  void OnPoweringOff() override { Note("powering off"); }
};

class LocalBoardTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal; }
  void TearDown() override {
    // The board goes while the journal is still connected and the model registrations still exist,
    // so notes from destructors have somewhere to go.
    board.reset();
    g_journal = nullptr;
    g_boardPlatform = nullptr;
  }

  std::string WriteProfile(const std::string& text) {
    std::string path = root.path() + "/profile.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anyone gets the path. A later call overwrites the same file.
    std::ofstream(path) << text;
    return path;
  }
  // Returns a board that is still off. A second call destroys the board before it, and references
  // to that one must not be used again.
  sim::LocalBoard& Board(const std::string& profileText) {
    board = std::make_unique<sim::LocalBoard>(WriteProfile(profileText));
    board->SetListener(&listener);
    return *board;
  }
  // Reads one whole dword of function 0 on bus 0. Device 4, offset 0x10 selects 0x80002010: enable
  // bit, 4 << 11 = 0x2000, register 0x10.
  uint32_t Config(unsigned device, unsigned offset) {
    board->WritePort(0xCF8, 4, 0x80000000u | (device << 11) | (offset & 0xFC));
    return board->ReadPort(0xCFC, 4);
  }
  // Writes all four bytes, so neighbouring fields of the register are written too: a command
  // written at 0x04 also writes the status half.
  void SetConfig(unsigned device, unsigned offset, uint32_t value) {
    board->WritePort(0xCF8, 4, 0x80000000u | (device << 11) | (offset & 0xFC));
    board->WritePort(0xCFC, 4, value);
  }

  platform::TemporaryRoot root;
  std::vector<std::string> journal;
  Listener listener;
  std::unique_ptr<sim::LocalBoard> board;
  sim::ModelRegistration platformType{"BoardPlatform", [](sim::LocalBoard& b) {
                                        auto model = std::make_unique<BoardPlatform>(b);
                                        // Taken before the return hands ownership to the caller.
                                        g_boardPlatform = model.get();
                                        return model;
                                      }};
  sim::ModelRegistration moduleType{"TestModule", [](sim::LocalBoard& b) {
                                      Note("module built");
                                      return std::make_unique<sim::DeviceModel>();
                                    }};
  // Returns no model without throwing, which must be reported differently from a factory that
  // throws.
  sim::ModelRegistration brokenType{"Broken", [](sim::LocalBoard&) {
                                      return std::unique_ptr<sim::DeviceModel>();
                                    }};
  // The return type is spelled out because a body that only throws would be deduced as void.
  sim::ModelRegistration throwingType{"Throwing", [](sim::LocalBoard&) -> std::unique_ptr<sim::DeviceModel> {
                                        throw std::runtime_error("no bitstream");
                                      }};
};

}  // namespace

TEST_F(LocalBoardTest, PowerOnBuildsWhatTheProfileNames) {
  sim::LocalBoard& b = Board("platform = BoardPlatform\nmodule = TestModule\nplatform.serial = 42\n");
  std::string error;
  ASSERT_TRUE(b.PowerOn(&error)) << error;
  EXPECT_TRUE(b.IsPoweredOn());
  // A repeated power-on succeeds without doing anything: the journal below holds one set of notes.
  EXPECT_TRUE(b.PowerOn()) << "already on";
  EXPECT_EQ(journal, (std::vector<std::string>{"platform built, serial 42", "module built", "power on"}));
  EXPECT_EQ(b.Profile().ModuleType(), "TestModule");
  // The device id 0x0004 is the upper half, the vendor id 0x1172 the lower.
  EXPECT_EQ(Config(4, 0), 0x00041172u);

  journal.clear();
  b.PowerOff();
  EXPECT_FALSE(b.IsPoweredOn());
  // The module is a plain DeviceModel that writes no note when destroyed, so its end does not show
  // here.
  EXPECT_EQ(journal, (std::vector<std::string>{"powering off", "platform gone"}))
      << "drivers hear of it while the devices are still there";
  EXPECT_EQ(Config(4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.ReadMemory(0x20000000, 4), 0xFFFFFFFFu);

  journal.clear();
  ASSERT_TRUE(b.PowerOn());
  EXPECT_EQ(Config(4, 0), 0x00041172u) << "a second power-on builds the board again";
}

// The first profile fails before a platform exists; the other two fail at the module, with the
// platform already built, and so also check that it is taken down.
TEST_F(LocalBoardTest, AFailedPowerOnLeavesTheBoardOff) {
  struct Case {
    std::string profile;
    std::string error;
  } cases[] = {
      {"platform = Nothing\n", "no device model of type 'Nothing'"},
      {"platform = BoardPlatform\nmodule = Broken\n", "the device model 'Broken' could not be built"},
      {"platform = BoardPlatform\nmodule = Throwing\n", "the device model 'Throwing' failed: no bitstream"},
  };
  for (const auto& c : cases) {
    journal.clear();
    sim::LocalBoard& b = Board(c.profile);
    std::string error;
    EXPECT_FALSE(b.PowerOn(&error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(b.IsPoweredOn());
    EXPECT_EQ(Config(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.ReadMemory(0x20000000, 1), 0xFFu);
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "power on") == journal.end());
    // Skipped for the first profile, where nothing was built and the journal may be empty; back()
    // needs an entry. The pointer is cleared so that the next case starts afresh.
    if (g_boardPlatform) {
      EXPECT_EQ(journal.back(), "platform gone") << "what was built is taken down again";
      g_boardPlatform = nullptr;
    }
  }

  // An empty value is a profile error. Constructing the board does not report it; PowerOn does,
  // with the line number.
  sim::LocalBoard& b = Board("platform = \n");
  std::string error;
  EXPECT_FALSE(b.PowerOn(&error));
  EXPECT_NE(error.find("line 1: bad value for 'platform'"), std::string::npos) << error;
  // Constructed directly, since Board() would write a profile first.
  sim::LocalBoard missing(root.path() + "/no-such-profile.txt");
  EXPECT_FALSE(missing.PowerOn(&error));
  EXPECT_NE(error.find("cannot read the board profile"), std::string::npos) << error;
}

TEST_F(LocalBoardTest, TheProfileOfTheStateFolderIsTheDefault) {
  std::filesystem::create_directories(platform::PlatformStateDir() + "/board");
  std::ofstream(platform::PlatformStateDir() + "/board/profile.txt") << "platform = BoardPlatform\n";
  // The profile has to be in place before this board, which is given no path, powers on.
  sim::LocalBoard b;
  std::string error;
  ASSERT_TRUE(b.PowerOn(&error)) << error;
  EXPECT_EQ(b.Profile().PlatformType(), "BoardPlatform");
}

TEST_F(LocalBoardTest, ADeviceDecodesItsRegistersWhereItsBarSays) {
  sim::LocalBoard& b = Board("platform = BoardPlatform\n");
  ASSERT_TRUE(b.PowerOn());
  // Sizing: a 0x1000-byte BAR keeps its low 12 bits at 0, so all ones reads back as 0xFFFFF000.
  // Decoding is off, so the controller maps nothing at that address.
  SetConfig(4, 0x10, 0xFFFFFFFF);
  EXPECT_EQ(Config(4, 0x10), 0xFFFFF000u);
  SetConfig(4, 0x10, 0xE8000000);
  EXPECT_EQ(b.ReadMemory(0xE8000000, 4), 0xFFFFFFFFu) << "memory decoding is still off";
  // Setting the memory bit makes the controller map its registers at the address programmed above.
  SetConfig(4, 0x04, sim::pci::kCommandMemory);
  EXPECT_EQ(b.ReadMemory(0xE8000000, 4), 0xC0DE0001u);
  EXPECT_EQ(b.ReadMemory(0xE8000004, 4), 0x3u);
  b.WriteMemory(0xE8000004, 4, 0x1);
  EXPECT_EQ(b.ReadMemory(0xE8000004, 4), 0x2u);

  // The low byte is the line: 0x0A is 10.
  SetConfig(4, 0x3C, 0x0100000A);  // interrupt line 10
  b.WriteMemory(0xE8000008, 4, 1);
  EXPECT_EQ(journal.back(), "interrupt 10");

  SetConfig(4, 0x04, 0);
  EXPECT_EQ(b.ReadMemory(0xE8000000, 4), 0xFFFFFFFFu) << "decoding off again";
}

TEST_F(LocalBoardTest, InterruptsReachTheListenerWhileTheBoardIsOn) {
  sim::LocalBoard& b = Board("platform = BoardPlatform\n");
  b.RaiseInterrupt(3);
  ASSERT_TRUE(b.PowerOn());
  journal.clear();
  b.RaiseInterrupt(3);
  b.RaiseInterrupt(sim::kInterruptLines - 1);
  // One past the last line, which is 55: it must be ignored.
  b.RaiseInterrupt(sim::kInterruptLines);
  // With no listener, the interrupt after this is dropped.
  b.SetListener(nullptr);
  b.RaiseInterrupt(4);
  EXPECT_EQ(journal, (std::vector<std::string>{"interrupt 3", "interrupt 55"}));
}

TEST_F(LocalBoardTest, DmaBuffersAreMemoryThatDevicesWrite) {
  sim::LocalBoard& b = Board("platform = BoardPlatform\n");
  EXPECT_FALSE(b.AllocateDmaBuffer(0x1000)) << "the board is off";
  ASSERT_TRUE(b.PowerOn());

  // 100 bytes take a whole page of 0x1000, so the second buffer starts one page further on and
  // ends at kDmaBase + 0x4000.
  sim::DmaBuffer first = b.AllocateDmaBuffer(100);
  sim::DmaBuffer second = b.AllocateDmaBuffer(0x3000);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.physical, sim::kDmaBase);
  EXPECT_EQ(first.region->Size(), 0x1000u) << "whole pages";
  EXPECT_EQ(second.physical, sim::kDmaBase + 0x1000);

  const uint32_t samples[] = {0x11112222, 0x33334444};
  ASSERT_TRUE(b.Memory().CopyIn(second.physical + 0x2000, samples, sizeof samples));
  EXPECT_EQ(std::memcmp(second.region->Data() + 0x2000, samples, sizeof samples), 0);
  EXPECT_EQ(b.ReadMemory(second.physical + 0x2004, 4), 0x33334444u);
  sim::RamView view = b.FindRam(second.physical + 0x2000, 8);
  // The same pointer, not a copy: the view looks straight into the buffer's storage.
  EXPECT_EQ(view.Data(), second.region->Data() + 0x2000);

  ASSERT_TRUE(b.FreeDmaBuffer(first.physical));
  // The address is no longer allocated, so freeing it twice is refused.
  EXPECT_FALSE(b.FreeDmaBuffer(first.physical));
  EXPECT_EQ(b.ReadMemory(first.physical, 4), 0xFFFFFFFFu);
  first.region->Data()[0] = 1;  // the storage itself lives on with its holder
  sim::DmaBuffer third = b.AllocateDmaBuffer(0x1000);
  EXPECT_EQ(third.physical, sim::kDmaBase) << "the freed gap is used first";
  // The 1 stored through `first` must not show: the address is reused, the storage is not.
  EXPECT_EQ(b.ReadMemory(third.physical, 1), 0u) << "fresh zeroed storage";
  sim::DmaBuffer fourth = b.AllocateDmaBuffer(0x2000);
  // The freed gap is taken again and `second` reaches up to 0x4000, so the next free page is
  // there.
  EXPECT_EQ(fourth.physical, sim::kDmaBase + 0x4000);

  EXPECT_FALSE(b.AllocateDmaBuffer(0));
  EXPECT_FALSE(b.AllocateDmaBuffer(sim::kMaxDmaBuffer + 1));
  EXPECT_FALSE(b.FreeDmaBuffer(0x12345000));

  b.PowerOff();
  EXPECT_EQ(b.ReadMemory(second.physical, 4), 0xFFFFFFFFu);
  // 0x11112222 is stored little-endian, so its first byte is 0x22.
  EXPECT_EQ(second.region->Data()[0x2000], 0x22) << "held storage outlives the board";
}
