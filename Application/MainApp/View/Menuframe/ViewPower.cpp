// The view's answers to the keyboard and power controller: the orderly shutdown, the emergency
// shutdown with its reason and the emergency copy of the setup left in the registry, the offer to
// save a modified setup, and the supervision of the internal temperature with its warnings, fans
// and indicator.
#include <algorithm>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\View";
constexpr const char16_t* kTessivorKey = u"SOFTWARE\\KestrixNDT\\Tessivor";

// Temperatures of the controller are tenths of a kelvin.
constexpr short kDefaultMaximumRaw = 3430;
double Celsius(long raw) { return (raw - 2730) * 0.1; }

// The texts of the string table.
constexpr UINT kShutdownTexts[] = {563, 560, 561, 562};  // another problem, types 2, 3, 4
constexpr UINT kModifiedSetupText = 564, kModifiedReadOnlySetupText = 565, kReadOnlyExistsText = 566,
               kOverwriteText = 567, kServiceNotFoundText = 568, kHighTemperatureText = 569,
               kVeryHighTemperatureText = 570;

bool IsFile(const CString& path) {
  const DWORD attributes = ::GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
bool IsReadOnlyFile(const CString& path) {
  const DWORD attributes = ::GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

long CVQDViewClass::Shutdown(WPARAM, LPARAM) {
  CFrontalKeyboard* keyboard = Keyboard();
  if (keyboard) keyboard->IgnoreShutdownRequest(true);
  SaveSetupBeforeClosingOrSwitching();
  const CString program = GetShutdownServiceName();
  CString arguments;
  arguments.Format(u"/P=%u", static_cast<unsigned>(::GetCurrentProcessId()));
  PROCESS_INFORMATION started{};
  if (::CreateProcess(program, arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &started)) {
    ::CloseHandle(started.hProcess);
    ::CloseHandle(started.hThread);
  } else {
    CString text;
    text.Format(GetString(kServiceNotFoundText), static_cast<LPCTSTR>(program));
    ShowOkMessage(text);
    DirectPoweroff();
  }
  if (keyboard) keyboard->RemoveClientNotification(m_hWnd);
  PostMessage(WM_CLOSE, 0, 0);
  return 0;
}

long CVQDViewClass::TessivorHeatFailure(WPARAM, LPARAM) {
  EmergencyShutdown(eEmergency_InternalTemperature);
  return 0;
}
long CVQDViewClass::BatteryHeatFailure(WPARAM, LPARAM) {
  EmergencyShutdown(eEmergency_BatteryTemperature);
  return 0;
}
long CVQDViewClass::OnBatteriesEmptyShutdown(WPARAM, LPARAM) {
  EmergencyShutdown(eEmergency_BatteriesEmpty);
  return 0;
}

CString CVQDViewClass::EmergencySetupPath() {
  if (!m_storageInformation) return CString();
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  CString path;
  path.Format(u"%s%s[%d-%d-%d][%d-%d-%d]%s",
              static_cast<LPCTSTR>(m_storageInformation->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice)),
              u"EmergencySave", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
              static_cast<LPCTSTR>(m_storageInformation->GetSetupFileExtension()));
  return path;
}

void CVQDViewClass::EmergencyShutdown(eEmergencyType type) {
  if (CAcquisition* acquisition = GetAcquisition()) {
    acquisition->Stop();
    SuspendTimerAndGDIUpdate();
  }
  const int reason = type >= eEmergency_InternalTemperature && type <= eEmergency_BatteriesEmpty ? type - 1 : 0;
  ShowShutdownBox(kShutdownTexts[reason]);

  CWindowsRegistry registry;
  if (!registry.Write(HKEY_LOCAL_MACHINE, kTessivorKey, u"EmergencyShutdown", static_cast<DWORD>(type)))
    ShowFatalError(kSource, __LINE__, nullptr);
  IHXTIFF50Ptr open = GetInspectionFile();
  LONG modified = 0;
  if (open && SUCCEEDED(open->IsModified(&modified)) && modified) {
    // The copy is closed by the save before the power goes.
    const CString path = EmergencySetupPath();
    if (!path.IsEmpty() && SaveSetupFile(path) &&
        !registry.Write(HKEY_LOCAL_MACHINE, kTessivorKey, u"EmergencySetup", path))
      ShowFatalError(kSource, __LINE__, nullptr);
  }
  // What the launcher reads at the next start is on the disk before the power goes.
  HKEY key = nullptr;
  if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, kTessivorKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ::RegFlushKey(key);
    ::RegCloseKey(key);
  }
  DirectPoweroff();
}

