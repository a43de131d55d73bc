// The ultrasound command set of the DSP link: each function builds one or two mailbox messages
// from its arguments (and from the module driver and the board library where its message needs
// them) and sends them, or sends a request and hands fields of the reply back. Messages are
// built in zeroed 8220-byte buffers on the caller's stack; every payload field is a 32-bit word.
#pragma once

#include "Platform/Devices/DspCommands.h"
#include "Platform/Devices/DspPixelWords.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/Dspmailbox.h"

#pragma pack(push, 1)
struct TDspBScanDefine {
  DWORD words[4];
};
struct TAlarmPxDefine {
  DWORD words[14];
};
struct TAlarmPxBinding {
  DWORD words[5];
};
struct TAlarmTTL {
  BYTE outputs[16];  // 1 where the alarm output drives that TTL output
};
struct TAlarmLED {
  BYTE colors[16];  // per alarm output: 0 off, 1..3 a colour of the board library
};
struct TAlarmBuzzer {
  DWORD state;
};
struct TAlarmAudio {
  int state;
  DWORD volume;
  DWORD frequency;
};
// A context's C-scan processing set-up, as the DSP keeps it and answers it back.
struct TDspCScanProcessing {
  DWORD words[8];
};
#pragma pack(pop)
static_assert(sizeof(TDspBScanDefine) == 16);
static_assert(sizeof(TAlarmPxDefine) == 56);
static_assert(sizeof(TAlarmPxBinding) == 20);
static_assert(sizeof(TAlarmAudio) == 12);
static_assert(sizeof(TDspCScanProcessing) == 32);

enum TDspTrackingMode { eDspTrackingMode0 = 0, eDspTrackingMode1 = 1, eDspTrackingMode2 = 2 };


void DspUtInit(HANDLE driver);
// A data-server pipe (0 A-scans, 1 C-scans): the DSP writes its data into the area of bank 0 or
// bank 1 (`words` 32-bit words at most), then the word count at the given physical address.
void DspUtDataServerPipeDefine(int enable, DWORD pipe, DWORD words, DWORD latency, DWORD count0, DWORD area0,
                               DWORD count1, DWORD area1);
void DspUtCScanProcessing(WORD context, const TDspCScanProcessing* setup);
// The set-up the DSP holds for the context (zeros when none); 0 when it does not answer.
int DspUtRequestCScanProcessing(WORD context, TDspCScanProcessing* setup);
void DspProdSetCGatePeakShifting(WORD shift);
void DspUtDataFormat(HANDLE driver);
void DspUtStart(HANDLE driver);
void DspUtQuickStart();
void DspUtStop();
void DspUtStartPlayback(HANDLE driver);
void DspUtPlayback(WORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f, WORD g);
void DspUtThicknessDefine(DWORD a, DWORD b, WORD c, WORD d, WORD e, WORD f, WORD g);
void DspUtResetOverrun();
void DspUtLawFormationDefine(WORD first, WORD second, BYTE formation);
void DspUtLawFormationTrackingDefine(BYTE formation, TDspTrackingMode mode, int flag, WORD firstLaw, WORD lastLaw);
void DspUtLawFormationRemove(BYTE formation);
void DspUtLawFormationRemoveAllLaw();
void DspUtSetExactRange(WORD a, WORD b, DWORD value);
void DspUtSetExactStart(WORD a, WORD b, DWORD value);
void DspUtSetDataStorage(DWORD start1, DWORD start2, DWORD start3, DWORD start4, DWORD end1, DWORD end2,
                         DWORD end3, DWORD end4, DWORD size);
bool DspUtViewPortDefine(WORD viewport, const RECT& rect, int flag);
void DspUtViewPortRemove(WORD viewport);
void DspUtPaletteDefine(WORD palette, const DWORD* colors, WORD count, DWORD background);
void DspUtAScanSetColor(WORD viewport, DWORD curve1, DWORD curve2, DWORD curve3, DWORD curve4, DWORD curve5,
                        DWORD scheme1, DWORD scheme2, DWORD scheme3, DWORD scheme4, DWORD background);
