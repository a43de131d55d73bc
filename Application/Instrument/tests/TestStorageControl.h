// The application's storage control as the instrument container and the view reach it: the user
// fields it is given, the event ids it registers to, the loads it is told of, and each save
// request answered with the status the test chose. It lives on the test's stack.
#pragma once

#include <string>
#include <vector>

#include "InstrumentUltrasound.h"

namespace instrument_test {

class TestStorageControl final : public InstrumentUltrasound::IStorageControl,
                                 public InstrumentUltrasound::IStorageControlEx {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InstrumentUltrasound::IID_IStorageControl))
      *result = static_cast<InstrumentUltrasound::IStorageControl*>(this);
    else if (IsEqualIID(iid, InstrumentUltrasound::IID_IStorageControlEx))
      *result = static_cast<InstrumentUltrasound::IStorageControlEx*>(this);
    if (!*result) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP SaveData() override { return E_NOTIMPL; }
  STDMETHODIMP LoadSetup(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_OutputFileName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_OutputFileName(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_UserFields(InstrumentUltrasound::IUserFields**) override { return E_NOTIMPL; }
  STDMETHODIMP get_SetupFileName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP RequestManageLoadSetupCompleted() override { return E_NOTIMPL; }
  STDMETHODIMP RequestUnmanageLoadSetupCompleted() override { return E_NOTIMPL; }
  STDMETHODIMP ExtensionInitOnLoadSetupIsCompleted() override { return E_NOTIMPL; }
  STDMETHODIMP put_UserFields(InstrumentUltrasound::IUserFields* fields) override {
    userFields = fields;
    return S_OK;
  }
  STDMETHODIMP OnSaveDataRequest() override {
    ++saveRequests;
    return saveAnswer;
  }
  STDMETHODIMP RegisterToLoadSetupCompleted(LONG id) override {
    registered.push_back(id);
    return S_OK;
  }
  STDMETHODIMP OnLoadSetupStarted(BSTR name) override {
    loadsStarted.emplace_back(name ? name : u"");
    return loadStartedAnswer;
  }

  ULONG refs = 1;
  InstrumentUltrasound::IUserFieldsPtr userFields;
  std::vector<LONG> registered;
  HRESULT saveAnswer = E_NOTIMPL;
  int saveRequests = 0;
  // The names of the loads announced, and the answer to each.
  std::vector<std::u16string> loadsStarted;
  HRESULT loadStartedAnswer = S_OK;
};

}  // namespace instrument_test
