#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

#include <algorithm>
#include <exception>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CProbeDetection.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Application/MainApp/View/Menuframe/MenuframeResources.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"
#include "Application/MainApp/View/Sonoviews/SonoviewsResources.h"
#include "Application/Plotcore/GViewScans.h"

CVQDUTViewClass::CVQDUTViewClass() {
  for (unsigned char g = 0; g < kMaxGroups; ++g) {
    m_soundPathFactor[g] = 1000.0;
    m_usoundAxisFactor[g] = 1e6;
    m_usoundAxisUnit[g] = u"us";
  }
  InitViewIndicator(m_sizingCurveIndicator, menuframe::kSizingCurveIcons, kSizingCurveIndicatorPosition);
}

CVQDUTViewClass::~CVQDUTViewClass() {
  DestroyIndicationTableWindow();
  ForgetDigitalInputFunctions();
}

void CVQDUTViewClass::SetDataProcessors(CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans) {
  m_ascans = ascans;
  m_cscans = cscans;
}

void CVQDUTViewClass::Init() {
  m_ownScans = sonoviews::MakeUltrasoundScans(m_ascans, m_cscans);
  m_scans = m_ownScans.get();
  m_layoutManager.SetHXTIFF(GetInspectionFile());
  m_layoutManager.SetApplicationMode(m_applicationMode == 1 ? 1 : 0);
  SetMaximumGroupQty();
  // The view names its files through the storage locations of the application's system root
  // unless it was given others.
  if (!m_storageInformation) {
    const auto* app = dynamic_cast<const CVQDAppClass*>(AfxGetApp());
    m_ownStorage = std::make_unique<CStorageInformationUltrasound>(app ? app->GetSystemRoot()
                                                                       : CString(u"\\Storage Card"));
    m_ownStorage->SetApplicationMode(m_applicationMode == 1 ? eUltrasoundApplicationMode_PA
                                                            : eUltrasoundApplicationMode_UT);
    m_storageInformation = m_ownStorage.get();
  }
  CVQDViewClass::Init();
  ChangeUltrasoundConverter();
  StartLiveDisplay();
  // The first screen shows the first menu of the bar opened.
  if (!m_menuList.empty() && GetMenuControl()) {
    GetMenuControl()->SetListSelection(0);
    SelectionEvent(eFromMenu, kEventAccept);
  }
  m_timerDisplay = SetTimer(kTimerDisplay, kDisplayPeriod, nullptr);
  SetTimer(kTimer300, 300, nullptr);
  SetTimer(kTimer250, 250, nullptr);
}

void CVQDUTViewClass::Uninit() {
  // The detection posts to this window: it stops before the window goes.
  if (IsProbeDetectionRunning()) EnableProbeDetection(false);
  // The acquisition stops before the scans it feeds go.
  if (CAcquisition* acquisition = GetAcquisition(); acquisition && acquisition->IsRunning()) acquisition->Stop();
  KillTimer(kTimerDisplay);
  KillTimer(kTimer300);
  KillTimer(kTimer250);
  m_timerDisplay = 0;
  CVQDViewClass::Uninit();
  m_layoutManager.SetHXTIFF(nullptr);
  m_scans = nullptr;
  m_ownScans.reset();
  if (m_ownStorage && m_storageInformation == m_ownStorage.get()) m_storageInformation = nullptr;
  m_ownStorage.reset();
}

void CVQDUTViewClass::InitializeGUI() {
  CVQDViewClass::InitializeGUI();
  // The A-scan's envelope kinds: none, 500 ms, 1000 ms, 2000 ms, endless.
  m_offeredEnvelopes = {0, 1, 2, 3, 4};
  // All A & C scans, all C scans.
  m_offeredInspectionData = {0, 1};
  InitDisplayedCalibrationType();
  using Callback = TCallbackFunction1P<CListSelectionEventArg>;
  m_gateSynchroCallback = std::make_unique<Callback>(this, &CVQDUTViewClass::OnGateSynchroSelectionChange);
  m_gateMeasurementModeCallback =
      std::make_unique<Callback>(this, &CVQDUTViewClass::OnGateMeasurementModeSelectionChange);
  m_gateRFModeCallback = std::make_unique<Callback>(this, &CVQDUTViewClass::OnGateRFModeSelectionChange);
}

void CVQDUTViewClass::InitDisplayedCalibrationType() {
  m_offeredCalibrationTypes = {0, 1, 2};
  // A type no longer offered becomes the first one that is.
  if (std::find(m_offeredCalibrationTypes.begin(), m_offeredCalibrationTypes.end(), m_calibrationType) ==
      m_offeredCalibrationTypes.end())
    m_calibrationType = m_offeredCalibrationTypes.front();
}

