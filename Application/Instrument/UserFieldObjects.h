// The named free texts of the setup document's general information, as a client works on them:
// one field, and the list that mirrors the document's fields by position. The list is the
// client's working copy between UpdateUserFields (document to items) and ProgramUserFields
// (items to document).
#pragma once

#include <string>

#include "Application/Instrument/AutomationSupport.h"
#include "Hxtiff.h"
#include "InstrumentUltrasound.h"

class CUserFieldObject : public platform::ComObjectRoot,
                         public platform::ComCoClass<CUserFieldObject, &InstrumentUltrasound::CLSID_UserField>,
                         public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IUserField>,
                         public InstrumentUltrasound::IUserField {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CUserFieldObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IUserField)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Name(BSTR* name) override;
  STDMETHODIMP put_Name(BSTR name) override;
  STDMETHODIMP get_Value(BSTR* value) override;
  STDMETHODIMP put_Value(BSTR value) override;
  STDMETHODIMP get_Enable(VARIANT_BOOL* enable) override;
  STDMETHODIMP put_Enable(VARIANT_BOOL enable) override;

 private:
  HRESULT Give(const std::u16string& text, BSTR* out);

  std::u16string m_name;
  std::u16string m_value;
  bool m_enable = false;
};

class CUserFields : public platform::ComObjectRoot,
                    public platform::ComCoClass<CUserFields, &InstrumentUltrasound::CLSID_UserFields>,
                    public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IUserFields,
                                                        &InstrumentUltrasound::IID_IUserFieldsEx>,
                    public InstrumentUltrasound::IUserFields,
                    public InstrumentUltrasound::IUserFieldsEx {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CUserFields)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IUserFields)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IUserFieldsEx)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // Holds the document (E_INVALIDARG without one); a list still empty gets one item per field of
  // the document, and the items take the document's fields.
  void Initialize(IHXTIFF50Ptr document);
  void Uninitialize() { m_document = nullptr; }

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IUserField** item) override {
    return m_items.Get(index, item);
  }
  STDMETHODIMP get_Count(LONG* count) override { return m_items.Count(count); }
  STDMETHODIMP Add(InstrumentUltrasound::IUserField** item) override;
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }
  STDMETHODIMP ProgramUserFields() override;
  STDMETHODIMP UpdateUserFields() override;

 private:
  instrument::ItemList<InstrumentUltrasound::IUserField> m_items;
  IHXTIFF50Ptr m_document;
};
