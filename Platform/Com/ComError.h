// _com_error: what a failing call raises for callers inside the system. It holds the HRESULT and
// the callee's error information.
//
// The throwing form of an interface's methods, as generated wrappers give it, is written with
// COM_THROWING_GET/PUT beside the raw methods. The interface's uuid must be declared before its
// body (forward declaration, then DECLARE_UUIDOF):
//
//   struct ICounter;
//   DECLARE_UUIDOF(ICounter, IID_ICounter);
//   struct ICounter : public IUnknown {
//     STDMETHOD(get_Count)(LONG* count) = 0;
//     COM_THROWING_GET(ICounter, LONG, Count)   // LONG GetCount()
//   };
//
// A failure raises _com_error with the callee's IErrorInfo when it supports error information
// for that interface. Other methods follow the same pattern with platform::CheckResult:
//   ItemPtr Item(LONG i) { IItem* p = nullptr; platform::CheckResult(get_Item(i, &p), this, __uuidof(IThis));
//                          return ItemPtr(p, false); }
#pragma once

#include "Platform/Com/BstrT.h"
#include "Platform/Com/ErrorInfo.h"

class _com_error {
 public:
  // Takes errorInfo over unless addRef says to add a reference of its own.
  explicit _com_error(HRESULT hr, IErrorInfo* errorInfo = nullptr, bool addRef = false) noexcept;
  _com_error(const _com_error& other) noexcept;
  _com_error& operator=(const _com_error& other) noexcept;
  virtual ~_com_error();

  HRESULT Error() const noexcept { return m_hr; }
  WORD WCode() const noexcept { return HRESULTToWCode(m_hr); }
  // The error information with a reference for the caller to release, or null.
  IErrorInfo* ErrorInfo() const noexcept;

  _bstr_t Description() const;
  _bstr_t Source() const;
  _bstr_t HelpFile() const;
  DWORD HelpContext() const;
  ::GUID GUID() const;

  // The system's text for the HRESULT ("IDispatch error #n" for the codes of automation
  // exceptions, "Unknown error 0x..." when the system has none). Valid while the object lives.
  LPCTSTR ErrorMessage() const;

  static HRESULT WCodeToHRESULT(WORD wCode) noexcept;
  static WORD HRESULTToWCode(HRESULT hr) noexcept;

 private:
  HRESULT m_hr;
  IErrorInfo* m_errorInfo;
  mutable WCHAR* m_message = nullptr;
};

[[noreturn]] void _com_issue_error(HRESULT hr);
// Raises hr with the error information of the thread, when `callee` says (ISupportErrorInfo)
// that the interface iid reports errors that way.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* callee, REFIID iid);

namespace platform {

// The throwing form of a raw call: returns hr when it succeeded.
inline HRESULT CheckResult(HRESULT hr, IUnknown* callee, REFIID iid) {
  if (FAILED(hr)) _com_issue_errorex(hr, callee, iid);
  return hr;
}

}  // namespace platform

#define COM_THROWING_GET(Interface, Type, Name)                             \
  Type Get##Name() {                                                        \
    Type value{};                                                           \
    ::platform::CheckResult(get_##Name(&value), this, __uuidof(Interface)); \
    return value;                                                           \
  }
#define COM_THROWING_PUT(Interface, Type, Name) \
  void Put##Name(Type value) { ::platform::CheckResult(put_##Name(value), this, __uuidof(Interface)); }
