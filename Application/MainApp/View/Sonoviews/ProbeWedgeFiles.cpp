// The probes and wedges of the groups: the Tx (0) and Rx (1) slots filled from probe and wedge
// files of the group's kind, chosen or defined in the file manager, an Rx kept of the Tx's kind,
// every slot loaded again when its file changed, a slot written back to a new file, and the
// characterisation of a probe pair read from its file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FilterInfo.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/Docframe/CVQDDocClass.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ProbePartRules.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewProbeWedge";

constexpr unsigned int kSelectText = 5411, kSelectTxRxItem = 5412, kSelectTxItem = 5413, kSelectRxItem = 5414,
                       kDefinesItem = 5415, kProbeText = 5150, kWedgeText = 5407, kDefineProbeText = 5151,
                       kDefineWedgeText = 5408, kAutoDetectText = 5706;
constexpr unsigned long kSelectHelp = 10199, kProbeHelp = 10200, kWedgeHelp = 10201, kDefineProbeHelp = 10202,
                        kDefineWedgeHelp = 10203, kAutoDetectHelp = 10204;
constexpr UINT kRxProbeRefusedText = 5416, kRxWedgeRefusedText = 5417, kRxProbeAdjustedText = 5665,
               kRxWedgeAdjustedText = 5684, kProbeNotFoundText = 5829, kWedgeNotFoundText = 5833,
               kGateIWedgeText = 5891, kProbeNotSavedText = 5831, kWedgeNotSavedText = 5834,
               kWedgeWaveText = 5838, kLongitudinalText = 5835, kShearText = 5836, kUnknownWaveText = 5837;
// The synchronisation messages: reloaded only, with indications lost, with calibrations lost, both.
constexpr UINT kProbeSyncTexts[4] = {5681, 5683, 5680, 5682};
constexpr UINT kWedgeSyncTexts[4] = {5686, 5688, 5685, 5687};
constexpr double kTolerance = sonoviews::kPositionTolerance;
constexpr long kGateISynchronisation = 1;

// A change event: the value moves, nothing is applied yet.
[[maybe_unused]] constexpr unsigned char kChangeEvent = 0;

CString DistanceUnit(bool inch) { return inch ? CString(u"in") : CString(u"mm"); }

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

CString Text(const _bstr_t& text) { return CString(static_cast<const WCHAR*>(text)); }

bool IsNoFile(const CString& name) {
  return name.IsEmpty() || name.CompareNoCase(CVQDDocClass::GetUnknownStringConstant()) == 0 ||
         name.CompareNoCase(CVQDDocClass::GetIntegratedStringConstant()) == 0;
}

bool IsContact(const CString& model) { return model.CompareNoCase(u"Contact") == 0; }

bool CanOpenForReading(const CString& path) {
  const DWORD attributes = ::GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// ---- Folders and extensions -----------------------------------------------------------------------

CString CVQDUTViewClass2::GetProvidedProbePath(unsigned char group) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return CString();
  return IsAConventionalUltrasoundGroup(group) ? storage->GetProvidedProbePathUT() : storage->GetProvidedProbePathPA();
}

CString CVQDUTViewClass2::GetProbeFileExtension(unsigned char group) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return CString();
  return IsAConventionalUltrasoundGroup(group) ? storage->GetConventionalUltrasoundProbeFileExtension()
                                               : storage->GetPhasedArrayProbeFileExtension();
}

CString CVQDUTViewClass2::GetProvidedWedgePath(const unsigned char& group) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return CString();
  return IsAConventionalUltrasoundGroup(group) ? storage->GetProvidedWedgePathUT() : storage->GetProvidedWedgePathPA();
}

CString CVQDUTViewClass2::GetWedgeFileExtension(const unsigned char& group) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return CString();
  return IsAConventionalUltrasoundGroup(group) ? storage->GetConventionalUltrasoundWedgeFileExtension()
                                               : storage->GetPhasedArrayWedgeFileExtension();
}

CString CVQDUTViewClass2::GetWedgePathAndFilename(const unsigned char& group, const CString& name) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (IsNoFile(name) || !storage) return CString();
  return FindProbeOrWedgeFile(GetProvidedWedgePath(group),
                              storage->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice), name,
                              GetWedgeFileExtension(group));
}

// ---- Loading ------------------------------------------------------------------------------------------

