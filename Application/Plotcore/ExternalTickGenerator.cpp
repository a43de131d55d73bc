/*
 * Places ticks on an axis whose pixel values come from a table instead of a formula.
 * SetFirstAndLastValidPixel sizes the table, the owner fills it, and UpdateLonguestNumberString
 * then finds the label that sets the tick spacing. GenerateTick walks the table with
 * GetNearestPixel to find primary ticks at even value steps, and Subdivide cuts their intervals
 * twice for the finer ones. Inside, ticks are table indexes counted from the lowest pixel; only
 * the distances between them are handed out.
 */
#include "Application/Plotcore/ExternalTickGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/TextFormat.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"ExternalTickGenerator");
constexpr long kMinimumSpacing = 20;

// Turns tick indexes into signed distances, one fewer than there are ticks. The indexes are
// unsigned and run downwards on a reversed axis, so they are widened before subtracting: 100
// followed by 60 gives -40 instead of wrapping.
void StepsBetween(const std::vector<uint32_t>& ticks, std::vector<CTickGenerator::STickDrawingIncrementSettings>& out,
                  uint32_t& count) {
  out.clear();
  for (size_t i = 1; i < ticks.size(); ++i) {
    out.push_back({static_cast<float>(static_cast<double>(ticks[i]) - static_cast<double>(ticks[i - 1])), 1});
  }
  count = static_cast<uint32_t>(out.size());
}

}  // namespace

// The pixels may run either way: 100 to 0 and 0 to 100 both cover 101 entries, with entry 0 at
// pixel 0. Equal ends are refused.
PLOTCORE_STATUS CExternalTickGenerator::SetFirstAndLastValidPixel(int32_t first, int32_t last) {
  if (first == last) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  // Compared before the members are overwritten, or every call would look unchanged.
  const PLOTCORE_STATUS stored =
      first != m_firstValidPixel || last != m_lastValidPixel ? kPlotcoreDone : kPlotcoreUnchanged;
  m_firstValidPixel = first;
  m_lastValidPixel = last;
  m_count = static_cast<uint32_t>(std::labs(static_cast<long>(last) - first) + 1);
  m_lowestPixel = std::min(first, last);
  m_highestPixel = std::max(first, last);
  // The table only grows. Growing resets every entry to zero, so the owner must fill it again; a
  // smaller range keeps the longer table and uses its first m_count entries.
  if (m_table.size() < m_count) {
    try {
      m_table.assign(m_count, 0.0);
    } catch (const std::bad_alloc&) {
      // An empty table is what the other methods test for, as m_count already holds the new size
      // at this point.
      m_table.clear();
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreMissingObject;
    }
    m_modified = true;
  }
  return stored;
}

// The first two neighbours that differ decide the direction for the whole table, so its values are
// expected to run one way. The values 5, 5, 3 count as descending, and a constant table as
// ascending.
PLOTCORE_STATUS CExternalTickGenerator::UpdateLUTAscendantFlags() {
  m_tableAscending = true;
  if (m_table.empty() || m_count == 0) return kPlotcoreUnchanged;
  for (uint32_t i = 1; i < m_count; ++i) {
    if (m_table[i - 1] != m_table[i]) {
      m_tableAscending = m_table[i - 1] < m_table[i];
      break;
    }
  }
  m_modified = true;
  return kPlotcoreDone;
}

// With the lowest pixel at 100, pixel 103 reads entry 3. Pixels outside the valid range leave
// `value` untouched.
PLOTCORE_STATUS CExternalTickGenerator::PixelToPosition(long pixel, double& value, const SFormatInformation&) {
  if (m_table.empty()) return kPlotcoreNoPixelPosition;
  if (pixel >= m_lowestPixel && pixel <= m_highestPixel && static_cast<uint32_t>(pixel - m_lowestPixel) < m_count) {
    value = m_table[static_cast<size_t>(pixel - m_lowestPixel)];
    return kPlotcoreDone;
  }
  return kPlotcoreNoPixelPosition;
}

