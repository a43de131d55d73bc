// The frozen B-scan and D-scan, redrawn from the stored A-scans into the video layout.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GBScanReport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Platform/Kernel/VectorPaths.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// From this many data entries per pixel on, only every second sample is read.
struct SParsingStep {
  double ratio;
  uint32_t increment;
};
constexpr SParsingStep kParsingSteps[] = {{2.0, 2}};

// One opened A-scan: display entry y shows raw sample y - offset, and only while that sample
// exists; anything else shows 0.
class CAScanLine {
 public:
  CAScanLine(CAScanDataProcessorUltrasound& processor, DWORD first, DWORD second, DWORD group, DWORD context,
             DWORD samples)
      : m_processor(processor), m_samples(samples) {
    m_processor.SetCurrentPosition(first, second, group, context, m_handle);
    short offset = 0;
    m_processor.GetAScanRAWData(m_handle, &m_raw, &offset);
    m_offset = offset;
    if (!m_raw) m_samples = 0;
  }
  ~CAScanLine() { m_processor.CloseHDATA(m_handle); }
  CAScanLine(const CAScanLine&) = delete;
  CAScanLine& operator=(const CAScanLine&) = delete;

  uint8_t Value(int64_t entry) const {
    const int64_t sample = entry - m_offset;
    return sample >= 0 && sample < static_cast<int64_t>(m_samples) ? m_raw[sample] : 0;
  }

 private:
  CAScanDataProcessorUltrasound& m_processor;
  HDATA m_handle = 0;
  BYTE* m_raw = nullptr;
  int64_t m_offset = 0;
  DWORD m_samples = 0;
};

// The B-scan redraw reads sixteen A-scans side by side, an A-scan a lane of one vector: the
// merging of a row's samples and the turn from A-scan columns to picture rows then work on
// sixteen pixels at once.
using Lanes = uint8_t __attribute__((vector_size(16)));
using SignedLanes = int8_t __attribute__((vector_size(16)));
using EightPixels = uint16_t __attribute__((vector_size(16)));
static_assert(sizeof(Lanes) == CGBScan::kRedrawLanes);

Lanes Interleave8(Lanes a, Lanes b, bool high) {
  return high ? __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)
              : __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
