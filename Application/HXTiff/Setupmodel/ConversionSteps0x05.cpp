// The conversion steps to versions 0x05 to 0x0D: the first generation of the format, whose main
// change (0x0A) moved the one device group of a setup into ultrasound groups that own their
// contexts, probe, wedge, views and calculator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Application/HXTiff/Setupmodel/VersionConversion0x05.h"
#include "Platform/Com/ComError.h"

namespace hxtiff::conversion {

namespace {

// An object that a step may go without: null when the getter fails or hands back nothing.
template <class Ptr, class Get>
Ptr Optional(Get get) {
  // The getter hands over a reference it has already counted, so the smart pointer takes it with
  // false and adds none. Assigning null after a failure releases whatever the getter may still
  // have stored.
  typename Ptr::ThisInterface* raw = nullptr;
  const HRESULT hr = get(&raw);
  Ptr result(raw, false);
  if (FAILED(hr)) result = nullptr;
  return result;
}

// An object a step cannot go without.
template <class Ptr>
Ptr Required(Ptr object) {
  // This throws, so a step that uses it ends at once, and what it set before stays set. Steps
  // therefore fetch most of their objects before their first setter.
  if (!object) _com_issue_error(E_POINTER);
  return object;
}

// Only negative codes throw; a success code such as S_FALSE passes.
void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// A null root gives a null setup, and GroupOf turns a null setup into a null group, so nested
// lookups need just one test at the end.
ISetupPtr SetupOf(IHXTIFF50* root) {
  return root ? Optional<ISetupPtr>([&](ISetup** p) { return root->GetSetupGroup(p); }) : nullptr;
}

IGroupUTPtr GroupOf(ISetup* setup, ULONG number) {
  return setup ? Optional<IGroupUTPtr>([&](IGroupUT** p) { return setup->GetGroupUT(number, p); }) : nullptr;
}

// The instrument node of a document: its application group's. A document without the
// application's groups has no package settings to move: the steps on them do nothing there.
ITessivorPtr TessivorOf(IHXTIFF50* root) {
  if (!root) return nullptr;
  IApplicationPtr application =
      Optional<IApplicationPtr>([&](IApplication** p) { return root->GetApplicationGroup(p); });
  if (!application) return nullptr;
  return Optional<ITessivorPtr>([&](ITessivor** p) { return application->GetTessivorGroup(p); });
}

// Null as soon as one link is missing: document, application group, instrument node or package.
// Callers decide whether that means skipping the step.
IUTPackagePtr PackageOf(IHXTIFF50* root) {
  ITessivorPtr tessivor = TessivorOf(root);
  return tessivor ? Optional<IUTPackagePtr>([&](IUTPackage** p) { return tessivor->GetUTPackageGroup(p); }) : nullptr;
}

// The old scan-information palette of the source.
IScanInfoPalettePtr SourcePalette(const Documents& documents) {
  ITessivorPtr tessivor = TessivorOf(documents.source);
  if (!tessivor) return nullptr;
  return Optional<IScanInfoPalettePtr>(
      [&](IScanInfoPalette** p) { return tessivor->GetScanInfoPalette_UseOnlyToConvert(0, p); });
}

// Moves start, end and index only. The palette's compression has another home in the new form, the
// C-scan view, and MovePaletteInformation sets it there.
void CopyPalette(IInfoPalette* from, IInfoPalette* to) {
  Check(to->SetPaletteStart(from->GetPaletteStartValue()));
  Check(to->SetPaletteEnd(from->GetPaletteEndValue()));
  Check(to->SetPaletteIndex(from->GetPaletteIndexValue()));
}

// The old device group of the source setup: every 0x0A step that reads it needs it.
IDeviceVqdUTPtr SourceDevice(const Documents& documents) {
  // Unlike SourcePalette, this throws when the setup or its device 0 is missing, so callers need
  // no null test but must run their own early returns first.
  ISetupPtr setup = Required(SetupOf(documents.source));
  return Required(setup->GetDeviceVqdUT_UseOnlyToConvertValue(0));
}

// ---- 0x0A ----

void ConvertTo0x0A_TransfertAxisAndRulerInformation(const Documents& documents) {
  // Reads the old axes from the source's display and writes to group 0 of the destination. A
  // missing group, base or display ends the step quietly.
  IGroupUTPtr group = GroupOf(SetupOf(documents.destination), 0);
  if (!group) return;
  IGroupBasePtr base = Optional<IGroupBasePtr>([&](IGroupBase** p) { return group->GetGroupBaseGroup(p); });
  IDisplayPtr display = Optional<IDisplayPtr>([&](IDisplay** p) { return documents.source->GetDisplayGroup(p); });
  if (!base || !display) return;
  IUTDisplayPtr old =
      Optional<IUTDisplayPtr>([&](IUTDisplay** p) { return display->GetUTDisplay_UseOnlyToConvertGroup(p); });
  if (!old) return;
  // Rulers 7, 8 and 9 take the old axes 0, 1 and 2: for r = 8 the step reads axis 1. A ruler or
  // axis that is missing skips that pair only.
  for (ULONG r = 7; r <= 9; ++r) {
    IRulerInfoPtr ruler = Optional<IRulerInfoPtr>([&](IRulerInfo** p) { return base->GetRulerInfo(r, p); });
    IAxisInfoPtr axis = Optional<IAxisInfoPtr>([&](IAxisInfo** p) { return old->GetAxisInfo_UseOnlyToConvert(r - 7, p); });
    if (!ruler || !axis) continue;
    IRulerInfoPtr oldRuler =
        Optional<IRulerInfoPtr>([&](IRulerInfo** p) { return axis->GetRulerInfo_UseOnlyToConvert(0, p); });
    // The axis type comes from the axis itself, the other four values from its ruler 0. Testing
    // for that ruler before the first setter keeps a new ruler from getting the type without its
    // positions.
    if (!oldRuler) continue;
    Check(ruler->SetAxisType(axis->GetType_UseOnlyToConvertValue()));
    Check(ruler->SetZoomStart(oldRuler->GetZoomStartValue()));
    Check(ruler->SetZoomRange(oldRuler->GetZoomRangeValue()));
    Check(ruler->SetReferencePosition(oldRuler->GetReferencePositionValue()));
    Check(ruler->SetMeasurePosition(oldRuler->GetMeasurePositionValue()));
  }
}

void ConvertTo0x0A_TransfertScanInfoPaletteTagToUTPackage(const Documents& documents) {
  IScanInfoPalettePtr palette = SourcePalette(documents);
  IUTPackagePtr package = PackageOf(documents.destination);
  if (!palette || !package) return;
  // Once both the palette and the package exist, group 0 has become mandatory: a missing setup or
  // group throws here instead of skipping the step.
  MoveScanInformation(palette, package, Required(GroupOf(Required(SetupOf(documents.destination)), 0)));
}

void ConvertTo0x0A_TransfertPaletteInformations(const Documents& documents) {
  IScanInfoPalettePtr palette = SourcePalette(documents);
  ISetupPtr setup = SetupOf(documents.destination);
  if (!palette || !setup) return;
  auto oldPalette = [&](ULONG k) {
    return Optional<IInfoPalettePtr>([&](IInfoPalette** p) { return palette->GetInfoPalette_UseOnlyToConvert(k, p); });
  };
  // An ultrasound document keeps its palettes in group 0, and MovePaletteInformation does that
  // work. Other file types go on below to the eddy-current sector.
  if (documents.fileType == E_HXTIFF_FILE_TYPE_UT) {
    IGroupUTPtr group = GroupOf(setup, 0);
    if (group) MovePaletteInformation(palette, group);
    return;
  }
  // The chain runs from ECT setup 0 over its probe to sector 0 and its group base. Each link
  // passes null on, so the single test of base covers them together.
  ISetupECTPtr ect = Optional<ISetupECTPtr>([&](ISetupECT** p) { return setup->GetSetupECT(0, p); });
  IProbeECTPtr probe = ect ? Optional<IProbeECTPtr>([&](IProbeECT** p) { return ect->GetProbeECTGroup(p); }) : nullptr;
  IProbeECTSectorPtr sector =
      probe ? Optional<IProbeECTSectorPtr>([&](IProbeECTSector** p) { return probe->GetProbeECTSector(0, p); })
            : nullptr;
  IGroupBasePtr base =
      sector ? Optional<IGroupBasePtr>([&](IGroupBase** p) { return sector->GetGroupBaseGroup(p); }) : nullptr;
  if (!base) return;
  // The current palette number is set even if old palette 0 turns out to be missing; only the copy
  // of its contents depends on it.
  Check(base->SetCurrentPalette(palette->GetInfoPaletteIndex_UseOnlyToConvertValue()));
  IInfoPalettePtr old = oldPalette(0);
  IInfoPalettePtr target = Optional<IInfoPalettePtr>([&](IInfoPalette** p) { return base->GetInfoPalette(0, p); });
  if (old && target) CopyPalette(old, target);
}

// Old and new containers both sit in the destination's groups here, so the source document is not
// read. Probe and wedge are handled apart: a group that lacks one still gets the other.
void ConvertTo0x0A_TransfertOldProbeAndWedgeToNewContainerGroup(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  if (!setup) return;
  const ULONG groups = setup->GetGroupUTQtyValue();
  // The groups are numbered in 8 bits, as the document's shortcut takes them.
  for (ULONG n = 0; n < groups && n <= 0xFF; ++n) {
    IGroupUTPtr group = GroupOf(setup, n);
    if (!group) continue;
    IProbeUTPtr oldProbe =
        Optional<IProbeUTPtr>([&](IProbeUT** p) { return group->GetProbeUT_UseOnlyToConvertGroup(p); });
    IProbeUTPtr probe = Optional<IProbeUTPtr>([&](IProbeUT** p) { return group->GetProbe(eTxProbe, p); });
    if (oldProbe && probe) {
      Check(oldProbe->Transfert(probe));
      // The new form counts this offset in the opposite direction: 12.5 becomes -12.5. The negated
      // value is written after Transfert so that it is the one that remains, and it is taken from
      // the old probe, which keeps its sign.
      Check(probe->SetReferencePoint(oldProbe->GetReferencePointValue() * -1.0));
    }
    IWedgeUTPtr oldWedge =
        Optional<IWedgeUTPtr>([&](IWedgeUT** p) { return group->GetInterfaceUT_UseOnlyToConvertGroup(p); });
    IWedgeUTPtr wedge = Optional<IWedgeUTPtr>([&](IWedgeUT** p) { return group->GetWedge(eTxWedge, p); });
    if (oldWedge && wedge) {
      Check(oldWedge->Transfert(wedge));
      // Same change of sign as for the probe's reference point, and again after Transfert.
      Check(wedge->SetProbePrimaryOffset(oldWedge->GetProbePrimaryOffsetValue() * -1.0));
    }
  }
}

void ConvertTo0x0A_ConvertMinimumThickness(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  if (!setup) return;
  ISpecimenPtr specimen = Optional<ISpecimenPtr>([&](ISpecimen** p) { return setup->GetSpecimen(0, p); });
  if (!specimen) return;
  ISpecimenDimensionPtr dimensions =
      Optional<ISpecimenDimensionPtr>([&](ISpecimenDimension** p) { return specimen->GetSpecimenDimensionGroup(p); });
  if (!dimensions) return;
  // A thickness of zero, a negative one or one under 0.00001 becomes 0.05; 0.00001 itself stays.
  // ConvertTo0x0B_TransferDataInformation later hands this Z2 on as the part thickness, so the
  // floor reaches the data too.
  if (dimensions->GetZ2Value() < 1e-5) Check(dimensions->SetZ2(0.05));
}

void ConvertTo0x0A_TransferCurrentContext(const Documents& documents) {
  IGroupUTPtr group = GroupOf(SetupOf(documents.destination), 0);
  // Tested before SourceDevice, which throws: without a destination group the step does nothing,
  // even when the source has no device.
  if (!group) return;
  IDeviceVqdUTPtr device = SourceDevice(documents);
  Check(group->SetCurrentContext(device->GetCurrentContext_UseOnlyToConvertGroupValue()));
}

void ConvertTo0x0A_TransferDeviceToGroup(const Documents& documents) {
  IDeviceVqdUTPtr device = SourceDevice(documents);
  // Here the group is mandatory, unlike in ConvertTo0x0A_TransferCurrentContext: the settings
  // below have no other place to go.
  IGroupUTPtr group = Required(GroupOf(Required(SetupOf(documents.destination)), 0));
  Check(group->SetReferenceGain(device->GetReferenceGain_UseOnlyToConvertGroupValue()));
  // The device's voltage index: the old phased-array voltage of the device was never used.
  Check(group->SetPAVoltage_UseOnlyToConvert(device->GetVoltage_UseOnlyToConvertGroupValue()));
  Check(group->SetReferenceGainActive(device->GetReferenceGainActive_UseOnlyToConvertGroupValue()));
  Check(group->SetTcgCalibrationAmplitude(device->GetTcgCalibrationAmplitude_UseOnlyToConvertGroupValue()));
  // The probe mode is not a plain value of the device but sits in its probe mode object 0, which
  // must exist.
  IVqdUT_ProbeModePtr probeMode = Required(device->GetProbeModeValue(0));
  Check(group->SetProbeMode(probeMode->GetModeValue()));
  Check(group->SetGain(device->GetGain_UseOnlyToConvertGroupValue()));
  Check(group->SetIsPulseWidthAutoEnable(device->GetIsPulseWidthAutoEnable_UseOnlyToConvertGroupValue()));
}

void ConvertTo0x0A_TransferDeviceToUTPackage(const Documents& documents) {
  IUTPackagePtr package = PackageOf(documents.destination);
  // Returning before SourceDevice is called lets a document without a package pass, whatever its
  // device group looks like.
  if (!package) return;
  MoveDeviceToPackage(SourceDevice(documents), package);
}

void ConvertTo0x0A_TransferUTPackageToGroupUT(const Documents& documents) {
  // The setup must exist, but group 0 and the source's package may be missing; then the views keep
  // what they have.
  IGroupUTPtr group = GroupOf(Required(SetupOf(documents.destination)), 0);
  IUTPackagePtr old = PackageOf(documents.source);
  if (!group || !old) return;
  MovePackageViewsToGroup(old, group);
}

// The three old alarms sit in context 0 of the source device and share one alarm output. Each
// becomes an alarm plus an output of its own, so the shared settings are written three times.
void ConvertTo0x0A_TransferUTAlarm(const Documents& documents) {
  ISetupPtr setup = Required(SetupOf(documents.destination));
  IVqdUT_ContextPtr context = Required(SourceDevice(documents)->GetContextValue(0));
  IVqdUT_AlarmOutputPtr oldOutput = Required(context->GetAlarmOutput_UseOnlyToConvertGroupValue());
  // A setup starts without alarms: the three old ones need somewhere to go.
  while (setup->GetAlarmQtyValue() < 3) Required(setup->AddAlarmValue());
  while (setup->GetAlarmOutputQtyValue() < 3) Required(setup->AddAlarmOutputValue());
  for (ULONG a = 0; a < 3; ++a) {
    IAlarmPtr alarm = Required(setup->GetAlarmValue(a));
    IAlarmOutputPtr output = Required(setup->GetAlarmOutputValue(a));
    IVqdUT_AlarmPtr old = Required(context->GetAlarm_UseOnlyToConvertValue(a));

    const LONG group = old->GetGroupIndex_UseOnlyToConvertValue();
    // An old alarm watches one group with two conditions. The new alarm has a group for each side,
    // so both sides get the same number and AND joins them.
    Check(alarm->SetGroupA_ID(group));
    Check(alarm->SetGroupB_ID(group));
    Check(alarm->SetOperator(eAlarmOperatorAND));

    // Output a answers to alarm a alone: the masks for the three outputs are 1, 2 and 4.
    Check(output->SetAlarmAssociatedBitMask(1u << a));
    Check(output->SetCount(static_cast<ULONG>(old->GetAlarmCount_UseOnlyToConvertValue())));
    // The number is carried over unchanged under the new type; no table is applied here.
    Check(output->SetSpeakerFrequency(
        static_cast<eAlarmOutputSpeakerFrequency>(oldOutput->GetBuzzer_Frequency_UseOnlyToConvertValue())));
    Check(output->SetTTLInterval(oldOutput->GetAlarmDelay_UseOnlyToConvertValue()));
    double seconds = 0.0;
    // The old stretch is an index into a table, not a time: 3 gives 0.1 seconds. An index outside
    // the table stops the conversion.
    if (!StretchSeconds(oldOutput->GetStretchAlarm_UseOnlyToConvertValue(), seconds)) _com_issue_error(E_INVALIDARG);
    Check(output->SetTTLDuration(seconds));

    // An inactive alarm keeps None on both sides, and its stored conditions are not looked at, so
    // odd values there do no harm. For an active one, a condition outside ConditionA's or
    // ConditionB's table stops the conversion.
    eAlarmCondition conditionA = eAlarmConditionNone, conditionB = eAlarmConditionNone;
    if (old->GetActivation_UseOnlyToConvertValue() != 0 &&
        (!ConditionA(old->GetCondition_1_UseOnlyToConvertValue(), conditionA) ||
         !ConditionB(old->GetCondition_2_UseOnlyToConvertValue(), conditionB)))
      _com_issue_error(E_INVALIDARG);
    Check(alarm->SetGroupACondition(conditionA));
    Check(alarm->SetGroupBCondition(conditionB));
  }
}

void ConvertTo0x0A_TransferAllContext(const Documents& documents) {
  IDeviceVqdUTPtr device = SourceDevice(documents);
  IGroupUTPtr group = Required(GroupOf(Required(SetupOf(documents.destination)), 0));
  // The device's contexts go to the same positions in group 0.
  // ConvertTo0x0A_ValidAScanPointQtyMode works on the result and so has to run later.
  const ULONG contexts = device->GetContextQtyValue();
  for (ULONG i = 0; i < contexts; ++i) {
    // Reuses the contexts the group already has and adds one only when position i does not exist
    // yet. With one present and three to copy, two are added.
    if (group->GetContextQtyValue() <= i) Required(group->AddContextValue());
    IVqdUT_ContextPtr old = Required(device->GetContextValue(i));
    IVqdUT_ContextPtr context = Required(group->GetContextValue(i));
    // Scan, beam, TCG and gates are objects of their own and are moved by Transfert; the context's
    // plain values follow one by one. A missing object on either side throws.
    Check(Required(old->GetAscanGroupValue())->Transfert(Required(context->GetAscanGroupValue())));
    Check(Required(old->GetBeamGroupValue())->Transfert(Required(context->GetBeamGroupValue())));
    Check(Required(old->GetTCGGroupValue())->Transfert(Required(context->GetTCGGroupValue())));
    for (ULONG g = 0; g < 3; ++g)
      Check(Required(old->GetGateValue(g))->Transfert(Required(context->GetGateValue(g))));
    Check(context->SetAveragingFactor(old->GetAveragingFactorValue()));
    Check(context->SetType(old->GetTypeValue()));
    Check(context->SetScaleType(old->GetScaleTypeValue()));
    Check(context->SetScaleFactor(old->GetScaleFactorValue()));
    Check(context->SetPreTrig(old->GetPreTrigValue()));
    Check(context->SetGain(old->GetGainValue()));
    Check(context->SetSumGain(old->GetSumGainValue()));
    Check(context->SetPulseWidth(old->GetPulseWidthValue()));
    Check(context->SetSmoothState(old->GetSmoothStateValue()));
    Check(context->SetSumGainAuto(old->GetSumGainAutoValue()));
    Check(context->SetRectificationState(old->GetRectificationStateValue()));
    Check(context->SetProbePulser(old->GetProbePulserValue()));
    Check(context->SetProbeReceiver(old->GetProbeReceiverValue()));
    Check(context->SetFilterType(old->GetFilterTypeValue()));
    BSTR name = nullptr;
    Check(old->GetName(&name));
    // A null string is how COM may hand out an empty name, so it is replaced by a real empty
    // string before SetName sees it.
    const HRESULT named = context->SetName(name ? name : _bstr_t(u"").GetBSTR());
    SysFreeString(name);
    // The result is tested only after the string is freed, because Check may throw and the name
    // belongs to this function.
    Check(named);
  }
  // Its answer only tells whether every group was there; the contexts are all in group 0.
  UpdateFirstAndLastContextIndexOfAllGroups(documents.destination);
}

// Brings the contexts of each group to one point quantity mode, that of context 0. A group with
// fewer than two contexts has nothing to bring into line.
void ConvertTo0x0A_ValidAScanPointQtyMode(const Documents& documents) {
  ISetupPtr setup = Required(SetupOf(documents.destination));
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG n = 0; n < groups; ++n) {
    IGroupUTPtr group = Required(setup->GetGroupUTValue(n));
    const ULONG contexts = group->GetContextQtyValue();
    if (contexts < 2) continue;
    const auto mode = Required(Required(group->GetContextValue(0))->GetAscanGroupValue())->GetPointQtyModeValue();
    for (ULONG c = 1; c < contexts; ++c)
      Check(Required(Required(group->GetContextValue(c))->GetAscanGroupValue())->SetPointQtyMode(mode));
  }
}

void ConvertTo0x0A_RemoveInvalidGroupUT(const Documents& documents) {
  ISetupPtr setup = Required(SetupOf(documents.destination));
  // Removes from the back so that the remaining numbers stay valid: with three groups, 2 goes
  // first and then 1. Group 0, which the earlier steps filled, stays, and a setup with no group or
  // one is left alone.
  for (ULONG n = setup->GetGroupUTQtyValue(); n > 1; --n) Check(setup->RemoveGroupUT(n - 1));
}

void ConvertTo0x0A_TransfertLayoutID(const Documents& documents) {
  IUTPackagePtr package = PackageOf(documents.destination);
  if (!package) return;
  // The number is only parked here, unchanged, in the field for the step from 0x0A to 0x0B.
  // RenumberPackageTo0x0B reads it from there and maps it with ConvertedLayout.
  Check(package->SetCurrentLayout_UseOnlyToConvert10To11(
      static_cast<eLayoutID>(package->GetCurrentLayout_UseOnlyToConvertValue())));
}

// ---- 0x0B ----

void ConvertTo0x0B_TransferUserMenuShortcut(const Documents& documents) {
  // The menus are read from the source's package, while the shortcuts belong to the destination's
  // instrument node, no longer to a package.
  IUTPackagePtr old = PackageOf(documents.source);
  ITessivorPtr tessivor = TessivorOf(documents.destination);
  if (!old || !tessivor) return;
  MoveUserMenus(old, tessivor);
}

void ConvertTo0x0B_TransferTrueDepth(const Documents& documents, IUTPackage* package) {
  // Tested here as well as in MoveTrueDepth, so that a missing setup or group 0 throws only when
  // the document really uses true depth.
  if (package->GetCurrentPath_UseOnlyToConvertValue() != eTrueDepth) return;
  MoveTrueDepth(package, Required(GroupOf(Required(SetupOf(documents.destination)), 0)));
}

void ConvertTo0x0B_TransferDataInformation(const Documents& documents) {
  IDataPtr data = Required(Optional<IDataPtr>([&](IData** p) { return documents.destination->GetDataGroup(p); }));
  const ULONG count = data->GetDataInformationQtyValue();
  // Without data information the setup and its specimen are not needed, so their absence must not
  // throw; this return has to stay ahead of the lookups.
  if (count == 0) return;
  ISetupPtr setup = Required(SetupOf(documents.destination));
  // Specimen 0 supplies one thickness for each data information of the document.
  const double thickness =
      Required(Required(setup->GetSpecimenValue(0))->GetSpecimenDimensionGroupValue())->GetZ2Value();
  for (ULONG i = 0; i < count; ++i) Check(Required(data->GetDataInformationValue(i))->SetPartThickness(thickness));
}

void ConvertTo0x0B_ValidCScanZoomArea(const Documents& documents) {
  ISetupPtr setup = Required(SetupOf(documents.destination));
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG n = 0; n < groups; ++n) {
    IUTViewPtr views = Required(Required(setup->GetGroupUTValue(n))->GetUTViewGroupValue());
    const ULONG count = views->GetCScanViewQtyValue();
    for (ULONG v = 0; v < count; ++v) {
      ICScanViewPtr view = Required(views->GetCScanViewValue(v));
      // Raises small zoom areas to 0.001, zero and negative ones included; 0.5 stays as it is.
      if (view->GetZoomAreaValue() < 0.001) Check(view->SetZoomArea(0.001));
    }
  }
}

}  // namespace

