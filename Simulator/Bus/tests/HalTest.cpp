/*
 * Checks the emulated hardware-access calls (PCI configuration, ports, physical windows,
 * interrupts, DMA buffers, VirtualAlloc and VirtualCopy) against a small simulated machine. SetUp
 * writes a profile naming HalTestPlatform, powers on a LocalBoard and makes it the current board;
 * the driver-style calls then reach the models through that board. The tests look at both ends:
 * what a call returns, and what the device model or board memory holds afterwards. The
 * controller's registers answer only after its BAR and memory decoding are programmed, so tests
 * that need them start with Registers(). One test outside the fixture checks structure layouts and
 * needs no board.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/LocalBoard.h"

namespace {

constexpr unsigned kControllerSlot = 2;
constexpr unsigned kFpgaSlot = 5;
constexpr uint32_t kDspMemory = 0x30000000;
constexpr uint32_t kDspSize = 0x10000;
constexpr uint32_t kFifoPort = 0x300;
// Lies two bytes into the four-port range mapped at kFifoPort, so the platform's handlers see it
// as offset 2.
constexpr uint32_t kWordPort = 0x302;
constexpr uint32_t kProgramPort = 0x310;
constexpr uint32_t kBar0 = 0xE8000000;

// Registers of the controller at BAR0.
constexpr DWORD kId = 0x00;
constexpr DWORD kStatus = 0x04;      // write 1 to clear
constexpr DWORD kDoorbell = 0x08;    // raises the interrupt line
constexpr DWORD kDmaAddress = 0x0C;  // where the transfer goes
constexpr DWORD kDmaGo = 0x10;       // writes that many bytes (i * 3 + 1) there, then interrupts
constexpr DWORD kIndex = 0x20;       // index register of an index/data pair
constexpr DWORD kData = 0x24;

sim::PciIdentity Identity(uint16_t vendor, uint16_t device, uint32_t classCode) {
  sim::PciIdentity id;
  id.vendorId = vendor;
  id.deviceId = device;
  id.classCode = classCode;
  id.interruptPin = 1;
  return id;
}

// An acquisition controller: registers at BAR0 while memory decoding is on, a 32-byte I/O BAR.
class Controller final : public sim::PciFunction {
 public:
  // Only BAR 0 gets register handlers in this class. BAR 1 is declared without any, which is
  // enough for the sizing test.
  explicit Controller(sim::LocalBoard& board)
      : PciFunction(Identity(0x1172, 0x0004, 0x118000)), m_board(board) {
    DeclareBar(0, 0x1000, sim::BarKind::Memory);
    DeclareBar(1, 32, sim::BarKind::Io);
  }

 protected:
  // Keeps the register mapping in step with configuration space. The arguments are ignored: the
  // wanted state is worked out afresh from the command register and BAR 0 after a write, so the
  // order in which a driver programs them does not matter. An address of 0 counts as unassigned.
  void OnConfigWritten(unsigned, unsigned) override {
    bool decode = (Command() & sim::pci::kCommandMemory) && BarAddress(0) != 0;
    // Moving the BAR while decoding is on passes through both blocks: the old range is unmapped
    // and m_base cleared here, then the new range is mapped below.
    if (m_base && (!decode || BarAddress(0) != m_base)) {
      m_board.Memory().Unmap(m_base);
      m_base = 0;
    }
    // m_base is set only when the mapping succeeds, so a refused one leaves it 0 and the next
    // configuration write tries again.
    if (decode && !m_base && m_board.Memory().MapRegisters(BarAddress(0), 0x1000, Handlers())) {
      m_base = BarAddress(0);
    }
  }

 private:
  // Both lambdas capture this, so the controller has to stay alive for as long as the board can
  // call them.
  sim::RegisterHandlers Handlers() {
    return sim::RegisterHandlers{
        [this](uint32_t offset, unsigned) -> uint32_t {
          // A narrow read takes its bytes of the 32-bit register.
          return Register(offset & ~3u) >> (8 * (offset & 3));
        },
        [this](uint32_t offset, unsigned, uint32_t value) {
          // Writes match exact register offsets. One that starts inside a register, such as at
          // 0x05, falls to the default and changes nothing.
          switch (offset) {
            case kStatus: m_status &= ~value; break;
            case kDoorbell: m_board.RaiseInterrupt(InterruptLine()); break;
            case kDmaAddress: m_dmaAddress = value; break;
            // The order matters: data first, then the status bit, then the interrupt, so a thread
            // woken by the interrupt finds both in place. Bit 0x4 is set only if the copy
            // succeeded, while the interrupt is raised either way.
            case kDmaGo: {
              // The length is the low 16 bits, so at most 65535 bytes are sent; a value of 0x10040
              // sends 0x40.
              std::vector<uint8_t> pattern(value & 0xFFFF);
              for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 3 + 1);
              if (m_board.Memory().CopyIn(m_dmaAddress, pattern.data(), static_cast<uint32_t>(pattern.size()))) {
                m_status |= 0x4;
              }
              m_board.RaiseInterrupt(InterruptLine());
              break;
            }
            // The mask keeps the index within the four data registers, so the accesses through
            // kData need no range check.
            case kIndex: m_index = value & 3; break;
            case kData: m_registers[m_index] = value; break;
            default: break;
          }
        }};
  }

  uint32_t Register(uint32_t offset) const {
    switch (offset) {
      case kId: return 0xC0DE0001;
      case kStatus: return m_status;
      case kDmaAddress: return m_dmaAddress;
      case kIndex: return m_index;
      case kData: return m_registers[m_index];
      default: return 0;
    }
  }

  sim::LocalBoard& m_board;
  // Address at which the registers are currently mapped; 0 means they are not mapped.
  uint32_t m_base = 0;
  // Two bits start out set, so a test can clear one and see that the other survives.
  uint32_t m_status = 0x3;
  uint32_t m_dmaAddress = 0;
  uint32_t m_index = 0;
  uint32_t m_registers[4] = {};
};

// The platform of the tests: the controller, an FPGA that appears once programmed through a
// port, DSP memory, and a FIFO and a word register at ports.
struct HalTestPlatform final : sim::DeviceModel {
  // The handlers capture this or the board by reference, so the model must not move and must not
  // be outlived by the port mappings that use it. The factory in the fixture creates it on the
  // heap, which keeps its address fixed.
  explicit HalTestPlatform(sim::LocalBoard& board) {
    board.Pci().Attach(kControllerSlot, 0, std::make_shared<Controller>(board));
    board.Pci().Attach(kFpgaSlot, 0, std::make_shared<sim::PciFunction>(Identity(0x10EE, 0x7021, 0x118000)),
                       /*present=*/false);
    dsp = board.Memory().MapRam(kDspMemory, kDspSize);
    board.Ports().Map(kFifoPort, 4,
                      sim::RegisterHandlers{[this](uint32_t offset, unsigned) -> uint32_t {
                                              // Each read at offset 0 advances the counter first,
                                              // so the first read gives 1 and a stray read shows
                                              // up as a gap in the sequence. Being 8 bits wide, it
                                              // goes from 255 back to 0. Other offsets return the
                                              // last word written.
                                              return offset == 0 ? ++fifo : word;
                                            },
                                            [this](uint32_t offset, unsigned, uint32_t value) {
                                              // Writes at other offsets are dropped. The log keeps
                                              // the order and number of writes, while word keeps
                                              // just the latest for reading back.
                                              if (offset == 2) words.push_back(word = value);
                                            }});
    board.Ports().Map(kProgramPort, 1,
                      sim::RegisterHandlers{nullptr, [&board](uint32_t, unsigned, uint32_t value) {
                                              // Other values leave the FPGA absent.
                                              if (value == 0xA5) board.Pci().SetPresent(kFpgaSlot, 0, true);
                                            }});
  }
  std::shared_ptr<sim::RamRegion> dsp;
  uint8_t fifo = 0;
  uint32_t word = 0;
  std::vector<uint32_t> words;
};

