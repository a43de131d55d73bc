/*
 * Measures one gate again from stored A-scans and writes the results into the C-scan cells. For
 * each cell and context, RebuildGate opens a request, places the gate on the samples with
 * ComputeSampleWindow, fetches the A-scan and lets SearchPeak find the peak and the first
 * crossing. Cells whose gate has no data, or for which no A-scan is stored, keep their content; a
 * cell where nothing can be measured is set to zero values. A gate that follows another one takes
 * its shift from that gate's stored position, so the reference has to be up to date before its
 * follower is rebuilt.
 */
#include "Application/Cscanbuilder/GateRebuild.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/Com/ComError.h"
#include "System/Interface/Setuplinks/GateTiming.h"

namespace cscanbuilder {
namespace {

using P = CCScanDataProcessorUltrasound;
using AScan = CAScanDataProcessorUltrasound;

constexpr double kTicksPerSecond = 1e8;  // positions are stored in 10 ns steps

// Cuts off the fraction, and gives 0 for NaN, infinity or a magnitude above 2147483647, where a
// plain cast could be undefined. Callers that want rounding add 0.5 first: 19.6 becomes 20.1 and
// then 20.
long TruncateToLong(double value) {
  const double t = std::trunc(value);
  if (!std::isfinite(t) || std::fabs(t) > 2147483647.0) return 0;
  return static_cast<long>(t);
}

// Holds the position in the range 0 to 0xFFFFF: -3 is stored as 0, and 2000000 as 1048575.
DWORD StoredPosition(double ticks) {
  const long value = TruncateToLong(ticks);
  return value < 0 ? 0 : static_cast<DWORD>(std::min<long>(value, 0xFFFFF));
}

// Closes the request however the cell is left.
class Request {
 public:
  Request(P& processor, DWORD column, DWORD row, DWORD group, DWORD context) : m_processor(processor) {
    m_processor.SetCurrentPosition(column, row, group, context, m_handle);
  }
  ~Request() { m_processor.CloseHDATA(m_handle); }
  // A copy would close the same handle a second time.
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  const HDATA& Handle() const { return m_handle; }

