// The platform's API sets that the programs of its start-up wait for. The window manager and GDI
// are in every process from its start, so both are ready at once; other sets are unknown here.
#pragma once

#include "Platform/Kernel/WinTypes.h"

#define SH_GDI 16
#define SH_WMGR 17

BOOL IsAPIReady(DWORD apiSet);
