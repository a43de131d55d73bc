#include "Platform/Kernel/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"

extern char** environ;

namespace platform {
namespace {

// A started program hands its command line and the pipe for its 32-bit exit code to its child
// through these; the child takes them out of its environment at start so that its own children
// do not see them.
constexpr const char* kCommandLineVariable = "TESSIVOR_COMMAND_LINE";
constexpr const char* kExitPipeVariable = "TESSIVOR_EXIT_PIPE";
constexpr int kExitPipeFd = 199;

// Exit codes of programs that did not end through their entry point.
constexpr DWORD kStatusAccessViolation = 0xC0000005;
constexpr DWORD kStatusTerminated = 0xC000013A;

std::u16string g_commandLine;
int g_exitPipe = -1;

// The primary thread of a started program: the board hands out a handle to it beside the
// process's; here it ends with the process.
class PrimaryThreadObject : public Waitable {
 public:
  bool IsSignaledLocked(const WaitingThread&) override { return m_ended; }
  void EndLocked() {
    m_ended = true;
    SignalLocked();
  }

 private:
  bool m_ended = false;
};

class ProcessObject : public Waitable {
 public:
  explicit ProcessObject(pid_t pid) : m_pid(pid), m_thread(std::make_shared<PrimaryThreadObject>()) {}

  bool IsSignaledLocked(const WaitingThread&) override { return m_ended; }

  void End(DWORD code) {
    WaitLock lock;
    m_exitCode = code;
    m_ended = true;
    SignalLocked();
    m_thread->EndLocked();
  }

  const std::shared_ptr<PrimaryThreadObject>& Thread() const { return m_thread; }

  // The code a terminated program ends with; the host only reports the signal.
  void SetTerminateCode(DWORD code) {
    WaitLock lock;
    if (!m_ended) m_terminateCode = code;
  }
  bool TerminateCode(DWORD& code) {
    WaitLock lock;
    code = m_terminateCode;
    return m_terminateCode != STILL_ACTIVE;
  }

  DWORD ExitCode() {
    WaitLock lock;
    return m_ended ? m_exitCode : DWORD{STILL_ACTIVE};
  }

  pid_t Pid() const { return m_pid; }

 private:
  const pid_t m_pid;
  const std::shared_ptr<PrimaryThreadObject> m_thread;
  bool m_ended = false;
  DWORD m_exitCode = STILL_ACTIVE;
  DWORD m_terminateCode = STILL_ACTIVE;
};

// A program of the root opened by its id: it is not our child, so its end is seen through a
// process descriptor that a watcher polls until the program ends or the last handle is closed.
class OpenedProcessObject : public Waitable {
 public:
  OpenedProcessObject(pid_t pid, int pidFd, DWORD access) : m_pid(pid), m_pidFd(pidFd), m_access(access) {}
  ~OpenedProcessObject() override { ::close(m_pidFd); }

  bool IsSignaledLocked(const WaitingThread&) override { return m_ended; }

  static void Watch(std::weak_ptr<OpenedProcessObject> weak, int pidFd) {
    for (;;) {
      pollfd entry{pidFd, POLLIN, 0};
      int ready = ::poll(&entry, 1, 50);
      auto self = weak.lock();
      if (!self || self->m_closed) break;
      if (ready > 0) {
        WaitLock lock;
        if (self->m_exitCode == STILL_ACTIVE) self->m_exitCode = 0;  // the host does not tell it
        self->m_ended = true;
        self->SignalLocked();
        break;
      }
    }
    ::close(pidFd);
  }

  void OnLastHandleClosed() override {
    m_closed = true;
    Waitable::OnLastHandleClosed();
  }

  bool Terminate(DWORD code) {
    {
      WaitLock lock;
      if (m_ended) return true;
      m_exitCode = code;
    }
    return ::syscall(SYS_pidfd_send_signal, m_pidFd, SIGKILL, nullptr, 0) == 0 || errno == ESRCH;
  }

  DWORD ExitCode() {
    WaitLock lock;
    return m_ended ? m_exitCode : DWORD{STILL_ACTIVE};
  }

  pid_t Pid() const { return m_pid; }
  DWORD Access() const { return m_access; }

