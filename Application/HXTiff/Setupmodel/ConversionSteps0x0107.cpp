// The conversion steps to versions 0x01070000 to 0x01080004: separate audio and buzzer switches,
// the inspection type, law configurations and group modes, readings lists per group mode, one
// inspection-data save mode, readings with explicit gates, C-scan data sources, thickness gates
// and gate synchronisations.
#include "Application/HXTiff/Setupmodel/ConversionSteps0x0107.h"

#include <initializer_list>

#include "Application/HXTiff/Setupmodel/SetupStrings.h"
#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Platform/Com/ComError.h"
#include "Platform/Win32.h"

namespace hxtiff::conversion {

namespace {

constexpr UINT kDataTemplateString = 127;
constexpr ULONG kIndicationReadingQty = 8;
constexpr ULONG kReferencedGateQty = 3;  // gates 0, 1 and 2 of a context had a reference

template <class I>
void Check(HRESULT hr, I* callee) {
  platform::CheckResult(hr, callee, __uuidof(I));
}

// The setup of a document, or null when it has none.
ISetupPtr SetupOf(IHXTIFF50* root) {
  ISetupPtr setup;
  if (FAILED(root->GetSetupGroup(&setup))) return nullptr;
  return setup;
}

const char16_t* DataTemplate() {
  const char16_t* text = SetupString(kDataTemplateString);
  return text ? text : u"Data####";
}

bool SameTextIgnoringCase(const char16_t* a, const char16_t* b) {
  return _wcsicmp(a ? a : u"", b ? b : u"") == 0;
}

const char16_t* TextOf(const _bstr_t& text) {
  const WCHAR* raw = text;
  return raw ? raw : u"";
}

// ---- 0x01070000 --------------------------------------------------------------------------------

void ConvertAlarmSoundOutput(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  if (!setup) return;
  const ULONG outputs = setup->GetAlarmOutputQtyValue();
  for (ULONG i = 0; i < outputs; ++i) {
    IAlarmOutputPtr output = setup->GetAlarmOutputValue(i);
    const eAlarmOutputSpeakerFrequency frequency = output->GetSpeakerFrequencyValue();
    double hertz = 0.0;
    const bool sounds = AudioFrequencyOf(frequency, &hertz);
    // An old output that made a sound did so on the speaker and the buzzer alike.
    if (frequency != eAlarmOutputSpeakerFrequencyNone) {
      Check(output->SetAudioOn(1), output.GetInterfacePtr());
      Check(output->SetBuzzerOn(1), output.GetInterfacePtr());
    }
    if (sounds) {
      Check(output->SetAudioFrequency(hertz), output.GetInterfacePtr());
    } else {
      Check(output->SetAudioOn(0), output.GetInterfacePtr());
      Check(output->SetBuzzerOn(0), output.GetInterfacePtr());
    }
  }
}

// ---- 0x01070001 --------------------------------------------------------------------------------

// An axis keeps a positioning among `kept`; any other becomes `otherwise`.
void KeepPositioning(IAxis* axis, std::initializer_list<EAxisPositioning> kept, EAxisPositioning otherwise) {
  IAxisPtr held(axis);
  const EAxisPositioning positioning = held->GetPositioningValue();
  for (EAxisPositioning allowed : kept)
    if (positioning == allowed) return;
  Check(held->SetPositioning(otherwise), axis);
}

void FillInspectionType(const Documents& documents) {
  IMechanicalPtr mechanical = documents.destination->GetMechanicalPointerValue();
  const Mechanical_enumSynchro_UseOnlyToConvert synchro = mechanical->GetSynchro_UseOnlyToConvertValue();
  const EInspectionType type = InspectionTypeOf(synchro);
  IPatchPtr patch = documents.destination->GetPatchPointerValue();
  if (synchro == Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert ||
      synchro == Mechanical_SYNCHRO_TOP_TURN_ONE_COUNTER_UseOnlyToConvert) {
    // A turn top paced the old scan: the scan axis runs on time or an encoder, the index on a top.
    KeepPositioning(patch->GetAxisValue(0),
                    {eAxisPositioning_Time, eAxisPositioning_Encoder1, eAxisPositioning_Encoder2},
                    eAxisPositioning_Time);
    KeepPositioning(patch->GetAxisValue(1), {eAxisPositioning_TopTurn1, eAxisPositioning_TopTurn2},
                    eAxisPositioning_TopTurn1);
  }
  Check(patch->SetInspectionType(type), patch.GetInterfacePtr());
}

// ---- 0x01080000 --------------------------------------------------------------------------------

void ConvertScanTypeToLawConfiguration(const Documents& documents) {
  ISetupPtr setup = documents.destination->GetSetupGroupValue();
  const ULONG groups = setup->GetGroupUTQtyValue();
  // An unknown scan type keeps the configuration of the group before it.
  eLawConfiguration configuration = eLawConfiguration_Quantity;
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    eLawConfiguration converted = configuration;
    if (LawConfigurationOf(group->GetScanType_UseOnlyToConvertValue(), &converted)) configuration = converted;
    Check(group->SetLawConfiguration(configuration), group.GetInterfacePtr());
  }
}

void InitializeGroupModeFromContextType(const Documents& documents) {
  ISetupPtr setup = documents.destination->GetSetupGroupValue();
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    IVqdUT_ContextPtr first = group->GetContextValue(0);
    if (first->GetTypeValue() == VqdUTContext_TYPE_UT) {
      Check(group->SetLawConfiguration(eLawConfiguration_Sectorial), group.GetInterfacePtr());
      Check(group->SetGroupMode(eGroupMode_ConventionalUltrasound), group.GetInterfacePtr());
    } else {
      Check(group->SetGroupMode(eGroupMode_PhasedArray), group.GetInterfacePtr());
    }
  }
}

