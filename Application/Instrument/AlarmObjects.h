// The objects through which a client describes the alarms, programs them and hears when an
// alarm output switches: a condition, the conditions of one alarm, one alarm, and all alarms.
#pragma once

#include <atomic>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/AutomationSupport.h"
#include "Application/Instrument/EventConnections.h"
#include "InstrumentUltrasound.h"

class CAlarm;

class CAlarmConditionObject
    : public platform::ComObjectRoot,
      public platform::ComCoClass<CAlarmConditionObject, &InstrumentUltrasound::CLSID_AlarmCondition>,
      public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAlarmCondition>,
      public InstrumentUltrasound::IAlarmCondition {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAlarmConditionObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAlarmCondition)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Group(LONG* group) override;
  STDMETHODIMP put_Group(LONG group) override;
  STDMETHODIMP get_Condition(InstrumentUltrasound::ECondition* condition) override;
  STDMETHODIMP put_Condition(InstrumentUltrasound::ECondition condition) override;
  STDMETHODIMP get_Operator(InstrumentUltrasound::EAlarmOperator* op) override;
  STDMETHODIMP put_Operator(InstrumentUltrasound::EAlarmOperator op) override;

 private:
  LONG m_group = 1;
  InstrumentUltrasound::ECondition m_condition = InstrumentUltrasound::ConditionGateA;
  InstrumentUltrasound::EAlarmOperator m_operator = InstrumentUltrasound::NoOperator;
};

class CAlarmConditionsObject
    : public platform::ComObjectRoot,
      public platform::ComCoClass<CAlarmConditionsObject, &InstrumentUltrasound::CLSID_AlarmConditions>,
      public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAlarmConditions>,
      public InstrumentUltrasound::IAlarmConditions {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAlarmConditionsObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAlarmConditions)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IAlarmCondition** item) override {
    return m_items.Get(index, item);
  }
  STDMETHODIMP get_Count(LONG* count) override { return m_items.Count(count); }
  STDMETHODIMP Add(InstrumentUltrasound::IAlarmCondition** item) override;
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }

 private:
  instrument::ItemList<InstrumentUltrasound::IAlarmCondition> m_items;
};

class CAlarmObject : public platform::ComObjectRoot,
                     public platform::ComCoClass<CAlarmObject, &InstrumentUltrasound::CLSID_Alarm>,
                     public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAlarm>,
                     public InstrumentUltrasound::IAlarm {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAlarmObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAlarm)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // The alarm's conditions, made with it and held for its lifetime.
  HRESULT FinalConstruct();
  void FinalRelease();

  STDMETHODIMP get_AlarmConditions(InstrumentUltrasound::IAlarmConditions** conditions) override;

 private:
  InstrumentUltrasound::IAlarmConditions* m_conditions = nullptr;
};

class CAlarms : public platform::ComObjectRoot,
                public platform::ComCoClass<CAlarms, &InstrumentUltrasound::CLSID_Alarms>,
                public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAlarms>,
                public IConnectionPointContainer,
                public InstrumentUltrasound::IAlarms {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAlarms)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAlarms)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  CAlarms();
  void FinalRelease();

  // Attaches the instrument's alarms and the refresh event (E_POINTER without either) and adds
  // one alarm per alarm the instrument supports.
  void Initialize(CAlarm* alarm, CMultiCastEvent<unsigned int, long>* refresh);
  // The engine whose alarm-output events reach the clients (null: none). Switches that are on
  // move their registrations from the old engine to the new one.
  void SetAcquisition(CAcquisition* acquisition);
  void ClearAcquisition() { SetAcquisition(nullptr); }

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IAlarm** item) override { return m_items.Get(index, item); }
  STDMETHODIMP get_Count(LONG* count) override { return m_items.Count(count); }
  STDMETHODIMP Add(InstrumentUltrasound::IAlarm** item) override;
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }
  STDMETHODIMP ProgramAlarms() override;
  STDMETHODIMP get_AlarmOnEvents(VARIANT_BOOL* state) override;
  STDMETHODIMP put_AlarmOnEvents(VARIANT_BOOL state) override;
  STDMETHODIMP get_AlarmOffEvents(VARIANT_BOOL* state) override;
  STDMETHODIMP put_AlarmOffEvents(VARIANT_BOOL state) override;

  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // The engine's alarm-output handlers, on the engine's event thread.
  void OnAlarmOutputOn(SAlarmOutputParam value, long unused);
  void OnAlarmOutputOff(SAlarmOutputParam value, long unused);

 private:
  template <typename Body>
  HRESULT Method(Body&& body) {
    return instrument::InstrumentMethod(GetObjectCLSID(), InstrumentUltrasound::IID_IAlarms, body);
  }
  void ProgramAlarm(LONG alarm);
  void Switch(bool on, bool state);
  void Register(CAcquisition* engine, bool on, bool registering);

  instrument::ItemList<InstrumentUltrasound::IAlarm> m_items;
  CAlarm* m_alarm = nullptr;
  CAcquisition* m_acquisition = nullptr;
  CMultiCastEvent<unsigned int, long>* m_refresh = nullptr;
  bool m_onEvents = false;
  bool m_offEvents = false;
  instrument::EventConnections m_events;
};
