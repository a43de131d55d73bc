/*
 * Ties the phased-array component to its ultrasound container: it takes over ids and texts, builds
 * axes and layouts, follows the container's events and takes it all out again. Initialise stores
 * the set-up ids first, because CreateAxis and CreateLayouts derive their ids from them, and
 * subscribes last. Later calls and messages write into the per-group records of m_groups, from
 * which the update methods set the probe axis, the coder links and the S-scans. Uninitialise
 * removes the objects from the container without deleting them; the destructor does that.
 */
#include "Application/Plotcore/Paplot/PABaseComponent.h"

#include <cmath>
#include <new>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/Paplot/PABaseComponentSupport.h"
#include "Application/Plotcore/Paplot/PaplotResources.h"
#include "Application/Plotcore/ResourceModule.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/Wnd.h"

using namespace pacomponent;

namespace {

// Index into the eight set-up ids of Initialise.
enum : int { kFirstAxisId = 0, kFirstScanId = 2, kScanIdCount = 3, kFirstScanTypeId = 4, kFirstLayoutId = 6 };

// Registers or unregisters one member function on one event; a null event is skipped. The removal
// passes a newly made handler, not the one registered earlier, so Unregister cannot find its match
// by address and has to go by the component and method held inside.
template <typename T, typename R>
void Bind(IMultiCastEvent<T, R>* event, CPABaseComponent* component, void (CPABaseComponent::*method)(T, R),
          bool subscribe) {
  if (!event) return;
  auto* handler = new TMemberEventHandler<CPABaseComponent, T, R>(component, method);
  if (subscribe) {
    event->Register(handler);
  } else {
    event->Unregister(handler);
  }
}

}  // namespace

// Both processors are kept as plain pointers and the destructor leaves them alone, so they belong
// to the caller. The axis table gets its full size here, which lets later code index it by
// eAxisIndex before any axis exists.
CPABaseComponent::CPABaseComponent(const unsigned long& componentId, CAScanDataProcessorUltrasound* ascanProcessor,
                                   CCScanDataProcessorUltrasound* cscanProcessor)
    : CGraphicComponent(componentId), m_ascanProcessor(ascanProcessor), m_cscanProcessor(cscanProcessor) {
  m_axes.assign(kAxisQuantity, SAxisRecord{});
}

// Tears down in a fixed order. Unsubscribing comes first because Subscribe also reaches into the
// layouts, which are deleted right after. The resource module goes last, once the windows and
// objects are gone.
CPABaseComponent::~CPABaseComponent() {
  // An event of the container must never reach a destroyed component.
  if (m_subscribed) Subscribe(false);
  // Here and for the scans below, a window that still exists is destroyed before its C++ object is
  // deleted.
  if (m_titleBar) {
    if (m_titleBar->m_hWnd) m_titleBar->DestroyWindow();
    delete m_titleBar;
    m_titleBar = nullptr;
  }
  for (CGdiLayout*& layout : m_layouts) {
    delete layout;
    layout = nullptr;
  }
  for (CGSScan*& scan : m_sscans) {
    if (scan && scan->m_hWnd) scan->DestroyWindow();
    delete scan;
    scan = nullptr;
  }
  for (auto& list : m_calibrationScans) {
    for (CGCalibScan*& scan : list) {
      if (scan && scan->m_hWnd) scan->DestroyWindow();
      delete scan;
      scan = nullptr;
    }
  }
  for (SAxisRecord& record : m_axes) {
    // Records without the create flag point to an axis owned elsewhere, so their pointer is just
    // cleared.
    if (record.create) delete record.axis;
    record.axis = nullptr;
  }
  // Uninitialise clears both fields after freeing the library, so the module is not released a
  // second time here.
  if (m_moduleLoaded && m_module) FreeLibrary(m_module);
}

std::u16string CPABaseComponent::Text(UINT id) const {
  // Every text comes from this library's own table.
  plotcore::CResourceModuleScope resources(m_module);
  return plotcore::LoadText(id);
}

// Returns 0 when there is no container or it has no window yet, which a caller cannot tell apart
// from a real reply of 0.
LRESULT CPABaseComponent::SendToContainer(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_utContainer || !m_utContainer->m_hWnd) return 0;
  return m_utContainer->SendMessage(message, wParam, lParam);
}

// Asks the container, not the component's own table, so a null result also means that the axis is
// not registered there at present.
CAxis* CPABaseComponent::ContainerAxis(uint32_t id) const {
  return m_utContainer ? m_utContainer->GetAxisPtr(id) : nullptr;
}

// --- Plug-in steps --------------------------------------------------------------------------

