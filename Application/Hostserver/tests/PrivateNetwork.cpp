/*
 * Moves the calling process into fresh namespaces once and then runs a single rpcbind child inside
 * them. Errors travel as text: an empty string means success, anything else is the reason to show.
 * EnterPrivateNetwork has to succeed before Rpcbind::Start, because the socket polled and the log
 * written both lie in the /run mounted there. A flag set on entry lets Start explain an early exit
 * of the child.
 */
#include "Application/Hostserver/tests/PrivateNetwork.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace hostserver::testing {
namespace {

constexpr char kSocketPath[] = "/run/rpcbind.sock";
bool g_unprivileged = false;

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  // The kernel judges a /proc write only when the buffer reaches it, so the flush is what reveals
  // a refusal; a failed open also ends as false.
  return static_cast<bool>(file.flush());
}

std::string Enter() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return Failure("unshare of network and mounts");
  } else {
    g_unprivileged = true;
    // Read before unshare, since in the new user namespace the ids are unmapped. User 1000 yields
    // the map "0 1000 1": root inside, 1000 outside, one id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0) return Failure("unshare of user namespace");
    // Without privileges the kernel accepts gid_map only after setgroups is denied, so this order
    // matters.
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "cannot map the user into its namespace";
  }
  // Mounts made here must never show in the host's tree.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failure("private mounts");
  if (mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) return Failure("tmpfs on /run");
  mkdir("/run/rpcbind", 0755);
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return Failure("socket");
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // The current flags are fetched first so that setting the two bits keeps the others.
  const bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0 &&
                  (request.ifr_flags |= IFF_UP | IFF_RUNNING, ioctl(s, SIOCSIFFLAGS, &request) == 0);
  // The text is built before close, which could change errno.
  const std::string why = up ? "" : Failure("loopback up");
  close(s);
  return why;
}

bool Answers() {
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, kSocketPath, sizeof address.sun_path - 1);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

}  // namespace

std::string EnterPrivateNetwork() {
  // Enter runs on the first call only; later calls get the same result, a failure included.
  static const std::string reason = Enter();
  return reason;
}

std::string Rpcbind::Start() {
  if (m_pid > 0) return "";
  const char* program = nullptr;
  // No break: with both present, /sbin/rpcbind is taken.
  for (const char* candidate : {"/usr/sbin/rpcbind", "/sbin/rpcbind"})
    if (access(candidate, X_OK) == 0) program = candidate;
  if (!program) return "rpcbind is not installed (tools/ensure-packages.sh installs it)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/run/rpcbind.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  char name[] = "rpcbind";
  // In the foreground the child does not fork away, so m_pid stays the server's own process.
  char foreground[] = "-f";
  char* arguments[] = {name, foreground, nullptr};
  // posix_spawn returns its error number, hence no Failure() here.
  const int spawned = posix_spawn(&m_pid, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    m_pid = -1;
    return std::string("rpcbind cannot start: ") + std::strerror(spawned);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (Answers()) return "";
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      // Already reaped: Stop must not signal this pid again.
      m_pid = -1;
      std::ifstream log("/run/rpcbind.log");
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      return "rpcbind ended at start (" + std::to_string(WEXITSTATUS(status)) + ")" +
             (g_unprivileged ? ": in a user namespace of its own it cannot drop its groups" : "") + " " + text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Stop();
  return "rpcbind did not answer within 10 s";
}

void Rpcbind::Stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(m_pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // If the loop reaped the child, this returns -1 and SIGKILL is skipped; 0 means it outlived the
  // five seconds.
  if (waitpid(m_pid, &status, WNOHANG) == 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
  }
  m_pid = -1;
}

}  // namespace hostserver::testing