bool CVQDUTViewClass2::LoadProbe(const unsigned char& group, const EProbeSlot& slot, const CString& name,
                                 const bool& show) {
  bool loaded = false;
  try {
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    const bool conventional = IsAConventionalUltrasoundGroup(group);
    IProbeUTPtr probe = g->GetProbeValue(slot);
    IWedgeUTPtr wedge = conventional ? nullptr : g->GetWedgeValue(slot);
    const CString path = GetProbePathAndFilename(group, name);
    double frequency = 0;
    bool read = false;
    if (!path.IsEmpty()) {
      if (!AskBeforeLostCalibration(group, conventional ? 3 : 0xFFFF) || !AskBeforeLostIndicationTable()) return false;
      if (conventional) {
        CUT_UTProbeInformation file;
        if (file.Read(path) != 0) {
          read = true;
          frequency = file.GetProbeFrequency();
          Put(probe->SetSerialNumber(_bstr_t(file.GetProbeSerialNumber().GetString())));
          Put(probe->SetModelNumber(_bstr_t(file.GetProbeModel().GetString())));
          Put(probe->SetElementSize(file.GetElementSize()));
          Put(probe->SetType(file.GetProbeType()));
          Put(probe->SetFrequency(frequency));
        }
      } else {
        CUT_PAProbeInformation file;
        if (file.Read(path) != 0) {
          read = true;
          frequency = file.GetProbeFrequency();
          Put(probe->SetSerialNumber(_bstr_t(file.GetProbeSerialNumber().GetString())));
          Put(probe->SetModelNumber(_bstr_t(file.GetProbeModel().GetString())));
          // The setup keeps the reference point on the other side of the probe.
          Put(probe->SetReferencePoint(-file.GetReferencePoint()));
          Put(probe->SetType(file.GetProbeType()));
          Put(probe->SetElementQty(static_cast<long>(file.GetElementQty())));
          Put(probe->SetElementPitch(file.GetElementPitch()));
          Put(probe->SetFrequency(frequency));
          if (IsContact(Text(wedge->GetModelNumberValue())))
            Put(wedge->SetProbePrimaryOffset(probe->GetReferencePointValue()));
          ValidateAperture(group, 1);
        }
      }
    }
    if (!read) {
      if (show && !name.IsEmpty() && name.CompareNoCase(CVQDDocClass::GetUnknownStringConstant()) != 0) {
        CString text;
        text.Format(static_cast<LPCTSTR>(GetString(kProbeNotFoundText)), static_cast<LPCTSTR>(name),
                    static_cast<int>(group) + 1);
        ShowOkMessage(text);
      }
      LostAllCalibrations(group);
      Put(probe->SetSerialNumber(_bstr_t(u"")));
      Put(probe->SetModelNumber(_bstr_t(u"")));
      if (wedge) Put(wedge->SetProbePrimaryOffset(0));
    } else {
      UTReceiverFrequencySetup(0, frequency, group);
      SetPulseWidthToAuto(group);
      if (!conventional && !GenerateLaw(GetInspectionFile(), group)) ShowFatalError(kSource, __LINE__, nullptr);
      if (!conventional) SendGroupLawsToModule(group);
      OnCalibrationsLost(group, conventional ? 3 : 0xFFFF);
      loaded = true;
    }
    LoadProbeCharacterisation(group);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return loaded;
}

void CVQDUTViewClass2::ResetWedgeSlot(const unsigned char& group, IWedgeUT* wedge) {
  LostAllCalibrations(group);
  Put(wedge->InitWithFileOrDefault());
  Put(wedge->SetSerialNumber(_bstr_t(u"")));
  Put(wedge->SetModelNumber(_bstr_t(u"")));
  if (!IsAConventionalUltrasoundGroup(group)) {
    if (!GenerateLaw(GetInspectionFile(), group)) ShowFatalError(kSource, __LINE__, nullptr);
    SendGroupLawsToModule(group);
    return;
  }
  const bool stopped = StopAcquisitionForChange();
  InitHXTIFF(false);
  RestartAcquisitionAfterChange(stopped);
}

void CVQDUTViewClass2::LoadWedge(const unsigned char& group, const EWedgeSlot& slot, const CString& name,
                                 const bool& show) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    IWedgeUTPtr wedge = g->GetWedgeValue(slot);
    const CString path = GetWedgePathAndFilename(group, name);
    auto notFound = [&] {
      if (show && !IsNoFile(name)) {
        CString text;
        text.Format(static_cast<LPCTSTR>(GetString(kWedgeNotFoundText)), static_cast<LPCTSTR>(name),
                    static_cast<int>(group) + 1);
        ShowOkMessage(text);
      }
      ResetWedgeSlot(group, wedge);
    };
    if (path.IsEmpty()) return notFound();
    if (!AskBeforeLostCalibration(group, 3) || !AskBeforeLostIndicationTable()) return;
    const bool gateI = g->GetAScanSynchronisationValue() == kGateISynchronisation;
    if (!IsAConventionalUltrasoundGroup(group)) {
      CUT_PAWedgeInformation file;
      if (file.Read(path) == 0) return notFound();
      if (gateI && !file.GetSerialNumber().IsEmpty() && !IsContact(file.GetModel()) &&
          !(std::fabs(file.GetAngle()) < kTolerance)) {
        ShowOkMessage(GetString(kGateIWedgeText));
        return;
      }
      Put(wedge->SetSerialNumber(_bstr_t(file.GetSerialNumber().GetString())));
      Put(wedge->SetModelNumber(_bstr_t(file.GetModel().GetString())));
      Put(wedge->SetIncidentAngle(file.GetAngle()));
      Put(wedge->SetOrientationOfProbe(EWedgeOrientationToHXTIFFWedgeOrientation(file.GetOrientation())));
      Put(wedge->SetVelocity(file.GetVelocity()));
      Put(wedge->SetProbePrimaryOffset(file.GetPrimaryOffset()));
      Put(wedge->SetProbeSecondaryOffsetCentered(file.GetSecondaryOffset()));
      Put(wedge->SetProbeHeightOffset(file.GetHeight()));
      Put(wedge->SetDelay(0.0));
      if (IsContact(file.GetModel()))
        Put(wedge->SetProbePrimaryOffset(g->GetProbeValue(slot)->GetReferencePointValue()));
      if (!GenerateLaw(GetInspectionFile(), group)) ShowFatalError(kSource, __LINE__, nullptr);
      SendGroupLawsToModule(group);
      OnCalibrationsLost(group, 3);
      return;
    }
    const uint16_t context = g->GetCurrentContextValue();
    IVqdUT_BeamPtr beam = g->GetContextValue(context)->GetBeamGroupValue();
    CUT_UTWedgeInformation file;
    if (file.Read(path) == 0) return notFound();
    const bool stopped = StopAcquisitionForChange();
    if (gateI && !file.GetSerialNumber().IsEmpty() && !IsContact(file.GetModel()) &&
        !(std::fabs(file.GetAngle()) < kTolerance)) {
      ShowOkMessage(GetString(kGateIWedgeText));
    } else {
      Put(wedge->SetModelNumber(_bstr_t(file.GetModel().GetString())));
      Put(wedge->SetSerialNumber(_bstr_t(file.GetSerialNumber().GetString())));
      Put(wedge->SetIncidentAngle(file.GetAngle()));
      Put(beam->SetRefractedAngle(file.GetAngle()));
      Put(wedge->SetProbePrimaryOffset(file.GetReferencePoint()));
      Put(beam->SetPrimaryOffset(file.GetReferencePoint()));
      Put(beam->SetSecondaryOffsetCentered(0.0));
      Put(beam->SetDelayInWedge(file.GetProbeDelay()));
      Put(wedge->SetDelay(0.0));
      SetWaveType(static_cast<enumWaveType>(file.GetWaveType()), false, group);
      UpdateDataGroupName(group);
      InitHXTIFF(false);
      OnCalibrationsLost(group, 3);
    }
    // A refused wedge restarts the acquisition it stopped, as a loaded one does.
    RestartAcquisitionAfterChange(stopped);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::LoadProbeCharacterisation(const unsigned char& group) {
  try {
    IGroupUTPtr g = Group(group);
    CStorageInformation* storage = GetStorageInformation();
    if (!g || !storage || g->GetProbeQtyValue() < 2) return;
    IProbeUTPtr tx = g->GetProbeValue(0), rx = g->GetProbeValue(1);
    if (tx->GetProbeUTCharacterisationQtyValue() == 0 || rx->GetProbeUTCharacterisationQtyValue() == 0) return;
    IProbeUTCharacterisationPtr characterisation = tx->GetProbeUTCharacterisationValue(0);
    const CString name = sonoviews::CharacterisationName(Text(tx->GetSerialNumberValue()), Text(rx->GetSerialNumberValue()),
                                                         g->GetProbeModeValue() == VqdUTReceiver_MODE_PE);
    const CString base =
        name.IsEmpty() ? CString() : storage->GetUserProbeCharacterisationPath(CStorageInformation::eCurrentStorageDevice) + name;
    CUTProbeCharacterisation2 file;
    if (base.IsEmpty() || file.Read(base + u".crs") == 0) {
      Put(characterisation->InitWithFileOrDefault());
    } else {
      Put(characterisation->SetCalibrationDateTime(
          sonoviews::OleDate(file.GetYear(), file.GetMonth(), file.GetDay(), file.GetHour(), file.GetMinute())));
      Put(characterisation->SetMaxFrequency(file.GetMaxFrequency()));
      Put(characterisation->SetMinus6dbLowerFrequency(file.GetMinus6dbLowerFrequency()));
      Put(characterisation->SetMinus6dbHigherFrequency(file.GetMinus6dbHigherFrequency()));
      Put(characterisation->SetMinus6dbCenterFrequency(file.GetMinus6dbCenterFrequency()));
      Put(characterisation->SetMinus6dbBandwidthHz(file.GetMinus6dbBandwidthHz()));
      Put(characterisation->SetMinus6dbBandwidthPercent(file.GetMinus6dbBandwidthPercent()));
      Put(characterisation->SetMinus20dbLowerFrequency(file.GetMinus20dbLowerFrequency()));
      Put(characterisation->SetMinus20dbHigherFrequency(file.GetMinus20dbHigherFrequency()));
      Put(characterisation->SetMinus20dbCenterFrequency(file.GetMinus20dbCenterFrequency()));
      Put(characterisation->SetMinus20dbBandwidthHz(file.GetMinus20dbBandwidthHz()));
      Put(characterisation->SetMinus20dbBandwidthPercent(file.GetMinus20dbBandwidthPercent()));
      Put(characterisation->SetReferenceGain(file.GetReferenceGain()));
      Put(characterisation->SetBlockName(_bstr_t(file.GetBlockName().GetString())));
      Put(characterisation->SetProcedureName(_bstr_t(file.GetProcedureName().GetString())));
      Put(characterisation->SetAmplitudePeakGateA(file.GetAmplitudePeakGateA()));
      Put(characterisation->SetFFTPathAndFilename(_bstr_t(u"")));
      const CString picture = base + u".jpg";
      if (CanOpenForReading(picture)) Put(characterisation->SetFFTPathAndFilename(_bstr_t(picture.GetString())));
    }
    Put(characterisation->Transfert(rx->GetProbeUTCharacterisationValue(0)));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- Saving -----------------------------------------------------------------------------------------

void CVQDUTViewClass2::SaveProbeInterface(const unsigned long& group, const CString& path, const EProbeSlot& slot) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    IProbeUTPtr probe = g->GetProbeValue(slot);
    const CString name = Text(probe->GetSerialNumberValue());
    if (!GetProbePathAndFilename(static_cast<unsigned char>(group), name).IsEmpty()) return;
    // A name read from a setup only ever names a file of its own folder.
    if (!CFilenameUtil::IsSafeFilenamePart(CFilenameUtil::GetFilename(path))) {
      ShowOkMessage(GetString(kProbeNotSavedText));
      return;
    }
    EStructError error{};
    int written = 0;
    if (IsAConventionalUltrasoundGroup(group)) {
      CUT_UTProbeInformation file;
      file.SetAll(probe->GetTypeValue(), Text(probe->GetModelNumberValue()), name, probe->GetFrequencyValue(),
                  probe->GetElementSizeValue(), &error);
      written = file.Write(path);
    } else {
      CUT_PAProbeInformation file;
      file.SetAll(probe->GetTypeValue(), Text(probe->GetModelNumberValue()), name,
                  static_cast<unsigned>(probe->GetElementQtyValue()), probe->GetElementPitchValue(),
                  probe->GetFrequencyValue(), std::fabs(probe->GetReferencePointValue()), &error);
      written = file.Write(path);
    }
    if (written == 0) ShowOkMessage(GetString(kProbeNotSavedText));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SaveWedge(const unsigned long& group, const CString& path, const EWedgeSlot& slot) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    IWedgeUTPtr wedge = g->GetWedgeValue(slot);
    const CString name = Text(wedge->GetSerialNumberValue());
    if (name.CompareNoCase(CVQDDocClass::GetUnknownStringConstant()) == 0 ||
        name.CompareNoCase(CVQDDocClass::GetIntegratedStringConstant()) == 0 ||
        !GetWedgePathAndFilename(static_cast<unsigned char>(group), name).IsEmpty())
      return;
    if (!CFilenameUtil::IsSafeFilenamePart(CFilenameUtil::GetFilename(path))) {
      ShowOkMessage(GetString(kWedgeNotSavedText));
      return;
    }
    EStructError error{};
    int written = 0;
    if (IsAConventionalUltrasoundGroup(group)) {
      const uint16_t context = g->GetCurrentContextValue();
      IVqdUT_BeamPtr beam = g->GetContextValue(context)->GetBeamGroupValue();
      CUT_UTWedgeInformation file;
      const enumWaveType wave = g->GetWaveTypeValue();
      file.SetAll(Text(wedge->GetModelNumberValue()), name, wedge->GetIncidentAngleValue(), beam->GetDelayInWedgeValue(),
                  static_cast<E_UT_WAVE_TYPE>(wave), wedge->GetProbePrimaryOffsetValue(), &error);
      if (static_cast<long>(file.GetWaveType()) != static_cast<long>(wave)) {
        const long kept = file.GetWaveType();
        CString text;
        text.Format(static_cast<LPCTSTR>(GetString(kWedgeWaveText)), static_cast<LPCTSTR>(name),
                    static_cast<LPCTSTR>(GetString(kept == 0 ? kLongitudinalText : kept == 1 ? kShearText : kUnknownWaveText)));
        ShowOkMessage(text);
      }
      written = file.Write(path);
    } else {
      CUT_PAWedgeInformation file;
      file.SetAll(Text(wedge->GetModelNumberValue()), name, wedge->GetIncidentAngleValue(),
                  static_cast<E_WEDGE_ORIENTATION>(HXTIFFWedgeOrientationToEWedgeOrientation(wedge->GetOrientationOfProbeValue())),
                  wedge->GetProbePrimaryOffsetValue(), wedge->GetProbeSecondaryOffsetCenteredValue(),
                  wedge->GetProbeHeightOffsetValue(), wedge->GetVelocityValue(), &error);
      written = file.Write(path);
    }
    if (written == 0) ShowOkMessage(GetString(kWedgeNotSavedText));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

long CVQDUTViewClass2::HXTIFFWedgeOrientationToEWedgeOrientation(const eOrientationOfProbeOnWedge& orientation) {
  return sonoviews::WedgeFileOrientation(orientation);
}

eOrientationOfProbeOnWedge CVQDUTViewClass2::EWedgeOrientationToHXTIFFWedgeOrientation(const long& orientation) {
  return sonoviews::WedgeSetupOrientation(orientation);
}

// ---- Selection controls -------------------------------------------------------------------------------

bool CVQDUTViewClass2::IsSelectControlsReadOnly() {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  return IsAnalysis() || !file || file->GetUTPackagePointerValue()->GetAutoProgramValue() == 0;
}

bool CVQDUTViewClass2::IsSelectProbeReadOnly(const unsigned char& group, const EDisplayTxRxDefine& which) {
  if (IsSelectControlsReadOnly()) return true;
  IGroupUTPtr g = Group(group);
  if (!g) return true;
  if (which == eDisplayRx &&
      (Text(g->GetProbeValue(0)->GetSerialNumberValue()).IsEmpty() || g->GetProbeModeValue() == VqdUTReceiver_MODE_PE))
    return true;
  // A probe the detection identified is not replaced by hand.
  const sonoviews::ProbeIdentity& probe = GetProbeIdentity();
  return IsAPhasedArrayGroup(group) && IsProbeDetectionRunning() &&
         (probe.m_byProbeIdentified || probe.m_byProbeWithWedgeIdentified);
}

bool CVQDUTViewClass2::IsSelectWedgeReadOnly(const unsigned char& group, const EDisplayTxRxDefine& which) {
  if (IsSelectControlsReadOnly()) return true;
  IGroupUTPtr g = Group(group);
  if (!g) return true;
  if (which == eDisplayRx &&
      (Text(g->GetWedgeValue(0)->GetSerialNumberValue()).IsEmpty() || g->GetProbeModeValue() == VqdUTReceiver_MODE_PE))
    return true;
  return IsAPhasedArrayGroup(group) && IsProbeDetectionRunning() && GetProbeIdentity().m_byProbeWithWedgeIdentified;
}

bool CVQDUTViewClass2::IsDefineProbeReadOnly(const unsigned char& group) {
  if (IsSelectControlsReadOnly()) return true;
  const sonoviews::ProbeIdentity& probe = GetProbeIdentity();
  return IsAPhasedArrayGroup(group) && IsProbeDetectionRunning() &&
         (probe.m_byProbeIdentified || probe.m_byProbeWithWedgeIdentified);
}

bool CVQDUTViewClass2::IsDefineWedgeReadOnly(const unsigned char& group) {
  if (IsSelectControlsReadOnly()) return true;
  return IsAPhasedArrayGroup(group) && IsProbeDetectionRunning() && GetProbeIdentity().m_byProbeWithWedgeIdentified;
}

void CVQDUTViewClass2::SetControlSelectDisplayTxRxDefine(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g) return;
  control->SetControl(GetString(kSelectText), kSelectHelp);
  std::vector<CString> items;
  if (g->GetProbeModeValue() == VqdUTReceiver_MODE_PE) {
    items = {GetString(kSelectTxRxItem), GetString(kDefinesItem)};
  } else {
    items = {GetString(kSelectTxItem), GetString(kSelectRxItem), GetString(kDefinesItem)};
  }
  control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
  control->SubscribeListSelectionAcceptEvent(m_selectTxRxDefineCallback.get());
}

void CVQDUTViewClass2::UpdateControlSelectDisplayTxRxDefine(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g) return;
  if (g->GetProbeModeValue() == VqdUTReceiver_MODE_PE) {
    control->SetListSelection(m_displayTxRxDefine == eDisplayTx ? 0 : m_displayTxRxDefine == eDisplayDefine ? 1 : 0xFF);
  } else {
    control->SetListSelection(static_cast<unsigned char>(m_displayTxRxDefine));
  }
}

void CVQDUTViewClass2::OnSelectDisplayTxRxDefineSelectionChange(CListSelectionEventArg event) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!g) return;
  if (g->GetProbeModeValue() == VqdUTReceiver_MODE_PE) {
    m_displayTxRxDefine = event.m_index == 1 ? eDisplayDefine : eDisplayTx;
  } else if (event.m_index >= 0 && event.m_index <= eDisplayDefine) {
    m_displayTxRxDefine = static_cast<EDisplayTxRxDefine>(event.m_index);
  }
  UpdateParam(true);
}

