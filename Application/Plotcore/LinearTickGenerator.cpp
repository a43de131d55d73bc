/*
 * Converts between values and pixels on a linear ruler and chooses its ticks. GenerateTick starts
 * from a deliberately fine step and coarsens it through 1, 2 and 5 times powers of ten until the
 * ticks are far enough apart and sample labels fit between them. It then describes the ticks as
 * runs of pixel steps, beginning one step before the first labelled value inside the ruler. The
 * conversions share one scale, in which the ruler's start and end fall on its first and last
 * pixel, or the reverse when it is descending.
 */
#include "Application/Plotcore/LinearTickGenerator.h"

#include <algorithm>
#include <cmath>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/TextFormat.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"LinearTickGenerator");
constexpr float kMinimumPrimaryStep = 17;
constexpr int kRounds = 10;
constexpr double kStepFactors[] = {1, 2, 5};

// A level of ticks: `repeat` steps of `step`. Counts are 8-bit, so a long series is split into
// entries of at most 255 steps rather than wrapped.
void FillIncrements(std::vector<CTickGenerator::STickDrawingIncrementSettings>& increments, uint32_t& count,
                    float step, long repeat) {
  increments.clear();
  if (repeat <= 0) repeat = 0;
  // A repeat of 600 becomes entries of 255, 255 and 90. The body runs at least once, so a repeat
  // of zero gives one entry of no steps, not an empty list.
  do {
    const uint8_t part = static_cast<uint8_t>(std::min<long>(repeat, 255));
    increments.push_back({step, part});
    repeat -= part;
  } while (repeat > 0);
  count = static_cast<uint32_t>(increments.size());
}

}  // namespace

// Gives the power of ten for the finest step to try, which cuts the range into roughly ten to a
// hundred parts. A range of 250 raises the multiplier to 100 and returns 10, for 25 parts; a range
// of 0.5 lowers it to 0.01, for 50 parts. Very small ranges stop at about 0.001, which also ends
// the loop for a range of zero.
double CLinearTickGenerator::GetRangeMultiplier(double range) {
  double multiplier = 1;
  if (range > 10) {
    while (range / multiplier > 10) multiplier *= 10;
    return multiplier / 10;
  }
  do {
    multiplier /= 10;
  } while (range / multiplier < 10 && multiplier > 0.001 && !IsEqualWithTolerance(multiplier, 0.001));
  return multiplier;
}

// On a descending ruler values grow towards pixel 0, so the steps must be negative.
void CLinearTickGenerator::InvertIncrementArray(std::vector<STickDrawingIncrementSettings>& increments) {
  for (STickDrawingIncrementSettings& increment : increments) increment.pixelStep = -increment.pixelStep;
}

PLOTCORE_STATUS CLinearTickGenerator::PositionToPixelHiPrecision(double value, double& pixel,
                                                                 const SFormatInformation& format) {
  if (IsEqualWithTolerance(format.rulerRange, 0)) return kPlotcoreNotApplicable;
  // The length counts pixels, so the scale has one interval fewer. With start 0, range 100 and
  // length 101, the value 25 falls on pixel 25, or on 75 when descending.
  const double last = format.rulerLength - 1;
  pixel = (value - format.rulerStart) / format.rulerRange * last;
  if (!format.ascendant) pixel = last - pixel;
  return kPlotcoreDone;
}

namespace linear_ticks {
// A position far outside the ruler (or not a number) has no pixel of its own: it is held far off
// screen, where converting it stays defined.
long RoundToPixel(double precise) {
  constexpr double kFar = 1.0e9;
  // This test has to come before the clamp, whose comparisons would let a NaN through to the
  // conversion.
  if (std::isnan(precise)) return static_cast<long>(kFar);
  precise = std::clamp(precise, -kFar, kFar);
  // The cast cuts towards zero, so half is added away from zero: 2.5 becomes 3 and -2.5 becomes
  // -3.
  return precise >= 0 ? static_cast<long>(precise + 0.5) : static_cast<long>(precise - 0.5);
}
}  // namespace linear_ticks
using linear_ticks::RoundToPixel;

