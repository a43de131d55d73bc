#include "Application/Report/ReportEntryPreviews.h"

#include "Application/Report/ECTProbePreview.h"
#include "Application/Report/ProbeWedgePreviewBuilders.h"
#include "Platform/Mfc/Exceptions.h"

namespace {

// One preview of a record file: the page path first, then the builder on the stack; a failure
// of the data ends the page and answers false.
template <class Builder>
bool BuildRecordPreview(HWND window, const CString& templateFolder, double unitFactor, const CString& unitName,
                        bool threeDecimals, const CString& outputFolder, const CString& filePath,
                        const char16_t* pageName, CString* pagePath) {
  const CString path = outputFolder + pageName;
  if (pagePath != nullptr) *pagePath = path;
  try {
    Builder builder(window, templateFolder, CString(), CString(), unitFactor, unitName, threeDecimals, filePath);
    return builder.Build(path);
  } catch (CException* e) {
    e->Delete();
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool report_BuildPreviewProbeUT_PA(HWND window, const CString& templateFolder, const double& unitFactor,
                                   const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                   const CString& probePath, CString* pagePath) {
  return BuildRecordPreview<CPAProbePreviewBuilder>(window, templateFolder, unitFactor, unitName, threeDecimals,
                                                    outputFolder, probePath, u"ReportPreviewProbePA.htm", pagePath);
}

bool report_BuildPreviewProbeUT_UT(HWND window, const CString& templateFolder, const double& unitFactor,
                                   const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                   const CString& probePath, CString* pagePath) {
  return BuildRecordPreview<CUTProbePreviewBuilder>(window, templateFolder, unitFactor, unitName, threeDecimals,
                                                    outputFolder, probePath, u"ReportPreviewProbeUT.htm", pagePath);
}

bool report_BuildPreviewWedgePA(HWND window, const CString& templateFolder, const double& unitFactor,
                                const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                const CString& wedgePath, CString* pagePath) {
  return BuildRecordPreview<CPAWedgePreviewBuilder>(window, templateFolder, unitFactor, unitName, threeDecimals,
                                                    outputFolder, wedgePath, u"ReportPreviewWedgePA.htm", pagePath);
}

bool report_BuildPreviewWedgeUT(HWND window, const CString& templateFolder, const double& unitFactor,
                                const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                const CString& wedgePath, CString* pagePath) {
  return BuildRecordPreview<CUTWedgePreviewBuilder>(window, templateFolder, unitFactor, unitName, threeDecimals,
                                                    outputFolder, wedgePath, u"ReportPreviewWedgeUT.htm", pagePath);
}

bool report_BuildPreviewProbeECT(HWND window, const CString& templateFolder, const double& unitFactor,
                                 const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                 const CString& probePath, CString* pagePath) {
  return BuildRecordPreview<CECTProbePreviewBuilder>(window, templateFolder, unitFactor, unitName, threeDecimals,
                                                     outputFolder, probePath, u"ReportPreviewProbeECT.htm", pagePath);
}
