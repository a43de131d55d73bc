// Loading a setup or data file into the view. The file's version is checked where it is opened;
// its content, brought up to date by the document's own copy, is then trimmed and checked against
// the instrument in a document of its own. The open setup is replaced only once the file is
// accepted, so a refusal leaves it exactly as it was. Whatever the way out, the acquisition, the
// timers and the parameter updates come back.
#include <cmath>
#include <utility>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/Setupcheck/Sonosetupcheck/CSonosetupcheck.h"
#include "Platform/Mfc/ModuleState.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace iu = InstrumentUltrasound;

namespace {

constexpr WCHAR kSource[] = u"SetupLoading.cpp";
constexpr UINT kNotAValidFile = 5365;
constexpr UINT kUnsupportedVersion = 5474;
constexpr UINT kLoadingText = 5595;
constexpr UINT kResettingText = 5662;
// The phases the progress box counts through.
constexpr long kLoadPhases = 22;
// Data files older than this kept their data kinds in setup files by mistake.
constexpr ULONG kFirstCleanSetupVersion = 0x1070001;

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The document's disk file closed without saving, once, however the load ends.
class CDiskFileCloser {
 public:
  explicit CDiskFileCloser(IHXTIFF50Ptr& document) : m_document(document) {}
  ~CDiskFileCloser() {
    if (!m_document) return;
    try {
      m_document->CloseFile(0);
    } catch (...) {
    }
    m_document = nullptr;
  }
  CDiskFileCloser(const CDiskFileCloser&) = delete;
  CDiskFileCloser& operator=(const CDiskFileCloser&) = delete;

 private:
  IHXTIFF50Ptr& m_document;
};

// The acquisition stopped for the load and started again on the way out, with the setup that is
// then open, accepted or kept.
class CAcquisitionStop {
 public:
  explicit CAcquisitionStop(CAcquisition* acquisition) : m_acquisition(acquisition) {
    if (m_acquisition) m_acquisition->Stop();
  }
  ~CAcquisitionStop() {
    if (m_acquisition && m_restart) m_acquisition->Start(false);
  }
  // The live display started the acquisition itself.
  void Started() { m_restart = false; }
  CAcquisitionStop(const CAcquisitionStop&) = delete;
  CAcquisitionStop& operator=(const CAcquisitionStop&) = delete;

 private:
  CAcquisition* m_acquisition;
  bool m_restart = true;
};

// The view's thread is busy for the heartbeat while the load runs, and ready again however it ends.
class CBusyThread {
 public:
  explicit CBusyThread(CVQDViewClass& view) : m_view(view) { m_view.SetHeartbeatThreadStatus(CStatus::eBusy); }
  ~CBusyThread() { m_view.SetHeartbeatThreadStatus(CStatus::eReady); }
  CBusyThread(const CBusyThread&) = delete;
  CBusyThread& operator=(const CBusyThread&) = delete;

 private:
  CVQDViewClass& m_view;
};

// The storage control's clients hear of the load before it starts; one that does not take
// the notice is left out, any other failure is the load's.
void AnnounceLoadToStorageControl(CInstrumentContainer& instrument, const CString& name) {
  iu::IStorageControlPtr control;
  instrument.GetStorageControl(&control);
  if (!control) return;
  iu::IStorageControlExPtr extended;
  const HRESULT found = control->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended));
  if (found == E_NOINTERFACE) return;
  if (FAILED(found)) _com_issue_errorex(found, control, iu::IID_IStorageControl);
  if (!extended) _com_issue_error(E_POINTER);
  const HRESULT told = extended->OnLoadSetupStarted(_bstr_t(name.GetString()));
  if (FAILED(told)) _com_issue_errorex(told, extended, iu::IID_IStorageControlEx);
}

bool IsUnsupportedVersion(ULONG version, ULONG instrument) {
  return version == 8 || version == 9 || version == 10 || version > instrument;
}

}  // namespace

double CVQDUTViewClass::TOFDInterfaceSkewOnLoad(double degrees) {
  constexpr double kTolerance = 5e-10;
  if (std::fabs(degrees - 180.0) <= kTolerance || std::fabs(degrees - 270.0) <= kTolerance) return degrees;
  return std::fabs(degrees - 90.0) <= kTolerance ? 270.0 : 180.0;
}

