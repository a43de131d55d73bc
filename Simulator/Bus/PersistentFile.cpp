#include "Simulator/Bus/PersistentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sim {
namespace {

// The board's memories live in the root's state, which is its owner's alone: folders made here
// are 0700 and files 0600.
void MakeFolders(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return;
  MakeFolders(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

}  // namespace

bool ReplaceFile(const std::string& file, const uint8_t* data, size_t size) {
  std::error_code ignored;
  MakeFolders(std::filesystem::path(file).parent_path());
  std::string temporary = file + ".new";
  {
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::fchmod(fd, 0600);  // a stale copy keeps its mode through O_CREAT
      ::close(fd);
    }
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  return !error;
}

std::vector<uint8_t> ReadWholeFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sim
