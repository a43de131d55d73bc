/*
 * Builds the preview page of a palette file with the builder class given as template argument, so
 * that both entry points share one path rule and one failure rule: an exception from construction
 * or from Build becomes false.
 */
#include "Application/Report/ReportEntryPalette.h"

#include "Application/Report/CPalettePreviewBuilder.h"

namespace {

const CString kPalettePage(u"ReportPreviewPalette.htm");

template <class Builder>
bool BuildPalettePage(HWND window, const CString& templateFolder, const CString& paletteFile,
                      const CString& outputFolder, CString& pagePath) {
  // No separator is added here, so outputFolder has to end with one: "out\" gives
  // "out\ReportPreviewPalette.htm".
  pagePath = outputFolder + kPalettePage;
  try {
    Builder builder(window, templateFolder, CString(), paletteFile);
    return builder.Build(pagePath);
  } catch (...) {
    return false;
  }
}

}  // namespace

bool report_BuildPreviewPaletteUT(HWND& window, const CString& templateFolder, const CString& paletteFile,
                                  const CString& outputFolder, CString& pagePath) {
  return BuildPalettePage<CUTPalettePreviewBuilder>(window, templateFolder, paletteFile, outputFolder, pagePath);
}

bool report_BuildPreviewPaletteECT(HWND& window, const CString& templateFolder, const CString& paletteFile,
                                   const CString& outputFolder, CString& pagePath) {
  return BuildPalettePage<CECTPalettePreviewBuilder>(window, templateFolder, paletteFile, outputFolder, pagePath);
}
