// The ultrasound view core: what the conventional and phased-array main views share over the
// view base. It owns the per-group factors and flags (at most kMaxGroups groups, every array
// guarded), the layout manager and what is known of the connected probe, answers the group and
// context questions of the menus, counts the sizing-curve suspensions, and dispatches the
// ultrasound menus.
//
// The menus' own pages belong to their features; until a feature is built its page stays empty
// and its entry points say so (ReportNotBuilt) without changing anything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/MainApp/View/Sonoviews/CUTIHMBaseLayoutManager.h"
#include "Application/MainApp/View/Sonoviews/DisplayRules.h"
#include "Application/MainApp/View/Sonoviews/ProbeIdentification.h"
#include "Application/MainApp/View/Sonoviews/SkewReadingCalculator.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

class CAScanDataProcessorUltrasound;
class CColorListCtrl;
class CCScanDataProcessorUltrasound;
class CUTDrvLink;
class CUTLimitsSource;
class CStorageInformationUltrasound;
class CAxis;
class CReadingGroupUltrasound;
struct stFilterInfo;

enum EGuiGate : int32_t { eGuiGate_A = 0, eGuiGate_B = 1, eGuiGate_I = 2 };
// How the acquisition's DSP measures a thickness gate.
enum TUtThicknessGateMode : int32_t { eUtThicknessGateMode_Edge = 0, eUtThicknessGateMode_Peak = 1 };

class CVQDUTViewClass : public CVQDViewClass {
 public:
  static constexpr unsigned char kMaxGroups = 8;
  static constexpr unsigned long kAxisQty = 18;  // one ruler per E_UT_AXIS_TYPE
  static constexpr uint32_t kFirstGDIAxisId = 3000;
  static constexpr uint32_t kNoGate = 3;
  // The most contexts (focal laws) the instrument keeps over all groups.
  static constexpr unsigned long kMaxTotalContexts = 1024;
  // The most hardware contexts a phased-array module fires: one per focal law of every group.
  static constexpr unsigned long kMaxPhasedArrayModuleContexts = 256;
  // Messages the view posts to itself.
  static constexpr UINT kSwitchModeMessage = WM_USER + 211;
  static constexpr UINT kPatchChangeMessage = WM_USER + 202;
  static constexpr UINT kGateMoveFinishMessage = WM_USER + 157;
  // What the instrument's probe detection posts when a probe is plugged in or pulled out.
  static constexpr UINT kProbeConnectedMessage = WM_USER + 310;
  static constexpr UINT kProbeDisconnectedMessage = WM_USER + 311;

  // A counted suspension of the sizing-curve redraws, as a scope guard.
  class CSizingCurveSuspension {
   public:
    explicit CSizingCurveSuspension(CVQDUTViewClass& view) : m_view(view) { m_view.SuspendUpdateSizingCurve(); }
    ~CSizingCurveSuspension() { m_view.ResumeUpdateSizingCurve(); }
    CSizingCurveSuspension(const CSizingCurveSuspension&) = delete;
    CSizingCurveSuspension& operator=(const CSizingCurveSuspension&) = delete;

   private:
    CVQDUTViewClass& m_view;
  };

  ~CVQDUTViewClass() override;

  void Init() override;
  void Uninit() override;
  void InitializeGUI() override;
  // The lists InitializeGUI fills: the A-scan envelope kinds (CGAScan::eEnvelopeType) and the
  // inspection-data choices the menus offer, and the calibration types.
  const std::vector<int32_t>& GetDisplayedEnvelopeTypes() const { return m_offeredEnvelopes; }
  const std::vector<unsigned char>& GetDisplayedInspectionData() const { return m_offeredInspectionData; }
  void InitDisplayedCalibrationType();
  const std::vector<unsigned char>& GetDisplayedCalibrationTypes() const { return m_offeredCalibrationTypes; }
  // The gate lists' callbacks, bound by InitializeGUI; the gate page is its feature's and, until
  // built, says so and changes nothing.
  virtual void OnGateSynchroSelectionChange(CListSelectionEventArg event);
  virtual void OnGateMeasurementModeSelectionChange(CListSelectionEventArg event);
  virtual void OnGateRFModeSelectionChange(CListSelectionEventArg event);
  TCallbackFunction1P<CListSelectionEventArg>* GetGateSynchroCallback() const { return m_gateSynchroCallback.get(); }
  TCallbackFunction1P<CListSelectionEventArg>* GetGateMeasurementModeCallback() const {
    return m_gateMeasurementModeCallback.get();
  }
  TCallbackFunction1P<CListSelectionEventArg>* GetGateRFModeCallback() const { return m_gateRFModeCallback.get(); }
  // A gate dragged on the scans was released (kGateMoveFinishMessage: the gate, the group).
  virtual void GateMoveFinish(unsigned int, long) {}

  // The processors the scan container draws from (not owned); set before Init.
  void SetDataProcessors(CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans);

  // The settings-to-driver link the view pushes the setup through (not owned); set before Init.
  void SetDrvLink(CUTDrvLink* link) { m_drvLink = link; }
  CUTDrvLink* GetUTDrvLink() const { return m_drvLink; }
  CDrvLink* GetDrvLink() override;

  // The library's text, else the view base's.
  static CString GetString(const unsigned int& id);

  // Groups and contexts.
  unsigned char GetGroupQty() override;
  unsigned char GetCurrentGroupIndex();
  bool IsGroupTOFD(const unsigned long& group);
  bool IsCurrentGroupTOFD();
  bool IsAPhasedArrayGroup(const unsigned long& group);
  bool IsAConventionalUltrasoundGroup(const unsigned long& group);
  uint16_t GetCurrentContextIndex(const unsigned long& group, const bool& smartAll);
  bool ChangeCurrentContext(const unsigned long& group, const uint16_t& context);
  // The part overlay's skip lines are the second-generation view's: none here.
  virtual void UpdateSkipIndicator() {}
  // The gates of the group's current context drawn again from the setup.
  void UpdateGDIGateFromHXTIFF(const unsigned char& group);
  bool IsSmartAllActivated(const unsigned long& group) const;
  // The contexts of the group's least and most steered beams (refracted angles); false without laws.
  bool GetLowerAngle(const unsigned char& group, uint16_t& context);
  bool GetHigherAngle(const unsigned char& group, uint16_t& context);
  // The ultrasound rulers of the group's A-scan and S-scan span the A-scans (start and range in
  // seconds) of every law from the lowest-angle to the highest-angle one.
  void SetASScanRulerAxisLimits(const double& start, const double& range, const uint16_t& lowest,
                                const uint16_t& highest, const bool& update, const unsigned char& group);
  double GetBeamAndWedgeDelay(const unsigned long& group, const unsigned long& context);
  ICalculatorPtr GetCalculatorPointer(IHXTIFF50* root, const unsigned long& group);
  bool GetMaxElementsQuantities(IHXTIFF50* root, const unsigned long& group, unsigned long* aperture,
                                unsigned long* highestElement);
  unsigned long GetMaximumLawsQtyAllowed() const { return kMaxTotalContexts; }
  void SetMaximumGroupQty();
  unsigned char GetMaximumGroupQty() const { return m_maxGroupQty; }
  // A file with more groups than the instrument keeps is refused before anything indexes by group.
  bool IsGroupQuantitySupported(IHXTIFF50* file);

  // Loading a setup or data file. The file is opened and checked in a document of its own; the
  // open setup is replaced only once the file is accepted, so a refused file leaves it as it was.
  // 1 when the file was loaded, 0 otherwise, with the reason apart.
  enum class EOpenFileStatus : int32_t {
    eLoaded = 0,
    eEmptyName,
    eCannotOpen,
    eUnsupportedVersion,
    eTooManyGroups,
    eRefusedByCheck,
    ePitchAndCatchRefused,
    eProbeModelRefused,
    eNotShown,
    eError,
  };
  int OpenFile(CString name, const bool& validationFlag, const bool& checkConnectedProbe) override;
  EOpenFileStatus GetLastOpenFileStatus() const { return m_openFileStatus; }
  // The texts of the last load's messages, by their number.
  const std::vector<UINT>& GetLastOpenFileMessages() const { return m_openFileMessages; }
  // The pitch-and-catch elements of one context's beam, as the module is asked to fire and listen.
  struct SElementUse {
    bool emits;
    bool receives;
    unsigned long emitter;
    unsigned long receiver;
  };
  // Whether a module of `pulsers` pulsers and `receivers` receivers in board element mode `mode`
  // takes every context: in mode 0 no element both emits and receives (numbers taken modulo
  // receivers + 1), and emitters plus receivers fit the pulsers; in mode 1 each fits on its own.
  // No receiver at all takes nothing.
  static bool IsPitchAndCatchSupported(unsigned long pulsers, unsigned long receivers, unsigned long mode,
                                       const std::vector<std::vector<SElementUse>>& contexts);
  // The group's contexts as the rule reads them; false when the document cannot say. `pitchAndCatch`
  // is false (nothing to check) unless element 0 of the first context receives in mode 0.
  static bool ReadPitchAndCatchElements(IHXTIFF50* document, unsigned long group, bool* pitchAndCatch,
                                        std::vector<std::vector<SElementUse>>* contexts);
  // A TOFD group's interface skew is 180 or 270 degrees: 90 becomes 270, any other 180.
  static double TOFDInterfaceSkewOnLoad(double degrees);
  // Old files: the beam offsets move from the part to the probe and the sound path into the
  // group (before version 10); the probe's reference moves by the wedge's old secondary offset
  // (before 0x40). `UpgradeOldSetup` runs those a file of `version` needs, in that order.
  static void ConvertHXTIFFFrom0x09To0x0A(IHXTIFF50* document);
  static void ConvertHXTIFFFrom0x3FTo0x40(IHXTIFF50* document);
  static void UpgradeOldSetup(IHXTIFF50* document, unsigned long version);
  // A ruler record for every axis of the view a group of the open setup has none for yet, of
  // that axis' type: for every group, or for the one given.
  void DefaultInitializeHXTIFFRulerInfoQuantity(IHXTIFF50* document);
  void DefaultInitializeGroupRulerInfoQuantity(const unsigned char& group);
  // The open setup back to the instrument's defaults: a default document's content, its groups
  // as the view makes them, and the instrument's quantities, voltages, points, velocities and
  // device model. The document stays the one every holder has, and only the document changes:
  // the module and the engine follow the setup the load applies. `showMessage` says so in the
  // progress box of the load.
  void ResetHXTIFFToDefault(const bool& showMessage);
  // The defaults of a setup that the main views give, written into the document.
  virtual void DefaultInitHXTIFFVoltages() {}
  virtual void DefaultInitHxtiffAScanPointQty() {}
  virtual void UpdateReadings() {}
  // After a load has been shown: the connected probe read again into the groups that kept it.
  void ApplyProbesAfterLoad(bool keptConnectedProbe, bool storedDataShown);
  // The probes and wedges of the open setup brought back to their files; the main views have them.
  virtual void SynchronizeProbes() {}
  virtual void SynchronizeWedges() {}
  // A file in the user folders for every probe or wedge of the open setup that has a name and no
  // file yet; the main views write them.
  virtual void CreateProbeFileFromSetup() {}
  virtual void CreateWedgeFileFromSetup() {}
  // After a setup or data file is shown: the files of its probes (by the application, and in the
  // phased-array one only for a probe its memory does not describe) and of its wedges.
  void CreateProbeAndWedgeFilesAfterLoad();
  // How the module's boards share their channels between firing and listening (0, 1 or 4), as
  // `IsPitchAndCatchSupported` reads it.
  virtual unsigned long GetBoardElementMode();
  // Whether the module fires and listens as the document's group asks; says 5393 when it cannot.
  bool ValidPitchAndCatchModeBeforeLoad(const unsigned char& group, IHXTIFF50* document);

  // The connected probe's identification in the setup's units.
  struct SProbeIDInBasedUnit {
    CString serialNumber;
    CString probeModel;
    CString wedgeModel;  // empty: no wedge in the probe's definition
    unsigned long probeType = 0;
    long wedgeOrientation = 0;
    unsigned char elementQty = 0;
    double frequency = 0;      // Hz
    double elementPitch = 0;   // m
    double referencePoint = 0; // m
    double wedgeIncidentAngle = 0;
    double wedgePrimaryOffset = 0;
    double wedgeSecondaryOffset = 0;
    double wedgeHeightOffset = 0;
    double wedgeVelocity = 0;  // m/s
  };
  // False when a probe of elements has no frequency, or an array no pitch.
  bool ConvertProbeIDToBaseUnitProbeID(const stUTProbeID& record, SProbeIDInBasedUnit& id) const;
  // Whether every group of the document was set for the connected probe (and its wedge).
  bool IsSetupProbeCompatibleWithConnectedProbe(IHXTIFF50* document, const SProbeIDInBasedUnit& id);
  bool IsGroupProbeCompatibleWithConnectedProbe(IHXTIFF50* document, const unsigned long& group,
                                                const SProbeIDInBasedUnit& id);
  // A setup probe of another model than the connected one: refused when the setup is locked
  // (5855), else loaded with the connected probe's definitions once the user agrees (5395);
  // under remote control nothing is asked or said.
  bool ValidProbeModelBeforeLoad(const CString& connectedModel, IProbeUT* setupProbe, int& sameModel,
                                 int& keepConnectedProbe, unsigned long group, IHXTIFF50* document);
  // The probes, their first characterisation and, when `wedges`, the wedges of group `from` of
  // `kept` written into group `to` of `loaded`, whose calibrations then no longer hold.
  static void KeepProbeAndWedgeDefinitions(IHXTIFF50* kept, unsigned long from, IHXTIFF50* loaded, unsigned long to,
                                           bool wedges);

  // ---- Data saving, file-name templates and reports (the File menu) ----
  // What the Save key raises when an indication keeps no capture, or a capture fails.
  static constexpr HRESULT kIndicationImageError = static_cast<HRESULT>(0x80046000);
  static constexpr HRESULT kScreenSaveError = static_cast<HRESULT>(0x80046002);
  // The save modes the File menu offers, in list order.
  const std::vector<EUltrasoundSaveMode>& GetDisplayedSaveModes() const { return m_offeredSaveModes; }
  // A setup's save mode that is not offered becomes the first offered one.
  void ValidateSaveMode();
  EUltrasoundSaveMode GetSaveMode();
  void SetSaveModeControl(CVQDControl* control);
  void SetDataFilenameTemplateControl(CVQDControl* control);
  void UpdateSaveModeControl(CVQDControl* control);
  void OnSaveModeSelectionChange(const unsigned char& accepted, CVQDControl* control);
  bool SetSaveMode(const EUltrasoundSaveMode& mode);
  void UpdateDataFilenameTemplateControl(CVQDControl* control);
  void ChangeDataFilenameTemplate(CVQDControl* control);
  // The template of the current save mode; a template that is not one plain name part with at
  // most one run of '#' is refused (false) and nothing is stored.
  bool SetFilenameTemplate(const CString& text) override;
  void GetFilenameTemplate(CString& text) override;
  void UpdateReportFilenameTemplateControl(CVQDControl* control) override;
  void OnReportFilenameTemplateTextChange(CVQDControl* control) override;
  void UpdateReportTemplateControl(CVQDControl* control) override;
  // A template set holds the main template of an ultrasound or phased-array report.
  bool IsReportTemplateSet(const CString& folder) override;
  void OnReportTemplateSelectionChange(const unsigned char& accepted, CVQDControl* control) override;
  bool OnStorageDeviceSelectionChange(const CStorageInformation::TStorageDevice& device) override;
  // The next free names; empty when the template cannot make a name. `exists` says that a
  // template without '#' names a file that is there.
  CString GetNextDataPathAndFilename() override;
  CString GetNextDataPathAndFilename(bool& exists);
  CString GetDataFileExtension();
  CString GetNextReportPathAndFilename();
  long GetNextReportNumber() const { return m_nextReportNumber; }
  CString GetNextDefectPathAndFilename();
  ESaveScreenShotError SaveScreenShotForIndication(CString* path);
  // The Save key, by save mode; raises kIndicationImageError or kScreenSaveError.
  void SaveData() override;
  // The inspection report of the open document, under the next report name; shown in the page
  // viewer when the user asked for it from the menu.
  void OnBuildReportClick(const bool& interactive) override;
  // The report of the open document with the view's units; `path` receives the report's name
  // whether or not it was built.
  virtual bool BuildReport(CString& path);
  // Whether the report takes the probe's characterisation: a file under the probe's serial number
  // in the user's characterisation folder, for a serial number that is a plain name.
  bool IsProbeCharacterised(IProbeUT* probe);
  bool BuildReport(IHXTIFF50Ptr document, const double& unitFactor, const CString& unitText,
                   const double* usoundAxisFactors, const CString* unitTexts, CString& path,
                   const double* soundPathFactors);
  // The eight readings of the report: lists 0 and 1 of the current group's readings mode, four
  // each, valued from the request (kNoReadingValue without a value).
  void FillReadingStructForReport(CUTReadingUtil::SReadingInfo* readings, HDATA& request);
  // The plugged acquisition module's model name, as files and setups name it; false when the
  // module cannot be read or is of no known kind.
  bool GetDeviceModelName(CString& name) override;
  // The plugged module's model name into the document, so that the files saved say what made them.
  void SetHXTIFFDeviceModel();
  bool IsOnInternalMemory();
  // A data file's stored cycles were read back by the last load.
  bool IsStoredDataPlayback() const { return m_storedDataPlayback; }
  bool CanResumeAcquisition() const override { return !m_storedDataPlayback; }
  // A data file's stored data were shown since the view started.
  bool IsDataFileShown() const { return m_dataFileShown; }

  // ---- The indication table ----
  // The export's column key: a reading and the gates it was measured with.
  struct SExportIndicationReadingInfo {
    EReading reading;
    CUTReadingUtil::SIndicationReadingInfo info;
    bool operator==(const SExportIndicationReadingInfo& o) const {
      return reading == o.reading && info.firstGate == o.info.firstGate && info.firstMode == o.info.firstMode &&
             info.secondGate == o.info.secondGate && info.secondMode == o.info.secondMode;
    }
    bool operator!=(const SExportIndicationReadingInfo& o) const { return !(*this == o); }
  };
  // The gates a reading is measured with, from the measurement modes of gates I, A and B and the
  // two thickness gates.
  static CUTReadingUtil::SIndicationReadingInfo GateInformationForReading(const EReading& reading,
                                                                          const EGateMeasurementMode modes[3],
                                                                          const EGate& thickness1,
                                                                          const EGate& thickness2);
  void GetGateInformationsForReadingID(const EReading& reading, CUTReadingUtil::SIndicationReadingInfo* info);
  // A new entry at the data cursor (analysis) or the encoders (live), with the readings of the
  // moment and, when asked, a capture. No room: no entry, and the user is told. The result is
  // the capture's.
  ESaveScreenShotError AddIndication(const int& withImage);
  void DeleteIndication(long n);
  void DeleteAllIndications();
  void ListIndications();
  // The rows' first column as the table shows them, after the last ListIndications.
  const std::vector<CString>& GetListedIndications() const { return m_listedIndications; }
  // "n" or "n *" (an image or a comment other than "-").
  static CString IndicationNumberText(long n, const CString& image, const CString& comments);
  CString IndicationChannelText(IDefectUT* entry, bool forExport);
  // Only one of the instrument's captures, directly in an indication or screen folder of a
  // storage device, is removed with its entry.
  bool IsRemovableIndicationImage(const CString& path);
  static bool CheckIfReadingAlreadyWrite(const SExportIndicationReadingInfo& key,
                                         const std::vector<SExportIndicationReadingInfo>& columns);
  bool CheckIfNeedToWriteReadingValue(const SExportIndicationReadingInfo& key, IDefectUT* entry, double* value);
  static SExportIndicationReadingInfo KeyOf(IReading* reading);
  // The table into the file, created or emptied; a failure removes what was written and says
  // so (5332). Nothing is written for an empty table.
  bool ExportIndicationTable(const CString& path);
  void OnExportIndicationTableClick();
  // The table's window under the scans, made on its first showing and kept, hidden, afterwards.
  static constexpr UINT kIndicationTableId = 5023;
  static constexpr int kIndicationTableColumns = 9;
  static constexpr RECT kScansBesideIndicationTable{109, 81, 799, 381};
  static constexpr RECT kIndicationTableRect{109, 381, 799, 521};
  void ShowIndicationTableControl();
  void HideIndicationTableControl();
  virtual void UpdateIndicationTableHeader();
  // A row chosen in the table: its entry selected, its group and law made current and, in
  // analysis, the data cursor and the zoom taken to it.
  long OnIndicationTableSelectionChange(unsigned row, long id);
  bool IsIndicationTableShown() const;
  int GetIndicationTableRowQty() const;
  CString GetIndicationTableText(int row, int column) const;
  CString GetIndicationTableTitle(int column) const;
  // Where the export goes: the file manager's choice in the indication-table folder, empty when
  // the user leaves the dialog.
  virtual CString ChooseIndicationTableFile();
  // The Table submenu's controls and their events.
  ULONG GetIndicationQty();
  void SetDisplayIndicationTableControl(CVQDControl* control);
  void SetIndicationImageControl(CVQDControl* control);
  void SetAddIndicationControl(CVQDControl* control);
  void SetDeleteIndicationControl(CVQDControl* control);
  void SetSelectIndicationControl(CVQDControl* control);
  void SetEditIndicationCommentsControl(CVQDControl* control);
  void SetExportIndicationTableControl(CVQDControl* control);
  void UpdateDisplayIndicationTableControl(CVQDControl* control);
  void UpdateIndicationImageControl(CVQDControl* control);
  // The selected number, brought into 1 ... count and stored so (kept while the table is empty).
  void UpdateSelectIndicationControl(CVQDControl* control);
  void OnDisplayIndicationTableToggleChange(CVQDControl* control);
  void OnIndicationImage(CVQDControl* control);
  // A new entry, then selected; a capture that failed is told and the entry kept.
  void OnAddIndicationClick();
  void OnDeleteIndicationClick();
  void OnSelectIndicationTextChange(CVQDControl* control);
  void OnEditIndicationCommentsClick();
  // The memo box on an entry's comments; false when the user leaves it.
  virtual bool EditIndicationComments(CString& text);

