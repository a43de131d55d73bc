// The registry-backed stage of class lookup: HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names
// the server library, which is loaded once and asked through its DllGetClassObject.
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Platform/Com/ClassKeys.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/Guid.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"

namespace platform {

namespace {

// Longest server path taken from the registry, in characters.
constexpr size_t kMaxServerPath = MAX_PATH - 1;

class RegistryResolver final : public ComClassResolver {
 public:
  HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object) override {
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    {
      // A class resolved before answers from the cache, as long as nothing was registered or
      // unregistered, no module freed and the root is the same. Every creation comes here: one
      // lock takes the class and the class objects to let go.
      std::vector<IClassFactory*> stale;
      HRESULT hr = REGDB_E_CLASSNOTREG;
      bool found = false;
      {
        std::lock_guard<std::mutex> hold(m_lock);
        ForgetIfChanged();
        stale.swap(m_stale);
        auto cached = m_classes.find(clsid);
        if (cached != m_classes.end()) {
          found = true;
          hr = cached->second.factory->QueryInterface(iid, object);
        }
      }
      ReleaseAll(stale);
      if (found) return hr;
    }
    // Taken before the registry is read: what was read is remembered only if nothing changed
    // since, or a class unregistered meanwhile would go on answering from the cache.
    const uint64_t root = SystemRootGeneration(), stamp = ClassesChangeStamp();
    std::u16string path;
    LONG error = com::ReadClassesText(com::ClassKeyPath(clsid) + u"\\InprocServer32", u"", kMaxServerPath, path);
    if (error == ERROR_INVALID_DATA || error == ERROR_MORE_DATA) return REGDB_E_READREGDB;
    if (error != ERROR_SUCCESS || path.empty()) return REGDB_E_CLASSNOTREG;

    // The kernel resolves the path inside the system root and counts the loads of one module.
    HMODULE module = LoadLibrary(path.c_str());
    if (!module) return CO_E_DLLNOTFOUND;
    IClassFactory* unkept = nullptr;
    HRESULT hr;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      ForgetIfChanged();
      Server* server = Find(module);
      if (server) {
        FreeLibrary(module);  // the table holds the module already
      } else {
        auto get = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
        if (!get) {
          FreeLibrary(module);
          return CO_E_ERRORINDLL;
        }
        auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(module, "DllCanUnloadNow"));
        m_servers.push_back(Server{module, get, canUnload});
        server = &m_servers.back();
      }
      // Under the lock, so that the module cannot be freed while it hands out its class object.
      IClassFactory* factory = nullptr;
      if (SUCCEEDED(server->getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) &&
          factory) {
        hr = factory->QueryInterface(iid, object);
        // Kept for the next creations (a class object does not hold its module's lock count),
        // unless the registry changed since it was read or another creation kept one first.
        const bool current = root == m_root && stamp == m_seen;
        if (!current || !m_classes.emplace(clsid, CachedClass{server->module, factory}).second) unkept = factory;
      } else {
        hr = server->getClassObject(clsid, iid, object);
      }
    }
    if (unkept) unkept->Release();  // outside the lock, as a release may run the server's code
    return hr;
  }

  HRESULT ClsidFromProgId(LPCOLESTR progId, CLSID* clsid) override {
    std::u16string_view name(progId);
    if (!com::IsKeyName(name)) return CO_E_CLASSSTRING;
    if (ReadClsid(name, *clsid)) return S_OK;
    // A version-independent ProgID without a class of its own names its current version.
    std::u16string current;
    if (com::ReadClassesText(std::u16string(name) + u"\\CurVer", u"", kMaxRegistryKeyName, current) ==
            ERROR_SUCCESS &&
        com::IsKeyName(current) && ReadClsid(current, *clsid))
      return S_OK;
    return CO_E_CLASSSTRING;
  }

  void FreeUnusedLibraries() override {
    std::vector<HMODULE> unused;
    std::vector<IClassFactory*> released;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      std::erase_if(m_servers, [&unused](const Server& server) {
        if (!server.canUnloadNow || server.canUnloadNow() != S_OK) return false;
        unused.push_back(server.module);
        return true;
      });
      // The cached class objects of a freed module go with it.
      std::erase_if(m_classes, [&](const auto& item) {
        if (std::find(unused.begin(), unused.end(), item.second.module) == unused.end()) return false;
        released.push_back(item.second.factory);
        return true;
      });
    }
    // Outside the lock: a module's static destructors run now. A load that came in between got
    // a reference of its own and keeps the module. Its class objects are released first, while
    // their code is still there.
    for (IClassFactory* factory : released) factory->Release();
    for (HMODULE module : unused) FreeLibrary(module);
  }

 private:
  struct Server {
    HMODULE module;
    DllGetClassObjectFunction getClassObject;
    DllCanUnloadNowFunction canUnloadNow;  // null: the module stays
  };

  static bool ReadClsid(std::u16string_view progId, CLSID& clsid) {
    std::u16string text;
    return com::ReadClassesText(std::u16string(progId) + u"\\CLSID", u"", 38, text) == ERROR_SUCCESS &&
           TryParseBracedGuid(text.c_str(), clsid);
  }

  Server* Find(HMODULE module) {
    for (Server& server : m_servers)
      if (server.module == module) return &server;
    return nullptr;
  }

  struct CachedClass {
    HMODULE module;
    IClassFactory* factory;  // one reference held
  };

  // Class objects taken out of the cache, released outside the lock (a release may run the
  // server's code, which may create objects). Their servers stay loaded: only
  // FreeUnusedLibraries frees one, and it releases that server's class objects first.
  static void ReleaseAll(const std::vector<IClassFactory*>& stale) {
    for (IClassFactory* factory : stale) factory->Release();
  }

  // Called under the lock. The classes of another root are not this root's, and a change below
  // HKEY_CLASSES_ROOT by any process (a registration, an unregistration, an import) may have
  // changed what serves a class.
  void ForgetIfChanged() {
    const uint64_t root = SystemRootGeneration(), stamp = ClassesChangeStamp();
    if (root == m_root && stamp == m_seen) return;
    m_root = root;
    m_seen = stamp;
    for (auto& [clsid, cached] : m_classes) m_stale.push_back(cached.factory);
    m_classes.clear();
  }

  std::mutex m_lock;
  std::vector<Server> m_servers;
  std::unordered_map<CLSID, CachedClass, GuidHash> m_classes;
  std::vector<IClassFactory*> m_stale;
  uint64_t m_root = SystemRootGeneration();
  uint64_t m_seen = ClassesChangeStamp();
};

RegistryResolver& Resolver() {
  // Never destroyed: modules stay loaded until the process ends, and a static destructor may
  // still create objects.
  static auto* resolver = new RegistryResolver;
  return *resolver;
}

}  // namespace

ComClassResolver& RegistryClassResolver() { return Resolver(); }

}  // namespace platform
