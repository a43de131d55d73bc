// The last resort of every program: leaves the marker file "\Temp\FatalError.msg", marks the
// calling thread dead in the diagnostic service with the error as its note, and shows a box
// without buttons that asks for a restart. It returns only when the program ends the box.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CException;

void ShowFatalError(const WCHAR* pSourcePath, unsigned long ulLine, const CException* pException);

// Where reports go in place of the marker, the note and the box: the source tag (the file name
// after the last separator, of either kind) and the line. Tests record reports through it; a
// library that must not open a box at some moment routes its reports through its own sink.
using FatalErrorSink = void (*)(void* context, const WCHAR* sourceTag, unsigned long line,
                                const CException* exception);
// Null gives back the marker, the note and the box. Answers the sink that was set before.
FatalErrorSink SetFatalErrorSink(FatalErrorSink sink, void* context);
// The part of a source path after its last '\\' or '/' (the whole path without either).
const WCHAR* FatalErrorSourceTag(const WCHAR* pSourcePath);
