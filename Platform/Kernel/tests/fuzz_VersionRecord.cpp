// Any file read for its version record either gives one or an error, and queries on the block
// built from it stay inside the block.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;  // one for the whole run, removed at exit
  std::string file = root.path() + "/Temp/fuzz.dll";
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);

  platform::VersionStrings strings;
  bool isProgram = false;
  if (!platform::ReadVersionRecord(file, strings, isProgram)) return 0;
  std::vector<BYTE> block = platform::BuildVersionBlock(strings, isProgram);
  for (const char16_t* query : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904b0\\FileVersion"}) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (VerQueryValue(block.data(), query, &value, &length)) {
      auto* begin = block.data();
      auto* at = static_cast<BYTE*>(value);
      if (at < begin || at > begin + block.size()) __builtin_trap();
    }
  }
  return 0;
}
