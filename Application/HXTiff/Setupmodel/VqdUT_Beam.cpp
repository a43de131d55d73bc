// What VqdUT_Beam does of its own: a new beam has one default element record, the element
// settings are counted in records of 64 bytes, and single fields of one record are read and
// written in place. Those edits work on the settings held in memory and never mark the
// document: the channel group rewrites them whenever its own settings change.
#include "CoVqdUT_Beam.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Every size, count and offset below is a multiple of this stride, so a change in the layout of
// SElementSetting changes how stored blocks are cut into records.
constexpr ULONG kRecordBytes = sizeof(SElementSetting);
// The quantity travels as a BYTE: 256 records (16384 bytes) would be cast to 0 and pass for an
// empty beam, so GetElementQuantity refuses a larger block.
constexpr ULONG kMaxRecords = 255;

// The braces zero any field that is not assigned below. InitWithFileOrDefault stores this record
// as it is, while SetElementQuantity overrides its emitter width before repeating it.
SElementSetting DefaultRecord() {
  SElementSetting record{};
  record.wReceiverElement = 0;
  record.dReceiverDelay = 1e-7;
  record.dReceiverGain = 0.0;
  record.lReceiverState = Activate;
  record.lReceiverMode = VqdUTReceiver_MODE_PE;
  record.wEmitterElement = 0;
  record.dEmitterDelay = 0.0;
  record.dEmitterWidth = 1e-7;
  record.lEmitterState = Activate;
  record.byEmitterVoltage = 0;
  return record;
}

// Record `element` of the held settings, copied out; false when the beam has no such record.
bool LoadRecord(const BYTE* held, IVqdUT_Beam* beam, BYTE element, SElementSetting& record) {
  if (!held) return false;
  BYTE quantity = 0;
  // The quantity comes from the beam and the bytes from the caller, so both must describe the same
  // block. An answer other than S_OK counts as no records; elements count from 0, so 128 held
  // bytes give quantity 2 and admit 0 and 1.
  if (beam->GetElementQuantity(&quantity) != S_OK || element >= quantity) return false;
  // Element 3 starts at byte 192. Copying makes no demand on the alignment of the held bytes.
  std::memcpy(&record, held + element * kRecordBytes, kRecordBytes);
  return true;
}

// The member pointer picks the field, and T is deduced from it and from `value`, so a getter whose
// parameter type differs from the field's does not compile. A null `value` or an absent record
// gives S_FALSE and writes nothing; S_FALSE passes SUCCEEDED, so callers must compare with S_OK.
template <class T>
HRESULT ReadField(const BYTE* held, IVqdUT_Beam* beam, BYTE element, T SElementSetting::*field, T* value) {
  SElementSetting record;
  if (!value || !LoadRecord(held, beam, element, record)) return S_FALSE;
  *value = record.*field;
  return S_OK;
}

// Changes one field by copying the record out, setting the field and copying the whole record
// back, so the other fields keep their values. The new value is not checked.
template <class T>
HRESULT WriteField(BYTE* held, IVqdUT_Beam* beam, BYTE element, T SElementSetting::*field, T value) {
  SElementSetting record;
  if (!LoadRecord(held, beam, element, record)) return S_FALSE;
  record.*field = value;
  std::memcpy(held + element * kRecordBytes, &record, kRecordBytes);
  return S_OK;
}

}  // namespace

STDMETHODIMP CoVqdUT_Beam::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  // In every mode: a beam written straight into a file gets its one record there.
  SElementSetting record = DefaultRecord();
  return SetElementSettings(&record, kRecordBytes);
}

// The count is not stored but divided out of the size of the settings: 640 bytes are 10 records.
// The output is zeroed before the size is asked for, so a failed or refused call leaves 0 there.
STDMETHODIMP CoVqdUT_Beam::GetElementQuantity(BYTE* _pbyElementQuantity) {
  if (!_pbyElementQuantity) return S_FALSE;
  *_pbyElementQuantity = 0;
  ULONG size = 0;
  const HRESULT hr = GetElementSettingsSize(&size);
  if (FAILED(hr)) return hr;
  // S_FALSE marks an empty or oversized block, apart from the failure codes passed on above. The
  // division drops a remainder: 100 bytes count as one record.
  if (size == 0 || size / kRecordBytes > kMaxRecords) return S_FALSE;
  *_pbyElementQuantity = static_cast<BYTE>(size / kRecordBytes);
  return S_OK;
}

