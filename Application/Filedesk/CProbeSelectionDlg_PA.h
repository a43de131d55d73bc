// The selection of a phased-array probe file.
#pragma once

#include "Application/Filedesk/CProbeSelectionDlgBase.h"

class CProbeSelectionDlg_PA : public CProbeSelectionDlgBase {
 public:
  CString DescribeFile(const CString& path) override;

 protected:
  UINT GetUserGroupDescription() const override;
  UINT GetFamilyDescription() const override;
};