PLOTCORE_STATUS CLinearTickGenerator::PositionToPixel(double value, long& pixel, const SFormatInformation& format) {
  double precise = 0;
  const PLOTCORE_STATUS status = PositionToPixelHiPrecision(value, precise, format);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  pixel = RoundToPixel(precise);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CLinearTickGenerator::PositionsToPixels(const double* values, size_t count, double offset,
                                                        long* pixels) {
  // The range is tested once for the whole series, and on failure no pixel is written. The scale
  // is that of m_format, not one passed by the caller, so it must be set beforehand.
  if (IsEqualWithTolerance(m_format.rulerRange, 0)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  // The arithmetic of PositionToPixelHiPrecision and the rounding of PositionToPixel, value by value.
  const double start = m_format.rulerStart, range = m_format.rulerRange, last = m_format.rulerLength - 1;
  const bool ascendant = m_format.ascendant;
  for (size_t i = 0; i < count; ++i) {
    double precise = (values[i] + offset - start) / range * last;
    if (!ascendant) precise = last - precise;
    pixels[i] = RoundToPixel(precise);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CLinearTickGenerator::PixelToPositionHiPrecision(double pixel, double& value,
                                                                 const SFormatInformation& format) {
  // A ruler of one pixel has no scale either.
  if (format.rulerLength <= 1) return kPlotcoreNotApplicable;
  const double last = format.rulerLength - 1;
  // Mirroring comes first here, as it came last in the forward conversion. On a descending ruler
  // of length 101 with start 0 and range 100, pixel 75 becomes 25 and gives the value 25.
  const double p = format.ascendant ? pixel : last - pixel;
  value = p / last * format.rulerRange + format.rulerStart;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CLinearTickGenerator::PixelToPosition(long pixel, double& value, const SFormatInformation& format) {
  return PixelToPositionHiPrecision(static_cast<double>(pixel), value, format);
}

PLOTCORE_STATUS CLinearTickGenerator::GenerateTick(CDrawingInterface* drawing, SFormatInformation* format,
                                                   STickDrawingInformation* information) {
  if (!format || !information) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  STickDrawingInformation& out = *information;
  // Quick mode needs no drawing interface: it describes one step across the whole range and leaves
  // the tick lists untouched.
  if (format->quickMode) {
    out.decimals = format->numberOfDigits;
    out.firstLabelValue = format->rulerStart;
    out.valueStep = format->rulerRange;
    return kPlotcoreDone;
  }
  // A ruler without length, range or font has no ticks to work out, and the output is left as it
  // was.
  if (format->rulerLength == 0 || IsEqualWithTolerance(format->rulerRange, 0) || out.fontIndex == -1) {
    return kPlotcoreUnchanged;
  }
  if (!drawing) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  double multiplier = GetRangeMultiplier(format->rulerRange);
  if (IsEqualWithTolerance(multiplier, 0)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  // One secondary tick halves each primary interval and four tertiary ticks cut each half into
  // five, matching the pixel steps filled in at the end.
  out.secondaryPerPrimary = 1;
  out.tertiaryFactor = 4;
  out.lastPixel = format->rulerLength;
  out.labelsByStep = true;

  bool accepted = false;
  float pixelStep = 0;
  double step = 0, first = 0;
  int decimals = 0;
  // Candidates only grow from round to round. For a range of 250 on 500 pixels the multiplier is
  // 10, so the steps 10, 20 and 50 are tried at 20, 40 and 100 pixels apart, then 100 and so on.
  for (int round = 0; round < kRounds && !accepted; ++round, multiplier *= 10) {
    for (double factor : kStepFactors) {
      step = factor * multiplier;
      pixelStep = static_cast<float>(format->rulerLength / (format->rulerRange / step));
      // This cheap test comes before any text is measured.
      if (pixelStep < kMinimumPrimaryStep) continue;
      // The first multiple of the step at or after the ruler start.
      first = 0;
      const double start = format->rulerStart;
      if (!IsEqualWithTolerance(start, 0) && !IsEqualWithTolerance(step, 0)) {
        // From a negative start the walk goes down from 0 past the start and then back up one
        // step: for start -25 and step 10 it reaches -30 and settles on -20. A start of 25 is
        // simply climbed to 30.
        if (start < 0) {
          while (IsBelowWithTolerance(start, first)) first -= step;
          if (IsBelowWithTolerance(first, start)) first += step;
        } else {
          while (IsAboveWithTolerance(start, first)) first += step;
        }
      }
      decimals = 0;
      bool fits = true;
      // Only the first three labels are measured and stand for the rest. The largest number of
      // significant decimals among them is used for all labels, so that they look alike.
      for (int label = 0; label < 3 && fits; ++label) {
        std::u16string text = FormatFixed(first + label * step, format->numberOfDigits);
        decimals = std::max(decimals, SignificantDecimals(text));
        text += format->unitAbbreviation;
        SIZE size{0, 0};
        if (!drawing->DIGetTextPixelSize(static_cast<ULONG>(out.fontIndex), text.c_str(), size)) {
          PlotcoreReport(kSource, __LINE__);
          return kPlotcoreDrawingLayerFailed;
        }
        // The text must be strictly narrower than the step, or neighbouring labels would touch.
        fits = size.cx < pixelStep;
      }
      if (fits) {
        accepted = true;
        // Leaving at once keeps step, first and pixelStep at the accepted values, which the code
        // below relies on.
        break;
      }
    }
  }
  if (!accepted) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }

  long firstPixel = 0;
  // The ticks begin one step early so that the stretch before the first label inside the ruler
  // gets its smaller ticks too. With first at 30 and a step of 10 they begin at 20.
  const PLOTCORE_STATUS status = PositionToPixel(first - step, firstPixel, *format);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  out.firstTickPixel = firstPixel;
  out.decimals = static_cast<uint8_t>(decimals);
  out.firstLabelValue = first - step;
  out.valueStep = step;

  long span = format->rulerLength;
  out.unitLabelIndex = 0;
  if (format->ascendant) {
    // When the early tick lies off the ruler, the unit moves to the next label and the span grows
    // by the overhang. A length of 500 with the first tick at -100 gives a span of 600.
    if (out.firstTickPixel < 0) {
      out.unitLabelIndex = 1;
      span = format->rulerLength - static_cast<long>(out.firstTickPixel);
    }
  } else if (out.firstTickPixel > format->rulerLength) {
    out.unitLabelIndex = 1;
    span = format->rulerLength + static_cast<long>(out.firstTickPixel - format->rulerLength);
  }
  const long wholeStep = std::max(1L, static_cast<long>(pixelStep));
  // The count is held in 8 bits, hence the cap. A span of 600 with steps of 100 gives 7, since
  // both ends carry a tick.
  out.primaryTickCount = static_cast<uint8_t>(std::min(255L, span / wholeStep + 1));
  const long primaryRepeat = static_cast<long>((format->rulerLength + out.firstTickPixel) / pixelStep);
  FillIncrements(out.primary, out.primaryCount, pixelStep, primaryRepeat);
  // Halving the step doubles the count, and a tenth of it takes ten times as many, so all three
  // levels cover the same length: steps of 100, 50 and 10 pixels.
  FillIncrements(out.secondary, out.secondaryCount, pixelStep / 2, 2 * primaryRepeat);
  FillIncrements(out.tertiary, out.tertiaryCount, pixelStep / 2 / 5, 10 * primaryRepeat);
  if (!format->ascendant) {
    InvertIncrementArray(out.primary);
    InvertIncrementArray(out.secondary);
    InvertIncrementArray(out.tertiary);
    // A descending ruler is drawn towards pixel 0, so that is where its ticks end.
    out.lastPixel = 0;
  }
  return kPlotcoreDone;
}
