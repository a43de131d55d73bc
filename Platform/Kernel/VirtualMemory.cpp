#include "Platform/Kernel/VirtualMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "Platform/Kernel/WinError.h"

namespace {

struct MappedRange {
  uintptr_t start;
  uintptr_t end;
  uintptr_t allocationBase;
  DWORD allocationProtect;
  DWORD state;
  DWORD protect;
  DWORD type;
};

struct ProcessMap {
  std::vector<MappedRange> ranges;
  uintptr_t limit;
};

struct Override {
  std::mutex lock;
  std::optional<ProcessMap> map;
};

Override& TheOverride() {
  static Override instance;
  return instance;
}

bool IsAnonymous(const std::string& name) {
  return name.empty() || name.rfind("[heap", 0) == 0 || name.rfind("[stack", 0) == 0 ||
         name.rfind("[anon", 0) == 0;
}

DWORD ProtectionOf(const char* perms, bool copyOnWrite) {
  bool read = perms[0] == 'r', write = perms[1] == 'w', execute = perms[2] == 'x';
  if (execute) {
    if (write) return copyOnWrite ? PAGE_EXECUTE_WRITECOPY : PAGE_EXECUTE_READWRITE;
    return read ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  }
  if (write) return copyOnWrite ? PAGE_WRITECOPY : PAGE_READWRITE;
  return read ? PAGE_READONLY : PAGE_NOACCESS;
}

uintptr_t PageSize() { return static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)); }

ProcessMap ParseMap(const std::string& text, uintptr_t limit) {
  ProcessMap map{{}, limit};
  std::vector<std::string> names;
  std::vector<bool> executable;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    uintmax_t start = 0, end = 0;
    char perms[5] = {};
    int nameAt = 0;
    if (std::sscanf(line.c_str(), "%" SCNxMAX "-%" SCNxMAX " %4s %*s %*s %*s %n", &start, &end, perms, &nameAt) < 3 ||
        end <= start || std::char_traits<char>::length(perms) != 4) {
      continue;
    }
    // The kernel maps whole pages; a line that says otherwise is not a mapping.
    if (start % PageSize() != 0 || end % PageSize() != 0) continue;
    std::string name = nameAt > 0 ? line.substr(static_cast<size_t>(nameAt)) : std::string();
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    bool anonymous = IsAnonymous(name);
    bool reserved = perms[0] == '-' && perms[1] == '-' && perms[2] == '-';
    MappedRange range{};
    range.start = static_cast<uintptr_t>(start);
    range.end = static_cast<uintptr_t>(end);
    range.state = reserved ? MEM_RESERVE : MEM_COMMIT;
    DWORD protection = ProtectionOf(perms, !anonymous && perms[3] == 'p');
    range.protect = reserved ? 0 : protection;
    // A named mapping continues the allocation of the range before it when they touch.
    bool continues = !anonymous && !map.ranges.empty() && names.back() == name && map.ranges.back().end == range.start;
    if (continues) {
      range.allocationBase = map.ranges.back().allocationBase;
      range.allocationProtect = map.ranges.back().allocationProtect;
    } else {
      range.allocationBase = range.start;
      range.allocationProtect = protection;
    }
    range.type = anonymous ? MEM_PRIVATE : MEM_MAPPED;
    map.ranges.push_back(range);
    names.push_back(name);
    executable.push_back(perms[2] == 'x');
  }
  // A named allocation with code in it is a loaded image.
  for (size_t first = 0; first < map.ranges.size();) {
    size_t last = first;
    bool image = executable[first];
    while (last + 1 < map.ranges.size() && map.ranges[last + 1].allocationBase == map.ranges[first].allocationBase &&
           map.ranges[first].type == MEM_MAPPED) {
      ++last;
      image = image || executable[last];
    }
    if (image && map.ranges[first].type == MEM_MAPPED) {
      for (size_t i = first; i <= last; ++i) map.ranges[i].type = MEM_IMAGE;
    }
    first = last + 1;
  }
  return map;
}

ProcessMap CurrentMap() {
  {
    Override& override = TheOverride();
    std::lock_guard guard(override.lock);
    if (override.map) return *override.map;
  }
  std::ifstream file("/proc/self/maps");
  std::stringstream text;
  text << file.rdbuf();
  return ParseMap(text.str(), platform::kApplicationAddressLimit);
}

bool SameAttributes(const MappedRange& a, const MappedRange& b) {
  return a.allocationBase == b.allocationBase && a.state == b.state && a.protect == b.protect && a.type == b.type;
}

}  // namespace

SIZE_T VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength) {
  if (!lpBuffer || dwLength < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_BAD_LENGTH);
    return 0;
  }
  uintptr_t page = reinterpret_cast<uintptr_t>(lpAddress) & ~(PageSize() - 1);
  ProcessMap map = CurrentMap();
  size_t index = 0;
  while (index < map.ranges.size() && map.ranges[index].end <= page) ++index;
  MEMORY_BASIC_INFORMATION info{};
  info.BaseAddress = reinterpret_cast<PVOID>(page);
  if (index < map.ranges.size() && map.ranges[index].start <= page) {
    const MappedRange& range = map.ranges[index];
    uintptr_t end = range.end;
    for (size_t next = index + 1;
         next < map.ranges.size() && map.ranges[next].start == end && SameAttributes(map.ranges[next], range); ++next) {
      end = map.ranges[next].end;
    }
    info.AllocationBase = reinterpret_cast<PVOID>(range.allocationBase);
    info.AllocationProtect = range.allocationProtect;
    info.RegionSize = end - page;
    info.State = range.state;
    info.Protect = range.protect;
    info.Type = range.type;
  } else if (page < map.limit) {
    uintptr_t end = index < map.ranges.size() && map.ranges[index].start < map.limit ? map.ranges[index].start
                                                                                       : map.limit;
    info.RegionSize = end - page;
    info.State = MEM_FREE;
    info.Protect = PAGE_NOACCESS;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *lpBuffer = info;
  return sizeof(MEMORY_BASIC_INFORMATION);
}

namespace platform {

void UseProcessMap(std::string mapsText, uintptr_t applicationLimit) {
  ProcessMap map = ParseMap(mapsText, applicationLimit);
  Override& override = TheOverride();
  std::lock_guard guard(override.lock);
  override.map = std::move(map);
}

void UseHostProcessMap() {
  Override& override = TheOverride();
  std::lock_guard guard(override.lock);
  override.map.reset();
}

uint64_t MappedApplicationBytes() {
  ProcessMap map = CurrentMap();
  uint64_t bytes = 0;
  for (const MappedRange& range : map.ranges) {
    if (range.start < map.limit) bytes += std::min(range.end, map.limit) - range.start;
  }
  return bytes;
}

}  // namespace platform
