// Wrapped component descriptors: a binary block at the very end of a component file (a firmware
// image, an application's ".WRP" file) with the component's identity, version, dependencies and
// two CRCs. Layout, from the start of the block: the maker's payload, the dependency entries,
// the 36-byte trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Bootpanel/Descriptors/PackedVersion.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

#pragma pack(push, 1)
struct SDependencyEntry {
  uint32_t id;
  uint32_t minimum;  // packed versions
  uint32_t maximum;
};

struct SWrapperTrailer {
  uint32_t dependencyCount;
  uint32_t componentId;
  uint32_t componentVersion;
  uint32_t reserved;
  uint32_t magic;
  uint32_t formatVersion;
  uint32_t descriptorSize;  // payload + entries + trailer
  uint32_t componentCrc;    // of the file without its descriptor
  uint32_t descriptorCrc;   // of the descriptor without this field
};
#pragma pack(pop)

static_assert(sizeof(SDependencyEntry) == 12);
static_assert(offsetof(SDependencyEntry, minimum) == 4);
static_assert(offsetof(SDependencyEntry, maximum) == 8);
static_assert(sizeof(SWrapperTrailer) == 36);
static_assert(offsetof(SWrapperTrailer, componentId) == 4);
static_assert(offsetof(SWrapperTrailer, componentVersion) == 8);
static_assert(offsetof(SWrapperTrailer, reserved) == 12);
static_assert(offsetof(SWrapperTrailer, magic) == 16);
static_assert(offsetof(SWrapperTrailer, formatVersion) == 20);
static_assert(offsetof(SWrapperTrailer, descriptorSize) == 24);
static_assert(offsetof(SWrapperTrailer, componentCrc) == 28);
static_assert(offsetof(SWrapperTrailer, descriptorCrc) == 32);

// Dependency ids of the platform itself, and the base of an acquisition module part's id
// (base + the part's kind).
constexpr uint32_t kDependencyPlatform = 19;
constexpr uint32_t kDependencyPlatformWQ = 20;
constexpr uint32_t kDependencyModuleBase = 65536;

class CWrapperDescriptor {
 public:
  static constexpr uint32_t kMagic = 0x90AFB36E;
  static constexpr uint32_t kFormatVersion = 1;
  // The last bytes of a file that hold the magic and the size: trailer offsets 16 to 35.
  static constexpr DWORD kTailBytes = 20;
  // A descriptor is small; a size beyond this is a corruption, not a reason to allocate.
  static constexpr uint32_t kMaxDescriptorSize = 16 * 1024 * 1024;

  class CFileDescriptorException {
   public:
    enum { eOpen = 0, eSeek = 1, eWrite = 2, eRead = 3, eTruncate = 4 };
    CFileDescriptorException(int code, DWORD lastError) : m_code(code), m_lastError(lastError) {}
    int GetCode() const { return m_code; }
    DWORD GetLastSystemError() const { return m_lastError; }
    CString GetMessageText() const;

   private:
    int m_code;
    DWORD m_lastError;
  };

  class CDescriptorValidationException {
   public:
    enum { eNoDescriptor = 0, eBadSize = 1, eDescriptorCrc = 2, eComponentCrc = 3, eBadIndex = 4 };
    explicit CDescriptorValidationException(int code) : m_code(code) {}
    int GetCode() const { return m_code; }
    CString GetMessageText() const;

   private:
    int m_code;
  };

  CWrapperDescriptor();

  void Read(LPCWSTR path);
  void ReadAndValidateComponent(LPCWSTR path);
  void Write(LPCWSTR path);
  void Remove(LPCWSTR path);

  void GetTrailer(SWrapperTrailer& trailer) const { trailer = m_trailer; }
  // The entry count stays that of the object's entries.
  void SetTrailer(const SWrapperTrailer& trailer);

  DWORD GetDependencyCount() const { return static_cast<DWORD>(m_entries.size()); }
  void SetDependencyCount(DWORD count);
  SDependencyEntry GetDependency(DWORD index) const;
  void SetDependency(DWORD index, const SDependencyEntry& entry);

  // The maker's bytes before the entries; carried unchanged by a rewritten descriptor.
  const std::vector<BYTE>& GetPayload() const { return m_payload; }
  void SetPayload(const std::vector<BYTE>& payload);

  // Size of the descriptor last read or written (0 before).
  DWORD GetDescriptorSize() const { return static_cast<DWORD>(m_descriptor.size()); }

 private:
  void Clear();

  SWrapperTrailer m_trailer;
  std::vector<SDependencyEntry> m_entries;
  std::vector<BYTE> m_payload;
  std::vector<BYTE> m_descriptor;  // the whole block as read or written
};
