// What the eddy-current application that asks for a report hands in: how it shows angles and
// amplitudes, and how it names its channels and alarm conditions. The report uses only the
// operations below; the application supplies the conversions and lookups.
#pragma once

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

class CAngleUnit {
 public:
  virtual ~CAngleUnit() = default;
  // An angle of the document as the application shows it.
  virtual double GetDisplayedAngle(double angle) const = 0;
};

class CAmplitudeUnit {
 public:
  virtual ~CAmplitudeUnit() = default;
  virtual double GetDisplayedAmplitude(double amplitude) const = 0;
  virtual CString GetUnitText() const = 0;
};

class CUserInterfaceFormatECT {
 public:
  virtual ~CUserInterfaceFormatECT() = default;
  // The probe sector shown as channel `channel`; null when none is.
  virtual IProbeECTSectorPtr GetChannelSector(int channel) const = 0;
  virtual int GetChannelQty() const = 0;
  // An alarm condition's item of the condition list, and the text of an item.
  virtual int GetAlarmConditionItem(int condition) const = 0;
  virtual CString GetItemText(int item) const = 0;

  // "Raw-G2", "Mix-G1", ...: raw channels by their own number, mix, merge and area channels
  // counted among the channels before them of the same type. Empty for a channel without a
  // sector, beyond the channel count or of another type.
  CString GetChannelName(int channel) const;
  // Empty for a condition above 3.
  CString GetAlarmConditionText(int condition) const;
};
