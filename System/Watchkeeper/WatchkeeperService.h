// The diagnostic service "DIA0:": the service-control requests of every service, and the
// heartbeat requests through which client threads register, report and are supervised.
#pragma once

#include "System/Watchkeeper/ServiceBase.h"
#include "System/Watchkeeper/ServiceHeartbeat.h"

class CWatchkeeperService : public CServiceBase {
 public:
  CWatchkeeperService();
  ~CWatchkeeperService() override;

  // The last de-initialisation also stops the heartbeat: the services host unloads the library
  // next, and a validation thread must neither outlive the library nor be joined while the
  // loader unloads it.
  BOOL Deinit(DWORD instanceContext) override;
  BOOL IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                 PDWORD returned) override;

  bool BoardIoReady() const { return m_bBoardIoReady; }
  const CServiceHeartbeat& Heartbeat() const { return m_Heartbeat; }

 private:
  BOOL HeartbeatControl(DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize, PDWORD returned);

  CServiceHeartbeat m_Heartbeat;
  bool m_bBoardIoReady;
};
