// The Display menu's Overlay submenu: the ultrasound-axis unit of a group with all that a change
// of it redoes, the grid colour, and whether the sizing curves, gates and cursors are drawn; and
// the zoom types the ultrasound view adds to the framework's.
#include <algorithm>
#include <exception>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/DisplayRules.h"
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Mfc/ModuleState.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewDisplayOverlay";
constexpr unsigned int kUnitText = 5222, kGridText = 5224, kSizingCurvesText = 5225, kGateText = 5226,
                       kCursorText = 5227, kNoSoftCScanText = 5391;
constexpr unsigned long kUnitHelp = 10162, kGridHelp = 10163, kSizingCurvesHelp = 10164, kGateHelp = 10165,
                        kCursorHelp = 10166;
constexpr uint32_t kUSoundAxis = 3010;
constexpr unsigned char kOverlayParams = 6;

// Turns a failed HRESULT into a thrown _com_error, so a setter that fails ends the whole operation
// and lands in the caller's catch block instead of being passed over.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

// The position of a control is its identity: 0 unit, 1 grid colour, 2 sizing curves, 3 gates, 4
// cursors, 5 overlay. The selection and toggle handlers below switch on the same numbers, so a
// moved entry has to move there too.
void CVQDUTViewClass2::UpdateMenuDisplaySubMenu2(const bool& rebuild) {
  try {
    CVQDControl* p[kOverlayParams];
    for (int i = 0; i < kOverlayParams; ++i) p[i] = GetParamControl(i);
    // Labels, help and locked items are set only on a rebuild, while the values below are read
    // from the setup on every call.
    if (rebuild) {
      SetRulerTypeControl(p[0]);
      SetGridColorControl(p[1]);
      SetDisplaySizingCurvesControl(p[2]);
      SetDisplayGateControl(p[3]);
      SetDisplayCursorControl(p[4]);
      SetOverlayControl(p[5]);
    }
    UpdateRulerTypeControl(p[0]);
    UpdateGridColorControl(p[1]);
    UpdateDisplaySizingCurvesControl(p[2]);
    UpdateDisplayGateControl(p[3]);
    UpdateDisplayCursorControl(p[4]);
    UpdateOverlayControl(p[5]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Locks the units the group cannot use: TOFD loses half path and true depth, a group in TT mode
// loses only true depth. A missing group merely skips the TT lock here, whereas
// UpdateRulerTypeControl throws for it.
void CVQDUTViewClass2::SetRulerTypeControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kUnitText), kUnitHelp);
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (IsCurrentGroupTOFD()) {
    control->LockListItem(eHalfPath, eReadOnlyReason_None);
    control->LockListItem(eTrueDepth, eReadOnlyReason_None);
  } else if (g && g->GetProbeModeValue() == VqdUTReceiver_MODE_TT) {
    control->LockListItem(eTrueDepth, eReadOnlyReason_None);
  }
}

void CVQDUTViewClass2::UpdateRulerTypeControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const ePathID path = g->GetSoundPathValue();
  // The list item is the path's own value, except that full path is always shown as item 0.
  control->SetListSelection(path == eFullPath ? 0 : static_cast<unsigned char>(path));
  COLORREF colour = 0;
  if (m_scans) {
    // A negative result means failure, as with the other scan calls here; it is reported and the
    // border keeps its former colour.
    if (m_scans->GetRulerColor(kUSoundAxis, group, colour) < 0) {
      ShowFatalError(kSource, __LINE__, nullptr);
    } else {
      control->SetBorderColor(colour);
    }
  }
  // With a custom law configuration the unit can be seen but not changed.
  control->SetReadOnly(g->GetLawConfigurationValue() == eLawConfiguration_Custom, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetGridColorControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kGridText), kGridHelp);
}

void CVQDUTViewClass2::UpdateGridColorControl(CVQDControl* control) {
  if (!control) return;
  // COM errors are caught here and not in the caller, so a grid colour that cannot be read does
  // not stop the controls after it from being updated.
  try {
    IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
    // The setup holds a colour, the list an index. UTSetGrid goes the other way through
    // GridColorOfIndex, so both helpers must agree on the order of the list.
    control->SetListSelection(
        static_cast<unsigned char>(sonoviews::GridIndexOfColor(static_cast<uint32_t>(package->GetGridColorValue()))));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SetDisplaySizingCurvesControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kSizingCurvesText), kSizingCurvesHelp);
}

