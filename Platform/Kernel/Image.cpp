#include "Platform/Kernel/Image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "Platform/Kernel/SystemRoot.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* kRegistryDestination = "registry:";
// The root's state folder: what the image puts there (board memories with serial numbers and
// calibration, profiles) is the owner's alone, as the rest of the state.
constexpr const char* kStateFolder = ".platform";

bool IsState(const fs::path& below) { return !below.empty() && *below.begin() == kStateFolder; }

void MakePrivate(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode) && (status.st_mode & 077)) {
    ::chmod(path.c_str(), status.st_mode & 07700);
  }
}

// The state folder and everything in it, made private: folders 0700, files 0600 at most.
void MakeStatePrivate(const fs::path& root) {
  fs::path state = root / kStateFolder;
  std::error_code ec;
  if (!fs::is_directory(state, ec)) return;
  MakePrivate(state);
  for (auto it = fs::recursive_directory_iterator(state, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    MakePrivate(it->path());
  }
}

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
bool PlaceFile(const fs::path& from, const fs::path& to, bool state, std::error_code& ec) {
  fs::create_directories(to.parent_path(), ec);
  if (ec) return false;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (!ec && state) MakePrivate(to);
  return !ec;
}

// A scratch root (a test's) gets each file as a link to a private copy that this process made at
// its first staging: copying the whole image into every test's root was most of the system time
// of a test run. A copy is linked only while nothing has touched it since it was made (same
// inode, size, modification time and mode) and no other root holds it; else it is made again, so
// that what a test does to its root's files still reaches no other root and no later test.
class StagingCopies {
 public:
  ~StagingCopies() {
    // A forked child (a death test's) inherits the object but not the folder.
    std::error_code ec;
    if (!m_folder.empty() && m_owner == ::getpid()) fs::remove_all(m_folder, ec);
  }

  bool Place(const fs::path& from, const fs::path& to, const std::string& key, bool state, std::error_code& ec) {
    std::lock_guard guard(m_lock);
    fs::create_directories(to.parent_path(), ec);
    if (ec) return false;
    if (Ensure(from, key, state)) {
      ::unlink(to.c_str());
      if (::link(m_copies[key].path.c_str(), to.c_str()) == 0) return true;
    }
    return PlaceFile(from, to, state, ec);
  }

 private:
  struct Copy {
    std::string path;
    struct stat made {};
  };

  static bool Untouched(const struct stat& now, const struct stat& made) {
    return now.st_ino == made.st_ino && now.st_dev == made.st_dev && now.st_nlink == 1 &&
           now.st_size == made.st_size && now.st_mode == made.st_mode &&
           now.st_mtim.tv_sec == made.st_mtim.tv_sec && now.st_mtim.tv_nsec == made.st_mtim.tv_nsec;
  }

  // The private copy of `from` for `key`, made again unless untouched; false when none can be had.
  bool Ensure(const fs::path& from, const std::string& key, bool state) {
    if (m_owner != ::getpid()) {
      m_copies.clear();
      m_folder.clear();
      std::string pattern = (fs::temp_directory_path() / "tessivor-image-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) return false;
      m_folder = pattern;
      m_owner = ::getpid();
      m_made = 0;
    }
    Copy& copy = m_copies[key];
    struct stat now {};
    if (!copy.path.empty() && ::stat(copy.path.c_str(), &now) == 0 && Untouched(now, copy.made)) return true;
    if (copy.path.empty()) copy.path = m_folder + "/" + std::to_string(++m_made);
    ::unlink(copy.path.c_str());
    std::error_code ec;
    // A state file is made private here, so that the root's link to it is already.
    if (fs::copy_file(from, copy.path, ec) && state) MakePrivate(copy.path);
    if (ec || ::stat(copy.path.c_str(), &copy.made) != 0) {
      copy.path.clear();
      return false;
    }
    return true;
  }

  std::mutex m_lock;
  std::string m_folder;
  pid_t m_owner = 0;
  unsigned m_made = 0;
  std::unordered_map<std::string, Copy> m_copies;
};

bool Stage(const fs::path& from, const fs::path& to, const fs::path& below, bool scratch, std::error_code& ec) {
  if (!scratch) return PlaceFile(from, to, IsState(below), ec);
  static StagingCopies copies;
  return copies.Place(from, to, from.string() + "|" + below.string(), IsState(below), ec);
}

}  // namespace

bool StageImage(const std::string& manifestPath, std::string* error) {
  const std::string root = SystemRoot();
  if (root.empty()) return Report(error, "no system root is set");
  std::ifstream manifest(manifestPath);
  if (!manifest) return Report(error, "cannot read the image manifest " + manifestPath);

  const bool scratch = IsScratchRoot();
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
        fs::path relative = fs::relative(it->path(), from);
        if (!Stage(it->path(), to / relative, below / relative, scratch, ec)) break;
      }
    } else if (fs::is_regular_file(from, ec)) {
      Stage(from, to, below, scratch, ec);
    } else {
      return Report(error, "line " + std::to_string(number) + ": missing " + from.string());
    }
    if (ec) return Report(error, "line " + std::to_string(number) + ": " + ec.message());
  }
  MakeStatePrivate(root);
  return true;
}

}  // namespace platform
