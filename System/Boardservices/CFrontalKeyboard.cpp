#include "System/Boardservices/CFrontalKeyboard.h"

#include <cstring>

#include "Platform/Kernel/DeviceIo.h"

CFrontalKeyboard::CFrontalKeyboard() : m_keyboard(INVALID_HANDLE_VALUE), m_newBatteryRecord(1) {}

CFrontalKeyboard::CFrontalKeyboard(HANDLE keyboard) : m_keyboard(keyboard), m_newBatteryRecord(1) {}

bool CFrontalKeyboard::SetKeyboardHandle(HANDLE keyboard) {
  m_keyboard = keyboard;
  return true;
}

bool CFrontalKeyboard::Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
  if (m_keyboard == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  return DeviceIoControl(m_keyboard, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr) != FALSE;
}

bool CFrontalKeyboard::SetBrightness(unsigned long level) {
  uint32_t value = static_cast<uint32_t>(level);
  return Set(IOCTL_KBD_SET_BRIGHTNESS, &value, 4);
}

// The driver takes a window as its 32-bit key.
bool CFrontalKeyboard::AddClientNotification(HWND window) {
  uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  return Set(IOCTL_KBD_ADD_CLIENT_NOTIFICATION, &key, 4);
}

bool CFrontalKeyboard::RemoveClientNotification(HWND window) {
  uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  return Set(IOCTL_KBD_REMOVE_CLIENT_NOTIFICATION, &key, 4);
}

bool CFrontalKeyboard::GetBatteryState(bool refresh, stBatteryInfo2* info) {
  if (m_keyboard == INVALID_HANDLE_VALUE) return false;
  BYTE flag = refresh ? 1 : 0;
  if (m_newBatteryRecord) {
    if (Control(IOCTL_KBD_GET_BATTERY_INFO2, &flag, 1, info, sizeof(stBatteryInfo2))) return true;
    // A driver without the 20-byte record never grows one: ask for the older form from now on.
    m_newBatteryRecord = 0;
  }
  stBatteryInfo old{};
  if (!Control(IOCTL_KBD_GET_BATTERY_INFO, &flag, 1, &old, sizeof old)) return false;
  info->status = old.status;
  info->chargeA = old.chargeA;
  info->chargeB = old.chargeB;
  std::memcpy(reinterpret_cast<BYTE*>(info) + 6, old.values, sizeof old.values);
  return true;
}

bool CFrontalKeyboard::GetKeyboardVersion(unsigned long* version) {
  uint32_t value = 0;
  if (!Get(IOCTL_KBD_GET_VERSION, &value, 4)) return false;
  *version = value;
  return true;
}

bool CFrontalKeyboard::GetSerialNumber(unsigned long* serialNumber) {
  uint32_t value = 0;
  if (!Get(IOCTL_KBD_GET_SERIAL_NUMBER, &value, 4)) return false;
  *serialNumber = value;
  return true;
}

bool CFrontalKeyboard::GetCardRevision(unsigned short* revision) { return Get(IOCTL_KBD_GET_CARD_REVISION, revision, 2); }

bool CFrontalKeyboard::GetCardAmp(unsigned short* amp) { return Get(IOCTL_KBD_GET_CARD_AMP, amp, 2); }

bool CFrontalKeyboard::SetLED(stLED* led) { return Set(IOCTL_KBD_SET_LED, led, sizeof(stLED)); }

bool CFrontalKeyboard::GetInternalTemperature(stTemperature* temperature) {
  return Get(IOCTL_KBD_GET_INTERNAL_TEMPERATURE, temperature, sizeof(stTemperature));
}

bool CFrontalKeyboard::GetEditionState(bool* editing) {
  BYTE value = 0;
  if (!Get(IOCTL_KBD_GET_EDITION_STATE, &value, 1)) return false;
  *editing = value != 0;
  return true;
}

bool CFrontalKeyboard::ShutdownPlatform(unsigned char code) { return Set(IOCTL_KBD_SHUTDOWN_PLATFORM, &code, 1); }

bool CFrontalKeyboard::GetInternalPiggyTemperature(stTemperaturePiggy* temperature) {
  return Get(IOCTL_KBD_GET_PIGGY_TEMPERATURE, temperature, sizeof(stTemperaturePiggy));
}

bool CFrontalKeyboard::IgnoreShutdownRequest(bool ignore) { return SetFlag(IOCTL_KBD_IGNORE_SHUTDOWN_REQUEST, ignore); }

bool CFrontalKeyboard::SetAutomaticShutdown(bool enable) { return SetFlag(IOCTL_KBD_SET_AUTOMATIC_SHUTDOWN, enable); }

bool CFrontalKeyboard::GetMaximumTemperature(short* tenthsOfAKelvin) {
  return Get(IOCTL_KBD_GET_MAXIMUM_TEMPERATURE, tenthsOfAKelvin, 2);
}

bool CFrontalKeyboard::SetMaximumTemperature(short tenthsOfAKelvin) {
  return Set(IOCTL_KBD_SET_MAXIMUM_TEMPERATURE, &tenthsOfAKelvin, 2);
}

bool CFrontalKeyboard::GetAvailablePowerSource(stAvailablePowerSource* sources) {
  return Get(IOCTL_KBD_GET_POWER_SOURCE, sources, sizeof(stAvailablePowerSource));
}

bool CFrontalKeyboard::GetKeyMapping(stKeyMapping* mapping) {
  return Get(IOCTL_KBD_GET_KEY_MAPPING, mapping, sizeof(stKeyMapping));
}

bool CFrontalKeyboard::GetKeyboardDriverVersion(stDriverVersionInfo* version) {
  return Get(IOCTL_KBD_GET_DRIVER_VERSION, version, sizeof(stDriverVersionInfo));
}

bool CFrontalKeyboard::RestartPlatform(unsigned char code) { return Set(IOCTL_KBD_RESTART_PLATFORM, &code, 1); }

bool CFrontalKeyboard::GetDriverCompatibilityVersion(unsigned long* version) {
  uint32_t value = 0;
  if (!Get(IOCTL_KBD_GET_COMPATIBILITY_VERSION, &value, 4)) return false;
  *version = value;
  return true;
}

bool CFrontalKeyboard::GetMCUBoardInfo(stMCUBoardInfo* info) {
  return Get(IOCTL_KBD_GET_MCU_BOARD_INFO, info, sizeof(stMCUBoardInfo));
}
