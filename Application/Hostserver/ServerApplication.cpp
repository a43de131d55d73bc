#include "Application/Hostserver/ServerApplication.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/VersionInfo.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CNetwork.h"

namespace hostserver {
namespace {

constexpr int kServerThreadPriority = 25;
constexpr int kNormalPriority = 251;
constexpr uint16_t kPortMapperPort = 111;
constexpr DWORD kPortMapperEndMilliseconds = 5000;
// Only this platform class has its threads supervised by the diagnostic service.
constexpr int kHeartbeatClass = 2;
constexpr unsigned char kHeartbeatId = 25;
constexpr unsigned long kHeartbeatDelayMilliseconds = 30000;

// A port mapper of this network answers on its port.
bool PortMapperAnswers() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kPortMapperPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool answers = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return answers;
}

// The product version of the program file: major, minor and the third number.
bool ReadProductVersion(const CString& path, SServerIdentity& identity) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(path.GetString(), &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfo(path.GetString(), handle, size, block.data()) ||
      !VerQueryValue(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length) || length < sizeof *fixed)
    return false;
  identity.major = static_cast<uint16_t>(fixed->dwProductVersionMS >> 16);
  identity.minor = static_cast<uint16_t>(fixed->dwProductVersionMS & 0xFFFF);
  identity.build = static_cast<uint16_t>(fixed->dwProductVersionLS >> 16);
  return true;
}

bool ApplyAddress(const std::string& address) {
  CNetwork network;
  return network.ChangeIPAddress(CString(address.c_str())) && network.ReloadTCPSettings();
}

}  // namespace

int PlatformClassOf(int platformType) {
  switch (platformType) {
    case 3: return 2;
    case 4: return 1;
    default: return 0;
  }
}

CServerApplication::CServerApplication(const CString& root)
    : m_hardware(std::make_unique<CServerHardware>(m_messages, root)), m_root(root) {}

CServerApplication::~CServerApplication() { Shutdown(); }

bool CServerApplication::Start() {
  if (m_started) return true;
  m_started = true;
  tPlatformIdInformation2 platform{};
  std::array<uint8_t, 6> address{};
  if (ReadInfo(&platform) == 0) {
    std::memcpy(address.data(), platform.macAddress, address.size());
    m_platformType = platform.platformType;
  }
  m_hardware->SetPlatformIdentity(address, PlatformClassOf(m_platformType));
  // The sockets of this system need no initialisation of their own.
  m_hardware->QueueTextId(kTextSocketSuccess, static_cast<int>(MessageKind::Information));
  const bool hardware = m_hardware->StartHardware() != 0;
  if (hardware) m_hardware->StartDsp();
  // Text commands reach the server whether or not its hardware started.
  m_manager.Create(m_hardware->GetProgramFolder(), *m_hardware);
  if (!hardware) return true;

  const int family = m_hardware->GetBoardFamily();
  const int platformClass = m_hardware->GetPlatformClass();
  switch (family) {
    case kFamilyPa: m_engine = std::make_unique<CPaEngine>(*m_hardware, m_generalIo, m_serverDsp, platformClass); break;
    case kFamilyPa32:
      m_engine = std::make_unique<CPa32Engine>(*m_hardware, m_generalIo, m_serverDsp, platformClass);
      break;
    case kFamilyUt: m_engine = std::make_unique<CUtEngine>(*m_hardware, m_generalIo, m_serverDsp, platformClass); break;
    default: break;
  }
  if (m_engine) {
    SServerIdentity identity;
    identity.address = address;
    ReadProductVersion(m_hardware->GetProgramFolder() + u"Hostserver.exe", identity);
    identity.temperature = [this] { return static_cast<uint16_t>(m_temperature.load()); };
    m_engine->SetIdentity(std::move(identity));
    m_acquisitionDsp = std::make_unique<CLinkAcquisitionDsp>(m_hardware->GetDriverHandle());
    m_acquisition = std::make_unique<CServerAcquisition>(*m_hardware, *m_acquisitionDsp, m_commonBuffer, m_sockets,
                                                         [this] { return m_engine->GetConfigurationCounter(); });
    m_engine->Initialize(m_acquisition.get());
  }
  if (platformClass == kHeartbeatClass) StartHeartbeat();
  if (m_acquisition) m_acquisition->SetHeartbeat(m_heartbeat);
  m_handler.SetHeartbeat(m_heartbeat);
  // The conventional family has no focal laws (its program serves no law procedures).
  if (family == kFamilyPa || family == kFamilyPa32) {
    m_lawWriter = std::make_unique<CLawWriter>(*m_hardware, &m_engine->Operations());
    m_lawWriter->Initialize();
  }
  m_dataEvent = CreateEvent(nullptr, TRUE, FALSE, kDataThreadEventName);
  m_sockets.StartAll();
  m_handler.Initialize(m_engine.get(), m_lawWriter.get());
  HardwareAddress hardwareAddress = address;
  if (address == HardwareAddress{}) hardwareAddress = kFallbackHardwareAddress;
  m_bootp = std::make_unique<CBootpRegistrationThread>(hardwareAddress, &m_messages, ApplyAddress);
  m_bootp->Start("Bootp Thread", kNormalPriority);
  return true;
}

