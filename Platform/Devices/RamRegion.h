// Storage of a RAM-like window of the board (DSP memory, DMA buffers, graphics memory): shared
// memory that the device models and the platform both see, and that can be mapped again at
// another host address (or, later, in another process) through its file descriptor.
#pragma once

#include <cstdint>
#include <memory>

namespace sim {

constexpr uint32_t kPageSize = 4096;
// The largest region the board makes.
constexpr uint32_t kMaxRamRegion = 1u << 30;

class RamRegion {
 public:
  // Zeroed storage of `size` bytes rounded up to whole pages, sealed at that size; null for 0,
  // for more than kMaxRamRegion or when the host refuses.
  static std::shared_ptr<RamRegion> Create(uint32_t size);
  // Maps storage that another process made (a descriptor it passed); takes the descriptor, and
  // closes it on failure. Null when it is smaller than `size`, is not sealed at its size as
  // Create seals it, or cannot be mapped.
  static std::shared_ptr<RamRegion> Adopt(int fd, uint32_t size);
  ~RamRegion();
  RamRegion(const RamRegion&) = delete;
  RamRegion& operator=(const RamRegion&) = delete;

  uint8_t* Data() const { return m_data; }
  uint32_t Size() const { return m_size; }
  // A descriptor of the storage, for mapping it elsewhere; valid while the region lives.
  int Fd() const { return m_fd; }

 private:
  RamRegion(int fd, uint8_t* data, uint32_t size) : m_fd(fd), m_data(data), m_size(size) {}
  int m_fd;
  uint8_t* m_data;
  uint32_t m_size;
};

}  // namespace sim
