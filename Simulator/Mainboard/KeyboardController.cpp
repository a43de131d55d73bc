/*
 * Turns port accesses into device behaviour: parameter bytes gather in m_parameters, a command
 * byte makes WritePort run Execute over them, and the answer waits in m_reply until ReadPort
 * drains it. The setters, reached directly or through the controls set up by RegisterControls,
 * change batteries, supply and sensors, and most then call CheckPower, which compares the new
 * state with what was last reported. Keys and notifications both pass through Queue, which stores
 * one byte and raises the interrupt line. Power requests are handed on to the board; nothing here
 * switches anything off by itself.
 */
#include "Simulator/Mainboard/KeyboardController.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Devices/KeypadLayout.h"
#include "Simulator/Bus/BoardControls.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim {
namespace {

// Five offsets have a meaning; ReadPort answers 0xFF for 5 to 7 and WritePort drops what is
// written to them.
constexpr uint32_t kControllerPorts = 8;
constexpr uint32_t kSerialNumber = 200417;
constexpr uint16_t kCardRevision = 'C';
constexpr uint16_t kCardAmp = 2;
constexpr uint32_t kFamily = 0x2A;
constexpr uint32_t kHardware = 0x0100;
// The range SetMaximumTemperature takes: 0 to 200 degrees Celsius.
constexpr int16_t kLowestMaximum = 2730;
// Both bounds are tenths of a kelvin with 273 K taken as zero Celsius, so 4730 is 473.0 K or 200
// degrees. Execute accepts the bounds themselves. Since the lowest is positive, CheckPower can
// cast the stored limit to unsigned for its comparison.
constexpr int16_t kHighestMaximum = 4730;

// Copies the object's memory as it lies, so byte order and any padding of a record go into the
// reply too. An array is taken whole: m_temperatures, four 32-bit values, adds 16 bytes. A record
// type must therefore have exactly the layout that the driver expects.
template <typename T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// Reads sizeof(T) bytes without looking at the length of the input. Execute has already compared
// that length with the command's in-record size, so T must be the type that size was given for.
// The memcpy also avoids reading through a misaligned pointer.
template <typename T>
T Take(const std::vector<uint8_t>& in) {
  T value{};
  std::memcpy(&value, in.data(), sizeof value);
  return value;
}

// The whole text must be a number: "12x" stops at the x and fails, and so do an empty text, a
// minus sign and a number too large for 32 bits. A number outside low..high has already been
// stored in value when the result is false, so callers use value only after true.
bool ParseNumber(std::string_view text, uint32_t low, uint32_t high, uint32_t& value) {
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

}  // namespace

// The profile setting is checked first, so a bad one throws before any port is mapped. The
// handlers keep a pointer to this object, so it must outlive their use by the board.
KeyboardController::KeyboardController(LocalBoard& board) : m_board(board) {
  std::string firmware = board.Profile().Get("keyboard.firmware", "2");
  if (firmware != "1" && firmware != "2") throw std::runtime_error("keyboard.firmware must be 1 or 2");
  m_firmware = firmware == "1" ? 1 : 2;
  // Mainboard's constructor already holds this lock when it creates the keyboard controller, so
  // the lock has to let its holder take it again.
  std::lock_guard bus(board.Bus());
  if (!board.Ports().Map(kKeyboardControllerPorts, kControllerPorts,
                         RegisterHandlers{[this](uint32_t offset, unsigned width) -> uint32_t {
                                            // Only byte accesses reach the registers. A wider read
                                            // gives all ones and takes nothing from the queues,
                                            // and a wider write is dropped.
                                            return width == 1 ? ReadPort(offset) : AllOnes(width);
                                          },
                                          [this](uint32_t offset, unsigned width, uint32_t value) {
                                            if (width == 1) WritePort(offset, static_cast<uint8_t>(value));
                                          }})) {
    throw std::runtime_error("the keyboard controller's ports are taken");
  }
  RegisterControls();
}

KeyboardController::~KeyboardController() = default;

// Reads of offsets 0, 3 and 4 remove what they return, so a repeated read gives the next byte, not
// the same one. Status and pending can be read any number of times.
uint8_t KeyboardController::ReadPort(uint32_t offset) {
  auto take = [](std::deque<uint8_t>& queue, uint8_t none) {
    if (queue.empty()) return none;
    uint8_t value = queue.front();
    queue.pop_front();
    return value;
  };
  switch (offset) {
    // A reply byte can itself be 0xFF, so the value alone does not tell an empty reply; bit 0 of
    // offset 2 does.
    case 0: return take(m_reply, 0xFF);
    case 1: return static_cast<uint8_t>(m_status);
    // With the reply used up, one key waiting and one notification waiting, this gives 2 + 4 = 6.
    case 2: return static_cast<uint8_t>((m_reply.empty() ? 0 : 1) | (m_keys.empty() ? 0 : 2) | (m_events.empty() ? 0 : 4));
    case 3: return take(m_keys, 0);
    case 4: return take(m_events, 0);
    default: return 0xFF;
  }
}

// Parameters pile up across writes to offset 0 until a command consumes them; there is no other
// way to clear them.
void KeyboardController::WritePort(uint32_t offset, uint8_t value) {
  if (offset == 0) {
    // No record is this long: a longer run fails its command on its length alone.
    if (m_parameters.size() < 64) m_parameters.push_back(value);
  } else if (offset == 1) {
    // The reply is built in a local vector and then replaces m_reply whatever the status. Every
    // failing path of Execute returns before it appends anything, so a failed command leaves an
    // empty reply and never the bytes of an earlier one.
    std::vector<uint8_t> reply;
    m_status = Execute(value, m_parameters, reply);
    // Cleared after failures as well, so that leftover bytes cannot make the next command's length
    // wrong.
    m_parameters.clear();
    m_reply.assign(reply.begin(), reply.end());
  }
}

// Checks run from general to particular: is the command known to this firmware, does the parameter
// length fit, are the values in range. State changes only after the last check, so a refused
// command leaves everything as it was.
KeyboardStatus KeyboardController::Execute(uint8_t command, const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  std::lock_guard bus(m_board.Bus());
  // The size table is the driver's own, which keeps the lengths accepted here in step with the
  // records the driver sends.
  platform::KeyboardIoControlSizes sizes = platform::KeyboardIoControlSizesOf(command);
  bool driverOnly = command == IOCTL_KBD_ADD_CLIENT_NOTIFICATION || command == IOCTL_KBD_REMOVE_CLIENT_NOTIFICATION ||
                    command == IOCTL_KBD_GET_DRIVER_VERSION || command == IOCTL_KBD_GET_COMPATIBILITY_VERSION;
  if (!sizes.found || driverOnly || (command == IOCTL_KBD_GET_BATTERY_INFO2 && m_firmware < 2)) {
    return KeyboardStatus::UnknownCommand;
  }
  // The length must match exactly, not just be long enough. Take and flag below rely on this,
  // since neither checks the size before reading.
  if (in.size() != sizes.in) return KeyboardStatus::BadParameters;
  out.clear();
  auto flag = [&] { return in[0] != 0; };
  switch (command) {
    case IOCTL_KBD_SET_BRIGHTNESS: {
      uint32_t level = Take<uint32_t>(in);
      if (level > 100) return KeyboardStatus::Refused;
      m_brightness = level;
      break;
    }
    case IOCTL_KBD_GET_BATTERY_INFO:
    case IOCTL_KBD_GET_BATTERY_INFO2: {
      // The newer record is filled for both commands, and the older one is derived from it further
      // down, so the two cannot disagree. An absent battery shows charge and temperature 0
      // whatever m_batteries still holds.
      stBatteryInfo2 info{};
      info.status = BatteryStatus();
      info.chargeA = m_batteries[0].present ? m_batteries[0].charge : 0;
      info.chargeB = m_batteries[1].present ? m_batteries[1].charge : 0;
      // Four hours on a full battery; two hours to charge an empty one.
      info.remainingA = static_cast<uint16_t>(info.chargeA * 240 / 100);
      // Minutes, rounded down: a charge of 75 gives 75 * 240 / 100 = 180.
      info.remainingB = static_cast<uint16_t>(info.chargeB * 240 / 100);
      // Time to full is given only while BatteryStatus reports charging. At a charge of 75 on the
      // external supply it is 25 * 120 / 100 = 30 minutes; on battery or at 100 percent it is 0.
      info.timeToFullA = (info.status & KBD_BATTERY_A_CHARGING) ? static_cast<uint16_t>((100 - info.chargeA) * 120 / 100) : 0;
      info.timeToFullB = (info.status & KBD_BATTERY_B_CHARGING) ? static_cast<uint16_t>((100 - info.chargeB) * 120 / 100) : 0;
      info.temperatureA = m_batteries[0].present ? m_batteries[0].temperature : 0;
      info.temperatureB = m_batteries[1].present ? m_batteries[1].temperature : 0;
      if (command == IOCTL_KBD_GET_BATTERY_INFO2) {
        Append(out, info);
      } else {
        stBatteryInfo old{};
        old.status = static_cast<uint8_t>(info.status);
        old.chargeA = info.chargeA;
        old.chargeB = info.chargeB;
        // The rest of the older record is a straight copy of the newer one from byte 6 on. The
        // order and width of the fields of both records must stay matched, or the times and
        // temperatures end up in the wrong places. The status above is cut to its low 8 bits.
        std::memcpy(old.values, reinterpret_cast<const uint8_t*>(&info) + 6, sizeof old.values);
        Append(out, old);
      }
      break;
    }
    case IOCTL_KBD_GET_VERSION: Append(out, uint32_t{m_firmware == 2 ? 0x0203u : 0x0105u}); break;
    case IOCTL_KBD_GET_SERIAL_NUMBER: Append(out, kSerialNumber); break;
    case IOCTL_KBD_GET_CARD_REVISION: Append(out, kCardRevision); break;
    case IOCTL_KBD_GET_CARD_AMP: Append(out, kCardAmp); break;
    case IOCTL_KBD_SET_LED: {
      // LED number 3 stands for mask 0x08: state 1 sets that bit of m_leds and state 0 clears it,
      // leaving the other seven alone. The range check must come before the shift, since m_leds
      // has only eight bits.
      stLED led = Take<stLED>(in);
      if (led.number >= 8 || led.state > 1) return KeyboardStatus::Refused;
      if (led.state) m_leds = static_cast<uint8_t>(m_leds | (1u << led.number));
      else m_leds = static_cast<uint8_t>(m_leds & ~(1u << led.number));
      break;
    }
    case IOCTL_KBD_GET_INTERNAL_TEMPERATURE: Append(out, m_temperatures); break;
    case IOCTL_KBD_GET_EDITION_STATE: Append(out, uint8_t{m_edition ? uint8_t{1} : uint8_t{0}}); break;
    // An explicit command asks for power off whatever m_automaticShutdown and
    // m_ignoreShutdownRequests say. The first governs only failures found by CheckPower, the
    // second only the power button.
    case IOCTL_KBD_SHUTDOWN_PLATFORM: m_board.RequestPower(PowerRequest::PowerOff); break;
    case IOCTL_KBD_GET_PIGGY_TEMPERATURE: Append(out, m_piggy); break;
    case IOCTL_KBD_IGNORE_SHUTDOWN_REQUEST: m_ignoreShutdownRequests = flag(); break;
    case IOCTL_KBD_SET_AUTOMATIC_SHUTDOWN: m_automaticShutdown = flag(); break;
    case IOCTL_KBD_GET_MAXIMUM_TEMPERATURE: Append(out, m_maximumTemperature); break;
    case IOCTL_KBD_SET_MAXIMUM_TEMPERATURE: {
      int16_t value = Take<int16_t>(in);
      if (value < kLowestMaximum || value > kHighestMaximum) return KeyboardStatus::Refused;
      m_maximumTemperature = value;
      // The new limit is tested at once against the present sensors. Lowering it to 3000 while
      // they stand at 3080 reports a heat failure during this command and, with automatic shutdown
      // on, asks for power off.
      CheckPower(false);
      break;
    }
    case IOCTL_KBD_GET_POWER_SOURCE: {
      stAvailablePowerSource sources{};
      sources.batteryA = m_batteries[0].present ? 1 : 0;
      sources.batteryB = m_batteries[1].present ? 1 : 0;
      sources.external = m_external ? 1 : 0;
      Append(out, sources);
      break;
    }
    case IOCTL_KBD_GET_KEY_MAPPING: Append(out, stKeyMapping{0}); break;
    case IOCTL_KBD_RESTART_PLATFORM: m_board.RequestPower(PowerRequest::Restart); break;
    case IOCTL_KBD_GET_MCU_BOARD_INFO: {
      stMCUBoardInfo info{};
      info.hardware = kHardware;
      if (m_firmware >= 2) {
        info.family = kFamily;
        info.version = 2.3f;
      }
      Append(out, info);
      break;
    }
    default: return KeyboardStatus::UnknownCommand;
  }
  return KeyboardStatus::Done;
}

// Presence is reported on its own. On the external supply a present battery below 100 percent
// counts as charging, and neither battery is the source. Without it battery A is used first: A at
// 0 and B at 40 gives running on B. When neither has charge, no running bit is set.
uint32_t KeyboardController::BatteryStatus() const {
  uint32_t status = 0;
  const Battery& a = m_batteries[0];
  const Battery& b = m_batteries[1];
  if (a.present) status |= KBD_BATTERY_A_PRESENT;
  if (b.present) status |= KBD_BATTERY_B_PRESENT;
  if (m_external) {
    status |= KBD_RUNNING_ON_EXTERNAL;
    if (a.present && a.charge < 100) status |= KBD_BATTERY_A_CHARGING;
    if (b.present && b.charge < 100) status |= KBD_BATTERY_B_CHARGING;
  } else if (a.present && a.charge > 0) {
    status |= KBD_RUNNING_ON_BATTERY_A;
  } else if (b.present && b.charge > 0) {
    status |= KBD_RUNNING_ON_BATTERY_B;
  }
  return status;
}

// The byte is stored before the interrupt is raised, so a handler that reads the queue finds it. A
// byte that is dropped raises no interrupt. Callers hold the bus.
void KeyboardController::Queue(std::deque<uint8_t>& queue, uint8_t value) {
  // A full buffer loses the newest, as the controller's does.
  if (queue.size() >= kMaxQueued) return;
  queue.push_back(value);
  m_board.RaiseInterrupt(kKeyboardControllerLine);
}

void KeyboardController::Notify(KeyboardEvent event) { Queue(m_events, static_cast<uint8_t>(event)); }

// The notification is queued before the power request, so software can still read why the board is
// going down.
void KeyboardController::FailAndMaybeSwitchOff(KeyboardEvent event) {
  Notify(event);
  if (m_automaticShutdown) m_board.RequestPower(PowerRequest::PowerOff);
}

// Compares the present conditions with the ones remembered from the last call and reports only
// those that have just begun. With the limit at 3480, a sensor going to 3490 reports once, 3500
// adds nothing, and 3480 ends the condition because the test is strictly greater; the next rise
// reports again. Callers hold the bus.
void KeyboardController::CheckPower(bool batteryChanged) {
  if (batteryChanged) Notify(KeyboardEvent::BatteryChanged);
  bool overheated = false;
  for (uint32_t t : m_temperatures) overheated = overheated || t > static_cast<uint32_t>(m_maximumTemperature);
  bool batteryOverheated = false;
  // An absent battery is left out, so removing a hot one ends the condition. A present one counts
  // from 3331 on.
  for (const Battery& b : m_batteries) batteryOverheated = batteryOverheated || (b.present && b.temperature > kBatteryTemperatureLimit);
  // Empty means no external supply and no present battery with charge. Plugging in the supply ends
  // it even with both batteries at 0.
  bool empty = !m_external && !((m_batteries[0].present && m_batteries[0].charge > 0) ||
                                 (m_batteries[1].present && m_batteries[1].charge > 0));
  if (overheated && !m_overheated) FailAndMaybeSwitchOff(KeyboardEvent::HeatFailure);
  if (batteryOverheated && !m_batteryOverheated) FailAndMaybeSwitchOff(KeyboardEvent::BatteryHeatFailure);
  if (empty && !m_empty) FailAndMaybeSwitchOff(KeyboardEvent::BatteriesEmpty);
  // The flags are stored only after all three comparisons, so conditions that begin together are
  // each reported in the same call.
  m_overheated = overheated;
  m_batteryOverheated = batteryOverheated;
  m_empty = empty;
}

// Returns false only for a name that the keypad lacks. A power button release, or a press while
// shutdown requests are ignored, returns true although nothing is queued.
bool KeyboardController::PressKey(std::string_view name, bool down, std::string* error) {
  const KeypadKey* key = FindKeypadKey(name);
  if (!key) {
    if (error) *error = "the keypad has no key '" + std::string(name) + "'";
    return false;
  }
  std::lock_guard bus(m_board.Bus());
  if (key->number == kPowerButtonNumber) {
    if (down && !m_ignoreShutdownRequests) Notify(KeyboardEvent::PowerButton);
    return true;
  }
  // A release is the key number with bit 7 added: key 5 sends 0x05 going down and 0x85 coming up.
  // Key numbers must therefore stay below 0x80.
  Queue(m_keys, static_cast<uint8_t>(key->number | (down ? 0 : 0x80)));
  return true;
}

// A step is a single byte with no release after it, and zero steps queue nothing. The queue limit
// holds here too: 100 steps onto an empty queue leave 64 unless some are read meanwhile.
void KeyboardController::TurnWheel(int steps) {
  std::lock_guard bus(m_board.Bus());
  const uint8_t number = steps > 0 ? kWheelUpNumber : kWheelDownNumber;
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) Queue(m_keys, number);
}