 private:
  const pid_t m_pid;
  const int m_pidFd;
  const DWORD m_access;
  std::atomic<bool> m_closed{false};
  bool m_ended = false;
  DWORD m_exitCode = STILL_ACTIVE;
};

// Whether the host process runs a program file inside the system root.
bool IsProgramOfRoot(pid_t pid) {
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char target[4096];
  ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return false;
  std::string exe(target, static_cast<size_t>(n));
  if (exe.size() > 10 && exe.compare(exe.size() - 10, 10, " (deleted)") == 0) exe.resize(exe.size() - 10);
  return !ToPlatformPath(exe).empty();
}

// Waits for the child to end and records its exit code: the 32-bit code it reported through the
// pipe, else the host's status.
void Reap(std::shared_ptr<ProcessObject> process, int exitPipe) {
  int status = 0;
  while (::waitpid(process->Pid(), &status, 0) < 0 && errno == EINTR) {
  }
  DWORD code;
  DWORD reported = 0;
  if (::read(exitPipe, &reported, sizeof reported) == sizeof reported) {
    code = reported;
  } else if (process->TerminateCode(code)) {
  } else if (WIFEXITED(status)) {
    code = static_cast<DWORD>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS ||
                                     WTERMSIG(status) == SIGILL || WTERMSIG(status) == SIGFPE)) {
    code = kStatusAccessViolation;
  } else {
    code = kStatusTerminated;
  }
  ::close(exitPipe);
  process->End(code);
}

// Splits the program's name off a command line: a quoted first token or up to the first blank.
void SplitCommandLine(const std::u16string& line, std::u16string& program, std::u16string& rest) {
  size_t i = 0;
  while (i < line.size() && iswspace(line[i])) ++i;
  size_t end;
  if (i < line.size() && line[i] == u'"') {
    end = line.find(u'"', i + 1);
    program = line.substr(i + 1, end == std::u16string::npos ? std::u16string::npos : end - i - 1);
    end = end == std::u16string::npos ? line.size() : end + 1;
  } else {
    end = i;
    while (end < line.size() && !iswspace(line[end])) ++end;
    program = line.substr(i, end - i);
  }
  while (end < line.size() && iswspace(line[end])) ++end;
  rest = line.substr(end);
}

// The program's host file: ".exe" is added to a name without extension; a bare name is looked
// for in \Windows, then at the root.
DWORD FindProgram(std::u16string name, std::string& host) {
  size_t cut = name.find_last_of(u"\\/");
  std::u16string file = cut == std::u16string::npos ? name : name.substr(cut + 1);
  if (file.find(u'.') == std::u16string::npos) name += u".exe";
  std::vector<std::u16string> candidates;
  if (cut == std::u16string::npos) {
    candidates = {u"\\Windows\\" + name, u"\\" + name};
  } else {
    candidates = {name};
  }
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (const auto& candidate : candidates) {
    ResolvedPath resolved;
    DWORD result = ResolvePath(candidate.c_str(), resolved);
    if (result == ERROR_SUCCESS && resolved.exists && !resolved.isDirectory) {
      host = resolved.host;
      return ERROR_SUCCESS;
    }
    if (result == ERROR_SUCCESS && resolved.isDirectory) {
      error = ERROR_ACCESS_DENIED;
    } else if (result != ERROR_SUCCESS && result != ERROR_PATH_NOT_FOUND) {
      error = result;
    } else if (result == ERROR_PATH_NOT_FOUND && candidates.size() == 1) {
      error = ERROR_PATH_NOT_FOUND;
    }
  }
  return error;
}

}  // namespace

void InitialiseProgram(int argc, char** argv) {
  if (const char* line = std::getenv(kCommandLineVariable)) {
    g_commandLine = FromUtf8(line);
    ::unsetenv(kCommandLineVariable);
  } else {
    // Started from a host shell: the arguments make the command line.
    for (int i = 1; i < argc; ++i) {
      if (i > 1) g_commandLine += u' ';
      g_commandLine += FromUtf8(argv[i]);
    }
  }
  if (const char* pipe = std::getenv(kExitPipeVariable)) {
    g_exitPipe = std::atoi(pipe);
    if (g_exitPipe > 2 && ::fcntl(g_exitPipe, F_SETFD, FD_CLOEXEC) != 0) g_exitPipe = -1;
    ::unsetenv(kExitPipeVariable);
  }
}

