// The eddy-current probe manager: a browser of the probe files with their model and preview;
// only the Browse mode of the probe and wedge base is shown.
#pragma once

#include "Application/Filedesk/CManageProbeBase.h"

class CManageProbeECT_Dlg : public CManageProbeBase {
 public:
  using CManageProbeBase::CManageProbeBase;

  BOOL OnInitDialog() override;

 protected:
  void GetItemPrefix(const CString& path, CString* prefix) override;
  bool BuildProbePage(const CString& path, CString* page) override;
  LRESULT OnVirtualKeyForControl(UINT key, UINT id) override;
  void OnEditModeNavigation(UINT, UINT) override {}
  void OnModelToggle() override {}
  bool SaveNewItem() override { return false; }
  bool CreateItemFile(const CString&, const CString&) override { return false; }
  void SaveEditedItem(const CString&) override {}
  int WriteSerialNumber(const CString&, const CString&) override { return 1; }
  bool LoadItemForEdit() override { return true; }
  void AfterEnterEditMode() override {}
};