// ---- Parts of the steps, on the objects ----

void MoveScanInformation(IScanInfoPalette* palette, IUTPackage* package, IGroupUT* group) {
  Check(package->SetDepthMinThickness(palette->GetDepthMinThickness_UseOnlyToConvertValue()));
  Check(package->SetDepthMaxThickness(palette->GetDepthMaxThickness_UseOnlyToConvertValue()));
  // The thickness mode goes to the group, not to the package like its neighbours, and is still in
  // its old numbering.
  Check(group->SetThicknessIndex_UseOnlyToConvert(
      static_cast<EThicknessMode_UseOnlyToConvert>(palette->GetThicknessIndex_UseOnlyToConvertValue())));
  Check(package->SetEchoQty(palette->GetEchoQty_UseOnlyToConvertValue()));
}

void MovePaletteInformation(IScanInfoPalette* palette, IGroupUT* group) {
  auto oldPalette = [&](ULONG k) {
    return Optional<IInfoPalettePtr>([&](IInfoPalette** p) { return palette->GetInfoPalette_UseOnlyToConvert(k, p); });
  };
  // Old palette 2 decides whether there is anything to move: without it neither the current
  // palette nor the compression is touched.
  if (!oldPalette(2)) return;
  IGroupBasePtr base = Optional<IGroupBasePtr>([&](IGroupBase** p) { return group->GetGroupBaseGroup(p); });
  IUTViewPtr views = Optional<IUTViewPtr>([&](IUTView** p) { return group->GetUTViewGroup(p); });
  ICScanViewPtr cscan =
      views ? Optional<ICScanViewPtr>([&](ICScanView** p) { return views->GetCScanView(0, p); }) : nullptr;
  // Both targets are checked before the first setter, so that the palettes do not move without
  // their compression or the other way round.
  if (!base || !cscan) return;
  Check(base->SetCurrentPalette(palette->GetInfoPaletteIndex_UseOnlyToConvertValue()));
  // The old counter was a byte: no more palettes than it can number.
  const ULONG count = std::min<ULONG>(palette->GetInfoPalette_UseOnlyToConvertQtyValue(), 0x100);
  // Remembers the last old palette that exists, since its compression is the one the C-scan view
  // gets. If palettes 0 to 3 are counted but 3 is missing, palette 2 supplies it.
  IInfoPalettePtr last;
  for (ULONG k = 0; k < count; ++k) {
    IInfoPalettePtr old = oldPalette(k);
    if (!old) continue;
    last = old;
    // Palettes 1 and 2 change places: old 0 goes to 0, old 1 to 2 and old 2 to 1.
    static constexpr ULONG kTarget[] = {0, 2, 1};
    // Goes on instead of leaving the loop: palettes past the third have no target, but they still
    // count for last.
    if (k >= std::size(kTarget)) continue;
    IInfoPalettePtr target =
        Optional<IInfoPalettePtr>([&](IInfoPalette** p) { return base->GetInfoPalette(kTarget[k], p); });
    if (target) CopyPalette(old, target);
  }
  if (last) Check(cscan->SetPaletteCompression(last->GetPaletteCompression_UseOnlyToConvertValue()));
}

