/*
 * Turns ultrasound samples into 16-bit pixels for three kinds of picture: sector or linear scans
 * over many beams, a single A-scan curve, and a B-scan that scrolls line by line. The S-scan
 * painter does its geometry once in the layout, which stores for each pixel the beams and sample
 * positions to read; painting then only looks up levels, so a layout must come first and again
 * after any change of size, beams, window or zoom. The A-scan is drawn from its description in one
 * call and keeps nothing. The B-scan image keeps its lines in a ring, which resizing sets up,
 * adding a line advances and painting reads.
 */
#include "Simulator/Dsp/ScanPainters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {
namespace {

// Lies above any beam count in use, so the painter's range check on the beam also catches cells
// without one.
constexpr uint16_t kNoBeam = 0xFFFF;

// Limits the value before the cast, since casting a double outside the integer's range is
// undefined. A NaN fails the first comparison and gives 0.
int32_t Floor(double value, int32_t limit) {
  if (!(value > 0)) return 0;
  if (value >= limit) return limit - 1;
  return static_cast<int32_t>(value);
}

}  // namespace

void SScanPainter::Layout(unsigned width, unsigned height, bool trueDepth, double velocityMmPerUs,
                          std::span<const SScanBeam> beams, const SampleWindow& window, const SScanZoom& zoom) {
  m_width = width;
  m_height = height;
  m_trueDepth = trueDepth;
  m_count = window.count;
  // Cells are reset before the early return, so a layout without beams, samples or size makes the
  // painter show background only.
  m_cells.assign(size_t{width} * height, Cell{kNoBeam, 0, 0, {}});
  size_t n = beams.size();
  m_starts.assign(n, ScreenPoint{});
  m_ends.assign(n, ScreenPoint{});
  if (n == 0 || window.count == 0 || width == 0 || height == 0 || !(window.stepNs > 0)) return;
  double last = double(window.count - 1);
  // Sample position of a one-way path: the factor 2000 covers the way there and back and turns
  // microseconds into nanoseconds. At 5 mm/us, 10 mm take 4000 ns, which is sample 400 with 10 ns
  // steps and no delay or start.
  auto toSample = [&](double pathMm, const SScanBeam& beam) {
    return (2000.0 * pathMm / velocityMmPerUs + beam.delayNs - window.startNs) / window.stepNs;
  };
  // The exact inverse of toSample; the two must change together.
  auto toPath = [&](double sample, const SScanBeam& beam) {
    return (window.startNs + sample * window.stepNs - beam.delayNs) * velocityMmPerUs / 2000.0;
  };
  // Positions are kept in 1/256 of a sample: 12.5 becomes 3200.
  auto fixed = [](double sample) { return static_cast<uint32_t>(std::lround(sample * 256)); };

  if (!trueDepth) {
    // The beams and samples shown: all, or the zoom's part of them; samples across, beams down.
    double b0 = 0, bn = double(n), s0 = 0, sn = double(window.count);
    // In this mode the zoom counts beams and samples; in true depth the same fields are
    // millimetres. A length of 0 leaves that axis unzoomed.
    if (zoom.down && zoom.downLength > 0) b0 = zoom.downStart, bn = zoom.downLength;
    if (zoom.across && zoom.acrossLength > 0) s0 = zoom.acrossStart, sn = zoom.acrossLength;
    for (size_t i = 0; i < n; ++i) {
      // Clamped into the picture, as the sector's are.
      int32_t y = Floor((double(i) + 0.5 - b0) * height / bn, static_cast<int32_t>(height));
      m_starts[i] = {Floor(-s0 * width / sn, static_cast<int32_t>(width)), y};
      // The last pixel that still shows a part of the last sample: 100 samples over 200 pixels end
      // at pixel 199.
      m_ends[i] = {Floor(std::ceil((window.count - s0) * width / sn) - 1, static_cast<int32_t>(width)), y};
    }
    for (unsigned py = 0; py < height; ++py) {
      // Whole numbers are beam centres. With 4 beams over 400 rows, row 50 gives 0.005, which
      // matches beam 0's marker line at y = 50.
      double at = b0 + (py + 0.5) * bn / height - 0.5;
      // The outer beams reach half a beam beyond their centres; rows further out, possible with a
      // zoom, keep the background.
      if (at < -0.5 || at > double(n) - 0.5) continue;
      for (unsigned px = 0; px < width; ++px) {
        double sample = s0 + (px + 0.5) * sn / width - 0.5;
        if (sample < -0.5 || sample > last + 0.5) continue;
        sample = std::clamp(sample, 0.0, last);
        double f = std::clamp(at, 0.0, double(n - 1));
        // Stops at the last but one beam so that a second one exists to blend with. Of 4 beams,
        // the last is stored as beam 2 with w = 1.
        size_t b = std::min(static_cast<size_t>(f), n > 1 ? n - 2 : 0);
        double w = n > 1 ? f - double(b) : 0;
        Cell& cell = m_cells[size_t{py} * width + px];
        cell.beam = static_cast<uint16_t>(b);
        // A weight of 256 does not fit the byte, so 1.0 is stored as 255; the choice of the nearer
        // beam is therefore kept separately, taken from the exact value.
        cell.weight = static_cast<uint8_t>(std::min(255.0, std::round(w * 256)));
        cell.nearest = w >= 0.5;
        // Beams lie side by side here, so both are read at the same sample, without their delays.
        cell.sample[0] = cell.sample[1] = fixed(sample);
      }
    }
    return;
  }

  // True depth: the bounding box of every beam's first and last sample.
  double xmin = std::numeric_limits<double>::max(), xmax = -xmin, zmin = xmin, zmax = -xmin;
  for (const SScanBeam& beam : beams) {
    // A beam is a straight line, so its two end samples are enough to find the extremes.
    for (double sample : {0.0, last}) {
      double r = toPath(sample, beam);
      double x = beam.exitMm + r * std::sin(beam.angle), z = r * std::cos(beam.angle);
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
      zmin = std::min(zmin, z);
      zmax = std::max(zmax, z);
    }
  }
  if (zoom.across && zoom.acrossLength > 0) {
    // The zoom starts from the box's left edge, and the right edge is then taken from the moved
    // one: a box from -20 with start 5 and length 10 shows -15 to -5.
    xmin += zoom.acrossStart;
    xmax = xmin + zoom.acrossLength;
  }
  if (zoom.down && zoom.downLength > 0) {
    zmin += zoom.downStart;
    zmax = zmin + zoom.downLength;
  }
  // The lower limit keeps the scale above 0 when the box has no extent, as with a single sample on
  // one beam.
  double dx = std::max(xmax - xmin, 1e-9), dz = std::max(zmax - zmin, 1e-9);
  // One scale in millimetres per pixel serves both axes, so angles stay true. A box of 100 x 50 mm
  // in 200 x 200 pixels gets 0.5, the larger of 0.5 and 0.25; spare width is split between both
  // sides, spare height stays at the bottom.
  m_scale = std::max(dx / width, dz / height);
  m_left = xmin - (width * m_scale - dx) / 2;
  m_top = zmin;
  for (size_t i = 0; i < n; ++i) {
    const SScanBeam& beam = beams[i];
    double r0 = toPath(0, beam), r1 = toPath(last, beam);
    // ToScreen reads the scale, left and top, so these must be set before this loop.
    m_starts[i] = ToScreen(beam.exitMm + r0 * std::sin(beam.angle), r0 * std::cos(beam.angle));
    m_ends[i] = ToScreen(beam.exitMm + r1 * std::sin(beam.angle), r1 * std::cos(beam.angle));
  }

  // Each pixel lies between the two beams whose lines pass either side of it: the signed
  // distance to a beam's line changes sign there.
  std::vector<double> cosines(n), sines(n);
  for (size_t i = 0; i < n; ++i) {
    cosines[i] = std::cos(beams[i].angle);
    sines[i] = std::sin(beams[i].angle);
  }
  for (unsigned py = 0; py < height; ++py) {
    double z = m_top + (py + 0.5) * m_scale;
    for (unsigned px = 0; px < width; ++px) {
      double x = m_left + (px + 0.5) * m_scale;
      auto side = [&](size_t i) { return (x - beams[i].exitMm) * cosines[i] - z * sines[i]; };
      size_t b = 0;
      double w = 0;
      if (n == 1) {
        // A single beam has no neighbour to span an area with, so it is drawn as a line about one
        // pixel wide.
        if (std::fabs(side(0)) > m_scale / 2) continue;
      } else {
        double g0 = side(0), g1 = side(n - 1);
        // The pixel is on the same side of the first and the last beam, so outside the fan.
        if ((g0 > 0 && g1 > 0) || (g0 < 0 && g1 < 0)) continue;
        // Beams may run in either direction across the picture; this tells whether the distance
        // goes from positive to negative as the index rises.
        bool falling = g0 > g1;
        size_t lo = 0, hi = n - 1;
        // Halves the range while `lo` stays on the first beam's side of the sign change. It relies
        // on beams ordered across the fan, so that the sign changes once.
        while (hi - lo > 1) {
          size_t mid = (lo + hi) / 2;
          double g = side(mid);
          if ((g > 0) == falling || g == 0) {
            lo = mid;
          } else {
            hi = mid;
          }
        }
        double ga = side(lo), gb = side(hi);
        b = lo;
        // Share of the second beam by distance: 3 mm from one and -1 mm from the other gives 3 / 4
        // = 0.75. Equal distances would divide by 0 and take the first beam.
        w = ga == gb ? 0 : ga / (ga - gb);
        if (!(w >= 0 && w <= 1)) continue;
      }
      size_t next = std::min(b + 1, n - 1);
      // The path is the pixel's projection onto each beam, converted with that beam's own delay,
      // so the two sample positions usually differ.
      double sa = toSample((x - beams[b].exitMm) * sines[b] + z * cosines[b], beams[b]);
      double sb = toSample((x - beams[next].exitMm) * sines[next] + z * cosines[next], beams[next]);
      // Both beams must have a sample here, or the cell keeps its background; a NaN fails this
      // test too.
      if (!(sa >= 0 && sa <= last && sb >= 0 && sb <= last)) continue;
      Cell& cell = m_cells[size_t{py} * width + px];
      cell.beam = static_cast<uint16_t>(b);
      cell.weight = static_cast<uint8_t>(std::min(255.0, std::round(w * 256)));
      cell.nearest = w >= 0.5;
      cell.sample[0] = fixed(sa);
      cell.sample[1] = fixed(sb);
    }
  }
}