// Lets tests look inside the model the board created. It does not own the object; the factory sets
// it during PowerOn and TearDown clears it.
HalTestPlatform* g_platform = nullptr;

// The port calls take a port number dressed up as a pointer. The result is a number to pass on,
// not something to dereference.
template <typename T>
T* Port(uintptr_t number) {
  return reinterpret_cast<T*>(number);
}

class HalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string profile = root.path() + "/profile.txt";
    // The temporary stream closes at the end of this statement, so the profile is complete on disk
    // before the board is given its path.
    std::ofstream(profile) << "platform = HalTestPlatform\n";
    board = std::make_shared<sim::LocalBoard>(profile);
    platform::SetCurrentBoard(board);
    std::string error;
    // A failure here stops SetUp, and GoogleTest then skips the test body but still runs TearDown.
    ASSERT_TRUE(board->PowerOn(&error)) << error;
  }
  void TearDown() override {
    platform::SetCurrentBoard(nullptr);
    board.reset();
    g_platform = nullptr;
  }

  // Packs the device into the low five bits and the function into the next three: device 3,
  // function 5 gives 0xA3. The structure is zeroed first so the reserved bits stay clear.
  static ULONG Slot(unsigned device, unsigned function = 0) {
    PCI_SLOT_NUMBER slot{};
    slot.u.bits.DeviceNumber = device;
    slot.u.bits.FunctionNumber = function;
    return slot.u.AsULONG;
  }
  // The byte count is dropped, so a result of 0 may also mean that the call stored nothing.
  static DWORD Config(unsigned device, ULONG offset) {
    DWORD value = 0;
    HalGetBusDataByOffset(PCIConfiguration, 0, Slot(device), &value, offset, 4);
    return value;
  }
  static void SetConfig(unsigned device, ULONG offset, DWORD value) {
    HalSetBusDataByOffset(PCIConfiguration, 0, Slot(device), &value, offset, 4);
  }
  // The controller's registers, decoded at kBar0.
  std::shared_ptr<platform::PhysicalWindow> Registers() {
    // Each write reaches Controller::OnConfigWritten. The first one maps nothing because memory
    // decoding is still off; the second switches it on with the base already in place, and the
    // registers appear at kBar0.
    SetConfig(kControllerSlot, 0x10, kBar0);
    SetConfig(kControllerSlot, 0x04, PCI_ENABLE_MEMORY_SPACE);
    return platform::MapPhysicalWindow(kBar0, 0x1000);
  }
  // (device << 3 | function, vendor and device IDs) of what a scan through the ports finds.
  static std::vector<std::pair<unsigned, DWORD>> Scan() {
    std::vector<std::pair<unsigned, DWORD>> found;
    for (unsigned device = 0; device < PCI_MAX_DEVICES; ++device) {
      for (unsigned function = 0; function < PCI_MAX_FUNCTION; ++function) {
        // Configuration address format: bit 31 enables the access, the device starts at bit 11,
        // the function at bit 8, and the register offset is 0. Device 2, function 0 becomes
        // 0x80001000.
        WRITE_PORT_ULONG(Port<ULONG>(0xCF8), 0x80000000u | (device << 11) | (function << 8));
        DWORD ids = READ_PORT_ULONG(Port<ULONG>(0xCFC));
        // The vendor ID is the low half of the first register, and 0xFFFF there means no function
        // answered.
        if ((ids & 0xFFFF) != PCI_INVALID_VENDORID) found.emplace_back(device << 3 | function, ids);
      }
    }
    return found;
  }

  // Declared first so that it is destroyed last, after the board that was created from a profile
  // inside it.
  platform::TemporaryRoot root;
  // As a member it is constructed before SetUp runs, so the profile's platform name can already be
  // resolved when the board powers on.
  sim::ModelRegistration registration{"HalTestPlatform", [](sim::LocalBoard& b) {
                                        auto model = std::make_unique<HalTestPlatform>(b);
                                        g_platform = model.get();
                                        return model;
                                      }};
  std::shared_ptr<sim::LocalBoard> board;
};

