// The exported functions of the file-dialog library: each builds one dialog, runs it modally,
// copies its result into the caller's outputs, destroys it and returns its end code (1 when it
// ended with OK). The dialogs only choose a path (and for setups the lock state); the caller
// reads or writes the file.
#pragma once

#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Application/Filedesk/CImportExportDlg.h"
#include "Application/Filedesk/FilterInfo.h"
#include "Platform/Kernel/CString.h"

class CWnd;

void filedesk_DisplayManageFileDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                   const CString& tempFolder, const ePackageSchemeSet& schemeSet,
                                   const unsigned char& schemeIndex, CString* keyboardStrings,
                                   CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode,
                                   void* const& keyboard, const unsigned long& fileVersion,
                                   const CString& previewTemplatePath);

int filedesk_DisplaySaveAsDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                              const CString& tempFolder, const CString& initialName, const bool& inch,
                              const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                              CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                              CString* outPath, const EMouseMode* mouseMode, void* const& keyboard,
                              const unsigned long& fileVersion, const CString& previewTemplatePath);

int filedesk_DisplayOpenFileUT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                   const CString& tempFolder, const CString& initialName, const double& lengthFactor,
                                   const CString& lengthUnit, const double& secondFactor, const CString& secondUnit,
                                   const bool& inch, const ePackageSchemeSet& schemeSet,
                                   const unsigned char& schemeIndex, CString* keyboardStrings,
                                   CString* toggleStrings1, CString* toggleStrings2, CString* outPath,
                                   const EMouseMode* mouseMode, void* const& keyboard,
                                   const unsigned long& fileVersion, const CString& previewTemplatePath);

int filedesk_DisplayOpenFileECT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                    const CString& tempFolder, const CString& initialName,
                                    const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                    const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                    CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                    CString* outPath, CString* outName, const EMouseMode* mouseMode,
                                    void* const& keyboard, const unsigned long& fileVersion,
                                    const CString& previewTemplatePath);

int filedesk_DisplaySaveSetupAsUT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                      const CString& tempFolder, const CString& initialName,
                                      const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                      const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                      CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                      CString* outPath, int* outLock, const EMouseMode* mouseMode,
                                      void* const& keyboard, const unsigned long& fileVersion,
                                      const CString& previewTemplatePath, const bool& lockOffered);

int filedesk_DisplaySaveSetupAsECT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                       const CString& tempFolder, const CString& initialName,
                                       const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                       const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                       CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                       CString* outPath, int* outLock, const EMouseMode* mouseMode,
                                       void* const& keyboard, const unsigned long& fileVersion,
                                       const CString& previewTemplatePath, const bool& lockOffered);

// The probe and wedge selections: one dialog object each for the life of the library, so that
// what it read survives from one call to the next. On 1 the out choice is the chosen file's path
// or the no-choice text; otherwise it is left as the caller set it.
int filedesk_DisplayProbeSelection_Dlg_PA(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, CString* outChoice);
int filedesk_DisplayProbeSelection_Dlg_UT(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, CString* outChoice);
int filedesk_DisplayWedgeSelection_Dlg_PA(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, const double& secondFactor,
                                          const CString& secondUnit, CString* outChoice);
int filedesk_DisplayWedgeSelection_Dlg_UT(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, const double& secondFactor,
                                          const CString& secondUnit, CString* outChoice);

// The import/export operations listed and run; the caller deletes them after the call.
int filedesk_DisplayImportExport_Dlg(
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& operations);

// The probe managers. On OK the out name is the chosen probe's file name (serial number and
// extension), otherwise empty.
int filedesk_DisplayManageProbeUT_UTDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                        const CString& tempFolder, const CString& initialName,
                                        const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                        const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                        const CString& probeFolder, CString* keyboardStrings,
                                        CString* toggleStrings1, CString* toggleStrings2, CString* outName,
                                        const EMouseMode* mouseMode, void* const& keyboard,
                                        const unsigned long& fileVersion, const CString& previewTemplatePath);
int filedesk_DisplayManageProbeUT_PADlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                        const CString& tempFolder, const CString& initialName,
                                        const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                        const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                        const CString& probeFolder, CString* keyboardStrings,
                                        CString* toggleStrings1, CString* toggleStrings2, CString* outName,
                                        const EMouseMode* mouseMode, void* const& keyboard,
                                        const unsigned long& fileVersion, const CString& previewTemplatePath);
void filedesk_DisplayManageProbeECT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                        const CString& tempFolder, const CString& initialName,
                                        const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                        const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                        const CString& probeFolder, CString* keyboardStrings,
                                        CString* toggleStrings1, CString* toggleStrings2,
                                        const EMouseMode* mouseMode, void* const& keyboard,
                                        const unsigned long& fileVersion, const CString& previewTemplatePath);

// The wedge managers; the second unit is the phased-array wedges' velocity unit and the
// conventional wedges' probe-delay unit of the caller. On OK the out name is the chosen wedge's
// file name, otherwise empty.
int filedesk_DisplayManageWedgeUTDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                     const CString& tempFolder, const CString& initialName,
                                     const double& lengthFactor, const CString& lengthUnit,
                                     const double& secondFactor, const CString& secondUnit, const bool& inch,
                                     const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                     const CString& wedgeFolder, CString* keyboardStrings, CString* toggleStrings1,
                                     CString* toggleStrings2, CString* outName, const EMouseMode* mouseMode,
                                     void* const& keyboard, const unsigned long& fileVersion,
                                     const CString& previewTemplatePath);
int filedesk_DisplayManageWedgePADlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                     const CString& tempFolder, const CString& initialName,
                                     const double& lengthFactor, const CString& lengthUnit,
                                     const double& secondFactor, const CString& secondUnit, const bool& inch,
                                     const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                     const CString& wedgeFolder, CString* keyboardStrings, CString* toggleStrings1,
                                     CString* toggleStrings2, CString* outName, const EMouseMode* mouseMode,
                                     void* const& keyboard, const unsigned long& fileVersion,
                                     const CString& previewTemplatePath);
