// Board 2000: the general I/O logic is the FPGA at PCI bus 0, device 13. Board 2001 derives from
// it and moves pace, encoders and digital I/O to its own FPGA through the register layout.
#pragma once

#include <memory>

#include "System/Boardio/CGeneralIoBoard.h"

namespace platform {
class PhysicalWindow;
}

class CGeneralIoBoard2000 : public CGeneralIoBoard {
 public:
  CGeneralIoBoard2000();
  ~CGeneralIoBoard2000() override;

  // A platform may fit fewer than the board's 4 digital outputs; the others are neither written
  // nor read.
  void SetFittedDigitalOutputs(DWORD outputs) { m_digitalOutputs = outputs < 4 ? outputs : 4; }

  void ResetIO() override;
  void GeneratePace() override;
  void StartStop(BYTE start) override;
  void SetPaceLimiter(DWORD hz) override;
  void SetPaceLimiter(double hz) override;
  void SetReferenceClock(BYTE kind) override;
  void SetDataProducers(BYTE producers) override;
  void PurgeEncoderFifo() override;
  void SetSlowPace(BYTE on) override;
  void SetEncoderPreset(BYTE encoder, DWORD value) override;
  void GetFpgaIoBar(DWORD* bar0, DWORD* bar1) override;
  void SetPaceDivider(BYTE encoder, WORD divider) override;
  int Init() override;
  int DeInit() override;
  int GetEnablePace() override;
  int IsStarted() override;
  int ResetEncoder(BYTE encoder, BYTE kind) override;
  BYTE GetDataProducers() override;
  BYTE GetSlowPace() override;
  WORD GetEncoderFifoLevel() override;
  WORD ReadEncoderFifo(DWORD* buffer, DWORD count) override;
  WORD SeekEncoderFifo(DWORD count) override;
  DWORD EnablePace(BYTE on) override;
  DWORD SelectPaceMode(BYTE mode, BYTE source) override;
  DWORD GetPaceMode(BYTE* mode) override;
  DWORD EnableSlowMode(BYTE on) override;
  DWORD EnableEncoder(BYTE encoder, int on) override;
  DWORD GetPaceLimiter(DWORD* hz) override;
  DWORD GetPaceLimiter(double* hz) override;
  DWORD GetEncoderPosition(int encoder) override;
  DWORD GetGeneralIoStatus(TSGeneralIoStatus* status) override;
  DWORD GetGeneralIoControl(TSGeneralIoControl* control) override;
  DWORD SetGeneralIoControl(const TSGeneralIoControl* control, TSGeneralIoControl* applied) override;
  DWORD GetGeneralIoConfig(TSGeneralIoConfig* config) override;
  DWORD SetGeneralIoConfig(const TSGeneralIoConfig* config, TSGeneralIoConfig* applied) override;
  DWORD GetAnalogOutputConfig(TSAnalogOutputConfig* config) override;
  DWORD SetAnalogOutputConfig(const TSAnalogOutputConfig* config, TSAnalogOutputConfig* applied) override;
  DWORD GetAnalogOutputStatus(TSAnalogOutputStatus* status) override;
  DWORD SetAnalogOutputStatus(TSAnalogOutputStatus* levels, TSAnalogOutputStatus* applied) override;
  DWORD GetSineFrequencyStatus(TSSineFrequencyStatus* status) override;
  DWORD SetSineFrequencyStatus(TSSineFrequencyStatus* frequency, TSSineFrequencyStatus* applied) override;
  DWORD SetFanState(BYTE fan, BYTE on) override;
  DWORD GetGeneralIoAcqEnStatus(int* status) override;
  DWORD GetSoftVersion() override;
  DWORD GetDinDebounceValue(WORD* value) override;
  DWORD SetDinDebounceValue(WORD* value, WORD* applied) override;
  DWORD SetPaceFrequency(double hz, double* applied) override;
  DWORD SetPaceFrequency(DWORD hz, DWORD* applied) override;
  DWORD GetPaceFrequency(double* hz) override;
  DWORD GetPaceFrequency(DWORD* hz) override;
  void Resynchronise() override;
  DWORD GetAlarmsOutQty() override;
  DWORD GetTTLOutQty() override;
  DWORD GetAnalogOutQty() override;
  DWORD GetDOutQty() override;
  DWORD GetDInQty() override;
  DWORD GetFanQty() override;
  DWORD GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors) override;
  int IsLedColorSupported(eGeneralIoLedColors color) override;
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

  // The reference clock in Hz: 40 MHz, or 50 MHz while bit 20 of the device-13 control is set.
  DWORD ClockHz();

 protected:
  // Where pace, encoders and digital I/O live: device 13 here, device 11 on board 2001.
  struct Layout {
    DWORD control, generate, generateValue, paceDivider, paceMask, limiter, position[2], preset[2],
        encoderDividers, debounceIndexes, fifoLevel, fifoShift, inputs, controlBitsShift,
        debounceShift, flagsShift, digitalOutputs, moreFlags, moreFlagsShift, latchControl,
        latched;
  };
  static const Layout kLayout13;

  // Registers of the I/O FPGA of the layout, and of the device-13 FPGA.
  DWORD Io(DWORD offset) const;
  void SetIo(DWORD offset, DWORD value);
  // A read-modify-write under the board lock shared with every program; false when the lock
  // was not obtained (nothing is written then).
  bool ModifyIo(DWORD offset, DWORD clear, DWORD set);
  DWORD Regs13(DWORD offset) const;
  bool Modify13(DWORD offset, DWORD clear, DWORD set);
  // Writes a control field and reads it back.
  DWORD WriteChecked(DWORD mask, DWORD value);
  DWORD Limit(double hz, bool zeroIsOneHz);
  bool InitDevice13();
  // The gated-input enables and the kind-1 reset lines, which the boards keep in different places.
  virtual bool GatedEnable(int input);
  virtual void SetGatedEnable(int input, bool on);
  virtual void PulseOrHoldResetLine(int encoder, DWORD word);
  virtual DWORD ResetLine(int encoder);
  void AcknowledgeLatches(DWORD latched);

  const Layout* m_layout = &kLayout13;
  std::shared_ptr<platform::PhysicalWindow> m_regs13;
  std::shared_ptr<platform::PhysicalWindow> m_fifo13;
  std::shared_ptr<platform::PhysicalWindow> m_io;    // the layout's registers
  std::shared_ptr<platform::PhysicalWindow> m_ioFifo;
  DWORD m_bar[2] = {};
  DWORD m_softVersion = 0;
  DWORD m_digitalOutputs = 4;
};
