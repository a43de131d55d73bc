// The previews of probe and wedge files that the file dialogs show. Each function gives the page
// path back first and answers whether the page was written; false when the file holds no record
// the reader takes, and then no page is made. The eddy-current probe preview is the exception:
// a file of another version still gives the page, with every tag of its template dropped.
#pragma once

#include "Hxtiff.h"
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

// Setup and data files, opened by the caller as a document. The eddy-current preview has no file
// name of its own: its file facts name the page.
bool report_BuildPreviewSetupUT(HWND window, const CString& templateFolder, IHXTIFF50Ptr document,
                                const bool& threeDecimals, const CString& fileName, const CString& outputFolder,
                                CString* pagePath);
bool report_BuildPreviewSetupECT(HWND window, const CString& templateFolder, IHXTIFF50Ptr document,
                                 const double& unitFactor, const CString& unitName, const bool& threeDecimals,
                                 const CString& outputFolder, CString* pagePath);
