/*
 * Loads a file's version resource once into a buffer that later string lookups query by a language
 * and code page from its translation table.
 */
#include "Application/Report/StringFileInfo.h"

#include "Platform/Kernel/VersionInfo.h"

StringFileInfo::StringFileInfo(const CString& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return;
  m_block.resize(size);
  if (!GetFileVersionInfo(path, handle, size, m_block.data())) {
    // An empty block is what makes GetString answer false.
    m_block.clear();
    return;
  }
  WORD* table = nullptr;
  UINT length = 0;
  if (!VerQueryValue(m_block.data(), u"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&table), &length) ||
      table == nullptr) {
    return;
  }
  // The length is in bytes: 8 make 4 words, so two pairs; an odd word is dropped.
  for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) m_translations.push_back({table[i], table[i + 1]});
}

bool StringFileInfo::GetString(const Translation& translation, const CString& name, CString& value) const {
  if (m_block.empty()) return false;
  CString query;
  // Zero-padded: 0x409 and 0x4B0 give 040904b0.
  query.Format(u"\\StringFileInfo\\%04x%04x\\%s", translation.language, translation.codePage,
               static_cast<LPCWSTR>(name));
  WCHAR* text = nullptr;
  UINT length = 0;
  if (!VerQueryValue(m_block.data(), query, reinterpret_cast<LPVOID*>(&text), &length) || text == nullptr) {
    return false;
  }
  value = text;
  return true;
}
