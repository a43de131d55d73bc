/*
 * Runs a videoscope view made of two scans on three shared axes, with one layout for the first
 * scan alone and one for both. The creation steps build on each other: axes, then scans, then
 * layouts, which need the scans and their window ids. Scan 0 starts on axis group 0 and scan 1 on
 * group 1, so each has its own limits, data type and cursor position on the same axes. Cursor
 * messages update the scans showing the changed group and leave as one event, while clicks on
 * inactive scans are passed on as claims. Unit changes rescale the axes by the new divider over
 * the old.
 */
#include "Application/Plotcore/Scopeplot/ScopeplotComponent.h"

#include <new>
#include <string>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/ResourceModule.h"
#include "Application/Plotcore/Scopeplot/GVideoscopeScan.h"
#include "Application/Plotcore/Scopeplot/ScopeplotResources.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/Wnd.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Scopeplot/ScopeplotComponent");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Index into the eight set-up ids of Initialise.
enum : int { kFirstAxisId = 0, kFirstScanId = 2, kFirstScanTypeId = 4, kFirstLayoutId = 6 };

// One group for each scan: CreateScans gives scan 0 group 0 and scan 1 group 1. Per-axis settings
// below are therefore made twice.
constexpr uint32_t kGroupQuantity = 2;
// Gives slots 0 to 5, so CGVideoscopeScan::kVisualCursorPosition, which is 5, is the last valid
// one. A smaller number would leave the cursor without a slot.
constexpr uint32_t kPositionQuantity = 6;
constexpr int32_t kVideoUnitType = 2;
// Axis types of the three axes: scan, index, scan.
constexpr int32_t kAxisTypes[CGraphicVideoScope::kAxisQuantity] = {13, 7, 13};
// Same order as kAxisTypes and m_axes, since one index i is used for all of them.
constexpr UINT kAxisNames[CGraphicVideoScope::kAxisQuantity] = {scopeplot::kStringAxisX, scopeplot::kStringAxisY,
                                                                scopeplot::kStringAxisZ};

using plotcore::CResourceModuleScope;
using plotcore::LoadText;

using ScanHandler = TMemberEventHandler<CGraphicVideoScope, uint32_t, uint32_t>;
using LayoutHandler = TMemberEventHandler<CGraphicVideoScope, long, long>;

}  // namespace

// The axis records exist from here on, so m_axes can be indexed before CreateAxis has filled in
// the pointers.
CGraphicVideoScope::CGraphicVideoScope(const unsigned long& componentId)
    : CGraphicComponent(componentId), VisualCursorMovedEvent(true), ActivateScanClaimEvent(true) {
  m_events[0] = &VisualCursorMovedEvent;
  m_events[1] = &ActivateScanClaimEvent;
  m_axes.assign(kAxisQuantity, SAxisRecord{});
}

// Goes from users to used: layouts refer to scans, scans to axes and the conversion table, and the
// module whose cursors the scans were given is released last. Only the lists delete; m_layouts and
// m_scans point to the same objects and are just cleared.
CGraphicVideoScope::~CGraphicVideoScope() {
  for (CGdiLayout*& layout : m_layoutList) {
    delete layout;
    layout = nullptr;
  }
  m_layoutList.clear();
  m_layouts[0] = m_layouts[1] = nullptr;
  for (CGVideoscopeScan*& scan : m_scanList) {
    if (scan && scan->m_hWnd) scan->DestroyWindow();
    delete scan;
    scan = nullptr;
  }
  m_scanList.clear();
  m_scans[0] = m_scans[1] = nullptr;
  // The container only refers to the axes made here.
  for (SAxisRecord& record : m_axes) {
    // A record without the create flag holds an axis supplied from elsewhere, which is let go but
    // not deleted.
    if (record.create) delete record.axis;
    record.axis = nullptr;
  }
  // Released only if LoadOwnModule marked it as loaded by this component; otherwise the handle is
  // not this object's to free.
  if (m_moduleLoaded && m_module) FreeLibrary(m_module);
}

