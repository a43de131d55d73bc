// Whatever a program passes as a path, resolution either fails with an error or names a place
// inside the root: never a crash, never a host path outside it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"

namespace {

// One root for the whole run, removed at exit.
const platform::TemporaryRoot& Root() {
  static platform::TemporaryRoot root;
  static const bool prepared = CreateDirectory(u"\\Temp\\Sub", nullptr);
  (void)prepared;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = Root().path();
  std::u16string path(size / 2, u'\0');
  std::memcpy(path.data(), data, path.size() * 2);
  path.erase(std::find(path.begin(), path.end(), u'\0'), path.end());

  for (unsigned flags : {0u, platform::kResolveWildcards}) {
    platform::ResolvedPath resolved;
    if (platform::ResolvePath(path.c_str(), resolved, flags) != ERROR_SUCCESS) continue;
    bool inside = resolved.host == root || resolved.host.rfind(root + "/", 0) == 0;
    bool inState = resolved.host.rfind(root + "/.platform", 0) == 0;
    if (!inside || inState) __builtin_trap();
  }
  return 0;
}