using Found = std::vector<std::pair<unsigned, DWORD>>;

}  // namespace

TEST_F(HalTest, AScanThroughThePortsFindsTheDevicesOfTheProfile) {
  // Device 2, function 0 is key 16. The value has device ID 0x0004 in the high half and vendor ID
  // 0x1172 in the low half. The FPGA in slot 5 is attached but not present, so it must not show
  // up.
  EXPECT_EQ(Scan(), (Found{{kControllerSlot << 3, 0x00041172}}));
  // Register 0x08 has the revision in its lowest byte and the class code 0x118000 above it. Byte
  // port 0xCFF therefore reads 0x11, and the 16-bit read at 0xCFE gives 0x1180.
  WRITE_PORT_ULONG(Port<ULONG>(0xCF8), 0x80000000u | (kControllerSlot << 11) | 0x08);
  EXPECT_EQ(READ_PORT_UCHAR(Port<UCHAR>(0xCFF)), 0x11) << "base class at its byte lane";
  EXPECT_EQ(READ_PORT_USHORT(Port<USHORT>(0xCFE)), 0x1180);

  WRITE_PORT_UCHAR(Port<UCHAR>(kProgramPort), 0xA5);  // the FPGA is configured
  EXPECT_EQ(Scan(), (Found{{kControllerSlot << 3, 0x00041172}, {kFpgaSlot << 3, 0x702110EE}}));
}

TEST_F(HalTest, TheHeaderAndBarSizingThroughTheBusDataCalls) {
  PCI_COMMON_CONFIG config;
  // The filler makes a byte the call left unwritten differ from one it set to zero.
  std::memset(&config, 0xCC, sizeof config);
  ASSERT_EQ(HalGetBusDataByOffset(PCIConfiguration, 0, Slot(kControllerSlot), &config, 0, sizeof config), 256u);
  EXPECT_EQ(config.VendorID, 0x1172);
  EXPECT_EQ(config.DeviceID, 0x0004);
  EXPECT_EQ(config.BaseClass, 0x11);
  EXPECT_EQ(config.SubClass, 0x80);
  EXPECT_EQ(config.HeaderType, 0);
  EXPECT_EQ(config.u.type0.BaseAddresses[0], 0u);
  // An I/O BAR reads 1 even without an address, because bit 0 marks the space type.
  EXPECT_EQ(config.u.type0.BaseAddresses[1], DWORD{PCI_ADDRESS_IO_SPACE});
  EXPECT_EQ(config.u.type0.InterruptPin, 1);
  EXPECT_EQ(config.DeviceSpecific[0], 0);

  // BAR sizing: after all ones are written, the bits that stay zero give the size. The 0x1000-byte
  // memory BAR reads 0xFFFFF000, and the 32-byte I/O BAR reads 0xFFFFFFE0 plus its type bit,
  // 0xFFFFFFE1. The undeclared third BAR stays 0 whatever is written.
  struct Case {
    ULONG offset;
    DWORD sizeMask;
    DWORD programmed;
  } bars[] = {{0x10, 0xFFFFF000, kBar0}, {0x14, 0xFFFFFFE1, 0x0000D001}, {0x18, 0, 0}};
  for (const auto& bar : bars) {
    DWORD ones = 0xFFFFFFFF;
    EXPECT_EQ(HalSetBusDataByOffset(PCIConfiguration, 0, Slot(kControllerSlot), &ones, bar.offset, 4), 4u);
    EXPECT_EQ(Config(kControllerSlot, bar.offset), bar.sizeMask) << bar.offset;
    // Replaces the sizing pattern with a real address. Memory decoding is off throughout this
    // test, so the controller maps nothing at either value.
    SetConfig(kControllerSlot, bar.offset, bar.programmed);
    EXPECT_EQ(Config(kControllerSlot, bar.offset), bar.programmed) << bar.offset;
  }

  BYTE buffer[16];
  std::memset(buffer, 0xCC, sizeof buffer);
  // The result is the number of bytes stored. An empty slot yields just the two-byte vendor ID,
  // and nothing if the buffer is too short to hold it. A read starting at 0xFC is cut to the four
  // bytes left in the 256-byte space.
  struct Miss {
    const char* what;
    BUS_DATA_TYPE type;
    ULONG bus;
    ULONG slot;
    ULONG offset;
    ULONG length;
    ULONG result;
  } misses[] = {
      {"empty slot", PCIConfiguration, 0, Slot(7), 0, 16, 2},
      {"absent FPGA", PCIConfiguration, 0, Slot(kFpgaSlot), 0, 16, 2},
      {"empty slot, one byte", PCIConfiguration, 0, Slot(7), 0, 1, 0},
      {"bus 1", PCIConfiguration, 1, Slot(kControllerSlot), 0, 16, 0},
      {"not PCI", Cmos, 0, Slot(kControllerSlot), 0, 16, 0},
      {"past the end", PCIConfiguration, 0, Slot(kControllerSlot), 0xFC, 16, 4},
      {"beyond the space", PCIConfiguration, 0, Slot(kControllerSlot), 0x100, 4, 0},
      {"nothing asked", PCIConfiguration, 0, Slot(kControllerSlot), 0, 0, 0},
  };
  for (const auto& m : misses) {
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(HalGetBusDataByOffset(m.type, m.bus, m.slot, buffer, m.offset, m.length), m.result) << m.what;
    // An empty slot answers with the invalid vendor ID; nothing else is written.
    BYTE first = m.result == 2 ? 0xFF : m.result == 4 ? 0x00 : 0xCC;
    EXPECT_EQ(buffer[0], first) << m.what;
    // Even the longest answer in the table is four bytes, so byte 4 has to keep its filler.
    EXPECT_EQ(buffer[4], 0xCC) << m.what;
  }
  EXPECT_EQ(HalGetBusDataByOffset(PCIConfiguration, 0, Slot(kControllerSlot), nullptr, 0, 4), 0u);
  DWORD value = 9;
  EXPECT_EQ(HalSetBusDataByOffset(PCIConfiguration, 0, Slot(7), &value, 0x3C, 1), 0u) << "nothing to write to";
}

