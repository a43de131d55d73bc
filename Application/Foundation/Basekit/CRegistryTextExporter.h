// Gives the registry's keys and values to the text writer.
#pragma once

#include <vector>

#include "Application/Foundation/Basekit/CRegistryTextWriter.h"

class CRegistryTextExporter : public CRegistryTextWriter {
 public:
  CRegistryTextExporter(HANDLE file, bool utf16);
  ~CRegistryTextExporter() override;

  // Splits "ROOT\sub\path" at its first backslash; false for an unknown root name.
  static bool SplitKeyPath(const CString& keyPath, HKEY& root, CString& subKey);

 protected:
  bool FirstValue(const CString& keyPath, SValue& value) override;
  bool NextValue(SValue& value) override;
  void EndValues() override;
  bool FirstSubKey(const CString& keyPath, CString& name) override;
  bool NextSubKey(CString& name) override;
  void EndSubKeys() override;

 private:
  struct SCursor {
    HKEY key = nullptr;
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;
    DWORD values = 0;
    DWORD maxValueNameLength = 0;
    DWORD maxValueLength = 0;
    DWORD index = 0;
  };
  static bool Open(const CString& keyPath, SCursor& cursor);
  static void Close(SCursor& cursor);
  bool ReadValue(SValue& value);
  bool ReadSubKey(CString& name);

  SCursor m_values;
  std::vector<SCursor> m_subKeys;
};