  // ---- The Cursor submenu ----
  enum ECursorType : int32_t {
    eCursorType_Reference = 0,
    eCursorType_Measure = 1,
    eCursorType_ReferenceAndMeasure = 2,
    eCursorType_Data = 3,
  };
  // The items of the submenu's selector, in the order of their values.
  enum ECursorSelector : int32_t {
    eCursorSelector_AScan = 0,
    eCursorSelector_BScan = 1,
    eCursorSelector_CScan = 2,
    eCursorSelector_StripChart = 3,
    eCursorSelector_Separator = 4,
    eCursorSelector_RAndM = 5,
    eCursorSelector_Reference = 6,
    eCursorSelector_Measure = 7,
    eCursorSelector_Data = 8,
    eCursorSelector_SScan = 9,
  };
  static constexpr uint32_t kNoCursorIndex = 0xFFFFFFFF;
  static constexpr int kCursorSteps = 4;
  // Red, green or blue; cursors moved together keep the ruler's colour.
  static COLORREF GetCursorColour(const ECursorType& type, COLORREF ruler);
  // The axis's cursor a control of the type edits; kNoCursorIndex when the axis has none.
  static uint32_t GetCurrentCursorControlIndex(const ECursorType& type, const uint32_t& axisId);
  // kCursorSteps steps of the unit system.
  static HRESULT GetPatchCursorDefaultIncrementTable(double* steps, bool inch);
  HRESULT GetPatchCursorDefaultIncrementTable(double* steps);
  // The data cursor's steps: its resolution, then ten times each, while below the axis range
  // (the resolution always); the count offered.
  static unsigned long DataCursorSteps(double resolution, double range, double* steps, unsigned long most);
  HRESULT ValidatePatchIncrement(const uint32_t& axisId, double* steps, unsigned long most, unsigned long* count);
  // Positions locked to a resolution r are dialled by r, 5 r, 10 r, 15 r...
  static void CorrectCursorIncrements(double resolution, double* steps, unsigned long count,
                                      unsigned char& incrementIndex);
  // The ultrasound cursor's kCursorSteps steps: from the range and the A-scan's points on a time
  // path, else the default table; false without points.
  static bool UltrasoundCursorSteps(bool timePath, double range, unsigned long points, bool inch, double* steps);
  // Moves the cursors of the type to the value (both by the same distance when moved together);
  // 0 when a cursor took a new position, 1 when the control is to show the axis again.
  static int CursorChange(CAxis* axis, const unsigned char& group, const ECursorType& type, const double& value,
                          const bool& notify);
  // Where a typed value of a position of the submenu goes: the worker, the cursor type, the axis
  // (scan and index workers) and the positions refreshed when the worker asks for it.
  enum class ECursorWorker { eNone, eAmplitude, eUltrasound, eScan, eIndex, eChannel, eProbeAxis };
  struct SCursorTextRoute {
    ECursorWorker worker;
    ECursorType type;
    uint32_t axis;
    unsigned char mask;
  };
  // Position 1 is the second control of the submenu.
  static SCursorTextRoute GetCursorTextRoute(const ECursorSelector& selection, int position);
  // The selections the submenu offers (the array view adds the S-scan before the separator), and
  // the current one, set back to the first offered one when the offered ones no longer hold it.
  void InitDisplayedCursorSelection();
  void UpdateCurrentCursorSelection();
  const std::vector<ECursorSelector>& GetDisplayedCursorSelections() const { return m_offeredCursorSelections; }
  ECursorSelector GetCursorSelection() const { return m_cursorSelection; }
  void SetCursorSelection(const ECursorSelector& selection) { m_cursorSelection = selection; }
  // The cursor the data cursor follows while its link is Auto: 0 none yet, 1 reference, 2 measure.
  unsigned char GetAutoLinkCursor() const { return m_autoLinkCursor; }
  void SetAutoLinkCursor(const unsigned char& cursor) { m_autoLinkCursor = cursor; }
  void SetAngleIncrementIndex(const unsigned char& index) { m_angleIncrementIndex = index; }
  // The cursor controls, shared by the Cursor submenu, the calibration pages and the Display
  // menu. E_UNEXPECTED for no control, an axis the control does not serve, or an axis missing or
  // unreadable.
  HRESULT SetCursorSelectorControl(CVQDControl* control);
  HRESULT SetAngleControl(CVQDControl* control, const unsigned char& group);
  HRESULT SetScanIndexCursorControl(CVQDControl* control, const uint32_t& axisId, const ECursorType& type);
  HRESULT InitAmplitudeCursorParam(CVQDControl* control);
  HRESULT InitUTCursorParam(CVQDControl* control, const unsigned char& group);
  HRESULT SetDataCursorLinkStateControl(CVQDControl* control);
  // The builders above with the cursor's own caption and colour.
  HRESULT SetAmplitudeReferenceCursorControl(CVQDControl* control);
  HRESULT SetAmplitudeMeasureCursorControl(CVQDControl* control);
  HRESULT SetUltrasoundAxisReferenceCursorControl(CVQDControl* control);
  HRESULT SetUltrasoundAxisMeasureCursorControl(CVQDControl* control);
  // A scan cursor cannot be typed on the B-scan during acquisition.
  HRESULT SetScanAxisReferenceCursorControl(const uint32_t& axisId, CVQDControl* control);
  HRESULT SetScanAxisMeasureCursorControl(const uint32_t& axisId, CVQDControl* control);
  HRESULT SetScanAxisReferenceAndMeasureCursorControl(const uint32_t& axisId, CVQDControl* control);
  HRESULT SetIndexAxisReferenceCursorControl(CVQDControl* control);
  HRESULT SetIndexAxisMeasureCursorControl(CVQDControl* control);
  HRESULT UpdateCursorSelectorControl(CVQDControl* control);
  HRESULT UpdateAngleControl(CVQDControl* control, const unsigned char& group, const ECursorType& type);
  HRESULT UpdateScanIndexCursorParam(CVQDControl* control, const uint32_t& axisId, const ECursorType& type);
  // Axis positions are in displayed units already.
  HRESULT GetScanIndexCursorPositionInDisplayedUnit(const uint32_t& axisId, const ECursorType& type,
                                                    double* position);
  // The axis a scan or index control moves: the S-scan's probe axis when it lies along that axis
  // in true depth, else the axis itself.
  HRESULT GetScanIndexCursorControlAxis(const uint32_t& axisId, CAxis** axis, const unsigned char& group);
  HRESULT UpdateAmplitudeCursorParam(CVQDControl* control, const uint32_t& cursorIndex);
  HRESULT UpdateUTCursorParam(CVQDControl* control, const uint32_t& cursorIndex);
  // In the ultrasound axis's own unit.
  HRESULT GetUTCursorPositionInMicroSecond(const uint32_t& cursorIndex, double* position);
  HRESULT UpdateDataCursorLinkStateControl(CVQDControl* control);
  // The workers of the controls: 1 when the controls are to show the axes again.
  int UTChannelCursorChange(const ECursorType& type, const double& value, const unsigned char& group);
  int UTAmplitudeCursorChange(const unsigned char& group, const ECursorType& type, const double& value);
  int UTTimeCursorChange(const unsigned char& group, const ECursorType& type, const double& value);
  int UTIndexCursorChange(const ECursorType& type, const double& value, const unsigned char& kind,
                          const unsigned char& group);
  int OnScanIndexCursorTextChange(const ECursorType& type, CVQDControl* control, const unsigned char& kind,
                                  const uint32_t& axisId);
  void OnUSoundCursorTextChange(const ECursorType& type, CVQDControl* control);
  // The data cursor to a position of the scan or index axis: true when it moved.
  bool OnScanDataCursorChange(const unsigned char& group, const unsigned char& kind, const double& position);
  bool OnIndexDataCursorChange(const unsigned char& group, const unsigned char& kind, const double& position);
  bool IsAScanZoomedOnAxisCursor(const uint32_t& axisId, const uint32_t& objectId);
  // The encoder cell the frozen display shows: true when the scans took a new one.
  bool ChangeCurrentCoderScanIndex(const long& cell);
  bool ChangeCurrentCoderIndexIndex(const long& cell);
  EDataCursorLinkState GetDataCursorLinkState(const unsigned char& group);
  void SendDataCursorLinkStateToGDI(const unsigned char& group);
  void OnCursorSelectorSelectionChange(const unsigned char& kind, CVQDControl* control);
  long ChangeCursorSelectorColor(CVQDControl* control);

 protected:
  std::vector<ECursorSelector> m_offeredCursorSelections;
  ECursorSelector m_cursorSelection = eCursorSelector_AScan;
  unsigned char m_autoLinkCursor = 0;
  unsigned char m_angleIncrementIndex = 0;

 public:

  // Gates.
  static uint32_t ConvertGuiGateToGate(int32_t gate);

  // Axes.
  unsigned long GetHXTIFFAxisQty(unsigned char group) override;
  void GetAllGDIAxisID(std::vector<uint32_t>& ids) override;
  uint32_t HXTIFFAxisTypeToGDIAxisID(int32_t axisType) override;
  int32_t GDIAxisIDToHXTIFFAxisType(uint32_t axisId) override;

  // Sizing curves.
  // The group's TCG as no correction: one point at time 0 and gain 0 in every context, open to
  // manual edition, sent to the module and applied, with the acquisition paused; the calibration
  // envelopes are cleared. False for no group; a failed write is a fatal error.
  bool ResetTCG(const unsigned char& group);
  // Gate A or B of the group's current context follows gate I.
  bool IsGroupSynchroOnGateI(const unsigned char& group);
  void SuspendUpdateSizingCurve() { ++m_sizingCurveSuspend; }
  void ResumeUpdateSizingCurve();
  bool IsUpdateSizingCurveSuspended() const { return m_sizingCurveSuspend > 0; }
  unsigned long GetSizingCurveRedrawCount() const { return m_sizingCurveRedraws; }

  // Readings.
  static CString ValidateReadingValue(int state, const CString& text);
  // A reading's text when nothing more is known of it.
  static constexpr const char16_t* kNoReadingText = u"---";
  // The reading fields: the view's reading controls kFirstReadingField on.
  static constexpr ULONG kReadingFields = 4;
  static constexpr int kFirstReadingField = 4;
  // The group's readings mode (by its kind) and the list of it that is shown.
  IReadingsModePtr GetReadingsMode(const unsigned char& group);
  IReadingsListPtr GetReadingsList(const unsigned char& group);
  // The newest acquired datum of the current group and context; false (nothing to close) when
  // nothing was acquired.
  bool GetCurrentCScanData(HDATA& request);
  // The reading fields valued from the newest datum ("---" without one).
  void UpdateReadingsValue();
  // The reading's value in base units through the member that computes it; false, with
  // kNoReadingValue, without a value and for an identifier outside the readings.
  bool GetReadingValue(const EReading& reading, HDATA& request, double* value);
  // The reading's text: its value in the displayed unit, or "ND", "NS" or "---" without one.
  void GetFormatedReadingValue(const EReading& reading, HDATA& request, CString* text);
  // The cursor readings' text; "---" for any other reading.
  void GetFormatedCursorReadingValue(const EReading& reading, CString* text);
  // One value in the displayed unit of the current group and context.
  void FormatReadingValue(const double& value, const EReading& reading, CString* text);
  // One refresh of readings, which change no setting: while the outermost pass lasts, the current
  // group, its setup group and the settings that turn a value into its text are looked up once
  // for all its readings, not again for each (each look-up walks the document from its root).
  class ReadingPass {
   public:
    explicit ReadingPass(CVQDUTViewClass& view);
    ~ReadingPass();
    ReadingPass(const ReadingPass&) = delete;
    ReadingPass& operator=(const ReadingPass&) = delete;

   private:
    friend class CVQDUTViewClass;
    struct Format {
      bool inch = false;
      double unitFactor = 0;
      double delay = 0;
      double velocity = 0;
      double refractedAngle = 0;
      bool twoThicknessGates = false;
      ePathID path = eTime;
      CCScanDataProcessorUltrasound::SReferenceSource references[3] = {};
      E_AWSD_WeldType weldType = eAWSD_WeldTypeCompressive;
      double specimenThickness = 0;
    };
    CVQDUTViewClass& m_view;
    bool m_outermost;
    unsigned char m_group = 0;
    bool m_groupKnown = false;
    IGroupUTPtr m_setupGroup;
    bool m_formatKnown = false;
    Format m_format;
  };
  // Between probe and patch coordinates of a probe at (base x, base y) skewed on the part.
  static void ConvertProbePositionToPatchPosition(const double& x, const double& y, const double& baseX,
                                                  const double& baseY, const double& skewDegrees, double& outX,
                                                  double& outY);
  static void ConvertPatchPositionToProbePosition(const double& x, const double& y, const double& baseX,
                                                  const double& baseY, const double& skewDegrees, double& outX,
                                                  double& outY);

  // Probe.
  long ReadAndApplyProbeID(const unsigned char& connector, const unsigned long& group);
  void OnProbeDisconnected();
  // A probe plugged in: its record read and applied to every phased-array group (the record is
  // the array probe's); the status of the read.
  long OnProbeConnected();
  // The status of the last read, kProbeIDNeverRead before the first.
  static constexpr long kProbeIDNeverRead = -1;
  long GetLastProbeIDStatus() const { return m_lastProbeIDStatus; }
  // While suspended, plugging and pulling are held by the detection and told at the resume.
  void SuspendProbeDetection(bool suspend);
  bool IsProbeDetectionSuspended() const { return m_probeDetectionSuspended; }
  // The instrument has a probe identification device, and its detection posts to this view.
  bool IsProbeDetectionAvailable();
  bool IsProbeDetectionRunning();
  // False when the detection could not be started (no identification device).
  bool EnableProbeDetection(bool enable);
  const sonoviews::ProbeIdentity& GetProbeIdentity() const { return m_probeIdentity; }

  // Units.
  void ChangeUltrasoundConverter();
  double GetSoundPathFactor(unsigned long group) const { return group < kMaxGroups ? m_soundPathFactor[group] : 0; }
  double GetUSoundAxisFactor(unsigned long group) const { return group < kMaxGroups ? m_usoundAxisFactor[group] : 0; }
  CString GetUSoundAxisUnit(unsigned long group) const { return group < kMaxGroups ? m_usoundAxisUnit[group] : CString(); }

  CUTIHMBaseLayoutManager& GetLayoutManager() { return m_layoutManager; }
  unsigned long GetApplicationMode() const { return m_applicationMode; }
  bool IsUTAndPABoard() const { return m_utAndPaBoard; }
  void SetUTAndPABoard(bool both) { m_utAndPaBoard = both; }

