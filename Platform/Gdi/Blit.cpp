#include "Platform/Gdi/Blit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "Platform/Kernel/VectorPaths.h"
#include "Platform/Kernel/WinError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::gdi {
namespace {

bool SharesMemory(const Surface& a, const Surface& b) {
  const BYTE* a0 = a.Bits();
  const BYTE* b0 = b.Bits();
  return a0 < b0 + b.ByteSize() && b0 < a0 + a.ByteSize();
}

// The quotients of a numerator that grows by a fixed step, all numbers non-negative.
struct Quotients {
  long long q, r, dq, dr, divisor;

  Quotients(long long numerator, long long step, long long d)
      : q(numerator / d), r(numerator % d), dq(step / d), dr(step % d), divisor(d) {}
  void Next() {
    q += dq;
    r += dr;
    if (r >= divisor) {
      ++q;
      r -= divisor;
    }
  }
};

// Source positions [first, last) that one destination position samples; first < 0 when it
// falls outside the source. Stretching samples the source at the centre of each destination
// pixel; shrinking in the AND and OR modes takes every source pixel that maps to it.
struct Axis {
  std::vector<long long> first, last;

  Axis(long long destStart, long long from, long long to, long long destLength, long long sourceStart,
       long long sourceLength, long long sourceLimit, bool flip, bool combine) {
    size_t n = static_cast<size_t>(std::max(0LL, to - from));
    first.resize(n);
    last.resize(n);
    // Position i = from - destStart + k (never negative) takes [i S / D, (i + 1) S / D) when
    // runs combine, else the one at (2i + 1) S / 2D; the quotients are stepped, not divided.
    const long long i0 = from - destStart;
    const bool runs = combine && sourceLength > destLength;
    Quotients step = runs ? Quotients(i0 * sourceLength, sourceLength, destLength)
                          : Quotients((2 * i0 + 1) * sourceLength, 2 * sourceLength, 2 * destLength);
    for (size_t k = 0; k < n; ++k) {
      long long a = step.q, b;
      step.Next();
      b = runs ? step.q : a + 1;
      if (flip) {
        long long mirroredA = sourceLength - b, mirroredB = sourceLength - a;
        a = mirroredA;
        b = mirroredB;
      }
      a += sourceStart;
      b += sourceStart;
      a = std::max(a, 0LL);
      b = std::min(b, sourceLimit);
      first[k] = a < b ? a : -1;
      last[k] = b;
    }
  }
};

// Source values of one destination span, one per destination pixel.
template <int Bpp>
void Gather(const BYTE* row, const long long* columns, int n, DWORD* out) {
  for (int k = 0; k < n; ++k) out[k] = RowValue(row, columns[k], Bpp);
}

void GatherRow(const BYTE* row, int bpp, const long long* columns, int n, DWORD* out) {
  switch (bpp) {
    case 1:
      return Gather<1>(row, columns, n, out);
    case 4:
      return Gather<4>(row, columns, n, out);
    case 8:
      return Gather<8>(row, columns, n, out);
    case 16:
      return Gather<16>(row, columns, n, out);
    case 24:
      return Gather<24>(row, columns, n, out);
    default:
      return Gather<32>(row, columns, n, out);
  }
}

// Pixel storage of 8, 16 and 32 bits; 24 bits as three bytes.
template <int Bpp>
inline DWORD LoadPixel(const BYTE* p) {
  if constexpr (Bpp == 24) {
    return p[0] | (p[1] << 8) | (static_cast<DWORD>(p[2]) << 16);
  } else {
    using T = std::conditional_t<Bpp == 8, uint8_t, std::conditional_t<Bpp == 16, uint16_t, uint32_t>>;
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
  }
}

template <int Bpp>
inline void StorePixel(BYTE* p, DWORD value) {
  if constexpr (Bpp == 24) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
  } else {
    using T = std::conditional_t<Bpp == 8, uint8_t, std::conditional_t<Bpp == 16, uint16_t, uint32_t>>;
    auto v = static_cast<T>(value);
    std::memcpy(p, &v, sizeof(T));
  }
}

// A ternary operation with a fixed pattern value reduced to the four results of the source and
// destination bits: result = ~s~d c00 | ~s d c01 | s ~d c10 | s d c11.
struct Terms {
  DWORD c00, c01, c10, c11;

  Terms() = default;
  Terms(BYTE rop, DWORD p)
      : c00(Rop3(rop, p, 0, 0)),
        c01(Rop3(rop, p, 0, ~DWORD{0})),
        c10(Rop3(rop, p, ~DWORD{0}, 0)),
        c11(Rop3(rop, p, ~DWORD{0}, ~DWORD{0})) {}
  DWORD Apply(DWORD s, DWORD d) const {
    return (~s & ((~d & c00) | (d & c01))) | (s & ((~d & c10) | (d & c11)));
  }
};


// One destination span [0, n) of a blit: source values, either converted ones or the raw pixels
// of a source of the destination's format (ignored when the operation reads no source), pixels
// to leave alone (may be null), and the operation's terms, fixed or per pattern column.
struct SpanJob {
  BYTE* dest;
  int n;
  const DWORD* source;
  const BYTE* raw;
  const BYTE* skip;
  const Terms* terms;  // one entry when the pattern is solid
  int termCount;
  int termStart;
  DWORD mask;
  bool readsDest;
};

