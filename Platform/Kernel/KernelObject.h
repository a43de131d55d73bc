// Kernel objects and the process's handle table. A HANDLE is a 32-bit key into the table (an
// index and a generation), never a pointer, so that records which carried a handle in a 32-bit
// field keep carrying it.
#pragma once

#include <atomic>
#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Called once when the last handle that refers to the object is closed. Waitable objects
  // wake their waiters here so that a wait on a closed object fails instead of hanging.
  virtual void OnLastHandleClosed() {}

  std::atomic<int> handleCount{0};
};

using KernelObjectPtr = std::shared_ptr<KernelObject>;

// Adds a handle to the object. Returns null when the table is full (ERROR_TOO_MANY_OPEN_FILES).
HANDLE InsertHandle(KernelObjectPtr object);

// The object a handle refers to; null for a bad or closed handle (no error is set).
KernelObjectPtr LookupHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// The key a handle value carries, for records with a 32-bit handle field, and back.
DWORD HandleKey(HANDLE handle);
HANDLE HandleFromKey(DWORD key);

// Pseudo handles (small negative values, such as the current thread's) resolve through hooks,
// one per value, set by the parts that own threads and processes.
using PseudoHandleResolver = KernelObjectPtr (*)();
void SetPseudoHandleResolver(HANDLE pseudoHandle, PseudoHandleResolver resolver);

}  // namespace platform

BOOL CloseHandle(HANDLE handle);

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);