void CVQDUTViewClass2::SetControlSelectProbe(CVQDControl* control, bool show) {
  if (control && show) control->SetControl(GetString(kProbeText), kProbeHelp);
}

void CVQDUTViewClass2::SetControlSelectWedge(CVQDControl* control, bool show) {
  if (control && show) control->SetControl(GetString(kWedgeText), kWedgeHelp);
}

void CVQDUTViewClass2::UpdateControlSelectProbe(CVQDControl* control, const EDisplayTxRxDefine& which) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  control->SetReadOnly(false, eReadOnlyReason_None);
  CString model = Text(g->GetProbeValue(which == eDisplayRx ? 1 : 0)->GetModelNumberValue());
  const sonoviews::ProbeIdentity& probe = GetProbeIdentity();
  const bool identified = (probe.m_byProbeIdentified || probe.m_byProbeWithWedgeIdentified) &&
                          IsProbeDetectionRunning() && IsAPhasedArrayGroup(group);
  if (!identified && model.IsEmpty()) model = CVQDDocClass::GetUnknownStringConstant();
  // The control keeps the texts it is given.
  m_probeToggleText[0] = m_probeToggleText[1] = model;
  control->SetToggleStrings(&m_probeToggleText[0], &m_probeToggleText[1]);
  control->SetReadOnly(identified || IsSelectProbeReadOnly(group, which), eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateControlSelectWedge(CVQDControl* control, const EDisplayTxRxDefine& which) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  control->SetReadOnly(false, eReadOnlyReason_None);
  CString text;
  if (IsProbeDetectionRunning() && GetProbeIdentity().m_byProbeWithWedgeIdentified && IsAPhasedArrayGroup(group)) {
    text = CVQDDocClass::GetIntegratedStringConstant();
  } else {
    text = Text(g->GetWedgeValue(which == eDisplayRx ? 1 : 0)->GetSerialNumberValue());
    if (text.IsEmpty()) text = CVQDDocClass::GetUnknownStringConstant();
  }
  m_wedgeToggleText[0] = m_wedgeToggleText[1] = text;
  control->SetToggleStrings(&m_wedgeToggleText[0], &m_wedgeToggleText[1]);
  control->SetReadOnly(IsSelectWedgeReadOnly(group, which), eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetControlDefineProbe(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kDefineProbeText), kDefineProbeHelp);
  control->SetReadOnly(IsDefineProbeReadOnly(GetCurrentGroupIndex()), eReadOnlyReason_None);
  control->EnableAutoAccept();
}

