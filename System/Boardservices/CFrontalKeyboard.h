// The client of the keyboard microcontroller's driver: every operation is one I/O control on the
// driver's handle with fixed buffers, true when the driver answers. The handle belongs to whoever
// opened the driver; the object never opens or closes it.
#pragma once

#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/WinTypes.h"

class CFrontalKeyboard {
 public:
  CFrontalKeyboard();
  explicit CFrontalKeyboard(HANDLE keyboard);

  bool SetKeyboardHandle(HANDLE keyboard);
  HANDLE GetKeyboardHandle() const { return m_keyboard; }

  bool SetBrightness(unsigned long level);
  bool AddClientNotification(HWND window);
  bool RemoveClientNotification(HWND window);
  // The 20-byte record while the driver has it; from the first refusal on, the older 16-byte one
  // converted, which leaves bytes 18 and 19 of `info` as they were.
  bool GetBatteryState(bool refresh, stBatteryInfo2* info);
  bool GetKeyboardVersion(unsigned long* version);
  bool GetSerialNumber(unsigned long* serialNumber);
  bool GetCardRevision(unsigned short* revision);
  bool GetCardAmp(unsigned short* amp);
  bool SetLED(stLED* led);
  bool GetInternalTemperature(stTemperature* temperature);
  bool GetEditionState(bool* editing);
  bool ShutdownPlatform(unsigned char code);
  bool GetInternalPiggyTemperature(stTemperaturePiggy* temperature);
  bool IgnoreShutdownRequest(bool ignore);
  bool SetAutomaticShutdown(bool enable);
  bool GetMaximumTemperature(short* tenthsOfAKelvin);
  bool SetMaximumTemperature(short tenthsOfAKelvin);
  bool GetAvailablePowerSource(stAvailablePowerSource* sources);
  bool GetKeyMapping(stKeyMapping* mapping);
  bool GetKeyboardDriverVersion(stDriverVersionInfo* version);
  bool RestartPlatform(unsigned char code);
  bool GetDriverCompatibilityVersion(unsigned long* version);
  bool GetMCUBoardInfo(stMCUBoardInfo* info);

 private:
  bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize);
  bool Get(DWORD code, void* out, DWORD outSize) { return Control(code, nullptr, 0, out, outSize); }
  bool Set(DWORD code, const void* in, DWORD inSize) { return Control(code, in, inSize, nullptr, 0); }
  bool SetFlag(DWORD code, bool flag) {
    BYTE value = flag ? 1 : 0;
    return Set(code, &value, 1);
  }

  HANDLE m_keyboard;
  DWORD m_newBatteryRecord;
};
