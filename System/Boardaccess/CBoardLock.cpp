#include "System/Boardaccess/CBoardLock.h"

#include <mutex>

#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"

namespace {

HANDLE MutexOf(CBoardLock::EResource resource) {
  // Created once per process and kept: every program of the root opens the same one.
  static HANDLE registers = CreateMutex(nullptr, FALSE, u"TessivorBoardSharedRegisters");
  static HANDLE accessBus = CreateMutex(nullptr, FALSE, u"TessivorBoardAccessBus");
  return resource == CBoardLock::eAccessBus ? accessBus : registers;
}

}  // namespace

CBoardLock::CBoardLock(EResource resource) {
  HANDLE mutex = MutexOf(resource);
  if (!mutex) return;
  DWORD result = WaitForSingleObject(mutex, kTimeoutMilliseconds);
  // An abandoned mutex is ours now; the registers it guarded are whole words.
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) m_mutex = mutex;
}

CBoardLock::~CBoardLock() {
  if (m_mutex) ReleaseMutex(m_mutex);
}