void CVQDUTViewClass2::SetControlDefineWedge(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kDefineWedgeText), kDefineWedgeHelp);
  control->SetReadOnly(IsDefineWedgeReadOnly(GetCurrentGroupIndex()), eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetControlProbeAutoDetection(CVQDControl* control) {
  if (control) control->SetControl(GetString(kAutoDetectText), kAutoDetectHelp);
}

void CVQDUTViewClass2::UpdateControlProbeAutoDetection(CVQDControl* control) {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!control || !file) return;
  try {
    control->SetToggleValue(file->GetTessivorPointerValue()->GetAutoDetectProbeValue() != 0 ? 1 : 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  control->SetReadOnly(!IsProbeDetectionAvailable(), eReadOnlyReason_None);
}

void CVQDUTViewClass2::OnProbeAutoDetection(const bool& on) {
  try {
    Put(GetInspectionFile()->GetTessivorPointerValue()->SetAutoDetectProbe(on ? 1 : 0));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  EnableProbeDetection(on);
  UpdateParam(true);
}

// ---- Choosing files -----------------------------------------------------------------------------------

int CVQDUTViewClass2::SelectProbeFile(const unsigned char& group, const CString& current, CString* chosen) {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return 0;
  const CString user = storage->GetUserProbePath(CStorageInformation::eCurrentStorageDevice);
  const CString unknown = CVQDDocClass::GetUnknownStringConstant();
  if (IsAConventionalUltrasoundGroup(group))
    return filedesk_DisplayProbeSelection_Dlg_UT(user, GetProvidedProbePath(group), GetProbeFileExtension(group),
                                                 unknown, current, GetDistanceFactor(), DistanceUnit(IsInchDisplay()), chosen);
  return filedesk_DisplayProbeSelection_Dlg_PA(user, GetProvidedProbePath(group), GetProbeFileExtension(group), unknown,
                                               current, GetDistanceFactor(), DistanceUnit(IsInchDisplay()), chosen);
}

int CVQDUTViewClass2::SelectWedgeFile(const unsigned char& group, const CString& current, CString* chosen) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return 0;
  const CString user = storage->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice);
  const CString unknown = CVQDDocClass::GetUnknownStringConstant();
  if (IsAConventionalUltrasoundGroup(group))
    return filedesk_DisplayWedgeSelection_Dlg_UT(user, GetProvidedWedgePath(group), GetWedgeFileExtension(group),
                                                 unknown, current, GetDistanceFactor(), DistanceUnit(IsInchDisplay()),
                                                 GetUSoundAxisFactor(group), GetUSoundAxisUnit(group), chosen);
  const bool inches = IsInchDisplay();
  return filedesk_DisplayWedgeSelection_Dlg_PA(user, GetProvidedWedgePath(group), GetWedgeFileExtension(group), unknown,
                                               current, GetDistanceFactor(), DistanceUnit(IsInchDisplay()),
                                               inches ? GetDistanceFactor() / 1e6 : 1.0,
                                               inches ? CString(u"in/\u00b5s") : CString(u"m/s"), chosen);
}

void CVQDUTViewClass2::OnSelectProbeToggleChange(const EDisplayTxRxDefine& which) {
  if (which == eDisplayDefine) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return;
  CString chosen;
  if (SelectProbeFile(group, Text(g->GetProbeValue(which == eDisplayRx ? 1 : 0)->GetSerialNumberValue()), &chosen) != 1)
    return UpdateParam(false);
  if (which == eDisplayTx) {
    OnTxProbeSelectionChange(chosen);
  } else {
    OnRxProbeSelectionChange(chosen);
  }
}

void CVQDUTViewClass2::OnSelectWedgeToggleChange(const EDisplayTxRxDefine& which) {
  if (which == eDisplayDefine) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return;
  CString chosen;
  if (SelectWedgeFile(group, Text(g->GetWedgeValue(which == eDisplayRx ? 1 : 0)->GetSerialNumberValue()), &chosen) != 1)
    return UpdateParam(false);
  if (which == eDisplayTx) {
    OnTxWedgeSelectionChange(chosen);
  } else {
    OnRxWedgeSelectionChange(chosen);
  }
}

bool CVQDUTViewClass2::IsCurrentProbeSameThanNewSelection(const EProbeSlot& slot, const CString& name) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  return g && Text(g->GetProbeValue(slot)->GetSerialNumberValue()).CompareNoCase(name) == 0;
}

