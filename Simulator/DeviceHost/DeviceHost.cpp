#include "Simulator/DeviceHost/DeviceHost.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Platform/Devices/BuiltInDrivers.h"
#include "Platform/Devices/CallerBuffers.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceCaller.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/HostProtocol.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Devices/Services.h"
#include "Platform/Display/ScreenViewer.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/PlatformBoot.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim {

using namespace host;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kInitialBuffer = 64 * 1024;
constexpr DWORD kMaxFilesPerProgram = 4096;
constexpr DWORD kMaxDmaPerProgram = 256;
// How long a program holding the bus may leave it idle (from its last whole request): far beyond
// a run of accesses, short enough that nobody else stalls for long behind a stopped or hung
// program. Bytes of a request that never completes do not count.
constexpr int kBusIdleMs = 2000;
// Programs attached at once, lanes of one program (one per thread that reaches the board), and
// connections of every kind: far beyond what the instrument runs, bounded all the same.
constexpr size_t kMaxAttachments = 256;
constexpr size_t kMaxLanesPerAttachment = 64;
constexpr size_t kMaxConnections = 2048;
// Descriptors kept back from connections for the host's own work: DMA buffers and memory handed
// to programs, driver files, the registry, the log. A host out of them fails attached programs.
constexpr rlim_t kDescriptorReserve = 256;
// How long the socket rests after an accept failed.
constexpr int kAcceptBackoffMs = 100;
// How long dropping the programs' connections waits for the answers they are still owed: a
// device may switch the board off from inside a request, whose caller must hear that it worked.
constexpr int kAnswerWaitMs = 2000;

// The host's log is its standard error, which the starter points at the log of the host's
// folder. A line that was written less than kRepeatWindow ago is counted instead, and told with
// its next copy; past kMaxLogBytes the file becomes "log.1" (replacing the one before) and a new
// one is started. A flood of bad connections costs a few lines, and the log a bounded size.
class HostLog {
 public:
  static HostLog& The() {
    static auto* log = new HostLog;  // threads of programs may log until the process ends
    return *log;
  }
  // The log file that standard error may be; only that file is rotated.
  void SetFile(std::string path) {
    std::lock_guard guard(m_lock);
    m_path = std::move(path);
  }
  void Write(const std::string& text) {
    std::lock_guard guard(m_lock);
    auto now = Clock::now();
    Seen& seen = m_seen[text];
    if (seen.written != Clock::time_point{} && now - seen.written < kRepeatWindow) {
      ++seen.unwritten;
      return;
    }
    if (seen.unwritten) {
      std::fprintf(stderr, "devicehost[%d]: %s (%u more times before)\n", static_cast<int>(::getpid()), text.c_str(),
                   seen.unwritten);
    } else {
      std::fprintf(stderr, "devicehost[%d]: %s\n", static_cast<int>(::getpid()), text.c_str());
    }
    std::fflush(stderr);
    seen = Seen{now, 0};
    // Lines are few once repeats are counted; the table of them stays small all the same.
    if (m_seen.size() > kMaxSeen) std::erase_if(m_seen, [&](const auto& entry) { return &entry.second != &seen; });
    RotateLocked();
  }

 private:
  static constexpr auto kRepeatWindow = std::chrono::seconds(10);
  static constexpr off_t kMaxLogBytes = 1 << 20;
  static constexpr size_t kMaxSeen = 256;
  struct Seen {
    Clock::time_point written;
    unsigned unwritten = 0;
  };

  void RotateLocked() {
    struct stat error {}, file {};
    if (m_path.empty() || ::fstat(2, &error) != 0 || error.st_size <= kMaxLogBytes ||
        ::stat(m_path.c_str(), &file) != 0 || file.st_dev != error.st_dev || file.st_ino != error.st_ino) {
      return;
    }
    struct stat out {};
    bool outToo = ::fstat(1, &out) == 0 && out.st_dev == file.st_dev && out.st_ino == file.st_ino;
    if (::rename(m_path.c_str(), (m_path + ".1").c_str()) != 0) return;
    int fresh = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fresh < 0) return;
    ::dup2(fresh, 2);
    if (outToo) ::dup2(fresh, 1);
    ::close(fresh);
  }

  std::mutex m_lock;
  std::string m_path;
  std::map<std::string, Seen> m_seen;
};

void Log(const std::string& text) { HostLog::The().Write(text); }

// What a program holds, in the order it took it.
struct Held {
  enum Kind { File, Dma, Line } kind;
  uint32_t id;
};

// Lock order: the board's bus before an attachment's lock. An interrupt that a model raises
// under the bus sends its notice under the lock of the line's program, so nothing that takes the
// bus (the board's DMA memory, a driver's entry) is called with an attachment's lock held.
struct Attachment {
  pid_t pid = 0;
  uint64_t token = 0;
  int fd = -1;
  std::mutex lock;  // everything below, and notices sent on fd
  bool ended = false;
  std::vector<Held> held;
  std::map<uint32_t, HANDLE> files;
  std::map<uint32_t, DmaBuffer> dma;  // by physical address
  std::set<int> lanes;
};

struct Reply {
  ReplyHeader header{};
  std::vector<uint8_t> payload;
  int fd = -1;  // lent by `keep`, which stays until the reply is sent
  std::shared_ptr<RamRegion> keep;
  void Set(bool result, uint32_t value = 0) {
    header.result = result ? 1 : 0;
    header.value = value;
  }
  void Error(DWORD error) {
    header.result = 0;
    header.error = error;
  }
};

uint64_t RandomToken() {
  uint64_t token = 0;
  while (token == 0) {
    if (::getrandom(&token, sizeof token, 0) != sizeof token) token = static_cast<uint64_t>(Clock::now().time_since_epoch().count());
  }
  return token;
}

std::u16string TextOf(const uint8_t* data, uint32_t chars) {
  std::u16string text(chars, u'\0');
  std::memcpy(text.data(), data, chars * sizeof(char16_t));
  return text;
}

// The host loads a program's module only when the registry names it: a service's when a key
// under "Services" has it as its "Dll" (the same file, however it is spelled), a driver's when
// the key activated lies with the drivers' keys. A program could otherwise make the host load any
// library of the root, \Temp's included.
constexpr const char16_t* kServicesKey = u"Services";
constexpr const char16_t* kDriversKey = u"Drivers\\";
constexpr const char16_t* kActiveDriversKey = u"Drivers\\Active";

