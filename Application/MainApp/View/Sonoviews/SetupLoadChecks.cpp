// What a file is checked against before it replaces the open setup: whether the acquisition
// module can fire and listen as its beams ask, and whether its probes are the connected one's
// model; and, when the user keeps the connected probe, the definitions written into the file.
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// These numbers serve twice: GetString looks up the text shown, and m_openFileMessages records
// which message was raised.
constexpr UINT kPitchAndCatchRefusedText = 5393;
constexpr UINT kLockedProbeModelText = 5855;
constexpr UINT kOtherProbeModelText = 5395;
// Probes whose record carries no comparable definition.
constexpr unsigned long kProbeTypeNine = 9;
constexpr unsigned long kProbeTypeTen = 10;
// All boards of the instrument's modules take emitters and receivers from one set of channels
// and let an element do both.
constexpr unsigned long kSharedChannelsElementMode = 4;

// Turns a failed HRESULT into a _com_error, which KeepProbeAndWedgeDefinitions lets through to its
// caller.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Widens the field one byte at a time, up to the length ProbeIDTextLength gives. The step through
// unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
CString Text(const char (&field)[20]) {
  const size_t length = ProbeIDTextLength(field);
  CString text;
  for (size_t i = 0; i < length; ++i) text += static_cast<WCHAR>(static_cast<unsigned char>(field[i]));
  return text;
}

// A null string becomes an empty one, so a probe or wedge without a model number can still be
// compared.
CString Text(const _bstr_t& text) {
  const WCHAR* chars = static_cast<const WCHAR*>(text);
  return chars ? CString(chars) : CString();
}

}  // namespace

unsigned long CVQDUTViewClass::GetBoardElementMode() { return kSharedChannelsElementMode; }

// A group that does not use pitch and catch passes without the module being asked. An unreadable
// document is refused silently; the user sees a message only when the module's pulsers, receivers
// and element mode do not suit the contexts.
bool CVQDUTViewClass::ValidPitchAndCatchModeBeforeLoad(const unsigned char& group, IHXTIFF50* document) {
  bool pitchAndCatch = false;
  std::vector<std::vector<SElementUse>> contexts;
  if (!ReadPitchAndCatchElements(document, group, &pitchAndCatch, &contexts)) return false;
  if (!pitchAndCatch) return true;
  unsigned long pulsers = 0, receivers = 0;
  // A module that cannot say refuses without a word.
  if (!GetMaxElementsQuantities(document, group, &pulsers, &receivers) || receivers == 0) return false;
  if (IsPitchAndCatchSupported(pulsers, receivers, GetBoardElementMode(), contexts)) return true;
  m_openFileMessages.push_back(kPitchAndCatchRefusedText);
  ShowOkMessage(GetString(kPitchAndCatchRefusedText));
  return false;
}

// Scales the probe record's integers to the units the document's getters are compared in. id is
// filled in completely even when the result is false, so the caller has to look at the result
// before using it.
bool CVQDUTViewClass::ConvertProbeIDToBaseUnitProbeID(const stUTProbeID& record, SProbeIDInBasedUnit& id) const {
  id.serialNumber = Text(record.szSerialNumber);
  id.probeModel = Text(record.szModel);
  id.wedgeModel = Text(record.szWedgeModel);
  id.probeType = record.wProbeType;
  id.wedgeOrientation = ProbeIDOrientationToHXTIFFWedgeOrientation(record.wWedgeOrientation);
  id.elementQty = record.byElementQty;
  // A record value of 5000 becomes 5000000.0.
  id.frequency = record.wFrequency * 1000.0;
  // Pitch, reference point and wedge offsets are all divided by a million: a pitch of 600 becomes
  // 0.0006.
  id.elementPitch = record.wElementPitch / 1e6;
  // The sign is turned as well: 2500 in the record becomes -0.0025.
  id.referencePoint = -(record.dwReferencePoint / 1e6);
  // Hundredths of a degree: 3600 becomes 36.
  id.wedgeIncidentAngle = record.wWedgeIncidentAngle * 0.01;
  id.wedgePrimaryOffset = record.lWedgePrimaryOffset / 1e6;
  id.wedgeSecondaryOffset = record.dwWedgeSecondaryOffset / 1e6;
  id.wedgeHeightOffset = record.dwWedgeHeightOffset / 1e6;
  // A velocity of 0 is replaced by 1.0, so the wedge comparison later expects 1.0 in the file for
  // such a record.
  id.wedgeVelocity = record.wWedgeVelocity == 0 ? 1.0 : static_cast<double>(record.wWedgeVelocity);
  // A probe with elements needs a frequency, and one with two or more also needs a pitch. A single
  // element has no neighbour to be spaced from, and a record with no elements passes both tests.
  if (id.elementQty != 0 && id.frequency == 0) return false;
  return !(id.elementQty >= 2 && id.elementPitch == 0);
}

