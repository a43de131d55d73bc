// The rules of the Probe/Part menu that depend on values alone: the group-link list's locks, the
// A-scan point budget of the groups, the layouts that follow a group count, the skew angle's
// wrap, the TOFD scan type, the part's smallest diameter, the velocity a wave type takes, the
// wedge orientation of the files, the characterisation file's name and date, and the texts that
// list groups.
#pragma once

#include <vector>

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

namespace sonoviews {

// A new group is counted with this many points before it has any of its own.
constexpr unsigned long kNewGroupPoints = 320;
constexpr unsigned char kMostGroups = 8;
constexpr double kPositionTolerance = 5e-10;

// The group-link list (items 0 MultiProbe, 1 MultiGain, 2 MultiGate, 3 Off) for the current
// group `group` of a setup whose groups hold `links`. `frozen`: the instrument keeps fewer than
// two groups or group 0 makes linear 0-degree laws.
struct SLinkListState {
  bool readOnly = false;
  unsigned char selection = 3;
  bool locked[4] = {false, false, false, false};
};
SLinkListState GroupLinkListState(const std::vector<eGroupLink>& links, unsigned char group, bool frozen);

// The group list (item 0 Add, items 1 to `most` the groups, item most + 1 Remove).
struct SGroupListState {
  bool readOnly = false;
  unsigned char selection = 1;
  std::vector<bool> locked;  // most + 2 items
};
SGroupListState GroupListState(unsigned char groups, unsigned char current, unsigned char most, bool analysis,
                               bool frozen);
// The detail text id of a group's item by its link, 0 for none.
unsigned int GroupLinkDetailText(eGroupLink link);

// Points: a group may be added while the total stays below the maximum with a new group's
// points; a group is copied when the copy fits in place of the new group's default points.
bool CanAddGroupPoints(unsigned long total, unsigned long maximum);
bool CanCopyGroupPoints(unsigned long sourcePoints, unsigned long totalWithNewGroup, unsigned long maximum);
// The points per context that bring the group within the maximum, a multiple of 4; 0 when the
// group has no context or nothing is left for it.
unsigned long CompressedPointsPerContext(unsigned long maximum, unsigned long total, unsigned long groupPoints,
                                         unsigned long contexts);

// The layout after a group was added (`groups` now, `cscanPairs` the pairs the scans hold), and
// after one was removed (`groups` left).
eLayoutID LayoutAfterGroupAdded(eLayoutID layout, unsigned long groups, unsigned long cscanPairs);
eLayoutID LayoutAfterGroupRemoved(eLayoutID layout, unsigned long groups);

// A skew angle brought into [0, 360) by whole tenths of a degree; an angle already inside stays.
double WrapSkewAngle(double degrees);
// TOFD scan types: 0 parallel (270 degrees), 1 nonparallel (180 degrees). `known` says whether
// the value was one of the two.
double SkewAngleOfScanType(long type, bool* known);
long ScanTypeOfSkewAngle(double degrees, bool* known);

// The smallest diameter of a part of `geometry` and `thickness` (metres): twice the thickness,
// 0.01 m more inside a tube; 0 for a plate.
double MinimumDiameter(Specimen_enumType geometry, double thickness);

// The velocity a group of wave `wave` takes from a material (m/s). `fromMaterialChange`: a shear
// wave without a shear velocity takes the longitudinal one. False when the group keeps its own.
bool VelocityOfWaveType(enumWaveType wave, double longitudinal, double shear, bool fromMaterialChange,
                        double* velocity);

// The wedge files' orientation (0 reversed) and the setup's (eOrientationOfProbeOnWedge).
long WedgeFileOrientation(eOrientationOfProbeOnWedge orientation);
eOrientationOfProbeOnWedge WedgeSetupOrientation(long fileOrientation);

// The characterisation file's name of a probe pair, without folder or extension: the Tx probe's,
// then "_" and the Rx probe's for a group that is not pulse-echo. Empty when a name could leave
// the folder or is not a file name.
CString CharacterisationName(const CString& txProbe, const CString& rxProbe, bool pulseEcho);
// An automation date: days since 30 December 1899, the time of day as the fraction. 0 for a date
// that does not exist.
double OleDate(int year, int month, int day, int hour, int minute);

// "1 - 3 - 4": the groups (0-based) numbered from 1.
CString GroupListText(const std::vector<unsigned char>& groups);

}  // namespace sonoviews
