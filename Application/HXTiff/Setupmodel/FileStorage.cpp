#include "Application/HXTiff/Setupmodel/FileStorage.h"

#include <algorithm>
#include <cstring>

#include "Platform/Win32.h"

namespace hxtiff {

namespace {

constexpr uint64_t kGrowthStep = 64 * 1024;

uint64_t RoundUp(uint64_t value, uint64_t step) { return (value + step - 1) / step * step; }

class MappedStorage final : public FileStorage {
 public:
  MappedStorage(HANDLE file, HANDLE mapping, BYTE* view, uint64_t size, bool growable)
      : m_file(file), m_mapping(mapping), m_view(view), m_size(size), m_growable(growable) {}
  ~MappedStorage() override { Release(); }

  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (!Inside(offset, size, m_size)) return false;
    if (size) std::memcpy(buffer, m_view + offset, size);
    return true;
  }
  uint64_t Size() const override { return m_size; }

  bool WriteAt(uint64_t offset, const void* buffer, size_t size) override {
    if (!m_growable || !Inside(offset, size, m_size)) return false;
    if (size) std::memcpy(m_view + offset, buffer, size);
    return true;
  }

  bool Reserve(uint64_t end) override {
    if (end <= m_size) return true;
    if (!m_growable || end > kLargestFile) return false;
    // Grow by at least half again, so that a long series of small values grows the file rarely;
    // fall back to the bare need when the volume has no room for more.
    uint64_t wanted = RoundUp(std::max(end, m_size + m_size / 2), kGrowthStep);
    if (wanted > kLargestFile) wanted = kLargestFile;
    if (!platform::GrowViewOfFile(m_view, wanted)) {
      wanted = end;
      if (!platform::GrowViewOfFile(m_view, wanted)) return false;
    }
    m_size = wanted;
    return true;
  }

  BYTE* View() const override { return m_view; }

  bool Finish(uint64_t length) override {
    bool ok = true;
    // The view's pages stay the file's once it is unmapped: the one flush after the file is cut to
    // its length puts them and the length on the medium together, where flushing the view first
    // would sync the bytes twice.
    if (m_view) ok = UnmapViewOfFile(m_view) != FALSE;
    if (m_mapping) CloseHandle(m_mapping);
    m_view = nullptr;
    m_mapping = nullptr;
    if (m_growable) {
      LONG high = static_cast<LONG>(length >> 32);
      ok = ok && SetFilePointer(m_file, static_cast<LONG>(length & 0xFFFFFFFF), &high, FILE_BEGIN) !=
                     INVALID_SET_FILE_POINTER;
      ok = ok && SetEndOfFile(m_file) && FlushFileBuffers(m_file);
    }
    ok = CloseHandle(m_file) && ok;
    m_file = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  void Release() {
    if (m_view) UnmapViewOfFile(m_view);
    if (m_mapping) CloseHandle(m_mapping);
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }

  HANDLE m_file;
  HANDLE m_mapping;
  BYTE* m_view;
  uint64_t m_size;
  bool m_growable;
};

class StreamStorage final : public FileStorage {
 public:
  StreamStorage(FILE* stream, uint64_t size) : m_stream(stream), m_size(size) {}
  ~StreamStorage() override {
    if (m_stream) std::fclose(m_stream);
  }

  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (!Inside(offset, size, m_size) || !MoveTo(offset)) return false;
    return size == 0 || std::fread(buffer, 1, size, m_stream) == size;
  }
  uint64_t Size() const override { return m_size; }

  bool WriteAt(uint64_t offset, const void* buffer, size_t size) override {
    if (!MoveTo(offset)) return false;
    if (size && std::fwrite(buffer, 1, size, m_stream) != size) return false;
    if (std::fflush(m_stream) != 0) return false;
    m_size = std::max(m_size, offset + size);
    return true;
  }

  // The stream grows as it is written.
  bool Reserve(uint64_t end) override { return end <= kLargestFile; }

  FILE* Stream() const override { return m_stream; }

  // The new file must be on the medium before it replaces the old one, as the mapped path
  // makes sure too: a power loss after the replacement must not leave an empty file.
  bool Finish(uint64_t) override {
    FILE* stream = m_stream;
    m_stream = nullptr;
    const bool written = std::fflush(stream) == 0 && _commit(_fileno(stream)) == 0;
    return std::fclose(stream) == 0 && written;
  }

 private:
  // The position moves only when it is not where the transfer starts.
  bool MoveTo(uint64_t offset) {
    long position = std::ftell(m_stream);
    if (position >= 0 && static_cast<uint64_t>(position) == offset) return true;
    return std::fseek(m_stream, static_cast<long>(offset), SEEK_SET) == 0;
  }

  FILE* m_stream;
  uint64_t m_size;
};

}  // namespace

std::unique_ptr<FileStorage> CreateMappedStorage(LPCWSTR path, uint64_t size, StorageError& error) {
  size = std::clamp<uint64_t>(RoundUp(size, kGrowthStep), kGrowthStep, kLargestFile);
  HANDLE file = CreateFileForMapping(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS,
                                     nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = StorageError{true, GetLastError()};
    return nullptr;
  }
  HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                     static_cast<DWORD>(size), nullptr);
  BYTE* view = mapping ? static_cast<BYTE*>(platform::MapGrowableViewOfFile(mapping, kLargestFile)) : nullptr;
  if (!view) {
    error = StorageError{false, GetLastError()};
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    DeleteFile(path);
    return nullptr;
  }
  return std::make_unique<MappedStorage>(file, mapping, view, size, true);
}

std::unique_ptr<FileStorage> OpenMappedStorage(LPCWSTR path, StorageError& error) {
  HANDLE file = CreateFileForMapping(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = StorageError{true, GetLastError()};
    return nullptr;
  }
  DWORD high = 0;
  uint64_t size = GetFileSize(file, &high);
  size |= uint64_t{high} << 32;
  if (size == 0) {
    // Nothing to map: the empty file is refused when its header is read.
    return std::make_unique<MappedStorage>(file, nullptr, nullptr, 0, false);
  }
  HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  BYTE* view = mapping ? static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;
  if (!view) {
    error = StorageError{false, GetLastError()};
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<MappedStorage>(file, mapping, view, size, false);
}

std::unique_ptr<FileStorage> CreateStreamStorage(LPCWSTR path) {
  FILE* stream = _wfopen(path, u"w+b");
  return stream ? std::make_unique<StreamStorage>(stream, 0) : nullptr;
}

std::unique_ptr<FileStorage> OpenStreamStorage(LPCWSTR path) {
  FILE* stream = _wfopen(path, u"rb");
  if (!stream) return nullptr;
  long size = -1;
  if (std::fseek(stream, 0, SEEK_END) == 0) size = std::ftell(stream);
  if (size < 0 || std::fseek(stream, 0, SEEK_SET) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  return std::make_unique<StreamStorage>(stream, static_cast<uint64_t>(size));
}

}  // namespace hxtiff
