#include "Application/Filedesk/CProbeSelectionDlg_PA.h"

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Filedesk/FiledeskResources.h"

namespace {
constexpr double kHertzPerMegahertz = 1000000.0;
}

CString CProbeSelectionDlg_PA::DescribeFile(const CString& path) {
  CUT_PAProbeInformation probe;
  if (!probe.Read(path)) return Format(IDS_FILEDESK_PA_PROBE_UNREADABLE, path.GetString());
  // The reference point is shown from the probe's front, the other way round from the file.
  return Format(IDS_FILEDESK_PA_PROBE_DESCRIPTION, probe.GetProbeModel().GetString(),
                probe.GetProbeFrequency() / kHertzPerMegahertz, static_cast<int>(probe.GetElementQty()),
                probe.GetElementPitch() * m_dLengthFactor, m_strLengthUnit.GetString(),
                probe.GetReferencePoint() * m_dLengthFactor * -1.0, m_strLengthUnit.GetString());
}

UINT CProbeSelectionDlg_PA::GetUserGroupDescription() const { return IDS_FILEDESK_PA_PROBE_USERS; }
UINT CProbeSelectionDlg_PA::GetFamilyDescription() const { return IDS_FILEDESK_PA_PROBE_FAMILY; }
