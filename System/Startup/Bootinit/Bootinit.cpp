// The platform initialisation program: the first program of the platform's start-up. It has no
// window of its own and ends once the launcher (or the development tool) is started.
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Win32.h"
#include "Platform/Window/ApiSets.h"
#include "System/Startup/Bootinit/CPlatformInitialiser.h"

namespace {

int PlatformInitMain(HINSTANCE instance) {
  while (!IsAPIReady(SH_WMGR)) {
  }
  while (!IsAPIReady(SH_GDI)) {
  }
  CPlatformInitialiser initialiser;
  AfxGetModuleState()->m_hCurrentInstanceHandle = instance;
  initialiser.Run();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) { return PlatformInitMain(instance); }
