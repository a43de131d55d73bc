// What the system code gets from the board's COM runtime and OLE automation, and the compiler's
// COM support it was written with. A source file of the system that uses COM includes this.
#pragma once

#include "Platform/Win32.h"

#include "Platform/Com/Guid.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Com/Variant.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Com/Dispatch.h"
