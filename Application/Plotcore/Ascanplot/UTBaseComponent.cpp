/*
 * Keeps a set of A-scan windows inside an ultrasound container in step with per-group settings.
 * Container events reach the On... handlers, which store the new value in the group's record in
 * m_groups and pass it to the A-scans whose current group matches, found through AScansOf. When an
 * A-scan moves to another group, SetAScanCurrentGroup hands it that group's record, so a setting
 * made while the group was not shown still arrives. Two layouts share the same A-scans: one shows
 * A-scan 0 alone, the other tiles them, and m_multipleShown and m_patofdShown decide whether
 * A-scan 0 follows the current group. Initialise must come first and the layouts need A-scan 0;
 * Uninitialise takes the objects out of the container, and the destructor deletes them.
 */
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/Ascanplot/AScanDspDefinition.h"
#include "Application/Plotcore/Ascanplot/AscanplotResources.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/QuadRect.h"
#include "Application/Plotcore/ResourceModule.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/Wnd.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Ascanplot/UTBaseComponent");

// Reports the failing line and hands the status back, so a caller can report and return in one
// statement. Callers that pass a failure on usually report it again, which leaves a trail of lines
// up the call chain.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Returned when no A-scan fits the question asked about a group. It has a value of its own so that
// a caller can tell it from a real failure, as ShowReferenceAndTolerance does when it turns it
// into a plain done.
constexpr PLOTCORE_STATUS kNoAScan = 0x70000004;
// Absolute tolerance, used both for layout fractions between 0 and 1 and for comparing context
// gains.
constexpr double kTolerance = 5e-10;
// By colour-scheme set times two plus scheme index: the container's own tables.
constexpr const COLORREF (&kCurrentGroupBorderColors)[4] = CGViewScans::kBorderColors;
// Used for A-scans that do not show the current group while several are displayed. Like its
// neighbours it is a reference to the container's table, not a copy, so a change of the table
// shows here too.
constexpr const COLORREF (&kOtherGroupBorderColors)[4] = CGViewScans::kSecondDataZoneColors;
constexpr const COLORREF (&kTitleBarColors)[4] = CGViewScans::kTitleBarColors;
constexpr const COLORREF (&kTitleBarTextColors)[4] = CGViewScans::kTitleBarTextColors;
// Index into the eight set-up ids of Initialise.
enum : int { kFirstAxisId = 0, kFirstScanId = 2, kFirstScanTypeId = 4, kFirstLayoutId = 6 };
constexpr uint32_t kAmplitudePositionQty = 8;
constexpr int32_t kAmplitudeAxisType = 0;
constexpr int32_t kAmplitudeDataType = 9;
constexpr int32_t kAmplitudeUnitType = 0;

using plotcore::CResourceModuleScope;
using plotcore::LoadText;

template <typename T, typename R>
using Handler = TMemberEventHandler<CUTBaseComponent, T, R>;

// Registers, or takes back, one member handler on an event.
template <typename T, typename R>
void Bind(IMultiCastEvent<T, R>* event, CUTBaseComponent* component, void (CUTBaseComponent::*method)(T, R),
          bool subscribe) {
  if (!event) return;
  // No pointer to a registered handler is kept, so taking one back passes a newly made handler for
  // the same component and method. The event therefore has to match on those two, not on the
  // handler's address.
  auto* handler = new Handler<T, R>(component, method);
  if (subscribe) {
    event->Register(handler);
  } else {
    event->Unregister(handler);
  }
}

// The first index sits in the low 16 bits and the second in the high 16 bits: 0x00030002 gives
// first 2 and second 3. The value is made unsigned before the shift so that a set top bit is not
// dragged down as a sign.
SContextIndexs Unpacked(long packed) {
  const auto value = static_cast<uint32_t>(packed);
  return SContextIndexs{static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)};
}

}  // namespace

CUTBaseComponent::CUTBaseComponent(const unsigned long& componentId, CAScanDataProcessorUltrasound* processor)
    : CGraphicComponent(componentId), m_processor(processor) {
  // The records exist from the start because CreateAxis, InitAxis and UpdateAScanAxis index m_axes
  // by axis without checking its size. The axes themselves are filled in later.
  m_axes.assign(kAxisQuantity, SAxisRecord{});
}

CUTBaseComponent::~CUTBaseComponent() {
  // An event of the container must never reach a destroyed component.
  if (m_subscribed) Subscribe(false);
  // A record with `create` set owns its axis, so it is deleted here. The other axes belong to
  // someone else, and just the pointer is dropped.
  for (SAxisRecord& record : m_axes) {
    if (record.create) delete record.axis;
    record.axis = nullptr;
  }
  for (CGAScan*& ascan : m_ascans) {
    // The window is destroyed while the object is still a complete CGAScan. Left to the base class
    // destructor, the messages of the destruction could no longer reach the overrides of the
    // derived class.
    if (ascan && ascan->m_hWnd) ascan->DestroyWindow();
    delete ascan;
    ascan = nullptr;
  }
  m_ascans.clear();
  m_ascanIds.clear();
  m_groups.clear();
  for (CGdiLayout*& layout : m_layouts) {
    delete layout;
    layout = nullptr;
  }
  if (m_titleBar) {
    if (m_titleBar->m_hWnd) m_titleBar->DestroyWindow();
    delete m_titleBar;
  }
  // Frees the module just when LoadOwnModule really loaded it. Uninitialise clears both members
  // after its own FreeLibrary, so the module is not released twice when both run.
  if (m_moduleLoaded && m_module) FreeLibrary(m_module);
}

// --- Plug-in steps --------------------------------------------------------------------------

PLOTCORE_STATUS CUTBaseComponent::Initialise(CGViewScans*, CWnd*, const CGWndObject::eWindowType&, CViewportManager*,
                                             const unsigned long&, const unsigned long&, const unsigned long&,
                                             const unsigned long&, const unsigned long&, const unsigned long&,
                                             const unsigned long&, const unsigned long&) {
  // The component only lives in an ultrasound container.
  return Fail(__LINE__, kPlotcoreNotApplicable);
}

// Sets the component up and then lets the base class do the common part. The container, the
// module, one group record, the amplitude name and the scan type id are prepared before the base
// call, because the axis and scan steps rely on them. A second call on an initialised component
// changes nothing.
PLOTCORE_STATUS CUTBaseComponent::Initialise(CGViewScansUT* container, CWnd* receiver,
                                             const CGWndObject::eWindowType& type, CViewportManager* manager,
                                             const unsigned long& id1, const unsigned long& id2,
                                             const unsigned long& id3, const unsigned long& id4,
                                             const unsigned long& id5, const unsigned long& id6,
                                             const unsigned long& id7, const unsigned long& id8) {
  if (m_initialised) return kPlotcoreUnchanged;
  if (!container) return Fail(__LINE__, kPlotcoreBadArgument);
  m_utContainer = container;
  // A module that is already known is kept, so an Initialise repeated after a failure does not
  // load it a second time.
  if (!m_module) m_module = ascanplot::LoadOwnModule(m_moduleLoaded);
  m_axes.resize(kAxisQuantity);
  // One group record has to exist before anything indexes m_groups. As long as m_container is not
  // set, SetAScanQuantity returns early, so no A-scan window is made at this point.
  PLOTCORE_STATUS status = SetGroupQuantity(1);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  {
    // The scope selects the module's resources for LoadText and ends with the braces. InitAxis
    // writes m_amplitudeName to the axis, so the text must be loaded before an InitAxis that finds
    // an axis.
    CResourceModuleScope resources(m_module);
    m_amplitudeName = LoadText(ascanplot::kStringAmplitude);
  }
  // The eight ids count from slot 0, so id5 belongs in slot 4, the value of kFirstScanTypeId. It
  // is stored ahead of the base call because the CGAScan constructor and RegisterAScan take
  // m_scanTypeId.
  m_setupIds[kFirstScanTypeId] = id5;
  m_scanTypeId = id5;
  status = CGraphicComponent::Initialise(container, receiver, type, manager, id1, id2, id3, id4, id5, id6, id7, id8);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Returning here keeps Subscribe from running when the base had nothing to do, which would
  // otherwise register the handlers again.
  if (status == kPlotcoreUnchanged) return status;
  // Comes last because Subscribe binds the layouts' events just for the layouts that exist by
  // then.
  Subscribe(true);
  return kPlotcoreDone;
}

