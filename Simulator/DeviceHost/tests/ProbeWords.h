// The command line of a probe program of the tests: words split at blanks, numbers in the C
// notations ("11", "0x44"), read as the board's unsigned 32-bit values.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinTypes.h"

namespace host_test {

inline std::vector<std::u16string> Words(LPCWSTR line) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (const WCHAR* c = line; *c; ++c) {
    if (*c == u' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

inline DWORD Number(const std::u16string& word) { return static_cast<DWORD>(wcstoul(word.c_str(), nullptr, 0)); }

}  // namespace host_test
