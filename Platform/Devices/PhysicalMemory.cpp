#include "Platform/Devices/PhysicalMemory.h"

#include <sys/mman.h>

#include <map>
#include <mutex>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr uintptr_t kPage = sim::kPageSize;
constexpr DWORD kMaxVirtualSize = 1u << 30;

uintptr_t PageDown(uintptr_t value) { return value & ~(kPage - 1); }
uint64_t PageUp(uint64_t value) { return (value + kPage - 1) & ~uint64_t{kPage - 1}; }

struct Mapping {
  uintptr_t length;
};

// Reservations by base address, and the views of MmMapIoSpace by the pointer they returned.
struct Tables {
  std::mutex lock;
  std::map<uintptr_t, Mapping> reservations;
  std::map<uintptr_t, std::pair<uintptr_t, uintptr_t>> ioViews;  // pointer -> (base, length)
};

Tables& TheTables() {
  static auto* tables = new Tables;
  return *tables;
}

template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// Host protection for the board's page protection; false for a combination it does not have.
bool HostProtection(DWORD protect, int& host) {
  switch (protect & 0xFF) {
    case PAGE_NOACCESS: host = PROT_NONE; return true;
    case PAGE_READONLY: case PAGE_EXECUTE: case PAGE_EXECUTE_READ: host = PROT_READ; return true;
    case PAGE_READWRITE: case PAGE_EXECUTE_READWRITE: host = PROT_READ | PROT_WRITE; return true;
    default: return false;
  }
}

// The reservation that holds [address, address + length); with the lock held.
bool InReservation(Tables& tables, uintptr_t address, uint64_t length, uintptr_t* base = nullptr) {
  auto it = tables.reservations.upper_bound(address);
  if (it == tables.reservations.begin()) return false;
  --it;
  if (address + length > it->first + it->second.length) return false;
  if (base) *base = it->first;
  return true;
}

// The board's RAM-like storage behind a physical range, or an empty view.
sim::RamView PhysicalRam(uint64_t physical, uint64_t length) {
  if (length == 0 || physical + length > (uint64_t{1} << 32)) return {};
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  if (!board) return {};
  return board->FindRam(static_cast<uint32_t>(physical), static_cast<uint32_t>(length));
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, DWORD size, DWORD allocationType, DWORD protect) {
  int host;
  if ((allocationType & ~DWORD{MEM_COMMIT | MEM_RESERVE}) != 0 || allocationType == 0 ||
      !HostProtection(protect, host) || size == 0) {
    return Fail<LPVOID>(ERROR_INVALID_PARAMETER, nullptr);
  }
  if (size > kMaxVirtualSize) return Fail<LPVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  if (!address) {
    uintptr_t length = PageUp(size);
    int protection = (allocationType & MEM_COMMIT) ? host : PROT_NONE;
    void* base = ::mmap(nullptr, length, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return Fail<LPVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    tables.reservations[reinterpret_cast<uintptr_t>(base)] = Mapping{length};
    return base;
  }
  if (allocationType != MEM_COMMIT) return Fail<LPVOID>(ERROR_INVALID_ADDRESS, nullptr);
  uintptr_t start = PageDown(reinterpret_cast<uintptr_t>(address));
  uint64_t end = PageUp(uint64_t{reinterpret_cast<uintptr_t>(address)} + size);
  if (!InReservation(tables, start, end - start)) return Fail<LPVOID>(ERROR_INVALID_ADDRESS, nullptr);
  if (::mprotect(reinterpret_cast<void*>(start), end - start, host) != 0) {
    return Fail<LPVOID>(ERROR_INVALID_PARAMETER, nullptr);
  }
  return reinterpret_cast<LPVOID>(start);
}

BOOL VirtualCopy(LPVOID destination, LPVOID source, DWORD size, DWORD protect) {
  int host;
  auto dest = reinterpret_cast<uintptr_t>(destination);
  // Without PAGE_PHYSICAL the source would be a virtual address of the board's kernel.
  if (!(protect & PAGE_PHYSICAL) || !HostProtection(protect, host) || size == 0 ||
      dest % kPage != 0) {
    return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  uint64_t physical = uint64_t{reinterpret_cast<uintptr_t>(source)} << 8;
  uint64_t length = PageUp(size);
  if (physical % kPage != 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  if (!InReservation(tables, dest, length)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  sim::RamView ram = PhysicalRam(physical, length);
  if (!ram) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  void* mapped = ::mmap(destination, length, host, MAP_SHARED | MAP_FIXED, ram.region->Fd(), ram.offset);
  if (mapped == MAP_FAILED) return Fail<BOOL>(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  return TRUE;
}

BOOL VirtualFree(LPVOID address, DWORD size, DWORD freeType) {
  auto start = reinterpret_cast<uintptr_t>(address);
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  if (freeType == MEM_RELEASE) {
    auto it = tables.reservations.find(start);
    if (size != 0 || it == tables.reservations.end()) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    ::munmap(address, it->second.length);
    tables.reservations.erase(it);
    return TRUE;
  }
  if (freeType != MEM_DECOMMIT || start % kPage != 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  uintptr_t base;
  if (!InReservation(tables, start, 1, &base)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  uint64_t length = size ? PageUp(size) : base + tables.reservations[base].length - start;
  if (!InReservation(tables, start, length)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  // Fresh inaccessible pages replace whatever was committed or copied there.
  void* replaced = ::mmap(address, length, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  return replaced == MAP_FAILED ? Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE) : TRUE;
}

PVOID MmMapIoSpace(PHYSICAL_ADDRESS physicalAddress, ULONG numberOfBytes, BOOLEAN) {
  if (physicalAddress.QuadPart < 0) return Fail<PVOID>(ERROR_INVALID_PARAMETER, nullptr);
  auto physical = static_cast<uint64_t>(physicalAddress.QuadPart);
  sim::RamView ram = PhysicalRam(physical, numberOfBytes);
  if (!ram) return Fail<PVOID>(ERROR_INVALID_PARAMETER, nullptr);
  // RAM regions start on a page, so the page offset in the region is the address's own.
  uintptr_t within = physical % kPage;
  uint64_t length = PageUp(within + numberOfBytes);
  void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, ram.region->Fd(),
                      ram.offset - within);
  if (base == MAP_FAILED) return Fail<PVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  auto pointer = reinterpret_cast<uintptr_t>(base) + within;
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  tables.ioViews[pointer] = {reinterpret_cast<uintptr_t>(base), length};
  return reinterpret_cast<PVOID>(pointer);
}

VOID MmUnmapIoSpace(PVOID baseAddress, ULONG) {
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  auto it = tables.ioViews.find(reinterpret_cast<uintptr_t>(baseAddress));
  if (it == tables.ioViews.end()) return;
  ::munmap(reinterpret_cast<void*>(it->second.first), it->second.second);
  tables.ioViews.erase(it);
}
