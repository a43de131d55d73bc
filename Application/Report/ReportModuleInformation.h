// What the inspection reports know of the acquisition module the instrument runs with, from its
// identification record as the system information page reads it: its hardware generation and
// the pulser voltages of its phased-array boards.
#pragma once

#include <vector>

#include "Application/Report/ReportUTSections.h"
#include "System/Boardaccess/IdentificationRecords.h"

namespace report {

// The generation of the module whose record was read with `readResult`; unknown when the
// record could not be read or describes no board.
SReportModuleInformation::EGeneration ModuleGeneration(int readResult, const SModuleInformations& record);

// The pulser voltages in volts, lowest first; none when the record cannot be read or its boards
// have no choice the record tells.
std::vector<int> ModuleVoltages(int readResult, const SModuleInformations& record);

}  // namespace report
