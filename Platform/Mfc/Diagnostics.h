// The framework's debugging aids. ASSERT, ASSERT_VALID and TRACE do their work in builds without
// NDEBUG and vanish in release builds, as they did on the board; VERIFY always evaluates its
// expression. A failed assertion is written to OutputDebugString and handed to the assertion
// handler; without one the program aborts, which is how a debug build stops at the fault.
#pragma once

#include "Platform/Kernel/WinTypes.h"

// Reports a failed ASSERT; returns FALSE when an installed handler lets the program go on.
BOOL AfxAssertFailedLine(LPCSTR fileName, int line);

// The text formatted as CString::Format formats it (a narrow format as CStringA), to
// OutputDebugString.
void AfxTrace(LPCWSTR format, ...);
void AfxTrace(LPCSTR format, ...);

// The board's framework checked only for null here; so do we.
BOOL AfxIsValidAddress(const void* address, UINT_PTR bytes, BOOL readWrite = TRUE);
BOOL AfxIsValidString(LPCWSTR text, int length = -1);
BOOL AfxIsValidString(LPCSTR text, int length = -1);

namespace platform {

// Receives each failed assertion after it has been written to the debug output. Null puts the
// default back (abort).
using AssertionHandler = void (*)(LPCSTR fileName, int line);
void SetAssertionHandler(AssertionHandler handler);

}  // namespace platform

#ifndef NDEBUG
#define ASSERT(f) ((f) ? (void)0 : (void)::AfxAssertFailedLine(__FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#define DEBUG_ONLY(f) (f)
#define TRACE(...) ::AfxTrace(__VA_ARGS__)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define DEBUG_ONLY(f) ((void)0)
#define TRACE(...) ((void)0)
#endif

#define TRACE0(sz) TRACE(sz)
#define TRACE1(sz, p1) TRACE(sz, p1)
#define TRACE2(sz, p1, p2) TRACE(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(sz, p1, p2, p3)
