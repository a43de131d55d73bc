// The Scan menu's Data submenu (data compression and the data an acquisition keeps), the Start
// submenu of a user shortcut, the switch between live acquisition and analysis, the clearing of
// the acquired data, the encoders' information of the DSP and the scan speed.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Mfc/ModuleState.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

// Changing what an acquisition keeps means bringing several holders of the same setting in line:
// the inspection document, the acquisition object, the DSP and the scan views. The change methods
// do this while the acquisition is paused or stopped, and start it again afterwards. The parameter
// controls only show the document's values; accepted entries come back through the On... handlers,
// which call the change methods and redraw. The switch to analysis saves A-scan sources, contexts
// and the layout in members that the way back reads, so both directions must be changed together.
constexpr WCHAR kSource[] = u"UTViewScan";
constexpr unsigned int kStorageText = 6111, kInspectionDataText = 6112, kEraseQuestion = 6115, kPatchChanged = 6116;
// Indexed by the inspection data value itself, so the texts must stay in the order of those
// values. SetInspectionDataControl gives a value of 3 or more an empty text.
constexpr unsigned int kInspectionDataItems[3] = {6117, 6118, 6119};
constexpr unsigned long kStorageHelp = 10226, kInspectionDataHelp = 10443;
constexpr uint32_t kAnalysisLed = 4;
// Compared with the layout that m_scans itself reports, not with the number from GetCurrentLayout.
constexpr long kAnalysisLayoutOfContainer = 3002;

// Both bounds count as inside. A NaN fails the comparisons, so it is reported as out of range and
// does not reach the integer casts in UpdateDspEncoderInfo.
bool InRange(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

// With full true the controls are described again; otherwise only the two selections are refreshed
// from the document. The description has to come first, because it adds the list items among which
// UpdateInspectionDataControl selects.
void CVQDUTViewClass2::UpdateMenuScanSubMenu5(const bool& full) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    if (full) {
      SetDataCompressionControl(p[0]);
      SetInspectionDataControl(p[1]);
      for (int i = 2; i < kParams; ++i) SetEmptyParam(p[i]);
    }
    UpdateDataCompressionControl(p[0]);
    UpdateInspectionDataControl(p[1]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Locks list positions 1 to 3 when the scan axis runs on time and the index axis is off or on time
// too, which leaves position 0 open. AdjustDataCompression tests the same condition before it
// forces eDataCompressionTypeLast, so the two must be changed together.
void CVQDUTViewClass2::SetDataCompressionControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kStorageText), kStorageHelp);
  if (!IsPatchAxisInTime(0)) return;
  const EAxisPositioning index = GetInspectionFile()->GetPatchPointerValue()->GetAxisValue(1)->GetPositioningValue();
  if (index != eAxisPositioning_Off && index != eAxisPositioning_Time) return;
  // Nothing to compress on a line in time: only the last datum of a cell.
  for (unsigned char item : {1, 2, 3}) control->LockListItem(item, eReadOnlyReason_None);
}

// The number of the compression type serves as the list position, here and in
// OnDataCompressionSelectionChange, which passes the position back as the type.
void CVQDUTViewClass2::UpdateDataCompressionControl(CVQDControl* control) {
  IGroupUTPtr group = Group(GetCurrentGroupIndex());
  if (control && group) control->SetListSelection(static_cast<unsigned char>(group->GetDataCompressionTypeValue()));
}

