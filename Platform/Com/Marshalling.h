// Calls across programs: what the proxies and stubs of an interface are made of, and how a
// proxy/stub library offers them. The type-library generator writes them from an interface's
// description (a table of its methods and their parameters, a proxy class and one stub function
// a method); the runtime's channel between two programs does the marshalling from those tables.
//
// A proxy/stub library is a module whose tables enter the process's set when it loads, and whose
// DllRegisterServer writes, for each interface,
//   HKEY_CLASSES_ROOT\Interface\{iid}                     = the interface's name
//     ProxyStubClsid32                                    = {the library's class}
//     NumMethods                                          = the number of slots
//   HKEY_CLASSES_ROOT\CLSID\{the library's class}         = "PSFactoryBuffer"
//     InprocServer32                                      = the library's platform path
// so that a program that meets an interface it was not built with loads the library by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Com/Unknown.h"

// Failures of calls across programs.
#define RPC_E_SERVER_DIED _HRESULT_TYPEDEF_(0x80010007L)       // the server went during the call
#define RPC_E_INVALID_DATA _HRESULT_TYPEDEF_(0x8001000FL)      // a frame that cannot be read
#define RPC_E_SERVERFAULT _HRESULT_TYPEDEF_(0x80010105L)       // the server failed to run the call
#define RPC_E_DISCONNECTED _HRESULT_TYPEDEF_(0x80010108L)      // the object's program is gone
#define RPC_E_NOT_REGISTERED _HRESULT_TYPEDEF_(0x80040155L)    // no proxy/stub for the interface
#define CO_E_OBJISREG _HRESULT_TYPEDEF_(0x800401FBL)           // another program serves the class
#define CO_E_SERVER_EXEC_FAILURE _HRESULT_TYPEDEF_(0x80080005L)  // the server did not start

namespace platform {

// How a parameter travels. Numbers travel as their bytes; the rest in their own forms.
enum class WireType : uint8_t {
  Bytes1,     // char, BYTE, boolean
  Bytes2,     // short, VARIANT_BOOL, WORD
  Bytes4,     // long, enumerations, HRESULT, float
  Bytes8,     // hyper, double, DATE
  Bstr,       // BSTR
  Variant,    // VARIANT
  SafeArray,  // SAFEARRAY*
  Interface,  // an interface pointer of the parameter's iid
  Guid,       // GUID by value or by reference (REFIID)
};

enum ParamFlag : uint8_t {
  kParamIn = 0x1,
  kParamOut = 0x2,
  kParamPointer = 0x4,  // passed by pointer: [out] T*, [in, out] T*, [in] T*
};

struct ParamMarshal {
  WireType type;
  uint8_t flags;
  const IID* iid;  // the interface of an Interface parameter, else null
};

// The stub of one method: calls `object` (the pointer of the method's interface) with the
// arguments that `args` points to, args[i] holding the address of a value of parameter i's type.
using StubFunction = HRESULT (*)(void* object, void** args);

struct MethodMarshal {
  const char* name;
  const ParamMarshal* params;
  uint32_t paramCount;
  StubFunction stub;
};

// What a proxy's methods call: args[i] holds the address of parameter i, as the stub's get them.
class ProxyLink {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Call(uint32_t slot, void** args) = 0;

 protected:
  ~ProxyLink() = default;
};

struct InterfaceMarshal {
  const IID* iid;
  const char* name;
  uint32_t slotCount;            // the interface's slots, IUnknown's three included
  const MethodMarshal* methods;  // slots 3 .. slotCount-1
  // A proxy of the interface (the interface pointer itself) and its end.
  void* (*createProxy)(ProxyLink& link);
  void (*destroyProxy)(void* proxy);
};

struct ProxyStubLibrary {
  const CLSID* clsid;  // the class under which the library registers
  const InterfaceMarshal* interfaces;
  size_t interfaceCount;
};

// Adds a library's tables to this process's set (its binary's loading does so), and takes them
// away again when the binary goes.
void AddProxyStubs(const ProxyStubLibrary& library);
void RemoveProxyStubs(const ProxyStubLibrary& library);

// The tables of an interface: those of the process's set, else those of the proxy/stub library
// that the registry names for it (loaded once). Null when nobody marshals the interface.
const InterfaceMarshal* FindInterfaceMarshal(REFIID iid);

// DllRegisterServer and DllUnregisterServer of a proxy/stub library: the keys above, with the path
// of the binary `instance` names. S_OK, or SELFREG_E_CLASS (what was written is taken back).
HRESULT RegisterProxyStubs(const ProxyStubLibrary& library, HINSTANCE instance);
HRESULT UnregisterProxyStubs(const ProxyStubLibrary& library, HINSTANCE instance);

// Enters a library's tables into the set for the lifetime of the binary it is compiled into.
class ProxyStubRegistrar {
 public:
  explicit ProxyStubRegistrar(const ProxyStubLibrary& library) : m_library(library) { AddProxyStubs(library); }
  ~ProxyStubRegistrar() { RemoveProxyStubs(m_library); }
  ProxyStubRegistrar(const ProxyStubRegistrar&) = delete;
  ProxyStubRegistrar& operator=(const ProxyStubRegistrar&) = delete;

 private:
  const ProxyStubLibrary& m_library;
};

}  // namespace platform

// The four exports of a proxy/stub library (it serves no class of its own).
#define DECLARE_PROXY_STUB_ENTRY_POINTS(library)                                                            \
  extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID, REFIID, LPVOID* object) { \
    if (object) *object = nullptr;                                                                          \
    return CLASS_E_CLASSNOTAVAILABLE;                                                                       \
  }                                                                                                         \
  extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return S_FALSE; }           \
  extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {                           \
    return ::platform::RegisterProxyStubs(library, ::platform::ThisModule().Instance());                   \
  }                                                                                                         \
  extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {                         \
    return ::platform::UnregisterProxyStubs(library, ::platform::ThisModule().Instance());                 \
  }
