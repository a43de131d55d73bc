// What the system code gets from the board's operating system: types, text, kernel, files and
// registry. A source file of the system starts with this include.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/Interlocked.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/DebugOutput.h"
