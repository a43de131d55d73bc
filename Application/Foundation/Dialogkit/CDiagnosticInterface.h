// The connection of a program to the diagnostic service "DIA0:": finds the service or registers
// it with the services host, opens its device, starts it, and owns the heartbeat interface that
// the program's threads report through.
//
// Every connected client holds one start of the service, which counts them across programs.
// Uninitialize gives back this client's start and device; the service is stopped and
// deregistered only by the last client, so that one program's disconnect never ends the
// supervision of the others. Connections and disconnections of all programs take turns.
#pragma once

#include "Application/Foundation/Dialogkit/CHeartbeatInterface.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CDiagnosticInterface {
 public:
  CDiagnosticInterface();
  // Disconnects what is still connected.
  virtual ~CDiagnosticInterface();
  CDiagnosticInterface(const CDiagnosticInterface&) = delete;
  CDiagnosticInterface& operator=(const CDiagnosticInterface&) = delete;

  // True once the service is registered, its device open and this client's start taken. False
  // on a client that is connected already (nothing changes) and when a step fails (nothing
  // stays held).
  bool Initialize();
  void Uninitialize();

  // Sets up and starts the heartbeat (one for the whole service, shared by its clients) with
  // the three texts, the id and the delay. S_OK also when the client is not connected or the
  // service has no heartbeat: then nothing is sent.
  long InitializeHeartbeat(const CString& first, const CString& second, const CString& third,
                           const unsigned char& id, const unsigned long& maximumDelay);
  bool IsHeartbeatInitialized();
  // Ends the heartbeat when it is started; HEARTBEAT_E_START when the service refuses.
  long UninitializeHeartbeat();
  // The heartbeat interface while the heartbeat is started, else null.
  CHeartbeatInterface* GetHeartbeatInterface();

 protected:
  bool Register();
  bool IsRegistered();
  void Unregister();
  bool UpdateServiceFileHandle();
  bool IsFileHANDLEValid();
  void CloseServiceFileHandle();
  bool StartService();
  bool IsServiceRunning();
  bool StopService();
  bool IsInitialized();
  // One I/O control on the device; a request with an output succeeds only when the service
  // filled all of it.
  bool CallService(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);
  void UpdateSubserviceInterfaces();

 private:
  // Deregisters the service unless another client still holds a start of it; true when it did.
  bool ReleaseService();

  HANDLE m_hServiceHandle;
  HANDLE m_hServiceFileHandle;
  CHeartbeatInterface m_Heartbeat;
  DWORD m_dwDeviceIndex;
};
