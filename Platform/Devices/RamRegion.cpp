#include "Platform/Devices/RamRegion.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

std::shared_ptr<RamRegion> RamRegion::Create(uint32_t size) {
  if (size == 0 || size > kMaxRamRegion) return nullptr;
  uint32_t rounded = (size + kPageSize - 1) & ~(kPageSize - 1);
  int fd = ::memfd_create("tessivor-ram", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::ftruncate(fd, rounded) != 0) {
    ::close(fd);
    return nullptr;
  }
  void* data = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<RamRegion>(new RamRegion(fd, static_cast<uint8_t*>(data), rounded));
}

std::shared_ptr<RamRegion> RamRegion::Adopt(int fd, uint32_t size) {
  struct stat status;
  if (fd < 0) return nullptr;
  if (size == 0 || size > kMaxRamRegion || size % kPageSize != 0 || ::fstat(fd, &status) != 0 ||
      status.st_size < static_cast<off_t>(size)) {
    ::close(fd);
    return nullptr;
  }
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<RamRegion>(new RamRegion(fd, static_cast<uint8_t*>(data), size));
}

RamRegion::~RamRegion() {
  ::munmap(m_data, m_size);
  ::close(m_fd);
}

}  // namespace sim