template <int Bpp, bool Raw>
void CombineSpan(const SpanJob& job) {
  constexpr int kBytes = Bpp / 8;
  BYTE* __restrict d = job.dest;
  const DWORD* __restrict s = job.source;
  const BYTE* __restrict raw = job.raw;
  const int n = job.n;
  const DWORD mask = job.mask;
  auto source = [=](int k) -> DWORD {
    if constexpr (Raw) {
      return LoadPixel<Bpp>(raw + k * kBytes);
    } else {
      return s[k];
    }
  };
  if (job.termCount == 1 && !job.skip) {
    const Terms t = job.terms[0];
    const DWORD c00 = t.c00 & mask, c01 = t.c01 & mask, c10 = t.c10 & mask, c11 = t.c11 & mask;
    int k = 0;
    if constexpr (Raw && Bpp != 24) {
      // Bitwise on every bit alone: eight bytes of source and destination at a time.
      const uint64_t w00 = Repeat64(c00, kBytes), w01 = Repeat64(c01, kBytes), w10 = Repeat64(c10, kBytes),
                     w11 = Repeat64(c11, kBytes);
      constexpr int kStep = 8 / kBytes;
      for (; k + kStep <= n; k += kStep) {
        uint64_t v, w;
        std::memcpy(&v, raw + k * kBytes, 8);
        std::memcpy(&w, d + k * kBytes, 8);
        w = (~v & ((~w & w00) | (w & w01))) | (v & ((~w & w10) | (w & w11)));
        std::memcpy(d + k * kBytes, &w, 8);
      }
    }
    if (!job.readsDest) {
      // Only the source and a fixed pattern matter: no read of the destination.
      for (; k < n; ++k) {
        const DWORD v = source(k);
        StorePixel<Bpp>(d + k * kBytes, (~v & c00) | (v & c10));
      }
      return;
    }
    for (; k < n; ++k) {
      const DWORD v = source(k), w = LoadPixel<Bpp>(d + k * kBytes);
      StorePixel<Bpp>(d + k * kBytes, (~v & ((~w & c00) | (w & c01))) | (v & ((~w & c10) | (w & c11))));
    }
    return;
  }
  int column = job.termStart;
  for (int k = 0; k < n; ++k) {
    const Terms& t = job.terms[column];
    if (++column == job.termCount) column = 0;
    if (job.skip && job.skip[k]) continue;
    StorePixel<Bpp>(d + k * kBytes, t.Apply(source(k), LoadPixel<Bpp>(d + k * kBytes)) & mask);
  }
}

template <bool Raw>
void CombineAs(int bpp, const SpanJob& job) {
  switch (bpp) {
    case 8:
      return CombineSpan<8, Raw>(job);
    case 16:
      return CombineSpan<16, Raw>(job);
    case 24:
      return CombineSpan<24, Raw>(job);
    default:
      return CombineSpan<32, Raw>(job);
  }
}

void Combine(int bpp, const SpanJob& job) { return job.raw ? CombineAs<true>(bpp, job) : CombineAs<false>(bpp, job); }

// Pixel by pixel, row by row, so each source row is walked once: sources under 8 bits, and
// spans that reach outside the source.
template <int Bpp, bool AndScans>
void GatherPackedBlocks(const Surface& source, long long rowFirst, long long rowLast, const long long* first,
                        const long long* last, int n, DWORD* out) {
  for (long long sy = rowFirst; sy < rowLast; ++sy) {
    const BYTE* row = source.Row(static_cast<int>(sy));
    const bool firstRow = sy == rowFirst;
    for (int k = 0; k < n; ++k) {
      const long long from = first[k] < 0 ? 0 : first[k], to = first[k] < 0 ? 1 : last[k];
      DWORD value = firstRow ? RowValue(row, from, Bpp) : out[k];
      for (long long sx = from + (firstRow ? 1 : 0); sx < to; ++sx) {
        const DWORD v = RowValue(row, sx, Bpp);
        value = AndScans ? (value & v) : (value | v);
      }
      out[k] = value;
    }
  }
}

// Shrinking in the AND and OR modes: each destination pixel takes every source pixel that maps
// to it, ANDed or ORed. The source rows are first combined byte for byte (AND and OR act on every
// bit alone), eight bytes at a time, over the columns the span reads; then each pixel combines
// its columns of that one row.
template <int Bpp, bool AndScans>
void GatherBlocks(const Surface& source, long long rowFirst, long long rowLast, const long long* first,
                  const long long* last, int n, bool pairs, std::vector<BYTE>& line, DWORD* out) {
  // Columns run one way along the span (mirrored or not), and only its ends can fall outside
  // the source: the ends bound it.
  const long long lo = std::min(first[0], first[n - 1]), hi = std::max(last[0], last[n - 1]);
  if (first[0] < 0 || first[n - 1] < 0) {
    GatherPackedBlocks<Bpp, AndScans>(source, rowFirst, rowLast, first, last, n, out);
    return;
  }
  constexpr int kBytes = Bpp / 8;
  // Raw pixels as RowValue reads them: 32-bit pixels without their unused top byte.
  constexpr DWORD kKeep = Bpp == 32 ? 0xFFFFFF : 0xFFFFFFFF;
  pairs = pairs && last[n - 1] - first[0] == 2LL * n;
  if (pairs && rowLast - rowFirst == 2) {
    // Halving both ways: each pixel straight from its two by two source pixels.
    const BYTE* __restrict p = source.Row(static_cast<int>(rowFirst)) + first[0] * kBytes;
    const BYTE* __restrict q = source.Row(static_cast<int>(rowFirst + 1)) + first[0] * kBytes;
    for (int k = 0; k < n; ++k) {
      const DWORD a = LoadPixel<Bpp>(p + 2 * k * kBytes), b = LoadPixel<Bpp>(p + (2 * k + 1) * kBytes);
      const DWORD c = LoadPixel<Bpp>(q + 2 * k * kBytes), d = LoadPixel<Bpp>(q + (2 * k + 1) * kBytes);
      out[k] = (AndScans ? (a & b & c & d) : (a | b | c | d)) & kKeep;
    }
    return;
  }
  const size_t bytes = static_cast<size_t>(hi - lo) * kBytes;
  line.resize(bytes + 8);
  BYTE* acc = line.data();
  std::memcpy(acc, source.Row(static_cast<int>(rowFirst)) + lo * kBytes, bytes);
  for (long long sy = rowFirst + 1; sy < rowLast; ++sy) {
    const BYTE* row = source.Row(static_cast<int>(sy)) + lo * kBytes;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t a, b;
      std::memcpy(&a, acc + i, 8);
      std::memcpy(&b, row + i, 8);
      a = AndScans ? (a & b) : (a | b);
      std::memcpy(acc + i, &a, 8);
    }
    for (; i < bytes; ++i) acc[i] = static_cast<BYTE>(AndScans ? (acc[i] & row[i]) : (acc[i] | row[i]));
  }
  if (pairs) {
    // Halving across: pixel k takes columns 2k and 2k + 1 of the combined row.
    const BYTE* __restrict p = acc + (first[0] - lo) * kBytes;
    for (int k = 0; k < n; ++k) {
      const DWORD a = LoadPixel<Bpp>(p + 2 * k * kBytes), b = LoadPixel<Bpp>(p + (2 * k + 1) * kBytes);
      out[k] = (AndScans ? (a & b) : (a | b)) & kKeep;
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    const BYTE* p = acc + (first[k] - lo) * kBytes;
    DWORD value = LoadPixel<Bpp>(p);
    for (long long sx = first[k] + 1; sx < last[k]; ++sx) {
      p += kBytes;
      const DWORD v = LoadPixel<Bpp>(p);
      value = AndScans ? (value & v) : (value | v);
    }
    out[k] = value & kKeep;
  }
}

