#include "Application/Filedesk/CWedgeSelectionDlg_UT.h"

#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Filedesk/FiledeskResources.h"

CString CWedgeSelectionDlg_UT::DescribeFile(const CString& path) {
  CUT_UTWedgeInformation wedge;
  if (!wedge.Read(path)) return Format(IDS_FILEDESK_UT_WEDGE_UNREADABLE, path.GetString());
  const int wave = static_cast<int>(wedge.GetWaveType());
  const CString shown = filedesk::LoadLibraryString(wave == eUTWaveTypeLongitudinal ? IDS_FILEDESK_WAVE_LONGITUDINAL
                                                    : wave == eUTWaveTypeShear      ? IDS_FILEDESK_WAVE_SHEAR
                                                                                    : IDS_FILEDESK_NOT_AVAILABLE);
  return Format(IDS_FILEDESK_UT_WEDGE_DESCRIPTION, wedge.GetModel().GetString(), wedge.GetAngle(), shown.GetString(),
                wedge.GetProbeDelay() * m_dSecondFactor, m_strSecondUnit.GetString(),
                wedge.GetReferencePoint() * m_dLengthFactor, m_strLengthUnit.GetString());
}

UINT CWedgeSelectionDlg_UT::GetUserGroupDescription() const { return IDS_FILEDESK_UT_WEDGE_USERS; }
UINT CWedgeSelectionDlg_UT::GetFamilyDescription() const { return IDS_FILEDESK_UT_WEDGE_FAMILY; }
