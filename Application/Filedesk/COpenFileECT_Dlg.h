// The open dialog of eddy-current setups and data files, with the setup preview.
#pragma once

#include "Application/Filedesk/COpenFileBase.h"

class COpenFileECT_Dlg : public COpenFileBase {
 public:
  using COpenFileBase::COpenFileBase;

 protected:
  void ShowSetupPreview(const CString& path) override;
};
