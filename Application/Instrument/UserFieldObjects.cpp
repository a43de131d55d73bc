/*
 * Copies the user fields between the document and a list of items in memory, pairing item k + 1
 * with document field k in both directions. Initialize has to come first, because both copies
 * raise E_POINTER without a document. Items own their text as strings, so each BSTR on the way is
 * a temporary copy. Errors inside the two copies come back as HRESULTs, while Initialize raises
 * them to its C++ caller.
 */
#include "Application/Instrument/UserFieldObjects.h"

#include "Platform/Com/ComError.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

// Enters the class in the module's object map, so that it can be created from its CLSID.
OBJECT_ENTRY_AUTO(iu::CLSID_UserField, CUserFieldObject);
OBJECT_ENTRY_AUTO(iu::CLSID_UserFields, CUserFields);

namespace {

// Used for calls on the items; calls on the document go through platform::CheckResult, which is
// also given the interface that failed.
void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// A client's text up to its first null character; a null string is empty.
std::u16string Text(BSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Frees the string the item handed out.
struct OwnedBstr {
  BSTR text = nullptr;
  // SysFreeString accepts null, so a string that was never filled needs no test. The destructor
  // also runs when a later check throws.
  ~OwnedBstr() { SysFreeString(text); }
};

}  // namespace

// An empty text yields an empty BSTR, not a null one, so a null result can only mean that memory
// ran out.
HRESULT CUserFieldObject::Give(const std::u16string& text, BSTR* out) {
  if (!out) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IUserField, E_POINTER);
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : ReportInstrumentError(GetObjectCLSID(), iu::IID_IUserField, E_OUTOFMEMORY);
}

STDMETHODIMP CUserFieldObject::get_Name(BSTR* name) { return Give(m_name, name); }
STDMETHODIMP CUserFieldObject::get_Value(BSTR* value) { return Give(m_value, value); }

STDMETHODIMP CUserFieldObject::put_Name(BSTR name) {
  m_name = Text(name);
  return S_OK;
}

STDMETHODIMP CUserFieldObject::put_Value(BSTR value) {
  m_value = Text(value);
  return S_OK;
}

STDMETHODIMP CUserFieldObject::get_Enable(VARIANT_BOOL* enable) {
  if (!enable) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IUserField, E_POINTER);
  *enable = m_enable ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP CUserFieldObject::put_Enable(VARIANT_BOOL enable) {
  // Any non-zero value is on: after put_Enable(1), get_Enable answers VARIANT_TRUE, which is -1.
  m_enable = enable != 0;
  return S_OK;
}

void CUserFields::Initialize(IHXTIFF50Ptr document) {
  // Tested before the assignment, so a refused call leaves the document held so far in place.
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
  // Only an empty list is sized from the document; a later Initialize keeps the number of items.
  if (m_items.Size() == 0) {
    const ULONG count = document->GetGeneralInformationGroupValue()->GetGenInfoUserFieldQtyValue();
    for (ULONG k = 0; k < count; ++k) {
      if (FAILED(m_items.Add<CUserFieldObject>(nullptr))) RaiseInstrumentError(E_OUTOFMEMORY);
    }
  }
  UpdateUserFields();
}

STDMETHODIMP CUserFields::Add(iu::IUserField** item) {
  if (!item) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IUserFields, E_POINTER);
  const HRESULT hr = m_items.Add<CUserFieldObject>(item);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IUserFields, hr) : hr;
}

STDMETHODIMP CUserFields::UpdateUserFields() {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IUserFieldsEx, [&] {
    if (!m_document) RaiseInstrumentError(E_POINTER);
    IGeneralInformationPtr information = m_document->GetGeneralInformationGroupValue();
    // The items set the length, not the document: with 3 items and 5 fields, the first 3 fields
    // are read.
    for (LONG k = 0; k < m_items.Size(); ++k) {
      IGenInfoUserFieldPtr field = information->GetGenInfoUserFieldValue(static_cast<ULONG>(k));
      if (!field) RaiseInstrumentError(E_POINTER);
      iu::IUserField* item = m_items.At(k + 1);
      // Declared inside the loop, so each pass starts with null strings and frees them at its end;
      // the item has taken its own copy by then.
      OwnedBstr name;
      OwnedBstr value;
      LONG enable = 0;
      platform::CheckResult(field->GetName(&name.text), field.GetInterfacePtr(), __uuidof(IGenInfoUserField));
      platform::CheckResult(field->GetValue(&value.text), field.GetInterfacePtr(), __uuidof(IGenInfoUserField));
      platform::CheckResult(field->GetEnable(&enable), field.GetInterfacePtr(), __uuidof(IGenInfoUserField));
      Check(item->put_Name(name.text));
      Check(item->put_Value(value.text));
      Check(item->put_Enable(enable != 0 ? VARIANT_TRUE : VARIANT_FALSE));
    }
  });
}

STDMETHODIMP CUserFields::ProgramUserFields() {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IUserFields, [&] {
    if (!m_document) RaiseInstrumentError(E_POINTER);
    IGeneralInformationPtr information = m_document->GetGeneralInformationGroupValue();
    for (LONG k = 0; k < m_items.Size(); ++k) {
      IGenInfoUserFieldPtr field = information->GetGenInfoUserFieldValue(static_cast<ULONG>(k));
      // Fields before this one are already written when the loop stops here; nothing is rolled
      // back.
      if (!field) RaiseInstrumentError(E_POINTER);
      iu::IUserField* item = m_items.At(k + 1);
      OwnedBstr name;
      OwnedBstr value;
      VARIANT_BOOL enable = VARIANT_FALSE;
      Check(item->get_Name(&name.text));
      Check(item->get_Value(&value.text));
      Check(item->get_Enable(&enable));
      platform::CheckResult(field->SetName(name.text), field.GetInterfacePtr(), __uuidof(IGenInfoUserField));
      platform::CheckResult(field->SetValue(value.text), field.GetInterfacePtr(), __uuidof(IGenInfoUserField));
      // The document's flag is a plain 0 or 1, so VARIANT_TRUE (-1) is not passed on as it is.
      platform::CheckResult(field->SetEnable(enable ? 1 : 0), field.GetInterfacePtr(), __uuidof(IGenInfoUserField));
    }
  });
}