// The creation steps read strings and cursors from m_module, so it is fetched before the base
// takes over. An existing handle is kept.
PLOTCORE_STATUS CGraphicVideoScope::Initialise(CGViewScans* container, CWnd* receiver,
                                               const CGWndObject::eWindowType& type, CViewportManager* manager,
                                               const unsigned long& id1, const unsigned long& id2,
                                               const unsigned long& id3, const unsigned long& id4,
                                               const unsigned long& id5, const unsigned long& id6,
                                               const unsigned long& id7, const unsigned long& id8) {
  if (!m_module) m_module = scopeplot::LoadOwnModule(m_moduleLoaded);
  return CGraphicComponent::Initialise(container, receiver, type, manager, id1, id2, id3, id4, id5, id6, id7, id8);
}

// --- Creation steps -------------------------------------------------------------------------

PLOTCORE_STATUS CGraphicVideoScope::CreateAxis() {
  // Has to stay in scope while LoadText runs, which is why it is declared although nothing refers
  // to it again.
  CResourceModuleScope resources(m_module);
  for (uint32_t i = 0; i < kAxisQuantity; ++i) {
    SAxisRecord& record = m_axes[i];
    // Skips axes that are already there or are to be supplied, so a repeated call makes no
    // duplicates.
    if (record.axis || !record.create) continue;
    // All ids count up from the first set-up id: 100 gives 100, 101 and 102. The numbers that
    // follow it must therefore be free.
    record.registeredId = m_setupIds[kFirstAxisId] + i;
    record.axis = new (std::nothrow) CAxis;
    if (!record.axis) return Fail(__LINE__, kPlotcoreMissingObject);
    // The record already holds the axis at this point, so the destructor frees it even when Create
    // fails.
    const PLOTCORE_STATUS status = record.axis->Create(kGroupQuantity, record.registeredId);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    record.axis->SetNotification(m_container->GetNotificationPointer());
    record.axis->SetName(0, LoadText(kAxisNames[i]));
  }
  const std::u16string inch = LoadText(scopeplot::kStringInchShortName);
  const std::u16string sample = LoadText(scopeplot::kStringSampleShortName);
  // Unlike the full name, the unit short names also go to supplied axes.
  for (SAxisRecord& record : m_axes) {
    if (!record.axis) continue;
    record.axis->SetInchShortName(inch);
    record.axis->SetSampleShortName(sample);
  }
  // Axes are added only after all of them have been created and named. A refusal by the container
  // is reported and does not stop the others.
  for (SAxisRecord& record : m_axes) {
    if (record.axis && PlotcoreFailed(m_container->AddAxis(record.axis))) PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::InitAxis() {
  // Checked for all axes before any is changed, so a missing one does not leave the rest half
  // configured.
  for (const SAxisRecord& record : m_axes) {
    if (!record.axis) return Fail(__LINE__, kPlotcoreMissingObject);
  }
  for (uint8_t group = 0; group < kGroupQuantity; ++group) {
    for (uint32_t i = 0; i < kAxisQuantity; ++i) {
      // An axis this component does not own keeps the settings of its owner. The same test guards
      // the later changes of size, ratio and unit.
      if (!IsOwned(i)) continue;
      CAxis* axis = m_axes[i].axis;
      // A provisional range of 0 to 1.0; SetVideoSize replaces it on x and y once the frame size
      // is known.
      PLOTCORE_STATUS status = axis->SetLimits(0, 1.0, false, true, false, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      axis->SetAxisType(kAxisTypes[i], false, group);
      axis->SetDataType(CAxis::eDataPixel, false, group);
      axis->SetUnitType(kVideoUnitType, false, group);
    }
  }
  for (uint32_t i = 0; i < kAxisQuantity; ++i) {
    if (!IsOwned(i)) continue;
    CAxis* axis = m_axes[i].axis;
    for (uint8_t group = 0; group < kGroupQuantity; ++group) {
      const uint32_t cursor = CGVideoscopeScan::kVisualCursorPosition;
      // The quantity comes first because the next calls address slot 5. After the first failure
      // the remaining calls are skipped, so one test at the end covers all four.
      PLOTCORE_STATUS status = axis->SetPosQty(kPositionQuantity, group);
      if (!PlotcoreFailed(status)) status = axis->SetPosMessageID(cursor, kVisualCursorMessage, group);
      if (!PlotcoreFailed(status)) status = axis->SetPosMinLimitType(cursor, CAxis::eLimitValue, true, true, group);
      if (!PlotcoreFailed(status)) status = axis->SetPosMaxLimitType(cursor, CAxis::eLimitValue, true, true, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  // Runs for every axis, owned or not, because the scans look up dividers for whichever axis they
  // show. In the pixel type one pixel is one unit, hence 1.0. The length types get their dividers
  // in SetDistanceToPixelRatio.
  for (const SAxisRecord& record : m_axes) {
    m_conversion.AddBaseUnitConversionInfo(record.registeredId);
    m_conversion.SetBaseUnitConversionDivider(record.registeredId, CAxis::eDataPixel, 1.0);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::CreateScans() {
  // Both windows are created over the whole client area; their places come from the layouts.
  RECT client{0, 0, 0, 0};
  m_container->GetClientRect(&client);
  CAxis* x = m_axes[eXAxis].axis;
  CAxis* y = m_axes[eYAxis].axis;
  CAxis* z = m_axes[eZAxis].axis;
  if (!x || !y || !z) return Fail(__LINE__, kPlotcoreMissingObject);
  m_scanTypeId = m_setupIds[kFirstScanTypeId];
  for (int i = 0; i < 2; ++i) {
    m_scans[i] = new (std::nothrow) CGVideoscopeScan(m_scanTypeId, x, y, z, m_module);
    if (!m_scans[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    // Entered in the list at once, so the destructor also frees a scan whose Create fails later
    // on.
    m_scanList.push_back(m_scans[i]);
    // Held at 0 while the windows are created and set to 1 further down, when both scans have
    // their windows and groups.
    m_scans[i]->SetAutoSizeUpdatesState(0);
  }
  for (int i = 0; i < 2; ++i) {
    // Window ids count up from the first scan id: 200 gives 200 and 201. Layouts and lookups use
    // them to tell the scans apart.
    m_scanWindowIds[i] = m_setupIds[kFirstScanId] + static_cast<unsigned long>(i);
    const PLOTCORE_STATUS status =
        m_scans[i]->Create(client, m_container, static_cast<UINT>(m_scanWindowIds[i]), m_windowType,
                           m_viewportManager, &m_conversion);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Must follow Create, because the group is also passed to the visual cursor made there; set
    // earlier, it would miss the cursor.
    m_scans[i]->SetCurrentGroup(static_cast<uint8_t>(i));
  }
  {
    CResourceModuleScope resources(m_module);
    const std::u16string title = LoadText(scopeplot::kStringTitleFormat);
    const std::u16string titleContext = LoadText(scopeplot::kStringTitleFormatContext);
    const std::u16string millimetre = LoadText(scopeplot::kStringCoderPartMillimetre);
    const std::u16string inch = LoadText(scopeplot::kStringCoderPartInch);
    // LoadCursor returns shared handles, so one load serves both scans and nothing destroys the
    // cursors. They depend on the module staying loaded.
    const HCURSOR zoomActive = LoadCursor(m_module, MAKEINTRESOURCE(scopeplot::kCursorZoomActive));
    const HCURSOR hand = LoadCursor(m_module, MAKEINTRESOURCE(scopeplot::kCursorHand));
    for (CGVideoscopeScan* scan : m_scans) {
      scan->SetAutoSizeUpdatesState(1);
      // The scan base formats the name form with a context name and the other with a number.
      scan->SetFormatTitleString(titleContext);
      scan->SetFormatTitleStringContext(title);
      scan->SetFormatTitleStringCoderPartMillimeter(millimetre);
      scan->SetFormatTitleStringCoderPartInch(inch);
      scan->SetZoomActiveCursor(zoomActive);
      scan->SetZoomHandOver(hand);
      scan->SetZoomHandGrab(hand);
    }
  }
  // Done after the resource block has closed, so the container is not called while this module is
  // still the current source of resources.
  for (CGVideoscopeScan* scan : m_scans) {
    if (PlotcoreFailed(m_container->AddScan(scan, true))) PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::InitScans() {
  for (CGVideoscopeScan* scan : m_scans) {
    // The handler holds a pointer to this component, which therefore has to outlive the scan's
    // events; the destructor sees to that by deleting the scans. Each call registers new handlers,
    // so this step belongs to set-up and should run once.
    if (scan) scan->ClaimActivateStateEvent.Register(new ScanHandler(this, &CGraphicVideoScope::OnClaimActivateState));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::CreateLayouts() {
  m_layoutIds[eFullLayout] = m_setupIds[kFirstLayoutId];
  // Derived from the first layout id, not read from the next set-up id: 300 gives 300 and 301.
  m_layoutIds[eSplitLayout] = m_setupIds[kFirstLayoutId] + 1;
  m_layouts[eFullLayout] = new (std::nothrow) CGdiLayout(m_layoutIds[eFullLayout]);
  m_layouts[eSplitLayout] = new (std::nothrow) CGdiLayout(m_layoutIds[eSplitLayout]);
  if (!m_layouts[eFullLayout] || !m_layouts[eSplitLayout]) return Fail(__LINE__, kPlotcoreMissingObject);
  CGdiLayout& full = *m_layouts[eFullLayout];
  CGdiLayout& split = *m_layouts[eSplitLayout];
  // Each scan is added before its position is set, since SetScanPosition names it by window id
  // alone. Positions lie on a grid of 16. In the split layout the scans meet at 7, so scan 0 gets
  // 7 sixteenths in that direction and scan 1 the other 9.
  full.AddScan(m_scans[eScan0]);
  full.SetScanPosition(m_scanWindowIds[eScan0], SQuadRect{0, 0, 16, 16});
  split.AddScan(m_scans[eScan0]);
  split.AddScan(m_scans[eScan1]);
  split.SetScanPosition(m_scanWindowIds[eScan0], SQuadRect{0, 0, 16, 7});
  split.SetScanPosition(m_scanWindowIds[eScan1], SQuadRect{0, 7, 16, 16});
  for (CGdiLayout* layout : m_layouts) {
    // Nothing is done when a layout is applied; the notification stays for the host's order.
    layout->AppliedEvent->Register(new LayoutHandler(this, &CGraphicVideoScope::OnFullLayoutApplied));
    // The list is what the destructor deletes from, so the layout is entered before the container
    // has a chance to refuse it.
    m_layoutList.push_back(layout);
    if (PlotcoreFailed(m_container->AddLayout(layout))) PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

// Takes everything out of the container without deleting it; the objects live until the
// destructor, which does no unregistering, so this has to run first. Layouts go before the scans
// they refer to, and scans before their axes. The first failure ends the work and leaves the rest
// registered.
PLOTCORE_STATUS CGraphicVideoScope::Uninitialise() {
  if (!m_container) return Fail(__LINE__, kPlotcoreMissingObject);
  for (CGdiLayout* layout : m_layoutList) {
    const PLOTCORE_STATUS status = m_container->RemoveLayout(layout);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (CGVideoscopeScan* scan : m_scanList) {
    const PLOTCORE_STATUS status = m_container->RemoveScan(scan);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (uint32_t i = 0; i < kAxisQuantity; ++i) {
    if (!IsOwned(i)) continue;
    const PLOTCORE_STATUS status = m_container->RemoveAxis(m_axes[i].axis);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// --- Ids ------------------------------------------------------------------------------------

PLOTCORE_STATUS CGraphicVideoScope::GetScanIDFromScanIndex(const unsigned long& scanTypeIndex,
                                                           const unsigned long& index, unsigned long& scanWindowId) {
  if (scanTypeIndex >= 2 || index >= m_scanList.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  // The index follows the order of creation, and the id is asked from the window itself.
  if (!m_scanList[index]) return Fail(__LINE__, kPlotcoreMissingObject);
  scanWindowId = m_scanList[index]->GetWndID();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) {
  // Both scans are made with the same type id, so 0 is the only valid index.
  if (index != 0) return Fail(__LINE__, kPlotcoreBadArgument);
  id = m_scanTypeId;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) {
  if (index >= m_layoutList.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_layoutList[index]) return Fail(__LINE__, kPlotcoreMissingObject);
  id = m_layoutList[index]->GetLayoutID();
  return kPlotcoreDone;
}

bool CGraphicVideoScope::IsValidComponentLayout(const unsigned long& layoutId) {
  return layoutId == m_layoutIds[eFullLayout] || layoutId == m_layoutIds[eSplitLayout];
}

PLOTCORE_STATUS CGraphicVideoScope::GetAxisIDFromIndex(eAxisIndex index, unsigned long& id) {
  if (index >= kAxisQuantity) return Fail(__LINE__, kPlotcoreBadArgument);
  id = m_axes[index].registeredId;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::GetLayoutIDFromIndex(eLayoutIndex index, unsigned long& id) {
  if (index >= 2) return Fail(__LINE__, kPlotcoreBadArgument);
  id = m_layoutIds[index];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::GetScanIDFromIndex(eScanIndex index, unsigned long& id) {
  if (index >= 2) return Fail(__LINE__, kPlotcoreBadArgument);
  id = m_scanWindowIds[index];
  return kPlotcoreDone;
}

// The reverse of GetScanIDFromIndex. For an unknown id the caller's index is left as it was.
PLOTCORE_STATUS CGraphicVideoScope::GetScanIndexFromID(unsigned long windowId, eScanIndex& index) {
  for (uint32_t i = 0; i < 2; ++i) {
    if (m_scanWindowIds[i] == windowId) {
      index = static_cast<eScanIndex>(i);
      return kPlotcoreDone;
    }
  }
  return Fail(__LINE__, kPlotcoreBadArgument);
}

// Finds the scan by window id in the list, not through m_scans. An index out of range and a scan
// not yet created both end in a report and null, so callers have to test the result.
CGVideoscopeScan* CGraphicVideoScope::GetVideoScanPtr(eScanIndex index) {
  if (index < 2) {
    for (CGVideoscopeScan* scan : m_scanList) {
      if (scan && scan->GetWndID() == m_scanWindowIds[index]) return scan;
    }
  }
  PlotcoreReport(kSource, __LINE__);
  return nullptr;
}

CGVideoscopeScan* CGraphicVideoScope::GetVideoScanWnd(eScanIndex index) { return GetVideoScanPtr(index); }

// --- Messages and events --------------------------------------------------------------------

PLOTCORE_STATUS CGraphicVideoScope::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  // Unchanged tells the caller that the message was not meant for this component.
  if (message != kVisualCursorMessage) return kPlotcoreUnchanged;
  const auto* info = reinterpret_cast<const SAxisMessageInfo*>(wParam);
  if (!info) return Fail(__LINE__, kPlotcoreBadArgument);
  CGVideoscopeScan* first = nullptr;
  for (CGVideoscopeScan* scan : m_scanList) {
    // A position belongs to one axis group, so scans that do not show that group are left alone.
    if (!scan || !scan->IsGroupVisible(info->group)) continue;
    scan->UpdateVisualCursor(info->axisId, ePlotcore_Update_Cursor_Positions);
    if (!first) first = scan;
  }
  // One event per message, even if several scans show the group. It carries the first of them in
  // list order, and is not fired when none shows it.
  if (first) VisualCursorMovedEvent.Fire(first->GetWndID(), 0);
  return kPlotcoreDone;
}

// Passes the request on without changing any state; the scan becomes active only through
// SetActiveScan.
void CGraphicVideoScope::OnClaimActivateState(uint32_t windowId, uint32_t) { ActivateScanClaimEvent.Fire(windowId, 0); }

// --- Frame and units ------------------------------------------------------------------------

PLOTCORE_STATUS CGraphicVideoScope::SetVideoSize(uint32_t width, uint32_t height) {
  const struct {
    eAxisIndex index;
    uint32_t pixels;
  } sides[] = {{eXAxis, width}, {eYAxis, height}};
  for (uint8_t group = 0; group < kGroupQuantity; ++group) {
    for (const auto& side : sides) {
      if (!IsOwned(side.index)) continue;
      CAxis* axis = m_axes[side.index].axis;
      CAxis::eDataType type = CAxis::eDataNone;
      PLOTCORE_STATUS status = axis->GetDataType(type, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // Limits are in the axis's current unit, and each group has its own data type, so the
      // divider is looked up per group. A width of 1920 pixels at 0.05 mm per pixel gives the
      // range 0 to 96.
      const double divider = m_conversion.GetBaseUnitConversionDivider(axis->GetRegisteredID(), type);
      status = axis->SetLimits(0, divider * side.pixels, false, true, true, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return kPlotcoreDone;
}

// Sets the length dividers and rescales axes that already show a length. The check is written as a
// negated comparison so that NaN, for which every such comparison is false, is refused as well.
PLOTCORE_STATUS CGraphicVideoScope::SetDistanceToPixelRatio(double metresPerPixel) {
  // A ratio of zero or below would make every length zero and the pixels unreachable.
  if (!(metresPerPixel > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  for (uint32_t i = 0; i < kAxisQuantity; ++i) {
    if (!IsOwned(i)) continue;
    CAxis* axis = m_axes[i].axis;
    const uint32_t id = axis->GetRegisteredID();
    CAxis::eDataType type = CAxis::eDataNone;
    // Group 0 stands for both groups, since InitAxis and ChangeAxisUnit give them the same type.
    if (PlotcoreFailed(axis->GetDataType(type, 0))) PlotcoreReport(kSource, __LINE__);
    // Read before the entries are overwritten, because the factor below needs the old value.
    const double before = m_conversion.GetBaseUnitConversionDivider(id, type);
    m_conversion.SetBaseUnitConversionDivider(id, CAxis::eDataMeter, metresPerPixel);
    m_conversion.SetBaseUnitConversionDivider(id, CAxis::eDataMillimeter, metresPerPixel * 1000);
    m_conversion.SetBaseUnitConversionDivider(id, CAxis::eDataInch, metresPerPixel * kInchesPerMetre);
    // Pixel values do not depend on the ratio, so there is nothing to rescale.
    if (type == CAxis::eDataPixel) continue;
    // The quotient keeps values on the same pixel. Going from 0.05 to 0.1 mm per pixel gives
    // factor 2: a position of 15 mm, pixel 300, becomes 30 mm, which is again pixel 300.
    const double after = m_conversion.GetBaseUnitConversionDivider(id, type);
    for (uint8_t group = 0; group < kGroupQuantity; ++group) {
      if (PlotcoreFailed(axis->ApplyFactor(after / before, true, true, group))) PlotcoreReport(kSource, __LINE__);
    }
  }
  return kPlotcoreDone;
}

// Switches the type group by group and converts the axis values to match. For a length type
// SetDistanceToPixelRatio must have been called before, as it supplies the divider. A failure
// returns at once, and axes already converted keep the new type.
PLOTCORE_STATUS CGraphicVideoScope::ChangeAxisUnit(CAxis::eDataType type) {
  for (uint32_t i = 0; i < kAxisQuantity; ++i) {
    if (!IsOwned(i)) continue;
    CAxis* axis = m_axes[i].axis;
    const uint32_t id = axis->GetRegisteredID();
    for (uint8_t group = 0; group < kGroupQuantity; ++group) {
      CAxis::eDataType before = CAxis::eDataNone;
      PLOTCORE_STATUS status = axis->GetDataType(before, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      const double oldDivider = m_conversion.GetBaseUnitConversionDivider(id, before);
      status = axis->SetDataType(type, true, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // A success other than done means the type did not change, so the values must not be scaled.
      if (status != kPlotcoreDone) continue;
      // From pixels to millimetres at 0.05 mm per pixel the factor is 0.05 / 1.0, so a limit of
      // 1920 becomes 96.
      const double factor = m_conversion.GetBaseUnitConversionDivider(id, type) / oldDivider;
      if (PlotcoreFailed(axis->ApplyFactor(factor, true, true, group))) PlotcoreReport(kSource, __LINE__);
    }
  }
  return kPlotcoreDone;
}

// Both scans get the same handle and each draws its own part of it, so the bitmap must stay valid
// for both. A null handle is refused by the first scan and ends the loop.
PLOTCORE_STATUS CGraphicVideoScope::SetVideoBitmap(HBITMAP bitmap) {
  for (CGVideoscopeScan* scan : m_scanList) {
    if (!scan) continue;
    const PLOTCORE_STATUS status = scan->SetVideoBitmap(bitmap);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// All scans are switched off first, so at most one is active afterwards. With an invalid index
// none is, although the result is still done.
PLOTCORE_STATUS CGraphicVideoScope::SetActiveScan(eScanIndex index) {
  for (CGVideoscopeScan* scan : m_scanList) {
    if (scan) scan->SetActivateState(0);
  }
  if (CGVideoscopeScan* scan = GetVideoScanPtr(index)) scan->SetActivateState(1);
  return kPlotcoreDone;
}

// Mutes the scans' own claim events, not the component's. A click on an inactive scan is still
// kept from the base while muted.
PLOTCORE_STATUS CGraphicVideoScope::LockActivateScanEvent(int lock) {
  for (CGVideoscopeScan* scan : m_scanList) {
    if (scan) scan->ClaimActivateStateEvent.SetMute(lock != 0);
  }
  return kPlotcoreDone;
}

// --- The visual cursor, by scan -------------------------------------------------------------

PLOTCORE_STATUS CGraphicVideoScope::GetVisualCursorPosition(long& x, long& y, eScanIndex index) {
  // An unknown scan is reported by GetVideoScanPtr, yet the result is done and x and y keep the
  // caller's values. The setters below treat a missing scan the same way.
  if (CGVideoscopeScan* scan = GetVideoScanPtr(index)) scan->GetVisualCursorPosition(x, y);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::SetVisualCursorPosition(long x, long y, eScanIndex index) {
  // The scan's setter returns nothing and only reports, so done does not prove that the cursor has
  // moved.
  if (CGVideoscopeScan* scan = GetVideoScanPtr(index)) scan->SetVisualCursorPosition(x, y);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::SetXAxisVisualCursorPosition(long x, eScanIndex index) {
  if (CGVideoscopeScan* scan = GetVideoScanPtr(index)) scan->SetXAxisVisualCursorPosition(x);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::SetYAxisVisualCursorPosition(long y, eScanIndex index) {
  if (CGVideoscopeScan* scan = GetVideoScanPtr(index)) scan->SetYAxisVisualCursorPosition(y);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicVideoScope::ShowVisualCursor(bool show, eScanIndex index) {
  if (CGVideoscopeScan* scan = GetVideoScanPtr(index)) scan->ShowVisualCursor(show);
  return kPlotcoreDone;
}

// Unlike the other cursor calls, this one passes on the scan's status, so a bitmap that could not
// be set is visible to the caller.
PLOTCORE_STATUS CGraphicVideoScope::SetVisualCursorBitmap(HBITMAP bitmap, COLORREF transparent, eScanIndex index) {
  CGVideoscopeScan* scan = GetVideoScanPtr(index);
  if (!scan) return kPlotcoreDone;
  return scan->SetVisualCursorBitmap(bitmap, transparent);
}