// Points outside the picture move to its nearest edge, so beam ends stay drawable under a zoom.
ScreenPoint SScanPainter::ToScreen(double x, double z) const {
  return {Floor((x - m_left) / m_scale, static_cast<int32_t>(m_width)),
          Floor((z - m_top) / m_scale, static_cast<int32_t>(m_height))};
}

// An index beyond the beams of the last layout gives the default point.
ScreenPoint SScanPainter::BeamStart(size_t beam) const { return beam < m_starts.size() ? m_starts[beam] : ScreenPoint{}; }

ScreenPoint SScanPainter::BeamEnd(size_t beam) const { return beam < m_ends.size() ? m_ends[beam] : ScreenPoint{}; }

// Each entry of `levels` must hold as many samples as the layout's window, and the palette needs
// 257 entries, the last being the background.
void SScanPainter::Paint(const PixelArea& area, std::span<const uint8_t* const> levels, const uint16_t* palette,
                         bool interpolate) const {
  unsigned width = std::min(area.width, m_width), height = std::min(area.height, m_height);
  size_t beams = levels.size();
  uint32_t lastSample = m_count ? m_count - 1 : 0;
  const uint16_t none = palette[256];
  for (unsigned y = 0; y < height; ++y) {
    uint16_t* out = area.pixels + y * area.pitch;
    // Cell rows follow the layout's width, not the area's, which may be narrower.
    const Cell* cells = m_cells.data() + size_t{y} * m_width;
    for (unsigned x = 0; x < width; ++x) {
      const Cell& cell = cells[x];
      // Also covers fewer lines than at layout time, and an empty list, so `beams - 1` below
      // cannot wrap.
      if (cell.beam >= beams) {
        out[x] = none;
        continue;
      }
      size_t second = std::min<size_t>(cell.beam + 1u, beams - 1);
      if (!interpolate) {
        size_t beam = cell.nearest ? second : cell.beam;
        // Adding 128 rounds to the nearest sample: 3200, which is 12.5, gives 13. The `nearest`
        // flag picks the position belonging to the chosen beam.
        uint32_t sample = std::min((cell.sample[cell.nearest] + 128) >> 8, lastSample);
        out[x] = palette[levels[beam][sample]];
        continue;
      }
      // Returns the level times 256; position 3200 takes half each of samples 12 and 13.
      auto along = [lastSample](const uint8_t* line, uint32_t position) {
        uint32_t i = position >> 8, f = position & 0xFF;
        uint32_t j = std::min(i + 1, lastSample);
        return line[i] * (256 - f) + line[j] * f;
      };
      uint32_t a = along(levels[cell.beam], cell.sample[0]);
      uint32_t b = cell.weight ? along(levels[second], cell.sample[1]) : 0;
      // Both factors of 256 are shifted out together. Levels 100 and 200 with weight 64 give
      // (25600 x 192 + 51200 x 64) >> 16 = 125, and the result cannot exceed 255.
      out[x] = palette[(a * (256u - cell.weight) + b * cell.weight) >> 16];
    }
  }
}