void MoveDeviceToPackage(IDeviceVqdUT* device, IUTPackage* package) {
  Check(package->SetAcquisitionRate(device->GetAcquisitionRate_UseOnlyToConvertGroupValue()));
  Check(package->SetAcquisitionRateMode(device->GetAcquisitionRateMode_UseOnlyToConvertGroupValue()));
  Check(package->SetAScanDivider(device->GetAScanDivider_UseOnlyToConvertGroupValue()));
  Check(package->SetRejectLevel(device->GetRejectLevel_UseOnlyToConvertGroupValue()));
  // The package and the device must both have all eight attenuators; the first missing one throws.
  // Only the state is carried over.
  for (ULONG i = 0; i < 8; ++i) {
    IVqdUT_AttenuationPtr attenuator = Required(package->GetAttenuationValue(i));
    Check(attenuator->SetState(Required(device->GetAttenuationValue(i))->GetStateValue()));
  }
}

void MovePackageViewsToGroup(IUTPackage* old, IGroupUT* group) {
  IUTViewPtr views = Required(group->GetUTViewGroupValue());
  // Only view 0 of each kind is moved. Both A-scan views are kept in variables because they are
  // needed again at the end.
  IAScanViewPtr oldAScan = Required(old->GetAScanView_UseOnlyToConvertValue(0));
  IAScanViewPtr aScan = Required(views->GetAScanViewValue(0));
  Check(oldAScan->Transfert(aScan));
  Check(Required(old->GetBScanView_UseOnlyToConvertValue(0))->Transfert(Required(views->GetBScanViewValue(0))));
  Check(Required(old->GetCScanView_UseOnlyToConvertValue(0))->Transfert(Required(views->GetCScanViewValue(0))));
  Check(Required(old->GetSScanView_UseOnlyToConvertValue(0))->Transfert(Required(views->GetSScanViewValue(0))));
  // The calculator belongs to the group itself in the new form, not to its views.
  Check(Required(old->GetCalculator_UseOnlyToConvertValue(0))->Transfert(Required(group->GetCalculatorGroupValue())));
  // The source is set by hand from the old view, so the outcome does not depend on what Transfert
  // does with it.
  Check(aScan->SetSource(oldAScan->GetSourceValue()));
}

