#include "Application/Ultrasound/CWinAppUltrasound.h"

#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/Process.h"

CWinAppUltrasound::CWinAppUltrasound() = default;
CWinAppUltrasound::~CWinAppUltrasound() = default;

CString CWinAppUltrasound::GetInterfaceModeName() { return ultrasound::InterfaceModeName(m_applicationMode); }

bool CWinAppUltrasound::InitCOMComponent(CStringArray* list) {
  CStringArray own;
  CStringArray* libraries = list ? list : &own;
  libraries->Add(u"Sonoproxy.dll");
  libraries->Add(u"Instproxy.dll");
  return CVQDUTAppClass::InitCOMComponent(libraries);
}

eUltrasoundApplicationMode CWinAppUltrasound::GetApplicationFromCommandLine() const {
  return ultrasound::ModeFromCommandLine(GetCommandLineArgument(ultrasound::kModeArgument));
}

void CWinAppUltrasound::FindApplicationModeToStart() {
  if (m_applicationMode != eUltrasoundApplicationMode_None) return;
  const eUltrasoundApplicationMode named = GetApplicationFromCommandLine();
  uint32_t lastUsed = eUltrasoundApplicationMode_None;
  if (named == eUltrasoundApplicationMode_None) {
    lastUsed = GetProfileInt(ultrasound::kApplicationRegistrySection, ultrasound::kLastModeValue,
                             eUltrasoundApplicationMode_None);
  }
  m_applicationMode = ultrasound::ModeToStart(named, lastUsed);
}

void CWinAppUltrasound::ValidateApplicationModeSupport() {
  m_applicationMode = ultrasound::ValidateModeSupport(
      m_applicationMode, [this] { return IsPAModeSupported(); }, [this] { return IsUTModeSupported(); });
}

ePackageSchemeSet CWinAppUltrasound::ConvertApplicationModeToPackageSet(const eUltrasoundApplicationMode& mode) {
  return ultrasound::PackageSetOfMode(mode);
}

void CWinAppUltrasound::UpdateLastUsedApplicationMode() {
  WriteProfileInt(ultrasound::kApplicationRegistrySection, ultrasound::kLastModeValue, m_applicationMode);
}

void CWinAppUltrasound::StartAddonhost() {
  CString folder = CStorageInformationUltrasound(GetSystemRoot()).GetExtensionPath();
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
  const CString path = folder + kAddonhostRelativePath;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
    MessageBox(nullptr, u"Addonhost.exe can not be started", u"Error", MB_OK | MB_ICONERROR);
    return;
  }
  if (WaitForSingleObject(process.hProcess, kAddonhostWaitMs) == WAIT_TIMEOUT) {
    ShowMessage(u"Time out trop court(StartAddonhost)", eMT_OK);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void CWinAppUltrasound::ShutdownPlatform() {
  const CString path = FindExePath() + u"\\Poweroff.exe";
  CString line;
  line.Format(u"/P=%u", static_cast<unsigned>(GetCurrentProcessId()));
  PROCESS_INFORMATION process{};
  if (CreateProcess(path, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}
