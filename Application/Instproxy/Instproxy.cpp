// The instrument's proxy/stub library: the four exports, over the generated tables.
#include "InstrumentUltrasoundProxies.h"
#include "Platform/Com/ComModule.h"

DECLARE_PROXY_STUB_ENTRY_POINTS(InstrumentUltrasound::PROXYSTUBS_InstrumentUltrasound)
