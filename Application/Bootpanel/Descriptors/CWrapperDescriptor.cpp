#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Application/Bootpanel/Descriptors/Crc32.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

static_assert(std::endian::native == std::endian::little, "descriptors are little-endian on disk");

namespace {

using FileException = CWrapperDescriptor::CFileDescriptorException;
using ValidationException = CWrapperDescriptor::CDescriptorValidationException;

constexpr DWORD kTrailerSize = sizeof(SWrapperTrailer);
constexpr DWORD kEntrySize = sizeof(SDependencyEntry);
constexpr DWORD kMaxDependencies = (CWrapperDescriptor::kMaxDescriptorSize - kTrailerSize) / kEntrySize;
constexpr DWORD kBlock = 64 * 1024;

class File {
 public:
  File(LPCWSTR path, DWORD access) {
    m_handle = CreateFile(path, access, access == GENERIC_READ ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) throw FileException(FileException::eOpen, GetLastError());
  }
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void Close() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }
  ULONGLONG Size() {
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(m_handle, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
      throw FileException(FileException::eSeek, GetLastError());
    }
    return ULONGLONG{high} << 32 | low;
  }
  void Seek(ULONGLONG offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    const DWORD low = SetFilePointer(m_handle, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
      throw FileException(FileException::eSeek, GetLastError());
    }
  }
  void ReadExactly(void* data, DWORD size) {
    DWORD read = 0;
    if (!ReadFile(m_handle, data, size, &read, nullptr) || read != size) {
      const DWORD error = GetLastError();
      throw FileException(FileException::eRead, error ? error : DWORD{ERROR_HANDLE_EOF});
    }
  }
  // The JAMCRC register over the next `size` bytes.
  DWORD Crc(ULONGLONG size) {
    std::vector<BYTE> block(static_cast<size_t>(std::min<ULONGLONG>(size, kBlock)));
    DWORD reg = kCrc32Start;
    while (size > 0) {
      const DWORD piece = static_cast<DWORD>(std::min<ULONGLONG>(size, kBlock));
      ReadExactly(block.data(), piece);
      reg = Crc32Update(reg, block.data(), piece);
      size -= piece;
    }
    return reg;
  }
  HANDLE Handle() const { return m_handle; }

 private:
  HANDLE m_handle;
};

}  // namespace

CString CWrapperDescriptor::CFileDescriptorException::GetMessageText() const {
  const WCHAR* format = nullptr;
  switch (m_code) {
    case eOpen:
      format = u"Unable to open the component file.\nEnsure that the file path is valid and the file is not in "
               u"use.\n\nLast System Error = %d";
      break;
    case eSeek:
      format = u"Unable to seek the component file content.\nEnsure that the file is not in use by another "
               u"process.\n\nLast System Error = %d";
      break;
    case eWrite:
      format = u"Unable to write the descriptor to the component file.\nEnsure that the file is not in use by "
               u"another process.\n\nLast System Error = %d";
      break;
    case eRead:
      format = u"Unable to read the component file in order to find the descriptor.\nEnsure that the file is not "
               u"in use by another process.\n\nLast System Error = %d";
      break;
    case eTruncate:
      format = u"Unable to remove the descriptor from the component file by changing the end of file.\nEnsure "
               u"that the file is not in use by another process.\n\nLast System Error = %d";
      break;
    default:
      return u"Unknown problem encountered while accessing the component file.";
  }
  CString text;
  text.Format(format, static_cast<int>(m_lastError));
  return text;
}

CString CWrapperDescriptor::CDescriptorValidationException::GetMessageText() const {
  switch (m_code) {
    case eNoDescriptor:
      return u"The component file does not contain a wrapped descriptor or it can not be recognized due to a "
             u"corruption.";
    case eBadSize:
      return u"The descriptor wrapped with the component file does not contain a valid descriptor size and will "
             u"not be read.";
    case eDescriptorCrc:
      return u"The CRC32 of the descriptor wrapped with the component file is invalid. The file is possibly "
             u"corrupted.";
    case eComponentCrc:
      return u"The CRC32 of the component file is invalid. The component file is possibly corrupted.";
    default:
      return u"Unknown problem encountered while validating the wrapped component descriptor.";
  }
}

CWrapperDescriptor::CWrapperDescriptor() { Clear(); }

void CWrapperDescriptor::Clear() {
  std::memset(&m_trailer, 0, sizeof m_trailer);
  m_entries.clear();
  m_payload.clear();
  m_descriptor.clear();
}