template <int Bpp>
void GatherBlocks(const Surface& source, long long rowFirst, long long rowLast, const long long* first,
                  const long long* last, int n, bool andScans, bool pairs, std::vector<BYTE>& line, DWORD* out) {
  if constexpr (Bpp < 8) {
    if (andScans) {
      GatherPackedBlocks<Bpp, true>(source, rowFirst, rowLast, first, last, n, out);
    } else {
      GatherPackedBlocks<Bpp, false>(source, rowFirst, rowLast, first, last, n, out);
    }
  } else if (andScans) {
    GatherBlocks<Bpp, true>(source, rowFirst, rowLast, first, last, n, pairs, line, out);
  } else {
    GatherBlocks<Bpp, false>(source, rowFirst, rowLast, first, last, n, pairs, line, out);
  }
}

// pairs: the columns run two by two from first[0] (a stretch to half the width, not mirrored).
void GatherBlockRow(const Surface& source, long long rowFirst, long long rowLast, const long long* first,
                    const long long* last, int n, bool andScans, bool pairs, std::vector<BYTE>& line,
                    DWORD* out) {
  switch (source.Bpp()) {
    case 1:
      return GatherBlocks<1>(source, rowFirst, rowLast, first, last, n, andScans, pairs, line, out);
    case 4:
      return GatherBlocks<4>(source, rowFirst, rowLast, first, last, n, andScans, pairs, line, out);
    case 8:
      return GatherBlocks<8>(source, rowFirst, rowLast, first, last, n, andScans, pairs, line, out);
    case 16:
      return GatherBlocks<16>(source, rowFirst, rowLast, first, last, n, andScans, pairs, line, out);
    case 24:
      return GatherBlocks<24>(source, rowFirst, rowLast, first, last, n, andScans, pairs, line, out);
    default:
      return GatherBlocks<32>(source, rowFirst, rowLast, first, last, n, andScans, pairs, line, out);
  }
}

// A plain copy shrinking to half the width in the AND or OR mode: destination pixel k takes
// source columns 2k and 2k + 1 of rows p and q, written straight into the destination; the
// screen's 16 bits eight pixels at a time, the other formats in loops the compiler can widen.
template <int Bpp, bool AndScans>
void HalveCopy(BYTE* __restrict dest, const BYTE* __restrict p, const BYTE* __restrict q, int n, DWORD mask) {
  constexpr int kBytes = Bpp / 8;
  if constexpr (Bpp == 16) {
    int k = 0;
#if defined(__SSE2__)
    // Eight pixels at a time: each 32-bit lane holds a source pair; its combination is formed in
    // the lane's top half, brought down with its sign so that the saturating pack keeps it exact.
    const __m128i keep = _mm_set1_epi16(static_cast<short>(mask));
    const uintptr_t step = reinterpret_cast<uintptr_t>(q) - reinterpret_cast<uintptr_t>(p);
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(q) + step;
    for (; k + 8 <= n; k += 8) {
      const auto* pv = reinterpret_cast<const __m128i*>(p + 4 * k);
      const auto* qv = reinterpret_cast<const __m128i*>(q + 4 * k);
      // The next two rows, as far along as these: the rows of a taller source are read two by
      // two, and the reads of one pair are too short for the processor to find the next alone.
      _mm_prefetch(reinterpret_cast<const char*>(ahead + 4 * k), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(ahead + step + 4 * k), _MM_HINT_T0);
      __m128i lo = _mm_loadu_si128(pv), hi = _mm_loadu_si128(pv + 1);
      if constexpr (AndScans) {
        lo = _mm_and_si128(lo, _mm_loadu_si128(qv));
        hi = _mm_and_si128(hi, _mm_loadu_si128(qv + 1));
        lo = _mm_and_si128(lo, _mm_slli_epi32(lo, 16));
        hi = _mm_and_si128(hi, _mm_slli_epi32(hi, 16));
      } else {
        lo = _mm_or_si128(lo, _mm_loadu_si128(qv));
        hi = _mm_or_si128(hi, _mm_loadu_si128(qv + 1));
        lo = _mm_or_si128(lo, _mm_slli_epi32(lo, 16));
        hi = _mm_or_si128(hi, _mm_slli_epi32(hi, 16));
      }
      const __m128i packed = _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 2 * k), _mm_and_si128(packed, keep));
    }
#endif
    for (; k < n; ++k) {
      uint32_t a, c;
      std::memcpy(&a, p + 4 * k, 4);
      std::memcpy(&c, q + 4 * k, 4);
      const uint32_t t = AndScans ? (a & c) : (a | c);
      const auto v = static_cast<uint16_t>((AndScans ? (t & (t >> 16)) : (t | (t >> 16))) & mask);
      std::memcpy(dest + 2 * k, &v, 2);
    }
  } else {
    for (int k = 0; k < n; ++k) {
      const DWORD a = LoadPixel<Bpp>(p + 2 * k * kBytes), b = LoadPixel<Bpp>(p + (2 * k + 1) * kBytes);
      const DWORD c = LoadPixel<Bpp>(q + 2 * k * kBytes), d = LoadPixel<Bpp>(q + (2 * k + 1) * kBytes);
      StorePixel<Bpp>(dest + k * kBytes, (AndScans ? (a & b & c & d) : (a | b | c | d)) & mask);
    }
  }
}

#if defined(__x86_64__)
// The screen's 16 bits sixteen pixels at a time, where the processor has the wider vectors: the
// narrower loop spends as long on its instructions as on reading the two source rows. Returns how
// many pixels it did; the rest are left to HalveCopy.
template <bool AndScans>
TESSIVOR_WIDE_VECTORS int HalveCopy16Wide(BYTE* __restrict dest, const BYTE* __restrict p, const BYTE* __restrict q,
                                          int n, DWORD mask) {
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(mask));
  const uintptr_t step = reinterpret_cast<uintptr_t>(q) - reinterpret_cast<uintptr_t>(p);
  const uintptr_t ahead = reinterpret_cast<uintptr_t>(q) + step;
  int k = 0;
  for (; k + 16 <= n; k += 16) {
    const auto* pv = reinterpret_cast<const __m256i*>(p + 4 * k);
    const auto* qv = reinterpret_cast<const __m256i*>(q + 4 * k);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + 4 * k), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + step + 4 * k), _MM_HINT_T0);
    __m256i lo = _mm256_loadu_si256(pv), hi = _mm256_loadu_si256(pv + 1);
    if constexpr (AndScans) {
      lo = _mm256_and_si256(lo, _mm256_loadu_si256(qv));
      hi = _mm256_and_si256(hi, _mm256_loadu_si256(qv + 1));
      lo = _mm256_and_si256(lo, _mm256_slli_epi32(lo, 16));
      hi = _mm256_and_si256(hi, _mm256_slli_epi32(hi, 16));
    } else {
      lo = _mm256_or_si256(lo, _mm256_loadu_si256(qv));
      hi = _mm256_or_si256(hi, _mm256_loadu_si256(qv + 1));
      lo = _mm256_or_si256(lo, _mm256_slli_epi32(lo, 16));
      hi = _mm256_or_si256(hi, _mm256_slli_epi32(hi, 16));
    }
    // The pack works within each half: its quarters come out as lo0 hi0 lo1 hi1.
    const __m256i packed = _mm256_packs_epi32(_mm256_srai_epi32(lo, 16), _mm256_srai_epi32(hi, 16));
    const __m256i ordered = _mm256_permute4x64_epi64(packed, 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 2 * k), _mm256_and_si256(ordered, keep));
  }
  return k;
}
#endif

template <int Bpp>
void HalveCopyAs(bool andScans, BYTE* dest, const BYTE* p, const BYTE* q, int n, DWORD mask) {
#if defined(__x86_64__)
  if constexpr (Bpp == 16) {
    if (WideVectors()) {
      const int done = andScans ? HalveCopy16Wide<true>(dest, p, q, n, mask) : HalveCopy16Wide<false>(dest, p, q, n, mask);
      dest += 2 * done;
      p += 4 * done;
      q += 4 * done;
      n -= done;
    }
  }
#endif
  if (andScans) {
    HalveCopy<Bpp, true>(dest, p, q, n, mask);
  } else {
    HalveCopy<Bpp, false>(dest, p, q, n, mask);
  }
}

// The same over the source rows [rowFirst, rowLast) from column `from`: more than two rows are
// first combined byte for byte into `line`.
void HalveCopyRow(const Surface& source, long long rowFirst, long long rowLast, long long from, bool andScans,
                  BYTE* dest, int n, DWORD mask, std::vector<BYTE>& line) {
  const int bpp = source.Bpp();
  const size_t pixelBytes = static_cast<size_t>(bpp / 8), bytes = 2 * static_cast<size_t>(n) * pixelBytes;
  const BYTE* p = source.Row(static_cast<int>(rowFirst)) + from * static_cast<long long>(pixelBytes);
  const BYTE* q = source.Row(static_cast<int>(rowLast - 1)) + from * static_cast<long long>(pixelBytes);
  if (rowLast - rowFirst > 2) {
    line.resize(bytes);
    std::memcpy(line.data(), p, bytes);
    for (long long sy = rowFirst + 1; sy + 1 < rowLast; ++sy) {
      const BYTE* row = source.Row(static_cast<int>(sy)) + from * static_cast<long long>(pixelBytes);
      for (size_t i = 0; i < bytes; ++i) line[i] = static_cast<BYTE>(andScans ? (line[i] & row[i]) : (line[i] | row[i]));
    }
    p = line.data();
  }
  switch (bpp) {
    case 8:
      return HalveCopyAs<8>(andScans, dest, p, q, n, mask);
    case 16:
      return HalveCopyAs<16>(andScans, dest, p, q, n, mask);
    case 24:
      return HalveCopyAs<24>(andScans, dest, p, q, n, mask);
    default:
      return HalveCopyAs<32>(andScans, dest, p, q, n, mask);
  }
}

// Same format, no conversion, a plain copy: destination pixels straight from source columns,
// with only the pixel's own bits (the top bit of 5:5:5 and the top byte of 32 bits read as zero).
template <int Bpp>
void CopyColumns(BYTE* dest, const BYTE* row, const long long* columns, int n, DWORD mask) {
  constexpr int kBytes = Bpp / 8;
  for (int k = 0; k < n; ++k) StorePixel<Bpp>(dest + k * kBytes, LoadPixel<Bpp>(row + columns[k] * kBytes) & mask);
}

