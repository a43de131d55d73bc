/*
 * Turns the alarms of the setup document into DSP definitions and maps conditions to their texts
 * and codes. Program gathers the two groups, the two conditions and the operator, converts them
 * all, and only then makes a single DSP call, so a value that cannot be converted raises before
 * anything is sent. One table, indexed by the condition value, serves both the descriptors and the
 * conversion.
 */
#include "Application/Instrument/CAlarmUltrasound.h"

#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/InstrumentStrings.h"
#include "System/Dspmailbox/DspUtCommands.h"

using namespace instrument;

namespace {

// A negated condition shares the code of its plain form: gate A and not gate A are both 2 and
// differ in negated. Code 0 stands in the rows for no condition and for maximum thickness, so
// enabled has to be sent along to tell them apart.
struct ConditionRow {
  UINT text;
  WORD dspCode;  // 0 thickness above the maximum, 1 below the minimum, 2 gate A, 3 gate B, 4 gate I
  int enabled;
  int negated;
};

// By eAlarmCondition.
constexpr ConditionRow kConditions[CAlarmUltrasound::kConditionIdQuantity] = {
    {kStringNoCondition, 0, 0, 0}, {kStringGateA, 2, 1, 0},        {kStringGateB, 3, 1, 0},
    {kStringGateI, 4, 1, 0},       {kStringNotGateA, 2, 1, 1},     {kStringNotGateB, 3, 1, 1},
    {kStringNotGateI, 4, 1, 1},    {kStringMaxThickness, 0, 1, 0}, {kStringMinThickness, 1, 1, 0},
};

// The DSP's operator flag.
constexpr WORD kDspAnd = 1;
constexpr WORD kDspOr = 0;

}  // namespace

CString CAlarmUltrasound::GetConditionDescriptor(unsigned long condition) const {
  if (condition >= kConditionIdQuantity) RaiseInstrumentError(kInvalidCondition);
  return GetStringFromResource(kConditions[condition].text);
}

bool CAlarmUltrasound::Reset(unsigned long alarm) {
  ValidateAlarmIndex(alarm);
  DspAlarmHardwareReset(static_cast<WORD>(alarm));
  return true;
}

bool CAlarmUltrasound::Program(unsigned long alarm) {
  IAlarmPtr object = GetAlarmPointer(alarm);
  if (!object) return false;
  // Both groups are fetched, even for a condition that is none: the DSP takes both ranges.
  IGroupUTPtr groupA = GetGroupPointer(static_cast<BYTE>(object->GetGroupA_IDValue()));
  // The first group goes with the first condition and the second with the other. A stored group
  // index past the document's groups raises, even if its condition is none.
  IGroupUTPtr groupB = GetGroupPointer(static_cast<BYTE>(object->GetGroupB_IDValue()));
  if (!groupA || !groupB) return false;
  // The operator is needed even when one condition is disabled: a stored operator other than AND
  // or OR raises here.
  const WORD op = ConvertAlarmOperatorInDSPOperator(object->GetOperatorValue());
  int enabledA = 0, negatedA = 0, enabledB = 0, negatedB = 0;
  const WORD codeA = ConvertAlarmConditionInDSPCondition(object->GetGroupAConditionValue(), enabledA, negatedA);
  const WORD codeB = ConvertAlarmConditionInDSPCondition(object->GetGroupBConditionValue(), enabledB, negatedB);
  // Each condition is tested over the contexts of its own group, given as the first and last
  // context, so the two conditions may watch different ranges.
  DspUtAlarmDefine(static_cast<WORD>(alarm), enabledA, codeA, groupA->GetFirstContextValue(),
                   groupA->GetLastContextValue(), negatedA, enabledB, codeB, groupB->GetFirstContextValue(),
                   groupB->GetLastContextValue(), negatedB, op);
  return true;
}

// Index and enum value are the same number. A condition out of range gives 9, one past the last
// index, which GetConditionDescriptor refuses.
unsigned long CAlarmUltrasound::ConvertAlarmConditionToConditionIndex(eAlarmCondition condition) const {
  if (condition < eAlarmConditionNone || condition > eAlarmConditionMinThickness) return kConditionIdQuantity;
  return static_cast<unsigned long>(condition);
}

// Does not raise: an index of 9 or more comes back as eAlarmConditionInvalid, which the caller has
// to check for.
eAlarmCondition CAlarmUltrasound::ConvertConditionIndexToAlarmCondition(unsigned long condition) const {
  if (condition >= kConditionIdQuantity) return eAlarmConditionInvalid;
  return static_cast<eAlarmCondition>(condition);
}

IGroupUTPtr CAlarmUltrasound::GetGroupPointer(BYTE group) {
  ISetupPtr setup = m_document ? m_document->GetSetupGroupValue() : nullptr;
  // A missing document or setup raises, whereas a null group object is handed back and makes
  // Program return false.
  if (!setup) RaiseInstrumentError(E_UNEXPECTED);
  if (group >= setup->GetGroupUTQtyValue()) RaiseInstrumentError(kInvalidGroupIndex);
  return setup->GetGroupUTValue(group);
}

WORD CAlarmUltrasound::ConvertAlarmOperatorInDSPOperator(eAlarmOperator op) {
  switch (op) {
    case eAlarmOperatorAND: return kDspAnd;
    case eAlarmOperatorOR: return kDspOr;
    default: RaiseInstrumentError(kInvalidConditionOperator);
  }
}

// The range check protects the table access, since the value comes from the document. For not gate
// B the result is 3, with enabled and negated both set to 1.
WORD CAlarmUltrasound::ConvertAlarmConditionInDSPCondition(eAlarmCondition condition, int& enabled, int& negated) {
  if (condition < eAlarmConditionNone || condition > eAlarmConditionMinThickness)
    RaiseInstrumentError(kInvalidCondition);
  const ConditionRow& row = kConditions[condition];
  enabled = row.enabled;
  negated = row.negated;
  return row.dspCode;
}
