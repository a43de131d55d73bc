// The probe managers' share: each probe keeps its characterisation record and picture in "CRS\"
// beside it, read-only probes may be deleted, the probe import and export, the Preview button.
// CManageProbeUT_Base adds the frequency list, the model in the list and the companions renamed
// with their probe; the conventional and phased-array dialogs add their own fields.
#pragma once

#include "Application/Filedesk/CManageProbeWedgeBase.h"

class CManageProbeBase : public CManageProbeWedgeBase {
 public:
  using CManageProbeWedgeBase::CManageProbeWedgeBase;

  // "F\CRS\S.crs" (or ".jpg") of the probe file "F\S.ext".
  static CString CompanionPath(const CString& probePath, const char16_t* extension);

 protected:
  void OnItemDeleted(const CString& path) override;
  bool MayDeleteReadOnly() override { return true; }
  void GetImportExportItems(
      CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items) override;
  // The preview of one probe file: a page from the report library, full screen or in the pane.
  void ShowProbePreview(const CString& path, bool* shown) override;
  virtual bool BuildProbePage(const CString& path, CString* page) = 0;
};

class CManageProbeUT_Base : public CManageProbeBase {
 public:
  static constexpr UINT kFrequencyId = 30017;
  static constexpr int kEditableFrequency = 11;

  using CManageProbeBase::CManageProbeBase;

  BOOL OnInitDialog() override;

  // The frequency in MHz as the list shows it: two decimals, trailing zeros dropped.
  static CString FrequencyText(double megahertz);

 protected:
  virtual CString ReadProbeModel(const CString& path) = 0;
  virtual double GetProbeFrequencyMHz() = 0;
  virtual void ResetProbeFrequency() = 0;
  // The dialog's own fields, in the order of their keys.
  virtual void CreateFields() = 0;

  void GetItemPrefix(const CString& path, CString* prefix) override;
  bool RenameCompanionFiles(const CString& oldPath, const CString& newPath) override;
  void AfterEnterEditMode() override;

  // Selects the record's frequency in the list; one the list lacks becomes 1 MHz.
  void FillFrequency();
  // The hertz of the chosen list item.
  double ChosenFrequency();
  CVQDControl* m_pFrequency = nullptr;
};
