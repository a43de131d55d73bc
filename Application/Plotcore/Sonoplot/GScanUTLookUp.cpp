// The lookup tables from 8-bit data values to palette indices: amplitude (rising over the
// ruler's visible part of the palette axis), depth (the value itself, above the three reserved
// indices) and TOFD (signed data, negative values in the upper half).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GScanUTReport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

using sonoplot::ScanFail;

namespace {

constexpr uint8_t kLowestIndex = 3;  // palette indices 0 to 2 are reserved

// Truncated toward zero and kept inside a table entry.
uint8_t Entry(double value) {
  // The negated comparison also catches NaN, which becomes 0 instead of reaching the cast.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8_t>(value);
}

// Truncated toward zero, kept where an index comparison still means something.
long TruncIndex(double value) {
  // std::clamp lets NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<long>(std::clamp(std::trunc(value), -1e6, 1e6));
}

struct SPaletteRange {
  double axisRange = 0;
  double rulerStart = 0;
  double rulerRange = 0;
  double rulerEnd = 0;
};

// Each read runs only if the one before it succeeded, so the first failure is the one reported.
// After a failure the range may be only partly filled.
PLOTCORE_STATUS ReadRange(CAxis& axis, uint8_t group, SPaletteRange& range) {
  PLOTCORE_STATUS status = axis.GetAxisRange(range.axisRange, group);
  if (!PlotcoreFailed(status)) status = axis.GetRulerStart(range.rulerStart, group);
  if (!PlotcoreFailed(status)) status = axis.GetRulerRange(range.rulerRange, group);
  if (!PlotcoreFailed(status)) status = axis.GetRulerEnd(range.rulerEnd, group);
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  // The amplitude and TOFD tables divide by both ranges, so a range near zero is refused here for
  // both of them.
  if (std::fabs(range.axisRange) < kPlotcoreTolerance || std::fabs(range.rulerRange) < kPlotcoreTolerance) {
    return ScanFail(__LINE__, kPlotcoreNotApplicable);
  }
  return kPlotcoreDone;
}

}  // namespace

// Failures are only reported, as there is no return value. A requested Clear still runs after a
// failed table update, but not when the ruler, axis or processor is missing.
void CGScanUT::CalcPaletteLUT(uint8_t* table, int clear) {
  CGRulerZoombar* bar = GetRulerZoombar(eZAxis, 0);
  CAxis* axis = GetAxis(eZAxis, 0);
  if (!bar || !axis) {
    PlotcoreReport(sonoplot::ScanSource(), __LINE__);
    return;
  }
  if (!m_ascanProcessor) {
    PlotcoreReport(sonoplot::ScanSource(), __LINE__);
    return;
  }
  const double limit = static_cast<double>(m_ascanProcessor->GetDataPercentLimit());
  const PLOTCORE_STATUS status =
      UpdatePaletteLUT(axis, bar->GetCurrentGroup(), limit, 0, 128, kLookUpTableSize, table);
  if (PlotcoreFailed(status)) PlotcoreReport(sonoplot::ScanSource(), __LINE__);
  if (clear != 0) Clear();
}

// The axis type of the given group chooses the builder. Only the TOFD builder uses middle, the
// first entry that stands for a negative value.
PLOTCORE_STATUS CGScanUT::UpdatePaletteLUT(CAxis* axis, uint8_t group, double percentLimit, uint16_t first,
                                           uint16_t middle, uint16_t end, uint8_t* table) {
  if (!axis || !table) return kPlotcoreBadArgument;
  CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
  const PLOTCORE_STATUS read = axis->GetAxisType(type, group);
  if (PlotcoreFailed(read)) return ScanFail(__LINE__, read);
  switch (static_cast<int32_t>(type)) {
    case kAmplitudePaletteAxisType:
      return UpdateAmplitudePaletteLUT(axis, group, percentLimit, first, end, table);
    case kDepthPaletteAxisType:
      return UpdateDepthPaletteLUT(first, end, table);
    case kTofdPaletteAxisType:
      return UpdateTOFDPaletteLUT(axis, group, first, middle, end, table);
    default:
      return ScanFail(__LINE__, kPlotcoreNotApplicable);
  }
}

