#include "Platform/Registry/StageRoot.h"

#include <fstream>
#include <vector>

#include "Platform/Kernel/Image.h"
#include "Platform/Registry/RegistrySeed.h"

namespace platform {

bool StageSystemRoot(const std::string& manifestPath, std::string* error) {
  if (!StageImage(manifestPath, error)) return false;
  std::ifstream manifest(manifestPath);
  std::string line;
  std::vector<std::string> seeds;
  while (std::getline(manifest, line)) {
    size_t bar = line.find('|');
    if (bar == std::string::npos || line.compare(bar + 1, std::string::npos, "registry:") != 0) continue;
    seeds.push_back(line.substr(0, bar));
  }
  if (seeds.empty()) return true;
  RegistrySeedResult result = LoadRegistrySeeds(seeds);
  if (!result.ok() && error) *error = result.file.empty() ? result.message : result.file + ": " + result.message;
  return result.ok();
}

}  // namespace platform
