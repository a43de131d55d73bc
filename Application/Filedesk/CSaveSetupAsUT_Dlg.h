// The save-as dialog of ultrasound setups.
#pragma once

#include "Application/Filedesk/CSaveSetupAsBase.h"

class CSaveSetupAsUT_Dlg : public CSaveSetupAsBase {
 public:
  using CSaveSetupAsBase::CSaveSetupAsBase;

 protected:
  void ShowSetupPreview(const CString& path) override;
  BOOL IsSetupLocked(const CString& path) override;
  BOOL AskReplaceFile(const CString& path) override;
};
