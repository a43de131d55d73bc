#include "Platform/Kernel/SystemMemory.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/VirtualMemory.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr const char* kDivisionFile = "/memory-division";

std::atomic<platform::BoardMemorySource> g_boardMemory{nullptr};

uint64_t PageSize() { return static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)); }

struct HostMemory {
  uint64_t total = 0;
  uint64_t available = 0;
};

HostMemory ReadHostMemory() {
  HostMemory memory;
  struct sysinfo info {};
  if (::sysinfo(&info) == 0) {
    memory.total = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    memory.available = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
  }
  // The kernel's own estimate counts the page cache it would give back.
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:") {
      memory.available = kilobytes * 1024;
      break;
    }
    meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  memory.available = std::min(memory.available, memory.total);
  return memory;
}

DWORD TotalPages() {
  return static_cast<DWORD>(std::min<uint64_t>(ReadHostMemory().total / PageSize(), 0xFFFFFFFFu));
}

DWORD StorePages(DWORD totalPages) {
  std::string state = platform::PlatformStateDir();
  if (!state.empty()) {
    std::ifstream file(state + kDivisionFile);
    unsigned long long pages = 0;
    if (file >> pages && pages < totalPages) return static_cast<DWORD>(pages);
  }
  return totalPages / 4;
}

// Bytes of the files the object store holds: everything of the root but the mounted volumes and
// the platform's own state.
uint64_t StoreUsedBytes() {
  std::string root = platform::SystemRoot();
  if (root.empty()) return 0;
  std::filesystem::path state = std::filesystem::path(platform::PlatformStateDir()).filename();
  uint64_t bytes = 0;
  std::error_code ec;
  for (auto top = std::filesystem::directory_iterator(root, ec); !ec && top != std::filesystem::directory_iterator();
       top.increment(ec)) {
    std::filesystem::path name = top->path().filename();
    if (name == state || platform::IsMountPointName(platform::FromUtf8(name.string()).c_str(),
                                                    platform::MountKind::Volume)) {
      continue;
    }
    if (top->is_regular_file(ec)) {
      bytes += top->file_size(ec);
      continue;
    }
    if (!top->is_directory(ec) || top->is_symlink(ec)) continue;
    std::error_code walk;
    for (auto it = std::filesystem::recursive_directory_iterator(top->path(), walk);
         !walk && it != std::filesystem::recursive_directory_iterator(); it.increment(walk)) {
      std::error_code size;
      if (it->is_regular_file(size) && !it->is_symlink(size)) bytes += it->file_size(size);
    }
  }
  return bytes;
}

DWORD Saturated(uint64_t value) { return static_cast<DWORD>(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

}  // namespace

void platform::SetBoardMemorySource(BoardMemorySource source) { g_boardMemory.store(source); }

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  if (!lpBuffer) return;
  HostMemory host = ReadHostMemory();
  platform::BoardMemorySource board = g_boardMemory.load();
  // A board's record gives its whole RAM; the host gives what the store leaves to programs.
  uint64_t programBytes = board ? board() : 0;
  if (programBytes == 0) {
    DWORD totalPages = TotalPages();
    programBytes = static_cast<uint64_t>(totalPages - StorePages(totalPages)) * PageSize();
  }
  uint64_t available =
      host.total ? static_cast<uint64_t>(static_cast<unsigned __int128>(programBytes) * host.available / host.total)
                 : 0;
  uint64_t mapped = platform::MappedApplicationBytes();
  std::memset(lpBuffer, 0, sizeof *lpBuffer);
  lpBuffer->dwLength = sizeof *lpBuffer;
  lpBuffer->dwMemoryLoad = programBytes ? static_cast<DWORD>(100 * (programBytes - available) / programBytes) : 0;
  lpBuffer->dwTotalPhys = programBytes;
  lpBuffer->dwAvailPhys = available;
  lpBuffer->dwTotalVirtual = platform::kApplicationAddressLimit;
  lpBuffer->dwAvailVirtual = mapped < platform::kApplicationAddressLimit ? platform::kApplicationAddressLimit - mapped : 0;
}

BOOL GetStoreInformation(LPSTORE_INFORMATION lpsi) {
  if (!lpsi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t size = static_cast<uint64_t>(StorePages(TotalPages())) * PageSize();
  uint64_t used = StoreUsedBytes();
  lpsi->dwStoreSize = Saturated(size);
  lpsi->dwFreeSize = Saturated(used < size ? size - used : 0);
  return TRUE;
}

BOOL GetSystemMemoryDivision(LPDWORD lpdwStorePages, LPDWORD lpdwRamPages, LPDWORD lpdwPageSize) {
  if (!lpdwStorePages || !lpdwRamPages || !lpdwPageSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD totalPages = TotalPages();
  *lpdwStorePages = StorePages(totalPages);
  *lpdwRamPages = totalPages - *lpdwStorePages;
  *lpdwPageSize = static_cast<DWORD>(PageSize());
  return TRUE;
}

DWORD SetSystemMemoryDivision(DWORD dwStorePages) {
  std::string state = platform::PlatformStateDir();
  uint64_t page = PageSize();
  uint64_t neededPages = (StoreUsedBytes() + page - 1) / page;
  if (state.empty() || dwStorePages >= TotalPages() || dwStorePages < neededPages) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SYSMEM_FAILED;
  }
  // Written aside and renamed, so that another program never reads half a number.
  std::string path = state + kDivisionFile, temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << dwStorePages << '\n';
    if (!file.flush()) {
      SetLastError(ERROR_WRITE_FAULT);
      return SYSMEM_FAILED;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    SetLastError(ERROR_WRITE_FAULT);
    return SYSMEM_FAILED;
  }
  return SYSMEM_CHANGED;
}

BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  lpVersionInformation->dwMajorVersion = platform::kOsMajorVersion;
  lpVersionInformation->dwMinorVersion = platform::kOsMinorVersion;
  lpVersionInformation->dwBuildNumber = platform::kOsBuildNumber;
  lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_CE;
  std::memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
  return TRUE;
}