void TransferReadingsList(const Documents& documents) {
  IUTPackagePtr package = documents.destination->GetUTPackagePointerValue();
  IGroupUTPtr first = documents.destination->GetGroupUTPointerValue(0);
  IReadingsModePtr mode = package->GetReadingsModeValue(static_cast<ULONG>(first->GetGroupModeValue()));
  Check(mode->SetReadingsListIndex(package->GetReadingsSelector_UseOnlyToConvertValue()), mode.GetInterfacePtr());
  const ULONG lists = package->GetReadingsList_UseOnlyToConvertQtyValue();
  for (ULONG i = 0; i < lists; ++i) {
    IReadingsListPtr old = package->GetReadingsList_UseOnlyToConvertValue(i);
    IReadingsListPtr target = mode->GetReadingsListValue(i);
    Check(old->Transfert(target), old.GetInterfacePtr());
  }
}

// ---- 0x01080002 --------------------------------------------------------------------------------

void ConvertSaveModeAndInspectionData(const Documents& documents) {
  IUTPackagePtr package = documents.destination->GetUTPackagePointerValue();
  const SaveModeAndData converted = SaveModeAndDataOf(package->GetSaveModeValue());
  Check(package->SetSaveMode(converted.saveMode), package.GetInterfacePtr());
  Check(package->SetInspectionData(converted.inspectionData), package.GetInterfacePtr());
  const _bstr_t aScan = package->GetAScanFilenameTemplate_OBSOLETEValue();
  const _bstr_t cScan = package->GetCScanFilenameTemplate_OBSOLETEValue();
  const _bstr_t sScan = package->GetSScanFilenameTemplate_OBSOLETEValue();
  const std::u16string chosen = InspectionDataTemplateOf(TextOf(aScan), TextOf(cScan), TextOf(sScan));
  Check(package->SetInspectionDataFilenameTemplate(_bstr_t(chosen.c_str())), package.GetInterfacePtr());
}

// ---- 0x01080003 --------------------------------------------------------------------------------

