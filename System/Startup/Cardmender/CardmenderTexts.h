// The storage card repair's own texts, the message that tells each result of the repair, and the
// states its steps show as the repair moves on.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

namespace cardmender {

enum eText : UINT {
  IDS_WARNING = 1,
  IDS_REPAIR = 2,
  IDS_STEP_FIND = 3,
  IDS_STEP_CLEAR = 4,
  IDS_STEP_STRUCTURE = 5,
  IDS_STEP_FORMAT = 6,
  IDS_CONFIRM = 7,
  IDS_PENDING = 8,
  IDS_ERROR = 9,
  IDS_SUCCESS = 10,
  IDS_CONFIRM_WITHOUT_KEYBOARD = 11,
  IDS_IN_PROCESS = 12,
  IDS_REPAIRED = 13,
  IDS_RESTART_PROGRAM_MISSING = 15,
  IDS_REPAIRING = 32,
  IDS_PC_REPAIR = 33,
  IDS_RESTART = 37,
  IDS_QUIT = 38,
  IDS_NO_KEYBOARD = 39,
};

constexpr int kSteps = 4;

CString Text(UINT id);
// The message of a repair result (CCardRepair::eResult), with the error detail where it has one.
CString ResultMessage(int result, int lastError);
// The step states once the repair reports `step` (0 to 5): the step it starts is in process and
// the one before it succeeded.
void ShowStep(int step, CString (&states)[kSteps]);

}  // namespace cardmender
