// The Display menu's Color submenu: the palette the current group's coloured scans use and its
// range (amplitude start and end, TOFD contrast and brightness, depth minimum, maximum and mode),
// and the way back from a palette ruler's zoom to the setup.
#include <cmath>
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/DisplayRules.h"
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/ZoomManager.h"

using sonoviews::PaletteRange;
using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewDisplayPalette";
// Palette types as the setup stores them. The list on screen has another order, so a type must go
// through the two conversion methods below before it is used as a list index.
constexpr unsigned char kAmplitude = 0, kDepth = 1, kTOFD = 2;
// Only amplitude and TOFD are zoomed through a ruler axis from here; a depth range reaches the
// C-scans directly in ApplyPaletteRange.
constexpr uint32_t kAmplitudeAxis = 3005, kTOFDAxis = 3007;
constexpr unsigned int kSelectText = 5229, kAmplitudeItem = 5875, kTOFDItem = 5877, kDepthItem = 5878,
                       kStartText = 5261, kEndText = 5260, kContrastText = 5275, kBrightnessText = 5274,
                       kMinText = 5268, kMaxText = 5269, kLoadText = 5230, kModeText = 5231;
constexpr unsigned long kSelectHelp = 10167, kStartHelp = 10168, kContrastHelp = 10169, kMinHelp = 10170,
                        kEndHelp = 10171, kBrightnessHelp = 10172, kMaxHelp = 10173, kLoadHelp = 10174,
                        kModeHelp = 10175;
// The Color submenu's parameters by position.
constexpr int kSelect = 0, kParam1 = 1, kParam2 = 2, kLoad = 3, kParam3 = 4;

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

// The list runs amplitude, TOFD, depth, so stored type 1 (depth) becomes item 2 and stored type 2
// (TOFD) becomes item 1. An unknown type falls back to amplitude.
unsigned char CVQDUTViewClass2::HXTIFFPaletteTypeToIHMPaletteIndex(const unsigned char& type) {
  switch (type) {
    case kTOFD: return 1;
    case kDepth: return 2;
    default: return 0;
  }
}

// Reverses the method above for items 0 to 2; any other index gives amplitude.
unsigned char CVQDUTViewClass2::IHMPaletteIndexToHXTIFFPaletteType(const unsigned char& index) {
  switch (index) {
    case 1: return kTOFD;
    case 2: return kDepth;
    default: return kAmplitude;
  }
}

namespace {

// A group's selected palette together with the group it came from. The base pointer is kept so
// that ZoomPalette can fetch a palette of another type from the same group.
struct CurrentPalette {
  IGroupBasePtr base;
  IInfoPalettePtr info;
  unsigned char type = 0;
};

// Every step goes through Required, so the result has usable pointers or a _com_error is thrown.
// Callers without a try block of their own pass that error on to theirs.
CurrentPalette PaletteOf(const IHXTIFF50Ptr& file, unsigned char group) {
  CurrentPalette palette;
  palette.base = Required(Required(file)->GetGroupBasePointerValue(group));
  palette.type = palette.base->GetCurrentPaletteValue();
  palette.info = Required(palette.base->GetInfoPaletteValue(palette.type));
  return palette;
}

}  // namespace

void CVQDUTViewClass2::UpdateMenuDisplaySubMenu4(const bool& rebuild) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    // The describing pass sets labels, units and limits, which depend on the palette type. The
    // refresh below then fills in the values and runs on every call.
    if (rebuild) {
      if (p[kSelect]) {
        // One comma-separated string carries the label and then the items. The item order has to
        // match HXTIFFPaletteTypeToIHMPaletteIndex, or the list would select the wrong palette.
        p[kSelect]->SetControl(GetString(kSelectText) + u"," + GetString(kAmplitudeItem) + u"," + GetString(kTOFDItem) +
                                   u"," + GetString(kDepthItem),
                               kSelectHelp);
      }
      DescribePaletteParam(p[kParam1], 1);
      DescribePaletteParam(p[kParam2], 2);
      if (p[kLoad]) p[kLoad]->SetControl(GetString(kLoadText), kLoadHelp);
      DescribePaletteParam(p[kParam3], 3);
      SetEmptyParam(p[5]);
    }
    const CurrentPalette palette = PaletteOf(GetInspectionFile(), GetCurrentGroupIndex());
    if (p[kSelect]) p[kSelect]->SetListSelection(HXTIFFPaletteTypeToIHMPaletteIndex(palette.type));
    RefreshPaletteParam(p[kParam1], 1);
    RefreshPaletteParam(p[kParam2], 2);
    RefreshPaletteParam(p[kParam3], 3);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Gives a range parameter its meaning for the current palette: start and end in percent for
