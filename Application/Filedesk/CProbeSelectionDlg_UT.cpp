#include "Application/Filedesk/CProbeSelectionDlg_UT.h"

#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Filedesk/FiledeskResources.h"

namespace {
constexpr double kHertzPerMegahertz = 1000000.0;
}

CString CProbeSelectionDlg_UT::DescribeFile(const CString& path) {
  CUT_UTProbeInformation probe;
  if (!probe.Read(path)) return Format(IDS_FILEDESK_UT_PROBE_UNREADABLE, path.GetString());
  return Format(IDS_FILEDESK_UT_PROBE_DESCRIPTION, probe.GetProbeModel().GetString(),
                probe.GetProbeFrequency() / kHertzPerMegahertz, probe.GetElementSize() * m_dLengthFactor,
                m_strLengthUnit.GetString());
}

UINT CProbeSelectionDlg_UT::GetUserGroupDescription() const { return IDS_FILEDESK_UT_PROBE_USERS; }
UINT CProbeSelectionDlg_UT::GetFamilyDescription() const { return IDS_FILEDESK_UT_PROBE_FAMILY; }
