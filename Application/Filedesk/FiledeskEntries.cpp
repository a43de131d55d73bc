#include "Application/Filedesk/FiledeskEntries.h"

#include "Application/Filedesk/CManageFileDlg.h"
#include "Application/Filedesk/CManageProbeECT_Dlg.h"
#include "Application/Filedesk/CManageProbeUT_Dlgs.h"
#include "Application/Filedesk/CManageWedgeDlgs.h"
#include "Application/Filedesk/CProbeSelectionDlg_PA.h"
#include "Application/Filedesk/CProbeSelectionDlg_UT.h"
#include "Application/Filedesk/CWedgeSelectionDlg_PA.h"
#include "Application/Filedesk/CWedgeSelectionDlg_UT.h"
#include "Application/Filedesk/COpenFileECT_Dlg.h"
#include "Application/Filedesk/COpenFileUT_Dlg.h"
#include "Application/Filedesk/CSaveAsDlg.h"
#include "Application/Filedesk/CSaveSetupAsECT_Dlg.h"
#include "Application/Filedesk/CSaveSetupAsUT_Dlg.h"

namespace {

// The caller's outputs after the dialog: its results on OK, empty otherwise, never left as the
// caller set them.
void Deliver(int result, const CString& value, CString* out) {
  if (out) *out = result == IDOK ? value : CString();
}

template <class Dialog>
int DisplaySaveSetup(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                     const CString& initialName, const double& lengthFactor, const CString& lengthUnit,
                     const bool& inch, const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                     CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2, CString* outPath,
                     int* outLock, const EMouseMode* mouseMode, void* const& keyboard,
                     const unsigned long& fileVersion, const CString& previewTemplatePath, const bool& lockOffered) {
  Dialog dialog(parent, filters, filterCount, tempFolder, initialName, lengthFactor, lengthUnit, inch, schemeSet,
                schemeIndex, keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                previewTemplatePath, lockOffered);
  const int result = static_cast<int>(dialog.DoModal());
  Deliver(result, dialog.GetSelectedPath(), outPath);
  if (outLock) *outLock = result == IDOK ? dialog.GetLockState() : 0;
  return result;
}

// One selection dialog: the current choice handed over, the dialog shown, the choice taken on 1.
template <class Dialog, class... Units>
int DisplaySelection(Dialog& dialog, const CString& userFolder, const CString& providedFolder,
                     const CString& extension, const CString& noChoiceText, const CString& currentChoice,
                     const double& lengthFactor, const CString& lengthUnit, CString* outChoice,
                     const Units&... secondUnits) {
  dialog.SetInitialSelection(currentChoice);
  const int result = dialog.ShowSelection(userFolder, providedFolder, extension, noChoiceText, lengthFactor,
                                          lengthUnit, secondUnits...);
  if (result == IDOK && outChoice) *outChoice = dialog.GetSelectionPath();
  return result;
}

}  // namespace

void filedesk_DisplayManageFileDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                   const CString& tempFolder, const ePackageSchemeSet& schemeSet,
                                   const unsigned char& schemeIndex, CString* keyboardStrings,
                                   CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode,
                                   void* const& keyboard, const unsigned long& fileVersion,
                                   const CString& previewTemplatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CManageFileDlg dialog(parent, filters, filterCount, tempFolder, schemeSet, schemeIndex, keyboardStrings,
                        toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion, previewTemplatePath);
  dialog.DoModal();
}

int filedesk_DisplaySaveAsDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                              const CString& tempFolder, const CString& initialName, const bool& inch,
                              const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                              CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                              CString* outPath, const EMouseMode* mouseMode, void* const& keyboard,
                              const unsigned long& fileVersion, const CString& previewTemplatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CSaveAsDlg dialog(parent, filters, filterCount, tempFolder, initialName, inch, schemeSet, schemeIndex,
                    keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                    previewTemplatePath);
  const int result = static_cast<int>(dialog.DoModal());
  Deliver(result, dialog.GetSelectedPath(), outPath);
  return result;
}

int filedesk_DisplayOpenFileUT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                   const CString& tempFolder, const CString& initialName, const double& lengthFactor,
                                   const CString& lengthUnit, const double& secondFactor, const CString& secondUnit,
                                   const bool& inch, const ePackageSchemeSet& schemeSet,
                                   const unsigned char& schemeIndex, CString* keyboardStrings,
                                   CString* toggleStrings1, CString* toggleStrings2, CString* outPath,
                                   const EMouseMode* mouseMode, void* const& keyboard,
                                   const unsigned long& fileVersion, const CString& previewTemplatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  COpenFileUT_Dlg dialog(parent, filters, filterCount, tempFolder, initialName, lengthFactor, lengthUnit,
                         secondFactor, secondUnit, inch, schemeSet, schemeIndex, keyboardStrings, toggleStrings1,
                         toggleStrings2, mouseMode, keyboard, fileVersion, previewTemplatePath);
  const int result = static_cast<int>(dialog.DoModal());
  Deliver(result, dialog.GetSelectedPath(), outPath);
  return result;
}