// amplitude, contrast and brightness in percent for TOFD, minimum, maximum and mode for depth. The
// value itself is left to RefreshPaletteParam.
void CVQDUTViewClass2::DescribePaletteParam(CVQDControl* control, const int& which) {
  if (!control) return;
  const IHXTIFF50Ptr file = Required(GetInspectionFile());
  const CurrentPalette palette = PaletteOf(file, GetCurrentGroupIndex());
  if (palette.type != kDepth) {
    // Only the depth palette has a third parameter, its mode; for the others the position is
    // cleared.
    if (which == 3) return SetEmptyParam(control);
    static const double kPercentSteps[] = {1, 10};
    const bool tofd = palette.type == kTOFD;
    if (which == 1) {
      control->SetControl(GetString(tofd ? kContrastText : kStartText), tofd ? kContrastHelp : kStartHelp);
    } else {
      control->SetControl(GetString(tofd ? kBrightnessText : kEndText), tofd ? kBrightnessHelp : kEndHelp);
    }
    control->SetUnitString(u"%");
    control->SetCharMode(VQD_CHARMODE_SIGNED);
    control->SetSteps(2, kPercentSteps);
    // The first parameter runs from 0 to 99. The second runs from 1 to 99 for TOFD brightness and
    // from 1 to 100 for the amplitude end.
    control->SetMinValue(which == 1 ? 0l : 1l);
    control->SetMaxValue(which == 1 || tofd ? 99l : 100l);
    return;
  }
  if (which == 3) {
    control->SetControl(GetString(kModeText), kModeHelp);
    return;
  }
  IUTPackagePtr package = Required(file->GetUTPackagePointerValue());
  // Depths are stored in the setup's unit; multiplying by this factor gives the displayed unit,
  // and the text handlers divide by it on the way back.
  const double factor = GetDistanceFactor();
  control->SetControl(GetString(which == 1 ? kMinText : kMaxText), which == 1 ? kMinHelp : kMaxHelp);
  control->SetUnitString(IsInchDisplay() ? u"in" : u"mm");
  control->SetCharMode(VQD_CHARMODE_REAL);
  // Takes the smallest step of the displayed unit, which is used below as the least gap between
  // minimum and maximum.
  double first = 0;
  if (IsInchDisplay()) {
    static const double kInchSteps[] = {0.005, 0.05, 0.5, 1.0};
    control->SetDecimalQty(3);
    control->SetSteps(4, kInchSteps);
    control->SetIncrementIndex(1);
    first = kInchSteps[0];
  } else {
    static const double kMmSteps[] = {0.01, 1.0, 10.0};
    control->SetDecimalQty(2);
    control->SetSteps(3, kMmSteps);
    first = kMmSteps[0];
  }
  // Each end is limited by the other so that the range cannot close. With a factor of 1, a step of
  // 0.01 and a palette from 5 to 20, the minimum may go up to 19.99 and the maximum down to 5.01.
  // The limits come from the stored ends, so they must be set anew after an end changes.
  if (which == 1) {
    control->SetMinValue(package->GetDepthMinThicknessValue() * factor);
    control->SetMaxValue(palette.info->GetPaletteEndValue() * factor - first);
  } else {
    control->SetMinValue(palette.info->GetPaletteStartValue() * factor + first);
    control->SetMaxValue(package->GetDepthMaxThicknessValue() * factor);
  }
}

