// The version resource of a file: its translation table and the strings of each translation.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class StringFileInfo {
 public:
  struct Translation {
    WORD language;
    WORD codePage;
  };

  explicit StringFileInfo(const CString& path);

  // Empty when the file has no version resource or its resource lists no translation.
  const std::vector<Translation>& GetTranslations() const { return m_translations; }
  // The string `name` of a translation; false when the resource holds none.
  bool GetString(const Translation& translation, const CString& name, CString& value) const;

 private:
  std::vector<BYTE> m_block;
  std::vector<Translation> m_translations;
};
