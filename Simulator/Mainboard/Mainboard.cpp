/*
 * Assembles the main board: the constructor places PCI functions, I/O ports and memory windows on
 * the LocalBoard, and their handlers pass each access to the model that owns it. The Build methods
 * run under the bus lock in an order that matters, since later parts take references to earlier
 * ones. The remaining methods are the control side: they take the same lock and read or change the
 * shared pin state in m_pins, the FPGA models or the EEPROMs. On board 2001 a thread also waits
 * for the second FPGA's watchdog to run out and then asks for a restart.
 */
#include "Simulator/Mainboard/Mainboard.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Simulator/Bus/BoardControls.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/PersistentFile.h"
#include "Simulator/Mainboard/FlashDiskState.h"
#include "Simulator/Mainboard/IdentificationImages.h"
#include "Simulator/Mainboard/RtcExtendedRam.h"

namespace sim {
namespace {

// PCI identities. The vendor is the board maker's own number; the software compares only the
// device identifiers.
constexpr uint16_t kVendor = 0x1D2A;
constexpr uint32_t kOtherClass = 0x118000;  // data acquisition controller

// Fixed places that the board's firmware gives its devices.
constexpr uint32_t kGpioBase = 0x6400;
constexpr uint32_t kSuperIoWindow = 0x6480;
constexpr uint32_t kGxBase = 0x40000000;  // GX_BASE 1
constexpr uint32_t kFrameBuffer = kGxBase + 0x800000;
constexpr uint32_t kVideoProcessor = 0x40020000;
constexpr uint32_t kVideoInputPort = 0x40021000;
constexpr uint32_t kDspBridgeRegisters = 0xD0000000;
constexpr uint32_t kDspBridgeIo = 0x6500;
constexpr uint32_t kDspBridgeLocal0 = 0xD0400000;
// The two local windows are 4 MB each and lie end to end: 0xD0400000 plus 4 MB is 0xD0800000.
constexpr uint32_t kDspBridgeLocal1 = 0xD0800000;

// The windows that the system places the FPGAs at.
constexpr uint32_t kPlatformFpgaWindows[] = {0xD0D00000, 0xD0E00000};
// In these tables entry i is the address of window i, so their length must match the windows
// declared in BuildFpgas.
constexpr uint32_t kSecondFpgaWindows[] = {0xD2100000, 0xD2200000};
// Window 1 is 16 MB and reaches exactly to window 2 at 0xD2000000. That one is 1 MB and ends at
// 0xD2100000, where kSecondFpgaWindows begins, so none of these can grow without moving its
// neighbour.
constexpr uint32_t kModuleInterfaceWindows[] = {0xD0F00000, 0xD1000000, 0xD2000000};

// The Super I/O's global register that stays powered over a restart (the update program keeps
// its continuation bit there).
constexpr uint8_t kStandbyRegister = 0x22;
// Super I/O logical devices.
constexpr unsigned kRtcDevice = 0;
constexpr unsigned kAccessBusDevice = 6;

// Adds one device-specific configuration register to a plain BarFunction; the others read 0 and
// ignore writes.
class CompanionFunction0 final : public BarFunction {
 public:
  CompanionFunction0(LocalBoard& board, const PciIdentity& identity) : BarFunction(board, identity) {}

 protected:
  uint32_t ReadDeviceSpecific(unsigned offset, unsigned width) override {
    return (offset == 0x44) ? m_restart : 0;
  }
  // Only a value with bit 0 set, written at exactly this offset, asks for the restart; the
  // register keeps nothing of what is written.
  void WriteDeviceSpecific(unsigned offset, unsigned width, uint32_t value) override {
    // Bit 0 of register 0x44 resets the whole platform.
    if (offset == 0x44 && (value & 1)) Board().RequestPower(PowerRequest::Restart);
  }

