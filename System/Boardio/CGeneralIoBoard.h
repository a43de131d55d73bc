// The general input/output logic of the main board, one class per board: the operations that the
// library's exported functions call, in the order of the board's operation table.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Boardio/GeneralIoRecords.h"

// Callers reach the board through virtual calls on this base, so a board class has to supply each
// pure function before it can be created. Inserting or reordering functions moves the virtual
// slots after them, so callers and implementations must be rebuilt together. Nothing is checked at
// this level: null records and bad indexes are left to the implementation.
class CGeneralIoBoard {
 public:
  virtual ~CGeneralIoBoard() = default;
  virtual void ResetIO() = 0;
  virtual void GeneratePace() = 0;
  virtual void StartStop(BYTE start) = 0;
  virtual void SetPaceLimiter(DWORD hz) = 0;
  // An argument of type int is ambiguous between the DWORD and double overloads, so callers must
  // pass one of those two types. The two forms may treat edge values differently;
  // CGeneralIoBoard2000 does so for 0.
  virtual void SetPaceLimiter(double hz) = 0;
  virtual void SetReferenceClock(BYTE kind) = 0;
  virtual void SetDataProducers(BYTE producers) = 0;
  virtual void PurgeEncoderFifo() = 0;
  virtual void SetSlowPace(BYTE on) = 0;
  virtual void SetEncoderPreset(BYTE encoder, DWORD value) = 0;
  virtual void GetFpgaIoBar(DWORD* bar0, DWORD* bar1) = 0;
  virtual void SetPaceDivider(BYTE encoder, WORD divider) = 0;
  // CGeneralIoBoard2000 answers 1 for success and 0 for failure here, the opposite of its DWORD
  // status calls, where 0 is success.
  virtual int Init() = 0;
  virtual int DeInit() = 0;
  virtual int GetEnablePace() = 0;
  virtual int IsStarted() = 0;
  virtual int ResetEncoder(BYTE encoder, BYTE kind) = 0;
  virtual BYTE GetDataProducers() = 0;
  virtual BYTE GetSlowPace() = 0;
  virtual WORD GetEncoderFifoLevel() = 0;
  // The count is in DWORDs, not bytes, and the result is the number really taken, which can be
  // smaller than the count asked for.
  virtual WORD ReadEncoderFifo(DWORD* buffer, DWORD count) = 0;
  virtual WORD SeekEncoderFifo(DWORD count) = 0;
  virtual DWORD EnablePace(BYTE on) = 0;
  virtual DWORD SelectPaceMode(BYTE mode, BYTE source) = 0;
  virtual DWORD GetPaceMode(BYTE* mode) = 0;
  virtual DWORD EnableSlowMode(BYTE on) = 0;
  virtual DWORD EnableEncoder(BYTE encoder, int on) = 0;
  virtual DWORD GetPaceLimiter(DWORD* hz) = 0;
  virtual DWORD GetPaceLimiter(double* hz) = 0;
  virtual DWORD GetEncoderPosition(int encoder) = 0;
  virtual DWORD GetGeneralIoStatus(TSGeneralIoStatus* status) = 0;
  virtual DWORD GetGeneralIoControl(TSGeneralIoControl* control) = 0;
  // The second record receives the state read back after the write, which can differ from the
  // request where a value was rounded or limited.
  virtual DWORD SetGeneralIoControl(const TSGeneralIoControl* control, TSGeneralIoControl* applied) = 0;
  virtual DWORD GetGeneralIoConfig(TSGeneralIoConfig* config) = 0;
  virtual DWORD SetGeneralIoConfig(const TSGeneralIoConfig* config, TSGeneralIoConfig* applied) = 0;
  virtual DWORD GetAnalogOutputConfig(TSAnalogOutputConfig* config) = 0;
  virtual DWORD SetAnalogOutputConfig(const TSAnalogOutputConfig* config, TSAnalogOutputConfig* applied) = 0;
  virtual DWORD GetAnalogOutputStatus(TSAnalogOutputStatus* status) = 0;
  virtual DWORD SetAnalogOutputStatus(TSAnalogOutputStatus* levels, TSAnalogOutputStatus* applied) = 0;
  virtual DWORD GetSineFrequencyStatus(TSSineFrequencyStatus* status) = 0;
  virtual DWORD SetSineFrequencyStatus(TSSineFrequencyStatus* frequency, TSSineFrequencyStatus* applied) = 0;
  virtual DWORD SetFanState(BYTE fan, BYTE on) = 0;
  virtual DWORD GetGeneralIoAcqEnStatus(int* status) = 0;
  virtual DWORD GetSoftVersion() = 0;
  virtual DWORD GetDinDebounceValue(WORD* value) = 0;
  virtual DWORD SetDinDebounceValue(WORD* value, WORD* applied) = 0;
  virtual DWORD SetPaceFrequency(double hz, double* applied) = 0;
  virtual DWORD SetPaceFrequency(DWORD hz, DWORD* applied) = 0;
  virtual DWORD GetPaceFrequency(double* hz) = 0;
  virtual DWORD GetPaceFrequency(DWORD* hz) = 0;
  // Has no exported counterpart in the library's header. CGeneralIoBoard2000 runs it itself, after
  // a purge of the encoder FIFO and after a change of pace divider.
  virtual void Resynchronise() = 0;
  virtual DWORD GetAlarmsOutQty() = 0;
  virtual DWORD GetTTLOutQty() = 0;
  virtual DWORD GetAnalogOutQty() = 0;
  virtual DWORD GetDOutQty() = 0;
  virtual DWORD GetDInQty() = 0;
  virtual DWORD GetFanQty() = 0;
  virtual DWORD GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors) = 0;
  virtual int IsLedColorSupported(eGeneralIoLedColors color) = 0;
  virtual DWORD GetHardwareMaskForLed(TSGeneralIoLedDef* led) = 0;
  virtual DWORD GetHardwareMaskForTTL(TSGeneralIoTTLDef* ttl) = 0;
  // The result is the mask itself and not a status, so 0 means no sound rather than success.
  virtual DWORD GetHardwareMaskForAudioOut(int* state, DWORD* volume, DWORD* frequency) = 0;
  virtual DWORD GetHardwareMaskForBuzzerOut(int* state) = 0;
  virtual DWORD GetHardwareAudioConfiguration(TSGeneralAudioBoardConfig* config) = 0;
  virtual DWORD GetAnalogOutputHardwareLimits(TSAnalogOutputBoardSpanConfig* span) = 0;
  virtual int IsWatchdogSupported(DWORD* period) = 0;
  virtual DWORD FeedWatchDog() = 0;
  virtual DWORD GeneralIoGetVersion(TGeneralIoVersion* version) = 0;
  virtual DWORD TestLeds(DWORD milliseconds) = 0;
  virtual DWORD EnableWatchDog(int* enable, int flag) = 0;
  virtual DWORD GetDeadDevices(TSGeneralIoDeadDevices* devices) = 0;
};