void CVQDUTViewClass::OnGateSynchroSelectionChange(CListSelectionEventArg) { ReportNotBuilt(u"The gate page"); }
void CVQDUTViewClass::OnGateMeasurementModeSelectionChange(CListSelectionEventArg) {
  ReportNotBuilt(u"The gate page");
}
void CVQDUTViewClass::OnGateRFModeSelectionChange(CListSelectionEventArg) { ReportNotBuilt(u"The gate page"); }

bool CVQDUTViewClass::AskYesNo(UINT textId) {
  const CString text = sonoviews::LoadSonoviewsString(textId);
  if (text.IsEmpty()) return CVQDViewClass::AskYesNo(textId);
  if (IsRemoteControlOn()) return false;
  CMessagesWrapper wrapper(this);
  return wrapper.Dialogkit(text, eMT_YES_NO) == 0;
}

CString CVQDUTViewClass::GetString(const unsigned int& id) {
  CString text = sonoviews::LoadSonoviewsString(id);
  return text.IsEmpty() ? CVQDViewClass::GetString(id) : text;
}

// The readings ask for their group many times a refresh: the setup group is found once, and asked
// what the document's own look-up asks it (the count, then the group).
IGroupUTPtr CVQDUTViewClass::Group(unsigned long group) {
  auto lookUp = [&]() -> IGroupUTPtr {
    const IHXTIFF50Ptr& file = GetInspectionFile();
    if (!file) return nullptr;
    try {
      ISetupPtr setup = file->GetSetupGroupValue();
      if (!setup) return nullptr;
      if (group >= std::min<unsigned long>(setup->GetGroupUTQtyValue(), m_maxGroupQty)) return nullptr;
      ULONG groups = 0;
      if (FAILED(setup->GetGroupQty(&groups))) return nullptr;
      return setup->GetGroupUTValue(group);
    } catch (const _com_error&) {
      return nullptr;
    }
  };
  if (!m_readingPass || group != m_readingPass->m_group) return lookUp();
  if (!m_readingPass->m_groupKnown) {
    m_readingPass->m_setupGroup = lookUp();
    m_readingPass->m_groupKnown = true;
  }
  return m_readingPass->m_setupGroup;
}

bool CVQDUTViewClass::IsAnalysis() {
  CAcquisition* acquisition = GetAcquisition();
  return acquisition && acquisition->IsInAnalysisMode();
}

unsigned char CVQDUTViewClass::GetGroupQty() {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return 0;
  try {
    const unsigned long quantity = file->GetSetupGroupValue()->GetGroupUTQtyValue();
    // Nothing indexes past the instrument's groups, whatever a file holds.
    return static_cast<unsigned char>(std::min<unsigned long>(quantity, m_maxGroupQty));
  } catch (const _com_error&) {
    return 0;
  }
}

bool CVQDUTViewClass::IsGroupQuantitySupported(IHXTIFF50* file) {
  if (!file) return false;
  try {
    return IHXTIFF50Ptr(file)->GetSetupGroupValue()->GetGroupUTQtyValue() <= kMaxGroups;
  } catch (const _com_error&) {
    return false;
  }
}

void CVQDUTViewClass::SetMaximumGroupQty() { m_maxGroupQty = kMaxGroups; }

unsigned char CVQDUTViewClass::GetCurrentGroupIndex() {
  if (m_readingPass) return m_readingPass->m_group;
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return 0;
  try {
    ISetupPtr setup = file->GetSetupGroupValue();
    const unsigned char current = setup->GetCurrentGroupValue();
    unsigned long quantity = 0;
    try {
      quantity = std::min<unsigned long>(setup->GetGroupUTQtyValue(), m_maxGroupQty);
    } catch (const _com_error&) {
      quantity = 0;
    }
    return current < quantity ? current : 0;
  } catch (const _com_error&) {
    return 0;
  }
}

bool CVQDUTViewClass::IsGroupTOFD(const unsigned long& group) {
  IGroupUTPtr g = Group(group);
  try {
    return g && g->GetProbeModeValue() == VqdUTReceiver_MODE_TOFD;
  } catch (const _com_error&) {
    return false;
  }
}

bool CVQDUTViewClass::IsCurrentGroupTOFD() { return IsGroupTOFD(GetCurrentGroupIndex()); }

bool CVQDUTViewClass::IsAPhasedArrayGroup(const unsigned long& group) {
  IGroupUTPtr g = Group(group);
  try {
    return g && g->GetGroupModeValue() == eGroupMode_PhasedArray;
  } catch (const _com_error&) {
    return false;
  }
}

bool CVQDUTViewClass::IsAConventionalUltrasoundGroup(const unsigned long& group) {
  IGroupUTPtr g = Group(group);
  try {
    return g && g->GetGroupModeValue() == eGroupMode_ConventionalUltrasound;
  } catch (const _com_error&) {
    return false;
  }
}

bool CVQDUTViewClass::IsSmartAllActivated(const unsigned long& group) const {
  return group < kMaxGroups && m_smartAll[group];
}

