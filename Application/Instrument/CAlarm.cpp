#include "Application/Instrument/CAlarm.h"

#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/InstrumentStrings.h"
#include "System/Dspmailbox/DspUtCommands.h"

using namespace instrument;

void CAlarm::Initialize(IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
}

void CAlarm::Uninitialize() { m_document = nullptr; }

unsigned long CAlarm::GetSupportedQuantity() const {
  DWORD quantity = 0;
  DspGetSupportedAlarmQty(&quantity);
  return quantity;
}

bool CAlarm::IsActivated(unsigned long alarm) {
  unsigned long condition = 0;
  if (!GetAlarmConditionFromFile(alarm, 0, condition)) return false;
  return ConvertConditionIndexToAlarmCondition(condition) != eAlarmConditionNone;
}

BYTE CAlarm::GetGroupIndex(unsigned long alarm, unsigned long condition) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  BYTE group = 0;
  GetAlarmGroupIndexFromFile(alarm, condition, group);
  return group;
}

unsigned long CAlarm::GetCondition(unsigned long alarm, unsigned long condition) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  unsigned long index = 0;
  GetAlarmConditionFromFile(alarm, condition, index);
  return index;
}

CAlarm::eConditionOperator CAlarm::GetConditionOperator(unsigned long alarm, unsigned long condition) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  eConditionOperator op = eConditionOperatorNone;
  GetConditionOperatorFromFile(alarm, condition, op);
  return op;
}

bool CAlarm::IsAnActiveCondition(unsigned long conditionIndex) const {
  return ConvertConditionIndexToAlarmCondition(conditionIndex) != eAlarmConditionNone;
}

CString CAlarm::GetConditionOperatorDescriptor(unsigned long index) const {
  switch (index) {
    case eConditionOperatorNone: RaiseInstrumentError(E_INVALIDARG);
    case eConditionOperatorAND: return GetStringFromResource(kStringAnd);
    case eConditionOperatorOR: return GetStringFromResource(kStringOr);
    default: return CString();
  }
}

void CAlarm::ValidateConditionSettings(unsigned long alarm, unsigned long condition, BYTE group,
                                       unsigned long conditionIndex, eConditionOperator op) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  ValidateGroupIndex(group);
  ValidateConditionValue(conditionIndex);
  ValidateConditionOperator(condition, op);
}

bool CAlarm::SetGroupIndex(unsigned long alarm, unsigned long condition, BYTE group, bool program) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  ValidateGroupIndex(group);
  BYTE stored = 0;
  if (!GetAlarmGroupIndexFromFile(alarm, condition, stored) || stored == group) return false;
  if (!SetAlarmGroupIndexToFile(alarm, condition, group)) return false;
  if (program) Program(alarm);
  return true;
}

bool CAlarm::SetCondition(unsigned long alarm, unsigned long condition, unsigned long conditionIndex, bool program) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  ValidateConditionValue(conditionIndex);
  unsigned long stored = 0;
  if (!GetAlarmConditionFromFile(alarm, condition, stored) || stored == conditionIndex) return false;
  if (!SetAlarmConditionToFile(alarm, condition, conditionIndex)) return false;
  // A removed condition takes the ones behind it along: condition 1 means nothing without 0.
  if (!IsAnActiveCondition(conditionIndex)) {
    for (unsigned long next = condition; next < kConditionQuantity; ++next)
      if (!SetAlarmConditionToFile(alarm, next, GetUnactiveConditionIndex())) return false;
  }
  if (program) Program(alarm);
  return true;
}

bool CAlarm::SetOperator(unsigned long alarm, unsigned long condition, eConditionOperator op, bool program) {
  ValidateAlarmIndex(alarm);
  ValidateConditionIndex(condition);
  ValidateConditionOperator(condition, op);
  eConditionOperator stored = eConditionOperatorNone;
  if (!GetConditionOperatorFromFile(alarm, condition, stored) || stored == op) return false;
  if (!SetConditionOperatorToFile(alarm, condition, op)) return false;
  if (program) Program(alarm);
  return true;
}

unsigned long CAlarm::GetAlarmQuantity() {
  if (!m_document) return 0;
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? setup->GetAlarmQtyValue() : 0;
}

IAlarmPtr CAlarm::GetAlarmPointer(unsigned long alarm) {
  ValidateAlarmIndex(alarm);
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? setup->GetAlarmValue(alarm) : nullptr;
}

BYTE CAlarm::GetGroupQuantity() {
  if (!m_document) return 0;
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? static_cast<BYTE>(setup->GetGroupQtyValue()) : 0;
}

