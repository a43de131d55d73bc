// The server program's parts and their order: the platform record, the hardware start-up, the
// acquisition controller, the engine and the request handler, the data sockets and the BOOTP
// registration; once the instrument has its address, the port mapper and the RPC programs of the
// board family; at the end, everything stopped in turn.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "Application/Hostserver/CBootpRegistrationThread.h"
#include "Application/Hostserver/CLawWriter.h"
#include "Application/Hostserver/CPaEngine.h"
#include "Application/Hostserver/FamilyEngines.h"
#include "Application/Hostserver/CRpcRequestHandler.h"
#include "Application/Hostserver/CRpcServerThread.h"
#include "Application/Hostserver/CServerAcquisition.h"
#include "Application/Hostserver/CServerHardware.h"
#include "Application/Hostserver/CServerMessages.h"
#include "Application/Hostserver/CSocketConnectionThread.h"
#include "Application/Hostserver/RemoteManagerLink.h"
#include "Application/Hostserver/ServerDevices.h"
#include "Platform/Kernel/CString.h"

class CDiagnosticInterface;
class IThreadHeartbeat;

namespace hostserver {

enum EApplicationText : UINT {
  kTextSocketFailed = 4,
  kTextSocketSuccess = 5,
  kTextPortMapperFailed = 2507,
};

// Platform type 3 gives class 2, type 4 class 1, any other class 0.
int PlatformClassOf(int platformType);

class CServerApplication {
 public:
  // `root`: the system root the hardware's files are found under.
  explicit CServerApplication(const CString& root);
  ~CServerApplication();
  CServerApplication(const CServerApplication&) = delete;
  CServerApplication& operator=(const CServerApplication&) = delete;

  // The start-up up to the BOOTP registration; false when the program has to end. A hardware
  // start-up that fails leaves the server without acquisition, sockets and registration.
  bool Start();
  // The instrument has its address: the data sockets listen, the port mapper runs, and the RPC
  // programs of the board family are served (family 2 only the message program).
  void StartServing();
  // The window closed: the port mapper this program started ends, the clients go, and the
  // acquisition, the threads and the hardware are stopped.
  void Shutdown();
  // The window the remote-control manager forwards its commands to.
  void SetWindow(CWnd* window) { m_manager.SetWindow(window); }

  CServerMessages& Messages() { return m_messages; }
  CServerHardware& Hardware() { return *m_hardware; }
  CServerAcquisition* Acquisition() { return m_acquisition.get(); }
  CRpcRequestHandler& Handler() { return m_handler; }
  CDataSockets& Sockets() { return m_sockets; }
  // The engine of the board family; null when the hardware did not start or the family has none.
  CAcquisitionEngine* Engine() { return m_engine.get(); }
  // The remote-control manager; null when it could not be registered, made or started.
  IRemoteconsoleSvr* RemoteManager() const { return m_manager.Get(); }
  // The BOOTP thread's event; null when the hardware did not start.
  HANDLE GetRegisteredEvent() const { return m_bootp ? m_bootp->GetRegisteredEvent() : nullptr; }
  int GetPlatformType() const { return m_platformType; }
  // The internal temperature in tenths of a degree, as the window last read it; the version
  // record gives it.
  void SetTemperature(int tenths) { m_temperature = tenths; }
  bool StartedPortMapper() const { return m_portMapper != nullptr; }
  // The diagnostic service's heartbeat the acquisition and RPC threads report to: on platform
  // class 2 only, once the hardware started; else null.
  IThreadHeartbeat* Heartbeat() const { return m_heartbeat; }
  bool IsServing(uint32_t program) const;
  // "Version" and the release of the program file in the program folder, as the version record
  // gives it: "Version 1.0 D0"; "Version" alone when the file has no version.
  CString VersionText() const;

 private:
  void StartPortMapper();
  void StartHeartbeat();

  CServerMessages m_messages;
  std::unique_ptr<CServerHardware> m_hardware;
  CRemoteManagerLink m_manager;
  CRpcRequestHandler m_handler{m_messages};
  CString m_root;
  // Outlives the threads that report to its heartbeat.
  std::unique_ptr<CDiagnosticInterface> m_diagnostic;
  IThreadHeartbeat* m_heartbeat = nullptr;
  int m_platformType = 0;
  std::atomic<int> m_temperature{0};
  bool m_started = false;
  bool m_shutDown = false;
  HANDLE m_dataEvent = nullptr;
  HANDLE m_portMapper = nullptr;
  CBoardGeneralIo m_generalIo;
  CLinkServerDsp m_serverDsp;
  CHalAcquisitionBoard m_commonBuffer;
  CDataSockets m_sockets;
  std::unique_ptr<CLinkAcquisitionDsp> m_acquisitionDsp;
  std::unique_ptr<CPaEngine> m_engine;
  std::unique_ptr<CLawWriter> m_lawWriter;
  std::unique_ptr<CServerAcquisition> m_acquisition;
  std::unique_ptr<CBootpRegistrationThread> m_bootp;
  std::unique_ptr<CMRPCServerThread> m_messageServer;
  std::unique_ptr<CPARPCServerThread> m_paServer;
};

}  // namespace hostserver
