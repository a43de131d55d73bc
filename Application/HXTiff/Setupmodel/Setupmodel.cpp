// The setup model server's entry points: its classes through DllGetClassObject, and their
// registration from the module's class table.
#include "Platform/Com.h"

DECLARE_COM_SERVER_ENTRY_POINTS()
