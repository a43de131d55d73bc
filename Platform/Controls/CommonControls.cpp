// Start-up of the common controls: their classes register with the other system classes.
#include "Platform/Controls/CommCtrl.h"
#include "Platform/Controls/SystemClasses.h"

void InitCommonControls() { platform::RegisterSystemClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  platform::RegisterSystemClasses();
  return TRUE;
}