 private:
  uint32_t m_restart = 0;
};

// The 32-channel module carries an interface FPGA of its own (FPGA id 3, device 0x0302) where the
// other modules use the main board's design (FPGA id 2, device 0x0300).
bool Array32Interface(const BoardProfile& profile) { return profile.ModuleType() == "PhasedArray32"; }
// Both the serial configuration list in the constructor and the PCI identity in BuildFpgas use
// this, so the device that is configured and the one that appears on the bus agree.
uint16_t ModuleInterfaceDevice(const BoardProfile& profile) { return Array32Interface(profile) ? 0x0302 : 0x0300; }

// In PCI configuration space pin 0 means that the function uses no interrupt and 1 means INTA.
PciIdentity Identity(uint16_t device, uint32_t classCode, uint8_t pin) {
  PciIdentity id;
  id.vendorId = kVendor;
  id.deviceId = device;
  id.classCode = classCode;
  id.interruptPin = pin;
  return id;
}

// Makes the handlers for one of an FPGA's two windows: the register window, or with fifo set the
// window that reads the FIFO and ignores writes. Only aligned 32-bit accesses count; any other
// read gives all ones. The FPGA is held by reference and must outlive the handlers. The optional
// written callback runs after each register write that was accepted.
RegisterHandlers FpgaHandlers(LocalBoard& board, GeneralIoFpga& fpga, bool fifo,
                              std::function<void()> written = {}) {
  RegisterHandlers handlers;
  handlers.read = [&fpga, fifo](uint32_t offset, unsigned width) -> uint32_t {
    if (width != 4 || (offset & 3)) return AllOnes(width);
    return fifo ? fpga.ReadFifo(offset) : fpga.Read(offset);
  };
  handlers.write = [&fpga, fifo, written](uint32_t offset, unsigned width, uint32_t value) {
    if (width != 4 || (offset & 3) || fifo) return;
    fpga.Write(offset, value);
    if (written) written();
  };
  return handlers;
}

}  // namespace

// Settings are checked before anything is placed, so a bad profile throws with the board
// untouched. From there on the bus lock is held to the end, and no other thread that takes it can
// see a half-built board.
Mainboard::Mainboard(LocalBoard& board) : m_board(board) {
  const BoardProfile& profile = board.Profile();
  std::string id = profile.Get("mainboard.board", "2000");
  if (id != "2000" && id != "2001") throw std::runtime_error("mainboard.board must be 2000 or 2001");
  m_boardId = id == "2001" ? 2001 : 2000;
  std::string fpgas = profile.Get("mainboard.fpgas", "placed");
  if (fpgas != "placed" && fpgas != "present" && fpgas != "absent")
    throw std::runtime_error("mainboard.fpgas must be placed, present or absent");
  std::string outputsError;
  const std::optional<unsigned> outputs = FittedDigitalOutputs(profile, &outputsError);
  if (!outputs) throw std::runtime_error(outputsError);
  m_fittedOutputs = *outputs;

  std::lock_guard bus(board.Bus());
  std::vector<SlaveSerialLines::Fpga> serial = {{0, 8, 6, 0, 0}, {1, 14, 9, kPlatformFpgaSlot, 0x0301}};
  if (!profile.ModuleType().empty()) {
    bool array32 = Array32Interface(profile);
    serial.push_back({array32 ? 3u : 2u, 15, 10, kModuleInterfaceSlot, ModuleInterfaceDevice(profile)});
  }
  if (m_boardId == 2001) serial.push_back({4, 15, 38, kSecondIoFpgaSlot, 0x0303});
  // "placed" and "present" both pass true here; they differ only in whether BuildFpgas gives the
  // windows addresses. When the serial lines report a change for an FPGA, the callback makes
  // function 0 of its slot appear or vanish on the PCI bus.
  m_gpio = std::make_unique<SlaveSerialLines>(std::move(serial), fpgas != "absent",
                                              [this](unsigned slot, bool present) {
                                                m_board.Pci().SetPresent(slot, 0, present);
                                              });
  // BuildCompanion hands out m_gpio's handlers, so the serial lines must exist by now.
  BuildCompanion();
  BuildFpgas(fpgas);
  BuildSuperIo();
  BuildFlashDiskWindow();
  BuildEeproms();

  // The processor's configuration registers: GX_BASE (0xB8) 1 puts the processor's memory
  // at 0x40000000.
  m_gx1[0xB8] = 0x01;
  // An index and data pair: writing 0xB8 to port 0x22 and then reading port 0x23 gives the 0x01
  // set above. Both are cut to a byte, so the index stays within 0 to 255.
  board.Ports().Map(0x22, 2,
                    RegisterHandlers{[this](uint32_t offset, unsigned) -> uint32_t {
                                       return offset == 0 ? m_gx1Index : m_gx1[m_gx1Index];
                                     },
                                     [this](uint32_t offset, unsigned, uint32_t value) {
                                       if (offset == 0) {
                                         m_gx1Index = static_cast<uint8_t>(value);
                                       } else {
                                         m_gx1[m_gx1Index] = static_cast<uint8_t>(value);
                                       }
                                     }});
  // Keeps only the last byte written, which PostCode() gives to the control side.
  board.Ports().Map(0x80, 1,
                    RegisterHandlers{[this](uint32_t, unsigned) -> uint32_t { return m_postCode; },
                                     [this](uint32_t, unsigned, uint32_t value) {
                                       m_postCode = static_cast<uint8_t>(value);
                                     }});

  RegisterControls();
  m_keyboard = std::make_unique<KeyboardController>(board);
  // The SPI master works on the keyboard controller's memories by reference, so the controller has
  // to be made first.
  m_spi = std::make_unique<SpiMaster>(m_keyboard->Isp());
  m_codec = std::make_unique<AudioCodec>(board);

  // Only board 2001 has m_fpga11, and so only it has the watchdog thread. The event is auto-reset
  // and starts unsignalled: one wait uses up one signal, and a signal given before the wait is
  // kept. It must exist before the thread starts. The thread's first step takes the bus, so it
  // stays blocked until this constructor returns.
  if (m_fpga11) {
    m_watchdogWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_watchdogWake) throw std::runtime_error("no event for the watchdog");
    m_watchdog = std::thread([this] { WatchdogLoop(); });
  }
}