uint16_t CVQDUTViewClass::GetCurrentContextIndex(const unsigned long& group, const bool& smartAll) {
  if (smartAll && IsSmartAllActivated(group)) return m_smartAllContext[group];
  IGroupUTPtr g = Group(group);
  try {
    return g ? g->GetCurrentContextValue() : 0;
  } catch (const _com_error&) {
    return 0;
  }
}

bool CVQDUTViewClass::ChangeCurrentContext(const unsigned long& group, const uint16_t& context) {
  IGroupUTPtr g = Group(group);
  try {
    if (!g || context >= g->GetContextQtyValue() || g->GetCurrentContextValue() == context) return false;
    if (FAILED(g->SetCurrentContext(context))) return false;
    // The scans follow the current group's law: its data cursors, converters and A-scan (a law
    // they do not hold yet waits for the group's next push). In true depth the axis takes the
    // new law's cosine; the gates are the new law's.
    uint16_t shown = 0;
    if (group == GetCurrentGroupIndex() && m_scanGraphics.IsCreated() && m_scans &&
        !PlotcoreFailed(m_scans->GetContextQty(static_cast<uint8_t>(group), shown)) && context < shown) {
      m_scanGraphics.SetGroupConverters(static_cast<uint8_t>(group), GetUSoundAxisFactor(group),
                                        static_cast<int32_t>(g->GetSoundPathValue()),
                                        g->GetContextValue(context)->GetBeamGroupValue()->GetRefractedAngleValue());
      if (CDataDisplayUpdates* updates = m_scanGraphics.Updates()) updates->UpdateFromContextChange();
      UpdateGDIGateFromHXTIFF(static_cast<unsigned char>(group));
    }
    // Another beam angle, another leg through the part.
    UpdateSkipIndicator();
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

double CVQDUTViewClass::GetBeamAndWedgeDelay(const unsigned long& group, const unsigned long& context) {
  IGroupUTPtr g = Group(group);
  try {
    if (!g || context >= g->GetContextQtyValue()) return 0;
    return g->GetWedgeDelayValue() + g->GetContextValue(context)->GetBeamGroupValue()->GetDelayInWedgeValue();
  } catch (const _com_error&) {
    return 0;
  }
}

ICalculatorPtr CVQDUTViewClass::GetCalculatorPointer(IHXTIFF50* root, const unsigned long& group) {
  try {
    if (!root || group >= std::min<unsigned long>(IHXTIFF50Ptr(root)->GetSetupGroupValue()->GetGroupUTQtyValue(), kMaxGroups))
      return nullptr;
    return IHXTIFF50Ptr(root)->GetGroupUTPointerValue(group)->GetCalculatorGroupValue();
  } catch (const _com_error&) {
    return nullptr;
  }
}

bool CVQDUTViewClass::GetMaxElementsQuantities(IHXTIFF50* root, const unsigned long& group, unsigned long* aperture,
                                               unsigned long* highestElement) {
  try {
    if (!root || !aperture || !highestElement ||
        group >= std::min<unsigned long>(IHXTIFF50Ptr(root)->GetSetupGroupValue()->GetGroupUTQtyValue(), kMaxGroups))
      return false;
    IGroupUTPtr g = IHXTIFF50Ptr(root)->GetGroupUTPointerValue(group);
    // The element limits of both probes: the smaller one holds.
    LONG elements = 0x7FFFFFFF;
    for (unsigned long p = 0; p < std::min<unsigned long>(g->GetProbeQtyValue(), 2); ++p)
      elements = std::min(elements, g->GetProbeValue(p)->GetElementQtyValue());
    if (elements <= 0 || elements == 0x7FFFFFFF) return false;
    *aperture = std::min<unsigned long>(static_cast<unsigned long>(elements), 255);
    *highestElement = static_cast<unsigned long>(elements) - 1;
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

uint32_t CVQDUTViewClass::ConvertGuiGateToGate(int32_t gate) {
  switch (gate) {
    case eGuiGate_A: return eGate_A;
    case eGuiGate_B: return eGate_B;
    case eGuiGate_I: return eGate_I;
    default: return kNoGate;
  }
}

unsigned long CVQDUTViewClass::GetHXTIFFAxisQty(unsigned char) { return kAxisQty; }

void CVQDUTViewClass::GetAllGDIAxisID(std::vector<uint32_t>& ids) {
  ids.clear();
  for (uint32_t type = 0; type < kAxisQty; ++type) ids.push_back(kFirstGDIAxisId + type);
}

uint32_t CVQDUTViewClass::HXTIFFAxisTypeToGDIAxisID(int32_t axisType) {
  return axisType >= 0 && static_cast<unsigned long>(axisType) < kAxisQty ? kFirstGDIAxisId + axisType : 0;
}

int32_t CVQDUTViewClass::GDIAxisIDToHXTIFFAxisType(uint32_t axisId) {
  return axisId >= kFirstGDIAxisId && axisId < kFirstGDIAxisId + kAxisQty ? static_cast<int32_t>(axisId - kFirstGDIAxisId)
                                                                         : E_UTAXIS_TYPE_INVALID;
}

void CVQDUTViewClass::ResumeUpdateSizingCurve() {
  if (m_sizingCurveSuspend <= 0) return;
  // The resume that ends the suspension redraws what was held back.
  if (--m_sizingCurveSuspend == 0) {
    ++m_sizingCurveRedraws;
    UpdateSizingCurve();
  }
}

CString CVQDUTViewClass::ValidateReadingValue(int state, const CString&) {
  if (state == 1) return u"ND";
  if (state == 2) return u"NS";
  return kNoReadingText;
}

long CVQDUTViewClass::ReadAndApplyProbeID(const unsigned char& connector, const unsigned long& group) {
  return m_probeIdentity.ReadAndApply(connector, Group(group), IsAnalysis());
}

void CVQDUTViewClass::OnProbeDisconnected() { m_probeIdentity.OnDisconnected(); }

long CVQDUTViewClass::OnProbeConnected() {
  bool applied = false;
  long status = eProbeIDRead;
  for (unsigned char g = 0; g < GetGroupQty() && status == eProbeIDRead; ++g) {
    if (!IsAPhasedArrayGroup(g)) continue;
    status = ReadAndApplyProbeID(0, g);
    applied = true;
  }
  // A setup without an array group takes nothing, but the view still knows the probe.
  if (!applied) status = m_probeIdentity.ReadAndApply(0, nullptr, IsAnalysis());
  m_lastProbeIDStatus = status;
  return status;
}

void CVQDUTViewClass::SuspendProbeDetection(bool suspend) {
  if (suspend == m_probeDetectionSuspended) return;
  m_probeDetectionSuspended = suspend;
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CProbeDetection* detection = instrument ? instrument->GetProbeDetection() : nullptr;
  if (!detection) return;
  if (suspend)
    detection->Suspend();
  else
    detection->Resume();
}

bool CVQDUTViewClass::IsProbeDetectionAvailable() {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  return instrument && instrument->GetProbeDetection();
}

bool CVQDUTViewClass::IsProbeDetectionRunning() {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  return instrument && instrument->GetProbeDetection() && instrument->GetProbeDetection()->IsEnable();
}

bool CVQDUTViewClass::EnableProbeDetection(bool enable) {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CProbeDetection* detection = instrument ? instrument->GetProbeDetection() : nullptr;
  if (!detection) return false;
  if (!enable) {
    if (detection->IsEnable()) detection->Disable();
    m_probeIdentity.OnDisconnected();
    return true;
  }
  if (detection->IsEnable()) return true;
  try {
    detection->Enable(kProbeConnectedMessage, kProbeDisconnectedMessage, m_probeDetectionSuspended);
  } catch (const _com_error&) {
    return false;
  }
  return detection->IsEnable();
}

LRESULT CVQDUTViewClass::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbeConnectedMessage) return OnProbeConnected();
  if (message == kProbeDisconnectedMessage) {
    OnProbeDisconnected();
    return 0;
  }
  if (message == kGateMoveFinishMessage) {
    GateMoveFinish(static_cast<unsigned int>(wParam), static_cast<long>(lParam));
    return 0;
  }
  return CVQDViewClass::WindowProc(message, wParam, lParam);
}

void CVQDUTViewClass::ChangeUltrasoundConverter() {
  const double distance = GetDistanceFactor();
  m_scanDistanceFactor = distance;
  m_layoutManager.SetDistanceConverterFactorMeterToDisplayUnit(distance);
  m_layoutManager.SetImperial(IsInchDisplay());
  for (unsigned char g = 0; g < kMaxGroups; ++g) {
    m_soundPathFactor[g] = distance;
    IGroupUTPtr group = g < GetGroupQty() ? Group(g) : nullptr;
    try {
      const ePathID path = group ? group->GetSoundPathValue() : eTime;
      const double velocity = group ? group->GetMaterialVelocityValue() : 0;
      if (path == eTime || !(velocity > 0)) {
        m_usoundAxisFactor[g] = 1e6;
        m_usoundAxisUnit[g] = u"us";
      } else {
        // A time of flight is a round trip: half of it travels the path.
        m_usoundAxisFactor[g] = velocity * distance * (path == eFullPath ? 1.0 : 0.5);
        m_usoundAxisUnit[g] = IsInchDisplay() ? u"in" : u"mm";
      }
      // Every group's converters are in place before any group's scans follow the current one.
      const ULONG contexts = group ? group->GetContextQtyValue() : 0;
      if (contexts > 0) {
        const ULONG current = std::min<ULONG>(group->GetCurrentContextValue(), contexts - 1);
        m_scanGraphics.SetGroupConverters(g, m_usoundAxisFactor[g], static_cast<int32_t>(path),
                                          group->GetContextValue(current)->GetBeamGroupValue()->GetRefractedAngleValue());
      }
    } catch (const _com_error&) {
      m_usoundAxisFactor[g] = 1e6;
      m_usoundAxisUnit[g] = u"us";
    }
  }
}

void CVQDUTViewClass::PauseResume() {
  if (IsAcquisitionPaused()) {
    m_userPause = 0;
    ResumeAcquisition();
  } else {
    PauseAcquisition();
    m_userPause = 1;
  }
}

// The group menus add groups (CVQDUTViewClass2); a view without them adds none.
bool CVQDUTViewClass::AddGroupToHXTIFF(long) { return false; }
void CVQDUTViewClass::SetFilterControl(CVQDControl* control) {
  if (control) SetEmptyParam(control);
}
void CVQDUTViewClass::UpdateFilterControl(CVQDControl*) {}

void CVQDUTViewClass::ReportNotBuilt(const WCHAR* name) {
  ++m_notBuilt;
  ReportUnavailableCommand(name);
}

void CVQDUTViewClass::CreateDefaultGDIComponent() {
  std::string failure;
  if (!m_scanGraphics.Create(m_scans, this, &m_viewports, m_applicationMode == 1, m_ascans, m_cscans,
                             GetInstrumentContainer(), GetAcquisition(), &m_scanDistanceFactor, &failure)) {
    CString text;
    text.Format(u"The scan graphics could not be made: %s.",
                static_cast<LPCTSTR>(CString(std::u16string(failure.begin(), failure.end()).c_str())));
    ReportProblem(u"CVQDUTViewClass.cpp", __LINE__, text);
  }
  // The components start with one group and follow the container's changes from now on.
  sonoviews::SetScanGroupQty(m_scans, std::max<unsigned char>(GetGroupQty(), 1));
}
void CVQDUTViewClass::DeleteDefaultGDIComponent() { m_scanGraphics.Destroy(); }
void CVQDUTViewClass::AcqClear() { ReportNotBuilt(u"Clearing the acquired data"); }
void CVQDUTViewClass::UpdateMenuItemLockedState() {}
void CVQDUTViewClass::UpdateContextualReadings() {}
void CVQDUTViewClass::OnUpdateDisplay() {
  if (IsTimerAndGDIUpdateSuspended() || IsUpdateReadingsAndIndicatorsSuspended()) return;
  UpdateReadingsValue();
  UpdateContextualReadings();
  UpdateCalibrationScanSignals();
}
void CVQDUTViewClass::OnUpdateFreezedDisplay(unsigned char, unsigned char, int, long, long) {}
void CVQDUTViewClass::SetUserSubMenu() { m_userMenu = true; }
void CVQDUTViewClass::GetGDIDataPosition(unsigned char, double& index, double& scan) { index = scan = 0; }
void CVQDUTViewClass::SetGDIDataPosition(unsigned char, double, double) {}
double CVQDUTViewClass::GetScanSpeedFromParam(IHXTIFF50*) { return 0; }
unsigned long CVQDUTViewClass::GetAcquisitionRateFromParam(IHXTIFF50*) { return 0; }
void CVQDUTViewClass::UpdateSpeedAndPositionsReadings() {}

void CVQDUTViewClass::SetAlarmSubmenu1Caption() { GetSubMenuControl(0)->SetSubMenu(u"Gate", 10421); }
void CVQDUTViewClass::SetAlarmSubmenu4Caption() { GetSubMenuControl(3)->SetSubMenu(u"Sizing Curves", 10422); }
void CVQDUTViewClass::SetAlarmSubmenu5Caption() { SetEmptySubMenu(GetSubMenuControl(4)); }

void CVQDUTViewClass::UpdateUltrasoundMenu(const bool&) {
  for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
}

// The gate and sizing-curve pages are their features': empty pages, and events say so.
void CVQDUTViewClass::UpdateMenuAlarmSubmenu1(const bool& describe) { UpdateUltrasoundMenu(describe); }
void CVQDUTViewClass::UpdateMenuAlarmSubmenuAlarm(const bool& describe) {
  if (describe) {
    SetAlarmSelectedAlarmControl(GetParamControl(0));
    SetAlarmGroupControl(GetParamControl(1), eAlarmGroupA);
    SetAlarmGroupConditionControl(GetParamControl(2), eAlarmGroupA);
    SetAlarmOperatorControl(GetParamControl(3));
    SetAlarmGroupControl(GetParamControl(4), eAlarmGroupB);
    SetAlarmGroupConditionControl(GetParamControl(5), eAlarmGroupB);
  }
  UpdateAlarmSelectedAlarmControl(GetParamControl(0));
  UpdateAlarmGroupAControl(GetParamControl(1));
  UpdateAlarmGroupAConditionControl(GetParamControl(2));
  UpdateAlarmOperatorControl(GetParamControl(3));
  UpdateAlarmGroupBControl(GetParamControl(4));
  UpdateAlarmGroupBConditionControl(GetParamControl(5));
}
void CVQDUTViewClass::UpdateMenuAlarmSubmenu4(const bool& describe) { UpdateUltrasoundMenu(describe); }
void CVQDUTViewClass::UpdateMenuAlarmSubmenu5(const bool& describe) { UpdateUltrasoundMenu(describe); }
long CVQDUTViewClass::OnMenuAlarmSubmenu1TextChange(unsigned char) { ReportNotBuilt(u"The gate page"); return 0; }
long CVQDUTViewClass::OnMenuAlarmSubmenu4TextChange(unsigned char) { ReportNotBuilt(u"The sizing-curve page"); return 0; }
long CVQDUTViewClass::OnMenuAlarmSubmenu5TextChange(unsigned char) { return 0; }
void CVQDUTViewClass::OnMenuAlarmSubmenu1SelectionChange(unsigned char) { ReportNotBuilt(u"The gate page"); }
void CVQDUTViewClass::OnMenuAlarmSubmenu4SelectionChange(unsigned char) { ReportNotBuilt(u"The sizing-curve page"); }
void CVQDUTViewClass::OnMenuAlarmSubmenu5SelectionChange(unsigned char) {}
void CVQDUTViewClass::OnMenuAlarmSubmenu1ParamClick() { ReportNotBuilt(u"The gate page"); }
void CVQDUTViewClass::OnMenuAlarmSubmenu4ParamClick() { ReportNotBuilt(u"The sizing-curve page"); }
void CVQDUTViewClass::OnMenuAlarmSubmenu5ParamClick() {}
void CVQDUTViewClass::OnMenuAlarmSubmenu1ToggleChange() { ReportNotBuilt(u"The gate page"); }
void CVQDUTViewClass::OnMenuAlarmSubmenu4ToggleChange() { ReportNotBuilt(u"The sizing-curve page"); }
void CVQDUTViewClass::OnMenuAlarmSubmenu5ToggleChange() {}

// ---- CVQDUTViewClass2 -----------------------------------------------------------------------

CVQDUTViewClass2::CVQDUTViewClass2()
    : m_prfSelection(std::make_unique<TCallbackFunction1P<CListSelectionEventArg>>(this, &CVQDUTViewClass2::OnPRFSelectionChange)),
      m_prfText(std::make_unique<TCallbackFunction1P<CListTextEventArg>>(this, &CVQDUTViewClass2::OnPRFTextChange)) {}

bool CVQDUTViewClass2::IsUltrasoundMenu(eMenu menu) const {
  switch (menu) {
    case eMenu_UTSettings:
    case eMenu_Measurements:
    case eMenu_Display:
    case eMenu_ProbePart:
    case eMenu_FocalLaw:
    case eMenu_Wizard:
    case eMenu_Tools:
      return true;
    default:
      return false;
  }
}

void CVQDUTViewClass2::UpdateParam(const bool& describe) {
  if (IsUpdateParamSuspended()) return;
  if (GetCurrentMenu() == eMenu_UTSettings) return UpdateMenu4(describe);
  if (GetCurrentMenu() == eMenu_UltrasoundSettings) return UpdateMenuUltrasoundSettings(describe);
  if (GetCurrentMenu() == eMenu_Wizard) return UpdateMenuWizard(describe);
  if (GetCurrentMenu() == eMenu_Scan) return UpdateMenuScan(describe);
  if (GetCurrentMenu() == eMenu_User) return UpdateMenuUser(describe);
  if (GetCurrentMenu() == eMenu_Preferences && GetCurrentSubMenu() == 0) return UpdateMenu3SubMenu1Gate(describe);
  if (GetCurrentMenu() == eMenu_FileFD) return UpdateMenuFileFlaw(describe);
  if (GetCurrentMenu() == eMenu_File) return UpdateMenuFile(describe);
  if (GetCurrentMenu() == eMenu_Measurements) return UpdateMenuMeasurement(describe);
  if (GetCurrentMenu() == eMenu_Display) return UpdateMenuDisplay(describe);
  if (GetCurrentMenu() == eMenu_DisplayFD) return UpdateMenuDisplayFlaw(describe);
  if (GetCurrentMenu() == eMenu_ProbePart) return UpdateMenuProbePart(describe);
  // The preferences entry has no page of its own: its list opens over the view.
  if (GetCurrentMenu() == eMenu_PreferencesFD) return;
  if (IsUltrasoundMenu(GetCurrentMenu())) {
    UpdateUltrasoundMenu(describe);
    return;
  }
  CVQDUTViewClass::UpdateParam(describe);
}

void CVQDUTViewClass2::MenuSelectionChange(const eMenu& menu, const unsigned char& kind, const bool& keepFocus) {
  // The base empties the submenus of the menus it does not know; the ultrasound ones are named
  // after it.
  CVQDUTViewClass::MenuSelectionChange(menu, kind, keepFocus);
  if (menu == eMenu_ProbePart) {
    // The base names the first, Select.
    GetSubMenuControl(1)->SetSubMenu(GetString(10439), 10439);
    GetSubMenuControl(2)->SetSubMenu(GetString(10440), 10440);
    GetSubMenuControl(3)->SetSubMenu(GetString(10441), 10441);
    SetEmptySubMenu(GetSubMenuControl(4));
    UpdateParam(true);
  } else if (menu == eMenu_Display) {
    const unsigned int ids[kSubMenus] = {5286, 5287, 5288, 5289, 5291};
    for (int i = 0; i < kSubMenus; ++i) GetSubMenuControl(i)->SetSubMenu(GetString(ids[i]), 10434 + i);
  } else if (menu == eMenu_DisplayFD) {
    UpdateMenuDisplayFlawSubMenu();
  } else if (menu == eMenu_Measurements) {
    UpdateMenuMeasurementSubMenu();
  } else if (menu == eMenu_Wizard) {
    UpdateMenuWizardSubMenu();
  } else if (menu == eMenu_UltrasoundSettings) {
    UpdateMenuUltrasoundSettingsSubMenu();
  } else if (menu == eMenu_UTSettings) {
    const unsigned int ids[kSubMenus] = {5280, 5281, 5282, 5292, 5285};
    for (int i = 0; i < kSubMenus; ++i) GetSubMenuControl(i)->SetSubMenu(GetString(ids[i]), 10428 + i);
  } else if (menu == eMenu_Scan) {
    GetSubMenuControl(4)->SetSubMenu(GetString(6100), 10447);
  } else if (menu == eMenu_FileFD) {
    UpdateMenuFileFlawSubMenu();
    UpdateParam(true);
  } else if (menu == eMenu_PreferencesFD && kind == kEventAccept) {
    // The list opens over an empty menu: nothing of the last page stays editable under it.
    for (int i = 0; i < kSubMenus; ++i) SetEmptySubMenu(GetSubMenuControl(i));
    for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
    OnPreferenceClick();
  }
  m_userMenu = menu == eMenu_User;
}


// ---- The User menu: each submenu shows, in place, the submenu that holds the parameter its
// shortcut names, so that the target's own rules and handlers apply. ----

namespace {
constexpr WCHAR kUserMenuSource[] = u"UTViewUser";
}  // namespace

void CVQDUTViewClass2::UpdateMenuUser(const bool&) {
  const int32_t subMenu = GetCurrentSubMenu();
  if (subMenu < 0 || subMenu >= kSubMenus) return;
  m_userMenuShortcutSlot = subMenu;
  UpdateMenuUserSubMenu();
}

void CVQDUTViewClass2::UpdateMenuUserSubMenu() {
  try {
    long menu = 0, subMenu = 0, param = 0;
    const bool assigned =
        m_userMenuShortcutSlot >= 0 &&
        sonoviews::ReadUserMenuPlace(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot), menu,
                                     subMenu, param) &&
        menu != eMenu_User;
    m_userMenu = true;
    if (!assigned) {
      // Nothing to show: the view stays in the User menu.
      for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
      return;
    }
    SetCurrentPlace(static_cast<eMenu>(menu), static_cast<int32_t>(subMenu), static_cast<int32_t>(param));
    UpdateParam(true);
    m_userMenu = true;
  } catch (const std::exception&) {
    ShowFatalError(kUserMenuSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kUserMenuSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SetUserSubMenu() {
  long menu = 0, subMenu = 0, param = 0;
  m_userMenu = true;
  if (m_userMenuShortcutSlot >= 0 &&
      sonoviews::ReadUserMenuPlace(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot), menu,
                                   subMenu, param) &&
      menu != eMenu_User) {
    SetCurrentPlace(static_cast<eMenu>(menu), static_cast<int32_t>(subMenu), static_cast<int32_t>(param));
    return;
  }
  for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
}

void CVQDUTViewClass2::SelectionChange(unsigned char kind) {
  if (GetCurrentMenu() == eMenu_UTSettings) return OnMenu4SelectionChange(kind);
  if (GetCurrentMenu() == eMenu_UltrasoundSettings) return OnMenuUltrasoundSettingsSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_Wizard) return OnMenuWizardSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_Scan) return OnMenuScanSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_Preferences && GetCurrentSubMenu() == 0 && GetCurrentParam() == 4) {
    // A refused change shows group 0's mode again.
    if (OnGateModeChange(GetParamControl(4), kind)) UpdateGateModeParam(GetParamControl(4));
    return;
  }
  if (GetCurrentMenu() == eMenu_FileFD) return OnMenuFileFlawSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_File) return OnMenuFileSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_Measurements) return OnMenuMeasurementSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_Display) return OnMenuDisplaySelectionChange(kind);
  if (GetCurrentMenu() == eMenu_DisplayFD) return OnMenuDisplayFlawSelectionChange(kind);
  if (GetCurrentMenu() == eMenu_ProbePart) return OnMenuProbePartSelectionChange(kind);
  if (IsUltrasoundMenu(GetCurrentMenu())) return ReportNotBuilt(u"This page");
  CVQDUTViewClass::SelectionChange(kind);
}