void CVQDUTViewClass2::SetInspectionDataControl(CVQDControl* control) {
  if (!control) return;
  // The callback is created once and owned by the member, since the control is handed only its raw
  // pointer. Describing the control again reuses the same object.
  if (!m_inspectionDataSelection)
    m_inspectionDataSelection = std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(
        this, &CVQDUTViewClass2::OnInspectionDataSelectionChange);
  control->SetControl(GetString(kInspectionDataText), kInspectionDataHelp);
  const std::vector<unsigned char>& offered = GetDisplayedInspectionData();
  for (size_t i = 0; i < offered.size(); ++i) {
    const unsigned char value = offered[i];
    control->AddListItem(value < 3 ? GetString(kInspectionDataItems[value]) : CString());
    // The value travels as item data because position and value can differ: with 0 and 2 offered,
    // position 1 carries 2. Selecting and the accept callback both work with this data, not with
    // the position.
    control->SetListItemData(static_cast<unsigned char>(i), value);
  }
  control->SubscribeListSelectionAcceptEvent(m_inspectionDataSelection.get());
  // In analysis OnInspectionDataSelectionChange treats a selection as a fatal error, so the
  // control is closed beforehand. It is closed as well when there is nothing to choose from.
  if (offered.empty() || IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateInspectionDataControl(CVQDControl* control) {
  if (control)
    control->SelectListItemData(
        static_cast<unsigned long>(GetInspectionFile()->GetUTPackagePointerValue()->GetInspectionDataValue()));
}

void CVQDUTViewClass2::OnDataCompressionSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  // An unchanged type needs no test here, because ChangeDataCompression returns at once when the
  // group already has it.
  ChangeDataCompression(GetCurrentGroupIndex(), control->GetListSelection());
  UpdateParam(false);
}

void CVQDUTViewClass2::OnInspectionDataSelectionChange(CListSelectionEventArg event) {
  if (IsAnalysis()) return ShowFatalError(kSource, __LINE__, nullptr);
  if (event.m_kind != kEventAccept) return;
  const long value = static_cast<long>(event.m_data);
  // Accepting the value already in force must stop here: ChangeInspectionData is called with ask
  // true and would go on to clear the acquired data.
  if (value == GetInspectionFile()->GetUTPackagePointerValue()->GetInspectionDataValue()) return;
  ChangeInspectionData(value, true, true);
  UpdateParam(false);
}

// The pause is tied to the local object and so lasts until the method returns, on the failure path
// as well. The document is written first; the acquisition and the scans are then brought in line
// with it.
void CVQDUTViewClass2::ChangeDataCompression(const unsigned char& group, const long& type) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetDataCompressionTypeValue() == type) return;
  CAcquisitionPause pause(*this);
  if (FAILED(g->SetDataCompressionType(static_cast<eDataCompressionType>(type)))) return ShowFatalError(kSource, __LINE__, nullptr);
  if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition())) ultrasound->UpdateDataCompression();
  // Validation is switched off for eDataCompressionTypeLast and on for the other types. That
  // setting goes to the scans as a whole, while the B-scan definition is sent for the changed
  // group only.
  if (!sonoviews::SetScanCompressionValidation(m_scans, type != eDataCompressionTypeLast) ||
      !sonoviews::SendScanBScanDefinition(m_scans, group))
    ShowFatalError(kSource, __LINE__, nullptr);
}