void CVQDUTViewClass2::UpdateDisplaySizingCurvesControl(CVQDControl* control) {
  if (control)
    control->SetToggleValue(
        Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDisplaySizingCurvesValue() ? 1 : 0);
}

void CVQDUTViewClass2::SetDisplayGateControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kGateText), kGateHelp);
}

void CVQDUTViewClass2::UpdateDisplayGateControl(CVQDControl* control) {
  if (control)
    control->SetToggleValue(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetGateEnableValue() ? 1 : 0);
}

void CVQDUTViewClass2::SetDisplayCursorControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kCursorText), kCursorHelp);
}

void CVQDUTViewClass2::UpdateDisplayCursorControl(CVQDControl* control) {
  if (control)
    control->SetToggleValue(
        Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetCursorEnableValue() ? 1 : 0);
}

void CVQDUTViewClass2::OnOverlayToggleChange() { OnOverlayToggleChange(GetParamControl(GetCurrentParam())); }

void CVQDUTViewClass2::OnMenuDisplaySubMenu2SelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  // Unit and grid colour take effect only on an accept; moving through the list changes nothing.
  if (kind != kEventAccept || !control) return;
  if (GetCurrentParam() == 0) {
    UTAxisPathChange(static_cast<ePathID>(control->GetListSelection()), GetCurrentGroupIndex());
    // UTAxisPathChange can return without storing the choice, for instance when the request is
    // refused, so the parameter is updated afterwards in either case.
    UpdateParam(false);
  } else if (GetCurrentParam() == 1) {
    UTSetGrid(control->GetListSelection());
  }
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu2ToggleChange() {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (!control) return;
  const bool on = control->GetToggleValue();
  switch (GetCurrentParam()) {
    case 2: return DisplaySizingCurves(on ? 1 : 0);
    case 3: return DisplayGates(on);
    case 4: return DisplayCursor(on);
    case 5: return OnOverlayToggleChange();
    default: return;
  }
}

