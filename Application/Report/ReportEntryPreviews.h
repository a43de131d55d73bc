// The previews of probe and wedge files that the file dialogs show. Each function gives the page
// path back first and answers whether the page was written; false when the file holds no record
// the reader takes, and then no page is made. The eddy-current probe preview is the exception:
// a file of another version still gives the page, with every tag of its template dropped.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

bool report_BuildPreviewProbeUT_PA(HWND window, const CString& templateFolder, const double& unitFactor,
                                   const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                   const CString& probePath, CString* pagePath);
bool report_BuildPreviewProbeUT_UT(HWND window, const CString& templateFolder, const double& unitFactor,
                                   const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                   const CString& probePath, CString* pagePath);
bool report_BuildPreviewWedgePA(HWND window, const CString& templateFolder, const double& unitFactor,
                                const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                const CString& wedgePath, CString* pagePath);
bool report_BuildPreviewWedgeUT(HWND window, const CString& templateFolder, const double& unitFactor,
                                const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                const CString& wedgePath, CString* pagePath);
bool report_BuildPreviewProbeECT(HWND window, const CString& templateFolder, const double& unitFactor,
                                 const CString& unitName, const bool& threeDecimals, const CString& outputFolder,
                                 const CString& probePath, CString* pagePath);
