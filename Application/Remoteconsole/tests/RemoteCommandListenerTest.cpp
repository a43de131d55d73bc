// The TCP channel with a bounded test client on loopback: commands cut at zero bytes however the
// stream splits or joins them, one reply each in order, remote and local mode over TCP, the end
// of the listener, one client at a time, and clients that misbehave.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <mutex>

#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Application/Remoteconsole/CRemoteCommandListener.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Winsock.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Window/WindowManager.h"

namespace {

using remoteconsole::CRemoteCommandInterpreter;
using remoteconsole::CRemoteCommandListener;
using remoteconsole_test::Row;
using remoteconsole_test::TestView;
using Clock = std::chrono::steady_clock;

// Real time: the test driver's clock is a manual one.
constexpr auto kPatience = std::chrono::seconds(10);

// Messages sent to this thread's windows are served while the client waits: the listener
// forwards commands to the test's view.
void ServeMessages() {
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
}

class Client {
 public:
  explicit Client(USHORT port) {
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return m_connected; }
  void Close() {
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
  void HalfClose() { shutdown(m_socket, SHUT_WR); }

  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  bool SendCommand(const std::string& command) { return Send(command + std::string(1, '\0')); }

  // The next reply, or "<closed>" / "<silent>" when the manager closed the connection or said
  // nothing within the patience.
  std::string Reply() {
    const auto giveUp = Clock::now() + kPatience;
    for (;;) {
      const size_t end = m_pending.find('\0');
      if (end != std::string::npos) {
        std::string reply = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return reply;
      }
      if (Clock::now() > giveUp) return "<silent>";
      ServeMessages();
      pollfd watched{m_socket, POLLIN, 0};
      if (poll(&watched, 1, 5) <= 0) continue;
      char chunk[65536];
      const ssize_t n = recv(m_socket, chunk, sizeof chunk, 0);
      if (n <= 0) return "<closed>";
      m_pending.append(chunk, static_cast<size_t>(n));
    }
  }
  std::string Ask(const std::string& command) { return SendCommand(command) ? Reply() : "<unsent>"; }

 private:
  SOCKET m_socket = INVALID_SOCKET;
  bool m_connected = false;
  std::string m_pending;
};

// A client the listener serves: one that comes while the one before is still being let go is
// turned away, as any second client is.
std::unique_ptr<Client> Served(USHORT port) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::make_unique<Client>(port);
    if (candidate->Ask("GetLastError") == "2147549183") return candidate;
  }
  return nullptr;
}

size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class RemoteCommandListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    interpreter = std::make_shared<CRemoteCommandInterpreter>();
    interpreter->SetViewWindow(view.Window());
    listener = std::make_unique<CRemoteCommandListener>(interpreter);
    remoteconsole::SListenerSettings settings;
    settings.port = 0;
    ASSERT_TRUE(listener->Start(settings));
    port = listener->GetPort();
    ASSERT_NE(port, 0);
  }
  void TearDown() override { listener.reset(); }

  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  TestView view;
  std::shared_ptr<CRemoteCommandInterpreter> interpreter;
  std::unique_ptr<CRemoteCommandListener> listener;
  USHORT port = 0;
};

// What the listener's thread tells the diagnostic service, in order.
class RecordingHeartbeat : public IThreadHeartbeat {
 public:
  explicit RecordingHeartbeat(unsigned long maximumDelay) : m_maximumDelay(maximumDelay) {}
  long RegisterThread(DWORD threadId, const CString& name, unsigned long& statusId) override {
    statusId = 7;
    Add("Register " + remoteconsole_test::Narrow(name));
    std::lock_guard<std::mutex> hold(m_lock);
    m_threadId = threadId;
    return 0;
  }
  long UnregisterThread(DWORD, const CString& name) override {
    Add("Unregister " + remoteconsole_test::Narrow(name));
    return 0;
  }
  long GetMaximumDelay(unsigned long& milliseconds) override {
    milliseconds = m_maximumDelay;
    return 0;
  }
  long SetThreadStatus(const unsigned long& statusId, const eThreadStatus& status) override {
    static const char* const kNames[] = {"Waiting", "Alive", "Busy", "Ready", "Dead"};
    Add(statusId == 7 ? kNames[status] : "unregistered status");
    return 0;
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
  }
  DWORD ThreadId() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_threadId;
  }

 private:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(call);
  }
  const unsigned long m_maximumDelay;
  std::mutex m_lock;
  std::vector<std::string> m_calls;
  DWORD m_threadId = 0;
};

std::string TcpArguments(const std::string& signature, const char* number = "1") {
  std::string text;
  for (size_t i = 0; i < signature.size(); ++i) {
    if (i) text += ",";
    text += signature[i] == 'N' ? number : signature[i] == 'S' ? "\"a\"" : "m";
  }
  return text;
}