// Shows the stored range in the terms of the current palette. It must read "which" the same way
// DescribePaletteParam does, because the two are called in pairs for the same control.
void CVQDUTViewClass2::RefreshPaletteParam(CVQDControl* control, const int& which) {
  if (!control) return;
  const IHXTIFF50Ptr file = Required(GetInspectionFile());
  const unsigned char group = GetCurrentGroupIndex();
  const CurrentPalette palette = PaletteOf(file, group);
  const PaletteRange range{palette.info->GetPaletteStartValue(), palette.info->GetPaletteEndValue()};
  switch (palette.type) {
    case kAmplitude:
      if (which == 3) return;
      // The cast drops any fraction, so a stored 79.6 is shown as 79.
      control->SetValue(static_cast<long>(which == 1 ? range.start : range.end));
      return;
    case kTOFD:
      if (which == 3) return;
      // The setup holds a start and an end for TOFD too; contrast and brightness are worked out
      // from both, so editing one of them can move both ends.
      control->SetValue(which == 1 ? sonoviews::TOFDPaletteContrast(range) : sonoviews::TOFDPaletteBrightness(range));
      return;
    default:
      if (which == 3) {
        // The mode is not part of the palette. It belongs to the group's first C-scan view, where
        // any nonzero compression value selects item 1.
        ICScanViewPtr cscan = Required(Required(file->GetUTViewPointerValue(group))->GetCScanViewValue(0));
        control->SetListSelection(cscan->GetPaletteCompressionValue() ? 1 : 0);
        return;
      }
      control->SetValue((which == 1 ? range.start : range.end) * GetDistanceFactor());
      return;
  }
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu4SelectionChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  if (param == kSelect) return OnSelectedPaletteSelectionChange(kind, GetParamControl(param));
  if (param == kParam3) return OnDepthPaletteModeSelectionChange(kind, GetParamControl(param));
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu4TextChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  if (param == kParam1) return OnPaletteParam1TextChange(kind, GetParamControl(param));
  if (param == kParam2) return OnPaletteParam2TextChange(kind, GetParamControl(param));
}