namespace {

// Maps time and amplitude to pixels so that the drawing code need not know the orientation:
// upright, time runs down and amplitude to the right; otherwise time runs right and amplitude up,
// which needs the row flipped.
struct AScanPlot {
  const PixelArea& area;
  bool vertical;
  unsigned timeLength, amplitudeLength;

  // Drops points outside the plot, so callers may pass positions beyond its edges.
  void Put(int t, int a, uint16_t colour) const {
    if (t < 0 || a < 0 || t >= int(timeLength) || a >= int(amplitudeLength)) return;
    if (vertical) {
      area.At(unsigned(a), unsigned(t)) = colour;
    } else {
      area.At(unsigned(t), amplitudeLength - 1 - unsigned(a)) = colour;
    }
  }
  // Both ends are included and may come in either order. They are limited before the loop, so a
  // value far outside costs no time.
  void Span(int t, int a0, int a1, uint16_t colour) const {
    if (a0 > a1) std::swap(a0, a1);
    a0 = std::max(a0, 0);
    a1 = std::min(a1, int(amplitudeLength) - 1);
    for (int a = a0; a <= a1; ++a) Put(t, a, colour);
  }
};

}  // namespace

// Later parts cover earlier ones: background, reference, envelope, gates, signal, then the peak
// mark.
void PaintAScan(const PixelArea& area, const AScanPicture& picture) {
  for (unsigned y = 0; y < area.height; ++y) std::fill_n(area.pixels + y * area.pitch, area.width, picture.background);
  AScanPlot plot{area, picture.vertical, picture.vertical ? area.height : area.width,
                 picture.vertical ? area.width : area.height};
  if (picture.count == 0 || plot.timeLength == 0 || plot.amplitudeLength == 0 || !(picture.span > 0)) return;
  double range = picture.high - picture.low;
  // Equal limits would divide by 0, so a full scale of 1000 thousandths is used. A high limit
  // below the low one is kept and turns the curve over.
  if (!(std::fabs(range) > 0)) range = 1000;
  auto level = [&](double thousandths) {
    // With limits 0 and 1000 and 101 amplitude pixels, 500 lands on pixel 50.
    return static_cast<int>(std::lround((thousandths - picture.low) / range * (plot.amplitudeLength - 1)));
  };
  auto ofValue = [&](int16_t value) { return level(value * 1000.0 / 32767.0); };
  double perPixel = picture.span / plot.timeLength;
  int64_t lastSample = int64_t{picture.count} - 1;
  // The samples a time pixel covers; at least the nearest one.
  auto samples = [&](unsigned t, int64_t& first, int64_t& last) {
    double s0 = picture.first + t * perPixel, s1 = s0 + perPixel;
    first = static_cast<int64_t>(std::floor(s0));
    // With 2.5 samples per pixel from 0, pixel 0 covers samples 0 to 2 and pixel 1 covers 2 to 4;
    // below one sample per pixel, neighbouring pixels repeat a sample.
    last = std::max(first, static_cast<int64_t>(std::ceil(s1)) - 1);
    // The pixel lies wholly before the first or after the last sample; otherwise the range is cut
    // to samples that exist.
    if (last < 0 || first > lastSample) return false;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, lastSample);
    return true;
  };
  const int zero = level(0);
  // A curve through every time pixel, each column spanning its samples' extremes and joined to
  // the column before; its part below the zero line in `below`, and filled down to the zero
  // line first when `fill` says so.
  auto curve = [&](const int16_t* high, const int16_t* low, uint16_t colour, uint16_t below, const uint16_t* fill) {
    bool joined = false;
    int before = 0;
    for (unsigned t = 0; t < plot.timeLength; ++t) {
      int64_t first, last;
      if (!samples(t, first, last)) {
        // A gap in the samples breaks the curve, so the next column is not joined across it.
        joined = false;
        continue;
      }
      int16_t top = high[first], bottom = low[first];
      for (int64_t s = first; s <= last; ++s) {
        top = std::max(top, high[s]);
        bottom = std::min(bottom, low[s]);
      }
      int a0 = ofValue(bottom), a1 = ofValue(top);
      // Stretching the column to the previous end level leaves no holes on steep flanks.
      if (joined) {
        a0 = std::min(a0, before);
        a1 = std::max(a1, before);
      }
      if (fill) plot.Span(int(t), std::min(a0, zero), std::max(a1, zero), *fill);
      if (below == colour || a0 >= zero) {
        plot.Span(int(t), a0, a1, colour);
      } else {
        // Splits the column at the zero line: with zero at 50, a span of 40 to 60 gets 40 to 49 in
        // `below` and 50 to 60 in `colour`.
        plot.Span(int(t), a0, std::min(a1, zero - 1), below);
        if (a1 >= zero) plot.Span(int(t), zero, a1, colour);
      }
      // The last sample, not the column's extreme, is where the next column continues.
      before = ofValue(high[last]);
      joined = true;
    }
  };

  if (picture.reference) {
    curve(picture.reference, picture.reference, picture.referenceColour, picture.referenceColour, nullptr);
  }
  if (picture.envelopeHigh) {
    curve(picture.envelopeHigh, picture.envelopeHigh, picture.envelope, picture.envelope, nullptr);
    if (picture.bipolar && picture.envelopeLow) {
      curve(picture.envelopeLow, picture.envelopeLow, picture.envelope, picture.envelope, nullptr);
    }
  }
  for (unsigned g = 0; g < 3; ++g) {
    const AScanPicture::Gate& gate = picture.gates[g];
    if (!gate.shown) continue;
    // Gate limits are sample positions, moved by the first sample shown and divided by samples per
    // pixel.
    int t0 = static_cast<int>(std::lround((gate.start - picture.first) / perPixel));
    int t1 = static_cast<int>(std::lround((gate.end - picture.first) / perPixel));
    int a = level(gate.level);
    // Time is limited here and the level by Put, so a gate partly or wholly outside needs no
    // special case.
    for (int t = std::max(t0, 0); t <= std::min(t1, int(plot.timeLength) - 1); ++t) plot.Put(t, a, picture.gateColours[g]);
  }
  curve(picture.values, picture.values, picture.signal, picture.twoColours ? picture.belowColour : picture.signal,
        picture.filled ? &picture.fillColour : nullptr);
  if (picture.peak) {
    // Only whole samples inside the shown span compete, so zooming can move the mark to another
    // peak.
    int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(picture.first)));
    int64_t last = std::min(lastSample, static_cast<int64_t>(std::floor(picture.first + picture.span)));
    int64_t best = -1;
    int bestSize = -1;
    for (int64_t s = first; s <= last; ++s) {
      // Widened to int first, as the size of -32768 does not fit 16 bits. The strict comparison
      // keeps the earliest of equal peaks.
      int size = std::abs(int(picture.values[s]));
      if (size > bestSize) {
        bestSize = size;
        best = s;
      }
    }
    // No sample in the span leaves -1 and draws no mark.
    if (best >= 0) {
      int t = static_cast<int>(std::floor((double(best) - picture.first) / perPixel));
      int a = ofValue(picture.values[best]);
      for (int dt = -1; dt <= 1; ++dt)
        for (int da = -1; da <= 1; ++da) plot.Put(t + dt, a + da, picture.peakColour);
    }
  }
}

