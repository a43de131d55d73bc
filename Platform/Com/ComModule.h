// The module object of a binary that serves COM classes: its lock count (live objects and
// LockServer calls), its class table (CLSID, creator and registration data of each class it
// serves) and the class objects it hands out.
#pragma once

#include <atomic>
#include <cstddef>

#include "Platform/Com/ComRuntime.h"

namespace platform {

using CreatorFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

// The exports of a server library.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, LPVOID* object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

// What a class writes into the registry when its server registers (ServerRegistration.h).
struct ClassRegistration {
  LPCOLESTR progId;                    // "Vendor.Class.1", or null
  LPCOLESTR versionIndependentProgId;  // "Vendor.Class", or null
  LPCOLESTR description;               // default value of the CLSID key, or null
  LPCOLESTR threadingModel;            // "Free", "Both", "Apartment"
  const GUID* typeLibrary;             // the class's type library, or null
};

struct ClassEntry {
  const CLSID* clsid;
  CreatorFunction create;
  const ClassRegistration& (*registration)();
};

class ComModule {
 public:
  ComModule();
  ~ComModule();
  ComModule(const ComModule&) = delete;
  ComModule& operator=(const ComModule&) = delete;

  LONG Lock() { return m_locks.fetch_add(1, std::memory_order_relaxed) + 1; }
  LONG Unlock() { return m_locks.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  LONG LockCount() const { return m_locks.load(std::memory_order_acquire); }

  // The module handle that keys the module's resources and message table: the one set, else
  // the handle of the loaded binary this module object lives in.
  HINSTANCE Instance() const;
  void SetInstance(HINSTANCE instance) { m_instance = instance; }

  // The class table. OBJECT_ENTRY_AUTO fills it while the binary loads.
  void AddClass(const ClassEntry& entry);
  void RemoveClass(REFCLSID clsid);
  size_t ClassCount() const;
  bool ClassAt(size_t index, ClassEntry& entry) const;
  bool FindClass(REFCLSID clsid, ClassEntry& entry) const;

  // DllGetClassObject: CLASS_E_CLASSNOTAVAILABLE for a class the module does not serve.
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
  // DllCanUnloadNow: S_OK when no object is alive and no client holds a server lock.
  HRESULT CanUnloadNow() const { return LockCount() == 0 ? S_OK : S_FALSE; }

  // Offers every class of the table through the process's class table (a program that serves
  // its own classes), and takes them back.
  HRESULT RegisterClassObjects(DWORD context, DWORD flags);
  void RevokeClassObjects();

 private:
  struct Impl;
  Impl* m_impl;
  std::atomic<LONG> m_locks{0};
  HINSTANCE m_instance = nullptr;
};

// The module object of the binary this code is compiled into. Hidden, so that every server
// library gets its own instead of sharing the first one loaded.
__attribute__((visibility("hidden"))) inline ComModule& ThisModule() {
  static ComModule module;
  return module;
}

// Adds one class to a module's table for the lifetime of the binary (see OBJECT_ENTRY_AUTO).
class ClassEntryRegistrar {
 public:
  ClassEntryRegistrar(ComModule& module, const ClassEntry& entry);
  ~ClassEntryRegistrar();
  ClassEntryRegistrar(const ClassEntryRegistrar&) = delete;
  ClassEntryRegistrar& operator=(const ClassEntryRegistrar&) = delete;

 private:
  ComModule& m_module;
  CLSID m_clsid;
};

}  // namespace platform

#include "Platform/Com/ServerRegistration.h"

#define PLATFORM_COM_CONCAT2(a, b) a##b
#define PLATFORM_COM_CONCAT(a, b) PLATFORM_COM_CONCAT2(a, b)

// Puts a class into this binary's class table: `OBJECT_ENTRY_AUTO(CLSID_Counter, Counter)` in
// the class's source file. The class declares its registration data with
// DECLARE_CLASS_REGISTRATION (ComCoClass gives a default).
#define OBJECT_ENTRY_AUTO(clsid, Class)                                                      \
  static const ::platform::ClassEntryRegistrar PLATFORM_COM_CONCAT(s_objectEntry, __COUNTER__)( \
      ::platform::ThisModule(),                                                              \
      ::platform::ClassEntry{&(clsid), &::platform::ComCreator<Class>::CreateInstance,       \
                             &Class::GetRegistration})

// The exports through which the runtime reaches a server library's classes, and through which
// a registration tool writes and removes their registry keys.
#define DECLARE_COM_SERVER_ENTRY_POINTS()                                                                 \
  extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, \
                                                                              LPVOID* object) {           \
    return ::platform::ThisModule().GetClassObject(clsid, iid, object);                                   \
  }                                                                                                       \
  extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {                           \
    return ::platform::ThisModule().CanUnloadNow();                                                       \
  }                                                                                                       \
  extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {                         \
    return ::platform::RegisterServerClasses(::platform::ThisModule(), ::platform::ServerKind::InProcess);   \
  }                                                                                                       \
  extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {                       \
    return ::platform::UnregisterServerClasses(::platform::ThisModule(), ::platform::ServerKind::InProcess); \
  }
