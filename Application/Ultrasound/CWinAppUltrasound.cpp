#include "Application/Ultrasound/CWinAppUltrasound.h"

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/CUltrasoundDoc.h"
#include "Application/Viewbroker/CViewbrokerContainer.h"
#include "Platform/Devices/AcqIoControls.h"
#include "System/Videochip/Videochip.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/Process.h"

CWinAppUltrasound::CWinAppUltrasound() = default;
CWinAppUltrasound::~CWinAppUltrasound() { ReleaseApplication(); }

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
    // Above the start-up's wait box, which stays on top until the start ends.
    MessageBox(nullptr, u"Addonhost.exe can not be started", u"Error", MB_OK | MB_ICONERROR | MB_TOPMOST);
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

CInstrumentContainer::SPlatformLimits CWinAppUltrasound::PlatformLimits() const {
  // The general I/O board's four digital and two analog outputs; full scale is 100 %; a C-scan
  // record holds gates I, A and B of three words each.
  CInstrumentContainer::SPlatformLimits limits;
  limits.alarmOutputQuantity = 4;
  limits.analogOutputQuantity = 2;
  limits.aScanDataPercentLimit = 100;
  limits.cScanDataPercentLimit = 100;
  limits.cScanRawGateDataSize = 12;
  limits.cScanRawGateQuantity = 3;
  return limits;
}

namespace {

template <class Interface, class Get, class Set>
void HandOn(Get get, Set set) {
  Interface* object = nullptr;
  get(&object);
  set(object);
  if (object) object->Release();
}

}  // namespace

void CWinAppUltrasound::CreateComponentsUltrasound() {
  if (m_document) return;
  m_document = new CUltrasoundDoc();
  m_viewbroker = new CViewbrokerContainer();
  m_instrument = new CInstrumentContainerUltrasound();
  SetInstrumentContainer(m_instrument);
  m_instrument->CreateObjects();
  // Each object of the gateway goes to the container, which keeps its own reference.
  HandOn<InstrumentUltrasound::IInspectionControl>(
      [&](auto** p) { m_viewbroker->GetInspectionControlInterface(p); }, [&](auto* p) { m_instrument->SetInspectionControl(p); });
  HandOn<InstrumentUltrasound::IViewGateWay>([&](auto** p) { m_viewbroker->GetViewGateWayInterface(p); },
                                             [&](auto* p) { m_instrument->SetViewGateWayInterface(p); });
  HandOn<InstrumentUltrasound::IStorageControl>([&](auto** p) { m_viewbroker->GetStorageControlInterface(p); },
                                                [&](auto* p) { m_instrument->SetStorageControl(p); });
  HandOn<InstrumentUltrasound::ITessivorSettings>([&](auto** p) { m_viewbroker->GetTessivorSettingsInterface(p); },
                                                  [&](auto* p) { m_instrument->SetTessivorSettings(p); });
  HandOn<InstrumentUltrasound::IReadings>([&](auto** p) { m_viewbroker->GetReadings(p); },
                                          [&](auto* p) { m_instrument->SetReadings(p); });
}

void CWinAppUltrasound::CreateApplication() {
  if (m_applicationMode == eUltrasoundApplicationMode_PA) CreateApplicationPA();
  if (m_applicationMode == eUltrasoundApplicationMode_UT) CreateApplicationUT();
  if (!m_mainView) return;
  m_mainView->SetDocument(m_document);
  if (m_document) m_document->SetPtrWindow(m_mainView);
  UpdateViewPointer(m_mainView);
}

namespace {

template <class View>
CVQDUTViewClass2* CreateMainView(CWinThread* app, const char16_t* className) {
  auto* view = new View();
  app->m_pMainWnd = view;
  const RECT& r = kMainViewRect;
  // A view whose window does not come deletes itself: nothing is left to hold.
  if (!view->CreateEx(1, className, u"", WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                      nullptr)) {
    app->m_pMainWnd = nullptr;
    return nullptr;
  }
  return view;
}

}  // namespace

void CWinAppUltrasound::CreateApplicationPA() {
  if (m_mainView) return;
  m_mainView = CreateMainView<CPAMainView>(this, u"CPAMainView");
}

void CWinAppUltrasound::CreateApplicationUT() {
  if (m_mainView) return;
  m_mainView = CreateMainView<CUTMainView>(this, u"CUTMainView");
}

void CWinAppUltrasound::InitCurrentApplication() {
  InitApplicationUltrasound();
  UpdateLastUsedApplicationMode();
}

