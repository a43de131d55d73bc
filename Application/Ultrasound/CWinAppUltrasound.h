// The application object of the ultrasound program: the mode it runs in, the mode it records for
// the next start, and the programs it starts beside itself (the extension manager, and the
// shutdown program when the hardware cannot be programmed).
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/Ultrasound/UltrasoundModeChoice.h"

class CControlUltrasound;
class CInstrumentContainerUltrasound;
class CModuleLimitsSource;
class CProcessorDataLink;
class CProcessorRecordLink;
class CUTDrvLink;
class CUltrasoundDoc;
class CVQDUTViewClass2;
class CViewbrokerContainer;

inline constexpr const char16_t* kAddonhostRelativePath = u"\\Addonhost\\Addonhost.exe";
inline constexpr DWORD kAddonhostWaitMs = 6000;
inline constexpr const char16_t* kHeartbeatLog = u"\\System\\System\\HeartBeatLog.txt";
// The full-screen window, one pixel wider and taller than the 800x600 screen.
inline constexpr RECT kMainViewRect = {0, 0, 801, 601};

class CWinAppUltrasound : public CVQDUTAppClass {
 public:
  CWinAppUltrasound();
  ~CWinAppUltrasound() override;

  CString GetInterfaceModeName() override;
  // The proxy/stub libraries of the program's interfaces, then the system's own components.
  bool InitCOMComponent(CStringArray* list) override;

  // Sets the mode, when none is set yet, from the command line or else the mode used last.
  void FindApplicationModeToStart();
  eUltrasoundApplicationMode GetApplicationFromCommandLine() const;
  // Swaps to the other mode when the module lacks the chosen one.
  void ValidateApplicationModeSupport();
  static ePackageSchemeSet ConvertApplicationModeToPackageSet(const eUltrasoundApplicationMode& mode);
  void UpdateLastUsedApplicationMode();
  // Starts the extension manager and waits a while for it to finish; its absence or a slow end is
  // said and start-up goes on.
  void StartAddonhost();
  // Starts the shutdown program of the program's own folder with this process's id.
  void ShutdownPlatform();

  BOOL InitInstance() override;
  // The mode switch the main view asks for (kSwitchModeMessage) is the application's own and
  // goes no further; everything else goes to the base's filter.
  BOOL PreTranslateMessage(MSG* msg) override;
  // Takes everything down, last built first; safe on what a failed start left.
  int ExitInstance() override;

  // The document, the view gateway and the instrument container, the gateway's objects handed
  // to the container; nothing when the document exists.
  void CreateComponentsUltrasound();
  // The main view of the mode, created as the main window, with the document bound to it.
  void CreateApplication();
  void CreateApplicationPA();
  void CreateApplicationUT();
  void InitCurrentApplication();
  // The container, the gateway, the acquisition over the container's processors and the
  // module's driver, the side programs, then the view starts the instrument.
  bool InitApplicationUltrasound();

  // Takes the application part (view, acquisition, their wiring) down and builds it again in the
  // other mode; the document, the containers, the hardware and COM stay. Refused, with nothing
  // changed, when the module lacks the other mode or nothing runs yet.
  void SwitchApplicationMode();
  void UninitCurrentApplication();
  // Undoes InitApplicationUltrasound: the view stopped and unwired, the acquisition deleted.
  void UninitApplicationUltrasound();
  // The main view hidden, unbound from the document and destroyed.
  void DeleteApplication();
  void DefragHeap();
  // The containers and the document, deleted.
  void DeleteComponentsUltrasound();

  // The program's COM server: COM started and the class objects offered to the other programs,
  // or, when the command line asks, the server registered or unregistered and FALSE (the
  // program then ends). FALSE too when COM or an offer fails.
  BOOL InitATL(bool registerNeeded);
  // The offers taken back and COM ended; nothing when InitATL did not start it.
  void UninitATL();
  bool IsCOMInitialised() const { return m_comInitialised; }
  // The automation object made last, or null once any object went (set by the objects).
  void SetControlUltrasound(CControlUltrasound* control);
  CControlUltrasound* GetControlUltrasound();
  // Tells the clients of the known automation object that the program closes.
  void FireTessivorClosing();

  eUltrasoundApplicationMode GetApplicationMode() const { return m_applicationMode; }
  CUltrasoundDoc* GetDocument() const { return m_document; }
  CViewbrokerContainer* GetViewbrokerContainer() const { return m_viewbroker; }
  CVQDUTViewClass2* GetMainView() const { return m_mainView; }

 protected:
  // The instrument's outputs and the C-scan record layout the platform offers.
  virtual CInstrumentContainer::SPlatformLimits PlatformLimits() const;
  // Takes down what the start-up built, last built first; safe on a half-built state.
  void ReleaseApplication();
  // Whether the module offers the mode; a failing question counts as no.
  bool IsModeSupported(eUltrasoundApplicationMode mode);
  // Takes back the class objects offered so far (the first failure leaves the rest).
  void RevokeClassObjects();

  eUltrasoundApplicationMode m_applicationMode = eUltrasoundApplicationMode_None;
  CUltrasoundDoc* m_document = nullptr;
  CViewbrokerContainer* m_viewbroker = nullptr;
  CInstrumentContainerUltrasound* m_instrument = nullptr;
  CVQDUTViewClass2* m_mainView = nullptr;
  bool m_viewStarted = false;
  // What the acquisition engine and the view need of the container's processors and the driver.
  std::unique_ptr<CProcessorDataLink> m_dataLink;
  std::unique_ptr<CProcessorRecordLink> m_recordLink;
  std::unique_ptr<CModuleLimitsSource> m_moduleLimits;
  std::unique_ptr<CUTDrvLink> m_drvLink;
  // Set and cleared from the threads that serve the automation clients.
  std::mutex m_controlLock;
  CControlUltrasound* m_controlUltrasound = nullptr;
  bool m_comInitialised = false;
  std::vector<DWORD> m_classCookies;
};