Lanes Interleave16(Lanes a, Lanes b, bool high) {
  return high ? __builtin_shufflevector(a, b, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31)
              : __builtin_shufflevector(a, b, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
}
Lanes Interleave32(Lanes a, Lanes b, bool high) {
  return high ? __builtin_shufflevector(a, b, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31)
              : __builtin_shufflevector(a, b, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
}
Lanes Interleave64(Lanes a, Lanes b, bool high) {
  return high ? __builtin_shufflevector(a, b, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31)
              : __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
}

// Sixteen entries from `at` of sixteen A-scans (one a source) to sixteen vectors, entry by entry,
// each holding that entry of every A-scan: four rounds of interleaving.
void TransposeLanes(const uint8_t* const* sources, size_t at, uint8_t* out) {
  Lanes a[16], b[16];
  for (int i = 0; i < 16; ++i) std::memcpy(&a[i], sources[i] + at, sizeof(Lanes));
  for (int i = 0; i < 8; ++i) {
    b[2 * i] = Interleave8(a[2 * i], a[2 * i + 1], false);
    b[2 * i + 1] = Interleave8(a[2 * i], a[2 * i + 1], true);
  }
  for (int i = 0; i < 4; ++i) {
    for (int h = 0; h < 2; ++h) {
      a[4 * i + 2 * h] = Interleave16(b[4 * i + h], b[4 * i + 2 + h], false);
      a[4 * i + 2 * h + 1] = Interleave16(b[4 * i + h], b[4 * i + 2 + h], true);
    }
  }
  for (int i = 0; i < 2; ++i) {
    for (int h = 0; h < 4; ++h) {
      b[8 * i + 2 * h] = Interleave32(a[8 * i + h], a[8 * i + 4 + h], false);
      b[8 * i + 2 * h + 1] = Interleave32(a[8 * i + h], a[8 * i + 4 + h], true);
    }
  }
  for (int h = 0; h < 8; ++h) {
    const Lanes low = Interleave64(b[h], b[8 + h], false);
    const Lanes high = Interleave64(b[h], b[8 + h], true);
    std::memcpy(out + (2 * h) * sizeof(Lanes), &low, sizeof(Lanes));
    std::memcpy(out + (2 * h + 1) * sizeof(Lanes), &high, sizeof(Lanes));
  }
}

// What CGBScan::CompressValue keeps of two samples, lane by lane: the larger unsigned level...
Lanes LargerLevel(Lanes held, Lanes value) {
  const Lanes take = reinterpret_cast<Lanes>(value > held);
  return (value & take) | (held & ~take);
}
// ... or the larger magnitude as signed levels, the held one on a tie (-128 counts 128).
Lanes Magnitude(Lanes v) {
  const Lanes negative = reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(v) < SignedLanes{});
  return (v ^ negative) - negative;
}
Lanes LargerMagnitude(Lanes held, Lanes value) {
  const Lanes take = reinterpret_cast<Lanes>(Magnitude(value) > Magnitude(held));
  return (value & take) | (held & ~take);
}

// Two neighbouring levels to their two pixels in one look-up: the first level's pixel in the low
// half, as a little-endian store puts it first.
static_assert(std::endian::native == std::endian::little);
using FourPixelPairs = uint32_t __attribute__((vector_size(16)));

void BuildPixelPairs(const uint16_t* colour, uint32_t* pairs) {
  for (uint32_t second = 0; second < 256; ++second) {
    const uint32_t high = uint32_t{colour[second]} << 16;
    for (uint32_t first = 0; first < 256; ++first) pairs[second << 8 | first] = high | colour[first];
  }
}

// `count` levels to their pixels, eight a store, and exactly `count` pixels written.
void LookUpColours(const uint8_t* levels, size_t count, const uint32_t* pairs, uint16_t* out) {
  const auto pair = [&](int i) { return pairs[uint32_t{levels[i + 1]} << 8 | levels[i]]; };
  size_t i = 0;
  for (; i + 8 <= count; i += 8, levels += 8, out += 8) {
    const FourPixelPairs pixels = {pair(0), pair(2), pair(4), pair(6)};
    std::memcpy(out, &pixels, sizeof pixels);
  }
  // A pair's low half is its first level's pixel.
  for (size_t k = 0; i < count; ++i, ++k) out[k] = static_cast<uint16_t>(pairs[levels[k]]);
}

// A chunk's rows for sixteen A-scans: the chunk's entries from `from` to `to` (whole vectors of
// them) turned across the lanes into `across`, then each row's entries merged into its levels,
// row i's at levels + i * stride.
template <typename RowGroup>
void MergeRows(const uint8_t* const* sources, size_t from, size_t to, const RowGroup* group, size_t count,
               const uint32_t* tap, bool rectified, uint8_t* across, uint8_t* levels, size_t stride) {
  constexpr size_t lanes = sizeof(Lanes);
  for (size_t at = from; at < to; at += lanes) TransposeLanes(sources, at, across + (at - from) * lanes);
  for (size_t i = 0; i < count; ++i) {
    const RowGroup& g = group[i];
    Lanes held;
    std::memcpy(&held, across + (tap[g.begin] - from) * lanes, sizeof held);
    for (uint32_t t = g.begin + 1; t < g.end; ++t) {
      Lanes value;
      std::memcpy(&value, across + (tap[t] - from) * lanes, sizeof value);
      held = rectified ? LargerLevel(held, value) : LargerMagnitude(held, value);
    }
    std::memcpy(levels + i * stride, &held, sizeof held);
  }
}

#if defined(__x86_64__)
// The same for thirty-two A-scans where the processor has the wider vectors: each 128-bit half
// turns its own sixteen A-scans exactly as TransposeLanes does, so that an entry's vector holds
// the first sixteen A-scans' samples, then the next sixteen's.
TESSIVOR_WIDE_VECTORS void TransposeLanesWide(const uint8_t* const* sources, size_t at, uint8_t* out) {
  __m256i a[16], b[16];
  for (int i = 0; i < 16; ++i) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources[i] + at));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources[16 + i] + at));
    a[i] = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
  }
  for (int i = 0; i < 8; ++i) {
    b[2 * i] = _mm256_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
    b[2 * i + 1] = _mm256_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    for (int h = 0; h < 2; ++h) {
      a[4 * i + 2 * h] = _mm256_unpacklo_epi16(b[4 * i + h], b[4 * i + 2 + h]);
      a[4 * i + 2 * h + 1] = _mm256_unpackhi_epi16(b[4 * i + h], b[4 * i + 2 + h]);
    }
  }
  for (int i = 0; i < 2; ++i) {
    for (int h = 0; h < 4; ++h) {
      b[8 * i + 2 * h] = _mm256_unpacklo_epi32(a[8 * i + h], a[8 * i + 4 + h]);
      b[8 * i + 2 * h + 1] = _mm256_unpackhi_epi32(a[8 * i + h], a[8 * i + 4 + h]);
    }
  }
  auto* to = reinterpret_cast<__m256i*>(out);
  for (int h = 0; h < 8; ++h) {
    _mm256_storeu_si256(to + 2 * h, _mm256_unpacklo_epi64(b[h], b[8 + h]));
    _mm256_storeu_si256(to + 2 * h + 1, _mm256_unpackhi_epi64(b[h], b[8 + h]));
  }
}