long CVQDUTViewClass2::TextChange(unsigned char kind) {
  if (GetCurrentMenu() == eMenu_UTSettings) return OnMenu4TextChange(kind);
  if (GetCurrentMenu() == eMenu_UltrasoundSettings) return OnMenuUltrasoundSettingsTextChange(kind);
  if (GetCurrentMenu() == eMenu_Wizard) return OnMenuWizardTextChange(kind);
  if (GetCurrentMenu() == eMenu_Scan) return OnMenuScanTextChange(kind);
  if (GetCurrentMenu() == eMenu_FileFD) return OnMenuFileFlawTextChange(kind);
  if (GetCurrentMenu() == eMenu_File) return OnMenuFileTextChange(kind);
  if (GetCurrentMenu() == eMenu_Measurements) return OnMenuMeasurementTextChange(kind) ? 1 : 0;
  if (GetCurrentMenu() == eMenu_Display) return OnMenuDisplayTextChange(kind) ? 1 : 0;
  if (GetCurrentMenu() == eMenu_DisplayFD) return OnMenuDisplayFlawTextChange(kind) ? 1 : 0;
  if (GetCurrentMenu() == eMenu_ProbePart) return OnMenuProbePartTextChange(kind);
  if (IsUltrasoundMenu(GetCurrentMenu())) {
    ReportNotBuilt(u"This page");
    return 0;
  }
  return CVQDUTViewClass::TextChange(kind);
}

