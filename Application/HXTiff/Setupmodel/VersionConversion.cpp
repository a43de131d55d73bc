// The schedule of the version conversion and the routines its steps share.
#include "Application/HXTiff/Setupmodel/VersionConversion.h"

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

// Filled in with the shared routines.
bool ConvertUTVoltageIndexToVoltageValue(const BYTE&, double&) { return false; }
bool ConvertPAVoltageIndexToVoltageValue(const BYTE&, double&) { return false; }
void ConvertE_READINGS_To_EReading(ULONG, IGroupUT*, EReading& reading, EGate& gate1, EGateMeasurementMode& mode1,
                                   EGate& gate2, EGateMeasurementMode& mode2) {
  reading = eReading_None;
  gate1 = gate2 = eGate_Invalid;
  mode1 = mode2 = eGateMeasurementMode_Unused;
}
void GetThicknessInformationForIndication(IGroupUT*, EGate& gate1, EGateMeasurementMode& mode1, EGate& gate2,
                                          EGateMeasurementMode& mode2) {
  gate1 = gate2 = eGate_Invalid;
  mode1 = mode2 = eGateMeasurementMode_Unused;
}
void RemoveIndicationTableFromHXTIFF(const Documents&) {}
HRESULT UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50*) { return E_NOTIMPL; }

}  // namespace hxtiff::conversion