void RenumberPackageTo0x0B(IUTPackage* package) {
  // Only the old numbers 2 and 3 are given new values; other save modes stay as stored.
  switch (package->GetSaveModeValue()) {
    case 2: Check(package->SetSaveMode(eUltrasoundSaveMode_AScan_UseOnlyToConvert)); break;
    case 3: Check(package->SetSaveMode(eUltrasoundSaveMode_CScan_UseOnlyToConvert)); break;
    default: break;
  }
  // ConvertTo0x0B_TransferLayoutID
  Check(package->SetCurrentLayout(ConvertedLayout(package->GetCurrentLayout_UseOnlyToConvert10To11Value())));
}

void MoveUserMenus(IUTPackage* old, ITessivor* tessivor) {
  const ULONG menus = old->GetPAUserMenu_UseOnlyToConvertQtyValue();
  const ULONG shortcuts = tessivor->GetUserMenuShortcutQtyValue();
  // Menus and shortcuts are paired by position up to the end of the shorter list: with ten menus
  // and eight shortcuts, the last two menus are not moved.
  for (ULONG i = 0; i < menus && i < shortcuts; ++i) {
    IUserMenuPtr menu = Required(old->GetPAUserMenu_UseOnlyToConvertValue(i));
    IUserShortcutPtr shortcut = Required(tessivor->GetUserMenuShortcutValue(i));
    Check(shortcut->SetAction(menu->GetUserItem_UseOnlyToConvertValue()));
    const _bstr_t path = menu->GetMacroPathAndFilename_UseOnlyToConvertValue();
    // An entry without a macro keeps the action just set, and its shortcut's file name is left
    // alone. The test also keeps a null string from reaching the conversion below.
    if (path.length() == 0) continue;
    // A path from which MacroFilename can take no name sets an empty one.
    Check(shortcut->SetMacroFilename(_bstr_t(MacroFilename(static_cast<const char16_t*>(path)).c_str())));
  }
}