// The flag is set before the event, so the thread finds it when it wakes. The handle is closed
// only after the join, since the loop may still be waiting on it. Without a thread there is
// nothing to stop.
Mainboard::~Mainboard() {
  if (m_watchdog.joinable()) {
    m_stopping = true;
    SetEvent(m_watchdogWake);
    m_watchdog.join();
  }
  if (m_watchdogWake) CloseHandle(m_watchdogWake);
}

// The flash disk's IPL, read-only in the BIOS extension area where the boot firmware finds it.
void Mainboard::BuildFlashDiskWindow() {
  // Bytes are joined with the lowest address in the lowest bits: 0x55 followed by 0xAA reads as
  // 0xAA55 in a 16-bit access. Writes are accepted and dropped.
  m_board.Memory().MapRegisters(kFlashDiskIplPhysical, kFlashDiskIplSize,
                                {[](uint32_t offset, unsigned width) -> uint32_t {
                                   uint32_t value = 0;
                                   for (unsigned i = 0; i < width; ++i) {
                                     value |= uint32_t{FlashDiskIplByte(offset + i)} << (8 * i);
                                   }
                                   return value;
                                 },
                                 [](uint32_t, unsigned, uint32_t) {}});
}

// Each function first declares its windows, is then attached to the PCI bus and is finally placed
// at its fixed address. The models behind it are made in order of dependence: the bridge needs its
// PCI function, the DSP program needs the bridge, and the video capture and DMA callbacks reach
// both through this object.
void Mainboard::BuildCompanion() {
  auto function0 = std::make_shared<CompanionFunction0>(m_board, Identity(0x0500, 0x060100, 0));
  function0->DeclareWindow(0, 64, BarKind::Io, m_gpio->Handlers());
  auto function4 = std::make_shared<BarFunction>(m_board, Identity(0x0500, 0x030000, 0));
  auto function5 = std::make_shared<BarFunction>(m_board, Identity(0x0500, 0x068000, 0));
  // The first register of this window says where the Super I/O decodes: bits 26..25 = 3 is
  // 0x15C/0x15D.
  function5->DeclareWindow(0, 64, BarKind::Io,
                           RegisterHandlers{[](uint32_t offset, unsigned width) -> uint32_t {
                                              // 3 << 25 is 0x06000000. The other registers of the
                                              // window read 0.
                                              return offset == 0 ? (3u << 25) : 0;
                                            },
                                            {}});
  m_board.Pci().Attach(kCompanionSlot, 0, function0);
  m_board.Pci().Attach(kCompanionSlot, 4, function4);
  m_board.Pci().Attach(kCompanionSlot, 5, function5);
  function0->Place(0, kGpioBase);
  m_video = std::make_unique<VideoHardware>(m_board, *function4, kGxBase, kFrameBuffer, kVideoProcessor,
                                            kVideoInputPort);
  function5->Place(0, kSuperIoWindow);

  m_dspBridge = std::make_shared<BarFunction>(m_board, Identity(0x0400, 0x068000, 1));
  m_dspBridge->DeclareWindow(0, 256, BarKind::Memory);
  m_dspBridge->DeclareWindow(1, 256, BarKind::Io);
  m_dspBridge->DeclareWindow(2, 4u << 20, BarKind::Memory);
  m_dspBridge->DeclareWindow(3, 4u << 20, BarKind::Memory);
  m_board.Pci().Attach(kDspBridgeSlot, 0, m_dspBridge);
  m_dspBridge->Place(0, kDspBridgeRegisters);
  m_dspBridge->Place(1, kDspBridgeIo);
  m_dspBridge->Place(2, kDspBridgeLocal0);
  m_dspBridge->Place(3, kDspBridgeLocal1);
  m_bridge = std::make_unique<sim::DspBridge>(m_board, *m_dspBridge);
  m_dsp = std::make_unique<DspProgram>(m_board, *m_bridge);
  // The video input port captures what the DSP draws.
  m_video->SetCaptureSource([this](uint8_t* field, unsigned lines, unsigned lineBytes) {
    return m_dsp->CaptureField(field, lines, lineBytes);
  });
  // The DMA channel stages its data in the DSP's RAM (local addresses from 0x80000000).
  m_dma = std::make_unique<BridgeDma>(m_board, [this](uint32_t offset, uint32_t size) -> uint8_t* {
    // Returns null when there is no DSP RAM or when the range does not fit in it. The sum is made
    // in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and pass the
    // test.
    const auto& ram = m_bridge->DspRam();
    if (!ram || static_cast<uint64_t>(offset) + size > ram->Size()) return nullptr;
    return ram->Data() + offset;
  });
  m_bridge->SetDmaChannel(m_dma.get());
}

