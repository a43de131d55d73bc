#include "Platform/Registry/StageRoot.h"

#include <fstream>

#include "Platform/Kernel/Image.h"
#include "Platform/Registry/RegistrySeed.h"

namespace platform {

bool StageSystemRoot(const std::string& manifestPath, std::string* error) {
  if (!StageImage(manifestPath, error)) return false;
  std::ifstream manifest(manifestPath);
  std::string line;
  while (std::getline(manifest, line)) {
    size_t bar = line.find('|');
    if (bar == std::string::npos || line.compare(bar + 1, std::string::npos, "registry:") != 0) continue;
    std::string seed = line.substr(0, bar);
    RegistrySeedResult result = LoadRegistrySeed(seed);
    if (!result.ok()) {
      if (error) *error = seed + ": " + result.message;
      return false;
    }
  }
  return true;
}

}  // namespace platform
