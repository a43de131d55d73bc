// Stands in for the remote console's server library where a test needs all five components of
// an application folder: it serves no object, but registers the console's class at its own path.
#include "Platform/Com/ComModule.h"
#include "REMOTECONSOLELib.h"

namespace {

HRESULT CreateNothing(IUnknown*, REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

const platform::ClassRegistration& Registration() {
  static const platform::ClassRegistration registration{nullptr, nullptr, u"RemoteconsoleSvr Class", u"Free", nullptr};
  return registration;
}

const platform::ClassEntryRegistrar s_console(platform::ThisModule(),
                                              platform::ClassEntry{&CLSID_RemoteconsoleSvr, &CreateNothing, &Registration});

}  // namespace

DECLARE_COM_SERVER_ENTRY_POINTS()
