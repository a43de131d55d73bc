// The instrument's main board (model type "Mainboard"): PCI bus 0 with the companion chip
// (slot 18: function 0 with the GPIO base and the restart bit, 4 with graphics memory and the
// video processor and input port (VideoHardware.h), 5 with
// the I/O window that says where the Super I/O is), the general I/O FPGAs (slot 13, and slot 11
// on board 2001), the module interface FPGA (slot 12) and the module's DSP bridge (slot 15); the
// Super I/O (configuration at 0x15C/0x15D and 0x2E/0x2F) with its ACCESS.bus master and the three
// identification memories (0xA0, 0xA4, 0xAE), kept in the board folder of the system root, as is
// the clock's battery-backed extended bank (ports 0x72/0x73, RtcExtendedRam.h); the
// processor's configuration registers (0x22/0x23), the POST port 0x80, the keyboard
// microcontroller (KeyboardController.h) with its programming interface on the SPI master of the
// slot-13 FPGA (SpiMaster.h), the CPLD on that FPGA's JTAG port (JtagPort.h), the audio codec
// (AudioCodec.h) and the flash disk's IPL at 0xCA000 (FlashDiskState.h). The hardware watchdog
// of board 2001 restarts the board when it is enabled and not fed within its period.
//
// Profile settings beside those of IdentificationImages.h:
//   mainboard.fpgas = placed | present | absent    the FPGAs come up configured with their
//       windows at the fixed addresses (default), configured with no window placed, or not
//       configured (they appear on the bus through SetFpgaConfigured, or once programmed over
//       the slave-serial lines, SlaveSerialLines.h)
//
// The control side (tests, the device host's control channel) reaches the board's pins through
// the methods below; each takes the bus. The control channel has the general I/O inputs as
// controls: "io.din0".."io.din3" (0 or 1), "io.encoder0"/"io.encoder1" (signed counts to move)
// and "io.dout", which reads the digital outputs (those fitted, platform.digital-outputs). Each edge of a digital input raises line
// kInputInterruptLine.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Dsp/AcquisitionIo.h"
#include "Simulator/Dsp/BridgeDma.h"
#include "Simulator/Dsp/DspBridge.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Mainboard/AccessBusController.h"
#include "Simulator/Mainboard/AudioCodec.h"
#include "Simulator/Mainboard/GeneralIoFpga.h"
#include "Simulator/Mainboard/JtagPort.h"
#include "Simulator/Mainboard/KeyboardController.h"
#include "Simulator/Mainboard/SlaveSerialLines.h"
#include "Simulator/Mainboard/SpiMaster.h"
#include "Simulator/Mainboard/VideoHardware.h"
#include "Simulator/Modules/ModuleSlot.h"

namespace sim {

class LocalBoard;
class RtcExtendedRam;

// The interrupt line of the digital inputs' edges and the probe identification: SYSINTR 27.
constexpr unsigned kInputInterruptLine = 11;

// PCI slots of bus 0.
constexpr unsigned kSecondIoFpgaSlot = 11;
constexpr unsigned kModuleInterfaceSlot = 12;
constexpr unsigned kPlatformFpgaSlot = 13;
constexpr unsigned kDspBridgeSlot = 15;
constexpr unsigned kCompanionSlot = 18;
// The flash disk's IPL in physical memory.
constexpr uint32_t kFlashDiskIplPhysical = 0xCA000;
constexpr uint32_t kFlashDiskIplSize = 1024;

class Mainboard final : public DeviceModel, public ModuleSlot, public AcquisitionIo {
 public:
  explicit Mainboard(LocalBoard& board);
  ~Mainboard() override;

  unsigned BoardId() const { return m_boardId; }  // 2000 or 2001

  // The module interface FPGA (device 0x0300; 0x0302 for the 32-channel module): its three
  // windows answer through the handlers that the module's model gives them.
  BarFunction& ModuleInterface() override { return *m_moduleInterface; }
  BarFunction& DspBridge() { return *m_dspBridge; }
  // The bridge's model and the program running on the DSP behind it.
  sim::DspBridge& Bridge() { return *m_bridge; }
  DspProgram& Dsp() { return *m_dsp; }
  // The bridge's DMA channel (its registers 0x80..0xA8).
  BridgeDma& Dma() { return *m_dma; }
  // An FPGA appears on the bus once configured (slot 11, 12 or 13).
  bool SetFpgaConfigured(unsigned slot, bool configured);