void DspUtViewPortCalibrate(int value);
void DspUtAScanDefine(WORD viewport, WORD scan, const TDspAScanDefine* define);
void DspUtSScanDefine(WORD viewport, WORD scan, WORD c, WORD d, int e, WORD f);
void DspUtLawDefine(WORD law, double angle, double time, double delay);
void DspDefineComplete();
void DspUtBScanDefine(WORD viewport, WORD scan, const TDspBScanDefine* define);
void DspUtAScanReferenceAcquire(WORD viewport, WORD scan, int flag);
void DspUtSScanZoom(WORD viewport, WORD scan, const int enabled[2], const WORD value[2], const LONG start[2],
                    const DWORD range[2]);
void DspUtAScanReferenceDisplay(WORD viewport, WORD scan, int show);
void DspUtBScanUtAxisZoomDefine(WORD viewport, WORD scan, int enabled, DWORD start, DWORD end);
void DspUtBScanScanAxisZoomDefine(WORD viewport, WORD scan, int enabled, DWORD start, DWORD end);
void DspUtAScanUtAxisZoomDefine(WORD viewport, WORD scan, int enabled, DWORD start, DWORD end);
void DspUtAScanAmplitudeAxisZoomDefine(WORD viewport, WORD scan, int enabled, LONG start, LONG end);
void DspUtDisplayErase();
void DspSetVIPHeight(DWORD height);
void DspUTClearAllScans();
void DspUtAlarmDefine(WORD alarm, int flag1a, WORD condition1, WORD group1a, WORD group1b, int flag1b, int flag2a,
                      WORD condition2, WORD group2a, WORD group2b, int flag2b, WORD op);
void DspPXAlarmDefine(const TAlarmPxDefine* define);
// The form without the reserved word (sent as 0).
void DspAlarmHardwareOutputDefine(WORD output, DWORD ledMask, int audioState, DWORD audioMask, DWORD a, DWORD b);
void DspAlarmHardwareOutputDefine(WORD output, int reserved, DWORD ledMask, int audioState, DWORD audioMask,
                                  DWORD a, DWORD b);
void DspAlarmHardwareOutputDefine(WORD output, int reserved, const TAlarmTTL* ttl, TAlarmBuzzer* buzzer,
                                  TAlarmAudio* audio, DWORD a, DWORD b, const TAlarmLED* led);
void DspUtAlarmBind(WORD alarm, WORD output, int bound, DWORD value);
void DspPXUtAlarmBind(const TAlarmPxBinding* binding);
void DspAlarmHardwareReset(WORD output);
void DspAlarmHardwareTrig(WORD output);
void DspEncoderInfo(int flag1, int flag2, DWORD p3, LONG position1, LONG position2, DWORD scale1, DWORD value1,
                    LONG direction1, DWORD scale2, DWORD value2, LONG direction2, LONG limit1a, LONG limit1b,
                    LONG limit2a, LONG limit2b);
void DspUtAnalogOutput(WORD output, WORD group, WORD data, WORD gate);

int DspUtRequestSScanDimension(WORD viewport, LONG* a, LONG* b, DWORD* c, DWORD* d);
int DspUtRequestSScanCursors(WORD viewport, WORD firstLaw, WORD lastLaw, POINT* first, POINT* second);
int DspRequestViewPortImage(WORD viewport, DWORD value);
// 0.0 when the DSP does not answer; `answered` (when given) says which it was.
double DspUtRequestBScanPosition(WORD viewport, BOOL* answered = nullptr);
void DspUtRequestAScanEnvelope(WORD viewport, WORD b, TDspCommand* reply);
int DspRequestAcqRunning();
int DspUtRequestAcqCaps(DWORD* a, DWORD* b, DWORD* c);
WORD DspUtRequestViewPortQuantity();
int DspPXRequestAlarmDefine(WORD a, WORD b, TAlarmPxDefine* define);

void DspGetSupportedAlarmQty(DWORD* quantity);
void DspGetSupportedAlarmOutputQty(DWORD* quantity);
void DspGetSupportedAnalogOutputQty(DWORD* quantity);
void DspGetSupportedLedQty(DWORD* quantity);
void DspGetSupportedTTLQty(DWORD* quantity);
