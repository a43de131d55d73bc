// What the system code gets from the board's operating system: types, text, kernel, files and
// registry. A source file of the system starts with this include.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/Printf.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/FileTimes.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/FileMapping.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/PlatformBoot.h"
#include "Platform/Registry/Registry.h"
