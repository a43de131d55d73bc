// The library's entry points of the conventional UT and phased-array inspection reports: each
// builds one report page at the given path and answers whether the page was written.
#pragma once

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/Report/ReportUT.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

// The document is taken by value, so the caller keeps its own reference. The factor, name and
// reading arrays come as bare pointers without a length; they are handed to the report as they
// are, with no check on the way. False covers an exception while the report is set up as well as
// one during the build, and a partly written page may then remain at the path.
bool report_BuildReportUT_UT(HWND window, const CString& templateFolder1, const CString& templateFolder2,
                             const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                             const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                             const CString* groupUnitNames, const bool& threeDecimals,
                             const CString& inspectionFileName, const int& characterisationFlag,
                             const int& headerValue1, const int& headerValue2, const CString& reportPath,
                             const eProbeFrequency& probeFrequency, const BYTE& currentGroup,
                             const CUTReadingUtil& readingUtil, const CUTReadingUtil::SReadingInfo* readingTable,
                             const double* linearTcgUnitFactors);

// Takes the same arguments as the conventional report plus trueDepthUnitFactors, placed directly
// after groupUnitFactors. Both have the same type, so the compiler does not notice when a caller
// exchanges them.
bool report_BuildReportUT_PA(HWND window, const CString& templateFolder1, const CString& templateFolder2,
                             const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                             const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                             const double* trueDepthUnitFactors, const CString* groupUnitNames,
                             const bool& threeDecimals, const CString& inspectionFileName,
                             const int& characterisationFlag, const int& headerValue1, const int& headerValue2,
                             const CString& reportPath, const eProbeFrequency& probeFrequency,
                             const BYTE& currentGroup, const CUTReadingUtil& readingUtil,
                             const CUTReadingUtil::SReadingInfo* readingTable, const double* linearTcgUnitFactors);
