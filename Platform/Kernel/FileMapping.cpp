#include "Platform/Kernel/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SharedSegment.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

using namespace platform;
using namespace platform::files;

namespace {

// Grows a mapped file with its blocks allocated: writes through the mapping then never fault
// in a hole (which allocates block by block, and on a full disk can only end the process with
// SIGBUS). A file system that cannot allocate ahead just gets the longer, sparse file.
int GrowMappedFile(int fd, off_t from, off_t to) {
  if (::fallocate(fd, 0, from, to - from) == 0) return 0;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return ::ftruncate(fd, to);
  // Whatever part was allocated goes again: the file keeps the length it had.
  const int error = errno;
  if (::ftruncate(fd, from) != 0) {}
  errno = error;
  return -1;
}

constexpr ULONGLONG kGranularity = 64 * 1024;
constexpr uint32_t kMagic = 0x4D535654;  // "TVSM"
constexpr uint32_t kLayoutVersion = 1;

// First page of a named page-file mapping, before its data: what every process of the root
// needs to agree on. Each mapping object of any process is one reference of the segment.
struct SharedRecord {
  SharedSegmentHeader header;
  uint64_t size;
  uint32_t writable;
};

size_t PageSize() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

struct MappingObject : KernelObject {
  ~MappingObject() override;
  int fd = -1;              // own descriptor (unnamed page-file memory) or -1
  off_t dataOffset = 0;     // where the data starts in the descriptor
  ULONGLONG size = 0;
  bool writable = false;
  std::shared_ptr<FileObject> file;  // keeps the file open, with its share mode, while mapped
  SharedSegment shared;              // named page-file memory
  std::u16string localName;          // named mapping of a file

  int Descriptor() const { return file ? file->fd : shared.IsOpen() ? shared.Descriptor() : fd; }
};

struct View {
  size_t length;  // address space the view holds (a growable view's whole reservation)
  std::shared_ptr<MappingObject> mapping;
  size_t mapped = 0;  // of a growable view: the part that maps the file; 0 for any other view
};

struct Tables {
  std::mutex lock;
  std::map<uintptr_t, View> views;
  std::map<std::u16string, std::weak_ptr<MappingObject>> localNames;
};

Tables& TheTables() {
  static auto* tables = new Tables;  // lives until exit: views may be unmapped from destructors
  return *tables;
}

MappingObject::~MappingObject() {
  if (fd >= 0) ::close(fd);
  if (!localName.empty()) {
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    auto it = tables.localNames.find(localName);
    if (it != tables.localNames.end() && it->second.expired()) tables.localNames.erase(it);
  }
}

std::string SharedName(std::u16string_view name) {
  std::string encoded;
  for (WCHAR c : name) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'_' || c == u'-' || c == u'.') {
      encoded.push_back(static_cast<char>(c));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "%%%04X", static_cast<unsigned>(c));
      encoded += buffer;
    }
  }
  if (encoded.size() > 200) {
    // Too long for a host name: a hash stands for it.
    uint64_t hash = 1469598103934665603ull;
    for (WCHAR c : name) {
      hash = (hash ^ (c & 0xFF)) * 1099511628211ull;
      hash = (hash ^ (c >> 8)) * 1099511628211ull;
    }
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "#%016llx", static_cast<unsigned long long>(hash));
    encoded = buffer;
  }
  return SharedNamePrefix() + "map." + encoded;
}

// Opens (and, when asked, creates) the shared memory of a named page-file mapping. Returns the
// Win32 error; `existed` tells whether it was there before.
DWORD OpenShared(std::u16string_view name, bool create, ULONGLONG size, bool writable,
                 MappingObject& mapping, bool& existed) {
  SharedSegmentLayout layout{kMagic, kLayoutVersion, sizeof(SharedRecord), create ? PageSize() + size : 0};
  layout.sizeFixed = false;  // whoever joins takes the size its creator chose
  layout.keepDescriptor = true;
  DWORD error = mapping.shared.Open(
      SharedName(name), layout, create ? SharedSegment::Mode::CreateOrJoin : SharedSegment::Mode::JoinOnly,
      existed, [&](void* record) {
        static_cast<SharedRecord*>(record)->size = size;
        static_cast<SharedRecord*>(record)->writable = writable ? 1u : 0u;
        return DWORD{ERROR_SUCCESS};
      });
  if (error != ERROR_SUCCESS) return error;
  const SharedRecord& record = *mapping.shared.As<SharedRecord>();
  mapping.dataOffset = static_cast<off_t>(PageSize());
  mapping.size = record.size;
  mapping.writable = record.writable != 0;
  return ERROR_SUCCESS;
}

HANDLE FailNull(DWORD error) {
  SetLastError(error);
  return nullptr;
}