DWORD CheckServiceModule(const std::u16string& module) {
  std::string wanted;
  if (!platform::ModuleFile(module.c_str(), wanted)) return ERROR_FILE_NOT_FOUND;
  HKEY services = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kServicesKey, 0, KEY_READ, &services) != ERROR_SUCCESS) return ERROR_ACCESS_DENIED;
  DWORD result = ERROR_ACCESS_DENIED;
  WCHAR name[MAX_PATH + 1];
  for (DWORD i = 0; result != ERROR_SUCCESS; ++i) {
    DWORD chars = MAX_PATH;
    if (RegEnumKeyEx(services, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY service = nullptr;
    if (RegOpenKeyEx(services, name, 0, KEY_READ, &service) != ERROR_SUCCESS) continue;
    WCHAR dll[MAX_PATH + 1] = {};
    DWORD bytes = MAX_PATH * sizeof(WCHAR), type = 0;
    std::string named;
    if (RegQueryValueEx(service, u"Dll", nullptr, &type, reinterpret_cast<BYTE*>(dll), &bytes) == ERROR_SUCCESS &&
        type == REG_SZ && platform::ModuleFile(dll, named) && named == wanted)
      result = ERROR_SUCCESS;
    RegCloseKey(service);
  }
  RegCloseKey(services);
  return result;
}

bool StartsWith(const std::u16string& text, const char16_t* prefix) {
  std::u16string head(prefix);
  return text.size() >= head.size() && _wcsnicmp(text.c_str(), head.c_str(), head.size()) == 0;
}

bool IsDriverKey(const std::u16string& key) {
  if (!StartsWith(key, kDriversKey)) return false;
  if (!StartsWith(key, kActiveDriversKey)) return true;
  std::u16string active(kActiveDriversKey);
  return key.size() > active.size() && key[active.size()] != u'\\';
}

// The usual soft limit of descriptors (1,024) is below what the host's connections may take: it
// asks for as many as they and its reserve need, as far as the hard limit lets it.
void RaiseDescriptorLimit() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return;
  rlim_t wanted = kMaxConnections + 2 * kDescriptorReserve;
  if (files.rlim_max != RLIM_INFINITY) wanted = std::min(wanted, files.rlim_max);
  if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= wanted) return;
  files.rlim_cur = wanted;
  ::setrlimit(RLIMIT_NOFILE, &files);
}

bool ProcessEnded(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

class DeviceHost::Impl final : public BoardListener {
 public:
  explicit Impl(DeviceHostOptions options) : m_options(std::move(options)) {}
  ~Impl() { Close(); }

  int Run(std::string* error);
  void RequestPowerOff() { RequestPower(Pending::Off, 0); }

  // BoardListener: the host's own drivers hear everything; a bound line also goes to its program.
  void OnInterrupt(unsigned line) override {
    platform::PlatformListener().OnInterrupt(line);
    std::shared_ptr<Attachment> owner;
    {
      std::lock_guard guard(m_linesLock);
      owner = m_lines[line].lock();
    }
    if (!owner) return;
    InterruptNotice notice{kInterruptMark, line};
    std::lock_guard guard(owner->lock);
    // Never blocks a model: a program that does not read its notices loses them.
    if (!owner->ended) ::send(owner->fd, &notice, sizeof notice, MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  void OnPowerOn() override { platform::PlatformListener().OnPowerOn(); }
  void OnPoweringOff() override { platform::PlatformListener().OnPoweringOff(); }

 private:
  enum class Pending { None, Off, Restart };

  bool Boot(std::string* error);
  void StartUpPrograms();
  void PowerDown(bool politely, pid_t requester);
  void EndPrograms(pid_t requester, bool politely);
  void DropConnections(bool includingControl);
  void StopDevices();
  void ShowScreen();
  void Close();
  void RequestPower(Pending request, pid_t requester);

  // Serves a new connection on a thread of its own, or refuses it.
  void Accept(int fd);
  void Serve(int fd);
  void ServeAttachment(int fd, pid_t pid);
  void ServeLane(int fd, const std::shared_ptr<Attachment>& attachment);
  void ServeControl(int fd, pid_t pid);
  // Serves requests until the peer closes or misbehaves; while `holdsBus` says so, the peer's
  // next whole request must come within kBusIdleMs, and the hold end within the options' bound.
  // `answering`, when given, counts the requests being handled or answered.
  bool ServeStream(int fd, const std::function<bool(const Request&, Reply&)>& handle,
                   const std::function<bool()>& holdsBus = {}, std::atomic<int>* answering = nullptr);
  bool HandleLane(Attachment& attachment, const Request& request, Reply& reply, int& busDepth);
  void HandleDevice(Attachment& attachment, const Request& request, Reply& reply);
  bool HandleControl(const Request& request, Reply& reply, int fd, pid_t pid);
  void EndAttachment(const std::shared_ptr<Attachment>& attachment);
  bool SendToProgram(platform::DeviceCaller caller, const platform::DeviceCallerMessage& message);

  DeviceHostOptions m_options;
  std::string m_root;
  int m_lockFd = -1;
  int m_listenFd = -1;
  int m_wakeFd = -1;
  std::shared_ptr<LocalBoard> Board() {
    std::lock_guard guard(m_boardLock);
    return m_board;
  }
  void SetBoard(std::shared_ptr<LocalBoard> board) {
    std::lock_guard guard(m_boardLock);
    m_board = std::move(board);
  }

  std::mutex m_boardLock;
  std::shared_ptr<LocalBoard> m_board;  // changed by the thread of Run alone

  // The board's screen on the host's desktop or as snapshots, across restarts.
  std::unique_ptr<platform::ScreenViewer> m_screen;

  std::mutex m_attachmentsLock;
  std::map<uint64_t, std::shared_ptr<Attachment>> m_attachments;
  // Device file ids, from a random start: a host's ids are not its predecessor's.
  std::atomic<uint32_t> m_nextFile{static_cast<uint32_t>(RandomToken())};
  // Programs' requests between their arrival and their answer.
  std::atomic<int> m_programAnswers{0};

  std::mutex m_linesLock;
  std::weak_ptr<Attachment> m_lines[kInterruptLines];

  std::mutex m_servicesLock;
  std::vector<DWORD> m_services;  // registered through the host, in order

  // Connections being served, and whether each is a control connection; the threads that serve
  // them, which Close waits for before the members they use go away.
  std::mutex m_connectionsLock;
  std::condition_variable m_connectionsChanged;
  std::map<int, bool> m_connections;
  size_t m_servingThreads = 0;

  // Power requests, done by the thread of Run.
  std::mutex m_powerLock;
  std::condition_variable m_powerDone;
  Pending m_pending = Pending::None;
  pid_t m_requester = 0;
  uint64_t m_powerGeneration = 0;  // counts power actions done
  int m_powerWaiters = 0;          // control requests of power still to be answered
};

DeviceHost::DeviceHost(DeviceHostOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}
DeviceHost::~DeviceHost() = default;
int DeviceHost::Run(std::string* error) { return m_impl->Run(error); }
void DeviceHost::RequestPowerOff() { m_impl->RequestPowerOff(); }

int DeviceHost::Impl::Run(std::string* error) {
  auto fail = [&](int code, const std::string& message) {
    if (error) *error = message;
    Log(message);
    Close();
    return code;
  };
  m_root = platform::SystemRoot();
  if (m_root.empty()) return fail(kFailed, "no system root is set");
  if (std::string folder = HostFolder(); !folder.empty()) HostLog::The().SetFile(folder + "/log");
  platform::HostDevicesInProcess();
  RaiseDescriptorLimit();
  // The programs the host starts reach it, whatever started the host.
  if (!std::getenv(platform::kDeviceHostVariable)) {
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) ::setenv(platform::kDeviceHostVariable, std::string(self, static_cast<size_t>(length)).c_str(), 1);
  }
  std::string lockPath = LockPath();
  if (lockPath.empty()) return fail(kFailed, "the host folder of " + m_root + " cannot be made");
  m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_lockFd < 0) return fail(kFailed, "cannot open " + lockPath + ": " + std::strerror(errno));
  if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(m_lockFd);
    m_lockFd = -1;
    return fail(kAlreadyRunning, "a device host already runs for " + m_root);
  }
  // The lock file names the running host.
  if (::ftruncate(m_lockFd, 0) == 0) ::dprintf(m_lockFd, "%d\n", static_cast<int>(::getpid()));
  // Holding the lock, any socket there is a dead host's.
  std::string socketPath = SocketPath();
  ::unlink(socketPath.c_str());
  m_listenFd = Listen(socketPath);
  if (m_listenFd < 0) return fail(kFailed, "cannot listen at " + socketPath + ": " + std::strerror(errno));
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wakeFd < 0) return fail(kFailed, "no event descriptor");

  // What the host's drivers post to a program goes back on that program's attachment.
  platform::SetDeviceCallerRoute([this](platform::DeviceCaller caller, const platform::DeviceCallerMessage& message) {
    return SendToProgram(caller, message);
  });

  ShowScreen();
  std::string bootError;
  if (!Boot(&bootError)) Log("the board stays off: " + bootError);

  int code = kPoweredOff;
  Clock::time_point acceptAgain{};
  for (;;) {
    // After a failed accept the socket waits a little: what failed (descriptors, memory) needs
    // time to come back, and meanwhile nothing spins.
    bool accepting = Clock::now() >= acceptAgain;
    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    int ready = ::poll(fds, accepting ? 2 : 1, accepting ? 1000 : kAcceptBackoffMs);
    if (ready < 0 && errno != EINTR) {
      code = kFailed;
      break;
    }
    if (::access(m_root.c_str(), F_OK) != 0) {
      // The root is gone (a test's temporary root): nobody is left to serve.
      PowerDown(false, 0);
      break;
    }
    if (ready > 0 && accepting && (fds[1].revents & POLLIN)) {
      int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0 && errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
        Log("cannot accept a program: " + std::string(std::strerror(errno)));
        acceptAgain = Clock::now() + std::chrono::milliseconds(kAcceptBackoffMs);
      }
      if (fd >= 0) Accept(fd);
    }
    uint64_t count;
    if (ready > 0 && (fds[0].revents & POLLIN)) [[maybe_unused]] auto n = ::read(m_wakeFd, &count, sizeof count);
    if (m_screen && m_screen->WindowClosed()) {
      // The window is the board for whoever closes it: closing it switches the board off.
      Log("screen: the window was closed: powering off");
      RequestPower(Pending::Off, 0);
    }
    Pending pending;
    pid_t requester;
    {
      std::lock_guard guard(m_powerLock);
      pending = m_pending;
      requester = m_requester;
      m_pending = Pending::None;
    }
    if (pending == Pending::None) continue;
    PowerDown(true, requester);
    if (pending == Pending::Restart) {
      if (!Boot(&bootError)) Log("the board stays off: " + bootError);
    }
    {
      std::lock_guard guard(m_powerLock);
      ++m_powerGeneration;
    }
    m_powerDone.notify_all();
    if (pending == Pending::Off) break;
  }
  Close();
  m_screen.reset();
  platform::SetDeviceCallerRoute(nullptr);
  return code;
}