PLOTCORE_STATUS CPABaseComponent::Initialise(CGViewScans*, CWnd*, const CGWndObject::eWindowType&, CViewportManager*,
                                             const unsigned long&, const unsigned long&, const unsigned long&,
                                             const unsigned long&, const unsigned long&, const unsigned long&,
                                             const unsigned long&, const unsigned long&) {
  // The component only lives in an ultrasound container.
  return Fail(__LINE__, kPlotcoreNotApplicable);
}

PLOTCORE_STATUS CPABaseComponent::Initialise(CGViewScansUT* container, CWnd* receiver,
                                             const CGWndObject::eWindowType& type, CViewportManager* manager,
                                             const unsigned long& id1, const unsigned long& id2,
                                             const unsigned long& id3, const unsigned long& id4,
                                             const unsigned long& id5, const unsigned long& id6,
                                             const unsigned long& id7, const unsigned long& id8) {
  // A repeated call ends before any stored id, name or module is touched.
  if (m_initialised) return kPlotcoreUnchanged;
  if (!container) return Fail(__LINE__, kPlotcoreBadArgument);
  m_utContainer = container;
  // A module that is already set is kept; after Uninitialise the pointer is null, so a new start
  // loads it again. m_moduleLoaded records whether this component has to free it.
  if (!m_module) m_module = paplot::LoadOwnModule(m_moduleLoaded);
  m_axes.resize(kAxisQuantity);
  // The scan ids are split into three equal blocks, one per scan type. With id3 = 100 and id4 = 30
  // the blocks start at 100, 110 and 120; a remainder of the division stays unused at the end.
  const unsigned long third = id4 / 3;
  for (unsigned long k = 0; k < 3; ++k) m_scanIdBase[k] = id3 + k * third;
  m_probeIndexName = Text(paplot::kStringProbeIndex);
  m_probeSScanName = Text(paplot::kStringProbeSScan);
  m_amplitudeName = Text(paplot::kStringAmplitude);
  m_soundSpeedName = Text(paplot::kStringSoundSpeed);
  m_usoundName = Text(paplot::kStringUSound);
  // The ids are needed by the group set-up that runs before the plug-in steps.
  m_setupIds[kFirstAxisId] = id1;
  m_setupIds[kFirstScanId] = id3;
  m_setupIds[kScanIdCount] = id4;
  m_setupIds[kFirstScanTypeId] = id5;
  m_setupIds[kFirstLayoutId] = id7;
  PLOTCORE_STATUS status = SetGroupQuantity(1);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = CGraphicComponent::Initialise(container, receiver, type, manager, id1, id2, id3, id4, id5, id6, id7, id8);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The base class had nothing to do, so the events are not subscribed a second time.
  if (status == kPlotcoreUnchanged) return status;
  // Subscribing comes after the base set-up because Subscribe binds the layout events just for
  // layouts that exist at that moment.
  Subscribe(true);
  return kPlotcoreDone;
}

