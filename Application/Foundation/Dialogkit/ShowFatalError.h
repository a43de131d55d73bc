// The last resort of every program: leaves the marker file "\Temp\FatalError.msg", marks the
// calling thread dead in the diagnostic service with the error as its note, and shows a box
// without buttons that asks for a restart. It returns only when the program ends the box.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CException;

void ShowFatalError(const WCHAR* pSourcePath, unsigned long ulLine, const CException* pException);