// LargerLevel is the unsigned maximum; LargerMagnitude keeps the held level unless the other's
// magnitude is larger (|-128| is 128 as an unsigned byte).
TESSIVOR_WIDE_VECTORS __m256i LargerMagnitudeWide(__m256i held, __m256i value) {
  const __m256i kept = _mm256_abs_epi8(held);
  const __m256i notLarger = _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_abs_epi8(value), kept), kept);
  return _mm256_blendv_epi8(value, held, notLarger);
}

template <typename RowGroup>
TESSIVOR_WIDE_VECTORS void MergeRowsWide(const uint8_t* const* sources, size_t from, size_t to, const RowGroup* group,
                                         size_t count, const uint32_t* tap, bool rectified, uint8_t* across,
                                         uint8_t* levels, size_t stride) {
  constexpr size_t lanes = sizeof(__m256i);
  for (size_t at = from; at < to; at += sizeof(Lanes)) TransposeLanesWide(sources, at, across + (at - from) * lanes);
  for (size_t i = 0; i < count; ++i) {
    const RowGroup& g = group[i];
    __m256i held = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(across + (tap[g.begin] - from) * lanes));
    for (uint32_t t = g.begin + 1; t < g.end; ++t) {
      const __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(across + (tap[t] - from) * lanes));
      held = rectified ? _mm256_max_epu8(held, value) : LargerMagnitudeWide(held, value);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + i * stride), held);
  }
}

// LookUpColours sixteen pixels a store, each pair read straight into its place in the vector.
TESSIVOR_WIDE_VECTORS void LookUpColoursWide(const uint8_t* levels, size_t count, const uint32_t* pairs,
                                             uint16_t* out) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    uint16_t at[8];
    std::memcpy(at, levels + i, sizeof at);
    __m128i low = _mm_cvtsi32_si128(static_cast<int>(pairs[at[0]]));
    __m128i high = _mm_cvtsi32_si128(static_cast<int>(pairs[at[4]]));
    low = _mm_insert_epi32(low, static_cast<int>(pairs[at[1]]), 1);
    high = _mm_insert_epi32(high, static_cast<int>(pairs[at[5]]), 1);
    low = _mm_insert_epi32(low, static_cast<int>(pairs[at[2]]), 2);
    high = _mm_insert_epi32(high, static_cast<int>(pairs[at[6]]), 2);
    low = _mm_insert_epi32(low, static_cast<int>(pairs[at[3]]), 3);
    high = _mm_insert_epi32(high, static_cast<int>(pairs[at[7]]), 3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_set_m128i(high, low));
  }
  LookUpColours(levels + i, count - i, pairs, out + i);
}
#endif