int filedesk_DisplayOpenFileECT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                    const CString& tempFolder, const CString& initialName,
                                    const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                    const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                    CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                    CString* outPath, CString* outName, const EMouseMode* mouseMode,
                                    void* const& keyboard, const unsigned long& fileVersion,
                                    const CString& previewTemplatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  COpenFileECT_Dlg dialog(parent, filters, filterCount, tempFolder, initialName, lengthFactor, lengthUnit, inch,
                          schemeSet, schemeIndex, keyboardStrings, toggleStrings1, toggleStrings2, mouseMode,
                          keyboard, fileVersion, previewTemplatePath);
  const int result = static_cast<int>(dialog.DoModal());
  CString name;
  dialog.GetCurrentName(&name);
  Deliver(result, dialog.GetSelectedPath(), outPath);
  Deliver(result, name, outName);
  return result;
}

int filedesk_DisplaySaveSetupAsUT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                      const CString& tempFolder, const CString& initialName,
                                      const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                      const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                      CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                      CString* outPath, int* outLock, const EMouseMode* mouseMode,
                                      void* const& keyboard, const unsigned long& fileVersion,
                                      const CString& previewTemplatePath, const bool& lockOffered) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return DisplaySaveSetup<CSaveSetupAsUT_Dlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                            lengthUnit, inch, schemeSet, schemeIndex, keyboardStrings, toggleStrings1,
                                            toggleStrings2, outPath, outLock, mouseMode, keyboard, fileVersion,
                                            previewTemplatePath, lockOffered);
}

int filedesk_DisplaySaveSetupAsECT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                       const CString& tempFolder, const CString& initialName,
                                       const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                       const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                       CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                       CString* outPath, int* outLock, const EMouseMode* mouseMode,
                                       void* const& keyboard, const unsigned long& fileVersion,
                                       const CString& previewTemplatePath, const bool& lockOffered) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return DisplaySaveSetup<CSaveSetupAsECT_Dlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                            lengthUnit, inch, schemeSet, schemeIndex, keyboardStrings, toggleStrings1,
                                            toggleStrings2, outPath, outLock, mouseMode, keyboard, fileVersion,
                                            previewTemplatePath, lockOffered);
}

int filedesk_DisplayProbeSelection_Dlg_PA(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, CString* outChoice) {
  static CProbeSelectionDlg_PA dialog;
  return DisplaySelection(dialog, userFolder, providedFolder, extension, noChoiceText, currentChoice, lengthFactor,
                          lengthUnit, outChoice);
}

int filedesk_DisplayProbeSelection_Dlg_UT(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, CString* outChoice) {
  static CProbeSelectionDlg_UT dialog;
  return DisplaySelection(dialog, userFolder, providedFolder, extension, noChoiceText, currentChoice, lengthFactor,
                          lengthUnit, outChoice);
}

int filedesk_DisplayWedgeSelection_Dlg_PA(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, const double& secondFactor,
                                          const CString& secondUnit, CString* outChoice) {
  static CWedgeSelectionDlg_PA dialog;
  return DisplaySelection(dialog, userFolder, providedFolder, extension, noChoiceText, currentChoice, lengthFactor,
                          lengthUnit, outChoice, secondFactor, secondUnit);
}

int filedesk_DisplayWedgeSelection_Dlg_UT(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const CString& currentChoice, const double& lengthFactor,
                                          const CString& lengthUnit, const double& secondFactor,
                                          const CString& secondUnit, CString* outChoice) {
  static CWedgeSelectionDlg_UT dialog;
  return DisplaySelection(dialog, userFolder, providedFolder, extension, noChoiceText, currentChoice, lengthFactor,
                          lengthUnit, outChoice, secondFactor, secondUnit);
}

int filedesk_DisplayImportExport_Dlg(
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& operations) {
  CImportExportDlg dialog;
  for (INT_PTR i = 0; i < operations.GetSize(); ++i) dialog.AddItem(operations[i]);
  return static_cast<int>(dialog.DoModal());
}

