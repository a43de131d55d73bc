// Bringing an older document up to date: after the document root copies a tree opened from an
// older file into memory, a fixed schedule of steps rewrites the copy in the current vocabulary.
// Steps read the old-only groups from the source and everything else from the destination, so
// each step sees the effects of those before it; a failure raises its HRESULT as a _com_error.
#pragma once

#include <cstddef>

#include "Hxtiff.h"

namespace hxtiff::conversion {

struct Documents {
  IHXTIFF50* source;       // the document whose copy runs
  IHXTIFF50* destination;  // the memory tree being converted
  E_HXTIFF_FILE_TYPE fileType;
  E_HXTIFF_MODE sourceMode;
};

using Step = void (*)(const Documents&);

enum class Gate { Any, UT, ECT };

struct ScheduleRow {
  ULONG version;  // the version the row brings the document to
  Gate gate;
  Step run;
  const char* name;
};

// The rows in the order they run.
const ScheduleRow* Schedule(size_t* count);

// Whether `row` runs for a copy from a document of `sourceVersion` with the given limit (0: none).
bool RowRuns(const ScheduleRow& row, ULONG sourceVersion, ULONG versionLimit, E_HXTIFF_FILE_TYPE fileType,
             bool previewOnly, E_HXTIFF_MODE destinationMode);

// The conversion part of the root's copy; raises a _com_error on failure.
void Convert(const Documents& documents, ULONG sourceVersion, ULONG versionLimit, bool previewOnly);

// ---- Routines the steps share ----

bool ConvertUTVoltageIndexToVoltageValue(const BYTE& index, double& volts);
bool ConvertPAVoltageIndexToVoltageValue(const BYTE& index, double& volts);

// An old reading identifier (0 to 67) as a reading, the gates it is measured in and their modes.
void ConvertE_READINGS_To_EReading(ULONG oldReading, IGroupUT* group, EReading& reading, EGate& gate1,
                                   EGateMeasurementMode& mode1, EGate& gate2, EGateMeasurementMode& mode2);
void GetThicknessInformationForIndication(IGroupUT* group, EGate& gate1, EGateMeasurementMode& mode1, EGate& gate2,
                                          EGateMeasurementMode& mode2);

// A setup opened from a file starts with an empty, hidden indication table.
void RemoveIndicationTableFromHXTIFF(const Documents& documents);

// Numbers the contexts of all channel groups of `destination` in one running sequence.
HRESULT UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50* destination);

// ---- The rows of the schedule ----

void ConvertTo0x05(const Documents&);
void ConvertTo0x06(const Documents&);
void ConvertTo0x0A(const Documents&);
void ConvertTo0x0B(const Documents&);
void ConvertTo0x0C(const Documents&);
void ConvertTo0x0D(const Documents&);

void ConvertTo0x40(const Documents&);
void ConvertTo0x01030002(const Documents&);
void ConvertTo0x01040002(const Documents&);
void ConvertTo0x01040005(const Documents&);
void ConvertTo0x01040006(const Documents&);
void ConvertTo0x01040007(const Documents&);
void ConvertTo0x01040009(const Documents&);
void ConvertTo0x01040011(const Documents&);
void ConvertTo0x01040012(const Documents&);

void ConvertTo0x01070000(const Documents&);
void ConvertTo0x01070001(const Documents&);
void ConvertTo0x01080000(const Documents&);
void ConvertTo0x01080002(const Documents&);
void ConvertTo0x01080003(const Documents&);
void ConvertTo0x01080004(const Documents&);

}  // namespace hxtiff::conversion
