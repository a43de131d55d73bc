// The library's entry point of the visual-testing report: one page at the given path, and
// whether it was written.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

bool report_BuildReportVisualTesting(HWND window, const CString& templateFolder1, const CString& templateFolder2,
                                     const CString& templateSet, const CString& headerText,
                                     const bool& threeDecimals, const CString& inspectionFileName,
                                     const CString& reportPath);
