#include "Platform/Devices/HostSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/LocalSocket.h"
#include "Platform/Kernel/SystemRoot.h"

extern char** environ;

namespace sim::host {

std::string HostFolder() {
  std::string state = platform::PlatformStateDir();
  if (state.empty()) return {};
  std::string folder = state + "/host";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Whoever made it, only the root's owner reaches the socket.
  ::chmod(folder.c_str(), 0700);
  return folder;
}

std::string SocketPath() {
  std::string folder = HostFolder();
  return folder.empty() ? folder : folder + "/socket";
}

std::string LockPath() {
  std::string folder = HostFolder();
  return folder.empty() ? folder : folder + "/lock";
}

int Connect(const std::string& path) {
  sockaddr_un address;
  int folder;
  if (path.empty() || !platform::LocalSocketAddress(path, address, folder)) {
    if (path.empty()) errno = ENOENT;
    return -1;
  }
  // Without blocking: a host whose backlog is full (stopped, or its accept loop busy) refuses
  // with EAGAIN, and the attempt is repeated until the bound, never waited on without one.
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
  auto pause = std::chrono::milliseconds(1);
  while (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
      continue;
    }
    ::close(s);
    s = -1;
    errno = error == EAGAIN ? ETIMEDOUT : error;
  }
  if (folder >= 0) {
    int error = errno;
    ::close(folder);
    errno = error;
  }
  if (s >= 0) {
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
    SetTimeouts(s, kCallTimeoutMs);
  }
  return s;
}

void SetTimeouts(int socket, int timeoutMs) {
  timeval bound{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
}

int Listen(const std::string& path) {
  sockaddr_un address;
  int folder;
  if (!platform::LocalSocketAddress(path, address, folder)) return -1;
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  mode_t previous = ::umask(0177);
  bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::chmod(path.c_str(), 0600) == 0 && ::listen(s, kListenBacklog) == 0;
  ::umask(previous);
  int error = errno;
  if (folder >= 0) ::close(folder);
  if (!ok) {
    if (s >= 0) ::close(s);
    errno = error;
    return -1;
  }
  return s;
}

bool SendAll(int socket, const void* data, size_t size, int fd) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    iovec io{const_cast<uint8_t*>(bytes), size};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (fd >= 0) {
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    }
    ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
      fd = -1;
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    return false;  // an error, or the bound passed (EAGAIN)
  }
  return true;
}

bool ReceiveAll(int socket, void* data, size_t size, int* fd) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    iovec io{bytes, size};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got > 0) {
      for (cmsghdr* h = CMSG_FIRSTHDR(&message); h; h = CMSG_NXTHDR(&message, h)) {
        if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
          int passed;
          std::memcpy(&passed, CMSG_DATA(h) + i * sizeof(int), sizeof passed);
          if (fd && *fd < 0) {
            *fd = passed;
          } else {
            ::close(passed);
          }
        }
      }
      bytes += got;
      size -= static_cast<size_t>(got);
      continue;
    }
    if (got == 0) {
      errno = ECONNRESET;
      return false;
    }
    if (errno == EINTR) continue;
    return false;  // an error, or the bound passed (EAGAIN)
  }
  return true;
}

bool StartHost(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
  std::string socket = SocketPath();
  if (socket.empty()) {
    int cause = errno;
    if (error) {
      // Say why: a program that starts the host for a root that is not there learns it here.
      std::string root = platform::SystemRoot();
      struct stat info {};
      if (root.empty())
        *error = "no system root is set";
      else if (::stat(root.c_str(), &info) != 0)
        *error = "the system root " + root + " does not exist";
      else if (!S_ISDIR(info.st_mode))
        *error = "the system root " + root + " is not a folder";
      else
        *error = "the device host's folder cannot be made in " + root + ": " + std::strerror(cause);
    }
    return false;
  }
  if (int fd = Connect(socket); fd >= 0) {
    ::close(fd);
    return true;
  }
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The starter's choice of host is not the host's: it names its own programs' host itself.
  const std::string hostVariable = std::string(platform::kDeviceHostVariable) + "=";
  // A sanitizer's report of the host would go to its log: it goes to the root's report folder
  // instead, which the starter's temporary root shows (SanitizerReportFolder).
  const std::string reports = platform::SanitizerReportFolder();
  std::vector<std::string> rewritten;
  rewritten.reserve(3);
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, hostVariable.c_str(), hostVariable.size()) == 0) continue;
    std::string_view text(*variable);
    bool sanitizer = text.starts_with("TSAN_OPTIONS=") || text.starts_with("ASAN_OPTIONS=") ||
                     text.starts_with("UBSAN_OPTIONS=");
    if (sanitizer && !reports.empty() && text.find("log_path=") == std::string_view::npos && rewritten.size() < 3) {
      rewritten.push_back(std::string(text) + ":log_path=" + reports + "/devicehost");
      environment.push_back(rewritten.back().data());
    } else {
      environment.push_back(*variable);
    }
  }
  environment.push_back(nullptr);
  // The host writes into a log of its folder, never into the starter's output (a test runner
  // would wait for that to close).
  std::string logPath = HostFolder() + "/log";
  int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t child = ::fork();
  if (child < 0) {
    if (error) *error = std::string("cannot start the device host: ") + std::strerror(errno);
    if (log >= 0) ::close(log);
    if (null >= 0) ::close(null);
    return false;
  }
  if (child == 0) {
    ::setsid();
    if (null >= 0) ::dup2(null, 0);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    if (::fork() == 0) {
      ::execve(argv[0], argv.data(), environment.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  if (log >= 0) ::close(log);
  if (null >= 0) ::close(null);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (int fd = Connect(socket); fd >= 0) {
      ::close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (error) *error = "the device host " + program + " did not start";
  return false;
}

}  // namespace sim::host
