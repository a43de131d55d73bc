/*
 * Shows the spectrum of one A-scan in a window and writes its peak and cut-off frequencies into
 * the title. Create builds the curve and the title cells, and needs to succeed before signals
 * arrive. UpdateSignal picks the scan's own A-scan out of the group's block, lets the curve
 * transform it, takes the curve's level buffer and then calls FormatTitle, which searches those
 * levels. Other overrides let the base act first and then bring the curve into line, in many cases
 * passing on the base's kPlotcoreUnchanged without touching it.
 */
#include "Application/Plotcore/Sonoplot/GFFTScan.h"

#include <cmath>
#include <new>

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Platform/Kernel/CString.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GFFTScan");
constexpr double kColumnWidths[CGFFTScan::kTitleColumns] = {16, 9, 11, 11, 11, 14, 14, 6, 10};
// The labels' columns on line 0, in the order lower, higher, centre, MHz, percent, maximum.
constexpr int kLabelColumn[6] = {2, 3, 4, 5, 6, 7};
constexpr int kPeakColumn = 8;
// The index is shared: entry i fills m_cutOffs[i] and title line i + 1, so the order must match
// the -6 dB and -20 dB lines written in Create.
constexpr double kAttenuations[2] = {6.0, 20.0};
// 100 MHz sampling: bin k of an N-point transform is k / (N x 10 ns); the curve holds N / 2 points.
constexpr double kHalfSamplePeriod = 5e-7;
constexpr double kSamplePeriod = 1e-8;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// For methods that return no status: the failure is reported and the work goes on or ends there.
void Report(unsigned long line) { PlotcoreReport(kSource, line); }

std::u16string Formatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return std::u16string(text.GetString());
}

// Only the unit is added, so the value must already be in MHz.
std::u16string Mhz(double value) { return Formatted(u"%.2f MHz", value); }
std::u16string Percent(double value) { return Formatted(u"%.2f %%", value); }

}  // namespace

CGFFTScan::CGFFTScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
                     CAScanDataProcessorUltrasound* processor)
    : CGScanUT(scanTypeId, x, y, z, resources, processor) {
  m_name = u"FFT";
}

// The scan owns the curve through a plain pointer. It is deleted here in the body, while m_layout,
// whose address the curve was given, still exists.
CGFFTScan::~CGFFTScan() {
  delete m_curve;
  m_curve = nullptr;
}