namespace {

template <class Dialog>
int RunManager(Dialog& dialog, CString* outName) {
  const int result = static_cast<int>(dialog.DoModal());
  CString name;
  dialog.GetCurrentName(&name);
  Deliver(result, name, outName);
  return result;
}

template <class Dialog>
int DisplayManager(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                   const CString& initialName, const double& lengthFactor, const CString& lengthUnit,
                   const bool& inch, const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                   const CString& folder, CString* keyboardStrings, CString* toggleStrings1,
                   CString* toggleStrings2, CString* outName, const EMouseMode* mouseMode, void* const& keyboard,
                   const unsigned long& fileVersion, const CString& previewTemplatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Dialog dialog(parent, filters, filterCount, tempFolder, initialName, lengthFactor, lengthUnit, inch, schemeSet,
                schemeIndex, folder, keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard,
                fileVersion, previewTemplatePath);
  return RunManager(dialog, outName);
}

template <class Dialog>
int DisplayWedgeManager(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                        const CString& tempFolder, const CString& initialName, const double& lengthFactor,
                        const CString& lengthUnit, const double& secondFactor, const CString& secondUnit,
                        const bool& inch, const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                        const CString& folder, CString* keyboardStrings, CString* toggleStrings1,
                        CString* toggleStrings2, CString* outName, const EMouseMode* mouseMode,
                        void* const& keyboard, const unsigned long& fileVersion,
                        const CString& previewTemplatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Dialog dialog(parent, filters, filterCount, tempFolder, initialName, lengthFactor, lengthUnit, secondFactor,
                secondUnit, inch, schemeSet, schemeIndex, folder, keyboardStrings, toggleStrings1, toggleStrings2,
                mouseMode, keyboard, fileVersion, previewTemplatePath);
  return RunManager(dialog, outName);
}

}  // namespace

int filedesk_DisplayManageProbeUT_UTDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                        const CString& tempFolder, const CString& initialName,
                                        const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                        const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                        const CString& probeFolder, CString* keyboardStrings,
                                        CString* toggleStrings1, CString* toggleStrings2, CString* outName,
                                        const EMouseMode* mouseMode, void* const& keyboard,
                                        const unsigned long& fileVersion, const CString& previewTemplatePath) {
  return DisplayManager<CManageProbeUT_UTDlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                              lengthUnit, inch, schemeSet, schemeIndex, probeFolder,
                                              keyboardStrings, toggleStrings1, toggleStrings2, outName, mouseMode,
                                              keyboard, fileVersion, previewTemplatePath);
}

int filedesk_DisplayManageProbeUT_PADlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                        const CString& tempFolder, const CString& initialName,
                                        const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                        const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                        const CString& probeFolder, CString* keyboardStrings,
                                        CString* toggleStrings1, CString* toggleStrings2, CString* outName,
                                        const EMouseMode* mouseMode, void* const& keyboard,
                                        const unsigned long& fileVersion, const CString& previewTemplatePath) {
  return DisplayManager<CManageProbeUT_PADlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                              lengthUnit, inch, schemeSet, schemeIndex, probeFolder,
                                              keyboardStrings, toggleStrings1, toggleStrings2, outName, mouseMode,
                                              keyboard, fileVersion, previewTemplatePath);
}

void filedesk_DisplayManageProbeECT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                        const CString& tempFolder, const CString& initialName,
                                        const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                        const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                        const CString& probeFolder, CString* keyboardStrings,
                                        CString* toggleStrings1, CString* toggleStrings2,
                                        const EMouseMode* mouseMode, void* const& keyboard,
                                        const unsigned long& fileVersion, const CString& previewTemplatePath) {
  DisplayManager<CManageProbeECT_Dlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                      lengthUnit, inch, schemeSet, schemeIndex, probeFolder, keyboardStrings,
                                      toggleStrings1, toggleStrings2, nullptr, mouseMode, keyboard, fileVersion,
                                      previewTemplatePath);
}

int filedesk_DisplayManageWedgeUTDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                     const CString& tempFolder, const CString& initialName,
                                     const double& lengthFactor, const CString& lengthUnit,
                                     const double& secondFactor, const CString& secondUnit, const bool& inch,
                                     const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                     const CString& wedgeFolder, CString* keyboardStrings, CString* toggleStrings1,
                                     CString* toggleStrings2, CString* outName, const EMouseMode* mouseMode,
                                     void* const& keyboard, const unsigned long& fileVersion,
                                     const CString& previewTemplatePath) {
  return DisplayWedgeManager<CManageWedgeUTDlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                                lengthUnit, secondFactor, secondUnit, inch, schemeSet, schemeIndex,
                                                wedgeFolder, keyboardStrings, toggleStrings1, toggleStrings2,
                                                outName, mouseMode, keyboard, fileVersion, previewTemplatePath);
}

int filedesk_DisplayManageWedgePADlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                     const CString& tempFolder, const CString& initialName,
                                     const double& lengthFactor, const CString& lengthUnit,
                                     const double& secondFactor, const CString& secondUnit, const bool& inch,
                                     const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                     const CString& wedgeFolder, CString* keyboardStrings, CString* toggleStrings1,
                                     CString* toggleStrings2, CString* outName, const EMouseMode* mouseMode,
                                     void* const& keyboard, const unsigned long& fileVersion,
                                     const CString& previewTemplatePath) {
  return DisplayWedgeManager<CManageWedgePADlg>(parent, filters, filterCount, tempFolder, initialName, lengthFactor,
                                                lengthUnit, secondFactor, secondUnit, inch, schemeSet, schemeIndex,
                                                wedgeFolder, keyboardStrings, toggleStrings1, toggleStrings2,
                                                outName, mouseMode, keyboard, fileVersion, previewTemplatePath);
}