// Uses no fixture because it only overlays bytes on the structures. Multi-byte fields are
// little-endian: 0x72, 0x11 at the start is vendor 0x1172.
TEST(PciLayoutTest, TheCommonHeaderFromBytes) {
  // A type-0 header built by hand.
  const BYTE bytes[0x40] = {
      0x72, 0x11, 0x04, 0x00, 0x06, 0x00, 0x10, 0x02, 0x03, 0x01, 0x80, 0x11, 0x08, 0x20, 0x80, 0x00,
      0x00, 0x00, 0x00, 0xE8, 0x01, 0xD0, 0x00, 0x00, 0x08, 0x00, 0x10, 0xE0, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x12, 0x78, 0x56,
      0x00, 0x00, 0xFE, 0xFF, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x02, 0x10,
  };
  PCI_COMMON_CONFIG config{};
  std::memcpy(&config, bytes, sizeof bytes);
  EXPECT_EQ(config.VendorID, 0x1172);
  EXPECT_EQ(config.DeviceID, 0x0004);
  EXPECT_EQ(config.Command, 0x0006);
  EXPECT_EQ(config.Status, 0x0210);
  EXPECT_EQ(config.RevisionID, 0x03);
  EXPECT_EQ(config.ProgIf, 0x01);
  EXPECT_EQ(config.SubClass, 0x80);
  EXPECT_EQ(config.BaseClass, 0x11);
  EXPECT_EQ(config.CacheLineSize, 0x08);
  EXPECT_EQ(config.LatencyTimer, 0x20);
  EXPECT_EQ(config.HeaderType, PCI_MULTIFUNCTION);
  EXPECT_EQ(config.u.type0.BaseAddresses[0], 0xE8000000u);
  EXPECT_EQ(config.u.type0.BaseAddresses[1], 0x0000D001u);
  EXPECT_EQ(config.u.type0.BaseAddresses[2], 0xE0100008u);
  EXPECT_EQ(config.u.type0.SubVendorID, 0x1234);
  EXPECT_EQ(config.u.type0.SubSystemID, 0x5678);
  EXPECT_EQ(config.u.type0.ROMBaseAddress, 0xFFFE0000u);
  EXPECT_EQ(config.u.type0.CapabilitiesPtr, 0x40);
  EXPECT_EQ(config.u.type0.InterruptLine, 0x0B);
  EXPECT_EQ(config.u.type0.InterruptPin, 0x01);
  EXPECT_EQ(config.u.type0.MinimumGrant, 0x02);
  EXPECT_EQ(config.u.type0.MaximumLatency, 0x10);
  EXPECT_EQ(PCI_COMMON_HDR_LENGTH, 0x40u);

  PCI_SLOT_NUMBER slot;
  // 0xA3 is 101 00011 in binary: function 5 above device 3.
  slot.u.AsULONG = 0x000000A3;
  EXPECT_EQ(slot.u.bits.DeviceNumber, 3u);
  EXPECT_EQ(slot.u.bits.FunctionNumber, 5u);
}