// The functions are attached in all three settings, even when not present, so that the serial
// lines or SetFpgaConfigured can bring them up later. "present" shows them without addresses,
// which leaves the placing to software; "placed" also sets the windows.
void Mainboard::BuildFpgas(const std::string& fpgas) {
  bool present = fpgas != "absent";
  bool placed = fpgas == "placed";
  // The clock callback looks m_fpga13 up when it is called, because the pointer is still empty
  // while the object is being made. Bit 20 of register 0x1C selects 50 MHz instead of 40 MHz.
  m_fpga13 = std::make_unique<GeneralIoFpga>(GeneralIoFpga::Kind::Device13, m_pins, [this] {
    return (m_fpga13->Register(0x1C) & (1u << 20)) ? 50000000u : 40000000u;
  });
  auto platformFpga = std::make_shared<BarFunction>(m_board, Identity(0x0301, kOtherClass, 1));
  // Registers 0x48/0x4C are the JTAG port and 0x50 the SPI master; the rest is general I/O.
  RegisterHandlers general = FpgaHandlers(m_board, *m_fpga13, false);
  // The JTAG and SPI offsets are picked out first and everything else goes to the general
  // handlers. An access to these offsets that is not 32 bits wide also falls through, and there
  // reads as all ones or is dropped.
  RegisterHandlers platformRegisters{
      [this, general](uint32_t offset, unsigned width) -> uint32_t {
        if (width == 4 && JtagPort::Owns(offset)) return m_jtag.Read(offset);
        // m_spi is created after this method has run, hence the test for null here and in the
        // write handler.
        if (width == 4 && offset == SpiMaster::kOffset) return m_spi ? m_spi->Read() : AllOnes(width);
        return general.read(offset, width);
      },
      [this, general](uint32_t offset, unsigned width, uint32_t value) {
        if (width == 4 && JtagPort::Owns(offset)) return m_jtag.Write(offset, value);
        if (width == 4 && offset == SpiMaster::kOffset) {
          if (m_spi) m_spi->Write(value);
          return;
        }
        general.write(offset, width, value);
      }};
  platformFpga->DeclareWindow(0, 4096, BarKind::Memory, platformRegisters);
  platformFpga->DeclareWindow(1, 4096, BarKind::Memory, FpgaHandlers(m_board, *m_fpga13, true));
  m_board.Pci().Attach(kPlatformFpgaSlot, 0, platformFpga, present);
  if (placed) {
    for (unsigned i = 0; i < 2; ++i) platformFpga->Place(i, kPlatformFpgaWindows[i]);
  }

  if (m_boardId == 2001) {
    // The second FPGA shares m_pins with the first, so both see the same inputs, and it takes its
    // clock from device 13: switching bit 20 there changes the rate of both.
    m_fpga11 = std::make_unique<GeneralIoFpga>(GeneralIoFpga::Kind::Device11, m_pins,
                                               [this] { return m_fpga13->ReferenceClockHz(); });
    auto second = std::make_shared<BarFunction>(m_board, Identity(0x0303, kOtherClass, 1));
    second->DeclareWindow(0, 4096, BarKind::Memory,
                          FpgaHandlers(m_board, *m_fpga11, false, [this] {
                            // Any register write may have armed, fed or disabled the watchdog, so
                            // the thread is woken to read the deadline again. The event does not
                            // exist until the constructor's last step.
                            if (m_watchdogWake) SetEvent(m_watchdogWake);
                          }));
    second->DeclareWindow(1, 4096, BarKind::Memory, FpgaHandlers(m_board, *m_fpga11, true));
    m_board.Pci().Attach(kSecondIoFpgaSlot, 0, second, present);
    if (placed) {
      for (unsigned i = 0; i < 2; ++i) second->Place(i, kSecondFpgaWindows[i]);
    }
  }

  PciIdentity module = Identity(ModuleInterfaceDevice(m_board.Profile()), kOtherClass, 1);
  // The low byte comes first: 'V' is 0x56 and 'Q' is 0x51, which gives 0x5156, and the subsystem
  // identifier is 0x0044.
  module.subsystemVendorId = 'V' | ('Q' << 8);
  module.subsystemId = 'D';
  m_moduleInterface = std::make_shared<BarFunction>(m_board, module);
  m_moduleInterface->DeclareWindow(0, 64u << 10, BarKind::Memory);
  m_moduleInterface->DeclareWindow(1, 16u << 20, BarKind::Memory);
  m_moduleInterface->DeclareWindow(2, 1u << 20, BarKind::Memory);
  // Without a module type in the profile the interface stays off the bus even when the FPGAs are
  // present.
  bool modulePresent = present && !m_board.Profile().ModuleType().empty();
  m_board.Pci().Attach(kModuleInterfaceSlot, 0, m_moduleInterface, modulePresent);
  if (placed && modulePresent) {
    for (unsigned i = 0; i < 3; ++i) m_moduleInterface->Place(i, kModuleInterfaceWindows[i]);
  }
}

