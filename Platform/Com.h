// What the system code gets from the board's COM runtime and OLE automation, and the compiler's
// COM support it was written with. A source file of the system that uses COM includes this.
#pragma once

#include "Platform/Com/Bstr.h"
#include "Platform/Com/BstrT.h"
#include "Platform/Com/ComError.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Com/ConnectionInterfaces.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Com/Dispatch.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Com/Guid.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Com/TypeLibrary.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Com/Variant.h"
#include "Platform/Com/VariantT.h"
#include "Platform/Win32.h"