HANDLE Insert(const std::shared_ptr<MappingObject>& mapping, bool existed) {
  HANDLE handle = InsertHandle(mapping);
  if (handle) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

std::shared_ptr<MappingObject> FindLocal(std::u16string_view name) {
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  auto it = tables.localNames.find(std::u16string(name));
  return it == tables.localNames.end() ? nullptr : it->second.lock();
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCWSTR lpName) {
  bool writable;
  switch (flProtect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_WRITECOPY:
      writable = false;
      break;
    case PAGE_READWRITE:
      writable = true;
      break;
    default:
      return FailNull(ERROR_INVALID_PARAMETER);
  }
  ULONGLONG size = (ULONGLONG{dwMaximumSizeHigh} << 32) | dwMaximumSizeLow;
  std::u16string_view name;
  if (lpName) {
    size_t length = wcsnlen(lpName, MAX_PATH + 1);
    if (length > MAX_PATH) return FailNull(ERROR_FILENAME_EXCED_RANGE);
    name = std::u16string_view(lpName, length);
  }

  // A name that is already in use gives that mapping, whatever else was asked.
  if (!name.empty()) {
    if (auto existing = FindLocal(name)) return Insert(existing, true);
    auto mapping = std::make_shared<MappingObject>();
    bool existed = false;
    DWORD error = OpenShared(name, false, 0, false, *mapping, existed);
    if (error == ERROR_SUCCESS) return Insert(mapping, true);
    if (error != ERROR_FILE_NOT_FOUND) return FailNull(error);
  }

  auto mapping = std::make_shared<MappingObject>();
  mapping->writable = writable;
  if (hFile == INVALID_HANDLE_VALUE) {
    if (size == 0) return FailNull(ERROR_INVALID_PARAMETER);
    if (size > (ULONGLONG{1} << 40)) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
    if (!name.empty()) {
      bool existed = false;
      DWORD error = OpenShared(name, true, size, writable, *mapping, existed);
      if (error != ERROR_SUCCESS) return FailNull(error);
      return Insert(mapping, existed);
    }
    mapping->fd = ::memfd_create("tessivor-mapping", MFD_CLOEXEC);
    if (mapping->fd < 0 || ::ftruncate(mapping->fd, static_cast<off_t>(size)) != 0) {
      return FailNull(ERROR_NOT_ENOUGH_MEMORY);
    }
    mapping->size = size;
    return Insert(mapping, false);
  }

  auto file = LookupFile(hFile);
  if (!file) return nullptr;
  if (!(file->access & kAccessRead) || (writable && !(file->access & kAccessWrite))) {
    return FailNull(ERROR_ACCESS_DENIED);
  }
  struct stat st;
  if (::fstat(file->fd, &st) != 0) return FailNull(ErrorFromErrno(errno));
  auto fileSize = static_cast<ULONGLONG>(st.st_size);
  if (size == 0) size = fileSize;
  if (size == 0) return FailNull(ERROR_FILE_INVALID);
  if (size > fileSize) {
    // Only a writable mapping may grow its file to the size asked.
    if (!writable) return FailNull(ERROR_ACCESS_DENIED);
    if (!ReserveSpace(file->volume, size - fileSize)) return FailNull(ERROR_DISK_FULL);
    if (GrowMappedFile(file->fd, static_cast<off_t>(fileSize), static_cast<off_t>(size)) != 0) {
      DWORD error = ErrorFromErrno(errno);
      ReleaseSpace(file->volume, size - fileSize);
      return FailNull(error);
    }
  }
  mapping->file = std::move(file);
  mapping->size = size;
  if (!name.empty()) {
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    auto& slot = tables.localNames[std::u16string(name)];
    if (auto existing = slot.lock()) {
      mapping->file.reset();  // another thread named one first
      HANDLE handle = InsertHandle(existing);
      if (handle) SetLastError(ERROR_ALREADY_EXISTS);
      return handle;
    }
    slot = mapping;
    mapping->localName = name;
  }
  return Insert(mapping, false);
}

HANDLE OpenFileMappingW(DWORD dwDesiredAccess, BOOL, LPCWSTR lpName) {
  if (!lpName || !*lpName) return FailNull(ERROR_INVALID_PARAMETER);
  size_t length = wcsnlen(lpName, MAX_PATH + 1);
  if (length > MAX_PATH) return FailNull(ERROR_FILENAME_EXCED_RANGE);
  std::u16string_view name(lpName, length);
  std::shared_ptr<MappingObject> mapping = FindLocal(name);
  if (!mapping) {
    mapping = std::make_shared<MappingObject>();
    bool existed = false;
    if (DWORD error = OpenShared(name, false, 0, false, *mapping, existed)) return FailNull(error);
  }
  if ((dwDesiredAccess & FILE_MAP_WRITE) && !mapping->writable) return FailNull(ERROR_ACCESS_DENIED);
  return Insert(mapping, false);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  auto mapping = LookupHandleAs<MappingObject>(hFileMappingObject);
  if (!mapping) return FailNull(ERROR_INVALID_HANDLE);
  ULONGLONG offset = (ULONGLONG{dwFileOffsetHigh} << 32) | dwFileOffsetLow;
  if (offset % kGranularity != 0) return FailNull(ERROR_MAPPED_ALIGNMENT);
  bool copy = dwDesiredAccess == FILE_MAP_COPY;
  bool write = !copy && (dwDesiredAccess & FILE_MAP_WRITE);
  if (!copy && !write && !(dwDesiredAccess & FILE_MAP_READ)) return FailNull(ERROR_INVALID_PARAMETER);
  if (write && !mapping->writable) return FailNull(ERROR_ACCESS_DENIED);
  if (offset >= mapping->size) return FailNull(ERROR_ACCESS_DENIED);
  ULONGLONG length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : mapping->size - offset;
  if (length > mapping->size - offset) return FailNull(ERROR_ACCESS_DENIED);

  int protection = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* base = ::mmap(nullptr, static_cast<size_t>(length), protection,
                      copy ? MAP_PRIVATE : MAP_SHARED, mapping->Descriptor(),
                      mapping->dataOffset + static_cast<off_t>(offset));
  if (base == MAP_FAILED) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  tables.views[reinterpret_cast<uintptr_t>(base)] = View{static_cast<size_t>(length), mapping};
  return base;
}

BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush) {
  auto address = reinterpret_cast<uintptr_t>(lpBaseAddress);
  uintptr_t start, end;
  {
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    auto it = tables.views.upper_bound(address);
    if (it == tables.views.begin()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    --it;
    uintptr_t viewEnd = it->first + (it->second.mapped ? it->second.mapped : it->second.length);
    if (address >= viewEnd) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    if (it->second.mapped) viewEnd = it->first + it->second.mapped;  // the rest is only reserved
    start = address & ~(PageSize() - 1);
    end = dwNumberOfBytesToFlush == 0 || dwNumberOfBytesToFlush > viewEnd - address
              ? viewEnd
              : address + dwNumberOfBytesToFlush;
    // Held under the lock so that the view cannot be unmapped meanwhile.
    if (::msync(reinterpret_cast<void*>(start), end - start, MS_SYNC) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return FALSE;
    }
  }
  return TRUE;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  std::shared_ptr<MappingObject> mapping;  // released after the lock: it may take the table's lock
  {
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    auto it = tables.views.find(reinterpret_cast<uintptr_t>(lpBaseAddress));
    if (it == tables.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    ::munmap(const_cast<void*>(lpBaseAddress), it->second.length);
    mapping = std::move(it->second.mapping);
    tables.views.erase(it);
  }
  return TRUE;
}

namespace platform {

LPVOID MapGrowableViewOfFile(HANDLE hFileMappingObject, SIZE_T reserveBytes) {
  auto mapping = LookupHandleAs<MappingObject>(hFileMappingObject);
  if (!mapping) return FailNull(ERROR_INVALID_HANDLE);
  if (!mapping->file || !mapping->writable) return FailNull(ERROR_ACCESS_DENIED);
  size_t page = PageSize();
  ULONGLONG reserve = (ULONGLONG{reserveBytes} + page - 1) / page * page;
  if (reserve < mapping->size || reserve > (ULONGLONG{1} << 40)) return FailNull(ERROR_INVALID_PARAMETER);

  void* base = ::mmap(nullptr, static_cast<size_t>(reserve), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  auto length = static_cast<size_t>(mapping->size);
  if (::mmap(base, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, mapping->Descriptor(),
             mapping->dataOffset) == MAP_FAILED) {
    ::munmap(base, static_cast<size_t>(reserve));
    return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  }
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  tables.views[reinterpret_cast<uintptr_t>(base)] = View{static_cast<size_t>(reserve), mapping, length};
  return base;
}

BOOL GrowViewOfFile(LPVOID base, ULONGLONG newSize) {
  Tables& tables = TheTables();
  std::lock_guard guard(tables.lock);
  auto it = tables.views.find(reinterpret_cast<uintptr_t>(base));
  if (it == tables.views.end() || it->second.mapped == 0) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  View& view = it->second;
  if (newSize <= view.mapped) return TRUE;
  if (newSize > view.length) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  MappingObject& mapping = *view.mapping;
  FileObject& file = *mapping.file;
  struct stat st;
  if (::fstat(file.fd, &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  auto fileSize = static_cast<ULONGLONG>(st.st_size);
  if (newSize > fileSize) {
    if (!ReserveSpace(file.volume, newSize - fileSize)) {
      SetLastError(ERROR_DISK_FULL);
      return FALSE;
    }
    if (GrowMappedFile(file.fd, static_cast<off_t>(fileSize), static_cast<off_t>(newSize)) != 0) {
      DWORD error = ErrorFromErrno(errno);
      ReleaseSpace(file.volume, newSize - fileSize);
      SetLastError(error);
      return FALSE;
    }
  }
  // The page that holds the old end is mapped whole already, and may be in use by a writer
  // this moment: the new part starts on the page after it.
  const size_t from = (view.mapped + PageSize() - 1) / PageSize() * PageSize();
  if (newSize > from) {
    auto* address = static_cast<char*>(base) + from;
    if (::mmap(address, static_cast<size_t>(newSize) - from, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
               file.fd, static_cast<off_t>(from)) == MAP_FAILED) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  view.mapped = static_cast<size_t>(newSize);
  if (newSize > mapping.size) mapping.size = newSize;
  return TRUE;
}

}  // namespace platform
