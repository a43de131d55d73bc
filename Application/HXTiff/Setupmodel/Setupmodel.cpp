// The setup model server: the entry points through which COM reaches its classes, and through
// which it registers them with its type library.
#include "Hxtiff.h"

DECLARE_TYPELIB_SERVER_ENTRY_POINTS(TYPELIB_Hxtiff)