CString CVQDViewClass::GetShutdownServiceName() {
  CString folder = m_app ? m_app->FindExePath() : CString();
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder.Delete(folder.GetLength() - 1);
  return folder + u"\\Poweroff.exe";
}

void CVQDViewClass::DirectPoweroff() {
  CFrontalKeyboard* keyboard = Keyboard();
  if (!keyboard || !keyboard->ShutdownPlatform(0)) ShowFatalError(kSource, __LINE__, nullptr);
}

bool CVQDViewClass::SaveSetupFile(const CString& path) {
  try {
    return OnSaveHxtiff(path, false) != FALSE;
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    return false;
  }
}

CString CVQDViewClass::GetValidSetupName(bool& readOnly) {
  const CString path = m_instrument ? m_instrument->GetInspectionFilePathAndFilename() : CString();
  CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  if (name.IsEmpty() && m_storageInformation) name = m_storageInformation->GetSetupDefaultFilename();
  // What the name would replace is the file of that name where setups are saved; a read-only one
  // stays, and a name of the current minute is proposed instead.
  const CString folder =
      m_storageInformation ? m_storageInformation->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice) : CString();
  readOnly = !name.IsEmpty() && IsReadOnlyFile(folder + name);
  if (readOnly) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    name.Format(u"Setup_%04d-%02d-%02d_%02dh%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
    if (m_storageInformation) name += m_storageInformation->GetSetupFileExtension();
  }
  return name;
}

CString CVQDViewClass::WithSetupExtension(const CString& entered) const {
  if (!m_storageInformation) return entered;
  const CString extension = m_storageInformation->GetSetupFileExtension();
  if (entered.GetLength() >= extension.GetLength() && entered.Right(extension.GetLength()) == extension) return entered;
  const int dot = entered.ReverseFind(u'.');
  return (dot >= 0 ? entered.Left(dot) : entered) + extension;
}

void CVQDViewClass::SaveSetupBeforeClosingOrSwitching() {
  IHXTIFF50Ptr open = GetInspectionFile();
  if (!open) return;
  LONG modified = 0;
  platform::CheckResult(open->IsModified(&modified), open, __uuidof(IHXTIFF50));
  const bool fatal = IsFile(u"\\Temp\\FatalError.msg");
  if (modified && fatal) {
    // After a fatal error the document may be damaged: it is kept as a copy of its own and the
    // file it came from stays as it was.
    const CString path = EmergencySetupPath();
    if (!path.IsEmpty()) SaveSetupFile(path);
  } else if (modified && !IsLockedSetup()) {
    const CString folder =
        m_storageInformation ? m_storageInformation->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice)
                             : CString();
    bool readOnly = false;
    CString name = GetValidSetupName(readOnly);
    UINT question = readOnly ? kModifiedReadOnlySetupText : kModifiedSetupText;
    for (;;) {
      if (!AskSetupName(question, name)) break;
      name = WithSetupExtension(name);
      if (CFilenameUtil::IsValidFilename(name) != CFilenameUtil::eValid || name == WithSetupExtension(u"")) {
        DisplayFilenameUtilError(CFilenameUtil::IsValidFilename(name));
        question = kModifiedSetupText;
        continue;
      }
      const CString path = folder + name;
      if (IsFile(path)) {
        if (IsReadOnlyFile(path)) {
          question = kReadOnlyExistsText;
          continue;
        }
        if (!AskYesNo(kOverwriteText)) {
          question = kModifiedSetupText;
          continue;
        }
      }
      CAcquisitionPause pause(*this);
      SaveSetupFile(path);
      break;
    }
  }
  if (!fatal) {
    LONG data = 0;
    if (SUCCEEDED(open->IsADataFile(&data)) && !data && m_instrument)
      SetLastSetupName(m_instrument->GetInspectionFilePathAndFilename());
  }
  open->ResetModifiedFlag();
  // The acquisition writes into the file no more: it may be closed or replaced now.
  if (CAcquisition* acquisition = GetAcquisition()) acquisition->SetInspectionFile(nullptr);
}

bool CVQDViewClass::IsLockedSetup() {
  IHXTIFF50Ptr open = GetInspectionFile();
  if (!open) return false;
  LONG locked = 0;
  ITessivorPtr instrument = open->GetTessivorPointerValue();
  platform::CheckResult(instrument->GetIsSetupLock(&locked), instrument, __uuidof(ITessivor));
  return locked != 0;
}

