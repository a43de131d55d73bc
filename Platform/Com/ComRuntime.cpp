#include "Platform/Com/ComRuntime.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Platform/Com/LocalServer.h"
#include "Platform/Com/Marshalling.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

constexpr DWORD kServerKinds = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                               CLSCTX_REMOTE_SERVER | CLSCTX_INPROC_SERVER16 | CLSCTX_INPROC_HANDLER16;

struct RegisteredClass {
  DWORD cookie;
  CLSID clsid;
  IUnknown* classObject;
  DWORD context;
  DWORD flags;
  bool suspended;
  bool used;  // a single-use class object that has served its one client
};

struct ClassTable {
  std::mutex lock;
  std::vector<RegisteredClass> entries;
  // The number of entries, written under the lock. Classes served from disk leave the table
  // empty, and then creation does not take the lock. A registration counts once its call
  // returns, as it did under the lock.
  std::atomic<size_t> count{0};
  DWORD lastCookie = 0;

  bool CookieInUse(DWORD cookie) const {
    for (const auto& e : entries)
      if (e.cookie == cookie) return true;
    return false;
  }
};

ClassTable& Table() {
  static ClassTable table;
  return table;
}

// Moved with every change of what the class table or the resolver in place serve, before the
// change takes effect for a creation that reads it after.
std::atomic<uint64_t> g_servingChanges{0};

void ServingChanged() { g_servingChanges.fetch_add(1, std::memory_order_seq_cst); }

std::atomic<platform::ComClassResolver*> g_resolver{&platform::RegistryClassResolver()};

// A server library says it can be unloaded when none of its objects lives, which is also true
// between CoCreateInstance getting its class object and the object being made. Creations count
// themselves, and CoFreeUnusedLibraries frees nothing while one is under way. A creation counts
// itself first and then looks whether a freeing is under way, the freeing says so first and then
// looks at the count (both sequentially consistent), so at least one of them sees the other.
// A creation that meets a freeing waits for it under the lock, which is recursive: a library's
// static destructor may create objects.
std::recursive_mutex g_unloading;
std::atomic<int> g_creations{0};
std::atomic<int> g_freeing{0};

class CreationUnderWay {
 public:
  CreationUnderWay() {
    g_creations.fetch_add(1, std::memory_order_seq_cst);
    if (g_freeing.load(std::memory_order_seq_cst) == 0) return;
    g_creations.fetch_sub(1, std::memory_order_seq_cst);
    std::lock_guard<std::recursive_mutex> hold(g_unloading);
    g_creations.fetch_add(1, std::memory_order_relaxed);
  }
  ~CreationUnderWay() { g_creations.fetch_sub(1, std::memory_order_release); }
  CreationUnderWay(const CreationUnderWay&) = delete;
  CreationUnderWay& operator=(const CreationUnderWay&) = delete;
};

thread_local int t_initCount = 0;

// Whether a creation of `clsid` in `kinds` would be served by this entry of the class table.
bool Serves(const RegisteredClass& e, REFCLSID clsid, DWORD kinds) {
  // Every creation walks the table: the first field tells nearly every other class apart
  // before the whole identifier is compared.
  return e.clsid.Data1 == clsid.Data1 && !e.suspended && !e.used && (e.context & kinds) &&
         IsEqualCLSID(e.clsid, clsid);
}

// The registered class object serving clsid in one of the requested kinds, AddRef'd; null if none.
IUnknown* FindRegistered(REFCLSID clsid, DWORD kinds) {
  ClassTable& table = Table();
  if (table.count.load(std::memory_order_acquire) == 0) return nullptr;
  std::lock_guard<std::mutex> hold(table.lock);
  // Walked by index and told apart inline: an unoptimised build makes every iterator step and
  // every test of an entry a call.
  RegisteredClass* entries = table.entries.data();
  for (size_t i = 0, n = table.entries.size(); i < n; ++i) {
    RegisteredClass& e = entries[i];
    if (e.clsid.Data1 != clsid.Data1 || !Serves(e, clsid, kinds)) continue;
    if (!(e.flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE))) {
      e.used = true;
      ServingChanged();
    }
    e.classObject->AddRef();
    return e.classObject;
  }
  return nullptr;
}

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) {
  if (!block) return CoTaskMemAlloc(size);
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

void CoTaskMemFree(LPVOID block) { std::free(block); }

HRESULT CoInitializeEx(LPVOID reserved, DWORD) {
  if (reserved) return E_INVALIDARG;
  return t_initCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

namespace {

HRESULT AddClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, LPDWORD cookie) {
  if (!cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!classObject || !(context & kServerKinds)) return E_INVALIDARG;
  // A multiple-use local server also serves its own process in-process.
  if ((flags & REGCLS_MULTIPLEUSE) && (context & CLSCTX_LOCAL_SERVER)) context |= CLSCTX_INPROC_SERVER;
  ClassTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  DWORD next = table.lastCookie;
  do {
    if (++next == 0) next = 1;
  } while (table.CookieInUse(next));
  table.entries.push_back({next, clsid, classObject, context, flags, (flags & REGCLS_SUSPENDED) != 0, false});
  table.count.store(table.entries.size(), std::memory_order_release);
  ServingChanged();
  table.lastCookie = next;
  classObject->AddRef();
  *cookie = next;
  return S_OK;
}

// A single-use class object serves one client, in this process or another.
bool IsSingleUse(DWORD flags) { return !(flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)); }

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              LPDWORD cookie) {
  HRESULT hr = AddClassObject(clsid, classObject, context, flags, cookie);
  if (FAILED(hr) || !(context & CLSCTX_LOCAL_SERVER) || (flags & REGCLS_SUSPENDED)) return hr;
  // A local server's class object is offered to the other programs of the root as well.
  hr = platform::com::OfferClassObject(clsid, *cookie, IsSingleUse(flags));
  if (FAILED(hr)) {
    CoRevokeClassObject(*cookie);
    *cookie = 0;
  }
  return hr;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  platform::com::WithdrawClassObject(cookie);
  IUnknown* released = nullptr;
  {
    ClassTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
      if (it->cookie != cookie) continue;
      released = it->classObject;
      table.entries.erase(it);
      table.count.store(table.entries.size(), std::memory_order_release);
      ServingChanged();
      break;
    }
  }
  if (!released) return E_INVALIDARG;
  released->Release();  // outside the lock: the object may revoke or register in its destructor
  return S_OK;
}