bool CAlarm::GetAlarmGroupIndexFromFile(unsigned long alarm, unsigned long condition, BYTE& group) {
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  switch (condition) {
    case 0: group = static_cast<BYTE>(object->GetGroupA_IDValue()); return true;
    case 1: group = static_cast<BYTE>(object->GetGroupB_IDValue()); return true;
    default: RaiseInstrumentError(kInvalidConditionIndex);
  }
}

bool CAlarm::SetAlarmGroupIndexToFile(unsigned long alarm, unsigned long condition, BYTE group) {
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  switch (condition) {
    case 0: return SUCCEEDED(object->SetGroupA_ID(group));
    case 1: return SUCCEEDED(object->SetGroupB_ID(group));
    default: RaiseInstrumentError(kInvalidConditionIndex);
  }
}

bool CAlarm::GetAlarmConditionFromFile(unsigned long alarm, unsigned long condition, unsigned long& conditionIndex) {
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  switch (condition) {
    case 0: conditionIndex = ConvertAlarmConditionToConditionIndex(object->GetGroupAConditionValue()); return true;
    case 1: conditionIndex = ConvertAlarmConditionToConditionIndex(object->GetGroupBConditionValue()); return true;
    default: RaiseInstrumentError(kInvalidConditionIndex);
  }
}

bool CAlarm::SetAlarmConditionToFile(unsigned long alarm, unsigned long condition, unsigned long conditionIndex) {
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  const eAlarmCondition value = ConvertConditionIndexToAlarmCondition(conditionIndex);
  switch (condition) {
    case 0: return SUCCEEDED(object->SetGroupACondition(value));
    case 1: return SUCCEEDED(object->SetGroupBCondition(value));
    default: RaiseInstrumentError(kInvalidConditionIndex);
  }
}

bool CAlarm::GetConditionOperatorFromFile(unsigned long alarm, unsigned long condition, eConditionOperator& op) {
  // Condition 0 has no operator of its own: it reads as none without touching the document.
  if (condition == 0) {
    op = eConditionOperatorNone;
    return true;
  }
  if (condition != 1) RaiseInstrumentError(kInvalidConditionIndex);
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  op = ConvertAlarmOperatorToConditionOperator(object->GetOperatorValue());
  return true;
}

bool CAlarm::SetConditionOperatorToFile(unsigned long alarm, unsigned long condition, eConditionOperator op) {
  if (condition != 1) RaiseInstrumentError(kInvalidConditionIndex);
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  return SUCCEEDED(object->SetOperator(ConvertConditionOperatorToAlarmOperator(op)));
}

void CAlarm::ValidateAlarmIndex(unsigned long alarm) {
  if (alarm >= GetAlarmQuantity()) RaiseInstrumentError(kInvalidAlarmIndex);
}

void CAlarm::ValidateConditionIndex(unsigned long condition) const {
  if (condition >= kConditionQuantity) RaiseInstrumentError(kInvalidConditionIndex);
}

void CAlarm::ValidateConditionOperator(unsigned long condition, unsigned long op) const {
  // The first condition stands alone; the second is always joined to it.
  if (op >= GetSupportedConditionOperatorQuantity() || (condition == 0 && op != eConditionOperatorNone) ||
      (condition == 1 && op == eConditionOperatorNone))
    RaiseInstrumentError(kInvalidConditionOperator);
}

void CAlarm::ValidateConditionValue(unsigned long conditionIndex) const {
  if (conditionIndex >= GetConditionIDQuantity() ||
      ConvertConditionIndexToAlarmCondition(conditionIndex) == eAlarmConditionInvalid)
    RaiseInstrumentError(kInvalidCondition);
}

void CAlarm::ValidateGroupIndex(BYTE group) {
  if (group >= GetGroupQuantity()) RaiseInstrumentError(kInvalidGroupIndex);
}

eAlarmOperator CAlarm::ConvertConditionOperatorToAlarmOperator(eConditionOperator op) {
  switch (op) {
    case eConditionOperatorAND: return eAlarmOperatorAND;
    case eConditionOperatorOR: return eAlarmOperatorOR;
    default: return eAlarmOperatorInvalid;
  }
}

CAlarm::eConditionOperator CAlarm::ConvertAlarmOperatorToConditionOperator(eAlarmOperator op) {
  switch (op) {
    case eAlarmOperatorAND: return eConditionOperatorAND;
    case eAlarmOperatorOR: return eConditionOperatorOR;
    default: return eConditionOperatorNone;
  }
}