// Levels to pixels by the widest path the processor has.
void LookUpColoursFast(bool wide, const uint8_t* levels, size_t count, const uint32_t* pairs, uint16_t* out) {
#if defined(__x86_64__)
  if (wide) {
    LookUpColoursWide(levels, count, pairs, out);
    return;
  }
#endif
  (void)wide;
  LookUpColours(levels, count, pairs, out);
}

DWORD Wrap(int64_t value, uint32_t modulus) {
  const int64_t r = value % static_cast<int64_t>(modulus);
  return static_cast<DWORD>(r < 0 ? r + modulus : r);
}

}  // namespace

struct CGBScan::SRedraw {
  const TLookUpTable<int16_t>* x = nullptr;
  const TLookUpTable<int16_t>* y = nullptr;
  int64_t xFirst = 0, xLast = -1;
  int64_t yFirst = 0, yLast = -1;
  int width = 0, height = 0;
  DWORD samples = 0;
};

int CGBScan::PixelOfEntry(const TLookUpTable<int16_t>& table, int64_t entry) {
  const int64_t i = entry - table.GetFirstVisibleCell();
  const SLUTParameters& p = table.GetParameters();
  if (i < 0) return p.belowValue;
  if (i >= static_cast<int64_t>(table.GetEntryCount()) || !table.GetEntries()) return p.aboveValue;
  return static_cast<int>(p.visibleStart) + table.GetEntries()[i];
}

uint32_t CGBScan::GetParsingRatioFromDataPerPixelRatio(double ratio) {
  for (size_t i = std::size(kParsingSteps); i-- > 0;) {
    if (ratio >= kParsingSteps[i].ratio) return kParsingSteps[i].increment;
  }
  return 1;
}

uint32_t CGBScan::CalculateDataParsingIncrement(uint32_t entries, uint32_t pixels) {
  if (pixels == 0) return 1;
  return GetParsingRatioFromDataPerPixelRatio(static_cast<double>(entries) / pixels);
}

uint32_t CGBScan::GetDataParsingIncrement(uint32_t entries, double pixels) const {
  if (!m_acceleratedParsing) return 1;
  // A descending ruler has a negative count and is always read sample by sample.
  const double whole = std::trunc(pixels);
  return CalculateDataParsingIncrement(entries, whole > 0 ? static_cast<uint32_t>(whole) : 0xFFFFFFFF);
}

void CGBScan::GetEntryPixelDScan(const TLookUpTable<int16_t>& table, int64_t entry, int low, int high, int& start,
                                 int& count) {
  start = PixelOfEntry(table, entry);
  int end = PixelOfEntry(table, entry + 1);
  if (end != start) end += table.GetPixelsPerCell() >= 0 ? -1 : 1;
  if (end < start) std::swap(start, end);
  start = std::max(start, low);
  end = std::min(end, high);
  count = end - start + 1;
}

