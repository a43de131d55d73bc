// The registry seed: a text file in the common exported-registry form that the image build
// loads into a fresh root. A file is applied whole or not at all.
//
//   Windows Registry Editor Version 5.00        (optional first line; or REGEDIT4)
//   ; comment
//   [HKEY_LOCAL_MACHINE\Drivers\Foo]            create the key (and the keys above it)
//   [-HKEY_LOCAL_MACHINE\Drivers\Old]           delete the key with its subtree
//   "Name"="C:\\Path \"quoted\""                REG_SZ, \\ and \" escapes
//   @="text"                                    the default value
//   "Count"=dword:0000000a                      REG_DWORD
//   "Bytes"=hex:01,02,\                         REG_BINARY; a backslash continues the line
//     03,04
//   "Path"=hex(2):25,00,00,00                   any kind by number, bytes as given (here
//                                               REG_EXPAND_SZ; hex(7) REG_MULTI_SZ, hex(0)
//                                               REG_NONE)
//   "Gone"=-                                    delete the value
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct RegistrySeedResult {
  LONG error = 0;       // a Win32 error code; ERROR_INVALID_DATA for a bad line
  size_t line = 0;      // the bad line, from 1; 0 when no line is at fault
  std::string message;  // "line 12: bad hex byte "0g"", for people
  std::string file;     // the seed file at fault, when files were loaded
  bool ok() const { return error == 0; }
};

// One change that a seed asks for, in file order.
struct RegistrySeedEntry {
  enum class Action { CreateKey, DeleteKey, SetValue, DeleteValue };
  Action action = Action::CreateKey;
  size_t line = 0;
  HKEY root = nullptr;     // key actions: the predefined root
  std::u16string path;     // key actions: the path below the root, names separated by '\'
  std::u16string name;     // value actions: the value's name, empty for the default value
  DWORD type = 0;          // SetValue
  std::vector<BYTE> data;  // SetValue
};

// Checks and translates the text of a seed file (UTF-8). Value actions belong to the key of
// the last CreateKey before them.
RegistrySeedResult ParseRegistrySeed(std::string_view text,
                                     std::vector<RegistrySeedEntry>& entries);

// Loads a seed file into the registry of the current system root, in one transaction.
RegistrySeedResult LoadRegistrySeed(const std::string& hostPath);
// Loads seed files in order, all of them in one transaction.
RegistrySeedResult LoadRegistrySeeds(const std::vector<std::string>& hostPaths);

}  // namespace platform
