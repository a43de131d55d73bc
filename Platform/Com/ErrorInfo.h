// Rich error information: a failing method leaves an IErrorInfo on its thread; the caller takes
// it when the object says (ISupportErrorInfo) that the interface it called reports errors so.
#pragma once

#include <string>

#include "Platform/Com/Bstr.h"
#include "Platform/Com/Unknown.h"

DEFINE_GUID(IID_IErrorInfo, 0x1CF2B120, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
DEFINE_GUID(IID_ICreateErrorInfo, 0x22F03340, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
DEFINE_GUID(IID_ISupportErrorInfo, 0xDF0B3D60, 0x548F, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1,
            0x19);

struct IErrorInfo;
struct ICreateErrorInfo;
struct ISupportErrorInfo;
DECLARE_UUIDOF(IErrorInfo, IID_IErrorInfo);
DECLARE_UUIDOF(ICreateErrorInfo, IID_ICreateErrorInfo);
DECLARE_UUIDOF(ISupportErrorInfo, IID_ISupportErrorInfo);

struct IErrorInfo : public IUnknown {
  STDMETHOD(GetGUID)(GUID* guid) = 0;
  STDMETHOD(GetSource)(BSTR* source) = 0;
  STDMETHOD(GetDescription)(BSTR* description) = 0;
  STDMETHOD(GetHelpFile)(BSTR* helpFile) = 0;
  STDMETHOD(GetHelpContext)(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : public IUnknown {
  STDMETHOD(SetGUID)(REFGUID guid) = 0;
  STDMETHOD(SetSource)(LPOLESTR source) = 0;
  STDMETHOD(SetDescription)(LPOLESTR description) = 0;
  STDMETHOD(SetHelpFile)(LPOLESTR helpFile) = 0;
  STDMETHOD(SetHelpContext)(DWORD helpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : public IUnknown {
  // S_OK when methods of the interface leave error information on failure, S_FALSE otherwise.
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// The thread's error information. SetErrorInfo replaces it (null clears it); GetErrorInfo
// hands it over and clears it, answering S_FALSE with null when there is none.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);
// A new, empty error information object; query it for IErrorInfo to set it.
HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);

namespace platform {

// Sets the thread's error information (source, description, interface) and returns hr: the
// one-line way for a method to fail with a description.
HRESULT ReportError(LPCOLESTR source, LPCOLESTR description, REFIID iid, HRESULT hr);

// The source that a class's error information names: the ProgID its registration gives, else
// its class identifier in braces.
std::u16string ErrorSourceOf(REFCLSID clsid);

// Information raised inside a server names no class yet: it is given the class's source and the
// interface being served. Information that names its source (another server's) is left as it is.
void NameUnnamedErrorSource(IErrorInfo* info, REFCLSID clsid, REFIID iid);

}  // namespace platform
