// The scans the container makes for itself (B-scan, C-scan pairs, D-scan, FFT scan, strip chart),
// their preparation for a group, the context angles each ultrasound scan reads, and the video
// overlay set-up.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GFFTScan.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Platform/Window/WindowManager.h"
#include "System/Videochip/Videochip.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

constexpr uint32_t kAmplitudePaletteAxis = 3005, kTofdPaletteAxis = 3007;
// The k-th C-scan gets window id 202000 + k, which leaves room for 1000 of them before the
// D-scan's id. The type ids below are a separate series, although 201000 occurs in both.
constexpr UINT kBScanWindow = 201000, kFirstCScanWindow = 202000, kDScanWindow = 203000, kFFTWindow = 204000,
               kStripChartWindow = 207000;
constexpr uint32_t kBScanType = 201000, kCScanType = 201001, kDScanType = 201002, kFFTType = 201003,
                   kStripChartType = 201005;
// Texts of the library's string table.
constexpr UINT kBScanName = 20, kCScanName = 21, kDScanName = 22, kFFTName = 24, kStripChartName = 27;
constexpr UINT kSkipBottomName = 40, kSkipTopName = 41;
// InitScans loads six consecutive texts from here, 60 to 65, and gives them to the FFT scan by
// place, so the order in the string table matters.
constexpr UINT kFirstFFTLabel = 60;  // lower, higher, centre, bandwidth (MHz), bandwidth (%), maximum
constexpr UINT kZoomActiveCursor = 110, kZoomHandCursor = 111;
// A C-scan's zoom centres on the data cursor of its X axis.
constexpr uint32_t kDataCursorPosition = 5;

// Title formats: the scan base formats its plain title with a context number and its context
// form with a context name; a C-scan puts its source before the group.
constexpr const char16_t* kTitleNumbered = u"%s Gr:%u Ch:%03d";
constexpr const char16_t* kTitleNamed = u"%s Gr:%u Ch:%s";
// Has one more leading %s than the plain format, so the two are not interchangeable: a scan must
// get the format that matches the arguments it supplies.
constexpr const char16_t* kCScanTitleNumbered = u"%s %s Gr:%u Ch:%03d";
constexpr const char16_t* kCScanTitleNamed = u"%s %s Gr:%u Ch:%s";
// Each value is padded with zeros to seven characters so that the title keeps its width while the
// encoder moves: 12.5 reads 0012.50 here and 012.500 in the inch form, which has three decimals.
constexpr const char16_t* kCoderPartMillimetre = u" Sc:%07.2f %s In:%07.2f %s";
constexpr const char16_t* kCoderPartInch = u" Sc:%07.3f %s In:%07.3f %s";

// A scan made here that the base container does not own yet.
struct SMadeScan {
  // Becomes null once CreateScans has released the scan to the base container, and Discard relies
  // on that to leave registered scans alone.
  std::unique_ptr<CGScan> scan;
  UINT windowId = 0;
  UINT nameId = 0;
};

void Discard(std::vector<SMadeScan>& made) {
  // Whatever is still here was never registered.
  for (SMadeScan& entry : made) {
    // The window goes first, while the scan object behind it still exists.
    if (entry.scan && entry.scan->m_hWnd) entry.scan->DestroyWindow();
    entry.scan.reset();
  }
}

// Picks the title formats by scan type and stops at the first one refused, returning that status.
PLOTCORE_STATUS SetTitleFormats(CGScan& scan) {
  const bool cscan = scan.GetScanTypeID() == kCScanType;
  PLOTCORE_STATUS status = scan.SetFormatTitleString(cscan ? kCScanTitleNumbered : kTitleNumbered);
  if (!PlotcoreFailed(status)) status = scan.SetFormatTitleStringContext(cscan ? kCScanTitleNamed : kTitleNamed);
  if (!PlotcoreFailed(status)) status = scan.SetFormatTitleStringCoderPartMillimeter(kCoderPartMillimetre);
  if (!PlotcoreFailed(status)) status = scan.SetFormatTitleStringCoderPartInch(kCoderPartInch);
  return status;
}

}  // namespace

// Loads count texts, so both arrays must hold at least that many. The resource handle is switched
// for the duration of the loop.
PLOTCORE_STATUS CGViewScansUT::LoadStrings(const UINT* ids, std::u16string* texts, size_t count) const {
  HINSTANCE saved = nullptr;
  InitResourceHandle(saved);
  PLOTCORE_STATUS status = kPlotcoreDone;
  // A failure ends the loop through its condition and not with a return, so the saved resource
  // handle is restored on that path as well. The texts after the failing one are not loaded.
  for (size_t i = 0; i < count && !PlotcoreFailed(status); ++i) status = GetString(ids[i], texts[i]);
  RestoreResourceHandle(saved);
  return status;
}