void BScanImage::Resize(unsigned width, unsigned height) {
  // An unchanged size keeps the collected lines; any other size discards them.
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  m_ring.assign(size_t{width} * height, kNoData);
  m_places.assign(height, 0);
  m_widths.assign(height, 0);
  m_next = 0;
  m_lines = 0;
}

// Places and widths may stay, because the zoomed painting reads them only for lines counted in
// `m_lines`.
void BScanImage::Clear() {
  std::fill(m_ring.begin(), m_ring.end(), kNoData);
  m_next = 0;
  m_lines = 0;
}

// `first` and `span` are in samples; `place` and `width` are in the unit of the zoom limits later
// given to Paint.
void BScanImage::AddLine(const uint8_t* levels, uint32_t count, double first, double span, bool compress,
                         double place, double width) {
  if (m_width == 0 || m_height == 0) return;
  m_places[m_next] = place;
  m_widths[m_next] = width;
  uint16_t* line = m_ring.data() + size_t{m_next} * m_width;
  double perColumn = span / m_width;
  for (unsigned x = 0; x < m_width; ++x) {
    double s0 = first + x * perColumn, s1 = s0 + perColumn;
    int64_t a, b;
    // With 4 samples per column, compressing takes the highest of samples 0 to 3 for column 0, so
    // that a narrow echo is not lost; otherwise the middle one, sample 2, is read alone.
    if (compress) {
      a = static_cast<int64_t>(std::floor(s0));
      b = std::max(a, static_cast<int64_t>(std::ceil(s1)) - 1);
    } else {
      a = b = static_cast<int64_t>(std::floor((s0 + s1) / 2));
    }
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, int64_t{count} - 1);
    // The column has no samples, as before the first, past the last or with a count of 0.
    if (a > b) {
      line[x] = kNoData;
      continue;
    }
    uint8_t best = levels[a];
    for (int64_t k = a + 1; k <= b; ++k) best = std::max(best, levels[k]);
    line[x] = best;
  }
  // Once the ring is full, this slot holds the oldest line, which the next call overwrites.
  m_next = (m_next + 1) % m_height;
  // Counts every line since the last clearing, beyond the height too; Paint limits it to what the
  // ring holds.
  ++m_lines;
}

