// The initialisation thread of the panel and the start-up steps it runs.
#include <cstring>

#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/BootpanelSettings.h"
#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Application/Bootpanel/Compatibility/CSystemCompatibilityCheck.h"
#include "Application/Foundation/Basekit/CLog.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CCmos.h"
#include "System/Boardservices/CNetwork.h"

namespace {

constexpr BYTE kCmosForcedChoice = 0x01;
constexpr size_t kPlatformModelOffset = 57;
constexpr DWORD kReasonInternalHeat = 2, kReasonBatteryHeat = 3, kReasonBatteriesEmpty = 4;
constexpr const char16_t* kShareName = u"Tessivor";
constexpr const char16_t* kLogFile = u"\\System\\System\\Tessivor Log.txt";
constexpr long kLogLargestSize = 61440;
constexpr const char16_t* kSystemCheckName = u"SYSTEM.CHK";

struct ShareError {
  DWORD code;
  const char16_t* line;
};
const ShareError kShareErrors[] = {
    {5, u"The network share access is denied."},
    {67, u"The network share name is incorrect."},
    {85, u"The network share is already assigned."},
    {86, u"The password to tha network share is invalid."},
    {170, u"The network share is busy."},
    {1200, u"The target network share is a bad device."},
    {1202, u"The network share (%s) is already mapped to %s."},
    {1203, u"The network share mapping can't be done, the network is not found or the path is invalid."},
    {1222, u"The network share mapping can't be done, the network is not found."},
    {1223, u"The network share mapping is canceled."},
};

bool Held(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

DWORD WINAPI CBootpanelDlg::InitialisationThread(LPVOID panel) {
  return static_cast<CBootpanelDlg*>(panel)->RunInitialisation();
}

DWORD CBootpanelDlg::RunInitialisation() {
  CCmos cmos;
  if (cmos.Read() == CCmos::eSuccess) m_CmosForce = (cmos.Params().optionFlags & kCmosForcedChoice) != 0;
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ReportEmergencyShutdown();
  MapPcShare();
  const bool shift = Held(VK_SHIFT), control = Held(VK_CONTROL);
  if (shift && control) m_ServiceMode = m_ForceChoice = true;
  else if (shift) m_ForceChoice = true;
  if (!m_ForceChoice) m_ForceChoice = m_CmosForce;

  bool usable = CheckSystemCompatibility();
  if (usable) {
    if (m_ForceChoice) CreateProcessWithRoot(u"explorer.exe", CString());
    WaitForSingleObject(m_CountdownDone, INFINITE);
    if (m_Stopping) return 1;
    DetectModules();
    usable = CheckPlatformCompatibility();
  }
  if (m_Stopping) return 1;
  if (!usable) {
    PostMessage(WM_SHUTDOWN_REQUEST, 0, 0);
    return kThreadUnusableSystem;
  }
  if (!m_ForceChoice) {
    bool completed = false;
    RunUpdateIfNewer(completed);
    if (completed) return kThreadUpdated;
  }
  if (m_Stopping) return 1;
  if (m_ModuleReadResult == 0) BuildApplicationList();
  PostMessage(WM_APPLICATION_CHOICE, 0, 0);
  return 0;
}

void CBootpanelDlg::ReportEmergencyShutdown() {
  CWindowsRegistry registry;
  const DWORD reason = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"EmergencyShutdown", DWORD{0});
  if (reason == 0) return;
  const CString setup = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"EmergencySetup", CString());
  const UINT id = reason == kReasonInternalHeat      ? IDS_EMERGENCY_INTERNAL_HEAT
                  : reason == kReasonBatteryHeat     ? IDS_EMERGENCY_BATTERY_HEAT
                  : reason == kReasonBatteriesEmpty  ? IDS_EMERGENCY_BATTERIES_EMPTY
                                                     : IDS_EMERGENCY_OTHER;
  if (setup.IsEmpty()) {
    Say(eMT_OK, id);
  } else {
    const CString what = Text(id);
    Say(eMT_OK, IDS_EMERGENCY_WITH_SETUP, what.GetString(), setup.GetString());
    registry.Write(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"EmergencySetup", CString());
  }
  registry.Write(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"EmergencyShutdown", DWORD{0});
}

