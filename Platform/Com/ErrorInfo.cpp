#include "Platform/Com/ErrorInfo.h"

#include <mutex>

#include "Platform/Com/ClassKeys.h"
#include "Platform/Com/ComObject.h"

namespace {

// The error information object that CreateErrorInfo hands out.
class ErrorInfo : public platform::ComObjectRoot, public IErrorInfo, public ICreateErrorInfo {
 public:
  BEGIN_COM_MAP(ErrorInfo)
    COM_INTERFACE_ENTRY(IErrorInfo)
    COM_INTERFACE_ENTRY(ICreateErrorInfo)
  END_COM_MAP()

  void FinalRelease() {
    SysFreeString(m_source);
    SysFreeString(m_description);
    SysFreeString(m_helpFile);
  }

  STDMETHODIMP GetGUID(GUID* guid) override {
    if (!guid) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_lock);
    *guid = m_guid;
    return S_OK;
  }
  STDMETHODIMP GetSource(BSTR* source) override { return Get(m_source, source); }
  STDMETHODIMP GetDescription(BSTR* description) override { return Get(m_description, description); }
  STDMETHODIMP GetHelpFile(BSTR* helpFile) override { return Get(m_helpFile, helpFile); }
  STDMETHODIMP GetHelpContext(DWORD* helpContext) override {
    if (!helpContext) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_lock);
    *helpContext = m_helpContext;
    return S_OK;
  }

  STDMETHODIMP SetGUID(REFGUID guid) override {
    std::lock_guard<std::mutex> hold(m_lock);
    m_guid = guid;
    return S_OK;
  }
  STDMETHODIMP SetSource(LPOLESTR source) override { return Set(m_source, source); }
  STDMETHODIMP SetDescription(LPOLESTR description) override { return Set(m_description, description); }
  STDMETHODIMP SetHelpFile(LPOLESTR helpFile) override { return Set(m_helpFile, helpFile); }
  STDMETHODIMP SetHelpContext(DWORD helpContext) override {
    std::lock_guard<std::mutex> hold(m_lock);
    m_helpContext = helpContext;
    return S_OK;
  }

 private:
  HRESULT Get(BSTR field, BSTR* out) {
    if (!out) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_lock);
    *out = nullptr;
    if (field && !(*out = SysAllocStringLen(field, SysStringLen(field)))) return E_OUTOFMEMORY;
    return S_OK;
  }
  HRESULT Set(BSTR& field, LPCOLESTR text) {
    BSTR copy = nullptr;
    if (text && !(copy = SysAllocString(text))) return E_OUTOFMEMORY;
    std::lock_guard<std::mutex> hold(m_lock);
    SysFreeString(field);
    field = copy;
    return S_OK;
  }

  std::mutex m_lock;
  GUID m_guid = GUID_NULL;
  BSTR m_source = nullptr;
  BSTR m_description = nullptr;
  BSTR m_helpFile = nullptr;
  DWORD m_helpContext = 0;
};

// The thread's error information; released when the thread ends.
struct ThreadErrorInfo {
  IErrorInfo* info = nullptr;
  ~ThreadErrorInfo() {
    if (info) info->Release();
  }
};

thread_local ThreadErrorInfo t_errorInfo;

}  // namespace

HRESULT SetErrorInfo(ULONG, IErrorInfo* errorInfo) {
  if (errorInfo) errorInfo->AddRef();
  IErrorInfo* previous = t_errorInfo.info;
  t_errorInfo.info = errorInfo;
  if (previous) previous->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** errorInfo) {
  if (!errorInfo) return E_INVALIDARG;
  *errorInfo = t_errorInfo.info;
  t_errorInfo.info = nullptr;
  return *errorInfo ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo) {
  if (!errorInfo) return E_INVALIDARG;
  return platform::ComCreator<ErrorInfo>::CreateInstance(nullptr, IID_ICreateErrorInfo,
                                                         reinterpret_cast<void**>(errorInfo));
}

namespace platform {

HRESULT ReportError(LPCOLESTR source, LPCOLESTR description, REFIID iid, HRESULT hr) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create))) return hr;
  create->SetGUID(iid);
  create->SetSource(const_cast<LPOLESTR>(source));
  create->SetDescription(const_cast<LPOLESTR>(description));
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
  return hr;
}

}  // namespace platform

std::u16string platform::ErrorSourceOf(REFCLSID clsid) {
  std::u16string progId;
  if (com::ReadClassesText(com::ClassKeyPath(clsid) + u"\\ProgID", u"", 255, progId) == ERROR_SUCCESS &&
      !progId.empty())
    return progId;
  return com::GuidText(clsid);
}

void platform::NameUnnamedErrorSource(IErrorInfo* info, REFCLSID clsid, REFIID iid) {
  if (!info) return;
  BSTR source = nullptr;
  info->GetSource(&source);
  const bool named = source && SysStringLen(source) > 0;
  SysFreeString(source);
  if (named) return;
  ICreateErrorInfo* create = nullptr;
  if (FAILED(info->QueryInterface(IID_ICreateErrorInfo, reinterpret_cast<void**>(&create))) || !create) return;
  const std::u16string name = ErrorSourceOf(clsid);
  create->SetSource(const_cast<LPOLESTR>(name.c_str()));
  create->SetGUID(iid);
  create->Release();
}