// One group that does not match is enough to refuse the setup. A setup without groups passes, and
// one that cannot be read counts as incompatible.
bool CVQDUTViewClass::IsSetupProbeCompatibleWithConnectedProbe(IHXTIFF50* document, const SProbeIDInBasedUnit& id) {
  if (!document) return false;
  try {
    const ULONG groups = IHXTIFF50Ptr(document)->GetSetupGroupValue()->GetGroupUTQtyValue();
    for (ULONG g = 0; g < groups; ++g) {
      if (!IsGroupProbeCompatibleWithConnectedProbe(document, g, id)) return false;
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

// True also means that there was nothing to compare: no identified probe, a probe type without a
// definition, or a group that is not phased-array. Only the probe and wedge at index 0 are looked
// at.
bool CVQDUTViewClass::IsGroupProbeCompatibleWithConnectedProbe(IHXTIFF50* document, const unsigned long& group,
                                                               const SProbeIDInBasedUnit& id) {
  if (!document) return false;
  // Only an identified probe of a comparable kind says what an array group must hold.
  if (!m_probeIdentity.m_byProbeIdentified || id.probeType == kProbeTypeNine || id.probeType == kProbeTypeTen)
    return true;
  try {
    IGroupUTPtr g = IHXTIFF50Ptr(document)->GetGroupUTPointerValue(group);
    if (!g || g->GetGroupModeValue() != eGroupMode_PhasedArray) return true;
    IProbeUTPtr probe = g->GetProbeValue(0);
    IWedgeUTPtr wedge = g->GetWedgeValue(0);
    // The doubles are compared for exact equality with what ConvertProbeIDToBaseUnitProbeID worked
    // out. A change to the arithmetic there, even from dividing by 1e6 to multiplying by 1e-6, can
    // alter the last bit and make a matching probe look different.
    if (Text(probe->GetModelNumberValue()) != id.probeModel || probe->GetFrequencyValue() != id.frequency ||
        probe->GetReferencePointValue() != id.referencePoint ||
        static_cast<unsigned long>(probe->GetTypeValue()) != id.probeType ||
        probe->GetElementQtyValue() != static_cast<LONG>(id.elementQty) || probe->GetElementPitchValue() != id.elementPitch)
      return false;
    const CString wedgeModel = Text(wedge->GetModelNumberValue());
    // On a contact wedge the probe's reference is the wedge's offset.
    if (wedgeModel == u"Contact" && wedge->GetProbePrimaryOffsetValue() != id.referencePoint) return false;
    // An identity without a wedge model says nothing about the wedge, so the probe's match is
    // enough. Otherwise angle, offsets, velocity, orientation and model must all agree.
    if (id.wedgeModel.IsEmpty()) return true;
    return wedge->GetIncidentAngleValue() == id.wedgeIncidentAngle &&
           wedge->GetProbePrimaryOffsetValue() == id.wedgePrimaryOffset &&
           wedge->GetProbeSecondaryOffsetCenteredValue() == id.wedgeSecondaryOffset &&
           wedge->GetProbeHeightOffsetValue() == id.wedgeHeightOffset && wedge->GetVelocityValue() == id.wedgeVelocity &&
           static_cast<long>(wedge->GetOrientationOfProbeValue()) == id.wedgeOrientation && wedgeModel == id.wedgeModel;
  } catch (const _com_error&) {
    return false;
  }
}

// True means that the load may go on. The two flags are only ever set to 1 here and never cleared,
// so the caller must set them to 0 first; at most one is set in a call, and neither on refusal.
bool CVQDUTViewClass::ValidProbeModelBeforeLoad(const CString& connectedModel, IProbeUT* setupProbe, int& sameModel,
                                                int& keepConnectedProbe, unsigned long group, IHXTIFF50* document) {
  if (!setupProbe || !document) return false;
  const CString model = Text(IProbeUTPtr(setupProbe)->GetModelNumberValue());
  if (model == connectedModel) {
    sameModel = 1;
    return true;
  }
  const bool remote = IsRemoteControlOn();
  // A locked setup cannot take over another probe's definitions, so a different model ends the
  // load here. Under remote control the refusal comes without a message.
  if (IHXTIFF50Ptr(document)->GetTessivorPointerValue()->GetIsSetupLockValue() != 0) {
    if (!remote) {
      CString text;
      text.Format(GetString(kLockedProbeModelText), model.GetString());
      m_openFileMessages.push_back(kLockedProbeModelText);
      ShowOkMessage(text);
    }
    return false;
  }
  // Under remote control the question is skipped and the answer taken as yes, so the connected
  // probe is kept.
  if (!remote) {
    CString text;
    // Groups are counted from 0 inside and from 1 on the screen: group 0 is shown as 1.
    text.Format(GetString(kOtherProbeModelText), model.GetString(), static_cast<int>(group + 1));
    m_openFileMessages.push_back(kOtherProbeModelText);
    if (!AskYesNoText(text)) return false;
  }
  keepConnectedProbe = 1;
  return true;
}

// Copies field by field from the group `from` of the kept document into the group `to` of the
// loaded one. It catches nothing: the first refused setter throws _com_error and leaves the fields
// before it already written, so the caller must be ready for both.
void CVQDUTViewClass::KeepProbeAndWedgeDefinitions(IHXTIFF50* kept, unsigned long from, IHXTIFF50* loaded,
                                                   unsigned long to, bool wedges) {
  IGroupUTPtr source = IHXTIFF50Ptr(kept)->GetGroupUTPointerValue(from);
  IGroupUTPtr target = IHXTIFF50Ptr(loaded)->GetGroupUTPointerValue(to);
  if (!source || !target) _com_issue_error(E_POINTER);
  for (ULONG p = 0; p < 2; ++p) {
    IProbeUTPtr was = source->GetProbeValue(p);
    IProbeUTPtr probe = target->GetProbeValue(p);
    // A probe missing on either side skips the whole slot, its wedge included.
    if (!was || !probe) continue;
    Put(probe->SetSerialNumber(was->GetSerialNumberValue()));
    Put(probe->SetModelNumber(was->GetModelNumberValue()));
    Put(probe->SetFrequency(was->GetFrequencyValue()));
    Put(probe->SetElementPitch(was->GetElementPitchValue()));
    Put(probe->SetElementSize(was->GetElementSizeValue()));
    Put(probe->SetDiameter(was->GetDiameterValue()));
    Put(probe->SetReferencePoint(was->GetReferencePointValue()));
    Put(probe->SetElementConnectionOffset(was->GetElementConnectionOffsetValue()));
    Put(probe->SetType(was->GetTypeValue()));
    Put(probe->SetElementQty(was->GetElementQtyValue()));
    // Only the first characterisation is carried over. The target is given one if it has none, so
    // that index 0 exists before it is fetched.
    if (was->GetProbeUTCharacterisationQtyValue() > 0) {
      while (probe->GetProbeUTCharacterisationQtyValue() == 0) probe->AddProbeUTCharacterisationValue();
      IProbeUTCharacterisationPtr c0 = was->GetProbeUTCharacterisationValue(0);
      IProbeUTCharacterisationPtr c = probe->GetProbeUTCharacterisationValue(0);
      Put(c->SetBlockName(c0->GetBlockNameValue()));
      Put(c->SetProcedureName(c0->GetProcedureNameValue()));
      Put(c->SetFFTPathAndFilename(c0->GetFFTPathAndFilenameValue()));
      Put(c->SetMaxFrequency(c0->GetMaxFrequencyValue()));
      Put(c->SetMinus6dbLowerFrequency(c0->GetMinus6dbLowerFrequencyValue()));
      Put(c->SetMinus6dbHigherFrequency(c0->GetMinus6dbHigherFrequencyValue()));
      Put(c->SetMinus6dbCenterFrequency(c0->GetMinus6dbCenterFrequencyValue()));
      Put(c->SetMinus6dbBandwidthHz(c0->GetMinus6dbBandwidthHzValue()));
      Put(c->SetMinus6dbBandwidthPercent(c0->GetMinus6dbBandwidthPercentValue()));
      Put(c->SetMinus20dbLowerFrequency(c0->GetMinus20dbLowerFrequencyValue()));
      Put(c->SetMinus20dbHigherFrequency(c0->GetMinus20dbHigherFrequencyValue()));
      Put(c->SetMinus20dbCenterFrequency(c0->GetMinus20dbCenterFrequencyValue()));
      Put(c->SetMinus20dbBandwidthHz(c0->GetMinus20dbBandwidthHzValue()));
      Put(c->SetMinus20dbBandwidthPercent(c0->GetMinus20dbBandwidthPercentValue()));
      Put(c->SetCalibrationDateTime(c0->GetCalibrationDateTimeValue()));
      Put(c->SetReferenceGain(c0->GetReferenceGainValue()));
      Put(c->SetAmplitudePeakGateA(c0->GetAmplitudePeakGateAValue()));
    }
    // Without wedges the file keeps its own wedge definitions and only the probes are replaced.
    if (!wedges) continue;
    IWedgeUTPtr wasWedge = source->GetWedgeValue(p);
    IWedgeUTPtr wedge = target->GetWedgeValue(p);
    if (!wasWedge || !wedge) continue;
    Put(wedge->SetSerialNumber(wasWedge->GetSerialNumberValue()));
    Put(wedge->SetModelNumber(wasWedge->GetModelNumberValue()));
    Put(wedge->SetVelocity(wasWedge->GetVelocityValue()));
    Put(wedge->SetDelay(wasWedge->GetDelayValue()));
    Put(wedge->SetProbePrimaryOffset(wasWedge->GetProbePrimaryOffsetValue()));
    Put(wedge->SetProbeHeightOffset(wasWedge->GetProbeHeightOffsetValue()));
    Put(wedge->SetIncidentAngle(wasWedge->GetIncidentAngleValue()));
    Put(wedge->SetProbeSecondaryOffsetCentered(wasWedge->GetProbeSecondaryOffsetCenteredValue()));
    Put(wedge->SetOrientationOfProbe(wasWedge->GetOrientationOfProbeValue()));
  }
  // The file's calibrations were made with its own probe.
  Put(target->SetIsVelocityCalibrated(0));
  // The three flags are cleared whatever `wedges` says, since the probe has changed even where the
  // file's wedge stays.
  Put(target->SetIsWedgeDelayCalibrated(0));
  Put(target->SetIsSensitivityCalibrated(0));
}
