// The Objlist server: the entry points through which COM reaches its classes.
#include "Platform/Com/ComModule.h"

DECLARE_COM_SERVER_ENTRY_POINTS()