// Turns a range along the true depth into one along the beam, taken from the context whose beam is
// nearest to the vertical. With angles of 45 and 60 degrees and a range of 10 at 45, the result is
// 10 / 0.7071, about 14.14, for both contexts.
void MoveTrueDepth(IUTPackage* package, IGroupUT* group) {
  if (package->GetCurrentPath_UseOnlyToConvertValue() != eTrueDepth) return;
  const ULONG contexts = group->GetContextQtyValue();
  std::vector<double> angles;
  for (ULONG c = 0; c < contexts; ++c)
    angles.push_back(Required(Required(group->GetContextValue(c))->GetBeamGroupValue())->GetRefractedAngleValue());
  ULONG chosen = 0;
  double cosine = 1.0;
  // Without a usable angle the ranges remain as they were.
  if (!TrueDepthContext(angles.data(), contexts, chosen, cosine)) return;
  // Computed once before the loop, which also overwrites the chosen context: reading the range
  // inside it would divide by the cosine again.
  const double range =
      Required(Required(group->GetContextValue(chosen))->GetAscanGroupValue())->GetRangeValue() / cosine;
  for (ULONG n = 0; n < contexts; ++n)
    Check(Required(Required(group->GetContextValue(n))->GetAscanGroupValue())->SetRange(range));
}

