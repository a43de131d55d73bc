// The acquired-data section of an ultrasound data file: which arrays of primary storage go into
// it, and the texts shown while they move.
#pragma once

#include "Application/Acqengine/UTAcquisitionSettings.h"
#include "Platform/Kernel/WinTypes.h"

// The arrays as the derived engine laid them out in primary storage, one element per patch cell.
struct RawDataArrays {
  BYTE* cScan = nullptr;        // contexts x 36 bytes per cell
  BYTE* aScan = nullptr;        // aScanCycleBytes per cell; unused in C-scan-only storage
  BYTE* syncOffsets = nullptr;  // contexts x 2 bytes (signed 16-bit per context) per cell
  unsigned long aScanCycleBytes = 0;
  bool syncProduced = false;    // some group has resynchronised A-scans
};

namespace acq {

constexpr unsigned long kSyncOffsetBytes = 2;

// Progress and message texts of the data section.
enum RawDataTextId : unsigned long {
  eExportingAScans = 2, eImportingAScans = 7, eExportingCScans = 8, eDataTooLarge = 2003,
  eImportingCScans = 2005, eExportingSyncOffsets = 2011, eImportingSyncOffsets = 2012
};
// The text of one of those ids; null for any other.
const char16_t* RawDataText(unsigned long id);

}  // namespace acq
