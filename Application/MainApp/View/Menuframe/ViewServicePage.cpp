// The Preferences menu's Service and Options pages and the setup code of its first page: the
// system information page shown in the page viewer, the desktop shell and the file manager behind
// the setup code, the import and export of user files, whether the launcher starts the
// application by itself at the next power-on, and the Options: how the pointer's buttons act, the
// enlarged value beside the control being edited and the screen shared with a screen-sharing
// server.
#include "Application/Filedesk/CSetupCode.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Report/ReportEntryPoints.h"
#include "Platform/Mfc.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace {

constexpr WCHAR kSource[] = u"ViewServicePage";
constexpr unsigned int kSystemInfoText = 545, kDesktopText = 546, kFileManagerText = 547, kImportExportText = 548,
                       kBootOptionText = 549, kMouseModeText = 551, kEasyViewText = 556, kRemoteDesktopText = 557;
constexpr UINT kCurrentCodePrompt = 552, kNewCodePrompt = 553, kNewCodeAgainPrompt = 554, kCodesDifferText = 555;
constexpr int kSystemInfoPosition = 0, kDesktopPosition = 1, kFileManagerPosition = 2, kImportExportPosition = 3,
              kBootOptionPosition = 4, kMouseModePosition = 0, kEasyViewPosition = 1, kRemoteDesktopPosition = 2;
// What the launcher reads at power-on: "Mode" 0 starts the application it started last by
// itself, any other value shows its panel.
constexpr const char16_t* kStartupKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup";
constexpr const char16_t* kStartupMode = u"Mode";
constexpr DWORD kAutomaticStart = 0, kPanelStart = 1;
constexpr unsigned char kBootOptionOff = 0, kBootOptionOn = 1;
constexpr const char16_t* kShell = u"\\Windows\\Explorer.exe";

bool IsAutomaticStart() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, kStartupKey, kStartupMode, kPanelStart) == kAutomaticStart;
}

}  // namespace

// ---- Service page -----------------------------------------------------------------------------------------

void CVQDViewClass::UpdateMenu3SubMenu3(const bool& describe, unsigned char mask) {
  if (describe) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    m_params[kSystemInfoPosition]->SetControl(GetString(kSystemInfoText), VQD_NO_HELP_ID);
    m_params[kDesktopPosition]->SetControl(GetString(kDesktopText), VQD_NO_HELP_ID);
    m_params[kFileManagerPosition]->SetControl(GetString(kFileManagerText), VQD_NO_HELP_ID);
    m_params[kImportExportPosition]->SetControl(GetString(kImportExportText), VQD_NO_HELP_ID);
    SetBootOptionControl(m_params[kBootOptionPosition]);
  }
  if (mask & (1u << kBootOptionPosition))
    m_params[kBootOptionPosition]->SetListSelection(IsAutomaticStart() ? kBootOptionOn : kBootOptionOff);
}

void CVQDViewClass::SetBootOptionControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kBootOptionText), VQD_NO_HELP_ID);
}

void CVQDViewClass::OnBootOption(CVQDControl* control) {
  if (!control) return;
  const bool automatic = control->GetListSelection() == kBootOptionOn;
  CWindowsRegistry registry;
  // The launcher reads it at the next power-on, which may come from a power cut.
  registry.FlushOnWrite(true);
  if (!registry.Write(HKEY_LOCAL_MACHINE, kStartupKey, kStartupMode, automatic ? kAutomaticStart : kPanelStart)) {
    ReportProblem(kSource, __LINE__, u"The start-up choice could not be saved.");
    UpdateParam(false);
  }
}

void CVQDViewClass::OnSystemInfo() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  CString model;
  // A module the view cannot name still gets its page; the page says what it read of the board.
  if (!GetDeviceModelName(model)) model.Empty();
  CFrontalKeyboard* keyboard = Keyboard();
  void* const handle = keyboard ? keyboard->GetKeyboardHandle() : INVALID_HANDLE_VALUE;
  CString page;
  const bool built = report_BuildReportSystemInfo(GetSafeHwnd(), storage->GetProvidedSystemInfoTemplatePath(), model,
                                                  IsInchDisplay(), storage->GetTempPathW(),
                                                  storage->GetStartedSystemUpdateExePathAndFilename(),
                                                  storage->GetUpdatedSystemUpdateSysPathAndFilename(), handle, &page);
  if (!built) {
    ReportProblem(kSource, __LINE__, u"The system information page could not be built.");
    return;
  }
  ShowPageviewerDialog(page, false, false, false);
}