// Rebuilds the block rather than resizing it: going from 2 to 3 records keeps only the first
// emitter width, while the other fields return to the defaults. Callers set the fields of each
// record afterwards.
STDMETHODIMP CoVqdUT_Beam::SetElementQuantity(BYTE _byElementQuantity) {
  // A file holds its records as one item: rebuilding them there is the caller's SetElementSettings.
  if (Mode() != E_HXTIFF_MODE_MEMORY) return S_FALSE;
  const ULONG size = _byElementQuantity * kRecordBytes;
  ULONG held = 0;
  const BYTE* bytes = HeldBlock(kElementSettings, &held);
  // A quantity of 0 is refused, and so is the present one: asking for 2 while 128 bytes are held
  // leaves the edited records as they are.
  if (size == 0 || size == held) return S_FALSE;
  // The records share the pulse width of the former first record.
  double width = 0.0;
  // With no whole record held, the width stays 0.0 and replaces the 1e-7 of DefaultRecord in the
  // new records.
  if (bytes && held >= kRecordBytes) {
    SElementSetting first;
    std::memcpy(&first, bytes, kRecordBytes);
    width = first.dEmitterWidth;
  }
  // Allocating the vector can throw, and no exception may cross the boundary of a COM method.
  try {
    SElementSetting record = DefaultRecord();
    record.dEmitterWidth = width;
    const std::vector<SElementSetting> records(_byElementQuantity, record);
    return KeepBlock(kElementSettings, records.data(), size) == S_OK ? S_OK : S_FALSE;
  } catch (...) {
    return S_FALSE;
  }
}

// The accessors from here on look up the held block on each call instead of keeping a pointer,
// because SetElementQuantity stores a new one. They ask for no size: LoadRecord checks the element
// against the quantity.
STDMETHODIMP CoVqdUT_Beam::GetReceiverElement(BYTE _byElement, TElement* _pwReceiverElement) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::wReceiverElement,
                   _pwReceiverElement);
}
STDMETHODIMP CoVqdUT_Beam::SetReceiverElement(BYTE _byElement, TElement _wReceiverElement) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::wReceiverElement,
                    _wReceiverElement);
}
STDMETHODIMP CoVqdUT_Beam::GetReceiverDelay(BYTE _byElement, DOUBLE* _pdReceiverDelay) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dReceiverDelay,
                   _pdReceiverDelay);
}
STDMETHODIMP CoVqdUT_Beam::SetReceiverDelay(BYTE _byElement, DOUBLE _dReceiverDelay) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dReceiverDelay,
                    _dReceiverDelay);
}
STDMETHODIMP CoVqdUT_Beam::GetReceiverGain(BYTE _byElement, DOUBLE* _pdReceiverGain) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dReceiverGain,
                   _pdReceiverGain);
}
STDMETHODIMP CoVqdUT_Beam::SetReceiverGain(BYTE _byElement, DOUBLE _dReceiverGain) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dReceiverGain,
                    _dReceiverGain);
}
STDMETHODIMP CoVqdUT_Beam::GetReceiverState(BYTE _byElement, LONG* _plReceiverState) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::lReceiverState,
                   _plReceiverState);
}
STDMETHODIMP CoVqdUT_Beam::SetReceiverState(BYTE _byElement, LONG _lReceiverState) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::lReceiverState,
                    _lReceiverState);
}
STDMETHODIMP CoVqdUT_Beam::GetReceiverMode(BYTE _byElement, LONG* _plReceiverMode) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::lReceiverMode,
                   _plReceiverMode);
}
STDMETHODIMP CoVqdUT_Beam::SetReceiverMode(BYTE _byElement, LONG _lReceiverMode) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::lReceiverMode,
                    _lReceiverMode);
}
STDMETHODIMP CoVqdUT_Beam::GetEmitterElement(BYTE _byElement, TElement* _pwEmitterElement) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::wEmitterElement,
                   _pwEmitterElement);
}
STDMETHODIMP CoVqdUT_Beam::SetEmitterElement(BYTE _byElement, TElement _wEmitterElement) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::wEmitterElement,
                    _wEmitterElement);
}
STDMETHODIMP CoVqdUT_Beam::GetEmitterDelay(BYTE _byElement, DOUBLE* _pdEmitterDelay) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dEmitterDelay,
                   _pdEmitterDelay);
}
STDMETHODIMP CoVqdUT_Beam::SetEmitterDelay(BYTE _byElement, DOUBLE _dEmitterDelay) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dEmitterDelay,
                    _dEmitterDelay);
}
STDMETHODIMP CoVqdUT_Beam::GetEmitterWidth(BYTE _byElement, DOUBLE* _pdEmitterWidth) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dEmitterWidth,
                   _pdEmitterWidth);
}
// The width of record 0 outlives a change of quantity, because SetElementQuantity copies it into
// the new records; widths set on the other records are lost then.
STDMETHODIMP CoVqdUT_Beam::SetEmitterWidth(BYTE _byElement, DOUBLE _dEmitterWidth) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::dEmitterWidth,
                    _dEmitterWidth);
}
STDMETHODIMP CoVqdUT_Beam::GetEmitterState(BYTE _byElement, LONG* _plEmitterState) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::lEmitterState,
                   _plEmitterState);
}
STDMETHODIMP CoVqdUT_Beam::SetEmitterState(BYTE _byElement, LONG _lEmitterState) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::lEmitterState,
                    _lEmitterState);
}
STDMETHODIMP CoVqdUT_Beam::GetEmitterVoltage(BYTE _byElement, BYTE* _pbyEmitterVoltage) {
  return ReadField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::byEmitterVoltage,
                   _pbyEmitterVoltage);
}
STDMETHODIMP CoVqdUT_Beam::SetEmitterVoltage(BYTE _byElement, BYTE _byEmitterVoltage) {
  return WriteField(HeldBlock(kElementSettings, nullptr), this, _byElement, &SElementSetting::byEmitterVoltage,
                    _byEmitterVoltage);
}
