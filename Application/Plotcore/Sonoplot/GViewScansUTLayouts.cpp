// The ultrasound scans container's layouts: which scans a layout shows, the quadrant each
// takes, the rulers that follow a layout change.
#include <algorithm>
#include <array>
#include <optional>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"

namespace {

using sonoplot::Fail;

constexpr uint32_t kAnalysisOnlyLayout = 3002;
// A pair for the same purpose: UpdateScansPosVSLayout swaps one for the other when the update
// state does not fit the layout.
constexpr uint32_t kABSAnalysisLayout = 3003, kABSLiveLayout = 3004;
constexpr uint32_t kASLayout = 3008;

// Arguments run top, left, bottom, right, in sixteenths of the area. Q(0, 0, 5, 16) is the upper
// five sixteenths at full width.
constexpr SQuadRect Q(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return SQuadRect{top, left, bottom, right};
}

// Restores the layout-update lock as it was, on every way out.
class CLayoutLockGuard {
 public:
  // The old state is read before the lock is set. A guard made while the layout is already locked
  // therefore leaves it locked at its end.
  explicit CLayoutLockGuard(CGViewScans& view) : m_view(view), m_saved(view.GetLayoutUpdateLockedState()) {
    m_view.SetLayoutUpdateLockedState(true);
  }
  ~CLayoutLockGuard() { m_view.SetLayoutUpdateLockedState(m_saved); }
  CLayoutLockGuard(const CLayoutLockGuard&) = delete;
  CLayoutLockGuard& operator=(const CLayoutLockGuard&) = delete;

 private:
  CGViewScans& m_view;
  bool m_saved;
};

// The group column layouts that place C-scans, whose column count is thus bounded by the C-scan
// pairs. 3015 is left out, as it shows A-scans and S-scans only.
bool UsesCScans(uint32_t id) { return id == 3013 || id == 3014 || (id >= 3016 && id <= 3018); }
// Bounds the columns by the S-scans and also decides the event that tells whether several S-scans
// are shown.
bool UsesSScans(uint32_t id) { return id == 3015 || id == 3016; }
bool IsGroupColumns(uint32_t id) { return id >= 3013 && id <= 3018; }

// Boundary g of n group columns across the sixteen fractions.
int32_t ColumnBoundary(size_t g, size_t n) {
  // Two and three columns use fixed boundaries, since sixteen does not divide evenly by three and
  // the two halves are meant to differ: 7 and 9 sixteenths. `g` must not exceed `n`.
  if (n == 2) return std::array<int32_t, 3>{0, 7, 16}[g];
  if (n == 3) return std::array<int32_t, 4>{0, 5, 11, 16}[g];
  // Rounds to the nearest sixteenth. Five columns give 0, 3, 6, 10, 13 and 16. The last boundary
  // is 16 for any n above 0, so the columns fill the width. The max keeps n = 0 from dividing by
  // zero.
  return static_cast<int32_t>((16 * g + n / 2) / std::max<size_t>(n, 1));
}

}  // namespace

// The scans of one layout row and the quadrant each takes (none: not in the layout).
struct SLayoutPlan {
  // Entry i belongs to the i-th scan that ListOfType gives for the type, so the order of m_utScans
  // decides which scan takes which place.
  std::array<std::optional<SQuadRect>, CGViewScansUT::kMaxAScanQty> a;
  std::array<std::optional<SQuadRect>, CGViewScansUT::kMaxSScanQty> s;
  // Pair p has its first source at 2p and its second at 2p + 1, so pair 1 uses entries 2 and 3.
  std::array<std::optional<SQuadRect>, 2 * CGViewScansUT::kMaxCScanPairQty> c;
  std::optional<SQuadRect> b, d, cp, cs, fft;
};

// A group without a record counts as not true depth.
bool CGViewScansUT::IsTrueDepth(uint8_t group) const {
  return group < m_utGroups.size() && m_utGroups[group].soundPath == eTrueDepth;
}

// Type 0 means that the type is not set and gives an empty list, so no scan can match by accident.
// The list keeps the order of m_utScans and includes inactive scans.
std::vector<CGScan*> CGViewScansUT::ListOfType(uint32_t typeId) const {
  std::vector<CGScan*> list;
  if (typeId == 0) return list;
  for (SScanOwner* record : m_utScans) {
    if (record && record->scan && record->scan->GetScanTypeID() == typeId) list.push_back(record->scan);
  }
  return list;
}

CGScan* CGViewScansUT::FirstOfType(uint32_t typeId) const {
  const std::vector<CGScan*> list = ListOfType(typeId);
  return list.empty() ? nullptr : list.front();
}

// Ids in the fixed range are valid even without a record. Others must belong to a layout that was
// added to the container.
bool CGViewScansUT::IsValidLayoutID(uint32_t layoutId) const {
  if (layoutId >= kFirstLayout && layoutId <= kLastLayout) return true;
  return std::any_of(m_layouts.begin(), m_layouts.end(), [&](const SLayoutRecord* record) {
    return record && record->layout && record->layout->GetLayoutID() == layoutId;
  });
}

