// The settings records a client fills before it programs the outputs, and the reservation with
// which it identifies itself. They hold their own values and never read the instrument.
#pragma once

#include <vector>

#include "Application/Instrument/AutomationSupport.h"
#include "InstrumentUltrasound.h"

// Holds the two texts of a reservation, both empty at first. Each is copied in and out, so no
// string is shared with the client.
class CReservationObject : public platform::ComObjectRoot,
                           public platform::ComCoClass<CReservationObject, &InstrumentUltrasound::CLSID_Reservation>,
                           public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IReservation>,
                           public InstrumentUltrasound::IReservation {
 public:
  // A short description holds at most this many characters.
  static constexpr UINT kShortDescriptionMaximum = 31;

  // The map below lists the interfaces the object answers for. ISupportErrorInfo is among them so
  // that a client can ask whether error information comes with a failure.
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CReservationObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IReservation)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_ShortDescription(BSTR* description) override;
  // Refuses a text over the maximum as a whole; it is not cut to fit.
  STDMETHODIMP put_ShortDescription(BSTR description) override;
  STDMETHODIMP get_LongDescription(BSTR* description) override;
  // Takes a text of any length, unlike the short description.
  STDMETHODIMP put_LongDescription(BSTR description) override;

 private:
  CString m_short;
  CString m_long;
};

// The settings of one output, complete as created: a count of 1, no delay, a hold time of 0.1 s,
// both sounds off and no alarms. The count and the shape of the alarm array are checked on the way
// in; the two times are stored as they come.
class COutputObject : public platform::ComObjectRoot,
                      public platform::ComCoClass<COutputObject, &InstrumentUltrasound::CLSID_Output>,
                      public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IOutput>,
                      public InstrumentUltrasound::IOutput {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(COutputObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IOutput)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Count(LONG* count) override;
  // Accepts 0; a negative count gives E_INVALIDARG.
  STDMETHODIMP put_Count(LONG count) override;
  STDMETHODIMP get_Delay(DOUBLE* seconds) override;
  STDMETHODIMP put_Delay(DOUBLE seconds) override;
  STDMETHODIMP get_HoldTime(DOUBLE* seconds) override;
  STDMETHODIMP put_HoldTime(DOUBLE seconds) override;
  STDMETHODIMP get_AudioOn(VARIANT_BOOL* on) override;
  STDMETHODIMP put_AudioOn(VARIANT_BOOL on) override;
  STDMETHODIMP get_BuzzerOn(VARIANT_BOOL* on) override;
  STDMETHODIMP put_BuzzerOn(VARIANT_BOOL on) override;
  // The alarm numbers (from 1) in client order, as a vector of 32-bit integers from 0.
  STDMETHODIMP GetAlarms(SAFEARRAY** alarms) override;
  // Copies the numbers out of the client's array, which stays the client's to destroy.
  STDMETHODIMP SetAlarms(SAFEARRAY** alarms) override;

 private:
  // Reports the error under this class and IOutput and returns the result, so that a method can
  // fail in one statement.
  HRESULT Report(HRESULT hr) { return instrument::ReportInstrumentError(GetObjectCLSID(), InstrumentUltrasound::IID_IOutput, hr); }

  LONG m_count = 1;
  DOUBLE m_delay = 0.0;
  DOUBLE m_holdTime = 0.1;
  // The two switches are held as bool and converted to and from VARIANT_BOOL at the interface.
  bool m_audioOn = false;
  bool m_buzzerOn = false;
  // Order and duplicates stay as the client gave them.
  std::vector<LONG> m_alarms;
};

// Ties an analog output to a group and to the data it is to carry. A new record names group 1 and
// DataOFF.
class CAnalogOutputObject : public platform::ComObjectRoot,
                            public platform::ComCoClass<CAnalogOutputObject, &InstrumentUltrasound::CLSID_AnalogOutput>,
                            public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAnalogOutput>,
                            public InstrumentUltrasound::IAnalogOutput {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAnalogOutputObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAnalogOutput)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Group(LONG* group) override;
  // Accepts 1 and above; whether such a group exists is not looked up here.
  STDMETHODIMP put_Group(LONG group) override;
  STDMETHODIMP get_Data(InstrumentUltrasound::EAnalogOutputData* data) override;
  STDMETHODIMP put_Data(InstrumentUltrasound::EAnalogOutputData data) override;

 private:
  // Names IAnalogOutput, so that the error information belongs to the interface the client called.
  HRESULT Report(HRESULT hr) {
    return instrument::ReportInstrumentError(GetObjectCLSID(), InstrumentUltrasound::IID_IAnalogOutput, hr);
  }

  LONG m_group = 1;
  InstrumentUltrasound::EAnalogOutputData m_data = InstrumentUltrasound::DataOFF;
};
