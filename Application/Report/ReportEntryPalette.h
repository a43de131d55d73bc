// The palette previews of the report library: the page of a UT or an eddy-current palette file.
// The page path is given back first, so that a caller has it even when the build fails.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

// No page is written for a UT palette that cannot be read.
bool report_BuildPreviewPaletteUT(HWND& window, const CString& templateFolder, const CString& paletteFile,
                                  const CString& outputFolder, CString& pagePath);
// An eddy-current palette that cannot be read gives a page without colours.
bool report_BuildPreviewPaletteECT(HWND& window, const CString& templateFolder, const CString& paletteFile,
                                   const CString& outputFolder, CString& pagePath);
