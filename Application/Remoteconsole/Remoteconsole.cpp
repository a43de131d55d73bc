// The Remoteconsole server: the entry points through which COM reaches its class, and through
// which it registers it with its type library.
#include "Platform/Mfc/StringTable.h"
#include "REMOTECONSOLELib.h"

DECLARE_TYPELIB_SERVER_ENTRY_POINTS(TYPELIB_REMOTECONSOLELib)

namespace {

const platform::StringTableEntry kStrings[] = {{100, u"Remoteconsole"}};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace
