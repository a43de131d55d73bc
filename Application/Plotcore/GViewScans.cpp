/*
 * Manages a window that arranges scans, their axes, graphic components and layouts above a video
 * overlay. These objects sit in lists of records with an owned flag: the destructor deletes owned
 * objects, while those passed to AddScan, AddAxis, AddGraphicComponent and AddLayout stay with
 * their callers. Create makes axes, then scans, then layouts, and only then the zoom manager that
 * scans and axes are registered with. Once creation is over, a size change leads through
 * PlaceContents to RecalcLayout, which moves each active scan to its quad position. Colour
 * schemes, grid colours and cursor locks are passed on to the listed scans.
 */
#include "Application/Plotcore/GViewScans.h"

#include <algorithm>
#include <cmath>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/ScreenLayout.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Platform/Mfc/Wnd.h"
#include "System/Videochip/Videochip.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GViewScans");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// The overlay window sits inside the container's rulers and title.
constexpr LONG kOverlayWidthMargin = 50;
constexpr LONG kOverlayHeightMargin = 40;
constexpr LONG kOverlayLeft = 20;
constexpr LONG kOverlayTop = 16;
constexpr DWORD kOverlayKey = screen_layout::kOverlayColorKey;
// The set bits are the upper five, six and five bits of the three colour bytes, which is the
// precision of a 16-bit 5-6-5 pixel.
constexpr DWORD kOverlayKeyMask = 0xF8FCF8;
constexpr WORD kSignalWidth = 640;
constexpr WORD kSignalHeight = 400;

}  // namespace

CGViewScans::CGViewScans()
    : GroupQtyChangeEvent(&m_groupQtyChange),
      CurrentGroupChangeEvent(&m_currentGroupChange),
      ContextQtyChangeEvent(&m_contextQtyChange),
      CurrentContextChangeEvent(&m_currentContextChange),
      FirstContextChangeEvent(&m_firstContextChange),
      UpdateStateChangeEvent(&m_updateStateChange),
      CurrentIndexChangeEvent(&m_currentIndexChange),
      CurrentScanChangeEvent(&m_currentScanChange),
      ColorSchemeChangeEvent(&m_colorSchemeChange),
      AxisNotificationEvent(&m_axisNotification) {
  try {
    // Wraps the address of m_axisNotification. AddOwnedAxis hands this object to the axes, so it
    // has to be made before the first of them.
    m_notification = std::make_unique<CNotification>(&m_axisNotification);
  } catch (...) {
    PlotcoreReport(kSource, __LINE__);
  }
  m_axisNotification.Register(new TMemberEventHandler<CGViewScans, CNotification::SNotification, long>(
      this, &CGViewScans::OnAxisChange));
}

CGViewScans::~CGViewScans() {
  // Handlers are dropped first, so nothing that is taken down below can still reach a listener
  // through these events.
  m_groupQtyChange.Clear();
  m_currentGroupChange.Clear();
  m_contextQtyChange.Clear();
  m_currentContextChange.Clear();
  m_firstContextChange.Clear();
  m_updateStateChange.Clear();
  m_currentIndexChange.Clear();
  m_currentScanChange.Clear();
  m_colorSchemeChange.Clear();
  m_axisNotification.Clear();
  m_groups.clear();
  for (SComponentRecord* record : m_components) {
    // The record always belongs to the list, the component only if it is marked as owned. Layouts,
    // scans and axes follow the same rule.
    if (record && record->owned) delete record->component;
    delete record;
  }
  m_components.clear();
  for (SLayoutRecord* record : m_layouts) {
    if (record && record->owned) delete record->layout;
    delete record;
  }
  m_layouts.clear();
  for (SScanOwner* record : m_scans) {
    if (record && record->owned && record->scan) {
      // The window is ended while the scan object is still complete. Left to a base destructor,
      // the scan's own overrides would no longer be called.
      if (record->scan->m_hWnd) record->scan->DestroyWindow();
      delete record->scan;
    }
    delete record;
  }
  m_scans.clear();
  // Newest first: an axis that follows another one lets go of it before that one goes.
  for (auto it = m_axisRecords.rbegin(); it != m_axisRecords.rend(); ++it) {
    if (*it && (*it)->owned) delete (*it)->axis;
    delete *it;
  }
  m_axisRecords.clear();
  m_zoomManager.reset();
  m_palettes.clear();
  m_pendingZoomComplete.clear();
  // Goes after the axes, because the owned ones were given this pointer and may hold it until they
  // are deleted.
  m_notification.reset();
}