// One list serves both directions: a handler added here is registered by Initialise and taken back
// by Uninitialise or the destructor without a second list to maintain. The layouts' own events are
// included when the layouts exist.
void CUTBaseComponent::Subscribe(bool subscribe) {
  CGViewScansUT* c = m_utContainer;
  if (!c) return;
  Bind(c->GroupQtyChangeEvent, this, &CUTBaseComponent::OnSetGroupQuantity, subscribe);
  Bind(c->CurrentGroupChangeEvent, this, &CUTBaseComponent::OnCurrentGroupChange, subscribe);
  Bind(c->CurrentContextChangeEvent, this, &CUTBaseComponent::OnCurrentContextChange, subscribe);
  Bind(c->ColorSchemeChangeEvent, this, &CUTBaseComponent::OnColorSchemeChange, subscribe);
  Bind(c->RectificationChangeEvent, this, &CUTBaseComponent::OnSetRectificationChange, subscribe);
  Bind(c->CurveColorChangeEvent, this, &CUTBaseComponent::OnCurveColorChange, subscribe);
  Bind(c->DSPAScanParamChangeEvent, this, &CUTBaseComponent::OnDSPAScanParamChange, subscribe);
  Bind(c->AScanAxisUpdateEvent, this, &CUTBaseComponent::OnUpdateAScanAxis, subscribe);
  Bind(c->AScanProjectionChangeEvent, this, &CUTBaseComponent::OnUpdateAScanProjection, subscribe);
  Bind(c->MultipleAScanShownEvent, this, &CUTBaseComponent::OnUpdateMultipleAScanShown, subscribe);
  Bind(c->SoundPathChangeEvent, this, &CUTBaseComponent::OnSoundPathChange, subscribe);
  Bind(c->PATOFDLayoutShownEvent, this, &CUTBaseComponent::OnUpdatePATOFDLayoutShown, subscribe);
  if (m_layouts[0]) Bind(m_layouts[0]->AppliedEvent, this, &CUTBaseComponent::OnAScanOnlyLayoutApplied, subscribe);
  if (m_layouts[1]) {
    Bind(m_layouts[1]->AppliedEvent, this, &CUTBaseComponent::OnMultipleAScanLayoutApplied, subscribe);
    Bind(m_layouts[1]->UnAppliedEvent, this, &CUTBaseComponent::OnMultipleAScanLayoutUnApplied, subscribe);
  }
  // Remembers the direction of the last run, so the destructor can tell whether anything is still
  // registered.
  m_subscribed = subscribe;
}