void CWrapperDescriptor::Read(LPCWSTR path) {
  Clear();
  File file(path, GENERIC_READ);
  const ULONGLONG size = file.Size();
  if (size < kTailBytes) throw FileException(FileException::eSeek, ERROR_NEGATIVE_SEEK);
  file.Seek(size - kTailBytes);
  SWrapperTrailer tail{};
  file.ReadExactly(reinterpret_cast<BYTE*>(&tail) + offsetof(SWrapperTrailer, magic), kTailBytes);
  if (tail.magic != kMagic) throw ValidationException(ValidationException::eNoDescriptor);
  const uint32_t total = tail.descriptorSize;
  if (total < kTrailerSize || total > size || total > kMaxDescriptorSize) {
    throw ValidationException(ValidationException::eBadSize);
  }
  file.Seek(size - total);
  std::vector<BYTE> descriptor(total);
  file.ReadExactly(descriptor.data(), total);
  file.Close();

  SWrapperTrailer trailer;
  std::memcpy(&trailer, descriptor.data() + total - kTrailerSize, kTrailerSize);
  if (Crc32Jam(descriptor.data(), total - 4) != trailer.descriptorCrc) {
    throw ValidationException(ValidationException::eDescriptorCrc);
  }
  const ULONGLONG entryBytes = ULONGLONG{trailer.dependencyCount} * kEntrySize;
  if (entryBytes > total - kTrailerSize) throw ValidationException(ValidationException::eBadSize);
  const size_t payload = total - kTrailerSize - static_cast<size_t>(entryBytes);
  m_entries.resize(trailer.dependencyCount);
  if (entryBytes) std::memcpy(m_entries.data(), descriptor.data() + payload, static_cast<size_t>(entryBytes));
  m_payload.assign(descriptor.begin(), descriptor.begin() + static_cast<std::ptrdiff_t>(payload));
  m_trailer = trailer;
  m_descriptor = std::move(descriptor);
}

void CWrapperDescriptor::ReadAndValidateComponent(LPCWSTR path) {
  Read(path);
  File file(path, GENERIC_READ);
  const ULONGLONG size = file.Size();
  if (size < m_descriptor.size()) throw FileException(FileException::eSeek, ERROR_NEGATIVE_SEEK);
  file.Seek(0);
  // Streamed: a component may be far larger than the memory a check should take.
  if (file.Crc(size - m_descriptor.size()) != m_trailer.componentCrc) {
    throw ValidationException(ValidationException::eComponentCrc);
  }
}

void CWrapperDescriptor::Write(LPCWSTR path) {
  const ULONGLONG total = ULONGLONG{m_payload.size()} + ULONGLONG{m_entries.size()} * kEntrySize + kTrailerSize;
  if (total > kMaxDescriptorSize) throw ValidationException(ValidationException::eBadSize);
  File file(path, GENERIC_READ | GENERIC_WRITE);
  const ULONGLONG size = file.Size();
  file.Seek(0);
  SWrapperTrailer trailer = m_trailer;
  trailer.componentCrc = file.Crc(size);
  trailer.dependencyCount = static_cast<uint32_t>(m_entries.size());
  trailer.magic = kMagic;
  if (trailer.formatVersion == 0) trailer.formatVersion = kFormatVersion;
  trailer.descriptorSize = static_cast<uint32_t>(total);

  std::vector<BYTE> block(m_payload);
  const auto* entries = reinterpret_cast<const BYTE*>(m_entries.data());
  block.insert(block.end(), entries, entries + m_entries.size() * kEntrySize);
  const auto* bytes = reinterpret_cast<const BYTE*>(&trailer);
  block.insert(block.end(), bytes, bytes + kTrailerSize);
  trailer.descriptorCrc = Crc32Jam(block.data(), block.size() - 4);
  std::memcpy(block.data() + block.size() - 4, &trailer.descriptorCrc, 4);

  file.Seek(size);
  DWORD written = 0;
  if (!WriteFile(file.Handle(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr) ||
      written != block.size()) {
    const DWORD error = GetLastError();
    // A part of a descriptor would leave a component that no reader accepts: take it off again.
    file.Seek(size);
    SetEndOfFile(file.Handle());
    throw FileException(FileException::eWrite, error);
  }
  m_trailer = trailer;
  m_descriptor = std::move(block);
}

void CWrapperDescriptor::Remove(LPCWSTR path) {
  // Only the descriptor this object holds is cut off: a size taken from another file would cut
  // into the component.
  CWrapperDescriptor onFile;
  onFile.Read(path);
  if (m_descriptor.empty() || onFile.m_descriptor != m_descriptor) {
    throw ValidationException(ValidationException::eBadSize);
  }
  File file(path, GENERIC_READ | GENERIC_WRITE);
  const ULONGLONG size = file.Size();
  if (size < m_descriptor.size()) throw FileException(FileException::eSeek, ERROR_NEGATIVE_SEEK);
  file.Seek(size - m_descriptor.size());
  if (!SetEndOfFile(file.Handle())) throw FileException(FileException::eTruncate, GetLastError());
}

void CWrapperDescriptor::SetTrailer(const SWrapperTrailer& trailer) {
  m_trailer = trailer;
  m_trailer.dependencyCount = static_cast<uint32_t>(m_entries.size());
}

void CWrapperDescriptor::SetDependencyCount(DWORD count) {
  if (count > kMaxDependencies) throw ValidationException(ValidationException::eBadSize);
  m_entries.resize(count, SDependencyEntry{0, 0, 0});
  m_trailer.dependencyCount = count;
}

SDependencyEntry CWrapperDescriptor::GetDependency(DWORD index) const {
  if (index >= m_entries.size()) throw ValidationException(ValidationException::eBadIndex);
  return m_entries[index];
}

void CWrapperDescriptor::SetDependency(DWORD index, const SDependencyEntry& entry) {
  if (index >= m_entries.size()) throw ValidationException(ValidationException::eBadIndex);
  m_entries[index] = entry;
}

void CWrapperDescriptor::SetPayload(const std::vector<BYTE>& payload) {
  if (payload.size() > kMaxDescriptorSize) throw ValidationException(ValidationException::eBadSize);
  m_payload = payload;
}