void ConvertReadingsID(const Documents& documents) {
  IUTPackagePtr package = documents.destination->GetUTPackagePointerValue();
  IGroupUTPtr first = documents.destination->GetGroupUTPointerValue(0);
  const ULONG modes = package->GetReadingsModeQtyValue();
  for (ULONG m = 0; m < modes; ++m) {
    IReadingsModePtr mode = package->GetReadingsModeValue(m);
    const ULONG lists = mode->GetReadingsListQtyValue();
    for (ULONG l = 0; l < lists; ++l) {
      IReadingsListPtr list = mode->GetReadingsListValue(l);
      const ULONG readings = list->GetReadingQtyValue();
      for (ULONG r = 0; r < readings; ++r) {
        IReadingPtr reading = list->GetReadingValue(r);
        EReading id = eReading_None;
        EGate gate1 = eGate_Invalid, gate2 = eGate_Invalid;
        EGateMeasurementMode mode1 = eGateMeasurementMode_Unused, mode2 = eGateMeasurementMode_Unused;
        ConvertE_READINGS_To_EReading(reading->GetID_UseOnlyToConvertValue(), first, id, gate1, mode1, gate2, mode2);
        // A listed reading keeps its gates: only its identifier moves to the new list.
        Check(reading->SetID(id), reading.GetInterfacePtr());
      }
    }
  }
}

void ConvertIndicationsReadingsID(const Documents& documents) {
  IUTPackagePtr package = documents.destination->GetUTPackagePointerValue();
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  const ULONG indications = table->GetDefectUTQtyValue();
  for (ULONG i = 0; i < indications; ++i) {
    IDefectUTPtr indication = table->GetDefectUTValue(i);
    IGroupUTPtr group = documents.destination->GetGroupUTPointerValue(indication->GetGroupUTIndexValue());
    for (ULONG r = 0; r < kIndicationReadingQty; ++r) {
      IReadingPtr reading = indication->GetReadingValue(r);
      IReading* raw = reading.GetInterfacePtr();
      EReading id = eReading_None;
      EGate gate1 = eGate_Invalid, gate2 = eGate_Invalid;
      EGateMeasurementMode mode1 = eGateMeasurementMode_Unused, mode2 = eGateMeasurementMode_Unused;
      ConvertE_READINGS_To_EReading(reading->GetID_UseOnlyToConvertValue(), group, id, gate1, mode1, gate2, mode2);
      Check(reading->SetID(id), raw);
      Check(reading->SetGate1(gate1), raw);
      Check(reading->SetGate1MeasurementMode(mode1), raw);
      Check(reading->SetGate2(gate2), raw);
      Check(reading->SetGate2MeasurementMode(mode2), raw);
    }
  }
}

// ---- 0x01080004 --------------------------------------------------------------------------------

void ConvertCScansDataSource(const Documents& documents) {
  ISetupPtr setup = documents.destination->GetSetupGroupValue();
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IUTViewPtr views = setup->GetGroupUTValue(g)->GetUTViewGroupValue();
    const ULONG cScans = views->GetCScanViewQtyValue();
    for (ULONG c = 0; c < cScans; ++c) {
      ICScanViewPtr view = views->GetCScanViewValue(c);
      eCScanDataSource source = eCScanDataSource_AAmplitude;
      if (DataSourceOf(view->GetSource_UseOnlyToConvertValue(), &source))
        Check(view->SetDataSource(source), view.GetInterfacePtr());
    }
  }
}

EGateMeasurementMode MeasurementModeOf(IVqdUT_Context* context, EGate gate) {
  IVqdUT_ContextPtr held(context);
  return held->GetGateValue(static_cast<ULONG>(gate))->GetMeasurementModeValue();
}

// The thickness readings of the indications taken on group `g` measure in its thickness gates.
void ConvertIndicationThicknessInformation(IHXTIFF50* destination, ULONG g) {
  IGroupUTPtr group = destination->GetGroupUTPointerValue(g);
  const EGate gate1 = group->GetThicknessGate1Value();
  const EGate gate2 = group->GetThicknessGate2Value();
  // No thickness gate: nothing to read a measurement mode from.
  if (gate1 == eGate_Invalid || gate2 == eGate_Invalid) return;
  IVqdUT_ContextPtr first = group->GetContextValue(0);
  const EGateMeasurementMode mode1 = MeasurementModeOf(first, gate1);
  const EGateMeasurementMode mode2 = MeasurementModeOf(first, gate2);
  IDefectTableUTPtr table = destination->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  const ULONG indications = table->GetDefectUTQtyValue();
  for (ULONG i = 0; i < indications; ++i) {
    IDefectUTPtr indication = table->GetDefectUTValue(i);
    if (indication->GetGroupUTIndexValue() != g) continue;
    for (ULONG r = 0; r < kIndicationReadingQty; ++r) {
      IReadingPtr reading = indication->GetReadingValue(r);
      const EReading id = reading->GetIDValue();
      if (id != eReading_Thickness && id != eReading_MaterialLoss) continue;
      IReading* raw = reading.GetInterfacePtr();
      Check(reading->SetGate1(gate1), raw);
      Check(reading->SetGate1MeasurementMode(mode1), raw);
      Check(reading->SetGate2(gate2), raw);
      Check(reading->SetGate2MeasurementMode(mode2), raw);
    }
  }
}

