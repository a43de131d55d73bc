// The view base of every main view of the instrument applications: the menu, submenu and
// parameter controls of the screen, the readings and indicators, the display timers, the menu
// model and its dispatch, the binding of the screen to the instrument container and the open
// setup, the wizard layout, the setup lock, and the alarm and output menus.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Reading/CReadingControl.h"
#include "Application/Filedesk/CImportExportDlg.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Hxtiff.h"
#include "Platform/Com/ComError.h"
#include "Platform/Mfc/View.h"

namespace InstrumentUltrasound {
enum EPatchValue : LONG;
}

class CAcquisition;
class CDrvLink;
class CMessagesWrapper;
class CDIBSectionLite;
class CSonosetupcheck;
struct stFilterInfo;
struct SModuleCapabilities;
class CAlarm;
class CAlarmOutput;
class CAnalogOutput;
class CBattgaugeCtrl;
class CColorButton;
class CFrontalKeyboard;
class CGViewScans;
class CHeartbeatInterface;
class CInstrumentContainer;
class CLoadHTMLDlg;
class CPageviewerControl;
class CStorageInformation;
class CVQDAppClass;
class CVQDDocClass;
class CZoomManager;

// Menu identifiers, in no particular order of the menu bar; -1 is none.
enum eMenu : int32_t {
  eMenu_None = -1,
  eMenu_File = 0,
  eMenu_Measurements = 1,
  eMenu_Preferences = 2,
  eMenu_UTSettings = 3,
  eMenu_Scan = 4,
  eMenu_Display = 5,
  eMenu_ProbePart = 6,
  eMenu_FocalLaw = 7,
  eMenu_Tools = 8,
  eMenu_Calibration = 9,
  eMenu_User = 10,
  eMenu_FlawDetector = 11,
  eMenu_Conductivity = 12,
  eMenu_Thickness = 13,
  eMenu_Area = 14,
  eMenu_Reading = 15,
  eMenu_Scan2 = 16,
  eMenu_Display2 = 17,
  eMenu_ProbeSetup = 18,
  eMenu_GateAlarm = 19,
  eMenu_NotAMenu = 20,
  eMenu_PAUT = 21,
  eMenu_FileFD = 22,
  eMenu_MeasurementsFD = 23,
  eMenu_UltrasoundSettings = 24,
  eMenu_DisplayFD = 25,
  eMenu_Wizard = 26,
  eMenu_PreferencesFD = 27,
};
enum eSubMenu : int32_t { eSubMenu_1 = 0, eSubMenu_2, eSubMenu_3, eSubMenu_4, eSubMenu_5 };
enum eParam : int32_t { eParam_1 = 0, eParam_2, eParam_3, eParam_4, eParam_5, eParam_6 };
// What a screen capture takes and where it goes: 0 to 3 parts of the scan area as JPEG files, 4
// the whole screen as a bitmap file, 5 the whole screen into the screen-sharing memory.
enum eScreenShot : int32_t {
  eScreenShot_Display = 0,
  eScreenShot_DisplayAndTop = 1,
  eScreenShot_UpperDisplay = 2,
  eScreenShot_UpperDisplayAndTop = 3,
  eScreenShot_FullScreenBitmap = 4,
  eScreenShot_ScreenSharing = 5,
};
enum ESaveScreenShotError : int32_t { eSaveScreenShotError_None = 0, eSaveScreenShotError_Failed = 1 };

enum EReadingControl : int32_t { eReading_First = 0, eReading_Count = 14 };

// What the graphic library cannot name: an unknown inspection type, an unknown positioning.
constexpr EGdiInspectionType kGdiInvalidInspection = static_cast<EGdiInspectionType>(3);
constexpr EGdiAxisPositioning kGdiInvalidPositioning = static_cast<EGdiAxisPositioning>(5);

class CVQDViewClass : public CView {
  DECLARE_DYNAMIC(CVQDViewClass)

 public:
  // The registry key of the instrument's system settings (unit, brightness, scheme).
  static constexpr const char16_t* kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";
  // Control ids of the screen's furniture.
  static constexpr UINT kBatteryGaugeId = 30000;
  static constexpr UINT kMenuId = 30001;
  static constexpr UINT kHelpButtonId = 30001;
  static constexpr unsigned long kHelpBitmapId = 521;
  static constexpr UINT kFirstSubMenuId = 30002;
  static constexpr UINT kFirstParamId = 30007;
  static constexpr UINT kFirstStepId = 30013;
  static constexpr UINT kScanContainerId = 30015;
  static constexpr int kSubMenus = 5;
  static constexpr int kParams = 6;
  static constexpr int kReadings = 14;
  // Timers of the view window and their periods (ms).
  static constexpr UINT_PTR kTimerReadings = 1, kTimerDisplay = 2, kTimer300 = 3, kTimerClock = 4, kTimerHeat = 5,
                            kTimerHeartbeat = 6, kTimerDspOverflow = 7, kTimerTimeOverrun = 8, kTimer250 = 9,
                            kTimerSaturation = 10;
  static constexpr UINT kReadingsPeriod = 100, kDisplayPeriod = 30, kMinutePeriod = 60000;
  // The setup's lock uses this keypad LED.
  static constexpr uint32_t kLockLed = 5;
  // The rectangles of the scan container.
  static constexpr RECT kScanRect{109, 81, 799, 521};
  static constexpr RECT kFullScreenRect{0, 0, 799, 599};
  // Events of the smart controls: 0 change, 1 delay, 2 accept.
  static constexpr unsigned char kEventAccept = 2;

  enum eEventFrom : int32_t { eFromMenu = 0, eFromSubMenu = 1, eFromParam = 2 };
  struct SEventGroup {
    int32_t group;
    int32_t index;
  };
  enum EAlarmGroup : int32_t { eAlarmGroupA = 0, eAlarmGroupB = 1 };
  enum ESoundKind : uint32_t { eSoundOff = 0, eSoundAudio = 1, eSoundBuzzer = 2, eSoundAudioAndBuzzer = 3 };
  struct SOutputSound {
    uint32_t kind = eSoundOff;
    int32_t frequencyIndex = -1;
    CString listText;
    CString detailText;
  };

  // Counted suspensions as scope guards: every way out of a block, exceptions included, leaves
  // the counter as it found it.
  class CParamUpdateSuspension {
   public:
    explicit CParamUpdateSuspension(CVQDViewClass& view) : m_view(view) { m_view.SuspendUpdateParam(); }
    ~CParamUpdateSuspension() { m_view.ResumeUpdateParam(); }
    CParamUpdateSuspension(const CParamUpdateSuspension&) = delete;
    CParamUpdateSuspension& operator=(const CParamUpdateSuspension&) = delete;

   private:
    CVQDViewClass& m_view;
  };
  class CReadingsSuspension {
   public:
    explicit CReadingsSuspension(CVQDViewClass& view) : m_view(view) { m_view.SuspendUpdateReadingsAndIndicators(); }
    ~CReadingsSuspension() { m_view.ResumeUpdateReadingsAndIndicators(); }
    CReadingsSuspension(const CReadingsSuspension&) = delete;
    CReadingsSuspension& operator=(const CReadingsSuspension&) = delete;

   private:
    CVQDViewClass& m_view;
  };
  class CTimerSuspension {
   public:
    explicit CTimerSuspension(CVQDViewClass& view) : m_view(view) { m_view.SuspendTimerAndGDIUpdate(); }
    ~CTimerSuspension() { m_view.ResumeTimerAndGDIUpdate(); }
    CTimerSuspension(const CTimerSuspension&) = delete;
    CTimerSuspension& operator=(const CTimerSuspension&) = delete;

   private:
    CVQDViewClass& m_view;
  };
  class CAcquisitionPause {
   public:
    explicit CAcquisitionPause(CVQDViewClass& view) : m_view(view) { m_view.PauseAcquisition(); }
    ~CAcquisitionPause() { m_view.ResumeAcquisition(); }
    CAcquisitionPause(const CAcquisitionPause&) = delete;
    CAcquisitionPause& operator=(const CAcquisitionPause&) = delete;

   private:
    CVQDViewClass& m_view;
  };

  // Blocks the command keys while it lives (the commands are still reported as taken).
  class CCommandBlock {
   public:
    explicit CCommandBlock(CVQDViewClass& view) : m_view(view), m_was(view.m_commandBlock) { m_view.m_commandBlock = true; }
    ~CCommandBlock() { m_view.m_commandBlock = m_was; }
    CCommandBlock(const CCommandBlock&) = delete;
    CCommandBlock& operator=(const CCommandBlock&) = delete;

   private:
    CVQDViewClass& m_view;
    bool m_was;
  };

