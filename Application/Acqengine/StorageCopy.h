// Copies into the primary storage. A storage array larger than the caches is written with
// streaming stores: its cells are not read back soon, and an ordinary store would first read
// every line it fills from memory.
#pragma once

#include <cstddef>

namespace acq {

// Storage arrays of at least this many bytes are written past the caches: what a host's
// last-level cache holds (the instrument's storage is larger still). A smaller array written
// through the cache is written at the cache's speed.
constexpr std::size_t kStreamedStorageBytes = std::size_t{32} << 20;

// Copies `bytes` bytes from `source` to `target` (not overlapping), with streaming stores where
// the processor has them; the bytes written are exactly those of memcpy.
void StreamCopy(void* target, const void* source, std::size_t bytes);
// Orders the streaming stores made so far before every later store (the lock's release).
void StreamFence();

}  // namespace acq
