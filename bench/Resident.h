// The resident memory of this process, as the kernel counts it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace bench_memory {

inline int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace bench_memory
