// The disk side of a file object: a file written through a buffer (mapped once a view of it is
// asked for) or read through a mapped view, or through a C stream when a document is saved over
// the network. Offsets are absolute (the section starts at 0); a transfer outside what the
// storage holds fails and moves nothing.
#pragma once

#include <cstdio>
#include <memory>

#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Platform/Kernel/WinTypes.h"

namespace hxtiff {

class FileStorage : public ByteSource {
 public:
  virtual ~FileStorage() = default;

  virtual bool WriteAt(uint64_t offset, const void* buffer, size_t size) = 0;
  // Where the `size` bytes at `offset` of a file being written can be put directly, or null when
  // they must go through WriteAt. The caller puts every one of them there before its next call.
  // Bytes that follow the last ones given, inside the run the storage offers, are given without
  // a call: a save asks for a place for every group's values.
  [[gnu::always_inline]] BYTE* Claim(uint64_t offset, size_t size) {
    if (offset == m_runOffset && size != 0 && size <= static_cast<size_t>(m_runEnd - m_runAt)) {
      BYTE* at = m_runAt;
      m_runAt += size;
      m_runOffset += size;
      return at;
    }
    return ClaimElsewhere(offset, size);
  }
  // Makes [0, end) writable; a mapped file grows, in place, when it must.
  virtual bool Reserve(uint64_t end) = 0;
  // Base of the mapped view (file offset 0), or null. A file being written is mapped now if it
  // was not yet; the base stays the same as long as the storage lives.
  virtual BYTE* View() { return nullptr; }
  // The stream, or null.
  virtual FILE* Stream() const { return nullptr; }
  // Flushes what was written, cuts the file at `length` and releases it.
  virtual bool Finish(uint64_t length) = 0;

 protected:
  // Claim of what lies outside the run.
  virtual BYTE* ClaimElsewhere(uint64_t /*offset*/, size_t /*size*/) { return nullptr; }

  // The run: the bytes from m_runAt to m_runEnd, for file offset m_runOffset on, that Claim
  // gives in order. Empty unless a storage offers one.
  BYTE* m_runAt = nullptr;
  BYTE* m_runEnd = nullptr;
  uint64_t m_runOffset = 0;
};

// The largest file the format can address: offsets and lengths are 32-bit.
inline constexpr uint64_t kLargestFile = uint64_t{1} << 32;

// Why a storage could not be made: the file itself, or its mapping or view.
struct StorageError {
  bool file = false;
  DWORD code = 0;
};

class KeptBuffer;
// The most a file being written holds in memory before its bytes go to the file.
inline constexpr uint64_t kLargestWindow = 1024 * 1024;

// A new file sized for the `expected` bytes, written through a buffer until its view is asked
// for, then through the view, which may later grow up to kLargestFile. `kept`, when given,
// answers where the buffer is taken from and given back to (null once that is gone).
std::unique_ptr<FileStorage> CreateWrittenStorage(LPCWSTR path, uint64_t expected, StorageError& error,
                                                  KeptBuffer* (*kept)() = nullptr);
// An existing file, read through a read-only view of all of it.
std::unique_ptr<FileStorage> OpenMappedStorage(LPCWSTR path, StorageError& error);
// A new file written through a C stream ("w+b"), or an existing one read through one ("rb").
std::unique_ptr<FileStorage> CreateStreamStorage(LPCWSTR path);
std::unique_ptr<FileStorage> OpenStreamStorage(LPCWSTR path);

}  // namespace hxtiff
