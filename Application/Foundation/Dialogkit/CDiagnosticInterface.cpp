#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"

#include "Platform/Devices/Services.h"
#include "Platform/Win32.h"

namespace {

// Shared by every program of the system: a connection or disconnection runs from the lookup of
// the service to its start, or from its stop to its deregistration, without another one between.
const LPCWSTR kConnectionMutex = u"DiagnosticServiceConnection";
const DWORD kConnectionWait = 10000;

const LPCWSTR kServicePrefix = u"DIA";
const LPCWSTR kServiceLibrary = u"\\Watchkeeper.dll";

bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

class ConnectionTurn {
 public:
  ConnectionTurn() : m_mutex(CreateMutex(nullptr, FALSE, kConnectionMutex)), m_held(false) {
    if (!m_mutex) return;
    DWORD wait = WaitForSingleObject(m_mutex, kConnectionWait);
    // An abandoned turn is ours: its holder died, the service's own state still tells the truth.
    m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~ConnectionTurn() {
    if (m_held) ReleaseMutex(m_mutex);
    if (m_mutex) CloseHandle(m_mutex);
  }
  ConnectionTurn(const ConnectionTurn&) = delete;
  ConnectionTurn& operator=(const ConnectionTurn&) = delete;
  bool Held() const { return m_held; }

 private:
  HANDLE m_mutex;
  bool m_held;
};

// The service library beside the running program: "\Storage Card\App\UT\Watchkeeper.dll".
CString ServiceLibrary() {
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return CString(kServiceLibrary);
  CString folder(path, static_cast<int>(length));
  int slash = folder.ReverseFind(u'\\');
  return (slash >= 0 ? folder.Left(slash) : CString()) + kServiceLibrary;
}

}  // namespace

CDiagnosticInterface::CDiagnosticInterface()
    : m_hServiceHandle(nullptr), m_hServiceFileHandle(nullptr), m_dwDeviceIndex(0) {}

CDiagnosticInterface::~CDiagnosticInterface() { Uninitialize(); }

bool CDiagnosticInterface::Initialize() {
  if (IsFileHANDLEValid()) return false;
  ConnectionTurn turn;
  if (!turn.Held()) return false;
  // A service that was stopped cannot start again; once it is deregistered, a fresh one can.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (Register() && UpdateServiceFileHandle() && StartService()) return true;
    CloseServiceFileHandle();
    if (!ReleaseService()) break;
  }
  return false;
}

void CDiagnosticInterface::Uninitialize() {
  if (!IsRegistered() && !IsFileHANDLEValid()) return;
  // This client's own connection ends even when the turn cannot be had.
  ConnectionTurn turn;
  StopService();
  CloseServiceFileHandle();
  ReleaseService();
}

long CDiagnosticInterface::InitializeHeartbeat(const CString& first, const CString& second,
                                               const CString& third, const unsigned char& id,
                                               const unsigned long& maximumDelay) {
  if (!IsInitialized()) return S_OK;
  return m_Heartbeat.Initialize(first, second, third, id, maximumDelay);
}

bool CDiagnosticInterface::IsHeartbeatInitialized() { return m_Heartbeat.IsInitialized(); }

long CDiagnosticInterface::UninitializeHeartbeat() { return m_Heartbeat.Uninitialize(); }

CHeartbeatInterface* CDiagnosticInterface::GetHeartbeatInterface() {
  return m_Heartbeat.IsInitialized() ? &m_Heartbeat : nullptr;
}

bool CDiagnosticInterface::Register() {
  if (IsRegistered()) return true;
  CString name;
  name.Format(u"%s%u:", kServicePrefix, static_cast<unsigned>(m_dwDeviceIndex));
  HANDLE found = GetServiceHandle(name, nullptr, nullptr);
  if (!IsValid(found)) {
    found = RegisterService(kServicePrefix, m_dwDeviceIndex, ServiceLibrary(), 0);
    // Registered by an older client that does not take turns, in the meantime.
    if (!found && GetLastError() == ERROR_DEVICE_IN_USE) found = GetServiceHandle(name, nullptr, nullptr);
  }
  m_hServiceHandle = IsValid(found) ? found : nullptr;
  return IsRegistered();
}

bool CDiagnosticInterface::IsRegistered() { return IsValid(m_hServiceHandle); }

void CDiagnosticInterface::Unregister() {
  if (IsRegistered()) DeregisterService(m_hServiceHandle);
  m_hServiceHandle = nullptr;
}

bool CDiagnosticInterface::ReleaseService() {
  if (!IsRegistered()) return false;
  DWORD state = SERVICE_STATE_UNKNOWN, returned = 0;
  bool heldByOthers = ServiceIoControl(m_hServiceHandle, IOCTL_SERVICE_STATUS, nullptr, 0, &state,
                                       sizeof state, &returned, nullptr) &&
                      returned == sizeof state && state == SERVICE_STATE_ON;
  if (heldByOthers) {
    m_hServiceHandle = nullptr;
    return false;
  }
  Unregister();
  return true;
}

bool CDiagnosticInterface::UpdateServiceFileHandle() {
  if (IsFileHANDLEValid() || !IsRegistered()) return false;
  CString name;
  name.Format(u"%s%u:", kServicePrefix, static_cast<unsigned>(m_dwDeviceIndex));
  HANDLE device = CreateFile(name, 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!IsValid(device)) return false;
  m_hServiceFileHandle = device;
  UpdateSubserviceInterfaces();
  return true;
}

bool CDiagnosticInterface::IsFileHANDLEValid() { return IsValid(m_hServiceFileHandle); }

void CDiagnosticInterface::CloseServiceFileHandle() {
  if (IsFileHANDLEValid()) CloseHandle(m_hServiceFileHandle);
  m_hServiceFileHandle = nullptr;
  UpdateSubserviceInterfaces();
}

bool CDiagnosticInterface::StartService() {
  return IsRegistered() && CallService(IOCTL_SERVICE_START, nullptr, 0, nullptr, 0, nullptr);
}

bool CDiagnosticInterface::IsServiceRunning() {
  DWORD state = SERVICE_STATE_UNKNOWN;
  return CallService(IOCTL_SERVICE_STATUS, nullptr, 0, &state, sizeof state, nullptr) &&
         state == SERVICE_STATE_ON;
}

bool CDiagnosticInterface::StopService() {
  return IsRegistered() && CallService(IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr);
}

bool CDiagnosticInterface::IsInitialized() {
  return IsRegistered() && IsFileHANDLEValid() && IsServiceRunning();
}

bool CDiagnosticInterface::CallService(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                       LPDWORD returned) {
  if (!IsFileHANDLEValid()) return false;
  DWORD got = 0;
  if (!DeviceIoControl(m_hServiceFileHandle, code, in, inSize, out, outSize, &got, nullptr)) return false;
  if (out && got != outSize) return false;
  if (returned) *returned = got;
  return true;
}

void CDiagnosticInterface::UpdateSubserviceInterfaces() { m_Heartbeat.InitializeServiceHANDLE(m_hServiceFileHandle); }
