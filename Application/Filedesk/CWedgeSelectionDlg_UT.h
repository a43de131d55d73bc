// The selection of a conventional wedge file.
#pragma once

#include "Application/Filedesk/CWedgeSelectionDlgBase.h"

class CWedgeSelectionDlg_UT : public CWedgeSelectionDlgBase {
 public:
  CString DescribeFile(const CString& path) override;

 protected:
  UINT GetUserGroupDescription() const override;
  UINT GetFamilyDescription() const override;
};
