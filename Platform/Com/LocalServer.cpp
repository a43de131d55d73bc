#include "Platform/Com/LocalServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Com/ClassKeys.h"
#include "Platform/Com/Marshalling.h"
#include "Platform/Com/ObjectChannel.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/LocalSocket.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Waitable.h"

namespace platform::com {

namespace {

constexpr int kListenBacklog = 64;
// How long a client gives a program that ends while it is asked to stop taking connections.
constexpr int kEndingServerAttempts = 50;
constexpr int kEndingServerPauseMs = 20;

std::string ClassFolder() {
  std::string state = PlatformStateDir();
  if (state.empty()) return {};
  std::string folder = state + "/com";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return folder;
}

// Holds an exclusive lock on a file beside the socket while it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int m_fd;
};

// One class offered: its listening socket and the thread that accepts on it, which owns the
// socket and closes it when it ends.
struct Offer {
  CLSID clsid;
  DWORD cookie;
  std::string path;
  int listener = -1;
  int stop = -1;  // an event that ends the accepting
  bool singleUse = false;
  bool removed = false;  // the socket's name is gone already
  std::thread thread;
};

struct Offers {
  std::mutex lock;
  std::vector<Offer*> offers;
};

Offers& TheOffers() {
  static auto* offers = new Offers;
  return *offers;
}

void Accept(Offer* offer) {
  for (;;) {
    pollfd waits[2] = {{offer->listener, POLLIN, 0}, {offer->stop, POLLIN, 0}};
    int ready = ::poll(waits, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (waits[1].revents & POLLIN)) break;
    if (!(waits[0].revents & POLLIN)) continue;
    int connection = ::accept4(offer->listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
      break;
    }
    OpenChannel(connection, ChannelSide::Server);
  }
  // Connections that came meanwhile are refused, not left waiting.
  ::close(offer->listener);
}

void Stop(Offer& offer) {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(offer.stop, &one, sizeof one);  // an eventfd takes it
}

// Where the LocalServer32 value names the program, and what follows it.
void SplitServerCommand(const std::u16string& value, std::u16string& program, std::u16string& arguments) {
  std::u16string_view text(value);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == u'"') {
    size_t end = text.find(u'"', 1);
    program.assign(text.substr(1, end == std::u16string_view::npos ? std::u16string_view::npos : end - 1));
    arguments.assign(end == std::u16string_view::npos ? u"" : text.substr(end + 1));
  } else {
    // A program path may hold spaces ("\Storage Card\App\UT\Ultrasound.exe"): it ends with ".exe".
    size_t end = std::u16string_view::npos;
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
      if (_wcsnicmp(text.data() + i, u".exe", 4) == 0 && (i + 4 == text.size() || text[i + 4] == u' ')) {
        end = i + 4;
        break;
      }
    }
    if (end == std::u16string_view::npos) end = text.find(u' ');
    program.assign(text.substr(0, end));
    arguments.assign(end == std::u16string_view::npos ? u"" : text.substr(end));
  }
  while (!arguments.empty() && arguments.front() == u' ') arguments.erase(arguments.begin());
}

// Starts the program and waits until it offers the class: the connection, or -1.
int StartServer(const std::string& path, const std::u16string& command, HRESULT& hr) {
  std::u16string program, arguments;
  SplitServerCommand(command, program, arguments);
  std::u16string line = arguments;
  PROCESS_INFORMATION started{};
  if (program.empty() ||
      !CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
    hr = CO_E_SERVER_EXEC_FAILURE;
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartTimeoutMs);
  int connection = -1;
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(20))) {
    connection = ConnectSocket(path);
    if (connection >= 0) break;
    // A server that ended without offering the class will not offer it.
    if (WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0 || std::chrono::steady_clock::now() >= deadline)
      break;
    std::this_thread::sleep_for(pause);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  if (connection < 0) hr = CO_E_SERVER_EXEC_FAILURE;
  return connection;
}

// Asks the program that offers the class, if one runs: false when none does (or it no longer
// serves the class), true with its answer in hr.
bool ActivateRunning(const std::string& path, REFCLSID clsid, REFIID iid, void** object, HRESULT& hr) {
  for (int attempt = 0; attempt < kEndingServerAttempts; ++attempt) {
    int connection = ConnectSocket(path);
    if (connection < 0) return false;
    hr = ActivateThrough(OpenChannel(connection, ChannelSide::Client), clsid, iid, object);
    if (hr == REGDB_E_CLASSNOTREG) return false;
    if (hr != RPC_E_SERVER_DIED) return true;
    // A program that is ending may still take connections for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndingServerPauseMs));
  }
  return false;
}

}  // namespace

