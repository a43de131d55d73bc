/*
 * Turns a window of 8-bit samples into spectrum levels, one byte and one point a bin. The window
 * must be set first: SetAscanDataQty gives the length of the A-scan, SetFFTStart and SetFFTRange
 * place the window in it, and SetFFTRange also allocates the buffers. SetYData then goes through
 * ConstructFFT to Transform, which writes the levels and the points' y together. The levels are
 * kept, so UpdateYData can place the points again after an axis change without a new transform.
 * Plans are shared by the curves through one locked cache.
 */
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <new>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GCurveObjUTFFT");
constexpr uint32_t kMinimumFFTSize = 512;
// An 8-bit sample is signed around this level; outside the window the samples sit on it.
constexpr int kZeroLevel = 128;
constexpr double kLargestSignedSample = 127.0;
// Below this the spectrum is taken as empty: every level 0.
constexpr float kEmptySpectrum = 5e-10f;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

bool IsPowerOfTwo(uint32_t n) { return n >= 2 && (n & (n - 1)) == 0; }

// One plan per transform length for the whole process, made at the first transform of that
// length and executed on every curve's own buffers (all aligned alike).
class PlanCache {
 public:
  ~PlanCache() {
    for (auto& entry : m_plans) fftwf_destroy_plan(entry.second);
  }
  fftwf_plan For(uint32_t n) {
    // FFTW's planner must not run in two threads at once, while executing a finished plan may, so
    // only the lookup and the planning are under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_plans.find(n);
    if (found != m_plans.end()) return found->second;
    // These buffers serve the planning only. The plan is later executed on other arrays, which
    // FFTW allows when they have the same alignment, hence the FFTW allocators here and in the
    // curve.
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = nullptr;
    if (in && out) plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
    fftwf_free(in);
    fftwf_free(out);
    // A failed plan is not stored, so the next request for that length tries again.
    if (plan) m_plans.emplace(n, plan);
    return plan;
  }

 private:
  std::mutex m_mutex;
  std::map<uint32_t, fftwf_plan> m_plans;
};

PlanCache& Plans() {
  static PlanCache cache;
  return cache;
}

}  // namespace

namespace sonoplot {

// 512 stays 512 and 513 becomes 1024. The bound at 0x80000000 ends the doubling there; one more
// shift would give 0 and the loop would not end.
uint32_t FFTSizeFor(uint32_t n) {
  uint32_t size = kMinimumFFTSize;
  while (size < n && size < 0x80000000u) size <<= 1;
  return size;
}

// The samples are overwritten by their converted values, so a caller must refill them before the
// next transform. When the answer is false they have not been touched.
bool ComputeFFT(uint32_t n, float scale, float offset, float* samples, std::complex<float>* spectrum) {
  if (!IsPowerOfTwo(n) || !samples || !spectrum) return false;
  fftwf_plan plan = Plans().For(n);
  if (!plan) return false;
  for (uint32_t i = 0; i < n; ++i) samples[i] = offset + scale * samples[i];
  // The cast relies on std::complex<float> being laid out as two floats, real part first, just
  // like fftwf_complex.
  fftwf_execute_dft_r2c(plan, samples, reinterpret_cast<fftwf_complex*>(spectrum));
  return true;
}

// Memory from fftwf_alloc must go back through fftwf_free; the default delete[] of unique_ptr
// would not match it.
void FFTBufferDeleter::operator()(void* buffer) const { fftwf_free(buffer); }

FFTBuffer<float> AllocateFFTSamples(uint32_t count) { return FFTBuffer<float>(fftwf_alloc_real(count)); }

FFTBuffer<std::complex<float>> AllocateFFTSpectrum(uint32_t count) {
  return FFTBuffer<std::complex<float>>(reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(count)));
}

}  // namespace sonoplot

CGCurveObjUTFFT::CGCurveObjUTFFT(CDrawingInterface* drawing, uint32_t rawDataRange)
    : CGCurveObjUT(drawing, rawDataRange) {}

CGCurveObjUTFFT::~CGCurveObjUTFFT() = default;

PLOTCORE_STATUS CGCurveObjUTFFT::Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y) {
  return CGCurveObjUT::Create(parent, id, x, y, ePlainCurve, ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_None);
}

// With 500 samples a start of 600 becomes 499. The range is left alone, so SetFFTRange must follow
// whenever the window could now pass the end.
PLOTCORE_STATUS CGCurveObjUTFFT::SetFFTStart(uint32_t start) {
  m_start = m_ascanQty > 0 ? std::min(start, m_ascanQty - 1) : 0;
  return kPlotcoreDone;
}

void CGCurveObjUTFFT::SetAscanDataQty(uint32_t quantity) {
  m_ascanQty = quantity;
  // A shorter A-scan pulls the window in.
  SetFFTStart(m_start);
  // If 1000 samples shrink to 600 with start 300 and range 400, the start stays and the range
  // becomes 300. A longer A-scan does not widen the window again.
  if (!WindowInside()) SetFFTRange(m_range);
}

