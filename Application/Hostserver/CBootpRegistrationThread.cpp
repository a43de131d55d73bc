/*
 * Runs the BOOTP client on a thread of its own until one pass succeeds, then sets the event and
 * ends. A pass first tries an echo if the client already knows a server, and falls back to a new
 * request in the same pass when the echo fails.
 */
#include "Application/Hostserver/CBootpRegistrationThread.h"

#include <chrono>
#include <thread>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/Sync.h"

namespace hostserver {
namespace {

constexpr DWORD kEchoTimeoutMilliseconds = 5000;
constexpr unsigned kAnswerWaitMilliseconds = 2000;

}  // namespace

CBootpRegistrationThread::CBootpRegistrationThread(HardwareAddress hardware, CServerMessages* messages,
                                                   std::function<bool(const std::string&)> applyAddress)
    : m_client(hardware, std::move(applyAddress)),
      m_messages(messages),
      m_registered(CreateEvent(nullptr, TRUE, FALSE, kBootpRegisteredEventName)) {}

CBootpRegistrationThread::~CBootpRegistrationThread() {
  // Run uses the event and the client, so the thread must have ended before the handle is closed.
  Join();
  if (m_registered) CloseHandle(m_registered);
}

void CBootpRegistrationThread::Run() {
  using namespace std::chrono_literals;
  while (!StopRequested()) {
    bool registered = false;
    const in_addr server = m_client.GetServerAddress();
    if (server.s_addr != 0 && platform::EchoOnSimulatedNetwork(server, kEchoTimeoutMilliseconds)) {
      registered = true;
    } else if (m_client.SendRequest(kAnswerWaitMilliseconds)) {
      if (m_messages) {
        const std::string address = m_client.GetAddressText();
        m_messages->QueueText(u"BootP registration success. IP address: " +
                                  std::u16string(address.begin(), address.end()),
                              static_cast<int>(MessageKind::Information));
      }
      registered = true;
    } else if (m_messages) {
      m_messages->QueueText(u"BootP registration failed", static_cast<int>(MessageKind::Error));
    }
    if (registered) {
      SetEvent(m_registered);
      return;
    }
    // The pause of 10 × 10 ms is cut up so that a stop request is noticed within about one slice.
    for (int i = 0; i < 10 && !StopRequested(); ++i) std::this_thread::sleep_for(10ms);
  }
}

}  // namespace hostserver