bool CGBScan::BeginRedraw(SRedraw& redraw) {
  if (!m_active || !m_ascanProcessor) return false;
  std::memset(m_compressed, 0, m_compressedUsed);
  RequestXLUTIndex();
  RequestYLUTIndex();
  // No picture without both tables, cells on both patch directions and a data area.
  if (!m_lutPool || m_xLUT.index == kNoTable || m_yLUT.index == kNoTable) return false;
  redraw.x = m_lutPool->GetLUT(static_cast<unsigned long>(m_xLUT.index));
  redraw.y = m_lutPool->GetLUT(static_cast<unsigned long>(m_yLUT.index));
  if (!redraw.x || !redraw.y || !redraw.x->GetEntries() || !redraw.y->GetEntries()) return false;
  if (m_cellsAlong == 0 || m_cellsAcross == 0) return false;
  redraw.width = m_dataRect.right - m_dataRect.left;
  redraw.height = m_dataRect.bottom - m_dataRect.top;
  if (redraw.width <= 0 || redraw.height <= 0) return false;
  // Only entries that stand for data: a table may reach past its entry quantity.
  const auto bounds = [](const TLookUpTable<int16_t>& t, int64_t& first, int64_t& last) {
    first = std::max<int64_t>(t.GetFirstVisibleCell(), 0);
    last = std::min<int64_t>(int64_t{t.GetFirstVisibleCell()} + t.GetEntryCount() - 1,
                             int64_t{t.GetParameters().cellCount} - 1);
  };
  bounds(*redraw.x, redraw.xFirst, redraw.xLast);
  bounds(*redraw.y, redraw.yFirst, redraw.yLast);
  if (redraw.xLast < redraw.xFirst || redraw.yLast < redraw.yFirst) return false;
  redraw.samples = m_ascanProcessor->GetDataQuantities(m_currentGroup);
  return true;
}

