// The I/O controls of the keyboard microcontroller's driver ("TKB1:"): the codes, the records they
// exchange and the window messages the driver posts to the windows registered with it. Shared by
// the driver of the simulated board and its clients.
//
// Every record is little-endian and packed. Temperatures are in tenths of a kelvin (2730 is
// 0 degrees Celsius).
#pragma once

#include <cstddef>
#include <cstdint>

// I/O-control codes (the in and out sizes are exact; see KeyboardIoControlSizes).
#define IOCTL_KBD_SET_BRIGHTNESS 2
#define IOCTL_KBD_ADD_CLIENT_NOTIFICATION 3
#define IOCTL_KBD_REMOVE_CLIENT_NOTIFICATION 4
#define IOCTL_KBD_GET_BATTERY_INFO 5
#define IOCTL_KBD_GET_VERSION 6
#define IOCTL_KBD_GET_SERIAL_NUMBER 7
#define IOCTL_KBD_GET_CARD_REVISION 8
#define IOCTL_KBD_GET_CARD_AMP 9
#define IOCTL_KBD_SET_LED 10
#define IOCTL_KBD_GET_INTERNAL_TEMPERATURE 11
#define IOCTL_KBD_GET_EDITION_STATE 12
#define IOCTL_KBD_SHUTDOWN_PLATFORM 13
#define IOCTL_KBD_GET_PIGGY_TEMPERATURE 14
#define IOCTL_KBD_IGNORE_SHUTDOWN_REQUEST 16
#define IOCTL_KBD_SET_AUTOMATIC_SHUTDOWN 18
#define IOCTL_KBD_GET_MAXIMUM_TEMPERATURE 19
#define IOCTL_KBD_SET_MAXIMUM_TEMPERATURE 20
#define IOCTL_KBD_GET_POWER_SOURCE 21
#define IOCTL_KBD_GET_KEY_MAPPING 22
#define IOCTL_KBD_GET_DRIVER_VERSION 23
#define IOCTL_KBD_RESTART_PLATFORM 24
#define IOCTL_KBD_GET_COMPATIBILITY_VERSION 25
#define IOCTL_KBD_GET_BATTERY_INFO2 32
#define IOCTL_KBD_GET_MCU_BOARD_INFO 33

// Notifications posted to the registered windows (wParam and lParam 0).
#define WM_KBD_BATTERY_CHANGED 1232       // WM_USER+208: battery information changed
#define WM_KBD_BATTERY_HEAT_FAILURE 1255  // WM_USER+231: a battery is too hot
#define WM_KBD_HEAT_FAILURE 1256          // WM_USER+232: the inside of the instrument is too hot
#define WM_KBD_SHUTDOWN_REQUEST 1259      // WM_USER+235: the power button was pressed
#define WM_KBD_BATTERIES_EMPTY 1264       // WM_USER+240: no battery has charge left

// Bits of stBatteryInfo2::status (and of stBatteryInfo::status).
#define KBD_BATTERY_A_PRESENT 0x01
#define KBD_BATTERY_B_PRESENT 0x02
#define KBD_BATTERY_A_CHARGING 0x08
#define KBD_BATTERY_B_CHARGING 0x10
#define KBD_RUNNING_ON_BATTERY_A 0x20
#define KBD_RUNNING_ON_BATTERY_B 0x40
#define KBD_RUNNING_ON_EXTERNAL 0x80

#pragma pack(push, 1)

struct stBatteryInfo2 {
  uint32_t status;
  uint8_t chargeA;  // percent
  uint8_t chargeB;
  uint16_t remainingA;  // minutes
  uint16_t remainingB;
  uint16_t timeToFullA;  // minutes until a charging battery is full
  uint16_t timeToFullB;
  uint16_t temperatureA;
  uint16_t temperatureB;
  uint8_t reserved[2];
};
static_assert(sizeof(stBatteryInfo2) == 20);
static_assert(offsetof(stBatteryInfo2, chargeA) == 4 && offsetof(stBatteryInfo2, chargeB) == 5 &&
              offsetof(stBatteryInfo2, remainingA) == 6 && offsetof(stBatteryInfo2, remainingB) == 8 &&
              offsetof(stBatteryInfo2, timeToFullA) == 10 && offsetof(stBatteryInfo2, timeToFullB) == 12 &&
              offsetof(stBatteryInfo2, temperatureA) == 14 && offsetof(stBatteryInfo2, temperatureB) == 16 &&
              offsetof(stBatteryInfo2, reserved) == 18);

// The older form: the same values after a one-byte status.
struct stBatteryInfo {
  uint8_t status;
  uint8_t chargeA;
  uint8_t chargeB;
  uint8_t reserved;
  uint16_t values[6];  // offsets 6 to 17 of stBatteryInfo2
};
static_assert(sizeof(stBatteryInfo) == 16);
static_assert(offsetof(stBatteryInfo, chargeA) == 1 && offsetof(stBatteryInfo, chargeB) == 2 &&
              offsetof(stBatteryInfo, values) == 4);