// The base class decides whether the layout changes at all. Only then are the scans chosen, the
// listeners told and the borders, group indexes and title bar brought up to date. Placing the
// scans is the work of UpdateScansPosVSLayout.
PLOTCORE_STATUS CGViewScansUT::SetLayout(uint32_t layoutId) {
  try {
    // The analysis-only layout is turned down quietly during acquisition, and the current one
    // stays.
    if (layoutId == kAnalysisOnlyLayout && GetUpdateState() == ePlotcore_Update_Acquisition) return kPlotcoreUnchanged;
    // The PA-TOFD layout shows three groups side by side: any other quantity has no place.
    if (layoutId == kPATOFDLayout && GetGroupQty() != 3) return Fail(__LINE__, kPlotcoreNotApplicable);
    const PLOTCORE_STATUS base = CGViewScans::SetLayout(layoutId);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (base == kPlotcoreUnchanged) return base;
    if (layoutId == 0) return kPlotcoreDone;
    // The scans are chosen here unless the base class reports that it has already applied the
    // layout.
    if (base != kPlotcoreLayoutApplied) SONOPLOT_CHECK(ShowScansVSLayout(layoutId));
    // Holds layout updates back until the function returns. An update asked for through
    // UpdateLayout by the steps below is noted as intercepted and does not run in between them.
    const CLayoutLockGuard lock(*this);
    // The events describe the layout now in force, which is read back and not taken from the
    // argument.
    const uint32_t current = GetLayout();
    // 3013 to 3016 are the column layouts with an A-scan for each group. 3017 and 3018 have
    // C-scans only.
    m_multipleAScanShown.Fire(current >= 3013 && current <= 3016, 0);
    m_multipleSScanShown.Fire(UsesSScans(current), 0);
    m_patofdLayout = current == kPATOFDLayout;
    m_patofdLayoutShown.Fire(m_patofdLayout, 0);
    UpdateBScansBorderLineStyle();
    UpdateCScansBorderLineStyle();
    SONOPLOT_CHECK(UpdateBScanGroupIndex());
    SONOPLOT_CHECK(UpdateCScanGroupIndex());
    for (uint8_t group = 0; group < GetGroupQty(); ++group) SONOPLOT_CHECK(UpdateAScanProjectionState(group));
    SONOPLOT_CHECK(UpdateCommonTitleBar());
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Without the lock, places the scans at once. The interception mark is cleared even when that
// fails, so a failed update does not remain pending.
PLOTCORE_STATUS CGViewScansUT::UpdateLayout() {
  if (GetLayoutUpdateLockedState()) return CGViewScans::UpdateLayout();  // marks it intercepted
  const PLOTCORE_STATUS status = UpdateScansPosVSLayout(GetLayout());
  if (PlotcoreFailed(status)) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  ClearLayoutUpdateInterception();
  return status;
}

// Places the scans even while the layout is locked, and leaves the lock itself alone.
PLOTCORE_STATUS CGViewScansUT::UpdateLayoutWithoutValidating() { return UpdateScansPosVSLayout(GetLayout()); }

namespace {

// Fills the plan of a built-in layout; false when the layout cannot be placed.
struct SPlanInputs {
  uint32_t id;
  size_t groupQty;
  size_t pairQty;
  size_t ascanQty;
  size_t sscanQty;
  // The two flags serve different layouts: 3008 goes by the current group, while 3004 and 3009 go
  // by the group of the first S-scan.
  bool currentGroupTrueDepth;
  bool firstSScanGroupTrueDepth;
};

// The number of group columns: the group quantity, bounded by what the layout's scans allow.
size_t GroupColumns(const SPlanInputs& in) {
  // Each cut is reported. With four groups and two C-scan pairs, layout 3014 gets two columns.
  // 3016 is bounded by both the pairs and the S-scans. Without any pair, a layout with C-scans
  // gets no column.
  size_t n = in.groupQty;
  if (UsesCScans(in.id) && n > in.pairQty) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    n = in.pairQty;
  }
  if (UsesSScans(in.id) && n > in.sscanQty) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    n = in.sscanQty;
  }
  return std::min<size_t>(n, CGViewScansUT::kMaxAScanQty);
}

// Sets only the quadrants the layout uses and leaves the others empty, which is how callers learn
// which scans belong to it. An unknown id leaves the plan as it was.
void FillPlan(const SPlanInputs& in, SLayoutPlan& p) {
  const size_t c00 = 0, c01 = 1;
  switch (in.id) {
    case 3000: p.a[0] = Q(0, 0, 5, 16); p.b = Q(5, 0, 16, 16); break;
    case 3001: p.a[0] = Q(0, 0, 5, 16); p.b = Q(5, 0, 11, 16); p.c[c00] = Q(11, 0, 16, 16); break;
    case 3002:
      p.c[c00] = Q(0, 0, 7, 7); p.d = Q(0, 7, 7, 16); p.b = Q(7, 0, 16, 7); p.a[0] = Q(7, 7, 16, 16);
      break;
    case 3003:
      p.s[0] = Q(0, 0, 7, 7); p.a[0] = Q(0, 7, 7, 16); p.c[c00] = Q(7, 0, 16, 7); p.b = Q(7, 7, 16, 16);
      break;
    case 3004:
      // True depth puts the S-scan on the left at full height, with the A-scan and the B-scan
      // stacked beside it. Otherwise all three lie in rows of full width.
      if (in.firstSScanGroupTrueDepth) {
        p.s[0] = Q(0, 0, 16, 7); p.a[0] = Q(0, 7, 7, 16); p.b = Q(7, 7, 16, 16);
      } else {
        p.a[0] = Q(0, 0, 5, 16); p.s[0] = Q(5, 0, 11, 16); p.b = Q(11, 0, 16, 16);
      }
      break;
    case 3005: p.a[0] = Q(0, 0, 5, 16); p.c[c00] = Q(5, 0, 16, 16); break;
    case 3006: p.a[0] = Q(0, 0, 5, 16); p.c[c00] = Q(5, 0, 11, 16); p.c[c01] = Q(11, 0, 16, 16); break;
    case 3007: p.a[0] = Q(0, 0, 7, 16); p.fft = Q(7, 0, 16, 16); break;
    case 3008:
      // With true depth the A-scan stands as a narrow column left of the S-scan. Otherwise it lies
      // in a row above it.
      if (in.currentGroupTrueDepth) {
        p.a[0] = Q(0, 0, 16, 5); p.s[0] = Q(0, 5, 16, 16);
      } else {
        p.a[0] = Q(0, 0, 5, 16); p.s[0] = Q(5, 0, 16, 16);
      }
      break;
    case 3009:
      if (in.firstSScanGroupTrueDepth) {
        p.a[0] = Q(0, 0, 11, 7); p.s[0] = Q(0, 7, 11, 16);
      } else {
        p.a[0] = Q(0, 0, 5, 16); p.s[0] = Q(5, 0, 11, 16);
      }
      p.c[c00] = Q(11, 0, 16, 16);
      break;
    case 3010: p.b = Q(0, 0, 16, 16); break;
    case 3011: p.c[c00] = Q(0, 0, 16, 16); break;
    case 3012: p.c[c00] = Q(0, 0, 7, 16); p.c[c01] = Q(7, 0, 16, 16); break;
    case 3019: p.s[0] = Q(0, 0, 7, 7); p.a[0] = Q(0, 7, 7, 16); p.cs = Q(7, 0, 16, 16); break;
    case 3020: p.s[0] = Q(0, 0, 7, 7); p.a[0] = Q(0, 7, 7, 16); p.cp = Q(7, 0, 16, 16); break;
    case 3021: {
      // Three A-scans share the top row. Below them, in the same columns, stand the first S-scan,
      // the B-scan and the second S-scan.
      const int32_t columns[4] = {0, 5, 11, 16};
      for (size_t g = 0; g < 3; ++g) p.a[g] = Q(0, columns[g], 5, columns[g + 1]);
      p.s[0] = Q(5, 0, 16, 5);
      p.b = Q(5, 5, 16, 11);
      p.s[1] = Q(5, 11, 16, 16);
      break;
    }
    default: {
      if (!IsGroupColumns(in.id)) break;
      const size_t n = GroupColumns(in);
      for (size_t g = 0; g < n; ++g) {
        // Neighbouring columns share a boundary, so there is no gap or overlap. With three groups,
        // column 1 runs from 5 to 11.
        const int32_t l = ColumnBoundary(g, n), r = ColumnBoundary(g + 1, n);
        switch (in.id) {
          // Only the first source of each pair is placed here, so the odd entries of `c` stay
          // empty. 3016 and 3017 do the same.
          case 3013: p.a[g] = Q(0, l, 5, r); p.c[2 * g] = Q(5, l, 16, r); break;
          case 3014:
            p.a[g] = Q(0, l, 5, r); p.c[2 * g] = Q(5, l, 11, r); p.c[2 * g + 1] = Q(11, l, 16, r);
            break;
          case 3015: p.a[g] = Q(0, l, 5, r); p.s[g] = Q(5, l, 16, r); break;
          case 3016:
            p.a[g] = Q(0, l, 5, r); p.s[g] = Q(5, l, 11, r); p.c[2 * g] = Q(11, l, 16, r);
            break;
          case 3017: p.c[2 * g] = Q(0, l, 16, r); break;
          case 3018: p.c[2 * g] = Q(0, l, 7, r); p.c[2 * g + 1] = Q(7, l, 16, r); break;
          default: break;
        }
      }
      break;
    }
  }
}

}  // namespace

