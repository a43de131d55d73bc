// The TCP channel of the remote-control manager: one client at a time on the chosen address and
// port, each command of the stream (ended by a zero byte) run through the interpreter and
// answered in order. A second client while one is served is refused.
#pragma once

#include <memory>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Platform/Kernel/WinTypes.h"

class IThreadHeartbeat;

namespace remoteconsole {

// Where the listener listens, from the remote-control key: "LISTEN_ADDRESS" (an IPv4 address,
// 127.0.0.1 unless set) and "PORT" (4100 unless set; 0 lets the system choose).
struct SListenerSettings {
  CString address{u"127.0.0.1"};
  DWORD port = 4100;
};
SListenerSettings ReadListenerSettings();

struct SListenerState;

class CRemoteCommandListener {
 public:
  // The longest command the stream may carry before its zero byte.
  static constexpr size_t kMaxCommandBytes = 65535;
  static constexpr DWORD kStopMilliseconds = 10000;

  explicit CRemoteCommandListener(std::shared_ptr<CRemoteCommandInterpreter> interpreter);
  ~CRemoteCommandListener();
  CRemoteCommandListener(const CRemoteCommandListener&) = delete;
  CRemoteCommandListener& operator=(const CRemoteCommandListener&) = delete;

  // Opens the channel and starts the thread that serves it; false (nothing started) when the
  // sockets, the address, the binding or the thread fail, or when it was started before.
  bool Start(const SListenerSettings& settings);
  // Wakes the thread wherever it waits, joins it (serving messages sent to this thread meanwhile,
  // so that a command forwarded to a window of this thread cannot hold it) and closes the channel.
  void Stop();

  // The port bound (the one chosen when the settings asked for 0); 0 before Start.
  USHORT GetPort() const;
  // True until the thread ended (after EndListenThread in remote mode, or Stop).
  bool IsListening() const;
  // In keyboard mode every TCP command is answered with an empty text and not run.
  void SetKeyboardMode(bool on);
  // The heartbeat the thread reports to under "ListeningSocket", set before Start; without one
  // the thread takes the diagnostic service's when that runs a heartbeat.
  void SetHeartbeat(IThreadHeartbeat* heartbeat);

 private:
  std::shared_ptr<SListenerState> m_state;
  HANDLE m_thread = nullptr;
};

}  // namespace remoteconsole
