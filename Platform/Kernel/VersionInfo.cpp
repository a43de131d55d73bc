#include "Platform/Kernel/VersionInfo.h"

#include <elf.h>

#include <cstring>
#include <fstream>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

constexpr char kSectionName[] = ".tsv_version";
constexpr char kRecordMagic[] = "TSVVER1";
constexpr DWORD kBlockMagic = 0x49565354;  // "TSVI"
constexpr uint64_t kMaxSection = 64 * 1024;
constexpr uint16_t kMaxSections = 4096;

// Block layout (ours; callers only reach it through VerQueryValue):
//   DWORD magic, DWORD size, VS_FIXEDFILEINFO, WORD translation[2], DWORD count,
//   then per string: WORD keyChars, WORD valueChars (both with their terminator), the key
//   and the value in UTF-16.
struct BlockHeader {
  DWORD magic;
  DWORD size;
  VS_FIXEDFILEINFO fixed;
  WORD translation[2];
  DWORD count;
};
static_assert(sizeof(BlockHeader) == 68);

constexpr WORD kLanguage = 0x0409;
constexpr WORD kCodePage = 0x04B0;

bool ReadAt(std::ifstream& in, uint64_t offset, void* out, size_t size, uint64_t fileSize) {
  if (offset > fileSize || size > fileSize - offset) return false;
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
  return static_cast<size_t>(in.gcount()) == size;
}

// "1.2.3.4" into two DWORDs; missing parts are 0.
void ParseVersion(const std::u16string& text, DWORD& ms, DWORD& ls) {
  DWORD parts[4] = {0, 0, 0, 0};
  size_t part = 0;
  for (char16_t c : text) {
    if (c == u'.' || c == u',') {
      if (++part == 4) break;
    } else if (c >= u'0' && c <= u'9') {
      parts[part] = (parts[part] * 10 + (c - u'0')) & 0xFFFF;
    } else if (c != u' ') {
      break;
    }
  }
  ms = (parts[0] << 16) | parts[1];
  ls = (parts[2] << 16) | parts[3];
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

bool ReadVersionRecord(const std::string& hostPath, VersionStrings& strings, bool& isProgram) {
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) return Fail(ERROR_FILE_NOT_FOUND);
  auto fileSize = static_cast<uint64_t>(in.tellg());

  Elf64_Ehdr header;
  if (!ReadAt(in, 0, &header, sizeof header, fileSize) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > kMaxSections ||
      header.e_shstrndx >= header.e_shnum) {
    return Fail(ERROR_BAD_EXE_FORMAT);
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(in, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr), fileSize)) {
    return Fail(ERROR_BAD_EXE_FORMAT);
  }
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_size > kMaxSection * 16) return Fail(ERROR_BAD_EXE_FORMAT);
  std::string nameTable(names.sh_size, '\0');
  if (!ReadAt(in, names.sh_offset, nameTable.data(), nameTable.size(), fileSize)) {
    return Fail(ERROR_BAD_EXE_FORMAT);
  }

  std::string record;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= nameTable.size()) continue;
    if (std::strncmp(nameTable.c_str() + section.sh_name, kSectionName,
                     nameTable.size() - section.sh_name) != 0) {
      continue;
    }
    if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxSection) return Fail(ERROR_BAD_EXE_FORMAT);
    record.resize(section.sh_size);
    if (!ReadAt(in, section.sh_offset, record.data(), record.size(), fileSize)) {
      return Fail(ERROR_BAD_EXE_FORMAT);
    }
    break;
  }
  if (record.size() < sizeof kRecordMagic || std::memcmp(record.data(), kRecordMagic, sizeof kRecordMagic) != 0) {
    return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
  }

  // key\0value\0 pairs up to an empty key or the end of the section.
  strings.clear();
  size_t pos = sizeof kRecordMagic;
  while (pos < record.size() && record[pos] != '\0') {
    size_t keyEnd = record.find('\0', pos);
    if (keyEnd == std::string::npos) break;
    size_t valueEnd = record.find('\0', keyEnd + 1);
    if (valueEnd == std::string::npos) break;
    strings.emplace_back(FromUtf8(std::string_view(record).substr(pos, keyEnd - pos)),
                         FromUtf8(std::string_view(record).substr(keyEnd + 1, valueEnd - keyEnd - 1)));
    pos = valueEnd + 1;
  }
  // PIE programs and libraries are both ET_DYN: the platform name tells them apart.
  isProgram = header.e_type == ET_EXEC;
  for (const auto& [key, value] : strings) {
    if (key == u"OriginalFilename" && value.size() > 4 &&
        _wcsicmp(value.c_str() + value.size() - 4, u".exe") == 0) {
      isProgram = true;
    }
  }
  return true;
}