void CopyColumnsRow(int bpp, BYTE* dest, const BYTE* row, const long long* columns, int n, DWORD mask) {
  switch (bpp) {
    case 8:
      return CopyColumns<8>(dest, row, columns, n, mask);
    case 16:
      return CopyColumns<16>(dest, row, columns, n, mask);
    case 24:
      return CopyColumns<24>(dest, row, columns, n, mask);
    default:
      return CopyColumns<32>(dest, row, columns, n, mask);
  }
}

#if defined(__x86_64__)
// Halving the screen's 16 bits without combining, sixteen pixels at a time where the processor
// has the wider vectors, as the loop below does it eight at a time; returns how many it did.
TESSIVOR_WIDE_VECTORS int HalveColumns16Wide(BYTE* __restrict dest, const BYTE* __restrict from, int n, DWORD mask) {
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(mask));
  int k = 0;
  for (; k + 17 <= n; k += 16) {
    const auto* v = reinterpret_cast<const __m256i*>(from + 4 * k);
    const __m256i lo = _mm256_srai_epi32(_mm256_slli_epi32(_mm256_loadu_si256(v), 16), 16);
    const __m256i hi = _mm256_srai_epi32(_mm256_slli_epi32(_mm256_loadu_si256(v + 1), 16), 16);
    const __m256i ordered = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 2 * k), _mm256_and_si256(ordered, keep));
  }
  return k;
}
#endif

// The same plain copy shrunk by a whole factor without combining (COLORONCOLOR): destination
// pixel k shows source pixel k * stride from `from`; halving the screen's 16 bits goes eight
// pixels at a time.
template <int Bpp>
void StrideColumns(BYTE* __restrict dest, const BYTE* __restrict from, int n, long long stride, DWORD mask) {
  constexpr int kBytes = Bpp / 8;
  int k = 0;
#if defined(__SSE2__)
  if constexpr (Bpp == 16) {
    if (stride == 2) {
#if defined(__x86_64__)
      if (WideVectors()) k = HalveColumns16Wide(dest, from, n, mask);
#endif
      // Each 32-bit lane holds a wanted pixel in its low half: moved up and brought back down
      // with its sign, so that the saturating pack keeps it exact. The last group stops short
      // of the pixel after the span's last one, which may lie past the source row.
      const __m128i keep = _mm_set1_epi16(static_cast<short>(mask));
      for (; k + 9 <= n; k += 8) {
        const auto* v = reinterpret_cast<const __m128i*>(from + 4 * k);
        const __m128i lo = _mm_srai_epi32(_mm_slli_epi32(_mm_loadu_si128(v), 16), 16);
        const __m128i hi = _mm_srai_epi32(_mm_slli_epi32(_mm_loadu_si128(v + 1), 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 2 * k), _mm_and_si128(_mm_packs_epi32(lo, hi), keep));
      }
    }
  }
#endif
  const BYTE* p = from + k * stride * kBytes;
  for (; k < n; ++k, p += stride * kBytes) StorePixel<Bpp>(dest + k * kBytes, LoadPixel<Bpp>(p) & mask);
}

void StrideColumnsRow(int bpp, BYTE* dest, const BYTE* from, int n, long long stride, DWORD mask) {
  switch (bpp) {
    case 8:
      return StrideColumns<8>(dest, from, n, stride, mask);
    case 16:
      return StrideColumns<16>(dest, from, n, stride, mask);
    case 24:
      return StrideColumns<24>(dest, from, n, stride, mask);
    default:
      return StrideColumns<32>(dest, from, n, stride, mask);
  }
}

// The same plain copy stretched up by a whole factor: destination pixel i of the stretch shows
// source column i / factor, so each source pixel is read once and written `factor` times.
// Each of `count` source pixels written twice, in a loop the compiler can widen.
template <int Bpp>
void DoublePixels(BYTE* __restrict dest, const BYTE* __restrict from, int count, DWORD mask) {
  constexpr int kBytes = Bpp / 8;
  for (int j = 0; j < count; ++j) {
    const DWORD v = LoadPixel<Bpp>(from + j * kBytes) & mask;
    if constexpr (Bpp == 16) {
      const uint32_t both = v * 0x10001u;
      std::memcpy(dest + 4 * j, &both, 4);
    } else {
      StorePixel<Bpp>(dest + 2 * j * kBytes, v);
      StorePixel<Bpp>(dest + (2 * j + 1) * kBytes, v);
    }
  }
}

template <int Bpp>
void UpscaleColumns(BYTE* dest, const BYTE* row, long long i0, int n, long long factor, DWORD mask) {
  constexpr int kBytes = Bpp / 8;
  const BYTE* from = row + (i0 / factor) * kBytes;
  long long phase = i0 % factor;
  int k = 0;
  while (k < n) {
    if (phase == 0 && factor == 2 && k + 2 <= n) {
      const int pairs = (n - k) / 2;
      DoublePixels<Bpp>(dest + k * kBytes, from, pairs, mask);
      from += pairs * kBytes;
      k += 2 * pairs;
      continue;
    }
    const DWORD v = LoadPixel<Bpp>(from) & mask;
    from += kBytes;
    const int run = static_cast<int>(std::min<long long>(factor - phase, n - k));
    for (int j = 0; j < run; ++j) StorePixel<Bpp>(dest + (k + j) * kBytes, v);
    k += run;
    phase = 0;
  }
}

void UpscaleColumnsRow(int bpp, BYTE* dest, const BYTE* row, long long i0, int n, long long factor, DWORD mask) {
  switch (bpp) {
    case 8:
      return UpscaleColumns<8>(dest, row, i0, n, factor, mask);
    case 16:
      return UpscaleColumns<16>(dest, row, i0, n, factor, mask);
    case 24:
      return UpscaleColumns<24>(dest, row, i0, n, factor, mask);
    default:
      return UpscaleColumns<32>(dest, row, i0, n, factor, mask);
  }
}

int Modulo(long long value, int divisor) {
  long long m = value % divisor;
  return static_cast<int>(m < 0 ? m + divisor : m);
}

}  // namespace