bool CWinAppUltrasound::InitApplicationUltrasound() {
  if (!m_instrument || !m_mainView || !m_viewbroker) return false;
  CString folder = CStorageInformationUltrasound(GetSystemRoot()).GetApplicationFolder();
  CFilenameUtil::RemoveBackSlashToFirstCar(folder);
  CFilenameUtil::RemoveBackSlashToLastCar(folder);
  folder = u"\\" + folder;

  CInstrumentContainer::SInstrumentContainerSettings settings;
  settings.limits = PlatformLimits();
  settings.mainWindow = m_mainView;
  settings.heartbeatFirst = kHeartbeatLog;
  settings.heartbeatSecond = GetSystemRoot();
  settings.heartbeatThird = folder;
  if (!m_instrument->Initialize(settings)) return false;
  m_viewbroker->Initialize(m_mainView);

  // The engine reads the container's processors through links of its own, and runs on the
  // module's driver that the hardware start opened.
  if (!m_acquisition) {
    m_dataLink = std::make_unique<CProcessorDataLink>(*m_instrument->GetCScanDataProcessor());
    m_recordLink =
        std::make_unique<CProcessorRecordLink>(*m_instrument->GetCScanDataProcessor(), m_instrument->GetAScanDataProcessor());
    m_acquisition = new CUTAcquisition(m_dataLink.get(), m_recordLink.get());
  }
  m_acquisition->SetHeartbeatInterface(m_instrument->GetHeartbeatInterface());
  // The engine takes the setup document as its setup.
  const IHXTIFF50Ptr& setup = m_instrument->GetInspectionFile();
  HANDLE driver = GetAcquisitionDriverIOControlHandle();
  if (setup && m_acquisition->SetSetupDocument(setup)) m_acquisition->InitACQMgr(driver, u"\\Temp", nullptr);
  m_viewbroker->SetStdAsynchronousEventManager(&m_instrument->GetStdAsynchrnousEventManager(), m_acquisition);
  m_instrument->SetUTAcquisitionObject(m_acquisition);
  m_mainView->SetInstrumentContainer(m_instrument);

  // The view sends the setup to the module through the driver, within the module's limits.
  if (!m_drvLink && driver) {
    m_moduleLimits = std::make_unique<CModuleLimitsSource>(driver);
    m_drvLink = std::make_unique<CUTDrvLink>(driver, m_moduleLimits.get(), setup.GetInterfacePtr(),
                                             m_applicationMode == eUltrasoundApplicationMode_UT ? kAcqIoSetUtVoltage
                                                                                                : kAcqIoSetPaVoltage);
  }
  m_mainView->SetDataProcessors(m_instrument->GetAScanDataProcessor(), m_instrument->GetCScanDataProcessor());
  m_mainView->SetDrvLink(m_drvLink.get());
  StartAddonhost();
  m_mainView->Init();
  m_viewStarted = true;
  return true;
}

void CWinAppUltrasound::UninitCurrentApplication() { UninitApplicationUltrasound(); }

void CWinAppUltrasound::UninitApplicationUltrasound() {
  if (m_mainView) {
    if (m_viewStarted) m_mainView->Uninit();
    m_viewStarted = false;
    m_mainView->SetInstrumentContainer(nullptr);
  }
  if (m_instrument) m_instrument->SetUTAcquisitionObject(nullptr);
  if (m_acquisition) m_acquisition->Stop();
  if (m_viewbroker) {
    m_viewbroker->SetStdAsynchronousEventManager(nullptr, nullptr);
    m_viewbroker->Uninitialize();
  }
  // A container whose start never made its setup document has nothing to uninitialise (and
  // refuses to).
  if (m_instrument && m_instrument->GetInspectionFile()) m_instrument->Uninitialize();
  if (m_acquisition) {
    m_acquisition->SetHeartbeatInterface(nullptr);
    delete m_acquisition;
    m_acquisition = nullptr;
  }
  // The engine's links over the container's processors went with it.
  m_recordLink.reset();
  m_dataLink.reset();
}

void CWinAppUltrasound::DeleteApplication() {
  if (m_mainView && m_mainView->GetSafeHwnd()) m_mainView->ShowWindow(SW_HIDE);
  UpdateViewPointer(nullptr);
  if (m_document) m_document->SetPtrWindow(nullptr);
  if (m_mainView) {
    m_mainView->SetDataProcessors(nullptr, nullptr);
    m_mainView->SetDrvLink(nullptr);
    // The view deletes itself with its window (a view whose window never came is already gone).
    if (m_mainView->GetSafeHwnd()) m_mainView->DestroyWindow();
    m_mainView = nullptr;
  }
  m_pMainWnd = nullptr;
  // The driver's link was made for the mode's voltage: the next view gets its own.
  m_drvLink.reset();
  m_moduleLimits.reset();
}

