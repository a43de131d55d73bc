// The setup check library's own texts, loaded in its own module state.
#pragma once

#include "Platform/Kernel/CString.h"

namespace setupcheck {

enum : UINT {
  IDS_VALIDATION_ERROR = 2,
  IDS_REPORT_TEMPLATE = 3,
  IDS_DATA_QUANTITY = 4,
  IDS_ALARM_QUANTITY = 5,
  IDS_ANALOG_OUTPUT_QUANTITY = 6,
  IDS_ALARM_OUTPUT_QUANTITY = 7,
  IDS_AUDIO_OUTPUT = 8,
  IDS_AUDIO_FREQUENCY = 9,
  IDS_BUZZER_OUTPUT = 10,
  IDS_FULLY_COMPATIBLE = 11,
};

// The text, or the empty text when the table has none.
CString LoadSetupcheckString(UINT id);

}  // namespace setupcheck
