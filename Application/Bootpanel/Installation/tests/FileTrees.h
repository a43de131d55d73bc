// Small trees of files laid by hand and read back, for the tests of the update paths: a tree maps
// each file's path below its folder ("\SYSTEM\CORE.DLL", in upper case) to its bytes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"

namespace file_trees {

using Tree = std::map<std::u16string, std::string>;

inline std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

// Writes the file, making the folders on its way.
inline void Put(const std::u16string& path, const std::string& bytes) {
  for (size_t at = path.find(u'\\', 1); at != std::u16string::npos; at = path.find(u'\\', at + 1)) {
    CreateDirectory(path.substr(0, at).c_str(), nullptr);
  }
  HANDLE h = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << Narrow(path);
  DWORD written = 0;
  if (!bytes.empty()) { ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)); }
  CloseHandle(h);
}

inline void Lay(const std::u16string& root, const Tree& tree) {
  for (const auto& [path, bytes] : tree) Put(root + path, bytes);
}

inline void Read(const std::u16string& folder, const std::u16string& relative, Tree& tree) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((folder + u"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Read(folder + u"\\" + name, relative + u"\\" + name, tree);
      continue;
    }
    HANDLE h = CreateFile((folder + u"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(h);
    std::u16string key = relative + u"\\" + name;
    for (char16_t& c : key) c = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    tree[key] = bytes;
  } while (FindNextFile(find, &data));
  FindClose(find);
}

// Every file below the folder with its content.
inline Tree Contents(const std::u16string& folder) {
  Tree tree;
  Read(folder, u"", tree);
  return tree;
}

}  // namespace file_trees
