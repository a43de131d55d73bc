#include "Platform/Com/tests/TestObjects.h"

OBJECT_ENTRY_AUTO(CLSID_Counter, Counter);
OBJECT_ENTRY_AUTO(CLSID_Faulty, Faulty);
OBJECT_ENTRY_AUTO(CLSID_Inner, Inner);
OBJECT_ENTRY_AUTO(CLSID_Outer, Outer);
