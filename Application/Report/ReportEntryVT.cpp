/*
 * Constructs the visual-testing report and builds it at the given path inside one try block, so
 * that an exception from either step answers false; unlike the UT reports it takes no document.
 */
#include "Application/Report/ReportEntryVT.h"

#include "Application/Report/ReportVisualTesting.h"

bool report_BuildReportVisualTesting(HWND window, const CString& templateFolder1, const CString& templateFolder2,
                                     const CString& templateSet, const CString& headerText,
                                     const bool& threeDecimals, const CString& inspectionFileName,
                                     const CString& reportPath) {
  try {
    CReportVisualTesting report(window, templateFolder1, templateFolder2, templateSet, headerText, threeDecimals,
                                inspectionFileName);
    return report.Build(reportPath);
  } catch (...) {
    return false;
  }
}
