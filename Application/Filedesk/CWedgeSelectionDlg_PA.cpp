#include "Application/Filedesk/CWedgeSelectionDlg_PA.h"

#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Filedesk/FiledeskResources.h"

CString CWedgeSelectionDlg_PA::DescribeFile(const CString& path) {
  CUT_PAWedgeInformation wedge;
  if (!wedge.Read(path)) return Format(IDS_FILEDESK_PA_WEDGE_UNREADABLE, path.GetString());
  const int orientation = static_cast<int>(wedge.GetOrientation());
  const CString shown = filedesk::LoadLibraryString(orientation == eWedgeOrientationNormal    ? IDS_FILEDESK_ORIENTATION_NORMAL
                                                    : orientation == eWedgeOrientationReverse ? IDS_FILEDESK_ORIENTATION_REVERSE
                                                                                              : IDS_FILEDESK_NOT_AVAILABLE);
  return Format(IDS_FILEDESK_PA_WEDGE_DESCRIPTION, wedge.GetModel().GetString(), wedge.GetAngle(), shown.GetString(),
                wedge.GetHeight() * m_dLengthFactor, m_strLengthUnit.GetString(),
                wedge.GetVelocity() * m_dSecondFactor, m_strSecondUnit.GetString(),
                wedge.GetPrimaryOffset() * m_dLengthFactor, m_strLengthUnit.GetString(),
                wedge.GetSecondaryOffset() * m_dLengthFactor, m_strLengthUnit.GetString());
}

UINT CWedgeSelectionDlg_PA::GetUserGroupDescription() const { return IDS_FILEDESK_PA_WEDGE_USERS; }
UINT CWedgeSelectionDlg_PA::GetFamilyDescription() const { return IDS_FILEDESK_PA_WEDGE_FAMILY; }