void ConvertECTLayout(IECTPackage* package) {
  BYTE layout = 0;
  eECTComponentChoice cscan = eRealComponent, strip = eRealComponent;
  bool stripChanges = false;
  // A layout that ConvertedECTLayout does not know leaves the package and its views untouched.
  if (!ConvertedECTLayout(package->GetCurrentLayoutValue(), layout, cscan, stripChanges, strip)) return;
  Check(package->SetCurrentLayout(layout));
  Check(Required(package->GetCScanViewGroupValue())->SetComponentChoice(cscan));
  // The strip view is looked up only for layouts that show it; for the others it may be missing.
  if (stripChanges) Check(Required(package->GetImpedanceStripViewGroupValue())->SetComponentChoice(strip));
}

// ---- Tables ----

bool ConvertedScanType(ULONG old, E_UT_SCAN_TYPE_UseOnlyToConvert& converted) {
  // The old numbers 1 and 2 fall together into one type, so this step cannot be reversed. From 4
  // on the function returns false and leaves converted alone.
  static constexpr E_UT_SCAN_TYPE_UseOnlyToConvert kTable[] = {E_UT_SCAN_TYPE_SECTORIAL, E_UT_SCAN_TYPE_LINEAR_ANGLE,
                                                               E_UT_SCAN_TYPE_LINEAR_ANGLE, E_UT_SCAN_TYPE_DEPTH};
  if (old >= std::size(kTable)) return false;
  converted = kTable[old];
  return true;
}

// Takes an index from 0 to 8: 0 gives no time, 4 gives 0.25. Larger ones are refused with seconds
// unchanged, and so is a negative number, which arrives here as a huge unsigned one.
bool StretchSeconds(ULONG stretch, double& seconds) {
  // The infinite stretch of the old alarms lasts as long as the longest one of the new outputs.
  static constexpr double kTable[] = {0.0, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 2.0};
  if (stretch >= std::size(kTable)) return false;
  seconds = kTable[stretch];
  return true;
}