  // The live display: the setup made fit for the view's module (every group of the view's kind
  // with its material's velocity, the array groups' laws made), pushed to the driver with the
  // laws to the DSP, the acquisition started and every group shown in the setup's layout. False,
  // with the reason reported, at the first step that fails.
  bool StartLiveDisplay();
  // The scans of a group redrawn from the setup: the rulers, then contexts, sound path,
  // converters and gates; ShowGroupScans says whether the scans took them.
  void UpdateGDIGroupFromHXTIFF(unsigned char group) override;
  bool ShowGroupScans(unsigned char group);
  sonoviews::CScanGraphics& GetScanGraphics() { return m_scanGraphics; }
  // The material velocity of the group's wave type in specimen 0's material (0xFF: every group);
  // a user-defined wave keeps its velocity.
  void DefaultInitializeHXTIFFMaterialVelocity(const unsigned char& group);
  // The groups' context ranges numbered again, one after the other; false when the document
  // cannot.
  bool UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50* root);
  // A group of the setup made fit for the view's module (InitGroupUltrasoundMode).
  virtual void DefaultInitGroup(IGroupUT* group);
  // The layout a setup that shows the A-scan alone starts in (an eLayoutID).
  virtual long GetDefaultLayout() const = 0;

  // What the settings-to-driver link knows of the module (not owned): its limits.
  void SetUTLimitsSource(CUTLimitsSource* limits) { m_utLimits = limits; }
  CUTLimitsSource* GetUTLimitsSource() const { return m_utLimits; }

  // The acquisition pace, stopped around a driver call while the acquisition runs, is not paused
  // and is not in analysis; a stop the pace was not under restarts nothing.
  using CVQDViewClass::DisablePace;
  using CVQDViewClass::EnablePace;
  void DisablePace(const bool& stopDsp);
  void EnablePace(const bool& startDsp, const bool& quickStart);
  class CPaceStop {
   public:
    explicit CPaceStop(CVQDUTViewClass& view, bool stopDsp = false, bool quickStart = false)
        : m_view(view), m_stopDsp(stopDsp), m_quickStart(quickStart) {
      m_view.DisablePace(m_stopDsp);
    }
    ~CPaceStop() { m_view.EnablePace(m_stopDsp, m_quickStart); }
    void SetQuickStart(bool quick) { m_quickStart = quick; }
    CPaceStop(const CPaceStop&) = delete;
    CPaceStop& operator=(const CPaceStop&) = delete;

   private:
    CVQDUTViewClass& m_view;
    bool m_stopDsp;
    bool m_quickStart;
  };

  // Refreshes of the view core that the settings menus ask for; their graphics and readings are
  // the core's (a group's gain reading and A-scan gain, the envelopes, the ultrasound and TOFD
  // axes, the S-scans' polar cursors, the reference indicator).
  virtual void UpdateReadingGain(const unsigned char& group);
  virtual void UpdateGDIGainFromHXTIFF(const unsigned char& group);
  virtual void OnClearEnvelopeClick(const bool& wait);
  virtual void UpdateGDIUSoundAxisFromHXTIFF(const unsigned char& group, const bool& full);
  // A change of the group's ultrasound-axis unit carried into the scans: the per-group factors and
  // unit texts, then the group's ultrasound axis.
  void GDIAxisUnitChange(const unsigned char& group, const bool& full) {
    ChangeUltrasoundConverter();
    UpdateGDIUSoundAxisFromHXTIFF(group, full);
  }
  virtual void ComputeTOFDAxis(const unsigned char& group);
  virtual void SetPolarCursorUpdateFlagOfAllSScan(const bool& update);
  virtual void UpdateReferenceIndicator();
  virtual void UpdateGDITOFDHyperbolicCursors(const unsigned char& group, const bool& full);
  virtual void UpdateGDISScanCursorFromDSP(const unsigned char& group);
  virtual void InitTOFDCalibrationManager();
  // A velocity between m/s and the display's unit (in/us with the inch display), and its text
  // with one decimal and the unit.
  double VelocityToDisplay(const double& metresPerSecond) const;
  double VelocityFromDisplay(const double& shown) const;
  CString FormatVelocity(const double& metresPerSecond) const;
  // The group's wave type; a listed wave takes its material's velocity. False when unchanged.
  virtual bool SetWaveType(const enumWaveType& wave, const bool& flag, const unsigned char& group);
  // The velocity (m/s, or the display's unit when `displayUnit`) on the group and its linked
  // groups, asked about first while the velocity is calibrated; 1 when written.
  virtual int SetMaterialVelocity(const double& value, const int& displayUnit, const unsigned char& group,
                                  const bool& axis);
  // The beam of a context on the part (metres): where it leaves the probe, the probe's place
  // plus the beam's offsets turned by the skew. Setting it moves the probe; false for a context
  // or beam the group does not have.
  bool GetBeamExitOnPart(const unsigned char& group, const unsigned short& context, double& scan, double& index);
  bool GetBeamScanOffset(const unsigned char& group, const unsigned short& context, double& metres);
  bool GetBeamIndexOffset(const unsigned char& group, const unsigned short& context, double& metres);
  bool SetBeamScanOffset(const unsigned char& group, const unsigned short& context, const double& metres);
  bool SetBeamIndexOffset(const unsigned char& group, const unsigned short& context, const double& metres);
  // A context's beam angles, degrees; false (the angle untouched) without the context or beam.
  static bool GetBeamRefractedAngle(IHXTIFF50* root, const unsigned char& group, const unsigned short& context,
                                    double& angle);
  static bool GetBeamSkewAngle(IHXTIFF50* root, const unsigned char& group, const unsigned short& context,
                               double& angle);
  static bool GetCurrentBeamRefractedAngle(IHXTIFF50* root, const unsigned char& group, double& angle);
  // The data-group name of a group made again from its settings.
  virtual void UpdateDataGroupName(const unsigned char& group);
  // The group's sound-path unit, with its converter and ultrasound axis.
  virtual void UTAxisPathChange(const ePathID& path, const unsigned char& group);
  // The probe's place on the part (metres) and skew (degrees); true when something changed that
  // needs new focal laws.
  virtual bool UTProbePositionChange(const unsigned char& group, const double& scanOffset, const double& indexOffset,
                                     const double& skew);
  // Which probe of a pitch-catch pair the Probe/Part menu defines (0, 1 or 2).
  long GetTxRxDefinition() const { return m_txRxDefinition; }
  void SetTxRxDefinition(long definition) { m_txRxDefinition = definition; }
  // The six parameters read-only (reason 0).
  void SetAllParamReadOnly();
  // The questions before a change loses the indication table or a calibration (mask 1 velocity,
  // 2 wedge delay, 4 sensitivity, 0xFFFF all): true to go on.
  virtual bool AskBeforeLostIndicationTable();
  virtual bool AskBeforeLostCalibration(const unsigned char& group, const unsigned long& mask);
  // A change asked about with that mask is written: the calibrations it made invalid are lost
  // (a TOFD calibration always). The calibration wizard's view clears them.
  virtual void OnCalibrationsLost(const unsigned char&, const unsigned long&) {}
  // Asked once when a change loses every calibration of every group: true when none is calibrated
  // or the user goes on.
  virtual bool AskBeforeLostAllCalibrationsOnAllGroups();
  // The lines that name the calibrations of the group the mask loses (a TOFD calibration always),
  // empty when none is lost.
  CString LostCalibrationsText(const unsigned char& group, const unsigned long& mask);
  // A Yes/No question of that text; no while remote control is on.
  virtual bool AskYesNoText(const CString& text);
  // Gate A's or B's amplitude of the newest acquired cycle of a group's context, hundredths of a
  // percent, with the data state (0 no data); the envelope peak of a gate in percent.
  virtual long GetGateAmplitude(const unsigned char& group, const uint16_t& context, const int& gate,
                                int* state);
  virtual double GetGateEnvelopeAmplitudePeakInPercent(const int& gate);
  // The largest A-scan the DSP acquires, points; 0 when it does not answer.
  virtual unsigned long GetMaximumAScanPointQuantitySupportedByDSP();

  // The main views.
  virtual bool GenerateLaw(IHXTIFF50* root, const unsigned long& group) = 0;
  virtual unsigned long ComputeOptimumPRF() = 0;
  virtual void GetDefaultAScanPointQty(unsigned long* points, int* mode) = 0;

  // The group's mode set on a group just reset to the setup's defaults; false for no group.
  virtual bool InitGroupUltrasoundMode(IGroupUT* group) = 0;

  // Each law of the groups (the hardware context's number) to the DSP: the beam's refracted angle,
  // its round trip to the focus and its beam-and-wedge delay. A group past the setup's is a
  // fatal error and nothing is sent.
  void SendFocalLawToDSP(const unsigned char& firstGroup, const unsigned char& lastGroup);
  // The connector that fires (or listens) in every context of the group, through the link; a
  // pulse-echo group listens where it fires. False when nothing changed or the driver applied
  // the connector asked; true when it applied another. A failed write is a fatal error.
  bool SetProbePulser(const unsigned char& group, const unsigned char& pulser);
  bool SetProbeReceiver(const unsigned char& group, const unsigned char& receiver);
  // The averaging factor of the document's list at `listIndex` on every context of the current
  // group; 0 when it was already set, 1 after a change.
  int UTSetAvgFactor(const unsigned char& listIndex);
  // A band-pass filter number on every context of the current group; 0 when it was already set,
  // 1 after a change.
  virtual int BPFilter(const unsigned char& filter);
  // A group appended to the setup, a copy of the source group or a default one; true when copied.
  virtual bool AddGroupToHXTIFF(long sourceGroup);
  // The group made current with everything that shows it (`added`: a group just added). The
  // group already current does nothing unless `force`: a loaded setup is shown in full.
  virtual void OnChangeGroup(const unsigned char& group, const bool& added, const bool& force = false) = 0;
  // Live acquisition to the analysis of the stored data and back, with all the view shows.
  virtual void ChangeAcquisitionMode() = 0;
  // The Receiver submenu's filter list: an empty parameter where the view has no list.
  virtual void SetFilterControl(CVQDControl* control);
  virtual void UpdateFilterControl(CVQDControl* control);

  // Pause and resume on the user's request; the user-pause flag follows.
  virtual void PauseResume();
  // The user picked the other mode: on a module that offers both, a modified setup is saved
  // first and the application is asked (kSwitchModeMessage) to rebuild the view in that mode.
  void OnSwitchToMenuSelectionChange();

  // ---- Key assignment: what a user-menu key and a digital input can be given to do ----
  // By action number; every action is available. Nothing is filled without a caption array.
  void GetUserMenuAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available) override;
  long GetUserMenuUnasignedActionNumber() const override { return 16; }
  long GetUserMenuDefaultAction() const { return 0; }
  // Macros follow the fixed actions.
  bool IsUserMenuActionIsAMacro(const long& action) const override { return action >= 17; }
  // The input's actions; `alternate` tells whether action 1 is the input's own.
  void GetDigitalInputAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available,
                                           bool* alternate, const unsigned char& input) override;
  long GetDigitalInputAlternateActionNumber() const override { return 1; }
  // "None".
  long GetDigitalInputUnasignedActionNumber() const override { return 0; }
  bool IsDigitalInputActionIsAMacro(const long& action) const override { return action >= 5; }
  // The function the instrument container calls, on its interrupt thread, when the input fires;
  // null for the actions the container and the board do themselves.
  using CVQDViewClass::DigitalInputFunction;
  DigitalInputFunction GetDigitalInputCallback(const unsigned char& input) override;
  // The macro of a digital input; the functions handed out stop reaching a view that goes.
  void ExecuteMacro(const unsigned char& input);
  void ForgetDigitalInputFunctions();
  // What the features not built yet answer: nothing changed, and the user is told.
  void ReportNotBuilt(const WCHAR* name);
  unsigned long GetNotBuiltCount() const { return m_notBuilt; }

 protected:
  CVQDUTViewClass();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The base's hooks.
  void CreateDefaultGDIComponent() override;
  void DeleteDefaultGDIComponent() override;
  // A question of the library's table, else of the view base's; no while remote control is on.
  bool AskYesNo(UINT textId) override;
  // The clearing of the acquired data is its feature's.
  void AcqClear() override;
  void UpdateMenuItemLockedState() override;
  void UpdateContextualReadings() override;
  void OnUpdateDisplay() override;
  // The phased-array calibration scans take the newest data of every law of the group.
  void UpdateCalibrationScanSignals();
  void OnUpdateFreezedDisplay(unsigned char group, unsigned char otherGroup, int kind, long first, long second) override;
  void SetUserSubMenu() override;
  void GetGDIDataPosition(unsigned char group, double& index, double& scan) override;
  void SetGDIDataPosition(unsigned char group, double index, double scan) override;
  double GetScanSpeedFromParam(IHXTIFF50* file) override;
  unsigned long GetAcquisitionRateFromParam(IHXTIFF50* file) override;
  void SetAlarmSubmenu1Caption() override;
  void SetAlarmSubmenu4Caption() override;
  void SetAlarmSubmenu5Caption() override;
  void UpdateMenuAlarmSubmenu1(const bool& describe) override;
  void UpdateMenuAlarmSubmenuAlarm(const bool& describe) override;
  void UpdateMenuAlarmSubmenu4(const bool& describe) override;
  void UpdateMenuAlarmSubmenu5(const bool& describe) override;
  long OnMenuAlarmSubmenu1TextChange(unsigned char kind) override;
  long OnMenuAlarmSubmenu4TextChange(unsigned char kind) override;
  long OnMenuAlarmSubmenu5TextChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu1SelectionChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu4SelectionChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu5SelectionChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu1ParamClick() override;
  void OnMenuAlarmSubmenu4ParamClick() override;
  void OnMenuAlarmSubmenu5ParamClick() override;
  void OnMenuAlarmSubmenu1ToggleChange() override;
  void OnMenuAlarmSubmenu4ToggleChange() override;
  void OnMenuAlarmSubmenu5ToggleChange() override;
  void UpdateSpeedAndPositionsReadings() override;

  // The pages of the ultrasound menus: empty until their features are built.
  virtual void UpdateUltrasoundMenu(const bool& describe);

  // Skew readings: the gate echo's time and the beam behind it, into the calculator's records.
  // False for a null group or beam, a request of 0 or a reading that is not a skew reading; the
  // record is filled only when the gate detected (state 3).
  double GetBeamAndWedgeDelayFromBeam(IGroupUT* group, IVqdUT_Beam* beam);
  bool GetSkewReadingGateDefectDelay(const EReading& reading, const HDATA& request, long* nanoseconds,
                                     CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool FillRReadingInfo(const EReading& reading, IGroupUT* group, IVqdUT_Beam* beam, const HDATA& request,
                        CCScanDataProcessorUltrasound::ECScanDataState* state,
                        CSkewReadingCalculator::SRReadingsInputInformation& information);
  bool FillPReadingInfo(const EReading& reading, IGroupUT* group, IVqdUT_Beam* beam, const HDATA& request,
                        CCScanDataProcessorUltrasound::ECScanDataState* state,
                        CSkewReadingCalculator::SPReadingsInputInformation& information);
  bool FillVReadingInfo(const EReading& reading, IGroupUT* group, IVqdUT_Beam* beam, const HDATA& request,
                        CCScanDataProcessorUltrasound::ECScanDataState* state,
                        CSkewReadingCalculator::SVReadingsInputInformation& information);

  // Readings as values in base units: true with the value, or false with kNoReadingValue. The
  // gate readings answer the C-scan datum's state for the placeholder text.
  static constexpr double kNoReadingValue = 1.7976931348623157e308;
  bool GetGatePositionInSecond(const HDATA& request, const EGate& gate, const EGateMeasurementMode& mode,
                               CCScanDataProcessorUltrasound::ECScanDataState* state, double* seconds);
  // As above, in the gate's measurement mode of the group's current context.
  bool GetGatePositionInCurrentContext(const HDATA& request, const unsigned long& group, const EGate& gate,
                                       CCScanDataProcessorUltrasound::ECScanDataState* state, double* seconds);
  bool GetReadingValue_GateAmplitude(const HDATA& request, const CCScanDataProcessorUltrasound::eGate& gate,
                                     double* value, CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_RatioGateSignalVsGateLevel(const HDATA& request,
                                                  const CCScanDataProcessorUltrasound::eGate& gate, double* value,
                                                  CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_RatioGateSignalVsReference(const HDATA& request,
                                                  const CCScanDataProcessorUltrasound::eGate& gate, double* value,
                                                  CCScanDataProcessorUltrasound::ECScanDataState* state);
  double GetRatioGateSignalVsReference(const double& amplitudePercent, const CCScanDataProcessorUltrasound::eGate& gate);
  bool GetReadingValue_R(const EReading& reading, const HDATA& request, double* value,
                         CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_P(const EReading& reading, const HDATA& request, double* value,
                         CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_DepthInGate(const HDATA& request, const EGate& gate, double* value,
                                   CCScanDataProcessorUltrasound::ECScanDataState* state);
  // A time, s, over the echo quantity; no value for an echo quantity of 0.
  bool GetReadingValue_Thickness(const HDATA& request, double* value,
                                 CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_ScaleFactor(double* value);
  bool GetReadingValue_None(double* value);
  // Gate A's state, amplitude (hundredths of a percent) and, when asked, position (ns).
  CCScanDataProcessorUltrasound::ECScanDataState GetGateAInfoForAWSCode(const HDATA& request, LONG* amplitude,
                                                                       LONG* position);
  bool GetReadingValue_AWSDA(const HDATA& request, double* value, CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_AWSDB(double* value);
  // Whole decibels; 2147483647 without a value.
  bool GetReadingValue_AWSDC(const HDATA& request, long* value, CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_AWSDD(const HDATA& request, double* value, CCScanDataProcessorUltrasound::ECScanDataState* state);
  // D for a beam angle class, when the specimen's thickness is rated for it.
  bool GetReadingValue_AWSDClass(const HDATA& request, const CUTReadingUtil::E_AWSD_Angle& angle, double* value,
                                 CCScanDataProcessorUltrasound::ECScanDataState* state);
  // The class of the current beam's angle, written to `angle`, then as above.
  bool GetReadingValue_AWSDClassCL(const HDATA& request, double* value,
                                   CCScanDataProcessorUltrasound::ECScanDataState* state,
                                   CUTReadingUtil::E_AWSD_Angle* angle);
  // The instrument's ultrasound specimen manager, or null without a container.
  CSpecimenManagerUltrasound* SpecimenManager();

  using SReferenceSource = CCScanDataProcessorUltrasound::SReferenceSource;
  enum eEnvelopeReading : int32_t { eEnvelope3dB = 0, eEnvelope6dB = 1, eEnvelope12dB = 2, eEnvelope20dB = 3 };
  // For each gate (I, A, B) of the group's context: whether it is synchronised on another gate,
  // on which, and that gate's measurement mode.
  void GetAllGateReference(const unsigned long& group, const unsigned long& context, SReferenceSource references[3]);
  // The same from the context itself, for a caller that holds it.
  void GetAllGateReference(IVqdUT_Context* context, SReferenceSource references[3]);
  bool GetGatePositionInDisplayedUnit(const HDATA& request, const EReading& reading, const EGate& gate,
                                      const SReferenceSource* references, const ePathID& path,
                                      const unsigned long& group, IVqdUT_Beam* beam,
                                      CCScanDataProcessorUltrasound::ECScanDataState* state, double* value);
  // A gate time from the pulse made relative to the detected echo of the gate's synchronisation
  // gate; left absolute in time mode.
  bool ConvertAbsoluteGatePositionToReferenceRelative(HDATA& request, const EGate& gate, const ePathID& path,
                                                      const SReferenceSource* references, double* value);
  bool GetReadingValue_GatePosition(HDATA& request, const EGate& gate, double* value,
                                    CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_MaterialLoss(const HDATA& request, double* value,
                                    CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_TotalSoundPath(const HDATA& request, const EGate& gate, double* value,
                                      CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_SkipQty(const HDATA& request, const EGate& gate, double* value,
                               CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_VS(const EReading& reading, const HDATA& request, double* value,
                          CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool GetReadingValue_VI(const EReading& reading, const HDATA& request, double* value,
                          CCScanDataProcessorUltrasound::ECScanDataState* state);
  bool FillVsReadingInfo(const EReading& reading, IGroupUT* group, const unsigned long& groupIndex, IVqdUT_Beam* beam,
                         const HDATA& request, CCScanDataProcessorUltrasound::ECScanDataState* state,
                         CSkewReadingCalculator::SVsReadingsInputInformation& information);
  bool FillViReadingInfo(const EReading& reading, IGroupUT* group, const unsigned long& groupIndex, IVqdUT_Beam* beam,
                         const HDATA& request, CCScanDataProcessorUltrasound::ECScanDataState* state,
                         CSkewReadingCalculator::SViReadingsInputInformation& information);
  // VS (scan axis) or VI: the record filled and computed.
  bool GetPatchAxisReading(const EReading& reading, const HDATA& request, double* value,
                           CCScanDataProcessorUltrasound::ECScanDataState* state, const bool& scanAxis);
  // The exit point's and the probe's positions on the patch axis, metres.
  void FillPatchAxis(IGroupUT* group, const unsigned long& groupIndex, IVqdUT_Beam* beam, const bool& scanAxis,
                     double& axisOffset, double& probePosition);
  // The current encoder positions in displayed units, as the scan graphics hold them.
  virtual void CalculEncodersPosition(double* scan, double* index);

  // Cursor readings: cursors 2 (reference) and 3 (measure) only.
  bool GetReadingValue_AmplitudeCursor(const ePlotcore_Axis_Base_Pos_Index& index, double* value);
  bool GetReadingValue_AMR(double* value);
  bool GetReadingValue_UltrasoundCursor(const unsigned char& group, const ePlotcore_Axis_Base_Pos_Index& index,
                                        double* value);
  bool GetReadingValue_UMR(double* value);
  bool GetReadingValue_ProbeCursor(const ePlotcore_Axis_Base_Pos_Index& index, double* value);
  bool GetReadingValue_PMR(double* value);
  bool GetReadingValue_ScanAxisCursor(const unsigned char& group, const ePlotcore_Axis_Base_Pos_Index& index,
                                      double* value);
  bool GetReadingValue_SMR(double* value);
  bool GetReadingValue_IndexAxisCursor(const unsigned char& group, const ePlotcore_Axis_Base_Pos_Index& index,
                                       double* value);
  bool GetReadingValue_IMR(double* value);
  bool GetReadingValue_TOFDCursor(const ePlotcore_Axis_Base_Pos_Index& index, double* value);
  bool GetReadingValue_TOFDLength(double* value);
  bool GetReadingValue_AmplitudeAtUSoundCursorPosition(const unsigned char& group,
                                                       const ePlotcore_Axis_Base_Pos_Index& index, double* value);
  // Reading texts.
  static TUtThicknessGateMode ConvertGateMeasurementModeToDSP(const EGateMeasurementMode& mode);
  static CCScanDataProcessorUltrasound::eMeasurementIndex ConvertGateMeasurementModeToCScanDataProcessor(
      const EGateMeasurementMode& mode);
  static CCScanDataProcessorUltrasound::eGate ConvertGate(const EGate& gate);
  void GetFormatedReadingValue_GateAmplitude(const HDATA& request, const CCScanDataProcessorUltrasound::eGate& gate,
                                             const EReading& reading, CString* text);
  void GetFormatedReadingValue_RatioGateSignalVsGateLevel(const HDATA& request,
                                                          const CCScanDataProcessorUltrasound::eGate& gate,
                                                          const EReading& reading, CString* text);
  void GetFormatedReadingValue_RatioGateSignalVsReference(const HDATA& request,
                                                          const CCScanDataProcessorUltrasound::eGate& gate,
                                                          const EReading& reading, CString* text);
  void GetFormatedReadingValue_GatePosition(HDATA& request, const EGate& gate, const EReading& reading, CString* text);
  void GetFormatedReadingValue_DepthInGate(const HDATA& request, const EGate& gate, const EReading& reading,
                                           CString* text);
  void GetFormatedReadingValue_TotalSoundPath(const HDATA& request, const EGate& gate, const EReading& reading,
                                              CString* text);
  void GetFormatedReadingValue_SkipQty(const HDATA& request, const EGate& gate, const EReading& reading,
                                       CString* text);
  void GetFormatedReadingValue_Thickness(const HDATA& request, CString* text);
  void GetFormatedReadingValue_MaterialLoss(const HDATA& request, CString* text);
  void GetFormatedReadingValue_AWSDA(const HDATA& request, CString* text);
  void GetFormatedReadingValue_AWSDB(CString* text);
  void GetFormatedReadingValue_AWSDC(const HDATA& request, CString* text);
  void GetFormatedReadingValue_AWSDD(const HDATA& request, CString* text);
  void GetFormatedReadingValue_AWSDClass(const HDATA& request, const CUTReadingUtil::E_AWSD_Angle& angle,
                                         const EReading& reading, CString* text);
  void GetFormatedReadingValue_AWSDClassCL(const HDATA& request, CString* text);
  void GetFormatedReadingValue_R(const EReading& reading, const HDATA& request, CString* text);
  void GetFormatedReadingValue_P(const EReading& reading, const HDATA& request, CString* text);
  void GetFormatedReadingValue_VS(const EReading& reading, const HDATA& request, CString* text);
  void GetFormatedReadingValue_VI(const EReading& reading, const HDATA& request, CString* text);
  void GetFormatedReadingValue_AmplitudeCursor(const ePlotcore_Axis_Base_Pos_Index& index, const EReading& reading,
                                               CString* text);
  void GetFormatedReadingValue_UltrasoundCursor(const unsigned char& group, const ePlotcore_Axis_Base_Pos_Index& index,
                                                const EReading& reading, CString* text);
  void GetFormatedReadingValue_ProbeCursor(const ePlotcore_Axis_Base_Pos_Index& index, const EReading& reading,
                                           CString* text);
  void GetFormatedReadingValue_ScanAxisCursor(const unsigned char& group, const ePlotcore_Axis_Base_Pos_Index& index,
                                              const EReading& reading, CString* text);
  void GetFormatedReadingValue_IndexAxisCursor(const unsigned char& group, const ePlotcore_Axis_Base_Pos_Index& index,
                                               const EReading& reading, CString* text);
  void GetFormatedReadingValue_TOFDCursor(const ePlotcore_Axis_Base_Pos_Index& index, const EReading& reading,
                                          CString* text);
  void GetFormatedReadingValue_AMR(CString* text);
  void GetFormatedReadingValue_UMR(CString* text);
  void GetFormatedReadingValue_PMR(CString* text);
  void GetFormatedReadingValue_SMR(CString* text);
  void GetFormatedReadingValue_IMR(CString* text);
  void GetFormatedReadingValue_TOFDLength(CString* text);
  void GetFormatedReadingValue_ScaleFactor(CString* text);
  void GetFormatedReadingValue_EPercent(CString* text);
  void GetFormatedReadingValue_EPosition(HDATA& request, CString* text);
  void GetFormatedReadingValue_DistanceBetweenEnvelopeLowerPoints(const eEnvelopeReading& kind,
                                                                  const EReading& reading, CString* text);
  void GetFormatedReadingValue_APIDL(CString* text);
  void GetFormatedReadingValue_APIHW(CString* text);
  void GetFormatedReadingValue_AmplitudeAtUSoundCursorPosition(const unsigned char& group,
                                                               const ePlotcore_Axis_Base_Pos_Index& index,
                                                               const EReading& reading, CString* text);
  void GetFormatedReadingValue_None(CString* text);

  // Sizing curves (DAC, TCG and their linear forms) into the driver and over the A-scans.
  enum ESizingCurveType : int32_t { eSizingDAC = 0, eSizingTCG = 1 };
  void ApplyTCG(const unsigned char& group);
  void SendTCGToDriver(const unsigned char& group);
  void UpdateSizingCurve();
  void UpdateSizingCurve(const unsigned char& group, const ESizingCurveType& type);
  void UpdateLinearDACCurve(const unsigned char& group);
  void UpdateLinearTCGCurve(const unsigned char& group);
  double GetMaxBeamGainOffset(const unsigned char& group);
  // The A-scan ordinate of a curve value; kNoReadingValue without a module maximum gain.
  double ConvertSizingCurveYValueToDisplay(const double& value, const ESizingCurveType& type,
                                           IVqdUT_Context* context);
  // The TCG gain that still fits under the module maximum with the general gain and the largest
  // beam offset; kNoReadingValue without the module's figures.
  double GetMaximumTCGGainLine(const unsigned char& group);
  void AdjustTCGCurve();
  // Gate A or B of the group's context 0 follows gate I.
  bool IsGroupSynchroOnGateI(const unsigned long& group);
  // Gate I's echo time in the context, s; without an echo its start (replacement 0) or end (1).
  double GetGateIPosition(const unsigned long& group, const unsigned long& context, const int& replacement);
  // The module's figures, through the settings link; 0 without one.
  virtual double GetModuleMaximumGain();
  virtual double GetTCGMaximumGain();
  // The largest ultrasound time the module acquires, s; 0 when unknown.
  virtual double GetMaximumUltrasoundTime();
  // Whether the layout shows an A-scan, and the groups it shows.
  virtual bool IsAScanShown();
  virtual bool GetShownGroups(bool shown[kMaxGroups]);
  // The A-scan component's drawing of a group's curve; false when refused.
  virtual bool DrawSizingCurve(const unsigned char& group, const sonoviews::SizingCurve& curve);
  virtual bool ClearSizingCurve(const unsigned char& group);
  // The selected DAC/TCG point of a group, 0-based among the active points.
  uint32_t GetSelectedSizingPoint(const unsigned char& group) const {
    return group < kMaxGroups ? m_selectedSizingPoint[group] : 0;
  }
  void SetSelectedSizingPoint(const unsigned char& group, uint32_t point) {
    if (group < kMaxGroups) m_selectedSizingPoint[group] = point;
  }

  // The A-scan point buffer of the amplitude at the ultrasound cursor, kept while the point
  // quantity stays.
  unsigned long GetAScanPointBufferSize() const { return m_ascanPointQty; }

  // Envelope readings of gate A.
  bool GetReadingValue_EPercent(double* value);
  bool GetReadingValue_EPosition(HDATA& request, double* value);
  bool GetReadingValue_DistanceBetweenEnvelopeLowerPoints(const eEnvelopeReading& kind, double* value);
  bool GetReadingValue_APIDL(double* value);
  bool GetReadingValue_APIHW(double* value);
  double GetGateEnvelopeAmplitudePeakInPercent(const CCScanDataProcessorUltrasound::eGate& gate);
  // The envelope peak's time from the A-scan's material start, s.
  bool GetGateEnvelopePeakAndPosition(const CCScanDataProcessorUltrasound::eGate& gate, double* position);
  // The width of the gate-A envelope at the level, in the ultrasound axis' displayed unit; 0
  // without a pair of points below the level around the peak.
  double GetGateADistanceBetweenEnvelopeLowerPoints(const eEnvelopeReading& kind);
  // Points between the first points on either side of the peak that fall below the fraction of
  // the peak; 0 when a side has none.
  static unsigned long EnvelopeSpanBelowFraction(const std::vector<double>& percent, double fraction);
  // The current group's gate-A envelope: amplitudes in percent from the gate's first point, that
  // point's time from the A-scan's material start and the time between points. The board draws
  // the envelope and hands the view none, so without an override there is no envelope.
  virtual bool GetGateAEnvelope(std::vector<double>& percent, double& firstPointTime, double& pointTime);
  // The skip count of an ultrasound-axis value of the current group.
  double GetLALBReadings(const double& value);
  // A position in the displayed unit of the scan (3008) or index (3004) axis to its patch cell.
  bool ConvertPositionInDisplayedUnitToCorrectedPatchIndex(const unsigned char& group, const uint32_t& axisId,
                                                           const double& position, long* cell);
  // The beam of the current group's current context, and the group; E_POINTER when one is missing.
  IVqdUT_BeamPtr CurrentBeam(IGroupUTPtr& group);

  // The group's IGroupUT, or null for a group that the setup does not have.
  IGroupUTPtr Group(unsigned long group);
  bool IsAnalysis();

  unsigned long m_applicationMode = 0;  // 0 conventional UT (2 on the UT module of a dual board), 1 phased array
  unsigned char m_maxGroupQty = kMaxGroups;
  EOpenFileStatus m_openFileStatus = EOpenFileStatus::eLoaded;
  std::vector<UINT> m_openFileMessages;
  bool m_remoteControlEnabled = false;
  bool m_fileBeingOpened = false;
  bool m_storedDataPlayback = false;
  bool m_dataFileShown = false;
  // What the scans show is saved: nothing acquired since the last save or the data file's load.
  bool m_displayedDataSaved = true;
  bool m_utAndPaBoard = false;
  std::vector<EUltrasoundSaveMode> m_offeredSaveModes{eUltrasoundSaveMode_Indication, eUltrasoundSaveMode_Screen,
                                                      eUltrasoundSaveMode_Report, eUltrasoundSaveMode_InspectionData};
  long m_nextReportNumber = 1;
  std::vector<CString> m_listedIndications;
  CColorListCtrl* m_indicationTable = nullptr;
  void DestroyIndicationTableWindow();
  void FillIndicationTableRows();
  // The scan display beside the table, or over the whole scan area.
  void PlaceScanDisplay(bool withTable);
  std::unique_ptr<CStorageInformationUltrasound> m_ownStorage;

  double m_soundPathFactor[kMaxGroups] = {};
  double m_usoundAxisFactor[kMaxGroups] = {};
  CString m_usoundAxisUnit[kMaxGroups];
  // The context the smart-all mode shows per group, the full 16-bit number.
  uint16_t m_smartAllContext[kMaxGroups] = {};
  bool m_smartAll[kMaxGroups] = {};
  // Beside the synchronisation indicator, in the view's grid of indicator cells.
  static constexpr int kSizingCurveIndicatorPosition = 2;
  CIndicator m_sizingCurveIndicator;
  // The indicator cell of the sizing curve the current group's law uses; empty without one.
  void UpdateSizingCurveIndicator();
  void RedrawIndicators(HDC dc) override;
  void HideSetupRelatedIndicators() override;
  void ResumeUpdateReadingsAndIndicators() override;
  int SetColorScheme(unsigned char index, bool initial) override;
  // The view chooses the group's law itself while its A-scan gathers laws (overall highest,
  // overall thinnest, all laws); it keeps the user's law to go back to.
  void KeepSmartAllLaw(const unsigned char& group, const long& source);
  // Back to one law: the kept law becomes current, the cursors go to its gate-A echo.
  void LeaveSmartAll(const unsigned char& group);
  void SetAllLawsRulerLimits(const unsigned char& group);
  bool FindExtremeAngleContext(const unsigned char& group, const bool& highest, uint16_t& context);

  CUTIHMBaseLayoutManager m_layoutManager;
  sonoviews::ProbeIdentity m_probeIdentity;
  bool m_probeDetectionSuspended = false;
  long m_lastProbeIDStatus = kProbeIDNeverRead;

  CAScanDataProcessorUltrasound* m_ascans = nullptr;
  CCScanDataProcessorUltrasound* m_cscans = nullptr;
  std::unique_ptr<BYTE[]> m_ascanPoints;
  unsigned long m_ascanPointQty = 0;
  // The gate-A envelope of the current law: every A-scan point inside gate A at its highest since
  // the last clear, kept for the gate and the law it was taken on.
  struct SGateAEnvelope {
    std::vector<double> percent;
    double firstPointTime = 0, pointTime = 0;
    unsigned char group = 0xFF;
    unsigned short context = 0xFFFF;
    double gateStart = 0, gateRange = 0;
  } m_gateAEnvelope;
  // A clear that waits for fresh data holds the envelopes empty until this tick.
  DWORD m_envelopesFreshFrom = 0;
  bool m_envelopesWaiting = false;
  void UpdateGateAEnvelope();
  void ClearEnvelopes();
  // How deep the gate-position readings call each other along a synchronisation chain.
  int m_gateChainDepth = 0;
  uint32_t m_selectedSizingPoint[kMaxGroups] = {};
  std::unique_ptr<CGViewScans> m_ownScans;
  sonoviews::CScanGraphics m_scanGraphics;
  CUTDrvLink* m_drvLink = nullptr;
  // The distance factor as the display updates read it.
  double m_scanDistanceFactor = 1000.0;
  CUTLimitsSource* m_utLimits = nullptr;
  // The groups a setting of `group` reaches when its link is not Off.
  void LinkedGroups(const unsigned char& group, unsigned char& first, unsigned char& last);
  // The pace stops this view made and has not restarted.
  int32_t m_paceStops = 0;
  long m_txRxDefinition = 0;
  // The Wizard menu's calibration type (ECalibrationType).
  int m_calibrationType = 0;
  // The desktop command paused the acquisition.
  bool m_pausedByShell = false;

 private:
  int32_t m_sizingCurveSuspend = 0;
  unsigned long m_sizingCurveRedraws = 0;
  std::vector<int32_t> m_offeredEnvelopes;
  std::vector<unsigned char> m_offeredInspectionData;
  std::vector<unsigned char> m_offeredCalibrationTypes;
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_gateSynchroCallback;
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_gateMeasurementModeCallback;
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_gateRFModeCallback;
  unsigned long m_notBuilt = 0;
  // The text of a reading field being made: kept, so that a display tick allocates nothing.
  CString m_readingText;
  ReadingPass* m_readingPass = nullptr;  // the refresh of readings under way, if any
  // The settings that turn a reading's value into its text, looked up now.
  ReadingPass::Format LookUpReadingFormat();
};

// The second-generation menu set over the core.
class CPreferencesListDlg;

class CVQDUTViewClass2 : public CVQDUTViewClass {
 public:
  void UpdateParam(const bool& describe) override;
  void MenuSelectionChange(const eMenu& menu, const unsigned char& kind, const bool& keepFocus) override;
  void SelectionChange(unsigned char kind) override;
  long TextChange(unsigned char kind) override;
  void ParamClick() override;
  void ToggleChange() override;
  bool CancelWizard() override;
  bool IsUserMenuShown() const { return m_userMenu; }
  long OnControlCancelEvent(WPARAM wParam, LPARAM lParam) override;

 protected:
  CVQDUTViewClass2();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Per group, the skip lines' leg: the part's thickness it comes from (displayed unit), an
  // angle given for it (else the current beam's), the spacing last drawn and a redraw asked for.
  struct SSkipLeg {
    double thickness = 0;
    bool fixedAngle = false;
    double angle = 0;
    double drawn = -1;
    bool stale = true;
  };
  SSkipLeg m_skipLegs[kMaxGroups];
  double SkipLegSpacing(const unsigned char& group);
  void SetUserSubMenu() override;
  bool IsUltrasoundMenu(eMenu menu) const;
  // The Wizard menu's buttons, named by each main view.
  virtual void SetSubMenuControlWizard() = 0;
  // The File menu's File page; the others are the framework's.
  void UpdateMenuFile(const bool& describe);
  // The same pages shown from the User menu: what its shortcut leaves to the user.
  void UpdateMenu1SubMenu1ForUserMenu();
  void UpdateMenu1SubMenu2ForUserMenu() override;
  void OnMenuFileSelectionChange(unsigned char kind);
  long OnMenuFileTextChange(unsigned char kind);
  // The second-generation File menu (menu 22): one File submenu of the setup and data file
  // operations; and its preferences entry (menu 27), the list of preference pages.
  virtual void UpdateMenuFileFlawSubMenu();
  virtual void UpdateMenuFileFlaw(const bool& describe);
  void UpdateMenuFileFlawSubMenuFile(const bool& describe);
  virtual void OnMenuFileFlawParamClick();
  void OnMenuFileFlawSubMenuFileParamClick();
  virtual void OnMenuFileFlawSelectionChange(unsigned char kind);
  void OnMenuFileFlawSubMenuFileSelectionChange(unsigned char kind);
  virtual long OnMenuFileFlawTextChange(unsigned char kind);
  long OnMenuFileFlawSubMenuFileTextChange(unsigned char kind);
  virtual void OnPreferenceClick();
  // The list shown modally; its result.
  virtual INT_PTR RunPreferenceList(CPreferencesListDlg& list);
  // The setup file buttons and their actions, which the view framework does not describe yet.
  virtual void SetLoadSetupControl(CVQDControl* control);
  virtual void SetSaveSetupAsControl(CVQDControl* control);
  virtual void SetSaveDataControl(CVQDControl* control);
  // The framework's Open and Save Setup As with the probe detection waiting meanwhile; after an
  // open the S-scans' probe axes follow the loaded probes.
  void OnLoadSetupClick() override;
  void OnSaveSetupFileAsClick() override;
  // The file manager's dialogs: 1 with the chosen path (and, for the save, whether it is to be
  // locked).
  int OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen) override;
  int SaveSetupAsDlg(stFilterInfo* filters, const unsigned long& count, const CString& proposed, CString* chosen,
                     int* lock) override;

 public:
  // ---- The Scan menu (menu 4): 0 Encoder, 1 Inspection, 2 Area, 3 Start, 4 Data ----
  void UpdateMenuScan(const bool& describe);
  void UpdateMenuScanSubMenu2(const bool& describe);
  virtual void UpdateMenuScanSubMenu3(const bool& full);
  void UpdateMenuScanSubMenu4ForUserMenu();
  void UpdateMenuScanSubMenu5(const bool& full);
  void OnMenuScanSelectionChange(const unsigned char& kind);
  long OnMenuScanTextChange(const unsigned char& kind);
  // The Inspection lists: the index axis's positions 0-4 are Auto, Encoder 1, Encoder 2, Top
  // Turn and Off (an unknown position is eAxisPositioning_Invalid, an unknown positioning 255).
  static long ConvertAxisPositioningFromGuiToHxtiff(const unsigned char& position);
  static unsigned char ConvertAxisPositioningFromHxtiffToGui(const long& positioning);
  virtual void SetInspectionTypeListControl(CVQDControl* control);
  virtual void SetScanAxisPositioningListControl(CVQDControl* control);
  virtual void SetIndexAxisPositioningListControl(CVQDControl* control);
  virtual void SetInspectionTypeListItemAvailability(CVQDControl* control);
  virtual void SetScanAxisPositioningListItemAvailability(CVQDControl* control);
  virtual void SetIndexAxisPositioningListItemAvailability(CVQDControl* control);
  void SetInspectionTypeControl(CVQDControl* control) override;
  void SetScanAxisPositioningControl(CVQDControl* control) override;
  void SetIndexAxisPositioningControl(CVQDControl* control) override;
  // The Area's six values, framed in the scan (3008) or index (3004) ruler's colour.
  void SetPatchScanStartControl(CVQDControl* control) override;
  void SetPatchScanEndControl(CVQDControl* control) override;
  void SetPatchScanResolutionControl(CVQDControl* control) override;
  void SetPatchIndexStartControl(CVQDControl* control) override;
  void SetPatchIndexEndControl(CVQDControl* control) override;
  void SetPatchIndexResolutionControl(CVQDControl* control) override;
  virtual bool OnInspectionTypeSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnAxisPositioningSelectionChange(const unsigned char& kind, CVQDControl* control, const int& axis);
  virtual void OnScanAreaParam6TextChange(const unsigned char& kind);
  // The index encoder tolerance, in place of the index resolution when a linear group is
  // scanned on an encoder.
  bool IsIndexResolutionReplacedByEncoderError();
  virtual void SetEncoderErrorControl(CVQDControl* control);
  virtual void UpdateEncoderErrorControl(CVQDControl* control);
  virtual void OnIndexEncoderErrorTextChange(const unsigned char& kind, CVQDControl* control);
  void PatchScanChange(const double& start, const double& end, const double& resolution,
                       const InstrumentUltrasound::EPatchValue& which, bool* changed) override;
  void PatchIndexChange(const double& start, const double& end, const double& resolution,
                        const InstrumentUltrasound::EPatchValue& which, bool* changed) override;
  // The C-scans' look-up tables in the graphics memory: 2 bytes a scan point for every pair and
  // one more, 4 bytes an index point for every pair, within 3 MiB; counted in 64 bits.
  static constexpr uint64_t kLUTMemoryBytes = 3145728;
  static bool LUTMemoryFits(const double& scanPoints, const double& indexPoints, const unsigned char& pairs,
                            double& ratio);
  bool ValidatePatchParameterWithGDIMemoryUsedForLUT(double& ratio) override;
  virtual unsigned char GetCScanPairQuantity();
  virtual void InspectionTypeChange(const long& type);
  unsigned char AxisPositioningChange(int axis, int positioning) override;
  void AdjustDataCompression();
  void AdjustPatchForNotPersistentData();
  // The engine handed the document's patch again, and the DSP the encoders' information.
  virtual void ApplyPatchToAcquisition();
  // The patch's rulers and the strip chart's readings shown again.
  virtual void UpdateGDIPatchInformationsFromHXTIFF();
  virtual void UpdateStripChartReadingsValue() {}

  // Data, speed and the acquisition's modes.
  virtual void SetDataCompressionControl(CVQDControl* control);
  virtual void UpdateDataCompressionControl(CVQDControl* control);
  virtual void SetInspectionDataControl(CVQDControl* control);
  virtual void UpdateInspectionDataControl(CVQDControl* control);
  void OnDataCompressionSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnInspectionDataSelectionChange(CListSelectionEventArg event);
  TCallbackFunction1P<CListSelectionEventArg>* GetInspectionDataCallback() const { return m_inspectionDataSelection.get(); }
  void ChangeDataCompression(const unsigned char& group, const long& type);
  void ChangeInspectionData(const long& value, const bool& ask, const bool& check);
  // Live acquisition to the analysis of the stored data and back.
  void ChangeAcquisitionMode() override;
  void AcqClear() override;
  void UpdateDspEncoderInfo() override;
  // The 15 words of the DSP's encoder information, in their order.
  struct SDspEncoderInfo {
    int flag1 = 0, flag2 = 0;
    DWORD scanPositioning = 0;
    LONG position1 = 0, position2 = 0;
    DWORD resolution1 = 0, scanIncrement = 0;
    LONG sign1 = 1;
    DWORD resolution2 = 0, indexIncrement = 0;
    LONG sign2 = 1;
    LONG scanStart = 0, scanEnd = 0, indexStart = 0, indexEnd = 0;
  };
  virtual void SendDspEncoderInfo(const SDspEncoderInfo& info);
  virtual LONG GetEncoderPosition(const unsigned char& encoder);
  void OnScanSpeedTextChange(const unsigned char& kind, CVQDControl* control);
  void OnRpmScanSpeedTextChange(const unsigned char& kind, CVQDControl* control);
  void ChangeScanSpeed(double speed) override;
  // The layout and A-scan source hooks of the display menu; the analysis remembers them.
  virtual bool ChangeLayout(const long& layout);
  virtual bool UpdateFromLayoutChange();
  virtual void SetAScanSource(const unsigned char& group, const long& source, const bool& a, const bool& b);
  virtual long GetCurrentLayout();
  // The A-scan source kept from before the analysis, and the context the analysis shows.
  long GetAnalysisAScanSource(unsigned char group) const { return group < kMaxGroups ? m_analysisSource[group] : 0; }
  void SetAnalysisContext(unsigned char group, uint16_t context) {
    if (group < kMaxGroups) m_analysisContext[group] = context;
  }
  // What the front panel's LED 4 was last told: 1 in analysis.
  virtual void SetAnalysisLed(const bool& on);

  // ---- Gate mode (Preferences, first submenu, parameter 5) ----
  void UpdateMenu3SubMenu1Gate(const bool& full);
  void SetGateModeParam(CVQDControl* control);
  void UpdateGateModeParam(CVQDControl* control);
  // True when the user refused the change.
  bool OnGateModeChange(CVQDControl* control, const unsigned char& kind);
  void UpdateGateModeFromGroup0();
  void SynchronizeGateFromGateMode(const unsigned char& group);
  CCScanDataProcessorUltrasound::SReferenceSource GetGateSynchronisation(IVqdUT_Context* context, const int& gate);
  virtual bool SetScanGateEditionMode(const bool& byContext);

 protected:
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_inspectionDataSelection;
  long m_analysisSource[kMaxGroups] = {};
  uint16_t m_analysisContext[kMaxGroups] = {};
  uint16_t m_liveContext[kMaxGroups] = {};
  long m_layoutBeforeAnalysis = -1;
  long m_analysisLayout = -1;
  bool m_enteredAnalysis = false;
  bool m_layoutChange = true;

 public:
  // ---- The UT Settings menu (menu 3) ----
  // Its submenus: 0 General, 1 Pulser, 2 Receiver, 3 Beam, 4 Advanced; bit n of a mask refreshes
  // position n + 1.
  static constexpr unsigned char kAllPositions = 0x3F;
  void UpdateMenu4(const bool& describe);
  void UpdateMenu4SubMenu1(int describe, unsigned char mask);
  void UpdateMenu4SubMenu2(const bool& describe, unsigned char mask);
  virtual void UpdateMenu4SubMenu3(const bool& describe);
  virtual void UpdateMenu4SubMenu4(const bool& describe);
  virtual void UpdateMenu4SubMenu5(int describe, unsigned char mask);
  void OnMenu4ParamClick();
  void OnMenu4SelectionChange(const unsigned char& kind);
  long OnMenu4TextChange(const unsigned char& kind);
  void OnMenu4ToggleChange();
  // The User submenu that opened a submenu of this menu, -1 for none.
  void SetUserMenuShortcutSlot(long slot) { m_userMenuShortcutSlot = slot; }
  // ---- The User menu (menu 10): submenu n shows the place of shortcut n ----
  void UpdateMenuUser(const bool& full);
  void UpdateMenuUserSubMenu();

  // ---- The compact ultrasound settings menu (menu 24): 0 General, 1 Pulser, 2 Receiver, 3 Gate,
  // 4 Beam. It arranges the controls of the UT Settings, gate and beam pages; three of them under
  // other captions. ----
  // General to Gate on the first four buttons; the fifth is the main view's.
  virtual void UpdateMenuUltrasoundSettingsSubMenu();
  void UpdateMenuUltrasoundSettings(const bool& full);
  void UpdateMenuUltrasoundSettingsSubMenuGeneral(const bool& full);
  void UpdateMenuUltrasoundSettingsSubMenuPulser(const bool& full);
  void UpdateMenuUltrasoundSettingsSubMenuReceiver(const bool& full);
  void UpdateMenuUltrasoundSettingsSubMenuGate(const bool& full);
  void UpdateMenuUltrasoundSettingsSubMenuBeam(const bool& full);
  void SetSubMenuControlUltrasoundSettingsGeneral(CVQDControl* control);
  void SetSubMenuControlUltrasoundSettingsPulser(CVQDControl* control);
  void SetSubMenuControlUltrasoundSettingsReceiver(CVQDControl* control);
  void SetSubMenuControlUltrasoundSettingsGate(CVQDControl* control);
  void SetSubMenuControlUltrasoundSettingsBeam(CVQDControl* control);
  // The A-scan start, the wedge delay and the beam's index offset under their captions here.
  void SetDisplayOffsetControl(CVQDControl* control);
  void UpdateDisplayOffsetControl(CVQDControl* control) { UpdateStartControl(control); }
  void SetZeroOffsetControl(CVQDControl* control);
  void UpdateZeroOffsetControl(CVQDControl* control) { UpdateWedgeDelayControl(control); }
  void SetBeamReferencePointControl(CVQDControl* control);
  void UpdateBeamReferencePointControl(CVQDControl* control) { UpdateControlBeamIndexOffset(control); }
  void OnDisplayOffsetTextChange(const unsigned char& kind, CVQDControl* control) { OnStartTextChange(kind, control); }
  void OnZeroOffsetTextChange(const unsigned char& kind, CVQDControl* control) { OnWedgeDelayTextChange(kind, control); }
  void OnBeamReferencePointTextChange(const unsigned char& kind, CVQDControl* control) {
    OnUTBeamIndexOffsetChange(kind, control);
  }
  void OnMenuUltrasoundSettingsParamClick();
  void OnMenuUltrasoundSettingsSelectionChange(const unsigned char& kind);
  long OnMenuUltrasoundSettingsTextChange(const unsigned char& kind);
  void OnMenuUltrasoundSettingsToggleChange();
  void OnMenuUltrasoundSettingsSubMenuGeneralParamClick();
  void OnMenuUltrasoundSettingsSubMenuReceiverParamClick();
  void OnMenuUltrasoundSettingsSubMenuPulserSelectionChange(const unsigned char& kind);
  void OnMenuUltrasoundSettingsSubMenuReceiverSelectionChange(const unsigned char& kind);
  void OnMenuUltrasoundSettingsSubMenuGateSelectionChange(const unsigned char& kind);
  void OnMenuUltrasoundSettingsSubMenuBeamSelectionChange(const unsigned char& kind);
  long OnMenuUltrasoundSettingsSubMenuGeneralTextChange(const unsigned char& kind);
  long OnMenuUltrasoundSettingsSubMenuPulserTextChange(const unsigned char& kind);
  long OnMenuUltrasoundSettingsSubMenuGateTextChange(const unsigned char& kind);
  long OnMenuUltrasoundSettingsSubMenuBeamTextChange(const unsigned char& kind);
  void OnMenuUltrasoundSettingsSubMenuReceiverToggleChange();
  // The band-pass filter list of the Receiver pages: its position names a filter number.
  void OnFilterSelectionChange(const unsigned char& kind, CVQDControl* control);

  // ---- The Wizard menu (menu 26): the group wizard and the calibration wizards ----
  // The calibration types: 0 encoder, 1 ultrasound, 2 code.
  enum ECalibrationType : int { eCalibrationType_Encoder = 0, eCalibrationType_Ultrasound = 1, eCalibrationType_Code = 2 };
  int GetCalibrationType() const { return m_calibrationType; }
  void UpdateMenuWizardSubMenu();
  void UpdateMenuWizard(const bool& full);
  void OnMenuWizardParamClick();
  void OnMenuWizardSelectionChange(const unsigned char& kind);
  long OnMenuWizardTextChange(const unsigned char& kind);
  void OnMenuWizardControlCancelEvent();
  void SetSubMenuControlWizardGroup(CVQDControl* control);
  void SetSubMenuControlWizardCalibration(CVQDControl* control);
  // The submenu position of each page on this main view; -1 where it has none.
  virtual int GetWizardGroupSubMenu() const { return 0; }
  virtual int GetWizardCalibrationSubMenu() const = 0;
  void UpdateMenuWizardSubMenuGroup(const bool& full);
  void OnMenuWizardSubMenuGroupParamClick();
  void OnMenuWizardSubMenuGroupSelectionChange(const unsigned char& kind);
  long OnMenuWizardSubMenuGroupTextChange(const unsigned char& kind);
  void UpdateMenuWizardSubMenuCalibration(const bool& full);
  void OnMenuWizardSubMenuCalibrationParamClick();
  void OnMenuWizardSubMenuCalibrationSelectionChange(const unsigned char& kind);
  long OnMenuWizardSubMenuCalibrationTextChange(const unsigned char& kind);
  void OnMenuWizardSubMenuCalibrationControlCancelEvent();
  void SetCalibrationTypeControl(CVQDControl* control);
  void UpdateCalibrationTypeControl(CVQDControl* control);
  void OnCalibrationTypeSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnStartCalibrationClick();
  void OnStartEncoderCalibrationClick();
  void OnStartUltrasoundCalibrationClick();
  void OnStartCodeCalibrationClick();
  void SetUltrasoundSelectCalibrationParam6(CVQDControl* control);
  // The group wizard, the Probe/Part menu's fifth submenu and the Wizard menu's Group page; the
  // ultrasound and code calibration wizards of the calibration menus: until those are built they
  // say so and change nothing.
  enum EGroupWizardStep : int {
    eGroupWizardStep_Start = 0,
    eGroupWizardStep_SelectOperation = 1,
    eGroupWizardStep_SelectSourceGroup = 2,
    eGroupWizardStep_ValidateMaterial = 3,
    eGroupWizardStep_SelectGroup = 4,
    eGroupWizardStep_SelectConnection = 5,
    eGroupWizardStep_SelectProbe = 6,
    eGroupWizardStep_SelectWedge = 7,
    eGroupWizardStep_SetPosition = 8,
    eGroupWizardStep_SelectGroupType = 9,
    eGroupWizardStep_Accept = 10,
  };
  EGroupWizardStep GetCurrentGroupWizardStepID() const;
  const std::vector<EGroupWizardStep>& GetGroupWizardSteps() const { return m_groupWizardSteps; }
  // 0 add a group, 1 modify one; the group the wizard works from.
  int GetGroupWizardOperation() const { return m_groupWizardOperation; }
  unsigned char GetGroupWizardGroup() const { return m_groupWizardGroup; }
  const CString& GetGroupWizardHelpPage() const { return m_groupWizardHelpPage; }
  void BuildInitialStepsArray();
  void BuildAddGroupStepsArray();
  void BuildModifyGroupStepsArray();
  virtual bool IsGroupWizardSelectGroupTypeStepAvailable();
  virtual bool IsGroupWizardSelectConnectionStepAvailable();
  void EnterGroupWizardStep(const EGroupWizardStep& step);
  virtual void EnterGroupWizardStep_SelectConnection(const CString& title);
  virtual void EnterGroupWizardStep_Accept(const CString& title);
  void UpdateControlsForGroupWizard(const EGroupWizardStep& step);
  virtual void UpdateGroupWizardStep_SelectConnection();
  void SetGroupWizardSelectOperationControl(CVQDControl* control);
  void SetGroupWizardSelectSourceControl(CVQDControl* control);
  void SetGroupWizardSelectGroupControl(CVQDControl* control);
  void UpdateGroupWizardOperationControl(CVQDControl* control);
  void UpdateGroupWizardSourceControl(CVQDControl* control);
  void OnGroupWizardOperationSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnGroupWizardSourceSelectionChange(const unsigned char& kind, CVQDControl* control);
  bool EnterGroupWizard();
  void InitGroupWizardVariablesWithDefaultValue();
  void OnGroupWizardNextClick();
  void OnGroupWizardBackClick();
  void GoToGroupWizardNextStep();
  // Whether the wizard may move on from the step.
  bool LeaveGroupWizardStep(const EGroupWizardStep& step, const EWizardEvent& event);
  virtual bool LeaveGroupWizardStep_Accept(const EWizardEvent& event);
  void OnGroupWizardCompleted();
  void OnGroupWizardFinishClick();
  void OnGroupWizardAcceptContinueClick();
  virtual void LeaveGroupWizardAndContinueNextWizard();
  void LeaveGroupWizard();
  virtual void ApplyGroupWizardChanges();
  bool CancelGroupWizard();
  void ShowWizardHelp();
  void HideWizardHelp();
  virtual void SetWizardHelpStep(const EGroupWizardStep& step);
  // The pages of the material, the probe, the wedge and the position show the Probe/Part menu's
  // controls and act through their handlers.
  void UpdateGroupWizardStep_ValidateMaterial();
  void UpdateGroupWizardStep_SelectProbe();
  void UpdateGroupWizardStep_SelectWedge();
  void UpdateGroupWizardStep_SetPosition();
  virtual void OnGroupWizardParam3SelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnGroupWizardParam4SelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnGroupWizardParam5SelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnGroupWizardParam6SelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnGroupWizardParam3TextChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnGroupWizardParam4TextChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnGroupWizardParam5TextChange(const unsigned char& kind, CVQDControl* control);
  // The probe and wedge toggles and the auto-detection of the probe page; the Define buttons.
  void OnGroupWizardToggleChange();
  void OnGroupWizardDefineClick();
  // The wizard group appended as a copy and made current through the group management; false
  // when the group was refused.
  bool AddWizardGroup();
  virtual void UpdateMenu7SubMenu5(const bool& full);
  virtual void OnMenu7SubMenu5ParamClick();
  virtual void OnMenu7Submenu5SelectionChange(const unsigned char& kind);
  virtual long OnMenu7SubMenu5TextChange(const unsigned char& kind);
  virtual void InitDisplayedUltrasoundCalibrationMode();
  virtual void SetUltrasoundCalibrationModeControl(CVQDControl* control);
  virtual void UpdateUltrasoundCalibrationModeControl(CVQDControl* control);
  virtual void OnUltrasoundCalibrationModeSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void SetCodeCalibrationCodeControl(CVQDControl* control);
  virtual void UpdateCodeCalibrationCodeControl(CVQDControl* control);
  virtual void OnCodeCalibrationCodeSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void SetSensitivityClearCalibrationControl(CVQDControl* control);
  virtual void OnUltrasoundNextClick();
  virtual void OnCodeWizardNextClick();
  virtual void UpdateCalibrationUltrasoundGUI(const bool& full);
  virtual void UpdateCalibrationCodeGUI(const bool& full);
  virtual void OnCalibrationUltrasoundParamClick();
  virtual void OnCalibrationCodeParamClick();
  virtual void OnCalibrationUltrasoundSelectionChange(const unsigned char& kind);
  virtual void OnCalibrationCodeSelectionChange(const unsigned char& kind);
  virtual long OnCalibrationUltrasoundTextChange(const unsigned char& kind);
  virtual long OnCalibrationCodeTextChange(const unsigned char& kind);
  virtual void OnCalibrationUltrasoundControlCancelEvent();
  virtual void OnCalibrationCodeControlCancelEvent();

  // ---- The ultrasound calibration wizard ----
  // The calibration modes, offered by group kind; the value is kept as the selected mode.
  enum EUltrasoundCalibrationMode : int32_t {
    eUltrasoundCalibrationMode_Velocity = 0,
    eUltrasoundCalibrationMode_WedgeDelay = 1,
    eUltrasoundCalibrationMode_Sensitivity = 2,
    eUltrasoundCalibrationMode_TCG = 3,
    eUltrasoundCalibrationMode_VelocityAndWedgeDelay = 4,
    eUltrasoundCalibrationMode_TOFDWedgeDelay = 5,
    eUltrasoundCalibrationMode_TOFDVelocityAndWedgeDelay = 6,
    eUltrasoundCalibrationMode_TOFDLateralSynchronization = 7,
  };
  enum EUltrasoundWizardStep : int32_t {
    SelectMode = 0,
    SetGateA = 1,
    SetEcho1Position = 2,
    SetEcho1And2Position = 3,
    SetSection = 4,
    AcceptVelocity = 5,
    SetSensitivityReferenceAmplitude = 6,
    CalibrateAndAccept = 7,
    SelectAScan = 8,
    SetCompensationGain = 9,
    BuildEnvelopeAndCalibrate = 10,
    AcceptWedgeDelay = 11,
    AcceptVelocityAndWedgeDelay = 12,
    TOFDSetAScan = 13,
    TOFDSelectAScanReference = 14,
    TOFDSetProbePart = 15,
    TOFDSetCursors = 16,
    TOFDAccept = 17,
    TOFDLateralSynchroSelectAScanReference = 18,
    TOFDLateralSynchroSelectArea = 19,
    TOFDLateralSynchroAccept = 20,
    SetTCGReferenceAmplitude = 21,
    AddTCGPoint = 22,
    AcceptTCG = 23,
  };
  enum EEchoType : int32_t { eEchoType_Radius = 0, eEchoType_Depth = 1, eEchoType_Thickness = 2 };
  enum EEchoID : int32_t { eEchoID_1 = 0, eEchoID_2 = 1 };
  enum ESectionContext : int32_t { eSectionContext_First = 0, eSectionContext_Last = 1 };
  // The wizard's events; 2 restarts the calibration (the base's wizards call it a cancel).
  static constexpr EWizardEvent eWizardEvent_Restart = eWizardEvent_Cancel;
  // The kinds of wizard in progress.
  static constexpr unsigned char kWizardKindUltrasoundCalibration = 3, kWizardKindCodeCalibration = 4;
  static constexpr unsigned long kNoExtraData = 0xFFFFFFFFul;
  static constexpr unsigned int kMaxCalibrationContexts = 256;

  // What the wizard keeps: the state machine, the section, the echoes and the values kept at the
  // start, restored by the resets.
  struct SUltrasoundCalibration {
    std::vector<int32_t> offeredModes;
    std::vector<EUltrasoundWizardStep> steps;
    std::vector<unsigned long> extraData;
    size_t stepIndex = 0;
    EEchoType echoType = eEchoType_Depth;
    bool echoTypeLocked = false;
    EEchoType savedEchoType = eEchoType_Depth;
    uint16_t lowestContext = 0, firstContext = 0, lastContext = 0;
    // Metres: radius 1 and 2, depth-or-thickness 1 and 2.
    double radius[2] = {0.025, 0.050};
    double depth[2] = {0.010, 0.020};
    double peakTime[2] = {0, 0};
    double wedgeDelayTolerance = 0.0005;
    // Kept at the start.
    long keptWaveType = 0;
    double keptVelocity = 0;
    std::vector<double> keptDelayInWedge;
    // The display state kept at the start and put back at the end.
    long keptLayout = 0;
    long keptEnvelope = 0;
    long keptSource = 0;
    bool keptCursors = false;
    bool keptPartsOverlay = false;
    bool keptGateVisible[3] = {false, false, false};
    bool keptSizingCurves = false;
    bool sectionCalibrationAllowed = false;
    // The envelope read for a calibration: per context, or one value for a conventional group.
    double envelopeAmplitude[kMaxCalibrationContexts] = {};
    double envelopePosition[kMaxCalibrationContexts] = {};
  };
  SUltrasoundCalibration& UltrasoundCalibration() { return m_ucal; }
  const SUltrasoundCalibration& UltrasoundCalibration() const { return m_ucal; }
  int32_t GetUltrasoundCalibrationMode() const { return m_ultrasoundCalibrationMode; }
  bool IsUltrasoundCalibrationRunning() const { return m_wizardKind == kWizardKindUltrasoundCalibration; }

  // Entry points of the calibration page and the view core.
  virtual bool CancelUltrasoundCalibration();
  virtual bool CancelTCGCalibrationWizard();
  virtual void LostAllCalibrations(const unsigned char& group);
  virtual void OnTOFDCalibrationLoss(const unsigned char& group);
  virtual void OnVelocityCalibrationLoss(const unsigned char& group, const bool& fromTOFD);
  virtual void OnWedgeDelayCalibrationLoss(const unsigned char& group, const bool& fromTOFD);
  virtual void OnSensitivityCalibrationLoss(const unsigned char& group);
  void OnCalibrationsLost(const unsigned char& group, const unsigned long& mask) override;
  void OnVelocityCalibrationStateChange();
  void OnWedgeDelayCalibrationStateChange() { OnVelocityCalibrationStateChange(); }
  void OnTOFDCalibrationStateChange();
  EUltrasoundWizardStep GetCurrentUltrasoundStepID() const;
  unsigned long GetCurrentUltrasoundStepExtraData() const;
  // The calibration indicator follows the group's calibration flags (the view core's).
  virtual void UpdateCalibrationIndicator() {}

  // The state machine.
  bool EnterUltrasoundCalibration();
  // The common start of a mode: refused on a group shown in time when `refusedInTime` names the
  // message; then the defaults, the kind of wizard, the steps, the kept values and the display.
  bool StartUltrasoundCalibrationMode(void (CVQDUTViewClass2::*build)(), void (CVQDUTViewClass2::*display)(),
                                      const unsigned int& refusedInTime);
  bool EnterUltrasoundCalibrationVelocity();
  bool EnterUltrasoundCalibrationWedgeDelay();
  bool EnterUltrasoundCalibrationSensitivity();
  bool EnterUltrasoundCalibrationTCG();
  bool EnterUltrasoundCalibrationVelocityAndWedgeDelay();
  bool EnterUltrasoundCalibrationTOFDWedgeDelay();
  bool EnterUltrasoundCalibrationTOFDVelocityAndWedgeDelay() { return EnterUltrasoundCalibrationTOFDWedgeDelay(); }
  bool EnterUltrasoundCalibrationTOFDLateralSynchronization();
  void InitCalibrationStructWithDefaultValue();
  void InitCalibrationSection();
  void KeepOldValueForUltrasoundWizard();
  void BuildVelocityCalibrationStepsArray();
  void BuildWedgeDelayCalibrationStepsArray();
  void BuildVelocityAndWedgeDelayCalibrationStepsArray();
  // The step lists of the other modes.
  void BuildSensitivityCalibrationStepsArray();
  void BuildTCGCalibrationStepsArray();
  void BuildTOFDCalibrationStepsArray();
  void BuildTOFDLateralSynchroStepsArray();
  void AddUltrasoundStep(const EUltrasoundWizardStep& step, const unsigned long& extra = kNoExtraData);
  void EnterUltrasoundStep(const EUltrasoundWizardStep& step, const unsigned long& extra);
  bool LeaveUltrasoundStep(const EUltrasoundWizardStep& step, const EWizardEvent& event, const unsigned long& extra);
  void GoToUltrasoundNextStep();
  void OnUltrasoundBackClick();
  void RestartUltrasoundCalibration();
  void LeaveUltrasoundCalibration();
  void CancelCurrentUltrasoundStep();
  bool CancelCurrentUltrasoundMode();
  void OnVelocityCalibrationCompleted();
  void OnWedgeDelayCalibrationCompleted();
  void OnSensitivityCalibrationCompleted();
  void OnTOFDCalibrationCompleted();
  // Display of the calibrations.
  void ChangeVelocityCalibrationLayout();
  void ChangeWedgeDelayCalibrationLayout();
  void ChangeVelocityAndWedgeDelayCalibrationLayout();
  void ChangeTOFDCalibrationLayout();
  void ChangeTCGCalibrationAScanSource();
  void ChangeWedgeDelayCalibrationAScanSource() { ChangeTCGCalibrationAScanSource(); }
  void ShowTCGCalibLayout();
  void CalibrationChangeAScanSource(const long& source);
  void CalibrationChangeAScanEnvelope(const long& envelope);
  void CalibrationHideCursors();
  void CalibrationShowCursors();
  void CalibrationShowGate(const CCScanDataProcessorUltrasound::eGate& gate, const bool& show);
  void CalibrationHideSkipIndicator();
  bool IsEnvelopeDisplayedForCalibrationAndEchoType();
  void UpdateEnvelopeDisplayAccordingToEchoType();
  void SendActiveSectionToScans();
  void SendGateAMeasurementModeToScans();
  // Cursors and the parts overlay as the calibration display switches them (the view core's).
  virtual bool AreCursorsDisplayed();
  virtual bool IsPartsOverlayDisplayed();
  virtual void ChangePartsOverlay(const unsigned char& group, const bool& show);
  // The tracking information of the group for the DSP (the view core's).
  virtual void SendTrackingInfo2DSP(const unsigned char&) {}

  // The pages of the steps and the routing of their events.
  void UpdateControlsForUltrasoundCalibration();
  void EnterUltrasoundStep_SelectMode();
  void EnterUltrasoundStep_SetGateA(const unsigned long& extra);
  void EnterUltrasoundStep_SetEcho1Position();
  void EnterUltrasoundStep_SetEcho1And2Position();
  void EnterUltrasoundStep_SetSection();
  void EnterUltrasoundStep_AcceptVelocity();
  void EnterUltrasoundStep_SetSensitivityReferenceAmplitude();
  void EnterUltrasoundStep_CalibrateAndAccept();
  void EnterUltrasoundStep_SelectAScan();
  void EnterUltrasoundStep_SetCompensationGain();
  void EnterUltrasoundStep_BuildEnvelopeAndCalibrate();
  void EnterUltrasoundStep_AcceptWedgeDelay();
  void EnterUltrasoundStep_AcceptVelocityAndWedgeDelay();
  void EnterUltrasoundStep_TOFDSetAScan();
  void EnterUltrasoundStep_TOFDSelectAScanReference();
  void EnterUltrasoundStep_TOFDSetProbePart();
  void EnterUltrasoundStep_TOFDSetCursors();
  void EnterUltrasoundStep_TOFDAccept();
  void EnterUltrasoundStep_TOFDLateralSynchroSelectAScanReference();
  void EnterUltrasoundStep_TOFDLateralSynchroSelectArea();
  void EnterUltrasoundStep_TOFDLateralSynchroAccept();
  void EnterUltrasoundStep_SetTCGReferenceAmplitude();
  void EnterUltrasoundStep_AddTCGPoint();
  void EnterUltrasoundStep_AcceptTCG();
  CString GetSetEcho1OnlyStepName();
  CString GetSetEcho1And2StepName();
  CString GetSetGateStepName(const unsigned long& extra);
  CString GetSetGateAStepNextCaption(const unsigned long& extra);
  static EEchoID ConvertSetGateExtraDataToEchoID(const unsigned long& extra);
  bool IsBackAvailableForStep_SetEcho1And2();
  bool IsBackAvailableForStep_SetSection();
  void OnUltrasoundParam3TextChange(const unsigned char& kind);
  void OnUltrasoundParam4TextChange(const unsigned char& kind);
  void OnUltrasoundParam5TextChange(const unsigned char& kind);
  void OnUltrasoundParam6TextChange(const unsigned char& kind);
  void OnUltrasoundParam3SelectionChange(const unsigned char& kind);
  void OnUltrasoundParam5SelectionChange(const unsigned char& kind);
  void OnUltrasoundParam2Click();
  void OnUltrasoundParam4Click();
  void OnUltrasoundParam5Click();
  void OnUltrasoundParam6Click();
  void OnUltrasoundCalibrationGainTextChange(const unsigned char& kind, CVQDControl* control);
  void SetFirstContextControl(CVQDControl* control);
  void SetLastContextControl(CVQDControl* control);
  void SetSectionContextControl(CVQDControl* control, const ESectionContext& which);
  void UpdateFirstContextControl(CVQDControl* control);
  void UpdateLastContextControl(CVQDControl* control);
  void OnFirstContextTextChange(const unsigned char& kind, CVQDControl* control);
  void OnLastContextTextChange(const unsigned char& kind, CVQDControl* control);
  void OnSectionContextTextChange(const unsigned char& kind, CVQDControl* control, unsigned short* target);
  // A context's refracted angle (degrees) as the scans give it; false when they cannot.
  bool CalibrationContextAngle(const uint16_t& context, double& degrees);

  // The display state kept while a calibration runs, the TCG calibration's support and the
  // calibration by section.
  void KeepCalibrationCommonOldValue();
  void SetCalibrationCommonOldValueBack();
  void KeepOldValueForTCGWizard();
  void SetTCGWizardOldValueBack();
  void EnableTCG();
  void LeaveTCGCalibration();
  void ClearCalibTCGPoint();
  void SetTCGReferenceAmplitudeControl(CVQDControl* control);
  void SetTCGAmplitudeToleranceControl(CVQDControl* control);
  void SetTCGNextPointControl(CVQDControl* control);
  void SetTCGCancelPointControl(CVQDControl* control);
  void SetNextSectionControl(CVQDControl* control);
  void UpdateTCGReferenceAmplitudeControl(CVQDControl* control);
  void UpdateTCGAmplitudeToleranceControl(CVQDControl* control);
  bool IsCurrentCalibrationAllowToCalibrateBySection();
  bool IsFirstSection();
  bool IsLastSection();
  void OnNextSectionClick();
  void BeforeNextSection() { m_calibratedInThisStep = false; }
  // The preference that allows a calibration by section.
  void SetCalibrationBySectionAllowed(const bool& allowed) { m_ucal.sectionCalibrationAllowed = allowed; }

  // Velocity and wedge delay.
  void SetUltrasoundEchoTypeControl(CVQDControl* control);
  void UpdateUltrasoundEchoTypeControl(CVQDControl* control);
  void OnUltrasoundEchoTypeSelectionChange(const unsigned char& kind, CVQDControl* control);
  void SetUltrasoundEchoPositionControl(CVQDControl* control, const EEchoType& type, const EEchoID& echo);
  void UpdateUltrasoundEchoPositionControl(CVQDControl* control, const EEchoType& type, const EEchoID& echo);
  void OnEchoPositionTextChange(const unsigned char& kind, CVQDControl* control, const EEchoType& type,
                                const EEchoID& echo);
  void SetWedgeDelayCalibrationToleranceControl(CVQDControl* control);
  void UpdateWedgeDelayCalibrationToleranceControl(CVQDControl* control);
  void OnWedgeDelayCalibrationToleranceTextChange(const unsigned char& kind, CVQDControl* control);
  void SetCalibratedVelocityControl(CVQDControl* control);
  void UpdateCalibratedVelocityControl(CVQDControl* control);
  void SetCalibratedWedgeDelayControl(CVQDControl* control);
  void UpdateCalibratedWedgeDelayControl(CVQDControl* control);
  bool VelocityCalibrationGetPosition(const unsigned long& echo);
  bool ValidEchosPositionForVelocityCalibration();
  bool CalibrateVelocity();
  // positions: the echo's two-way time in the material per context (s), indexed by context.
  bool CalibrateWedgeDelay(const EEchoID& echo, const double* positions, const bool& envelopeValid);
  bool ValidIfWedgeDelayCalibrationCanBeProcessed(const unsigned short& first, const unsigned short& last,
                                                  const double* positions);
  void ApplyNewBeamDelaysFromHXTIFF(const unsigned char& group, const unsigned short& context, const double& meanChange);
  void AfterCalibrateWedgeDelay();
  void ResetVelocityCalibration();
  void ResetWedgeDelayCalibration();
  void ValidAndAdjustEchoTypeForWedgeDelayCalibration();
  double GetReferencePositionInDisplayedUnit(const EEchoID& echo);
  void SendEcho1CalibrationReferenceAndToleranceToGDI();
  void SendEcho2CalibrationReferenceAndToleranceToGDI();
  void SendEchoTypeToGDI(const EEchoType& type);
  // The typed position of an echo for the echo type, metres.
  double EchoPosition(const EEchoID& echo) const;
  // Gate A's peak of the newest datum as the calibration's envelope: in every context of a
  // phased-array group, in the current context of a conventional one (two-way times in the
  // material, s, and amplitudes, %); false after a message.
  bool ReadGateAPeaksOfEveryContext(const double** amplitudes, const double** positions);
  bool ReadGateAPeakOfCurrentContext(const double** amplitudes, const double** positions);

  // Sensitivity, TCG points and TOFD: the steps that the wizard reaches in those calibrations.
  virtual void OnCalibrateAndAccept_CalibrateClick();
  virtual void OnCalibrateAndAccept_AcceptClick();
  virtual void OnCalibrateAndAccept_RestartClick();
  virtual void OnTCGCalibrationResetAllClick();
  virtual void OnTCGNextPointClick();
  virtual void OnTCGCancelPointClick();
  virtual void SetCalibrationGainControl(CVQDControl* control);
  virtual void UpdateCalibrationGainControl(CVQDControl* control);
  virtual bool LeaveUltrasoundStep_TOFDSetCursors();
  virtual void OnTOFDLateralSynchroResetAllClick();
  virtual void OnTOFDLateralSynchroAcceptClick();
  // The TOFD pages' controls and edits: the page's parameter index (2 to 5) and its control.
  virtual void SetTOFDStepControl(const EUltrasoundWizardStep& step, const int& param, CVQDControl* control);
  // The cursor step starts with both amplitude cursors at 0.
  void SetReferenceAndMeasureAmplitudeCursorToZero();
  virtual void UpdateTOFDStepControl(const EUltrasoundWizardStep& step, const int& param, CVQDControl* control);
  virtual void OnTOFDStepTextChange(const EUltrasoundWizardStep& step, const int& param, const unsigned char& kind,
                                    CVQDControl* control);
  virtual void OnTOFDStepSelectionChange(const EUltrasoundWizardStep& step, const int& param,
                                         const unsigned char& kind, CVQDControl* control);

  // ---- The unit system, the desktop, the file manager and import/export ----
  // 1 imperial, anything else metric: every display with a distance follows a change.
  void RegionalPreferenceValidation(int unit) override;
  void RegionalPreferenceChange() override;
  // The acquisition is paused while the desktop is open, probe detection while the file manager.
  void OnWinCe() override;
  void OnFiledesk() override;
  bool IsPausedByShell() const { return m_pausedByShell; }
  void GetImportExportItems(CImportExportItems& items) override;
  // Refreshes of displays drawn by other features of the view; their features override them.
  // The skip lines of the group's scans, one leg of sound through the part apart (an angle in
  // degrees, or the current beam's on a sound-path axis), and shown by the part overlay switch.
  virtual void DisplayedReboundNumberChange(const unsigned char& group, const double& thickness, const double* angle);
  void UpdateSkipVisibilityState(const unsigned char& group);
  // Redraws the skip lines of the groups whose leg changed since they were drawn (a new law
  // steers the beam elsewhere) or that are marked stale.
  void UpdateSkipIndicator() override;
  virtual void UpdateReadingsCursorValue(const unsigned char&) {}
  virtual void UpdateReadingsUnit() {}
  // The depth ruler beside the time axis of the group's scans, once TOFD-calibrated.
  virtual void ComputeTOFDRuler(const unsigned char& group);
  // Shows the group's depth ruler when the group is TOFD-calibrated, hides it otherwise, and
  // recomputes a shown one.
  void UpdateTOFDRulerDisplay(const unsigned char& group);
  // The graphics that depend on which group is the current one, for the new current group.
  void UpdateDisplayOnGroupChange(const unsigned char& group);
  // The A-scan's marking of the current group.
  void UpdateAScanIndicator();
  // The group's pulser voltage: the one the other groups pulse with (the module pulses every group
  // with one voltage), for a lone group the module's lowest.
  void DefaultInitGroupVoltages(IGroupUT* group);
  void DefaultInitHXTIFFVoltages() override;
  // The TOFD depth axis of a TOFD group: its limits are the depths at the ends of the ultrasound
  // axis, its reference and measure cursors the depths of the ultrasound cursors.
  void ComputeTOFDAxis(const unsigned char& group) override;
  // An ultrasound cursor of a TOFD group moved (position index 2 or 3): the depth cursor follows.
  void FollowTOFDCursor(const unsigned char& group, const uint32_t& index);
  // The arcs of the group's B-scan from its TOFD settings; `full` works them out anew.
  void UpdateGDITOFDHyperbolicCursors(const unsigned char& group, const bool& full) override;

  // The Beam submenu: offsets (display length unit), angle and the skew shown only. The offsets
  // reach every context of a MultiGain or MultiGate link, the angle of any link, in the
  // conventional view; the array view changes the current context of its group alone.
  bool BeamLinkedGroups(const bool& angle, unsigned char& first, unsigned char& last);
  virtual void SetControlBeamScanOffset(CVQDControl* control);
  virtual void SetControlBeamIndexOffset(CVQDControl* control);
  virtual void SetControlBeamAngle(CVQDControl* control);
  virtual void SetControlBeamSkew(CVQDControl* control);
  virtual void UpdateControlBeamScanOffset(CVQDControl* control);
  virtual void UpdateControlBeamIndexOffset(CVQDControl* control);
  virtual void UpdateControlBeamAngle(CVQDControl* control);
  virtual void UpdateControlBeamSkew(CVQDControl* control);
  void OnUTBeamScanOffsetChange(const unsigned char& kind, CVQDControl* control);
  void OnUTBeamIndexOffsetChange(const unsigned char& kind, CVQDControl* control);
  void OnBeamAngleSelectionChange(const unsigned char& kind, CVQDControl* control);
  bool UTBeamScanOffsetLink(const double& displayValue, const bool& sendLaws);
  bool UTBeamIndexOffsetLink(const double& displayValue, const bool& sendLaws);
  void UTBeamAngleChange(double degrees);
  void UTBeamSkewAngleChange(double degrees);

  // Wave type (a conventional group's list) and velocity.
  virtual void SetVelocityListControl(CVQDControl* control);
  virtual void UpdateVelocityListControl(CVQDControl* control);
  virtual void SetVelocityEditControl(CVQDControl* control);
  virtual void UpdateVelocityEditControl(CVQDControl* control);
  virtual bool OnVelocitySelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual bool OnVelocityTextChange(const unsigned char& kind, CVQDControl* control);

  // General gain: the displayed gain is relative to the reference gain while that is active.
  virtual void SetGainControl(CVQDControl* control);
  virtual void UpdateGainControl(CVQDControl* control);
  virtual double GetGainValue();
  virtual void OnGainTextChange(const unsigned char& kind, CVQDControl* control);
  virtual void ChangeGeneralGain(const double& displayedGain);
  // The remote commands of the general gain ("SetGeneralGain" 2624, "GetGeneralGain" 2634): the
  // gain as the control shows it; the reply text lives until the next command.
  const CString* RemoteGeneralGain(UINT message, const CString& line);
  // The remote commands of an inspection that the ultrasound view answers: a gate of the current
  // group set and read ("SetUTGate" 2644, "GetUTGate" 2654), a reading field's text
  // ("GetMainReading" 3514), a data file opened for analysis ("LoadData" 3339), an indication
  // added and read ("AddEntry" 3345, "GetEntry" 3344) and the report built ("Print" 3342). Null
  // for any other message; the reply text lives until the next command.
  const CString* RemoteInspection(UINT message, WPARAM wParam);

  // A-scan start and range, in the group's display unit.
  virtual void SetStartControl(CVQDControl* control);
  virtual void SetRangeControl(CVQDControl* control);
  virtual void UpdateStartControl(CVQDControl* control);
  virtual void UpdateRangeControl(CVQDControl* control);
  virtual void OnStartTextChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnRangeTextChange(const unsigned char& kind, CVQDControl* control);
  virtual int ChangeAScanStart(const unsigned char& kind, const double& value);
  int ChangeAScanStart(const unsigned char& kind, const double& value, long group, long context, bool allContexts,
                       const bool& fullAxisRefresh);
  virtual bool UTRangeSetup(const unsigned char& group, const unsigned char& kind, const double& value);
  virtual double GetUTStartMinimumValue();
  virtual void UpdateIncRangeVariable(const unsigned char& group);
  void UpdateStartAndRangeIncrement(CVQDControl* start, CVQDControl* range);
  void ChangeStartLimitControl();
  bool IsStartChangePending() const { return m_startChangePending; }
  double GetIncRangeVariable(unsigned char group) const { return group < kMaxGroups ? m_incRange[group] : 0; }

  // PRF: one acquisition rate for the whole application.
  virtual void SetPRFControl(CVQDControl* control);
  virtual void UpdatePRFControl(CVQDControl* control);
  void OnPRFSelectionChange(CListSelectionEventArg event);
  void OnPRFTextChange(CListTextEventArg event);
  virtual int UTPRFSpeedUpdateWithHXTIFF();
  virtual int UTPRFSpeedUpdate(const unsigned long& rate, const VqdUT_enumAcqRateMode& mode);
  double GetInspectionRate() override;
  virtual void UpdateAveragePRFFromHxtiff();

  // Digitizer: point quantity, scale factor, sum gain or receiver attenuation.
  virtual void SetPointsQtyControl(CVQDControl* control);
  virtual void UpdatePointsQtyControl(CVQDControl* control);
  virtual void SetScaleFactorControl(CVQDControl* control);
  virtual void UpdateScaleFactorControl(CVQDControl* control);
  virtual void SetSumGainControl(CVQDControl* control);
  virtual void UpdateSumGainControl(CVQDControl* control);
  virtual void SetAttenuationControl(CVQDControl* control);
  virtual void UpdateAttenuationControl(CVQDControl* control);
  virtual void OnPointsQtySelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnSumGainSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnAttenuationToggleChange(CVQDControl* control);
  void ChangeAScanPointQty(const unsigned char& group, const ePointQtyMode& mode, const unsigned long& points,
                           const bool& ask, const bool& refresh);
  virtual int UTSetPointsQty(unsigned char mode, unsigned long points, int ask, const unsigned char& group,
                             const bool& refresh);
  static unsigned long RoundUpPointQtyToPointMultiple(const double& points);
  virtual bool IsAutoPointQtyModeEnable();
  // The points-quantity maximum: the DSP's largest over the group's contexts, at most 8192, a
  // multiple of 4.
  unsigned long GetMaximumPointQty(const unsigned char& group);
  void DefaultInitHxtiffAScanPointQty() override;
  virtual void DefaultInitGroupAScanPointQty(const unsigned char& group);

  // Reference gain and 80 %.
  enum EAScanToUse : int32_t { eAScanToUse_Acquired = 0, eAScanToUse_Envelope = 1 };
  virtual void SetSet80PercentControl(CVQDControl* control);
  virtual void SetSetReferenceControl(CVQDControl* control);
  virtual void SetdBReferenceControl(CVQDControl* control);
  virtual void UpdatedBReferenceControl(CVQDControl* control);
  virtual void SetAmplGateATo80(const EAScanToUse& ascan);
  virtual void OnSetReferenceClick(const EAScanToUse& ascan, const bool& keepReferenceGain);
  void OndBReferenceToggleChange(CVQDControl* control);
  virtual void OndBRef(const bool& on);
  virtual void SetAllGateStartAndWidthWithHXTIFF(const unsigned char& group);

  // ---- Gate changes ----
  // The change kinds of a control event: 0 still editing (graphics only), 1 delay, 2 accept.
  // The workers answer 1 when the caller must show the stored value again.
  int UTCurrentGateChange(const EGuiGate& gate);
  EGuiGate GetSelectedGate(const unsigned char& group) const {
    return group < kMaxGroups ? m_selectedGate[group] : eGuiGate_A;
  }
  int ChangeGateStart(const unsigned char& kind, const double& start, const CCScanDataProcessorUltrasound::eGate& gate);
  int ChangeGateStart(const unsigned char& kind, const double& start, const CCScanDataProcessorUltrasound::eGate& gate,
                      const unsigned char& group, const long& context, const bool& allContexts);
  int UTGateWidthChange(const unsigned char& kind, const double& width, const CCScanDataProcessorUltrasound::eGate& gate);
  int UTGateThresholdLevelChange(const unsigned char& kind, const long& level,
                                 const CCScanDataProcessorUltrasound::eGate& gate);
  int UTGateThresholdModeChange(const VqdUTGate_enumThresholdType& type, const CCScanDataProcessorUltrasound::eGate& gate);
  int SetUTGateSynchro(const CCScanDataProcessorUltrasound::eGate& gate, const EGate& source, const bool& force);
  void UpdateGateStartOffset(const unsigned char& group, const uint16_t& context,
                             const CCScanDataProcessorUltrasound::eGate& gate);
  double GetGateReferencePosition(const unsigned char& group, const uint16_t& context,
                                  const CCScanDataProcessorUltrasound::eGate& gate);
  void SetGateStartOffset(const unsigned char& group, const CCScanDataProcessorUltrasound::eGate& gate,
                          const double& offset);
  void SetGateStartOffsetLockedState(const unsigned char& group, const uint16_t& context,
                                     const CCScanDataProcessorUltrasound::eGate& gate, const bool& locked);
  void UpdateGateStartOffsetLockedState(const unsigned char& group, const uint16_t& context,
                                        const CCScanDataProcessorUltrasound::eGate& gate);
  void InitDisplayedGateSynchronisation(const EGuiGate& gate);
  const std::vector<EGate>& GetDisplayedGateSynchronisation() const { return m_offeredSynchronisation; }
  // ---- The software C-scan ----
  using CGateList = std::vector<CCScanDataProcessorUltrasound::eGate>;
  // Whether a change of this kind may alter the C-scan data: a delay never, an edit in analysis
  // once the user agreed to it.
  virtual bool ValidateCscanbuilderRequest(const unsigned char& kind);
  // The gate's C-scan rebuilt from the stored A-scans, then the gates that follow it; the gates
  // built are added to `built`. A request for unchanged gate settings is free unless forced.
  virtual bool BuildCScanSoft(const unsigned char& group, const CCScanDataProcessorUltrasound::eGate& gate,
                              CGateList* built, const bool& alignOnI, const bool& force);
  void BuildAllGatesCScanSoft(const unsigned char& group, const bool& alignOnI);
  // The alignment of the stored A-scans on gate I; false when it did not run.
  virtual bool AlignCurrentGroupAScanForIPosition(CGateList* built);
  // Each stored A-scan of the group moved so that its interface echo (gate I's edge, else gate I's
  // start) lies on the earliest one; only in analysis, for a group whose gates follow gate I.
  bool AlignAScanForIPosition(const unsigned char& group);
  // Whether the shown data still equal the file they came from.
  bool IsDisplayedDataSaved() const { return m_displayedDataSaved; }
  // The "A-Scan Sync." control: the A-scan from the pulse or from the interface echo (gate I).
  void SetAScanSynchronisationControl(CVQDControl* control);
  void UpdateAScanSynchronisationControl(CVQDControl* control);
  virtual void OnAScanSynchronisationSelectionChange(CListSelectionEventArg selection);
  TCallbackFunction1P<CListSelectionEventArg>* GetAScanSynchronisationCallback() const {
    return m_aScanSynchronisationCallback.get();
  }
  // The rebuild itself, by the software C-scan library.
  virtual bool GateChanged(const unsigned char& group, const CCScanDataProcessorUltrasound::eGate& gate);
  // Entering analysis: the next edit that alters the C-scan data is asked about first.
  void ArmCScanChangeConfirmation() { m_cscanChangeConfirmation = 1; }
  bool IsAScanSynchronisationIPositionAvailable(const unsigned char& group);
  long ConvertNanoSecondPositionInSample(const unsigned char& group, const uint16_t& context, const long& nanoseconds);
  // The DSP's displayed scans cleared (command 0x304).
  void ResetScans();
  // Every alarm the instrument supports reset, but the outputs another feature reserved.
  void ResetAlarms();
  // The stored A-scans' alignment on gate I undone, for one group or every group of the setup.
  void ResetAScanForIPosition(const unsigned char& group);
  void ResetAllGroupAScanForIPosition();
  // The smallest delay in wedge over the current group's laws taken off every law; the delay.
  double RemoveSmallestBeamDelayToAllLaws();

  // Pulser and receiver channels: a list of the channel numbers up to eight channels, an edit
  // past them; the counts are the module's conventional channels (0 without: no control).
  unsigned long GetPulserChannelQty();
  unsigned long GetReceiverChannelQty();
  static CString GetPulserReceiverLimitsString(const unsigned long& limit);
  bool IsPulserReceiverControlEditable();
  void SetPulserReceiverControl(CVQDControl* control, const CString& caption, const unsigned long& limit,
                                const unsigned long& helpId);
  void UpdatePulserReceiverControl(CVQDControl* control, const unsigned char& value);
  virtual void SetPulserControl(CVQDControl* control);
  virtual void UpdatePulserControl(CVQDControl* control);
  virtual void SetReceiverControl(CVQDControl* control);
  virtual void UpdateReceiverControl(CVQDControl* control);
  virtual void OnPulserSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnPulserTextChange(const unsigned char& kind, CVQDControl* control);
  void OnReceiverSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnReceiverTextChange(const unsigned char& kind, CVQDControl* control);
  // The transmit/receive mode: PC, PE, TT, and TOFD outside an array group. A mode change is
  // asked about first (calibrations are lost) and re-configures every linked group.
  std::vector<VqdUTReceiver_enumMode> GetDisplayedTxRxModes();
  virtual void SetTxRxModeControl(CVQDControl* control);
  virtual void UpdateTxRxModeControl(CVQDControl* control);
  virtual void OnTxRxModeSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual int SetProbeMode(const VqdUTReceiver_enumMode& mode, const unsigned char& group);
  virtual void UpdateTxRxModeDependentParams(const unsigned char& group);

  // Pulser: the probe frequency (list index 0-11, 12 the user's), the voltage, the pulse width.
  static bool ConvertFrequency_Hz2DisplayIndex(const double& hertz, unsigned char& index);
  double ConvertFrequency_DisplayIndex2Hz(const unsigned char& index);
  unsigned char ConvertIHMVoltageIndexToDriverVoltageIndex(const unsigned char& listIndex);
  virtual unsigned long GetVoltageDriverIOID();
  virtual void SetFrequencyControl(CVQDControl* control);
  virtual void UpdateFrequencyControl(CVQDControl* control);
  virtual void SetVoltageControl(CVQDControl* control);
  virtual void UpdateVoltageControl(CVQDControl* control);
  virtual void SetPulseWidthControl(CVQDControl* control);
  virtual void UpdatePulseWidthControl(CVQDControl* control);
  virtual void OnFrequencySelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnVoltageSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnPulseWidthSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnPulseWidthTextChange(const unsigned char& kind, CVQDControl* control);
  bool SetVoltageToDriver(const unsigned char& group, const unsigned char& driverIndex);
  virtual void SetPulseWidthToAuto(const unsigned char& group);
  virtual void SetUserPulseWidth(const unsigned char& kind, const unsigned char& group, const double& seconds);
  void UpdateAutoPulseWidth(const unsigned char& group);
  void SendPulseWidthToDriver(const unsigned char& kind, const unsigned char& group, const double& seconds);
  // A probe or a wedge from the lists: a serial number that is neither empty nor "Unknown".
  bool IsAProbeSelected();
  bool IsAWedgeSelected();

  // Receiver: rectification, video filter, averaging, reject; each set-up answers 1 when the
  // module applied another value than the one asked.
  virtual void SetRectifierControl(CVQDControl* control);
  virtual void UpdateRectifierControl(CVQDControl* control);
  virtual void SetVideoFilterControl(CVQDControl* control);
  virtual void UpdateVideoFilterControl(CVQDControl* control);
  virtual void SetAveragingControl(CVQDControl* control);
  virtual void UpdateAveragingControl(CVQDControl* control);
  virtual void SetRejectControl(CVQDControl* control);
  virtual void UpdateRejectControl(CVQDControl* control);
  virtual void OnRectificationSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnVideoFilterToggleChange(CVQDControl* control);
  virtual void OnAveragingSelectionChange(const unsigned char& kind, CVQDControl* control);
  virtual void OnRejectTextChange(CVQDControl* control);
  virtual int UTReceiverFrequencySetup(const unsigned char& pulseWidthItem, const double& hertz,
                                       const unsigned char& group);
  virtual int UTReceiverRectificationSetup(const unsigned char& group, const unsigned char& rectification);
  virtual int UTReceiverVideoFilterChange(const bool& on);

  // Delays before the sound enters the part: a change is followed by everything measured from
  // the pulse; a calibration's delay difference moves the start, cursors and gates back by it.
  virtual void UTBeamAndWedgeDelaySecondaryChange(const unsigned short& context, const bool& allContexts,
                                                  const double& startBefore, const bool& fullAxisRefresh);
  virtual void UTUpdateGDIBeamAndWedgeDelays(const unsigned char& group);
  virtual void UpdateDisplayWithTheNewBeamDelays(const double& delta, const unsigned char& group,
                                                 const unsigned short& context);
  void UpdateAScanStartWithTheNewBeamDelays(const double& delta, const unsigned char& group,
                                            const unsigned short& context);
  void UpdateCursorsPositionWithTheNewBeamDelays(const double& delta);
  void UpdateGatesPositionWithTheNewBeamDelays(const double& delta, const unsigned char& group,
                                               const unsigned short& context);
  // The wedge delay (an array group's, a conventional group's beam delay in wedge), seconds.
  virtual double GetWedgeDelay();
  virtual void SetWedgeDelayControl(CVQDControl* control);
  virtual void UpdateWedgeDelayControl(CVQDControl* control);
  virtual void SetBeamDelayControl(CVQDControl* control);
  virtual void UpdateBeamDelayControl(CVQDControl* control);
  virtual void SetControlBeamGainOffset(CVQDControl* control);
  virtual void UpdateControlBeamGainOffset(CVQDControl* control);
  void OnWedgeDelayTextChange(const unsigned char& kind, CVQDControl* control);
  virtual bool ChangeWedgeDelay(const unsigned char& kind, const double& microseconds);
  virtual bool ChangeBeamDelay(const unsigned char& kind, const double& microseconds);
  virtual void OnBeamGainOffsetTextChange(const unsigned char& kind, CVQDControl* control);

  // ---- The Gate/Alarm menu ----
  enum EGatePage : int { eGatePage_Position = 0, eGatePage_Mode = 1, eGatePage_BEA = 2 };
  void SetAlarmSubmenu1Caption() override;
  void SetAlarmSubmenu4Caption() override;
  void UpdateMenuAlarmSubmenu1(const bool& describe) override;
  long OnMenuAlarmSubmenu1TextChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu1SelectionChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu1ParamClick() override {}
  void OnMenuAlarmSubmenu1ToggleChange() override;
  long OnMenuAlarmSubmenu5TextChange(unsigned char) override { return 1; }
  // False while the first group applies gates by law and the current A-scan shows an overall
  // law outside analysis: no single gate is edited then.
  bool IsGateParametersAvailable();
  void InitDisplayedGate();
  void InitDisplayedGateParameters();
  int GetSelectedGatePage() const { return m_selectedGatePage; }
  void SetSelectedGatePage(int page) { m_selectedGatePage = page; }
  const std::vector<EGuiGate>& GetDisplayedGates() const { return m_offeredGates; }
  const std::vector<int>& GetDisplayedGatePages() const { return m_offeredGatePages; }
  // The four steps of the gate start and width controls, in the group's ultrasound-axis unit.
  std::vector<double> GetGateStartAndWidthSteps(const unsigned char& group);
  // In time mode: from the A-scan axis range (us) and the A-scan point quantity.
  static std::vector<double> GetGateTimeSteps(const double& range, const unsigned long& points);
  static COLORREF GetGateColour(const EGuiGate& gate, unsigned char scheme);
  void SetGateSelectedControl(CVQDControl* control);
  void UpdateGateSelectedControl(CVQDControl* control);
  void SetGateParametersControl(CVQDControl* control);
  void UpdateGateParametersControl(CVQDControl* control);
  void SetGateStartControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void UpdateGateStartControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void SetGateWidthControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void UpdateGateWidthControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void SetGateThresholdControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void UpdateGateThresholdControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void SetGateRFModeControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void UpdateGateRFModeControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void SetGateSynchroControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void UpdateGateSynchroControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void SetGateMeasurementModeControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void UpdateGateMeasurementModeControl(CVQDControl* control, const CCScanDataProcessorUltrasound::eGate& gate);
  void OnGateSelectedSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnGateParametersSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnGateStartTextChange(const unsigned char& kind, CVQDControl* control,
                             const CCScanDataProcessorUltrasound::eGate& gate);
  void OnGateWidthTextChange(const unsigned char& kind, CVQDControl* control,
                             const CCScanDataProcessorUltrasound::eGate& gate);
  void OnGateThresholdTextChange(const unsigned char& kind, CVQDControl* control,
                                 const CCScanDataProcessorUltrasound::eGate& gate);
  void OnGateRFModeSelectionChange(CListSelectionEventArg event) override;
  void OnGateSynchroSelectionChange(CListSelectionEventArg event) override;
  void OnGateMeasurementModeSelectionChange(CListSelectionEventArg event) override;
  // The increment the user last chose on the start, width and threshold controls.
  void SetGateIncrementIndex(const unsigned char& position, const unsigned char& index);
  long IncrementChange(WPARAM increment, LPARAM id) override;
  void GateMoveFinish(unsigned int gate, long group) override;
  // The gates of the group's current context written to its other contexts (all of them unless
  // the group applies gates by law) and to the module.
  virtual void SetHXTIFFGate(const unsigned char& group);
  // After a change of what a group's thickness or detection measures.
  virtual void UpdateForThicknessChange(const unsigned char& group);

  // ---- Backwall-echo attenuation on gate B ----
  // While it is on, gate B never starts before the end of A, and A never before I unless A
  // follows I. Starts and widths in the group's displayed unit.
  void OnBEAToggleChange(const bool& on);
  void OnGateBEAAttenuationTextChange(const unsigned char& kind, const double& dB);
  void BEAGateStartTextChange(const unsigned char& kind, CVQDControl* control,
                              const CCScanDataProcessorUltrasound::eGate& gate, const double& start);
  void BEAGateWidthTextChange(const unsigned char& kind, const CCScanDataProcessorUltrasound::eGate& gate,
                              const double& width, const unsigned char& group);
  void BEAGateSynchroSelectionChange(CListSelectionEventArg event);
  void BEAGateMoveFinish(unsigned int gate, const unsigned char& group);
  void BEAMoveGateA(const unsigned char& kind, double start, const unsigned char& group, const bool& dragged);
  void BEAMoveGateB(const unsigned char& kind, double start, const unsigned char& group, const bool& dragged);
  void BEAMoveGateI(const unsigned char& kind, double start, const unsigned char& group, const bool& dragged);
  // The gate's start and end in the current context of the current group, displayed unit.
  double GetStartOfGateByGroupContextInDisplayUnit(const CCScanDataProcessorUltrasound::eGate& gate);
  double GetEndOfGateByGroupContextInDisplayUnit(const CCScanDataProcessorUltrasound::eGate& gate);
  // Under BEA: gate I (first) and the pulse (second) no longer offered to gate B.
  bool IsBEALockOfGateI(const unsigned char& group) const { return group < kMaxGroups && m_beaLockGateI[group]; }
  bool IsBEALockOfPulse(const unsigned char& group) const { return group < kMaxGroups && m_beaLockPulse[group]; }

  // ---- The Sizing Curves submenu ----
  // Setup chooses the group's curve and its references; Edit changes the curve itself.
  enum ESizingCurveConfigMode : int { eSizingCurveConfig_Setup = 0, eSizingCurveConfig_Edit = 1 };
  void UpdateMenuAlarmSubmenu4(const bool& describe) override;
  long OnMenuAlarmSubmenu4TextChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu4SelectionChange(unsigned char kind) override;
  void OnMenuAlarmSubmenu4ParamClick() override;
  // The page has no toggle of its own.
  void OnMenuAlarmSubmenu4ToggleChange() override {}
  int GetSizingCurveConfigMode(const unsigned char& group) const {
    return group < kMaxGroups ? m_sizingCurveConfigMode[group] : eSizingCurveConfig_Setup;
  }
  void SetSizingCurveConfigMode(const unsigned char& group, int mode) {
    if (group < kMaxGroups) m_sizingCurveConfigMode[group] = mode;
  }
  void InitDisplayedSizingCurves();
  ESizingCurve GetSizingCurveOfContext(const unsigned char& group, const unsigned long& context);
  // Back to Setup when law 0 has no curve.
  void AdjustSizingCurveConfigMode();
  void SetSizingCurveConfigModeControl(CVQDControl* control);
  void UpdateSizingCurveConfigModeControl(CVQDControl* control);
  void SetSizingCurveControl(CVQDControl* control);
  void UpdateSizingCurveControl(CVQDControl* control);
  void SetDACReferenceAmplitudeControl(CVQDControl* control);
  void UpdateDACReferenceAmplitudeControl(CVQDControl* control);
  void SetDACReferenceAmplitudeOffsetControl(CVQDControl* control);
  void UpdateDACReferenceAmplitudeOffsetControl(CVQDControl* control);
  void SetDACCurveStepControl(CVQDControl* control);
  void UpdateDACCurveStepControl(CVQDControl* control);
  void SetDACReferenceGainControl(CVQDControl* control);
  void UpdateDACReferenceGainControl(CVQDControl* control);
  void SetMaterialAttenuationControl(CVQDControl* control);
  void UpdateMaterialAttenuationControl(CVQDControl* control);
  void SetLinearSizingCurveDelayControl(CVQDControl* control);
  void UpdateLinearSizingCurveDelayControl(CVQDControl* control);
  void OnSizingCurveConfigModeSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnSizingCurveSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnDACReferenceAmplitudeTextChange(CVQDControl* control);
  void OnDACReferenceAmplitudeOffsetTextChange(CVQDControl* control);
  void OnDACCurveStepTextChange(CVQDControl* control);
  void OnDACReferenceGainTextChange(const unsigned char& kind, CVQDControl* control);
  // The gain kept over a new reference gain: never below 0 nor above the module's largest.
  static double GetGainForReferenceGain(const double& gain, const double& oldReference, const double& newReference,
                                        const double& largest);
  void OnMaterialAttenuationTextChange(const unsigned char& kind, CVQDControl* control);
  void OnLinearSizingCurveDelayTextChange(CEditTextEventArg event);
  // The step the user chose on the control at `position`, kept for the next describe.
  void OnDACTCGParamIncrementChange(const unsigned char& position, const unsigned char& index);
  // Every group's sizing curves shown or hidden on the A-scans.
  void DisplaySizingCurves(const bool& shown);

  // ---- DAC and TCG points in Edit mode ----
  using CVQDUTViewClass::GetSelectedSizingPoint;
  using CVQDUTViewClass::SetSelectedSizingPoint;
  // A DAC point's amplitude (%) from its gain, and back with the group's gain and reference gain.
  static double GetDACPointAmplitude(const double& reference, const double& offset, const double& gain);
  static double GetDACPointGain(const double& amplitude, const double& gain, const double& referenceGain,
                                const double& offset, const double& reference);
  void ValidSizingCurveManualEditionAvailability(const unsigned char& group);
  bool IsTCGValidForManualEdition(const unsigned char& group);
  void ApplyFirstLawTCGOnAllLaws(const unsigned char& group);
  void SetDACTCGPointSelectedControl(CVQDControl* control);
  void UpdateDACTCGPointSelectedControl(CVQDControl* control);
  void SetDACTCGPointPositionControl(CVQDControl* control);
  void UpdateDACTCGPointPositionControl(CVQDControl* control);
  void SetDACTCGPointGainAmplitudeControl(CVQDControl* control);
  void UpdateDACTCGPointGainAmplitudeControl(CVQDControl* control);
  void SetDACTCGPointAddControl(CVQDControl* control);
  void SetDACTCGPointDeleteControl(CVQDControl* control);
  void OnDACTCGPointSelectedSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnDACTCGPointPositionTextChange(const unsigned char& kind, const unsigned long& point, const double& value);
  void OnDACTCGPointGainAmplitudeTextChange(const unsigned char& kind, const unsigned long& point,
                                            const double& value);
  void OnDACTCGAddClick();
  void OnDACTCGDeleteClick();

  // ---- Thickness ----
  // What the acquisition DSP measures thickness with: the package's limits as round-trip times
  // (ns, toward zero), the group's two thickness gates and their detections in law 0, the echo
  // quantity.
  struct SThicknessDefinition {
    DWORD minimumNs = 0, maximumNs = 0;
    WORD gate1 = 0, gate2 = 0, mode1 = 0, mode2 = 0, echoQty = 0;
  };
  // False for a velocity that is not positive; the times are kept in the DSP's 32 bits.
  static bool GetThicknessDefinition(const double& minimum, const double& maximum, const double& velocity,
                                     const EGate& gate1, const EGate& gate2, const EGateMeasurementMode& mode1,
                                     const EGateMeasurementMode& mode2, const unsigned long& echoQty,
                                     SThicknessDefinition& definition);
  // The current group's definition to the DSP; nothing without a positive velocity.
  void SendThickness2DSP();
  // The DSP message itself.
  virtual void SendThicknessDefinition(const SThicknessDefinition& definition);
  // The group's probe-axis limits and S-scan cursor recomputed from the setup and the DSP.
  virtual void UpdateProbeAxisLimitsAndSScanCursor(const unsigned char& group);

  // ---- The Probe/Part menu (menu 6): 0 Select, 1 Position, 2 Characterize, 3 Parts; the fifth
  // submenu is the group wizard's ----
  void UpdateMenuProbePart(const bool& describe);
  void OnMenuProbePartSelectionChange(const unsigned char& kind);
  long OnMenuProbePartTextChange(const unsigned char& kind);
  void OnMenuProbePartToggleChange();
  void OnMenuProbePartParamClick();
  virtual void UpdateMenu7SubMenu1(int describe);
  virtual void SetMenu7SubMenu1Params();
  virtual void UpdateMenu7SubMenu1Params();
  void UpdateMenu7SubMenu2(int describe, unsigned char mask);
  void UpdateMenu7SubMenu3(int describe, unsigned char mask);
  void UpdateMenu7SubMenu4(int describe, unsigned char mask);

  // Groups: the current group, a group added or removed at the end, its mode and its link to the
  // group before it.
  void SetControlSelectGroup(CVQDControl* control);
  void UpdateControlSelectGroup(CVQDControl* control);
  virtual void SetControlSelectGroupMode(CVQDControl* control);
  void UpdateControlSelectGroupMode(CVQDControl* control);
  virtual void SetControlSelectGroupLink(CVQDControl* control);
  void UpdateControlSelectGroupLink(CVQDControl* control);
  void SetListGroupLink(const eGroupLink& link, CVQDControl* control);
  void OnSelectGroupSelectionChange(CListSelectionEventArg event);
  void OnSelectGroupModeChange(CListSelectionEventArg event);
  void OnSelectGroupLinkChange(CListSelectionEventArg event);
  // -1: a copy of the current group when the user wants one; a group: a copy of it, unasked.
  void OnAddGroup(long sourceGroup);
  void OnRemoveGroup();
  void OnChangeGroup(const unsigned char& group, const bool& added, const bool& force = false) override;
  void UpdateSubmenuSelection();
  bool CanAddAGroup();
  bool AddGroupToHXTIFF(long sourceGroup) override;
  // The source group copied into the group just appended, whose contexts start at `first`, when
  // its laws fit the instrument's contexts and the DSP's points; otherwise the user is told.
  bool CopyGroupWithinLimits(const unsigned char& source, IGroupUT* added, const unsigned long& first);
  void ValidateMaximumPointsQuantity(IHXTIFF50* root, const unsigned char& group, const bool& flag);
  unsigned long GetTotalPointQuantity(IHXTIFF50* root);
  unsigned long GetGroupPointQuantity(IHXTIFF50* root, const unsigned char& group);
  unsigned long GetContextPointQuantity(IHXTIFF50* root, const unsigned char& group);
  bool IsMaximumPointsQuantityReached(IHXTIFF50* root);
  bool IsMaximumPointsQuantityOverpassed(IHXTIFF50* root);
  void ResetGroupToDefault(IHXTIFF50* root, const unsigned char& group);
  void ResetToConventionalUltrasoundGroup(IHXTIFF50* root, const unsigned char& group);
  void ResetToPhasedArrayGroup(IHXTIFF50* root, const unsigned char& group);
  void ValidateAllGroupsAperture();
  // True when the group's elements were brought within its probe.
  bool ValidateAperture(const unsigned char& group, const int& message);
  void UpdateAlarmsAfterGroupRemoved(const unsigned long& removed);
  void UpdateAnalogOutputAfterGroupRemoved(const unsigned char& removed);
  // The most contexts the instrument keeps over all groups.
  virtual unsigned long GetMaximumContextQuantity() { return GetMaximumLawsQtyAllowed(); }

  // Probe position and part: offsets and skew (or, for TOFD, scan type and PCS), the FFT,
  // characterisation names, geometry, thickness, diameter and material.
  enum ETOFDScanType : int32_t { eTOFDScanType_Parallel = 0, eTOFDScanType_Nonparallel = 1 };
  void SetControlScanOffset(CVQDControl* control);
  void SetControlIndexOffset(CVQDControl* control);
  virtual void SetControlSkew(CVQDControl* control);
  void SetTOFDControlScanType(CVQDControl* control);
  void SetControlPCS(CVQDControl* control);
  void SetShowFFTControl(CVQDControl* control);
  void SetProcedureControl(CVQDControl* control);
  void SetBlockNameControl(CVQDControl* control);
  void SetGeometryControl(CVQDControl* control);
  void SetThicknessControl(CVQDControl* control);
  void SetDiameterControl(CVQDControl* control);
  virtual void SetMaterialControl(CVQDControl* control);
  void SetOverlayControl(CVQDControl* control);
  void UpdateControlScanOffset(CVQDControl* control);
  void UpdateControlIndexOffset(CVQDControl* control);
  void UpdateControlSkew(CVQDControl* control);
  void UpdateTOFDControlScanType(CVQDControl* control);
  void UpdateControlPCS(CVQDControl* control);
  void UpdateShowFFTControl(CVQDControl* control);
  void UpdateProcedureControl(CVQDControl* control);
  void UpdateBlockNameControl(CVQDControl* control);
  void UpdateGeometryControl(CVQDControl* control);
  void UpdateThicknessControl(CVQDControl* control);
  void UpdateDiameterControl(CVQDControl* control);
  void UpdateMaterialControl(CVQDControl* control);
  void UpdateOverlayControl(CVQDControl* control);
  void OnScanOffsetChange(CVQDControl* control, const unsigned char& kind);
  void OnIndexOffsetChange(CVQDControl* control, const unsigned char& kind);
  void OnSkewAngleChange(CVQDControl* control, const unsigned char& kind);
  void OnTOFDScanTypeSelectionChange(CVQDControl* control);
  void OnPCSTextChange(const unsigned char& kind, CVQDControl* control);
  void OnThicknessTextChange(const unsigned char& kind, CVQDControl* control);
  void OnDiameterTextChange(const unsigned char& kind, CVQDControl* control);
  void OnProcedureTextChange(const unsigned char& kind, CVQDControl* control);
  void OnBlockNameTextChange(const unsigned char& kind, CVQDControl* control);
  void OnGeometrySelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnMaterialSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnOverlayToggleChange(CVQDControl* control);
  void ChangeGeometry(int32_t type) override;
  // True when a group of a listed wave took the material's velocity.
  virtual bool ChangeMaterial(const unsigned char& material);
  void SkewAngleChange(double angle);
  void ValidAndAdjustPartAndPosition(int32_t group) override;
  void ValidAndAdjustMinAndMaxThickness();
  double GetSkewAngleFromScanType(const ETOFDScanType& type);
  ETOFDScanType GetScanTypeFromSkewAngle(const double& angle);
  void ValidateSkewAngleCompatibilityWithLawConfiguration();
  // Back to live acquisition, a linear 0-degree group gets its skew of 90 degrees again.
  void PauseResume() override;
  // True when the group's skew was forced to 90 degrees.
  bool ValidateSkewAngleCompatibilityWithLawConfiguration(const unsigned char& group, const bool& tell);
  void UpdateProbeReadingBordercolor();

  // Probes and wedges of the groups: Tx (0) and Rx (1) chosen from their files, defined in the
  // file manager, kept the same kind, and loaded again when their files changed.
  enum EDisplayTxRxDefine : int32_t { eDisplayTx = 0, eDisplayRx = 1, eDisplayDefine = 2 };
  enum EProbeSlot : int32_t { eTxProbe = 0, eRxProbe = 1 };
  enum EWedgeSlot : int32_t { eTxWedge = 0, eRxWedge = 1 };
  void SetControlSelectDisplayTxRxDefine(CVQDControl* control);
  void UpdateControlSelectDisplayTxRxDefine(CVQDControl* control);
  void SetControlSelectProbe(CVQDControl* control, bool show);
  void UpdateControlSelectProbe(CVQDControl* control, const EDisplayTxRxDefine& which);
  void SetControlSelectWedge(CVQDControl* control, bool show);
  void UpdateControlSelectWedge(CVQDControl* control, const EDisplayTxRxDefine& which);
  void SetControlDefineProbe(CVQDControl* control);
  void SetControlDefineWedge(CVQDControl* control);
  void SetControlProbeAutoDetection(CVQDControl* control);
  void UpdateControlProbeAutoDetection(CVQDControl* control);
  void OnSelectDisplayTxRxDefineSelectionChange(CListSelectionEventArg event);
  void OnSelectProbeToggleChange(const EDisplayTxRxDefine& which);
  void OnSelectWedgeToggleChange(const EDisplayTxRxDefine& which);
  void OnTxProbeSelectionChange(const CString& text);
  void OnRxProbeSelectionChange(const CString& text);
  void OnTxWedgeSelectionChange(const CString& text);
  void OnRxWedgeSelectionChange(const CString& text);
  void OnProbeAutoDetection(const bool& on);
  void OnDefineProbe();
  void OnDefineWedge();
  bool IsSelectControlsReadOnly();
  bool IsSelectProbeReadOnly(const unsigned char& group, const EDisplayTxRxDefine& which);
  bool IsSelectWedgeReadOnly(const unsigned char& group, const EDisplayTxRxDefine& which);
  bool IsDefineProbeReadOnly(const unsigned char& group);
  bool IsDefineWedgeReadOnly(const unsigned char& group);
  bool IsCurrentProbeSameThanNewSelection(const EProbeSlot& slot, const CString& name);
  bool IsCurrentWedgeSameThanNewSelection(const EWedgeSlot& slot, const CString& name);
  bool ValidCompatibilityBetweenProbes(const unsigned char& group, IProbeUT* tx, const CString& name);
  bool ValidCompatibilityBetweenWedges(const unsigned char& group, IWedgeUT* tx, const CString& name, bool& sameName);
  void ValidAndAdjustCompatibilityBetweenProbes(const unsigned char& group);
  void ValidAndAdjustCompatibilityBetweenWedges(const unsigned char& group);
  void CopyTxProbeOnRxProbe(const unsigned char& group);
  void CopyTxWedgeOnRxWedge(const unsigned char& group);
  void SynchronizeProbes() override;
  void SynchronizeWedges() override;
  void CreateProbeFileFromSetup() override;
  void CreateWedgeFileFromSetup() override;
  // The files of the setup's probes (or wedges) that have a name and no file, under that name.
  void CreateFilesFromSetup(bool probes);
  // Reloads from its file every probe or wedge slot that no longer matches it, and says which groups.
  struct SlotSynchronization;
  void SynchronizeSlots(const SlotSynchronization& slots);
  bool IsProbeSynchronized(const unsigned char& group, const unsigned char& index);
  bool IsWedgeSynchronized(const unsigned char& group, const unsigned char& index);
  EDisplayTxRxDefine GetDisplayTxRxDefine() const { return m_displayTxRxDefine; }
  // The file manager's dialogs; 1 with the chosen file.
  virtual int SelectProbeFile(const unsigned char& group, const CString& current, CString* chosen);
  virtual int SelectWedgeFile(const unsigned char& group, const CString& current, CString* chosen);
  virtual int DefineProbeSpecific(stFilterInfo* filters, const unsigned long& number, const CString& tempFolder,
                                  const CString& current, CString* selected);
  virtual int DefineWedgeSpecific(stFilterInfo* filters, const unsigned long& number, const CString& tempFolder,
                                  const CString& current, CString* selected);
  static long HXTIFFWedgeOrientationToEWedgeOrientation(const eOrientationOfProbeOnWedge& orientation);
  static eOrientationOfProbeOnWedge EWedgeOrientationToHXTIFFWedgeOrientation(const long& orientation);

  // Probe, wedge and characterisation files of a group's kind.
  CString GetProvidedProbePath(unsigned char group) override;
  CString GetProbeFileExtension(unsigned char group) override;
  CString GetProvidedWedgePath(const unsigned char& group);
  CString GetWedgeFileExtension(const unsigned char& group);
  CString GetWedgePathAndFilename(const unsigned char& group, const CString& name);
  bool LoadProbe(const unsigned char& group, const EProbeSlot& slot, const CString& name, const bool& show);
  void LoadWedge(const unsigned char& group, const EWedgeSlot& slot, const CString& name, const bool& show);
  void SaveProbeInterface(const unsigned long& group, const CString& path, const EProbeSlot& slot);
  void SaveWedge(const unsigned long& group, const CString& path, const EWedgeSlot& slot);
  void LoadProbeCharacterisation(const unsigned char& group);

 private:
  // The wedge slot emptied to the default wedge, the group's laws or setup following.
  void ResetWedgeSlot(const unsigned char& group, IWedgeUT* wedge);
  void CopyLinkedGroupSettings(const unsigned char& group, const unsigned char& previous, const eGroupLink& link);
  // The engine takes the setup's new groups; the next data file is checked when its size changed.
  void ValidatePatchAfterGroupChange();
  // An array group's laws made again reach the module, the DSP and the scans.
  void SendGroupLawsToModule(const unsigned char& group);
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_selectGroupCallback =
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnSelectGroupSelectionChange);
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_selectGroupModeCallback =
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnSelectGroupModeChange);
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_selectGroupLinkCallback =
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnSelectGroupLinkChange);
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_selectTxRxDefineCallback =
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(
          this, &CVQDUTViewClass2::OnSelectDisplayTxRxDefineSelectionChange);
  EDisplayTxRxDefine m_displayTxRxDefine = eDisplayTx;
  // The probe and wedge toggles' texts, which the controls keep.
  CString m_probeToggleText[2], m_wedgeToggleText[2];
  unsigned char m_offsetIncrement = 0, m_pcsIncrement = 0, m_thicknessPartIncrement = 1, m_diameterIncrement = 1;

 public:

  // ---- The Measurements menu (menu 1): 0 Measurements, 1 Cursor, 2 Table, 3 Thickness ----
  void UpdateMenuMeasurementSubMenu();
  void UpdateMenuMeasurement(const bool& describe);
  void OnMenuMeasurementParamClick();
  void OnMenuMeasurementSelectionChange(const unsigned char& kind);
  bool OnMenuMeasurementTextChange(const unsigned char& kind);
  void OnMenuMeasurementToggleChange();
  // The readings the four fields offer for the current group, in list order, None last.
  void InitDisplayedReadings();
  const std::vector<EReading>& GetDisplayedReadings() const { return m_offeredReadings; }
  // The reading groups offered: TOFD (1) only to a conventional group.
  static std::vector<uint32_t> FillReadingsGroupArray(const bool& conventional);
  void FillReadingsGroup(CReadingGroupUltrasound& groups);
  static long GetReadingsGroupIndexFromArray(const uint32_t& id, const std::vector<uint32_t>& ids);
  virtual void UpdateMenu2SubMenu1(const bool& init);
  void OnMenu2SubMenu1SelectionChange(const unsigned char& kind);
  // The Cursor submenu: the selector, then five controls of the selection. Mask bit 0 refreshes
  // the selector, bit k the control k + 1.
  void UpdateMenu2SubMenu2(const bool& init, const unsigned char& mask, const bool& recolour);
  void OnMenu2SubMenu2SelectionChange(const unsigned char& kind);
  void OnMenu2SubMenu2ParamClick();
  bool OnMenu2Submenu2TextChange(const unsigned char& kind);
  void ChangeDataCursorLinkState(const unsigned char& group, const EDataCursorLinkState& state);
  void OnDataCursorLinkStateSelectionChange(const unsigned char& kind, CVQDControl* control);
  void SetReadingsListControl(CVQDControl* control);
  void UpdateReadingsListControl(CVQDControl* control);
  void SetReadingsGroupControl(CVQDControl* control);
  void UpdateReadingsGroupControl(CVQDControl* control);
  static CString GetReadingControlCaption(const int& position);
  virtual void SetReadingControl(CVQDControl* control, const int& position, const CString& captions,
                                 const CStringArray& details);
  void UpdateReadingControl(CVQDControl* control, const unsigned long& list, const unsigned long& position);
  void OnReadingsListSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnReadingSelectionChange(const unsigned char& kind, CVQDControl* control, const unsigned long& list,
                                const unsigned long& position);
  void OnReadingsGroupToggleChange();
  // The group dialog over the offered groups; IDOK with the chosen group in `groups`.
  virtual INT_PTR ChooseReadingsGroup(CReadingGroupUltrasound& groups, const CArray<int32_t, int32_t>& readings,
                                      const CUTReadingUtil::SGatesMeasurementMode& modes,
                                      const CUTReadingUtil::SThicknessGates& gates);
  // The shown list takes the readings in order; the fields left over show None.
  void SetShownReadings(const CArray<int32_t, int32_t>& readings);
  // The reading fields' captions and values from the shown list.
  void UpdateReadings() override;
  // The gate detections of law 0 and the thickness gates of the current group.
  void GetReadingGates(CUTReadingUtil::SGatesMeasurementMode& modes, CUTReadingUtil::SThicknessGates& gates);
  // The second generation's Table submenu: Display, Add, Delete, Select, Comments, Export.
  void UpdateMenuMeasurementSubMenuTable(const bool& init);
  // The first generation's Table submenu: Display, Image, Add, Delete, Select, Comments; `mask`
  // picks the refreshed controls (bit 0 Display, bit 1 Image, bit 4 Select).
  void UpdateMenu2SubMenu3(const int& init, const unsigned char& mask);
  // The first generation's Export submenu: Export Table, then five empty controls.
  void UpdateMenuMeasurementsSubMenuExport(const int& init, const unsigned char& mask);

  // ---- The Thickness submenu ----
  enum EThicknessMode : int32_t {
    eThicknessMode_A = 0,
    eThicknessMode_AMinusI = 1,
    eThicknessMode_B = 2,
    eThicknessMode_BMinusI = 3,
    eThicknessMode_BMinusA = 4,
    eThicknessMode_I = 5,
    eThicknessMode_Invalid = 6,
  };
  // False, the gates unchanged, for a mode outside the table.
  static bool ConvertThicknessTo2Gates(const EThicknessMode& mode, EGate gates[2]);
  static EThicknessMode Convert2GatesToThickness(const EGate& gate1, const EGate& gate2);
  // The first of the four steps of the limits: 0.005 in, else 0.01 mm.
  double GetThicknessFirstStep() const { return IsInchDisplay() ? 0.005 : 0.01; }
  void UpdateMenuMeasurementsSubmenuThickness(const bool& init);
  bool OnMenuMeasurementsSubmenuThicknessTextChange(const unsigned char& kind);
  void OnMenuMeasurementsSubmenuThicknessSelectionChange(const unsigned char& kind);
  void SetThicknessModeControl(CVQDControl* control);
  void UpdateThicknessModeControl(CVQDControl* control);
  void SetMinThicknessControl(CVQDControl* control);
  void UpdateMinThicknessControl(CVQDControl* control);
  void SetMaxThicknessControl(CVQDControl* control);
  void UpdateMaxThicknessControl(CVQDControl* control);
  void SetEchoQtyControl(CVQDControl* control);
  void UpdateEchoQtyControl(CVQDControl* control);
  void OnThicknessModeSelectionChange(const unsigned char& kind, CVQDControl* control);
  // Displayed values.
  void OnMinThicknessTextChange(const unsigned char& kind, const double& value);
  void OnMaxThicknessTextChange(const unsigned char& kind, const double& value);
  void OnEchoQtyTextChange(const unsigned char& kind, CVQDControl* control);
  // Document values (m).
  void MinThicknessTextChange(const double& thickness);
  void MaxThicknessTextChange(const double& thickness);
  virtual void SendThicknessInfoToStripChart();

  // ---- The Display menu (menu 5): 0 Selection, 1 Overlay, 2 Zoom, 3 Color, 4 Properties ----
  void UpdateMenuDisplay(const bool& describe);
  virtual void UpdateMenuDisplaySubMenu1(const bool& rebuild);
  void OnMenuDisplaySubMenu1SelectionChange(const unsigned char& kind);
  bool OnMenuDisplaySubMenu1TextChange(const unsigned char& kind);
  void OnMenuDisplaySubMenu1ToggleChange();
  void OnMenuDisplaySelectionChange(const unsigned char& kind);
  bool OnMenuDisplayTextChange(const unsigned char& kind);
  void OnMenuDisplayToggleChange();
  void OnMenuDisplayParamClick();
  // The user chose a layout in the list.
  void OnChangeLayout(const CUTIHMBaseLayoutManager::EGUILayout& layout);
  // What the view derives from the layout: the scans' data flags, the sizing curves, the TOFD
  // rulers and the frozen display.
  virtual void UpdateMembersFromLayoutChange();
  unsigned long GetDataDisplayNeeded() const { return m_dataDisplayNeeded; }
  // The setup's layout, C-scan source and strip-chart settings changed elsewhere: the scans follow.
  void OnHXTIFFLayoutChanges(unsigned long argument, long extra);
  void OnCScanSourceChanged(unsigned long group, long extra);
  void OnHXTIFFStripChartData1Change(unsigned long argument, long extra);
  void OnHXTIFFStripChartData2Change(unsigned long argument, long extra);
  void OnHXTIFFStripChartModeChange(unsigned long argument, long extra);
  void OnHxtiffStripChartRealTimeRangeChange(unsigned long argument, long extra);
  void OnHxtiffStripChartAveragePRFChange(unsigned long argument, long extra);
  void OnStripChartUpdateSignalNeeded(unsigned long argument, long extra);
  // The displays a setup layout needs: 1 A-scan, 2 B-scan, 4 C-scan, 8 D-scan, 16 S-scan, 32 FFT,
  // 64 calibration scans, 128 strip chart.
  static unsigned long GetDataDisplayNeededFromHXTIFFLayoutID(const long& layout);
  void OnLayoutProperty1SelectionChange(CListSelectionEventArg event);
  void OnLayoutProperty2SelectionChange(CListSelectionEventArg event);
  void OnLayoutProperty3SelectionChange(CListSelectionEventArg event);
  void OnLayoutProperty4SelectionChange(CListSelectionEventArg event);
  void OnLayoutProperty5SelectionChange(CListSelectionEventArg event);
  void OnChangeLayoutPropertySelection(const int& index, const unsigned char& item);
  void OnChangeLayoutPropertyState(const int& index, const bool& state);
  void OnChangeLayoutPropertyText(const int& index, const unsigned long& value);
  void OnChangeLayoutPropertyText(const int& index, const double& value);
  // Leaving the strip chart: the data cursors linked to reference and measure are unlinked.
  void ResetStripChartCursorLinks();

  // ---- The Display menu's Overlay (1), Color (3) and Properties (4) submenus ----
  void UpdateMenuDisplaySubMenu2(const bool& rebuild);
  void SetRulerTypeControl(CVQDControl* control);
  void UpdateRulerTypeControl(CVQDControl* control);
  void SetGridColorControl(CVQDControl* control);
  void UpdateGridColorControl(CVQDControl* control);
  void SetDisplaySizingCurvesControl(CVQDControl* control);
  void UpdateDisplaySizingCurvesControl(CVQDControl* control);
  void SetDisplayGateControl(CVQDControl* control);
  void UpdateDisplayGateControl(CVQDControl* control);
  void SetDisplayCursorControl(CVQDControl* control);
  void UpdateDisplayCursorControl(CVQDControl* control);
  // The part overlay's toggle of the part settings, on the current parameter.
  virtual void OnOverlayToggleChange();
  void OnMenuDisplaySubMenu2SelectionChange(const unsigned char& kind);
  void OnMenuDisplaySubMenu2ToggleChange();
  // The ultrasound-axis path of a group and of the groups its link drives with it, with all that
  // the setup, the DSP and the scans redo for it.
  void UTAxisPathChange(const ePathID& path, const unsigned char& group) override;
  void UTSetGrid(const unsigned char& index);
  void DisplaySizingCurves(const int& on);
  void DisplayGates(const bool& on);
  void DisplayCursor(const bool& on);
  void ShowGate(const unsigned char& group, const CCScanDataProcessorUltrasound::eGate& gate, const bool& show);
  // The zoom types the ultrasound view offers beside the framework's, and the gate types' colours.
  int IsZoomTypeSupported(const eZoomType& type) override;
  COLORREF GetZoomTypeStringColor(const eZoomType& type) override;
  // The ultrasound view's part of the zoom submenu: gate zooms locked while their gate follows
  // another gate, zoom values fixed by an encoder read-only, amplitude axes zoomed in coarse
  // steps, and the TOFD ruler following a zoom of the ultrasound axis.
  void UpdateMenuDisplaySubMenu3(const bool& rebuild) override;
  bool InitZoomParam(const unsigned char& index, CVQDControl* control) override;
  int UpdateParamZoomIncrements(CVQDControl* control, const bool& applyIndex, const double& resolution,
                                const double& minimum, const double& maximum, unsigned long stepQty,
                                unsigned char incrementIndex) override;
  bool OnZoom1Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId) override;
  bool OnZoom2Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId) override;
  long OnMenuDisplaySubMenu3TextChange(const unsigned char& kind) override;
  // After a zoom of the current TOFD-calibrated group's ultrasound axis, its TOFD axis and ruler.
  void FollowZoomWithTOFDRuler(CGScan::eGraphicalAxisIndex axis);

  void UpdateMenuDisplaySubMenu4(const bool& rebuild);
  void OnMenuDisplaySubMenu4SelectionChange(const unsigned char& kind);
  void OnMenuDisplaySubMenu4TextChange(const unsigned char& kind);
  // The palette types of the setup (0 amplitude, 1 depth, 2 TOFD) by the list's order: amplitude,
  // TOFD, depth.
  static unsigned char HXTIFFPaletteTypeToIHMPaletteIndex(const unsigned char& type);
  static unsigned char IHMPaletteIndexToHXTIFFPaletteType(const unsigned char& index);
  void OnSelectedPaletteSelectionChange(const unsigned char& kind, CVQDControl* control);
  void OnPaletteParam1TextChange(const unsigned char& kind, CVQDControl* control);
  void OnPaletteParam2TextChange(const unsigned char& kind, CVQDControl* control);
  void OnDepthPaletteModeSelectionChange(const unsigned char& kind, CVQDControl* control);
  // A palette ruler of the scans (3005 amplitude, 3007 TOFD, or a depth axis) into the setup's range.
  void SetHXTIFFPaletteZoom(const unsigned char& group, const unsigned char& type, const uint32_t& axis);
  virtual void OnLoadPaletteFile();
  // The palette files of the user's and the provided folders, previewed as ultrasound palettes.
  virtual void InitialiseFiledeskFilterForPalettePreview(stFilterInfo& filter);
  // The file manager's open dialog over the palettes; true when a file was chosen.
  virtual bool OpenPaletteFiledesk(stFilterInfo& filter, const CString& tempFolder, const CString& initialName,
                                   CString& chosen);
  // A palette file chosen in the file manager becomes the colours of the current group's palette.
  void LoadPaletteFileIntoCurrentGroup();

  // The scans whose properties the Properties submenu shows.
  enum EScanWithProperties : int {
    eScanWithProperties_AScan = 0,
    eScanWithProperties_BScan = 1,
    eScanWithProperties_CScan = 2,
    eScanWithProperties_FFT = 3,
    eScanWithProperties_StripChart = 4,
    eScanWithProperties_SScan = 5,
  };
  void UpdateMenuDisplaySubMenu5(const bool& rebuild);
  void OnMenuDisplaySubMenu5SelectionChange(const unsigned char& kind);
  bool OnMenuDisplaySubMenu5TextChange(const unsigned char& kind);
  void OnMenuDisplaySubMenu5ToggleChange();
  EScanWithProperties GetShownScanProperties() const { return m_scanWithProperties; }
  // The scans offered: A-scan, B-scan, C-scan, S-scan, FFT, strip chart, as the view shows them.
  virtual void GetScansWithProperties(std::vector<EScanWithProperties>* scans);
  virtual int OnLayoutProperties2SelectionChange(const unsigned char& kind, const EScanWithProperties& scan,
                                                 const unsigned char& index);
  int OnLayoutProperties3SelectionChange(const unsigned char& kind, const EScanWithProperties& scan,
                                         const unsigned long& envelope);
  int OnLayoutProperties4SelectionChange(const unsigned char& kind, const EScanWithProperties& scan,
                                         const unsigned char& index, const bool& ask);
  int OnAScanAppearance(const unsigned char& index);
  void OnAScanOverlay(const unsigned char& index);
  // The B-scan compression the scans take; 0 when they took it as asked, 1 when they adjusted it
  // (the adjusted ratio is the one written) or refused it.
  int SetBScanCompression(const double& ratio, const bool& force);
  void OnBScanOptimumChange(const bool& on);
  void OnDisplayPropertiesCScanRatioToggleChange(CVQDControl* control);
  void OnSScanInterpolationChange(const bool& on);
  bool IsPeakOverlay(const unsigned char& group) const { return group < kMaxGroups && m_peakOverlay[group]; }
  // The A-scan source of the list and back: the list shows the setup's sources in their order.
  static unsigned char ConvertAScanSourceFromHxtiffToGui(const long& source) { return static_cast<unsigned char>(source); }
  static long ConvertAScanSourceFromGuiToHxtiff(const unsigned char& index) { return index; }

  // ---- The second-generation Display menu (menu 25) ----
  void UpdateMenuDisplayFlawSubMenu();
  void UpdateMenuDisplayFlaw(const bool& rebuild);
  void UpdateMenuDisplayFlawSubMenuOverlay(const bool& rebuild);
  void SetGridTypeControl(CVQDControl* control);
  void UpdateGridTypeControl(CVQDControl* control);
  void OnMenuDisplayFlawParamClick();
  void OnMenuDisplayFlawSelectionChange(const unsigned char& kind);
  bool OnMenuDisplayFlawTextChange(const unsigned char& kind);
  void OnMenuDisplayFlawToggleChange();

  // ---- The probe's characterisation: the FFT of gate A ----
  void ShowFFT(const bool& show);
  bool IsFFTShown() const { return m_fftShown; }
  void OnSaveFFT();
  void SaveFFTInformation(const CString& folder, const CString& name);
  // The name of the current group's characterisation files: the probe's serial number, or the
  // two probes' joined by "_" for a pitch-catch group; empty without one.
  CString GetCharacterisationName();

 private:
  void ChangeLayoutProperty(const int& index, const CUTIHMBaseLayoutManager::SPropertyValue& value);
  unsigned long m_dataDisplayNeeded = 0;
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_layoutPropertyCallback[5] = {
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnLayoutProperty1SelectionChange),
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnLayoutProperty2SelectionChange),
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnLayoutProperty3SelectionChange),
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnLayoutProperty4SelectionChange),
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnLayoutProperty5SelectionChange)};
  void DescribePaletteParam(CVQDControl* control, const int& which);
  void RefreshPaletteParam(CVQDControl* control, const int& which);
  void ZoomPalette(const unsigned char& group, const unsigned char& type);
  void ApplyPaletteRange(const unsigned char& group, const sonoviews::PaletteRange& range);
  void DescribePropertiesControls(CVQDControl* const* p);
  void RefreshPropertiesControls(CVQDControl* const* p);
  void OnPropertiesBScanOptimumToggle(CToggleEventArg event);
  void OnPropertiesSScanInterpolationToggle(CToggleEventArg event);
  EScanWithProperties m_scanWithProperties = eScanWithProperties_AScan;
  std::vector<EScanWithProperties> m_offeredScanProperties;
  bool m_peakOverlay[kMaxGroups] = {};
  std::unique_ptr<TCallbackFunction1P<CToggleEventArg>> m_bscanOptimumToggle =
      std::make_unique<TCallbackFunction1P<CToggleEventArg>>(this, &CVQDUTViewClass2::OnPropertiesBScanOptimumToggle);
  std::unique_ptr<TCallbackFunction1P<CToggleEventArg>> m_sscanInterpolationToggle =
      std::make_unique<TCallbackFunction1P<CToggleEventArg>>(this, &CVQDUTViewClass2::OnPropertiesSScanInterpolationToggle);
  // The grid types the second-generation Overlay submenu lists (0 Off, 1 ASME, 2 JIS, 3 to 5 the
  // divisions).
  std::vector<unsigned long> m_offeredGridTypes = {0, 1, 2, 3, 4, 5};
  void AppendGroupWizardCommonSteps();
  std::vector<EGroupWizardStep> m_groupWizardSteps;
  size_t m_groupWizardIndex = 0;
  int m_groupWizardOperation = 0;
  unsigned char m_groupWizardGroup = 0;
  CString m_groupWizardHelpPage;
  bool m_fftShown = false;
  long m_layoutBeforeFFT = 0;
  bool m_gateShownBeforeFFT[3] = {};

 public:

 private:
  std::vector<EReading> m_offeredReadings;
  unsigned char m_thicknessIncrement = 1;

 public:
  // ---- Sensitivity and TCG calibration against a reference reflector ----
  static constexpr unsigned short kNoAddedTCGPoint = 0xFFFF;
  // The amplitudes (%) and gate-A peak times (s, from each context's A-scan reference) of the
  // reflector, one per context of an array group, one for a conventional group; either output
  // may be null. False once a message has said why nothing can be read.
  virtual bool GetSensitivityAndPositionEnvelopeArray(const double** amplitudes, const double** positions);
  // The contexts the running calibration works on; the whole group while no section is set.
  virtual void GetCalibrationSection(unsigned short* first, unsigned short* last);
  bool ValidIfSensitivityOrTCGCalibrationCanBeProcessed(const unsigned char& group, const unsigned short& first,
                                                        const unsigned short& last, const double* amplitudes,
                                                        const double* positions, const double& reference,
                                                        const bool& sensitivity);
  // The group gain and every beam's gain offset as they were when the calibration started.
  void KeepSensitivityCalibrationStart();
  bool CalibrateSensitivity();
  bool ClearSensitivityCalibration(const bool& notifyLoss);
  void ResetSensitivityCalibration();
  void InitDefaultCompensationGain();
  bool ValidIfGainCompensationCanBeDone(const unsigned short& first, const unsigned short& last,
                                        double* smallestCompensation);
  void OnApplyCompensationGainClick();
  unsigned short GetSensitivityCalibratedContextQty();
  double GetSmallestCalibratedBeamGainOffsetIndB();
  double GetSmallestBeamGainOffsetIndB(const unsigned short& from, const unsigned short& to);
  // A gain typed while calibrating: contexts of earlier sections keep their total gain.
  void SensitivityCalibrationGainChange(const unsigned char& kind, const double& gain);
  bool TCGCalibrationAddPoint();
  void UndoTCGCalibrationPoint(const unsigned short& first, const unsigned short& last);
  void ResetAddedTCGPointIndexArray();
  bool FindTCGPointIndexBeforeAPosition(const double& time, IVqdUT_TCG* tcg, const unsigned short& context,
                                        unsigned short* index);
  void AddAScanReferenceInSecond(const double& position, const unsigned char& group, const unsigned short& context,
                                 double* time);
  bool GetApplyedTCGGainAtPosition(const unsigned char& group, const unsigned short& context, const double& position,
                                   double* gain);
  double GetMaximumAppliedTCGGain(const unsigned char& group);
  unsigned short GetMaxActiveTCGPointQty(const unsigned char& group);
  bool IsAllLawsHave1TCGPoint();
  void ResetCalibrationGainOffset();
  void CalibrationGainOffsetChange(const unsigned char& kind, const double& offset);
  unsigned short GetAddedTCGPointIndex(const unsigned short& context) const {
    return context < m_addedTCGPoint.size() ? m_addedTCGPoint[context] : kNoAddedTCGPoint;
  }
  bool IsTCGPointAdded() const { return m_tcgPointAdded; }
  double GetSensitivityReferenceAmplitude() const { return m_sensitivityReference; }
  void SetSensitivityReferencePercent(const double& percent) { m_sensitivityReference = percent; }
  double GetCompensationGain() const { return m_compensationGain; }
  void SetCompensationGainValue(const double& dBPerSecond) { m_compensationGain = dBPerSecond; }
  double GetTCGGainOffset() const { return m_tcgGainOffset; }
  bool IsCalibratedInThisStep() const { return m_calibratedInThisStep; }
  // The pages' controls and what their events change.
  void SetSensitivityReferenceAmplitudeControl(CVQDControl* control);
  void SetSensitivityAmplitudeToleranceControl(CVQDControl* control);
  void UpdateSensitivityReferenceAmplitudeControl(CVQDControl* control);
  void UpdateSensitivityAmplitudeToleranceControl(CVQDControl* control);
  void SetCalibrateAndAcceptCalibrateControl(CVQDControl* control);
  void SetApplyCompensationGainControl(CVQDControl* control);
  void SetCompensationGainControl(CVQDControl* control);
  void UpdateCompensationGainControl(CVQDControl* control);
  void SetCalibrationGainOffsetControl(CVQDControl* control);
  void UpdateCalibrationGainOffsetControl(CVQDControl* control);
  void SendCalibrationReferenceAmplitudeAndToleranceToGDI(const double& reference, const double& tolerance);
  void OnSensitivityReferenceAmplitudeTextChange(const unsigned char& kind, CVQDControl* control);
  void OnSensitivityAmplitudeToleranceTextChange(const unsigned char& kind, CVQDControl* control);
  void OnTCGReferenceAmplitudeTextChange(const unsigned char& kind, CVQDControl* control);
  void OnTCGToleranceAmplitudeTextChange(const unsigned char& kind, CVQDControl* control);
  void OnCompensationGainTextChange(const unsigned char& kind, CVQDControl* control);
  void OnSensitivityCalibrationGainTextChange(const unsigned char& kind, CVQDControl* control);
  void OnCalibrationGainOffsetTextChange(const unsigned char& kind, CVQDControl* control);
  void OnSelectModeSensitivityClearCalibrationClick();
  void OnSetSensitivityReferenceAmplitudeClearCalibrationClick();

  // ---- TOFD velocity and wedge delay from cursor times and depths; lateral synchronisation ----
  // The TOFD calibration modes: 5 wedge delay, 6 velocity and wedge delay, 7 lateral synchro.
  enum ETOFDCalibrationMode : int { eTOFDWedgeDelay = 5, eTOFDVelocityAndWedgeDelay = 6, eTOFDLateralSynchro = 7 };
  virtual int GetTOFDCalibrationMode() const { return m_ultrasoundCalibrationMode; }
  // The reference (2) or measure (3) ultrasound cursor's time, s; false without the axis.
  virtual bool GetTOFDCursorTime(const int& cursor, double* seconds);
  bool TOFDCalibrationValidCursorsDepth();
  bool TOFDCalibrationValidCursorsPosition();
  bool TOFDCalibrationComputeVelocity();
  bool TOFDCalibrationComputeWedgeDelay();
  void ResetTOFDCalibration();
  void AdjustTOFDCursorDepthDistanceForMinMax(const unsigned long& group, double* depth);
  double GetTOFDReferenceCursorDepth() const { return m_tofdReferenceDepth; }
  double GetTOFDMeasureCursorDepth() const { return m_tofdMeasureDepth; }
  void SetTOFDReferenceCursorDepth(const double& metres) { m_tofdReferenceDepth = metres; }
  void SetTOFDMeasureCursorDepth(const double& metres) { m_tofdMeasureDepth = metres; }
  // The typed depths of the cursor step, shown in the displayed distance unit.
  void DescribeTOFDDepthControl(CVQDControl* control, const bool& reference);
  void SetTOFDCalibrationControlReferenceCursorDepthDistance(CVQDControl* control);
  void SetTOFDCalibrationControlMeasureCursorDepthDistance(CVQDControl* control);
  void UpdateTOFDCalibrationControlReferenceCursorDepthDistance(CVQDControl* control);
  void UpdateTOFDCalibrationControlMeasureCursorDepthDistance(CVQDControl* control);
  void OnTOFDCalibrationReferenceCursorDepthDistanceTextChange(const unsigned char& kind, CVQDControl* control);
  void OnTOFDCalibrationMeasureCursorDepthDistanceTextChange(const unsigned char& kind, CVQDControl* control);
  // The velocity and every context's delay in wedge when the TOFD calibration started.
  void KeepTOFDCalibrationStart();
  bool TOFDLateralSynchroValidAScansForLateralSynchro(const unsigned long& fromSample, const unsigned long& toSample);
  // The A-scan window's samples from two cursor times (us) of the group's current context.
  bool TOFDLateralSynchroWindow(const double& firstMicroseconds, const double& secondMicroseconds,
                                unsigned long* fromSample, unsigned long* toSample);
  void SetTOFDLateralSynchroReference(const unsigned long& scan, const unsigned long& index) {
    m_lateralReferenceScan = scan;
    m_lateralReferenceIndex = index;
  }
  void SetTOFDLateralSynchroArea(const unsigned long& startScan, const unsigned long& endScan) {
    m_lateralAreaStart = startScan;
    m_lateralAreaEnd = endScan;
  }
  // The scan columns an area covers: from its start to the column before its end, through the
  // last column of the patch when the area wraps.
  static std::vector<unsigned long> TOFDLateralSynchroScans(const unsigned long& start, const unsigned long& end,
                                                            const unsigned long& columns);
  bool TOFDLateralSynchroSynchronize(const unsigned long& fromSample, const unsigned long& toSample);
  // A scan or index axis cursor's position (m); false without the axis.
  virtual bool GetTOFDScanCursorPosition(const uint32_t& axisId, const uint32_t& cursor, double* metres);
  // A cursor of an axis of the scans over a factor; false, reported, without the axis.
  bool ReadTOFDAxisCursor(const uint32_t& axisId, const uint32_t& cursor, const double& factor, double* value);
  bool OnTOFDLateralSynchroStepSelectAScanReferenceNext();
  bool OnTOFDLateralSynchroStepSelectAreaNext();
  void ResetTOFDLateralSynchro();
  // The stored A-scan of a cell as currently synchronised, and the shift added to it.
  virtual bool ReadLateralSynchroAScan(const unsigned long& hardwareContext, const unsigned long& scan,
                                       const unsigned long& index, unsigned char* buffer);
  virtual void AddLateralSynchroShift(const unsigned char& group, const unsigned long& context,
                                      const unsigned long& scan, const unsigned long& index, const short& shift);

  // ---- Code calibrations: API-DL factor K, AWS-D1.5 reference gain ----
  enum ECodeCalibrationStep : int32_t {
    eCodeStepSelectCode = 0, eAPIDLStepSetReferenceLength, eAPIDLStepSetGain, eAPIDLStepSetGate, eAPIDLStepAccept,
    eAWSStepSetWeldType, eAWSStepSetGate, eAWSStepAdjustGainAndThickness, eAWSStepAccept
  };
  static constexpr unsigned char kCodeCalibrationWizard = 4;
  static constexpr uint32_t kNoKeptEnvelope = 0x7FFFFFFF;
  int32_t GetCodeCalibrationStep() const { return m_codeStep; }
  int32_t GetSelectedCalibrationCode() const { return m_selectedCode; }
  double GetAPIDLReferenceLength() const { return m_apiDLReferenceLength; }
  bool EnterCodeWizard();
  bool Enter_API_DL_CodeCalibration();
  bool Enter_AWS_D_CodeCalibration();
  bool Leave_API_DL_CodeCalibrationStepSetGate(const EWizardEvent& event);
  bool Leave_AWS_D_CodeCalibrationStepAdjustGainAndThickness(const EWizardEvent& event);
  // The wizard's step entered (its page described and shown), refreshed and left by an event;
  // false keeps the user on the step.
  void EnterCodeStep(const int32_t& step);
  void RefreshCodeStep();
  bool LeaveCodeStep(const EWizardEvent& event);
  void OnCodeWizardBackClick();
  void SetClearEnvelopeControl(CVQDControl* control);
  void Reset_API_DL_CodeCalibration();
  void Reset_AWS_D_CodeCalibration();
  void Leave_API_DL_CodeCalibration();
  void Leave_AWS_D_CodeCalibration();
  void LeaveCodeWizard();
  bool CancelCodeWizard();
  double GetAPIDLDefectLength();
  // The A-scan view's envelope kind of the current group, and a new one accepted.
  virtual uint32_t GetAScanEnvelopeKind();
  virtual void SetAScanEnvelopeKind(const uint32_t& kind);
  // The wait between bringing gate A to 80 % and taking the gain as reference.
  virtual void WaitForSettledGain() { ::Sleep(200); }


 private:
  enum class EGateValue { Start, Width, Level };
  int ChangeGateValue(EGateValue what, const unsigned char& kind, const double& value,
                      const CCScanDataProcessorUltrasound::eGate& gate, const unsigned char& group,
                      const long& context, const bool& allContexts, bool current);
  // The groups that show a gate change of `group`.
  void GateChain(const unsigned char& group, unsigned char& first, unsigned char& last);
  // After an accepted change in analysis or while stopped: the software C-scan again.
  void RebuildSoftCScan(const CCScanDataProcessorUltrasound::eGate& gate);
  EGuiGate m_selectedGate[kMaxGroups] = {eGuiGate_A, eGuiGate_A, eGuiGate_A, eGuiGate_A,
                                         eGuiGate_A, eGuiGate_A, eGuiGate_A, eGuiGate_A};
  std::vector<EGate> m_offeredSynchronisation;
  // The ultrasound calibration's mode (3 TCG), kept by the calibration wizard.
  int m_ultrasoundCalibrationMode = 0;
  // The sample of gate I's edge in one stored cell.
  long GateIEdgeSample(const unsigned char& group, const uint16_t& context, const unsigned long& column,
                       const unsigned long& row);
  SUltrasoundCalibration m_ucal;
  uint32_t m_cscanChangeConfirmation = 0;
  std::vector<EAScanSynchronisation> m_offeredAScanSynchronisations{eAScanSynchronisation_Pulse,
                                                                     eAScanSynchronisation_IPosition};
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_aScanSynchronisationCallback =
      std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(
          this, &CVQDUTViewClass2::OnAScanSynchronisationSelectionChange);
  struct SLastSoftCScan {
    CCScanDataProcessorUltrasound::eGate gate = CCScanDataProcessorUltrasound::eNoGate;
    unsigned char context = 0;  // the context + 1; 0 before the first build
    double start = 0, width = 0;
    signed char level = 0;
    unsigned char thresholdType = 0;
    ePathID path = ePathIDInvalid;
  } m_lastSoftCScan;

  // Whether a group's gain change refreshes the readings of its multi-group (MultiGate links).
  void GainLinkedGroups(const unsigned char& group, unsigned char& first, unsigned char& last);
  void ReportSettingFailure(unsigned long line);
  bool UTBeamOffsetLink(const bool& scanAxis, const double& displayValue, const bool& sendLaws);
  // A change that alters the acquisition itself stops a running engine with the timers and
  // graphic updates suspended; the restart clears the scans' screen first. True when stopped.
  bool StopAcquisitionForChange();
  void RestartAcquisitionAfterChange(bool stopped);

  unsigned char m_gainIncrement = 0;
  CString m_gainReply;
  CString m_inspectionReply;
  unsigned char m_startIncrement = 0;
  unsigned char m_rangeIncrement = 0;
  bool m_startChangePending = false;
  double m_incRange[kMaxGroups] = {};
  double m_inspectionRate = 0;
  long m_userMenuShortcutSlot = -1;
  std::unique_ptr<TCallbackFunction1P<CListSelectionEventArg>> m_prfSelection;
  std::unique_ptr<TCallbackFunction1P<CListTextEventArg>> m_prfText;
  int m_selectedGatePage = eGatePage_Position;
  std::vector<EGuiGate> m_offeredGates;
  std::vector<int> m_offeredGatePages;
  unsigned char m_gateStartIncrement = 0, m_gateWidthIncrement = 0, m_gateThresholdIncrement = 0;
  void SetBEALocks(const unsigned char& group, bool gateI, bool pulse);
  bool m_beaLockGateI[kMaxGroups] = {};
  bool m_beaLockPulse[kMaxGroups] = {};
  ESizingCurve GetSizingCurveOfPage(const unsigned char& group);
  void DescribeSizingCurveControls(CVQDControl* const* p);
  void RefreshSizingCurveControls(CVQDControl* const* p);
  IVqdUT_TCGPtr CurrentTCG(const unsigned char& group);
  int m_sizingCurveConfigMode[kMaxGroups] = {};
  std::vector<ESizingCurve> m_offeredCurves;
  struct SSizingIncrements {
    unsigned char referenceAmplitude = 0, pointPosition = 0, referenceOffset = 0, pointAmplitude = 0, pointGain = 0,
                  curveStep = 0, referenceGain = 0, materialAttenuation = 0, linearDelay = 0;
  } m_sizingIncrements;
  std::unique_ptr<TCallbackFunction1P<CEditTextEventArg>> m_linearDelayText =
      std::make_unique<TCallbackFunction1P<CEditTextEventArg>>(this, &CVQDUTViewClass2::OnLinearSizingCurveDelayTextChange);
  // The last amplitude or gain typed, sent once; forgotten at every change of the curve.
  struct SLastGainEntry {
    bool valid = false;
    unsigned char group = 0;
    unsigned long context = 0;
    ESizingCurve curve = eSizingCurve_None;
    unsigned long point = 0;
    double value = 0;
  } m_lastGainEntry;
  void ResetLastSizingGainEntry();

  // The sensitivity and TCG calibrations' values, kept between calibrations.
  double m_sensitivityReference = 80, m_sensitivityTolerance = 5;
  double m_compensationGain = 300000;
  bool m_calibratedInThisStep = false;
  double m_keptSensitivityGain = 0;
  std::vector<double> m_keptGainOffsets;
  std::vector<double> m_amplitudeEnvelope, m_positionEnvelope;
  double m_calibrationGain = 0, m_tcgGainOffset = 0, m_tcgTolerance = 5;
  std::vector<unsigned short> m_addedTCGPoint;
  bool m_tcgPointAdded = false;
  // The TOFD calibration's depths (m; the measure depth unset at the largest double), the kept
  // velocity and delays, and the lateral synchronisation's reference A-scan and area.
  double m_tofdReferenceDepth = 0, m_tofdMeasureDepth = 1.7976931348623157e308;
  double m_keptTOFDVelocity = 0;
  std::vector<double> m_keptWedgeDelays;
  unsigned long m_lateralReferenceScan = 0, m_lateralReferenceIndex = 0, m_lateralAreaStart = 0, m_lateralAreaEnd = 0,
                m_lateralAreaIndex = 0;
  // The code calibrations.
  int32_t m_codeStep = eCodeStepSelectCode, m_selectedCode = 0;
  double m_apiDLReferenceLength = 0.005;
  uint32_t m_apiDLKeptEnvelope = kNoKeptEnvelope, m_awsKeptEnvelope = kNoKeptEnvelope;
  double m_keptFactorK = 0, m_awsKeptGain = 0, m_awsKeptReferenceGain = 0;
  bool m_awsKeptReferenceActive = false;
};