TEST_F(RemoteCommandListenerTest, EveryRowsCheckOverTcpInLocalMode) {
  Client client(port);
  ASSERT_TRUE(client.Connected());
  for (const Row& row : remoteconsole_test::AllRows()) {
    SCOPED_TRACE(row.name);
    if (row.name == "Remote") continue;
    EXPECT_EQ(client.Ask(row.name + " " + TcpArguments(row.signature + "M")), "2154037253");
    if (row.signature.find('N') != std::string::npos) {
      EXPECT_EQ(client.Ask(row.name + " " + TcpArguments(row.signature, "nine")), "2154037250");
    }
    // Passes the check and is refused: the client has not asked for remote mode.
    EXPECT_EQ(client.Ask(row.name + " " + TcpArguments(row.signature)), "2147549183");
  }
  EXPECT_TRUE(view.received.empty());
}

TEST_F(RemoteCommandListenerTest, RemoteModeOverTcpOutlivesTheClient) {
  {
    Client client(port);
    EXPECT_EQ(client.Ask("GetGeneralGain"), "2147549183");
    EXPECT_EQ(client.Ask("REMOTE"), "view 2104");
    EXPECT_EQ(client.Ask("GetGeneralGain"), "view 2634");
    EXPECT_EQ(client.Ask("DefineMacro \"G\",\"20\""), "0");
  }
  std::unique_ptr<Client> served = Served(port);
  ASSERT_TRUE(served);
  Client& next = *served;
  EXPECT_EQ(next.Ask("SetGeneralGain G"), "view 2624");
  EXPECT_EQ(next.Ask("Local"), "view 2114");
  // The view gets the expanded line, then its refresh (after the client has the reply, before
  // the next command runs).
  const auto forwarded = std::find_if(view.received.begin(), view.received.end(),
                                      [](const auto& each) { return each.message == 2624; });
  ASSERT_GE(std::distance(forwarded, view.received.end()), 3);
  EXPECT_EQ(forwarded->line, "SetGeneralGain 20");
  EXPECT_EQ(forwarded[1].message, 3519u);
  EXPECT_EQ(forwarded[1].line, "false");
  EXPECT_EQ(forwarded[2].message, 2114u);
  EXPECT_EQ(next.Ask("GetGeneralGain"), "2147549183");
  // Automation is served in local mode too.
  EXPECT_EQ(remoteconsole_test::Narrow(interpreter->RunCommand(CString(u"GetGeneralGain"), true)),
            "view 2634");
}

TEST_F(RemoteCommandListenerTest, SplitAndJoinedCommandsAreCutAtTheirZeroBytes) {
  Client client(port);
  ASSERT_TRUE(client.Send("Rem"));
  ASSERT_TRUE(client.Send(std::string("ote\0GetGen", 10)));
  ASSERT_TRUE(client.Send(std::string("eralGain\0GetLastError\0GetVersion", 32)));
  EXPECT_EQ(client.Reply(), "view 2104");
  EXPECT_EQ(client.Reply(), "view 2634");
  EXPECT_EQ(client.Reply(), "2147549183");
  // The last command waits for its zero byte, or for the client to leave.
  client.HalfClose();
  EXPECT_EQ(client.Reply(), "view 2344");
  EXPECT_EQ(client.Reply(), "<closed>");
}

