/*
 * Creates the report object for a conventional UT or a phased-array inspection and has it write
 * one page at the given path. The two functions run the same steps: hand over the document,
 * construct the report, build, and turn an exception into false. They differ in the report class
 * and in the true-depth factors, which only the phased-array report takes.
 */
#include "Application/Report/ReportEntryUT.h"

bool report_BuildReportUT_UT(HWND window, const CString& templateFolder1, const CString& templateFolder2,
                             const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                             const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                             const CString* groupUnitNames, const bool& threeDecimals,
                             const CString& inspectionFileName, const int& characterisationFlag,
                             const int& headerValue1, const int& headerValue2, const CString& reportPath,
                             const eProbeFrequency& probeFrequency, const BYTE& currentGroup,
                             const CUTReadingUtil& readingUtil, const CUTReadingUtil::SReadingInfo* readingTable,
                             const double* linearTcgUnitFactors) {
  // A failing document call ends the build; what was written stays in the page.
  try {
    // Moving the document passes this function's reference to the report, so the parameter must
    // not be used afterwards. The report path is left out of the constructor call because Build
    // takes it. Being local to the try block, the report is destroyed before a handler runs.
    CReportUT_UT report(window, templateFolder1, templateFolder2, templateSet, std::move(document), headerText,
                        unitFactor, unitName, groupUnitFactors, groupUnitNames, threeDecimals, inspectionFileName,
                        characterisationFlag, headerValue1, headerValue2, probeFrequency, currentGroup, readingUtil,
                        readingTable, linearTcgUnitFactors);
    return report.Build(reportPath);
  } catch (...) {
    return false;
  }
}

bool report_BuildReportUT_PA(HWND window, const CString& templateFolder1, const CString& templateFolder2,
                             const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                             const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                             const double* trueDepthUnitFactors, const CString* groupUnitNames,
                             const bool& threeDecimals, const CString& inspectionFileName,
                             const int& characterisationFlag, const int& headerValue1, const int& headerValue2,
                             const CString& reportPath, const eProbeFrequency& probeFrequency,
                             const BYTE& currentGroup, const CUTReadingUtil& readingUtil,
                             const CUTReadingUtil::SReadingInfo* readingTable, const double* linearTcgUnitFactors) {
  try {
    // The true-depth factors stand between the group factors and the group names. Both factor
    // arrays are plain pointers to double, and the flag and the two header values are all int, so
    // an exchange within either set would compile without a message. Keep the order when changing
    // the signature.
    CReportUT_PA report(window, templateFolder1, templateFolder2, templateSet, std::move(document), headerText,
                        unitFactor, unitName, groupUnitFactors, trueDepthUnitFactors, groupUnitNames, threeDecimals,
                        inspectionFileName, characterisationFlag, headerValue1, headerValue2, probeFrequency,
                        currentGroup, readingUtil, readingTable, linearTcgUnitFactors);
    return report.Build(reportPath);
  } catch (...) {
    return false;
  }
}
