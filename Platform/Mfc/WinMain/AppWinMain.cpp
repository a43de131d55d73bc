// WinMain of a program written on the framework: runs the program's application object.
#include "Platform/Mfc/WinApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  return AfxWinMain(instance, previous, commandLine, showCommand);
}
