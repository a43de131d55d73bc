// The eddy-current alarms: each alarm's two conditions become per-channel zone entries of one
// DSP alarm definition; alarm outputs get their hardware (lights, audio divider, TTL timing).
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/DspEctCommands.h"

struct IAlarm;
struct IAlarmOutput;
struct IProbeECT;
struct IProbeECTSector;
struct IECTAlarmZone;
enum enumECTAlarmShape : LONG;

class CECTDrvLink;

struct TEctAlarmHeader {
  DWORD action;  // 1 add, 2 modify, 3 remove
  DWORD index;
  DWORD one;
};

class CECTAlarmDrvLink {
 public:
  explicit CECTAlarmDrvLink(CECTDrvLink& link) : m_pECTDrvLink(&link) {}
  CECTAlarmDrvLink(const CECTAlarmDrvLink&) = default;
  CECTAlarmDrvLink& operator=(const CECTAlarmDrvLink&) = default;
  virtual ~CECTAlarmDrvLink() { m_pECTDrvLink = nullptr; }

  HRESULT AddAlarm(DWORD index, IAlarm* alarm, IProbeECT* probe);
  HRESULT ModifyAlarm(DWORD index, IAlarm* alarm, IProbeECT* probe);
  HRESULT RemoveAlarm(DWORD index);
  HRESULT ProgramAlarmOutput(DWORD output, DWORD first, DWORD second, IAlarmOutput* setting);
  HRESULT ProgramAlarmOutputBinding(DWORD output, DWORD second, int flag);

  // The audio divider word for a frequency in Hz: both bytes the divider of a 33.3 MHz clock.
  static DWORD AudioDividerWord(double hz);

 protected:
  HRESULT ProgramAlarm2Drv(const TEctAlarmHeader& header, IAlarm* alarm, IProbeECT* probe);
  // The definition of an alarm, zeroed then filled; E_FAIL when the conditions' groups have more
  // elements together than the definition has zone entries, or name a group the link lacks.
  HRESULT BuildAlarmDefinition(IAlarm* alarm, IProbeECT* probe, TEctAlarmDefinition& definition);
  // Appends one zone entry per element of the group; 5 when the list would overflow.
  DWORD ProgramAlarmZone2Drv(TEctAlarmDefinition& list, DWORD groupIndex, IProbeECTSector* group, IECTAlarmZone* zone);
  void SetAlarmRectParam(TEctAlarmZone& rectangle, IECTAlarmZone* zone);
  void SetAlarmPieParam(TEctAlarmZone& pie, IECTAlarmZone* zone, enumECTAlarmShape shape);

  CECTDrvLink* m_pECTDrvLink;
};
