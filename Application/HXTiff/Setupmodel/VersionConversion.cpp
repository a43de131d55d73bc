// The schedule of the version conversion and the routines its steps share.
#include "Application/HXTiff/Setupmodel/VersionConversion.h"

#include "Application/HXTiff/Setupmodel/GroupUTContexts.h"
#include "Platform/Com/ComError.h"

namespace hxtiff::conversion {

namespace {

constexpr ScheduleRow kSchedule[] = {
    {0x05, Gate::Any, ConvertTo0x05, "ConvertTo0x05"},
    {0x06, Gate::ECT, ConvertTo0x06, "ConvertTo0x06"},
    {0x0A, Gate::Any, ConvertTo0x0A, "ConvertTo0x0A"},
    {0x0B, Gate::UT, ConvertTo0x0B, "ConvertTo0x0B"},
    {0x0C, Gate::UT, ConvertTo0x0C, "ConvertTo0x0C"},
    {0x0D, Gate::UT, ConvertTo0x0D, "ConvertTo0x0D"},
    {0x40, Gate::UT, ConvertTo0x40, "ConvertTo0x40"},
    {0x01030002, Gate::ECT, ConvertTo0x01030002, "ConvertTo0x01030002"},
    {0x01040002, Gate::UT, ConvertTo0x01040002, "ConvertTo0x01040002"},
    {0x01040005, Gate::UT, ConvertTo0x01040005, "ConvertTo0x01040005"},
    {0x01040006, Gate::UT, ConvertTo0x01040006, "ConvertTo0x01040006"},
    {0x01040007, Gate::UT, ConvertTo0x01040007, "ConvertTo0x01040007"},
    {0x01040009, Gate::Any, ConvertTo0x01040009, "ConvertTo0x01040009"},
    {0x01040011, Gate::UT, ConvertTo0x01040011, "ConvertTo0x01040011"},
    {0x01040012, Gate::UT, ConvertTo0x01040012, "ConvertTo0x01040012"},
    {0x01070000, Gate::Any, ConvertTo0x01070000, "ConvertTo0x01070000"},
    {0x01070001, Gate::Any, ConvertTo0x01070001, "ConvertTo0x01070001"},
    {0x01080000, Gate::UT, ConvertTo0x01080000, "ConvertTo0x01080000"},
    {0x01080002, Gate::UT, ConvertTo0x01080002, "ConvertTo0x01080002"},
    {0x01080003, Gate::UT, ConvertTo0x01080003, "ConvertTo0x01080003"},
    {0x01080004, Gate::UT, ConvertTo0x01080004, "ConvertTo0x01080004"},
};

bool GateHolds(Gate gate, E_HXTIFF_FILE_TYPE fileType) {
  switch (gate) {
    case Gate::UT: return fileType == E_HXTIFF_FILE_TYPE_UT;
    case Gate::ECT: return fileType == E_HXTIFF_FILE_TYPE_ECT;
    default: return true;
  }
}

E_HXTIFF_MODE ModeOf(IHXTIFF50* destination) {
  IHXTGroupPtr group(destination);
  if (!group) _com_issue_error(E_POINTER);
  E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY;
  const HRESULT hr = group->GetHXTIFFGroupMode(&mode);
  if (FAILED(hr)) _com_issue_error(hr);
  return mode;
}

}  // namespace

const ScheduleRow* Schedule(size_t* count) {
  *count = sizeof kSchedule / sizeof kSchedule[0];
  return kSchedule;
}

bool RowRuns(const ScheduleRow& row, ULONG sourceVersion, ULONG versionLimit, E_HXTIFF_FILE_TYPE fileType,
             bool previewOnly, E_HXTIFF_MODE destinationMode) {
  const ULONG limit = versionLimit ? versionLimit : 0xFFFFFFFFu;
  return limit >= row.version && sourceVersion < row.version && !previewOnly &&
         destinationMode == E_HXTIFF_MODE_MEMORY && GateHolds(row.gate, fileType);
}

void Convert(const Documents& documents, ULONG sourceVersion, ULONG versionLimit, bool previewOnly) {
  if (!documents.destination) _com_issue_error(E_POINTER);
  for (const ScheduleRow& row : kSchedule) {
    // The destination is asked for its mode anew for every row.
    if (RowRuns(row, sourceVersion, versionLimit, documents.fileType, previewOnly, ModeOf(documents.destination)))
      row.run(documents);
  }
  if (!previewOnly && documents.fileType == E_HXTIFF_FILE_TYPE_UT &&
      ModeOf(documents.destination) == E_HXTIFF_MODE_MEMORY)
    RemoveIndicationTableFromHXTIFF(documents);
}

// ---- Routines the steps share ----

bool ConvertUTVoltageIndexToVoltageValue(const BYTE& index, double& volts) {
  switch (index) {
    case 0: volts = 50.0; return true;
    case 1: volts = 100.0; return true;
    case 3: volts = 200.0; return true;
    case 7: volts = 300.0; return true;
    default: return false;
  }
}

bool ConvertPAVoltageIndexToVoltageValue(const BYTE& index, double& volts) {
  switch (index) {
    case 0: volts = 40.0; return true;
    case 1: volts = 80.0; return true;
    default: return false;
  }
}

namespace {

struct OldReadingRow {
  EReading reading;
  EGate gate;
  EGateMeasurementMode mode;
};

constexpr EGate I = eGate_I, A = eGate_A, B = eGate_B, None = eGate_Invalid;
constexpr EGateMeasurementMode Peak = eGateMeasurementMode_Peak, Edge = eGateMeasurementMode_Edge,
                               Unused = eGateMeasurementMode_Unused;

// Indexed by the old reading; the thickness and material-loss rows take their gates from the group.
constexpr OldReadingRow kOldReadings[eReadings_Qty_UseOnlyToConvert] = {
    {eReading_APercent, A, Unused}, {eReading_AdBA, A, Unused}, {eReading_AdBR, A, Unused},
    {eReading_BPercent, B, Unused}, {eReading_BdBB, B, Unused}, {eReading_BdBR, B, Unused},
    {eReading_APosition, A, Peak}, {eReading_APosition, A, Edge},
    {eReading_BPosition, B, Peak}, {eReading_BPosition, B, Edge},
    {eReading_IPosition, I, Edge},
    {eReading_Thickness, None, Unused}, {eReading_MaterialLoss, None, Unused},
    {eReading_Ar, None, Unused}, {eReading_Am, None, Unused}, {eReading_Amr, None, Unused},
    {eReading_Ur, None, Unused}, {eReading_Um, None, Unused}, {eReading_Umr, None, Unused},
    {eReading_Pr, None, Unused}, {eReading_Pm, None, Unused}, {eReading_Pmr, None, Unused},
    {eReading_Sr, None, Unused}, {eReading_Sm, None, Unused}, {eReading_Smr, None, Unused},
    {eReading_Ir, None, Unused}, {eReading_Im, None, Unused}, {eReading_Imr, None, Unused},
    {eReading_RA, A, Peak}, {eReading_RB, B, Peak}, {eReading_PA, A, Peak}, {eReading_PB, B, Peak},
    {eReading_DA, A, Peak}, {eReading_DB, B, Peak}, {eReading_SA, A, Peak}, {eReading_SB, B, Peak},
    {eReading_VsA, A, Peak}, {eReading_VsB, B, Peak}, {eReading_LA, A, Peak}, {eReading_LB, B, Peak},
    {eReading_EPercent, A, Unused},
    {eReading_EPosition, A, Peak}, {eReading_E3dB, A, Peak}, {eReading_E6dB, A, Peak},
    {eReading_E12dB, A, Peak}, {eReading_E20dB, A, Peak}, {eReading_API_DL, A, Peak},
    {eReading_API_HW, A, Peak},
    {eReading_AWS_D_A, A, Unused}, {eReading_AWS_D_B, None, Unused},
    {eReading_AWS_D_C, A, Peak}, {eReading_AWS_D_D, A, Peak}, {eReading_AWS_D_CLASS_45, A, Peak},
    {eReading_AWS_D_CLASS_60, A, Peak}, {eReading_AWS_D_CLASS_70, A, Peak}, {eReading_AWS_D_CLASS_CL, A, Peak},
    {eReading_TOFD_ReferenceCursor, None, Unused}, {eReading_TOFD_MeasureCursor, None, Unused},
    {eReading_TOFD_Length, None, Unused}, {eReading_ScaleFactor, None, Unused},
    {eReading_ViA, A, Peak}, {eReading_ViB, B, Peak},
    {eReading_None, None, Unused}, {eReading_Amplitude_Um, None, Unused}, {eReading_Amplitude_Ur, None, Unused},
    {eReading_IPositionWater, I, Edge}, {eReading_IPosition, I, Peak}, {eReading_IPositionWater, I, Peak},
};

struct GateAndMode {
  EGate gate;
  EGateMeasurementMode mode;
};

// The two terms of each old thickness mode: the measured one and the one subtracted from it (the
// same again for a mode of one gate).
constexpr GateAndMode kThicknessTerms[eThicknessMode_Qty_UseOnlyToConvert][2] = {
    {{A, Peak}, {A, Peak}}, {{A, Peak}, {I, Peak}}, {{A, Peak}, {I, Edge}},
    {{A, Edge}, {A, Edge}}, {{A, Edge}, {I, Peak}}, {{A, Edge}, {I, Edge}},
    {{B, Peak}, {B, Peak}}, {{B, Peak}, {A, Peak}}, {{B, Peak}, {A, Edge}},
    {{B, Peak}, {I, Peak}}, {{B, Peak}, {I, Edge}},
    {{B, Edge}, {B, Edge}}, {{B, Edge}, {A, Peak}}, {{B, Edge}, {A, Edge}},
    {{B, Edge}, {I, Peak}}, {{B, Edge}, {I, Edge}},
    {{I, Edge}, {I, Edge}}, {{I, Peak}, {I, Peak}},
};

}  // namespace

void ConvertE_READINGS_To_EReading(ULONG oldReading, IGroupUT* group, EReading& reading, EGate& gate1,
                                   EGateMeasurementMode& mode1, EGate& gate2, EGateMeasurementMode& mode2) {
  reading = eReading_None;
  gate1 = gate2 = eGate_Invalid;
  mode1 = mode2 = eGateMeasurementMode_Unused;
  if (oldReading >= eReadings_Qty_UseOnlyToConvert) return;
  const OldReadingRow& row = kOldReadings[oldReading];
  reading = row.reading;
  if (oldReading == eReadings_Thickness_UseOnlyToConvert || oldReading == eReadings_MaterialLoss_UseOnlyToConvert) {
    GetThicknessInformationForIndication(group, gate1, mode1, gate2, mode2);
    return;
  }
  gate1 = row.gate;
  mode1 = row.mode;
}

void GetThicknessInformationForIndication(IGroupUT* group, EGate& gate1, EGateMeasurementMode& mode1, EGate& gate2,
                                          EGateMeasurementMode& mode2) {
  gate1 = gate2 = eGate_Invalid;
  mode1 = mode2 = eGateMeasurementMode_Unused;
  if (!group) _com_issue_error(E_POINTER);
  const ULONG mode = static_cast<ULONG>(group->GetThicknessIndex_UseOnlyToConvertValue());
  if (mode >= eThicknessMode_Qty_UseOnlyToConvert) return;
  gate1 = kThicknessTerms[mode][0].gate;
  mode1 = kThicknessTerms[mode][0].mode;
  gate2 = kThicknessTerms[mode][1].gate;
  mode2 = kThicknessTerms[mode][1].mode;
}

namespace {

// A group on the road to the indication table: null when it is not there, a raised error when
// asking failed otherwise.
template <class Ptr>
const Ptr& Present(HRESULT hr, const Ptr& group) {
  if (FAILED(hr) && hr != E_FAIL) _com_issue_error(hr);
  return group;
}

}  // namespace

void RemoveIndicationTableFromHXTIFF(const Documents& documents) {
  if (documents.sourceMode != E_HXTIFF_MODE_FILE_OPEN || !documents.destination) return;
  LONG isData = 0;
  const HRESULT hr = documents.destination->IsADataFile(&isData);
  if (FAILED(hr)) _com_issue_error(hr);
  if (isData) return;
  IApplicationPtr application;
  if (!Present(documents.destination->GetApplicationGroup(&application), application)) return;
  ITessivorPtr tessivor;
  if (!Present(application->GetTessivorGroup(&tessivor), tessivor)) return;
  IUTPackagePtr package;
  if (!Present(tessivor->GetUTPackageGroup(&package), package)) return;
  IDefectTableUTPtr table;
  if (!Present(package->GetDefectTableUTGroup(&table), table)) return;
  for (ULONG n = table->GetDefectUTQtyValue(); n > 0; --n) {
    const HRESULT removed = table->RemoveDefectUT(n - 1);
    if (FAILED(removed)) _com_issue_error(removed);
  }
  const HRESULT hidden = package->SetDisplayDefectTable(0);
  if (FAILED(hidden)) _com_issue_error(hidden);
}

HRESULT UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50* destination) {
  if (!destination) return S_FALSE;
  ISetupPtr setup;
  if (FAILED(destination->GetSetupGroup(&setup)) || !setup) return S_FALSE;
  ULONG groups = 0;
  HRESULT hr = setup->GetGroupUTQty(&groups);
  if (FAILED(hr)) return hr;
  ULONG next = 0;
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group;
    if (FAILED(setup->GetGroupUT(g, &group)) || !group) return S_FALSE;
    if (FAILED(hr = hxtiff::NumberContexts(group, &next))) return hr;
  }
  return S_OK;
}

}  // namespace hxtiff::conversion