// Returns false for a slot that holds none of the three FPGAs, and for the second I/O FPGA on a
// board 2000, where that slot was never attached.
bool Mainboard::SetFpgaConfigured(unsigned slot, bool configured) {
  if (slot != kSecondIoFpgaSlot && slot != kModuleInterfaceSlot && slot != kPlatformFpgaSlot)
    return false;
  if (slot == kSecondIoFpgaSlot && !m_fpga11) return false;
  return m_board.Pci().SetPresent(slot, 0, configured);
}

// Registers from 0x30 up belong to the logical device selected through index 0x07; the lower ones
// are global. In each device 0x30 is the active flag and 0x60/0x61 hold a base address, high byte
// first: here 0x0070 for the clock, with a second base 0x0072 in 0x62/0x63, and 0x0840 for the
// ACCESS.bus.
void Mainboard::BuildSuperIo() {
  auto& rtc = m_superIo[kRtcDevice];
  rtc[0x30] = 1;
  rtc[0x60] = 0x00;
  rtc[0x61] = 0x70;
  rtc[0x62] = 0x00;
  rtc[0x63] = 0x72;
  auto& bus = m_superIo[kAccessBusDevice];
  bus[0x30] = 1;
  bus[0x60] = 0x08;
  bus[0x61] = 0x40;
  RegisterHandlers configuration{
      [this](uint32_t offset, unsigned) -> uint32_t {
        if (offset == 0) return m_superIoIndex;
        if (m_superIoIndex == 0x07) return m_superIoDevice;
        if (m_superIoIndex == 0x20) return 0xE9;  // chip identifier
        if (m_superIoIndex == kStandbyRegister) return m_superIoStandby;
        // Only the low four bits pick the bank, which keeps the index within 16 devices: device
        // byte 0x16 reaches device 6. The full byte still reads back at index 0x07.
        return m_superIo[m_superIoDevice & 15][m_superIoIndex];
      },
      [this](uint32_t offset, unsigned, uint32_t value) {
        uint8_t byte = static_cast<uint8_t>(value);
        if (offset == 0) {
          m_superIoIndex = byte;
        } else if (m_superIoIndex == 0x07) {
          m_superIoDevice = byte;
        } else if (m_superIoIndex == kStandbyRegister) {
          m_superIoStandby = byte;
          // Saved at each write, so that the value is on disk however the simulator ends. The path
          // is set below, before the ports that lead here are mapped.
          ReplaceFile(m_superIoStandbyFile, &byte, 1);
        } else if (m_superIoIndex >= 0x30) {
          m_superIo[m_superIoDevice & 15][m_superIoIndex] = byte;
        }
      }};
  std::filesystem::path folder = m_board.StateFolder();
  m_superIoStandbyFile = (folder / "superio-standby.bin").string();
  const std::vector<uint8_t> standby = ReadWholeFile(m_superIoStandbyFile);
  // A file that is absent or not exactly one byte long counts as 0.
  m_superIoStandby = standby.size() == 1 ? standby[0] : 0;
  m_rtcExtended = std::make_unique<RtcExtendedRam>(m_board, (folder / "rtc-extended.bin").string());
  // Both port pairs share one set of handlers and so one index: an index written at 0x2E also
  // applies to a data access at 0x15D.
  m_board.Ports().Map(0x15C, 2, configuration);
  m_board.Ports().Map(0x2E, 2, configuration);
  // The ACCESS.bus answers at the base its logical device gives, while that device is active.
  auto decoded = [this] {
    const auto& d = m_superIo[kAccessBusDevice];
    // The ports do not move with the base registers. If software writes another base or clears the
    // active flag, accesses here read all ones and writes are dropped until the old values are
    // back.
    return d[0x30] != 0 && ((d[0x60] << 8) | d[0x61]) == AccessBusController::kBase;
  };
  m_board.Ports().Map(AccessBusController::kBase, 6,
                      RegisterHandlers{[this, decoded](uint32_t offset, unsigned width) -> uint32_t {
                                         if (width != 1 || !decoded()) return AllOnes(width);
                                         return m_accessBus.Read(offset);
                                       },
                                       [this, decoded](uint32_t offset, unsigned width, uint32_t value) {
                                         if (width == 1 && decoded())
                                           m_accessBus.Write(offset, static_cast<uint8_t>(value));
                                       }});
}