// One list serves both directions, so an event added here is also released on the way out. The set
// of layouts should be the same at both calls, since a layout missing at one of them is skipped.
// Without a container nothing happens and m_subscribed keeps its value.
void CPABaseComponent::Subscribe(bool subscribe) {
  CGViewScansUT* c = m_utContainer;
  if (!c) return;
  using C = CPABaseComponent;
  Bind(c->GroupQtyChangeEvent, this, &C::OnSetGroupQuantity, subscribe);
  Bind(c->CurrentGroupChangeEvent, this, &C::OnCurrentGroupChange, subscribe);
  Bind(c->CurrentContextChangeEvent, this, &C::OnCurrentContextChange, subscribe);
  Bind(c->ContextQtyChangeEvent, this, &C::OnContextQuantityChange, subscribe);
  Bind(c->FirstContextChangeEvent, this, &C::OnFirstContextIndexChange, subscribe);
  Bind(c->UpdateStateChangeEvent, this, &C::OnUpdateStateChange, subscribe);
  Bind(c->CurrentIndexChangeEvent, this, &C::OnIndexIndexChange, subscribe);
  Bind(c->CurrentScanChangeEvent, this, &C::OnScanIndexChange, subscribe);
  Bind(c->ColorSchemeChangeEvent, this, &C::OnColorSchemeChange, subscribe);
  Bind(c->SoundPathChangeEvent, this, &C::OnSoundPathChange, subscribe);
  Bind(c->BeamAndWedgeDelayChangeEvent, this, &C::OnBeamAndWedgeDelayChange, subscribe);
  Bind(c->InspectionTypeChangeEvent, this, &C::OnInspectionTypeChange, subscribe);
  Bind(c->ScanAxisPositioningChangeEvent, this, &C::OnScanAxisPositioningChange, subscribe);
  Bind(c->IndexAxisPositioningChangeEvent, this, &C::OnIndexAxisPositioningChange, subscribe);
  Bind(c->IndexOffsetChangeEvent, this, &C::OnIndexOffsetChange, subscribe);
  Bind(c->ScanOffsetChangeEvent, this, &C::OnScanOffsetChange, subscribe);
  Bind(c->CoderXResolutionChangeEvent, this, &C::OnCoderXResolutionChange, subscribe);
  Bind(c->CoderYResolutionChangeEvent, this, &C::OnCoderYResolutionChange, subscribe);
  Bind(c->CoderPositionChangeEvent, this, &C::OnCoderPositionChange, subscribe);
  Bind(c->SkewAngleChangeEvent, this, &C::OnSkewAngleChangeChange, subscribe);
  Bind(c->ScanningModeChangeEvent, this, &C::OnScanningModeChange, subscribe);
  Bind(c->PATOFDLayoutShownEvent, this, &C::OnUpdatePATOFDLayoutShown, subscribe);
  Bind(c->CalibrationLimitsUpdateEvent, this, &C::OnUpdateCalibrationLimits, subscribe);
  Bind(c->CalibrationScansAxisEvent, this, &C::OnCalibrationScansAxis, subscribe);
  Bind(c->SScanAxisUpdateEvent, this, &C::OnUpdateSScanAxis, subscribe);
  Bind(c->DSPSScanParamChangeEvent, this, &C::OnDSPSScanParamChange, subscribe);
  Bind(c->SScanPolarLimitsUpdateEvent, this, &C::OnUpdateSScanPolarLimits, subscribe);
  Bind(c->MultipleSScanShownEvent, this, &C::OnMultipleSScanShown, subscribe);
  if (m_layouts[eCalibrationLayout]) {
    Bind(m_layouts[eCalibrationLayout]->AppliedEvent, this, &C::OnCalibrationLayoutApplied, subscribe);
  }
  if (m_layouts[eSScanLayout]) Bind(m_layouts[eSScanLayout]->AppliedEvent, this, &C::OnSScanLayoutApplied, subscribe);
  if (CGdiLayout* multiple = m_layouts[eMultipleSScanLayout]) {
    Bind(multiple->AppliedEvent, this, &C::OnMultipleSScanLayoutApplied, subscribe);
    Bind(multiple->UnAppliedEvent, this, &C::OnMultipleSScanLayoutUnApplied, subscribe);
  }
  // The destructor reads this flag to decide whether the events still have to be released.
  m_subscribed = subscribe;
}