 private:
  P& m_processor;
  HDATA m_handle = 0;
};

// Clears the measured values and flags but not the mark that the gate has data, so a later rebuild
// with other settings still visits the cell.
void WriteNoData(P& cScans, const HDATA& handle, P::eGate gate) {
  cScans.SetAmplitude(handle, gate, 0);
  cScans.SetPosition(handle, gate, P::ePeak, 0);
  cScans.SetPosition(handle, gate, P::eEdge, 0);
  cScans.SetThresholdPresent(handle, gate, false);
  cScans.SetSaturationPresent(handle, gate, false);
}

bool IsSignedType(AScan::eAScanDataType type) { return type == AScan::eBipolar; }

// The same byte means different things by type: 200 is 200 when rectified and -56 when bipolar.
int SampleValue(BYTE raw, AScan::eAScanDataType type) {
  return IsSignedType(type) ? static_cast<int>(static_cast<signed char>(raw)) : static_cast<int>(raw);
}

}  // namespace

SampleWindow ComputeSampleWindow(const ContextSettings& context, double shiftNs) {
  SampleWindow window;
  // Both values are used as divisors further down or in the timing helpers; a zero gives an absent
  // window instead.
  if (context.scaleFactor == 0 || context.divisor == 0) return window;
  const double aStart = context.aScanStart;
  const double aEnd = aStart + context.aScanRange;
  double gateStart = setuplinks::GateStartToAScanTime(context.gateStart, context.divisor, shiftNs / 1e9);
  double gateEnd = gateStart + setuplinks::GateRangeToAScanTime(context.gateRange, context.divisor);
  // A gate that only touches the A-scan counts as outside, so a gate starting exactly at the
  // A-scan's end has no window.
  if (gateStart >= aEnd || gateEnd <= aStart) return window;
  gateStart = std::max(gateStart, aStart);
  gateEnd = std::min(gateEnd, aEnd);
  if (gateStart > gateEnd) gateStart = gateEnd = 0;
  // This is samples per second: a scale factor of 2 means one sample every 20 ns and gives 5e7.
  const double perSample = kTicksPerSecond / context.scaleFactor;
  window.present = true;
  window.start = TruncateToLong((gateStart - aStart) * perSample + 0.5);
  window.end = TruncateToLong((gateEnd - aStart) * perSample + 0.5);
  window.width = TruncateToLong((gateEnd - gateStart) * perSample + 0.5);
  // Never past the samples of the A-scan.
  const long points = static_cast<long>(context.pointQty);
  // The window may end up empty while still marked present: with 10 points and a gate from sample
  // 20 to 50, both ends become 10. SearchPeak then finds no peak.
  window.start = std::clamp(window.start, 0L, points);
  window.end = std::clamp(window.end, 0L, points);
  return window;
}

PeakSearch SearchPeak(const BYTE* samples, const SampleWindow& window, AScan::eAScanDataType type, int thresholdType,
                      BYTE rawLevel) {
  PeakSearch result;
  // The level is read with the same sign rule as the samples, otherwise a negative level could not
  // be compared with them.
  const int level = SampleValue(rawLevel, type);
  for (long i = window.start; i < window.end; ++i) {
    const int value = SampleValue(samples[i], type);
    const int peak = SampleValue(result.peakRaw, type);
    bool newPeak = false;
    bool crossing = false;
    if (!IsSignedType(type)) {
      // The comparison is strict, so among equal peaks the earliest sample wins.
      newPeak = !result.hasPeak || value > peak;
      crossing = value >= level;
    } else if (thresholdType == 0) {
      // The samples are already widened to int, so -128 has the magnitude 128 without overflow.
      newPeak = !result.hasPeak || std::abs(value) > std::abs(peak);
      crossing = std::abs(value) >= level;
    } else if (thresholdType == 1) {
      newPeak = !result.hasPeak || value > peak;
      crossing = value >= level;
    } else if (thresholdType == 2) {
      newPeak = !result.hasPeak || value < peak;
      // For the negative threshold lower means stronger: with a level of -32, a sample of -126
      // crosses and one of -16 does not.
      crossing = value <= level;
    } else {
      // Bipolar data with an unknown threshold type gets neither peak nor crossing, and the cell
      // ends up with no values.
      continue;
    }
    if (newPeak) {
      result.hasPeak = true;
      result.peakIndex = i;
      result.peakRaw = samples[i];
    }
    // Index 0 stands for "no crossing", so a crossing there does not stop the search.
    if (crossing && result.crossingIndex == 0) result.crossingIndex = i;
  }
  return result;
}

bool RebuildGate(P::eGate gate, unsigned long groupIndex, const std::vector<ContextSettings>& contexts,
                 StoredAScans& engine, AScan& aScans, P& cScans, ProgressSink* progress) {
  if (static_cast<unsigned>(gate) > P::eGateB || contexts.empty()) return false;
  // One buffer for every context: as long as the longest A-scan of the group.
  unsigned long bufferSize = 0;
  for (const ContextSettings& c : contexts) bufferSize = std::max(bufferSize, c.pointQty);
  // At least one byte is allocated, so data() points to real storage even when no context has
  // points.
  std::vector<BYTE> buffer(std::max(bufferSize, 1ul));

  // The data type of the first context is used for the samples and levels of all contexts.
  const AScan::eAScanDataType type = contexts[0].rectified ? AScan::eRectified : AScan::eBipolar;
  const unsigned long columns = engine.GetColumnQty();
  const unsigned long rows = engine.GetRowQty();
  const unsigned long count = static_cast<unsigned long>(contexts.size());
  // Computed in double, so that a large patch cannot overflow the product.
  const double total = static_cast<double>(columns) * rows * count;
  // No percentage equals -1, so the first one is reported even when it is 0.
  long reported = -1;
  // Declared outside the loops because a failed level conversion falls back on the value of the
  // context before it, or on 0 at the very start.
  BYTE rawLevel = 0;

  for (unsigned long x = 0; x < columns; ++x) {
    for (unsigned long y = 0; y < rows; ++y) {
      for (unsigned long k = 0; k < count; ++k) {
        const ContextSettings& context = contexts[k];
        {
          Request request(cScans, x, y, groupIndex, k);
          const HDATA& handle = request.Handle();
          if (cScans.IsDataPresent(handle, gate)) {
            double shiftNs = 0;
            bool synchronised = true;
            if (context.synchronisation != -1) {
              // Only gates I and A can be followed; anything else has no time origin to read.
              if (context.synchronisation == 0 || context.synchronisation == 1) {
                const P::eGate reference = static_cast<P::eGate>(context.synchronisation);
                const P::eMeasurementIndex measurement =
                    context.referenceMeasurementMode == 0   ? P::ePeak
                    : context.referenceMeasurementMode == 1 ? P::eEdge
                                                            : P::eNoMeasurement;
                P::ECScanDataState state = P::eNoData;
                LONG position = 0;
                cScans.GetPosition(handle, reference, measurement, state, position);
                // Stored positions include the wedge delay while the gate start does not, so the
                // delay is taken off: a position of 1000 ns with a delay of 400 ns moves the
                // window by 600 ns.
                shiftNs = static_cast<double>(position) - std::trunc(context.wedgeDelay * 1e9);
              } else {
                synchronised = false;
              }
            }
            const SampleWindow window =
                synchronised ? ComputeSampleWindow(context, shiftNs) : SampleWindow{};
            bool written = false;
            if (window.present) {
              try {
                aScans.ConvertPercentInRAWAScanData(static_cast<double>(context.gateLevel), type, &rawLevel);
              } catch (const _com_error&) {
                // The level of the previous context stays.
              }
              const unsigned long hardwareContext = engine.TransformToHardwareContextIndex(groupIndex, k);
              if (engine.GetAScanData(hardwareContext, x, y, buffer.data(), static_cast<unsigned long>(buffer.size()))) {
                const PeakSearch search = SearchPeak(buffer.data(), window, type, context.thresholdType, rawLevel);
                if (search.hasPeak) {
                  double percent = 0;
                  try {
                    aScans.ConvertRAWAscanDataInPercent(search.peakRaw, type, percent);
                  } catch (const _com_error&) {
                    percent = 0;
                  }
                  // Time of sample 0 in 10 ns steps. With a start of 0 and a wedge delay of 10
                  // steps, sample 45 is stored at position 55.
                  const double origin = context.aScanStart * 1e8 + context.wedgeDelay * 1e8;
                  // Amplitudes are passed in hundredths of a percent, so 50 percent becomes 5000.
                  cScans.SetAmplitude(handle, gate, TruncateToLong(percent * 100 + 0.5));
                  cScans.SetPosition(handle, gate, P::ePeak,
                                     StoredPosition(context.scaleFactor * static_cast<double>(search.peakIndex) + origin));
                  // Without a crossing the index is 0 and the edge lands on the origin; the
                  // threshold flag set below tells this apart from a real edge.
                  cScans.SetPosition(handle, gate, P::eEdge,
                                     StoredPosition(context.scaleFactor * static_cast<double>(search.crossingIndex) +
                                                    origin));
                  cScans.SetThresholdPresent(handle, gate, search.crossingIndex != 0);
                  cScans.SetSaturationPresent(handle, gate, false);
                  written = true;
                }
              } else {
                written = true;  // nothing stored for the cell: leave it as it is
              }
            }
            // Reached with nothing written when the gate misses the A-scan, has no usable
            // reference or finds no peak.
            if (!written) WriteNoData(cScans, handle, gate);
          }
        }
        // Counts finished contexts, including skipped ones: with 2 columns, 1 row and 2 contexts
        // the steps are 25, 50, 75 and 100.
        const long percent = static_cast<long>((((static_cast<double>(x) * rows + y) * count + k + 1) / total) * 100);
        if (percent != reported) {
          reported = percent;
          if (progress) progress->SetProgressPos(percent);
        }
      }
    }
  }
  // A patch without cells never enters the loop, and this is then its only report.
  if (progress && reported != 100) progress->SetProgressPos(100);
  return true;
}

}  // namespace cscanbuilder
