// One data socket of the server: a listening port on the root's simulated network that serves one
// PC client at a time. The thread waits for the shared start event (BOOTP registration done), then
// listens, accepts one client, holds it until a disconnect is requested, closes it and the
// listening socket, and starts again; connection attempts while a client is held are not
// accepted and are dropped when the listening socket closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "Application/Hostserver/CServerThread.h"
#include "Platform/Kernel/WinTypes.h"

namespace hostserver {

inline constexpr char16_t kDataThreadEventName[] = u"CSocketConnectionThread_m_hDataThread";

struct DataSocket {
  uint16_t port;  // the system's port, before the root's shift
  const char* threadName;
  int bufferSize;
};

inline constexpr DataSocket kAScanSocket{6711, "AScan connection Thread", 0xC00000};
inline constexpr DataSocket kCScanSocket{6710, "CScan connection Thread", 0xC00000};
inline constexpr DataSocket kPaCommandSocket{1000, "PACommand Thread", 1024};
inline constexpr DataSocket kPaDataSocket{1001, "m_PAData connection Thread", 1};
inline constexpr DataSocket kAScanVideoSocket{6712, "m_AScanVideoThread connection Thread", 0xC00000};
inline constexpr int kDataSocketPriority = 2;

class CSocketConnectionThread : public CServerThread {
 public:
  explicit CSocketConnectionThread(const DataSocket& socket);
  ~CSocketConnectionThread() override;

  const DataSocket& GetSocket() const { return m_socket; }
  bool IsConnected() const { return m_connected.load(); }
  // Asks the thread to let its client go; true when it did within 2000 ms.
  bool RequestDisconnect();

  // Sends all of `bytes` to the client; false when there is none or the connection failed.
  bool SendAll(std::span<const uint8_t> bytes);
  // Waits up to `milliseconds` for the client to send a byte or go; true when either happened.
  bool ClientSpokeOrWent(int milliseconds);

  // Stopping wakes every wait of the thread and lets its client go.
  void RequestStop() override;
  void Stop() override;

 protected:
  void Run() override;

 private:
  // Waits for `event` in short steps so that a stop is seen; false when stopped.
  bool WaitUnlessStopped(HANDLE event);
  void ServeOneClient(int listener);

  DataSocket m_socket;
  HANDLE m_start;
  HANDLE m_disconnectRequest;
  HANDLE m_disconnected;
  std::atomic<bool> m_connected{false};
  std::mutex m_clientLock;
  int m_client = -1;
};

// The five data sockets, in the order they are started and disconnected.
class CDataSockets {
 public:
  CDataSockets();
  CSocketConnectionThread& AScan() { return m_threads[0]; }
  CSocketConnectionThread& CScan() { return m_threads[1]; }
  CSocketConnectionThread& AScanVideo() { return m_threads[4]; }
  std::span<CSocketConnectionThread> All() { return m_threads; }
  // Starts every thread that is not running.
  void StartAll();
  // Lets the client of every running, connected socket go.
  void DisconnectAll();
  void StopAll();

 private:
  CSocketConnectionThread m_threads[5];
};

}  // namespace hostserver
