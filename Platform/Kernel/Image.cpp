#include "Platform/Kernel/Image.h"

#include <filesystem>
#include <fstream>

#include "Platform/Kernel/SystemRoot.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* kRegistryDestination = "registry:";

bool Report(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Image paths are relative, with no component that climbs.
bool IsSafeRelative(const fs::path& path) {
  if (path.is_absolute() || path.has_root_name()) return false;
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}

// Files are copied, never linked: a test that writes to or changes the mode of a staged file
// must not reach the build tree or the sources.
bool PlaceFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::create_directories(to.parent_path(), ec);
  if (ec) return false;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace

bool StageImage(const std::string& manifestPath, std::string* error) {
  const std::string root = SystemRoot();
  if (root.empty()) return Report(error, "no system root is set");
  std::ifstream manifest(manifestPath);
  if (!manifest) return Report(error, "cannot read the image manifest " + manifestPath);

  std::string line;
  int number = 0;
  while (std::getline(manifest, line)) {
    ++number;
    if (line.empty()) continue;
    size_t bar = line.find('|');
    if (bar == std::string::npos) return Report(error, "line " + std::to_string(number) + ": no '|'");
    fs::path from = line.substr(0, bar);
    fs::path below = line.substr(bar + 1);
    if (below.string().rfind(kRegistryDestination, 0) == 0) continue;  // seeds are loaded, not copied
    if (!IsSafeRelative(below)) {
      return Report(error, "line " + std::to_string(number) + ": path leaves the root");
    }
    fs::path to = fs::path(root) / below;
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
      for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        if (!PlaceFile(it->path(), to / fs::relative(it->path(), from), ec)) break;
      }
    } else if (fs::is_regular_file(from, ec)) {
      PlaceFile(from, to, ec);
    } else {
      return Report(error, "line " + std::to_string(number) + ": missing " + from.string());
    }
    if (ec) return Report(error, "line " + std::to_string(number) + ": " + ec.message());
  }
  return true;
}

}  // namespace platform
