#include "Platform/Com/ComModule.h"

#include <mutex>
#include <new>
#include <vector>

#include "Platform/Kernel/Module.h"

namespace platform {

namespace {

// The class object of one class. It does not count towards the module's lock: a program keeps
// its class objects in the class table for as long as it serves them.
class ClassFactory final : public IClassFactory {
 public:
  ClassFactory(CreatorFunction create, ComModule& module) : m_create(create), m_module(module) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *result = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    return m_create(outer, iid, result);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      m_module.Lock();
    else
      m_module.Unlock();
    return S_OK;
  }

 private:
  std::atomic<ULONG> m_refs{0};
  CreatorFunction m_create;
  ComModule& m_module;
};

}  // namespace

struct ComModule::Impl {
  mutable std::mutex lock;
  std::vector<ClassEntry> classes;
  std::vector<DWORD> cookies;
};

ComModule::ComModule() : m_impl(new Impl) {}

HINSTANCE ComModule::Instance() const {
  // Asked each time: a binary loaded again gets another handle.
  return m_instance ? m_instance : ModuleFromAddress(this);
}

ComModule::~ComModule() {
  delete m_impl;
  m_impl = nullptr;
}

void ComModule::AddClass(const ClassEntry& entry) {
  std::lock_guard<std::mutex> hold(m_impl->lock);
  for (auto& existing : m_impl->classes) {
    if (IsEqualCLSID(*existing.clsid, *entry.clsid)) {
      existing = entry;
      return;
    }
  }
  m_impl->classes.push_back(entry);
}

void ComModule::RemoveClass(REFCLSID clsid) {
  if (!m_impl) return;  // the module went first at exit
  std::lock_guard<std::mutex> hold(m_impl->lock);
  for (auto it = m_impl->classes.begin(); it != m_impl->classes.end(); ++it) {
    if (IsEqualCLSID(*it->clsid, clsid)) {
      m_impl->classes.erase(it);
      return;
    }
  }
}

size_t ComModule::ClassCount() const {
  std::lock_guard<std::mutex> hold(m_impl->lock);
  return m_impl->classes.size();
}

bool ComModule::ClassAt(size_t index, ClassEntry& entry) const {
  std::lock_guard<std::mutex> hold(m_impl->lock);
  if (index >= m_impl->classes.size()) return false;
  entry = m_impl->classes[index];
  return true;
}

bool ComModule::FindClass(REFCLSID clsid, ClassEntry& entry) const {
  std::lock_guard<std::mutex> hold(m_impl->lock);
  for (const auto& e : m_impl->classes) {
    if (IsEqualCLSID(*e.clsid, clsid)) {
      entry = e;
      return true;
    }
  }
  return false;
}

HRESULT ComModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ClassEntry entry{};
  if (!FindClass(clsid, entry)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) ClassFactory(entry.create, *this);
  if (!factory) return E_OUTOFMEMORY;
  factory->AddRef();
  HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

HRESULT ComModule::RegisterClassObjects(DWORD context, DWORD flags) {
  for (size_t i = 0;; ++i) {
    ClassEntry entry{};
    if (!ClassAt(i, entry)) return S_OK;
    IUnknown* factory = nullptr;
    HRESULT hr = GetClassObject(*entry.clsid, IID_IUnknown, reinterpret_cast<void**>(&factory));
    DWORD cookie = 0;
    if (SUCCEEDED(hr)) {
      hr = CoRegisterClassObject(*entry.clsid, factory, context, flags, &cookie);
      factory->Release();
    }
    if (FAILED(hr)) {
      RevokeClassObjects();
      return hr;
    }
    std::lock_guard<std::mutex> hold(m_impl->lock);
    m_impl->cookies.push_back(cookie);
  }
}

void ComModule::RevokeClassObjects() {
  std::vector<DWORD> cookies;
  {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    cookies.swap(m_impl->cookies);
  }
  for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
}

ClassEntryRegistrar::ClassEntryRegistrar(ComModule& module, const ClassEntry& entry)
    : m_module(module), m_clsid(*entry.clsid) {
  module.AddClass(entry);
}

ClassEntryRegistrar::~ClassEntryRegistrar() { m_module.RemoveClass(m_clsid); }

}  // namespace platform