bool CVQDUTViewClass2::IsCurrentWedgeSameThanNewSelection(const EWedgeSlot& slot, const CString& name) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  return g && Text(g->GetWedgeValue(slot)->GetSerialNumberValue()).CompareNoCase(name) == 0;
}

void CVQDUTViewClass2::OnTxProbeSelectionChange(const CString& text) {
  const CString name = CFilenameUtil::GetFilenameWithoutExtension(text);
  if (IsCurrentProbeSameThanNewSelection(eTxProbe, name)) return;
  const unsigned char group = GetCurrentGroupIndex();
  LoadProbe(group, eTxProbe, name, true);
  CopyTxProbeOnRxProbe(group);
  UpdateParam(false);
}

void CVQDUTViewClass2::OnRxProbeSelectionChange(const CString& text) {
  const CString name = CFilenameUtil::GetFilenameWithoutExtension(text);
  if (IsCurrentProbeSameThanNewSelection(eRxProbe, name)) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return;
  if (!ValidCompatibilityBetweenProbes(group, g->GetProbeValue(0), name)) {
    CString message;
    message.Format(static_cast<LPCTSTR>(GetString(kRxProbeRefusedText)), static_cast<LPCTSTR>(name));
    return ShowOkMessage(message);
  }
  LoadProbe(group, eRxProbe, name, true);
  UpdateParam(false);
}

