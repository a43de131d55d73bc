// What other libraries call of the report library: each function builds one page and answers
// whether the page was written. The page path is given back first, so that a caller has it
// even when the build fails.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

bool report_BuildPreviewNotAvailable(HWND window, const CString& templateFolder, const CString& outputFolder,
                                     CString* pagePath);
bool report_BuildPreviewNotAvailableForNetworkDataFile(HWND window, const CString& templateFolder,
                                                       const CString& outputFolder, CString* pagePath);
bool report_BuildPreviewNotAvailableUnsupportedFile(HWND window, const CString& templateFolder,
                                                    const CString& outputFolder, CString* pagePath);
// The keyboard driver handle stays the caller's.
bool report_BuildReportSystemInfo(HWND window, const CString& templateFolder, const CString& moduleType,
                                  const bool& threeDecimals, const CString& outputFolder,
                                  const CString& updateProgramPath, const CString& updateImagePath,
                                  void* const& keyboard, CString* pagePath);
