// Critical sections: recursive locks inside the process, embedded by value in the code's own
// structures. The lock lives entirely in the structure (no allocation), so a critical section
// that is never deleted leaks nothing.
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef struct _CRITICAL_SECTION {
  LONG LockCount;       // 0 free, 1 held, 2 held with threads blocked on it
  DWORD OwnerThread;    // thread id of the owner, 0 when free
  DWORD RecursionCount;
  DWORD Reserved;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
// A thread that does not own the section leaves nothing.
void LeaveCriticalSection(LPCRITICAL_SECTION section);
