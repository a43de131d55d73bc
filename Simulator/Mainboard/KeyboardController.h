// The keyboard microcontroller of the main board: front keypad and power button, the two
// batteries and the external supply, the internal and piggy-back temperature sensors, the front
// LEDs and the display backlight. It also holds the board's power: asked to shut down or restart,
// it asks the board's host.
//
// Host interface: eight I/O ports at kKeyboardControllerPorts, 8-bit accesses.
//   +0 data     write: appends a parameter byte; read: the next reply byte (0xFF when none)
//   +1 command  write: runs the command with the parameters written since the last command and
//               replaces the reply; read: the status of the last command (KeyboardStatus)
//   +2 pending  read: bit 0 reply bytes left, bit 1 key events waiting, bit 2 notifications waiting
//   +3 key      read: takes the oldest key event: key number (KeypadLayout.h), bit 7 set for a
//               release; 0 when none
//   +4 event    read: takes the oldest notification (KeyboardEvent); 0 when none
// A key event or a notification raises interrupt line kKeyboardControllerLine.
//
// The commands are numbered as the driver's I/O controls: a command takes the driver's in-record
// as its parameters and answers its out-record as the reply (Platform/Devices/KeyboardIoControl.h).
// Registration of windows (3, 4) and the driver's own version (23, 25) are the driver's business.
//
// Profile settings:
//   keyboard.firmware = 2 | 1     firmware 1 predates the 20-byte battery record (command 32 is
//                                 refused) and reports no board information (command 33 answers 0)
//
// Controls (the control channel's names):
//   keyboard.key                  a key name presses and releases it; "name:down" and "name:up"
//   keyboard.wheel                turns the wheel by whole steps (-100..100, not 0)
//   keyboard.battery.a/.b         charge in percent (0..100), or "absent"
//   keyboard.battery.a.temperature, keyboard.battery.b.temperature   tenths of a kelvin
//   keyboard.external             1 when the external supply is plugged, 0 when not
//   keyboard.temperature0..3      internal sensors, tenths of a kelvin
//   keyboard.piggy0..3            piggy-back board sensors, tenths of a kelvin
//   keyboard.edition              1 while the keypad is in edit state
//   keyboard.leds, keyboard.brightness   read only: the LEDs that are on, the backlight level
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Mainboard/AvrIsp.h"

namespace sim {

class LocalBoard;

constexpr uint32_t kKeyboardControllerPorts = 0x6600;
constexpr unsigned kKeyboardControllerLine = 1;

enum class KeyboardStatus : uint8_t { Done = 0, UnknownCommand = 1, BadParameters = 2, Refused = 3 };

enum class KeyboardEvent : uint8_t {
  None = 0,
  PowerButton = 1,
  BatteryChanged = 2,
  HeatFailure = 3,
  BatteryHeatFailure = 4,
  BatteriesEmpty = 5,
};

class KeyboardController final : public DeviceModel {
 public:
  // Places the ports and registers the controls; throws for a bad profile setting.
  explicit KeyboardController(LocalBoard& board);
  ~KeyboardController() override;

  // A battery hotter than this is a heat failure of that battery (60 degrees Celsius).
  static constexpr uint16_t kBatteryTemperatureLimit = 3330;
  static constexpr size_t kMaxQueued = 64;

  // The control side; each takes the bus.
  bool PressKey(std::string_view name, bool down, std::string* error = nullptr);
  // Queues one wheel step event per step (KeypadLayout.h), up for positive steps.
  void TurnWheel(int steps);
  void SetBattery(unsigned battery, bool present, unsigned charge);
  void SetBatteryTemperature(unsigned battery, uint16_t tenthsOfAKelvin);
  void SetExternalSupply(bool plugged);
  void SetTemperature(unsigned sensor, uint32_t tenthsOfAKelvin);
  void SetPiggyTemperature(unsigned sensor, uint32_t tenthsOfAKelvin);
  // Its memories as the in-circuit programming interface reaches them (SpiMaster.h).
  AvrIsp& Isp() { return m_isp; }

 private:
  struct Battery {
    bool present = true;
    uint8_t charge = 100;
    uint16_t temperature = 2980;
  };

  uint8_t ReadPort(uint32_t offset);
  void WritePort(uint32_t offset, uint8_t value);
  // One command with its parameters; the reply replaces the one before.
  KeyboardStatus Execute(uint8_t command, const std::vector<uint8_t>& parameters, std::vector<uint8_t>& reply);
  void RegisterControls();
  void Queue(std::deque<uint8_t>& queue, uint8_t value);
  void Notify(KeyboardEvent event);
  // After any change of the batteries or temperatures: what the controller reports or does.
  void CheckPower(bool batteryChanged);
  uint32_t BatteryStatus() const;
  void FailAndMaybeSwitchOff(KeyboardEvent event);

  LocalBoard& m_board;
  unsigned m_firmware = 2;
  Battery m_batteries[2];
  bool m_external = true;
  uint32_t m_temperatures[4] = {3080, 3080, 3080, 3080};
  uint32_t m_piggy[4] = {3030, 3030, 3030, 3030};
  bool m_edition = false;
  uint32_t m_brightness = 100;
  uint8_t m_leds = 0;
  bool m_ignoreShutdownRequests = false;
  bool m_automaticShutdown = true;
  int16_t m_maximumTemperature = 3480;
  // Conditions already reported, so that each is reported once when it begins.
  bool m_overheated = false;
  bool m_batteryOverheated = false;
  bool m_empty = false;

  std::vector<uint8_t> m_parameters;
  std::deque<uint8_t> m_reply;
  KeyboardStatus m_status = KeyboardStatus::Done;
  std::deque<uint8_t> m_keys;
  std::deque<uint8_t> m_events;
  AvrIsp m_isp;
};

}  // namespace sim
