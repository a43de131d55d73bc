// The board services library: its hardware layer comes from Boardaccess; the services that
// build on it join this library as they are written.
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"
