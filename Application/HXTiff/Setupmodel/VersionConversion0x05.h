// The value tables of the conversions to versions 0x05 to 0x0D. Each answers false for an old
// value that has no row: the document holding it is refused.
#pragma once

#include <string>

#include "Hxtiff.h"

namespace hxtiff::conversion {

// Old scan types 0 to 3 in the numbering of version 0x05.
bool ConvertedScanType(ULONG old, E_UT_SCAN_TYPE_UseOnlyToConvert& converted);
// An old alarm stretch as a TTL duration in seconds.
bool StretchSeconds(ULONG stretch, double& seconds);
// Old alarm conditions 1 (gates I and A) and 2 (gate B) as conditions of the new alarms.
bool ConditionA(ULONG old, eAlarmCondition& condition);
bool ConditionB(ULONG old, eAlarmCondition& condition);
// The layout of version 0x0B for a layout of version 0x0A.
eLayoutID ConvertedLayout(LONG layout);
// The layouts of the eddy-current package before version 0x06.
enum eECTLayoutID_OLD_FOR_CONVERSION : BYTE {
  e_ECTLayoutListCRScan = 0,
  e_ECTLayoutListCIScan = 1,
  e_ECTLayoutListCR_SI_SR_IScan = 2,
  e_ECTLayoutListCI_SI_SR_IScan = 3,
};
inline constexpr BYTE eECTLayoutListC = 2;
inline constexpr BYTE eECTLayoutListCSI = 4;

// An old eddy-current layout as a layout, the component its C-scan view shows and, when
// `stripChanges`, the component its impedance strip view shows; false: the layout stays.
bool ConvertedECTLayout(BYTE old, BYTE& layout, eECTComponentChoice& cscan, bool& stripChanges,
                        eECTComponentChoice& strip);

// Of the refracted angles of a group's contexts, the one true depth is measured along: the
// smallest in magnitude (the first of equals), below 90 degrees. False when none is.
bool TrueDepthContext(const double* angles, ULONG count, ULONG& chosen, double& cosine);

// The macro file name of a shortcut from an old user menu's macro path: the part after the last
// backslash when a dot follows it, else nothing.
std::u16string MacroFilename(const std::u16string& path);

// The old law record of a beam as its 16 element records.
void LawToElements(const SVqdUT_LawSettings_USE_ONLY_TO_CONVERT& law, SElementSetting (&elements)[16]);

// Parts of the steps on the objects they change; a missing object is an error.
// 0x06: the layout of the eddy-current package and the components its views show.
void ConvertECTLayout(IECTPackage* package);
// 0x0A: the old scan-information palette into the package and group 0.
void MoveScanInformation(IScanInfoPalette* palette, IUTPackage* package, IGroupUT* group);
// 0x0A: the current palette and the info palettes of the old palette into group 0's display.
void MovePaletteInformation(IScanInfoPalette* palette, IGroupUT* group);
// 0x0A: the old device's acquisition settings and attenuators into the package.
void MoveDeviceToPackage(IDeviceVqdUT* device, IUTPackage* package);
// 0x0A: the old package's first views and calculator into group 0.
void MovePackageViewsToGroup(IUTPackage* old, IGroupUT* group);
// 0x0B: the save mode and the layout in the numbering of version 0x0B.
void RenumberPackageTo0x0B(IUTPackage* package);
// 0x0B: the old user menus of the package as the instrument's shortcuts.
void MoveUserMenus(IUTPackage* old, ITessivor* tessivor);
// 0x0B: a true-depth display corrects the ranges of the group's contexts.
void MoveTrueDepth(IUTPackage* package, IGroupUT* group);

}  // namespace hxtiff::conversion
