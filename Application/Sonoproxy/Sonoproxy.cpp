// The ultrasound application's proxy/stub library: the four exports, over the generated tables.
#include "Platform/Com/ComModule.h"
#include "UltrasoundLibProxies.h"

DECLARE_PROXY_STUB_ENTRY_POINTS(InstrumentUltrasound::PROXYSTUBS_UltrasoundLib)