// Puts another kind of stored data into force. With check the user is first asked about an
// indication table that would be lost, and a refusal leaves everything as it was. With ask the
// acquired data is cleared, after a question for the two kinds that keep more than the last scan;
// with ask false this method neither asks about erasing nor clears.
void CVQDUTViewClass2::ChangeInspectionData(const long& value, const bool& ask, const bool& check) {
  try {
    if (check && !AskBeforeLostIndicationTable()) return;
    CAcquisition::e_StoreMode mode = CAcquisition::eAScanAndCScan;
    bool warnings = true;
    // Only eUltrasoundInspectionData_All_C_Scan stores C-scans alone. The last-scan value keeps
    // the mode for A-scans and C-scans, but first reduces the patch to a single cell and
    // suppresses the later message about a changed patch. An unknown value leaves before anything
    // is paused.
    switch (value) {
      case eUltrasoundInspectionData_All_A_C_Scan: mode = CAcquisition::eAScanAndCScan; break;
      case eUltrasoundInspectionData_All_C_Scan: mode = CAcquisition::eCScanOnly; break;
      case eUltrasoundInspectionData_Last_A_C_Scan:
        AdjustPatchForNotPersistentData();
        warnings = false;
        break;
      default:
        return ShowFatalError(kSource, __LINE__, nullptr);
    }
    PauseAcquisition();
    if (ask) {
      // Declining has to resume the acquisition, because PauseAcquisition has already run. The
      // last-scan value goes straight to the clearing, its patch having been adjusted above.
      if (value != eUltrasoundInspectionData_Last_A_C_Scan && !AskYesNoText(GetString(kEraseQuestion))) {
        ResumeAcquisition();
        return;
      }
      AcqClear();
    }
    CAcquisition* acquisition = GetAcquisition();
    // AcqClear ends with a restart of its own, so the acquisition is stopped once more before its
    // storage is set up anew.
    const bool stopped = StopAcquisitionForChange();
    if (acquisition) {
      acquisition->SetStorageMode(mode);
      bool dataPartSizeChanged = false;
      void* driver = acquisition->GetDriver();
      // The application's driver handle takes precedence; the acquisition's own driver serves only
      // when the application object or its handle is absent.
      if (auto* app = dynamic_cast<CVQDAppClass*>(AfxGetApp()); app && app->GetAcquisitionDriverIOControlHandle())
        driver = app->GetAcquisitionDriverIOControlHandle();
      const CString folder = m_storageInformation ? m_storageInformation->GetStorageDevicePath(
                                                        static_cast<CStorageInformation::TStorageDevice>(5))
                                                  : CString(u"\\Temp");
      // InitACQMgr must run even when the message is suppressed, so it stands on the left of &&,
      // which would skip a call on its right when warnings is false.
      if (acquisition->InitACQMgr(driver, folder, &dataPartSizeChanged) && warnings)
        ShowOkMessage(GetString(kPatchChanged));
      if (dataPartSizeChanged) ValidNextAcquisitionSave();
    }
    UpdateGDIPatchInformationsFromHXTIFF();
    if (FAILED(GetInspectionFile()->GetUTPackagePointerValue()->SetInspectionData(
            static_cast<EUltrasoundInspectionData>(value))))
      ShowFatalError(kSource, __LINE__, nullptr);
    DspUtResetOverrun();
    RestartAcquisitionAfterChange(stopped);
    const unsigned char groups = GetGroupQty();
    // The check on groups matters because the last group is groups - 1: with 0 groups the cast
    // would turn -1 into 255.
    if (groups > 0) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 0x7F, 0, 0);
    UTPRFSpeedUpdateWithHXTIFF();
    ResumeAcquisition();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateMenuScanSubMenu4ForUserMenu() {
  // A negative slot has no shortcut to read, and the cast to unsigned long below would turn it
  // into a huge index.
  if (m_userMenuShortcutSlot < 0) return;
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  // Shortcut value 3 leaves p[2] available and value 4 leaves p[1]. Other values leave the submenu
  // as the framework has drawn it.
  switch (sonoviews::ReadUserMenuShortcut(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot))) {
    case 3: return SetUnAvailableForUserMenu(p[0], p[1], p[3], p[4], p[5], nullptr);
    case 4: return SetUnAvailableForUserMenu(p[0], p[2], p[3], p[4], p[5], nullptr);
    default: return;
  }
}

// ---- Live and analysis ------------------------------------------------------------------------

// True when the setup's layout changed.
bool CVQDUTViewClass2::ChangeLayout(const long& layout) {
  // The strip chart's state has to be read before the layout changes: the cursor links are reset
  // only if the chart was on before and is off afterwards.
  const bool stripChart = sonoviews::IsScanStripChartOn(m_scans);
  if (!m_layoutManager.SetCurrentLayout(static_cast<int>(layout), false)) return false;
  UpdateFromLayoutChange();
  if (stripChart && !sonoviews::IsScanStripChartOn(m_scans)) ResetStripChartCursorLinks();
  return true;
}