PLOTCORE_STATUS CGScanUT::UpdateAmplitudePaletteLUT(CAxis* axis, uint8_t group, double percentLimit, uint16_t first,
                                                    uint16_t end, uint8_t* table) {
  if (!axis || !table || end > kLookUpTableSize || first > end) return ScanFail(__LINE__, kPlotcoreBadArgument);
  // A processor without a percent limit gives no scale for the data values.
  if (!(percentLimit >= kPlotcoreTolerance)) return ScanFail(__LINE__, kPlotcoreNotApplicable);
  SPaletteRange r;
  const PLOTCORE_STATUS status = ReadRange(*axis, group, r);
  if (PlotcoreFailed(status)) return status;
  const double k = r.axisRange / r.rulerRange;
  double t0 = 0;
  long startIndex = 0;
  if (std::fabs(r.rulerStart) < kPlotcoreTolerance) {
    t0 = -k;
  } else {
    startIndex = TruncIndex(r.rulerStart / r.axisRange * 256);
  }
  // A visible part that ends at 100 is tied to the last entry; on a 0 to 100 axis the formula
  // would give 256.
  const long endIndex = std::fabs(r.rulerRange + r.rulerStart - 100) < kPlotcoreTolerance
                            ? 255
                            : TruncIndex((r.rulerRange + r.rulerStart) / r.axisRange * 256);
  const double top = r.rulerEnd * 255 / percentLimit;
  const double bottom = r.rulerStart * 255 / percentLimit;
  const double low = bottom > 2 ? bottom : kLowestIndex;
  // This sets the whole table whatever first and end are, so the buffer must hold kLookUpTableSize
  // bytes. Entries that the ramp leaves alone keep the lowest free index.
  std::memset(table, kLowestIndex, kLookUpTableSize);
  double v = t0 >= 2 ? t0 : 2;
  if (first != 0) std::memset(table, Entry(k + v), first);
  // With a 0 to 100 axis fully visible and a limit of 100, top is 255 and low is 3, so the step is
  // 255 / 252, about 1.012. Entry 0 becomes 3, entry 249 becomes 254, and entries from 250 on are
  // 255.
  const double step = 255 / (top - low);
  // The indices compare as 16-bit unsigned values.
  const uint16_t from = static_cast<uint16_t>(startIndex);
  const uint16_t to = static_cast<uint16_t>(endIndex);
  for (uint16_t i = first; i < end; ++i) {
    if (from <= i && i <= to) v = std::min(v + step, 255.0);
    if (v > low) table[i] = v > top ? 255 : Entry(v);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::UpdateDepthPaletteLUT(uint16_t first, uint16_t end, uint8_t* table) {
  if (!table || end > kLookUpTableSize || first > end) return ScanFail(__LINE__, kPlotcoreBadArgument);
  if (first != 0) std::memset(table, static_cast<uint8_t>(first & 0xFF), first);
  // Values 0, 1 and 2 share index 3; from 3 on the value is its own index.
  for (uint16_t i = first; i < end; ++i) table[i] = static_cast<uint8_t>(i >= kLowestIndex ? i : kLowestIndex);
  return kPlotcoreDone;
}

// The negative half is computed first because v runs on from it into the positive half. With an
// axis from -100 to 100 fully visible the step is 1: entry 128 (value -128) gets 0, entry 255
// (value -1) gets 127, entry 0 gets 128 and entry 127 gets 255.
PLOTCORE_STATUS CGScanUT::UpdateTOFDPaletteLUT(CAxis* axis, uint8_t group, uint16_t first, uint16_t middle,
                                               uint16_t end, uint8_t* table) {
  // The negative half is written from entry 128 on, so it may hold at most 128 values.
  if (!axis || !table || end > kLookUpTableSize || first > middle || middle > end || end - middle > 128) {
    return ScanFail(__LINE__, kPlotcoreBadArgument);
  }
  SPaletteRange r;
  const PLOTCORE_STATUS status = ReadRange(*axis, group, r);
  if (PlotcoreFailed(status)) return status;
  const double a = r.axisRange;
  const double s = r.rulerStart;
  const double e = s + r.rulerRange;
  // ps and pe bound the visible non-negative entries, ns and ne the negative ones. With -50 to 50
  // visible on an axis from -100 to 100 they are 0, 64, 191 and 255.
  const long ps = s > 0 ? TruncIndex(s / a * 256) : 0;
  const long pe = e < 0 ? 0 : e >= 100 ? 127 : TruncIndex(e / a * 256);
  const long ns = s > 0 ? 256 : s <= -100 ? 128 : TruncIndex((100 + s) / a * 256 + 127);
  const long ne = e < 0 ? TruncIndex((100 + s + r.rulerRange) / a * 256 + 127) : 255;
  const double step = a / r.rulerRange;
  // Starting at -step makes the first step land on index 0. When the lower end of the negative
  // half is cut off, the ramp starts from the lowest free index instead.
  double v = ns > middle && ne < end ? kLowestIndex : -step;
  size_t out = 128;
  for (long i = middle; i < end; ++i, ++out) {
    if (i < ns) {
      v = kLowestIndex;
    } else if (i > ne) {
      v = 255;
    } else {
      // The cap at 127 keeps the negative half in the lower half of the palette, however steep the
      // step is.
      v = std::min(v + step, 127.0);
    }
    table[out] = Entry(v);
  }
  if (first != 0) std::memset(table, Entry(v), first);
  for (long i = first; i < middle; ++i) {
    if (i < ps) {
      v = kLowestIndex;
    } else if (i > pe) {
      v = 255;
    } else {
      v = std::min(v + step, 255.0);
    }
    table[i] = Entry(v);
  }
  return kPlotcoreDone;
}
