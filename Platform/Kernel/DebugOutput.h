// OutputDebugString: the board's debug channel. By default it writes UTF-8 to stderr, and only
// when TESSIVOR_DEBUG_OUTPUT=1; tests install a sink to read what the code said.
#pragma once

#include "Platform/Kernel/WinTypes.h"

void OutputDebugString(LPCWSTR text);

namespace platform {

// Receives every text given to OutputDebugString, one call each, under a lock (a sink must not
// set another sink).
using DebugOutputSink = void (*)(LPCWSTR text, void* context);

// Installs `sink`; null puts the default back. A sink being replaced has returned when this does.
void SetDebugOutputSink(DebugOutputSink sink, void* context);

}  // namespace platform