void ConvertThicknessMode(const Documents& documents) {
  ISetupPtr setup = documents.destination->GetSetupGroupValue();
  const ULONG groups = setup->GetGroupUTQtyValue();
  // An unknown thickness mode keeps the gates of the group before it.
  EGate gate1 = eGate_Invalid, gate2 = eGate_Invalid;
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    EGate converted1 = gate1, converted2 = gate2;
    if (ThicknessGatesOf(group->GetThicknessIndex_UseOnlyToConvertValue(), &converted1, &converted2)) {
      gate1 = converted1;
      gate2 = converted2;
    }
    Check(group->SetThicknessGate1(gate1), group.GetInterfacePtr());
    Check(group->SetThicknessGate2(gate2), group.GetInterfacePtr());
    ConvertIndicationThicknessInformation(documents.destination, g);
  }
}

void ConvertGateReference(const Documents& documents) {
  ISetupPtr setup = documents.destination->GetSetupGroupValue();
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      for (ULONG n = 0; n < kReferencedGateQty; ++n) {
        IVqdUT_GatePtr gate = context->GetGateValue(n);
        EGate synchronisation = eGate_Invalid;
        if (SynchronisationOf(gate->GetReference_UseOnlyToConvertValue(), &synchronisation))
          Check(gate->SetSynchronisation(synchronisation), gate.GetInterfacePtr());
      }
    }
  }
}

}  // namespace

// ---- The tables --------------------------------------------------------------------------------

bool AudioFrequencyOf(eAlarmOutputSpeakerFrequency frequency, double* hertz) {
  switch (frequency) {
    case eAlarmOutputSpeakerFrequency300Hz: *hertz = 300.0; return true;
    case eAlarmOutputSpeakerFrequency600Hz: *hertz = 600.0; return true;
    case eAlarmOutputSpeakerFrequency1000Hz: *hertz = 1000.0; return true;
    case eAlarmOutputSpeakerFrequency5000Hz: *hertz = 5000.0; return true;
    default: return false;
  }
}

EInspectionType InspectionTypeOf(Mechanical_enumSynchro_UseOnlyToConvert synchro) {
  switch (synchro) {
    case Mechanical_SYNCHRO_BOTH_COUNTER_UseOnlyToConvert: return eInspectionType_RasterScan;
    case Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert:
    case Mechanical_SYNCHRO_TOP_TURN_ONE_COUNTER_UseOnlyToConvert:
    case Mechanical_SYNCHRO_HELICOIDAL_UseOnlyToConvert: return eInspectionType_HelicoidalScan;
    default: return eInspectionType_OneLineScan;
  }
}

bool LawConfigurationOf(E_UT_SCAN_TYPE_UseOnlyToConvert scanType, eLawConfiguration* configuration) {
  switch (scanType) {
    case E_UT_SCAN_TYPE_SECTORIAL:
    case E_UT_SCAN_TYPE_DEPTH: *configuration = eLawConfiguration_Sectorial; return true;
    case E_UT_SCAN_TYPE_LINEAR_ANGLE: *configuration = eLawConfiguration_Linear; return true;
    case E_UT_SCAN_TYPE_CUSTOM: *configuration = eLawConfiguration_Custom; return true;
    case E_UT_SCAN_TYPE_LINEAR_0: *configuration = eLawConfiguration_Linear0Degree; return true;
    default: return false;
  }
}

SaveModeAndData SaveModeAndDataOf(EUltrasoundSaveMode saveMode) {
  switch (saveMode) {
    case eUltrasoundSaveMode_AScan_UseOnlyToConvert:
      return {eUltrasoundSaveMode_InspectionData, eUltrasoundInspectionData_All_A_C_Scan};
    case eUltrasoundSaveMode_CScan_UseOnlyToConvert:
      return {eUltrasoundSaveMode_InspectionData, eUltrasoundInspectionData_All_C_Scan};
    case eUltrasoundSaveMode_SScan_UseOnlyToConvert:
      return {eUltrasoundSaveMode_InspectionData, eUltrasoundInspectionData_Last_A_C_Scan};
    default: return {saveMode, eUltrasoundInspectionData_All_A_C_Scan};
  }
}