void CVQDViewClass::OnWinCe() {
  if (!AskSetupCode(kCurrentCodePrompt)) return;
  PROCESS_INFORMATION process{};
  if (!::CreateProcess(kShell, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
    CString text;
    text.Format(u"The desktop could not be started (error %lu).", static_cast<unsigned long>(::GetLastError()));
    ReportProblem(kSource, __LINE__, text);
    return;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

void CVQDViewClass::OnFiledesk() {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!storage || !instrument) return;
  if (!AskSetupCode(kCurrentCodePrompt)) return;
  // Every file of the current storage device, folder by folder.
  stFilterInfo filter;
  filter.strExtensions = u"*.*";
  filter.strUserFolder = storage->GetStorageDevicePath(CStorageInformation::eCurrentStorageDevice);
  filter.eFileKind = eFileKind_All;
  filter.ePreviewKind = ePreviewKind_NotAvailable;
  filter.eActivation = eActivation_None;
  const EMouseMode mouse = GetMouseMode();
  CFrontalKeyboard* keyboard = Keyboard();
  void* const handle = keyboard ? keyboard->GetKeyboardHandle() : nullptr;
  filedesk_DisplayManageFileDlg(this, &filter, 1, storage->GetTempPathW(), ePackageSchemeSet_Blue,
                                GetColorSchemeIndex(), nullptr, nullptr, nullptr, &mouse, handle,
                                instrument->GetAppFileVersion(), storage->GetProvidedPreviewTemplatePath());
}

// ---- Options page -----------------------------------------------------------------------------------------

void CVQDViewClass::UpdateMenu3SubMenu4(const bool& describe) {
  CVQDControl* mouse = m_params[kMouseModePosition];
  CVQDControl* easyView = m_params[kEasyViewPosition];
  CVQDControl* remote = m_params[kRemoteDesktopPosition];
  if (describe) {
    using ToggleCallback = TCallbackFunction1P<CToggleEventArg>;
    if (!m_mouseModeCallback) {
      m_mouseModeCallback = std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(
          this, &CVQDViewClass::OnMouseModeSelectionChange);
      m_easyViewCallback = std::make_unique<ToggleCallback>(this, &CVQDViewClass::OnEasyViewToggleChange);
      m_remoteDesktopCallback = std::make_unique<ToggleCallback>(this, &CVQDViewClass::OnRemoteDesktopToggleChange);
    }
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    mouse->SetControl(GetString(kMouseModeText), VQD_NO_HELP_ID);
    mouse->SubscribeListSelectionAcceptEvent(m_mouseModeCallback.get());
    easyView->SetControl(GetString(kEasyViewText), VQD_NO_HELP_ID);
    easyView->SubscribeToggleChangeEvent(m_easyViewCallback.get());
    remote->SetControl(GetString(kRemoteDesktopText), VQD_NO_HELP_ID);
    remote->SubscribeToggleChangeEvent(m_remoteDesktopCallback.get());
  }
  // The list's items are the modes in their order.
  mouse->SetListSelection(static_cast<unsigned char>(m_mouseMode));
  easyView->SetToggleValue(m_easyView ? 1 : 0);
  remote->SetToggleValue(IsVNCActive() ? 1 : 0);
}

void CVQDViewClass::OnMouseModeSelectionChange(CListSelectionEventArg event) {
  if (!ChangeMouseMode(static_cast<EMouseMode>(event.m_index))) UpdateParam(false);
}

void CVQDViewClass::OnEasyViewToggleChange(CToggleEventArg event) {
  m_easyView = event.m_on;
  for (CVQDControl* control : m_subMenus) control->SetEasyViewState(m_easyView ? 1 : 0);
  for (CVQDControl* control : m_params) control->SetEasyViewState(m_easyView ? 1 : 0);
}

void CVQDViewClass::OnRemoteDesktopToggleChange(CToggleEventArg event) {
  if (event.m_on) {
    ActivateVNC();
    if (!IsVNCActive()) {
      ReportProblem(kSource, __LINE__, u"The screen could not be shared.");
      UpdateParam(false);
    }
  } else {
    DeActivateVNC();
  }
}

// ---- Pref. page: the setup code ---------------------------------------------------------------------------

void CVQDViewClass::OnSetupPassword() {
  // Whoever changes the code must know the one it replaces.
  if (!AskSetupCode(kCurrentCodePrompt)) return;
  AFX_MODULE_STATE* own = AfxGetStaticModuleState();
  if (Wrapper()->InputDlg(own, kNewCodePrompt, true, CString(), eMT_OK_CANCEL) != 0) return;
  const CString code = Wrapper()->GetInputText();
  // The code is typed unseen: a second entry keeps a slip of a key from locking the setups away.
  if (Wrapper()->InputDlg(own, kNewCodeAgainPrompt, true, CString(), eMT_OK_CANCEL) != 0) return;
  if (Wrapper()->GetInputText() != code) {
    Wrapper()->MessageFormatDlg(own, eMT_OK, kCodesDifferText);
    return;
  }
  if (!CSetupCode::SetCode(code)) ReportProblem(kSource, __LINE__, u"The setup code could not be saved.");
}
