// The programs that hold an object in shared memory, kept inside the object itself: a fixed
// table of process ids with a reference count each, pruned of processes that died, so that the
// last holder can remove the object even when others ended without letting go.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SharedHolder {
  int32_t pid;
  uint32_t count;
};

// Whether a process is gone for good (a pid of 0 or less never names a holder).
bool ProcessIsGone(int32_t pid);

// With the object's own lock held: one more reference of this process. False when the table is
// full of living holders.
bool AddSharedHolder(SharedHolder* holders, size_t size);

// With the object's own lock held: drops one reference of this process (all of them with
// `allReferences`) and every dead process; true when nobody holds the object any more.
bool RemoveSharedHolder(SharedHolder* holders, size_t size, bool allReferences);

}  // namespace platform