// Any number other than 0 or 1 is ignored, and a charge above 100 is held to 100. A change
// notification is queued even when the values are the same as before.
void KeyboardController::SetBattery(unsigned battery, bool present, unsigned charge) {
  std::lock_guard bus(m_board.Bus());
  if (battery >= 2) return;
  m_batteries[battery].present = present;
  m_batteries[battery].charge = static_cast<uint8_t>(charge > 100 ? 100 : charge);
  CheckPower(true);
}

void KeyboardController::SetBatteryTemperature(unsigned battery, uint16_t tenthsOfAKelvin) {
  std::lock_guard bus(m_board.Bus());
  if (battery >= 2) return;
  m_batteries[battery].temperature = tenthsOfAKelvin;
  CheckPower(true);
}

void KeyboardController::SetExternalSupply(bool plugged) {
  std::lock_guard bus(m_board.Bus());
  m_external = plugged;
  CheckPower(true);
}

// Unlike the battery setters this queues no change notification; only crossing the limit is
// reported.
void KeyboardController::SetTemperature(unsigned sensor, uint32_t tenthsOfAKelvin) {
  std::lock_guard bus(m_board.Bus());
  if (sensor >= 4) return;
  m_temperatures[sensor] = tenthsOfAKelvin;
  CheckPower(false);
}