void CGBScan::UpdateBScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) {
  try {
    SRedraw r;
    if (!BeginRedraw(r)) return;
    const uint32_t increment =
        GetDataParsingIncrement(static_cast<uint32_t>(r.yLast - r.yFirst + 1), r.y->GetParameters().visibleLength);
    const int rows = std::min<int>(r.height, static_cast<int>(kCompressedSize));
    const int width = r.width;
    // The sample rows once, for every A-scan.
    std::vector<int> rowOf;
    std::vector<int64_t> entries;
    for (int64_t y = r.yFirst;; y = (y != r.yLast && y + increment > r.yLast) ? r.yLast : y + increment) {
      entries.push_back(y);
      rowOf.push_back(PixelOfEntry(*r.y, y));
      if (y == r.yLast) break;
    }
    // The entries each shown row merges: consecutive entries on one row.
    std::vector<SRowGroup>& groups = m_redraw.groups;
    std::vector<uint32_t>& taps = m_redraw.taps;
    groups.clear();
    taps.clear();
    for (size_t k = 0; k < entries.size(); ++k) {
      const int row = rowOf[k];
      if (row < 0 || row >= rows) continue;
      if (groups.empty() || groups.back().row != row) {
        groups.push_back(SRowGroup{row, static_cast<uint32_t>(taps.size()), 0});
      }
      taps.push_back(static_cast<uint32_t>(k));
      groups.back().end = static_cast<uint32_t>(taps.size());
    }
    // Each A-scan covers the columns from its own to the next one's, the last to the right edge;
    // of A-scans on one column the last shows. Only A-scans left with a column are read.
    const int64_t scans = r.xLast - r.xFirst + 1;
    std::vector<int>& owner = m_redraw.owner;
    owner.assign(static_cast<size_t>(width), -1);
    {
      int line = PixelOfEntry(*r.x, r.xFirst);
      for (int64_t i = 0; i < scans; ++i) {
        const int next = i + 1 < scans ? PixelOfEntry(*r.x, r.xFirst + i + 1) : width;
        const int from = std::max(line, 0);
        const int to = std::min(next, width);
        for (int c = from; c < to; ++c) owner[static_cast<size_t>(c)] = static_cast<int>(i);
        line = next;
      }
    }
    std::vector<int64_t>& used = m_redraw.used;  // scan entry offsets from xFirst, in order
    used.clear();
    {
      std::vector<int> compact(static_cast<size_t>(scans), -1);
      for (int i : owner) {
        if (i >= 0) compact[static_cast<size_t>(i)] = 0;
      }
      for (int64_t i = 0; i < scans; ++i) {
        if (compact[static_cast<size_t>(i)] == 0) {
          compact[static_cast<size_t>(i)] = static_cast<int>(used.size());
          used.push_back(i);
        }
      }
      for (int& i : owner) {
        if (i >= 0) i = compact[static_cast<size_t>(i)];
      }
    }
    if (groups.empty() || used.empty()) return;
    // The columns shown: runs of columns that some A-scan covers.
    int firstColumn = 0;
    while (owner[static_cast<size_t>(firstColumn)] < 0) ++firstColumn;
    bool oneColumnEach = true;
    for (int c = firstColumn; c < width; ++c) {
      if (owner[static_cast<size_t>(c)] != c - firstColumn) oneColumnEach = false;
    }
    oneColumnEach = oneColumnEach && static_cast<size_t>(width - firstColumn) == used.size();

    const size_t lanes = kRedrawLanes;
    const size_t usedStride = (used.size() + lanes - 1) / lanes * lanes;
    const size_t samples = (entries.size() + lanes - 1) / lanes * lanes;
    // Every A-scan shown, looked up in one call.
    const DWORD second = Wrap(int64_t{patchFirst.y} + cutCell, m_cellsAcross);
    std::vector<DWORD>& cells = m_redraw.cells;
    cells.resize(used.size());
    for (size_t u = 0; u < used.size(); ++u) cells[u] = Wrap(int64_t{patchFirst.x} + r.xFirst + used[u], m_cellsAlong);
    std::vector<BYTE*>& raw = m_redraw.raw;
    std::vector<short>& shifts = m_redraw.shifts;
    raw.resize(used.size());
    shifts.resize(used.size());
    m_ascanProcessor->GetAScanRAWData(cells.data(), static_cast<DWORD>(cells.size()), second, m_currentGroup,
                                      m_context.first, raw.data(), shifts.data());
    // Each lane's entries: the stored samples where they can be read as they lie, else the lane's
    // own copy (entries outside the stored samples show 0), samples bytes either way.
    std::vector<const uint8_t*>& sources = m_redraw.sources;
    sources.resize(usedStride);
    std::vector<uint8_t>& spare = m_redraw.spare;
    spare.resize(usedStride * samples);
    const bool contiguous = increment == 1;
    const int64_t stored = r.samples;
    for (size_t u = 0; u < usedStride; ++u) {
      uint8_t* own = spare.data() + u * samples;
      sources[u] = own;
      if (u >= used.size() || !raw[u]) {
        std::fill_n(own, samples, uint8_t{0});
        continue;
      }
      const int64_t offset = shifts[u];
      const int64_t start = entries.front() - offset;
      if (contiguous && start >= 0 && start + static_cast<int64_t>(samples) <= stored) {
        sources[u] = raw[u] + start;
        continue;
      }
      for (size_t k = 0; k < entries.size(); ++k) {
        const int64_t at = entries[k] - offset;
        own[k] = at >= 0 && at < stored ? raw[u][at] : 0;
      }
      std::fill(own + entries.size(), own + samples, uint8_t{0});
    }
    // Level to pixel in one flat table, and two levels to two pixels in another, made again only
    // when the colours change.
    uint16_t colour[kLookUpTableSize];
    for (size_t v = 0; v < kLookUpTableSize; ++v) colour[v] = m_colorTable[m_paletteLUT[v]];
    std::vector<uint32_t>& pairTable = m_redraw.pairs;
    if (pairTable.empty() || std::memcmp(colour, m_redraw.pairColours, sizeof colour) != 0) {
      pairTable.resize(size_t{kLookUpTableSize} * kLookUpTableSize);
      BuildPixelPairs(colour, pairTable.data());
      std::memcpy(m_redraw.pairColours, colour, sizeof colour);
    }
    const uint32_t* const pairs = pairTable.data();
    const int* const ownerOf = owner.data();
    // The runs of covered columns.
    std::vector<std::pair<int, int>>& runs = m_redraw.runs;
    runs.clear();
    for (int c = firstColumn; c < width;) {
      if (ownerOf[c] < 0) {
        ++c;
        continue;
      }
      int end = c;
      while (end < width && ownerOf[end] >= 0) ++end;
      runs.emplace_back(c, end);
      c = end;
    }
    // A few rows at a time: their entries turned across the lanes, merged into each row's levels,
    // the levels to pixels, and the rows out, all in tables small enough to stay in the cache.
    constexpr size_t kChunk = 128;
    std::vector<uint8_t>& acrossTable = m_redraw.across;  // entry by entry, 16 or 32 lanes side by side
    std::vector<uint8_t>& levelTable = m_redraw.levels;   // row by row, a level an A-scan
    levelTable.resize(kChunk * usedStride);
    uint8_t* const levels = levelTable.data();
    const size_t stride = oneColumnEach ? static_cast<size_t>(firstColumn) + usedStride : static_cast<size_t>(width);
    std::vector<uint16_t>& pictureTable = m_redraw.picture;
    pictureTable.resize(kChunk * stride);
    uint16_t* const picture = pictureTable.data();
    std::vector<uint16_t>& byScan = m_redraw.byScan;
    byScan.resize(usedStride);
    const SRowGroup* const group = groups.data();
    const size_t groupCount = groups.size();
    const uint32_t* const tap = taps.data();
    const bool rectified = m_dataRectified;
    const bool wide = platform::WideVectors();
    for (size_t chunk = 0; chunk < groupCount; chunk += kChunk) {
      const size_t count = std::min(kChunk, groupCount - chunk);
      // The chunk's entries, whole vectors of them.
      const size_t from = tap[group[chunk].begin] / lanes * lanes;
      const size_t to = (tap[group[chunk + count - 1].end - 1] / lanes + 1) * lanes;
      acrossTable.resize((to - from) * 2 * lanes);
      uint8_t* const across = acrossTable.data();
      size_t block = 0;
#if defined(__x86_64__)
      for (; wide && block + 2 * lanes <= usedStride; block += 2 * lanes) {
        MergeRowsWide(sources.data() + block, from, to, group + chunk, count, tap, rectified, across, levels + block,
                      usedStride);
      }
#endif
      for (; block < usedStride; block += lanes) {
        MergeRows(sources.data() + block, from, to, group + chunk, count, tap, rectified, across, levels + block,
                  usedStride);
      }
      bool consecutive = true;
      for (size_t i = 0; i < count; ++i) {
        consecutive = consecutive && group[chunk + i].row == group[chunk].row + static_cast<int>(i);
      }
      // One A-scan a column and the rows one under another: the pixels go straight into the
      // layout, where it lends them.
      if (oneColumnEach && consecutive) {
        const CGxLayout::CLentPixels lent(m_layout, firstColumn, static_cast<DWORD>(used.size()), group[chunk].row,
                                          static_cast<DWORD>(count));
        if (lent) {
          for (size_t i = 0; i < count; ++i) {
            LookUpColoursFast(wide, levels + i * usedStride, used.size(), pairs, lent.Line(static_cast<DWORD>(i)));
          }
          continue;
        }
      }
      for (size_t i = 0; i < count; ++i) {
        uint16_t* line = picture + i * stride;
        if (oneColumnEach) {
          LookUpColoursFast(wide, levels + i * usedStride, usedStride, pairs, line + firstColumn);
          continue;
        }
        LookUpColoursFast(wide, levels + i * usedStride, usedStride, pairs, byScan.data());
        for (int c = firstColumn; c < width; ++c) {
          if (ownerOf[c] >= 0) line[c] = byScan[static_cast<size_t>(ownerOf[c])];
        }
      }
      // Each run of covered columns, the chunk's rows under one hold when they follow each other.
      for (const auto& [c, end] : runs) {
        const DWORD runLength = static_cast<DWORD>(end - c);
        if (consecutive) {
          m_layout.SetPixelRows(c, runLength, group[chunk].row, static_cast<DWORD>(count), picture + c, stride);
        } else {
          for (size_t i = 0; i < count; ++i) {
            m_layout.SetPixelRow(c, runLength, group[chunk + i].row, picture + i * stride + c);
          }
        }
      }
    }
    // Rows between sample rows repeat the row above, as do the rows under the last.
    int lastRow = -1;
    for (int row : rowOf) {
      if (row < 0 || row >= rows || row == lastRow) continue;
      if (lastRow != -1 && row > lastRow + 1) {
        m_layout.DuplicateLine(0, static_cast<DWORD>(width), lastRow, row - lastRow - 1);
      }
      lastRow = row;
    }
    if (lastRow != -1 && r.height - 1 > lastRow) {
      m_layout.DuplicateLine(0, static_cast<DWORD>(width), lastRow, r.height - 1 - lastRow);
    }
  } catch (...) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  }
}

