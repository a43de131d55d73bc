#include "Platform/Kernel/LocalSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool LocalSocketAddress(const std::string& path, sockaddr_un& address, int& folder) {
  address = {};
  address.sun_family = AF_UNIX;
  folder = -1;
  std::string target = path;
  if (target.size() >= sizeof address.sun_path) {
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) {
      errno = ENAMETOOLONG;
      return false;
    }
    folder = ::open(path.substr(0, cut).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    target = "/proc/self/fd/" + std::to_string(folder) + path.substr(cut);
    if (target.size() >= sizeof address.sun_path) {
      ::close(folder);
      folder = -1;
      errno = ENAMETOOLONG;
      return false;
    }
  }
  std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
  return true;
}

}  // namespace platform