// Stops at the first failed step and leaves what was built so far to the destructor. The order
// matters: scans are set up after the axes, and the zoom manager needs both.
PLOTCORE_STATUS CGViewScans::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                    CViewportManager* manager) {
  try {
    if (!manager) return Fail(__LINE__, kPlotcoreBadArgument);
    PLOTCORE_STATUS status = CGWndObject::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Raises the hide count, so the window stays hidden after Create until a matching
    // ShowGDI(true) brings the count back to 0.
    ShowGDI(false);
    // The pool is set up before any scan exists, since AddScanOwner gives its address to each scan
    // it lists.
    if (!m_lutPool.SetMemoryLimit(TLUTPool<int16_t>::kNoLimit) || !m_lutPool.SetMemoryType(SLUTParameters::eHeap)) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    status = CreateAxis();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetGroupQty(1);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (SAxisRecord* record : m_axisRecords) {
      if (!record || !record->axis) return Fail(__LINE__, kPlotcoreMissingObject);
      const uint32_t axisId = record->axis->GetRegisteredID();
      status = SetPosQtyToAxis(axisId, 0);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = InitAxis(axisId, 0);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = CreateScans();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = InitScans(0);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = CreateLayouts();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // AddScanOwner skips the zoom manager while there is none, so the two loops below register
    // what has been listed so far. Scans and axes added later through AddScan and AddAxis are
    // registered by those calls.
    m_zoomManager = std::make_unique<CZoomManager>();
    status = m_zoomManager->Create(this);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      status = m_zoomManager->AddScan(record->scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    for (SAxisRecord* record : m_axisRecords) {
      if (!record || !record->axis) return Fail(__LINE__, kPlotcoreMissingObject);
      status = m_zoomManager->AddAxis(record->axis);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = InitAxisLinks(0);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Until now SizeChanged stopped after the base class part, because scans and zoom manager were
    // not ready. This has to be cleared before the call below, or the contents would not be placed
    // by it.
    m_creating = false;
    SetAutoSizeUpdatesState(1);
    // The window took its size while it was being created: place the contents once anyway.
    if (SizeChanged() == kPlotcoreUnchanged) PlaceContents();
    for (SScanOwner* record : m_scans) record->scan->SizeChanged();
    // Comes last so that it reaches all scans made above. Set 1 with index 0 picks entry 1 * 2 + 0
    // = 2 of the colour tables.
    status = SetColorScheme(1, 0);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Hands the axis over to this object: the destructor deletes it and RemoveAxis passes over it. It
// is not registered with the zoom manager here; Create does that for the axes listed by then.
PLOTCORE_STATUS CGViewScans::AddOwnedAxis(CAxis* axis) {
  if (!axis) return Fail(__LINE__, kPlotcoreBadArgument);
  m_axisRecords.push_back(new SAxisRecord{axis, 1});
  axis->SetNotification(m_notification.get());
  return kPlotcoreDone;
}

// The scan must already have its window. Duplicates are found by window ID and not by pointer, so
// a second scan with an ID already listed is turned away with kPlotcoreUnchanged. The record is
// not owned: the caller deletes the scan, and should remove it from here first.
PLOTCORE_STATUS CGViewScans::AddScan(CGScan* scan, bool update) {
  try {
    if (!scan || !scan->m_hWnd) return Fail(__LINE__, kPlotcoreBadArgument);
    for (SScanOwner* record : m_scans) {
      if (record && record->scan && record->scan->GetWndID() == scan->GetWndID()) return kPlotcoreUnchanged;
    }
    auto* record = new SScanOwner{scan, 0};
    return AddScanOwner(record, update);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScans::AddScanOwner(SScanOwner* record, bool update) {
  try {
    if (!record || !record->scan) return Fail(__LINE__, kPlotcoreBadArgument);
    // From here on the list holds the record, even if a later step fails, so the caller must not
    // delete it.
    m_scans.push_back(record);
    CGScan* scan = record->scan;
    PLOTCORE_STATUS status = kPlotcoreDone;
    // Only 0 and 1 are scheme indices; with any other value the scan keeps its own colours.
    if (m_schemeIndex < 2) {
      status = scan->SetColorScheme(m_schemeSet, m_schemeIndex);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = scan->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle0, SchemeColor(kBackgroundColors));
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = scan->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle1, SchemeColor(kSecondDataZoneColors));
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = scan->SetBorderPenColor(SchemeColor(kBorderColors));
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = scan->SetBackgroundStyle(CGScan::eBackgroundStyle0);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // The scan receives the address of a member of this object, so a scan that outlives the view
    // must not use the pool any more.
    scan->SetLUTPoolPointer(&m_lutPool);
    if (m_zoomManager) {
      status = m_zoomManager->AddScan(scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    for (eMemoryBufferIndex slot : {eDrawingBuffer, eBackgroundBuffer}) {
      status = scan->EnableMemoryBuffer(slot, eSharedViewport, CGraphicMemoryBuffer::eNoAllocation, nullptr);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    if (update) {
      status = SendScanGroupInformations(scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = SendScanNonGroupInformations(scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScans::RemoveScan(CGScan* scan) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
    for (size_t i = 0; i < m_scans.size(); ++i) {
      if (!m_scans[i] || !m_scans[i]->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      // Compares window IDs as AddScan does, so it finds the listed scan even through another
      // object with the same ID.
      if (m_scans[i]->scan->GetWndID() == scan->GetWndID()) return RemoveAtScan(i);
    }
    return kPlotcoreUnchanged;
  });
}

PLOTCORE_STATUS CGViewScans::RemoveAtScan(size_t index) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (index >= m_scans.size()) return Fail(__LINE__, kPlotcoreBadArgument);
    SScanOwner* record = m_scans[index];
    if (m_zoomManager && record && record->scan) {
      // The zoom manager lets go first. If it fails, the record stays listed, so the two never
      // disagree about which scans are present.
      const PLOTCORE_STATUS status = m_zoomManager->RemoveScan(record->scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    delete record;
    // Later scans move down by one, so an index kept from before the call is no longer valid.
    m_scans.erase(m_scans.begin() + static_cast<std::ptrdiff_t>(index));
    return kPlotcoreDone;
  });
}

// Empties the scans but keeps them listed. The first failure ends the loop, and the scans after it
// are left as they were.
PLOTCORE_STATUS CGViewScans::ClearScans() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      const PLOTCORE_STATUS status = record->scan->Clear();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::AddAxis(CAxis* axis) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!axis) return Fail(__LINE__, kPlotcoreBadArgument);
    // The zoom manager is made near the end of Create, so outside axes can only be added after
    // that.
    if (!m_zoomManager) return Fail(__LINE__, kPlotcoreMissingObject);
    for (SAxisRecord* record : m_axisRecords) {
      if (!record || !record->axis) return Fail(__LINE__, kPlotcoreMissingObject);
      if (record->axis->GetRegisteredID() == axis->GetRegisteredID()) return kPlotcoreUnchanged;
    }
    m_axisRecords.push_back(new SAxisRecord{axis, 0});
    // A failure here is reported only: the axis stays listed and the call still returns
    // kPlotcoreDone.
    if (PlotcoreFailed(m_zoomManager->AddAxis(axis))) PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::RemoveAxis(CAxis* axis) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!axis) return Fail(__LINE__, kPlotcoreBadArgument);
    if (!m_zoomManager) return Fail(__LINE__, kPlotcoreMissingObject);
    for (size_t i = 0; i < m_axisRecords.size(); ++i) {
      SAxisRecord* record = m_axisRecords[i];
      if (!record || !record->axis) return Fail(__LINE__, kPlotcoreMissingObject);
      // Owned axes are passed over, so asking to remove one ends in kPlotcoreUnchanged.
      if (record->owned || record->axis->GetRegisteredID() != axis->GetRegisteredID()) continue;
      const PLOTCORE_STATUS status = m_zoomManager->RemoveAxis(record->axis);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      delete record;
      m_axisRecords.erase(m_axisRecords.begin() + static_cast<std::ptrdiff_t>(i));
      return kPlotcoreDone;
    }
    return kPlotcoreUnchanged;
  });
}

// Returns null for an unknown ID, which callers here turn into kPlotcoreUnknownAxis.
CAxis* CGViewScans::GetAxisPtr(uint32_t axisId) const {
  for (SAxisRecord* record : m_axisRecords) {
    if (record && record->axis && record->axis->GetRegisteredID() == axisId) return record->axis;
  }
  return nullptr;
}

unsigned long CGViewScans::SComponentRecord::Id() const { return component->GetComponentID(); }
unsigned long CGViewScans::SLayoutRecord::Id() const { return layout->GetLayoutID(); }

// Shared by components and layouts: a record type needs `owned`, Present() and Id(). Owned records
// are passed over, and for the others only the record is deleted, never the object it points to.
// The template body is in this source file, so other files cannot instantiate it.
template <typename Record>
PLOTCORE_STATUS CGViewScans::RemoveRecord(std::vector<Record*>& list, unsigned long id) {
  for (size_t i = 0; i < list.size(); ++i) {
    Record* record = list[i];
    if (!record || !record->Present()) return Fail(__LINE__, kPlotcoreMissingObject);
    if (record->owned || record->Id() != id) continue;
    delete record;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGViewScans::AddGraphicComponent(CGraphicComponent* component) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!component) return Fail(__LINE__, kPlotcoreBadArgument);
    // Reported, yet returned as kPlotcoreUnchanged, so a caller that only tests PlotcoreFailed
    // will not notice that the component was not listed.
    if (!component->IsInitialised()) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreUnchanged;
    }
    for (SComponentRecord* record : m_components) {
      if (!record || !record->component) return Fail(__LINE__, kPlotcoreMissingObject);
      if (record->component->GetComponentID() == component->GetComponentID()) return kPlotcoreUnchanged;
    }
    m_components.push_back(new SComponentRecord{component, 0});
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::RemoveGraphicComponent(CGraphicComponent* component) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!component) return Fail(__LINE__, kPlotcoreBadArgument);
    return RemoveRecord(m_components, component->GetComponentID());
  });
}

// Only lists the layout. It takes effect when SetLayout is called with its ID.
PLOTCORE_STATUS CGViewScans::AddLayout(CGdiLayout* layout) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!layout) return Fail(__LINE__, kPlotcoreBadArgument);
    for (SLayoutRecord* record : m_layouts) {
      if (!record || !record->layout) return Fail(__LINE__, kPlotcoreMissingObject);
      if (record->layout->GetLayoutID() == layout->GetLayoutID()) return kPlotcoreUnchanged;
    }
    m_layouts.push_back(new SLayoutRecord{layout, 0});
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::RemoveLayout(CGdiLayout* layout) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!layout) return Fail(__LINE__, kPlotcoreBadArgument);
    return RemoveRecord(m_layouts, layout->GetLayoutID());
  });
}

// Switches all scans off, undoes the other layouts and applies the chosen one. The result tells
// the cases apart: kPlotcoreUnchanged for the current ID, kPlotcoreLayoutApplied for a listed one,
// and kPlotcoreDone for an ID no layout has, which leaves the scans inactive. It does not call
// RecalcLayout itself; UpdateLayout does.
PLOTCORE_STATUS CGViewScans::SetLayout(uint32_t layoutId) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (layoutId == m_layoutId) return kPlotcoreUnchanged;
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetActive(false);
    }
    m_layoutId = layoutId;
    CGdiLayout* kept = nullptr;
    for (SLayoutRecord* record : m_layouts) {
      if (!record || !record->layout) continue;
      // The first match wins; a further layout with the same ID is undone like the rest.
      if (!kept && record->layout->GetLayoutID() == layoutId) {
        kept = record->layout;
      } else {
        record->layout->UnApplyLayout();
      }
    }
    if (!kept) return kPlotcoreDone;
    // Applied after the loop, so that undoing another layout cannot take back what this one sets
    // up.
    kept->ApplyLayout();
    return kPlotcoreLayoutApplied;
  });
}

PLOTCORE_STATUS CGViewScans::GetFormatedRect(const SQuadRect& quad, RECT& rect) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    // The leading :: picks the free function; without it the name would find this member.
    const PLOTCORE_STATUS status = ::GetFormatedRect(quad, m_clientRect, rect);
    return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
  });
}