PLOTCORE_STATUS CExternalTickGenerator::PositionToPixel(double, long&, const SFormatInformation&) {
  PlotcoreReport(kSource, __LINE__);
  return kPlotcoreNotApplicable;
}

PLOTCORE_STATUS CExternalTickGenerator::PositionToPixelHiPrecision(double, double&, const SFormatInformation&) {
  PlotcoreReport(kSource, __LINE__);
  return kPlotcoreNotApplicable;
}

PLOTCORE_STATUS CExternalTickGenerator::PixelToPositionHiPrecision(double, double&, const SFormatInformation&) {
  PlotcoreReport(kSource, __LINE__);
  return kPlotcoreNotApplicable;
}

PLOTCORE_STATUS CExternalTickGenerator::UpdateLonguestNumberString() {
  m_longestLabel.clear();
  if (!m_table.empty() && m_count > 0) {
    size_t longest = 0;
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
      // Only whole parts are compared, since each label gets the same number of decimals. Of 9.5
      // and 120.25 the second is chosen, and it is then formatted in full with its unit. On a tie
      // the earlier entry stays.
      const size_t length = FormatFixed(std::trunc(m_table[i]), 0).size();
      if (length > longest) {
        longest = length;
        chosen = i;
      }
    }
    m_longestLabel = FormatFixed(m_table[chosen], m_format.numberOfDigits) + m_format.unitAbbreviation;
  }
  m_modified = true;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CExternalTickGenerator::GetNearestPixel(double value, uint32_t& index, uint32_t start,
                                                        int direction) const {
  if (start >= m_count) return kPlotcoreBadArgument;
  // Whether the values grow while walking in `direction`.
  const bool growing = m_tableAscending == (direction > 0);
  long i = static_cast<long>(start);
  while (i >= 0 && i < static_cast<long>(m_count) &&
         (growing ? value > m_table[static_cast<size_t>(i)] : value < m_table[static_cast<size_t>(i)])) {
    i += direction;
  }
  // The loop stops at the first entry that reaches the value, or one past the table's end, so one
  // step back is taken and clamped. In the table 0, 10, 20, 30, searching 25 from index 0 stops at
  // 3 and gives 2.
  i -= direction;
  index = static_cast<uint32_t>(std::clamp(i, 0L, static_cast<long>(m_count) - 1));
  return kPlotcoreDone;
}