// Takes the component out of the container in the order layouts, scans, axes, so that a layout is
// gone before the scans it shows. The first failure ends the method with m_initialised still true,
// and a later call then starts again from the top.
PLOTCORE_STATUS CPABaseComponent::Uninitialise() {
  if (!m_initialised) return kPlotcoreUnchanged;
  if (!m_utContainer) return Fail(__LINE__, kPlotcoreMissingObject);
  // Nothing of the container may call back into a component being taken out.
  Subscribe(false);
  for (CGdiLayout* layout : m_layouts) {
    if (!layout) continue;
    const PLOTCORE_STATUS status = m_utContainer->RemoveLayout(layout);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (CGSScan* scan : m_sscans) {
    if (!scan) continue;
    const PLOTCORE_STATUS status = UnregisterSScan(scan);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (auto& list : m_calibrationScans) {
    for (CGCalibScan* scan : list) {
      if (!scan) continue;
      const PLOTCORE_STATUS status = m_utContainer->RemoveScan(scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  for (SAxisRecord& record : m_axes) {
    // Axes without the create flag stay in the container, because this component did not make
    // them.
    if (!record.create || !record.axis) continue;
    const PLOTCORE_STATUS status = m_utContainer->RemoveAxis(record.axis);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  m_initialised = false;
  if (m_moduleLoaded && m_module) {
    const BOOL freed = FreeLibrary(m_module);
    // Both fields are cleared before the result is looked at, so even a failed FreeLibrary is not
    // tried again by the destructor. By then the component already counts as uninitialised,
    // although the status returned is not kPlotcoreDone.
    m_module = nullptr;
    m_moduleLoaded = false;
    if (!freed) return kPlotcoreNotApplicable;
  }
  // Reached with a module that this component did not load, or with none: the handle is forgotten,
  // not freed.
  m_module = nullptr;
  return kPlotcoreDone;
}

// Works in two passes: the first creates the missing axes that this component owns, the second
// hands each axis in the table to the container, including those it did not create.
PLOTCORE_STATUS CPABaseComponent::CreateAxis() {
  if (!m_container) return Fail(__LINE__, kPlotcoreMissingObject);
  const std::u16string inch = Text(paplot::kStringInch);
  const std::u16string sample = Text(paplot::kStringSample);
  for (uint32_t index : {eAmplitudeAxis, eProbeAxis, eSoundSpeedAxis, eCalibrationUSoundAxis}) {
    SAxisRecord& record = m_axes[index];
    // An axis that exists already is kept, so a repeated call does not replace it or leak the old
    // one.
    if (record.axis || !record.create) continue;
    // The id is the first axis id plus the table index: with id1 = 500, the axis at index 2 is
    // registered as 502.
    record.registeredId = m_setupIds[kFirstAxisId] + index;
    // The nothrow form returns null when memory runs out, which the next check turns into a status
    // instead of an exception.
    record.axis = new (std::nothrow) CAxis;
    if (!record.axis) return Fail(__LINE__, kPlotcoreMissingObject);
    // An axis is created for at least one group, even while the group quantity is still 0.
    const PLOTCORE_STATUS status = record.axis->Create(GetGroupQuantity() ? GetGroupQuantity() : 1,
                                                       static_cast<uint32_t>(record.registeredId));
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    record.axis->SetNotification(m_container->GetNotificationPointer());
    record.axis->SetInchShortName(inch);
    record.axis->SetSampleShortName(sample);
  }
  for (SAxisRecord& record : m_axes) {
    if (!record.axis) continue;
    const PLOTCORE_STATUS status = m_container->AddAxis(record.axis);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Links come after the axes of the same group, since they tie positions of the probe axis that
// InitGroupAxes has just set up. The first failing group stops the loop, and later groups stay
// untouched.
PLOTCORE_STATUS CPABaseComponent::InitAxis() {
  for (uint8_t group = 0; group < GetGroupQuantity(); ++group) {
    PLOTCORE_STATUS status = InitGroupAxes(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateCoderToProbeLinks(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Resets this component's own axes for one group and then gives each its type, unit and limits.
// Axes owned elsewhere are left alone, so their settings survive a change of groups here.
PLOTCORE_STATUS CPABaseComponent::InitGroupAxes(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  for (uint32_t index = 0; index < kAxisQuantity; ++index) {
    SAxisRecord& record = m_axes[index];
    if (!record.create || !record.axis) continue;
    CAxis& axis = *record.axis;
    // The defaults come before the switch below, because setting them afterwards would undo the
    // specific values. Each call runs only if the one before did not fail, so the status tested at
    // the end is that of the first failure.
    PLOTCORE_STATUS status = axis.SetDefaultAxisRange(group);
    if (!PlotcoreFailed(status)) status = axis.SetDefaultRulerRange(group);
    if (!PlotcoreFailed(status)) status = axis.SetDefaultMessageID(group);
    if (!PlotcoreFailed(status)) status = axis.SetDefaultMinMax(group);
    if (!PlotcoreFailed(status)) status = axis.SetDefaultLockedState(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    switch (index) {
      case eAmplitudeAxis:
        status = axis.SetName(group, m_amplitudeName);
        if (!PlotcoreFailed(status)) status = axis.SetAxisType(12, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetDataType(9, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetUnitType(0, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetLimits(0.0, 100.0, false, false, false, group);
        break;
      case eProbeAxis: {
        status = axis.SetAxisType(kScanDirection, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetDataType(3, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetUnitType(15, false, group);
        // The four positions are unlocked first, so that the resolution set below for positions 2
        // and 3 is free to change.
        for (uint32_t position = 0; position < 4 && !PlotcoreFailed(status); ++position) {
          status = axis.SetPosResolLockedState(position, false, false, false, group);
        }
        CAxis::eAxisType type = CAxis::eAxisNone;
        // The type is read back from the axis, and the resolution is set only if the axis really
        // holds the scan direction. Positions 2 and 3, which UpdateCoderToProbeLinks ties to the
        // coder axis, then get half the coder resolution: 1.0 gives 0.5.
        if (!PlotcoreFailed(status) && axis.GetAxisType(type, group) == kPlotcoreDone && type == kScanDirection) {
          const double half = m_groups[group].coderXResolution / 2.0;
          for (uint32_t position = 2; position < 4 && !PlotcoreFailed(status); ++position) {
            status = axis.SetPosResol(position, half, false, false, group);
          }
        }
        break;
      }
      case eSoundSpeedAxis:
        status = axis.SetName(group, m_soundSpeedName);
        if (!PlotcoreFailed(status)) status = axis.SetAxisType(14, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetDataType(15, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetUnitType(16, false, group);
        break;
      case eCalibrationUSoundAxis:
        status = axis.SetName(group, m_usoundName);
        if (!PlotcoreFailed(status)) status = axis.SetAxisType(2, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetDataType(3, false, group);
        if (!PlotcoreFailed(status)) status = axis.SetUnitType(11, false, group);
        break;
      default:
        break;
    }
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// The links need the container's zoom manager before they are used, so a missing container or
// manager is an error here.
PLOTCORE_STATUS CPABaseComponent::InitAxisLink() {
  m_zoomManager = m_container ? m_container->GetZoomManagerPtr() : nullptr;
  if (!m_zoomManager) return Fail(__LINE__, kPlotcoreBadArgument);
  m_links.SetZoomManagerPtr(m_zoomManager);
  return kPlotcoreDone;
}

// Builds the three layouts with consecutive ids: with id7 = 40 they are 40, 41 and 42. The scans
// must exist by now, because AddScansToLayout fails without them, and each layout is filled before
// the container receives it.
PLOTCORE_STATUS CPABaseComponent::CreateLayouts() {
  for (uint32_t index = 0; index < 3; ++index) {
    m_layoutIds[index] = m_setupIds[kFirstLayoutId] + index;
    if (!m_layouts[index]) {
      m_layouts[index] = new (std::nothrow) CGdiLayout(m_layoutIds[index]);
      if (!m_layouts[index]) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    PLOTCORE_STATUS status = AddScansToLayout(index);
    if (!PlotcoreFailed(status)) status = m_container->AddLayout(m_layouts[index]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Fills one layout with the first scan of each kind it shows. The calibration layout needs both
// calibration scans, the other two need S-scan 0.
PLOTCORE_STATUS CPABaseComponent::AddScansToLayout(uint32_t index) {
  if (index >= 3) return Fail(__LINE__, kPlotcoreBadArgument);
  CGdiLayout* layout = m_layouts[index];
  if (!layout) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  if (index == eCalibrationLayout) {
    CGCalibScan* wedge = m_calibrationScans[eWedgeDelay].empty() ? nullptr : m_calibrationScans[eWedgeDelay][0];
    CGCalibScan* sensitivity =
        m_calibrationScans[eSensitivity].empty() ? nullptr : m_calibrationScans[eSensitivity][0];
    if (!wedge || !sensitivity) return Fail(__LINE__, kPlotcoreMissingObject);
    // The two rectangles meet at 7, so together they cover the whole 16 by 16 layout: sensitivity
    // takes 0 to 7 and wedge delay 7 to 16.
    status = layout->AddScan(sensitivity);
    if (!PlotcoreFailed(status)) {
      status = layout->SetScanPosition(m_calibrationIds[eSensitivity][0], SQuadRect{0, 0, 16, 7});
    }
    if (!PlotcoreFailed(status)) status = layout->AddScan(wedge);
    if (!PlotcoreFailed(status)) status = layout->SetScanPosition(m_calibrationIds[eWedgeDelay][0], SQuadRect{0, 7, 16, 16});
    return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
  }
  if (m_sscans.empty() || !m_sscans[0]) return Fail(__LINE__, kPlotcoreMissingObject);
  status = layout->AddScan(m_sscans[0]);
  if (!PlotcoreFailed(status)) status = layout->SetScanPosition(m_sscanIds[0], SQuadRect{0, 0, 16, 16});
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // S-scan 0 has just been placed over the full area; the multiple layout then rearranges its
  // places for the scans it has to show.
  if (index == eMultipleSScanLayout) {
    status = UpdateMultipleSScanLayout();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// --- Identifiers and lookups ----------------------------------------------------------------

CAxis* CPABaseComponent::GetAxisPointer(const eAxisIndex& index) const {
  if (index >= kAxisQuantity) return nullptr;
  const SAxisRecord& record = m_axes[index];
  // The id stored in the record wins; an axis that was not created by CreateAxis may have none
  // there, so its own registered id is used, and 0 if there is no axis at all.
  const unsigned long id = record.registeredId ? record.registeredId : (record.axis ? record.axis->GetRegisteredID() : 0);
  return CGraphicComponent::GetAxisPointer(id);
}

PLOTCORE_STATUS CPABaseComponent::GetScanIDFromScanIndex(const unsigned long& scanTypeId, const unsigned long& index,
                                                         unsigned long& scanWindowId) {
  // Turns a scan type id and a position within that type into a window id. The id lists run
  // parallel to the scan lists, so one index serves both; scanWindowId is left unchanged on
  // failure.
  if (scanTypeId == m_scanTypeIds[eWedgeDelayScanType] || scanTypeId == m_scanTypeIds[eSensitivityScanType]) {
    const uint32_t type = scanTypeId == m_scanTypeIds[eWedgeDelayScanType] ? eWedgeDelay : eSensitivity;
    if (index >= m_calibrationScans[type].size()) return Fail(__LINE__, kPlotcoreBadArgument);
    if (!m_calibrationScans[type][index]) return Fail(__LINE__, kPlotcoreMissingObject);
    scanWindowId = m_calibrationIds[type][index];
    return kPlotcoreDone;
  }
  if (scanTypeId == m_scanTypeIds[eSScanType]) {
    if (index >= m_sscans.size()) return Fail(__LINE__, kPlotcoreBadArgument);
    if (!m_sscans[index]) return Fail(__LINE__, kPlotcoreMissingObject);
    scanWindowId = m_sscanIds[index];
    return kPlotcoreDone;
  }
  return Fail(__LINE__, kPlotcoreBadArgument);
}

// Valid indexes are 0 to 2; id is written on success alone.
PLOTCORE_STATUS CPABaseComponent::GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) {
  if (index >= 3) return Fail(__LINE__, kPlotcoreBadArgument);
  id = m_scanTypeIds[index];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) {
  if (index >= 3) return Fail(__LINE__, kPlotcoreBadArgument);
  // The id of a layout that has not been created is not given out, in line with
  // IsValidComponentLayout.
  if (!m_layouts[index]) return Fail(__LINE__, kPlotcoreMissingObject);
  id = m_layoutIds[index];
  return kPlotcoreDone;
}

bool CPABaseComponent::IsValidComponentLayout(const unsigned long& layoutId) {
  for (uint32_t i = 0; i < 3; ++i) {
    // The pointer is tested first, because an id counts as valid only while its layout exists.
    if (m_layouts[i] && layoutId == m_layoutIds[i]) return true;
  }
  return false;
}

PLOTCORE_STATUS CPABaseComponent::GetGalibrationScanPointer(const eCalibrationScanType& type,
                                                            CGCalibScan** scan) const {
  // Gives the first scan of the type. An empty list is refused, but a slot that holds null is
  // passed on with kPlotcoreDone, so the caller checks the pointer too.
  if (type >= 2 || !scan || m_calibrationScans[type].empty()) return Fail(__LINE__, kPlotcoreBadArgument);
  *scan = m_calibrationScans[type][0];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::GetSScanPointer(uint32_t index, CGSScan** scan) const {
  // As with the calibration scans, a null slot inside the list is returned as it is.
  if (index >= m_sscans.size() || !scan) return Fail(__LINE__, kPlotcoreBadArgument);
  *scan = m_sscans[index];
  return kPlotcoreDone;
}

// Collects the S-scans currently showing the group, in the order of m_sscans, optionally without
// inactive ones. The pointers are borrowed and the list is a snapshot, so it should not be kept
// across a change of scans or groups.
std::vector<CGSScan*> CPABaseComponent::SScansOf(uint8_t group, bool activeOnly) const {
  std::vector<CGSScan*> found;
  for (CGSScan* scan : m_sscans) {
    if (scan && scan->GetCurrentGroup() == group && (!activeOnly || scan->IsActive())) found.push_back(scan);
  }
  return found;
}

// Searches both calibration types, whether or not the scans are active; the pointers are borrowed
// here too.
std::vector<CGCalibScan*> CPABaseComponent::CalibrationScansOf(uint8_t group) const {
  std::vector<CGCalibScan*> found;
  for (const auto& list : m_calibrationScans) {
    for (CGCalibScan* scan : list) {
      if (scan && scan->GetCurrentGroup() == group) found.push_back(scan);
    }
  }
  return found;
}

// --- Probe axis -----------------------------------------------------------------------------

PLOTCORE_STATUS CPABaseComponent::SetProbeAxisType(uint8_t group, int32_t type) {
  // Just the two directions are accepted, because UpdateCoderToProbeLinks and UpdateProbeAxisStart
  // know a coder and an offset for these alone.
  if (!ValidGroup(group) || (type != kScanDirection && type != kIndexDirection)) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  if (m_groups[group].probeAxisType == type) return kPlotcoreUnchanged;
  m_groups[group].probeAxisType = type;
  const PLOTCORE_STATUS status = UpdateSScanAxisWithMessages(group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::SetProbeAxisToDSPMultiplicator(uint8_t group, double factor) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // Factors are compared with a tolerance, so rounding noise does not set off an update of the
  // S-scans.
  if (std::fabs(m_groups[group].probeToDspMultiplicator - factor) < kTolerance) return kPlotcoreUnchanged;
  m_groups[group].probeToDspMultiplicator = factor;
  return UpdateSScanSecondToDistanceMultiplicator(group);
}

PLOTCORE_STATUS CPABaseComponent::SetProbePosition(uint8_t group, double start, double extent) {
  // The caller names a valid group; one beyond is refused rather than read past the table.
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // Start and extent are compared separately with what is stored. A difference below the tolerance
  // is dropped and the old value stays the reference, so many tiny steps in one direction still
  // count once their sum reaches the tolerance.
  SPAGroupInformation& record = m_groups[group];
  bool changed = false;
  if (std::fabs(record.probeStart - start) >= kTolerance) {
    record.probeStart = start;
    changed = true;
  }
  if (std::fabs(record.probeExtent - extent) >= kTolerance) {
    record.probeExtent = extent;
    changed = true;
  }
  // The axis follows the record, so this has to come after both values are stored.
  if (changed) UpdateProbeAxisStart(group);
  // The S-scans receive the stored values even when nothing changed, which also reaches a scan
  // that switched to this group after the last change. If one of them reports a change, the whole
  // call does.
  for (CGSScan* scan : SScansOf(group, false)) {
    if (scan->SetProbePosition(record.probeStart, record.probeExtent, record.interfaceSkewAngle) == kPlotcoreDone) {
      changed = true;
    }
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CPABaseComponent::SetInterfaceSkewAngle(uint8_t group, unsigned long skew) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SPAGroupInformation& record = m_groups[group];
  // Only a new angle moves the axis, but the S-scans are given the position in any case. For a
  // valid group the result is kPlotcoreDone, even if the angle was the same.
  if (record.interfaceSkewAngle != skew) {
    record.interfaceSkewAngle = static_cast<uint32_t>(skew);
    UpdateProbeAxisStart(group);
  }
  for (CGSScan* scan : SScansOf(group, false)) {
    scan->SetProbePosition(record.probeStart, record.probeExtent, record.interfaceSkewAngle);
  }
  return kPlotcoreDone;
}

// Computes where the probe axis of a group starts and sets its limits. It is called after a change
// to the probe position or skew angle and when the data cursor comes to rest.
PLOTCORE_STATUS CPABaseComponent::UpdateProbeAxisStart(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  CAxis* probe = m_axes[eProbeAxis].axis;
  const SPAGroupInformation& record = m_groups[group];
  // Nothing is set while the data cursor is being dragged, while the axis is not registered in the
  // container, or while the extent is practically 0 and the axis would have no length.
  if (m_dataCursorMoving || !probe || !ContainerAxis(probe->GetRegisteredID()) ||
      std::fabs(record.probeExtent) < kTolerance) {
    return kPlotcoreUnchanged;
  }
  double start = record.probeStart;
  const bool scanCoder = m_scanPositioning == eGdiPositioningEncoder1 || m_scanPositioning == eGdiPositioningEncoder2;
  const bool indexCoder =
      m_indexPositioning == eGdiPositioningEncoder1 || m_indexPositioning == eGdiPositioningEncoder2;
  if (record.probeAxisType == kScanDirection) {
    // The coder position counts only when that direction is positioned by an encoder. With a probe
    // start of 10, a scan offset of 5 and a coder at 100, the axis starts at 115 with an encoder
    // and at 15 without.
    start += record.scanOffset + (scanCoder ? record.coderScanPosition : 0.0);
  } else if (record.probeAxisType == kIndexDirection) {
    start += record.indexOffset + (indexCoder ? record.coderIndexPosition : 0.0);
  }
  // No S-scan sends zoom values while the limits change; each lock taken is released below.
  std::vector<CGSScan*> locked;
  for (CGSScan* scan : m_sscans) {
    if (!scan) continue;
    scan->SetDSPZoomState(false);
    locked.push_back(scan);
  }
  const PLOTCORE_STATUS status = probe->SetLimits(start, record.probeExtent, true, true, true, group);
  // The zoom state is released before the status is looked at, so a failed SetLimits does not
  // leave the S-scans locked.
  for (CGSScan* scan : locked) scan->SetDSPZoomState(true);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

// Decides whether the probe axis may be zoomed. The direction of group 0 stands for all groups,
// and the result is applied to each of them.
PLOTCORE_STATUS CPABaseComponent::UpdateProbeAxisZoomableState() {
  if (!m_utContainer) return kPlotcoreUnchanged;
  CAxis* probe = m_axes[eProbeAxis].axis;
  if (!probe || m_groups.empty()) return kPlotcoreDone;
  const int32_t type = m_groups[0].probeAxisType;
  const EGdiAxisPositioning positioning = type == kIndexDirection ? m_indexPositioning : m_scanPositioning;
  const bool coder = positioning == eGdiPositioningEncoder1 || positioning == eGdiPositioningEncoder2;
  // Zooming is barred just when acquisition is running and an encoder drives the direction, since
  // the axis start then follows the coder position.
  const bool zoomable = !(m_updateState == ePlotcore_Update_Acquisition && coder);
  for (uint8_t group = 0; group < GetGroupQuantity(); ++group) probe->SetZoomable(zoomable, true, group);
  return kPlotcoreDone;
}

// Rebuilds the links between the probe axis and the coder axis for one group. Old links are
// removed first, so repeated calls do not pile up duplicates.
PLOTCORE_STATUS CPABaseComponent::UpdateCoderToProbeLinks(uint8_t group) {
  CAxis* probe = m_axes[eProbeAxis].axis;
  if (!m_utContainer || !probe || !ValidGroup(group)) return kPlotcoreUnchanged;
  // Runs from the last link to the first, so a removal does not shift the links still to be
  // visited. The signed counter lets the loop end at -1 and skip an empty list.
  for (long i = static_cast<long>(m_links.GetQty()) - 1; i >= 0; --i) {
    CAxisObjectLink::SLinkInfo info;
    if (m_links.GetLink(info, static_cast<uint16_t>(i)) == kPlotcoreDone && info.first.group == group) {
      m_links.RemLink(static_cast<uint16_t>(i));
    }
  }
  const SPAGroupInformation& record = m_groups[group];
  const bool trueDepth = record.soundPath == eTrueDepth;
  // Links exist in true depth alone; for other sound paths the group is left without links and is
  // disabled below.
  if (trueDepth) {
    uint32_t coderId = 0;
    if (record.probeAxisType == kScanDirection) {
      coderId = axes::kScanAxis;
    } else if (record.probeAxisType == kIndexDirection) {
      coderId = axes::kIndexAxis;
    } else {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    CAxis* coder = ContainerAxis(coderId);
    // If the container does not have the coder axis, no link is added and the method still
    // succeeds.
    if (coder) {
      m_links.AddLink({plotcore_msg::kReferencePosition, {probe, 2, group}, {coder, 2, group}});
      m_links.AddLink({plotcore_msg::kMeasurePosition, {probe, 3, group}, {coder, 3, group}});
    }
  }
  m_links.SetEnable(group, trueDepth);
  return kPlotcoreDone;
}

// --- Messages -------------------------------------------------------------------------------

PLOTCORE_STATUS CPABaseComponent::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that do not concern this component, or that carry no usable data, are answered with
  // kPlotcoreDone, so they do not count as errors.
  switch (message) {
    case plotcore_msg::kReferencePosition:
    case plotcore_msg::kMeasurePosition: {
      const auto* info = reinterpret_cast<const CAxis::SAxisMessageInfo*>(wParam);
      CAxis* probe = m_axes[eProbeAxis].axis;
      if (!info || !probe || !ContainerAxis(probe->GetRegisteredID())) return kPlotcoreDone;
      if (info->axisId == axes::kUltrasoundAxis || info->axisId == axes::kSecondUltrasoundAxis) return kPlotcoreDone;
      if (!ValidGroup(info->group)) return kPlotcoreDone;
      const int32_t type = m_groups[info->group].probeAxisType;
      // A cursor move matters only if it comes from the probe axis itself or from the coder axis
      // of the direction this group uses. A move on the index axis is ignored while the group's
      // probe axis follows the scan direction.
      const bool coupled = (info->axisId == axes::kScanAxis && type == kScanDirection) ||
                           (info->axisId == axes::kIndexAxis && type == kIndexDirection) ||
                           info->axisId == probe->GetRegisteredID();
      // Moves reported while a link is being validated are dropped; otherwise the linked axis
      // could answer with the same message and start the validation over again.
      if (!coupled || m_links.GetValidationState()) return kPlotcoreDone;
      CAxis* moved = info->axisId == probe->GetRegisteredID() ? probe : ContainerAxis(info->axisId);
      const PLOTCORE_STATUS status = m_links.ValidateLink(message, moved, static_cast<uint32_t>(info->position), info->group, true);
      return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
    }
    case kDataCursorMovedMessage: {
      // wParam points to three bytes used as follows: the group, whether the cursor is moving, and
      // whether the axis start has to be refreshed once it stops.
      const auto* moved = reinterpret_cast<const uint8_t*>(wParam);
      if (!moved) return kPlotcoreDone;
      m_dataCursorMoving = moved[1] != 0;
      // Makes up for the updates that UpdateProbeAxisStart skipped during the move. The flag is
      // cleared just above, as the call would otherwise return at once; the group is checked
      // inside it.
      if (!moved[1] && moved[2]) UpdateProbeAxisStart(moved[0]);
      return kPlotcoreDone;
    }
    // An A-scan showing all laws locks the S-scan's rotating cursor.
    case plotcore_msg::kAScanProjectionForced: {
      const auto group = static_cast<uint8_t>(lParam);
      if (!ValidGroup(group)) return kPlotcoreDone;
      // A nonzero wParam locks the cursor and 0 releases it; the state is kept per group and then
      // passed on to the S-scans.
      m_groups[group].rotatingCursorLocked = wParam != 0;
      return UpdateSScanRotatingCursorLockedState(group);
    }
    case kTitleDoubleClickMessage:
      for (size_t i = 0; i < m_sscans.size(); ++i) {
        // lParam carries the window id of the scan that was double-clicked. If it is one of this
        // component's S-scans, the receiver is asked to show the single S-scan layout; other ids
        // are ignored.
        if (m_sscans[i] && m_sscanIds[i] == static_cast<unsigned long>(lParam)) {
          if (m_receiver && m_receiver->m_hWnd) {
            m_receiver->SendMessage(kShowLayoutMessage, static_cast<WPARAM>(m_layoutIds[eSScanLayout]), 0);
          }
        }
      }
      return kPlotcoreDone;
    default:
      return kPlotcoreDone;
  }
}