std::string ClassSocketPath(REFCLSID clsid) {
  std::string folder = ClassFolder();
  if (folder.empty()) return {};
  return folder + "/" + ToUtf8(GuidText(clsid));
}

int ConnectSocket(const std::string& path) {
  sockaddr_un address;
  int folder;
  if (path.empty() || !LocalSocketAddress(path, address, folder)) return -1;
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  while (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINTR) continue;
    ::close(s);
    s = -1;
  }
  if (folder >= 0) ::close(folder);
  return s;
}

HRESULT OfferClassObject(REFCLSID clsid, DWORD cookie, bool singleUse) {
  const std::string path = ClassSocketPath(clsid);
  if (path.empty()) return SystemRoot().empty() ? S_OK : CO_E_OBJISREG;
  auto* offer = new Offer{clsid, cookie, path};
  offer->singleUse = singleUse;
  {
    // Two programs that start together: one of them offers the class.
    FileLock exclusive(path + ".lock");
    sockaddr_un address;
    int folder;
    if (!LocalSocketAddress(path, address, folder)) {
      delete offer;
      return CO_E_OBJISREG;
    }
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!bound && s >= 0 && errno == EADDRINUSE) {
      int running = ConnectSocket(path);
      if (running >= 0) {
        ::close(running);
      } else {
        // Left by a program that ended without taking its offer back.
        ::unlink(path.c_str());
        bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      }
    }
    if (folder >= 0) ::close(folder);
    if (!bound || ::listen(s, kListenBacklog) != 0) {
      if (s >= 0) ::close(s);
      delete offer;
      return CO_E_OBJISREG;
    }
    ::chmod(path.c_str(), 0600);
    offer->listener = s;
  }
  offer->stop = ::eventfd(0, EFD_CLOEXEC);
  offer->thread = std::thread(Accept, offer);
  Offers& offers = TheOffers();
  std::lock_guard<std::mutex> hold(offers.lock);
  offers.offers.push_back(offer);
  return S_OK;
}

void WithdrawClassObject(DWORD cookie) {
  Offer* offer = nullptr;
  {
    Offers& offers = TheOffers();
    std::lock_guard<std::mutex> hold(offers.lock);
    for (auto it = offers.offers.begin(); it != offers.offers.end(); ++it) {
      if ((*it)->cookie != cookie) continue;
      offer = *it;
      offers.offers.erase(it);
      break;
    }
  }
  if (!offer) return;
  {
    FileLock exclusive(offer->path + ".lock");
    Stop(*offer);
    offer->thread.join();
    if (!offer->removed) ::unlink(offer->path.c_str());
  }
  ::close(offer->stop);
  delete offer;
}

void ClassObjectServed(REFCLSID clsid) {
  Offers& offers = TheOffers();
  std::lock_guard<std::mutex> hold(offers.lock);
  for (Offer* offer : offers.offers) {
    if (!offer->singleUse || offer->removed || !IsEqualCLSID(offer->clsid, clsid)) continue;
    FileLock exclusive(offer->path + ".lock");
    ::unlink(offer->path.c_str());
    offer->removed = true;
    Stop(*offer);
  }
}

HRESULT CreateLocalServerInstance(REFCLSID clsid, REFIID iid, void** object) {
  const std::string path = ClassSocketPath(clsid);
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  HRESULT hr = S_OK;
  if (ActivateRunning(path, clsid, iid, object, hr)) return hr;
  std::u16string command;
  LONG error = ReadClassesText(ClassKeyPath(clsid) + u"\\LocalServer32", u"", MAX_PATH - 1, command);
  if (error == ERROR_INVALID_DATA || error == ERROR_MORE_DATA) return REGDB_E_READREGDB;
  if (error != ERROR_SUCCESS || command.empty()) return REGDB_E_CLASSNOTREG;
  // One client starts the program; the others that came meanwhile find it running.
  FileLock starting(path + ".start");
  if (ActivateRunning(path, clsid, iid, object, hr)) return hr;
  int connection = StartServer(path, command, hr);
  if (connection < 0) return hr;
  hr = ActivateThrough(OpenChannel(connection, ChannelSide::Client), clsid, iid, object);
  return hr == REGDB_E_CLASSNOTREG || hr == RPC_E_SERVER_DIED ? CO_E_SERVER_EXEC_FAILURE : hr;
}

}  // namespace platform::com