TEST_F(HalTest, RegistersThroughAPhysicalWindow) {
  std::shared_ptr<platform::PhysicalWindow> regs = Registers();
  ASSERT_NE(regs, nullptr);
  EXPECT_EQ(regs->Pointer(), nullptr) << "registers are never plain memory";
  EXPECT_EQ(regs->Read32(kId), 0xC0DE0001u);
  EXPECT_EQ(regs->Read16(kId), 0x0001);
  EXPECT_EQ(regs->Read8(kId + 3), 0xC0);
  EXPECT_EQ(regs->Read32(kStatus), 0x3u);
  regs->Write32(kStatus, 0x1);
  EXPECT_EQ(regs->Read32(kStatus), 0x2u) << "the model saw the write and cleared the bit";

  // Four bytes from 0xFFE would end at 0x1002, past the 0x1000-byte window. The whole access is
  // refused, not just the part outside.
  EXPECT_EQ(regs->Read32(0xFFE), 0xFFFFFFFFu) << "would leave the window";
  EXPECT_EQ(regs->Read8(0x1000), 0xFF);
  // Offset plus width wraps to 2 in 32-bit arithmetic, so a bounds check that simply adds them
  // would let this through.
  EXPECT_EQ(regs->Read32(0xFFFFFFFE), 0xFFFFFFFFu);
  regs->Write32(0xFFFFFFFE, 0);
  EXPECT_EQ(regs->Read32(kStatus), 0x2u);

  // Mapping an address where nothing lives still succeeds. Reads give all ones at each width and
  // writes vanish, as on a bus with no responder.
  std::shared_ptr<platform::PhysicalWindow> nothing = platform::MapPhysicalWindow(0x50000000, 0x100);
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->Read8(0), 0xFF);
  EXPECT_EQ(nothing->Read16(0), 0xFFFF);
  EXPECT_EQ(nothing->Read32(0), 0xFFFFFFFFu);
  nothing->Write32(0, 0);

  // The window object outlives the device's mapping: the model unmaps its registers, and the same
  // window now reads all ones.
  SetConfig(kControllerSlot, 0x04, 0);
  EXPECT_EQ(regs->Read32(kId), 0xFFFFFFFFu) << "decoding switched off";

  // An empty range, and two that run past the end of the 32-bit address space.
  struct Bad {
    DWORD address;
    DWORD size;
  } bad[] = {{0x1000, 0}, {0xFFFFF000, 0x2000}, {0xFFFFFFFF, 2}};
  for (const auto& b : bad) {
    SetLastError(0);
    EXPECT_EQ(platform::MapPhysicalWindow(b.address, b.size), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // 0xFFFFF000 plus 0x1000 is exactly 2^32, so the sum overflows 32 bits although the range is
  // valid.
  EXPECT_NE(platform::MapPhysicalWindow(0xFFFFF000, 0x1000), nullptr) << "up to the last byte";
  // Only the current-board setting is cleared; the fixture still holds the board, and TearDown can
  // repeat the call.
  platform::SetCurrentBoard(nullptr);
  EXPECT_EQ(platform::MapPhysicalWindow(kBar0, 0x100), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  EXPECT_EQ(READ_PORT_UCHAR(Port<UCHAR>(kFifoPort)), 0xFF) << "no board, nothing answers";
}

// The controller has one index register shared by all callers. If another thread changed it
// between the index write and the data access, the value would land in or come from the wrong
// register, so the lock must cover both steps.
TEST_F(HalTest, IndexAndDataPairsUnderTheBusLock) {
  std::shared_ptr<platform::PhysicalWindow> regs = Registers();
  ASSERT_NE(regs, nullptr);
  std::atomic<int> mismatches{0};
  auto worker = [&](DWORD index) {
    for (DWORD round = 0; round < 500; ++round) {
      // Holds the thread and the round, such as 0x10005 for index 1 in round 5, so a value from
      // the other thread or an earlier round counts as a mismatch.
      DWORD value = index << 16 | round;
      {
        platform::BusLock bus;
        regs->Write32(kIndex, index);
        regs->Write32(kData, value);
      }
      // The lock was released after the write, and the other thread may have moved the index
      // since. The index is therefore selected again before reading.
      platform::BusLock bus;
      platform::BusLock again;  // the lock is recursive
      regs->Write32(kIndex, index);
      if (regs->Read32(kData) != value) ++mismatches;
    }
  };
  std::thread a(worker, 1), b(worker, 2);
  a.join();
  b.join();
  EXPECT_EQ(mismatches, 0);
}

TEST_F(HalTest, RamLikeMemoryAsPlainPointers) {
  std::shared_ptr<platform::PhysicalWindow> window = platform::MapPhysicalWindow(kDspMemory, kDspSize);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->Pointer(), nullptr);

  // Reserves addresses only; VirtualCopy then puts the board's memory behind them.
  auto* dsp = static_cast<BYTE*>(VirtualAlloc(nullptr, kDspSize, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(dsp, nullptr);
  // With PAGE_PHYSICAL the source is the physical address divided by 256, so 0x30000000 is passed
  // as 0x300000.
  ASSERT_TRUE(VirtualCopy(dsp, reinterpret_cast<LPVOID>(uintptr_t{kDspMemory} >> 8), kDspSize,
                          PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL))
      << GetLastError();
  dsp[0x100] = 0x5A;
  EXPECT_EQ(board->ReadMemory(kDspMemory + 0x100, 1), 0x5Au) << "the board sees the driver's write";
  EXPECT_EQ(window->Read8(0x100), 0x5A);
  // Little-endian storage puts 0xD4 at offset 0x234 and 0xA1 at 0x237, which is io[3] in the
  // mapping made below.
  board->WriteMemory(kDspMemory + 0x234, 4, 0xA1B2C3D4);
  EXPECT_EQ(dsp[0x234], 0xD4);

  PHYSICAL_ADDRESS physical{};
  physical.QuadPart = kDspMemory + 0x234;
  auto* io = static_cast<BYTE*>(MmMapIoSpace(physical, 16, FALSE));
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io[3], 0xA1);
  // The mapping starts at 0x234, so io[4] is offset 0x238 through the other two views. All three
  // must share the same bytes rather than hold copies.
  io[4] = 0x77;
  EXPECT_EQ(dsp[0x238], 0x77);
  EXPECT_EQ(window->Pointer()[0x238], 0x77);
  MmUnmapIoSpace(io, 16);

  // Registers, nothing, odd addresses and foreign destinations are refused.
  std::shared_ptr<platform::PhysicalWindow> regs = Registers();
  auto* spare = static_cast<BYTE*>(VirtualAlloc(nullptr, 0x2000, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(spare, nullptr);
  BYTE local[0x3000];
  // A page-aligned address inside a local array, so that the missing reservation is the only
  // reason for refusal. Rounding up skips at most 0xFFF bytes and leaves well over a page of the
  // 0x3000.
  BYTE* aligned = reinterpret_cast<BYTE*>((reinterpret_cast<uintptr_t>(local) + 0xFFF) & ~uintptr_t{0xFFF});
  // Each case breaks one condition of the successful call above. The offset 0x100 in "not on a
  // page" survives the shift by 8, so VirtualCopy can still see that it is misaligned.
  struct Case {
    const char* what;
    LPVOID destination;
    uint64_t physical;
    DWORD size;
    DWORD protect;
  } cases[] = {
      {"registers", spare, kBar0, 0x1000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"nothing there", spare, 0x50000000, 0x1000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"past the end of the memory", spare, kDspMemory + kDspSize - 0x1000, 0x2000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"not on a page", spare, kDspMemory + 0x100, 0x1000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"a virtual source", spare, kDspMemory, 0x1000, PAGE_READWRITE},
      {"no reservation", aligned, kDspMemory, 0x1000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"beyond the reservation", spare, kDspMemory, 0x3000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"destination not on a page", spare + 8, kDspMemory, 0x1000, PAGE_READWRITE | PAGE_PHYSICAL},
      {"no size", spare, kDspMemory, 0, PAGE_READWRITE | PAGE_PHYSICAL},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(VirtualCopy(c.destination, reinterpret_cast<LPVOID>(c.physical >> 8), c.size, c.protect)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
  // Registers, an empty address, and a range that starts four bytes before the end of the memory
  // but asks for eight.
  for (uint64_t address : {uint64_t{kBar0}, uint64_t{0x50000000}, uint64_t{kDspMemory + kDspSize - 4}}) {
    physical.QuadPart = static_cast<LONGLONG>(address);
    SetLastError(0);
    EXPECT_EQ(MmMapIoSpace(physical, 8, FALSE), nullptr) << std::hex << address;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(regs->Read32(kStatus), 0x3u) << "refusals touch no register";

  EXPECT_TRUE(VirtualFree(spare, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(dsp, 0, MEM_RELEASE));
  // The pointer is only passed as a value here; the first release already ended the reservation.
  EXPECT_FALSE(VirtualFree(dsp, 0, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(board->ReadMemory(kDspMemory + 0x100, 1), 0x5Au) << "the memory stays with the board";
}

TEST_F(HalTest, VirtualAllocOfPlainMemory) {
  // Committing without an address reserves and commits in one call, and the memory starts zeroed
  // up to its last byte.
  auto* block = static_cast<BYTE*>(VirtualAlloc(nullptr, 5000, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[4999], 0);
  block[4999] = 1;

  auto* reserved = static_cast<BYTE*>(VirtualAlloc(nullptr, 0x4000, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(reserved, nullptr);
  // The start is rounded down to a page: 0x1800 falls in the page at 0x1000, and that is the
  // address returned. The whole page is committed, which is why 0x1FFF can be written.
  EXPECT_EQ(VirtualAlloc(reserved + 0x1800, 0x100, MEM_COMMIT, PAGE_READWRITE), reserved + 0x1000);
  reserved[0x1FFF] = 2;
  EXPECT_TRUE(VirtualFree(reserved + 0x1000, 0x1000, MEM_DECOMMIT));
  EXPECT_EQ(VirtualAlloc(reserved + 0x1000, 0x1000, MEM_COMMIT, PAGE_READWRITE), reserved + 0x1000);
  EXPECT_EQ(reserved[0x1FFF], 0) << "decommitted pages come back zeroed";

  BYTE local[0x2000];
  LPVOID unreserved = reinterpret_cast<LPVOID>((reinterpret_cast<uintptr_t>(local) + 0xFFF) & ~uintptr_t{0xFFF});
  // Each row expects a specific error: malformed arguments, a size that cannot be provided,
  // committing memory that was never reserved, and reserving a range that is already reserved.
  struct Bad {
    LPVOID address;
    DWORD size;
    DWORD type;
    DWORD protect;
    DWORD error;
  } bad[] = {
      {nullptr, 0, MEM_COMMIT, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
      {nullptr, 0x1000, 0, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
      {nullptr, 0x1000, MEM_COMMIT | 0x80000, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
      {nullptr, 0x1000, MEM_COMMIT, 0x08, ERROR_INVALID_PARAMETER},
      {nullptr, 0x80000000, MEM_RESERVE, PAGE_NOACCESS, ERROR_NOT_ENOUGH_MEMORY},
      {unreserved, 0x1000, MEM_COMMIT, PAGE_READWRITE, ERROR_INVALID_ADDRESS},
      {reserved, 0x1000, MEM_RESERVE, PAGE_NOACCESS, ERROR_INVALID_ADDRESS},
  };
  for (const auto& b : bad) {
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(b.address, b.size, b.type, b.protect), nullptr) << b.size;
    EXPECT_EQ(GetLastError(), b.error) << b.size;
  }
  EXPECT_FALSE(VirtualFree(reserved + 0x1000, 0, MEM_RELEASE)) << "only the whole reservation";
  // A release takes the base address with size 0; giving the real size is refused too.
  EXPECT_FALSE(VirtualFree(reserved, 0x1000, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(reserved, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST_F(HalTest, AnInterruptWakesTheWaitingThreadAndLatchesWhileInService) {
  std::shared_ptr<platform::PhysicalWindow> regs = Registers();
  ASSERT_NE(regs, nullptr);
  // Offset 0x3C is the interrupt line register. The model raises whatever line is stored there,
  // and the matching SYSINTR value is SYSINTR_FIRMWARE plus that line.
  SetConfig(kControllerSlot, 0x3C, 9);  // line 9
  const DWORD sysintr = SYSINTR_FIRMWARE + 9;
  // An auto-reset event: a successful wait consumes the signal, so later waits with a zero timeout
  // show whether another one arrived.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(InterruptInitialize(sysintr, event, nullptr, 0));

  {
    platform::ManualClock clock;  // the wait below has no deadline that could pass
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter([&] { result = WaitForSingleObject(event, 30000); });
    // Waits until the thread is really blocked. Without this the doorbell could ring first, and
    // the test would show only that a signal set earlier is found.
    ASSERT_TRUE(clock.WaitForSleepers(1));
    regs->Write32(kDoorbell, 1);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
  }

  // Until InterruptDone, raises are latched: one more signal, not lost and not doubled.
  regs->Write32(kDoorbell, 1);
  regs->Write32(kDoorbell, 1);
  // The first interrupt has not been acknowledged yet, so the line is still in service and these
  // two raises must not signal the event.
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  InterruptDone(sysintr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "the latched raise";
  InterruptDone(sysintr);
  // The two latched raises were merged into one signal, so the second InterruptDone finds nothing
  // left to deliver.
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  regs->Write32(kDoorbell, 1);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "unmasked again";

  // The binding holds its own reference to the event.
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(nullptr, event, nullptr, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  CloseHandle(event);
  // Ends the service begun by the last raise; otherwise the next one would be latched instead of
  // signalled.
  InterruptDone(sysintr);
  regs->Write32(kDoorbell, 1);
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);

  SetLastError(0);
  // A line takes one binding at a time, and this one is still bound although the handle used for
  // it was closed.
  EXPECT_FALSE(InterruptInitialize(sysintr, copy, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  InterruptDisable(sysintr);
  InterruptDone(sysintr);
  regs->Write32(kDoorbell, 1);
  EXPECT_EQ(WaitForSingleObject(copy, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "disabled: dropped";

  // The SYSINTR values lie outside the valid range or name no interrupt. In the last two rows the
  // line is free again after InterruptDisable, so the handle is what fails: null, or already
  // closed.
  const struct {
    DWORD sysintr;
    HANDLE event;
    DWORD error;
  } bad[] = {{SYSINTR_FIRMWARE - 1, copy, ERROR_INVALID_PARAMETER},
             {SYSINTR_MAXIMUM, copy, ERROR_INVALID_PARAMETER},
             {SYSINTR_UNDEFINED, copy, ERROR_INVALID_PARAMETER},
             {sysintr, nullptr, ERROR_INVALID_HANDLE},
             {sysintr, event, ERROR_INVALID_HANDLE}};
  for (const auto& b : bad) {
    SetLastError(0);
    EXPECT_FALSE(InterruptInitialize(b.sysintr, b.event, nullptr, 0)) << b.sysintr;
    EXPECT_EQ(GetLastError(), b.error) << b.sysintr;
  }
  // The highest valid SYSINTR value corresponds to the highest line on the board, which checks
  // both upper limits together.
  ASSERT_TRUE(InterruptInitialize(SYSINTR_MAXIMUM - 1, copy, nullptr, 0)) << "the last line";
  board->RaiseInterrupt(sim::kInterruptLines - 1);
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
  InterruptDisable(SYSINTR_MAXIMUM - 1);
  CloseHandle(copy);
}

TEST_F(HalTest, ADmaBufferWrittenByTheDevice) {
  std::shared_ptr<platform::PhysicalWindow> regs = Registers();
  ASSERT_NE(regs, nullptr);
  // The first field holds the structure's size, and an adapter with another size is refused
  // further down.
  DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
  PHYSICAL_ADDRESS physical{};
  auto* buffer = static_cast<BYTE*>(HalAllocateCommonBuffer(&adapter, 0x2000, &physical, FALSE));
  ASSERT_NE(buffer, nullptr) << GetLastError();
  EXPECT_GE(physical.QuadPart, LONGLONG{sim::kDmaBase});
  EXPECT_LT(physical.QuadPart, LONGLONG{sim::kDmaLimit});
  EXPECT_EQ(physical.QuadPart % 4096, 0);
  EXPECT_EQ(buffer[0x100], 0);

  // The address has to be in place before kDmaGo, because writing that register performs the
  // transfer at once.
  regs->Write32(kDmaAddress, physical.LowPart + 0x100);
  regs->Write32(kDmaGo, 64);
  // The pattern begins 1, 4, 7 and ends with 190 at i = 63, so no expected byte is zero and an
  // untouched byte cannot pass.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(buffer[0x100 + i], static_cast<BYTE>(i * 3 + 1)) << i;
  EXPECT_EQ(buffer[0xFF], 0) << "nothing before";
  EXPECT_EQ(buffer[0x140], 0) << "nothing after";
  EXPECT_EQ(regs->Read32(kStatus) & 0x4, 0x4u);

  // The same memory by its physical address.
  auto* alias = static_cast<BYTE*>(MmMapIoSpace(physical, 0x2000, FALSE));
  ASSERT_NE(alias, nullptr);
  // Second byte of the pattern: 1 * 3 + 1.
  EXPECT_EQ(alias[0x101], 4);
  MmUnmapIoSpace(alias, 0x2000);

  DMA_ADAPTER_OBJECT wrongSize{4, PCIBus, 0};
  PHYSICAL_ADDRESS other{};
  const struct {
    const char* what;
    PDMA_ADAPTER_OBJECT adapter;
    ULONG length;
    PPHYSICAL_ADDRESS address;
  } bad[] = {{"no adapter", nullptr, 0x1000, &other},
             {"adapter of another size", &wrongSize, 0x1000, &other},
             {"no length", &adapter, 0, &other},
             {"no address to fill", &adapter, 0x1000, nullptr}};
  for (const auto& b : bad) {
    SetLastError(0);
    EXPECT_EQ(HalAllocateCommonBuffer(b.adapter, b.length, b.address, FALSE), nullptr) << b.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << b.what;
  }
  SetLastError(0);
  // A well-formed request that is one byte over the limit reports lack of memory rather than a bad
  // parameter.
  EXPECT_EQ(HalAllocateCommonBuffer(&adapter, sim::kMaxDmaBuffer + 1, &other, FALSE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

  PHYSICAL_ADDRESS wrong = physical;
  wrong.QuadPart += 0x1000;
  // Address and pointer do not match, so nothing may be freed; the first pattern byte, 1, is still
  // on the bus afterwards.
  HalFreeCommonBuffer(&adapter, 0x2000, wrong, buffer, FALSE);  // does not belong together
  EXPECT_EQ(board->ReadMemory(physical.LowPart + 0x100, 1), 1u);
  HalFreeCommonBuffer(&adapter, 0x2000, physical, buffer, FALSE);
  EXPECT_EQ(board->ReadMemory(physical.LowPart + 0x100, 1), 0xFFu) << "off the bus";
}

TEST_F(HalTest, PortsAndTheirBufferForms) {
  BYTE bytes[5] = {};
  // The buffer forms repeat the access on one port instead of stepping through ports, so five
  // reads drain five FIFO values.
  READ_PORT_BUFFER_UCHAR(Port<UCHAR>(kFifoPort), bytes, 5);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 5), (std::vector<BYTE>{1, 2, 3, 4, 5}));
  USHORT words[3] = {0x1111, 0x2222, 0x3333};
  // All three writes reach the model in order, and the last one remains as the value read back.
  WRITE_PORT_BUFFER_USHORT(Port<USHORT>(kWordPort), words, 3);
  EXPECT_EQ(g_platform->words, (std::vector<uint32_t>{0x1111, 0x2222, 0x3333}));
  EXPECT_EQ(READ_PORT_USHORT(Port<USHORT>(kWordPort)), 0x3333);
  ULONG longs[2] = {};
  READ_PORT_BUFFER_ULONG(Port<ULONG>(0x200), longs, 2);
  EXPECT_EQ(longs[1], 0xFFFFFFFFu);

  // Ports with nothing mapped read all ones at their width. 0x10300 would become the FIFO's 0x300
  // if cut to 16 bits, and a two-byte read at 0xFFFF runs past the last port.
  struct Case {
    uintptr_t port;
    unsigned width;
    DWORD expected;
  } cases[] = {{0x200, 1, 0xFF},   {0x200, 2, 0xFFFF}, {0x200, 4, 0xFFFFFFFF},
               {0x10300, 1, 0xFF},  // no wrap onto the FIFO
               {0xFFFF, 2, 0xFFFF}, {~uintptr_t{0}, 4, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    DWORD value = c.width == 1 ? READ_PORT_UCHAR(Port<UCHAR>(c.port))
                  : c.width == 2 ? READ_PORT_USHORT(Port<USHORT>(c.port))
                                 : READ_PORT_ULONG(Port<ULONG>(c.port));
    EXPECT_EQ(value, c.expected) << std::hex << c.port;
    // Writes to the same ports must also disappear without any effect.
    WRITE_PORT_ULONG(Port<ULONG>(c.port), 0);
  }
  // Five values were read at the start, so 6 comes next; if the read at 0x10300 had reached the
  // FIFO, this would be 7.
  EXPECT_EQ(READ_PORT_UCHAR(Port<UCHAR>(kFifoPort)), 6) << "only the FIFO's own reads moved it";
}