void Blit(DeviceContext& dc, const BlitJob& in) {
  BlitJob job = in;
  Surface& dest = *dc.surface;
  // A negative extent runs from its start back: x + w < covered <= x. The two flips cancel.
  bool flipX = false, flipY = false;
  auto unfold = [](long long& start, long long& length, bool& flip) {
    if (length >= 0) return;
    start += length + 1;
    length = -length;
    flip = !flip;
  };
  unfold(job.dx, job.dw, flipX);
  unfold(job.dy, job.dh, flipY);
  if (job.source) {
    unfold(job.sx, job.sw, flipX);
    unfold(job.sy, job.sh, flipY);
    if (job.sw == 0 || job.sh == 0) return;
  } else {
    job.sw = job.dw;
    job.sh = job.dh;
  }
  if (job.dw == 0 || job.dh == 0) return;

  const Region& clip = dc.Clip();
  const RECT& box = clip.Box();
  long long x0 = std::max<long long>(job.dx, box.left), x1 = std::min<long long>(job.dx + job.dw, box.right);
  long long y0 = std::max<long long>(job.dy, box.top), y1 = std::min<long long>(job.dy + job.dh, box.bottom);
  if (x0 >= x1 || y0 >= y1) return;

  // A source that shares memory with the destination is read from a copy of its rows.
  SurfacePtr snapshot;
  const Surface* source = job.source;
  if (source && SharesMemory(*source, dest)) {
    long long top = std::max(0LL, job.sy), bottom = std::min<long long>(source->Height(), job.sy + job.sh);
    if (top >= bottom) return;
    snapshot = Surface::Create(source->Width(), static_cast<int>(bottom - top), source->Format());
    if (!snapshot) return;
    snapshot->SetColors(0, source->ColorCount(), source->Colors());
    for (long long y = top; y < bottom; ++y) {
      std::memcpy(snapshot->Row(static_cast<int>(y - top)), source->Row(static_cast<int>(y)), source->RowBytes());
    }
    job.sy -= top;
    source = snapshot.get();
  }

  bool combine = job.stretchMode == BLACKONWHITE || job.stretchMode == WHITEONBLACK;
  bool andScans = job.stretchMode == BLACKONWHITE;
  long long sourceWidth = source ? source->Width() : x1, sourceHeight = source ? source->Height() : y1;
  long long sourceX = source ? job.sx : 0;
  Axis columns(job.dx, x0, x1, job.dw, source ? job.sx : job.dx, job.sw, source ? sourceWidth : x1 + 1, flipX,
               combine);
  Axis rows(job.dy, y0, y1, job.dh, source ? job.sy : job.dy, job.sh, source ? sourceHeight : y1 + 1, flipY,
            combine);

  bool straight = job.sw == job.dw && job.sh == job.dh && !flipX && !flipY;
  bool fast = source && straight && job.rop == 0xCC && !job.mask && !job.transparent && job.convert &&
              job.convert->IsIdentity() && source->Format() == dest.Format() && dest.Bpp() >= 8;
  size_t pixelBytes = static_cast<size_t>(dest.Bpp() / 8);
  DWORD destMask = dest.ValueMask();
  const auto& clipRects = clip.Rects();

  if (!fast && dest.Bpp() >= 8 && !job.mask) {
    // Whole spans at a time: gather the source, convert it, combine it with the destination.
    const int bpp = dest.Bpp();
    const size_t span = static_cast<size_t>(x1 - x0);
    const bool sameValues = source && (!job.convert || job.convert->IsIdentity()) && source->Format() == dest.Format();
    const bool blocks = source && combine && (job.sw > job.dw || job.sh > job.dh);
    const bool copy = sameValues && !blocks && job.rop == 0xCC && !job.transparent;
    // One to one from a source of the same values: the combination reads the source row itself.
    const bool rawSource = sameValues && !blocks && straight && !job.transparent;
    // Stretching up by a whole factor across: source column sx + (x - dx) / factor.
    const long long factor = source && !flipX && job.dw > job.sw && job.dw % job.sw == 0 ? job.dw / job.sw : 0;
    // Shrinking by a whole factor, sampled: source columns a fixed step apart.
    const long long stride =
        source && !flipX && !blocks && job.sw > job.dw && job.sw % job.dw == 0 ? job.sw / job.dw : 0;
    // Shrinking to half the width: destination pixel i combines source columns sx + 2i, sx + 2i + 1.
    const bool halving = blocks && !flipX && job.sw == 2 * job.dw;
    const bool halveCopy = halving && sameValues && job.rop == 0xCC && !job.transparent && source->Bpp() >= 8;
    std::vector<long long> safeColumns;
    bool missing = false;
    if (source) {
      safeColumns = columns.first;
      for (long long& c : safeColumns) {
        if (c < 0) {
          c = 0;
          missing = true;
        }
      }
    }
    std::vector<DWORD> values(span, 0);
    std::vector<BYTE> skips(span, 0);
    std::vector<BYTE> line;
    const bool patterned = job.pattern && job.pattern->pattern;
    std::vector<Terms> terms;
    if (!patterned) terms.assign(1, Terms(job.rop, job.pattern ? job.pattern->solid : 0));
    const bool simpleClip = clip.Type() == SIMPLEREGION;
    long long lastY = -1, lastSourceRow = -1;
    for (long long y = y0; y < y1; ++y) {
      size_t ry = static_cast<size_t>(y - y0);
      if (source && rows.first[ry] < 0) continue;
      BYTE* destRow = dest.Row(static_cast<int>(y));
      if (copy && simpleClip && !missing && lastY == y - 1 && lastSourceRow == rows.first[ry]) {
        // A stretched row repeating the one above it.
        std::memcpy(destRow + x0 * pixelBytes, dest.Row(static_cast<int>(y - 1)) + x0 * pixelBytes, span * pixelBytes);
        lastY = y;
        continue;
      }
      const BYTE* sourceRow = source ? source->Row(static_cast<int>(rows.first[ry])) : nullptr;
      if (patterned) {
        const Paint& pattern = *job.pattern;
        const DWORD* row = pattern.pattern + Modulo(y - pattern.orgY, pattern.height) * pattern.width;
        terms.resize(static_cast<size_t>(pattern.width));
        for (int c = 0; c < pattern.width; ++c) terms[static_cast<size_t>(c)] = Terms(job.rop, row[c]);
      }
      auto [firstRect, lastRect] = clip.RowRects(static_cast<int>(y));
      for (size_t r = firstRect; r < lastRect; ++r) {
        long long a = std::max<long long>(x0, clipRects[r].left), b = std::min<long long>(x1, clipRects[r].right);
        if (a >= b) continue;
        const int n = static_cast<int>(b - a);
        const size_t k0 = static_cast<size_t>(a - x0);
        if (!source && !patterned) {
          const Terms& t = terms[0];
          AndXorSpan(dest, static_cast<int>(y), static_cast<int>(a), static_cast<int>(b), (t.c00 ^ t.c01) & destMask,
                     t.c00 & destMask);
          continue;
        }
        if (copy && !missing && factor) {
          UpscaleColumnsRow(bpp, destRow + a * pixelBytes, sourceRow + job.sx * static_cast<long long>(pixelBytes),
                            a - job.dx, n, factor, destMask);
          continue;
        }
        if (copy && !missing && stride) {
          StrideColumnsRow(bpp, destRow + a * pixelBytes, sourceRow + safeColumns[k0] * static_cast<long long>(pixelBytes),
                           n, stride, destMask);
          continue;
        }
        if (copy && !missing) {
          CopyColumnsRow(bpp, destRow + a * pixelBytes, sourceRow, safeColumns.data() + k0, n, destMask);
          continue;
        }
        if (halveCopy && !missing && columns.first[k0] >= 0 &&
            columns.last[k0 + static_cast<size_t>(n) - 1] - columns.first[k0] == 2LL * n) {
          HalveCopyRow(*source, rows.first[ry], rows.last[ry], columns.first[k0], andScans, destRow + a * pixelBytes,
                       n, destMask, line);
          continue;
        }
        bool anySkip = false;
        const BYTE* raw = nullptr;
        if (rawSource && !missing) {
          raw = sourceRow + safeColumns[k0] * static_cast<long long>(pixelBytes);
        } else if (source) {
          if (blocks) {
            GatherBlockRow(*source, rows.first[ry], rows.last[ry], columns.first.data() + k0, columns.last.data() + k0,
                           n, andScans, halving, line, values.data());
          } else {
            GatherRow(sourceRow, source->Bpp(), safeColumns.data() + k0, n, values.data());
          }
          if (missing || job.transparent) {
            for (int k = 0; k < n; ++k) {
              skips[static_cast<size_t>(k)] =
                  columns.first[k0 + static_cast<size_t>(k)] < 0 || (job.transparent && values[static_cast<size_t>(k)] == job.key);
              anySkip = anySkip || skips[static_cast<size_t>(k)];
            }
          }
          if (job.convert) job.convert->Convert(values.data(), n);
        }
        SpanJob spanJob{destRow + a * pixelBytes,
                        n,
                        values.data(),
                        raw,
                        anySkip ? skips.data() : nullptr,
                        terms.data(),
                        static_cast<int>(terms.size()),
                        patterned ? Modulo(a - job.pattern->orgX, job.pattern->width) : 0,
                        destMask,
                        RopUsesDest(job.rop)};
        Combine(bpp, spanJob);
      }
      lastY = y;
      lastSourceRow = source ? rows.first[ry] : -1;
    }
    return;
  }

  // Every other case (masks, destinations under 8 bits) pixel by pixel.
  for (long long y = y0; y < y1; ++y) {
    size_t ry = static_cast<size_t>(y - y0);
    if (source && rows.first[ry] < 0) continue;
    auto [firstRect, lastRect] = clip.RowRects(static_cast<int>(y));
    for (size_t r = firstRect; r < lastRect; ++r) {
      long long a = std::max<long long>(x0, clipRects[r].left), b = std::min<long long>(x1, clipRects[r].right);
      if (a >= b) continue;
      if (fast) {
        // Same format, one to one: a row copy.
        a = std::max(a, job.dx - sourceX);
        b = std::min(b, job.dx - sourceX + sourceWidth);
        if (a >= b) continue;
        const BYTE* from = source->Row(static_cast<int>(rows.first[ry])) + (sourceX + (a - job.dx)) * pixelBytes;
        std::memcpy(dest.Row(static_cast<int>(y)) + a * pixelBytes, from, static_cast<size_t>(b - a) * pixelBytes);
        continue;
      }
      for (long long x = a; x < b; ++x) {
        size_t kx = static_cast<size_t>(x - x0);
        DWORD s = 0;
        if (source) {
          if (columns.first[kx] < 0) continue;
          s = source->Value(static_cast<int>(columns.first[kx]), static_cast<int>(rows.first[ry]));
          if (combine && (columns.last[kx] - columns.first[kx] > 1 || rows.last[ry] - rows.first[ry] > 1)) {
            for (long long sy = rows.first[ry]; sy < rows.last[ry]; ++sy) {
              for (long long sx = columns.first[kx]; sx < columns.last[kx]; ++sx) {
                DWORD v = source->Value(static_cast<int>(sx), static_cast<int>(sy));
                s = andScans ? (s & v) : (s | v);
              }
            }
          }
          if (job.transparent && s == job.key) continue;
          if (job.convert) s = (*job.convert)(s);
        }
        BYTE rop = job.rop;
        if (job.mask) {
          long long mx = job.mx + (x - job.dx), my = job.my + (y - job.dy);
          bool fore = mx >= 0 && my >= 0 && mx < job.mask->Width() && my < job.mask->Height() &&
                      job.mask->Value(static_cast<int>(mx), static_cast<int>(my)) != 0;
          rop = fore ? job.rop : job.backRop;
        }
        DWORD p = job.pattern ? job.pattern->At(static_cast<int>(x), static_cast<int>(y)) : 0;
        DWORD d = dest.Value(static_cast<int>(x), static_cast<int>(y));
        dest.SetValue(static_cast<int>(x), static_cast<int>(y), Rop3(rop, p, s, d) & destMask);
      }
    }
  }
}