void CVQDUTViewClass2::OnTxWedgeSelectionChange(const CString& text) {
  const CString name = CFilenameUtil::GetFilenameWithoutExtension(text);
  if (IsCurrentWedgeSameThanNewSelection(eTxWedge, name)) return;
  const unsigned char group = GetCurrentGroupIndex();
  LoadWedge(group, eTxWedge, name, true);
  CopyTxWedgeOnRxWedge(group);
  UpdateParam(false);
}

void CVQDUTViewClass2::OnRxWedgeSelectionChange(const CString& text) {
  const CString name = CFilenameUtil::GetFilenameWithoutExtension(text);
  if (IsCurrentWedgeSameThanNewSelection(eRxWedge, name)) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return;
  bool sameName = false;
  if (!ValidCompatibilityBetweenWedges(group, g->GetWedgeValue(0), name, sameName)) {
    CString message;
    message.Format(static_cast<LPCTSTR>(GetString(kRxWedgeRefusedText)), static_cast<LPCTSTR>(name));
    return ShowOkMessage(message);
  }
  LoadWedge(group, eRxWedge, name, true);
  UpdateParam(false);
}

// ---- Compatibility and synchronisation ----------------------------------------------------------------

bool CVQDUTViewClass2::ValidCompatibilityBetweenProbes(const unsigned char& group, IProbeUT* tx, const CString& name) {
  if (name.IsEmpty() || name.CompareNoCase(CVQDDocClass::GetUnknownStringConstant()) == 0) return true;
  if (!tx) return false;
  const CString path = GetProbePathAndFilename(group, name);
  if (path.IsEmpty()) return false;
  if (IsAConventionalUltrasoundGroup(group)) {
    CUT_UTProbeInformation file;
    return file.Read(path) != 0 && file.GetElementSize() == tx->GetElementSizeValue() &&
           file.GetProbeFrequency() == tx->GetFrequencyValue() &&
           file.GetProbeModel() == Text(tx->GetModelNumberValue()) && file.GetProbeType() == tx->GetTypeValue();
  }
  CUT_PAProbeInformation file;
  return file.Read(path) != 0 && file.GetProbeModel() == Text(tx->GetModelNumberValue()) &&
         file.GetProbeFrequency() == tx->GetFrequencyValue() &&
         file.GetReferencePoint() == std::fabs(tx->GetReferencePointValue()) && file.GetProbeType() == tx->GetTypeValue() &&
         static_cast<long>(file.GetElementQty()) == tx->GetElementQtyValue() &&
         file.GetElementPitch() == tx->GetElementPitchValue();
}

bool CVQDUTViewClass2::ValidCompatibilityBetweenWedges(const unsigned char& group, IWedgeUT* tx, const CString& name,
                                                       bool& sameName) {
  sameName = true;
  if (IsNoFile(name)) return true;
  sameName = false;
  if (!tx) return false;
  const CString path = GetWedgePathAndFilename(group, name);
  if (path.IsEmpty()) return false;
  if (IsAConventionalUltrasoundGroup(group)) {
    CUT_UTWedgeInformation file;
    if (file.Read(path) == 0) return false;
    sameName = file.GetSerialNumber() == name;
    return file.GetAngle() == tx->GetIncidentAngleValue() && file.GetModel() == Text(tx->GetModelNumberValue()) &&
           file.GetReferencePoint() == tx->GetProbePrimaryOffsetValue();
  }
  CUT_PAWedgeInformation file;
  if (file.Read(path) == 0) return false;
  sameName = file.GetSerialNumber() == name;
  // A contact wedge's primary offset follows its probe, not its file.
  const bool contact = IsContact(Text(tx->GetModelNumberValue()));
  return file.GetAngle() == tx->GetIncidentAngleValue() && file.GetHeight() == tx->GetProbeHeightOffsetValue() &&
         file.GetModel() == Text(tx->GetModelNumberValue()) &&
         EWedgeOrientationToHXTIFFWedgeOrientation(file.GetOrientation()) ==
             EWedgeOrientationToHXTIFFWedgeOrientation(HXTIFFWedgeOrientationToEWedgeOrientation(tx->GetOrientationOfProbeValue())) &&
         (contact || file.GetPrimaryOffset() == tx->GetProbePrimaryOffsetValue()) &&
         file.GetSecondaryOffset() == tx->GetProbeSecondaryOffsetCenteredValue() &&
         file.GetVelocity() == tx->GetVelocityValue();
}

void CVQDUTViewClass2::ValidAndAdjustCompatibilityBetweenProbes(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || ValidCompatibilityBetweenProbes(group, g->GetProbeValue(0), Text(g->GetProbeValue(1)->GetSerialNumberValue())))
    return;
  CString text;
  text.Format(static_cast<LPCTSTR>(GetString(kRxProbeAdjustedText)), static_cast<int>(group) + 1);
  ShowOkMessage(text);
  CopyTxProbeOnRxProbe(group);
}

