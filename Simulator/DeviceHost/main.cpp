// The device host program. Without a command it is the host of the root (in the foreground);
// with one it starts, asks or switches the host of the root:
//
//   devicehost [--root PATH] [--profile FILE] [--close-wait MS] [--bus-hold MS]
//                                                                    the host itself
//   devicehost [--root PATH] [options] start                        the host, as a daemon
//   devicehost [--root PATH] [options] run PROGRAM [ARGUMENTS...]   the host around one program:
//                                                                    powered off when it ends;
//                                                                    PROGRAM is a host path or a
//                                                                    platform path of the root
//   devicehost [--root PATH] on | off | restart | status            the board's power
//   devicehost [--root PATH] list | get NAME | set NAME VALUE       the simulator's controls
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/DeviceHost/DeviceHost.h"

extern char** environ;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: devicehost [--root PATH] [--profile FILE] [--close-wait MS] [--bus-hold MS]\n"
               "                  [start | run PROGRAM [ARGS...] | on | off | restart | status |\n"
               "                   list | get NAME | set NAME VALUE]\n");
  return 2;
}

std::string ThisProgram() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

int RunHost(const sim::DeviceHostOptions& options) {
  // SIGTERM and SIGINT power the board off as a request does.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  sim::DeviceHost host(options);
  std::thread([&host, signals] {
    int received = 0;
    if (sigwait(&signals, &received) == 0) host.RequestPowerOff();
  }).detach();
  // Why a host ends is in its log, which is its standard error: it is not said twice.
  return host.Run(nullptr);
}

// The host file of a program named by its host path or by a platform path of the root
// ("\\Windows\\HardwareDemo.exe"); empty, with the reason in `why`, when it cannot be run.
std::string ProgramFile(const std::string& name, std::string& why) {
  std::string file = name;
  if (!name.empty() && name.front() == '\\') {
    platform::ResolvedPath resolved;
    DWORD error = platform::ResolvePath(platform::FromUtf8(name).c_str(), resolved);
    if (error == ERROR_ACCESS_DENIED) {
      why = "it lies outside the system root";
      return {};
    }
    if (error != ERROR_SUCCESS || !resolved.exists) {
      why = "no such file in the system root";
      return {};
    }
    file = resolved.host;
  }
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    why = "no such file";
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    why = "not a file";
    return {};
  }
  if (::access(file.c_str(), X_OK) != 0) {
    why = "not executable";
    return {};
  }
  return file;
}