void CGBScan::UpdateDScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) {
  try {
    SRedraw r;
    if (!BeginRedraw(r)) return;
    const uint32_t increment =
        GetDataParsingIncrement(static_cast<uint32_t>(r.xLast - r.xFirst + 1), r.x->GetParameters().visibleLength);
    const int columns = std::min<int>(r.width, static_cast<int>(kCompressedSize));
    // The column band of every sample read, once for every line.
    struct SSample {
      int64_t entry;
      int column, count;
    };
    std::vector<SSample> samples;
    for (int64_t x = r.xFirst;; x = (x != r.xLast && x + increment > r.xLast) ? r.xLast : x + increment) {
      SSample s{x, 0, 0};
      GetEntryPixelDScan(*r.x, x, 0, columns - 1, s.column, s.count);
      if (s.count > 0) samples.push_back(s);
      if (x == r.xLast) break;
    }
    // A D-scan shows every context of each position, another cut the current context alone.
    const bool allContexts = m_type == ePlotcore_DScan && m_contextQty != 0;
    const uint32_t contexts = allContexts ? m_contextQty : 1;
    const DWORD first = Wrap(int64_t{patchFirst.x} + cutCell, m_cellsAcross);
    for (int64_t line = r.yFirst; line <= r.yLast; ++line) {
      int row = 0, rowCount = 0;
      GetEntryPixelDScan(*r.y, line, 0, r.height - 1, row, rowCount);
      if (rowCount <= 0) continue;
      // The table holds one line per position and context.
      const int64_t position = line / contexts;
      const DWORD context = allContexts ? static_cast<DWORD>(line % contexts) : m_context.first;
      const DWORD second = Wrap(int64_t{patchFirst.y} + position, m_cellsAlong);
      CAScanLine ascan(*m_ascanProcessor, first, second, m_currentGroup, context, r.samples);
      int column = -1, count = 0;
      uint8_t value = 0;
      const auto flush = [&] {
        if (count > 0) m_layout.SetPixels(column, static_cast<DWORD>(count), row, m_colorTable[m_paletteLUT[value]]);
      };
      for (const SSample& s : samples) {
        const uint8_t v = ascan.Value(s.entry);
        if (s.column == column) {
          value = CompressValue(value, v);
          continue;
        }
        flush();
        column = s.column;
        count = s.count;
        value = v;
      }
      flush();
      if (rowCount >= 2) m_layout.DuplicateLine(0, static_cast<DWORD>(r.width), row, rowCount - 1);
    }
  } catch (...) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  }
}

uint8_t CGBScan::CompressValue(uint8_t held, uint8_t value) const {
  if (m_dataRectified) return value > held ? value : held;
  // Bipolar samples: the larger magnitude as signed 8-bit numbers.
  const int a = std::abs(static_cast<int>(static_cast<int8_t>(value)));
  const int b = std::abs(static_cast<int>(static_cast<int8_t>(held)));
  return a > b ? value : held;
}