HRESULT CoResumeClassObjects() {
  std::vector<RegisteredClass> offered;
  {
    ClassTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    for (auto& e : table.entries) {
      if (e.suspended && (e.context & CLSCTX_LOCAL_SERVER)) offered.push_back(e);
      e.suspended = false;
    }
    ServingChanged();
  }
  HRESULT result = S_OK;
  for (const RegisteredClass& e : offered) {
    HRESULT hr = platform::com::OfferClassObject(e.clsid, e.cookie, IsSingleUse(e.flags));
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO*, REFIID iid, LPVOID* object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  const DWORD kinds = context & kServerKinds;
  if (!kinds) return E_INVALIDARG;
  if (IUnknown* registered = FindRegistered(clsid, kinds)) {
    HRESULT hr = registered->QueryInterface(iid, object);
    registered->Release();
    return hr;
  }
  if (platform::ComClassResolver* resolver = g_resolver.load(std::memory_order_acquire)) {
    HRESULT hr = resolver->GetClassObject(clsid, context, iid, object);
    if (FAILED(hr)) *object = nullptr;
    return hr;
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  CreationUnderWay creation;
  IClassFactory* factory = nullptr;
  HRESULT hr =
      CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (hr == REGDB_E_CLASSNOTREG && (context & CLSCTX_LOCAL_SERVER)) {
    // Served by another program of the root, which is started when it does not run.
    if (outer) return CLASS_E_NOAGGREGATION;
    hr = platform::com::CreateLocalServerInstance(clsid, iid, object);
    if (FAILED(hr)) *object = nullptr;
    return hr;
  }
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  factory->Release();
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  if (platform::ComClassResolver* resolver = g_resolver.load(std::memory_order_acquire))
    return resolver->ClsidFromProgId(progId, clsid);
  return CO_E_CLASSSTRING;
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::recursive_mutex> hold(g_unloading);
  g_freeing.fetch_add(1, std::memory_order_seq_cst);
  // A creation under way keeps its library: a later call frees it.
  if (g_creations.load(std::memory_order_seq_cst) == 0) {
    ServingChanged();
    if (platform::ComClassResolver* resolver = g_resolver.load(std::memory_order_acquire))
      resolver->FreeUnusedLibraries();
  }
  g_freeing.fetch_sub(1, std::memory_order_seq_cst);
}

void CoFreeUnusedLibrariesEx(DWORD, DWORD) { CoFreeUnusedLibraries(); }

namespace platform {

ComClassResolver* SetComClassResolver(ComClassResolver* resolver) {
  ComClassResolver* previous = g_resolver.exchange(resolver, std::memory_order_acq_rel);
  ServingChanged();
  return previous;
}

ClassServingMark CurrentClassServingMark() {
  ClassServingMark mark;
  mark.table = g_servingChanges.load(std::memory_order_seq_cst);
  mark.root = SystemRootGeneration();
  mark.classes = ClassesChangeStamp();
  return mark;
}

ClassServingMark CurrentClassServingMark(const ClassServingMark& pass) {
  ClassServingMark mark = pass;
  mark.table = g_servingChanges.load(std::memory_order_seq_cst);
  return mark;
}

bool ClassServedFromRegistry(REFCLSID clsid, DWORD context, ClassServingMark& mark) {
  const DWORD kinds = context & kServerKinds;
  ClassTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  mark = CurrentClassServingMark();
  if (!(kinds & CLSCTX_INPROC_SERVER)) return false;
  for (const auto& e : table.entries)
    if (Serves(e, clsid, kinds)) return false;
  return g_resolver.load(std::memory_order_acquire) == &RegistryClassResolver();
}

}  // namespace platform