  ~CVQDViewClass() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Life cycle. The derived view creates the storage information and the scan container before
  // it calls the base Init, and calls the base Uninit from its own.
  virtual CInstrumentContainer* GetInstrumentContainer() { return m_instrument; }
  virtual void SetInstrumentContainer(CInstrumentContainer* container);
  virtual void Init();
  virtual void Uninit();
  virtual void InitializeGUI();
  CVQDDocClass* GetDocument() const { return m_document; }
  void SetDocument(CVQDDocClass* document) { m_document = document; }
  CStorageInformation* GetStorageInformation() { return m_storageInformation; }
  CAcquisition* GetAcquisition() const;
  const IHXTIFF50Ptr& GetInspectionFile() const;
  CReadingControl** GetReadings() { return m_readings; }
  CReadingControl* GetReading(EReadingControl reading) const;
  static CString GetString(const unsigned int& id);
  // The button's pictures from this library's bitmap `id`; the button draws them only when they loaded.
  static void LoadBitmapsToButton(const unsigned long& id, CColorButton& button);
  static unsigned int GetListSeparatorIDS() { return 519; }

  // Parameter refresh and the suspension counters.
  virtual void UpdateParam(const bool& describe);
  void UpdateParamCallback(unsigned int, long);
  void SuspendUpdateParam() { ++m_paramSuspend; }
  void ResumeUpdateParam();
  bool IsUpdateParamSuspended() const { return m_paramSuspend > 0; }
  void SuspendUpdateReadingsAndIndicators();
  virtual void ResumeUpdateReadingsAndIndicators();
  bool IsUpdateReadingsAndIndicatorsSuspended() const { return m_readingsSuspend > 0; }
  void InvalidateReadings();
  virtual void HideSetupRelatedIndicators();
  void SuspendTimerAndGDIUpdate() { ++m_timerSuspend; }
  void ResumeTimerAndGDIUpdate() { --m_timerSuspend; }
  bool IsTimerAndGDIUpdateSuspended() const { return m_timerSuspend > 0; }
  // The state of the view's thread told to the heartbeat interface, when the view has one.
  void SetHeartbeatThreadStatus(unsigned long status);
  void UpdateReadingFilename();

  // Menu model.
  eMenu GetCurrentMenu() const { return m_menu; }
  int32_t GetCurrentSubMenu() const { return m_subMenu; }
  int32_t GetCurrentParam() const { return m_param; }
  // The place a user-menu shortcut leads to, made current; the caller shows it.
  void SetCurrentPlace(eMenu menu, int32_t subMenu, int32_t param) {
    m_menu = menu;
    m_subMenu = subMenu;
    m_param = param;
  }
  CVQDControl* GetMenuControl() const { return m_menuControl; }
  CVQDControl* GetSubMenuControl(int index) const { return index >= 0 && index < kSubMenus ? m_subMenus[index] : nullptr; }
  CVQDControl* GetParamControl(int index) const { return index >= 0 && index < kParams ? m_params[index] : nullptr; }
  CVQDControl* GetStepIndicator(int index) const { return index >= 0 && index < 2 ? m_steps[index] : nullptr; }
  CBattgaugeCtrl* GetBatteryGauge() const { return m_batteryGauge; }
  CColorButton* GetHelpButton() const { return m_helpButton; }
  SEventGroup GetEventGroup(long id);
  void SelectionEvent(int32_t group, unsigned char kind);
  bool IsMenuAvailable(const eMenu& menu) const;
  int32_t GetMenuPosition(const eMenu& menu) const;
  void SetEmptySubMenu(CVQDControl* control);
  void SetEmptyParam(CVQDControl* control);
  void SetUnAvailableForUserMenu(CVQDControl* c1, CVQDControl* c2, CVQDControl* c3, CVQDControl* c4,
                                 CVQDControl* c5, CVQDControl* c6);
  void UncheckRadio();
  void UpdateRadioSelectedState();
  void UpdateMenuControl(CVQDControl* menu);
  void SetFocusToNext(int32_t group);
  void SetFocusToPrevious(int32_t group);
  void RefreshFocus();
  void UpdateFocusPosition();
  virtual void MenuSelectionChange(const eMenu& menu, const unsigned char& kind, const bool& keepFocus);
  virtual void SelectionChange(unsigned char kind);
  virtual long TextChange(unsigned char kind);
  virtual void ParamClick();
  virtual void ToggleChange();
  virtual void OnHotKey(const eMenu& menu, const eSubMenu& subMenu, const eParam& param, bool pressReturn);

  // Acquisition pause and setup queries.
  void PauseAcquisition();
  virtual void ResumeAcquisition();
  int IsAcquisitionPaused() const { return m_userPause; }
  // Between live acquisition and the analysis of the stored data; the user-pause flag follows.
  virtual void ToggleAnalysisMode();
  // Whether leaving the analysis may resume a live acquisition; not for data that were never
  // acquired here (the derived view knows a data file opened for review).
  virtual bool CanResumeAcquisition() const { return true; }
  bool IsPatchBufferWrappedAround() const;
  void ProgramAlarm();
  void ProgramAlarmOutput();
  void ProgramAnalogOutput();
  int32_t GetInspectionType() const;
  EGdiInspectionType ConvertInspectionTypeFromHxtiffToGdi(const int32_t& type) const;
  EGdiAxisPositioning ConvertAxisPositioningFromHxtiffToGdi(const int32_t& positioning) const;
  void AdjustPartGeometry();
  void SetDisplayCustomAlarms(bool display) { m_displayCustomAlarms = display; }
  bool IsDisplayCustomAlarms() const { return m_displayCustomAlarms; }

  // What the view gateway asks on behalf of automation clients besides the remote commands'
  // services below.
  // Pauses a running acquisition or resumes a paused one, the user-pause flag following.
  void PauseResume();
  virtual void ClearAll() { AcqClear(); }
  void CalculEncodersPositionInMeter(double& scan, double& index);
  // The path of the next data file under the template; the derived view names its files, the
  // base has none to give (empty).
  virtual CString GetNextDataPathAndFilename() { return CString(); }
  bool Available(const CStorageInformation::TStorageDevice& device) const;
  virtual bool OnStorageDeviceSelectionChange(const CStorageInformation::TStorageDevice& device);
  // The current device made one that answers when it no longer does (called as the view starts).
  void InitDisplayedStorageDevice();
  // The File page's storage device list: the devices that answer now, each item's data its device.
  virtual void SetStorageDeviceControl(CVQDControl* control);
  void UpdateStorageDeviceControl(CVQDControl* control);
  // A device chosen in that list made current; the page shows its state anew when it changed.
  void OnStorageDeviceListSelectionChange(unsigned char kind, CVQDControl* control);
  // Redraws the contextual readings (attenuation, custom alarms); the derived view's.
  virtual void UpdateContextualReadings() = 0;

  // Setup lock and indicators.
  virtual void UpdateSetupLock();
  void OnUnlockSetup();
  // Asks for the setup code with the prompt until it is given or the prompt is left; true when no
  // code is set.
  bool AskSetupCode(UINT prompt);
  void UpdateSynchroIndicator();
  void IndicatorSetState(CIndicator& indicator, int state);
  void IndicatorChangeState(int on, CIndicator& indicator, int state);
  void IndicatorRemoveAllStates(CIndicator& indicator);
  CIndicator& LockIndicator() { return m_indicators[0]; }
  CIndicator& SynchroIndicator() { return m_indicators[1]; }
  CIndicator& TemperatureIndicator() { return m_indicators[2]; }
  // A further indicator of a derived view, with icons of this library, at a free grid position.
  void InitViewIndicator(CIndicator& indicator, const UINT* icons, int position);

  // Wizards.
  void SetWizardControlBack();
  void SetWizardControlNext();
  CString GetWizardControlAcceptCaption() const { return GetString(338); }
  void SetWizardControlRestart(CVQDControl* control);
  void SetWizardControlResetAll(CVQDControl* control);
  void SetWizardControlContinue();
  void ResetWizardControlContinue();
  void EnableWizardControlBack(const bool& enabled);
  void EnableWizardControlNext(const bool& enabled, const CString* caption);
  void CancelWizardControlBackSize();
  void CancelWizardControlNextSize();
  void ResetParamDisplayForNormalUse();
  void ShowStepIndicator(const CString& text);
  void HideStepIndicator();
  void ShowNextWizardIndicator(const CString& text);
  void HideNextWizardIndicator();
  virtual bool CancelWizard();
  virtual void SetWizardMode(const bool& on);
  bool IsInWizardMode() const { return m_wizardMode; }
  void UpdateRadioReadOnlyForWizardMode() { SetAllRadioReadOnlyState(m_wizardMode); }
  virtual void SetAllRadioReadOnlyState(const bool& readOnly);
  void SetAllParamReadOnlyState(const bool& readOnly);
  void InitWizardStep(const CString& text, const bool& backEnabled, const bool& nextEnabled, const CString* nextCaption);
  void InitWizardStep(UINT textId, const bool& backEnabled, const bool& nextEnabled, const CString* nextCaption);