void CGViewScans::AdjustViewportID() {
  uint32_t next = 0;
  for (SScanOwner* record : m_scans) {
    if (!record || !record->scan) continue;
    // Active scans are numbered without gaps in list order. For active, inactive, active the IDs
    // are 0, 0xFFFFFFFF and 1.
    record->scan->SetViewportID(record->scan->IsActive() ? next++ : 0xFFFFFFFF);
  }
}

// Places each active scan in the client area and hides the others. Viewport IDs are settled first,
// before any scan is resized. A failure stops the loop, so scans further down keep their old
// places.
PLOTCORE_STATUS CGViewScans::RecalcLayout() {
  try {
    m_ratioX = 1.0;
    m_ratioY = 1.0;
    AdjustViewportID();
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      CGScan* scan = record->scan;
      if (!scan->IsActive()) {
        scan->ShowWindow(SW_HIDE);
        continue;
      }
      const int autoSize = scan->GetAutoSizeUpdatesState();
      // Automatic size updates are off while the window is moved and shown, so that the size is
      // handled once, by the SizeChanged call below. The old state is put back on the failure path
      // as well.
      scan->SetAutoSizeUpdatesState(0);
      RECT place{};
      PLOTCORE_STATUS status = GetFormatedRect(scan->GetQuadPos(), place);
      if (PlotcoreFailed(status)) {
        scan->SetAutoSizeUpdatesState(autoSize);
        return Fail(__LINE__, status);
      }
      scan->MoveWindow(&place, FALSE);
      scan->ShowWindow(SW_SHOW);
      scan->SetScreenToOutputMultiplicator(m_ratioX, m_ratioY);
      scan->SetAutoSizeUpdatesState(autoSize);
      status = scan->SizeChanged();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // A scan that was moved but not resized reports no change, yet its positions still have to
      // be worked out again.
      if (status == kPlotcoreUnchanged) {
        status = scan->RecalcObjPos();
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
      for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
        uint32_t axisId = 0;
        if (PlotcoreFailed(scan->GetAxisID(axis, 0, axisId))) continue;  // an axis the scan does not show
        status = scan->UpdateRulerZoombars(axisId, 127);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// While the layout is locked, any number of calls collapse into one flag. kPlotcoreDone then means
// noted, not placed, so whoever unlocks has to look at m_layoutRequested.
PLOTCORE_STATUS CGViewScans::UpdateLayout() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (m_layoutLocked) {
      m_layoutRequested = true;
      return kPlotcoreDone;
    }
    m_layoutRequested = false;
    return RecalcLayout();
  });
}