bool CVQDViewClass::AskSetupName(UINT textId, CString& name) {
  // An operation started from afar opens no box: nothing is asked, nothing saved.
  if (m_remoteControl) return false;
  CMessagesWrapper wrapper(this);
  if (wrapper.InputDlg(AfxGetStaticModuleState(), textId, false, name, eMT_YES_NO) != 0) return false;
  name = wrapper.GetInputText();
  return true;
}

bool CVQDViewClass::AskYesNo(UINT textId) {
  if (m_remoteControl) return false;
  CMessagesWrapper wrapper(this);
  return wrapper.Dialogkit(AfxGetStaticModuleState(), textId, eMT_YES_NO) == 0;
}

void CVQDViewClass::ShowOkMessage(const CString& text) {
  if (m_remoteControl) {
    ::OutputDebugString(text + u"\n");
    return;
  }
  CMessagesWrapper wrapper(this);
  wrapper.Dialogkit(text, eMT_OK);
}

void CVQDViewClass::ShowShutdownBox(UINT textId) {
  // The box stays: the platform goes off under it.
  if (!m_shutdownBox) m_shutdownBox = std::make_unique<CMessagesWrapper>(this);
  m_shutdownBox->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, textId);
}

void CVQDViewClass::CheckForHighTemperature() {
  if (IsUpdateReadingsAndIndicatorsSuspended()) return;
  CFrontalKeyboard* keyboard = Keyboard();
  if (m_maximumTemperature < 0.0) {
    short raw = 0;
    if (!keyboard || !keyboard->GetMaximumTemperature(&raw) || raw == 0) raw = kDefaultMaximumRaw;
    m_maximumTemperature = Celsius(raw);
  }
  const double maximum = m_maximumTemperature;
  if (!keyboard || !keyboard->GetKeyboardHandle() || keyboard->GetKeyboardHandle() == INVALID_HANDLE_VALUE) return;

  long raw = 0;
  stTemperature internal{};
  if (keyboard->GetInternalTemperature(&internal))
    for (uint32_t value : internal.value) raw = std::max(raw, static_cast<long>(value));
  stTemperaturePiggy piggy{};
  if (keyboard->GetInternalPiggyTemperature(&piggy))
    for (int i = 0; i < 3; ++i) raw = std::max(raw, static_cast<long>(piggy.value[i]));
  const double t = Celsius(raw);
  const int whole = static_cast<int>(t);
  const bool changed = t != m_lastTemperature;

  const DWORD fans = GetFanQty();
  if (fans > 0 && changed && (t > maximum - 15.0 || t < maximum - 20.0)) {
    for (DWORD fan = 0; fan < fans; ++fan) SetFanState(static_cast<BYTE>(fan), t > maximum - 15.0 ? 1 : 0);
  }

  CIndicator& indicator = TemperatureIndicator();
  IndicatorRemoveAllStates(indicator);
  if (whole >= 0 && whole <= 99) {
    IndicatorChangeState(1, indicator, 10 + whole / 10);
    IndicatorChangeState(1, indicator, whole % 10);
    IndicatorChangeState(1, indicator, 20);
  }

  if (!changed) return;
  CString text;
  if (t > maximum - 2.0 && m_temperatureWarning < 2) {
    m_temperatureWarning = 2;
    text.Format(GetString(kVeryHighTemperatureText), t, maximum);
    ShowOkMessage(text);
  } else if (t > maximum - 4.0 && m_temperatureWarning < 1) {
    m_temperatureWarning = 1;
    text.Format(GetString(kHighTemperatureText), t, maximum);
    ShowOkMessage(text);
  } else if (t > maximum - 6.0 && t < maximum - 4.0 && m_temperatureWarning > 1) {
    m_temperatureWarning = 1;
  } else if (whole < maximum - 6.0) {
    m_temperatureWarning = 0;
  }
  m_lastTemperature = whole;
}

bool CVQDViewClass::IsBatterySupported() {
  CFrontalKeyboard* keyboard = Keyboard();
  stAvailablePowerSource sources{};
  return keyboard && keyboard->GetAvailablePowerSource(&sources) && (sources.batteryA != 0 || sources.batteryB != 0);
}

bool CVQDViewClass::IsPoweredByBattery() {
  CFrontalKeyboard* keyboard = Keyboard();
  stBatteryInfo2 info{};
  return keyboard && keyboard->GetBatteryState(false, &info) && (info.status & ((1u << 5) | (1u << 6))) != 0;
}
