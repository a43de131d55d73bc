// The instrument's view of the alarms of the setup document: two condition slots per alarm,
// each on one ultrasound group, joined by the operator of condition 1. Everything lives in the
// document; the class keeps only the document. Alarms and conditions count from 0.
#pragma once

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

class CAlarm {
 public:
  enum eConditionOperator { eConditionOperatorNone = 0, eConditionOperatorAND = 1, eConditionOperatorOR = 2 };
  static constexpr unsigned long kConditionQuantity = 2;

  CAlarm() = default;
  CAlarm(const CAlarm& other) = default;
  CAlarm& operator=(const CAlarm& other) = default;
  virtual ~CAlarm() = default;

  virtual unsigned long GetConditionIDQuantity() const = 0;
  virtual CString GetConditionDescriptor(unsigned long condition) const = 0;
  virtual unsigned long GetUnactiveConditionIndex() const = 0;
  virtual bool Reset(unsigned long alarm) = 0;
  virtual bool Program(unsigned long alarm) = 0;
  virtual unsigned long ConvertAlarmConditionToConditionIndex(eAlarmCondition condition) const = 0;
  virtual eAlarmCondition ConvertConditionIndexToAlarmCondition(unsigned long condition) const = 0;

  // E_INVALIDARG for an empty document.
  void Initialize(IHXTIFF50Ptr document);
  void Uninitialize();

  // The number of alarms the DSP handles.
  unsigned long GetSupportedQuantity() const;
  bool IsActivated(unsigned long alarm);
  BYTE GetGroupIndex(unsigned long alarm, unsigned long condition);
  unsigned long GetCondition(unsigned long alarm, unsigned long condition);
  eConditionOperator GetConditionOperator(unsigned long alarm, unsigned long condition);
  bool IsAnActiveCondition(unsigned long conditionIndex) const;
  unsigned long GetSupportedConditionOperatorQuantity() const { return 3; }
  CString GetConditionOperatorDescriptor(unsigned long index) const;
  unsigned long ConvertConditionOperatorToOperatorIndex(eConditionOperator op) const { return op; }
  eConditionOperator ConvertOperatorIndexToConditionOperator(unsigned long index) const {
    return static_cast<eConditionOperator>(index);
  }

  // Raises what the three setters would raise for these values, and writes nothing.
  void ValidateConditionSettings(unsigned long alarm, unsigned long condition, BYTE group,
                                 unsigned long conditionIndex, eConditionOperator op);

  // True only when a changed value was written; the forms without `program` program the DSP.
  bool SetGroupIndex(unsigned long alarm, unsigned long condition, BYTE group, bool program);
  bool SetGroupIndex(unsigned long alarm, unsigned long condition, BYTE group) {
    return SetGroupIndex(alarm, condition, group, true);
  }
  bool SetCondition(unsigned long alarm, unsigned long condition, unsigned long conditionIndex, bool program);
  bool SetCondition(unsigned long alarm, unsigned long condition, unsigned long conditionIndex) {
    return SetCondition(alarm, condition, conditionIndex, true);
  }
  bool SetOperator(unsigned long alarm, unsigned long condition, eConditionOperator op, bool program);
  bool SetOperator(unsigned long alarm, unsigned long condition, eConditionOperator op) {
    return SetOperator(alarm, condition, op, true);
  }

 protected:
  unsigned long GetAlarmQuantity();
  IAlarmPtr GetAlarmPointer(unsigned long alarm);
  BYTE GetGroupQuantity();
  bool GetAlarmGroupIndexFromFile(unsigned long alarm, unsigned long condition, BYTE& group);
  bool SetAlarmGroupIndexToFile(unsigned long alarm, unsigned long condition, BYTE group);
  bool GetAlarmConditionFromFile(unsigned long alarm, unsigned long condition, unsigned long& conditionIndex);
  bool SetAlarmConditionToFile(unsigned long alarm, unsigned long condition, unsigned long conditionIndex);
  bool GetConditionOperatorFromFile(unsigned long alarm, unsigned long condition, eConditionOperator& op);
  bool SetConditionOperatorToFile(unsigned long alarm, unsigned long condition, eConditionOperator op);
  void ValidateAlarmIndex(unsigned long alarm);
  void ValidateConditionIndex(unsigned long condition) const;
  void ValidateConditionOperator(unsigned long condition, unsigned long op) const;
  void ValidateConditionValue(unsigned long conditionIndex) const;
  void ValidateGroupIndex(BYTE group);
  static eAlarmOperator ConvertConditionOperatorToAlarmOperator(eConditionOperator op);
  static eConditionOperator ConvertAlarmOperatorToConditionOperator(eAlarmOperator op);

  IHXTIFF50Ptr m_document;
};
