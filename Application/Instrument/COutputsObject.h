// The collections through which a client programs the alarm outputs (and reserves, forces and
// releases them) and the analog outputs. Item i stands for output i - 1 of the instrument.
#pragma once

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/AutomationSupport.h"
#include "InstrumentUltrasound.h"

class CAlarmOutput;
class CAnalogOutput;
class CReservationInformations;

class COutputsObject : public platform::ComObjectRoot,
                       public platform::ComCoClass<COutputsObject, &InstrumentUltrasound::CLSID_Outputs>,
                       public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IOutputs>,
                       public InstrumentUltrasound::IOutputs {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(COutputsObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IOutputs)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // Attaches the collection and adds a record per supported output; E_POINTER without either.
  void Initialize(CAlarmOutput* outputs, CMultiCastEvent<unsigned int, long>* refresh);

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IOutput** item) override { return m_items.Get(index, item); }
  STDMETHODIMP get_Count(LONG* count) override { return m_items.Count(count); }
  STDMETHODIMP Add(InstrumentUltrasound::IOutput** item) override;
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }
  STDMETHODIMP ProgramOutputs() override;
  STDMETHODIMP Force(LONG output, InstrumentUltrasound::IReservation* reservation, VARIANT_BOOL turnOn) override;
  STDMETHODIMP get_Reserved(LONG output, VARIANT_BOOL* reserved) override;
  STDMETHODIMP Reserve(LONG output, InstrumentUltrasound::IReservation* reservation) override;
  STDMETHODIMP UnReserve(LONG output, InstrumentUltrasound::IReservation* reservation) override;

 private:
  template <typename Body>
  HRESULT Method(Body&& body) {
    return instrument::InstrumentMethod(GetObjectCLSID(), InstrumentUltrasound::IID_IOutputs, body);
  }
  CAlarmOutput& Outputs() const;
  void ProgramOutput(LONG item);
  void Refresh();

  instrument::ItemList<InstrumentUltrasound::IOutput> m_items;
  CAlarmOutput* m_outputs = nullptr;
  CMultiCastEvent<unsigned int, long>* m_refresh = nullptr;
};

class CAnalogOutputsObject : public platform::ComObjectRoot,
                             public platform::ComCoClass<CAnalogOutputsObject, &InstrumentUltrasound::CLSID_AnalogOutputs>,
                             public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAnalogOutputs>,
                             public InstrumentUltrasound::IAnalogOutputs {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAnalogOutputsObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAnalogOutputs)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  void Initialize(CAnalogOutput* outputs, CMultiCastEvent<unsigned int, long>* refresh);

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IAnalogOutput** item) override {
    return m_items.Get(index, item);
  }
  STDMETHODIMP get_Count(LONG* count) override { return m_items.Count(count); }
  STDMETHODIMP Add(InstrumentUltrasound::IAnalogOutput** item) override;
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }
  STDMETHODIMP ProgramAnalogOutputs() override;

 private:
  instrument::ItemList<InstrumentUltrasound::IAnalogOutput> m_items;
  CAnalogOutput* m_outputs = nullptr;
  CMultiCastEvent<unsigned int, long>* m_refresh = nullptr;
};
