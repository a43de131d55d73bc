// What the tests of the setup objects hang their groups under: a parent that records the modified
// notices its children send up; and the description of the last error, for failure messages.
#pragma once

#include <string>
#include <vector>

#include "Hxtiff.h"
#include "Platform/Com.h"

namespace setup_test {

class RecordingParent : public platform::DispatchImpl<IHXTGroup> {
 public:
  virtual ~RecordingParent() = default;
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) && !IsEqualIID(iid, IID_IHXTGroup)) {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    *result = static_cast<IHXTGroup*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }  // lives in the fixture
  STDMETHODIMP GetHXTIFFGroupMode(E_HXTIFF_MODE*) override { return E_NOTIMPL; }
  STDMETHODIMP GethGroup(HXTIFF_NODE_PTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetIFile(IFile**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIndex(USHORT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetParent(IHXTGroup**) override { return E_NOTIMPL; }
  STDMETHODIMP InitGroup(IUnknown*, HXTIFF_NODE_PTR, USHORT, IHXTGroup*, E_HXTIFF_MODE, E_HXTIFF_FILE_TYPE,
                         BSTR) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP SetModified(LONG modified) override {
    notices.push_back(modified);
    return S_OK;
  }
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP SetIndex(USHORT) override { return E_NOTIMPL; }

  std::vector<LONG> notices;

 private:
  ULONG m_refs = 1;
};

inline std::u16string LastDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return u"";
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::u16string description = text ? text : u"";
  SysFreeString(text);
  info->Release();
  return description;
}

}  // namespace setup_test
