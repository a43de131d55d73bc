#include "Platform/Kernel/SharedHolders.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool ProcessIsGone(int32_t pid) { return pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH); }

bool AddSharedHolder(SharedHolder* holders, size_t size) {
  int32_t self = getpid();
  for (int pass = 0; pass < 2; ++pass) {
    SharedHolder* free = nullptr;
    for (size_t i = 0; i < size; ++i) {
      SharedHolder& holder = holders[i];
      if (holder.count != 0 && holder.pid == self) {
        ++holder.count;
        return true;
      }
      if (holder.count == 0 && !free) free = &holder;
    }
    if (free) {
      *free = SharedHolder{self, 1};
      return true;
    }
    // Full: make room from processes that died holding the object, then look again.
    for (size_t i = 0; i < size; ++i) {
      if (holders[i].count != 0 && ProcessIsGone(holders[i].pid)) holders[i] = SharedHolder{0, 0};
    }
  }
  return false;
}

bool RemoveSharedHolder(SharedHolder* holders, size_t size, bool allReferences) {
  int32_t self = getpid();
  bool anyone = false;
  for (size_t i = 0; i < size; ++i) {
    SharedHolder& holder = holders[i];
    if (holder.count == 0) continue;
    if (holder.pid == self) {
      if (allReferences || --holder.count == 0) holder = SharedHolder{0, 0};
    } else if (ProcessIsGone(holder.pid)) {
      holder = SharedHolder{0, 0};
    }
    anyone = anyone || holder.count != 0;
  }
  return !anyone;
}

}  // namespace platform
