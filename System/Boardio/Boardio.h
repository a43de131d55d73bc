// The board input/output library: pace, encoders, digital and analog I/O, LEDs, TTL and sound
// masks, fans, the watchdog and the version check of the main board. Each process opens it
// (DrvGeneralIoInit) before any other call; every call takes the library's lock and calls the
// board object that the opening chose by the platform type. A call while the library is closed
// changes nothing: status calls answer GENERALIO_NOT_SUPPORTED, the others 0.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Boardio/GeneralIoRecords.h"

int DrvGeneralIoInit(const WCHAR* unused);
int DrvGeneralIoDeInit();

DWORD EnablePace(BYTE on);
int GetEnablePace();
void StartStop(BYTE start);
int IsStarted();
DWORD EnableSlowMode(BYTE on);
void SetSlowPace(BYTE on);
BYTE GetSlowPace();
DWORD SelectPaceMode(BYTE mode, BYTE source);
DWORD GetPaceMode(BYTE* mode);
DWORD SetPaceFrequency(DWORD hz, DWORD* applied);
DWORD SetPaceFrequency(double hz, double* applied);
DWORD GetPaceFrequency(DWORD* hz);
DWORD GetPaceFrequency(double* hz);
void SetPaceLimiter(DWORD hz);
void SetPaceLimiter(double hz);
DWORD GetPaceLimiter(DWORD* hz);
DWORD GetPaceLimiter(double* hz);
void GeneratePace();
void SetPaceDivider(BYTE encoder, WORD divider);
void SetReferenceClock(BYTE kind);

DWORD EnableEncoder(BYTE encoder, int on);
int ResetEncoder(BYTE encoder, BYTE kind);
DWORD GetEncoderPosition(int encoder);
void SetEncoderPreset(BYTE encoder, DWORD value);
WORD GetEncoderFifoLevel();
WORD ReadEncoderFifo(DWORD* buffer, DWORD count);
WORD SeekEncoderFifo(DWORD count);
void PurgeEncoderFifo();
BYTE GetDataProducers();
void SetDataProducers(BYTE producers);

DWORD GetGeneralIoStatus(TSGeneralIoStatus* status);
DWORD GetGeneralIoControl(TSGeneralIoControl* control);
DWORD GetGeneralIoConfig(TSGeneralIoConfig* config);
DWORD SetGeneralIoControl(const TSGeneralIoControl* control, TSGeneralIoControl* applied);
DWORD SetGeneralIoConfig(const TSGeneralIoConfig* config, TSGeneralIoConfig* applied);
DWORD GetGeneralIoAcqEnStatus(int* status);
DWORD GetDinDebounceValue(WORD* value);
DWORD SetDinDebounceValue(WORD* value, WORD* applied);
void ResetIO();

DWORD GetAnalogOutputConfig(TSAnalogOutputConfig* config);
DWORD GetAnalogOutputStatus(TSAnalogOutputStatus* status);
DWORD GetSineFrequencyStatus(TSSineFrequencyStatus* status);
DWORD SetAnalogOutputConfig(const TSAnalogOutputConfig* config, TSAnalogOutputConfig* applied);
DWORD SetAnalogOutputStatus(TSAnalogOutputStatus* levels, TSAnalogOutputStatus* applied);
DWORD SetSineFrequencyStatus(TSSineFrequencyStatus* frequency, TSSineFrequencyStatus* applied);
DWORD GetAnalogOutputHardwareLimits(TSAnalogOutputBoardSpanConfig* span);
DWORD GetAnalogOutQty();

DWORD GetAlarmsOutQty();
DWORD GetTTLOutQty();
DWORD GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors);
int IsLedColorSupported(eGeneralIoLedColors color);
DWORD GetHardwareMaskForLed(TSGeneralIoLedDef* led);
DWORD GetHardwareMaskForTTL(TSGeneralIoTTLDef* ttl);
DWORD GetHardwareMaskForAudioOut(int* state, DWORD* volume, DWORD* frequency);
DWORD GetHardwareMaskForBuzzerOut(int* state);
DWORD GetHardwareAudioConfiguration(TSGeneralAudioBoardConfig* config);
DWORD TestLeds(DWORD milliseconds);

DWORD GetDOutQty();
DWORD GetDInQty();
DWORD GetFanQty();
DWORD SetFanState(BYTE fan, BYTE on);
DWORD GetDeadDevices(TSGeneralIoDeadDevices* devices);
int IsWatchdogSupported(DWORD* period);
DWORD EnableWatchDog(int* enable, int flag);
DWORD FeedWatchDog();
DWORD GeneralIoGetVersion(TGeneralIoVersion* version);
DWORD GetSoftVersion();
void GetFpgaIoBar(DWORD* bar0, DWORD* bar1);