  // Encoders: counts in the encoder's own direction; the polarity says whether they count down.
  void MoveEncoder(unsigned encoder, int32_t counts);
  void TopTurn(unsigned encoder);
  void SetEncoderPolarity(unsigned encoder, bool inverted);
  void SetDigitalInput(unsigned input, bool level);
  void SetGatedInput(unsigned input, bool level);
  void SetAcquisitionEnable(bool level);
  void SetDeadDevice(unsigned device, bool dead);

  // What the outputs show (from the FPGA that drives them on this board).
  uint8_t DigitalOutputs();
  uint32_t AnalogCodes();  // register 0x40 of the device-13 FPGA
  uint32_t LedTest();      // register 0x40 of the device-11 FPGA (board 2001)
  bool FanOn(unsigned fan);
  bool WatchdogEnabled();
  uint64_t PaceCount() override;
  double PaceFrequencyHz();
  uint32_t ReferenceClockHz();
  size_t EncoderFifoLevel();
  int32_t EncoderPosition(unsigned encoder) override;
  uint64_t TopTurns(unsigned encoder) override;
  uint8_t DataProducers() override;
  // What the DSP's alarm outputs drive (the masks of their hardware definitions): TTL outputs
  // show in DigitalOutputs, LEDs in LedTest.
  void DriveAlarmOutputs(uint32_t leds, uint32_t ttl) override;

  // Graphics memory, display controller, video processor and video input port.
  VideoHardware& Video() { return *m_video; }

  // The identification memories and the bus they are on.
  SerialEeprom* Eeprom(uint8_t address);
  // The general-purpose I/O lines and the FPGAs configured through them (taken with the bus).
  SlaveSerialLines& Gpio() { return *m_gpio; }
  void HoldAccessBusSda(unsigned toggles);
  uint8_t PostCode();

  // The keyboard microcontroller (keypad, batteries, temperatures, LEDs, power).
  KeyboardController& Keyboard() { return *m_keyboard; }
  // The slot-13 FPGA's JTAG port with the CPLD, and its SPI master to the keyboard controller.
  JtagPort& Jtag() { return m_jtag; }
  SpiMaster& Spi() { return *m_spi; }
  AudioCodec& Codec() { return *m_codec; }

 private:
  GeneralIoFpga& PaceFpga() { return m_fpga11 ? *m_fpga11 : *m_fpga13; }
  void BuildCompanion();
  void BuildFpgas(const std::string& fpgas);
  void BuildSuperIo();
  void BuildFlashDiskWindow();
  void BuildEeproms();
  void WatchdogLoop();
  // The controls of the general I/O inputs: io.din0..3 and io.encoder0..1.
  void RegisterControls();

  LocalBoard& m_board;
  unsigned m_boardId = 2000;
  GeneralIoPins m_pins;
  std::unique_ptr<SlaveSerialLines> m_gpio;
  std::unique_ptr<GeneralIoFpga> m_fpga13;
  std::unique_ptr<GeneralIoFpga> m_fpga11;
  std::shared_ptr<BarFunction> m_moduleInterface;
  std::shared_ptr<BarFunction> m_dspBridge;
  std::unique_ptr<sim::DspBridge> m_bridge;
  std::unique_ptr<DspProgram> m_dsp;
  uint32_t m_alarmLeds = 0;
  uint32_t m_alarmTtl = 0;
  // Outputs past the fitted ones have no line on the connector.
  unsigned m_fittedOutputs = 4;
  std::unique_ptr<BridgeDma> m_dma;
  AccessBusController m_accessBus;
  std::unique_ptr<RtcExtendedRam> m_rtcExtended;
  std::unique_ptr<VideoHardware> m_video;
  // Super I/O configuration: the selected logical device and each device's registers.
  uint8_t m_superIoIndex = 0;
  uint8_t m_superIoDevice = 0;
  uint8_t m_superIo[16][256] = {};
  // Global register 0x22, kept in the board's state across power cycles.
  uint8_t m_superIoStandby = 0;
  std::string m_superIoStandbyFile;
  uint8_t m_gx1Index = 0;
  uint8_t m_gx1[256] = {};
  uint8_t m_postCode = 0;
  int64_t m_encoderMoved[2] = {};  // through the controls
  std::unique_ptr<KeyboardController> m_keyboard;
  JtagPort m_jtag;
  std::unique_ptr<SpiMaster> m_spi;
  std::unique_ptr<AudioCodec> m_codec;

  // The watchdog waits on the kernel clock, woken when it is enabled, fed or the board goes.
  HANDLE m_watchdogWake = nullptr;
  std::atomic<bool> m_stopping{false};
  std::thread m_watchdog;
};

}  // namespace sim
