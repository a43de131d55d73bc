// The proxy/stub library of the relay's interfaces, as the programs that do not link them find it
// through the registry.
#include "Platform/Com/ComModule.h"
#include "RelayLibProxies.h"

DECLARE_PROXY_STUB_ENTRY_POINTS(PROXYSTUBS_RelayLib)