const std::u16string& CommandLine() { return g_commandLine; }

void ReportExitCode(DWORD code) {
  if (g_exitPipe < 0) return;
  [[maybe_unused]] ssize_t n = ::write(g_exitPipe, &code, sizeof code);
  ::close(g_exitPipe);
  g_exitPipe = -1;
}

}  // namespace platform

using namespace platform;

BOOL CreateProcess(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                   BOOL, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                   LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION information) {
  // The board knows no environment blocks, current folders or start-up information.
  if (environment || currentDirectory || startupInfo || (!applicationName && !commandLine)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string program, line = commandLine ? commandLine : u"";
  if (applicationName) {
    program = applicationName;
  } else {
    std::u16string rest;
    SplitCommandLine(line, program, rest);
    line = rest;
  }
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  DWORD error = FindProgram(program, host);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TESSIVOR_COMMAND_LINE=", 22) != 0 && std::strncmp(*e, "TESSIVOR_EXIT_PIPE=", 19) != 0) {
      variables.emplace_back(*e);
    }
  }
  variables.push_back(std::string(kCommandLineVariable) + "=" + ToUtf8(line));
  variables.push_back(std::string(kExitPipeVariable) + "=" + std::to_string(kExitPipeFd));
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string argv0 = host;
  char* argv[] = {argv0.data(), nullptr};

  // The write end lands on a fixed descriptor of the child alone (dup2 clears close-on-exec
  // there), so that programs started meanwhile by other threads never hold it.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kExitPipeFd);
  pid_t pid = 0;
  int spawned = ::posix_spawn(&pid, host.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    SetLastError(spawned == ENOENT ? ERROR_FILE_NOT_FOUND
                 : spawned == EACCES ? ERROR_ACCESS_DENIED
                                     : ERROR_BAD_EXE_FORMAT);
    return FALSE;
  }

  auto process = std::make_shared<ProcessObject>(pid);
  std::thread(Reap, process, pipeFds[0]).detach();
  if (information) {
    information->hProcess = InsertHandle(process);
    information->hThread = InsertHandle(process->Thread());
    information->dwProcessId = static_cast<DWORD>(pid);
    information->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}

HANDLE OpenProcess(DWORD desiredAccess, BOOL, DWORD processId) {
  pid_t pid = static_cast<pid_t>(processId);
  if (pid <= 0 || !IsProgramOfRoot(pid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidFd < 0) {
    SetLastError(errno == ESRCH ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The program may have been replaced between the check and the open.
  if (!IsProgramOfRoot(pid)) {
    ::close(pidFd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int watchFd = ::fcntl(pidFd, F_DUPFD_CLOEXEC, 0);
  if (watchFd < 0) {
    ::close(pidFd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto process = std::make_shared<OpenedProcessObject>(pid, pidFd, desiredAccess);
  HANDLE handle = InsertHandle(process);
  if (!handle) {
    ::close(watchFd);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  std::thread(OpenedProcessObject::Watch, std::weak_ptr<OpenedProcessObject>(process), watchFd).detach();
  return handle;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  if (auto opened = LookupHandleAs<OpenedProcessObject>(handle)) {
    if (!(opened->Access() & PROCESS_TERMINATE)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (!opened->Terminate(exitCode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    return TRUE;
  }
  auto process = LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (process->ExitCode() != STILL_ACTIVE) return TRUE;
  process->SetTerminateCode(exitCode);
  ::kill(process->Pid(), SIGKILL);  // not yet reaped: the id still names our child
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  if (auto opened = LookupHandleAs<OpenedProcessObject>(handle); opened && exitCode) {
    *exitCode = opened->ExitCode();
    return TRUE;
  }
  auto process = LookupHandleAs<ProcessObject>(handle);
  if (!process || !exitCode) {
    SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = process->ExitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE handle) {
  if (auto opened = LookupHandleAs<OpenedProcessObject>(handle)) return static_cast<DWORD>(opened->Pid());
  auto process = LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->Pid());
}

void ExitProcess(UINT exitCode) {
  ReportExitCode(exitCode);
  std::fflush(nullptr);
  std::exit(static_cast<int>(exitCode & 0xFF));
}