// Rebuilds the scan views for the current layout and returns whether the graphics applied it,
// which is false as long as they have not been created. Reading of the C-scan processor's sequence
// is started or stopped whatever that result is.
bool CVQDUTViewClass2::UpdateFromLayoutChange() {
  // On a time axis the scans are fed while they are rebuilt: the acquisition waits meanwhile.
  const bool timeAxis = IsPatchAxisInTime(0);
  bool changed = false;
  {
    // The optional holds a pause only on a time axis, and the enclosing block ends it before the
    // probe axis limits below are updated.
    std::optional<CAcquisitionPause> pause;
    if (timeAxis) pause.emplace(*this);
    std::string failure;
    changed = m_scanGraphics.IsCreated() && m_scanGraphics.ApplyLayout(&failure);
    if (changed) UpdateMembersFromLayoutChange();
    // Only the strip chart draws from the C-scan processor's sequence.
    if (CDataSequence* sequence = m_cscans ? m_cscans->GetDataSequenceObject() : nullptr) {
      if (sonoviews::IsScanStripChartOn(m_scans)) {
        sequence->StartRead();
      } else {
        sequence->StopRead();
      }
    }
  }
  if (timeAxis) {
    for (unsigned char group = 0; group < GetGroupQty(); ++group) UpdateProbeAxisLimitsAndSScanCursor(group);
  }
  return changed;
}

long CVQDUTViewClass2::GetCurrentLayout() { return m_layoutManager.GetCurrentLayout(); }

