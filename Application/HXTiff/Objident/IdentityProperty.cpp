#include "Application/HXTiff/Objident/IdentityProperty.h"

OBJECT_ENTRY_AUTO(CLSID_IdentityProperty, IdentityProperty);
