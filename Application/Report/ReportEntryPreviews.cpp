/*
 * Writes the HTML previews of probes, wedges and setups, each under a fixed page name in the
 * caller's output folder. The probe and wedge functions pass through BuildRecordPreview, which
 * supplies the constructor arguments their builders have in common. The two setup functions work
 * on an open document and create their builders themselves. Both routes end in BuildPreview, which
 * reports the path, creates the builder, runs it and turns exceptions into false. No state
 * outlives a call.
 */
#include "Application/Report/ReportEntryPreviews.h"

#include "Application/Report/ECTProbePreview.h"
#include "Application/Report/ProbeWedgePreviewBuilders.h"
#include "Application/Report/SetupPreviews.h"
#include "Platform/Mfc/Exceptions.h"

namespace {

// One preview: the page path first, then the builder on the stack; a failure of the data or of
// the file ends the page and answers false.
template <class Make>
bool BuildPreview(const CString& outputFolder, const char16_t* pageName, CString* pagePath, Make make) {
  // The folder has to end with a separator, as the page name is appended directly.
  const CString path = outputFolder + pageName;
  // The caller receives the path even if the builder cannot be constructed; null means it is not
  // wanted.
  if (pagePath != nullptr) *pagePath = path;
  try {
    // Creating the builder inside the try matters because its constructor receives the file path
    // or the document, and a failure there must also answer false.
    auto builder = make();
    return builder.Build(path);
  } catch (CException* e) {
    // An MFC exception arrives as a pointer that its handler has to delete; without this separate
    // handler the catch-all would swallow it and leak the object.
    e->Delete();
    return false;
  } catch (...) {
    return false;
  }
}

// The preview of a record file.
template <class Builder>
bool BuildRecordPreview(HWND window, const CString& templateFolder, double unitFactor, const CString& unitName,
                        bool threeDecimals, const CString& outputFolder, const CString& filePath,
                        const char16_t* pageName, CString* pagePath) {
  // Builders used here must share this constructor order: two empty strings after the template
  // folder, then the unit, the decimals flag and the record file. The setup builders pass one
  // empty string and a document, which is why they do not come through here.
  return BuildPreview(outputFolder, pageName, pagePath, [&] {
    return Builder(window, templateFolder, CString(), CString(), unitFactor, unitName, threeDecimals, filePath);
  });
}

}  // namespace

// The page name is fixed for each kind of preview. Different kinds can therefore stand side by
// side in one folder, while a second preview of the same kind there goes to the same path.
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

bool report_BuildPreviewSetupUT(HWND window, const CString& templateFolder, IHXTIFF50Ptr document,
                                const bool& threeDecimals, const CString& fileName, const CString& outputFolder,
                                CString* pagePath) {
  // The document is captured by reference; this function's own smart pointer keeps it alive until
  // BuildPreview has returned and the builder is gone.
  return BuildPreview(outputFolder, u"ReportPreviewUT.htm", pagePath, [&] {
    return CUTSetupPreviewBuilder(window, templateFolder, CString(), document, threeDecimals, fileName);
  });
}

bool report_BuildPreviewSetupECT(HWND window, const CString& templateFolder, IHXTIFF50Ptr document,
                                 const double& unitFactor, const CString& unitName, const bool& threeDecimals,
                                 const CString& outputFolder, CString* pagePath) {
  // The unit factor and name are passed on here but not for the UT setup, whose builder takes the
  // file name instead.
  return BuildPreview(outputFolder, u"ReportPreviewECT.htm", pagePath, [&] {
    return CECTSetupPreviewBuilder(window, templateFolder, CString(), document, unitFactor, unitName, threeDecimals);
  });
}