std::vector<BYTE> BuildVersionBlock(const VersionStrings& strings, bool isProgram) {
  BlockHeader head{};
  head.magic = kBlockMagic;
  head.fixed.dwSignature = VS_FFI_SIGNATURE;
  head.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  head.fixed.dwFileOS = VOS__WINDOWS32;
  head.fixed.dwFileType = isProgram ? VFT_APP : VFT_DLL;
  head.translation[0] = kLanguage;
  head.translation[1] = kCodePage;
  for (const auto& [key, value] : strings) {
    if (key == u"FileVersion") ParseVersion(value, head.fixed.dwFileVersionMS, head.fixed.dwFileVersionLS);
    if (key == u"ProductVersion") {
      ParseVersion(value, head.fixed.dwProductVersionMS, head.fixed.dwProductVersionLS);
    }
  }

  std::vector<BYTE> block(sizeof head);
  auto append = [&block](const void* data, size_t bytes) {
    auto* p = static_cast<const BYTE*>(data);
    block.insert(block.end(), p, p + bytes);
  };
  for (const auto& [key, value] : strings) {
    if (key.size() >= 0xFFFF || value.size() >= 0xFFFF) continue;
    WORD lengths[2] = {static_cast<WORD>(key.size() + 1), static_cast<WORD>(value.size() + 1)};
    append(lengths, sizeof lengths);
    append(key.c_str(), lengths[0] * sizeof(char16_t));
    append(value.c_str(), lengths[1] * sizeof(char16_t));
    ++head.count;
  }
  head.size = static_cast<DWORD>(block.size());
  std::memcpy(block.data(), &head, sizeof head);
  return block;
}

}  // namespace platform

namespace {

bool ReadBlock(LPCWSTR fileName, std::vector<BYTE>& block) {
  std::string host;
  DWORD error = fileName ? platform::ResolvePath(fileName, host) : DWORD{ERROR_INVALID_PARAMETER};
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  platform::VersionStrings strings;
  bool isProgram = false;
  if (!platform::ReadVersionRecord(host, strings, isProgram)) return false;
  block = platform::BuildVersionBlock(strings, isProgram);
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<BYTE> block;
  return ReadBlock(fileName, block) ? static_cast<DWORD>(block.size()) : 0;
}

BOOL GetFileVersionInfo(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data) {
  std::vector<BYTE> block;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ReadBlock(fileName, block)) return FALSE;
  if (length < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  using namespace platform;
  if (!block || !subBlock || !buffer || !length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* bytes = static_cast<const BYTE*>(block);
  BlockHeader head;
  std::memcpy(&head, bytes, sizeof head);
  if (head.magic != kBlockMagic || head.size < sizeof head) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }

  std::u16string path(subBlock);
  if (path == u"\\" || path.empty()) {
    *buffer = const_cast<BYTE*>(bytes + offsetof(BlockHeader, fixed));
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (_wcsicmp(path.c_str(), u"\\VarFileInfo\\Translation") == 0) {
    *buffer = const_cast<BYTE*>(bytes + offsetof(BlockHeader, translation));
    *length = sizeof head.translation;
    return TRUE;
  }

  // \StringFileInfo\<lang><codepage>\<name>
  constexpr std::u16string_view prefix = u"\\StringFileInfo\\";
  if (path.size() > prefix.size() + 9 && _wcsnicmp(path.c_str(), prefix.data(), prefix.size()) == 0 &&
      path[prefix.size() + 8] == u'\\') {
    WCHAR expected[9];
    const char16_t* hex = u"0123456789abcdef";
    DWORD code = (DWORD{kLanguage} << 16) | kCodePage;
    for (int i = 0; i < 8; ++i) expected[i] = hex[(code >> (28 - 4 * i)) & 0xF];
    expected[8] = 0;
    const WCHAR* name = path.c_str() + prefix.size() + 9;
    if (_wcsnicmp(path.c_str() + prefix.size(), expected, 8) == 0) {
      size_t pos = sizeof head;
      for (DWORD i = 0; i < head.count && pos + 4 <= head.size; ++i) {
        WORD lengths[2];
        std::memcpy(lengths, bytes + pos, sizeof lengths);
        pos += sizeof lengths;
        size_t keyBytes = lengths[0] * sizeof(char16_t), valueBytes = lengths[1] * sizeof(char16_t);
        if (pos + keyBytes + valueBytes > head.size) break;
        std::u16string key(reinterpret_cast<const char16_t*>(bytes + pos), lengths[0] - 1);
        if (_wcsicmp(key.c_str(), name) == 0) {
          *buffer = const_cast<BYTE*>(bytes + pos + keyBytes);
          *length = lengths[1];
          return TRUE;
        }
        pos += keyBytes + valueBytes;
      }
    }
  }
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  *buffer = nullptr;
  *length = 0;
  return FALSE;
}
