// The COM runtime: task memory, initialisation, the process's class table and class creation,
// in-process and from the local servers of other programs of the root (Marshalling.h says what
// travels between them). Free-threaded: every interface pointer, a proxy of another program's
// object included, may be used on any thread.
#pragma once

#include <cstdint>

#include "Platform/Com/Unknown.h"

// Task memory: the allocator behind strings and arrays handed across interfaces.
LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);  // size 0 frees and returns null
void CoTaskMemFree(LPVOID block);

typedef enum tagCOINIT {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

// Book-keeping only: every thread lives in the one free-threaded apartment, whatever it asks
// for, and creation does not require initialisation. The first call of a thread gives S_OK,
// nested calls S_FALSE.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

typedef enum tagCLSCTX {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_INPROC_SERVER16 = 0x8,
  CLSCTX_REMOTE_SERVER = 0x10,
  CLSCTX_INPROC_HANDLER16 = 0x20,
  CLSCTX_NO_CODE_DOWNLOAD = 0x400,
  CLSCTX_NO_FAILURE_LOG = 0x4000,
  CLSCTX_DISABLE_AAA = 0x8000,
  CLSCTX_ENABLE_AAA = 0x10000,
  CLSCTX_FROM_DEFAULT_CONTEXT = 0x20000,
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

typedef enum tagREGCLS {
  REGCLS_SINGLEUSE = 0,
  REGCLS_MULTIPLEUSE = 1,
  REGCLS_MULTI_SEPARATE = 2,
  REGCLS_SUSPENDED = 4,
  REGCLS_SURROGATE = 8,
} REGCLS;

// There are no remote servers: a server description is accepted and ignored.
typedef struct _COSERVERINFO {
  DWORD dwReserved1;
  LPWSTR pwszName;
  void* pAuthInfo;
  DWORD dwReserved2;
} COSERVERINFO;

// Class objects that this process offers; with CLSCTX_LOCAL_SERVER to the other programs of the
// root as well (CO_E_OBJISREG when a running program offers the class already). The cookie is a
// 32-bit key, never a pointer.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              LPDWORD cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CoResumeClassObjects();

// Looks in the process's class table first, then asks the class resolver (see below).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* server, REFIID iid, LPVOID* object);
// The same; a class that neither serves, asked with CLSCTX_LOCAL_SERVER, is created by the program
// of the root that offers it, or that HKEY_CLASSES_ROOT\CLSID\{clsid}\LocalServer32 names (started
// when none runs): REGDB_E_CLASSNOTREG without that key, CO_E_SERVER_EXEC_FAILURE when the program
// cannot start or ends before it offers the class.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);

// The ProgID's class through the class resolver; CO_E_CLASSSTRING when nobody knows it.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);

// Frees the server libraries that say they can be unloaded. A client that keeps a class object
// from CoGetClassObject holds its server with IClassFactory::LockServer, as COM requires; while
// CoCreateInstance is making an object (its server's count is still zero), nothing is freed.
void CoFreeUnusedLibraries();
void CoFreeUnusedLibrariesEx(DWORD unloadDelay, DWORD reserved);

namespace platform {

// The second stage of class lookup: classes served by modules on disk. The registry-backed
// resolver is installed from the start; tests put their own in its place. Without a resolver,
// a class outside the process's class table is REGDB_E_CLASSNOTREG and a ProgID is
// CO_E_CLASSSTRING.
class ComClassResolver {
 public:
  // The class object of a class that no entry of the class table serves; REGDB_E_CLASSNOTREG
  // when no module serves the class in the requested context, otherwise what the module's
  // DllGetClassObject answers (CLASS_E_CLASSNOTAVAILABLE, E_NOINTERFACE ...).
  virtual HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object) = 0;
  // The class registered for a ProgID; CO_E_CLASSSTRING when none is.
  virtual HRESULT ClsidFromProgId(LPCOLESTR progId, CLSID* clsid) = 0;
  // Unloads the modules whose DllCanUnloadNow answers S_OK.
  virtual void FreeUnusedLibraries() = 0;

 protected:
  ~ComClassResolver() = default;
};

// Installs the resolver (null removes it) and returns the previous one. The resolver is not
// owned, is called from any thread and must outlive every call made through it: in practice it
// lives as long as the process.
ComClassResolver* SetComClassResolver(ComClassResolver* resolver);

// The default resolver. A class is served by the library that the default value of
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 names by its platform path; the library is
// loaded once (LoadLibrary) and asked through its DllGetClassObject:
//   REGDB_E_CLASSNOTREG        no such key, or no in-process server asked for
//   REGDB_E_READREGDB          the path is not a text or longer than MAX_PATH
//   CO_E_DLLNOTFOUND           the library cannot be loaded
//   CO_E_ERRORINDLL            the library has no DllGetClassObject
//   CLASS_E_CLASSNOTAVAILABLE  (from the library) it does not serve the class
// A ProgID's class is the CLSID value below HKEY_CLASSES_ROOT\<ProgID>, else that of the
// version its CurVer names. Libraries whose DllCanUnloadNow answers S_OK are freed. The
// ThreadingModel value is not consulted: every thread is in the one free-threaded apartment.
ComClassResolver& RegistryClassResolver();

// A mark of what serves classes: it moves with every registration, revocation and resumption of
// a class object and every use of a single-use one, a change of resolver, a freeing of libraries,
// a change below HKEY_CLASSES_ROOT and a change of system root. A caller that makes many objects
// of a class its own module serves may make them without the class look-up while the mark stays.
struct ClassServingMark {
  uint64_t table = 0;
  uint64_t root = 0;
  uint64_t classes = 0;
  bool operator==(const ClassServingMark&) const = default;
};
ClassServingMark CurrentClassServingMark();
// The same for one of the many creations of a pass that took `pass` (CurrentClassServingMark) at
// its start: the class table's part, which every registration and revocation in this process
// moves, is read again; the registry's and the root's, which cost a look at the state shared
// with other processes, are the pass's.
ClassServingMark CurrentClassServingMark(const ClassServingMark& pass);
// Whether CoCreateInstance(clsid) in `context` reaches the class now through the registry's
// resolver, no class object of the class table serving it: only then does the mark tell of every
// change (another resolver has changes of its own). `mark` is taken under the same look.
bool ClassServedFromRegistry(REFCLSID clsid, DWORD context, ClassServingMark& mark);

}  // namespace platform
