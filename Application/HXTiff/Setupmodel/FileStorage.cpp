#include "Application/HXTiff/Setupmodel/FileStorage.h"

#include <algorithm>
#include <cstring>

#include "Application/HXTiff/Setupmodel/PiecePool.h"
#include "Platform/Win32.h"

namespace hxtiff {

namespace {

constexpr uint64_t kGrowthStep = 64 * 1024;

uint64_t RoundUp(uint64_t value, uint64_t step) { return (value + step - 1) / step * step; }

// A file being written grows to at least half again its `size`, so that a long series of small
// values grows it rarely; to the bare need `end` when the volume has no room for more. `resize`
// makes the file that long, and answers whether it could.
template <typename Resize>
bool Grow(uint64_t& size, uint64_t end, Resize resize) {
  if (end <= size) return true;
  if (end > kLargestFile) return false;
  uint64_t wanted = std::min(RoundUp(std::max(end, size + size / 2), kGrowthStep), kLargestFile);
  if (!resize(wanted)) {
    wanted = end;
    if (!resize(wanted)) return false;
  }
  size = wanted;
  return true;
}

// The file's position moves to `offset`.
bool MoveTo(HANDLE file, uint64_t offset) {
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  return SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN) !=
             INVALID_SET_FILE_POINTER ||
         GetLastError() == NO_ERROR;
}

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
  const uint8_t* Held(uint64_t offset, size_t size) const override {
    return m_view && Inside(offset, size, m_size) ? m_view + offset : nullptr;
  }

  bool WriteAt(uint64_t offset, const void* buffer, size_t size) override {
    if (!m_growable || !Inside(offset, size, m_size)) return false;
    if (size) std::memcpy(m_view + offset, buffer, size);
    return true;
  }

  BYTE* ClaimElsewhere(uint64_t offset, size_t size) override {
    return m_growable && Inside(offset, size, m_size) ? m_view + offset : nullptr;
  }

  bool Reserve(uint64_t end) override {
    if (end <= m_size) return true;
    return m_growable && Grow(m_size, end, [&](uint64_t size) { return platform::GrowViewOfFile(m_view, size); });
  }

  BYTE* View() override { return m_view; }