void CVQDUTViewClass2::OnSelectedPaletteSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // The palette follows the list at once, without an accept.
  if (kind != 0 || !control) return;
  try {
    IGroupBasePtr base = Required(Required(GetInspectionFile())->GetGroupBasePointerValue(GetCurrentGroupIndex()));
    // A new type changes the labels, units and limits of the other parameters, hence the update
    // with true that follows.
    Put(base->SetCurrentPalette(IHMPaletteIndexToHXTIFFPaletteType(control->GetListSelection())));
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Zooms the palette's ruler axis to the stored range. The type is passed in and need not be the
// group's current one; for depth nothing happens, and without a zoom manager the call returns
// quietly.
void CVQDUTViewClass2::ZoomPalette(const unsigned char& group, const unsigned char& type) {
  if (!m_zoomManager) return;
  const CurrentPalette palette = PaletteOf(GetInspectionFile(), group);
  IInfoPalettePtr info = Required(palette.base->GetInfoPaletteValue(type));
  const PaletteRange range{info->GetPaletteStartValue(), info->GetPaletteEndValue()};
  if (type == kAmplitude) {
    // The zoom takes a start and a length, not two ends: a range of 20 to 80 is passed as 20 and
    // 60.
    m_zoomManager->SetZoomOnAxis(kAmplitudeAxis, group, eZoomStartRange, range.start, range.end - range.start, 0, true,
                                 true);
  } else if (type == kTOFD) {
    // TOFD values are converted to the ruler's scale first. SetHXTIFFPaletteZoom converts them
    // back, so the two helpers must stay a matching pair.
    const PaletteRange axis = sonoviews::TOFDPaletteToAxis(range);
    m_zoomManager->SetZoomOnAxis(kTOFDAxis, group, eZoomStartRange, axis.start, axis.end - axis.start, 0, true, true);
  }
}

// Takes the range in the setup's unit. Both ends are stored before anything is drawn because
// ZoomPalette reads them back from the setup and would otherwise zoom to the old range.
void CVQDUTViewClass2::ApplyPaletteRange(const unsigned char& group, const PaletteRange& range) {
  const CurrentPalette palette = PaletteOf(GetInspectionFile(), group);
  Put(palette.info->SetPaletteStart(range.start));
  Put(palette.info->SetPaletteEnd(range.end));
  if (palette.type != kDepth) return ZoomPalette(group, palette.type);
  // Every group's C-scans share the depth range, in the displayed unit.
  const double factor = GetDistanceFactor();
  for (unsigned char g = 0; g < GetGroupQty(); ++g)
    sonoviews::SetScanCScanDepthMinMax(m_scans, g, range.start * factor, (range.end - range.start) * factor);
}

// Edits the lower end, or the contrast, of the current palette. Every text change is stored and
// drawn at once; an accept only makes UpdateParam receive true in place of false.
void CVQDUTViewClass2::OnPaletteParam1TextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control) return;
  try {
    const IHXTIFF50Ptr file = Required(GetInspectionFile());
    const unsigned char group = GetCurrentGroupIndex();
    const CurrentPalette palette = PaletteOf(file, group);
    // Both old ends are needed: the helpers derive the new range from them, and the depth case
    // carries the old end over unchanged.
    const PaletteRange old{palette.info->GetPaletteStartValue(), palette.info->GetPaletteEndValue()};
    PaletteRange range;
    switch (palette.type) {
      case kAmplitude: range = sonoviews::AmplitudePaletteStart(old, control->GetLongValue()); break;
      case kTOFD: range = sonoviews::TOFDPaletteForContrast(old, control->GetLongValue()); break;
      // The typed depth is in the displayed unit and is divided back before storing. With a factor
      // of 0.5, a typed 10 is stored as 20, and ApplyPaletteRange sends 10 to the C-scans.
      default: range = {control->GetDoubleValue() / GetDistanceFactor(), old.end}; break;
    }
    ApplyPaletteRange(group, range);
    UpdateParam(kind == kEventAccept);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Counterpart for the upper end or the brightness, with the same flow. For depth the old start is
// kept and only the end is replaced.
void CVQDUTViewClass2::OnPaletteParam2TextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control) return;
  try {
    const IHXTIFF50Ptr file = Required(GetInspectionFile());
    const unsigned char group = GetCurrentGroupIndex();
    const CurrentPalette palette = PaletteOf(file, group);
    const PaletteRange old{palette.info->GetPaletteStartValue(), palette.info->GetPaletteEndValue()};
    PaletteRange range;
    switch (palette.type) {
      case kAmplitude: range = sonoviews::AmplitudePaletteEnd(old, control->GetLongValue()); break;
      case kTOFD: range = sonoviews::TOFDPaletteForBrightness(old, control->GetLongValue()); break;
      default: range = {old.start, control->GetDoubleValue() / GetDistanceFactor()}; break;
    }
    ApplyPaletteRange(group, range);
    UpdateParam(kind == kEventAccept);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnDepthPaletteModeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != 0 || !control) return;
  try {
    const IHXTIFF50Ptr file = Required(GetInspectionFile());
    ICScanViewPtr cscan = Required(Required(file->GetUTViewPointerValue(GetCurrentGroupIndex()))->GetCScanViewValue(0));
    const long mode = control->GetListSelection();
    // Choosing the present mode again ends here, before the setup is written or any scan is
    // touched.
    if (mode == cscan->GetPaletteCompressionValue()) return;
    Put(cscan->SetPaletteCompression(mode));
    // The mode is stored in the current group's view only, but it is sent to the scans of every
    // group.
    for (unsigned char g = 0; g < GetGroupQty(); ++g) {
      if (sonoviews::SetScanCScanDepthMode(m_scans, g, mode) < 0) ShowFatalError(kSource, __LINE__, nullptr);
    }
    UpdateParam(false);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Carries a ruler's zoom back into the setup. It only reads the ruler and writes the palette, and
// does not call ZoomPalette, so storing a zoom does not start another one.
void CVQDUTViewClass2::SetHXTIFFPaletteZoom(const unsigned char& group, const unsigned char& type, const uint32_t& axisId) {
  try {
    if (!m_scans) return ShowFatalError(kSource, __LINE__, nullptr);
    IGroupBasePtr base = Required(Required(GetInspectionFile())->GetGroupBasePointerValue(group));
    // The type must be one of the three known here and must also exist in this group, which may
    // hold fewer palettes.
    if (type >= 3 || type >= base->GetInfoPaletteQtyValue()) return ShowFatalError(kSource, __LINE__, nullptr);
    CAxis* axis = m_scans->GetAxisPtr(axisId);
    if (!axis) return ShowFatalError(kSource, __LINE__, nullptr);
    PaletteRange ruler;
    axis->GetRulerStart(ruler.start, group);
    axis->GetRulerEnd(ruler.end, group);
    // An amplitude ruler has the setup's own scale and is stored as read. Depth is divided by the
    // display factor and TOFD goes through its axis conversion, the reverse of what
    // ApplyPaletteRange and ZoomPalette do.
    PaletteRange range = ruler;
    if (type == kDepth) {
      range = {ruler.start / GetDistanceFactor(), ruler.end / GetDistanceFactor()};
    } else if (type == kTOFD) {
      range = sonoviews::TOFDPaletteFromAxis(ruler);
    }
    IInfoPalettePtr info = Required(base->GetInfoPaletteValue(type));
    Put(info->SetPaletteStart(range.start));
    Put(info->SetPaletteEnd(range.end));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnLoadPaletteFile() {
  // No probe detected while the file manager is open over the view.
  SuspendProbeDetection(true);
  LoadPaletteFileIntoCurrentGroup();
  // Detection is switched on again only after the load call has returned.
  SuspendProbeDetection(false);
}
