// The ultrasound program: its one application object, drawing into the board's graphics memory,
// which the device host shows.
#include <memory>

#include "Application/Ultrasound/CWinAppUltrasound.h"
#include "Platform/Display/Display.h"
#include "Platform/Mfc/WinApp.h"

CWinAppUltrasound g_app;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  // Without a screen the program still does its work.
  const std::unique_ptr<platform::Display> screen = platform::Display::Open(platform::DisplayMode::Headless);
  return AfxWinMain(instance, previous, commandLine, showCommand);
}