  // Encoder calibration wizard: the resolution of an encoder measured over a known distance.
  enum EWizardEvent : int32_t { eWizardEvent_Back = 0, eWizardEvent_Next = 1, eWizardEvent_Cancel = 2 };
  static constexpr int32_t kEncoderCalibrationWizard = 1;
  void UpdateCalibrationEncoderGUI(const bool& describe);
  void EnterEncoderCalibrationStep_SelectEncoder();
  void EnterEncoderCalibrationStep_SetOrigin();
  void EnterEncoderCalibrationStep_SetDistance();
  void EnterEncoderCalibrationStep_Accept();
  void UpdateEncoderCalibrationStep_SelectEncoder();
  void UpdateEncoderCalibrationStep_SetOrigin();
  void UpdateEncoderCalibrationStep_SetDistance();
  void UpdateEncoderCalibrationStep_Accept();
  bool LeaveEncoderCalibrationStep_SelectEncoder(EWizardEvent event);
  bool LeaveEncoderCalibrationStep_SetOrigin(EWizardEvent event);
  bool LeaveEncoderCalibrationStep_SetDistance(EWizardEvent event);
  bool LeaveEncoderCalibrationStep_Accept(EWizardEvent event);
  void SetEncoderCalibrationDistanceControl(CVQDControl* control);
  void SetEncoderCalibrationResolutionControl(CVQDControl* control);
  void UpdateEncoderCalibrationDistanceControl(CVQDControl* control);
  void UpdateEncoderCalibrationResolutionControl(CVQDControl* control);
  long OnCalibrationEncoderTextChange(unsigned char kind);
  void OnCalibrationEncoderParamClick();
  void OnCalibrationEncoderSelectionChange(unsigned char kind);
  void OnEncoderCalibrationSelectedEncoderSelectionChange(unsigned char kind, CVQDControl* control);
  void OnEncoderCalibrationParam1Click();
  void OnEncoderCalibrationParam2Click();
  void OnEncoderCalibrationParam6Click();
  void OnEncoderCalibrationParam3TextChange();
  void OnEncoderCalibrationDistanceTextChange(CVQDControl* control);
  void OnEncoderCalibrationBack();
  void OnEncoderCalibrationNextClick();
  void OnEncoderCalibrationAcceptClick();
  void OnEncoderCalibrationRestartClick();
  virtual bool EnterEncoderCalibration();
  void LeaveEncoderCalibration();
  bool CancelEncoderCalibration();
  void ResetEncoderCalibration(bool restoreSavedPreset);
  int32_t GetEncoderCalibrationStep() const { return m_calibrationStep; }
  int32_t GetRunningWizard() const { return m_runningWizard; }
  int32_t GetCurrentEncoder() const { return m_currentEncoder; }
  void SetCurrentEncoder(int32_t encoder) { m_currentEncoder = encoder == 1 ? 1 : 0; }
  // The distance to move, in metres; Next on the distance step needs at least one display step.
  double GetEncoderCalibrationDistance(int32_t encoder) const { return m_calibrationDistance[encoder == 1 ? 1 : 0]; }
  bool IsEncoderCalibrationDistanceValid() const;
  // Encoder services of the scan menu: a resolution in steps per display unit (1 when it
  // changed), a preset in the display unit, the counter preset on the board.
  int EncoderResolutionChange(double resolution, int32_t encoder);
  void EncoderPresetChange(double preset, int32_t encoder);
  void EncoderSetReset(int32_t encoder);
  // The view's polarity flag of the encoder (1 inverse) and the acquisition's counting direction.
  void SetEncoderCountingDirection(int32_t encoder, uint32_t polarity);
  void OnEncoderOriginTextChange(unsigned char kind, CVQDControl* control);
  void SetSelectEncoderControl(CVQDControl* control);
  void UpdateSelectEncoderControl(CVQDControl* control);
  void SetEncoderOriginControl(CVQDControl* control);
  void UpdateEncoderOriginControl(CVQDControl* control);
  // ---- The Scan menu's Encoder and Start pages (ViewScanPages.cpp) ----
  // Encoder: P1 the encoder, P2 its counting direction, P3 its type, P4 its resolution in steps
  // per display unit, P5 its origin, P6 the counter preset to that origin.
  virtual void UpdateMenuScanSubMenu1(const bool& describe);
  void SetEncoderPolarityControl(CVQDControl* control);
  void SetEncoderTypeControl(CVQDControl* control);
  void SetEncoderResolutionControl(CVQDControl* control);
  void SetEncoderPresetControl(CVQDControl* control);
  void UpdateEncoderPolarityControl(CVQDControl* control);
  void UpdateEncoderTypeControl(CVQDControl* control);
  void UpdateEncoderResolutionControl(CVQDControl* control);
  void OnSelectEncoderSelectionChange(unsigned char kind, CVQDControl* control);
  void OnEncoderPolaritySelectionChange(unsigned char kind, CVQDControl* control);
  void OnEncoderTypeSelectionChange(unsigned char kind, CVQDControl* control);
  void OnEncoderResolutionTextChange(unsigned char kind, CVQDControl* control);
  void OnEncoderPresetClick();
  // Start: P1 what a start resets, P2 live acquisition or the analysis of the stored data, P3 a
  // stop, or a start of a new scan with the reset P1 names. `mask` picks the controls (bit n for
  // P(n+1)).
  void UpdateMenuScanSubMenu4(const bool& describe, unsigned char mask);
  void SetResetModeControl(CVQDControl* control);
  void UpdateResetModeControl(CVQDControl* control);
  void OnStartStopClick();
  // The Area page's values, each the patch value its name gives.
  void OnPatchScanStartTextChange(unsigned char kind, CVQDControl* control) { OnPatchTextChange(kind, control, 0, 0); }
  void OnPatchScanEndTextChange(unsigned char kind, CVQDControl* control) { OnPatchTextChange(kind, control, 0, 1); }
  void OnPatchScanResolutionTextChange(unsigned char kind, CVQDControl* control) {
    OnPatchTextChange(kind, control, 0, 2);
  }
  void OnPatchIndexStartTextChange(unsigned char kind, CVQDControl* control) { OnPatchTextChange(kind, control, 1, 0); }
  void OnPatchIndexEndTextChange(unsigned char kind, CVQDControl* control) { OnPatchTextChange(kind, control, 1, 1); }
  // The link that writes encoder settings into the acquisition driver (the derived view's).
  virtual CDrvLink* GetDrvLink() { return nullptr; }

  // Platform features.
  bool IsHardHelpButtonPresent();
  // The platform's identification names the platform with the touch screen (type 3).
  bool IsTouchScreenPresent();
  // The keyboard controller ignores the power button, or switches the platform off by itself on
  // a heat or battery failure; false when the controller did not take the setting.
  bool LockKeyboardShutdown(bool lock);
  bool SetAutomaticShutdown(bool automatic);
  // The mouse mode of the view's smart controls (they read it where the view keeps it) and of the
  // application's handling of the pointer's buttons; a mode outside the three changes nothing.
  bool ChangeMouseMode(EMouseMode mode);
  EMouseMode GetMouseMode() const { return m_mouseMode; }

  // Help: the page of the open inspection file in the modal viewer, then the contextual page of
  // the focused control in the embedded viewer over the scans, while the acquisition is paused.
  long OnHelp(WPARAM, LPARAM);
  virtual void HideHelp();
  void DisplayHelpProcedure();
  virtual void DisplayHelpContextual();
  virtual long DisplayHelpOfAControl(WPARAM helpId, LPARAM);
  void DisplayHelpOfAControl(const unsigned long& helpId);
  void DisplayHelpOfAMenu(const unsigned long& helpId);
  // The menu's part of its help page names; empty for a value that names no menu.
  static CString GetHelpMenuName(const eMenu& menu);
  // The page of the menu and help id in the contextual help folder.
  CString GetContextualHelpPage(const unsigned long& helpId) const;
  bool IsContextualHelpDisplayed() const { return m_helpMode != 0; }
  // Shows or hides the embedded viewer: each show keeps the page shown before it, each hide goes
  // back to that page, and the viewer goes when the last show is undone.
  void ShowPageviewer(bool show);
  // The modal viewer's close code (0: closed with the help key).
  virtual int ShowPageviewerDialog(const CString& page, bool f1Option, bool buttonOption, bool saveOption);
  void ShowPageviewerControl(const CString& page);
  CPageviewerControl* GetPageviewerControl() const { return m_pageviewer; }
  virtual bool IsBatterySupported();
  static void ReportInterruptError(DWORD reason, const WCHAR* text, DWORD code);
  static CString InterruptErrorText(DWORD reason, const WCHAR* text, DWORD code);

