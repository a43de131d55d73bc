#include "Application/Remoteconsole/CRemoteCommandListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/Winsock.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"

namespace remoteconsole {

struct SListenerState {
  explicit SListenerState(std::shared_ptr<CRemoteCommandInterpreter> i) : interpreter(std::move(i)) {}

  std::shared_ptr<CRemoteCommandInterpreter> interpreter;
  std::atomic<bool> stop{false};
  std::atomic<bool> listening{false};
  std::atomic<bool> keyboardMode{false};
  // Given by the caller, else the diagnostic service's when it runs one.
  IThreadHeartbeat* heartbeat = nullptr;
  HANDLE killEvent = nullptr;
  SOCKET listener = INVALID_SOCKET;
  USHORT port = 0;
  // The client being served, for Stop to wake; and who closes the channel when a Stop gave up
  // waiting for the thread.
  std::mutex lock;
  SOCKET client = INVALID_SOCKET;
  bool exited = false;
  bool abandoned = false;

  void Close() {
    if (listener != INVALID_SOCKET) closesocket(listener);
    listener = INVALID_SOCKET;
    if (killEvent) CloseHandle(killEvent);
    killEvent = nullptr;
    WSACleanup();
  }
};

namespace {

// Any process may end the listeners of the root by this event.
constexpr char16_t kKillEventName[] = u"REMOTEMGRSVR_KILL_EVENT";

bool Killed(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// The wire carries 8-bit text.
CString FromWire(const std::string& bytes) {
  CString text;
  text.Preallocate(static_cast<int>(bytes.size()));
  for (unsigned char c : bytes) text += static_cast<char16_t>(c);
  return text;
}

std::string ToWire(const CString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.GetLength()) + 1);
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    bytes.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  }
  bytes.push_back('\0');
  return bytes;
}

// The whole reply with its zero byte; a client gone half-way is no fault of the listener.
void SendReply(SOCKET client, const CString& reply) {
  const std::string bytes = ToWire(reply);
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    sent += static_cast<size_t>(n);
  }
}

// Runs one command of the stream; true when the listener must end.
bool RunOne(SListenerState& state, SOCKET client, const std::string& command) {
  if (state.keyboardMode.load()) {
    SendReply(client, CString());
    return false;
  }
  const CString reply = state.interpreter->RunCommand(FromWire(command), false, true);
  SendReply(client, reply);
  // The view's controls follow the command before the next one runs.
  state.interpreter->RefreshView();
  return reply == kEndListenReply;
}

// Serves one client until it leaves; true when the listener must end.
bool Serve(SListenerState& state, SOCKET client, CThreadHeartbeatReport& report) {
  std::string pending;
  char chunk[16384];
  report.Restart();
  for (;;) {
    report.Turn();
    pollfd watched[2] = {{client, POLLIN, 0}, {state.listener, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (state.stop.load() || Killed(state.killEvent)) return true;
    const bool clientReady = watched[0].revents & (POLLIN | POLLHUP | POLLERR);
    // One client at a time: whoever else knocks while this one stays is turned away at once. What
    // the client sent (its leaving included) goes first, so that a client that reconnects right
    // after closing is not taken for a second one.
    if (!clientReady && (watched[1].revents & POLLIN)) {
      const SOCKET other = accept(state.listener, nullptr, nullptr);
      if (other != INVALID_SOCKET) {
        closesocket(other);
      } else if (errno == EMFILE || errno == ENFILE) {
        Sleep(10);
      }
    }
    if (!clientReady) continue;
    const ssize_t received = recv(client, chunk, sizeof chunk, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) {
      // A command the client ended by leaving is still a command.
      if (received == 0 && !pending.empty()) return RunOne(state, client, pending);
      return false;
    }
    pending.append(chunk, static_cast<size_t>(received));
    size_t end;
    while ((end = pending.find('\0')) != std::string::npos) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (RunOne(state, client, command)) return true;
      if (state.stop.load()) return true;
    }
    // A command longer than the wire allows is no command: the connection goes.
    if (pending.size() >= CRemoteCommandListener::kMaxCommandBytes) return false;
  }
}

DWORD WINAPI ListeningSocketThread(LPVOID parameter) {
  // The thread keeps what it works on alive on its own, so that a bounded Stop never leaves it
  // on freed memory.
  auto* handed = static_cast<std::shared_ptr<SListenerState>*>(parameter);
  std::shared_ptr<SListenerState> state(std::move(*handed));
  delete handed;
  CDiagnosticInterface diagnostic;
  IThreadHeartbeat* heartbeat = state->heartbeat;
  if (!heartbeat && diagnostic.Initialize()) heartbeat = diagnostic.GetHeartbeatInterface();
  CThreadHeartbeatReport report(heartbeat, u"ListeningSocket");
  while (!state->stop.load() && !Killed(state->killEvent)) {
    // Waiting for a client is no hang.
    report.Status(IThreadHeartbeat::eBusy);
    const SOCKET client = accept(state->listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) {
      if (state->stop.load()) break;
      // Out of descriptors or a client gone before it was taken: try again shortly.
      if (errno != EINTR && errno != ECONNABORTED) Sleep(10);
      continue;
    }
    {
      std::lock_guard<std::mutex> hold(state->lock);
      state->client = client;
    }
    // Each reply goes out as it is ready: with the small replies of a client that sends several
    // commands at once, waiting to fill a segment stalls until the client's delayed ACK.
    const int noDelay = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    report.Status(IThreadHeartbeat::eReady);
    const bool end = state->stop.load() || Serve(*state, client, report);
    {
      std::lock_guard<std::mutex> hold(state->lock);
      state->client = INVALID_SOCKET;
    }
    closesocket(client);
    if (end) break;
  }
  state->listening.store(false);
  // Later clients are refused.
  shutdown(state->listener, SHUT_RDWR);
  std::lock_guard<std::mutex> hold(state->lock);
  state->exited = true;
  if (state->abandoned) state->Close();
  return 0;
}

}  // namespace

