/*
 * Builds pages with fixed file names in a folder the caller chooses: three notices that a preview
 * is not available, and the system information page. Control runs from the entry function to
 * BuildPage, which forms the path, hands it back, creates the builder and runs it. The notices
 * pass through BuildFixedPage first, since their builders take the same three constructor
 * arguments. The system information page needs more arguments and supplies its own lambda.
 */
#include "Application/Report/ReportEntryPoints.h"

#include <memory>

#include "Application/Report/CNotAvailablePreviewBuilder.h"
#include "Application/Report/CSystemInfoReportBuilder.h"

namespace {

const CString kNotAvailablePage(u"ReportPreviewNotAvailable.htm");
const CString kNetworkFilePage(u"ReportPreviewNotAvailableForNetworkDataFile.htm");
const CString kUnsupportedFilePage(u"ReportPreviewNotAvailableUnsupportedFile.htm");
const CString kSystemInfoPage(u"SystemInfo.htm");

// A failure of the data ends the page; what was written stays on the medium.
template <class Make>
bool BuildPage(const CString& outputFolder, const CString& pageName, CString* pagePath, Make make) {
  // The two parts are joined as they are, so outputFolder must carry its trailing separator.
  const CString path = outputFolder + pageName;
  // Set before the try, so the path is known whatever the build does; a caller that does not want
  // it passes null.
  if (pagePath != nullptr) *pagePath = path;
  try {
    // The lambdas return a unique_ptr, hence the arrow call below; the builder is destroyed when
    // the try block is left, also by an exception.
    auto builder = make();
    return builder->Build(path);
  } catch (...) {
    return false;
  }
}

template <class Builder>
bool BuildFixedPage(HWND window, const CString& templateFolder, const CString& outputFolder, const CString& pageName,
                    CString* pagePath) {
  // A new builder type fits here only if it can be constructed from a window, the template folder
  // and one further string, which is left empty.
  return BuildPage(outputFolder, pageName, pagePath,
                   [&] { return std::make_unique<Builder>(window, templateFolder, CString()); });
}

}  // namespace

bool report_BuildPreviewNotAvailable(HWND window, const CString& templateFolder, const CString& outputFolder,
                                     CString* pagePath) {
  return BuildFixedPage<CNotAvailablePreviewBuilder>(window, templateFolder, outputFolder, kNotAvailablePage,
                                                     pagePath);
}

bool report_BuildPreviewNotAvailableForNetworkDataFile(HWND window, const CString& templateFolder,
                                                       const CString& outputFolder, CString* pagePath) {
  return BuildFixedPage<CNetworkFileNotAvailablePreviewBuilder>(window, templateFolder, outputFolder,
                                                                kNetworkFilePage, pagePath);
}

bool report_BuildPreviewNotAvailableUnsupportedFile(HWND window, const CString& templateFolder,
                                                    const CString& outputFolder, CString* pagePath) {
  return BuildFixedPage<CUnsupportedFilePreviewBuilder>(window, templateFolder, outputFolder, kUnsupportedFilePage,
                                                        pagePath);
}

bool report_BuildReportSystemInfo(HWND window, const CString& templateFolder, const CString& moduleType,
                                  const bool& threeDecimals, const CString& outputFolder,
                                  const CString& updateProgramPath, const CString& updateImagePath,
                                  void* const& keyboard, CString* pagePath) {
  return BuildPage(outputFolder, kSystemInfoPage, pagePath, [&] {
    // The constructor takes threeDecimals after the two update paths, unlike the entry function.
    // The keyboard handle arrives as a plain void pointer and is only cast.
    return std::make_unique<CSystemInfoReportBuilder>(window, templateFolder, CString(), moduleType,
                                                      updateProgramPath, updateImagePath, threeDecimals,
                                                      static_cast<HANDLE>(keyboard));
  });
}