  bool Finish(uint64_t length) override {
    bool ok = true;
    // The view's pages stay the file's once it is unmapped: the one flush after the file is cut to
    // its length puts them and the length on the medium together, where flushing the view first
    // would sync the bytes twice.
    if (m_view) ok = UnmapViewOfFile(m_view) != FALSE;
    if (m_mapping) CloseHandle(m_mapping);
    m_view = nullptr;
    m_mapping = nullptr;
    if (m_growable) ok = ok && MoveTo(m_file, length) && SetEndOfFile(m_file) && FlushFileBuffers(m_file);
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

// A file being written keeps its newest bytes in memory, a window of a part of its expected size,
// and writes them to the file in one go: filling the pages of a mapped file costs a fault per
// page, mapping and unmapping it a call each, and a setup is never looked at through a view.
// Everything before the window is in the file; what was never written reads as zeros. The first
// View() puts the window in the file and maps it: from then on the mapped storage does the work,
// under the same file. A file expected under kSmallFile gets a quarter of its size, at least
// kSmallestWindow (few writes to the file); a larger one an eighth, up to kLargestWindow.
constexpr uint64_t kSmallFile = 512 * 1024;
constexpr uint64_t kSmallestWindow = 4 * 1024;

class BufferedStorage final : public FileStorage {
 public:
  BufferedStorage(HANDLE file, uint64_t size, size_t window, KeptBuffer* (*kept)())
      : m_file(file), m_size(size), m_window(nullptr, GiveBack{kept}), m_length(window) {
    size_t& bytes = m_window.get_deleter().bytes;
    m_window.reset(static_cast<BYTE*>(KeptBuffer::TakeFrom(kept ? kept() : nullptr, window, bytes)));
    Hold(0);
  }
  ~BufferedStorage() override {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }

  // The file's length becomes `size`, and the volume holds room for it.
  bool SizeFile(uint64_t size) { return Seek(size) && SetEndOfFile(m_file); }

  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (m_mapped) return m_mapped->ReadAt(offset, buffer, size);
    if (!Inside(offset, size, m_size)) return false;
    auto* out = static_cast<BYTE*>(buffer);
    if (!BeforeWindow(false, offset, out, size)) return false;
    const uint64_t held = m_start + WindowHeld();
    if (size && offset < held) {
      const auto count = static_cast<size_t>(std::min<uint64_t>(size, held - offset));
      std::memcpy(out, m_window.get() + (offset - m_start), count);
      out += count;
      size -= count;
    }
    if (size) std::memset(out, 0, size);
    return true;
  }
  uint64_t Size() const override { return m_mapped ? m_mapped->Size() : m_size; }

  bool WriteAt(uint64_t offset, const void* buffer, size_t size) override {
    if (m_mapped) return m_mapped->WriteAt(offset, buffer, size);
    if (!Inside(offset, size, m_size)) return false;
    if (size == 0) return true;
    auto* in = static_cast<BYTE*>(const_cast<void*>(buffer));
    const uint64_t end = offset + size;
    if (end > m_start + m_length && !Spill()) return false;
    if (!BeforeWindow(true, offset, in, size)) return false;
    if (size == 0) return true;
    if (end > m_start + m_length) {
      // More than the window holds: straight to the file (the window is empty), which the window
      // follows from then on.
      if (!FileAt(true, offset, in, size)) return false;
      m_start = end;
      Hold(0);
      return true;
    }
    const auto at = static_cast<size_t>(offset - m_start);
    const size_t held = WindowHeld();
    if (at > held) std::memset(m_window.get() + held, 0, at - held);  // a gap reads as zeros
    std::memcpy(m_window.get() + at, in, size);
    Hold(std::max(held, at + size));
    return true;
  }

  bool Reserve(uint64_t end) override {
    if (m_mapped) return m_mapped->Reserve(end);
    const bool ok = Grow(m_size, end, [&](uint64_t size) { return SizeFile(size); });
    Hold(WindowHeld());  // the run reaches the new length
    return ok;
  }

  BYTE* View() override {
    if (!m_mapped) {
      if (!Spill()) return nullptr;
      HANDLE mapping = CreateFileMapping(m_file, nullptr, PAGE_READWRITE, static_cast<DWORD>(m_size >> 32),
                                         static_cast<DWORD>(m_size), nullptr);
      BYTE* view = mapping ? static_cast<BYTE*>(platform::MapGrowableViewOfFile(mapping, kLargestFile)) : nullptr;
      if (!view) {
        if (mapping) CloseHandle(mapping);
        return nullptr;
      }
      m_mapped = std::make_unique<MappedStorage>(m_file, mapping, view, m_size, true);
      m_file = INVALID_HANDLE_VALUE;
      m_runAt = m_runEnd = nullptr;  // every place is the mapped storage's now
      m_window.reset();
    }
    return m_mapped->View();
  }

  bool Finish(uint64_t length) override {
    if (m_mapped) return m_mapped->Finish(length);
    bool ok = Spill() && SizeFile(length) && FlushFileBuffers(m_file);
    ok = CloseHandle(m_file) && ok;
    m_file = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  // The part of a transfer that lies before the window goes through the file; the transfer
  // goes on after it.
  bool BeforeWindow(bool write, uint64_t& offset, BYTE*& bytes, size_t& size) {
    if (offset >= m_start) return true;
    const auto count = static_cast<size_t>(std::min<uint64_t>(size, m_start - offset));
    if (!FileAt(write, offset, bytes, count)) return false;
    offset += count;
    bytes += count;
    size -= count;
    return true;
  }
  bool FileAt(bool write, uint64_t offset, BYTE* buffer, size_t size) {
    if (!Seek(offset)) return false;
    DWORD done = 0;
    const BOOL ok = write ? WriteFile(m_file, buffer, static_cast<DWORD>(size), &done, nullptr)
                          : ReadFile(m_file, buffer, static_cast<DWORD>(size), &done, nullptr);
    m_position = ok ? offset + done : kUnknownPosition;
    return ok && done == size;
  }
  // The file's position moves to `offset`, unless it stands there: the window's bytes mostly go
  // to the file one after the other.
  bool Seek(uint64_t offset) {
    if (offset == m_position) return true;
    m_position = kUnknownPosition;
    if (!MoveTo(m_file, offset)) return false;
    m_position = offset;
    return true;
  }
  BYTE* ClaimElsewhere(uint64_t offset, size_t size) override {
    if (m_mapped) return m_mapped->Claim(offset, size);
    // Only bytes that follow those held and fit in a window: what does not fit in the rest of
    // this one starts the next.
    const size_t held = WindowHeld();
    if (size == 0 || size > m_length || offset != m_start + held || !Inside(offset, size, m_size)) return nullptr;
    if (offset + size > m_start + m_length && !Spill()) return nullptr;
    BYTE* at = m_window.get() + WindowHeld();
    Hold(WindowHeld() + size);
    return at;
  }

  // The window goes to the file, and starts again after it.
  bool Spill() {
    const size_t held = WindowHeld();
    if (held && !FileAt(true, m_start, m_window.get(), held)) return false;
    m_start += held;
    Hold(0);
    return true;
  }

  // The bytes in the window: those before the run, which begins after them and ends with the
  // window or the file's length.
  size_t WindowHeld() const { return static_cast<size_t>(m_runAt - m_window.get()); }
  void Hold(size_t held) {
    m_runAt = m_window.get() + held;
    m_runOffset = m_start + held;
    const uint64_t room = m_size > m_start ? std::min<uint64_t>(m_length, m_size - m_start) : 0;
    m_runEnd = m_window.get() + std::max<uint64_t>(room, held);
  }

  static constexpr uint64_t kUnknownPosition = UINT64_MAX;

  HANDLE m_file;
  uint64_t m_size;        // the file's length: what may be written
  uint64_t m_position = 0;  // where the file's position stands, as far as known: a new file's at 0
  uint64_t m_start = 0;   // the file offset of the window's first byte
  // The window's buffer goes back to the shelf that `kept` answers, where there is one; a buffer
  // kept may be larger than the window.
  struct GiveBack {
    KeptBuffer* (*kept)();
    size_t bytes = 0;
    void operator()(BYTE* buffer) const noexcept { KeptBuffer::GiveTo(kept ? kept() : nullptr, buffer, bytes); }
  };
  std::unique_ptr<BYTE, GiveBack> m_window;
  size_t m_length;    // the most the window holds
  std::unique_ptr<MappedStorage> m_mapped;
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

std::unique_ptr<FileStorage> CreateWrittenStorage(LPCWSTR path, uint64_t expected, StorageError& error,
                                                  KeptBuffer* (*kept)()) {
  const uint64_t size = std::clamp<uint64_t>(RoundUp(expected, kGrowthStep), kGrowthStep, kLargestFile);
  HANDLE file = CreateFileForMapping(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS,
                                     nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = StorageError{true, GetLastError()};
    return nullptr;
  }
  const uint64_t window = expected < kSmallFile ? std::max(expected / 4, kSmallestWindow)
                                                : std::clamp<uint64_t>(expected / 8, kGrowthStep, kLargestWindow);
  auto storage = std::make_unique<BufferedStorage>(file, size, static_cast<size_t>(window), kept);
  if (!storage->SizeFile(size)) {
    error = StorageError{false, GetLastError()};
    storage.reset();
    DeleteFile(path);
    return nullptr;
  }
  return storage;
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