void DeviceHost::Impl::ShowScreen() {
  std::string note;
  std::string folder = platform::ScreenSnapshotFolder();
  m_screen = platform::ScreenViewer::Open(
      platform::ScreenShowFromEnvironment(),
      [this](uint16_t* out) {
        std::shared_ptr<LocalBoard> board = Board();
        return board && platform::ComposeBoardScreen(*board, out);
      },
      folder, &note);
  if (!note.empty()) Log("screen: " + note);
  if (m_screen && m_screen->Showing() == platform::ScreenShow::Snapshots) {
    Log("screen: snapshots in " + folder);
  }
}

bool DeviceHost::Impl::Boot(std::string* error) {
  // Drivers of a host that ended without stopping them are gone with it.
  RegDeleteKey(HKEY_LOCAL_MACHINE, DEVLOAD_ACTIVE_KEY);
  platform::PlatformBoot();
  SetBoard(std::make_shared<LocalBoard>(m_options.profile));
  platform::SetCurrentBoard(m_board);
  m_board->SetListener(this);
  m_board->SetPowerRequestHandler([this](PowerRequest request) {
    RequestPower(request == PowerRequest::Restart ? Pending::Restart : Pending::Off, 0);
  });
  bool on = m_board->PowerOn(error);
  // The platform's own drivers are there before its first program starts.
  if (on) {
    for (const platform::BuiltInDriverFailure& failure : platform::LoadBuiltInDrivers()) {
      Log("cannot load the built-in driver " + platform::ToUtf8(failure.key) + " (error " +
          std::to_string(failure.error) + ")");
    }
  }
  StartUpPrograms();
  return on;
}