SListenerSettings ReadListenerSettings() {
  SListenerSettings settings;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return settings;
  DWORD type = 0;
  DWORD port = 0;
  DWORD size = sizeof(port);
  if (RegQueryValueEx(key, u"PORT", nullptr, &type, reinterpret_cast<LPBYTE>(&port), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD) {
    settings.port = port;
  }
  char16_t address[64] = {};
  size = sizeof(address) - sizeof(char16_t);
  if (RegQueryValueEx(key, u"LISTEN_ADDRESS", nullptr, &type, reinterpret_cast<LPBYTE>(address), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    settings.address = address;
  }
  RegCloseKey(key);
  return settings;
}

CRemoteCommandListener::CRemoteCommandListener(std::shared_ptr<CRemoteCommandInterpreter> interpreter)
    : m_state(std::make_shared<SListenerState>(std::move(interpreter))) {}

CRemoteCommandListener::~CRemoteCommandListener() { Stop(); }

bool CRemoteCommandListener::Start(const SListenerSettings& settings) {
  if (m_thread || m_state->listener != INVALID_SOCKET) return false;
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  if (data.wVersion != MAKEWORD(1, 1)) {
    WSACleanup();
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  std::string text;
  for (int i = 0; i < settings.address.GetLength(); ++i)
    text.push_back(static_cast<char>(settings.address[i]));
  if (settings.port > 0xFFFF || inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1) {
    WSACleanup();
    return false;
  }
  address.sin_port = htons(static_cast<USHORT>(settings.port));
  const SOCKET listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  if (listener == INVALID_SOCKET ||
      setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0) {
    if (listener != INVALID_SOCKET) closesocket(listener);
    WSACleanup();
    return false;
  }
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_state->port = ntohs(address.sin_port);
  m_state->listener = listener;
  m_state->killEvent = CreateEvent(nullptr, TRUE, FALSE, kKillEventName);
  if (m_state->killEvent) ResetEvent(m_state->killEvent);
  m_state->listening.store(true);
  auto* parameter = new std::shared_ptr<SListenerState>(m_state);
  m_thread = CreateThread(nullptr, 0, &ListeningSocketThread, parameter, 0, nullptr);
  if (!m_thread) {
    delete parameter;
    m_state->listening.store(false);
    m_state->exited = true;
    Stop();
    return false;
  }
  return true;
}

void CRemoteCommandListener::Stop() {
  if (m_state->listener == INVALID_SOCKET || m_state->stop.exchange(true)) return;
  if (m_state->killEvent) SetEvent(m_state->killEvent);
  // Wakes the thread in accept, poll or recv.
  shutdown(m_state->listener, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> hold(m_state->lock);
    if (m_state->client != INVALID_SOCKET) shutdown(m_state->client, SHUT_RDWR);
  }
  if (m_thread) {
    const DWORD giveUp = GetTickCount() + kStopMilliseconds;
    for (;;) {
      const DWORD now = GetTickCount();
      const DWORD left = static_cast<int32_t>(giveUp - now) > 0 ? giveUp - now : 0;
      const DWORD woken = MsgWaitForMultipleObjects(1, &m_thread, FALSE, left, QS_SENDMESSAGE);
      if (woken != WAIT_OBJECT_0 + 1) break;
      MSG message;
      PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
  std::lock_guard<std::mutex> hold(m_state->lock);
  // A thread still in a forwarded command closes the channel itself when it comes back.
  if (m_state->exited) {
    m_state->Close();
  } else {
    m_state->abandoned = true;
  }
}

USHORT CRemoteCommandListener::GetPort() const { return m_state->port; }

bool CRemoteCommandListener::IsListening() const { return m_state->listening.load(); }

void CRemoteCommandListener::SetKeyboardMode(bool on) { m_state->keyboardMode.store(on); }

void CRemoteCommandListener::SetHeartbeat(IThreadHeartbeat* heartbeat) {
  if (!m_thread) m_state->heartbeat = heartbeat;
}

}  // namespace remoteconsole
