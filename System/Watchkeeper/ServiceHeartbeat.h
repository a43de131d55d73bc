// The heartbeat part of the diagnostic service: the settings that the clients write one field at
// a time, the heartbeat itself and, while it is started, its registry.
#pragma once

#include "System/Watchkeeper/HeartBeat.h"

class CDebugService;

class CServiceHeartbeat {
 public:
  CServiceHeartbeat();
  ~CServiceHeartbeat();
  CServiceHeartbeat(const CServiceHeartbeat&) = delete;
  CServiceHeartbeat& operator=(const CServiceHeartbeat&) = delete;

  void SetDebuggingPointer(CDebugService* debug);
  SHeartbeatSettings& Settings() { return m_Settings; }
  // Stops a started heartbeat first; false when it does not start.
  bool Start();
  void Stop();
  bool IsStarted() const { return m_pRegistry != nullptr; }
  // The registry while started, else null (with an assertion, as every request that needs it).
  CThreadStatus* Registry(int line);
  const CHeartBeat& HeartBeat() const { return m_HeartBeat; }

 private:
  SHeartbeatSettings m_Settings;
  CHeartBeat m_HeartBeat;
  CThreadStatus* m_pRegistry;
  CDebugService* m_pDebuggingPointer;
};