std::u16string InspectionDataTemplateOf(const char16_t* aScan, const char16_t* cScan, const char16_t* sScan) {
  const char16_t* byDefault = DataTemplate();
  for (const char16_t* old : {aScan, cScan, sScan})
    if (!SameTextIgnoringCase(old, byDefault)) return old ? old : u"";
  return byDefault;
}

bool DataSourceOf(E_CSCAN_SOURCE_UseOnlyToConvert source, eCScanDataSource* dataSource) {
  switch (source) {
    case E_CSCAN_SOURCE_A_PEAK_UseOnlyToConvert: *dataSource = eCScanDataSource_AAmplitude; return true;
    case E_CSCAN_SOURCE_B_PEAK_UseOnlyToConvert: *dataSource = eCScanDataSource_BAmplitude; return true;
    case E_CSCAN_SOURCE_I_EDGE_UseOnlyToConvert: *dataSource = eCScanDataSource_IPosition; return true;
    case E_CSCAN_SOURCE_THICKNESS_UseOnlyToConvert: *dataSource = eCScanDataSource_Thickness; return true;
    default: return false;
  }
}

bool ThicknessGatesOf(EThicknessMode_UseOnlyToConvert mode, EGate* gate1, EGate* gate2) {
  struct Gates {
    EGate first, second;
  };
  // By old mode: the gate of the first term and the gate subtracted from it.
  static constexpr Gates kGates[] = {
      {eGate_A, eGate_A}, {eGate_A, eGate_I}, {eGate_A, eGate_I}, {eGate_A, eGate_A}, {eGate_A, eGate_I},
      {eGate_A, eGate_I}, {eGate_B, eGate_B}, {eGate_B, eGate_A}, {eGate_B, eGate_A}, {eGate_B, eGate_I},
      {eGate_B, eGate_I}, {eGate_B, eGate_B}, {eGate_B, eGate_A}, {eGate_B, eGate_A}, {eGate_B, eGate_I},
      {eGate_B, eGate_I}, {eGate_I, eGate_I}, {eGate_I, eGate_I},
  };
  const auto index = static_cast<unsigned long>(mode);
  if (index >= sizeof kGates / sizeof kGates[0]) return false;
  *gate1 = kGates[index].first;
  *gate2 = kGates[index].second;
  return true;
}

bool SynchronisationOf(VqdUT_enumReference_UseOnlyToConvert reference, EGate* synchronisation) {
  switch (reference) {
    case VqdUT_REFERENCE_ABSOLUTE_UseOnlyToConvert: *synchronisation = eGate_Invalid; return true;  // on the pulse
    case VqdUT_REFERENCE_GATE_0_UseOnlyToConvert: *synchronisation = eGate_I; return true;
    case VqdUT_REFERENCE_GATE_1_UseOnlyToConvert: *synchronisation = eGate_A; return true;
    default: return false;
  }
}

// ---- The rows of the schedule ------------------------------------------------------------------

void ConvertTo0x01070000(const Documents& documents) { ConvertAlarmSoundOutput(documents); }

void ConvertTo0x01070001(const Documents& documents) { FillInspectionType(documents); }

void ConvertTo0x01080000(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  ConvertScanTypeToLawConfiguration(documents);
  InitializeGroupModeFromContextType(documents);
  TransferReadingsList(documents);
}

void ConvertTo0x01080002(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  ConvertSaveModeAndInspectionData(documents);
}

void ConvertTo0x01080003(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  ConvertReadingsID(documents);
  ConvertIndicationsReadingsID(documents);
}

void ConvertTo0x01080004(const Documents& documents) {
  if (documents.fileType != E_HXTIFF_FILE_TYPE_UT) return;
  ConvertCScansDataSource(documents);
  ConvertThicknessMode(documents);
  ConvertGateReference(documents);
}

}  // namespace hxtiff::conversion
