#include "Platform/Kernel/PlatformBoot.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "Platform/Kernel/FileInternal.h"

namespace platform {

void PlatformBoot() {
  std::string root = files::RealRoot();
  if (root.empty()) return;
  ResolvedPath temp;
  if (ResolvePath(u"\\Temp", temp) != 0) return;
  if (!temp.exists) {
    ::mkdir(temp.host.c_str(), 0777);
    return;
  }
  if (!temp.isDirectory || temp.entry != temp.host) return;  // never empty a folder elsewhere
  // remove_all removes links, never what they point to; read-only files go like any other.
  std::error_code ec;
  std::vector<std::filesystem::path> items;
  for (const auto& entry : std::filesystem::directory_iterator(temp.host, ec)) {
    items.push_back(entry.path());
  }
  for (const auto& item : items) std::filesystem::remove_all(item, ec);
}

}  // namespace platform
