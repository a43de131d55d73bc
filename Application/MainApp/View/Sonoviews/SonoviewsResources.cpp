#include "Application/MainApp/View/Sonoviews/SonoviewsResources.h"

#include "Platform/Controls/Resources.h"
#include "Platform/Mfc.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {5286, u"Selection"},
    {5287, u"Overlay"},
    {5288, u"Zoom"},
    {5289, u"Color"},
    {5291, u"Properties"},
    {5368, u"Indication table will be cleared. Do you want to continue?"},
    // The top menu of the conventional view.
    {10177, u"Wizard"},
    {10178, u"File"},
    {10179, u"Measurements"},
    {10180, u"Preferences"},
    {10181, u"UT Settings"},
    {10182, u"Gate/Alarm"},
    {10183, u"Display"},
    {10184, u"Probe/Part"},
    {10185, u"Scan"},
    {10186, u"Group"},
    {10187, u"Calibration"},
    {10439, u"Position"},
    {10440, u"Characterize"},
    {10441, u"Parts"},
    // The top menu of the phased-array view.
    {15268, u"Wizard"},
    {15269, u"File"},
    {15270, u"Measurements"},
    {15271, u"Preferences"},
    {15272, u"UT Settings"},
    {15273, u"Gate/Alarm"},
    {15274, u"Display"},
    {15275, u"Probe/Part"},
    {15276, u"Focal Law"},
    {15277, u"Scan"},
    {15278, u"Group"},
    {15279, u"Calibration"},
    {15280, u"Network"},
    {15281, u"Modify the network parameters.\n\nDHCP, IP Address, Subnet Mask, Remote PC Name, Status, Connect"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace sonoviews {

CString LoadSonoviewsString(UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  if (!text.LoadString(id)) text.Empty();
  return text;
}

}  // namespace sonoviews