// The given ticks stay in the result between the new ones, so it can be subdivided again. Three
// ticks cut into 2 parts give 5 entries, and those cut into 5 parts give 21.
PLOTCORE_STATUS CExternalTickGenerator::Subdivide(const std::vector<uint32_t>& ticks, int parts, int direction,
                                                  std::vector<uint32_t>& subdivided) const {
  subdivided.clear();
  if (ticks.empty()) return kPlotcoreDone;
  subdivided.push_back(ticks[0]);
  for (size_t t = 1; t < ticks.size(); ++t) {
    const double from = m_table[ticks[t - 1]], to = m_table[ticks[t]];
    uint32_t at = ticks[t - 1];
    for (int part = 1; part < parts; ++part) {
      // `at` is both result and start: the start is passed by value, so each search goes on from
      // the previous cut.
      const PLOTCORE_STATUS status = GetNearestPixel(from + (to - from) * part / parts, at, at, direction);
      if (PlotcoreFailed(status)) return status;
      subdivided.push_back(at);
    }
    subdivided.push_back(ticks[t]);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CExternalTickGenerator::GenerateTick(CDrawingInterface* drawing, SFormatInformation* format,
                                                     STickDrawingInformation* information) {
  if (!format || !information) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  STickDrawingInformation& out = *information;
  out.primaryTickCount = 0;
  if (m_table.empty() || m_count == 0) return kPlotcoreUnchanged;
  // Nothing is drawn when the valid pixels lie wholly beyond the ruler's end or before its pixel
  // 0.
  if (format->rulerLength < m_lowestPixel || m_highestPixel < 0) return kPlotcoreUnchanged;
  out.decimals = format->numberOfDigits;
  // Quick mode gets the decimals and a zero tick count; the remaining fields keep what they held.
  if (format->quickMode) return kPlotcoreDone;
  // GetNearestPixel relies on this flag, and the owner can refill the table through its pointer
  // without notice, so it is worked out afresh.
  UpdateLUTAscendantFlags();
  out.labelsByStep = false;
  out.unitLabelIndex = 0;
  out.firstTickPixel = m_firstValidPixel;
  out.lastPixel = m_lastValidPixel;
  out.secondaryPerPrimary = 0;
  out.tertiaryFactor = 0;
  out.primaryCount = out.secondaryCount = out.tertiaryCount = 0;
  out.primary.clear();
  out.secondary.clear();
  out.tertiary.clear();
  out.firstLabelValue = m_tableAscending ? m_table[0] : m_table[m_count - 1];
  if (out.fontIndex == -1 || !drawing) return kPlotcoreUnchanged;

  SIZE size{0, 0};
  if (!drawing->DIGetTextPixelSize(static_cast<ULONG>(out.fontIndex), m_longestLabel.c_str(), size)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  // Two pixels of air are added to the widest label: 35 pixels wide gives 37, while 10 gives the
  // minimum of 20.
  const long spacing = std::max(kMinimumSpacing, std::labs(size.cx) + 2);

  const int direction = m_lastValidPixel >= m_firstValidPixel ? 1 : -1;
  const uint32_t firstIndex = static_cast<uint32_t>(m_firstValidPixel - m_lowestPixel);
  const uint32_t lastIndex = static_cast<uint32_t>(m_lastValidPixel - m_lowestPixel);
  const double firstValue = m_table[firstIndex];
  const double span = m_table[lastIndex] - firstValue;
  std::vector<uint32_t> ticks;
  // Starts from the most ticks that could fit and drops one per failed try, because even value
  // steps may lie unevenly in pixels. With 400 entries and a spacing of 40, the first try has 11
  // ticks, or 10 steps.
  for (long count = static_cast<long>(m_count / static_cast<double>(spacing) + 1.5); count >= 1; --count) {
    const long steps = count - 1;
    // A count of 1 has no steps to divide by, so it tries the two ends with the whole span between
    // them.
    const double step = steps < 1 ? span : span / static_cast<double>(steps);
    ticks.assign(1, firstIndex);
    bool fits = true;
    for (long k = 1; k <= std::max(1L, steps) && fits; ++k) {
      uint32_t at = 0;
      // Each target is worked out from the first value, so rounding does not add up over the
      // steps; only the search resumes at the last tick.
      const PLOTCORE_STATUS status = GetNearestPixel(firstValue + k * step, at, ticks.back(), direction);
      if (PlotcoreFailed(status)) return status;
      fits = std::labs(static_cast<long>(at) - static_cast<long>(ticks.back())) >= spacing;
      ticks.push_back(at);
    }
    if (fits) {
      out.primaryTickCount = static_cast<uint8_t>(std::min<size_t>(255, ticks.size()));
      break;
    }
    ticks.clear();
  }
  // Even the two ends were closer than the spacing, so no ticks are given.
  if (ticks.empty()) return kPlotcoreUnchanged;
  StepsBetween(ticks, out.primary, out.primaryCount);

  std::vector<uint32_t> secondary, tertiary;
  PLOTCORE_STATUS status = Subdivide(ticks, 2, direction, secondary);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  StepsBetween(secondary, out.secondary, out.secondaryCount);
  // Cutting in 2 parts leaves one tick between primaries; the 5 parts below leave four between
  // neighbours of the secondary list.
  out.secondaryPerPrimary = 1;
  status = Subdivide(secondary, 5, direction, tertiary);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  StepsBetween(tertiary, out.tertiary, out.tertiaryCount);
  out.tertiaryFactor = 4;
  return kPlotcoreDone;
}
