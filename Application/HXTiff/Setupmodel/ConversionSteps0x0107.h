// The value tables of the conversion steps to versions 0x01070000 to 0x01080004: each turns one
// old value into its new form, or says that the old value has none.
#pragma once

#include <string>

#include "Hxtiff.h"

namespace hxtiff::conversion {

// The tone of an old speaker frequency; false when the alarm output stays silent.
bool AudioFrequencyOf(eAlarmOutputSpeakerFrequency frequency, double* hertz);

EInspectionType InspectionTypeOf(Mechanical_enumSynchro_UseOnlyToConvert synchro);

// False for a scan type that names no law configuration.
bool LawConfigurationOf(E_UT_SCAN_TYPE_UseOnlyToConvert scanType, eLawConfiguration* configuration);

struct SaveModeAndData {
  EUltrasoundSaveMode saveMode;
  EUltrasoundInspectionData inspectionData;
};
SaveModeAndData SaveModeAndDataOf(EUltrasoundSaveMode saveMode);

// The first of the three old per-scan templates that is not the default, else the default.
std::u16string InspectionDataTemplateOf(const char16_t* aScan, const char16_t* cScan, const char16_t* sScan);

// False for a source that names no data source.
bool DataSourceOf(E_CSCAN_SOURCE_UseOnlyToConvert source, eCScanDataSource* dataSource);

// False for a mode that names no thickness gates.
bool ThicknessGatesOf(EThicknessMode_UseOnlyToConvert mode, EGate* gate1, EGate* gate2);

// False for a reference that names no synchronisation.
bool SynchronisationOf(VqdUT_enumReference_UseOnlyToConvert reference, EGate* synchronisation);

}  // namespace hxtiff::conversion