// Runs a host program around the board and powers the board off when it ends.
int RunProgram(const std::vector<std::string>& hostArguments, std::vector<std::string> words) {
  std::string why;
  std::string file = ProgramFile(words[0], why);
  if (file.empty()) {
    // Said before the host starts: nothing to switch on for a program that cannot run.
    std::fprintf(stderr, "devicehost: cannot run %s: %s\n", words[0].c_str(), why.c_str());
    return 127;
  }
  words[0] = file;
  std::string self = ThisProgram(), error;
  if (!sim::host::StartHost(self, hostArguments, &error)) {
    std::fprintf(stderr, "devicehost: %s\n", error.c_str());
    return 1;
  }
  ::setenv(platform::kDeviceHostVariable, self.c_str(), 1);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int code = 127;
  if (int failure = ::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ); failure == 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    std::fprintf(stderr, "devicehost: cannot run %s: %s\n", argv[0], std::strerror(failure));
  }
  sim::Control control;
  if (control.Connected()) control.PowerOff();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  sim::DeviceHostOptions options;
  std::vector<std::string> hostArguments;
  std::string rootArgument;  // as typed, for the hints
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (option == "--root") {
      platform::SetSystemRoot(value);
      rootArgument = "--root " + (value.find(' ') == std::string::npos ? value : "'" + value + "'") + " ";
      continue;
    }
    if (option == "--profile") {
      options.profile = value;
    } else if (option == "--close-wait") {
      options.closeWaitMilliseconds = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (option == "--bus-hold") {
      unsigned long hold = std::strtoul(value.c_str(), nullptr, 10);
      if (hold == 0 || hold > UINT_MAX) return Usage();
      options.busHoldMilliseconds = static_cast<unsigned>(hold);
    } else {
      return Usage();
    }
    hostArguments.push_back(option);
    hostArguments.push_back(value);
  }
  if (platform::SystemRoot().empty()) {
    std::fprintf(stderr, "devicehost: no system root (TESSIVOR_ROOT or --root)\n");
    return 2;
  }
  // The host keeps its socket and state inside the root: it never makes one up.
  struct stat info {};
  bool found = ::stat(platform::SystemRoot().c_str(), &info) == 0;
  if (!found || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "devicehost: the system root %s %s\n", platform::SystemRoot().c_str(),
                 found ? "is not a folder" : "does not exist");
    return 2;
  }
  if (i == argc) {
    // Typed at a terminal, the bare command is easily taken for one that starts a daemon.
    if (::isatty(STDERR_FILENO))
      std::fprintf(stderr,
                   "devicehost: running the device host of %s in the foreground; Ctrl-C powers the board "
                   "off (devicehost %son starts it in the background)\n",
                   platform::SystemRoot().c_str(), rootArgument.c_str());
    return RunHost(options);
  }

  std::string command = argv[i++];
  std::vector<std::string> rest(argv + i, argv + argc);
  if (!options.profile.empty() && (command == "start" || command == "run")) {
    // Said before the host starts: a host on a profile it cannot read keeps the board off and
    // tells only its log.
    std::string error;
    if (!sim::BoardProfile::Load(options.profile, &error)) {
      std::fprintf(stderr, "devicehost: %s\n", error.c_str());
      return 2;
    }
  }
  if (command == "start") {
    std::string error;
    if (!rest.empty()) return Usage();
    if (sim::host::StartHost(ThisProgram(), hostArguments, &error)) return 0;
    std::fprintf(stderr, "devicehost: %s\n", error.c_str());
    return 1;
  }
  if (command == "run") return rest.empty() ? Usage() : RunProgram(hostArguments, rest);
  if (command == "on" || command == "off" || command == "restart" || command == "status") {
    if (!rest.empty()) return Usage();
    std::string output;
    int code = sim::RunBoardCommand(command, ThisProgram(), output);
    if (code == 0) std::printf("%s\n", output.c_str());
    else std::fprintf(stderr, "devicehost: %s\n", output.c_str());
    return code;
  }
  bool controlCommand = (command == "list" && rest.empty()) || (command == "get" && rest.size() == 1) ||
                         (command == "set" && rest.size() == 2);
  if (!controlCommand) return Usage();
  sim::Control control;
  if (!control.Connected()) {
    // Without a host the board is off, and its controls with it.
    std::fprintf(stderr, "devicehost: %s; run 'devicehost %son' first\n", control.Error().c_str(),
                 rootArgument.c_str());
    return 1;
  }
  if (command == "list" && rest.empty()) {
    auto list = control.List();
    if (!list) {
      std::fprintf(stderr, "devicehost: %s\n", control.Error().c_str());
      return 1;
    }
    for (const auto& [name, description] : *list) std::printf("%s\t%s\n", name.c_str(), description.c_str());
    return 0;
  }
  if (command == "get" && rest.size() == 1) {
    auto value = control.Get(rest[0]);
    if (!value) {
      std::fprintf(stderr, "devicehost: %s\n", control.Error().c_str());
      return 1;
    }
    std::printf("%s\n", value->c_str());
    return 0;
  }
  if (command == "set" && rest.size() == 2) {
    if (control.Set(rest[0], rest[1])) return 0;
    std::fprintf(stderr, "devicehost: %s\n", control.Error().c_str());
    return 1;
  }
  return Usage();
}