void CWinAppUltrasound::DefragHeap() { CompactAllHeaps(); }

void CWinAppUltrasound::DeleteComponentsUltrasound() {
  if (m_mainView) m_mainView->SetDocument(nullptr);
  if (m_document) m_document->SetPtrWindow(nullptr);
  // The gateway is registered on the container's event caster: it goes first.
  delete m_viewbroker;
  m_viewbroker = nullptr;
  if (m_instrument) {
    m_instrument->ReleaseObjects();
    SetInstrumentContainer<CInstrumentContainerUltrasound>(nullptr);
    delete m_instrument;
    m_instrument = nullptr;
  }
  delete m_document;
  m_document = nullptr;
}

void CWinAppUltrasound::ReleaseApplication() {
  UninitCurrentApplication();
  DeleteApplication();
  DeleteComponentsUltrasound();
}

bool CWinAppUltrasound::IsModeSupported(eUltrasoundApplicationMode mode) {
  try {
    if (mode == eUltrasoundApplicationMode_PA) return IsPAModeSupported();
    if (mode == eUltrasoundApplicationMode_UT) return IsUTModeSupported();
  } catch (...) {
  }
  return false;
}

void CWinAppUltrasound::SwitchApplicationMode() {
  const eUltrasoundApplicationMode other =
      m_applicationMode == eUltrasoundApplicationMode_UT ? eUltrasoundApplicationMode_PA : eUltrasoundApplicationMode_UT;
  // The message can come from anywhere: a module without the other mode, or a start that has
  // not built its view, keeps what runs.
  if (!m_mainView || !m_instrument || !IsModeSupported(other)) return;
  Wrapper()->WaitDlg(nullptr, eWT_PROCESSING, 0);
  FrontalKeyboard()->IgnoreShutdownRequest(true);
  // The old main window's destruction posts a quit message that must not end the program.
  SkipNextQuitMessage();
  UninitCurrentApplication();
  Wrapper()->WaitDone();
  DeleteApplication();
  Wrapper()->WaitDlg(nullptr, eWT_PROCESSING, 0);
  DefragHeap();
  m_applicationMode = other;
  CreateApplication();
  InitCurrentApplication();
  FrontalKeyboard()->IgnoreShutdownRequest(false);
  Wrapper()->WaitDone();
}

BOOL CWinAppUltrasound::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == CVQDUTViewClass::kSwitchModeMessage) {
    SwitchApplicationMode();
    return TRUE;
  }
  return CVQDUTAppClass::PreTranslateMessage(msg);
}

int CWinAppUltrasound::ExitInstance() {
  // The clients hear it while every instrument object still exists.
  FireTessivorClosing();
  UninitCurrentApplication();
  DeleteApplication();
  const int result = CVQDUTAppClass::ExitInstance();
  DeleteComponentsUltrasound();
  ReleaseFirmwares();
  GXVideoRelease();
  UninitATL();
  return result;
}

BOOL CWinAppUltrasound::InitInstance() {
  FindApplicationModeToStart();
  const UINT scheme = GetProfileInt(u"\\System", u"SchemeIndex", 0);
  SetSystemColors(ConvertApplicationModeToPackageSet(m_applicationMode), static_cast<unsigned char>(scheme & 0xFF));
  Wrapper()->WaitDlg(nullptr, eWT_WAIT, 0);
  SetLastError(0);
  // The system's components are registered when their record is missing or out of date; the
  // program's own server then too.
  if (!InitATL(InitCOMComponent(nullptr))) return FALSE;
  GXVideoInit();
  const CString firmwares = u"\\" + CStorageInformationUltrasound(GetSystemRoot()).GetApplicationFolderName();
  if (!ProgramFirmwares(firmwares)) {
    ShutdownPlatform();
    return FALSE;
  }
  ValidateApplicationModeSupport();
  InitializeBrightness();
  CreateComponentsUltrasound();
  if (!CVQDUTAppClass::InitInstance()) return FALSE;
  CreateApplication();
  InitCurrentApplication();
  Wrapper()->WaitDone();
  return TRUE;
}
