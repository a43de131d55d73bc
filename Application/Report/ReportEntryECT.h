// The library's entry points of the eddy-current reports: each builds one page at the given path
// and answers whether it was written. No program of this system asks for them; the eddy-current
// application that does supplies its display conventions.
#pragma once

class CMaterialConductivityTextParser;

#include "Application/Control/Reading/CECAReadingUtil.h"
#include "Application/Report/ECTDisplayConventions.h"
#include "Hxtiff.h"
#include "Platform/Mfc/Array.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

bool report_BuildReportECT(HWND window, const CString& templateRoot1, const CString& templateRoot2,
                           const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                           const double& lengthUnitFactor, const CString& lengthUnitText, const bool& threeDecimals,
                           const CString& setupFileName, CAngleUnit* angleUnit, _eAmplitudeUnit amplitudeUnit,
                           CAmplitudeUnit& amplitudeConverter, CUserInterfaceFormatECT& displayFormat,
                           const CString& reportPath, CECAReadingUtil* readingUtil,
                           CECAReadingUtil::SReadingInfo* readings);

// The measured values are in the document's stored unit; the material table names the
// calibration materials and may be null.
bool report_BuildReportECTConductivity(HWND window, const CString& templateRoot1, const CString& templateRoot2,
                                       const CString& templateSetName, IHXTIFF50Ptr document,
                                       const CString& moduleType, const CString& reportPath,
                                       const CString& setupFileName, CMaterialConductivityTextParser* materials,
                                       CArray<double, double>* values);
bool report_BuildReportECTThickness(HWND window, const CString& templateRoot1, const CString& templateRoot2,
                                    const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                                    const CString& reportPath, const CString& setupFileName,
                                    CArray<double, double>* values);