void DeviceHost::Impl::StartUpPrograms() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Init", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::map<unsigned, std::u16string> launches;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    WCHAR data[MAX_PATH + 1] = {};
    DWORD nameLength = 64, type = 0, size = sizeof data - sizeof(WCHAR);
    LONG result = RegEnumValue(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    std::u16string valueName(name, nameLength);
    if (valueName.size() <= 6 || valueName.compare(0, 6, u"Launch") != 0) continue;
    std::u16string digits = valueName.substr(6);
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
      continue;
    }
    launches[static_cast<unsigned>(std::stoul(platform::ToUtf8(digits)))] = data;
  }
  RegCloseKey(key);
  for (auto& [order, line] : launches) {
    std::vector<WCHAR> command(line.begin(), line.end());
    command.push_back(0);
    PROCESS_INFORMATION info{};
    if (!CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
      Log("cannot start " + platform::ToUtf8(line) + " (error " + std::to_string(GetLastError()) + ")");
      continue;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
}

void DeviceHost::Impl::RequestPower(Pending request, pid_t requester) {
  {
    std::lock_guard guard(m_powerLock);
    if (m_pending == Pending::None || request == Pending::Off) {
      m_pending = request;
      m_requester = requester;
    }
  }
  uint64_t one = 1;
  if (m_wakeFd >= 0) [[maybe_unused]] auto n = ::write(m_wakeFd, &one, sizeof one);
}

// The programs of this root: processes of this user whose environment names the root. The host
// itself and the program that asked are spared.
void DeviceHost::Impl::EndPrograms(pid_t requester, bool politely) {
  auto programs = [&] {
    std::vector<pid_t> found;
    std::string wanted = std::string("TESSIVOR_ROOT=") + m_root;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = ::readdir(proc)) {
      char* end = nullptr;
      long pid = std::strtol(entry->d_name, &end, 10);
      if (!end || *end || pid <= 0 || pid == ::getpid() || pid == requester) continue;
      struct stat status;
      std::string folder = std::string("/proc/") + entry->d_name;
      if (::stat(folder.c_str(), &status) != 0 || status.st_uid != ::getuid()) continue;
      std::ifstream environ(folder + "/environ", std::ios::binary);
      std::string variable;
      bool ours = false;
      while (!ours && std::getline(environ, variable, '\0')) ours = variable == wanted;
      if (ours && !ProcessEnded(static_cast<pid_t>(pid))) found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
  };
  std::vector<pid_t> running = programs();
  if (running.empty()) return;
  auto waitFor = [&](unsigned milliseconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      std::erase_if(running, [](pid_t pid) { return ProcessEnded(pid); });
      if (running.empty() || Clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  if (politely) {
    PostMessage(HWND_BROADCAST, WM_CLOSE, 0, 0);
    waitFor(m_options.closeWaitMilliseconds);
  }
  for (pid_t pid : running) {
    Log("ending program " + std::to_string(pid));
    ::kill(pid, SIGKILL);
  }
  waitFor(2000);
}

void DeviceHost::Impl::DropConnections(bool includingControl) {
  auto owed = Clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
  while (m_programAnswers.load() > 0 && Clock::now() < owed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::unique_lock guard(m_connectionsLock);
  for (const auto& [fd, control] : m_connections) {
    if (includingControl || !control) ::shutdown(fd, SHUT_RDWR);
  }
  m_connectionsChanged.wait_for(guard, std::chrono::milliseconds(kCallTimeoutMs), [&] {
    return std::none_of(m_connections.begin(), m_connections.end(),
                        [&](const auto& c) { return includingControl || !c.second; });
  });
}

void DeviceHost::Impl::StopDevices() {
  // The drivers of the active list, newest first, then the services registered through the host.
  std::vector<DWORD> handles;
  HKEY active = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, DEVLOAD_ACTIVE_KEY, 0, KEY_READ, &active) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      WCHAR name[64];
      DWORD length = 64;
      if (RegEnumKeyEx(active, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY entry = nullptr;
      if (RegOpenKeyEx(active, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
      DWORD handle = 0, size = sizeof handle, type = 0;
      if (RegQueryValueEx(entry, DEVLOAD_HANDLE_VALNAME, nullptr, &type, reinterpret_cast<BYTE*>(&handle), &size) ==
              ERROR_SUCCESS &&
          type == REG_DWORD) {
        handles.push_back(handle);
      }
      RegCloseKey(entry);
    }
    RegCloseKey(active);
  }
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) DeactivateDevice(platform::HandleFromKey(*it));
  std::vector<DWORD> services;
  {
    std::lock_guard guard(m_servicesLock);
    services.swap(m_services);
  }
  for (auto it = services.rbegin(); it != services.rend(); ++it) DeregisterService(platform::HandleFromKey(*it));
}

void DeviceHost::Impl::PowerDown(bool politely, pid_t requester) {
  EndPrograms(requester, politely);
  DropConnections(false);
  StopDevices();
  if (m_screen) m_screen->Capture();  // what the programs left on the screen, before it goes dark
  if (m_board) {
    m_board->SetPowerRequestHandler(nullptr);
    m_board->PowerOff();
    platform::SetCurrentBoard(nullptr);
    SetBoard(nullptr);
  }
}

void DeviceHost::Impl::Close() {
  {
    std::unique_lock guard(m_powerLock);
    m_powerDone.wait_for(guard, std::chrono::milliseconds(kCallTimeoutMs), [&] { return m_powerWaiters == 0; });
  }
  if (m_listenFd >= 0) {
    ::close(m_listenFd);
    m_listenFd = -1;
    ::unlink(SocketPath().c_str());
  }
  DropConnections(true);
  {
    std::unique_lock guard(m_connectionsLock);
    if (!m_connectionsChanged.wait_for(guard, std::chrono::milliseconds(kCallTimeoutMs),
                                       [&] { return m_servingThreads == 0; })) {
      Log(std::to_string(m_servingThreads) + " serving threads did not end");
    }
  }
  if (m_board) {
    StopDevices();
    if (m_screen) m_screen->Capture();
    m_board->PowerOff();
    platform::SetCurrentBoard(nullptr);
    SetBoard(nullptr);
  }
  if (m_wakeFd >= 0) ::close(m_wakeFd);
  m_wakeFd = -1;
  if (m_lockFd >= 0) ::close(m_lockFd);
  m_lockFd = -1;
}

// Whether a connection on descriptor `fd` leaves the host the descriptors its own work needs. The
// kernel hands out the lowest free number, so `fd` tells how many are in use.
bool LeavesReserve(int fd) {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return true;
  return files.rlim_cur > kDescriptorReserve && static_cast<rlim_t>(fd) < files.rlim_cur - kDescriptorReserve;
}

// Tells a program why it is not served, as the answer to the hello it sends, without waiting for it.
void Refuse(int fd, DWORD error) {
  ReplyHeader refusal{};
  refusal.error = error;
  ::send(fd, &refusal, sizeof refusal, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void DeviceHost::Impl::Accept(int fd) {
  std::unique_lock guard(m_connectionsLock);
  if (m_connections.size() >= kMaxConnections || !LeavesReserve(fd)) {
    guard.unlock();
    Log(m_connections.size() >= kMaxConnections
            ? "refused a connection: " + std::to_string(kMaxConnections) + " are served already"
            : "refused a connection: the host keeps its last " + std::to_string(kDescriptorReserve) +
                  " descriptors for its own work");
    Refuse(fd, ERROR_TOO_MANY_OPEN_FILES);
    ::close(fd);
    return;
  }
  m_connections[fd] = false;
  try {
    std::thread([this, fd] { Serve(fd); }).detach();
    ++m_servingThreads;
  } catch (const std::system_error& failure) {
    // No thread to serve it: the program is refused, the host goes on.
    m_connections.erase(fd);
    guard.unlock();
    Log(std::string("refused a connection: no thread to serve it (") + failure.what() + ")");
    ::close(fd);
  }
}

void DeviceHost::Impl::Serve(int fd) {
  SetTimeouts(fd, kCallTimeoutMs);
  ucred peer{};
  socklen_t length = sizeof peer;
  RequestHeader hello{};
  bool ok = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid() &&
            ReceiveAll(fd, &hello, sizeof hello) && hello.op == uint16_t(Op::Hello) && hello.size == 0 &&
            hello.flags == 0 && hello.b == kProtocolVersion;
  if (ok) {
    // Requests may be far apart; answers still may not stall the host.
    timeval forever{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &forever, sizeof forever);
    switch (Role(hello.a)) {
      case Role::Attachment:
        ServeAttachment(fd, peer.pid);
        break;
      case Role::Lane: {
        uint64_t token = hello.c | (uint64_t{hello.d} << 32);
        std::shared_ptr<Attachment> attachment;
        {
          std::lock_guard guard(m_attachmentsLock);
          auto it = m_attachments.find(token);
          // A lane belongs to the program that opened the attachment, nobody else.
          if (it != m_attachments.end() && it->second->pid == peer.pid) attachment = it->second;
        }
        DWORD refusal = ERROR_ACCESS_DENIED;
        if (attachment) {
          std::lock_guard guard(attachment->lock);
          if (attachment->ended) {
            attachment.reset();
          } else if (attachment->lanes.size() >= kMaxLanesPerAttachment) {
            // One program cannot take the descriptors that the others' lanes and buffers need.
            attachment.reset();
            refusal = ERROR_TOO_MANY_OPEN_FILES;
          } else {
            attachment->lanes.insert(fd);
          }
        }
        if (refusal == ERROR_TOO_MANY_OPEN_FILES) {
          Log("refused a lane: a program has " + std::to_string(kMaxLanesPerAttachment) + " already");
        }
        ReplyHeader answer{};
        answer.result = attachment ? 1 : 0;
        answer.error = attachment ? 0 : refusal;
        if (SendAll(fd, &answer, sizeof answer) && attachment) ServeLane(fd, attachment);
        if (attachment) {
          std::lock_guard guard(attachment->lock);
          attachment->lanes.erase(fd);
        }
        break;
      }
      case Role::Control:
        {
          std::lock_guard guard(m_connectionsLock);
          m_connections[fd] = true;
        }
        ServeControl(fd, peer.pid);
        break;
    }
  }
  // Notified under the lock: once Close sees the last thread gone, none touches the host again.
  std::lock_guard guard(m_connectionsLock);
  // The entry goes before the descriptor: once closed, its number may come back at once for a
  // new connection, whose entry this erase would take (a restart would then leave it open).
  m_connections.erase(fd);
  ::close(fd);
  --m_servingThreads;
  m_connectionsChanged.notify_all();
}

void DeviceHost::Impl::ServeAttachment(int fd, pid_t pid) {
  auto attachment = std::make_shared<Attachment>();
  attachment->pid = pid;
  attachment->fd = fd;
  attachment->token = RandomToken();
  bool room;
  {
    std::lock_guard guard(m_attachmentsLock);
    room = m_attachments.size() < kMaxAttachments;
    if (room) m_attachments[attachment->token] = attachment;
  }
  if (!room) {
    Log("refused a program: " + std::to_string(kMaxAttachments) + " programs are attached already");
    ReplyHeader refusal{};
    refusal.error = ERROR_TOO_MANY_OPEN_FILES;
    SendAll(fd, &refusal, sizeof refusal);
    return;
  }
  ReplyHeader reply{};
  reply.result = 1;
  reply.value = static_cast<uint32_t>(attachment->token);
  reply.value2 = static_cast<uint32_t>(attachment->token >> 32);
  if (SendAll(fd, &reply, sizeof reply)) {
    // Nothing more comes on an attachment: it ends when the program closes it or dies.
    uint8_t byte;
    while (::recv(fd, &byte, 1, 0) > 0) {
    }
  }
  EndAttachment(attachment);
}

void DeviceHost::Impl::EndAttachment(const std::shared_ptr<Attachment>& attachment) {
  {
    std::lock_guard guard(m_attachmentsLock);
    m_attachments.erase(attachment->token);
  }
  std::vector<Held> held;
  std::map<uint32_t, HANDLE> files;
  std::map<uint32_t, DmaBuffer> dma;
  {
    std::lock_guard guard(attachment->lock);
    attachment->ended = true;
    held.swap(attachment->held);
    files.swap(attachment->files);
    dma.swap(attachment->dma);
    for (int lane : attachment->lanes) ::shutdown(lane, SHUT_RDWR);
  }
  // What the program held goes back in reverse order of taking it.
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    switch (it->kind) {
      case Held::File:
        if (auto f = files.find(it->id); f != files.end()) CloseHandle(f->second);
        break;
      case Held::Dma:
        // After a power cycle the address may be somebody else's buffer: leave that alone.
        if (auto board = Board(); board && dma.count(it->id)) {
          RamView ram = board->FindRam(it->id, 1);
          if (ram.region == dma[it->id].region) board->FreeDmaBuffer(it->id);
        }
        break;
      case Held::Line: {
        std::lock_guard guard(m_linesLock);
        if (m_lines[it->id].lock() == attachment) m_lines[it->id].reset();
        break;
      }
    }
  }
}

bool DeviceHost::Impl::ServeStream(int fd, const std::function<bool(const Request&, Reply&)>& handle,
                                   const std::function<bool()>& holdsBus, std::atomic<int>* answering) {
  std::vector<uint8_t> buffer(kInitialBuffer);
  size_t filled = 0;
  // The size of the request whose header is in and whose payload is still coming.
  size_t pending = 0;
  std::vector<uint8_t> out;
  bool holding = false;
  Clock::time_point lastRequest{}, holdingSince{};
  const auto holdBound = std::chrono::milliseconds(m_options.busHoldMilliseconds);
  for (;;) {
    if (holding) {
      // Every program and model waits while this one holds the bus: its next whole request comes
      // soon, and it lets go in time, or it loses the connection and with it the bus.
      auto now = Clock::now();
      bool idle = now - lastRequest >= std::chrono::milliseconds(kBusIdleMs);
      if (idle || now - holdingSince >= holdBound) {
        Log(idle ? "dropped a program that held the bus for " + std::to_string(kBusIdleMs) + " ms without a request"
                 : "dropped a program that held the bus for longer than " +
                       std::to_string(m_options.busHoldMilliseconds) + " ms");
        return false;
      }
      auto left = std::min(lastRequest + std::chrono::milliseconds(kBusIdleMs), holdingSince + holdBound) - now;
      pollfd next{fd, POLLIN, 0};
      int wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      if (::poll(&next, 1, wait) <= 0) continue;
    }
    if (filled == buffer.size()) {
      // A request's buffer grows with what arrives of it, never to what its header announces:
      // a program that sends headers alone holds next to nothing.
      buffer.resize(std::min(std::max(pending, buffer.size()), buffer.size() * 2));
    }
    ssize_t got = ::recv(fd, buffer.data() + filled, buffer.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    filled += static_cast<size_t>(got);
    size_t start = 0;
    pending = 0;
    for (;;) {
      Request request;
      size_t consumed = 0;
      Decoded decoded = DecodeRequest(buffer.data() + start, filled - start, request, consumed);
      if (decoded == Decoded::Malformed) {
        Log("dropped a connection that sent a malformed request");
        return false;
      }
      if (decoded == Decoded::NeedMore) {
        if (filled - start >= sizeof(RequestHeader)) {
          RequestHeader header;
          std::memcpy(&header, buffer.data() + start, sizeof header);
          pending = sizeof header + header.size;
        }
        break;
      }
      struct Answering {
        std::atomic<int>* count;
        explicit Answering(std::atomic<int>* c) : count(c) { if (count) ++*count; }
        ~Answering() { if (count) --*count; }
      } answeringThis(answering);
      Reply reply;
      bool answer = handle(request, reply);
      start += consumed;
      if (holdsBus) {
        lastRequest = Clock::now();
        bool holds = holdsBus();
        if (holds && !holding) holdingSince = lastRequest;
        holding = holds;
      }
      if (!answer) continue;
      reply.header.size = static_cast<uint32_t>(reply.payload.size());
      reply.header.fds = reply.fd >= 0 ? 1 : 0;
      out.resize(sizeof reply.header + reply.payload.size());
      std::memcpy(out.data(), &reply.header, sizeof reply.header);
      if (!reply.payload.empty()) std::memcpy(out.data() + sizeof reply.header, reply.payload.data(), reply.payload.size());
      if (!SendAll(fd, out.data(), out.size(), reply.fd)) return false;
    }
    std::memmove(buffer.data(), buffer.data() + start, filled - start);
    filled -= start;
    // What a large request took goes back once it is done.
    if (buffer.size() > kInitialBuffer && filled <= kInitialBuffer && pending <= kInitialBuffer) {
      buffer.resize(kInitialBuffer);
      buffer.shrink_to_fit();
    }
  }
}

void DeviceHost::Impl::ServeLane(int fd, const std::shared_ptr<Attachment>& attachment) {
  int busDepth = 0;
  ServeStream(
      fd, [&](const Request& request, Reply& reply) { return HandleLane(*attachment, request, reply, busDepth); },
      [&] { return busDepth > 0; }, &m_programAnswers);
  // A program that died holding the bus lets go of it.
  std::shared_ptr<LocalBoard> board = Board();
  for (; busDepth > 0; --busDepth) {
    if (board) board->UnlockBus();
  }
}

bool DeviceHost::Impl::HandleLane(Attachment& attachment, const Request& request, Reply& reply, int& busDepth) {
  const RequestHeader& h = request.header;
  std::shared_ptr<LocalBoard> board = Board();
  switch (request.op) {
    case Op::ReadMemory:
      reply.Set(true, board && IsValidWidth(h.b) ? board->ReadMemory(h.a, h.b) : AllOnes(h.b));
      return true;
    case Op::WriteMemory:
      if (board && IsValidWidth(h.b)) board->WriteMemory(h.a, h.b, h.c);
      return false;
    case Op::ReadPort:
      reply.Set(true, board && IsValidWidth(h.b) ? board->ReadPort(h.a, h.b) : AllOnes(h.b));
      return true;
    case Op::WritePort:
      if (board && IsValidWidth(h.b)) board->WritePort(h.a, h.b, h.c);
      return false;
    case Op::ReadConfig:
      reply.Set(true, board && IsValidWidth(h.c) && h.b < 256
                          ? board->ReadConfig(h.a >> 16 & 0xFF, h.a >> 8 & 0xFF, h.a & 0xFF, h.b, h.c)
                          : AllOnes(h.c));
      return true;
    case Op::WriteConfig:
      if (board && IsValidWidth(h.c) && h.b < 256) board->WriteConfig(h.a >> 16 & 0xFF, h.a >> 8 & 0xFF, h.a & 0xFF, h.b, h.c, h.d);
      return false;
    case Op::LockBus:
      if (board && busDepth < 1024) {
        board->LockBus();
        ++busDepth;
      }
      return false;
    case Op::UnlockBus:
      if (board && busDepth > 0) {
        board->UnlockBus();
        --busDepth;
      }
      return false;
    case Op::FindRam: {
      RamView ram = board ? board->FindRam(h.a, h.b) : RamView{};
      if (!ram) {
        reply.Error(ERROR_INVALID_PARAMETER);
        return true;
      }
      reply.Set(true, ram.offset);
      reply.header.value2 = ram.region->Size();
      reply.fd = ram.region->Fd();
      reply.keep = ram.region;
      return true;
    }
    case Op::AllocateDma: {
      // The board is asked without the attachment's lock (see Attachment), and the buffer is
      // recorded after: never for a program that has ended meanwhile, since what it took then
      // would be nobody's to give back.
      auto refusable = [&] {
        std::lock_guard guard(attachment.lock);
        return attachment.ended || attachment.dma.size() >= kMaxDmaPerProgram;
      };
      DmaBuffer buffer = board && !refusable() ? board->AllocateDmaBuffer(h.a) : DmaBuffer{};
      if (buffer) {
        std::lock_guard guard(attachment.lock);
        if (!attachment.ended && attachment.dma.size() < kMaxDmaPerProgram) {
          reply.Set(true, buffer.physical);
          reply.header.value2 = buffer.region->Size();
          reply.fd = buffer.region->Fd();
          reply.keep = buffer.region;
          attachment.held.push_back({Held::Dma, buffer.physical});
          attachment.dma[buffer.physical] = std::move(buffer);
          return true;
        }
      }
      if (buffer) board->FreeDmaBuffer(buffer.physical);
      reply.Error(ERROR_NOT_ENOUGH_MEMORY);
      return true;
    }
    case Op::FreeDma: {
      {
        std::lock_guard guard(attachment.lock);
        auto it = attachment.dma.find(h.a);
        if (it == attachment.dma.end()) {
          reply.Error(ERROR_INVALID_PARAMETER);
          return true;
        }
        attachment.dma.erase(it);
        std::erase_if(attachment.held, [&](const Held& held) { return held.kind == Held::Dma && held.id == h.a; });
      }
      reply.Set(board && board->FreeDmaBuffer(h.a));
      return true;
    }
    case Op::BindInterrupt:
    case Op::UnbindInterrupt: {
      if (h.a >= kInterruptLines) {
        reply.Error(ERROR_INVALID_PARAMETER);
        return true;
      }
      std::shared_ptr<Attachment> self;
      {
        std::lock_guard guard(m_attachmentsLock);
        auto it = m_attachments.find(attachment.token);
        if (it != m_attachments.end()) self = it->second;
      }
      if (!self) {
        reply.Error(ERROR_INVALID_HANDLE);
        return true;
      }
      std::lock_guard attachmentGuard(attachment.lock);
      if (attachment.ended) {
        reply.Error(ERROR_INVALID_HANDLE);
        return true;
      }
      std::lock_guard guard(m_linesLock);
      std::shared_ptr<Attachment> owner = m_lines[h.a].lock();
      if (request.op == Op::BindInterrupt) {
        if (owner) {
          reply.Error(ERROR_ALREADY_EXISTS);
          return true;
        }
        m_lines[h.a] = self;
        attachment.held.push_back({Held::Line, h.a});
      } else if (owner == self) {
        m_lines[h.a].reset();
        std::erase_if(attachment.held, [&](const Held& held) { return held.kind == Held::Line && held.id == h.a; });
      }
      reply.Set(true);
      return true;
    }
    case Op::IsPoweredOn:
      reply.Set(board && board->IsPoweredOn());
      return true;
    default:
      if (request.op >= Op::Activate && request.op <= Op::IoControlWithBuffers) {
        HandleDevice(attachment, request, reply);
        return true;
      }
      // Control requests belong on a control connection.
      reply.Error(ERROR_INVALID_FUNCTION);
      return true;
  }
}

void DeviceHost::Impl::HandleDevice(Attachment& attachment, const Request& request, Reply& reply) {
  const RequestHeader& h = request.header;
  platform::DeviceCallScope caller(attachment.token);
  SetLastError(ERROR_SUCCESS);
  auto file = [&](uint32_t id) -> HANDLE {
    std::lock_guard guard(attachment.lock);
    auto it = attachment.files.find(id);
    return it == attachment.files.end() ? nullptr : it->second;
  };
  auto finish = [&](bool result, uint32_t value = 0) {
    reply.Set(result, value);
    reply.header.error = GetLastError();
  };
  switch (request.op) {
    case Op::Activate: {
      std::u16string key;
      std::vector<RegistryEntry> entries;
      if (!ReadActivation(request, key, entries)) return reply.Error(ERROR_INVALID_PARAMETER);
      if (!IsDriverKey(key)) return reply.Error(ERROR_ACCESS_DENIED);
      std::vector<REGINI> regini;
      for (RegistryEntry& e : entries) {
        regini.push_back(REGINI{e.name.c_str(), e.data.empty() ? nullptr : e.data.data(),
                                static_cast<DWORD>(e.data.size()), e.type});
      }
      HANDLE device = h.c ? ActivateDevice(key.c_str(), h.d)
                          : ActivateDeviceEx(key.c_str(), regini.data(), static_cast<DWORD>(regini.size()), nullptr);
      return finish(device != INVALID_HANDLE_VALUE, device == INVALID_HANDLE_VALUE ? 0 : platform::HandleKey(device));
    }
    case Op::Deactivate:
      return finish(DeactivateDevice(platform::HandleFromKey(h.a)));
    case Op::OpenDevice: {
      std::u16string name = TextOf(request.payload, h.a);
      // Only devices: a program never opens the host's files through it.
      if (!platform::IsDeviceName(name.c_str())) return reply.Error(ERROR_FILE_NOT_FOUND);
      {
        std::lock_guard guard(attachment.lock);
        if (attachment.files.size() >= kMaxFilesPerProgram) return reply.Error(ERROR_TOO_MANY_OPEN_FILES);
      }
      HANDLE handle = CreateFile(name.c_str(), h.b, h.c, nullptr, OPEN_EXISTING, 0, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return finish(false);
      std::unique_lock guard(attachment.lock);
      if (attachment.ended) {
        // The program ended while its open was under way: nobody is left to close it. The
        // driver's close may take the bus, so not under the attachment's lock.
        guard.unlock();
        CloseHandle(handle);
        return reply.Error(ERROR_INVALID_HANDLE);
      }
      // Ids are the host's, never reused by another attachment, so that a program's id of a
      // previous boot or host names nothing here.
      uint32_t id = 0;
      while (id == 0 || attachment.files.count(id)) id = m_nextFile++;
      attachment.files[id] = handle;
      attachment.held.push_back({Held::File, id});
      return finish(true, id);
    }
    case Op::CloseDevice: {
      HANDLE handle = nullptr;
      {
        std::lock_guard guard(attachment.lock);
        auto it = attachment.files.find(h.a);
        if (it != attachment.files.end()) {
          handle = it->second;
          attachment.files.erase(it);
          std::erase_if(attachment.held, [&](const Held& held) { return held.kind == Held::File && held.id == h.a; });
        }
      }
      if (!handle) return reply.Error(ERROR_INVALID_HANDLE);
      return finish(CloseHandle(handle));
    }
    case Op::ReadDevice: {
      HANDLE handle = file(h.a);
      if (!handle) return reply.Error(ERROR_INVALID_HANDLE);
      reply.payload.resize(h.b);
      DWORD read = 0;
      BOOL ok = ReadFile(handle, reply.payload.data(), h.b, &read, nullptr);
      reply.payload.resize(ok ? std::min<DWORD>(read, h.b) : 0);
      return finish(ok, static_cast<uint32_t>(reply.payload.size()));
    }
    case Op::WriteDevice: {
      HANDLE handle = file(h.a);
      if (!handle) return reply.Error(ERROR_INVALID_HANDLE);
      DWORD written = 0;
      BOOL ok = WriteFile(handle, request.payload, request.size, &written, nullptr);
      return finish(ok, written);
    }
    case Op::SeekDevice: {
      HANDLE handle = file(h.a);
      if (!handle) return reply.Error(ERROR_INVALID_HANDLE);
      DWORD position = SetFilePointer(handle, static_cast<LONG>(h.b), nullptr, h.c);
      return finish(position != INVALID_SET_FILE_POINTER, position);
    }
    case Op::IoControl:
    case Op::IoControlWithBuffers:
    case Op::ServiceIoControl: {
      HANDLE handle = request.op == Op::ServiceIoControl ? platform::HandleFromKey(h.a) : file(h.a);
      if (!handle) return reply.Error(ERROR_INVALID_HANDLE);
      // Always in place: a key in a record reaches only the copies this request brought, never
      // a loan of the host's own.
      platform::CallerBufferCopies copies;
      if (request.op == Op::IoControlWithBuffers) {
        std::vector<CallerBufferBytes> buffers;
        size_t at = size_t{h.c} + h.d;
        if (!ReadCallerBuffers(request.payload + at, request.size - at, buffers)) {
          return reply.Error(ERROR_INVALID_PARAMETER);
        }
        for (const CallerBufferBytes& buffer : buffers) copies.Add(buffer.key, buffer.data, buffer.size);
      }
      std::vector<uint8_t> in(request.payload, request.payload + h.c);
      reply.payload.assign(request.payload + h.c, request.payload + h.c + h.d);
      DWORD returned = 0;
      BOOL ok = request.op == Op::ServiceIoControl
                    ? ServiceIoControl(handle, h.b, in.empty() ? nullptr : in.data(), h.c,
                                       reply.payload.empty() ? nullptr : reply.payload.data(), h.d, &returned, nullptr)
                    : DeviceIoControl(handle, h.b, in.empty() ? nullptr : in.data(), h.c,
                                      reply.payload.empty() ? nullptr : reply.payload.data(), h.d, &returned, nullptr);
      if (request.op == Op::IoControlWithBuffers) {
        // What the driver wrote into the record and the buffers goes back to the caller.
        reply.payload.insert(reply.payload.end(), in.begin(), in.end());
        for (const auto& entry : copies.Entries()) {
          reply.payload.insert(reply.payload.end(), entry.second.begin(), entry.second.end());
        }
      }
      return finish(ok, std::min<DWORD>(returned, h.d));
    }
    case Op::RegisterService: {
      std::u16string prefix = TextOf(request.payload, h.a);
      std::u16string module = TextOf(request.payload + h.a * sizeof(char16_t), h.c);
      if (DWORD refused = CheckServiceModule(module)) return reply.Error(refused);
      HANDLE service = RegisterService(prefix.c_str(), h.b, module.c_str(), h.d);
      if (service) {
        std::lock_guard guard(m_servicesLock);
        m_services.push_back(platform::HandleKey(service));
      }
      return finish(service != nullptr, service ? platform::HandleKey(service) : 0);
    }
    case Op::DeregisterService: {
      BOOL ok = DeregisterService(platform::HandleFromKey(h.a));
      if (ok) {
        std::lock_guard guard(m_servicesLock);
        std::erase(m_services, h.a);
      }
      return finish(ok);
    }
    case Op::GetServiceHandle: {
      std::u16string name = TextOf(request.payload, h.a);
      WCHAR module[MAX_PATH + 1] = {};
      DWORD bytes = sizeof module;
      HANDLE service = GetServiceHandle(name.c_str(), module, &bytes);
      if (service == INVALID_HANDLE_VALUE) return finish(false);
      size_t chars = wcsnlen(module, MAX_PATH);
      reply.payload.assign(reinterpret_cast<uint8_t*>(module), reinterpret_cast<uint8_t*>(module + chars));
      return finish(true, platform::HandleKey(service));
    }
    default:
      return reply.Error(ERROR_INVALID_FUNCTION);
  }
}

bool DeviceHost::Impl::SendToProgram(platform::DeviceCaller caller, const platform::DeviceCallerMessage& message) {
  std::shared_ptr<Attachment> attachment;
  {
    std::lock_guard guard(m_attachmentsLock);
    auto it = m_attachments.find(caller);
    if (it != m_attachments.end()) attachment = it->second;
  }
  if (!attachment) return false;
  CallerNotice notice{kCallerMark, message.kind, message.hwnd, message.message, message.wParam, message.lParam};
  std::lock_guard guard(attachment->lock);
  // Never blocks a driver: a program that does not read its notices loses them.
  return !attachment->ended &&
         ::send(attachment->fd, &notice, sizeof notice, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof notice);
}

void DeviceHost::Impl::ServeControl(int fd, pid_t pid) {
  ReplyHeader hello{};
  hello.result = 1;
  if (!SendAll(fd, &hello, sizeof hello)) return;
  ServeStream(fd, [&](const Request& request, Reply& reply) { return HandleControl(request, reply, fd, pid); });
}

bool DeviceHost::Impl::HandleControl(const Request& request, Reply& reply, int fd, pid_t pid) {
  const RequestHeader& h = request.header;
  auto text = [](const std::string& value) {
    std::u16string wide = platform::FromUtf8(value);
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(wide.data()),
                                reinterpret_cast<const uint8_t*>(wide.data() + wide.size()));
  };
  std::shared_ptr<LocalBoard> board = Board();
  switch (request.op) {
    case Op::SetControl: {
      std::string name = platform::ToUtf8(TextOf(request.payload, h.a));
      std::string value = platform::ToUtf8(TextOf(request.payload + h.a * sizeof(char16_t), h.b));
      std::string error = "the board is off";
      bool ok = board && board->Controls().Set(name, value, &error);
      reply.Set(ok);
      if (!ok) reply.payload = text(error);
      return true;
    }
    case Op::GetControl: {
      std::string name = platform::ToUtf8(TextOf(request.payload, h.a));
      std::optional<std::string> value = board ? board->Controls().Get(name) : std::nullopt;
      reply.Set(value.has_value());
      reply.payload = text(value ? *value : "no control named '" + name + "'");
      return true;
    }
    case Op::ListControls: {
      std::string list;
      if (board) {
        for (const auto& [name, description] : board->Controls().List()) list += name + "\t" + description + "\n";
      }
      reply.Set(true);
      reply.payload = text(list);
      return true;
    }
    case Op::Power: {
      auto command = PowerCommand(h.a);
      if (command == PowerCommand::Status) {
        reply.Set(true, board && board->IsPoweredOn() ? 1 : 0);
        return true;
      }
      // Answered once it is done (a restart when the board has booted again), before the host
      // lets go of its control connections.
      std::unique_lock guard(m_powerLock);
      uint64_t generation = m_powerGeneration;
      ++m_powerWaiters;
      guard.unlock();
      RequestPower(command == PowerCommand::Off ? Pending::Off : Pending::Restart, pid);
      guard.lock();
      m_powerDone.wait_for(guard, std::chrono::milliseconds(m_options.closeWaitMilliseconds + 4 * kCallTimeoutMs),
                           [&] { return m_powerGeneration != generation; });
      guard.unlock();
      board = Board();
      ReplyHeader answer{};
      answer.result = 1;
      answer.value = board && board->IsPoweredOn() ? 1 : 0;
      SendAll(fd, &answer, sizeof answer);
      guard.lock();
      --m_powerWaiters;
      guard.unlock();
      m_powerDone.notify_all();
      return false;
    }
    default:
      reply.Error(ERROR_INVALID_FUNCTION);
      return true;
  }
}

}  // namespace sim