TEST_F(RemoteCommandListenerTest, EndListenThreadEndsTheListenerOnlyInRemoteMode) {
  {
    Client client(port);
    EXPECT_EQ(client.Ask("EndListenThread"), "2147549183");
  }
  std::unique_ptr<Client> served = Served(port);
  ASSERT_TRUE(served);
  Client& still = *served;
  EXPECT_EQ(still.Ask("Remote"), "view 2104");
  EXPECT_EQ(still.Ask("EndListenThread"), "-1, LISTEN_THREAD_MUST_BE_KILLED");
  EXPECT_EQ(still.Reply(), "<closed>");
  const auto giveUp = Clock::now() + kPatience;
  while (listener->IsListening() && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(listener->IsListening());
  Client later(port);
  EXPECT_FALSE(later.Connected() && later.Ask("GetLastError") != "<closed>");
}

TEST_F(RemoteCommandListenerTest, ASecondClientIsTurnedAwayWhileOneIsServed) {
  Client first(port);
  EXPECT_EQ(first.Ask("GetLastError"), "2147549183");
  Client second(port);
  EXPECT_EQ(second.Ask("GetLastError"), "<closed>");
  EXPECT_EQ(first.Ask("GetLastError"), "2147549183");
  first.Close();
  // Served once the first has gone (the listener may still be turning the first away).
  std::string reply;
  for (int attempt = 0; attempt < 100 && reply != "2147549183"; ++attempt) {
    Client third(port);
    reply = third.Ask("GetLastError");
  }
  EXPECT_EQ(reply, "2147549183");
}

TEST_F(RemoteCommandListenerTest, KeyboardModeAnswersEveryCommandWithAnEmptyText) {
  listener->SetKeyboardMode(true);
  Client client(port);
  EXPECT_EQ(client.Ask("Remote"), "");
  EXPECT_FALSE(interpreter->IsRemote());
  listener->SetKeyboardMode(false);
  EXPECT_EQ(client.Ask("Remote"), "view 2104");
}

TEST_F(RemoteCommandListenerTest, StopWakesAListenerThatWaitsForAnIdleClient) {
  Client idle(port);
  EXPECT_EQ(idle.Ask("GetLastError"), "2147549183");
  const auto before = Clock::now();
  listener->Stop();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
  EXPECT_FALSE(listener->IsListening());
  EXPECT_EQ(idle.Reply(), "<closed>");
  Client refused(port);
  EXPECT_FALSE(refused.Connected());
}

// Busy while it waits for a client, Ready while it serves one, Alive on a turn of the connection
// once the longest delay has passed (on a client's first turn always); the manual clock stands
// still, so a delay of 0 has passed at every turn and one of a minute never.
TEST_F(RemoteCommandListenerTest, TheThreadReportsItsHeartbeatAsListeningSocket) {
  for (const unsigned long delay : {60000ul, 0ul}) {
    SCOPED_TRACE(delay);
    RecordingHeartbeat heartbeat(delay);
    listener = std::make_unique<CRemoteCommandListener>(interpreter);
    listener->SetHeartbeat(&heartbeat);
    remoteconsole::SListenerSettings settings;
    settings.port = 0;
    ASSERT_TRUE(listener->Start(settings));
    {
      Client first(listener->GetPort());
      EXPECT_EQ(first.Ask("GetLastError"), "2147549183");
      EXPECT_EQ(first.Ask("GetLastError"), "2147549183");
    }
    std::unique_ptr<Client> second = Served(listener->GetPort());
    ASSERT_TRUE(second);
    listener->Stop();
    std::vector<std::string> calls = heartbeat.Calls();
    EXPECT_NE(heartbeat.ThreadId(), GetCurrentThreadId());
    const size_t alive = static_cast<size_t>(std::count(calls.begin(), calls.end(), "Alive"));
    if (delay == 0) {
      // Every turn: the two commands of the first client and its leaving, the second's command.
      EXPECT_GE(alive, 4u);
    } else {
      EXPECT_EQ(alive, 2u);
    }
    calls.erase(std::remove(calls.begin(), calls.end(), "Alive"), calls.end());
    // A client turned away in between is no connection of its own.
    const std::vector<std::string> expected = {"Register ListeningSocket", "Busy", "Ready", "Busy", "Ready",
                                               "Unregister ListeningSocket"};
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(RemoteCommandListenerTest, HostileClientsLeaveNothingBehind) {
  // One ordinary exchange first, so that what the first one sets up is not counted.
  {
    Client warm(port);
    EXPECT_EQ(warm.Ask("GetLastError"), "2147549183");
  }
  // The listener lets the warm client go after it left: count once that happened.
  size_t descriptors = OpenDescriptors();
  for (int stable = 0; stable < 100;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const size_t now = OpenDescriptors();
    stable = now == descriptors ? stable + 1 : 0;
    descriptors = now;
  }
  uint32_t noise = 12345;
  const auto random = [&noise] {
    noise = noise * 1103515245u + 12345u;
    return static_cast<char>(noise >> 16);
  };
  for (int i = 0; i < 1000; ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<Client> served = Served(port);
    ASSERT_TRUE(served);
    Client& client = *served;
    switch (i % 4) {
      case 0: {  // noise, zero bytes included: one reply for each command it holds
        std::string bytes(200, '\0');
        for (char& c : bytes) c = random();
        bytes.push_back('\0');
        client.Send(bytes);
        const size_t commands = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
        for (size_t r = 0; r < commands; ++r) {
          const std::string reply = client.Reply();
          ASSERT_NE(reply, "<silent>");
          ASSERT_NE(reply, "<closed>");
        }
        EXPECT_EQ(client.Ask("GetLastError"), "2147549183");
        break;
      }
      case 1:  // longer than a command may be: the connection goes
        client.Send(std::string(70000, 'A'));
        EXPECT_EQ(client.Reply(), "<closed>");
        break;
      case 2:  // half a command, then the client stops writing and waits
        client.Send("GetLast");
        client.HalfClose();
        EXPECT_EQ(client.Reply(), "2154037249");
        EXPECT_EQ(client.Reply(), "<closed>");
        break;
      default:  // gone at once
        break;
    }
  }
  // A flood of joined commands on one connection: every one answered, in order.
  {
    std::unique_ptr<Client> served = Served(port);
    ASSERT_TRUE(served);
    Client& flood = *served;
    std::string commands;
    for (int i = 0; i < 5000; ++i) commands += std::string(i % 2 ? "GetLastError" : "NoSuch") + '\0';
    ASSERT_TRUE(flood.Send(commands));
    for (int i = 0; i < 5000; ++i) {
      const std::string reply = flood.Reply();
      ASSERT_EQ(reply, i % 2 ? "2147549183" : "2154037249") << i;
    }
  }
  EXPECT_TRUE(listener->IsListening());
  EXPECT_TRUE(Served(port));
  // The listener closes a connection after its client; give it the moment that takes.
  const auto giveUp = Clock::now() + kPatience;
  while (OpenDescriptors() > descriptors && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_LE(OpenDescriptors(), descriptors);
}

}  // namespace
