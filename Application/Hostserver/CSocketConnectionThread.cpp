/*
 * Each thread loops over one port: it creates and binds a listener, waits for the start event,
 * serves one client and closes both sockets. Other threads reach the client only through
 * `m_client`, which is guarded by `m_clientLock` and is -1 while there is none. Two events carry
 * the disconnect handshake, one for the request and one for its completion. Waits on events and
 * for a client are cut into 20 ms steps so that the stop flag is noticed.
 */
#include "Application/Hostserver/CSocketConnectionThread.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"

namespace hostserver {
namespace {

constexpr DWORD kStopCheckMilliseconds = 20;
constexpr DWORD kDisconnectWaitMilliseconds = 2000;
constexpr int kListenBacklog = 5;
constexpr int kAcceptWaitMilliseconds = 1000;

void Blocking(int fd) {
  int off = 0;
  ioctl(fd, FIONBIO, &off);
}

}  // namespace

// The start event is manual-reset, so once set it releases every thread and stays set for later
// rounds; the two disconnect events reset themselves after releasing one wait.
CSocketConnectionThread::CSocketConnectionThread(const DataSocket& socket)
    : m_socket(socket),
      m_start(CreateEvent(nullptr, TRUE, FALSE, kDataThreadEventName)),
      m_disconnectRequest(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_disconnected(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CSocketConnectionThread::~CSocketConnectionThread() {
  // The thread must have ended before the handles are closed and the members go, because `Run`
  // uses them.
  Stop();
  for (HANDLE handle : {m_start, m_disconnectRequest, m_disconnected})
    if (handle) CloseHandle(handle);
}

void CSocketConnectionThread::RequestStop() {
  CServerThread::RequestStop();
  std::lock_guard lock(m_clientLock);
  // The shutdown makes a poll on the client return. The descriptor stays open until the serving
  // thread closes it, and the lock prevents that from happening in between.
  if (m_client >= 0) shutdown(m_client, SHUT_RDWR);
}

void CSocketConnectionThread::Stop() {
  RequestStop();
  CServerThread::Stop();
}

bool CSocketConnectionThread::WaitUnlessStopped(HANDLE event) {
  while (!StopRequested())
    if (WaitForSingleObject(event, kStopCheckMilliseconds) == WAIT_OBJECT_0) return true;
  return false;
}

bool CSocketConnectionThread::RequestDisconnect() {
  // `Run` also signals completion after rounds nobody asked to end, so an old signal is cleared
  // before the request is made.
  ResetEvent(m_disconnected);
  SetEvent(m_disconnectRequest);
  return WaitForSingleObject(m_disconnected, kDisconnectWaitMilliseconds) == WAIT_OBJECT_0;
}

bool CSocketConnectionThread::SendAll(std::span<const uint8_t> bytes) {
  // Holding the lock for the whole buffer keeps the bytes of two callers from mixing and the
  // descriptor from being closed midway.
  std::lock_guard lock(m_clientLock);
  if (m_client < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the buffer, so the loop continues from `sent`. MSG_NOSIGNAL
    // turns a broken connection into an error return instead of a SIGPIPE.
    const ssize_t n = send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_DONTROUTE | MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool CSocketConnectionThread::ClientSpokeOrWent(int milliseconds) {
  int client;
  {
    std::lock_guard lock(m_clientLock);
    client = m_client;
  }
  if (client < 0) return true;
  pollfd wait{client, POLLIN, 0};
  // The poll runs without the lock, so senders are not held up. A poll error also counts as true;
  // only a timeout gives false.
  return poll(&wait, 1, milliseconds) != 0;
}

void CSocketConnectionThread::Run() {
  while (!StopRequested()) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
      SetEvent(m_disconnected);
      continue;
    }
    Blocking(listener);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(platform::ShiftedPort(m_socket.port).value_or(0));
    // A bind error is read and ignored: the listen that follows fails and the loop goes on.
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (WaitUnlessStopped(m_start)) ServeOneClient(listener);
    close(listener);
    SetEvent(m_disconnected);
  }
}

void CSocketConnectionThread::ServeOneClient(int listener) {
  while (!StopRequested()) {
    if (listen(listener, kListenBacklog) == 0) {
      pollfd wait{listener, POLLIN, 0};
      int ready = 0;
      // At most 1000 / 20 = 50 polls are made before the outer loop calls listen again; a poll
      // error ends the wait at once.
      for (int waited = 0; ready == 0 && waited < kAcceptWaitMilliseconds && !StopRequested();
           waited += static_cast<int>(kStopCheckMilliseconds))
        ready = poll(&wait, 1, static_cast<int>(kStopCheckMilliseconds));
      if (ready > 0) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          Blocking(client);
          setsockopt(client, SOL_SOCKET, SO_RCVBUF, &m_socket.bufferSize, sizeof m_socket.bufferSize);
          setsockopt(client, SOL_SOCKET, SO_SNDBUF, &m_socket.bufferSize, sizeof m_socket.bufferSize);
          {
            std::lock_guard lock(m_clientLock);
            m_client = client;
          }
          m_connected = true;
          WaitUnlessStopped(m_disconnectRequest);
          m_connected = false;
          // Closing and setting -1 under one lock means that no sender can pick up a closed
          // descriptor number.
          std::lock_guard lock(m_clientLock);
          close(m_client);
          m_client = -1;
          return;
        }
      }
    }
    usleep(10000);
  }
}

CDataSockets::CDataSockets()
    : m_threads{CSocketConnectionThread(kAScanSocket), CSocketConnectionThread(kCScanSocket),
                CSocketConnectionThread(kPaCommandSocket), CSocketConnectionThread(kPaDataSocket),
                CSocketConnectionThread(kAScanVideoSocket)} {}

void CDataSockets::StartAll() {
  for (CSocketConnectionThread& thread : m_threads)
    if (!thread.IsRunning()) thread.Start(thread.GetSocket().threadName, kDataSocketPriority);
}

void CDataSockets::DisconnectAll() {
  for (CSocketConnectionThread& thread : m_threads)
    if (thread.IsRunning() && thread.IsConnected()) thread.RequestDisconnect();
}

void CDataSockets::StopAll() {
  // All threads are told to stop first, so they wind down together and the joins below do not add
  // up their delays.
  for (CSocketConnectionThread& thread : m_threads) thread.RequestStop();
  for (CSocketConnectionThread& thread : m_threads) thread.Stop();
}

}  // namespace hostserver