// Stores the new unit for the group and the groups linked to it, then brings driver delay, gates,
// scans, overlays and readings into line. The scans are hidden during the work and acquisition is
// paused for the part that alters the groups. A COM or standard exception is reported and ends the
// change at that point.
void CVQDUTViewClass2::UTAxisPathChange(const ePathID& path, const unsigned char& group) {
  try {
    // Both this check and the comparison with the old path come before the pause and the hiding,
    // so a refused or unchanged unit has no side effects.
    if (!ValidateCscanbuilderRequest(2)) return;
    const IHXTIFF50Ptr file = Required(GetInspectionFile());
    IGroupUTPtr chosen = Required(Group(group));
    const ePathID old = chosen->GetSoundPathValue();
    if (old == path) return;
    // This object and the wait box last until the end of the try block, so they also cover the
    // reading updates that follow the pause.
    CSizingCurveSuspension sizing(*this);
    sonoviews::CWaitBox wait;
    {
      // The pause is tied to the inner block: it ends at the closing brace, before the readings
      // are updated, and also when an exception leaves the block.
      CAcquisitionPause pause(*this);
      if (m_scans && m_scans->ShowGDI(false) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      // The range starts as the chosen group alone. For the linked kinds the driver link supplies
      // first and last; without a driver link the range stays at one group.
      BYTE first = group, last = group;
      switch (chosen->GetGroupLinkValue()) {
        case eGroupLinkMultiProbe:
        case eGroupLinkMultiGain:
        case eGroupLinkMultiGate:
        case eGroupLinkFirstInMultiGroup:
          if (m_drvLink) m_drvLink->GetGroupIndexDependingOnLink(group, first, last);
          break;
        default: break;
      }
      // Keeps the range inside the existing groups: with 4 groups, a last of 7 becomes 3. Without
      // this, Required would throw in the loop for a group that is not there.
      last = std::min<BYTE>(last, static_cast<BYTE>(GetGroupQty() - 1));
      bool shown[kMaxGroups] = {};
      if (m_scans && m_scans->GetCurrentlyShownGroupIndexs(shown, kMaxGroups) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      bool relayout = false;
      // Kept per group because the soft C-scans are rebuilt in a later pass, after every group of
      // the range has its new path and gates.
      bool depthChanged[kMaxGroups] = {};
      for (unsigned char g = first; g <= last; ++g) {
        IGroupUTPtr target = Required(Group(g));
        // A group in TT mode has no half path, so it gets the full path instead while the others
        // in the range take the requested one.
        const ePathID effective =
            path == eHalfPath && target->GetProbeModeValue() == VqdUTReceiver_MODE_TT ? eFullPath : path;
        Put(target->SetSoundPath(effective));
        uint8_t updated = g;
        if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr) {
          if (updates->UpdateGDIProjectionStateFromHXTIFF(updated) && shown[g]) relayout = true;
        }
        // True only when true depth is entered or left. Full path to true depth gives true !=
        // false, so the delay and gates are redone; full path to half path gives true != true, so
        // they are kept. The old path was read from the chosen group before the loop stored
        // anything.
        depthChanged[g] = (old != eTrueDepth) != (effective != eTrueDepth);
        if (depthChanged[g]) {
          // The delay is computed for the current context unless true depth is being entered, when
          // GetHigherAngle picks the context.
          uint16_t context = target->GetCurrentContextValue();
          // The widest beam's A-scan needs the longest delay.
          if (effective == eTrueDepth) GetHigherAngle(g, context);
          if (m_drvLink && m_drvLink->SetAScanDelay2Drv(g, context) != 0) ShowFatalError(kSource, __LINE__, nullptr);
          // Gate starts and widths are set again from the setup after the new path is stored and
          // the delay sent, since both calls work on the state left by the steps above.
          SetAllGateStartAndWidthWithHXTIFF(g);
        }
        // Three outcomes: negative is a failure, zero asks for a new layout if the group is on
        // screen, and a positive value needs nothing more.
        const int32_t status = sonoviews::SetScanSoundPath(m_scans, g, path);
        if (status < 0) ShowFatalError(kSource, __LINE__, nullptr);
        if (status == 0 && shown[g]) relayout = true;
        GDIAxisUnitChange(g, false);
        DisplayedReboundNumberChange(g, GetSpecimenThicknessInDisplayUnit(), nullptr);
        if (path != eTrueDepth) {
          IAScanViewPtr ascan = file->GetAScanViewPointerValue(g);
          if (ascan && ascan->GetSourceValue() == E_UT_ASCAN_SOURCE_ALL_LAWS)
            SetAScanSource(GetCurrentGroupIndex(), E_UT_ASCAN_SOURCE_NORMAL, true, true);
        }
        UpdateGDIGateFromHXTIFF(g);
        ChangePartsOverlay(g, IsPartsOverlayDisplayed());
      }
      // The groups only raise a flag, so the layout is redone once for the whole range and not
      // once per group.
      if (relayout && sonoviews::UpdateScanLayoutWithoutValidating(m_scans) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      if (IsAnalysis()) {
        const long data = Required(file->GetUTPackagePointerValue())->GetInspectionDataValue();
        // With All_C_Scan data the user is told and no soft C-scan is built; the display is still
        // redrawn below.
        if (data == eUltrasoundInspectionData_All_C_Scan) ShowOkMessage(GetString(kNoSoftCScanText));
        for (unsigned char g = first; g <= last; ++g) {
          // Only groups that entered or left true depth need their gate C-scans rebuilt. A change
          // from full path to half path skips this and goes straight to the redraw.
          if (data != eUltrasoundInspectionData_All_C_Scan && depthChanged[g])
            BuildAllGatesCScanSoft(g, true);
        }
        OnUpdateFreezedDisplay(first, last, 127, 0, 0);
      }
    }
    UpdateReadingsUnit();
    UpdateReadingsValue();
    UpdateReadingsCursorValue(group);
    UpdateContextualReadings();
    if (path == eTrueDepth) {
      // This covers every group, not just the linked range that was changed.
      for (unsigned char g = 0; g < GetGroupQty(); ++g) sonoviews::UpdateProbeAxisLimitsAndSScanCursor(m_scanGraphics, g);
    }
    // Matches the ShowGDI(false) above and comes last, so the scans reappear with the layout,
    // gates and readings already in the new unit.
    if (m_scans && m_scans->ShowGDI(true) < 0) ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UTSetGrid(const unsigned char& index) {
  try {
    IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
    const uint32_t colour = sonoviews::GridColorOfIndex(index);
    // Choosing the present colour again writes neither the setup nor the scans. The stored long is
    // cast so that both sides are compared as unsigned values.
    if (static_cast<uint32_t>(package->GetGridColorValue()) == colour) return;
    Put(package->SetGridColor(static_cast<long>(colour)));
    if (m_scans && m_scans->SetGridColor(static_cast<long>(colour)) < 0) ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::DisplaySizingCurves(const int& on) {
  try {
    IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
    // Both sides are reduced to true or false first, so a stored 1 and a requested 2 count as the
    // same state and nothing is redone.
    if ((package->GetDisplaySizingCurvesValue() != 0) == (on != 0)) return;
    Put(package->SetDisplaySizingCurves(on ? 1 : 0));
    for (unsigned char g = 0; g < GetGroupQty(); ++g) {
      // Without an A-scan component the call is skipped and is no error. Here failure is a false
      // result, not a negative number as in the m_scans calls.
      if (m_scanGraphics.HasAScanComponent() && !m_scanGraphics.SetDisplaySizingCurves(on != 0, g))
        ShowFatalError(kSource, __LINE__, nullptr);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Stores the flag first, then applies it to gates I, A and B of every group: two groups make six
// ShowGate calls. There is no test for an unchanged value, so a repeated call draws the state
// again.
void CVQDUTViewClass2::DisplayGates(const bool& on) {
  try {
    Put(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->SetGateEnable(on ? 1 : 0));
    const CCScanDataProcessorUltrasound::eGate gates[] = {CCScanDataProcessorUltrasound::eGateI,
                                                          CCScanDataProcessorUltrasound::eGateA,
                                                          CCScanDataProcessorUltrasound::eGateB};
    for (unsigned char g = 0; g < GetGroupQty(); ++g) {
      for (CCScanDataProcessorUltrasound::eGate gate : gates) ShowGate(g, gate, on);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::ShowGate(const unsigned char& group, const CCScanDataProcessorUltrasound::eGate& gate,
                                const bool& show) {
  IGroupUTPtr g = Required(Group(group));
  // The A-scan that starts at gate I does not draw gate I.
  if (gate == CCScanDataProcessorUltrasound::eGateI &&
      g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition)
    return;
  if (sonoviews::ShowScanGate(m_scans, group, static_cast<int>(gate), show) < 0) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::DisplayCursor(const bool& on) {
  try {
    Put(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->SetCursorEnable(on ? 1 : 0));
    for (unsigned char g = 0; g < GetGroupQty(); ++g) {
      if (m_scans && m_scans->ShowCursors(g, on) < 0) ShowFatalError(kSource, __LINE__, nullptr);
    }
    // The strip chart readings are refreshed only when the cursors are switched on; hiding them
    // leaves the readings as they were.
    if (on) UpdateStripChartReadingsValue();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Types 0 to 5 are accepted. Of these, 4 and 5 get their colours from the method below and the
// rest from the base class.
int CVQDUTViewClass2::IsZoomTypeSupported(const eZoomType& type) { return type >= 0 && type <= 5 ? 1 : 0; }

COLORREF CVQDUTViewClass2::GetZoomTypeStringColor(const eZoomType& type) {
  const bool second = GetColorSchemeIndex() == 1;
  // A COLORREF holds red in its lowest byte, so 0x0000FF is red and 0x00FF00 is green. The second
  // colour scheme uses muted shades of the same two.
  if (type == 4) return second ? 0x1515C5 : 0x0000FF;
  if (type == 5) return second ? 0x0FCB1C : 0x00FF00;
  return CVQDViewClass::GetZoomTypeStringColor(type);
}
