#include "Application/MainApp/View/Sonoviews/SonoviewsResources.h"

#include "Platform/Controls/Resources.h"
#include "Platform/Mfc.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    // The UT Settings menu.
    {5102, u"Pitch-and-Catch"},
    {5103, u"Pulse-Echo"},
    {5104, u"Through-Transmission"},
    {5105, u"Time-of-Flight Diffraction"},
    {5188, u"Gain,1"},
    {5198, u"Start,1"},
    {5199, u"Range,1"},
    {5201, u"Tx/Rx mode,2"},
    {5202, u"PC"},
    {5203, u"Freq. (MHz),2,3,1,1.5,2,2.25,3.5,4,5,7.5,10,12,15,20"},
    {5204, u"PE"},
    {5205, u"PW (ns),2,0,  Auto  ,*25.0"},
    {5206, u"PRF,2"},
    {5207, u"TT"},
    {5208, u"TOFD"},
    {5209, u"Rectifier,2,0,RF,HW +,HW -,FW"},
    {5210, u"Video Filter,5"},
    {5211, u"Averaging,2,0,1,2,4,8,16"},
    {5212, u"Reject,1"},
    {5213, u"Max PRF,2"},
    {5214, u"Auto Max"},
    {5215, u"Max / 2"},
    {5217, u"Optimum"},
    {5218, u"Set 80%,3"},
    {5219, u"Set Ref.,3"},
    {5220, u"dB Ref.,5"},
    {5221, u"Points Qty.,2,0,Auto,160,320,640,*"},
    {5233, u"Wave Type,2"},
    {5280, u"General"},
    {5281, u"Pulser"},
    {5282, u"Receiver"},
    {5285, u"Advanced"},
    {5292, u"Beam"},
    {5329, u"Gain-r,1"},
    {5365, u"Unable to open file. Not a valid Tessivor file."},
    {5375, u"Skew of group %d has changed.\nTOFD only supports parallel and nonparallel scans."},
    {5401, u"Reference gain is required by the DAC. If you want to disable it, disable the DAC first."},
    {5444, u"Scale Factor,1"},
    {5474, u"The file has been created with a version that is not supported. \n\nYou cannot load this file version (%0x) on this application (%0x)."},
    {5491, u"Voltage (V),2"},
    {5518, u"Beam Delay,1"},
    {5616, u"High"},
    {5654, u"Low"},
    {5707, u"Pulser"},
    {5708, u"Receiver"},
    {5712, u"LW"},
    {5713, u"SW"},
    {5848, u"%d to %d"},
    {5776, u"Sum Gain,2,0,Auto,*"},
    {5773, u"Gain Offset,1"},
    {5777, u"Attenuation,5"},
    {5839, u"Wedge Delay"},
    {5286, u"Selection"},
    {5287, u"Overlay"},
    {5288, u"Zoom"},
    {5289, u"Color"},
    {5291, u"Properties"},
    {5368, u"Indication table will be cleared. Do you want to continue?"},
    {5380, u"The action you have requested will change the C-scan data. Please save your original data before continuing.\n\nDo you want to continue?"},
    {5391, u"Soft C-scan cannot be generated since A-scan data is not present in the current setting."},
    {5504, u"Do you want to copy settings from the current group to a new group?"},
    {5618, u"Copy of group refused because the context limit would be exceeded. System will create a group with only one law."},
    {5629, u"Unexpected error encountered on DAC/TCG display (#%d,%d)."},
    // The band-pass filters of the conventional view; on the UT module of a board with both.
    {5886, u"Velocity,1"},
    {10103, u"Filter,2,0,None,Auto,1 MHz,1.5 MHz,2 MHz,2.25 MHz,4 MHz,5 MHz,7.5 MHz,10 MHz,12 MHz,15 MHz,20 MHz,HR,HR 10 MHz"},
    {10134, u"Filter,2,0,None,Auto,1 MHz,1.5 MHz,2 MHz,2.25 MHz,4 MHz,5 MHz,7.5 MHz,10 MHz,12 MHz,15 MHz,20 MHz, BP (0.25 - 2.25\u00a0MHz)"},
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
    // What a change loses, by group, then the question.
    {10188, u"Velocity calibration of the group %d will be lost."},
    {10189, u"Wedge delay calibration of the group %d will be lost."},
    {10190, u"Sensitivity calibration of the group %d will be lost."},
    {10191, u"TOFD calibration of the group %d will be lost."},
    {10192, u"Do you want to continue?"},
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
    // The Gate submenu.
    {520, u"BEA, 5"},
    {521, u"Attenuation, 1"},
    {5133, u"RF,2,0,Absolute,Positive,Negative"},
    {5134, u"Synchro.,2"},
    {5172, u"Pulse"},
    {5479, u"Gate"},
    {5480, u"Sizing Curves"},
    {5630, u"Start,1"},
    {5631, u"Width,1"},
    {5632, u"Threshold,1"},
    {5866, u"Gate,2"},
    {5867, u"A"},
    {5868, u"B"},
    {5870, u"I"},
    {5894, u"Position"},
    {5895, u"Mode"},
    {5896, u"Parameters,2"},
    {5897, u"Peak (^)"},
    {5898, u"Edge (/)"},
    {5899, u"Measure,2"},
    {5901, u"BEA"},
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
