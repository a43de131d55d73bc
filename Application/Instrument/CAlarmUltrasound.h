// The ultrasound alarms: the nine conditions of the gates and the thickness, and the alarm's
// definition as the DSP takes it (each condition on the context range of its group).
#pragma once

#include "Application/Instrument/CAlarm.h"

class CAlarmUltrasound : public CAlarm {
 public:
  static constexpr unsigned long kConditionIdQuantity = 9;

  unsigned long GetConditionIDQuantity() const override { return kConditionIdQuantity; }
  CString GetConditionDescriptor(unsigned long condition) const override;
  unsigned long GetUnactiveConditionIndex() const override { return eAlarmConditionNone; }
  // Resets the alarm's latch in the DSP.
  bool Reset(unsigned long alarm) override;
  bool Program(unsigned long alarm) override;
  unsigned long ConvertAlarmConditionToConditionIndex(eAlarmCondition condition) const override;
  eAlarmCondition ConvertConditionIndexToAlarmCondition(unsigned long condition) const override;

 protected:
  IGroupUTPtr GetGroupPointer(BYTE group);
  static WORD ConvertAlarmOperatorInDSPOperator(eAlarmOperator op);
  static WORD ConvertAlarmConditionInDSPCondition(eAlarmCondition condition, int& enabled, int& negated);
};
