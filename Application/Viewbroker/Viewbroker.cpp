// The view gateway's module: its class table and the entry points of an in-process server. The
// instrument never registers it; the container makes its objects directly.
#include "Application/Viewbroker/CInspectionControl.h"
#include "Application/Viewbroker/CStorageControl.h"
#include "Application/Viewbroker/CTessivorSettings.h"
#include "Application/Viewbroker/CViewGateWay.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ServerRegistration.h"
#include "Platform/Com/TypeLibrary.h"
#include "Platform/Mfc/StringTable.h"
#include "Viewbroker.h"

namespace iu = InstrumentUltrasound;

namespace {

const platform::StringTableEntry kStrings[] = {{100, u"Viewbroker"}};
// Built from kStrings, which therefore has to be defined above it.
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

// These entries tie each CLSID to its class for the module functions below. A new COM class of the
// gateway needs an entry here to be reachable through DllGetClassObject, even though the container
// can make it without one.
OBJECT_ENTRY_AUTO(iu::CLSID_InspectionControl, CInspectionControl);
OBJECT_ENTRY_AUTO(iu::CLSID_StorageControl, CStorageControl);
OBJECT_ENTRY_AUTO(iu::CLSID_TessivorSettings, CTessivorSettings);
OBJECT_ENTRY_AUTO(iu::CLSID_ViewGateWay, CViewGateWay);
OBJECT_ENTRY_AUTO(iu::CLSID_Readings, CReadings);

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            LPVOID* object) {
  return platform::ThisModule().GetClassObject(clsid, iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return platform::ThisModule().CanUnloadNow();
}

// The type library is registered only once the classes have succeeded, and the first failure is
// what the caller gets.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  const HRESULT hr = platform::RegisterServerClasses(platform::ThisModule(), platform::ServerKind::InProcess);
  if (FAILED(hr)) return hr;
  return platform::RegisterTypeLibrary(TYPELIB_Viewbroker, platform::ThisModule());
}

// The result of removing the classes is not looked at, so the type library is removed in either
// case and the returned HRESULT speaks for the type library alone.
extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  platform::UnregisterServerClasses(platform::ThisModule(), platform::ServerKind::InProcess);
  return platform::UnregisterTypeLibrary(TYPELIB_Viewbroker, platform::ThisModule());
}
