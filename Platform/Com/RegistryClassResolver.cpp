// The registry-backed stage of class lookup: HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names
// the server library, which is loaded once and asked through its DllGetClassObject.
#include <mutex>
#include <vector>

#include "Platform/Com/ClassKeys.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/Guid.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"

namespace platform {

namespace {

// Longest server path taken from the registry, in characters.
constexpr size_t kMaxServerPath = MAX_PATH - 1;

class RegistryResolver final : public ComClassResolver {
 public:
  HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object) override {
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    std::u16string path;
    LONG error = com::ReadClassesText(com::ClassKeyPath(clsid) + u"\\InprocServer32", u"", kMaxServerPath, path);
    if (error == ERROR_INVALID_DATA || error == ERROR_MORE_DATA) return REGDB_E_READREGDB;
    if (error != ERROR_SUCCESS || path.empty()) return REGDB_E_CLASSNOTREG;

    // The kernel resolves the path inside the system root and counts the loads of one module.
    HMODULE module = LoadLibrary(path.c_str());
    if (!module) return CO_E_DLLNOTFOUND;
    std::lock_guard<std::mutex> hold(m_lock);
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
    return server->getClassObject(clsid, iid, object);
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
    {
      std::lock_guard<std::mutex> hold(m_lock);
      std::erase_if(m_servers, [&unused](const Server& server) {
        if (!server.canUnloadNow || server.canUnloadNow() != S_OK) return false;
        unused.push_back(server.module);
        return true;
      });
    }
    // Outside the lock: a module's static destructors run now. A load that came in between got
    // a reference of its own and keeps the module.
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

  std::mutex m_lock;
  std::vector<Server> m_servers;
};

}  // namespace

ComClassResolver& RegistryClassResolver() {
  // Never destroyed: modules stay loaded until the process ends, and a static destructor may
  // still create objects.
  static auto* resolver = new RegistryResolver;
  return *resolver;
}

}  // namespace platform
