#include "Platform/Devices/RamRegion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {
namespace {

constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

}  // namespace

std::shared_ptr<RamRegion> RamRegion::Create(uint32_t size) {
  if (size == 0 || size > kMaxRamRegion) return nullptr;
  uint32_t rounded = (size + kPageSize - 1) & ~(kPageSize - 1);
  int fd = ::memfd_create("tessivor-ram", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  // Sealed before anyone else sees it: a program given the descriptor cannot shrink the memory
  // under the models' feet (they would fault on the lost pages), nor grow or reseal it.
  if (::ftruncate(fd, rounded) != 0 || ::fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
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
  int seals = ::fcntl(fd, F_GET_SEALS);
  if (size == 0 || size > kMaxRamRegion || size % kPageSize != 0 || seals < 0 || (seals & kSeals) != kSeals ||
      ::fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(size)) {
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
