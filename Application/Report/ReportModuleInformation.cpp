/*
 * Derives the hardware generation and the pulser voltages from a module's identification record.
 * Both functions first ask Readable whether the record can be used, and then judge by its first
 * board alone.
 */
#include "Application/Report/ReportModuleInformation.h"

#include "System/Boardaccess/ModuleIdentification.h"

namespace report {

namespace {

// A record with a bad checksum is still delivered, as the system information page shows it.
bool Readable(int readResult, const SModuleInformations& record) {
  // The board count is part of the test because both callers go on to read boards[0].
  return (readResult == eModuleID_Success || readResult == eModuleID_Checksum) && record.boardCount > 0;
}

}  // namespace

SReportModuleInformation::EGeneration ModuleGeneration(int readResult, const SModuleInformations& record) {
  if (!Readable(readResult, record)) return SReportModuleInformation::eUnknown;
  switch (record.boards[0].boardType) {
    case eAcqBoard_PA16_128:
    case eAcqBoard_UTBesidePA:
      return SReportModuleInformation::eFirst;
    case eAcqBoard_PA16_16M:
    case eAcqBoard_PA16_64M:
      return SReportModuleInformation::eVariant;
    default:
      // Board types not named above count as later ones, so a new type lands here unless it gets
      // its own case.
      return SReportModuleInformation::eLater;
  }
}

std::vector<int> ModuleVoltages(int readResult, const SModuleInformations& record) {
  std::vector<int> voltages;
  // The order matters: the board type is looked at only once the record is known to hold a board.
  // Otherwise the list is returned empty.
  if (!Readable(readResult, record) || !IsPa16Board(record.boards[0].boardType)) return voltages;
  for (WORD volts : PaPulserVoltages(record.boards[0].boardRevision)) voltages.push_back(volts);
  return voltages;
}

}  // namespace report
