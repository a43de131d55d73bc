// The pictures the display DSP draws into its view ports, each into a rectangle of 5:6:5 pixels:
//
//  - the S-scan: a sector in true depth, from each beam's refracted angle and exit point, or one
//    row per beam with time across (any other sound path); bilinear interpolation between beams and samples, or the nearest
//    of each. The layout (which beam and sample every pixel shows) is worked out once per
//    geometry, so that a refresh is a look-up per pixel;
//  - the A-scan: the signal rectified or bipolar, its held envelope, the peak, a reference, gates;
//  - the B-scan: one row of amplitudes per line, the ultrasound path across, scrolling up.
//
// Samples reach the painters as amplitude levels: 0 to 255 of full screen height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

struct PixelArea {
  uint16_t* pixels = nullptr;  // the top-left pixel
  size_t pitch = 0;            // pixels from one row to the next
  unsigned width = 0, height = 0;
  uint16_t& At(unsigned x, unsigned y) const { return pixels[y * pitch + x]; }
};

struct ScreenPoint {
  int32_t x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A beam as the S-scan places it: the refracted angle (radians, from the normal towards +x),
// where it leaves the wedge or probe (mm along the array), and the time the focal law adds to
// the echo's round trip (ns).
struct SScanBeam {
  double angle = 0;
  double exitMm = 0;
  double delayNs = 0;
};

// Which samples of a beam the A-scan holds: `count` of them, the first `startNs` after the pulse,
// `stepNs` apart.
struct SampleWindow {
  double startNs = 0;
  double stepNs = 10;
  uint32_t count = 0;
};

// The part of an S-scan a zoom shows, in the picture's own terms: in true depth millimetres
// across from the sector's left and down from its top; in beam rows samples across and beams
// (counted in the picture) down. An axis not zoomed shows everything.
struct SScanZoom {
  bool across = false, down = false;
  double acrossStart = 0, acrossLength = 0;
  double downStart = 0, downLength = 0;
  bool operator==(const SScanZoom&) const = default;
};

class SScanPainter {
 public:
  // Works out which beam and sample every pixel of a width x height picture shows. In true depth
  // the sector's bounding box (the first and last sample of every beam) is fitted with one scale
  // on both axes, centred across and from the top; otherwise beam i fills the rows from
  // i x height / n to (i + 1) x height / n and the samples run across the columns.
  // A zoom fits its part of the picture to the width and height instead.
  void Layout(unsigned width, unsigned height, bool trueDepth, double velocityMmPerUs,
              std::span<const SScanBeam> beams, const SampleWindow& window, const SScanZoom& zoom = {});
  // Where beam i's first and last samples lie, in pixels of the picture.
  ScreenPoint BeamStart(size_t beam) const;
  ScreenPoint BeamEnd(size_t beam) const;
  // Millimetres per pixel of a true-depth picture, and the place of the picture's top-left pixel
  // corner (x along the array, depth).
  double Scale() const { return m_scale; }
  double Left() const { return m_left; }
  double Top() const { return m_top; }

  // One picture from each beam's levels (window.count of them); `palette` holds 256 pixels for
  // the levels and one more for places no beam reaches.
  void Paint(const PixelArea& area, std::span<const uint8_t* const> levels, const uint16_t* palette,
             bool interpolate) const;

 private:
  struct Cell {
    uint16_t beam = 0;       // the beam before the pixel; 0xFFFF: no data
    uint8_t weight = 0;      // of the next beam, in 256ths
    uint8_t nearest = 0;     // 1 when the next beam is the nearer
    uint32_t sample[2] = {};  // in each of the two beams, 24.8 fixed point
  };
  ScreenPoint ToScreen(double x, double z) const;

  unsigned m_width = 0, m_height = 0;
  bool m_trueDepth = false;
  double m_scale = 1, m_left = 0, m_top = 0;
  std::vector<Cell> m_cells;
  std::vector<ScreenPoint> m_starts, m_ends;
  uint32_t m_count = 0;
};

// One A-scan picture. Along the time axis `first` and `span` say which samples it shows; along
// the amplitude axis `low` and `high` (levels in thousandths of full screen height; bipolar data
// from -1000 to 1000). Vertical: time runs down the rows, amplitude to the right.
struct AScanPicture {
  const int16_t* values = nullptr;  // full screen height is 32767
  uint32_t count = 0;
  bool bipolar = false;
  bool vertical = false;
  double first = 0, span = 0;  // samples
  double low = 0, high = 1000;
  // Held extremes per sample (null when no envelope), the reference (null when not shown).
  const int16_t* envelopeHigh = nullptr;
  const int16_t* envelopeLow = nullptr;
  const int16_t* reference = nullptr;
  bool peak = false;
  struct Gate {
    bool shown = false;
    double start = 0, end = 0;  // samples
    double level = 0;           // thousandths of full screen height
  } gates[3];
  // The signal filled down to the zero line (in `fillColour`, under the curve); with `twoColours`
  // the part of the curve below the zero line in `belowColour`.
  bool filled = false, twoColours = false;
  uint16_t fillColour = 0, belowColour = 0;
  // Pixels: background, signal, envelope, peak, reference, gates 0 to 2.
  uint16_t background = 0, signal = 0, envelope = 0, peakColour = 0, referenceColour = 0;
  uint16_t gateColours[3] = {};
};

void PaintAScan(const PixelArea& area, const AScanPicture& picture);

// The B-scan: a ring of lines, each a row of one level per column (the ultrasound path across),
// or kNoData; the newest is drawn in the bottom row and the older ones above it. Each line keeps
// its place and width along the scan: a scan-axis zoom shows the lines from one place (top) to
// another (bottom) instead, each as high as its share of them.
class BScanImage {
 public:
  static constexpr uint16_t kNoData = 256;

  void Resize(unsigned width, unsigned height);
  void Clear();
  // Adds a line from a beam's levels: samples first .. first + span spread over the columns; with
  // compression each column takes the largest level of its samples, otherwise the nearest one.
  void AddLine(const uint8_t* levels, uint32_t count, double first, double span, bool compress,
               double place = 0, double width = 0);
  uint64_t Lines() const { return m_lines; }
  // `palette` as for the S-scan: 256 levels and the no-data pixel. With `zoomed`, the columns show
  // places `from` to `to` (in the lines' units).
  void Paint(const PixelArea& area, const uint16_t* palette, bool zoomed = false, double from = 0,
             double to = 0) const;

 private:
  unsigned m_width = 0, m_height = 0;
  std::vector<uint16_t> m_ring;  // m_height lines of m_width
  std::vector<double> m_places, m_widths;  // of each line of the ring
  unsigned m_next = 0;           // the line written next
  uint64_t m_lines = 0;
};

}  // namespace sim