// A memory's own file takes precedence over the image built from the profile, so what software
// wrote earlier survives, and a changed profile has no effect on a memory whose file exists.
void Mainboard::BuildEeproms() {
  std::string error;
  std::optional<IdentificationImages> images = BuildIdentificationImages(m_board.Profile(), &error);
  if (!images) throw std::runtime_error(error);
  std::filesystem::path folder = m_board.StateFolder();
  struct Memory {
    uint8_t address;
    const std::optional<std::vector<uint8_t>>* image;
  };
  for (Memory memory : {Memory{0xA0, &images->module0}, Memory{0xA4, &images->module1},
                        Memory{0xAE, &images->platform}}) {
    std::string file = (folder / EepromFileName(memory.address)).string();
    std::vector<uint8_t> contents;
    std::ifstream in(file, std::ios::binary);
    if (in) {
      // What the memory held when the board was last on (or what the image build wrote).
      contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (*memory.image) {
      contents = **memory.image;
    } else {
      continue;  // no memory fitted there
    }
    // The file name is passed along with the contents, even when the contents came from the image
    // and no file exists yet.
    m_accessBus.Attach(memory.address, std::make_shared<SerialEeprom>(std::move(contents), file));
  }
}

// Sleeps until the watchdog's deadline or until a register write signals the event, then starts
// over with a fresh deadline. It does not matter which of the two ended the wait, since the state
// is read anew each time.
void Mainboard::WatchdogLoop() {
  while (!m_stopping) {
    uint64_t deadline;
    {
      std::lock_guard bus(m_board.Bus());
      deadline = m_fpga11->WatchdogDeadline();
    }
    // A deadline of 0 means that the watchdog is not running, so only the event can end the wait.
    DWORD wait = INFINITE;
    if (deadline) {
      uint64_t now = platform::KernelMilliseconds();
      if (now >= deadline) {
        {
          std::lock_guard bus(m_board.Bus());
          // The lock was released since the first reading, so software may have fed or stopped the
          // watchdog meanwhile. Without this second look the board could restart although the
          // watchdog was served in time.
          if (m_fpga11->WatchdogDeadline() == 0 || m_fpga11->WatchdogDeadline() > now) continue;
          // Disabled before the restart is requested, so that the next pass finds deadline 0 and
          // does not ask again.
          m_fpga11->DisableWatchdog();
        }
        // Called after the inner block has released the bus, so the request is not made with the
        // lock held.
        m_board.RequestPower(PowerRequest::Restart);
        continue;
      }
      // With the deadline at 15000 and the time at 12000 the wait is 3000 ms. A write that comes
      // between the reading and the wait is not lost, because the event stays set until a wait
      // takes it.
      wait = static_cast<DWORD>(deadline - now);
    }
    WaitForSingleObject(m_watchdogWake, wait);
  }
}

// The setters go through the public methods, so a control has the same effect as a direct call.
// The names are copied into the lambdas because they end with the loop.
void Mainboard::RegisterControls() {
  BoardControls& controls = m_board.Controls();
  for (unsigned input = 0; input < 4; ++input) {
    std::string name = "io.din" + std::to_string(input);
    controls.Register(
        name, "digital input " + std::to_string(input) + " of the general I/O (0 or 1)",
        [this, input, name](std::string_view value, std::string* error) {
          if (value != "0" && value != "1") {
            if (error) *error = name + " takes 0 or 1";
            return false;
          }
          SetDigitalInput(input, value == "1");
          return true;
        },
        [this, input] { return std::to_string(m_pins.digitalInputs[input] ? 1 : 0); });
  }
  controls.Register(
      "io.dout", "the general I/O's digital outputs as they show (bit n: DOUT n + 1); read-only",
      [](std::string_view, std::string* error) {
        if (error) *error = "io.dout is read-only";
        return false;
      },
      [this] { return std::to_string(DigitalOutputs()); });
  controls.Register(
      "io.fans", "the fans that run (bit n: fan n); read-only",
      [](std::string_view, std::string* error) {
        if (error) *error = "io.fans is read-only";
        return false;
      },
      [this] { return std::to_string((FanOn(0) ? 1u : 0u) | (FanOn(1) ? 2u : 0u)); });
  for (unsigned encoder = 0; encoder < 2; ++encoder) {
    std::string name = "io.encoder" + std::to_string(encoder);
    controls.Register(
        name,
        "encoder " + std::to_string(encoder) + ": moves it by the signed counts given; reads the counts moved so far",
        [this, encoder, name](std::string_view value, std::string* error) {
          int32_t counts = 0;
          auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), counts);
          if (status != std::errc() || end != value.data() + value.size()) {
            if (error) *error = name + " takes a signed count";
            return false;
          }
          MoveEncoder(encoder, counts);
          // Counted here and not in MoveEncoder, so the control reads back only its own moves: 100
          // followed by -30 reads 70.
          m_encoderMoved[encoder] += counts;
          return true;
        },
        [this, encoder] { return std::to_string(m_encoderMoved[encoder]); });
  }
}