PLOTCORE_STATUS CUTBaseComponent::Uninitialise() {
  // Takes the component's objects out of the container without deleting them; deletion is left to
  // the destructor. The first failed removal ends the call with m_initialised still set, so the
  // component goes on counting as initialised.
  if (!m_initialised) return kPlotcoreUnchanged;
  if (!m_utContainer) return Fail(__LINE__, kPlotcoreMissingObject);
  // Nothing of the container may call back into a component being taken out.
  Subscribe(false);
  for (CGdiLayout* layout : m_layouts) {
    if (!layout) continue;
    const PLOTCORE_STATUS status = m_utContainer->RemoveLayout(layout);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (CGAScan* ascan : m_ascans) {
    if (!ascan) continue;
    const PLOTCORE_STATUS status = UnregisterAScan(ascan);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (SAxisRecord& record : m_axes) {
    if (!record.create || !record.axis) continue;
    const PLOTCORE_STATUS status = m_utContainer->RemoveAxis(record.axis);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  m_initialised = false;
  if (m_moduleLoaded && m_module) {
    const BOOL freed = FreeLibrary(m_module);
    // Both members are cleared before the result is judged, so the destructor does not free the
    // module again even when FreeLibrary reported a failure.
    m_module = nullptr;
    m_moduleLoaded = false;
    if (!freed) return kPlotcoreNotApplicable;
  }
  // A module that was not loaded by this component is simply forgotten. A later Initialise finds
  // m_module null and looks it up again.
  m_module = nullptr;
  return kPlotcoreDone;
}

// The container's A-scan list: the container then knows the A-scans as the scans the DSP draws
// and gives them its ultrasound group settings.
PLOTCORE_STATUS CUTBaseComponent::RegisterAScan(CGAScan* ascan) {
  return m_utContainer->AddAScanPointer(ascan, static_cast<uint32_t>(m_scanTypeId));
}

PLOTCORE_STATUS CUTBaseComponent::UnregisterAScan(CGAScan* ascan) { return m_utContainer->RemoveAScanPointer(ascan); }

LRESULT CUTBaseComponent::SendToContainer(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a container window the answer is 0, so output arguments passed by address keep the
  // value the caller gave them. SendMessage returns after the message has been handled, which is
  // what allows a caller to pass the address of a local variable.
  if (!m_utContainer || !m_utContainer->m_hWnd) return 0;
  return m_utContainer->SendMessage(message, wParam, lParam);
}

// The amplitude axis is the one axis made here, and just when its record asks for it and holds
// none yet. The other records are expected to be filled elsewhere. Whatever axes the records hold
// are then given to the container, also when this method runs a second time.
PLOTCORE_STATUS CUTBaseComponent::CreateAxis() {
  SAxisRecord& record = m_axes[eAmplitudeAxis];
  if (!record.axis && record.create) {
    record.registeredId = m_setupIds[kFirstAxisId];
    record.axis = new (std::nothrow) CAxis;
    if (!record.axis) return Fail(__LINE__, kPlotcoreMissingObject);
    const PLOTCORE_STATUS status = record.axis->Create(1, static_cast<uint32_t>(record.registeredId));
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    record.axis->SetNotification(m_container->GetNotificationPointer());
    // SetGroupQuantity passes a new quantity just to axes that exist at that moment. An axis made
    // later catches up here, or its settings for the higher groups would have no place.
    if (GetGroupQuantity() > 1) record.axis->SetGroupQty(GetGroupQuantity());
  }
  for (SAxisRecord& entry : m_axes) {
    if (entry.axis) m_container->AddAxis(entry.axis);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::InitAxis() {
  for (uint8_t group = 0; group < GetGroupQuantity(); ++group) {
    const PLOTCORE_STATUS status = InitAxis(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Puts the owned axes back to their defaults for one group and then gives the amplitude axis its
// name, types, limits and positions. The defaults must come first, since they would overwrite the
// specific values. Without an owned amplitude axis the call is still a success, which is the case
// while the first group is being set up.
PLOTCORE_STATUS CUTBaseComponent::InitAxis(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  for (SAxisRecord& record : m_axes) {
    if (!record.create || !record.axis) continue;
    record.axis->SetDefaultAxisRange(group);
    record.axis->SetDefaultRulerRange(group);
    record.axis->SetDefaultMessageID(group);
    record.axis->SetDefaultMinMax(group);
    record.axis->SetDefaultLockedState(group);
  }
  SAxisRecord& own = m_axes[eAmplitudeAxis];
  if (!own.create || !own.axis) return kPlotcoreDone;
  CAxis& axis = *own.axis;
  const bool rectified = m_groups[group].rectified;
  PLOTCORE_STATUS status = axis.SetName(group, m_amplitudeName);
  // From here on each step runs only if the one before it succeeded, so the status reported at the
  // end is that of the first failure.
  if (!PlotcoreFailed(status)) status = axis.SetAxisType(kAmplitudeAxisType, false, group);
  if (!PlotcoreFailed(status)) status = axis.SetDataType(kAmplitudeDataType, false, group);
  if (!PlotcoreFailed(status)) status = axis.SetUnitType(kAmplitudeUnitType, false, group);
  // SetDataRectified passes the same pairs, 0 and 100 for rectified data and -100 and 200
  // otherwise. The two places must agree, or a group would get different limits depending on
  // whether it was initialised or switched.
  if (!PlotcoreFailed(status)) status = axis.SetLimits(rectified ? 0.0 : -100.0, rectified ? 100.0 : 200.0, false, false, false, group);
  for (uint32_t position = 0; position < 4 && !PlotcoreFailed(status); ++position) {
    status = axis.SetPosResolLockedState(position, true, false, false, group);
    // Positions 0 and 1 get a resolution of 1.0, positions 2 and 3 one of 0.1.
    if (!PlotcoreFailed(status)) status = axis.SetPosResol(position, position < 2 ? 1.0 : 0.1, false, false, group);
  }
  if (!PlotcoreFailed(status)) status = axis.SetPosQty(kAmplitudePositionQty, group);
  // These are the positions GetGateLevel and SetGateLevel read and write, through the same table.
  // Giving them kGateLevelMessage ties a change of such a position to the gate level message.
  for (uint32_t position : CGScanUT::kGateLevelPosition) {
    if (!PlotcoreFailed(status)) status = axis.SetPosMessageID(position, kGateLevelMessage, group);
  }
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

// Initialise has already made one group record, so SetGroupQuantity takes its equal-quantity
// branch, finds no A-scan yet and has SetAScanQuantity make A-scan 0.
PLOTCORE_STATUS CUTBaseComponent::CreateScans() { return SetGroupQuantity(1); }

// Both layouts start with A-scan 0 over the whole area, so CreateScans must have run before.
// UpdateMultipleAScanLayout then tiles the second one if there are more A-scans; with a single one
// the scan quantity already fits and nothing changes.
PLOTCORE_STATUS CUTBaseComponent::CreateLayouts() {
  for (uint32_t index = 0; index < 2; ++index) {
    // The two ids follow each other from slot 6: index 0 is the A-scan layout, index 1 the
    // multiple one. IsValidComponentLayout and GetLayoutIDFromLayoutIndex rely on this numbering.
    m_layoutIds[index] = m_setupIds[kFirstLayoutId] + index;
    if (!m_layouts[index]) {
      m_layouts[index] = new (std::nothrow) CGdiLayout(m_layoutIds[index]);
      if (!m_layouts[index]) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    if (m_ascans.empty() || !m_ascans[0]) return Fail(__LINE__, kPlotcoreMissingObject);
    PLOTCORE_STATUS status = m_layouts[index]->AddScan(m_ascans[0]);
    if (!PlotcoreFailed(status)) status = m_layouts[index]->SetScanPosition(m_ascanIds[0], SQuadRect{0, 0, 16, 16});
    if (!PlotcoreFailed(status)) status = m_container->AddLayout(m_layouts[index]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  const PLOTCORE_STATUS status = UpdateMultipleAScanLayout();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

// The multiple A-scan layout holds A-scan i of group i, tiled in one or two columns.
PLOTCORE_STATUS CUTBaseComponent::UpdateMultipleAScanLayout() {
  CGdiLayout* layout = m_layouts[1];
  const uint32_t count = GetAScanQuantity();
  // The number of scans in the layout is the test for a change, so equal numbers leave positions
  // and title bar alone. SetAScanQuantity empties the layout before it changes the set, which
  // makes this test fail and the tiles be computed anew.
  if (!layout || static_cast<uint32_t>(layout->GetCurrentScanQuantity()) == count) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = kPlotcoreDone;
  if (static_cast<uint32_t>(layout->GetCurrentScanQuantity()) > count) {
    status = layout->RemoveAll();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // The loop also repositions A-scans that were there before, since the tile of an A-scan depends
  // on the count: going from two to three turns halves into thirds.
  for (uint32_t i = 0; i < count; ++i) {
    if (!m_ascans[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    status = layout->AddScan(m_ascans[i]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = layout->SetScanPosition(m_ascanIds[i],
                                     CalculateMultipleGroupLayoutScansPosition(i, count, kMaximumAScans));
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // With one A-scan this call removes the title bar, with more it makes or refreshes it.
  status = CreateMultipleAScanLayoutTitleBar(count > 1);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The container is asked to place the scans again just when the multiple layout is the one on
  // display. Otherwise the new positions wait until the layout is next applied.
  if (m_container && m_container->GetLayout() == m_layoutIds[1]) {
    SendToContainer(kReapplyLayoutMessage, static_cast<WPARAM>(m_layoutIds[1]), 0);
  }
  return kPlotcoreDone;
}

// Gives the tile of one A-scan as breakpoints from 0 to 16 across the container. Up to three
// A-scans are stacked over the full width; from four on they fill two columns row by row. An index
// outside the count, a count of 0 or one above the maximum gets the whole area.
SQuadRect CUTBaseComponent::CalculateMultipleGroupLayoutScansPosition(uint32_t index, uint32_t count,
                                                                       uint32_t maximum) {
  if (index >= count || count == 0 || count > maximum) return SQuadRect{0, 0, 16, 16};
  // The breakpoint index nearest a fraction of the container, the lower one on a tie.
  const auto breakpoint = [](double f) -> int32_t {
    if (f < 0 || std::fabs(f) < kTolerance) return 0;
    if (f > 1 || std::fabs(f - 1) < kTolerance) return 16;
    for (int32_t k = 0; k < 16; ++k) {
      const double low = kLayoutFractions[k], high = kLayoutFractions[k + 1];
      if ((low < f && f < high) || std::fabs(f - high) < kTolerance) {
        // Picks the nearer of the two neighbouring breakpoints. With neighbours at 0.25 and 0.5, a
        // fraction of 0.4 is 0.15 from the lower and 0.1 from the upper one, so k + 1 is taken;
        // 0.375 is a tie and stays at k. A fraction equal to the upper breakpoint also gives k +
        // 1.
        return (f - low) - (high - f) > kTolerance ? k + 1 : k;
      }
    }
    return 16;
  };
  if (count < 4) {
    // The end of one tile and the start of the next come from the same fraction, so they land on
    // the same breakpoint and leave neither gap nor overlap.
    return SQuadRect{breakpoint(static_cast<double>(index) / count), 0,
                     breakpoint(static_cast<double>(index + 1) / count), 16};
  }
  // Halves the count and rounds up: 4 gives 2 rows, 5 gives 3. With five A-scans, index 3 is row 1
  // on the right and index 4 is row 2 on the left; the right cell of the last row stays empty.
  const auto rows = static_cast<uint32_t>(count * 0.5 + 0.5);
  const uint32_t row = index / 2;
  const bool left = index % 2 == 0;
  // The columns meet at breakpoint 7. It appears once as a right edge and once as a left edge, and
  // both must change together.
  return SQuadRect{breakpoint(static_cast<double>(row) / rows), left ? 0 : 7,
                   breakpoint(static_cast<double>(row + 1) / rows), left ? 7 : 16};
}

// Changes the border of A-scan 0 with the container's layout locked, then has the placement
// recomputed once. It returns true just for a real change, so an unchanged or refused style
// triggers no new placement.
bool CUTBaseComponent::SetFirstAScanBorderStyle(CGScan::eBorderStyle style) {
  if (m_ascans.empty() || !m_ascans[0]) return false;
  BYTE held = 0;
  // The lock state found here is put back below instead of a plain unlock. A caller that already
  // holds the lock therefore still holds it afterwards.
  SendToContainer(plotcore_msg::kReadLayoutLock, reinterpret_cast<WPARAM>(&held), 0);
  SendToContainer(plotcore_msg::kLockLayout, 1, 0);
  const PLOTCORE_STATUS status = m_ascans[0]->SetBorderStyle(style);
  SendToContainer(plotcore_msg::kLockLayout, held, 0);
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  const bool changed = status == kPlotcoreDone;
  if (changed) SendToContainer(plotcore_msg::kRecomputePlacement, 0, 0);
  return changed;
}

// The message carries the group an A-scan shows, not the A-scan itself. Inactive A-scans are
// passed over.
void CUTBaseComponent::ResendActiveAScanDefinitions() {
  for (CGAScan* ascan : m_ascans) {
    if (ascan && ascan->IsActive()) {
      SendToContainer(kResendAScanDefinitionMessage, static_cast<WPARAM>(ascan->GetCurrentGroup()), 0);
    }
  }
}

// Switches between the single and the multiple display. The flag is stored first because the
// indicator and text frame updates read it. Failures on the way are reported but do not stop the
// rest, so the border, marks and definitions are still brought up to date.
PLOTCORE_STATUS CUTBaseComponent::SetMultipleAScanShowFlag(bool shown) {
  if (shown == m_multipleShown) return kPlotcoreUnchanged;
  m_multipleShown = shown;
  // In the multiple display A-scan i shows group i, so A-scan 0 goes to group 0; otherwise it
  // follows the current group. With group 2 current, turning the display on moves A-scan 0 to
  // group 0 and turning it off brings it back to group 2.
  const uint8_t group = shown ? 0 : m_currentGroup;
  const PLOTCORE_STATUS status = SetAScanCurrentGroup(0, group);
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  if (status == kPlotcoreDone) SendToContainer(kResendAScanDefinitionMessage, group, 0);
  SetFirstAScanBorderStyle(shown ? CGScan::eDoubleBorder : CGScan::eThinBorder);
  if (PlotcoreFailed(UpdateAScanCurrentGroupIndicator())) PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(UpdateAScanTextRectangleState())) PlotcoreReport(kSource, __LINE__);
  ResendActiveAScanDefinitions();
  return kPlotcoreDone;
}

// Makes, refreshes or removes the title bar of the multiple layout. A bar that already exists is
// reused, with its font, colours and text set again. A-scan 0 and its title window must exist,
// because the font is taken from there.
PLOTCORE_STATUS CUTBaseComponent::CreateMultipleAScanLayoutTitleBar(bool create) {
  if (!create) {
    if (m_titleBar) {
      if (m_titleBar->m_hWnd) m_titleBar->DestroyWindow();
      delete m_titleBar;
      m_titleBar = nullptr;
    }
    return kPlotcoreDone;
  }
  if (!m_titleBar) {
    m_titleBar = new (std::nothrow) CGTitle();
    if (!m_titleBar) return Fail(__LINE__, kPlotcoreMissingObject);
  }
  CGTitle& bar = *m_titleBar;
  if (!bar.m_hWnd) {
    if (!m_container || !m_container->m_hWnd) return Fail(__LINE__, kPlotcoreMissingObject);
    RECT rect{0, 0, 0, 0};
    m_container->GetClientRect(&rect);
    // The bar spans the container's client width and is one line of text high.
    rect.bottom = CGTitle::kSingleTextHeight;
    const PLOTCORE_STATUS status = bar.Create(rect, m_container, 0, m_windowType, m_viewportManager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (!bar.m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  }
  // The bar is prepared while hidden; ShowMultipleAScanLayoutTitleBar shows it once the multiple
  // layout is applied.
  bar.ShowWindow(SW_HIDE);
  CGAScan* first = m_ascans.empty() ? nullptr : m_ascans[0];
  CGTitle* firstTitle = first ? first->GetTitlePtr() : nullptr;
  if (!firstTitle || !firstTitle->m_hWnd) return Fail(__LINE__, kPlotcoreMissingObject);
  // A double click on the bar shows the A-scan layout, as one on A-scan 0's title does.
  bar.SetDoubleClickMessageState(true);
  // HandleMessage compares the lParam of the double-click message with the ids in m_ascanIds, so
  // the id of A-scan 0 is what makes a click on the bar count.
  bar.SetDoubleClickMessageParams(0, static_cast<LPARAM>(m_ascanIds[0]));
  bar.SetDoubleClickMessageReceiver(m_container);
  SCompatibleFontSettings font{8, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal};
  if (!firstTitle->GetFont(font)) return Fail(__LINE__, kPlotcoreNotApplicable);
  PLOTCORE_STATUS status = bar.SetFont(font);
  const int32_t set = first->GetColorSchemeSet();
  const uint8_t index = first->GetColorSchemeIndex();
  // The colour tables have four entries, and the clamp keeps an unexpected scheme inside them: set
  // 1 with index 1 gives 3, set 2 with index 0 would give 4 and is held at 3.
  const int k = std::clamp(set * 2 + index, 0, 3);
  if (!PlotcoreFailed(status)) status = bar.SetColorListSchemeIndex(set, index);
  if (!PlotcoreFailed(status)) status = bar.SetColor(kTitleBarColors[k]);
  if (!PlotcoreFailed(status)) status = bar.SetBorderColor(kCurrentGroupBorderColors[k]);
  if (!PlotcoreFailed(status)) status = bar.SetTextColor(kTitleBarTextColors[k]);
  if (!PlotcoreFailed(status)) {
    CResourceModuleScope resources(m_module);
    status = bar.SetText(LoadText(ascanplot::kStringMultipleAScan));
  }
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

void CUTBaseComponent::ShowMultipleAScanLayoutTitleBar(bool shown) {
  // With a single A-scan there is no bar, so callers may ask for showing or hiding without
  // checking first.
  if (!m_titleBar || !m_titleBar->m_hWnd) return;
  if (shown) {
    ::SetWindowPos(m_titleBar->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_titleBar->ShowWindow(SW_SHOW);
  } else {
    m_titleBar->ShowWindow(SW_HIDE);
  }
}

// Marks the active A-scans that show the current group by border colour and background. Outside
// the multiple display every active A-scan counts as current, so none is drawn as belonging to
// another group.
PLOTCORE_STATUS CUTBaseComponent::UpdateAScanCurrentGroupIndicator() {
  const int k = std::clamp(m_schemeSet * 2 + m_schemeIndex, 0, 3);
  for (CGAScan* ascan : m_ascans) {
    if (!ascan || !ascan->IsActive()) continue;
    const bool current = !m_multipleShown || ascan->GetCurrentGroup() == m_currentGroup;
    ascan->SetBorderPenColor(current ? kCurrentGroupBorderColors[k] : kOtherGroupBorderColors[k]);
    ascan->SetBackgroundStyle(current ? CGScan::eBackgroundStyle0 : CGScan::eBackgroundStyle1);
  }
  // Runs after the loop so that the colours are sent again once the windows have their new
  // background style.
  for (uint8_t group = 0; group < GetGroupQuantity(); ++group) UpdateDSPColors(group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanTextRectangleState() {
  for (CGAScan* ascan : m_ascans) {
    if (!ascan || !ascan->IsActive()) continue;
    // The frame is a mark for the multiple display alone. In the single display it is taken off,
    // since there is nothing to tell the A-scan apart from.
    const bool framed = m_multipleShown && ascan->GetCurrentGroup() == m_currentGroup;
    const PLOTCORE_STATUS status = ascan->SetTextBoxRectangleState(static_cast<CGAScan::eOverlay>(0), framed);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

void CUTBaseComponent::OnAScanOnlyLayoutApplied(long, long) {
  // Clears m_turned and pairs the axes anew. UpdateAScanAxis skips inactive A-scans, so this
  // belongs here, once the layout has been applied.
  OnUpdateAScanAxis(false, 0);
  CGAScan* first = m_ascans.empty() ? nullptr : m_ascans[0];
  if (!first) return;
  // The multiple layout may have switched off the Z axis objects and the palette of A-scan 0.
  // Alone on display it gets them back.
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
    first->ActivateGraphicalAxisObjects(axis, true);
  }
  first->ShowPalette(true, false);
  for (int cursor = 0; cursor < 4; ++cursor) first->ShowCursorTextBox(cursor, true);
  // Leaving the multiple layout marked A-scan 0 while it was inactive: it is marked again now.
  if (PlotcoreFailed(UpdateAScanCurrentGroupIndicator())) PlotcoreReport(kSource, __LINE__);
}

void CUTBaseComponent::OnMultipleAScanLayoutApplied(long, long) {
  OnUpdateAScanAxis(false, 0);
  if (GetAScanQuantity() <= 1) {
    // One A-scan is no multiple display: the view is sent to the A-scan layout, and the
    // container's word that no multiple A-scans are shown must hold meanwhile.
    if (m_receiver && m_receiver->m_hWnd) {
      m_receiver->SendMessage(kShowLayoutMessage, static_cast<WPARAM>(m_layoutIds[0]), 0);
    }
    return;
  }
  // Must be set before the container can report that no multiple A-scans are shown:
  // OnUpdateMultipleAScanShown combines its argument with this flag and would otherwise end the
  // multiple display.
  m_multipleLayoutApplied = true;
  for (uint32_t i = 0; i < GetAScanQuantity(); ++i) {
    CGAScan* ascan = m_ascans[i];
    if (!ascan) continue;
    const SQuadRect place = ascan->GetQuadPos();
    ascan->ShowTitle(place.top == 0, false);
    // Just the tiles at the right edge carry the Z axis objects and the palette. With four A-scans
    // in two columns these are A-scans 1 and 3; with two or three stacked ones each tile reaches
    // breakpoint 16 and keeps them.
    const bool rightmost = place.right == 16;
    ascan->ActivateGraphicalAxisObjects(CGScan::eZAxis, rightmost);
    ascan->ShowPalette(rightmost, false);
    ascan->ActivateGraphicalAxisObjects(CGScan::eXAxis, true);
    // A-scan 0 is left out because SetMultipleAScanShowFlag below may still change its group and
    // then sends for the right one.
    if (i > 0 && ascan->IsActive()) {
      SendToContainer(kResendAScanDefinitionMessage, static_cast<WPARAM>(ascan->GetCurrentGroup()), 0);
    }
  }
  SetMultipleAScanShowFlag(true);
  ShowMultipleAScanLayoutTitleBar(true);
}

void CUTBaseComponent::OnMultipleAScanLayoutUnApplied(long, long) {
  // Cleared first, so that a report from the container during the switch back no longer forces the
  // multiple display on.
  m_multipleLayoutApplied = false;
  // Undoes what applying the layout hid. Inactive A-scans are included, so they are complete when
  // a layout shows them again.
  for (CGAScan* ascan : m_ascans) {
    if (!ascan) continue;
    ascan->ShowTitle(true, false);
    ascan->ActivateGraphicalAxisObjects(CGScan::eZAxis, true);
    ascan->ShowPalette(true, false);
  }
  SetMultipleAScanShowFlag(false);
  ShowMultipleAScanLayoutTitleBar(false);
}

// --- Identifiers and lookups ----------------------------------------------------------------

CAxis* CUTBaseComponent::GetAxisPointer(const eAxisIndex& index) const {
  if (index >= kAxisQuantity) return nullptr;
  // The registered id is preferred; a record without one falls back to the id of the axis it
  // holds, and without an axis to 0.
  return CGraphicComponent::GetAxisPointer(m_axes[index].registeredId ? m_axes[index].registeredId
                                                                      : (m_axes[index].axis ? m_axes[index].axis->GetRegisteredID() : 0));
}

PLOTCORE_STATUS CUTBaseComponent::GetScanIDFromScanIndex(const unsigned long& scanTypeId, const unsigned long& index,
                                                         unsigned long& scanWindowId) {
  // The component has a single scan type, and the index is that of the A-scan. On a refusal
  // scanWindowId keeps its old value.
  if (scanTypeId != m_scanTypeId || index >= m_ascans.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_ascans[index]) return Fail(__LINE__, kPlotcoreMissingObject);
  scanWindowId = m_ascanIds[index];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) {
  if (index != 0) return Fail(__LINE__, kPlotcoreBadArgument);
  id = m_scanTypeId;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) {
  if (index > 1) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_layouts[index]) return Fail(__LINE__, kPlotcoreMissingObject);
  id = m_layoutIds[index];
  return kPlotcoreDone;
}

bool CUTBaseComponent::IsValidComponentLayout(const unsigned long& layoutId) {
  // An id counts just when its layout exists, so ids compared before CreateLayouts do not match by
  // chance.
  return (m_layouts[0] && layoutId == m_layoutIds[0]) || (m_layouts[1] && layoutId == m_layoutIds[1]);
}

// Handles the double click on a title: if the lParam is the window id of one of the A-scans, the
// receiver is asked to show the A-scan layout, whichever A-scan was hit. Other messages and
// unknown ids are ignored and still answered with done.
PLOTCORE_STATUS CUTBaseComponent::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != kTitleDoubleClickMessage) return kPlotcoreDone;
  for (unsigned long id : m_ascanIds) {
    if (id != static_cast<unsigned long>(lParam)) continue;
    if (m_receiver && m_receiver->m_hWnd) {
      m_receiver->SendMessage(kShowLayoutMessage, static_cast<WPARAM>(m_layoutIds[0]), 0);
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanPointer(uint32_t index, CGAScan*& ascan) const {
  if (index >= m_ascans.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  // The A-scan stays the property of this component. The pointer becomes invalid when a smaller
  // A-scan quantity deletes it, so a caller should not keep it across a change of groups.
  ascan = m_ascans[index];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanGroupIndex(uint32_t index, uint8_t& group) const {
  if (index >= m_ascans.size() || !m_ascans[index]) return Fail(__LINE__, kPlotcoreBadArgument);
  group = m_ascans[index]->GetCurrentGroup();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanID(const uint8_t& group, unsigned long& windowId) const {
  for (size_t i = 0; i < m_ascans.size(); ++i) {
    if (!m_ascans[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    windowId = m_ascanIds[i];
    if (m_ascans[i]->GetCurrentGroup() == group) return kPlotcoreDone;
  }
  return kPlotcoreDone;
}

// Finds A-scans by the group they show, not by their index. Several can show one group: with three
// groups in the single display and group 2 current, A-scans 0 and 2 both show group 2. The result
// is in index order, so front() is the lowest, and it is empty when the group is not shown.
std::vector<CGAScan*> CUTBaseComponent::AScansOf(uint8_t group, bool activeOnly) const {
  std::vector<CGAScan*> found;
  for (CGAScan* ascan : m_ascans) {
    if (ascan && ascan->GetCurrentGroup() == group && (!activeOnly || ascan->IsActive())) found.push_back(ascan);
  }
  return found;
}

PLOTCORE_STATUS CUTBaseComponent::IsAnAScanAxis(uint32_t axisId, const uint8_t& group, bool& uses) const {
  for (CGAScan* ascan : AScansOf(group, false)) {
    CGScan::eGraphicalAxisIndex index = CGScan::eNoAxis;
    if (ascan->IsScanAxis(axisId, index)) {
      uses = true;
      return kPlotcoreDone;
    }
  }
  uses = false;
  // The same status covers a group without A-scans and one whose A-scans do not use the axis;
  // `uses` is false in both cases.
  return kNoAScan;
}

PLOTCORE_STATUS CUTBaseComponent::IsAScanVisible(const uint8_t& group, bool& visible) const {
  visible = !AScansOf(group, true).empty();
  return visible ? kPlotcoreDone : kNoAScan;
}

PLOTCORE_STATUS CUTBaseComponent::IsAScanZoomed(const uint8_t& group, bool& zoomed) const {
  const std::vector<CGAScan*> active = AScansOf(group, true);
  zoomed = false;
  if (active.empty()) return kNoAScan;
  // When several active A-scans show the group, the one with the lowest index answers for it.
  zoomed = active.front()->IsZoomed();
  return kPlotcoreDone;
}

// --- Groups and the A-scan set --------------------------------------------------------------

PLOTCORE_STATUS CUTBaseComponent::SetGroupQuantity(uint8_t quantity) {
  if (quantity == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  // The current group is moved while the old records still exist, so it does not point past the
  // end of m_groups afterwards. With group 3 current, a quantity of 2 makes group 1 current. Going
  // through the handler also moves A-scan 0 and resends its definition.
  if (m_currentGroup >= quantity) OnCurrentGroupChange(quantity - 1, 0);
  if (quantity == GetGroupQuantity()) {
    // An equal quantity can still lack its A-scans, because SetAScanQuantity makes none without a
    // container. In that case they are made now.
    if (!m_ascans.empty() && m_ascans.size() == quantity) return kPlotcoreUnchanged;
    return SetAScanQuantity(quantity);
  }
  const uint8_t previous = GetGroupQuantity();
  m_groups.resize(quantity);
  // The axes need room for the new groups before InitAxis writes settings into them.
  for (SAxisRecord& record : m_axes) {
    if (record.create && record.axis) record.axis->SetGroupQty(quantity);
  }
  // Just the added groups are initialised, so the existing ones keep their limits and positions.
  // When the quantity falls, the loop does not run at all.
  for (uint8_t group = previous; group < quantity; ++group) {
    const PLOTCORE_STATUS status = InitAxis(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  const PLOTCORE_STATUS status = SetAScanQuantity(quantity);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
}

// Shrinks or grows the A-scan set to one per group, then refreshes texts, cursors, group and
// registration of the whole set, not just of the new ones. Without a container it does nothing,
// and SetGroupQuantity tries again later.
PLOTCORE_STATUS CUTBaseComponent::SetAScanQuantity(uint32_t quantity) {
  if (!m_container) return kPlotcoreUnchanged;
  RECT client{0, 0, 0, 0};
  if (m_container->m_hWnd) m_container->GetClientRect(&client);
  if (quantity < 1 || quantity > kMaximumAScans) return Fail(__LINE__, kPlotcoreBadArgument);
  if (quantity == m_ascans.size()) return kPlotcoreUnchanged;
  // The layout is emptied before A-scans are deleted so that it holds no pointer to a deleted one.
  // It also makes UpdateMultipleAScanLayout see a different quantity and rebuild the tiles.
  if (m_layouts[1]) m_layouts[1]->RemoveAll();
  // A-scans go from the end, so the remaining ones keep their index and with it their window id
  // and group. Each is taken off the container's list before its window and object disappear.
  while (m_ascans.size() > quantity) {
    CGAScan* ascan = m_ascans.back();
    if (ascan) {
      UnregisterAScan(ascan);
      if (ascan->m_hWnd) ascan->DestroyWindow();
      delete ascan;
    }
    m_ascans.pop_back();
    m_ascanIds.pop_back();
  }
  // Indexes from here on are new A-scans, which the check after SetAScanCurrentGroup needs to
  // know.
  const size_t previous = m_ascans.size();
  m_ascans.resize(quantity, nullptr);
  m_ascanIds.resize(quantity, 0);
  CResourceModuleScope resources(m_module);
  const std::u16string name = LoadText(ascanplot::kStringAScan);
  const std::u16string title = LoadText(ascanplot::kStringTitleFormat);
  const std::u16string titleContext = LoadText(ascanplot::kStringTitleFormatContext);
  const std::u16string millimetre = LoadText(ascanplot::kStringCoderPartMillimetre);
  const std::u16string inch = LoadText(ascanplot::kStringCoderPartInch);
  const std::u16string bottom = LoadText(ascanplot::kStringSkipBottom);
  const std::u16string top = LoadText(ascanplot::kStringSkipTop);
  const HCURSOR zoomActive = ascanplot::LoadOwnCursor(m_module, ascanplot::kCursorZoomActive);
  const HCURSOR hand = ascanplot::LoadOwnCursor(m_module, ascanplot::kCursorHand);
  for (uint32_t i = 0; i < quantity; ++i) {
    // Window ids follow each other from slot 2 of the set-up ids, so A-scan i keeps the same id
    // however often the set grows and shrinks.
    m_ascanIds[i] = m_setupIds[kFirstScanId] + i;
    CGAScan*& ascan = m_ascans[i];
    if (!ascan) {
      ascan = new (std::nothrow) CGAScan(m_scanTypeId, m_axes[eUSoundAxis].axis, m_axes[eAmplitudeAxis].axis,
                                         m_axes[eAmplitudePaletteAxis].axis, m_module, m_processor);
      if (!ascan) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    if (!ascan->m_hWnd) {
      // Updates on a change of size are held off while the window is being made and allowed again
      // straight after, before its texts and group are set.
      ascan->SetAutoSizeUpdatesState(0);
      ascan->Create(client, m_container, static_cast<UINT>(m_ascanIds[i]), m_windowType, m_viewportManager);
      ascan->SetAutoSizeUpdatesState(1);
      // The window handle, not the result of Create, decides whether the window exists.
      if (!ascan->m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
    }
    ascan->SetName(name);
    // The scan base formats the name form with a context name and the other with a number.
    ascan->SetFormatTitleString(titleContext);
    ascan->SetFormatTitleStringContext(title);
    ascan->SetFormatTitleStringCoderPartMillimeter(millimetre);
    ascan->SetFormatTitleStringCoderPartInch(inch);
    // The further A-scans keep the double border for good. A-scan 0 is left out because its border
    // changes with the display, through SetFirstAScanBorderStyle.
    if (i > 0) ascan->SetBorderStyle(CGScan::eDoubleBorder);
    ascan->SetSkipBottomName(bottom);
    ascan->SetSkipTopName(top);
    ascan->SetZoomActiveCursor(zoomActive);
    ascan->SetZoomHandOver(hand);
    ascan->SetZoomHandGrab(hand);
    const bool own = m_multipleShown || m_patofdShown;
    // In the single display A-scan 0 takes the current group and the others their own index: with
    // group 2 current, A-scans 0 and 1 get groups 2 and 1. In the multiple or TOFD display A-scan
    // 0 gets group 0 as well.
    const uint8_t group = (i == 0 && !own) ? m_currentGroup : static_cast<uint8_t>(i);
    PLOTCORE_STATUS status = SetAScanCurrentGroup(i, group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (status == kPlotcoreUnchanged && i >= previous) {
      // A new A-scan made on its group takes the group's record all the same.
      SendToContainer(kSendGroupInformationMessage, reinterpret_cast<WPARAM>(ascan), 0);
      status = PushGroupRecord(*ascan, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // Registration comes last, when the A-scan has its window, texts and group, so the container
    // does not get to know a half-prepared one.
    status = RegisterAScan(ascan);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  PLOTCORE_STATUS status = UpdateMultipleAScanLayout();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // A single A-scan cannot fill the multiple layout. If that layout is on display, the receiver is
  // asked to go back to the A-scan layout, the same rule OnMultipleAScanLayoutApplied follows.
  if (quantity < 2 && m_multipleLayoutApplied && m_receiver && m_receiver->m_hWnd) {
    m_receiver->SendMessage(kShowLayoutMessage, static_cast<WPARAM>(m_layoutIds[0]), 0);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetAScanCurrentGroup(uint32_t index, uint8_t group) {
  // A missing A-scan counts as unchanged, not as a failure, so group changes may arrive before the
  // A-scans are made.
  if (index >= m_ascans.size() || !m_ascans[index]) return kPlotcoreUnchanged;
  CGAScan& ascan = *m_ascans[index];
  PLOTCORE_STATUS status = ascan.SetCurrentGroup(group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  // The container is asked for its group information first and the component's own record follows.
  // Where both touch the same setting, the record has the last word.
  SendToContainer(kSendGroupInformationMessage, reinterpret_cast<WPARAM>(&ascan), 0);
  return PushGroupRecord(ascan, group);
}

// Hands the stored settings of a group to an A-scan that has just come to show it. This is how
// values set while no A-scan showed the group take effect. A group without a record is passed over
// as done.
PLOTCORE_STATUS CUTBaseComponent::PushGroupRecord(CGAScan& ascan, uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreDone;
  PLOTCORE_STATUS status = kPlotcoreDone;
  const SAScanGroupInformation& record = m_groups[group];
  ascan.SetContextGain(record.contextGain);
  // eSourceNone in the record means that no source has been chosen for the group, so the A-scan
  // keeps the one it has.
  if (record.source != CGAScan::eSourceNone) ascan.SetSource(record.source);
  ascan.SetAppearance(record.appearance);
  ascan.SetOverlay(record.overlay, false);
  ascan.SetEnvelope(record.envelope);
  for (uint32_t box = 0; box < CGAScan::kTextBoxQty; ++box) {
    status = ascan.SetTextBoxTextType(static_cast<CGAScan::eOverlay>(box), record.textTypes[box]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  ascan.SetCurveColor(eCurveSignal, record.signalColor);
  // The projection state decides which ultrasound axis the A-scan uses, so a change needs the axes
  // paired again. The comparison spares that work when the state already fits.
  if (ascan.GetProjectionState() != record.projection) {
    ascan.SetProjectionState(record.projection);
    if (PlotcoreFailed(UpdateAScanAxis())) PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::ChangeCurrentGroup(uint8_t group) {
  if (group == m_currentGroup) return kPlotcoreUnchanged;
  m_currentGroup = group;
  // In the multiple and TOFD displays the A-scans stay on their groups. There a change of the
  // current group just moves the border, background and text frame marks.
  if (!m_multipleShown && !m_patofdShown) {
    const PLOTCORE_STATUS status = SetAScanCurrentGroup(0, group);
    if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  }
  if (PlotcoreFailed(UpdateAScanCurrentGroupIndicator())) PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(UpdateAScanTextRectangleState())) PlotcoreReport(kSource, __LINE__);
  return kPlotcoreDone;
}

// --- Event handlers -------------------------------------------------------------------------

void CUTBaseComponent::OnSetGroupQuantity(long quantity, long) {
  // The quantity has to fit the uint8_t used for groups: without the check 256 would become 0 and
  // 257 would become 1.
  if (quantity < 1 || quantity > 255) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  SetGroupQuantity(static_cast<uint8_t>(quantity));
}

void CUTBaseComponent::OnCurrentGroupChange(long group, long) {
  // The definition is resent just after a real change, so repeating the current group costs no
  // message.
  if (ChangeCurrentGroup(static_cast<uint8_t>(group)) == kPlotcoreDone) {
    SendToContainer(kResendAScanDefinitionMessage, static_cast<WPARAM>(group), 0);
  }
}

void CUTBaseComponent::OnCurrentContextChange(long group, long packed) {
  const auto g = static_cast<uint8_t>(group);
  if (!ValidGroup(g)) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  const SContextIndexs context = Unpacked(packed);
  SContextIndexs& stored = m_groups[g].context;
  if (stored.first == context.first && stored.second == context.second) return;
  stored = context;
  // Inactive A-scans take the context too, so they show the right one when a layout activates
  // them. Title and overlay value are redone just where the context really changed.
  for (CGAScan* ascan : AScansOf(g, false)) {
    if (ascan->SetCurrentContext(context) == kPlotcoreDone) {
      ascan->FormatTitle();
      ascan->UpdateOverlayMemberValue();
    }
  }
}

void CUTBaseComponent::OnColorSchemeChange(long index, long set) {
  if (static_cast<uint8_t>(index) == m_schemeIndex && set == m_schemeSet) return;
  m_schemeIndex = static_cast<uint8_t>(index);
  m_schemeSet = static_cast<int32_t>(set);
  if (PlotcoreFailed(UpdateAScanCurrentGroupIndicator())) PlotcoreReport(kSource, __LINE__);
}

void CUTBaseComponent::OnSetRectificationChange(bool rectified, uint8_t group) {
  const PLOTCORE_STATUS status = SetDataRectified(rectified, group);
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
}

void CUTBaseComponent::OnCurveColorChange(uint32_t groupAndType, uint32_t color) {
  // The curve type is in the low 16 bits and the group in the 8 bits above: 0x00020001 means type
  // 1 of group 2.
  const auto type = static_cast<eCurveType>(groupAndType & 0xFFFF);
  const auto group = static_cast<uint8_t>((groupAndType >> 16) & 0xFF);
  SetCurveColor(type, group, color);
}

void CUTBaseComponent::OnSoundPathChange(eSoundPath path, uint8_t group) { SetUSoundPath(group, path); }

void CUTBaseComponent::OnDSPAScanParamChange(uint8_t group, int32_t) {
  const PLOTCORE_STATUS status = SendAScanDefineToDsp(group);
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
}

void CUTBaseComponent::OnUpdateAScanAxis(bool turned, int32_t) {
  // Kept in a member because UpdateAScanAxis also runs for other reasons, such as a changed
  // projection, and must then pair the axes in the same orientation.
  m_turned = turned;
  if (PlotcoreFailed(UpdateAScanAxis())) PlotcoreReport(kSource, __LINE__);
}

void CUTBaseComponent::OnUpdateAScanProjection(uint8_t group, bool projection) {
  if (!ValidGroup(group)) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  if (m_groups[group].projection == projection) return;
  // The record is changed before the A-scans and axes, and the definition is resent last, so that
  // it is built with the axes that belong to the new projection.
  m_groups[group].projection = projection;
  for (CGAScan* ascan : AScansOf(group, false)) ascan->SetProjectionState(projection);
  if (PlotcoreFailed(UpdateAScanAxis())) PlotcoreReport(kSource, __LINE__);
  SendToContainer(kResendAScanDefinitionMessage, group, 0);
}

void CUTBaseComponent::OnUpdateMultipleAScanShown(bool shown, int32_t) {
  // While the multiple layout is applied, a report of "not shown" is overruled and the multiple
  // display stays on.
  SetMultipleAScanShowFlag(shown || m_multipleLayoutApplied);
}

void CUTBaseComponent::OnUpdatePATOFDLayoutShown(bool shown, int32_t) {
  if (shown == m_patofdShown) return;
  // Stored before the groups are given out. From here on a change of the current group leaves
  // A-scan 0 where the arrangement put it, until the arrangement is left.
  m_patofdShown = shown;
  // The phased-array TOFD arrangement shows groups 0, 2 and 1; a group that does not exist is
  // never given, the A-scan keeps the one it shows.
  static constexpr uint8_t kTofdGroups[3] = {0, 2, 1};
  for (uint32_t i = 0; i < std::min<uint32_t>(GetAScanQuantity(), 3); ++i) {
    // With two groups, showing the arrangement gives A-scan 0 group 0, while A-scan 1 would need
    // group 2 and keeps its own. On leaving, A-scan i returns to group i, except that A-scan 0
    // goes to the current group in the single display.
    uint8_t group = shown ? kTofdGroups[i] : static_cast<uint8_t>(i);
    if (!shown && i == 0 && !m_multipleShown) group = m_currentGroup;
    if (group >= GetGroupQuantity()) continue;
    if (PlotcoreFailed(SetAScanCurrentGroup(i, group))) PlotcoreReport(kSource, __LINE__);
  }
  SetFirstAScanBorderStyle(shown ? CGScan::eDoubleBorder : CGScan::eThinBorder);
  if (PlotcoreFailed(UpdateAScanCurrentGroupIndicator())) PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(UpdateAScanTextRectangleState())) PlotcoreReport(kSource, __LINE__);
  ResendActiveAScanDefinitions();
}

// --- Stored group settings ------------------------------------------------------------------

PLOTCORE_STATUS CUTBaseComponent::SetAScanEnvelope(const CGAScan::eEnvelopeType& envelope, const uint8_t& group) {
  // The stored settings share this pattern: check the group, compare with the record, store, then
  // push to the A-scans showing the group. Storing comes first because the update methods read the
  // value from the record, and PushGroupRecord needs it there later.
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  if (m_groups[group].envelope == envelope) return kPlotcoreUnchanged;
  m_groups[group].envelope = envelope;
  const PLOTCORE_STATUS status = UpdateAScanEnvelope(group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetAScanSource(const CGAScan::EGdiAScanSource& source, const uint8_t& group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  if (m_groups[group].source == source) return kPlotcoreUnchanged;
  m_groups[group].source = source;
  const PLOTCORE_STATUS status = UpdateAScanSource(group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Follows each change of source, also the change away from eSourceAllLaws, so the forced
  // projection is released again with 0.
  SendToContainer(plotcore_msg::kAScanProjectionForced, source == CGAScan::eSourceAllLaws ? 1 : 0, group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetAScanAppearance(const CGAScan::eAppearanceType& appearance,
                                                     const uint8_t& group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  if (m_groups[group].appearance == appearance) return kPlotcoreUnchanged;
  m_groups[group].appearance = appearance;
  const PLOTCORE_STATUS status = UpdateAScanApearance(group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetAScanOverlay(const CGAScan::eOverlay& overlay, const uint8_t& group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  if (m_groups[group].overlay == overlay) return kPlotcoreUnchanged;
  m_groups[group].overlay = overlay;
  const PLOTCORE_STATUS status = UpdateAScanOverlay(group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetAScanOverlayTextType(const uint8_t& group, const CGAScan::eOverlay& box,
                                                          const CGAScan::eOverlayTextType& type) {
  // The box is used as an index into textTypes, so it must lie within the kTextBoxQty entries.
  if (!ValidGroup(group) || box < 0 || static_cast<uint32_t>(box) >= CGAScan::kTextBoxQty) return kPlotcoreBadArgument;
  if (m_groups[group].textTypes[box] == type) return kPlotcoreUnchanged;
  m_groups[group].textTypes[box] = type;
  const PLOTCORE_STATUS status = UpdateAScanTextBoxType(group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetContextGain(const uint8_t& group, const double& gain) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  // Gains are doubles, so a difference below 5e-10 counts as the same gain and is neither stored
  // nor sent to the A-scans.
  if (std::fabs(m_groups[group].contextGain - gain) < kTolerance) return kPlotcoreUnchanged;
  m_groups[group].contextGain = gain;
  const PLOTCORE_STATUS status = UpdateAScanContextGain(group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetUSoundPath(const uint8_t& group, const eSoundPath& path) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  if (m_groups[group].soundPath == path) return kPlotcoreUnchanged;
  // The path is just stored here. It takes effect when UpdateAScanAxis next runs, where it decides
  // whether the axes of the group may be turned.
  m_groups[group].soundPath = path;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanContextGain(uint8_t group) {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  // Here and in UpdateAScanSource a group that is not shown gives a status of its own, while the
  // appearance, overlay, envelope and text updates answer with unchanged.
  if (ascans.empty()) return kNoAScan;
  for (CGAScan* ascan : ascans) {
    const PLOTCORE_STATUS status = ascan->SetContextGain(m_groups[group].contextGain);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanSource(uint8_t group) {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  if (ascans.empty()) return kNoAScan;
  PLOTCORE_STATUS result = kPlotcoreDone;
  for (CGAScan* ascan : ascans) {
    result = ascan->SetSource(m_groups[group].source);
    if (PlotcoreFailed(result)) return Fail(__LINE__, result);
  }
  return result;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanApearance(uint8_t group) {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  for (CGAScan* ascan : ascans) {
    // These A-scan setters answer with true or false instead of a status, so a refusal is
    // translated into kPlotcoreNotApplicable.
    if (!ascan->SetAppearance(m_groups[group].appearance)) return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return ascans.empty() ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanOverlay(uint8_t group) {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  for (CGAScan* ascan : ascans) {
    if (!ascan->SetOverlay(m_groups[group].overlay, false)) return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return ascans.empty() ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanEnvelope(uint8_t group) {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  for (CGAScan* ascan : ascans) {
    if (!ascan->SetEnvelope(m_groups[group].envelope)) return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return ascans.empty() ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanTextBoxType(uint8_t group) {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  for (CGAScan* ascan : ascans) {
    // Sends the types of the whole set of boxes, not just the changed one, so the A-scan ends up
    // matching the record whatever it held before.
    for (uint32_t box = 0; box < CGAScan::kTextBoxQty; ++box) {
      const PLOTCORE_STATUS status =
          ascan->SetTextBoxTextType(static_cast<CGAScan::eOverlay>(box), m_groups[group].textTypes[box]);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return ascans.empty() ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanEnvelope(CGAScan::eEnvelopeType& envelope, const uint8_t& group) const {
  // The value comes from an A-scan on display, not from the record. Without an active one the
  // caller gets eEnvelopeNone together with kNoAScan, whereas the getters for source, appearance
  // and overlay also accept an inactive A-scan.
  const std::vector<CGAScan*> ascans = AScansOf(group, true);
  envelope = ascans.empty() ? CGAScan::eEnvelopeNone : ascans.front()->GetEnvelope();
  return ascans.empty() ? kNoAScan : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanSource(const uint8_t& group, CGAScan::EGdiAScanSource* source) const {
  if (!source) return kPlotcoreBadArgument;
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  *source = ascans.empty() ? CGAScan::eSourceNone : ascans.front()->GetSource();
  return ascans.empty() ? kNoAScan : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanAppearance(const uint8_t& group, CGAScan::eAppearanceType& appearance) const {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  appearance = ascans.empty() ? CGAScan::eAppearanceNone : ascans.front()->GetAppearance();
  return ascans.empty() ? kNoAScan : kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::GetAScanOverlay(const uint8_t& group, CGAScan::eOverlay& overlay) const {
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  overlay = ascans.empty() ? CGAScan::eOverlayUnset : ascans.front()->GetOverlay();
  return ascans.empty() ? kNoAScan : kPlotcoreDone;
}

// --- Pass-through operations ----------------------------------------------------------------

namespace {

// Runs `step` on each A-scan; the first failure is reported and ends the loop.
template <typename Step>
PLOTCORE_STATUS ForEach(const std::vector<CGAScan*>& ascans, unsigned long line, Step step) {
  // The line is the caller's, so a report points to the operation that failed and not to this
  // helper. An exception from a step ends the loop like a failure and does not leave the
  // component. An empty list gives kNoAScan, which callers may turn into done.
  try {
    for (CGAScan* ascan : ascans) {
      const PLOTCORE_STATUS status = step(*ascan);
      if (PlotcoreFailed(status)) return Fail(line, status);
    }
  } catch (...) {
    return Fail(line, kPlotcoreExceptionCaught);
  }
  return ascans.empty() ? kNoAScan : kPlotcoreDone;
}

}  // namespace

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanSignal(uint16_t* buffer, size_t count, const uint8_t& group) {
  bool drew = false;
  const PLOTCORE_STATUS status = ForEach(AScansOf(group, true), __LINE__, [&](CGAScan& ascan) {
    const RECT data = ascan.GetClientDataRect();
    // Counts 16-bit pixels, not bytes: a data zone of 400 by 300 needs 120000 entries. A reversed
    // rectangle is clamped to 0 before the sides are multiplied, since a negative side turned into
    // size_t would become a huge number.
    const size_t needed = static_cast<size_t>(std::max<LONG>(0, data.right - data.left)) *
                          static_cast<size_t>(std::max<LONG>(0, data.bottom - data.top));
    // The image must cover the data zone exactly: a shorter one would be read past its end.
    if (!buffer || count != needed) return kPlotcoreBadArgument;
    const PLOTCORE_STATUS drawn = ascan.OutputImage(buffer);
    // OutputImage can succeed without drawing. The flag lets the method answer done when at least
    // one A-scan drew and unchanged when none did.
    if (drawn == kPlotcoreDone) drew = true;
    return drawn;
  });
  if (PlotcoreFailed(status)) return status;
  return drew ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CUTBaseComponent::ShowAScanCurve(const eCurveType& type, const bool& shown, const uint8_t& group) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.ShowAScanCurve(type, shown); });
}

PLOTCORE_STATUS CUTBaseComponent::ShowAScanOvelrayTextBox(const CGAScan::eOverlay& box, const uint8_t& group,
                                                          const bool& shown) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.ShowTextBox(box, shown); });
}

PLOTCORE_STATUS CUTBaseComponent::SetAScanDisplaySizingCurves(const bool& shown, const uint8_t& group) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) {
    const PLOTCORE_STATUS status = a.SetDisplaySizingCurves(shown);
    // An A-scan that is already in the wanted state counts as a success, so the loop goes on to
    // the next one.
    return status == kPlotcoreUnchanged ? kPlotcoreDone : status;
  });
}

PLOTCORE_STATUS CUTBaseComponent::UpdateAScanReferenceCurve(const uint8_t& group, uint16_t context) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.UpdateReferenceCurve(context); });
}

PLOTCORE_STATUS CUTBaseComponent::SetSizingCurveEditionState(const uint8_t& group, const bool& edition) {
  return ForEach(AScansOf(group, true), __LINE__, [&](CGAScan& a) {
    const PLOTCORE_STATUS status = a.SetSizingCurveEditionState(edition);
    return status == kPlotcoreUnchanged ? kPlotcoreDone : status;
  });
}

PLOTCORE_STATUS CUTBaseComponent::SetSizingCurve(uint32_t count, double* x, double* y,
                                                 const CGAScan::ESizingCurveType& type, const double& step,
                                                 const uint8_t& group, const bool& showPoints) {
  // The same x and y arrays go to one A-scan after the other. They are not freed here and must
  // hold `count` values until the call returns.
  return ForEach(AScansOf(group, false), __LINE__,
                 [&](CGAScan& a) { return a.SetSizingCurve(count, x, y, type, step, showPoints); });
}

PLOTCORE_STATUS CUTBaseComponent::SetSizingCurvePointColor(uint32_t point, const uint8_t& group) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.SetSizingCurvePointColor(point); });
}

PLOTCORE_STATUS CUTBaseComponent::ClearSizingCurve(const uint8_t& group) {
  return ForEach(AScansOf(group, true), __LINE__, [&](CGAScan& a) { return a.ClearSizingCurve(); });
}

PLOTCORE_STATUS CUTBaseComponent::SetSizingCurveMaxGain(const double& gain, const bool& enabled,
                                                        const uint8_t& group) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.SetSizingCurveMaxGain(gain, enabled); });
}

PLOTCORE_STATUS CUTBaseComponent::SetSizingCurveColor(uint32_t color, const uint8_t& group) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.SetSizingCurveColor(color); });
}

PLOTCORE_STATUS CUTBaseComponent::SetSizingCurveSynchroOnI(const bool& synchro, const uint8_t& group) {
  return ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) { return a.SetSizingCurveSynchroOnI(synchro); });
}

PLOTCORE_STATUS CUTBaseComponent::ShowReferenceAndTolerance(const uint8_t& group,
                                                            const CGAScan::EToleranceIndicatorIndex& indicator,
                                                            const bool& shown) {
  const PLOTCORE_STATUS status = ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) {
    const PLOTCORE_STATUS shownStatus = a.ShowReferenceAndTolerance(indicator, shown);
    return shownStatus == kPlotcoreUnchanged ? kPlotcoreDone : shownStatus;
  });
  // Setting an indicator for a group that no A-scan shows is not treated as an error, so the
  // caller gets done. Other statuses pass through.
  return status == kNoAScan ? kPlotcoreDone : status;
}

void CUTBaseComponent::SetAScanReadingValue(const uint8_t& group, const CGAScan::ECursorReading& reading,
                                            const std::u16string& text) {
  if (group >= GetAScanQuantity()) PlotcoreReport(kSource, __LINE__);
  for (CGAScan* ascan : AScansOf(group, true)) ascan->SetReadingValue(reading, text);
}

void CUTBaseComponent::SetAScanDataSource(const EGDIDataCursorLinkState& state, const uint8_t& group) {
  for (CGAScan* ascan : AScansOf(group, false)) ascan->SetDataSource(state, false);
}

PLOTCORE_STATUS CUTBaseComponent::SetCalibrationAmplitudePeakReference(const uint8_t& group, double reference,
                                                                       double tolerance) {
  const PLOTCORE_STATUS status = ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) {
    // The band lies evenly around the reference: 80 with a tolerance of 5 gives 75 and 85. The
    // upper bound is not touched when the lower one is refused.
    PLOTCORE_STATUS bound = a.SetAmplitudeToleranceValue(CGScanUT::eToleranceLow, reference - tolerance);
    if (!PlotcoreFailed(bound)) bound = a.SetAmplitudeToleranceValue(CGScanUT::eToleranceHigh, reference + tolerance);
    return bound;
  });
  return status == kNoAScan ? kPlotcoreDone : status;
}

PLOTCORE_STATUS CUTBaseComponent::SetCalibrationAmplitudePeakPositionReference(
    const uint8_t& group, const CGAScan::EToleranceIndicatorIndex& indicator, double value) {
  const PLOTCORE_STATUS status = ForEach(AScansOf(group, false), __LINE__, [&](CGAScan& a) {
    // Both bounds get the same value, so this reference marks one position and not a band.
    PLOTCORE_STATUS bound = a.SetUSoundToleranceValue(indicator, CGScanUT::eToleranceLow, value);
    if (!PlotcoreFailed(bound)) bound = a.SetUSoundToleranceValue(indicator, CGScanUT::eToleranceHigh, value);
    return bound;
  });
  return status == kNoAScan ? kPlotcoreDone : status;
}

// --- Gate levels, rectification, colours, axes ----------------------------------------------

PLOTCORE_STATUS CUTBaseComponent::GetGateLevel(const CCScanDataProcessorUltrasound::eGate& gate, double& level,
                                               const uint8_t& group) const {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  CAxis* axis = m_axes[eAmplitudeAxis].axis;
  // Without an amplitude axis the call still answers done and leaves `level` as it was, so the
  // caller should give it a starting value.
  if (!axis) return kPlotcoreDone;
  if (gate < 0 || gate >= CGScanUT::kGateCount) return kPlotcoreNotApplicable;
  PLOTCORE_STATUS status = kPlotcoreDone;
  // Read into a local first, so that `level` changes just when the axis delivered a valid
  // position.
  const double value = axis->GetPos(CGScanUT::kGateLevelPosition[gate], status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  level = value;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetGateLevel(const CCScanDataProcessorUltrasound::eGate& gate, const double& level,
                                               const uint8_t& group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  // No early return may be added between this message and the restoring one. Failures are
  // collected in `result` for that reason, while an invalid group leaves before the bracket is
  // opened.
  SendToContainer(kOwnerRelayMessage, kOwnerRelayHold, 0);
  PLOTCORE_STATUS result = kPlotcoreDone;
  if (CAxis* axis = m_axes[eAmplitudeAxis].axis) {
    if (gate >= 0 && gate < CGScanUT::kGateCount) {
      const PLOTCORE_STATUS status = axis->SetPos(CGScanUT::kGateLevelPosition[gate], level, true, true, group);
      if (PlotcoreFailed(status)) result = Fail(__LINE__, status);
    } else {
      result = kPlotcoreNotApplicable;
    }
  }
  // The bracket is closed on every path that opened it.
  SendToContainer(kOwnerRelayMessage, kOwnerRelayRestore, 0);
  return result;
}

PLOTCORE_STATUS CUTBaseComponent::SetDataRectified(const bool& rectified, const uint8_t& group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  if (m_groups[group].rectified == rectified) return kPlotcoreUnchanged;
  m_groups[group].rectified = rectified;
  // InitAxis reads the flag from the record, so an axis made later still gets the matching limits
  // when none exists now.
  if (CAxis* axis = m_axes[eAmplitudeAxis].axis) {
    const PLOTCORE_STATUS status =
        axis->SetLimits(rectified ? 0.0 : -100.0, rectified ? 100.0 : 200.0, false, true, true, group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // The spacing is refreshed once the new amplitude limits are set. Inactive A-scans are included,
  // so they are up to date when shown again.
  for (CGAScan* ascan : AScansOf(group, false)) {
    const PLOTCORE_STATUS status = ascan->UpdateSkipIndicatorSpacing(CGAScan::kAmplitudeSkipIndex);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CUTBaseComponent::SetCurveColor(const eCurveType& type, const uint8_t& group, uint32_t color) {
  // The signal colour is the one curve colour kept in the record, so an A-scan that comes to the
  // group later receives it through PushGroupRecord. A colour for another curve reaches just the
  // A-scans that show the group now.
  if (type == eCurveSignal && ValidGroup(group)) {
    if (m_groups[group].signalColor == color) return kPlotcoreDone;
    m_groups[group].signalColor = color;
  }
  const std::vector<CGAScan*> ascans = AScansOf(group, false);
  for (CGAScan* ascan : ascans) ascan->SetCurveColor(type, color);
  if (!ascans.empty()) UpdateDSPColors(group);
  return kPlotcoreDone;
}

// Pairs each active A-scan with its two axes, chosen from its projection state, the turned flag
// and the sound path of its group. The three axes must exist, otherwise nothing is changed.
// A-scans that become active later need another call, which the layout handlers make.
PLOTCORE_STATUS CUTBaseComponent::UpdateAScanAxis() {
  CAxis* amplitude = m_axes[eAmplitudeAxis].axis;
  CAxis* ultrasound = m_axes[eUSoundAxis].axis;
  CAxis* projected = m_axes[eUSoundAxis2].axis;
  if (!amplitude || !ultrasound || !projected) return kPlotcoreUnchanged;
  bool any = false;
  for (CGAScan* ascan : m_ascans) {
    if (!ascan || !ascan->IsActive()) continue;
    CAxis* path = ascan->GetProjectionState() ? projected : ultrasound;
    const uint8_t group = ascan->GetCurrentGroup();
    // The turned view applies to true depth groups alone. There the amplitude axis goes first and
    // the ultrasound axis second; a group with another sound path keeps the usual order even while
    // m_turned is set.
    const bool turned = m_turned && ValidGroup(group) && m_groups[group].soundPath == eTrueDepth;
    const PLOTCORE_STATUS status = turned ? ascan->Set2Axis(amplitude, path, 1) : ascan->Set2Axis(path, amplitude, 1);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    any = true;
  }
  return any ? kPlotcoreDone : kPlotcoreUnchanged;
}

// --- The DSP --------------------------------------------------------------------------------

PLOTCORE_STATUS CUTBaseComponent::SendAScanDefineToDsp(const uint8_t& group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  bool any = false;
  // Just the A-scans on display are defined, and the stored context supplies its second index. The
  // answer is unchanged when none is active.
  for (CGAScan* ascan : AScansOf(group, true)) {
    const PLOTCORE_STATUS status = ascanplot::SendAScanDefinition(*ascan, m_groups[group].context.second);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    any = true;
  }
  // Sent even when no definition went out, because the colours also concern inactive A-scans of
  // the group.
  UpdateDSPColors(group);
  return any ? kPlotcoreDone : kPlotcoreUnchanged;
}

void CUTBaseComponent::UpdateDSPColors(const uint8_t& group) {
  for (CGAScan* ascan : AScansOf(group, false)) ascanplot::SendAScanColors(*ascan);
}
