#include "System/Startup/Bootinit/CPlatformInitialiser.h"

#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Application/Foundation/Dialogkit/CTimedNotice.h"
#include "Application/Foundation/Dialogkit/MessageTypes.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CCmos.h"
#include "System/Startup/Bootinit/CTouchScreenSetup.h"

namespace {

using Init = CPlatformInitialiser;

const platform::StringTableEntry kStrings[] = {
    {Init::IDS_DEFAULT_CONFIGURATION,
     u"The platform is currently working with a default configuration value due to an error that occurred on previous "
     u"startup.\n\nWould you like to reinitialize these settings during the next startup?"},
    {Init::IDS_WARNING, u"Warning"},
    {Init::IDS_WEAK_CLOCK_BATTERY, u"The clock battery could be weak.\n\nVerify the Tessivor date and time."},
    {Init::IDS_NO_KEYBOARD,
     u"The Tessivor keyboard cannot be initialized.\n\nBattery information will not be displayed.\nUse an external "
     u"keyboard or mouse."},
    {Init::IDS_UNKNOWN_ERROR, u"Unknown error"},
    {Init::IDS_LAUNCHER_NOT_FOUND,
     u"Startup application not found on the storage card.\n\nA complete system storage card, created with the "
     u"installer, must be used."},
    {Init::IDS_NO_SOURCE,
     u"Unable to identify the system source.\n\nIt is not possible to launch the system if the source cannot be "
     u"identified."},
};
const platform::ModuleStringTable g_strings(kStrings);

constexpr const char16_t* kDevelopmentTool = u"\\Tools\\Devprep.exe";
constexpr const char16_t* kLauncher = u"Bootpanel.exe";
constexpr const char16_t* kMessageLibrary = u"Dialogkit.dll";

using ExternDialogkitFunction = long (*)(AFX_MODULE_STATE*, UINT, eMessageType);

CString Text(UINT id) {
  CString text;
  if (id != 0) text.LoadString(id);
  return text;
}

}  // namespace

CPlatformInitialiser::CPlatformInitialiser() = default;

CPlatformInitialiser::~CPlatformInitialiser() { ReleaseKeyboard(); }

void CPlatformInitialiser::Run() {
  FindSourceFolder();
  SetUpTouchScreen();
  const bool toolStarted = StartDevelopmentTool();
  if (!toolStarted) InitKeyboard();
  CheckPreviousStartup();
  CheckClockBattery();
  if (!toolStarted) {
    ReleaseKeyboard();
    StartLauncher();
  }
}

void CPlatformInitialiser::FindSourceFolder() {
  const CString path = ModulePath();
  const int slash = path.ReverseFind(u'\\');
  if (path.IsEmpty() || slash < 0) {
    m_SourceFolder.Empty();
    ShowMessage({IDS_NO_SOURCE, kBoxOk, 0, false});
    return;
  }
  m_SourceFolder = path.Left(slash + 1);
}

void CPlatformInitialiser::SetUpTouchScreen() {
  tPlatformIdInformation2 record{};
  ReadPlatformRecord(&record);
  if (record.platformType != kTouchPlatformModel) return;
  const BYTE controller = reinterpret_cast<const BYTE*>(&record)[kTouchControllerByte] & 0x07;
  if (controller == 7) return;
  ConfigureTouchScreen(controller == 1 ? CTouchScreenSetup::eTktController : CTouchScreenSetup::eTchController);
}

bool CPlatformInitialiser::StartDevelopmentTool() {
  // The volume is the source folder's first component: "\Storage Card" of "\Storage Card\System\".
  const int end = m_SourceFolder.Find(u'\\', 1);
  const CString volume = end < 0 ? CString() : m_SourceFolder.Left(end);
  return StartProgram(volume + kDevelopmentTool, CString());
}

void CPlatformInitialiser::InitKeyboard() {
  CString folder = m_SourceFolder;
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
  const CDriverInitialisationResult result = m_DriverInitialisation.InitKeyboardDriver(folder);
  // The driver manager's error tells what went wrong; a failure without one is no known case.
  const int error = result ? 0 : (result.GetManagerError() != 0 ? result.GetManagerError() : 6);
  if (error == 0) {
    m_KeyboardHandle = m_DriverInitialisation.GetKeyboardDriverIOControlHandle();
  } else if (error == 2 || error == 4) {
    ShowMessage({IDS_NO_KEYBOARD, kBoxOk, IDS_WARNING, true});
  } else if (error > 5) {
    ShowMessage({IDS_UNKNOWN_ERROR, kBoxOk, IDS_WARNING, true});
  }
}

void CPlatformInitialiser::ReleaseKeyboard() {
  if (!m_KeyboardHandle) return;
  m_DriverInitialisation.UnInitKeyboardDriver(false);
  m_KeyboardHandle = nullptr;
}

void CPlatformInitialiser::CheckPreviousStartup() {
  CCmos cmos;
  if (cmos.Read() != CCmos::eSuccess) return;
  DWORD& flags = cmos.Params().startupFlags;
  if (!(flags & kStartedOnce)) {
    flags |= kStartedOnce;
    cmos.Write();
  }
  if (!(flags & kSettingsConfirmed) &&
      ShowMessage({IDS_DEFAULT_CONFIGURATION, kBoxYesNo, IDS_WARNING, true}) == kAnswerYes) {
    flags = (flags | kSettingsConfirmed) & ~kStartedOnce;
    cmos.Write();
  }
}

void CPlatformInitialiser::CheckClockBattery() {
  CCmos cmos;
  if (cmos.Read() != CCmos::eSuccess) return;
  if (cmos.Params().optionFlags & kWeakClockBattery) ShowMessage({IDS_WEAK_CLOCK_BATTERY, kBoxOk, IDS_WARNING, true});
}

void CPlatformInitialiser::StartLauncher() {
  if (!StartProgram(m_SourceFolder + kLauncher, CString())) ShowMessage({IDS_LAUNCHER_NOT_FOUND, kBoxOk, 0, false});
}

int CPlatformInitialiser::ShowMessage(const SMessage& message) {
  if (!message.informative) {
    // An error box has no button and nobody to close it: it shows a while and start-up goes on.
    CTimedNotice::Show(Text(message.text));
    return 1;
  }
  if (!m_SourceFolder.IsEmpty()) {
    if (HMODULE library = LoadLibrary(m_SourceFolder + kMessageLibrary)) {
      auto show = reinterpret_cast<ExternDialogkitFunction>(GetProcAddress(library, u"ExternDialogkit"));
      int answer = 0;
      if (show && message.boxType == kBoxYesNo) {
        answer = show(AfxGetModuleState(), message.text, eMT_YES_NO) == 0 ? kAnswerYes : kAnswerNo;
      } else if (show && message.boxType == kBoxOk) {
        show(AfxGetModuleState(), message.text, eMT_OK);
        answer = 1;
      }
      FreeLibrary(library);
      return answer;
    }
  }
  return MessageBox(nullptr, Text(message.text), message.caption ? Text(message.caption).GetString() : nullptr,
                    message.boxType);
}

WORD CPlatformInitialiser::ReadPlatformRecord(tPlatformIdInformation2* record) { return ReadInfo(record); }

CString CPlatformInitialiser::ModulePath() {
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  return CString(path, static_cast<int>(length));
}

void CPlatformInitialiser::ConfigureTouchScreen(int controllerType) { CTouchScreenSetup(controllerType).Configure(); }
