// The ultrasound setup check's own texts, loaded in its own module state.
#pragma once

#include "Platform/Kernel/CString.h"

namespace sonosetupcheck {

enum : UINT {
  IDS_VALIDATION_ERROR = 1,
  IDS_GROUP_QUANTITY = 3,
  IDS_ELEMENT_QUANTITY = 4,
  IDS_OTHER_MODULE = 5,
  IDS_MODULE_ADJUSTED = 6,
  IDS_VOLTAGE = 7,
  IDS_TCG_POINT = 8,
  IDS_SMOOTHING = 9,
  IDS_UNKNOWN_MODULE = 10,
  IDS_COLOR_SCHEME = 11,
  IDS_PROBE_FREQUENCY = 14,
  IDS_PULSE_WIDTH = 15,
  IDS_MATERIAL_VELOCITY = 18,
  IDS_LINEAR_SKEW = 19,
  IDS_GATE_RANGE = 20,
};

CString GetSonosetupcheckString(UINT id, ...);

}  // namespace sonosetupcheck
