// The value tables of the conversions to versions 0x05 to 0x0D. Each answers false for an old
// value that has no row: the document holding it is refused.
#pragma once

#include "Hxtiff.h"

namespace hxtiff::conversion {

// Old scan types 0 to 3 in the numbering of version 0x05.
bool ConvertedScanType(ULONG old, E_UT_SCAN_TYPE_UseOnlyToConvert& converted);
// An old alarm stretch as a TTL duration in seconds.
bool StretchSeconds(ULONG stretch, double& seconds);
// Old alarm conditions 1 (gates I and A) and 2 (gate B) as conditions of the new alarms.
bool ConditionA(ULONG old, eAlarmCondition& condition);
bool ConditionB(ULONG old, eAlarmCondition& condition);
// The layout of version 0x0B for a layout of version 0x0A.
eLayoutID ConvertedLayout(LONG layout);
// The old law record of a beam as its 16 element records.
void LawToElements(const SVqdUT_LawSettings_USE_ONLY_TO_CONVERT& law, SElementSetting (&elements)[16]);

}  // namespace hxtiff::conversion
