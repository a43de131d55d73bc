#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"

#include <cstring>

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Text.h"

namespace {
constexpr DWORD kMaxPath = 260;
}  // namespace

CFileVersionReader::CFileVersionReader() {
  WCHAR path[kMaxPath + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, kMaxPath);
  if (length > 0 && length < kMaxPath) m_path = path;
}

CFileVersionReader::CFileVersionReader(LPCWSTR path) : m_path(path ? path : u"") {}

bool CFileVersionReader::LoadBlock() {
  if (m_loaded) return !m_block.empty();
  m_loaded = true;
  if (m_path.IsEmpty()) return false;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(m_path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfo(m_path, handle, size, block.data())) return false;
  m_block = std::move(block);
  return true;
}

bool CFileVersionReader::GetFixedFileInfo(VS_FIXEDFILEINFO& info) {
  std::memset(&info, 0, sizeof info);
  if (!LoadBlock()) return false;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(m_block.data(), u"\\", &value, &length) || !value) return false;
  std::memcpy(&info, value, std::min<size_t>(length, sizeof info));
  return true;
}

void CFileVersionReader::SplitVersion(DWORD mostSignificant, DWORD leastSignificant, WORD& a, WORD& b, WORD& c,
                                      WORD& d) {
  a = HIWORD(mostSignificant);
  b = LOWORD(mostSignificant);
  c = HIWORD(leastSignificant);
  d = LOWORD(leastSignificant);
}

bool CFileVersionReader::GetTranslationCount(UINT& count) {
  if (!LoadBlock()) return false;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(m_block.data(), u"\\VarFileInfo\\Translation", &value, &length)) return false;
  count = length / sizeof(STranslation);
  return true;
}

bool CFileVersionReader::GetTranslations(STranslation* pairs, UINT& count) {
  if (!LoadBlock()) return false;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(m_block.data(), u"\\VarFileInfo\\Translation", &value, &length)) return false;
  const UINT available = length / sizeof(STranslation);
  const bool fits = pairs && count >= available;
  if (fits) std::memcpy(pairs, value, available * sizeof(STranslation));
  count = available;
  return fits;
}

bool CFileVersionReader::FirstTranslation(STranslation& translation) {
  if (!LoadBlock()) return false;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(m_block.data(), u"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(STranslation)) {
    return false;
  }
  std::memcpy(&translation, value, sizeof translation);
  return true;
}

bool CFileVersionReader::QueryString(LPCWSTR key, const STranslation& translation, const WCHAR*& text,
                                     UINT& length) {
  if (!key || !LoadBlock()) return false;
  CString query;
  query.Format(u"\\StringFileInfo\\%04x%04x\\%s", translation.language, translation.codePage, key);
  LPVOID value = nullptr;
  UINT size = 0;
  if (!VerQueryValue(m_block.data(), query, &value, &size) || !value) return false;
  text = static_cast<const WCHAR*>(value);
  length = static_cast<UINT>(wcsnlen(text, size));
  return true;
}

bool CFileVersionReader::GetStringLength(LPCWSTR key, const STranslation& translation, UINT& length) {
  const WCHAR* text = nullptr;
  return QueryString(key, translation, text, length);
}

bool CFileVersionReader::GetString(LPCWSTR key, const STranslation& translation, LPWSTR text, UINT capacity) {
  const WCHAR* value = nullptr;
  UINT length = 0;
  if (!text || !QueryString(key, translation, value, length) || capacity <= length) return false;
  std::memcpy(text, value, length * sizeof(WCHAR));
  text[length] = 0;
  return true;
}

bool CFileVersionReader::GetStringLength(LPCWSTR key, UINT& length) {
  STranslation first;
  return FirstTranslation(first) && GetStringLength(key, first, length);
}

bool CFileVersionReader::GetString(LPCWSTR key, LPWSTR text, UINT capacity) {
  STranslation first;
  return FirstTranslation(first) && GetString(key, first, text, capacity);
}
