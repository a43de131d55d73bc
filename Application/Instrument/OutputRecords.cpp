/*
 * Implements the getters and setters of three COM records: the texts of a reservation, the
 * settings of an output and those of an analog output. Setters check only what can be judged
 * without the instrument and store the value in plain members; getters copy it back through the
 * caller's pointer. A refused call goes through ReportInstrumentError with the identifiers of the
 * class and its interface, and a refused setter leaves the stored value as it was. The calls may
 * come in any order.
 */
#include "Application/Instrument/OutputRecords.h"

#include "Platform/Com/SafeArray.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_Reservation, CReservationObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Output, COutputObject);
OBJECT_ENTRY_AUTO(iu::CLSID_AnalogOutput, CAnalogOutputObject);

namespace {

// Hands the text out as a new BSTR that the caller must free. The length is passed along, so a
// null character within the text does not cut it short.
HRESULT CopyOut(const CString& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
  // COM treats a null BSTR as an empty string, so a null result is a failure only when there was
  // text to copy.
  return *out || text.IsEmpty() ? S_OK : E_OUTOFMEMORY;
}

// VARIANT_TRUE is -1, so a plain cast of true would give 1, which fails a comparison with it.
VARIANT_BOOL Bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

STDMETHODIMP CReservationObject::get_ShortDescription(BSTR* description) {
  const HRESULT hr = CopyOut(m_short, description);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IReservation, hr) : hr;
}

STDMETHODIMP CReservationObject::put_ShortDescription(BSTR description) {
  const CString text = FromBstr(description);
  // 31 characters pass and 32 are refused, before m_short is touched.
  if (static_cast<UINT>(text.GetLength()) > kShortDescriptionMaximum)
    return ReportInstrumentError(GetObjectCLSID(), iu::IID_IReservation, kInvalidCharacterQuantity);
  m_short = text;
  return S_OK;
}

STDMETHODIMP CReservationObject::get_LongDescription(BSTR* description) {
  const HRESULT hr = CopyOut(m_long, description);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IReservation, hr) : hr;
}

STDMETHODIMP CReservationObject::put_LongDescription(BSTR description) {
  m_long = FromBstr(description);
  return S_OK;
}

STDMETHODIMP COutputObject::get_Count(LONG* count) {
  if (!count) return Report(E_POINTER);
  *count = m_count;
  return S_OK;
}

STDMETHODIMP COutputObject::put_Count(LONG count) {
  // The range is the instrument's to check, when the output is programmed.
  if (count < 0) return Report(E_INVALIDARG);
  m_count = count;
  return S_OK;
}

STDMETHODIMP COutputObject::get_Delay(DOUBLE* seconds) {
  if (!seconds) return Report(E_POINTER);
  *seconds = m_delay;
  return S_OK;
}

STDMETHODIMP COutputObject::put_Delay(DOUBLE seconds) {
  m_delay = seconds;
  return S_OK;
}

STDMETHODIMP COutputObject::get_HoldTime(DOUBLE* seconds) {
  if (!seconds) return Report(E_POINTER);
  *seconds = m_holdTime;
  return S_OK;
}

STDMETHODIMP COutputObject::put_HoldTime(DOUBLE seconds) {
  m_holdTime = seconds;
  return S_OK;
}

STDMETHODIMP COutputObject::get_AudioOn(VARIANT_BOOL* on) {
  if (!on) return Report(E_POINTER);
  *on = Bool(m_audioOn);
  return S_OK;
}

STDMETHODIMP COutputObject::put_AudioOn(VARIANT_BOOL on) {
  // Any value but 0 means on, so a client that passes 1 reads back VARIANT_TRUE, which is -1.
  m_audioOn = on != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP COutputObject::get_BuzzerOn(VARIANT_BOOL* on) {
  if (!on) return Report(E_POINTER);
  *on = Bool(m_buzzerOn);
  return S_OK;
}

STDMETHODIMP COutputObject::put_BuzzerOn(VARIANT_BOOL on) {
  m_buzzerOn = on != VARIANT_FALSE;
  return S_OK;
}

// Builds a fresh array on each call, which the caller destroys, so later changes to m_alarms do
// not reach it. A null pointer gives E_INVALIDARG here, not the E_POINTER of the property getters.
STDMETHODIMP COutputObject::GetAlarms(SAFEARRAY** alarms) {
  if (!alarms) return Report(E_INVALIDARG);
  *alarms = nullptr;
  // An empty list is an empty array, so that the caller always owns what it is given.
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(m_alarms.size()));
  if (!array) return Report(E_OUTOFMEMORY);
  for (LONG i = 0; i < static_cast<LONG>(m_alarms.size()); ++i) {
    LONG value = m_alarms[static_cast<size_t>(i)];
    SafeArrayPutElement(array, &i, &value);
  }
  *alarms = array;
  return S_OK;
}

// Replaces the whole list. A null pointer or a null array clears it, and so does an array without
// elements.
STDMETHODIMP COutputObject::SetAlarms(SAFEARRAY** alarms) {
  if (!alarms || !*alarms) {
    m_alarms.clear();
    return S_OK;
  }
  SAFEARRAY* array = *alarms;
  LONG lower = 0, upper = -1;
  // Bounds 0 and -1 give a count of 0 and pass as an empty list; bounds 0 and -2 give -1 and are
  // refused. The count is worked out in 64 bits because the distance between two LONG bounds can
  // exceed a LONG.
  if (SafeArrayGetElemsize(array) != sizeof(LONG) || SafeArrayGetDim(array) != 1 ||
      FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)) ||
      static_cast<long long>(upper) - lower + 1 < 0)
    return Report(E_INVALIDARG);
  std::vector<LONG> values;
  // The lower bound need not be 0: an array with bounds 1 to 3 fills positions 0 to 2 of values.
  for (LONG i = lower; i <= upper; ++i) {
    LONG value = 0;
    if (FAILED(SafeArrayGetElement(array, &i, &value))) return Report(E_INVALIDARG);
    values.push_back(value);
  }
  // Swapped in only after every element has been read, so a failed read leaves the former list
  // whole.
  m_alarms.swap(values);
  return S_OK;
}

STDMETHODIMP CAnalogOutputObject::get_Group(LONG* group) {
  if (!group) return Report(E_POINTER);
  *group = m_group;
  return S_OK;
}

STDMETHODIMP CAnalogOutputObject::put_Group(LONG group) {
  // Group numbers start at 1, so 0 is refused as well as negative numbers.
  if (group <= 0) return Report(E_INVALIDARG);
  m_group = group;
  return S_OK;
}

STDMETHODIMP CAnalogOutputObject::get_Data(iu::EAnalogOutputData* data) {
  if (!data) return Report(E_POINTER);
  *data = m_data;
  return S_OK;
}

STDMETHODIMP CAnalogOutputObject::put_Data(iu::EAnalogOutputData data) {
  m_data = data;
  return S_OK;
}