  // Binding to the setup document.
  void ChangeDistanceConverter(bool inch, double& factor);
  double GetDistanceFactor() const { return m_distanceFactor; }
  bool IsInchDisplay() const { return m_inch; }
  virtual CString GetScanEncoderUnit() { return m_unitText; }
  virtual CString GetIndexEncoderUnit() { return m_unitText; }
  virtual unsigned char GetDecimalQtyForDataType(CAxis::eDataType type);
  virtual bool InitHXTIFF(bool);
  // Gives the board the setup's digital-input shortcuts and the view's function of each input.
  void UpdateDigitalInputFromHXTIFF();
  virtual void InitHXTIFFPointer() { m_boundDocument = m_document; }
  virtual void UninitHXTIFFPointer() { m_boundDocument = nullptr; }
  bool IsBound() const { return m_boundDocument != nullptr; }
  virtual void InitGDIFromLoadingFile();
  virtual void UpdateGDIGroupQtyFromHXTIFF();
  void UpdateAllGDIGroupFromHXTIFF();
  virtual void UpdateGDIGroupFromHXTIFF(unsigned char group);
  virtual bool SetGDIAxisFromHXTIFFAxis();
  virtual bool SetGDIAxisFromHXTIFFAxis(unsigned char group);
  virtual bool SetGDIAxisFromHXTIFFAxis(CAxis* axis, IRulerInfo* ruler, unsigned char group);
  virtual bool SetHXTIFFAxisFromGDIAxis();
  virtual bool SetHXTIFFAxisFromGDIAxis(unsigned char group);
  virtual bool SetHXTIFFAxisFromGDIAxis(CAxis* axis, IRulerInfo* ruler, unsigned char group);
  void UpdateHXTIFFDataPositions();
  void UpdateHXTIFFDataPositions(unsigned char group);
  void UpdateGDIDataPositionsFromHXTIFF();
  void UpdateGDIDataPositionsFromHXTIFF(unsigned char group);
  void GetHXTIFFDataPosition(unsigned char group, double& index, double& scan);
  void SetHXTIFFDataPosition(unsigned char group, double index, double scan);
  virtual void ChangeGeometry(int32_t specimenType);
  void ChangeDiameter(const double& diameter);
  void AdjustScanSpeedForCircumference(const double& rpm);
  void AdjustScanSpeedForRpm(const double& rpm) { AdjustScanSpeedForCircumference(rpm); }
  double GetInspectionRpm();
  void AdjustPatchForInspectionType();
  double GetSpecimenThicknessInMeter();
  double GetSpecimenThicknessInDisplayUnit() { return GetSpecimenThicknessInMeter() * m_distanceFactor; }
  virtual double GetScanSpeedInDisplayedUnitPerSecond();
  virtual unsigned long GetAcquisitionRate();
  virtual double GetInspectionRate() { return 0.0; }
  virtual void RegionalPreferenceChange();
  // The Preferences menu's Service page: the system information page, the desktop shell, the
  // file manager, the import and export of user files and whether the launcher starts the
  // application by itself. The shell and the file manager ask for the setup code first.
  void UpdateMenu3SubMenu3(const bool& describe, unsigned char mask);
  void SetBootOptionControl(CVQDControl* control);
  void OnSystemInfo();
  virtual void OnWinCe();
  virtual void OnFiledesk();
  void OnBootOption(CVQDControl* control);
  // The Options page: how the pointer's buttons act, the enlarged value beside the control being
  // edited, and the screen memory a screen-sharing server reads.
  void UpdateMenu3SubMenu4(const bool& describe);
  void OnMouseModeSelectionChange(CListSelectionEventArg event);
  void OnEasyViewToggleChange(CToggleEventArg event);
  void OnRemoteDesktopToggleChange(CToggleEventArg event);
  bool IsEasyViewOn() const { return m_easyView; }
  // The Pref. page's setup code: the current one first when one is set, then the new one twice.
  void OnSetupPassword();
  // The import and export operations the dialog offers, made by the view; the dialog runs them
  // and they are deleted after it.
  using CImportExportItems = CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>;
  virtual void GetImportExportItems(CImportExportItems& items);
  void OnImportExport();
  bool IsEncoderUsed();
  double GetEncoderResolution(int encoder) const { return encoder == 0 || encoder == 1 ? m_encoderResolution[encoder] : 0; }
  uint32_t GetEncoderPolarity(int encoder) const { return encoder == 0 || encoder == 1 ? m_encoderPolarity[encoder] : 0; }
  void SetGDIFullscreen(const bool& full);
  virtual void ChangeAllControlVisibilityState(const bool& visible);
  virtual void ChangeAllReadingsVisibilityState(const bool& visible);
  virtual int SetColorScheme(unsigned char index, bool initial);
  // The Preferences menu's first page: the distance unit (0 millimetres, 1 inches), the screen's
  // brightness in percent and the colour scheme.
  virtual void UpdateMenu3SubMenu1(const bool& describe);
  void OnUnitSelectionChange(unsigned char kind, CVQDControl* control);
  void OnBrightness(CVQDControl* control);
  // The Preferences menu's Network page: DHCP, the address and the mask typed on it are held
  // until Apply writes them to the Ethernet adapter together. The two handlers of the addresses
  // return 0 for a text that is not four numbers 0-255 (or not a mask), keeping what was held.
  virtual void UpdateMenu3SubMenu5(const bool& describe);
  int ChangeIPAddress(const CString& address);
  int ChangeSubnetMask(const CString& mask);
  int EnableDHCP(bool enable);
  // 0 when the adapter refused the settings; it then keeps the ones it had.
  int ApplyNetworkSettings();
  // The page's share button: disconnects the share when it is connected, else connects it;
  // non-zero when done.
  int OnNetworkShareClick();
  // The Preferences menu's System page: the clock's time and date, and the key assignment: whether
  // a user-menu key or a digital input is given an action (position 3), which one (4) and its
  // action (5). The mask names the positions to show again (bit n for position n + 1).
  virtual void UpdateMenu3SubMenu2(const bool& describe, unsigned char mask);
  // The platform's clock set to the typed time of day (date kept) or date (time kept); a time or
  // a date the calendar does not have is refused and the page shows the clock again.
  void TimeChange(const SYSTEMTIME& time);
  void DateChange(const SYSTEMTIME& date);
  // Gives the key (kind 0 a user-menu key, 1 a digital input; `key` its slot) the action at that
  // position of its list; a macro's position stores the macro named `text`. The key then does
  // it at once. True when the setup's shortcut changed.
  bool OnAssignKey(unsigned char kind, unsigned char key, unsigned char action, const CString& text);
  // The lists of actions the key assignment offers, from the derived view's.
  void InitializeUserKeyListMembers();
  // A choice on the System page's key assignment: another kind of key or key shows its actions,
  // an accepted action is given to the key.
  void OnSystemPageSelectionChange(unsigned char kind);
  unsigned char GetColorSchemeIndex() const { return m_scheme; }
  COLORREF BackgroundColour() const { return m_scheme == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255); }

  // The memory through which a screen-sharing server takes the screen: 800 x 600 pixels of 16
  // bits after a 16-byte header.
  static constexpr DWORD kVncMemorySize = 800 * 600 * 2 + 16;
  void ActivateVNC();
  void DeActivateVNC();
  bool IsVNCActive() const { return m_vncView != nullptr; }

  // The start of a scan, the patch axes, the network share's remote computer.
  void OnStart(int32_t mode);
  void OnStartClick();
  static void AdjustPatchAxisEnd(double* end, const double& resolution);
  bool IsPatchAxisInTime(int axis);
  bool IsPatchAxisInEncoder(int axis);
  // 0 for a name that is not one plain computer name (a way into another share or path).
  int ChangeRemotePCName(const CString& name);
  static constexpr int kLongestRemotePCName = 63;
  // The registry key of the network share's settings (the remote PC, the accounts).
  static constexpr const char16_t* kNetworkKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Network";
  void ChangeRemoteControlState(bool remote) { m_remoteControl = remote; }
  bool IsRemoteControlOn() const { return m_remoteControl; }
  // The remote computer's share as the local share of that name; non-zero when done.
  static constexpr const char16_t* kShareName = u"Tessivor";
  int MapNetworkShare();
  int UnmapNetworkShare();
  // One value (`which`) of a patch axis: applied with the others when it differs from the setup's;
  // `changed` is set when the patch changed.
  virtual void PatchScanChange(const double& start, const double& end, const double& resolution,
                               const InstrumentUltrasound::EPatchValue& which, bool* changed);
  virtual void PatchIndexChange(const double& start, const double& end, const double& resolution,
                                const InstrumentUltrasound::EPatchValue& which, bool* changed);
  // ---- The Scan menu's shared part (ViewScanMenu.cpp) ----
  // 0 when the scan axis is paced by time, 1 otherwise.
  int GetAcquisitionSpeedMethod();
  // A patch axis's positioning written and the encoders programmed for it: 0 unchanged, 1 changed,
  // 2 refused by the board (the document keeps the positioning it had).
  virtual unsigned char AxisPositioningChange(int axis, int positioning);
  // The captions of the Inspection submenu's lists; their items are the derived view's.
  virtual void SetInspectionTypeControl(CVQDControl* control);
  virtual void SetScanAxisPositioningControl(CVQDControl* control);
  virtual void SetIndexAxisPositioningControl(CVQDControl* control);
  // The Area submenu's six values in the displayed length unit (axis 0 scan, 1 index; which 0
  // start, 1 end, 2 resolution).
  virtual void SetPatchScanStartControl(CVQDControl* control) { DescribePatchControl(control, 0, 0); }
  virtual void SetPatchScanEndControl(CVQDControl* control) { DescribePatchControl(control, 0, 1); }
  virtual void SetPatchScanResolutionControl(CVQDControl* control) { DescribePatchControl(control, 0, 2); }
  virtual void SetPatchIndexStartControl(CVQDControl* control) { DescribePatchControl(control, 1, 0); }
  virtual void SetPatchIndexEndControl(CVQDControl* control) { DescribePatchControl(control, 1, 1); }
  virtual void SetPatchIndexResolutionControl(CVQDControl* control) { DescribePatchControl(control, 1, 2); }
  void DescribePatchControl(CVQDControl* control, int axis, int which);
  void UpdatePatchControl(CVQDControl* control, int axis, int which);
  // A typed patch value on accept. When the C-scans of the new patch do not fit the graphics
  // memory, the value is scaled back by the ratio the check gives and applied once more.
  void OnPatchTextChange(unsigned char kind, CVQDControl* control, int axis, int which);
  bool ApplyPatchValues(int axis, const double values[3], int which);
  bool ValidatePatchAxisWithGDIMemoryUsedForLUT(int axis, double values[3], const double before[3], int which);
  void OnPatchIndexResolutionTextChange(unsigned char kind, CVQDControl* control) {
    OnPatchTextChange(kind, control, 1, 2);
  }
  // Whether the C-scans of the document's patch fit the graphics memory; otherwise false with
  // the factor by which they are too large.
  virtual bool ValidatePatchParameterWithGDIMemoryUsedForLUT(double& ratio);
  // A scan (index) patch value just applied, checked against the graphics memory: when too
  // large, the value `which` of `values` is scaled back by the ratio the check gives and applied
  // once more; when even that does not fit, `before` is applied again. True when the applied
  // patch fits as proposed.
  bool ValidateScanPatchParameterWithGDIMemoryUsedForLUT(double values[3], const double before[3], int which);
  bool ValidateIndexPatchParameterWithGDIMemoryUsedForLUT(double values[3], const double before[3], int which);
  // The data file name template of the open setup; false when the template is refused.
  virtual void GetFilenameTemplate(CString& text);
  virtual bool SetFilenameTemplate(const CString& text);
  // 0 millimetres, 1 inches: the regional preference switched, and every display with a distance
  // refreshed, only when it differs from the unit in force.
  virtual void RegionalPreferenceValidation(int unit);
  // The unit every program of the instrument reads: inches or millimetres.
  static void StoreUnitPreference(bool inch);
  // The named setup or data file opened by the view's loader; true when it was loaded.
  virtual bool LoadSetup(CString name, const bool& first, const bool& second);
  // The File menu's Open and Save Setup As: a setup or data file chosen in the file manager and
  // opened, the open setup saved under a name chosen there (read-only when the dialog says so).
  virtual void OnLoadSetupClick();
  virtual void OnSaveSetupFileAsClick();
  // What the application's view gives those two: the file manager's dialogs (1 with the chosen
  // path) and the loader (1 when the file was loaded and accepted). The base has none of them.
  virtual int OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen);
  virtual int SaveSetupAsDlg(stFilterInfo* filters, const unsigned long& count, const CString& proposed,
                             CString* chosen, int* lock);
  virtual int OpenFile(CString name, const bool& validationFlag, const bool& checkConnectedProbe);

  // Saving. Kinds of file: a data file, a report or a screen capture (0); a setup (1).
  enum eSaveType : int32_t { eSaveType_Data = 0, eSaveType_Setup = 1 };
  static constexpr HRESULT kDataExportError = static_cast<HRESULT>(0x80045000);
  static constexpr HRESULT kBadDataFileExtension = static_cast<HRESULT>(0x80045001);
  bool CanSave(const eSaveType& kind, const unsigned long& size);
  // Free space strictly above the size.
  bool IsThereEnoughSpaceToSave(const unsigned long& size);
  uint32_t GetAcquisitionDataFileSize();
  // Warns when the next data file will not fit (free space equal to its size fits).
  void ValidNextAcquisitionSave();
  // True when the data file was saved; a failure is reported.
  bool OnSaveData();
  // The inspection report of the open file; a view without reports says so.
  virtual void OnBuildReportClick(const bool&) { ReportUnavailableCommand(u"Building a report"); }
  // The File menu's User Field page: the open document's user fields in a list, the chosen one's
  // report flag, name and value. Each handler writes the field at `index` of the document.
  void UpdateMenu1SubMenu4(const bool& describe);
  void OnUserFieldNameTextChange(unsigned long index, const CString& text);
  void OnUserFieldValueTextChange(unsigned long index, const CString& text);
  void OnUserFieldEnableToggleChange(unsigned long index, bool enable);
  unsigned long GetSelectedUserField() const { return m_selectedUserField; }
  // The File menu's Notes page: the document's notes and header, each edited in the memo box and
  // written back only when the user keeps the changes.
  void UpdateMenu1SubMenu5(const bool& describe);
  void SetNotesEditNotesControl(CVQDControl* control);
  void SetNotesEditHeaderControl(CVQDControl* control);
  void EditNotes();
  void EditHeader();
  void EditGeneralInformationText(bool header);
  // The File menu's Report page: P1 the report template (a folder of the template folders), P2
  // the report file-name template, P3 the paper the report is printed on, P4 the build button.
  void UpdateMenu1SubMenu2(const bool& describe);
  virtual void SetReportTemplateControl(CVQDControl* control);
  virtual void SetReportFilenameTemplateControl(CVQDControl* control);
  virtual void SetReportPaperSizeControl(CVQDControl* control);
  virtual void SetBuildReportControl(CVQDControl* control);
  void UpdateReportPaperSizeControl(CVQDControl* control);
  // The template sets of both template folders, each name once: those the view's reports can be
  // built from.
  std::vector<CString> GetReportTemplateSets();
  virtual bool IsReportTemplateSet(const CString& folder);
  // The typed report file-name template on accept; 0 for a refused one, whose control shows the
  // template in force again.
  long OnReportFilenameTemplateAccept(CVQDControl* control);
  // 0 letter, 1 legal, 2 A4, 3 B4, in the registry value the report's printing reads.
  void OnReportPaperSizeSelectionChange(unsigned char kind, CVQDControl* control);
  static DWORD GetReportPaperSize();
  // What only the derived view knows of its reports.
  virtual void UpdateReportTemplateControl(CVQDControl* control) = 0;
  virtual void UpdateReportFilenameTemplateControl(CVQDControl* control) = 0;
  virtual void OnReportTemplateSelectionChange(const unsigned char& kind, CVQDControl* control) = 0;
  virtual void OnReportFilenameTemplateTextChange(CVQDControl* control) = 0;
  virtual void UpdateMenu1SubMenu2ForUserMenu() = 0;
  // The File menu's Format page: what a report includes (the user fields, the probe, the setup,
  // the notes; the view as the indication table, the current layout or not at all), kept in the
  // instrument node's print setup.
  void UpdateMenu1SubMenu3(const bool& describe);
  virtual void SetFormatViewControl(CVQDControl* control);
  IReportPrintSetupPtr GetReportPrintSetup();
  void OnReportPrintSetupIncludeUserFieldToggleChange(bool include);
  void OnReportPrintSetupIncludeProbeToggleChange(bool include);
  void OnReportPrintSetupIncludeSetupToggleChange(bool include);
  void OnReportPrintSetupIncludeNoteToggleChange(bool include);
  void OnReportPrintSetupIncludeViewSelectionChange(unsigned char view);
  void WriteReportPrintSetup(HRESULT (IReportPrintSetup::*set)(BYTE), bool include);
  // The open document with its acquired data into the next data file, with the acquisition paused;
  // false when there is no name or no room, a failed write raises its COM error.
  bool SaveDataFile();
  // The scan area as a capture under the next data name.
  ESaveScreenShotError SaveScreenShotForData();
  // Writes the open document, with the acquired data or without, into the file; a failure raises
  // its COM error and leaves the file that was there before.
  BOOL OnSaveHxtiff(const WCHAR* fileName, bool withData);
  void SetSoftwareVersion();
  void SetReadingSoftwareVersion(CReadingControl* reading);
  static BOOL EraseFolder(const CString& folder);
  void DisplayFilenameUtilError(const CFilenameUtil::EErrorCode& code);
  // One of the library's texts in an OK box; only logged while remote control is on.
  virtual void ShowSaveMessage(UINT textId);

  // Power and heat. The reasons of an emergency shutdown; any other value is another problem.
  enum eEmergencyType : int32_t {
    eEmergency_InternalTemperature = 2,
    eEmergency_BatteryTemperature = 3,
    eEmergency_BatteriesEmpty = 4,
  };
  CString GetShutdownServiceName();
  void DirectPoweroff();
  bool IsPoweredByBattery();
  // Set back below 0 by whoever changes the controller's maximum, so that the next check reads it.
  void ForgetMaximumTemperature() { m_maximumTemperature = -1.0; }
  double GetMaximumTemperature() const { return m_maximumTemperature; }
  // The emergency copy's name now: the user setup folder, "EmergencySave", the local time.
  CString EmergencySetupPath();
  // The entered name with the setup extension (exactly, case included) in place of its own.
  CString WithSetupExtension(const CString& entered) const;

  // Alarm and output menus.
  // The setup holds one alarm, alarm output and analog output for each the instrument supports;
  // true when the setup holds them.
  bool DefaultInitializeHXTIFFAlarmQuantity(IHXTIFF50* file);
  bool DefaultInitializeHXTIFFAlarmOutputQuantity(IHXTIFF50* file);
  bool DefaultInitializeHXTIFFAnalogOutputQuantity(IHXTIFF50* file);
  unsigned long GetSupportedAlarmQuantity();
  unsigned long GetSupportedAlarmOutputQuantity();
  unsigned long GetSupportedAnalogOutputQuantity();
  void SetAlarmSubmenu();
  void SetAlarmSelectedAlarmControl(CVQDControl* control);
  virtual void SetAlarmGroupControl(CVQDControl* control, EAlarmGroup group);
  void SetAlarmGroupConditionControl(CVQDControl* control, EAlarmGroup group);
  void SetAlarmOperatorControl(CVQDControl* control);
  void UpdateAlarmSelectedAlarmControl(CVQDControl* control);
  void UpdateAlarmGroupAControl(CVQDControl* control);
  void UpdateAlarmGroupBControl(CVQDControl* control);
  virtual void UpdateAlarmGroupAConditionControl(CVQDControl* control);
  virtual void UpdateAlarmGroupBConditionControl(CVQDControl* control);
  void UpdateAlarmOperatorControl(CVQDControl* control);
  void OnAlarmSelectedAlarmSelectionChange(CListSelectionEventArg event);
  virtual void OnAlarmGroupASelectionChange(CListSelectionEventArg event);
  virtual void OnAlarmGroupAConditionSelectionChange(CListSelectionEventArg event);
  void OnAlarmOperatorSelectionChange(CListSelectionEventArg event);
  virtual void OnAlarmGroupBSelectionChange(CListSelectionEventArg event);
  virtual void OnAlarmGroupBConditionSelectionChange(CListSelectionEventArg event);
  long OnMenuAlarmTextChange(unsigned char kind);
  void OnMenuAlarmSelectionChange(unsigned char kind);
  void OnMenuAlarmParamClick();
  void OnMenuAlarmToggleChange();
  unsigned long GetSelectedAlarm() const { return m_selectedAlarm; }
  void UpdateMenuAlarmSubmenuOutput(bool describe);
  unsigned long GetSelectedOutput() const { return m_selectedOutput; }
  unsigned long GetAnalogOutput0BasedListIndex() { return m_selectedOutput - GetSupportedAlarmOutputQuantity(); }
  bool IsAnalogOutputSelected() { return m_selectedOutput >= GetSupportedAlarmOutputQuantity(); }
  unsigned long GetMultiBindingListIndex();
  void CreateOutputSoundList();
  void DeleteOutputSoundList() { m_sounds.clear(); }
  const std::vector<SOutputSound>& GetOutputSoundList() const { return m_sounds; }
  void SetOutputSelectedOutputControl(CVQDControl* control);
  void SetAlarmOutputAssignedAlarmControl(CVQDControl* control);
  void SetAlarmOutputCountControl(CVQDControl* control);
  void SetAlarmOutputSoundControl(CVQDControl* control);
  void SetAlarmOutputDelayControl(CVQDControl* control);
  void SetAlarmOutputHoldTimeControl(CVQDControl* control);
  void SetAnalogOutputGroupControl(CVQDControl* control);
  void SetAnalogOutputDataControl(CVQDControl* control);
  void UpdateOutputSelectedOutputControl(CVQDControl* control);
  void UpdateAlarmOutputAssignedAlarmControl(CVQDControl* control);
  virtual void UpdateAlarmOutputCountControl(CVQDControl* control);
  void UpdateAlarmOutputSoundControl(CVQDControl* control);
  void UpdateAlarmOutputDelayControl(CVQDControl* control);
  void UpdateAlarmOutputHoldTimeControl(CVQDControl* control);
  void UpdateAnalogOutputGroupControl(CVQDControl* control);
  void UpdateAnalogOutputDataControl(CVQDControl* control);
  long OnMenuAlarmSubmenuOutputTextChange(unsigned char kind);
  void OnMenuAlarmSubmenuOutputSelectionChange(unsigned char kind);
  void OnOutputSelectedOutputSelectionChange(unsigned char kind, CVQDControl* control);
  virtual void OnAlarmOutputAssignedAlarmSelectionChange(unsigned char kind, CVQDControl* control);
  void OnAlarmOutputCountTextChange(unsigned char kind, CVQDControl* control);
  void OnAlarmOutputSoundSelectionChange(unsigned char kind, CVQDControl* control);
  void OnAlarmOutputDelayTextChange(unsigned char kind, CVQDControl* control);
  void OnAlarmOutputHoldTimeTextChange(unsigned char kind, CVQDControl* control);
  void OnAnalogOutputGroupSelectionChange(unsigned char kind, CVQDControl* control);
  void OnAnalogOutputDataSelectionChange(unsigned char kind, CVQDControl* control);

  // Probe and wedge files of a setup's model names, and the check of a file before it loads.
  CString GetProbePathAndFilename(unsigned char kind, const CString& model);
  CString FindProbeOrWedgeFile(const CString& provided, const CString& user, const CString& model,
                               const CString& extension);
  // True when the file may be loaded; its findings have been shown.
  bool ValidateFileOptionsAndDeviceModel(IHXTIFF50Ptr file, CSonosetupcheck& check, CString path,
                                         const bool& showWarnings);

  // Screen captures and the frames of the screen-sharing memory.
  static constexpr DWORD kScreenSharingHeader = 16;
  // Bytes a report capture asks of the storage, whatever its kind.
  static constexpr unsigned long kScreenShotSpace = 1914404;
  const BYTE* GetScreenSharingMemory() const { return m_vncView; }
  // 5 bits a colour, red highest, bit 15 clear.
  static WORD ScreenSharingPixel(BYTE red, BYTE green, BYTE blue) {
    return static_cast<WORD>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
  }
  // The 24-bit bottom-up image into the pixels of the screen-sharing memory, top row first.
  static bool CopyToScreenSharing(CDIBSectionLite& image, BYTE* memory, DWORD size);

  // Arguments of a remote command's text by position (0 = the first after the command name).
  static void GetParam(unsigned short position, double* value, CString text);
  static void GetParam(unsigned short position, long* value, CString text);
  static void GetParam(unsigned short position, unsigned char* bytes, unsigned long count, CString text);
  static void GetParam(unsigned short position, CString* value, CString text);
  static bool IsHex(CString& text);
  // Two lower-case hexadecimal digits a byte; a missing or non-hexadecimal digit reads as 0.
  static HRESULT ByteArrayToHexaString(const BYTE* bytes, WORD count, CString& text);
  static HRESULT HexaStringToByteArray(const CString& text, BYTE* bytes, WORD count);
  // A remote command's file: inside a storage device's user setup or data folder, with one of
  // those extensions, never a drive, a device or a way up.
  bool IsRemoteFilePathAllowed(const CString& path) const;

  // What the view reported as a recoverable problem: the place and the text, for the log.
  struct SReport {
    CString source;
    unsigned long line = 0;
    CString text;
  };

 protected:
  CVQDViewClass();

  // Window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange*) override {}
  void OnDraw(CDC*) override {}
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
  // The private messages of the table; true when the message was one of them.
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The remote commands: the result is the address of the reply text.
  bool OnRemoteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A failed call on the setup raises its COM error.
  static void ThrowIfFailed(HRESULT hr);
  int WriteBoardRecord(const CString& text);
  void RemoteSetEncoder(const CString& text);
  void RemoteGetEncoder(const CString& text);
  void RemoteSetScan(const CString& text);
  void RemoteGetScan();
  void RemoteMapPC(const CString& text);
  // Applies one axis of the patch: start, end and resolution in metres.
  void ChangePatchAxis(int axis, const double& start, const double& end, const double& resolution,
                       const InstrumentUltrasound::EPatchValue& which, bool* changed);
  // The controller's maximum as first read, the bound of a remote change.
  short FactoryMaximumTemperatureRaw();
  long MouseRemoteControlAction(WPARAM key, LPARAM);
  long CharModeEvent(WPARAM mode, LPARAM);
  long TogglePerformanceMonitor(WPARAM, LPARAM);
  long OnControlSetFocus(WPARAM, LPARAM id);
  long RefuseFocus(WPARAM window, LPARAM);
  long OnBlockEditionState(WPARAM, LPARAM id);
  long TextEvent(WPARAM kind, LPARAM id);
  long ToggleEvent(WPARAM, LPARAM id);
  long OnVirtualKeyForControl(WPARAM key, LPARAM);
  virtual long ClickEvent(WPARAM, LPARAM id);
  virtual long ReturnEvent(WPARAM, LPARAM id);
  virtual long FocusEvent(WPARAM key, LPARAM id);
  virtual long IncrementChange(WPARAM increment, LPARAM id);
  virtual long OnControlCancelEvent(WPARAM, LPARAM) { return 1; }
  virtual long OnTest(WPARAM, LPARAM) { return 0; }
  virtual long OnZoomComplete(WPARAM first, LPARAM second);
  virtual long OnRulerValuesChanged(WPARAM, LPARAM);
  virtual long ValidIfEditControlBlockEditionMode() { return 0; }
  virtual long EndRecording(WPARAM, LPARAM) { return 0; }
  long Shutdown(WPARAM, LPARAM);
  long TessivorHeatFailure(WPARAM, LPARAM);
  long BatteryHeatFailure(WPARAM, LPARAM);
  long OnBatteriesEmptyShutdown(WPARAM, LPARAM);
  void EmergencyShutdown(eEmergencyType type);
  void SaveSetupBeforeClosingOrSwitching();
  bool IsLockedSetup();
  long OnViewbrokerSaveData(WPARAM, LPARAM);
  long OnViewbrokerLoadSetup(WPARAM name, LPARAM);

  // What the derived (ultrasound) view provides.
  // The function an input given to one of the view's actions calls when it fires; none for the
  // actions the board does itself.
  using DigitalInputFunction = void (*)(const unsigned char& input);
  virtual DigitalInputFunction GetDigitalInputCallback(const unsigned char& input) = 0;
  // The action number of an input's own hardware function.
  virtual long GetDigitalInputAlternateActionNumber() const = 0;
  // The actions a user-menu key and a digital input can be given, by action number, and whether
  // each can be chosen; `alternate` tells whether the input's action 1 is its own function.
  virtual void GetUserMenuAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available) = 0;
  virtual void GetDigitalInputAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available,
                                                   bool* alternate, const unsigned char& input) = 0;
  // Positions from this one on are macros, appended after the fixed actions.
  virtual bool IsUserMenuActionIsAMacro(const long& action) const = 0;
  virtual bool IsDigitalInputActionIsAMacro(const long& action) const = 0;
  // What a key whose stored action is none of the list's shows.
  virtual long GetUserMenuUnasignedActionNumber() const = 0;
  virtual long GetDigitalInputUnasignedActionNumber() const = 0;
  virtual void CreateDefaultGDIComponent() = 0;
  virtual void DeleteDefaultGDIComponent() = 0;
  virtual void InitMenuID() = 0;
  virtual void SaveData() = 0;
  virtual void AcqClear() = 0;
  virtual void SetMenuControl(CVQDControl* menu) = 0;
  virtual void UpdateMenuItemLockedState() = 0;
  virtual void OnUpdateDisplay() = 0;
  virtual void OnUpdateFreezedDisplay(unsigned char group, unsigned char otherGroup, int kind, long first,
                                      long second) = 0;
  virtual void SetUserSubMenu() = 0;
  virtual unsigned char GetGroupQty() = 0;
  virtual unsigned long GetHXTIFFAxisQty(unsigned char group) = 0;
  virtual void GetAllGDIAxisID(std::vector<uint32_t>& ids) = 0;
  virtual uint32_t HXTIFFAxisTypeToGDIAxisID(int32_t axisType) = 0;
  virtual int32_t GDIAxisIDToHXTIFFAxisType(uint32_t axisId) = 0;
  virtual void GetGDIDataPosition(unsigned char group, double& index, double& scan) = 0;
  virtual void SetGDIDataPosition(unsigned char group, double index, double scan) = 0;
  virtual double GetScanSpeedFromParam(IHXTIFF50* file) = 0;
  virtual unsigned long GetAcquisitionRateFromParam(IHXTIFF50* file) = 0;
  virtual void SetAlarmSubmenu1Caption() = 0;
  virtual void SetAlarmSubmenu4Caption() = 0;
  virtual void SetAlarmSubmenu5Caption() = 0;
  virtual void UpdateMenuAlarmSubmenu1(const bool& describe) = 0;
  virtual void UpdateMenuAlarmSubmenuAlarm(const bool& describe) = 0;
  virtual void UpdateMenuAlarmSubmenu4(const bool& describe) = 0;
  virtual void UpdateMenuAlarmSubmenu5(const bool& describe) = 0;
  virtual long OnMenuAlarmSubmenu1TextChange(unsigned char kind) = 0;
  virtual long OnMenuAlarmSubmenu4TextChange(unsigned char kind) = 0;
  virtual long OnMenuAlarmSubmenu5TextChange(unsigned char kind) = 0;
  virtual void OnMenuAlarmSubmenu1SelectionChange(unsigned char kind) = 0;
  virtual void OnMenuAlarmSubmenu4SelectionChange(unsigned char kind) = 0;
  virtual void OnMenuAlarmSubmenu5SelectionChange(unsigned char kind) = 0;
  virtual void OnMenuAlarmSubmenu1ParamClick() = 0;
  virtual void OnMenuAlarmSubmenu4ParamClick() = 0;
  virtual void OnMenuAlarmSubmenu5ParamClick() = 0;
  virtual void OnMenuAlarmSubmenu1ToggleChange() = 0;
  virtual void OnMenuAlarmSubmenu4ToggleChange() = 0;
  virtual void OnMenuAlarmSubmenu5ToggleChange() = 0;

  // Hooks with a base body; the derived views override them.
  // Captures: the ultrasound view stops its pace and switches to its capture colours meanwhile.
  ESaveScreenShotError SaveScreenShot(const CString& path, const eScreenShot& kind, const bool& changeColours);
  void DisplaySaveScreenShotError(const ESaveScreenShotError& error);
  long SaveScreenShotForReport(WPARAM path, LPARAM kind);
  long SaveScreenShotForManual(WPARAM path, LPARAM);
  long SaveScreenShotForVNC(WPARAM, LPARAM);
  virtual void DisablePace() {}
  virtual void EnablePace() {}
  virtual void ChangeDisplayColorForScreenCapture() {}
  virtual void ResetDisplayColorForScreenCapture() {}
  // Whether the capture's target may take it: never the internal memory, and more free bytes on
  // the target's volume than the capture's size.
  virtual bool CanSaveScreenShot(const CString& path, unsigned long size);
  // What the ultrasound view knows of probes and of the plugged module.
  virtual CString GetProvidedProbePath(unsigned char) { return CString(); }
  virtual CString GetProbeFileExtension(unsigned char) { return CString(); }
  virtual bool GetDeviceModelName(CString&) { return false; }
  virtual bool GetModuleCapabilities(SModuleCapabilities&) { return false; }
  // One finding of a file's check, in an OK box.
  virtual void ShowCompatibilityMessage(const CString& text);
  virtual void RedrawIndicators(HDC dc);
  virtual void UpdateSpeedAndPositionsReadings() {}
  virtual void OnTimer_DspOverflow() {}
  virtual void OnTimer_AcquisitionTimeOverrun() {}
  virtual void UpdateDspEncoderInfo() {}
  virtual void ChangeScanSpeed(double) {}
  virtual void ValidAndAdjustPartAndPosition(int32_t) {}
  // The zoom submenu: P1 the scans that can be zoomed and "Off", P2 the zoom types, P3 and P4
  // the two values of the X axis, P5 and P6 those of the Y axis, each in the meaning its zoom
  // type gives them.
  virtual void UpdateMenuDisplaySubMenu3(const bool& rebuild);
  virtual void OnMenuDisplaySubMenu3SelectionChange(const unsigned char& kind);
  virtual long OnMenuDisplaySubMenu3TextChange(const unsigned char& kind);
  virtual void UpdateZoomSubMenuFromGDIEvent(uint32_t);
  virtual void InitScanInfosFromZoomManager();
  virtual void UninitScanInfosFromZoomManager();
  virtual unsigned long GetMaximumDisplayZoomListLength();
  virtual int IsZoomTypeSupported(const eZoomType& type);
  virtual COLORREF GetZoomTypeStringColor(const eZoomType& type);
  // Describes zoom parameter `index` (0 and 1 X, 2 and 3 Y) for the selected scan; false when
  // there is none or its axis cannot be zoomed.
  virtual bool InitZoomParam(const unsigned char& index, CVQDControl* control);
  // The steps of a zoom parameter: `stepQty` decades from the resolution, none wider than the
  // span from `minimum` to `maximum`; with `applyIndex` the increment index too. The number of
  // steps given, 0 without a control.
  virtual int UpdateParamZoomIncrements(CVQDControl* control, const bool& applyIndex, const double& resolution,
                                        const double& minimum, const double& maximum, unsigned long stepQty,
                                        unsigned char incrementIndex);
  // The first or second value of the zoom of a graphical axis of the scan; true when its ruler
  // moved.
  virtual bool OnZoom1Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId);
  virtual bool OnZoom2Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId);
  void UpdateParamZoomValue(const unsigned char& index, CVQDControl* control);
  bool ApplyZoomValue(CGScan::eGraphicalAxisIndex axis, double value, uint32_t scanId, bool second);
  CString GetZoomTypeString(const eZoomType& type);
  // The list index of a supported zoom type, -1 for one not offered.
  int ZoomTypeToZoomTypeListIndex(const eZoomType& type);
  // Display list positions of the zoomable scans; the position after the last is "Off".
  unsigned long ZoomScanTypeIDToZoomScanIndex(const uint32_t& typeId);
  unsigned long ZoomScanIDToZoomScanIndex(const uint32_t& scanId);
  uint32_t ZoomScanIndexToZoomScanIID(const unsigned long& index);
  unsigned long GetCurrentZoomScanIndex();
  bool IsZoomScanSelected();
  void ZoomScanSourceChange(const unsigned long& index);
  void SetZoomOffToAll();
  // The scans of the zoom manager that are shown now, in its order.
  void UpdateZoomManagerScanID();
  virtual void UpdateReadingSoftwareVersion();
  virtual void CheckForHighTemperature();
  // What the file menu of the derived view knows: saving a setup under a name, the name proposed
  // for the open setup (its own, else the default one; when the file of that name in the user
  // setup folder is read-only, a name of the current minute, and `readOnly` set), the last setup
  // remembered.
  virtual bool SaveSetupFile(const CString& path);
  virtual CString GetValidSetupName(bool& readOnly);
  virtual void SetLastSetupName(const CString&) {}
  // The boxes of the shutdown: a name asked with Yes/No (true and the text on Yes), a Yes/No
  // question, an OK box, the box that stays while the power goes.
  virtual bool AskSetupName(UINT textId, CString& name);
  virtual bool AskYesNo(UINT textId);
  virtual void ShowOkMessage(const CString& text);
  virtual void ShowShutdownBox(UINT textId);
  virtual void OnExecuteMacro();
  // A recoverable problem: logged, then shown to the user with its text.
  virtual void ReportProblem(const WCHAR* source, unsigned long line, const CString& text);
  void ReportComError(const WCHAR* source, unsigned long line, const _com_error& error);
  // Raises the code with the text of the library's message table as its description.
  [[noreturn]] static void RaiseSaveError(HRESULT code);
  // The same with the message table of another library (its module handle).
  [[noreturn]] static void RaiseSaveError(HRESULT code, HMODULE library);
  // The base's handlers of pages of menus that this library does not build: the user is told that
  // the command is not available, nothing is changed.
  virtual void ReportUnavailableCommand(const WCHAR* name);

  // The derived view creates timer 2 and keeps its id here.
  UINT_PTR m_timerDisplay = 0;
  // Created by the derived view before it calls the base Init, cleared by its Uninit.
  CStorageInformation* m_storageInformation = nullptr;
  CGViewScans* m_scans = nullptr;
  CZoomManager* m_zoomManager = nullptr;
  CViewportManager m_viewports;
  std::vector<eMenu> m_menuList;
  bool m_userMenu = false;
  bool m_userMenuAssignment = false;
  int32_t m_userPause = 0;
  unsigned char m_wizardKind = 0;
  bool m_commandBlock = false;

 private:
  void InitControlPointers();
  void MoveControls();
  void InitControl();
  void UninitControl();
  void UninitControlPointers();
  void InitHeartbeatInterface();
  void RegisterToHeartBeat();
  void UnregisterToHeartBeat();
  void MakeFonts();
  CVQDControl* MakeSmartControl(UINT id);
  CFrontalKeyboard* Keyboard() const;
  void SendLed(uint32_t number, uint32_t state);
  void PressControl(CVQDControl* control, CVQDControl* before);
  // A key press or release into the keyboard input, as if the keypad had made it.
  static void InjectKey(UINT key, bool up);
  // The first submenu (parameter) after or before the current one that takes the focus.
  void FocusSubMenuFrom(int direction);
  void FocusParamFrom(int direction);
  void ResetEncoders();
  // Takes the view off the container's refresh event.
  void StopRefreshEvents();
  unsigned char SelectionOf(int param);
  bool SetFocusToParam(int index);
  int32_t OtherCondition(EAlarmGroup group) const { return group == eAlarmGroupA ? 1 : 0; }
  void DescribeMillisecondControl(CVQDControl* control, CString description, unsigned long helpId, double minimum,
                                  double maximum);
  bool IsSelectedOutputReserved();

  CVQDAppClass* m_app = nullptr;
  CVQDDocClass* m_document = nullptr;
  CVQDDocClass* m_boundDocument = nullptr;
  CInstrumentContainer* m_instrument = nullptr;
  CAlarm* m_alarm = nullptr;
  CAlarmOutput* m_alarmOutput = nullptr;
  CAnalogOutput* m_analogOutput = nullptr;
  bool m_gdiFullScreen = false;

  CVQDControl* m_menuControl = nullptr;
  CVQDControl* m_subMenus[kSubMenus] = {};
  CVQDControl* m_params[kParams] = {};
  CVQDControl* m_steps[2] = {};
  CBattgaugeCtrl* m_batteryGauge = nullptr;
  CColorButton* m_helpButton = nullptr;
  CReadingControl* m_readings[kReadings] = {};
  CIndicator m_indicators[3];
  CFont* m_normalFont = nullptr;
  CFont* m_largeFont = nullptr;
  CFont* m_smallFont = nullptr;
  CString m_keypad[13];
  CString m_on;
  CString m_off;
  int m_helpMode = 0;
  CPageviewerControl* m_pageviewer = nullptr;
  CLoadHTMLDlg* m_loadHtml = nullptr;
  std::vector<CString> m_pageStack;
  EMouseMode m_mouseMode = eMouseMode_Normal;

  eMenu m_menu = eMenu_None;
  int32_t m_subMenu = 0;
  int32_t m_param = 0;
  bool m_wizardMode = false;

  int32_t m_paramSuspend = 0;
  int32_t m_readingsSuspend = 0;
  int32_t m_timerSuspend = 0;
  UINT_PTR m_timers[7] = {};  // by timer id, 1 to 6

  CHeartbeatInterface* m_heartbeat = nullptr;
  DWORD m_heartbeatThread = 0;
  CString m_heartbeatName;
  unsigned long m_statusId = 0;
  bool m_performanceMonitor = false;
  DWORD m_previousTick = 0;
  unsigned long m_ticksPerSecond = 0;
  WORD m_lastMinute = 0xFFFF;

  std::shared_ptr<CDIBSectionLite> m_screenShot;
  UINT m_vncScreenShot = 0;
  UINT m_vncTermination = 0;
  UINT m_vncActivation = 0;
  HANDLE m_vncMapping = nullptr;
  unsigned char* m_vncView = nullptr;

  unsigned char m_scheme = 0;
  double m_distanceFactor = 1000.0;
  bool m_inch = false;
  CString m_unitText = u"mm";
  double m_scanAxisFactor = 1000.0;
  double m_indexAxisFactor = 1000.0;
  double m_encoderResolution[2] = {};
  uint32_t m_encoderPolarity[2] = {};
  int32_t m_calibrationStep = 0;
  int32_t m_runningWizard = 0;
  int32_t m_currentEncoder = 0;
  double m_calibrationDistance[2] = {0.01, 0.01};
  uint32_t m_originCount = 0;
  double m_enteredOrigin = 0.0;
  int32_t m_savedEncoder = 0;
  double m_savedPreset = 0.0;
  uint32_t m_savedPolarity = 0;
  double m_savedResolution = 0.0;
  unsigned char m_zoomIncrements[4] = {1, 1, 1, 1};
  std::vector<CString> m_zoomTypeNames;
  std::vector<uint32_t> m_zoomScanIds;
  std::vector<CString> m_zoomScanNames;
  bool m_displayCustomAlarms = false;
  bool m_remoteControl = false;
  // The Network page's settings as typed, before Apply.
  CString m_typedIPAddress;
  CString m_typedSubnetMask;
  bool m_typedDHCP = false;
  // The user field the User Field page shows.
  unsigned long m_selectedUserField = 0;
  // The key assignment's lists: the user-menu keys' actions, each digital input's, and the macro
  // files both end with.
  struct SAssignList {
    std::vector<CString> captions;
    std::vector<bool> available;
  };
  SAssignList m_userKeyActions;
  std::vector<SAssignList> m_inputActions;
  std::vector<CString> m_macroNames;
  // The key the System page shows: its kind (0 user menu, 1 digital input) and its slot.
  unsigned char m_assignKind = 0;
  unsigned char m_assignKey = 0;
  double m_maximumTemperature = -1.0;
  short m_factoryMaximumRaw = 0;
  CString m_remoteReply;
  double m_lastTemperature = 0.0;
  int32_t m_temperatureWarning = 0;
  std::unique_ptr<CMessagesWrapper> m_shutdownBox;

  unsigned long m_selectedAlarm = 0;
  unsigned long m_selectedOutput = 0;
  std::vector<SOutputSound> m_sounds;
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_alarmCallbacks[6];
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_mouseModeCallback;
  std::unique_ptr<TCallbackFunction1P<CToggleEventArg>> m_easyViewCallback;
  std::unique_ptr<TCallbackFunction1P<CToggleEventArg>> m_remoteDesktopCallback;
  bool m_easyView = false;
  static CVQDViewClass* s_interruptReportView;
};
