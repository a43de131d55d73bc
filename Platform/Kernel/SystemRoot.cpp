#include "Platform/Kernel/SystemRoot.h"

#include "Platform/Kernel/Text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <cstdio>
#include <stdexcept>

namespace platform {
namespace {

constexpr const char* kRootVariable = "TESSIVOR_ROOT";
constexpr const char* kStateFolder = ".platform";
constexpr const char* kScratchMark = "/scratch";

std::mutex g_lock;
std::atomic<uint64_t> g_generation{0};

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

constexpr const char16_t* kMountPoints[] = {u"Storage Card", u"Flash Disk", u"User", u"Hard Disk",
                                            u"Network",      u"System",     u"Temp", u"Windows"};
constexpr size_t kVolumeCount = 6;

}  // namespace

bool IsMountPointName(const char16_t* name, MountKind kind) {
  size_t count = kind == MountKind::Volume ? kVolumeCount : std::size(kMountPoints);
  for (size_t i = 0; i < count; ++i) {
    if (_wcsicmp(name, kMountPoints[i]) == 0) return true;
  }
  return false;
}

void CreateMountPoints(const std::string& hostRoot) {
  std::error_code ec;
  for (const char16_t* mount : kMountPoints) {
    std::filesystem::create_directories(std::filesystem::path(hostRoot) / ToUtf8(mount), ec);
  }
}

std::string SystemRoot() {
  std::lock_guard guard(g_lock);
  const char* value = std::getenv(kRootVariable);
  return value ? value : "";
}

uint64_t SystemRootGeneration() { return g_generation.load(std::memory_order_acquire); }

void SetSystemRoot(const std::string& hostPath) {
  std::lock_guard guard(g_lock);
  if (hostPath.empty()) {
    unsetenv(kRootVariable);
  } else {
    setenv(kRootVariable, hostPath.c_str(), 1);
  }
  g_generation.fetch_add(1, std::memory_order_acq_rel);
}

std::string PlatformStateDir() {
  std::string root = SystemRoot();
  if (root.empty()) return "";
  std::string dir = root + "/" + kStateFolder;
  // The root's state (registry, board memories, the host's socket) is its owner's alone.
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string SanitizerReportFolder() {
  std::string state = PlatformStateDir();
  if (state.empty()) return "";
  std::string dir = state + "/sanitizer";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

bool IsScratchRoot() {
  std::string root = SystemRoot();
  return !root.empty() && ::access((root + "/" + kStateFolder + kScratchMark).c_str(), F_OK) == 0;
}

std::string SharedNamePrefix() {
  std::string root = SystemRoot();
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(root.empty() ? "." : root, ec);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "/tsv-%016llx-",
                static_cast<unsigned long long>(Fnv1a(ec ? root : canonical.string())));
  return buffer;
}

TemporaryRoot::TemporaryRoot(Durability durability) : m_previous(SystemRoot()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessivor-root-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary system root");
  m_path = pattern;
  CreateMountPoints(m_path);
  SetSystemRoot(m_path);
  if (durability == Durability::Scratch) {
    std::string mark = PlatformStateDir() + kScratchMark;
    int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

TemporaryRoot::~TemporaryRoot() {
  // A report of a daemon of this root (a device host that a sanitizer halted) belongs in the
  // output of whoever made the root, or the daemon's end looks like a mere time-out.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(m_path + "/" + kStateFolder + "/sanitizer", ec)) {
    std::FILE* report = std::fopen(entry.path().c_str(), "r");
    if (!report) continue;
    std::fprintf(stderr, "== a program of the root %s wrote %s:\n", m_path.c_str(), entry.path().filename().c_str());
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, report)) > 0;) std::fwrite(buffer, 1, got, stderr);
    std::fclose(report);
  }
  ec.clear();
  // The root's shared objects go with it: a program that died holding one left it behind, and
  // nobody can open it once the root is gone. Mappings still open stay valid.
  std::string prefix = SharedNamePrefix().substr(1);
  SetSystemRoot(m_previous);
  for (auto it = std::filesystem::directory_iterator("/dev/shm", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) ::shm_unlink(("/" + name).c_str());
  }
  ec.clear();
  // Removing a file needs access to its folder only.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace platform
