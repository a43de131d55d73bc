// What the scans do when the setup's layout, a group's C-scan source or the strip chart's
// settings were changed outside the Display menu.
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"

namespace {

// These go to OnUpdateFreezedDisplay as the choice of displays to redraw: 2 for the C-scan alone,
// 127 when a B-scan must follow as well.
constexpr int kCScanDisplays = 2, kAllDisplays = 127;

}  // namespace

void CVQDUTViewClass2::OnHXTIFFLayoutChanges(unsigned long, long) { UpdateFromLayoutChange(); }

void CVQDUTViewClass2::OnCScanSourceChanged(unsigned long group, long) {
  // The updates object is asked for only once the graphics exist. Before that the pointer stays
  // null and the handler returns without a redraw.
  CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr;
  // The group is checked at full width, before the cast below narrows it: as an unsigned char, 256
  // would turn into group 0. A false result from the source update also ends the handler here.
  if (!updates || group >= kMaxGroups || !updates->UpdateGDICScanSourcesForAllGroupFromHXTIFF(nullptr)) return;
  // Without a B-scan on screen only the C-scan shows the new source.
  const bool bScan = sonoviews::IsScanBScanOn(m_scans, 0) || sonoviews::IsScanBScanOn(m_scans, 1);
  const auto g = static_cast<unsigned char>(group);
  OnUpdateFreezedDisplay(g, g, bScan ? kAllDisplays : kCScanDisplays, 0, 0);
}

void CVQDUTViewClass2::OnHXTIFFStripChartData1Change(unsigned long, long) {
  if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
    updates->UpdateGDIStripChartData1FromHXTIFF();
  // This stands outside the if, so the readings are refreshed even when no graphics exist yet. The
  // mode, range and PRF handlers below leave the readings alone.
  UpdateStripChartReadingsValue();
}

void CVQDUTViewClass2::OnHXTIFFStripChartData2Change(unsigned long, long) {
  if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
    updates->UpdateGDIStripChartData2FromHXTIFF();
  UpdateStripChartReadingsValue();
}

void CVQDUTViewClass2::OnHXTIFFStripChartModeChange(unsigned long, long) {
  if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
    updates->UpdateGDIStripChartModeFromHXTIFF();
}

void CVQDUTViewClass2::OnHxtiffStripChartRealTimeRangeChange(unsigned long, long) {
  if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
    updates->UpdateGDIStripChartRealTimeRangeFromHXTIFF();
}

void CVQDUTViewClass2::OnHxtiffStripChartAveragePRFChange(unsigned long, long) {
  if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
    updates->UpdateGDIStripChartAveragePRFFromHXTIFF();
}

void CVQDUTViewClass2::OnStripChartUpdateSignalNeeded(unsigned long, long) {
  // Outside analysis the signal has no effect. In analysis it redraws the current group's C-scan,
  // and the message's own arguments are not used.
  if (!IsAnalysis()) return;
  const unsigned char group = GetCurrentGroupIndex();
  OnUpdateFreezedDisplay(group, group, kCScanDisplays, 0, 0);
}