int CVQDUTViewClass::OpenFile(CString name, const bool& validationFlag, const bool& checkConnectedProbe) {
  m_openFileMessages.clear();
  m_openFileStatus = EOpenFileStatus::eError;
  const auto message = [this](UINT id, const CString& text) {
    m_openFileMessages.push_back(id);
    ShowOkMessage(text);
  };
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!instrument) return 0;
  try {
    AnnounceLoadToStorageControl(*instrument, name);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    return 0;
  }

  // Undone in reverse on every way out: the progress box to its end, parameters, timers, the
  // acquisition, and the thread ready again.
  CBusyThread busy(*this);
  CAcquisitionStop acquisition(GetAcquisition());
  CTimerSuspension timers(*this);
  CParamUpdateSuspension params(*this);
  sonoviews::CProgressBox progress(kLoadingText, kLoadPhases);

  if (name.IsEmpty()) {
    message(kNotAValidFile, GetString(kNotAValidFile));
    m_openFileStatus = EOpenFileStatus::eEmptyName;
    return 0;
  }

  bool dataFile = false;
  bool keptConnectedProbe = false;
  ULONG dataSize = 0;
  try {
    IHXTIFF50Ptr loaded;
    Put(loaded.CreateInstance(CLSID_HXTIFF50));
    const ULONG instrumentVersion = instrument->GetAppFileVersion();
    Put(loaded->InitHXTIFF(instrumentVersion, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                           E_DONT_NOTIFY_ON_MODIFICATION, 0, 0));
    Put(loaded->SetMainWnd(this));
    if (loaded->OpenFile(_bstr_t(name.GetString())) != S_OK) {
      try {
        loaded->CloseFile(0);
      } catch (...) {
      }
      if (!IsRemoteControlOn()) message(kNotAValidFile, GetString(kNotAValidFile));
      m_openFileStatus = EOpenFileStatus::eCannotOpen;
      return 0;
    }
    progress.Step();
    IHXTIFF50Ptr candidate;
    ULONG version = 0;
    {
      CDiskFileCloser closer(loaded);
      version = loaded->GetFileVersionValue();
      // Older files kept the size of their stored data in the open document only.
      dataSize = version > 6 ? loaded->GetDataArraySizeValue() : GetInspectionFile()->GetDataArraySizeValue();
      if (IsUnsupportedVersion(version, instrumentVersion)) {
        CString text;
        text.Format(GetString(kUnsupportedVersion), static_cast<unsigned>(version),
                    static_cast<unsigned>(instrumentVersion));
        message(kUnsupportedVersion, text);
        m_openFileStatus = EOpenFileStatus::eUnsupportedVersion;
        return 0;
      }
      // The file's content goes into a document of the instrument's, where it is checked and
      // changed; the file itself is only read.
      Put(candidate.CreateInstance(CLSID_HXTIFF50));
      Put(candidate->InitHXTIFF(instrumentVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                E_DONT_NOTIFY_ON_MODIFICATION, 0, 0));
      Put(candidate->SetMainWnd(this));
      Put(candidate->CreateStandardTree());
      Put(loaded->Transfert(candidate, 0));
    }

    progress.Step();
    dataFile = candidate->IsADataFileValue() != 0;
    const CString extension = CFilenameUtil::GetFileExtension(name);
    if (dataFile && version < kFirstCleanSetupVersion &&
        (extension.CompareNoCase(u".tps") == 0 || extension.CompareNoCase(u".tus") == 0)) {
      IDataPtr data = candidate->GetDataGroupValue();
      Put(data->SetAScanPrimaryData(0));
      Put(data->SetCScanPrimaryData(0));
      Put(data->SetAScanSynchroData(0));
      dataFile = false;
    }

    // Nothing past the instrument's groups is ever indexed: a setup loses its last groups, a data
    // file, whose stored data name every group, is refused.
    ISetupPtr setup = candidate->GetSetupGroupValue();
    SetMaximumGroupQty();
    if (setup->GetGroupUTQtyValue() > GetMaximumGroupQty()) {
      if (dataFile) {
        message(kNotAValidFile, GetString(kNotAValidFile));
        m_openFileStatus = EOpenFileStatus::eTooManyGroups;
        return 0;
      }
      while (setup->GetGroupUTQtyValue() > GetMaximumGroupQty()) Put(setup->RemoveGroupUT(setup->GetGroupUTQtyValue() - 1));
    }
    if (setup->GetCurrentGroupValue() >= setup->GetGroupUTQtyValue()) Put(setup->SetCurrentGroup(0));

    progress.Step();
    CStorageInformation* storage = GetStorageInformation();
    CSonosetupcheck check(storage ? storage->GetUserReportTemplatePath(CStorageInformation::eCurrentStorageDevice) : CString(),
                          storage ? storage->GetProvidedReportTemplatePath() : CString());
    UpgradeOldSetup(candidate, version);
    if (!ValidateFileOptionsAndDeviceModel(candidate, check, name, validationFlag)) {
      m_openFileStatus = EOpenFileStatus::eRefusedByCheck;
      return 0;
    }

    progress.Step();
    const IHXTIFF50Ptr& live = GetInspectionFile();
    if (!live) _com_issue_error(E_POINTER);
    const ULONG groups = setup->GetGroupUTQtyValue();
    // A setup made for another probe model may be loaded with the connected probe instead; the
    // file's probe model is asked about only where the detection and the file look for probes.
    const bool compareProbe = checkConnectedProbe && !dataFile && IsProbeDetectionAvailable() &&
                              candidate->GetTessivorPointerValue()->GetAutoDetectProbeValue() != 0;
    const ULONG keptGroups = live->GetSetupGroupValue()->GetGroupUTQtyValue();
    for (ULONG g = 0; g < groups; ++g) {
      if (!ValidPitchAndCatchModeBeforeLoad(static_cast<unsigned char>(g), candidate)) {
        m_openFileStatus = EOpenFileStatus::ePitchAndCatchRefused;
        return 0;
      }
      IGroupUTPtr group = candidate->GetGroupUTPointerValue(g);
      if (group->GetProbeModeValue() == VqdUTReceiver_MODE_TOFD)
        Put(group->SetInterfaceSkewAngle(TOFDInterfaceSkewOnLoad(group->GetInterfaceSkewAngleValue())));
      stUTProbeID record{};
      long read = 0;
      if (!compareProbe || ReadProbeID(0, &record, &read) != eProbeIDRead || record.wProbeType == 0 ||
          record.wProbeType == 9 || record.wProbeType == 10)
        continue;
      SProbeIDInBasedUnit connected;
      ConvertProbeIDToBaseUnitProbeID(record, connected);
      int sameModel = 0, keepConnectedProbe = 0;
      if (!ValidProbeModelBeforeLoad(connected.probeModel, group->GetProbeValue(0), sameModel, keepConnectedProbe, g,
                                     candidate)) {
        m_openFileStatus = EOpenFileStatus::eProbeModelRefused;
        return 0;
      }
      // The probe in use stays, with its wedge when the probe says which it is.
      if (keepConnectedProbe) {
        KeepProbeAndWedgeDefinitions(live, keptGroups == groups ? g : 0, candidate, g,
                                     m_probeIdentity.m_byProbeIdentified != 0);
        keptConnectedProbe = true;
      }
    }

    // Accepted: the open setup is reset to the defaults, then takes the file's content, in place,
    // so that every holder of the document sees the new one and whatever an older file lacks
    // keeps the instrument's value.
    ResetHXTIFFToDefault(false);
    Put(candidate->Transfert(live, 0));
    // An older file may keep fewer alarms, outputs or rulers than the instrument has.
    if (!DefaultInitializeHXTIFFAlarmQuantity(live) || !DefaultInitializeHXTIFFAlarmOutputQuantity(live) ||
        !DefaultInitializeHXTIFFAnalogOutputQuantity(live))
      _com_issue_error(E_FAIL);
    DefaultInitializeHXTIFFRulerInfoQuantity(live);
    instrument->SetInspectionFilePathAndFilename(name);
    Put(live->ResetModifiedFlag());
    // A setup says whether the probes are looked for.
    if (!dataFile) {
      const bool detect = live->GetTessivorPointerValue()->GetAutoDetectProbeValue() != 0;
      if (detect && !IsProbeDetectionRunning() && IsProbeDetectionAvailable()) {
        EnableProbeDetection(true);
      } else if (!detect && IsProbeDetectionRunning()) {
        EnableProbeDetection(false);
      }
    }
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    m_openFileStatus = EOpenFileStatus::eError;
    return 0;
  }

  progress.Step();
  if (!StartLiveDisplay()) {
    m_openFileStatus = EOpenFileStatus::eNotShown;
    return 0;
  }
  acquisition.Started();
  // A data file's stored cycles come back into the acquisition's storage, to be reviewed in
  // analysis, and the DSP plays them back; anything else is acquired live again.
  m_storedDataPlayback = false;
  auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  if (dataFile && ultrasound) {
    if (!ultrasound->IsInAnalysisMode()) ChangeAcquisitionMode();
    if (ultrasound->Reload(GetInspectionFile(), name, true, dataSize) == S_OK) {
      m_storedDataPlayback = true;
      m_dataFileShown = true;
      m_displayedDataSaved = true;
      const HANDLE driver = static_cast<HANDLE>(ultrasound->GetDriver());
      DspUtDataFormat(driver);
      DspUtStartPlayback(driver);
    }
  }
  if (!m_storedDataPlayback && ultrasound && ultrasound->IsInAnalysisMode()) ChangeAcquisitionMode();
  progress.Step();
  ApplyProbesAfterLoad(keptConnectedProbe, m_storedDataPlayback);
  CreateProbeAndWedgeFilesAfterLoad();
  // A setup's probes and wedges take what their files say now; a data file keeps those it was
  // acquired with.
  if (!dataFile) {
    SynchronizeProbes();
    SynchronizeWedges();
  }
  try {
    // The file's data-cursor links reach the scans.
    for (unsigned char g = 0; g < GetGroupQty(); ++g) SendDataCursorLinkStateToGDI(g);
    // The file's current group is shown in full, even where its number is the one shown before.
    if (GetGroupQty() > 0) OnChangeGroup(GetCurrentGroupIndex(), false, true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  m_openFileStatus = EOpenFileStatus::eLoaded;
  return 1;
}

bool CVQDUTViewClass::IsPitchAndCatchSupported(unsigned long pulsers, unsigned long receivers, unsigned long mode,
                                               const std::vector<std::vector<SElementUse>>& contexts) {
  if (receivers == 0) return false;
  for (const std::vector<SElementUse>& elements : contexts) {
    unsigned long emitting = 0, receiving = 0;
    std::vector<bool> listening(receivers + 1, false);
    for (const SElementUse& e : elements) {
      if (e.receives) {
        ++receiving;
        listening[e.receiver % (receivers + 1)] = true;
      }
      if (e.emits) ++emitting;
    }
    // Only the first mode shares nothing between firing and listening; every receiver is known
    // before the emitters are looked at, whatever their order in the beam.
    if (mode == 0) {
      for (const SElementUse& e : elements) {
        if (e.emits && listening[e.emitter % (receivers + 1)]) return false;
      }
    }
    const bool fits = mode == 1 ? emitting <= pulsers && receiving <= pulsers : emitting + receiving <= pulsers;
    if (!fits) return false;
  }
  return true;
}

bool CVQDUTViewClass::ReadPitchAndCatchElements(IHXTIFF50* document, unsigned long group, bool* pitchAndCatch,
                                                std::vector<std::vector<SElementUse>>* contexts) {
  if (!document || !pitchAndCatch || !contexts) return false;
  contexts->clear();
  *pitchAndCatch = false;
  try {
    IGroupUTPtr g = IHXTIFF50Ptr(document)->GetGroupUTPointerValue(group);
    if (!g) return false;
    const ULONG quantity = g->GetContextQtyValue();
    for (ULONG c = 0; c < quantity; ++c) {
      IVqdUT_BeamPtr beam = g->GetContextValue(c)->GetBeamGroupValue();
      if (c == 0) {
        LONG receiverMode = -1;
        Put(beam->GetReceiverMode(0, &receiverMode));
        if (receiverMode != 0) return true;
        *pitchAndCatch = true;
      }
      BYTE elements = 0;
      Put(beam->GetElementQuantity(&elements));
      std::vector<SElementUse> uses;
      for (BYTE e = 0; e < elements; ++e) {
        LONG emits = 0, receives = 0;
        TElement emitter = 0, receiver = 0;
        Put(beam->GetEmitterState(e, &emits));
        Put(beam->GetReceiverState(e, &receives));
        Put(beam->GetEmitterElement(e, &emitter));
        Put(beam->GetReceiverElement(e, &receiver));
        uses.push_back({emits == 1, receives == 1, static_cast<unsigned long>(emitter), static_cast<unsigned long>(receiver)});
      }
      contexts->push_back(std::move(uses));
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}


void CVQDUTViewClass::ApplyProbesAfterLoad(bool keptConnectedProbe, bool storedDataShown) {
  // The groups that kept the connected probe take its whole identification again; stored data
  // keep the probes they were acquired with.
  if (!keptConnectedProbe || storedDataShown || !IsProbeDetectionAvailable()) return;
  for (unsigned char g = 0; g < GetGroupQty(); ++g) ReadAndApplyProbeID(0, g);
}

void CVQDUTViewClass::ResetHXTIFFToDefault(const bool& showMessage) {
  if (showMessage) Wrapper()->ChangeProgressMsg(AfxGetStaticModuleState(), kResettingText);
  CInstrumentContainer* instrument = GetInstrumentContainer();
  const IHXTIFF50Ptr& live = GetInspectionFile();
  if (!instrument || !live) _com_issue_error(E_POINTER);
  IHXTIFF50Ptr fresh;
  Put(fresh.CreateInstance(CLSID_HXTIFF50));
  Put(fresh->InitHXTIFF(instrument->GetAppFileVersion(), E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                        E_DONT_NOTIFY_ON_MODIFICATION, 0, 0));
  Put(fresh->SetMainWnd(this));
  Put(fresh->CreateStandardTree());
  const ULONG groups = fresh->GetSetupGroupValue()->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) DefaultInitGroup(fresh->GetGroupUTPointerValue(g));
  // The instrument's alarms and outputs are in the default before it is copied: an empty list
  // would leave the open setup's own in place.
  if (!DefaultInitializeHXTIFFAlarmQuantity(fresh) || !DefaultInitializeHXTIFFAlarmOutputQuantity(fresh) ||
      !DefaultInitializeHXTIFFAnalogOutputQuantity(fresh))
    _com_issue_error(E_FAIL);
  // The transfer takes every list at the default's length, the groups excepted.
  ISetupPtr setup = live->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() > groups) Put(setup->RemoveGroupUT(setup->GetGroupUTQtyValue() - 1));
  Put(fresh->Transfert(live, 0));
  DefaultInitHXTIFFVoltages();
  DefaultInitHxtiffAScanPointQty();
  DefaultInitializeHXTIFFMaterialVelocity(0xFF);
  SetHXTIFFDeviceModel();
  UpdateReadings();
  ValidateSaveMode();
}

void CVQDUTViewClass::CreateProbeAndWedgeFilesAfterLoad() {
  constexpr unsigned long kConventional = 0, kPhasedArray = 1, kConventionalOfDualBoard = 2;
  switch (GetApplicationMode()) {
    case kConventional:
    case kConventionalOfDualBoard:
      CreateProbeFileFromSetup();
      break;
    case kPhasedArray: {
      // A probe whose memory describes it is found by its detection, not by a file.
      stUTProbeID record{};
      long status = 0;
      const bool described = m_probeIdentity.m_byProbeIdentified != 0 && ReadProbeID(0, &record, &status) == eProbeIDRead &&
                             record.wProbeType != 9 && record.wProbeType != 10;
      if (!described) CreateProbeFileFromSetup();
      break;
    }
    default:
      ShowFatalError(kSource, __LINE__, nullptr);
      break;
  }
  CreateWedgeFileFromSetup();
}
