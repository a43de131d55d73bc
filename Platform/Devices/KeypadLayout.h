// The front keypad of the simulated instrument: each key's name (as the control channel and the
// host window's mapping name it), its number in the keyboard controller's key events and the
// virtual-key code that the keyboard driver delivers for it. The power button is a key of the
// panel too, but the driver turns it into a notification instead of a key message.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

struct KeypadKey {
  std::string_view name;
  uint8_t number;      // 1..127, in the controller's key events
  uint8_t virtualKey;  // 0 for the power button
};

inline constexpr uint8_t kPowerButtonNumber = 64;
// A step of the front-panel wheel is a key event of one of these numbers (a press, no release);
// the driver turns it into a wheel notch of the caller's input.
inline constexpr uint8_t kWheelUpNumber = 65;
inline constexpr uint8_t kWheelDownNumber = 66;

inline constexpr KeypadKey kKeypadKeys[] = {
    {"0", 1, 149},           {"1", 2, 14},           {"2", 3, 137},        {"3", 4, 26},
    {"4", 5, 138},           {"5", 6, 139},          {"6", 7, 140},        {"7", 8, 141},
    {"8", 9, 142},           {"9", 10, 143},         {"minus", 11, 146},   {"point", 12, 136},
    {"up", 13, 0x26},        {"down", 14, 0x28},     {"left", 15, 0x25},   {"right", 16, 0x27},
    {"enter", 17, 0x0D},     {"escape", 18, 0x1B},   {"home", 19, 0x24},   {"delete", 20, 0x2E},
    {"apps", 21, 0x5D},      {"caret-left", 22, 7},  {"caret-right", 23, 11}, {"command", 24, 235},
    {"f1", 31, 0x70},        {"f2", 32, 0x71},       {"f3", 33, 0x72},     {"f4", 34, 0x73},
    {"f5", 35, 0x74},        {"f6", 36, 0x75},       {"f7", 37, 0x76},     {"f8", 38, 0x77},
    {"f9", 39, 0x78},        {"f10", 40, 0x79},      {"f11", 41, 0x7A},    {"f12", 42, 0x7B},
    {"power", kPowerButtonNumber, 0},
};

inline const KeypadKey* FindKeypadKey(std::string_view name) {
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

inline const KeypadKey* FindKeypadKey(uint8_t number) {
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.number == number) return &key;
  }
  return nullptr;
}

}  // namespace sim