void CVQDUTViewClass2::ValidAndAdjustCompatibilityBetweenWedges(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  bool sameName = false;
  if (!g || ValidCompatibilityBetweenWedges(group, g->GetWedgeValue(0), Text(g->GetWedgeValue(1)->GetSerialNumberValue()),
                                            sameName))
    return;
  if (g->GetProbeModeValue() != VqdUTReceiver_MODE_PE) {
    CString text;
    text.Format(static_cast<LPCTSTR>(GetString(kRxWedgeAdjustedText)), static_cast<int>(group) + 1);
    ShowOkMessage(text);
  }
  CopyTxWedgeOnRxWedge(group);
}

void CVQDUTViewClass2::CopyTxProbeOnRxProbe(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetProbeQtyValue() < 2) return;
  Put(g->GetProbeValue(0)->Transfert(g->GetProbeValue(1)));
  LoadProbeCharacterisation(group);
}

void CVQDUTViewClass2::CopyTxWedgeOnRxWedge(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetWedgeQtyValue() < 2) return;
  Put(g->GetWedgeValue(0)->Transfert(g->GetWedgeValue(1)));
}

bool CVQDUTViewClass2::IsProbeSynchronized(const unsigned char& group, const unsigned char& index) {
  IGroupUTPtr g = Group(group);
  if (!g) return false;
  IProbeUTPtr probe = g->GetProbeValue(index);
  const CString name = Text(probe->GetSerialNumberValue());
  if (name.IsEmpty() || name.CompareNoCase(CVQDDocClass::GetUnknownStringConstant()) == 0) return true;
  const CString path = GetProbePathAndFilename(group, name);
  if (path.IsEmpty()) return false;
  if (IsAConventionalUltrasoundGroup(group)) {
    CUT_UTProbeInformation file;
    return file.Read(path) != 0 && file.GetElementSize() == probe->GetElementSizeValue() &&
           file.GetProbeFrequency() == probe->GetFrequencyValue() &&
           file.GetProbeModel() == Text(probe->GetModelNumberValue()) && file.GetProbeSerialNumber() == name &&
           file.GetProbeType() == probe->GetTypeValue();
  }
  CUT_PAProbeInformation file;
  return file.Read(path) != 0 && file.GetProbeModel() == Text(probe->GetModelNumberValue()) &&
         file.GetProbeFrequency() == probe->GetFrequencyValue() &&
         file.GetReferencePoint() == std::fabs(probe->GetReferencePointValue()) &&
         file.GetProbeType() == probe->GetTypeValue() &&
         static_cast<long>(file.GetElementQty()) == probe->GetElementQtyValue() &&
         file.GetElementPitch() == probe->GetElementPitchValue() && file.GetProbeSerialNumber() == name;
}

bool CVQDUTViewClass2::IsWedgeSynchronized(const unsigned char& group, const unsigned char& index) {
  IGroupUTPtr g = Group(group);
  if (!g) return false;
  IWedgeUTPtr wedge = g->GetWedgeValue(index);
  bool sameName = false;
  return ValidCompatibilityBetweenWedges(group, wedge, Text(wedge->GetSerialNumberValue()), sameName) && sameName;
}

// What differs between synchronising the probes and the wedges.
struct CVQDUTViewClass2::SlotSynchronization {
  bool (CVQDUTViewClass2::*readOnly)(const unsigned char&);
  bool (CVQDUTViewClass2::*synchronized)(const unsigned char&, const unsigned char&);
  std::function<void(unsigned char group, unsigned char slot)> reload;
  void (CVQDUTViewClass2::*copyTxOnRx)(const unsigned char&);
  void (CVQDUTViewClass2::*adjust)(const unsigned char&);
  const UINT* texts;
};