// Decides which scans are active, not where they stand. It uses the plan only to see which entries
// are filled. UpdateScansPosVSLayout fills a plan again for the positions.
PLOTCORE_STATUS CGViewScansUT::ShowScansVSLayout(uint32_t layoutId) {
  try {
    if (layoutId == 0) return Fail(__LINE__, kPlotcoreBadArgument);
    // Everything is switched off first, so the scans of the former layout cannot stay active. A
    // failure further down leaves on just those activated up to then.
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetActive(false);
    }
    // For a layout outside the built-in range nothing is activated here. Such a layout is carried
    // out by its own ApplyLayout.
    if (layoutId < kFirstLayout || layoutId > kLastBuiltInLayout) return kPlotcoreDone;
    const std::vector<CGScan*> ascans = ListOfType(m_ascanTypeId);
    const std::vector<CGScan*> sscans = ListOfType(m_sscanTypeId);
    if (layoutId == kPATOFDLayout && (sscans.size() < 2 || GetGroupQty() != 3)) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    SLayoutPlan plan;
    // The two true-depth flags can be false here: they change where the scans of a layout stand
    // but not which scans it has.
    const SPlanInputs inputs{layoutId, GetGroupQty(), m_cscanPairQty, ascans.size(), sscans.size(), false, false};
    FillPlan(inputs, plan);
    if (IsGroupColumns(layoutId)) {
      // Every group's A-scan shows even where fewer columns can be laid out.
      for (size_t g = 0; g < std::min<size_t>(GetGroupQty(), kMaxAScanQty); ++g) {
        // The empty rectangle only marks the entry as filled. No position is taken from this plan.
        // 3017 and 3018 are left out because they show no A-scan.
        if (layoutId != 3017 && layoutId != 3018) plan.a[g] = SQuadRect{};
      }
    }
    // A scan the layout asks for but the container lacks makes the whole call fail.
    auto activate = [&](CGScan* scan) -> PLOTCORE_STATUS {
      if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
      scan->SetActive(true);
      return kPlotcoreDone;
    };
    for (size_t i = 0; i < plan.a.size(); ++i) {
      // An entry beyond the end of the list passes null, which counts as a failure only because
      // the plan asks for that scan.
      if (plan.a[i]) SONOPLOT_CHECK(activate(i < ascans.size() ? ascans[i] : nullptr));
    }
    if (plan.b) SONOPLOT_CHECK(activate(m_bscan));
    for (int source = 0; source < 2; ++source) {
      for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
        if (!plan.c[2 * pair + source]) continue;
        SONOPLOT_CHECK(activate(GetCScanUTPointer(pair, static_cast<eCScanIndexBySource>(source))));
      }
    }
    if (plan.d) SONOPLOT_CHECK(activate(m_dscan));
    if (plan.cp) SONOPLOT_CHECK(activate(FirstOfType(m_calibrationPositionTypeId)));
    if (plan.cs) SONOPLOT_CHECK(activate(FirstOfType(m_calibrationSensitivityTypeId)));
    if (plan.fft) SONOPLOT_CHECK(activate(m_fftScan));
    for (size_t i = 0; i < plan.s.size(); ++i) {
      if (plan.s[i]) SONOPLOT_CHECK(activate(i < sscans.size() ? sscans[i] : nullptr));
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Gives the scans their quadrants, then adjusts the rulers and recalculates the layout. Layouts
// outside the built-in range go through their own ApplyLayout instead and skip the ruler steps.
PLOTCORE_STATUS CGViewScansUT::UpdateScansPosVSLayout(uint32_t layoutId) {
  try {
    if (layoutId == 0) return kPlotcoreUnchanged;
    const bool live = GetUpdateState() == ePlotcore_Update_Acquisition;
    // 3003 belongs to analysis and 3004 to acquisition. If 3003 is in force when acquisition runs,
    // 3004 is set and placed in its stead, and the other way round. The new layout fits the state,
    // so the nested call does not swap again.
    if ((layoutId == kABSAnalysisLayout && live) || (layoutId == kABSLiveLayout && !live)) {
      const PLOTCORE_STATUS swapped = SetLayout(layoutId == kABSAnalysisLayout ? kABSLiveLayout : kABSAnalysisLayout);
      if (PlotcoreFailed(swapped)) return Fail(__LINE__, swapped);
      if (swapped == kPlotcoreDone) return UpdateScansPosVSLayout(GetLayout());
    }
    const std::vector<CGScan*> ascans = ListOfType(m_ascanTypeId);
    const std::vector<CGScan*> sscans = ListOfType(m_sscanTypeId);
    // The plan has a fixed number of places, so longer lists could not be laid out.
    if (ascans.size() > kMaxAScanQty || sscans.size() > kMaxSScanQty) return Fail(__LINE__, kPlotcoreNotApplicable);
    if (layoutId < kFirstLayout || layoutId > kLastBuiltInLayout) {
      CGdiLayout* layout = nullptr;
      // With several records of the same id, the last one is taken.
      for (SLayoutRecord* record : m_layouts) {
        if (record && record->layout && record->layout->GetLayoutID() == layoutId) layout = record->layout;
      }
      if (!layout) return Fail(__LINE__, kPlotcoreBadArgument);
      SONOPLOT_CHECK(layout->ApplyLayout());
      SONOPLOT_CHECK(RecalcLayout());
      return kPlotcoreDone;
    }
    const bool needsSScan = layoutId == kABSLiveLayout || layoutId == kASLayout || layoutId == 3009;
    // This only reports the lack. The plan of these layouts asks for the first S-scan, so the call
    // fails later, when that scan is to be placed.
    if (needsSScan && sscans.empty()) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    if (layoutId == kPATOFDLayout && (sscans.size() < 2 || ascans.size() < 3 || GetGroupQty() != 3)) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    const bool firstSScanTrueDepth = !sscans.empty() && sscans[0] && IsTrueDepth(sscans[0]->GetCurrentGroup());
    SLayoutPlan plan;
    const SPlanInputs inputs{layoutId,      GetGroupQty(), m_cscanPairQty, ascans.size(), sscans.size(),
                             IsTrueDepth(GetCurrentGroup()), firstSScanTrueDepth};
    FillPlan(inputs, plan);
    // A missing scan matters only when the plan has a quadrant for it. Without a quadrant the scan
    // keeps its old position.
    auto place = [&](CGScan* scan, const std::optional<SQuadRect>& quad) -> PLOTCORE_STATUS {
      if (!quad) return kPlotcoreDone;
      if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
      scan->SetQuadPos(*quad);
      return kPlotcoreDone;
    };
    for (size_t i = 0; i < plan.a.size(); ++i) SONOPLOT_CHECK(place(i < ascans.size() ? ascans[i] : nullptr, plan.a[i]));
    SONOPLOT_CHECK(place(m_bscan, plan.b));
    for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
      for (int source = 0; source < 2; ++source) {
        SONOPLOT_CHECK(place(GetCScanUTPointer(pair, static_cast<eCScanIndexBySource>(source)), plan.c[2 * pair + source]));
      }
    }
    SONOPLOT_CHECK(place(m_dscan, plan.d));
    SONOPLOT_CHECK(place(FirstOfType(m_calibrationPositionTypeId), plan.cp));
    SONOPLOT_CHECK(place(FirstOfType(m_calibrationSensitivityTypeId), plan.cs));
    for (size_t i = 0; i < plan.s.size(); ++i) SONOPLOT_CHECK(place(i < sscans.size() ? sscans[i] : nullptr, plan.s[i]));
    SONOPLOT_CHECK(place(m_fftScan, plan.fft));
    // The rulers are set before RecalcLayout, which reads the new quadrants and then fits the
    // overlays, the tools and the DSP view ports to them.
    SONOPLOT_CHECK(AdjustRulerPos());
    SONOPLOT_CHECK(AdjustRulersState());
    SONOPLOT_CHECK(RecalcLayout());
    // The layout has just been brought up to date, so an update intercepted earlier no longer
    // needs to run.
    ClearLayoutUpdateInterception();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Updates the axes of the scans for the current layout, partly by direct calls and partly by
// events. The A-scan listeners are told whether this is layout 3008, the one that can stand the
// A-scan beside the S-scan as a column.
PLOTCORE_STATUS CGViewScansUT::AdjustRulerPos() {
  try {
    if (GetLayout() == 0) return kPlotcoreUnchanged;
    m_ascanAxisUpdate.Fire(GetLayout() == kASLayout, 0);
    SONOPLOT_CHECK(UpdateBScanAxis());
    SONOPLOT_CHECK(UpdateCScanAxis());
    SONOPLOT_CHECK(UpdateDScanAxis());
    SONOPLOT_CHECK(UpdateFFTLimits(GetCurrentGroup()));
    for (CGScan* sscan : ListOfType(m_sscanTypeId)) {
      // Fired once for each active S-scan with its own group, since the S-scans may show different
      // groups.
      if (sscan->IsActive()) m_sscanAxisUpdate.Fire(sscan->GetCurrentGroup(), 0);
    }
    m_calibrationScansAxis.Fire(0, 0);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

namespace {

// What a ruler row leaves alone is switched back on afterwards: one mark per kind of setting.
struct SRulerMarks {
  // Every mark starts as true. One still true at the end means that the row left this kind alone
  // and that RestoreRulers is to switch it on.
  bool axes = true, palette = true, boxes = true, title = true;
};

// The settings of one scan in a ruler row; each clears the mark of its kind.
class CRulerSettings {
 public:
  // `marks` may be null for a scan that takes no part in the restoring. The settings are then
  // applied without being recorded.
  CRulerSettings(CGScan* scan, SRulerMarks* marks) : m_scan(scan), m_marks(marks) {}
  // Sets all three axes, those to be shown as well as those to be hidden, so nothing of the former
  // layout remains. The mark is cleared only after all three succeed.
  PLOTCORE_STATUS Axes(bool x, bool y, bool z) {
    const bool on[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
      SONOPLOT_CHECK(m_scan->ActivateGraphicalAxisObjects(static_cast<CGScan::eGraphicalAxisIndex>(axis), on[axis]));
    }
    if (m_marks) m_marks->axes = false;
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS Palette(bool shown) {
    SONOPLOT_CHECK(m_scan->ShowPalette(shown, false));
    if (m_marks) m_marks->palette = false;
    return kPlotcoreDone;
  }
  // Hides the listed boxes but clears the mark for all of them. With {2, 3} on the A-scan, boxes 0
  // and 1 are not switched on afterwards either and stay as they were.
  PLOTCORE_STATUS HideBoxes(std::initializer_list<int> boxes) {
    for (int box : boxes) SONOPLOT_CHECK(m_scan->ShowCursorTextBox(box, false));
    if (m_marks) m_marks->boxes = false;
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS HideTitle() {
    SONOPLOT_CHECK(m_scan->ShowTitle(false, false));
    if (m_marks) m_marks->title = false;
    return kPlotcoreDone;
  }

 private:
  CGScan* m_scan;
  SRulerMarks* m_marks;
};

// Switches on whatever kind still has its mark. `boxes` names the text boxes to show for this
// scan, and `title` is false for scans whose title is to be left alone. A missing scan is no
// error.
PLOTCORE_STATUS RestoreRulers(CGScan* scan, const SRulerMarks& marks, std::initializer_list<int> boxes, bool title) {
  if (!scan) return kPlotcoreDone;
  if (marks.axes) {
    for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
      SONOPLOT_CHECK(scan->ActivateGraphicalAxisObjects(axis, true));
    }
  }
  if (marks.palette) SONOPLOT_CHECK(scan->ShowPalette(true, false));
  if (marks.boxes) {
    for (int box : boxes) SONOPLOT_CHECK(scan->ShowCursorTextBox(box, true));
  }
  if (title && marks.title) SONOPLOT_CHECK(scan->ShowTitle(true, false));
  return kPlotcoreDone;
}

}  // namespace

// Works in two stages. The row of the current layout first hides or shows what it needs and clears
// the marks for it; afterwards everything still marked is switched on. A layout without a row thus
// gets all its rulers back. A failure in the row returns before the second stage.
PLOTCORE_STATUS CGViewScansUT::AdjustRulersState() {
  try {
    const std::vector<CGScan*> ascans = ListOfType(m_ascanTypeId);
    const std::vector<CGScan*> sscans = ListOfType(m_sscanTypeId);
    if (ascans.size() > kMaxAScanQty || sscans.size() > kMaxSScanQty) return Fail(__LINE__, kPlotcoreNotApplicable);
    CGScan* a0 = ascans.empty() ? nullptr : ascans[0];
    CGScan* s0 = sscans.empty() ? nullptr : sscans[0];
    // One set of marks for each C-scan, indexed by twice the pair plus the source, as in the
    // layout plan.
    SRulerMarks aMarks, sMarks, bMarks, dMarks, cMarks[2 * kMaxCScanPairQty];
    // A scan the row needs: missing, the row cannot be applied.
    auto needed = [&](CGScan* scan, SRulerMarks* marks, CRulerSettings& settings) -> PLOTCORE_STATUS {
      // Tested before `settings` is replaced, so a missing scan leaves the former target in place.
      if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
      settings = CRulerSettings(scan, marks);
      return kPlotcoreDone;
    };
    // These may start out with a null scan. A setting must therefore be used only after `needed`
    // has succeeded or after a test of the pointer, as the rows below do.
    CRulerSettings a(a0, &aMarks), b(m_bscan, &bMarks), d(m_dscan, &dMarks), s(s0, &sMarks), c(nullptr, nullptr);
    auto cscan = [&](uint8_t pair, int source) -> PLOTCORE_STATUS {
      // Points the shared `c` at another C-scan. The settings that follow apply to that scan until
      // the next call of `cscan`.
      return needed(GetCScanUTPointer(pair, static_cast<eCScanIndexBySource>(source)), &cMarks[2 * pair + source], c);
    };
    // The groups whose columns a row sets, bounded by the pairs or the S-scans.
    auto bounded = [&](size_t limit) {
      // More groups than the limit are reported, and the surplus ones are left out.
      if (GetGroupQty() > limit) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
      return std::min<size_t>(GetGroupQty(), limit);
    };
    // The S-scans' titles of the groups below the S-scan count; only the first has marks.
    auto hideSScanTitles = [&]() -> PLOTCORE_STATUS {
      const size_t groups = bounded(sscans.size());
      for (size_t g = 0; g < groups; ++g) {
        CRulerSettings settings(sscans[g], g == 0 ? &sMarks : nullptr);
        SONOPLOT_CHECK(settings.HideTitle());
      }
      return kPlotcoreDone;
    };
    const bool live = GetUpdateState() == ePlotcore_Update_Acquisition;
    const bool firstSScanTrueDepth = s0 && IsTrueDepth(s0->GetCurrentGroup());
    const uint8_t current = GetCurrentGroup();
    // True when the current group has a record and its A-scan projection is in force. Only the row
    // for 3008 uses it.
    const bool projected = current < m_utGroups.size() && m_utGroups[current].ascanProjectionInForce;
    switch (GetLayout()) {
      case 3000:
      case 3001:
        // During acquisition both layouts share one row. In analysis only 3001 has settings, so
        // 3000 gets everything switched on by the restoring below.
        if (live) {
          if (a0) SONOPLOT_CHECK(a.Axes(false, true, true));
          SONOPLOT_CHECK(needed(m_bscan, &bMarks, b));
          SONOPLOT_CHECK(b.HideBoxes({0, 1}));
        } else if (GetLayout() == 3001) {
          SONOPLOT_CHECK(needed(m_bscan, &bMarks, b));
          SONOPLOT_CHECK(b.Axes(false, true, true));
          SONOPLOT_CHECK(b.Palette(true));
          SONOPLOT_CHECK(cscan(0, 0));
          SONOPLOT_CHECK(c.HideBoxes({0, 1}));
        }
        break;
      case 3002:
        // Of the B, C and D scans in this grid only the D-scan shows a palette. Each has some axes
        // hidden, and the cursor boxes are hidden on all but the C-scan.
        SONOPLOT_CHECK(needed(m_bscan, &bMarks, b));
        SONOPLOT_CHECK(b.Axes(true, true, false));
        SONOPLOT_CHECK(b.Palette(false));
        SONOPLOT_CHECK(cscan(0, 0));
        SONOPLOT_CHECK(c.Axes(false, true, false));
        SONOPLOT_CHECK(c.Palette(false));
        SONOPLOT_CHECK(needed(m_dscan, &dMarks, d));
        SONOPLOT_CHECK(d.Axes(false, true, true));
        SONOPLOT_CHECK(d.Palette(true));
        if (a0) SONOPLOT_CHECK(a.HideBoxes({2, 3}));
        SONOPLOT_CHECK(b.HideBoxes({0, 1}));
        SONOPLOT_CHECK(d.HideBoxes({2, 3}));
        break;
      case 3003:
        SONOPLOT_CHECK(cscan(0, 0));
        SONOPLOT_CHECK(c.Axes(true, true, false));
        SONOPLOT_CHECK(c.Palette(false));
        // The S-scan is optional here: without one the row is still applied to the C-scan. Layouts
        // 3019 and 3020 fail in that case.
        if (s0) {
          SONOPLOT_CHECK(s.Axes(true, true, false));
          SONOPLOT_CHECK(s.Palette(false));
        }
        break;
      case 3004:
        if (a0) SONOPLOT_CHECK(a.Axes(false, true, true));
        SONOPLOT_CHECK(needed(m_bscan, &bMarks, b));
        // With true depth the B-scan stands at the lower right and keeps all its axes. Otherwise
        // it is the lowest of three rows, and the S-scan above it gives up its X axis and its
        // boxes.
        if (firstSScanTrueDepth) {
          SONOPLOT_CHECK(b.Axes(true, true, true));
          SONOPLOT_CHECK(b.Palette(true));
          SONOPLOT_CHECK(b.HideBoxes({0, 1}));
        } else {
          SONOPLOT_CHECK(b.HideBoxes({0, 1}));
          SONOPLOT_CHECK(needed(s0, &sMarks, s));
          SONOPLOT_CHECK(s.Axes(false, true, true));
          SONOPLOT_CHECK(s.Palette(true));
          SONOPLOT_CHECK(s.HideBoxes({0, 1}));
        }
        break;
      case 3006:
      case 3012:
        SONOPLOT_CHECK(cscan(0, 0));
        SONOPLOT_CHECK(c.Axes(false, true, true));
        SONOPLOT_CHECK(c.Palette(true));
        SONOPLOT_CHECK(cscan(0, 1));
        SONOPLOT_CHECK(c.HideBoxes({0, 1}));
        break;
      case 3008:
        // With true depth the A-scan stands left of the S-scan and gives up its Z axis and
        // palette. When the projection is in force as well, two of its boxes and the S-scan's Y
        // axis go too. Without true depth the A-scan lies above and gives up its X axis.
        if (IsTrueDepth(current)) {
          if (a0) {
            SONOPLOT_CHECK(a.Axes(true, true, false));
            SONOPLOT_CHECK(a.Palette(false));
            if (projected) SONOPLOT_CHECK(a.HideBoxes({2, 3}));
          }
          if (projected) {
            SONOPLOT_CHECK(needed(s0, &sMarks, s));
            SONOPLOT_CHECK(s.Axes(true, false, true));
            SONOPLOT_CHECK(s.Palette(true));
          }
        } else {
          if (a0) SONOPLOT_CHECK(a.Axes(false, true, true));
          SONOPLOT_CHECK(needed(s0, &sMarks, s));
          SONOPLOT_CHECK(s.HideBoxes({0, 1}));
        }
        break;
      case 3009:
        // The choice follows the arrangement: side by side, the A-scan gives up its Z axis and
        // palette; in rows, the S-scan gives up its X axis and boxes.
        if (firstSScanTrueDepth) {
          if (a0) {
            SONOPLOT_CHECK(a.Axes(true, true, false));
            SONOPLOT_CHECK(a.Palette(false));
          }
        } else if (s0) {
          SONOPLOT_CHECK(s.Axes(false, true, true));
          SONOPLOT_CHECK(s.Palette(true));
          SONOPLOT_CHECK(s.HideBoxes({0, 1}));
        }
        break;
      case 3013:
      case 3014:
      case 3016:
      case 3018: {
        const size_t groups = bounded(m_cscanPairQty);
        for (uint8_t g = 0; g < groups; ++g) {
          SONOPLOT_CHECK(cscan(g, 0));
          // These two layouts stack both C-scans of a pair, so the upper one drops its X axis and
          // the lower one its cursor boxes.
          if (GetLayout() == 3014 || GetLayout() == 3018) {
            SONOPLOT_CHECK(c.Axes(false, true, true));
            SONOPLOT_CHECK(c.Palette(true));
          }
          if (GetLayout() != 3018) SONOPLOT_CHECK(c.HideTitle());
          // The second C-scan of the pair must exist in 3013 and 3016 too, although those layouts
          // place only the first.
          SONOPLOT_CHECK(cscan(g, 1));
          if (GetLayout() == 3014 || GetLayout() == 3018) SONOPLOT_CHECK(c.HideBoxes({0, 1}));
          if (GetLayout() != 3018) SONOPLOT_CHECK(c.HideTitle());
        }
        // 3016 also has S-scans and goes on to hide their titles as 3015 does. The other three
        // layouts are finished.
        if (GetLayout() != 3016) break;
        [[fallthrough]];
      }
      case 3015:
        SONOPLOT_CHECK(hideSScanTitles());
        break;
      case 3019:
      case 3020:
        SONOPLOT_CHECK(needed(s0, &sMarks, s));
        SONOPLOT_CHECK(s.Axes(true, true, false));
        SONOPLOT_CHECK(s.Palette(false));
        break;
      case kPATOFDLayout: {
        SONOPLOT_CHECK(needed(m_bscan, &bMarks, b));
        SONOPLOT_CHECK(b.HideTitle());
        SONOPLOT_CHECK(hideSScanTitles());
        break;
      }
      default:
        break;
    }
    // The second stage. The A-scan has four cursor boxes to restore, the others two. Neither the
    // A-scan's nor the D-scan's title is touched, since no row hides it.
    SONOPLOT_CHECK(RestoreRulers(a0, aMarks, {0, 1, 2, 3}, false));
    SONOPLOT_CHECK(RestoreRulers(m_bscan, bMarks, {0, 1}, true));
    for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
      for (int source = 0; source < 2; ++source) {
        SONOPLOT_CHECK(RestoreRulers(GetCScanUTPointer(pair, static_cast<eCScanIndexBySource>(source)),
                                     cMarks[2 * pair + source], {0, 1}, true));
      }
    }
    SONOPLOT_CHECK(RestoreRulers(m_dscan, dMarks, {2, 3}, false));
    if (CGScan* cs = FirstOfType(m_calibrationSensitivityTypeId)) {
      // No row hides anything on this scan, so its axes are switched on without marks.
      for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
        SONOPLOT_CHECK(cs->ActivateGraphicalAxisObjects(axis, true));
      }
    }
    SONOPLOT_CHECK(RestoreRulers(s0, sMarks, {0, 1}, true));
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

namespace {

// Calls a container's handler when a strip-chart layout is applied.
class CStripChartLayoutHandler : public IEventHandler<long, long> {
 public:
  using Handler = void (CGViewScansUT::*)(long, long);
  // Holds a plain pointer to the container, so the container has to outlive every event the
  // handler is registered with.
  CStripChartLayoutHandler(CGViewScansUT* view, Handler handler) : m_view(view), m_handler(handler) {}
  void Invoke(long first, long second) override { (m_view->*m_handler)(first, second); }
  // Two handlers are equal when they call the same method of the same container. A newly made
  // handler can thus match one registered before.
  bool IsEqual(const IEventHandler<long, long>* other) const override {
    const auto* same = dynamic_cast<const CStripChartLayoutHandler*>(other);
    return same && same->m_view == m_view && same->m_handler == m_handler;
  }

 private:
  CGViewScansUT* m_view;
  Handler m_handler;
};

}  // namespace

PLOTCORE_STATUS CGViewScansUT::CreateLayouts() {
  try {
    CreateStripChartAScanLayout();
    CreateStripChartLayout();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Runs once: an existing layout, a missing A-scan or a missing strip chart leaves things as they
// are. The A-scan takes the upper five sixteenths and the strip chart the rest.
PLOTCORE_STATUS CGViewScansUT::CreateStripChartAScanLayout() {
  CGScan* ascan = FirstOfType(m_ascanTypeId);
  // A container made without strip chart (its axes missing) has no such layout to make.
  if (!ascan || !m_stripChart || m_stripChartAScanLayout) return kPlotcoreUnchanged;
  auto layout = std::make_unique<CGdiLayout>(kStripChartAScanLayout);
  SONOPLOT_CHECK(layout->AddScan(ascan));
  SONOPLOT_CHECK(layout->AddScan(m_stripChart));
  SONOPLOT_CHECK(layout->SetScanPosition(ascan->GetWndID(), Q(0, 0, 5, 16)));
  SONOPLOT_CHECK(layout->SetScanPosition(m_stripChart->GetWndID(), Q(5, 0, 16, 16)));
  // The container's list gets a plain pointer while ownership stays with the unique_ptr. Moving
  // that into the member does not change the address, so the pointer remains valid. No checked
  // step follows that could return early and destroy a layout already added.
  SONOPLOT_CHECK(AddLayout(layout.get()));
  layout->AppliedEvent->Register(
      new CStripChartLayoutHandler(this, &CGViewScansUT::OnStripChartAScanLayoutApplied));
  m_stripChartAScanLayout = std::move(layout);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::CreateStripChartLayout() {
  if (m_stripChartOnlyLayout) {
    // Made once by Create; a second one takes its place.
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    // Taken out of the list before it is destroyed, as the list would otherwise keep a pointer to
    // a deleted layout.
    RemoveLayout(m_stripChartOnlyLayout.get());
    m_stripChartOnlyLayout.reset();
  }
  auto layout = std::make_unique<CGdiLayout>(kStripChartLayout);
  SONOPLOT_CHECK(layout->AddScan(m_stripChart));
  SONOPLOT_CHECK(layout->SetScanPosition(m_stripChart->GetWndID(), Q(0, 0, 16, 16)));
  SONOPLOT_CHECK(AddLayout(layout.get()));
  layout->AppliedEvent->Register(new CStripChartLayoutHandler(this, &CGViewScansUT::OnStripChartScanLayoutApplied));
  m_stripChartOnlyLayout = std::move(layout);
  return kPlotcoreDone;
}

// Layouts outside the built-in range do not pass through AdjustRulersState, so a setting hidden by
// the former layout is put back here: all axes, the palette and the four cursor boxes. A handler
// can return no status, so failures are reported and the remaining steps still run.
void CGViewScansUT::OnStripChartAScanLayoutApplied(long, long) {
  m_ascanAxisUpdate.Fire(GetLayout() == kASLayout, 0);
  if (PlotcoreFailed(UpdateStripChartScanAxis())) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  CGScan* ascan = FirstOfType(m_ascanTypeId);
  if (!ascan) return;
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
    if (PlotcoreFailed(ascan->ActivateGraphicalAxisObjects(axis, true))) {
      PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    }
  }
  if (PlotcoreFailed(ascan->ShowPalette(true, false))) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  for (int box = 0; box < 4; ++box) {
    if (PlotcoreFailed(ascan->ShowCursorTextBox(box, true))) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  }
}

// This layout holds the strip chart alone, so there are no A-scan rulers to put back.
void CGViewScansUT::OnStripChartScanLayoutApplied(long, long) {
  if (PlotcoreFailed(UpdateStripChartScanAxis())) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
}

// Does the ultrasound work that depends on the changed axis and then hands the message to the base
// class. A checked failure returns before the base class is reached.
PLOTCORE_STATUS CGViewScansUT::UpdateRulerZoombars(const SAxisMessageInfo* info, uint32_t mask) {
  try {
    if (!info) return Fail(__LINE__, kPlotcoreBadArgument);
    const uint8_t group = info->group;
    // Either of the two lowest bits marks the change as one of limits. A mask of 0x80 does not,
    // while 0x81 does.
    const bool limits = (mask & 3) != 0;
    switch (info->axisId) {
      // These numbers are axis ids and have nothing to do with the layouts of the same numbers.
      case 3004:
      case 3008: {
        const bool index = info->axisId == 3004;
        CAxis* axis = GetAxisPtr(info->axisId);
        // Without patch cells in this direction, or without the axis, there is no resolution to
        // update and the message goes straight on to the base class.
        if (limits && GetPatchCellQty(index ? 1 : 0) != 0 && axis) {
          double range = 0;
          SONOPLOT_CHECK(axis->GetAxisRange(range, group));
          if (index) {
            UpdateIndexResols(range, group);
          } else {
            UpdateScanResols(range, group);
          }
        }
        break;
      }
      case 3005:
      case 3006:
      case 3007:
        // A failure is only reported here, so the base class still gets the message.
        if (PlotcoreFailed(CalculDSPPaletteLUT(group, true))) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
        break;
      case 3010:
        if (limits) {
          // A change of limits on axis 3010 also updates the resolution of axis 3011.
          SONOPLOT_CHECK(UpdateUSoundResols(3010, group));
          SONOPLOT_CHECK(UpdateUSoundResols(3011, group));
        }
        // Compared as a whole and not as a bit: 0x80 alone fires the event, while 0x81 updates the
        // resolutions and does not fire it.
        if (mask == 0x80) m_calibrationLimitsUpdate.Fire(0, 0);
        break;
      default:
        break;
    }
    return CGViewScans::UpdateRulerZoombars(info, mask);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::UpdateWindowSize() {
  // Calls CGWndObject directly and so does not go through CGViewScans. An unchanged size ends
  // here, without touching the title bar.
  const PLOTCORE_STATUS status = CGWndObject::UpdateWindowSize();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  // The size the window gets while it is made comes before the scans: the title bar is set up
  // by Create, in the first scan's font, and only follows the size from then on.
  if (!m_created) return kPlotcoreDone;
  SONOPLOT_CHECK(UpdateCommonTitleBar());
  return kPlotcoreDone;
}
