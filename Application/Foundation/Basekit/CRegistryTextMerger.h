// Applies a registry text file to the live registry, inside the key trees the caller allows.
#pragma once

#include <vector>

#include "Application/Foundation/Basekit/CRegistryTextReader.h"

class CRegistryTextMerger : public CRegistryTextReader {
 public:
  // `allowedKeys` are key paths, root name first ("HKEY_LOCAL_MACHINE\SOFTWARE\KestrixNDT");
  // a key line is carried out only for such a key or one below it.
  CRegistryTextMerger(HANDLE file, const std::vector<CString>& allowedKeys);
  ~CRegistryTextMerger() override;

 protected:
  void CloseKey() override;
  bool OpenKey(HKEY root, const CString& path) override;
  bool DeleteKey(HKEY root, const CString& path) override;
  bool DeleteValue(const CString& name) override;
  bool WriteTextValue(const CString& name, const CString& text) override;
  bool WriteMultiTextValue(const CString& name, const WCHAR* units, DWORD count) override;
  bool WriteNumberValue(const CString& name, DWORD value) override;
  bool WriteByteValue(const CString& name, const BYTE* bytes, DWORD size) override;

 private:
  bool IsAllowed(HKEY root, const CString& path) const;
  bool Store(const CString& name, DWORD type, const BYTE* data, DWORD size);

  std::vector<CString> m_allowedKeys;
  HKEY m_currentKey = nullptr;
};