void BScanImage::Paint(const PixelArea& area, const uint16_t* palette, bool zoomed, double from, double to) const {
  unsigned width = std::min(area.width, m_width), height = std::min(area.height, m_height);
  auto row = [&](unsigned y, unsigned ring) {
    const uint16_t* line = m_ring.data() + size_t{ring} * m_width;
    for (unsigned x = 0; x < width; ++x) area.At(x, y) = palette[line[x]];
  };
  // An empty or reversed range falls back to the scrolling picture, which also keeps the division
  // by the span valid.
  if (!zoomed || to <= from) {
    // Row y shows the line written (height - y) lines ago.
    for (unsigned y = 0; y < height; ++y) row(y, (m_next + y) % m_height);
    return;
  }
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) area.At(x, y) = palette[kNoData];
  // Oldest first, so that a newer line at the same position covers an older one.
  uint64_t kept = std::min<uint64_t>(m_lines, m_height);
  const double span = to - from;
  for (uint64_t k = kept; k > 0; --k) {
    // The slot written k lines ago; adding the height first keeps the unsigned subtraction from
    // wrapping.
    unsigned ring = static_cast<unsigned>((m_next + m_height - k) % m_height);
    const double place = m_places[ring];
    // A row belongs to a line if the row's centre lies within it. For a range of 0 to 100 on 200
    // rows, place 10 with width 1 gives y0 = ceil(19.5) = 20 and y1 = ceil(21.5) = 22, so rows 20
    // and 21. Lines that touch share no row.
    int64_t y0 = static_cast<int64_t>(std::ceil((place - from) * height / span - 0.5));
    int64_t y1 = static_cast<int64_t>(std::ceil((place + m_widths[ring] - from) * height / span - 0.5));
    y0 = std::max<int64_t>(y0, 0);
    y1 = std::min<int64_t>(y1, height);
    for (int64_t y = y0; y < y1; ++y) row(static_cast<unsigned>(y), ring);
  }
}

}  // namespace sim