// Sets a group's A-scan source on the screen and, with write, in the document. With write false
// the call goes through even for an unchanged source, so the views can be set without storing the
// source. The pause argument lets a caller that already controls the acquisition, such as
// ChangeAcquisitionMode, keep this method from pausing and resuming it.
void CVQDUTViewClass2::SetAScanSource(const unsigned char& group, const long& source, const bool& pause,
                                      const bool& write) {
  try {
    const IHXTIFF50Ptr file = GetInspectionFile();
    IAScanViewPtr ascan = file ? file->GetAScanViewPointerValue(group) : nullptr;
    if (!ascan) return;
    if (source == ascan->GetSourceValue() && write) return;
    // Sampled before the source changes. The end of the method compares it with the new state, so
    // that LeaveSmartAll runs only when this call has ended smart-all.
    const bool smartAllBefore = IsSmartAllActivated(group);
    // One group at a time shows all its laws.
    int other = -1;
    if (source == E_UT_ASCAN_SOURCE_ALL_LAWS) {
      // If group 2 shows all laws and group 0 is now asked to, other becomes 2 and group 2 is put
      // back to the normal source. The value -1 stands for no such group, which is why other is an
      // int and is cast where it is used.
      for (unsigned char g = 0; g < GetGroupQty(); ++g) {
        IAScanViewPtr view = g == group ? nullptr : file->GetAScanViewPointerValue(g);
        if (view && view->GetSourceValue() == E_UT_ASCAN_SOURCE_ALL_LAWS) other = g;
      }
    }
    using Look = sonoviews::CScanGraphics::AScanLook;
    const bool component = m_scanGraphics.HasAScanComponent();
    if (component && !m_scanGraphics.SetAScanLook(Look::Source, group, static_cast<int32_t>(source)))
      ShowFatalError(kSource, __LINE__, nullptr);
    if (component && other >= 0 &&
        !m_scanGraphics.SetAScanLook(Look::Source, static_cast<uint8_t>(other), E_UT_ASCAN_SOURCE_NORMAL))
      ShowFatalError(kSource, __LINE__, nullptr);
    if (write) {
      if (FAILED(ascan->SetSource(static_cast<E_UT_ASCAN_SOURCE>(source)))) ShowFatalError(kSource, __LINE__, nullptr);
      if (other >= 0 && FAILED(file->GetAScanViewPointerValue(static_cast<ULONG>(other))->SetSource(E_UT_ASCAN_SOURCE_NORMAL)))
        ShowFatalError(kSource, __LINE__, nullptr);
    }
    KeepSmartAllLaw(group, source);
    if (other >= 0) KeepSmartAllLaw(static_cast<unsigned char>(other), E_UT_ASCAN_SOURCE_NORMAL);
    if (pause) PauseAcquisition();
    if (source == E_UT_ASCAN_SOURCE_OVERALL_HIGHEST || source == E_UT_ASCAN_SOURCE_OVERALL_THINNEST) {
      // The gathered A-scan has no envelope of its own.
      if (component) m_scanGraphics.SetAScanLook(Look::Envelope, group, E_ASCAN_ENVELOPE_NONE);
      if (FAILED(ascan->SetEnvelope(E_ASCAN_ENVELOPE_NONE))) ShowFatalError(kSource, __LINE__, nullptr);
    }
    // The definitions are sent only after source and envelope are both set, so that one sending
    // carries both.
    if (component) {
      sonoviews::SendScanAScanDefinition(m_scans, group);
      if (other >= 0) sonoviews::SendScanAScanDefinition(m_scans, static_cast<uint8_t>(other));
    }
    if (pause) ResumeAcquisition();
    UpdateAScanIndicator();
    uint8_t updated = group;
    CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr;
    bool visible = false;
    // The layout is refreshed only if the projection state was updated and the group is on screen.
    // A negative result of IsGroupVisible counts as not visible.
    if (updates && updates->UpdateGDIProjectionStateFromHXTIFF(updated) && m_scans &&
        m_scans->IsGroupVisible(group, visible) >= 0 && visible &&
        sonoviews::UpdateScanLayoutWithoutValidating(m_scans) < 0)
      ShowFatalError(kSource, __LINE__, nullptr);
    if (source == E_UT_ASCAN_SOURCE_ALL_LAWS) SetAllLawsRulerLimits(group);
    if (smartAllBefore && !IsSmartAllActivated(group)) LeaveSmartAll(group);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SetAnalysisLed(const bool& on) {
  auto* app = dynamic_cast<CVQDAppClass*>(AfxGetApp());
  stLED led{0, kAnalysisLed, on ? 1u : 0u};
  if (app) app->FrontalKeyboard()->SetLED(&led);
}

// The layout the analysis of all C-scans shows in place of a live one.
static long AnalysisLayoutOf(long live) {
  // Layouts with A-scans map to their counterpart without them, and both strip chart layouts lead
  // to the plain strip chart. A live layout not named here falls back to the single C-scan.
  switch (live) {
    case eLayoutID_A_C_C_Scan: return eLayoutID_C_C_Scan;
    case eLayoutID_Multiple_A_C_Scan: return eLayoutID_Multiple_C_Scan;
    case eLayoutID_Multiple_A_C_C_Scan: return eLayoutID_Multiple_C_C_Scan;
    case eLayoutID_Strip_Chart_A:
    case eLayoutID_Strip_Chart: return eLayoutID_Strip_Chart;
    default: return eLayoutID_C_Scan;
  }
}

// The sources that analysis replaces by the normal one. ChangeAcquisitionMode applies this test on
// the way in and on the way back, so a source added here is saved, replaced and restored together.
static bool IsOverallSource(long source) {
  return source == E_UT_ASCAN_SOURCE_OVERALL_HIGHEST || source == E_UT_ASCAN_SOURCE_OVERALL_THINNEST ||
         source == E_UT_ASCAN_SOURCE_ALL_LAWS;
}

// Toggles between live acquisition and analysis; the direction comes from the acquisition's own
// mode. The scans are hidden while sources, contexts and layout change, and are shown again once
// the mode is settled.
void CVQDUTViewClass2::ChangeAcquisitionMode() {
  CAcquisition* acquisition = GetAcquisition();
  if (!acquisition) return;
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    const long data = file->GetUTPackagePointerValue()->GetInspectionDataValue();
    // Bounded by kMaxGroups because the group number indexes per-group arrays such as
    // m_analysisSource and m_liveContext.
    const unsigned char groups = std::min<unsigned char>(GetGroupQty(), kMaxGroups);
    {
      // Parameter updates are held back until this block closes; UpdateParam(true) at the end then
      // describes the controls in the final mode.
      CParamUpdateSuspension params(*this);
      if (m_scans && m_scans->ShowGDI(false) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      if (!acquisition->IsInAnalysisMode()) {
        acquisition->SetAnalysisMode(true);
        SuspendProbeDetection(true);
        UpdateMenuItemLockedState();
        DspUtStartPlayback(acquisition->GetDriver());
        if (m_scans) m_scans->SetUpdateState(static_cast<ePlotcore_Update_State>(1));
        m_enteredAnalysis = true;
        ArmCScanChangeConfirmation();
        // Data of this kind is stored without A-scans, so a layout without them is shown. Both
        // layout numbers are remembered for the way back.
        if (data == eUltrasoundInspectionData_All_C_Scan) {
          m_layoutBeforeAnalysis = GetCurrentLayout();
          m_analysisLayout = AnalysisLayoutOf(m_layoutBeforeAnalysis);
          ChangeLayout(m_analysisLayout);
        }
        if (m_layoutChange) UpdateFromLayoutChange();
        for (unsigned char g = 0; g < groups; ++g) {
          IAScanViewPtr ascan = file->GetAScanViewPointerValue(g);
          // Recorded for groups with a normal source too, since the way back reads this array to
          // decide which groups need restoring.
          m_analysisSource[g] = ascan ? ascan->GetSourceValue() : E_UT_ASCAN_SOURCE_NORMAL;
          if (!IsOverallSource(m_analysisSource[g])) continue;
          m_liveContext[g] = GetCurrentContextIndex(g, false);
          // The normal source is written to the document as well, so until the return to live only
          // m_analysisSource still knows the real one.
          SetAScanSource(g, E_UT_ASCAN_SOURCE_NORMAL, false, true);
          ChangeCurrentContext(g, m_analysisContext[g]);
        }
        UpdateStripChartReadingsValue();
      } else {
        DspUtResetOverrun();
        bool restored = false;
        // Contexts are put back while the acquisition is still in analysis mode; the sources
        // follow only after SetAnalysisMode(false).
        for (unsigned char g = 0; g < groups; ++g) {
          if (!IsOverallSource(m_analysisSource[g])) continue;
          ChangeCurrentContext(g, m_liveContext[g]);
          restored = true;
        }
        // When a replaced source is about to return while a B-scan is on display, the layout first
        // falls back to the single A-scan.
        if (restored && (sonoviews::IsScanBScanOn(m_scans, 0) || sonoviews::IsScanBScanOn(m_scans, 1)))
          ChangeLayout(eLayoutID_A_Scan);
        acquisition->SetAnalysisMode(false);
        if (m_scans) m_scans->SetUpdateState(static_cast<ePlotcore_Update_State>(0));
        for (unsigned char g = 0; g < groups; ++g)
          if (IsOverallSource(m_analysisSource[g])) SetAScanSource(g, m_analysisSource[g], false, true);
        // The former layout returns only if the analysis layout is still up: entered from
        // eLayoutID_A_C_C_Scan, analysis shows eLayoutID_C_C_Scan, and if that is still current
        // the first one comes back. A layout picked during analysis is kept, unless the container
        // reports kAnalysisLayoutOfContainer.
        if (data == eUltrasoundInspectionData_All_C_Scan) {
          if (GetCurrentLayout() == m_analysisLayout && m_layoutBeforeAnalysis >= 0)
            ChangeLayout(m_layoutBeforeAnalysis);
          else if (m_scans && m_scans->GetLayout() == kAnalysisLayoutOfContainer)
            ChangeLayout(eLayoutID_A_C_Scan);
        }
        UpdateMenuItemLockedState();
        SuspendProbeDetection(false);
      }
    }
    const bool analysis = acquisition->IsInAnalysisMode();
    SetAnalysisLed(analysis);
    if (groups > 0) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 0x7F, 0, 0);
    RefreshFocus();
    if (m_scans && m_scans->ShowGDI(true) < 0) ShowFatalError(kSource, __LINE__, nullptr);
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Clears the storage, the alarms and the scans between a stop and a restart of the acquisition.
// The wait dialog is closed before the restart, and the strip chart is emptied after it.
void CVQDUTViewClass2::AcqClear() {
  CAcquisition* acquisition = GetAcquisition();
  const bool stopped = StopAcquisitionForChange();
  Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWaitType(1), 0);
  if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(acquisition)) ultrasound->CleanStorage();
  // In analysis mode the DSP's scans are left alone, while CleanStorage above runs in both modes.
  if (acquisition && !acquisition->IsInAnalysisMode()) DspUTClearAllScans();
  ResetAlarms();
  ResetScans();
  DspUtResetOverrun();
  Wrapper()->WaitDone();
  RestartAcquisitionAfterChange(stopped);
  if (!sonoviews::ClearScanStripChart(m_scans)) ShowFatalError(kSource, __LINE__, nullptr);
  const unsigned char groups = GetGroupQty();
  if (groups > 0) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 0x7F, 0, 0);
}

