// Board 2001 (the platform of type 3): pace, encoders, digital I/O, LEDs, fans and the watchdog
// are on the FPGA at PCI bus 0, device 11; the analog outputs and the reference clock stay on the
// device-13 FPGA, which it initialises as well.
#pragma once

#include "System/Boardio/CGeneralIoBoard2000.h"

class CGeneralIoBoard2001 : public CGeneralIoBoard2000 {
 public:
  CGeneralIoBoard2001();

  void ResetIO() override;
  void PurgeEncoderFifo() override;
  void GetFpgaIoBar(DWORD* bar0, DWORD* bar1) override;
  int Init() override;
  int ResetEncoder(BYTE encoder, BYTE kind) override;
  DWORD EnableEncoder(BYTE encoder, int on) override;
  DWORD SetFanState(BYTE fan, BYTE on) override;
  DWORD GetGeneralIoAcqEnStatus(int* status) override;
  void Resynchronise() override;
  DWORD GetAlarmsOutQty() override;
  DWORD GetTTLOutQty() override;
  DWORD GetAnalogOutQty() override;
  DWORD GetFanQty() override;
  DWORD GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors) override;
  DWORD GetHardwareMaskForLed(TSGeneralIoLedDef* led) override;
  DWORD GetHardwareMaskForTTL(TSGeneralIoTTLDef* ttl) override;
  DWORD GetHardwareMaskForAudioOut(int* state, DWORD* volume, DWORD* frequency) override;
  DWORD GetHardwareMaskForBuzzerOut(int* state) override;
  DWORD GetHardwareAudioConfiguration(TSGeneralAudioBoardConfig* config) override;
  DWORD GetAnalogOutputHardwareLimits(TSAnalogOutputBoardSpanConfig* span) override;
  int IsWatchdogSupported(DWORD* period) override;
  DWORD FeedWatchDog() override;
  DWORD GeneralIoGetVersion(TGeneralIoVersion* version) override;
  DWORD TestLeds(DWORD milliseconds) override;
  DWORD EnableWatchDog(int* enable, int flag) override;
  DWORD GetDeadDevices(TSGeneralIoDeadDevices* devices) override;

 protected:
  static const Layout kLayout11;
  bool GatedEnable(int input) override;
  void SetGatedEnable(int input, bool on) override;
  void PulseOrHoldResetLine(int encoder, DWORD word) override;
  DWORD ResetLine(int encoder) override;

 private:
  DWORD m_bar11[2] = {};
  bool m_fanOn[2] = {};
  uint16_t m_zeroCode = 2048;
};
