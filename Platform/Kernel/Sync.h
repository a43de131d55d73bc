// Events, mutexes and semaphores. Unnamed objects live in the process; named ones are shared by
// every process of the system root (see NamedObjects.cpp for what that costs and guarantees).
#pragma once

#include "Platform/Kernel/WinTypes.h"

#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)
#define SEMAPHORE_MODIFY_STATE 0x0002
#define SEMAPHORE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)

// Creating a named object that exists opens it and leaves ERROR_ALREADY_EXISTS (the creation
// parameters are then ignored); a name that another kind of object holds gives NULL and
// ERROR_INVALID_HANDLE. Names compare case-sensitively and hold at most MAX_PATH characters.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting right now (one for an auto-reset event), then leaves it reset.
BOOL PulseEvent(HANDLE event);
// A DWORD kept with the event, as drivers use it to pass a value along with the signal.
BOOL SetEventData(HANDLE event, DWORD data);
DWORD GetEventData(HANDLE event);

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                       LPCWSTR name);
HANDLE OpenSemaphore(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