void CVQDUTViewClass2::SynchronizeSlots(const SlotSynchronization& slots) {
  try {
    std::vector<unsigned char> reloaded, calibrated;
    bool indicationsLost = false;
    const unsigned char groups = std::min<unsigned char>(GetGroupQty(), sonoviews::kMostGroups);
    for (unsigned char g = 0; g < groups; ++g) {
      if ((this->*slots.readOnly)(g)) continue;
      IGroupUTPtr group = Group(g);
      bool reloadedHere = false, calibratedHere = false;
      for (unsigned char i = 0; i < 2; ++i) {
        if ((this->*slots.synchronized)(g, i)) continue;
        calibratedHere = calibratedHere || group->GetIsCalibratedForAtLeastOneCalibrationValue() != 0;
        reloadedHere = true;
        if (GetInspectionFile()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue()->GetDefectUTQtyValue() > 0)
          indicationsLost = true;
        LostAllCalibrations(g);
        DeleteAllIndications();
        slots.reload(g, i);
        if (i == 0 && group->GetProbeModeValue() == VqdUTReceiver_MODE_PE) (this->*slots.copyTxOnRx)(g);
      }
      if (reloadedHere) reloaded.push_back(g);
      if (calibratedHere) calibrated.push_back(g);
      (this->*slots.adjust)(g);
    }
    if (reloaded.empty()) return;
    const int kind = (calibrated.empty() ? 0 : 2) + (indicationsLost ? 1 : 0);
    CString text;
    text.Format(static_cast<LPCTSTR>(GetString(slots.texts[kind])),
                static_cast<LPCTSTR>(sonoviews::GroupListText(reloaded)),
                static_cast<LPCTSTR>(sonoviews::GroupListText(calibrated)));
    ShowOkMessage(text);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SynchronizeProbes() {
  SynchronizeSlots({&CVQDUTViewClass2::IsDefineProbeReadOnly, &CVQDUTViewClass2::IsProbeSynchronized,
                    [this](unsigned char g, unsigned char i) {
                      LoadProbe(g, static_cast<EProbeSlot>(i), Text(Group(g)->GetProbeValue(i)->GetSerialNumberValue()),
                                false);
                    },
                    &CVQDUTViewClass2::CopyTxProbeOnRxProbe, &CVQDUTViewClass2::ValidAndAdjustCompatibilityBetweenProbes,
                    kProbeSyncTexts});
}

void CVQDUTViewClass2::SynchronizeWedges() {
  SynchronizeSlots({&CVQDUTViewClass2::IsDefineWedgeReadOnly, &CVQDUTViewClass2::IsWedgeSynchronized,
                    [this](unsigned char g, unsigned char i) {
                      LoadWedge(g, static_cast<EWedgeSlot>(i), Text(Group(g)->GetWedgeValue(i)->GetSerialNumberValue()),
                                false);
                    },
                    &CVQDUTViewClass2::CopyTxWedgeOnRxWedge, &CVQDUTViewClass2::ValidAndAdjustCompatibilityBetweenWedges,
                    kWedgeSyncTexts});
}

void CVQDUTViewClass2::CreateProbeFileFromSetup() { CreateFilesFromSetup(true); }

void CVQDUTViewClass2::CreateWedgeFileFromSetup() { CreateFilesFromSetup(false); }

void CVQDUTViewClass2::CreateFilesFromSetup(bool probes) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return;
  const CString folder = probes ? storage->GetUserProbePath(CStorageInformation::eCurrentStorageDevice)
                                : storage->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice);
  try {
    for (unsigned char g = 0; g < GetGroupQty(); ++g) {
      IGroupUTPtr group = Group(g);
      if (!group) continue;
      const ULONG slots = std::min<ULONG>(probes ? group->GetProbeQtyValue() : group->GetWedgeQtyValue(), 2);
      for (ULONG i = 0; i < slots; ++i) {
        const CString name =
            Text(probes ? group->GetProbeValue(i)->GetSerialNumberValue() : group->GetWedgeValue(i)->GetSerialNumberValue());
        if (IsNoFile(name)) continue;
        if (probes) {
          SaveProbeInterface(g, folder + name + GetProbeFileExtension(g), static_cast<EProbeSlot>(i));
        } else {
          SaveWedge(g, folder + name + GetWedgeFileExtension(g), static_cast<EWedgeSlot>(i));
        }
      }
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- Defining probes and wedges -----------------------------------------------------------------------

int CVQDUTViewClass2::DefineProbeSpecific(stFilterInfo* filters, const unsigned long& number, const CString& tempFolder,
                                          const CString& current, CString* selected) {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return 0;
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  const CString folder = storage->GetUserProbePath(CStorageInformation::eInternalMemory);
  const CString templates = storage->GetUserProbePath(CStorageInformation::eInternalMemory);
  const auto kind = IsAConventionalUltrasoundGroup(GetCurrentGroupIndex()) ? &filedesk_DisplayManageProbeUT_UTDlg
                                                                          : &filedesk_DisplayManageProbeUT_PADlg;
  return kind(this, filters, number, tempFolder, current, GetDistanceFactor(), DistanceUnit(IsInchDisplay()), IsInchDisplay(),
              ePackageSchemeSet_Blue, GetColorSchemeIndex(), folder, nullptr, nullptr, nullptr, selected, &mouse, keyboard,
              GetInstrumentContainer() ? GetInstrumentContainer()->GetAppFileVersion() : 0, templates);
}

int CVQDUTViewClass2::DefineWedgeSpecific(stFilterInfo* filters, const unsigned long& number, const CString& tempFolder,
                                          const CString& current, CString* selected) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return 0;
  const unsigned char group = GetCurrentGroupIndex();
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  const CString folder = storage->GetUserWedgePath(CStorageInformation::eInternalMemory);
  const auto kind =
      IsAConventionalUltrasoundGroup(group) ? &filedesk_DisplayManageWedgeUTDlg : &filedesk_DisplayManageWedgePADlg;
  return kind(this, filters, number, tempFolder, current, GetDistanceFactor(), DistanceUnit(IsInchDisplay()), GetUSoundAxisFactor(group),
              GetUSoundAxisUnit(group), IsInchDisplay(), ePackageSchemeSet_Blue, GetColorSchemeIndex(), folder, nullptr,
              nullptr, nullptr, selected, &mouse, keyboard,
              GetInstrumentContainer() ? GetInstrumentContainer()->GetAppFileVersion() : 0, folder);
}

void CVQDUTViewClass2::OnDefineProbe() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  CStorageInformation* storage = GetStorageInformation();
  if (!g || !storage) return;
  PauseAcquisition();
  SuspendProbeDetection(true);
  stFilterInfo filter;
  filter.strExtensions = GetProbeFileExtension(group);
  filter.strUserFolder = storage->GetUserProbePath(CStorageInformation::eCurrentStorageDevice);
  filter.strProvidedFolder = GetProvidedProbePath(group);
  filter.eFileKind = 5;
  filter.ePreviewKind = 4;
  filter.eActivation = 3;
  filter.bSwitchFolder = 1;
  CString selected;
  if (DefineProbeSpecific(&filter, 1, storage->GetTempPathW(), Text(g->GetProbeValue(0)->GetSerialNumberValue()),
                          &selected) == 1) {
    const CString path = GetProbePathAndFilename(group, CFilenameUtil::GetFilenameWithoutExtension(selected));
    OnTxProbeSelectionChange(path);
  }
  SynchronizeProbes();
  ResumeAcquisition();
  SuspendProbeDetection(false);
}

void CVQDUTViewClass2::OnDefineWedge() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!g || !storage) return;
  PauseAcquisition();
  SuspendProbeDetection(true);
  stFilterInfo filter;
  filter.strExtensions = GetWedgeFileExtension(group);
  filter.strUserFolder = storage->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice);
  filter.strProvidedFolder = GetProvidedWedgePath(group);
  filter.eFileKind = 6;
  filter.ePreviewKind = 5;
  filter.eActivation = 3;
  filter.bSwitchFolder = 1;
  CString selected;
  if (DefineWedgeSpecific(&filter, 1, storage->GetTempPathW(), Text(g->GetWedgeValue(0)->GetSerialNumberValue()),
                          &selected) == 1) {
    const CString path = GetWedgePathAndFilename(group, CFilenameUtil::GetFilenameWithoutExtension(selected));
    OnTxWedgeSelectionChange(path);
  }
  SynchronizeWedges();
  ResumeAcquisition();
  SuspendProbeDetection(false);
}