void CBootpanelDlg::MapPcShare() {
  CWindowsRegistry registry;
  const CString pc = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kNetworkKey, u"RemotePCName", CString(u"RemoteName"));
  CNetwork network;
  if (network.IsMapped(kShareName)) return;
  // The credentials are settings of the root: read, never created, never written anywhere.
  CWindowsRegistry secrets;
  secrets.EnableEntryCreation(FALSE);
  DWORD result = 0;
  for (int pair = 0; pair < 2; ++pair) {
    const CString user = secrets.Read(HKEY_LOCAL_MACHINE, bootpanel::kNetworkKey, bootpanel::kShareUserValue[pair], CString());
    const CString password =
        secrets.Read(HKEY_LOCAL_MACHINE, bootpanel::kNetworkKey, bootpanel::kSharePasswordValue[pair], CString());
    result = network.MapNetworkShare(kShareName, pc, kShareName, user, password);
    if (result == 0) return;
  }
  for (const ShareError& error : kShareErrors) {
    if (error.code != result) continue;
    CLog log;
    log.SetLogFile(kLogFile, kLogLargestSize);
    if (result == 1202) {
      log.Log(error.line, pc.GetString(), kShareName);
    } else {
      log.Log(error.line);
    }
    return;
  }
}

bool CBootpanelDlg::CheckSystemCompatibility() {
  m_SystemCheckResult = m_SystemCheck.Open(m_SystemRoot + u"\\", kSystemCheckName, CCheckFile::eRead);
  if (m_SystemCheckResult == CCheckFile::kOk) return true;
  Say(eMT_OK, IDS_SYSTEM_CHECK_UNREAD, kSystemCheckName);
  return false;
}

void CBootpanelDlg::DetectModules() {
  if (m_ModuleCount != 0) return;
  int count = 0;
  if (moduleID_GetModuleQuantity(&count) != 0) {
    Say(eMT_OK, IDS_NO_MODULE);
    return;
  }
  if (count <= 0) return;
  m_Modules.assign(static_cast<size_t>(count) * sizeof(SModuleInformations), 0);
  for (int i = 0; i < count; ++i) {
    SModuleInformations record{};
    m_ModuleReadResult = moduleID_ReadModuleInfo2(i, &record);
    std::memcpy(m_Modules.data() + static_cast<size_t>(i) * sizeof record, &record, sizeof record);
    if (m_ModuleReadResult == 1) Say(eMT_OK, IDS_MODULE_NOT_IDENTIFIED);
    else if (m_ModuleReadResult == 2) Say(eMT_OK, IDS_NO_MODULE);
    else if (m_ModuleReadResult != 0) Say(eMT_OK, IDS_MODULE_READ_ERROR);
  }
  m_ModuleCount = count;
}

std::vector<DWORD> CBootpanelDlg::AcceptedPlatformModels() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  const CString text = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, bootpanel::kAcceptedModelsValue,
                                     bootpanel::kAcceptedModelsDefault);
  std::vector<DWORD> models;
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(u',', start);
    if (comma < 0) comma = text.GetLength();
    CString item = text.Mid(start, comma - start);
    item.Trim();
    bool digits = !item.IsEmpty() && item.GetLength() <= 3;
    for (int i = 0; digits && i < item.GetLength(); ++i) digits = item[i] >= u'0' && item[i] <= u'9';
    if (digits) models.push_back(static_cast<DWORD>(_wtoi(item)));
    start = comma + 1;
  }
  return models;
}

bool CBootpanelDlg::CheckPlatformCompatibility() {
  bool passed = false;
  try {
    CSystemCompatibilityCheck checker;
    const std::vector<DWORD> accepted = AcceptedPlatformModels();
    const DWORD model = m_Platform[kPlatformModelOffset];
    const bool modelAccepted = std::find(accepted.begin(), accepted.end(), model) != accepted.end();
    passed = checker.IsSystemCompatible(m_SystemCheck) && modelAccepted;
    if (!passed) Say(eMT_OK, IDS_SYSTEM_INCOMPATIBLE);
  } catch (const CCompatibilityCheckException& e) {
    switch (e.GetCode()) {
      case CCompatibilityCheckException::eCheckFileNotOpen:
      case CCompatibilityCheckException::eAnyModuleUnread: Say(eMT_OK, IDS_CHECK_FILE_ERROR, e.GetValue()); break;
      case CCompatibilityCheckException::ePlatformUnread: Say(eMT_OK, IDS_CHECK_PLATFORM_ERROR, e.GetValue()); break;
      case CCompatibilityCheckException::eModuleCountUnread:
      case CCompatibilityCheckException::eModuleUnread: Say(eMT_OK, IDS_CHECK_MODULE_ERROR, e.GetValue()); break;
      default: Say(eMT_OK, IDS_CHECK_UNKNOWN, e.GetValue(), static_cast<unsigned>(e.GetLastSystemError())); break;
    }
    passed = false;
  } catch (...) {
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY) {
      Say(eMT_OK, IDS_CHECK_NO_MEMORY);
    } else {
      Say(eMT_OK, IDS_CHECK_UNEXPECTED, static_cast<int>(error));
    }
    passed = false;
  }
  return passed;
}
