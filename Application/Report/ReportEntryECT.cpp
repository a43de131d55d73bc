/*
 * Each entry function turns its arguments into one page builder, runs Build on the given path and
 * reduces the outcome to true or false. The three functions differ only in the builder class and
 * the arguments it takes. They wrap the construction in a lambda and pass it to BuildReport, which
 * holds the builder for the length of one build and keeps nothing between calls.
 */
#include "Application/Report/ReportEntryECT.h"

#include "Application/Report/ReportECT.h"
#include "Application/Report/ReportECTMeasures.h"
#include "Platform/Mfc/Exceptions.h"

namespace {

// A failure of the data ends the page; what was written stays on the medium.
template <class Make>
bool BuildReport(const CString& reportPath, Make make) {
  // Construction sits inside the try together with Build, so a constructor that throws also ends
  // in false instead of reaching the caller.
  try {
    // The lambda returns a temporary, which C++17 constructs directly in this variable without a
    // copy or move. Its by-reference captures stay valid because it runs before the entry function
    // returns.
    auto builder = make();
    return builder.Build(reportPath);
  } catch (CException* e) {
    // MFC throws its exceptions as pointers, and the handler that ends one has to delete it; the
    // catch-all below has no pointer to release.
    e->Delete();
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool report_BuildReportECT(HWND window, const CString& templateRoot1, const CString& templateRoot2,
                           const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                           const double& lengthUnitFactor, const CString& lengthUnitText, const bool& threeDecimals,
                           const CString& setupFileName, CAngleUnit* angleUnit, _eAmplitudeUnit amplitudeUnit,
                           CAmplitudeUnit& amplitudeConverter, CUserInterfaceFormatECT& displayFormat,
                           const CString& reportPath, CECAReadingUtil* readingUtil,
                           CECAReadingUtil::SReadingInfo* readings) {
  return BuildReport(reportPath, [&] {
    return CECTReportBuilder(window, templateRoot1, templateRoot2, templateSetName, document, moduleType,
                             lengthUnitFactor, lengthUnitText, threeDecimals, setupFileName, angleUnit, amplitudeUnit,
                             amplitudeConverter, displayFormat, readingUtil, readings);
  });
}

bool report_BuildReportECTConductivity(HWND window, const CString& templateRoot1, const CString& templateRoot2,
                                       const CString& templateSetName, IHXTIFF50Ptr document,
                                       const CString& moduleType, const CString& reportPath,
                                       const CString& setupFileName, CMaterialConductivityTextParser* materials,
                                       CArray<double, double>* values) {
  return BuildReport(reportPath, [&] {
    return CConductivityReportBuilder(window, templateRoot1, templateRoot2, templateSetName, document, moduleType,
                                      setupFileName, materials, values);
  });
}

bool report_BuildReportECTThickness(HWND window, const CString& templateRoot1, const CString& templateRoot2,
                                    const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                                    const CString& reportPath, const CString& setupFileName,
                                    CArray<double, double>* values) {
  return BuildReport(reportPath, [&] {
    return CThicknessReportBuilder(window, templateRoot1, templateRoot2, templateSetName, document, moduleType,
                                   setupFileName, values);
  });
}