// The position in the table is the old number, so the order must not change: 1 gives Condition2, 2
// gives Not2, but 3 gives Not1. Numbers from 6 on are refused.
bool ConditionA(ULONG old, eAlarmCondition& condition) {
  static constexpr eAlarmCondition kTable[] = {eAlarmConditionNone, eAlarmCondition2,
                                               eAlarmConditionNot2, eAlarmConditionNot1,
                                               eAlarmConditionMaxThickness, eAlarmConditionMinThickness};
  if (old >= std::size(kTable)) return false;
  condition = kTable[old];
  return true;
}

// The second condition has its own, shorter numbering: 1 stands for Condition3 here, and 3, which
// ConditionA accepts, is refused.
bool ConditionB(ULONG old, eAlarmCondition& condition) {
  static constexpr eAlarmCondition kTable[] = {eAlarmConditionNone, eAlarmCondition3, eAlarmConditionNot3};
  if (old >= std::size(kTable)) return false;
  condition = kTable[old];
  return true;
}

// Layouts 15 to 29 all become the A-C-C layout; 14, 30 and the numbers beyond them keep their
// value.
eLayoutID ConvertedLayout(LONG layout) {
  return layout > 14 && layout < 30 ? eLayoutID_A_C_C_Scan : static_cast<eLayoutID>(layout);
}

// Returns what follows the last backslash, provided a dot comes after it: "C:\macros\scan.mac"
// gives "scan.mac". "C:\v1.2\scan" gives an empty string because its only dot is in a folder name,
// and so does "scan.mac", which has no backslash.
std::u16string MacroFilename(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  const size_t dot = path.rfind(u'.');
  if (slash == std::u16string::npos || dot == std::u16string::npos || dot < slash) return {};
  return path.substr(slash + 1);
}

void LawToElements(const SVqdUT_LawSettings_USE_ONLY_TO_CONVERT& law, SElementSetting (&elements)[16]) {
  // The array is later handed on as raw bytes, so padding and any field the law does not fill must
  // be zero too. The parameter is a reference to the array, which makes sizeof cover the 16
  // entries and not a pointer.
  std::memset(elements, 0, sizeof elements);
  // The law keeps one array per property, the new form one record per element: record k gathers
  // entry k of each array.
  for (int k = 0; k < 16; ++k) {
    SElementSetting& e = elements[k];
    e.wReceiverElement = law.wReceiverElement[k];
    e.dReceiverDelay = law.dReceiverDelay[k];
    e.dReceiverGain = law.dReceiverGain[k];
    e.lReceiverState = law.lReceiverState[k];
    e.lReceiverMode = law.lReceiverMode[k];
    e.wEmitterElement = law.wEmitterElement[k];
    e.dEmitterDelay = law.dEmitterDelay[k];
    e.dEmitterWidth = law.dEmitterWidth[k];
    e.lEmitterState = law.lEmitterState[k];
    e.byEmitterVoltage = law.byEmitterVoltage[k];
  }
}

bool ConvertedECTLayout(BYTE old, BYTE& layout, eECTComponentChoice& cscan, bool& stripChanges,
                        eECTComponentChoice& strip) {
  // The old layouts had the shown component built in; the new ones keep it apart. The old CI
  // layout becomes C with the imaginary component, and CR_SI_SR becomes CSI with the real one and
  // both components in the strip.
  switch (old) {
    case e_ECTLayoutListCRScan:
    case e_ECTLayoutListCIScan: layout = eECTLayoutListC; stripChanges = false; break;
    case e_ECTLayoutListCR_SI_SR_IScan:
    case e_ECTLayoutListCI_SI_SR_IScan:
      layout = eECTLayoutListCSI;
      stripChanges = true;
      strip = eBothComponents;
      break;
    // Returns before cscan is written, so on false none of the outputs has changed.
    default: return false;
  }
  // Only the four known layouts get this far, so whatever is not one of the two CR layouts is a CI
  // one.
  cscan = old == e_ECTLayoutListCRScan || old == e_ECTLayoutListCR_SI_SR_IScan ? eRealComponent : eImaginaryComponent;
  return true;
}

bool TrueDepthContext(const double* angles, ULONG count, ULONG& chosen, double& cosine) {
  // Starting at 90 with a strict comparison drops beams at 90 degrees or more and keeps the first
  // of equal angles. For -30, 30 and 45 the choice is context 0 with a cosine of about 0.866.
  double smallest = 90.0;
  ULONG found = 0;
  for (ULONG c = 0; c < count; ++c) {
    // A beam tilted to either side counts by its size alone.
    const double angle = std::fabs(angles[c]);
    if (angle < smallest) {
      smallest = angle;
      found = c;
    }
  }
  // Without a beam below 90 degrees the division would blow the ranges up: they stay.
  const double c = std::cos(smallest * 0.017453292519943295);
  // Written with negations so that a value that is not a number fails too. The outputs are set
  // only after this test, so on false the caller's values stay.
  if (count == 0 || !(smallest < 90.0) || !(c > 0.0)) return false;
  chosen = found;
  cosine = c;
  return true;
}

// ---- The rows ----

void ConvertTo0x05(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  if (!setup) return;
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG n = 0; n < groups; ++n) {
    IGroupUTPtr group = Required(setup->GetGroupUTValue(n));
    E_UT_SCAN_TYPE_UseOnlyToConvert scanType{};
    // The type is read from and written back to the same field, so this row may run only once on a
    // document: a second run would take a new value for an old number.
    if (!ConvertedScanType(group->GetScanType_UseOnlyToConvertValue(), scanType)) _com_issue_error(E_INVALIDARG);
    Check(group->SetScanType_UseOnlyToConvert(scanType));
  }
}