PLOTCORE_STATUS CGViewScans::SizeChanged() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    const PLOTCORE_STATUS status = CGWndObject::SizeChanged();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // kPlotcoreUnchanged is passed on as it is, because Create relies on it to decide whether it
    // must place the contents itself.
    if (status == kPlotcoreUnchanged || m_creating) return status;
    return PlaceContents();
  });
}

// Runs after each real size change: the video window is set up for the new rectangle, then the
// scans are moved, and the zoom is adapted last.
PLOTCORE_STATUS CGViewScans::PlaceContents() {
  // Without a video window the scans are still placed.
  if (PlotcoreFailed(CreateOverlayWindow())) PlotcoreReport(kSource, __LINE__);
  InitOverlayWindow();
  const PLOTCORE_STATUS placed = RecalcLayout();
  if (PlotcoreFailed(placed)) return Fail(__LINE__, placed);
  AdjustVIPZoom();
  return kPlotcoreDone;
}

// A window of 800 by 600 gives 750 by 560. A window smaller than the margins gives negative
// values.
SIZE CGViewScans::GetOverlayWindowSizeFromCurrentGDISize() {
  return SIZE{(m_windowRect.right - m_windowRect.left) - kOverlayWidthMargin,
              (m_windowRect.bottom - m_windowRect.top) - kOverlayHeightMargin};
}