// One physical encoder is wired to both FPGAs, so each of them gets the same movement.
void Mainboard::MoveEncoder(unsigned encoder, int32_t counts) {
  std::lock_guard bus(m_board.Bus());
  m_fpga13->MoveEncoder(encoder, counts);
  if (m_fpga11) m_fpga11->MoveEncoder(encoder, counts);
}

void Mainboard::TopTurn(unsigned encoder) {
  std::lock_guard bus(m_board.Bus());
  m_fpga13->TopTurn(encoder);
  if (m_fpga11) m_fpga11->TopTurn(encoder);
}

// Acts on the shared pins and so applies to both FPGAs; an encoder number above 1 is ignored.
void Mainboard::SetEncoderPolarity(unsigned encoder, bool inverted) {
  std::lock_guard bus(m_board.Bus());
  if (encoder < 2) m_pins.encoderInverted[encoder] = inverted;
}

// Interrupts only when the level changes: setting an input to the level it already has raises
// nothing, and neither does an input number above 3.
void Mainboard::SetDigitalInput(unsigned input, bool level) {
  bool edge = false;
  {
    std::lock_guard bus(m_board.Bus());
    // Both FPGAs see the same pins: each latches its own edges.
    bool before = input < 4 && m_pins.digitalInputs[input];
    edge = input < 4 && before != level;
    m_fpga13->SetDigitalInput(input, level);
    if (m_fpga11) {
      // The pins are shared, so the first FPGA's call has already stored the new level. Putting
      // the old one back lets the second FPGA see the same edge: for 0 to 1 it compares against 0
      // again. Without this it would find no change and latch nothing.
      if (input < 4) m_pins.digitalInputs[input] = before;
      m_fpga11->SetDigitalInput(input, level);
    }
  }
  // An edge of an input interrupts the processor on the line it shares with the probe
  // identification (SYSINTR 27).
  if (edge) m_board.RaiseInterrupt(kInputInterruptLine);
}

