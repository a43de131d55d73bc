// Starts a program of the root with its command line and lets it run on its own: both handles
// are closed at once. The start-up and update programs start each other this way.
#pragma once

#include "Platform/Kernel/CString.h"

// False, with the system's error, when the program cannot be started.
bool StartProgram(const CString& program, const CString& commandLine);
