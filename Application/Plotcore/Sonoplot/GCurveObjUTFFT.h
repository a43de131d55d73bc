// The FFT curve of an ultrasound group: a stretch of the 8-bit A-scan samples is transformed, its
// magnitude spectrum normalised to the strongest frequency (level 204) and drawn against the
// frequency and amplitude rulers; the strongest bin is kept for the window's readings.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Plotcore/Sonoplot/GCurveObjUT.h"

namespace sonoplot {

// The transform length for n samples: the smallest power of two not below n, at least 512.
uint32_t FFTSizeFor(uint32_t n);

// The first n / 2 + 1 bins of the n-point discrete Fourier transform of the n real values, each
// converted to offset + scale x value first (in place). n must be a power of two of at least 2;
// the buffers come from AllocateFFTBuffer. False when n cannot be transformed.
bool ComputeFFT(uint32_t n, float scale, float offset, float* samples, std::complex<float>* spectrum);

// Buffers aligned as the transform wants them; freed by FFTBufferDeleter.
struct FFTBufferDeleter {
  void operator()(void* buffer) const;
};
template <typename T>
using FFTBuffer = std::unique_ptr<T[], FFTBufferDeleter>;
FFTBuffer<float> AllocateFFTSamples(uint32_t count);
FFTBuffer<std::complex<float>> AllocateFFTSpectrum(uint32_t count);

}  // namespace sonoplot

class CGCurveObjUTFFT : public CGCurveObjUT {
 public:
  // The level of the strongest frequency.
  static constexpr uint32_t kTopLevel = 204;
  static constexpr uint32_t kLevelQty = 256;

  CGCurveObjUTFFT(CDrawingInterface* drawing, uint32_t rawDataRange);
  ~CGCurveObjUTFFT() override;

  using CGCurveObjUT::Create;
  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y);
  // Start and range are kept inside the A-scan: start below the data quantity, start + range
  // at most the data quantity.
  PLOTCORE_STATUS SetFFTStart(uint32_t start);
  void SetAscanDataQty(uint32_t quantity);
  PLOTCORE_STATUS SetFFTRange(uint32_t range);
  PLOTCORE_STATUS SetDataQty(uint32_t quantity, bool updateTables, bool clear) override;
  using CGCurveObjUT::SetYData;
  // A new A-scan of `samples` (the data quantity of bytes).
  PLOTCORE_STATUS SetYData(const uint8_t* samples, bool update);
  PLOTCORE_STATUS ConstructFFT(const uint8_t* samples, POINT* points);
  uint32_t GetFFTIndexOfMax() const { return m_indexOfMax; }
  uint32_t GetFFTStart() const { return m_start; }
  uint32_t GetFFTRange() const { return m_range; }
  uint32_t GetFFTSize() const { return m_size; }
  uint32_t GetAscanDataQty() const { return m_ascanQty; }
  const uint8_t* GetLevels() const { return m_levels.data(); }
  double GetScale() const { return m_scale; }
  double GetOffset() const { return m_offset; }

  PLOTCORE_STATUS UpdateLUTX() override;
  PLOTCORE_STATUS UpdateLUTY() override;
  PLOTCORE_STATUS UpdateYData() override;
  PLOTCORE_STATUS ClearYData() override;
  PLOTCORE_STATUS ResizeYBuffer() override;

 protected:
  PLOTCORE_STATUS UpdateRawDataRangeRatio() override;

 private:
  PLOTCORE_STATUS Transform(const uint8_t* samples, POINT* points);
  bool WindowInside() const { return static_cast<uint64_t>(m_start) + m_range <= m_ascanQty; }
  long PointBase() const;

  uint32_t m_start = 0;
  uint32_t m_range = 0;
  uint32_t m_indexOfMax = 0;
  uint32_t m_size = 0;
  std::vector<float> m_magnitude;
  uint32_t m_magnitudeSize = 0;
  sonoplot::FFTBuffer<std::complex<float>> m_spectrum;
  sonoplot::FFTBuffer<float> m_samples;
  uint32_t m_ascanQty = 0;
  double m_scale = 0;
  double m_offset = 0;
  std::vector<uint8_t> m_levels;
};
