// The ultrasound program: its one application object.
#include "Application/Ultrasound/CWinAppUltrasound.h"

CWinAppUltrasound g_app;