void CVQDUTViewClass2::ParamClick() {
  if (GetCurrentMenu() == eMenu_UTSettings) return OnMenu4ParamClick();
  if (GetCurrentMenu() == eMenu_UltrasoundSettings) return OnMenuUltrasoundSettingsParamClick();
  if (GetCurrentMenu() == eMenu_Wizard) return OnMenuWizardParamClick();
  if (GetCurrentMenu() == eMenu_FileFD) return OnMenuFileFlawParamClick();
  if (GetCurrentMenu() == eMenu_Measurements) return OnMenuMeasurementParamClick();
  if (GetCurrentMenu() == eMenu_Display) return OnMenuDisplayParamClick();
  if (GetCurrentMenu() == eMenu_DisplayFD) return OnMenuDisplayFlawParamClick();
  if (GetCurrentMenu() == eMenu_ProbePart) return OnMenuProbePartParamClick();
  if (IsUltrasoundMenu(GetCurrentMenu())) return ReportNotBuilt(u"This page");
  CVQDUTViewClass::ParamClick();
}

void CVQDUTViewClass2::ToggleChange() {
  if (GetCurrentMenu() == eMenu_UTSettings) return OnMenu4ToggleChange();
  if (GetCurrentMenu() == eMenu_UltrasoundSettings) return OnMenuUltrasoundSettingsToggleChange();
  // Of the Wizard menu's pages only the group wizard's probe page has toggles.
  if (GetCurrentMenu() == eMenu_Wizard) {
    if (GetCurrentSubMenu() == GetWizardGroupSubMenu()) OnGroupWizardToggleChange();
    return;
  }
  // The File menu's controls are buttons, a list and a text: no toggle.
  if (GetCurrentMenu() == eMenu_FileFD || GetCurrentMenu() == eMenu_PreferencesFD) return;
  if (GetCurrentMenu() == eMenu_Measurements) return OnMenuMeasurementToggleChange();
  if (GetCurrentMenu() == eMenu_Display) return OnMenuDisplayToggleChange();
  if (GetCurrentMenu() == eMenu_DisplayFD) return OnMenuDisplayFlawToggleChange();
  if (GetCurrentMenu() == eMenu_ProbePart) return OnMenuProbePartToggleChange();
  if (IsUltrasoundMenu(GetCurrentMenu())) return ReportNotBuilt(u"This page");
  CVQDUTViewClass::ToggleChange();
}

long CVQDUTViewClass2::OnControlCancelEvent(WPARAM, LPARAM) {
  if (GetCurrentMenu() == eMenu_Wizard) OnMenuWizardControlCancelEvent();
  return 1;
}

bool CVQDUTViewClass2::CancelWizard() {
  // The group wizard keeps what it wrote; any other wizard the base cancels.
  if (m_wizardKind == 5) return CancelGroupWizard();
  if (m_wizardKind == kCodeCalibrationWizard) return CancelCodeWizard();
  if (m_wizardKind == kWizardKindUltrasoundCalibration) return CancelUltrasoundCalibration();
  return CVQDUTViewClass::CancelWizard();
}
