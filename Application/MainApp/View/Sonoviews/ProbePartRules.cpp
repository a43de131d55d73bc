#include "Application/MainApp/View/Sonoviews/ProbePartRules.h"

#include <cmath>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Mfc/OleDateTime.h"

namespace sonoviews {
namespace {

constexpr unsigned char kOffItem = 3;

// The list shows a chain's kind: that item open and chosen, the other kinds locked.
void ShowLink(SLinkListState& state, eGroupLink link) {
  if (link != eGroupLinkMultiProbe && link != eGroupLinkMultiGain && link != eGroupLinkMultiGate) return;
  for (int i = 0; i < 3; ++i) state.locked[i] = i != static_cast<int>(link);
  state.selection = static_cast<unsigned char>(link);
}

}  // namespace

SLinkListState GroupLinkListState(const std::vector<eGroupLink>& links, unsigned char group, bool frozen) {
  SLinkListState state;
  if (frozen || group >= links.size()) {
    state.readOnly = true;
    return state;
  }
  const eGroupLink own = links[group];
  const bool last = group + 1u >= links.size();
  const eGroupLink next = last ? eGroupLinkOff : links[group + 1u];
  if (group == 0) {
    if (own == eGroupLinkFirstInMultiGroup) {
      ShowLink(state, next);
      state.locked[kOffItem] = true;
    } else {
      state.locked[0] = state.locked[1] = state.locked[2] = true;
      state.selection = kOffItem;
    }
    return state;
  }
  if (own == eGroupLinkOff) {
    state.selection = kOffItem;
    switch (links[group - 1u]) {
      case eGroupLinkMultiProbe: state.locked[1] = state.locked[2] = true; break;
      case eGroupLinkMultiGain: state.locked[0] = state.locked[2] = true; break;
      case eGroupLinkMultiGate: state.locked[0] = state.locked[1] = true; break;
      default: break;
    }
    return state;
  }
  ShowLink(state, own == eGroupLinkFirstInMultiGroup ? next : own);
  // A group inside a chain leaves it only from the chain's end.
  state.locked[kOffItem] = !(last || next == eGroupLinkOff || next == eGroupLinkFirstInMultiGroup);
  return state;
}

SGroupListState GroupListState(unsigned char groups, unsigned char current, unsigned char most, bool analysis,
                               bool frozen) {
  SGroupListState state;
  state.locked.assign(most + 2u, false);
  if (most < 2 || frozen) {
    state.readOnly = true;
    state.selection = 1;
    return state;
  }
  for (unsigned i = 1; i <= most; ++i) state.locked[i] = i > groups;
  state.selection = static_cast<unsigned char>(current + 1u);
  state.locked[0] = analysis || groups >= kMostGroups || groups >= most;
  state.locked[most + 1u] = analysis || groups <= 1;
  return state;
}

unsigned int GroupLinkDetailText(eGroupLink link) {
  switch (link) {
    case eGroupLinkMultiProbe: return 5462;
    case eGroupLinkMultiGain: return 5463;
    case eGroupLinkMultiGate: return 5464;
    case eGroupLinkFirstInMultiGroup: return 5461;
    default: return 0;
  }
}

bool CanAddGroupPoints(unsigned long total, unsigned long maximum) {
  return total < maximum && total + kNewGroupPoints < maximum;
}

bool CanCopyGroupPoints(unsigned long sourcePoints, unsigned long totalWithNewGroup, unsigned long maximum) {
  return sourcePoints + totalWithNewGroup - kNewGroupPoints < maximum;
}

unsigned long CompressedPointsPerContext(unsigned long maximum, unsigned long total, unsigned long groupPoints,
                                         unsigned long contexts) {
  const unsigned long others = total - groupPoints;
  if (contexts == 0 || others >= maximum) return 0;
  return (maximum - others) / contexts / 4 * 4;
}

eLayoutID LayoutAfterGroupAdded(eLayoutID layout, unsigned long groups, unsigned long cscanPairs) {
  if (groups > 3) {
    if (layout == eLayoutID_Multiple_A_S_Scan) return eLayoutID_A_S_Scan;
    if (layout == eLayoutID_Multiple_A_S_C_Scan) return eLayoutID_A_S_C_Scan;
    if (layout == eLayoutID_Multiple_S_Scan) return eLayoutID_S_Scan;
  }
  if (cscanPairs < groups) {
    if (layout == eLayoutID_Multiple_A_C_Scan) return eLayoutID_A_C_Scan;
    if (layout == eLayoutID_Multiple_A_C_C_Scan) return eLayoutID_A_C_C_Scan;
  }
  return layout;
}

eLayoutID LayoutAfterGroupRemoved(eLayoutID layout, unsigned long groups) {
  if (groups == 1) {
    switch (layout) {
      case eLayoutID_Multiple_A_Scan: return eLayoutID_A_Scan;
      case eLayoutID_Multiple_A_C_Scan: return eLayoutID_A_C_Scan;
      case eLayoutID_Multiple_A_C_C_Scan: return eLayoutID_A_C_C_Scan;
      case eLayoutID_Multiple_A_S_Scan: return eLayoutID_A_S_Scan;
      case eLayoutID_Multiple_A_S_C_Scan: return eLayoutID_A_S_C_Scan;
      case eLayoutID_Multiple_S_Scan: return eLayoutID_S_Scan;
      default: return layout;
    }
  }
  return layout == eLayoutID_PA_TOFD ? eLayoutID_Multiple_A_Scan : layout;
}

double WrapSkewAngle(double degrees) {
  if (degrees >= 0 && degrees < 360) return degrees;
  const long long tenths = static_cast<long long>(degrees * 10.0);
  return static_cast<double>(((tenths % 3600) + 3600) % 3600) * 0.1;
}

double SkewAngleOfScanType(long type, bool* known) {
  if (known) *known = type == 0 || type == 1;
  return type == 1 ? 180.0 : 270.0;
}

long ScanTypeOfSkewAngle(double degrees, bool* known) {
  const bool parallel = std::fabs(degrees - 270.0) < kPositionTolerance;
  const bool nonparallel = std::fabs(degrees - 180.0) < kPositionTolerance;
  if (known) *known = parallel || nonparallel;
  return nonparallel ? 1 : 0;
}

double MinimumDiameter(Specimen_enumType geometry, double thickness) {
  if (geometry == Specimen_INFO_OD) return 2 * thickness;
  if (geometry == Specimen_INFO_ID) return 2 * thickness + 0.01;
  return 0;
}

bool VelocityOfWaveType(enumWaveType wave, double longitudinal, double shear, bool fromMaterialChange,
                        double* velocity) {
  double v = 0;
  if (wave == WAVE_TYPE_L) {
    v = longitudinal;
  } else if (wave == WAVE_TYPE_S) {
    v = fromMaterialChange && std::fabs(shear) < kPositionTolerance ? longitudinal : shear;
  } else if (wave == WAVE_TYPE_USER_DEFINED || fromMaterialChange) {
    return false;
  } else {
    v = longitudinal;
  }
  if (velocity) *velocity = v;
  return true;
}

long WedgeFileOrientation(eOrientationOfProbeOnWedge orientation) {
  return orientation == eOrientationOfProbeOnWedge_Reversed ? 0 : 1;
}

eOrientationOfProbeOnWedge WedgeSetupOrientation(long fileOrientation) {
  return fileOrientation == 0 ? eOrientationOfProbeOnWedge_Reversed : eOrientationOfProbeOnWedge_Normal;
}

CString CharacterisationName(const CString& txProbe, const CString& rxProbe, bool pulseEcho) {
  CString name = txProbe;
  if (!pulseEcho) name += CString(u"_") + rxProbe;
  if (txProbe.IsEmpty() || !CFilenameUtil::IsSafeFilenamePart(name)) return CString();
  return name;
}

double OleDate(int year, int month, int day, int hour, int minute) {
  const COleDateTime date(year, month, day, hour, minute, 0);
  return date.GetStatus() == COleDateTime::valid ? static_cast<double>(date) : 0.0;
}

CString GroupListText(const std::vector<unsigned char>& groups) {
  CString text;
  for (unsigned char g : groups) {
    CString number;
    number.Format(u"%d", static_cast<int>(g) + 1);
    if (!text.IsEmpty()) text += u" - ";
    text += number;
  }
  return text;
}

}  // namespace sonoviews