namespace {

// A transfer between two DCs, in their logical coordinates.
BOOL Transfer(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int xSrc, int ySrc,
              int srcWidth, int srcHeight, DWORD rop, bool stretch, const COLORREF* transparent,
              HBITMAP maskHandle, int xMask, int yMask) {
  BYTE fore = RopIndex(rop);
  BYTE back = maskHandle ? static_cast<BYTE>(rop >> 24) : fore;
  bool needsSource = RopUsesSource(fore) || RopUsesSource(back) || transparent;
  bool needsPattern = RopUsesPattern(fore) || RopUsesPattern(back);
  std::shared_ptr<Bitmap> mask;
  if (maskHandle) {
    mask = Lookup<Bitmap>(maskHandle);
    if (!mask || mask->surface->Format() != PixelFormat::Mono1) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  DcPairLock lock(destHandle, needsSource ? sourceHandle : nullptr, needsSource);
  if (!lock) return FALSE;
  DeviceContext& dc = lock.first();
  DeviceContext* src = lock.second();

  BlitJob job;
  job.dx = dc.SurfaceX(x);
  job.dy = dc.SurfaceY(y);
  job.dw = width;
  job.dh = height;
  job.rop = fore;
  job.backRop = back;
  job.stretchMode = stretch ? dc.state.stretchMode : COLORONCOLOR;
  std::optional<BrushPaint> brush;
  if (needsPattern) {
    brush.emplace(dc, dc.state.brush.get(), R2_COPYPEN, false);
    // A null brush paints nothing where the pattern matters.
    if (brush->IsNull()) return TRUE;
    job.pattern = &brush->paint();
  }
  std::optional<ValueConverter> convert;
  MonoRules rules{};
  if (src) {
    rules = MonoRules{dc.Resolve(dc.state.textColor), dc.Resolve(dc.state.bkColor), src->Resolve(src->state.bkColor)};
    job.source = src->surface.get();
    job.sx = src->SurfaceX(xSrc);
    job.sy = src->SurfaceY(ySrc);
    job.sw = stretch ? srcWidth : width;
    job.sh = stretch ? srcHeight : height;
    convert.emplace(*src->surface, *dc.surface, &rules);
    job.convert = &*convert;
    if (transparent) {
      job.transparent = true;
      job.key = src->ValueOf(*transparent);
    }
  }
  if (mask) {
    job.mask = mask->surface.get();
    job.mx = xMask;
    job.my = yMask;
  }
  Blit(dc, job);
  return TRUE;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (RopUsesSource(RopIndex(rop))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  long long x0 = dc->SurfaceX(x), y0 = dc->SurfaceY(y);
  long long x1 = x0 + width, y1 = y0 + height;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  RECT rect{ClampCoordinate(x0), ClampCoordinate(y0), ClampCoordinate(x1), ClampCoordinate(y1)};
  if (rop == PATCOPY) {
    // The common case: a plain brush fill (hatch gaps follow the background mode).
    BrushPaint brush(*dc, dc->state.brush.get(), R2_COPYPEN, true);
    if (!brush.IsNull()) FillClippedRect(*dc->surface, dc->Clip(), rect, brush.paint());
    return TRUE;
  }
  if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
    Paint paint;
    paint.rop2 = rop == DSTINVERT ? R2_NOT : rop == BLACKNESS ? R2_BLACK : R2_WHITE;
    FillClippedRect(*dc->surface, dc->Clip(), rect, paint);
    return TRUE;
  }
  BlitJob job;
  job.dx = rect.left;
  job.dy = rect.top;
  job.dw = rect.right - rect.left;
  job.dh = rect.bottom - rect.top;
  job.rop = RopIndex(rop);
  BrushPaint brush(*dc, dc->state.brush.get(), R2_COPYPEN, false);
  if (RopUsesPattern(job.rop)) {
    if (brush.IsNull()) return TRUE;
    job.pattern = &brush.paint();
  }
  Blit(*dc, job);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  return Transfer(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop, false, nullptr, nullptr, 0, 0);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  return Transfer(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop, true, nullptr, nullptr, 0,
                  0);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent) {
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  COLORREF key = transparent;
  return Transfer(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, SRCCOPY, true, &key, nullptr,
                  0, 0);
}

BOOL TransparentImage(HDC dest, LONG x, LONG y, LONG width, LONG height, HANDLE src, LONG xSrc, LONG ySrc,
                      LONG srcWidth, LONG srcHeight, COLORREF transparent) {
  std::shared_ptr<Bitmap> bitmap = Lookup<Bitmap>(src);
  if (!bitmap) {
    return TransparentBlt(dest, x, y, width, height, static_cast<HDC>(src), xSrc, ySrc, srcWidth, srcHeight,
                          transparent);
  }
  // A bitmap source is read directly, whether or not a DC holds it.
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(dest);
  if (!dc) return FALSE;
  const Surface& source = *bitmap->surface;
  MonoRules rules{dc->Resolve(dc->state.textColor), dc->Resolve(dc->state.bkColor), RGB(255, 255, 255)};
  ValueConverter convert(source, *dc->surface, &rules);
  BlitJob job;
  job.dx = dc->SurfaceX(x);
  job.dy = dc->SurfaceY(y);
  job.dw = width;
  job.dh = height;
  job.source = &source;
  job.sx = xSrc;
  job.sy = ySrc;
  job.sw = srcWidth;
  job.sh = srcHeight;
  job.convert = &convert;
  job.transparent = true;
  job.key = source.ValueOf(transparent & 0x00FFFFFF);
  Blit(*dc, job);
  return TRUE;
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop) {
  if (!mask) {
    return Transfer(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop & 0x00FFFFFF, false, nullptr,
                    nullptr, 0, 0);
  }
  return Transfer(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop, false, nullptr, mask, xMask,
                  yMask);
}
