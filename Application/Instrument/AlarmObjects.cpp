#include "Application/Instrument/AlarmObjects.h"

#include <vector>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Instrument/CAlarm.h"
#include "Platform/Com/ComError.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_AlarmCondition, CAlarmConditionObject);
OBJECT_ENTRY_AUTO(iu::CLSID_AlarmConditions, CAlarmConditionsObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Alarm, CAlarmObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Alarms, CAlarms);

namespace {

using AlarmOutputHandler = TMemberEventHandler<CAlarms, SAlarmOutputParam, long>;

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// One condition as the client left it, mapped to the instrument's values.
struct ConditionSettings {
  BYTE group;
  unsigned long condition;
  CAlarm::eConditionOperator op;
};

ConditionSettings ReadCondition(iu::IAlarmCondition* item) {
  LONG group = 0;
  iu::ECondition condition = iu::ConditionGateA;
  iu::EAlarmOperator op = iu::NoOperator;
  Check(item->get_Group(&group));
  Check(item->get_Condition(&condition));
  Check(item->get_Operator(&op));
  if (group <= 0) RaiseInstrumentError(E_UNEXPECTED);
  if (op < iu::NoOperator || op > iu::OperatorOr) RaiseInstrumentError(E_INVALIDARG);
  if (condition < iu::ConditionGateA || condition > iu::ConditionLowerThanMinthickness)
    RaiseInstrumentError(E_INVALIDARG);
  // The instrument's condition 0 is "none": the client's conditions follow it.
  return ConditionSettings{static_cast<BYTE>(group - 1), static_cast<unsigned long>(condition) + 1,
                           static_cast<CAlarm::eConditionOperator>(op)};
}

}  // namespace

STDMETHODIMP CAlarmConditionObject::get_Group(LONG* group) {
  if (!group) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarmCondition, E_POINTER);
  *group = m_group;
  return S_OK;
}

STDMETHODIMP CAlarmConditionObject::put_Group(LONG group) {
  if (group <= 0) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarmCondition, E_INVALIDARG);
  m_group = group;
  return S_OK;
}

STDMETHODIMP CAlarmConditionObject::get_Condition(iu::ECondition* condition) {
  if (!condition) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarmCondition, E_POINTER);
  *condition = m_condition;
  return S_OK;
}

STDMETHODIMP CAlarmConditionObject::put_Condition(iu::ECondition condition) {
  m_condition = condition;
  return S_OK;
}

STDMETHODIMP CAlarmConditionObject::get_Operator(iu::EAlarmOperator* op) {
  if (!op) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarmCondition, E_POINTER);
  *op = m_operator;
  return S_OK;
}

STDMETHODIMP CAlarmConditionObject::put_Operator(iu::EAlarmOperator op) {
  m_operator = op;
  return S_OK;
}

STDMETHODIMP CAlarmConditionsObject::Add(iu::IAlarmCondition** item) {
  if (!item) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarmConditions, E_POINTER);
  const HRESULT hr = m_items.Add<CAlarmConditionObject>(item);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarmConditions, hr) : hr;
}

HRESULT CAlarmObject::FinalConstruct() {
  platform::ComObject<CAlarmConditionsObject>* conditions = nullptr;
  const HRESULT hr = platform::CreateComObject(&conditions);
  if (SUCCEEDED(hr)) m_conditions = conditions;
  return hr;
}

void CAlarmObject::FinalRelease() {
  if (m_conditions) m_conditions->Release();
  m_conditions = nullptr;
}

STDMETHODIMP CAlarmObject::get_AlarmConditions(iu::IAlarmConditions** conditions) {
  if (!conditions) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarm, E_POINTER);
  *conditions = m_conditions;
  m_conditions->AddRef();
  return S_OK;
}

CAlarms::CAlarms() : m_events(static_cast<IConnectionPointContainer*>(this), iu::IID_IAlarmsEvents) {}

void CAlarms::FinalRelease() {
  // No handler of the engine may outlive the object it calls.
  SetAcquisition(nullptr);
  m_events.UnadviseAll();
  m_items.Clear();
}

void CAlarms::Initialize(CAlarm* alarm, CMultiCastEvent<unsigned int, long>* refresh) {
  if (!alarm || !refresh) RaiseInstrumentError(E_POINTER);
  m_alarm = alarm;
  m_refresh = refresh;
  const unsigned long quantity = alarm->GetSupportedQuantity();
  for (unsigned long i = 0; i < quantity; ++i)
    if (FAILED(m_items.Add<CAlarmObject>(nullptr))) RaiseInstrumentError(E_OUTOFMEMORY);
}

