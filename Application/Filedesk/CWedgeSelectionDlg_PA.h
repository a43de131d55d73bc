// The selection of a phased-array wedge file.
#pragma once

#include "Application/Filedesk/CWedgeSelectionDlgBase.h"

class CWedgeSelectionDlg_PA : public CWedgeSelectionDlgBase {
 public:
  CString DescribeFile(const CString& path) override;

 protected:
  UINT GetUserGroupDescription() const override;
  UINT GetFamilyDescription() const override;
};