RECT CGViewScans::GetOverlayWindowRectFromCurrentGDISize() {
  const SIZE size = GetOverlayWindowSizeFromCurrentGDISize();
  // For an 800 by 600 window at (100, 80) this is (120, 96, 871, 659). Full screen widens it by
  // one row at the top and bottom, to 95 and 660.
  RECT rect{m_windowRect.left + kOverlayLeft, m_windowRect.top + kOverlayTop,
            m_windowRect.left + kOverlayLeft + size.cx + 1, m_windowRect.top + kOverlayTop + size.cy + 3};
  if (m_fullScreen) {
    rect.top -= 1;
    rect.bottom += 1;
  }
  return rect;
}

PLOTCORE_STATUS CGViewScans::CreateOverlayWindow() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    const RECT rect = GetOverlayWindowRectFromCurrentGDISize();
    const long width = std::labs(rect.right - rect.left);
    const long height = std::labs(rect.bottom - rect.top);
    // The video call takes WORD values, and a negative position would wrap round: -5 would become
    // 65531. Such a window is refused before the casts.
    if (rect.left < 0 || rect.top < 0 ||
        !CreateVideoWindow(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top), static_cast<WORD>(width),
                           static_cast<WORD>(height))) {
      return Fail(__LINE__, kPlotcoreNoOverlayWindow);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::InitOverlayWindow() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    // CGVideo takes its window colour from the same screen_layout constant, so the key the overlay
    // looks for and the colour painted there change together.
    SetVideoColorKey(kOverlayKey, kOverlayKeyMask);
    return kPlotcoreDone;
  });
}

// Scales the 640 by 400 signal to the client area less the overlay margins: 800 by 600 becomes 750
// by 560. Sizes of zero or below are left out before the casts to WORD, which would turn them into
// large numbers.
PLOTCORE_STATUS CGViewScans::AdjustVIPZoom() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    const long width = m_clientWidth - kOverlayWidthMargin;
    const long height = m_clientHeight - kOverlayHeightMargin;
    if (width <= 0 || height <= 0) return kPlotcoreUnchanged;
    SetZoom(kSignalWidth, kSignalHeight, static_cast<WORD>(width), static_cast<WORD>(height));
    return kPlotcoreDone;
  });
}

// Counts hides instead of keeping a flag, so nested callers do not show the window too early:
// after two hides the first show leaves it hidden and the second reveals it. The count stays
// between 0 and 255, and a show without a hide has no effect on it. Before the window exists only
// the count changes.
PLOTCORE_STATUS CGViewScans::ShowGDI(bool show) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (show) {
      if (m_hideCounter > 0) --m_hideCounter;
    } else if (m_hideCounter < 255) {
      ++m_hideCounter;
    }
    if (!m_hWnd) return kPlotcoreDone;
    // Windows also answers no when a parent is hidden, so this is not the window's own flag alone.
    const bool visible = CWnd::IsWindowVisible() != FALSE;
    if (m_hideCounter == 0 && !visible) {
      ShowWindow(SW_SHOW);
      Invalidate();
      UpdateWindow();
    } else if (m_hideCounter > 0 && visible) {
      ShowWindow(SW_HIDE);
      CWnd* parent = GetParent();
      if (!parent) return Fail(__LINE__, kPlotcoreMissingObject);
      RECT area = m_windowRect;
      // The parent repaints the uncovered area at once instead of waiting for its next paint
      // message.
      parent->InvalidateRect(&area, TRUE);
      parent->UpdateWindow();
    }
    return kPlotcoreDone;
  });
}