// ---- The encoders' information of the DSP -----------------------------------------------------

LONG CVQDUTViewClass2::GetEncoderPosition(const unsigned char& encoder) {
  // The leading :: picks the global function; without it the method would call itself without end.
  return static_cast<LONG>(::GetEncoderPosition(encoder));
}

// The call takes resolution, increment and sign of the first encoder, then those of the second,
// then the patch limits. The order must be kept with care, since integers convert silently and a
// swap would still compile.
void CVQDUTViewClass2::SendDspEncoderInfo(const SDspEncoderInfo& i) {
  DspEncoderInfo(i.flag1, i.flag2, i.scanPositioning, i.position1, i.position2, i.resolution1, i.scanIncrement, i.sign1,
                 i.resolution2, i.indexIncrement, i.sign2, i.scanStart, i.scanEnd, i.indexStart, i.indexEnd);
}

void CVQDUTViewClass2::UpdateDspEncoderInfo() {
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    if (!file) return;
    IPatchPtr patch = file->GetPatchPointerValue();
    const long p0 = patch->GetAxisValue(0)->GetPositioningValue();
    const long p1 = patch->GetAxisValue(1)->GetPositioningValue();
    SDspEncoderInfo info;
    // The encoder in first is paired with the scan increment and the one in second with the index
    // increment, counted from 0. With time on the scan axis and eAxisPositioning_Encoder1 on the
    // index axis, first becomes 1 and second 0, so the encoder in use lands on the index side.
    // Without an encoder on either axis the order stays 0, 1 and the flags keep their defaults.
    unsigned char first = 0, second = 1;
    if (p0 == eAxisPositioning_Encoder1) {
      info.flag1 = 0, info.flag2 = 1, first = 0, second = 1;
    } else if (p0 == eAxisPositioning_Encoder2) {
      info.flag1 = 1, info.flag2 = 0, first = 1, second = 0;
    } else if (p1 == eAxisPositioning_Encoder1) {
      info.flag1 = 1, info.flag2 = 0, first = 1, second = 0;
    } else if (p1 == eAxisPositioning_Encoder2) {
      info.flag1 = 0, info.flag2 = 1, first = 0, second = 1;
    }
    IMechanicalPtr mechanical = file->GetSetupGroupValue()->GetMechanicalGroupValue();
    // An encoder number beyond the setup's quantity gets resolution 0 instead of being looked up.
    auto resolution = [&](unsigned char e) {
      return e < mechanical->GetEncoderQtyValue() ? mechanical->GetEncoderValue(e)->GetResolutionValue() : 0.0;
    };
    const double resolutions[2] = {resolution(first) / 1000, resolution(second) / 1000};
    // Patch values are scaled by a million before they become integers: an increment of 0.001 is
    // sent as 1000.
    const double micrometres[6] = {patch->GetScanIncrementValue() * 1e6, patch->GetIndexIncrementValue() * 1e6,
                                   patch->GetScanStartValue() * 1e6,     patch->GetScanEndValue() * 1e6,
                                   patch->GetIndexStartValue() * 1e6,    patch->GetIndexEndValue() * 1e6};
    constexpr double kU32 = 4294967295.0, kI32Low = -2147483648.0, kI32High = 2147483647.0;
    // Casting a double that lies outside the integer type is undefined in C++, so nothing is cast
    // until the values have passed. Resolutions and increments are sent unsigned; starts and ends
    // may be negative and are held to the signed range.
    bool inRange = InRange(resolutions[0], 0, kU32) && InRange(resolutions[1], 0, kU32) &&
                   InRange(micrometres[0], 0, kU32) && InRange(micrometres[1], 0, kU32);
    for (int i = 2; i < 6; ++i) inRange = inRange && InRange(micrometres[i], kI32Low, kI32High);
    if (!inRange) return ShowFatalError(kSource, __LINE__, nullptr);
    info.scanPositioning = static_cast<DWORD>(p0);
    info.position1 = GetEncoderPosition(first);
    info.position2 = GetEncoderPosition(second);
    info.resolution1 = static_cast<DWORD>(resolutions[0]);
    info.scanIncrement = static_cast<DWORD>(micrometres[0]);
    // Polarity 1 is sent as sign -1, other polarities as 1.
    info.sign1 = GetEncoderPolarity(first) == 1 ? -1 : 1;
    info.resolution2 = static_cast<DWORD>(resolutions[1]);
    info.indexIncrement = static_cast<DWORD>(micrometres[1]);
    info.sign2 = GetEncoderPolarity(second) == 1 ? -1 : 1;
    info.scanStart = static_cast<LONG>(micrometres[2]);
    info.scanEnd = static_cast<LONG>(micrometres[3]);
    info.indexStart = static_cast<LONG>(micrometres[4]);
    info.indexEnd = static_cast<LONG>(micrometres[5]);
    SendDspEncoderInfo(info);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- Speed ------------------------------------------------------------------------------------

void CVQDUTViewClass2::OnScanSpeedTextChange(const unsigned char& kind, CVQDControl* control) {
  // The zero test guards the division that turns the displayed speed into the document's unit.
  if (kind != kEventAccept || !control || GetDistanceFactor() == 0) return;
  ChangeScanSpeed(control->GetDoubleValue() / GetDistanceFactor());
  UpdateParam(false);
}

void CVQDUTViewClass2::OnRpmScanSpeedTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || GetInspectionType() != eInspectionType_HelicoidalScan) return;
  AdjustScanSpeedForRpm(control->GetDoubleValue());
  UpdateParam(false);
}

// Turns a speed into a user acquisition rate by dividing it by the scan increment and rounding up:
// 0.0505 at an increment of 0.001 gives 50.5 and so a rate of 51.
void CVQDUTViewClass2::ChangeScanSpeed(double speed) {
  const double resolution = GetInspectionFile()->GetPatchPointerValue()->GetScanIncrementValue();
  // Written as !(speed >= 0) so that a NaN is turned away together with negative speeds. The test
  // on the increment keeps the division below from a zero or negative divisor.
  if (resolution <= 0 || !(speed >= 0)) return;
  const double rate = std::ceil(speed / resolution);
  // The cap keeps the cast within 32 bits, which a very small increment could otherwise exceed.
  UTPRFSpeedUpdate(static_cast<unsigned long>(std::min(rate, 4294967295.0)), VqdUT_ACQ_RATE_MODE_USER);
}