void Mainboard::SetGatedInput(unsigned input, bool level) {
  std::lock_guard bus(m_board.Bus());
  if (input < 2) m_pins.gatedInputs[input] = level;
}

void Mainboard::SetAcquisitionEnable(bool level) {
  std::lock_guard bus(m_board.Bus());
  m_pins.acquisitionEnable = level;
}

void Mainboard::SetDeadDevice(unsigned device, bool dead) {
  std::lock_guard bus(m_board.Bus());
  if (device < 2) m_pins.deadDevices[device] = dead;
}

// Combines the FPGA's outputs with the low four alarm lines, then masks off outputs that are not
// fitted. With FPGA outputs 0x01 and alarm value 0x12 the lines are 0x03; with one output fitted
// the result is 0x01.
uint8_t Mainboard::DigitalOutputs() {
  std::lock_guard bus(m_board.Bus());
  const uint8_t lines = static_cast<uint8_t>(PaceFpga().DigitalOutputs() | (m_alarmTtl & 0xF));
  return static_cast<uint8_t>(lines & ((1u << m_fittedOutputs) - 1));
}

// Only stores the values; they show in the next call of DigitalOutputs and LedTest.
void Mainboard::DriveAlarmOutputs(uint32_t leds, uint32_t ttl) {
  std::lock_guard bus(m_board.Bus());
  m_alarmLeds = leds;
  m_alarmTtl = ttl;
}

uint32_t Mainboard::AnalogCodes() {
  std::lock_guard bus(m_board.Bus());
  return m_fpga13->Register(0x40);
}

// The alarm LEDs are merged with register 0x40 of the second FPGA. Without that FPGA the result is
// 0 even while alarm LEDs are driven.
uint32_t Mainboard::LedTest() {
  std::lock_guard bus(m_board.Bus());
  return m_fpga11 ? m_fpga11->Register(0x40) | m_alarmLeds : 0;
}

// Fan 0 is bit 8 (0x100) and fan 1 is bit 9 (0x200) of register 0x5C. A board without the second
// FPGA reports both as off.
bool Mainboard::FanOn(unsigned fan) {
  std::lock_guard bus(m_board.Bus());
  return m_fpga11 && fan < 2 && (m_fpga11->Register(0x5C) & (1u << (8 + fan)));
}

bool Mainboard::WatchdogEnabled() {
  std::lock_guard bus(m_board.Bus());
  return m_fpga11 && m_fpga11->WatchdogEnabled();
}

// This and the pace, encoder, producer and FIFO readings below ask whichever FPGA PaceFpga()
// gives, so they all describe the same device.
uint64_t Mainboard::PaceCount() {
  std::lock_guard bus(m_board.Bus());
  return PaceFpga().PaceCount();
}

double Mainboard::PaceFrequencyHz() {
  std::lock_guard bus(m_board.Bus());
  return PaceFpga().PaceFrequencyHz();
}

// Always asks device 13, the source of the clock for both FPGAs.
uint32_t Mainboard::ReferenceClockHz() {
  std::lock_guard bus(m_board.Bus());
  return m_fpga13->ReferenceClockHz();
}

int32_t Mainboard::EncoderPosition(unsigned encoder) {
  std::lock_guard bus(m_board.Bus());
  return PaceFpga().EncoderPosition(encoder);
}

uint64_t Mainboard::TopTurns(unsigned encoder) {
  std::lock_guard bus(m_board.Bus());
  return PaceFpga().TopTurns(encoder);
}

uint8_t Mainboard::DataProducers() {
  std::lock_guard bus(m_board.Bus());
  return PaceFpga().DataProducers();
}

size_t Mainboard::EncoderFifoLevel() {
  std::lock_guard bus(m_board.Bus());
  return PaceFpga().FifoLevel();
}

// The lock covers the lookup only, not what the caller does with the pointer afterwards.
SerialEeprom* Mainboard::Eeprom(uint8_t address) {
  std::lock_guard bus(m_board.Bus());
  return m_accessBus.Device(address);
}

void Mainboard::HoldAccessBusSda(unsigned toggles) {
  std::lock_guard bus(m_board.Bus());
  m_accessBus.HoldSda(toggles);
}

uint8_t Mainboard::PostCode() {
  std::lock_guard bus(m_board.Bus());
  return m_postCode;
}

// The static object registers the factory under the name "Mainboard" during program start, before
// main runs.
static ModelRegistration g_registration("Mainboard", [](LocalBoard& board) {
  return std::make_unique<Mainboard>(board);
});

}  // namespace sim