// These sensors are only stored for the command that reads them. CheckPower does not look at them,
// so no value here causes a heat failure.
void KeyboardController::SetPiggyTemperature(unsigned sensor, uint32_t tenthsOfAKelvin) {
  std::lock_guard bus(m_board.Bus());
  if (sensor < 4) m_piggy[sensor] = tenthsOfAKelvin;
}

// Each control pairs a setter, which returns false and fills error for a bad value, with a getter.
// The lambdas hold this, so they must not be called after the controller is gone.
void KeyboardController::RegisterControls() {
  BoardControls& controls = m_board.Controls();
  controls.Register(
      "keyboard.key", "a front-panel key: its name presses and releases it, \"name:down\" or \"name:up\" one edge",
      [this](std::string_view value, std::string* error) {
        size_t colon = value.find(':');
        std::string_view name = value.substr(0, colon);
        std::string_view edge = colon == std::string_view::npos ? std::string_view{} : value.substr(colon + 1);
        if (!edge.empty() && edge != "down" && edge != "up") {
          if (error) *error = "keyboard.key takes a key name, name:down or name:up";
          return false;
        }
        // Press and release are two separate events in the queue. An unknown name already fails at
        // the press, so the release is not tried and the error is written once.
        if (edge.empty()) return PressKey(name, true, error) && PressKey(name, false, error);
        return PressKey(name, edge == "down", error);
      },
      [] { return std::string(); });
  controls.Register(
      "keyboard.wheel", "turns the front-panel wheel by whole steps: positive away from the user, negative toward",
      [this](std::string_view value, std::string* error) {
        int steps = 0;
        const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), steps);
        // Zero is refused because it has no direction. from_chars takes a minus sign but no plus
        // sign, so "-3" is accepted and "+3" is not.
        if (failure != std::errc() || end != value.data() + value.size() || steps == 0 || steps < -100 || steps > 100) {
          if (error) *error = "keyboard.wheel takes a whole number of steps from -100 to 100, not 0";
          return false;
        }
        TurnWheel(steps);
        return true;
      },
      [] { return std::string(); });
  // The lambdas copy battery and name, since both go out of scope with the loop while the controls
  // stay registered.
  for (unsigned battery = 0; battery < 2; ++battery) {
    std::string name = std::string("keyboard.battery.") + (battery == 0 ? "a" : "b");
    controls.Register(
        name, "charge of the battery in percent (0..100), or \"absent\"",
        [this, battery, name](std::string_view value, std::string* error) {
          uint32_t charge = 0;
          if (value == "absent") {
            SetBattery(battery, false, 0);
            return true;
          }
          if (!ParseNumber(value, 0, 100, charge)) {
            if (error) *error = name + " takes 0..100 or absent";
            return false;
          }
          SetBattery(battery, true, charge);
          return true;
        },
        [this, battery] {
          const Battery& b = m_batteries[battery];
          return b.present ? std::to_string(b.charge) : std::string("absent");
        });
    controls.Register(
        name + ".temperature", "temperature of the battery in tenths of a kelvin",
        [this, battery, name](std::string_view value, std::string* error) {
          uint32_t t = 0;
          if (!ParseNumber(value, 0, 0xFFFF, t)) {
            if (error) *error = name + ".temperature takes tenths of a kelvin (0..65535)";
            return false;
          }
          SetBatteryTemperature(battery, static_cast<uint16_t>(t));
          return true;
        },
        [this, battery] { return std::to_string(m_batteries[battery].temperature); });
  }
  controls.Register(
      "keyboard.external", "1 while the external supply is plugged, 0 when not",
      [this](std::string_view value, std::string* error) {
        if (value != "0" && value != "1") {
          if (error) *error = "keyboard.external takes 0 or 1";
          return false;
        }
        SetExternalSupply(value == "1");
        return true;
      },
      [this] { return std::string(m_external ? "1" : "0"); });
  for (unsigned sensor = 0; sensor < 4; ++sensor) {
    for (bool piggy : {false, true}) {
      std::string name = std::string(piggy ? "keyboard.piggy" : "keyboard.temperature") + std::to_string(sensor);
      controls.Register(
          name, std::string(piggy ? "piggy-back board" : "internal") + " temperature sensor, tenths of a kelvin",
          [this, sensor, piggy, name](std::string_view value, std::string* error) {
            uint32_t t = 0;
            if (!ParseNumber(value, 0, 10000, t)) {
              if (error) *error = name + " takes tenths of a kelvin (0..10000)";
              return false;
            }
            if (piggy) SetPiggyTemperature(sensor, t);
            else SetTemperature(sensor, t);
            return true;
          },
          [this, sensor, piggy] { return std::to_string(piggy ? m_piggy[sensor] : m_temperatures[sensor]); });
    }
  }
  controls.Register(
      "keyboard.edition", "1 while the keypad is in edit state",
      [this](std::string_view value, std::string* error) {
        if (value != "0" && value != "1") {
          if (error) *error = "keyboard.edition takes 0 or 1";
          return false;
        }
        m_edition = value == "1";
        return true;
      },
      [this] { return std::string(m_edition ? "1" : "0"); });
  auto readOnly = [](const std::string& name) {
    return [name](std::string_view, std::string* error) {
      if (error) *error = name + " is read only";
      return false;
    };
  };
  controls.Register("keyboard.leds", "read only: the numbers of the LEDs that are on", readOnly("keyboard.leds"), [this] {
    std::string on;
    for (unsigned led = 0; led < 8; ++led) {
      // With m_leds at 0x05 the text is "0,2"; with no LED on it is empty.
      if (m_leds >> led & 1) on += (on.empty() ? "" : ",") + std::to_string(led);
    }
    return on;
  });
  controls.Register("keyboard.brightness", "read only: the backlight level (0..100)", readOnly("keyboard.brightness"),
                    [this] { return std::to_string(m_brightness); });
}

}  // namespace sim