// Accepts only scans that are a CGScanUT; null or another kind of scan is a bad argument. The
// order of the ids decides which text becomes the bottom name and which the top name.
PLOTCORE_STATUS CGViewScansUT::SetSkipNames(CGScan* scan) {
  auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
  if (!ultrasound) return Fail(__LINE__, kPlotcoreBadArgument);
  const UINT ids[] = {kSkipBottomName, kSkipTopName};
  std::u16string names[2];
  SONOPLOT_CHECK(LoadStrings(ids, names, 2));
  SONOPLOT_CHECK(ultrasound->SetSkipBottomName(names[0]));
  SONOPLOT_CHECK(ultrasound->SetSkipTopName(names[1]));
  return kPlotcoreDone;
}

// Works in stages: construct the scans whose axes exist, give them windows and names, hand them to
// the base container, then configure them. Until the handover a failure destroys everything made
// here; from then on, only what has not been handed over.
PLOTCORE_STATUS CGViewScansUT::CreateScans() {
  try {
    // Without a container window the scans are created with this empty rectangle.
    RECT client{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&client);
    CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis);
    CAxis* time = GetAxisPtr(kTimeAxis);
    CAxis* tofdPalette = GetAxisPtr(kTofdPaletteAxis);
    CAxis* amplitudePalette = GetAxisPtr(kAmplitudePaletteAxis);
    CAxis* scanAxis = GetAxisPtr(kScanAxis);
    CAxis* indexAxis = GetAxisPtr(kIndexAxis);
    CAxis* frequency = GetAxisPtr(kFrequencyAxis);
    CAxis* amplitude = GetAxisPtr(kFirstAxis);
    CAxis* group = GetAxisPtr(kGroupAxis);
    CAxis* running = GetAxisPtr(kRunningTimeAxis);

    // Made in this order, each only when its three first axes exist; the C-scans by pair, then
    // source.
    std::vector<SMadeScan> made;
    SMadeScan* bscan = nullptr;
    SMadeScan* dscan = nullptr;
    SMadeScan* fft = nullptr;
    SMadeScan* strip = nullptr;
    std::vector<size_t> cscanSlots;
    // Room for the B-scan, D-scan, FFT scan and strip chart plus two C-scans for each pair; three
    // pairs make 10.
    made.reserve(4 + 2 * size_t{m_cscanPairQty});
    if (ultrasound && time && tofdPalette) {
      made.push_back({std::make_unique<CGBScan>(kBScanType, ultrasound, time, tofdPalette, m_resourceModule,
                                                m_ascanProcessor),
                      kBScanWindow, kBScanName});
    }
    // Sized for all pairs even when the axes for C-scans are missing. The entries then stay null,
    // and InitScans treats such a gap as an error.
    std::vector<CGScan*> cscans(2 * size_t{m_cscanPairQty}, nullptr);
    if (scanAxis && indexAxis && tofdPalette) {
      for (size_t k = 0; k < cscans.size(); ++k) {
        // Remembers the place in the list and not an address, as more scans are still to be
        // appended.
        cscanSlots.push_back(made.size());
        made.push_back({std::make_unique<CGCScanUT>(kCScanType, scanAxis, indexAxis, tofdPalette, m_resourceModule,
                                                    m_cscanProcessor),
                        kFirstCScanWindow + static_cast<UINT>(k), kCScanName});
      }
    }
    if (ultrasound && indexAxis && tofdPalette) {
      made.push_back({std::make_unique<CGBScan>(kDScanType, ultrasound, indexAxis, tofdPalette, m_resourceModule,
                                                m_ascanProcessor),
                      kDScanWindow, kDScanName});
    }
    if (frequency && amplitude && amplitudePalette) {
      made.push_back({std::make_unique<CGFFTScan>(kFFTType, frequency, amplitude, amplitudePalette, m_resourceModule,
                                                  m_ascanProcessor),
                      kFFTWindow, kFFTName});
    }
    if (group && running && amplitudePalette) {
      // The first three axes are required. The scan, amplitude and ultrasound axes are passed on
      // as they are and may be null here.
      made.push_back({std::make_unique<CStripChartScanUT>(kStripChartType, group, running, amplitudePalette, scanAxis,
                                                          amplitude, ultrasound, m_resourceModule, m_cscanProcessor),
                      kStripChartWindow, kStripChartName});
    }
    // The pointers by kind are taken after the list is complete, so no later append can move the
    // entries they point to.
    for (SMadeScan& entry : made) {
      switch (entry.scan->GetScanTypeID()) {
        case kBScanType: bscan = &entry; break;
        case kDScanType: dscan = &entry; break;
        case kFFTType: fft = &entry; break;
        case kStripChartType: strip = &entry; break;
        default: break;
      }
      // Automatic size updates stay off while windows are being created and scans registered; the
      // configuration loop near the end switches them on again.
      entry.scan->SetAutoSizeUpdatesState(0);
    }

    // Windows and names, in the same order.
    for (SMadeScan& entry : made) {
      const PLOTCORE_STATUS status = entry.scan->Create(client, this, entry.windowId, m_windowType, m_viewportManager);
      // Creation can report success and still leave no window handle, so both are checked, and
      // that case is returned as kPlotcoreNoWindow.
      if (PlotcoreFailed(status) || !entry.scan->m_hWnd) {
        Discard(made);
        return Fail(__LINE__, PlotcoreFailed(status) ? status : kPlotcoreNoWindow);
      }
      std::u16string name;
      PLOTCORE_STATUS named = LoadStrings(&entry.nameId, &name, 1);
      if (!PlotcoreFailed(named)) named = entry.scan->SetName(name);
      if (PlotcoreFailed(named)) {
        Discard(made);
        return Fail(__LINE__, named);
      }
    }

    // The base container owns them from here; the container keeps them by kind.
    auto forget = [&](const CGScan* scan) {
      for (CGScan** kept : {&m_bscan, &m_dscan, &m_fftScan}) {
        if (*kept == scan) *kept = nullptr;
      }
      if (m_stripChart == scan) m_stripChart = nullptr;
      for (CGScan*& cscan : m_cscans) {
        if (cscan == scan) cscan = nullptr;
      }
    };
    for (size_t k = 0; k < cscanSlots.size(); ++k) cscans[k] = made[cscanSlots[k]].scan.get();
    m_cscans = std::move(cscans);
    m_bscan = bscan ? bscan->scan.get() : nullptr;
    m_dscan = dscan ? dscan->scan.get() : nullptr;
    m_fftScan = fft ? fft->scan.get() : nullptr;
    // The cast holds because strip is set only for an entry of the strip chart type, which is
    // created above as a CStripChartScanUT.
    m_stripChart = strip ? static_cast<CStripChartScan*>(strip->scan.get()) : nullptr;
    for (size_t i = 0; i < made.size(); ++i) {
      // The base takes the record (and the scan with it) even when it then fails.
      const PLOTCORE_STATUS status = AddScanOwner(new SScanOwner{made[i].scan.release(), 1}, true);
      if (PlotcoreFailed(status)) {
        // If the third of five registrations fails, the first three scans stay with the base and
        // remain reachable, while the last two are forgotten and destroyed. Forgetting must come
        // first, because Discard clears the addresses it compares.
        for (size_t j = i + 1; j < made.size(); ++j) forget(made[j].scan.get());
        Discard(made);
        return Fail(__LINE__, status);
      }
    }
    for (CGScan* scan : {m_bscan, m_dscan, m_fftScan}) {
      // C-scans and the strip chart are left out of m_utScans, so loops over that list, such as
      // the one in SetSpecimenLength, do not reach them.
      if (scan) m_utScans.push_back(new SScanOwner{scan, 1});
    }

    // What every registered scan shows in its title and which cursors its zoom takes.
    const HCURSOR zoomActive = LoadCursor(m_resourceModule, MAKEINTRESOURCE(kZoomActiveCursor));
    const HCURSOR hand = LoadCursor(m_resourceModule, MAKEINTRESOURCE(kZoomHandCursor));
    // Runs over everything the base holds, so scans registered before this call are configured as
    // well.
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) continue;
      CGScan& scan = *record->scan;
      scan.SetAutoSizeUpdatesState(1);
      SONOPLOT_CHECK(SetTitleFormats(scan));
      scan.SetZoomActiveCursor(zoomActive);
      scan.SetZoomHandOver(hand);
      scan.SetZoomHandGrab(hand);
    }
    for (SScanOwner* record : m_utScans) {
      auto* scan = record ? dynamic_cast<CGScanUT*>(record->scan) : nullptr;
      if (!scan) continue;
      SONOPLOT_CHECK(SetSkipNames(scan));
      SONOPLOT_CHECK(scan->SetGateMouseGrabTolerance(m_gateMouseGrabTolerance));
      SONOPLOT_CHECK(scan->SetGateMouseGrabState(m_gateMouseGrabEnabled));
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The group selects the ultrasound scans that get their skip names and the gates that are hidden.
// The C-scans, the FFT scan, the B-scan and D-scan types and the title units are set up whichever
// group is passed.
PLOTCORE_STATUS CGViewScansUT::InitScans(uint8_t group) {
  try {
    for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(SetSkipNames(scan));
    for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
      for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
        CGScan* cscan = GetCScanUTPointer(pair, source);
        // A missing C-scan stops the preparation, unlike the FFT scan, B-scan and D-scan below,
        // which are skipped when absent.
        if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
        SONOPLOT_CHECK(SetTitleFormats(*cscan));
        SONOPLOT_CHECK(cscan->SetZoomCenterObjectIndex(CGScan::eXAxis, kDataCursorPosition));
      }
    }
    if (auto* fft = dynamic_cast<CGFFTScan*>(m_fftScan)) {
      // The order must match the setters below, since each label is picked by its index.
      const UINT ids[] = {kFirstFFTLabel,     kFirstFFTLabel + 1, kFirstFFTLabel + 2,
                          kFirstFFTLabel + 3, kFirstFFTLabel + 4, kFirstFFTLabel + 5};
      std::u16string labels[6];
      SONOPLOT_CHECK(LoadStrings(ids, labels, 6));
      fft->SetLowerString(labels[0]);
      fft->SetHigherString(labels[1]);
      fft->SetCenterString(labels[2]);
      fft->SetBandwidthMhzString(labels[3]);
      fft->SetBandwidthPercentString(labels[4]);
      fft->SetMaxString(labels[5]);
    }
    // CreateScans makes the B-scan and the D-scan from the same class; the type set here tells
    // them apart.
    if (auto* bscan = dynamic_cast<CGBScan*>(m_bscan)) SONOPLOT_CHECK(bscan->SetType(ePlotcore_BScan));
    if (auto* dscan = dynamic_cast<CGBScan*>(m_dscan)) SONOPLOT_CHECK(dscan->SetType(ePlotcore_DScan));
    SONOPLOT_CHECK(UpdateTitlesUnit(kScanAxis));
    // All three gates of the group start out hidden.
    for (auto gate : {CCScanDataProcessorUltrasound::eGateI, CCScanDataProcessorUltrasound::eGateA,
                      CCScanDataProcessorUltrasound::eGateB}) {
      SONOPLOT_CHECK(ShowGate(group, gate, false));
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Finds out by itself whether it was given a C-scan or another ultrasound scan, so both public
// update methods can forward to it. Null or any other kind of scan is a bad argument.
PLOTCORE_STATUS CGViewScansUT::PushContextAngles(CGScan* scan) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  auto* cscan = dynamic_cast<CGCScanUT*>(scan);
  auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
  if (!cscan && !ultrasound) return Fail(__LINE__, kPlotcoreBadArgument);
  // The table lives in the group's record: a scan left on a group that is gone reads none.
  const uint8_t group = scan->GetCurrentGroup();
  // For a group number outside the container's range these defaults are still passed on, so the
  // scan is told that there are no angles, with a resolution of 1.0.
  const double* angles = nullptr;
  double resolution = 1.0;
  if (group < GetGroupQty()) {
    SONOPLOT_CHECK(GetAllContextAngle(group, angles));
    SONOPLOT_CHECK(GetAngleResolution(group, resolution));
  }
  if (cscan) {
    SONOPLOT_CHECK(cscan->SetContextAngles(angles, resolution));
  } else {
    SONOPLOT_CHECK(ultrasound->SetContextAngles(angles, resolution));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTScanContextAngle(CGScan* scan) { return PushContextAngles(scan); }

PLOTCORE_STATUS CGViewScansUT::UpdateUTCScanContextAngle(CGScan* cscan) { return PushContextAngles(cscan); }

PLOTCORE_STATUS CGViewScansUT::CreateOverlayWindow() {
  try {
    bool second = true;
    // The array is chosen before the base class creates the overlay.
    UseSecondArray(second);
    const PLOTCORE_STATUS status = CGViewScans::CreateOverlayWindow();
    // Returned as it is, before the video set-up: an overlay the base reports as unchanged does
    // not have InitVideo and InitVIP run on it again.
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    InitVideo();
    InitVIP();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::InitOverlayWindow() {
  try {
    const PLOTCORE_STATUS status = CGViewScans::InitOverlayWindow();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // These settings follow the base class's initialisation and are skipped when it fails.
    SetComparedData(1);
    SetVideoInputFormat(1);
    SetRGBConversion(0);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