PLOTCORE_STATUS CGCurveObjUTFFT::SetFFTRange(uint32_t range) {
  const uint32_t room = m_ascanQty > m_start ? m_ascanQty - m_start : 0;
  // The range is cut to what lies after the current start, so the start has to be set first. With
  // 1000 samples, start 800 and range 500 the range becomes 200, the size 512 and the curve gets
  // 256 points.
  m_range = std::min(range, room);
  const uint32_t size = sonoplot::FFTSizeFor(std::max(m_range, kMinimumFFTSize));
  if (size != m_size || !m_spectrum || !m_samples) {
    sonoplot::FFTBuffer<std::complex<float>> spectrum = sonoplot::AllocateFFTSpectrum(size / 2 + 1);
    sonoplot::FFTBuffer<float> samples = sonoplot::AllocateFFTSamples(size);
    if (!spectrum || !samples) return Fail(__LINE__, kPlotcoreMissingObject);
    m_spectrum = std::move(spectrum);
    m_samples = std::move(samples);
    m_size = size;
  }
  if (m_size / 2 != GetDataQty()) {
    const PLOTCORE_STATUS status = SetDataQty(m_size / 2, true, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUTFFT::SetDataQty(uint32_t quantity, bool updateTables, bool clear) {
  // The base is told neither to update nor to clear, because the X table must first get one entry
  // for each new point.
  PLOTCORE_STATUS status = CGCurveObj::SetDataQty(quantity, false, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  status = SetXLUTLength(quantity, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (updateTables) {
    status = UpdateLUTX();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  if (clear) {
    status = Clear(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUTFFT::ResizeYBuffer() {
  const uint32_t quantity = GetDataQty();
  try {
    // The buffer grows but does not shrink. Growing can move it, so a pointer from GetLevels must
    // be fetched again afterwards.
    if (m_levels.size() < quantity) m_levels.resize(quantity);
  } catch (const std::bad_alloc&) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  std::fill(m_levels.begin(), m_levels.end(), 0);
  // With 256 entries every possible level byte is a valid index into the Y table.
  return SetYLUTLength(kLevelQty, true);
}

PLOTCORE_STATUS CGCurveObjUTFFT::UpdateRawDataRangeRatio() {
  const PLOTCORE_STATUS status = CGCurveObjUT::UpdateRawDataRangeRatio();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // A limit of 100 gives about 0.787 a step, so the largest signed sample, 127, stands for 100.
  m_scale = static_cast<double>(GetDataPercentLimit()) / kLargestSignedSample;
  m_offset = -static_cast<double>(kZeroLevel) * GetRawDataRangeRatio();
  return status;
}

// Both UpdateYData and Transform add this base. If only one did, placing the points again would
// shift the trace by the container's top.
long CGCurveObjUTFFT::PointBase() const { return m_layout ? 0 : m_container.top; }

// With a size of 1024 and an axis from 0 to 50 the step is 50 / 512, so bin 256 lies at 25. The
// points are placed after the table because they are read from it.
PLOTCORE_STATUS CGCurveObjUTFFT::UpdateLUTX() {
  std::vector<int32_t>& table = XTable();
  const uint32_t n = std::min<uint32_t>(GetXLUTLength(), static_cast<uint32_t>(table.size()));
  if (n == 0 || m_size == 0) return kPlotcoreUnchanged;
  CGRuler* ruler = GetXValueRuler();
  double start = 0, range = 0;
  PLOTCORE_STATUS status = GetConvertingAxisSpan(ruler, GetXCurrentGroup(), start, range);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // One entry a bin, the whole axis for the first half of the transform.
  status = FillTable(*ruler, table, 0, n, start + GetXOffset(), range / (static_cast<double>(m_size) * 0.5));
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = UpdateXData();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return DrawOrInvalidate();
}

PLOTCORE_STATUS CGCurveObjUTFFT::UpdateLUTY() {
  uint32_t n = 0;
  CGRuler* ruler = nullptr;
  double start = 0, range = 0;
  PLOTCORE_STATUS status = PrepareYTable(n, ruler, start, range);
  if (status != kPlotcoreDone) return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
  std::vector<int32_t>& table = YTable();
  // On an axis from 0 to 100 with 256 entries, level 204 lies at 79.6875, so the strongest bin
  // stays below the top of the axis. The data ratio and the rectified flag play no part here.
  status = FillTable(*ruler, table, 0, n, start, range / static_cast<double>(n));
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = UpdateYData();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return DrawOrInvalidate();
}

PLOTCORE_STATUS CGCurveObjUTFFT::UpdateYData() {
  std::vector<POINT>& points = Points();
  const uint32_t quantity = std::min<uint32_t>(GetDataQty(), static_cast<uint32_t>(points.size()));
  if (quantity == 0 || m_levels.size() < quantity) return kPlotcoreUnchanged;
  const std::vector<int32_t>& table = YTable();
  // A level may be any byte, so a shorter table would be read past its end.
  if (GetYLUTLength() < kLevelQty || table.size() < kLevelQty) return Fail(__LINE__, kPlotcoreMissingObject);
  const long base = PointBase();
  for (uint32_t i = 0; i < quantity; ++i) points[i].y = static_cast<LONG>(table[m_levels[i]] + base);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUTFFT::ClearYData() {
  std::fill(m_levels.begin(), m_levels.end(), 0);
  return kPlotcoreDone;
}

// `samples` must reach at least to the end of the window. A window outside the A-scan clears the
// curve and still answers kPlotcoreDone.
PLOTCORE_STATUS CGCurveObjUTFFT::SetYData(const uint8_t* samples, bool update) {
  if (!samples) return kPlotcoreBadArgument;
  if (Points().empty() || GetDataQty() == 0) return Fail(__LINE__, kPlotcoreMissingObject);
  if (!WindowInside()) {
    Clear(false);
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS status = ConstructFFT(samples, Points().data());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  ValidateYRectLimits();
  if (!update) return kPlotcoreDone;
  if (m_layout) return m_drawing ? Draw(*m_drawing) : kPlotcoreDone;
  return WndInvalidateRect();
}

PLOTCORE_STATUS CGCurveObjUTFFT::ConstructFFT(const uint8_t* samples, POINT* points) {
  if (!samples || !points) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!WindowInside()) {
    Clear(true);
    return kPlotcoreDone;
  }
  try {
    // Growing the magnitudes or storing a plan can throw; the exception becomes a status here.
    return Transform(samples, points);
  } catch (const std::exception&) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGCurveObjUTFFT::Transform(const uint8_t* samples, POINT* points) {
  if (!m_samples || !m_spectrum || m_size == 0) return Fail(__LINE__, kPlotcoreMissingObject);
  const uint32_t bins = m_size / 2;
  if (m_magnitudeSize != m_size) {
    m_magnitude.assign(bins, 0.0f);
    m_magnitudeSize = m_size;
  } else {
    std::fill(m_magnitude.begin(), m_magnitude.end(), 0.0f);
  }
  float* buffer = m_samples.get();
  const uint8_t* window = samples + m_start;
  for (uint32_t i = 0; i < m_range; ++i) {
    // The byte is read as signed and raised by 128: 0 becomes 128, 127 becomes 255, 128 becomes 0
    // and 255 becomes 127.
    buffer[i] = static_cast<float>(static_cast<int8_t>(window[i]) + kZeroLevel);
  }
  // The padding equals a sample of zero, so it adds no signal of its own. ComputeFFT adds the same
  // offset to every entry, which can change only bin 0, and that bin is replaced below.
  std::fill(buffer + m_range, buffer + m_size, static_cast<float>(kZeroLevel));
  std::complex<float>* spectrum = m_spectrum.get();
  if (!sonoplot::ComputeFFT(m_size, static_cast<float>(m_scale), static_cast<float>(m_offset), buffer, spectrum)) {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  // The zero-frequency term would dwarf the echo's spectrum: the first harmonic stands for it.
  spectrum[0] = spectrum[1];
  float largest = 0.0f;
  uint32_t index = 0;
  for (uint32_t i = 0; i < bins; ++i) {
    const float magnitude = std::abs(spectrum[i]);
    m_magnitude[i] = magnitude;
    // On equal magnitudes the lower bin is kept.
    if (magnitude > largest) {
      largest = magnitude;
      index = i;
    }
  }
  m_indexOfMax = index;
  const uint32_t quantity = GetDataQty();
  if (m_levels.size() < quantity) return Fail(__LINE__, kPlotcoreMissingObject);
  const std::vector<int32_t>& table = YTable();
  if (table.size() < kLevelQty) return Fail(__LINE__, kPlotcoreMissingObject);
  const long base = PointBase();
  // The test also prevents a division by zero when every magnitude is 0. Otherwise a bin half as
  // strong as the largest gets level 102, and fractions are cut off.
  const bool empty = largest < kEmptySpectrum;
  const uint32_t shown = std::min(bins, quantity);
  for (uint32_t i = 0; i < shown; ++i) {
    // Divided first, so that the strongest bin is exactly the top level.
    const uint32_t level =
        empty ? 0 : std::min<uint32_t>(static_cast<uint32_t>(m_magnitude[i] / largest * kTopLevel), kTopLevel);
    m_levels[i] = static_cast<uint8_t>(level);
    points[i].y = static_cast<LONG>(table[level] + base);
  }
  for (uint32_t i = shown; i < quantity; ++i) {
    m_levels[i] = 0;
    points[i].y = static_cast<LONG>(table[0] + base);
  }
  return kPlotcoreDone;
}