// Hands the caller the message states from before muting. They must go back unchanged to
// EndGDIInit, so that an inner pair restores the muted state of an outer one. Each call raises the
// hide count by one and needs its own EndGDIInit.
PLOTCORE_STATUS CGViewScans::BeginGDIInit(bool& ownerActive, bool& rulerActive) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    ownerActive = IsOutMessagesActive();
    rulerActive = IsOutRulerMessagesActive();
    m_ownerMuted = true;
    m_rulerMuted = true;
    return ShowGDI(false);
  });
}

PLOTCORE_STATUS CGViewScans::EndGDIInit(bool ownerActive, bool rulerActive) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    ActivateOutMessages(ownerActive);
    ActivateOutRulerMessages(rulerActive);
    return ShowGDI(true);
  });
}

COLORREF CGViewScans::SchemeColor(const COLORREF (&table)[4]) const {
  // Two indices per set: set 1 with index 1 gives entry 3. Values outside the table are clamped,
  // so set 5 also ends at entry 3 and set -1 at entry 0.
  const int entry = std::clamp(m_schemeSet * 2 + m_schemeIndex, 0, 3);
  return table[entry];
}

PLOTCORE_STATUS CGViewScans::SetColorScheme(int32_t set, uint8_t index) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    // Only the index is checked. The set is passed on to the scans as given, while the colours
    // taken here rely on the clamp in SchemeColor.
    if (index >= 2) return Fail(__LINE__, kPlotcoreBadArgument);
    m_schemeSet = set;
    m_schemeIndex = index;
    m_ownColor = SchemeColor(kBackgroundColors);
    // Without a drawing interface only the colour is stored; pen and brush keep their handles.
    if (m_drawingInterface) {
      RequestPen(m_drawingInterface, m_ownPen, SCompatiblePenSettings{m_ownColor, CCompatiblePen::eSolid, 1});
      RequestBrush(m_drawingInterface, m_ownBrush, SCompatibleBrushSettings{m_ownColor, CCompatibleBrush::eSolid});
    }
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      CGScan* scan = record->scan;
      scan->SetColorScheme(set, index);
      scan->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle0, SchemeColor(kBackgroundColors));
      scan->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle1, SchemeColor(kSecondDataZoneColors));
      scan->SetBorderPenColor(SchemeColor(kBorderColors));
      scan->SetBackgroundStyle(CGScan::eBackgroundStyle0);
    }
    if (m_hWnd) WndInvalidate();
    // Fired after all scans have their new colours. The event takes index before set, the reverse
    // of this method's parameters.
    m_colorSchemeChange.Fire(index, set);
    return kPlotcoreDone;
  });
}

