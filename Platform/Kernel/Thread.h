// Threads. There is no thread termination: a thread ends when its function returns or when it
// calls ExitThread itself. Suspension is a start gate only (see SuspendThread).
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef DWORD (*PTHREAD_START_ROUTINE)(LPVOID parameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

// The board's relative priorities: CeSetThreadPriority 248 + n.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// The stack is at least a safe minimum (larger under the address sanitizer), whatever is asked.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Opens the start gate of a thread created suspended once its suspend count drops to zero.
DWORD ResumeThread(HANDLE thread);
// Suspends a thread that has not started yet, or the calling thread itself (until another
// thread resumes it). Stopping another running thread at an arbitrary point cannot be done
// safely here: that fails with ERROR_NOT_SUPPORTED.
DWORD SuspendThread(HANDLE thread);
// Ends the calling thread with `exitCode`. On a thread of CreateThread it unwinds the stack to
// the thread's entry (destructors run; a catch (...) that swallows everything would stop it).
[[noreturn]] void ExitThread(DWORD exitCode);

HANDLE GetCurrentThread();  // a pseudo handle that always means the calling thread
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// STILL_ACTIVE while the thread runs (or waits to start).
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Priorities are kept per thread on the board's 0..255 scale (0 highest, 251 normal) and
// passed on to the host as far as it allows; a refusal of the host is not an error.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL CeSetThreadPriority(HANDLE thread, int priority);
int CeGetThreadPriority(HANDLE thread);
// The quantum is recorded only: the host schedules as it does.
BOOL CeSetThreadQuantum(HANDLE thread, DWORD milliseconds);
DWORD CeGetThreadQuantum(HANDLE thread);

namespace platform {

// Called on a thread of CreateThread as it ends, after its function returned and before anyone
// waiting for the thread is released, so that per-thread state kept elsewhere (the window
// manager's message queue and windows) is gone once a wait on the thread returns. Other threads
// let such state go as their thread-local storage goes. At most a few callbacks; false when full.
using ThreadEndCallback = void (*)();
bool AddThreadEndCallback(ThreadEndCallback callback);

}  // namespace platform