CString CServerApplication::VersionText() const {
  SServerIdentity identity;
  if (!ReadProductVersion(m_hardware->GetProgramFolder() + u"Hostserver.exe", identity)) return u"Version";
  const std::array<uint8_t, 4> release = identity.ReleaseBytes();
  CString text;
  text.Format(u"Version %u.%u %c%u", release[0], release[1], static_cast<char16_t>(release[2]), release[3]);
  return text;
}

void CServerApplication::StartHeartbeat() {
  m_diagnostic = std::make_unique<CDiagnosticInterface>();
  if (!m_diagnostic->Initialize()) return;
  const unsigned char id = kHeartbeatId;
  const unsigned long delay = kHeartbeatDelayMilliseconds;
  m_diagnostic->InitializeHeartbeat(u"\\System\\System\\HeartBeatLog.txt", m_root, u"\\LMCTRL", id, delay);
  m_heartbeat = m_diagnostic->GetHeartbeatInterface();
}

void CServerApplication::StartPortMapper() {
  if (m_portMapper || PortMapperAnswers()) return;
  CString command = m_hardware->GetProgramFolder() + u"portmap.exe";
  PROCESS_INFORMATION process{};
  if (!CreateProcess(command.GetString(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
    CString format, text;
    format.LoadString(kTextPortMapperFailed);
    text.Format(format.GetString(), static_cast<int>(GetLastError()));
    m_hardware->QueueText(text, static_cast<int>(MessageKind::Error));
    return;
  }
  CloseHandle(process.hThread);
  m_portMapper = process.hProcess;
}

void CServerApplication::StartServing() {
  if (m_dataEvent) SetEvent(m_dataEvent);
  StartPortMapper();
  const int family = m_hardware->GetBoardFamily();
  if (family < 0) return;
  if (!m_messageServer) m_messageServer = std::make_unique<CMRPCServerThread>(m_handler, m_messages);
  if (m_messageServer->IsRunning()) m_messageServer->Stop();
  m_messageServer->Start("Server Thread", kServerThreadPriority);
  if (family == kFamilyUt) return;
  if (!m_paServer) m_paServer = std::make_unique<CPARPCServerThread>(m_handler, m_messages);
  if (m_paServer->IsRunning()) m_paServer->Stop();
  m_paServer->Start("Server Thread", kServerThreadPriority);
}

bool CServerApplication::IsServing(uint32_t program) const {
  const CRpcServerThread* server = program == kMessageProgram ? static_cast<const CRpcServerThread*>(m_messageServer.get())
                                                              : m_paServer.get();
  return server && server->IsRunning() && server->GetPort() != 0;
}

void CServerApplication::Shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  if (m_portMapper) {
    TerminateProcess(m_portMapper, 0);
    WaitForSingleObject(m_portMapper, kPortMapperEndMilliseconds);
    CloseHandle(m_portMapper);
    m_portMapper = nullptr;
  }
  m_sockets.DisconnectAll();
  if (m_messageServer) m_messageServer->Stop();
  if (m_paServer) m_paServer->Stop();
  if (m_bootp) m_bootp->Stop();
  if (m_acquisition) m_acquisition->Shutdown();
  m_sockets.StopAll();
  m_handler.Initialize(nullptr, nullptr);
  if (m_dataEvent) CloseHandle(m_dataEvent);
  m_dataEvent = nullptr;
}

}  // namespace hostserver
