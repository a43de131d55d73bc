// A local server of the test image, of the relay class. With "exit" on its command line it ends
// at once, without offering anything; with "single" its class object serves one client only.
#include "Platform/Com/tests/Remote/RelayObject.h"
#include "Platform/Com/tests/Remote/ServeUntilReleased.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Win32.h"

OBJECT_ENTRY_AUTO(CLSID_Relay, Relay);

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  if (wcsstr(commandLine, u"exit")) return 2;
  return com_test::ServeUntilReleased(wcsstr(commandLine, u"single") ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE);
}