struct stLED {
  uint32_t reserved;  // callers set 0
  uint32_t number;
  uint32_t state;  // 0 off, 1 on
};
static_assert(sizeof(stLED) == 12 && offsetof(stLED, number) == 4 && offsetof(stLED, state) == 8);

struct stTemperature {
  uint32_t value[4];
};
static_assert(sizeof(stTemperature) == 16);

struct stTemperaturePiggy {
  uint32_t value[4];
};
static_assert(sizeof(stTemperaturePiggy) == 16);

// Non-zero for each source available: battery A, battery B, external supply.
struct stAvailablePowerSource {
  uint8_t batteryA;
  uint8_t batteryB;
  uint8_t external;
};
static_assert(sizeof(stAvailablePowerSource) == 3);

struct stMCUBoardInfo {
  uint32_t family;    // firmware family of the controller board; 0 when not reported
  uint32_t hardware;  // hardware identity of the controller board
  float version;      // firmware version; 0 when not reported
};
static_assert(sizeof(stMCUBoardInfo) == 12 && offsetof(stMCUBoardInfo, hardware) == 4 &&
              offsetof(stMCUBoardInfo, version) == 8);

struct stDriverVersionInfo {
  uint32_t size;  // 20
  uint16_t major;
  uint16_t minor;
  uint32_t build;
  uint32_t protocol;  // the controller protocol the driver speaks
  uint32_t firmware;  // the controller's firmware version, as code 6 gives it
};
static_assert(sizeof(stDriverVersionInfo) == 20 && offsetof(stDriverVersionInfo, major) == 4 &&
              offsetof(stDriverVersionInfo, build) == 8 && offsetof(stDriverVersionInfo, firmware) == 16);

struct stKeyMapping {
  uint8_t hasHelpKey;
};
static_assert(sizeof(stKeyMapping) == 1);

#pragma pack(pop)

namespace platform {

// The exact buffer sizes of a code; found false for a code the driver does not answer.
struct KeyboardIoControlSizes {
  bool found;
  uint32_t in;
  uint32_t out;
};
constexpr KeyboardIoControlSizes KeyboardIoControlSizesOf(uint32_t code) {
  switch (code) {
    case IOCTL_KBD_SET_BRIGHTNESS: return {true, 4, 0};
    case IOCTL_KBD_ADD_CLIENT_NOTIFICATION:
    case IOCTL_KBD_REMOVE_CLIENT_NOTIFICATION: return {true, 4, 0};
    case IOCTL_KBD_GET_BATTERY_INFO: return {true, 1, sizeof(stBatteryInfo)};
    case IOCTL_KBD_GET_VERSION:
    case IOCTL_KBD_GET_SERIAL_NUMBER: return {true, 0, 4};
    case IOCTL_KBD_GET_CARD_REVISION:
    case IOCTL_KBD_GET_CARD_AMP: return {true, 0, 2};
    case IOCTL_KBD_SET_LED: return {true, sizeof(stLED), 0};
    case IOCTL_KBD_GET_INTERNAL_TEMPERATURE: return {true, 0, sizeof(stTemperature)};
    case IOCTL_KBD_GET_EDITION_STATE: return {true, 0, 1};
    case IOCTL_KBD_SHUTDOWN_PLATFORM: return {true, 1, 0};
    case IOCTL_KBD_GET_PIGGY_TEMPERATURE: return {true, 0, sizeof(stTemperaturePiggy)};
    case IOCTL_KBD_IGNORE_SHUTDOWN_REQUEST:
    case IOCTL_KBD_SET_AUTOMATIC_SHUTDOWN: return {true, 1, 0};
    case IOCTL_KBD_GET_MAXIMUM_TEMPERATURE: return {true, 0, 2};
    case IOCTL_KBD_SET_MAXIMUM_TEMPERATURE: return {true, 2, 0};
    case IOCTL_KBD_GET_POWER_SOURCE: return {true, 0, sizeof(stAvailablePowerSource)};
    case IOCTL_KBD_GET_KEY_MAPPING: return {true, 0, sizeof(stKeyMapping)};
    case IOCTL_KBD_GET_DRIVER_VERSION: return {true, 0, sizeof(stDriverVersionInfo)};
    case IOCTL_KBD_RESTART_PLATFORM: return {true, 1, 0};
    case IOCTL_KBD_GET_COMPATIBILITY_VERSION: return {true, 0, 4};
    case IOCTL_KBD_GET_BATTERY_INFO2: return {true, 1, sizeof(stBatteryInfo2)};
    case IOCTL_KBD_GET_MCU_BOARD_INFO: return {true, 0, sizeof(stMCUBoardInfo)};
    default: return {false, 0, 0};
  }
}

}  // namespace platform