PLOTCORE_STATUS CGFFTScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                  CViewportManager* manager) {
  try {
    PLOTCORE_STATUS status = CGScanUT::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    const uint32_t range = m_ascanProcessor ? m_ascanProcessor->GetDataPercentLimit() : 100;
    // A second Create reuses the curve. If a later step fails, the curve stays in m_curve and the
    // destructor frees it.
    if (!m_curve) {
      m_curve = new (std::nothrow) CGCurveObjUTFFT(m_drawingInterface, range);
      if (!m_curve) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    // The rulers, the data rectangle and the drawing interface are members of the window, so they
    // are read only after the base Create has succeeded. If a ruler holds amplitudes, a data
    // percent limit of 0 makes this call fail.
    status = m_curve->Create(this, 0, GetRuler(eXAxis, 0), GetRuler(eYAxis, 0));
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = m_curve->SetContRect(m_dataRect, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Index 1 takes the second colour and any other index the first, which keeps the lookup within
    // two entries. SetColorScheme uses the same rule.
    status = m_curve->SetColor(kCurveColors[m_schemeIndex == 1 ? 1 : 0]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = m_curve->ShowObj(IsActive());
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = m_curve->SetGxWndPtr(&m_layout);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);

    CGTitle* title = GetTitlePtr();
    if (!title) return Fail(__LINE__, kPlotcoreMissingObject);
    status = title->SetArrayStyleState(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = title->SetLineQty(kTitleLines, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = title->SetColQty(kTitleColumns, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (int column = 0; column < kTitleColumns; ++column) {
      status = title->SetColWidth(static_cast<uint8_t>(column), kColumnWidths[column], false);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = title->ResizeCols();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    const std::u16string cells[kTitleLines][kTitleColumns] = {
        {m_name, u"", m_labels[0], m_labels[1], m_labels[2], m_labels[3], m_labels[4], m_labels[5], u""},
        {u"", u"-6 dB", u"", u"", u"", u"", u"", u"", u""},
        {u"", u"-20 dB", u"", u"", u"", u"", u"", u"", u""}};
    for (int line = 0; line < kTitleLines; ++line) {
      for (int column = 0; column < kTitleColumns; ++column) {
        status = title->SetText(line, column, cells[line][column], false);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    // Levels grow upwards.
    status = SetRulerAscendant(eYAxis, 0, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The curve gets its axis groups only once it exists and is tied to its rulers.
    status = UpdateCurvesGroupID();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Does nothing until the layout has been created. The layout is cleared with a 16-bit colour,
// hence the conversion.
void CGFFTScan::ClearDataZone() {
  if (m_layout.IsCreated()) {
    m_layout.Clear(CColorUtil::Convert24BitTo16Bit(GetDataZoneBackgroundColor(m_backgroundStyle)));
  }
}

void CGFFTScan::SetActive(bool active) {
  CGScanUT::SetActive(active);
  if (m_curve && PlotcoreFailed(m_curve->ShowObj(active))) Report(__LINE__);
}

// An inactive scan is left as it is, levels included.
PLOTCORE_STATUS CGFFTScan::Clear() {
  if (!IsActive()) return kPlotcoreUnchanged;
  ClearDataZone();
  if (m_curve) {
    const PLOTCORE_STATUS status = m_curve->Clear(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGFFTScan::SetDataQty(uint16_t quantity) {
  try {
    // This calls CGScan directly and so passes over CGScanUT. If the quantity is the same, the
    // curve keeps its window and its levels.
    const PLOTCORE_STATUS base = CGScan::SetDataQty(quantity);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (base == kPlotcoreUnchanged) return base;
    if (!m_curve) return Fail(__LINE__, kPlotcoreMissingObject);
    if (IsActive()) ClearDataZone();
    const bool shown = m_curve->IsVisible();
    // The curve is hidden while its window, levels and points change one after another, and gets
    // its former visibility back at the end.
    m_curve->ShowObj(false);
    // The transform's window follows the A-scan; the curve keeps one point a bin of the transform.
    m_curve->SetAscanDataQty(quantity);
    PLOTCORE_STATUS status = m_curve->Clear(false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = m_curve->Update();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    m_curve->ShowObj(shown);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The base call has already run when this is entered, as its result is the first argument. Only
// entry 0 clears the zone and updates the curve; for other entries the base's answer is just
// passed on.
PLOTCORE_STATUS CGFFTScan::AfterZoombar(PLOTCORE_STATUS base, long entry) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return base;
  if (entry == 0) {
    ClearDataZone();
    if (m_curve) {
      const PLOTCORE_STATUS status = m_curve->Update();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return base;
}

PLOTCORE_STATUS CGFFTScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  try {
    return AfterZoombar(CGScanUT::UpdateXRulerZoombar(changes, entry), entry);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGFFTScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  try {
    return AfterZoombar(CGScanUT::UpdateYRulerZoombar(changes, entry), entry);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGFFTScan::SetColorScheme(const int32_t& set, const uint8_t& index) {
  try {
    const PLOTCORE_STATUS base = CGScanUT::SetColorScheme(set, index);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (base == kPlotcoreUnchanged) return base;
    if (!m_curve) return base;
    PLOTCORE_STATUS status = m_curve->SetColor(kCurveColors[m_schemeIndex == 1 ? 1 : 0]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Without a visible window the new colour is only stored in the curve. Otherwise the zone is
    // cleared first, so that the redrawn trace does not lie on the old background.
    if (m_hWnd && IsWindowVisible()) {
      ClearDataZone();
      if (m_drawingInterface) {
        status = m_curve->Draw(*m_drawingInterface);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    return base;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGFFTScan::RecalcObjPos() {
  try {
    const PLOTCORE_STATUS base = CGScanUT::RecalcObjPos();
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (base == kPlotcoreUnchanged) return base;
    if (m_curve) {
      const PLOTCORE_STATUS status = m_curve->SetContRect(m_dataRect, true);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return base;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGFFTScan::DrawObj(CDrawingInterface& drawing) {
  // The base draws first, so the curve lies on top of it.
  const PLOTCORE_STATUS base = CGScanUT::DrawObj(drawing);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (m_curve) {
    const PLOTCORE_STATUS status = m_curve->Draw(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return base;
}

PLOTCORE_STATUS CGFFTScan::UpdateObjectsGroupIndex() {
  const PLOTCORE_STATUS base = CGScanUT::UpdateObjectsGroupIndex();
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  const PLOTCORE_STATUS curves = UpdateCurvesGroupID();
  if (PlotcoreFailed(curves)) return Fail(__LINE__, curves);
  // UpdateCurvesGroupID answers kPlotcoreDone as soon as one axis has the group, even if nothing
  // moved, so kPlotcoreUnchanged comes out only when neither axis has it and the base changed
  // nothing.
  return base == kPlotcoreUnchanged && curves == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CGFFTScan::UpdateCurvesGroupID() {
  if (!m_curve) return Fail(__LINE__, kPlotcoreMissingObject);
  bool changed = false;
  bool found = false;
  CAxis* x = GetAxis(eXAxis, 0);
  // Groups count from 0: an axis with 2 groups accepts 0 and 1. An axis without the group leaves
  // the curve's index for that direction as it was.
  if (x && m_currentGroup < x->GetGroupQty()) {
    found = true;
    // The update is held back with false, so that a change on both axes costs a single Update
    // below.
    changed |= m_curve->SetXCurrentGroup(m_currentGroup, false) == kPlotcoreDone;
  }
  CAxis* y = GetAxis(eYAxis, 0);
  if (y && m_currentGroup < y->GetGroupQty()) {
    found = true;
    changed |= m_curve->SetYCurrentGroup(m_currentGroup, false) == kPlotcoreDone;
  }
  if (!found) return kPlotcoreUnchanged;
  if (changed) {
    const PLOTCORE_STATUS status = m_curve->Update();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGFFTScan::SetDataRectified(bool rectified) {
  try {
    const PLOTCORE_STATUS base = CGScanUT::SetDataRectified(rectified);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (base == kPlotcoreUnchanged) return base;
    if (!m_curve) return Fail(__LINE__, kPlotcoreMissingObject);
    // The curve rebuilds its table and clears its data along with the flag. If it already has this
    // value it answers kPlotcoreUnchanged, which is no failure, and is still drawn.
    PLOTCORE_STATUS status = m_curve->SetDataRectified(rectified, true, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (m_drawingInterface) {
      status = m_curve->Draw(*m_drawingInterface);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return base;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

bool CGFFTScan::IsRectified() const {
  if (!m_curve) {
    Report(__LINE__);
    return false;
  }
  return m_curve->IsDataRectified();
}

PLOTCORE_STATUS CGFFTScan::UpdateSignal(const uint8_t* ascans, size_t samples) {
  try {
    if (!IsActive()) return kPlotcoreUnchanged;
    // No block means no new signal: the last trace and title stay.
    if (!ascans) return kPlotcoreDone;
    if (!m_curve) return Fail(__LINE__, kPlotcoreMissingObject);
    // The block is the group's, in the scan's own context order; the DSP's beam number is not an
    // index into it.
    const size_t points = m_dataQty;
    // The block must hold whole A-scans, and enough of them. With 500 points and m_context.first
    // at 2 it needs at least 1500 bytes, and the A-scan starts at byte 1000. Testing for 0 points
    // first keeps the remainder from dividing by zero, and the sum is done in size_t so that it is
    // not cut to a narrower type.
    if (points == 0 || samples % points != 0 || (size_t{m_context.first} + 1) * points > samples) {
      return Fail(__LINE__, kPlotcoreBadArgument);
    }
    const uint8_t* ascan = ascans + points * m_context.first;
    // The old trace is wiped before SetYData, because that call may draw the new one at once.
    ClearDataZone();
    PLOTCORE_STATUS status = m_curve->SetYData(ascan, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // FormatTitle searches these levels for the cut-offs, so the pointer must be taken before it.
    // It points into the curve's own buffer, which the scan must not free.
    m_levels = m_curve->GetLevels();
    status = FormatTitle();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CGFFTScan::SetFFTLimits(uint32_t start, uint32_t range) {
  if (!m_curve) {
    Report(__LINE__);
    return;
  }
  const bool shown = m_curve->IsVisible();
  m_curve->ShowObj(false);
  // The start goes first because the range is cut to the room behind it. With 1000 samples and an
  // old start of 800, setting a range of 500 first would leave 200, although a new start of 100
  // has room for all of it.
  if (PlotcoreFailed(m_curve->SetFFTStart(start))) Report(__LINE__);
  if (PlotcoreFailed(m_curve->SetFFTRange(range))) Report(__LINE__);
  if (PlotcoreFailed(m_curve->Clear(false))) Report(__LINE__);
  // A new transform size can make the curve's level buffer move, so the old pointer is replaced.
  m_levels = m_curve->GetLevels();
  m_curve->ShowObj(shown);
}

void CGFFTScan::SetFFTStart(uint32_t start) {
  if (!m_curve || PlotcoreFailed(m_curve->SetFFTStart(start))) Report(__LINE__);
}

// The text is stored even when there is no title window yet, and Create writes it then. An index
// outside the labels is ignored.
void CGFFTScan::SetLabel(int label, const std::u16string& text) {
  if (label < 0 || label >= kLabelQty) return;
  m_labels[label] = text;
  if (m_title && m_title->m_hWnd && PlotcoreFailed(m_title->SetText(0, kLabelColumn[label], text, false))) {
    Report(__LINE__);
  }
}

// The factor 5e-7 is one half times 1e-6, which makes the result MHz. With 256 points, a 512-point
// transform, bin 10 gives 10 x 50 / 256 = 1.953 MHz. An empty or missing curve gives 0.
double CGFFTScan::ComputeValueOfPosition(uint32_t bin) const {
  const uint32_t points = m_curve ? m_curve->GetDataQty() : 0;
  if (points == 0) return 0;
  return static_cast<double>(bin) * kHalfSamplePeriod / (static_cast<double>(points) * kSamplePeriod);
}

// Walks outwards from the peak, one bin at a time, and returns the frequency of the first bin that
// is no longer above the threshold. There is no interpolation, so the result is exact to one bin.
// The answer is 0 when the edge is reached without such a bin, and also when there are no levels
// or the peak lies outside the points.
double CGFFTScan::CutOff(double attenuation, uint32_t peak, bool upwards) const {
  if (!m_curve || !m_levels) return 0;
  const uint32_t points = m_curve->GetDataQty();
  if (peak >= points) return 0;
  const double level = m_levels[peak];
  // This is the level times 10^(-attenuation / 20). For a peak of 204, 6 dB gives about 102.2 and
  // 20 dB gives 20.4, so a bin of level 102 already ends the 6 dB walk. A level of 0 has a
  // logarithm of minus infinity, and the threshold becomes 0.
  const double threshold = std::pow(10.0, (20.0 * std::log10(level) - attenuation) * 0.05);
  if (upwards) {
    for (uint32_t bin = peak + 1; bin < points; ++bin) {
      if (!(m_levels[bin] > threshold)) return ComputeValueOfPosition(bin);
    }
  } else {
    // The counter is tested before it is lowered, so the walk starts at peak - 1, includes bin 0
    // and does not wrap around. A peak at bin 0 has nothing below it.
    for (uint32_t bin = peak; bin-- > 0;) {
      if (!(m_levels[bin] > threshold)) return ComputeValueOfPosition(bin);
    }
  }
  return 0;
}

double CGFFTScan::ComputeLowerFrequency(double attenuation, uint32_t peak) const {
  return CutOff(attenuation, peak, false);
}

double CGFFTScan::ComputeHigherFrequency(double attenuation, uint32_t peak) const {
  return CutOff(attenuation, peak, true);
}

// Returns a fraction, which FormatTitle multiplies by 100: 4 to 6 around 5 gives 0.4, shown as 40
// percent. The centre must not be 0; the caller tests that.
double CGFFTScan::ComputeBandwidthPercent(double lower, double higher, double centre) {
  return (higher - lower) / centre;
}

void CGFFTScan::SetCurveColor(COLORREF color) {
  if (!m_curve) {
    Report(__LINE__);
    return;
  }
  // The zone is wiped before the colour changes, so that no part of the trace in the old colour
  // stays behind.
  if (IsActive()) ClearDataZone();
  if (PlotcoreFailed(m_curve->SetColor(color))) Report(__LINE__);
}

COLORREF CGFFTScan::GetCurveColor() const { return m_curve ? m_curve->GetColor() : 0; }

PLOTCORE_STATUS CGFFTScan::FormatTitle() {
  try {
    // The results are reset before anything can fail, so an early return leaves zeros marked as
    // not valid and not the figures of the last signal.
    m_resultsValid = 0;
    m_peak = 0;
    m_cutOffs[0] = SCutOff{};
    m_cutOffs[1] = SCutOff{};
    CAxis* x = GetAxis(eXAxis, 0);
    if (!x) return Fail(__LINE__, kPlotcoreMissingObject);
    if (!m_curve || !IsActive()) return kPlotcoreUnchanged;
    const uint32_t peakBin = m_curve->GetFFTIndexOfMax();
    m_peak = ComputeValueOfPosition(peakBin);
    double start = 0, end = 0;
    const uint8_t group = m_curve->GetXCurrentGroup();
    PLOTCORE_STATUS status = x->GetRulerStart(start, group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = x->GetRulerEnd(end, group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The cut-offs are computed only for a peak within the X axis's ruler span. Otherwise they
    // stay 0 and the title shows zeros beside the peak.
    if (start <= m_peak && m_peak <= end) {
      for (int i = 0; i < 2; ++i) {
        SCutOff& cut = m_cutOffs[i];
        cut.lower = ComputeLowerFrequency(kAttenuations[i], peakBin);
        cut.higher = ComputeHigherFrequency(kAttenuations[i], peakBin);
        cut.centre = (cut.lower + cut.higher) * 0.5;
        // A peak or centre near 0 leaves both bandwidths at 0, which also keeps the division by
        // the centre away from zero.
        if (std::fabs(m_peak) >= kPlotcoreTolerance && std::fabs(cut.centre) >= kPlotcoreTolerance) {
          // The bandwidth is stored in Hz while the other frequencies are in MHz, so it is divided
          // by 1e6 again for the title. Edges at 4 and 6 MHz are stored as 2000000 and shown as
          // 2.00 MHz.
          cut.bandwidth = (cut.higher - cut.lower) * 1e6;
          cut.bandwidthPercent = ComputeBandwidthPercent(cut.lower, cut.higher, cut.centre) * 100.0;
        }
      }
    }
    // The figures are valid from here on, whether or not there is a title window to show them.
    m_resultsValid = 1;
    if (!m_title || !m_title->m_hWnd) return kPlotcoreDone;
    status = m_title->SetText(0, kPeakColumn, Mhz(m_peak), false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (int i = 0; i < 2; ++i) {
      const SCutOff& cut = m_cutOffs[i];
      const std::u16string cells[5] = {Mhz(cut.lower), Mhz(cut.higher), Mhz(cut.centre), Mhz(cut.bandwidth / 1e6),
                                       Percent(cut.bandwidthPercent)};
      for (int column = 0; column < 5; ++column) {
        status = m_title->SetText(i + 1, column + 2, cells[column], false);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    // Each SetText was told not to update, so the title is repainted once for all the cells.
    m_title->Invalidate();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