void CAlarms::SetAcquisition(CAcquisition* acquisition) {
  if (acquisition == m_acquisition) return;
  if (m_acquisition) {
    if (m_onEvents) Register(m_acquisition, true, false);
    if (m_offEvents) Register(m_acquisition, false, false);
  }
  m_acquisition = acquisition;
  if (m_acquisition) {
    if (m_onEvents) Register(m_acquisition, true, true);
    if (m_offEvents) Register(m_acquisition, false, true);
  }
}

void CAlarms::Register(CAcquisition* engine, bool on, bool registering) {
  // The engine's caster owns the handler it is given, and drops an equal one on removal.
  auto* handler = new AlarmOutputHandler(this, on ? &CAlarms::OnAlarmOutputOn : &CAlarms::OnAlarmOutputOff);
  if (on) {
    registering ? engine->RegisterToAlarmOutputOnEvent(handler) : engine->UnregisterFromAlarmOutputOnEvent(handler);
  } else {
    registering ? engine->RegisterToAlarmOutputOffEvent(handler) : engine->UnregisterFromAlarmOutputOffEvent(handler);
  }
}

STDMETHODIMP CAlarms::Add(iu::IAlarm** item) {
  if (!item) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarms, E_POINTER);
  return m_items.Add<CAlarmObject>(item);
}

STDMETHODIMP CAlarms::ProgramAlarms() {
  return Method([&] {
    LONG count = 0;
    if (FAILED(get_Count(&count))) RaiseInstrumentError(E_UNEXPECTED);
    for (LONG alarm = 0; alarm < count; ++alarm) ProgramAlarm(alarm);
    if (m_refresh) m_refresh->Fire(0, 0);
  });
}

void CAlarms::ProgramAlarm(LONG alarm) {
  if (!m_alarm) RaiseInstrumentError(E_POINTER);
  iu::IAlarm* item = m_items.At(alarm + 1);
  if (!item) RaiseInstrumentError(E_POINTER);
  iu::IAlarmConditionsPtr conditions;
  Check(item->get_AlarmConditions(&conditions));
  LONG count = 0;
  Check(conditions->get_Count(&count));
  const auto index = static_cast<unsigned long>(alarm);
  // Every condition is checked before the alarm is reset, so that an alarm the client described
  // wrongly keeps working as it was.
  std::vector<ConditionSettings> settings;
  for (LONG j = 0; j < count; ++j) {
    iu::IAlarmConditionPtr condition;
    Check(conditions->get_Item(j + 1, &condition));
    settings.push_back(ReadCondition(condition));
    const ConditionSettings& s = settings.back();
    m_alarm->ValidateConditionSettings(index, static_cast<unsigned long>(j), s.group, s.condition, s.op);
  }
  if (!m_alarm->Reset(index)) RaiseInstrumentError(E_UNEXPECTED);
  bool changed = false;
  for (size_t j = 0; j < settings.size(); ++j) {
    const ConditionSettings& s = settings[j];
    changed |= m_alarm->SetGroupIndex(index, static_cast<unsigned long>(j), s.group, false);
    changed |= m_alarm->SetCondition(index, static_cast<unsigned long>(j), s.condition, false);
    changed |= m_alarm->SetOperator(index, static_cast<unsigned long>(j), s.op, false);
  }
  if (changed && !m_alarm->Program(index)) RaiseInstrumentError(E_UNEXPECTED);
}

STDMETHODIMP CAlarms::get_AlarmOnEvents(VARIANT_BOOL* state) {
  if (!state) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarms, E_POINTER);
  *state = m_onEvents ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP CAlarms::put_AlarmOnEvents(VARIANT_BOOL state) {
  return Method([&] { Switch(true, state != 0); });
}

STDMETHODIMP CAlarms::get_AlarmOffEvents(VARIANT_BOOL* state) {
  if (!state) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAlarms, E_POINTER);
  *state = m_offEvents ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP CAlarms::put_AlarmOffEvents(VARIANT_BOOL state) {
  return Method([&] { Switch(false, state != 0); });
}

void CAlarms::Switch(bool on, bool state) {
  if (!m_acquisition) RaiseInstrumentError(E_POINTER);
  bool& current = on ? m_onEvents : m_offEvents;
  if (current == state) return;
  current = state;
  Register(m_acquisition, on, state);
}

STDMETHODIMP CAlarms::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CAlarms::FindConnectionPoint(REFIID iid, IConnectionPoint** point) { return m_events.Find(iid, point); }

void CAlarms::OnAlarmOutputOn(SAlarmOutputParam value, long) {
  m_events.Raise<iu::IAlarmsEvents>(
      [&](iu::IAlarmsEvents* sink) { sink->AlarmOutputOn(value.output + 1, value.scanCell, value.indexCell); });
}

void CAlarms::OnAlarmOutputOff(SAlarmOutputParam value, long) {
  m_events.Raise<iu::IAlarmsEvents>(
      [&](iu::IAlarmsEvents* sink) { sink->AlarmOutputOff(value.output + 1, value.scanCell, value.indexCell); });
}
