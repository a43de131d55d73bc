// The selection of a conventional probe file.
#pragma once

#include "Application/Filedesk/CProbeSelectionDlgBase.h"

class CProbeSelectionDlg_UT : public CProbeSelectionDlgBase {
 public:
  CString DescribeFile(const CString& path) override;

 protected:
  UINT GetUserGroupDescription() const override;
  UINT GetFamilyDescription() const override;
};