// Fills the client area with the scheme's background colour. Pen and brush are let go on the
// failure path too, so neither stays selected for whoever draws next.
PLOTCORE_STATUS CGViewScans::Draw(CDrawingInterface& drawing) {
  if (!m_hWnd || !drawing.CanDraw()) return kPlotcoreUnchanged;
  CRect all(m_clientRect);
  if (!drawing.DISelectPen(m_ownPen) || !drawing.DISelectBrush(m_ownBrush) || !drawing.DIDrawRectangle(all)) {
    drawing.DISelectBrush(0xFFFFFFFF);
    drawing.DISelectPen(0xFFFFFFFF);
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (!drawing.DISelectBrush(0xFFFFFFFF) || !drawing.DISelectPen(0xFFFFFFFF)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  return kPlotcoreDone;
}

// Draw fills the whole client rectangle, so erasing it beforehand would be wasted.
PLOTCORE_STATUS CGViewScans::DrawBkgnd(CDrawingInterface&) { return kPlotcoreUnchanged; }

PLOTCORE_STATUS CGViewScans::SetGridColor(long color) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    // -1 stands for no grid. If the first scan shows none, the request is taken as already met and
    // no scan is touched.
    if (color == -1) {
      long current = -1;
      GetGridColor(current);
      if (current == -1) return kPlotcoreDone;
    }
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetGridColor(color);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetGridColor(long& color) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    color = -1;
    // Only the first scan is asked, on the footing that SetGridColor gives all of them the same
    // value. No scan, no grid or a hidden grid all read as -1.
    if (m_scans.empty() || !m_scans[0] || !m_scans[0]->scan) return kPlotcoreDone;
    CGGrid* grid = m_scans[0]->scan->GetGrid();
    if (grid && grid->IsVisible()) color = static_cast<long>(grid->GetColor());
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetRulerColor(uint32_t axisId, uint8_t group, COLORREF& color) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    CAxis* axis = GetAxisPtr(axisId);
    if (!axis) return Fail(__LINE__, kPlotcoreUnknownAxis);
    CAxis::eAxisType axisType{};
    CAxis::eUnitType unitType{};
    PLOTCORE_STATUS status = axis->GetAxisType(axisType, group);
    if (!PlotcoreFailed(status)) status = axis->GetUnitType(unitType, group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // A temporary ruler that is never given a window; it serves only to look up the colour for the
    // axis and unit type.
    CGRuler ruler;
    color = ruler.GetBkgndColorFromAxisType(axisType, unitType);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::UpdatePaletteFromAxisType(CGScan* scan) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
    if (!scan->IsAPaletteAxisType(CGScan::eZAxis)) return kPlotcoreUnchanged;
    uint32_t axisId = 0;
    PLOTCORE_STATUS status = scan->GetAxisID(CGScan::eZAxis, 0, axisId);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    uint32_t type = 0;
    status = AxisTypeToPaletteType(axisId, scan->GetCurrentGroup(), type);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The palette type is used as an index into m_palettes. A type beyond the end changes nothing,
    // and an empty slot leaves the scan with the palette it has.
    if (type >= m_palettes.size()) return kPlotcoreUnchanged;
    if (m_palettes[type]) return scan->SetPalette(m_palettes[type]);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::UpdateTitlesUnit(uint32_t axisId) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    CAxis* axis = GetAxisPtr(axisId);
    if (!axis) return Fail(__LINE__, kPlotcoreUnknownAxis);
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) continue;
      PLOTCORE_STATUS status = kPlotcoreDone;
      // The short name is asked for each scan's own current group, as scans may stand on different
      // groups. If that fails, the scan keeps its old unit.
      const std::u16string unit = axis->GetDataShortName(status, record->scan->GetCurrentGroup());
      if (!PlotcoreFailed(status)) record->scan->SetTitleUnit(unit);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetScreenShot(CDIBSectionLite* image, const POINT& origin) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan || !record->scan->IsActive()) continue;
      RECT place{};
      // A scan without a usable rectangle is left out of the picture, while a failed copy ends the
      // whole call.
      if (PlotcoreFailed(GetFormatedRect(record->scan->GetQuadPos(), place))) continue;
      // Moves the rectangle from client to image coordinates: (10, 20, 210, 170) with the origin
      // at (100, 50) becomes (110, 70, 310, 220).
      OffsetRect(&place, origin.x, origin.y);
      const PLOTCORE_STATUS status = record->scan->GetScreenShot(image, place);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::IsCursorMouseInputLocked(uint32_t cursorId, CGScan::eCursorType type, int* locked) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) continue;
      const PLOTCORE_STATUS status = record->scan->IsCursorMouseInputLocked(cursorId, type, locked);
      // kPlotcoreUnchanged passes the question to the next scan. The first other answer is final,
      // even if it is a failure.
      if (status != kPlotcoreUnchanged) return status;
    }
    return kPlotcoreUnchanged;
  });
}

PLOTCORE_STATUS CGViewScans::LockCursorMouseInput(uint32_t cursorId, CGScan::eCursorType type, int lock) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      // Unlike the query above, this goes to each scan and does not look at the results, so
      // kPlotcoreDone does not prove that any scan has the cursor.
      if (record && record->scan) record->scan->LockCursorMouseInput(cursorId, type, lock);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::ForceCursorsTextBoxAlignment() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) continue;
      const PLOTCORE_STATUS status = record->scan->ForceCursorsTextBoxAlignment();
      // The first failure ends the call, with the scans before it already aligned.
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  });
}