void ConvertTo0x06(const Documents& documents) {
  // Only eddy-current documents change in this version.
  if (documents.fileType != E_HXTIFF_FILE_TYPE_ECT) return;
  // ConvertTo0x06_ConvertECT_ProbeType
  ISetupPtr setup = Required(SetupOf(documents.destination));
  // The probe is mandatory in an eddy-current document and its absence throws, while the package
  // below may be missing.
  IProbeECTPtr probe = Required(Required(setup->GetSetupECTValue(0))->GetProbeECTGroupValue());
  Check(probe->SetProbeType(eECAProbeType));

  // ConvertTo0x06_ConvertECT_LayoutID
  ITessivorPtr tessivor = TessivorOf(documents.destination);
  IECTPackagePtr package =
      tessivor ? Optional<IECTPackagePtr>([&](IECTPackage** p) { return tessivor->GetECTPackageGroup(p); }) : nullptr;
  if (package) ConvertECTLayout(package);
}

void ConvertTo0x0A(const Documents& documents) {
  IGeneralInformationPtr information = Required(Optional<IGeneralInformationPtr>(
      [&](IGeneralInformation** p) { return documents.destination->GetGeneralInformationGroup(p); }));
  // Documents of the conventional-UT software only take that instrument's name.
  if (information->GetMajorVersionValue() == 1 && information->GetMinorVersionValue() == 1) {
    // These documents hold none of the structures moved below, so the row ends here with just the
    // name set.
    Check(information->SetDeviceModelName(_bstr_t(u"TSVR-M-UT-8C")));
    return;
  }
  // Three steps do their work for eddy-current documents as well: the general information lookup,
  // the palettes and the minimum thickness. The rest needs the ultrasound device group.
  const bool ultrasound = documents.fileType == E_HXTIFF_FILE_TYPE_UT;
  if (ultrasound) ConvertTo0x0A_TransfertAxisAndRulerInformation(documents);
  if (ultrasound) ConvertTo0x0A_TransfertScanInfoPaletteTagToUTPackage(documents);
  ConvertTo0x0A_TransfertPaletteInformations(documents);
  if (ultrasound) ConvertTo0x0A_TransfertOldProbeAndWedgeToNewContainerGroup(documents);
  ConvertTo0x0A_ConvertMinimumThickness(documents);
  // Other file types leave without a device model name being set.
  if (!ultrasound) return;
  ConvertTo0x0A_TransferCurrentContext(documents);
  ConvertTo0x0A_TransferDeviceToGroup(documents);
  ConvertTo0x0A_TransferDeviceToUTPackage(documents);
  ConvertTo0x0A_TransferUTPackageToGroupUT(documents);
  ConvertTo0x0A_TransferUTAlarm(documents);
  // The contexts must be copied before their point quantity modes are brought into line. Surplus
  // groups go after that, when group 0 has received what it needs.
  ConvertTo0x0A_TransferAllContext(documents);
  ConvertTo0x0A_ValidAScanPointQtyMode(documents);
  ConvertTo0x0A_RemoveInvalidGroupUT(documents);
  ConvertTo0x0A_TransfertLayoutID(documents);
  // Set last, so the name appears only when no step before it has thrown.
  Check(information->SetDeviceModelName(_bstr_t(u"TSVR-M-PA16128")));
}

void ConvertTo0x0B(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  IUTPackagePtr package = PackageOf(documents.destination);
  // Without a package the whole row is skipped, including the steps on data information and zoom
  // areas.
  if (!package) return;
  // Takes the layout from the field that ConvertTo0x0A_TransfertLayoutID filled, so the 0x0A row
  // must have run before.
  RenumberPackageTo0x0B(package);
  ConvertTo0x0B_TransferUserMenuShortcut(documents);
  ConvertTo0x0B_TransferTrueDepth(documents, package);
  ConvertTo0x0B_TransferDataInformation(documents);
  ConvertTo0x0B_ValidCScanZoomArea(documents);
}

void ConvertTo0x0C(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  // ConvertTo0x0C_TransferLawSettings
  ISetupPtr setup = SetupOf(documents.destination);
  if (!setup) return;
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG n = 0; n < groups; ++n) {
    IGroupUTPtr group = Required(setup->GetGroupUTValue(n));
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_BeamPtr beam = Required(Required(group->GetContextValue(c))->GetBeamGroupValue());
      // Zeroed first, then filled by the getter through a plain ULONG pointer. The structure's
      // layout must therefore match the stored data exactly, as the compiler cannot check it.
      SVqdUT_LawSettings_USE_ONLY_TO_CONVERT law{};
      Check(beam->GetLawSettings_UseOnlyToConvert(reinterpret_cast<ULONG*>(&law)));
      SElementSetting elements[16];
      LawToElements(law, elements);
      // The size is given in bytes for the full array of 16 records.
      Check(beam->SetElementSettings(elements, sizeof elements));
    }
  }
}

void ConvertTo0x0D(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  // ConvertTo0x0D_CreateGroupPitchValue
  ISetupPtr setup = Required(SetupOf(documents.destination));
  // A pitch is derived only for a setup with exactly one group; with none or several the data
  // information stays as it is.
  if (setup->GetGroupUTQtyValue() != 1) return;
  IVqdUT_ContextPtr context = Required(Required(setup->GetGroupUTValue(0))->GetContextValue(0));
  // The type of context 0 stands for the whole group.
  if (context->GetTypeValue() != VqdUTContext_TYPE_UT) return;
  IDataPtr data = Required(Optional<IDataPtr>([&](IData** p) { return documents.destination->GetDataGroup(p); }));
  const ULONG count = data->GetDataInformationQtyValue();
  // Returns before the mechanical group and its patch are required, which a document without data
  // need not have.
  if (count == 0) return;
  IPatchPtr patch = Required(Required(setup->GetMechanicalGroupValue())->GetPatchValue(0));
  // The index increment of patch 0 serves as the pitch: an increment of 2.0 gives each data
  // information a group pitch of 2.0.
  const double pitch = patch->GetIndexIncrementValue();
  for (ULONG i = 0; i < count; ++i) Check(Required(data->GetDataInformationValue(i))->SetGroupPitch(pitch));
}

}  // namespace hxtiff::conversion
