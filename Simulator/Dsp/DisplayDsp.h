// The drawing half of the DSP's ultrasound program: the view ports the host defines and the A-,
// B- and S-scans drawn into them from the newest acquired cycle, into the video the graphics
// controller captures.
//
// Commands (payload words from message offset 8; "scan" is word 0, "view port" word 1):
//   0x101 view port, left, top, width, height, flag  - refused unless inside 640 x 400
//   0x102 / 0x203 view port                          - removes the view port / the scan in it
//   0x103 palette (the view port), background, count, 256 colour words
//   0x201 A-scan: scan, view port, 24 words       0x202 S-scan: scan, view port, first beam,
//   0x206 B-scan: scan, view port, 4 words              last beam, true depth, interpolation
//   0x207 / 0x209 take / show the A-scan's reference
//   0x208 S-scan zoom, 0x20A / 0x20B B-scan ultrasound (ns) / scan (mm) zoom,
//   0x20C / 0x20D A-scan ultrasound (ns) / amplitude zoom (amplitude words: 32640 full scale)
//   0x301 erase the display, 0x302 height of the video area, 0x303 clear every scan image,
//   0x304 the views' reset of their scans: cleared as well
// S-scan zoom (0x208): per axis (X then Y) zoomed, zoom type, start, length. Type 0 shows a part
// across a true-depth sector and type 1 a part of its depth, in ns of sound path at half the
// specimen's velocity from the sector's left and top. Any other sound path draws a beam a row and
// its sound path across (as the host's ultrasound axis runs along X and its beam axis along Y):
// type 2 shows beams start to start + length - 1 of the firing sequence down, types 1 and 3 ns of
// sound path from the first sample across.
// B-scan: a line a row, the ultrasound path across, the newest line at the bottom and the older
// ones above it. On time (synchro source 1) at most 120 lines a second scroll in; on the scan axis's
// encoder (2, and 4 for a raster) a line for each new count of that encoder, which the encoder
// information (0x501) names with its steps per millimetre. The scan-axis zoom (0x20B) shows
// millimetres of scan travel start to end down the height (on an encoder only).
// Requests: 0x1001 (view port) - a true-depth S-scan picture's extents across and down, in ns of
// sound path at half the specimen's velocity (start across, start down, end across, end down);
// 0x1002 (view port, beam) - where the beam's first and last samples lie, in pixels of
// the view port; 0x1005 (view port) - the B-scan's position x 1e6: on an encoder the scan travel
// of its last line in metres, on time the lines since its last clear; 0x1009 - how many view
// ports there are.
//
// The DSP's pixel (x, y) is pixel (x, 4 + y) of its video frame of 720 x 480 (the frame as the
// video input port captures it from its first line); the DSP's rows from the video-area height
// down stay black. The capture set-up shows the frame through the container's overlay window,
// 20 pixels right of and 16 below the container's corner: the DSP's pixels land 20 pixels right
// of and below it, where the container's view ports are counted from. Beam n is the n-th context of the firing sequence;
// its law (0x204) gives the refracted angle and the delay the focal law adds to the round trip.
// A-scan colours: entries of the view port's 12-entry palette picked by the definition's words
// 5 to 16 for, in order, the background, envelope, a second curve, erased places, a fixed colour,
// reference, peak, signal, gate I, gate A, gate B and the scheme's last colour.
// A-scan source (words 0, 1, 17, 18): mode 1 the beam of word 1; mode 2 with the group's laws
// (word 18 set) the law of the beam's group with the highest A-scan (sub-mode 0) or the thinnest,
// whose gate A detects soonest (sub-mode 2); mode 8 or beam 256 + group the group's combined
// A-scan, the largest excursion over its beams. A group's beams are its law formation's (0x4,
// 0xC), every beam without one. Appearance (word 3): bit 1 the curve, 2 the curve filled down to
// the zero line, 4 the curve with its part below the zero line in the second curve's colour,
// 8 the curve filled in the second curve's colour. Projection (word 20): the ultrasound zoom
// (0x20C) is in ns of the beam's sound path projected on the normal, cos(angle) of its law.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/ScanPainters.h"

namespace sim {

// Where the beams leave the probe and how fast sound travels in the specimen: what the S-scan's
// geometry needs beside the laws.
struct DisplayProbe {
  double velocity = 5.92;  // mm/us in the specimen
  double pitch = 0.6;      // mm between elements
  bool wedge = false;
  double wedgeAngle = 0;       // degrees
  double wedgeVelocity = 2.33; // mm/us
  double wedgeHeight = 0;      // mm, element 0 above the surface
};

// The program's calls come under the board's bus; the acquisition hands over its cycles without
// it. The display's own lock keeps what both reach whole (the frame is drawn under the bus alone).
class DisplayDsp {
 public:
  static constexpr unsigned kWidth = 640, kHeight = 400;
  static constexpr unsigned kOriginX = 0, kOriginY = 4;
  static constexpr unsigned kFrameWidth = 720, kFrameHeight = 480;
  static constexpr uint64_t kRefreshMilliseconds = 30;

  DisplayDsp();
  ~DisplayDsp();
  DisplayDsp(const DisplayDsp&) = delete;
  DisplayDsp& operator=(const DisplayDsp&) = delete;

  // Whether a view port lies inside the DSP's 640 x 400 pixels.
  static bool Fits(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    return width != 0 && height != 0 && left < kWidth && top < kHeight && width <= kWidth - left &&
           height <= kHeight - top;
  }
  // A command of the display set; false for any other code. A refused view port is not kept.
  bool Take(uint32_t code, std::span<const uint32_t> payload);
  // The reply's payload for 0x1002, 0x1005 and 0x1009, nothing for other codes.
  std::optional<std::vector<uint32_t>> Answer(uint32_t code, std::span<const uint32_t> payload);
  // A focal law (0x204): tan(angle) x 2048 and the delay in ns.
  void SetLaw(uint32_t law, int32_t tangent2048, int32_t delayNs);
  void SetProbe(const DisplayProbe& probe);
  // The program was reloaded: nothing defined, the display black.
  void Reset();

  // A cycle of the acquisition: its contexts and their A-scans, one after the other as the
  // contexts' sizes say; the encoders' counts and the clock's milliseconds when it was taken;
  // what each context's gates detected (none given: nothing detected).
  void TakeCycle(std::span<const DspContextSetup> contexts, const uint8_t* ascan, const int32_t encoders[2],
                 uint64_t milliseconds, std::span<const DspGateEdges> edges = {});
  // The contexts an acquisition starts with: the beams' layout, known before their first cycle,
  // so that the S-scan's extents and beam lines can be answered from the start.
  void TakeContexts(std::span<const DspContextSetup> contexts);
  // Draws when a refresh has fallen due since the last one (one per 30 ms of `milliseconds`).
  bool CatchUp(uint64_t milliseconds);
  // Draws every view port now.
  void Refresh(uint64_t milliseconds);

  // The video frame: 720 x 480 5:6:5 pixels, rows 720 pixels apart.
  const uint16_t* Frame() const { return m_frame.data(); }
  uint16_t Pixel(unsigned x, unsigned y) const {
    return m_frame[size_t{y + kOriginY} * kFrameWidth + x + kOriginX];
  }
  uint32_t VipHeight() const { return m_vipHeight; }
  size_t ViewPorts() const {
    std::lock_guard guard(m_lock);
    return m_ports.size();
  }
  // Copies the captured field: `lines` lines of `lineBytes` (the frame's pixels, then black).
  void CopyField(uint8_t* out, unsigned lines, unsigned lineBytes) const;

 private:
  struct Beam {
    DspContextSetup setup;  // the parts the pictures use
    std::vector<int16_t> values;
    std::vector<uint8_t> levels;
    double startNs = 0, stepNs = 10;
    double exitElement = 0;  // centre of the receive aperture, in elements
    DspGateEdges edges;      // of the newest cycle
    size_t offset = 0;       // of its bytes in the newest cycle
    uint64_t converted = 0;  // the cycle its values come from
  };
  // Lays the beams out as the contexts say; gives the bytes their A-scans take in a cycle.
  size_t TakeBeams(std::span<const DspContextSetup> contexts, std::span<const DspGateEdges> edges);
  struct Zoom {
    bool on = false;
    int64_t start = 0, end = 0;
  };
  struct AScan {
    std::vector<uint32_t> words;  // the 24 words
    std::vector<int16_t> envelopeHigh, envelopeLow, reference, combined;
    uint64_t envelopeSince = 0;
    bool referenceShown = false;
    Zoom time, amplitude;
  };
  struct BScan {
    std::vector<uint32_t> words;  // the 4 words
    BScanImage image;
    Zoom time, scan;
    int32_t lastEncoder = 0;
    uint64_t nextLineUs = 0;  // on time: the earliest the next line may come
    bool started = false;
  };
  struct SScan {
    uint32_t first = 0, last = 0;
    bool trueDepth = false, interpolate = false;
    SScanZoom zoom;  // as the painter takes it
    std::vector<uint32_t> zoomWords;
    SScanPainter painter;
    uint64_t layoutKey = ~uint64_t{0};
    std::vector<const uint8_t*> levels;
  };
  struct Port {
    uint32_t left = 0, top = 0, width = 0, height = 0, flag = 0;
    std::optional<AScan> ascan;
    std::optional<BScan> bscan;
    std::optional<SScan> sscan;
  };
  struct Palette {
    uint32_t background = 0, count = 0;
    uint16_t pixels[257] = {};  // the 256 colours and the background
  };

  void RefreshLocked(uint64_t milliseconds);
  PixelArea Area(const Port& port);
  void FillArea(const PixelArea& area, uint16_t pixel);
  const Palette* PaletteOf(uint32_t port) const;
  void DrawAScan(uint32_t id, Port& port, uint64_t milliseconds);
  void DrawSScan(uint32_t id, Port& port);
  void DrawBScan(uint32_t id, Port& port);
  // Lays the S-scan out again when its beams, their samples or the view port changed.
  void LayOut(Port& port, SScan& sscan);
  // The values the A-scan shows, as its source mode picks them, and the beam they come from.
  const int16_t* AScanValues(AScan& scan, uint32_t beam, const Beam*& setup);
  // A group's beams: those of its law formation, every beam without one; the formation holding
  // a beam.
  std::pair<uint32_t, uint32_t> GroupBeams(uint32_t group) const;
  uint32_t GroupOf(uint32_t beam) const;
  std::vector<SScanBeam> Geometry(const SScan& sscan) const;
  // The 0x208 words in the painter's terms, for a picture of beams `first` on from `window`.
  SScanZoom PainterZoom(const SScan& sscan, const SampleWindow& window) const;
  // Brings a beam's values and levels to the newest cycle: a cycle is kept as its bytes, and
  // only what is drawn is read from them.
  void Convert(Beam& beam);
  void ConvertAll();
  void ClearScans();
  // Micrometres of scan travel of a count of the scan axis's encoder.
  double Micrometres(int64_t count) const;

  mutable std::mutex m_lock;
  std::map<uint32_t, Port> m_ports;
  std::map<uint32_t, Palette> m_palettes;
  struct Law {
    int32_t tangent2048 = 0, delayNs = 0;
  };
  std::map<uint32_t, Law> m_laws;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_formations;  // first and last law
  DisplayProbe m_probe;
  struct ScanEncoder {
    unsigned encoder = 0;   // 0 encoder 1, 1 encoder 2
    double stepsPerMm = 0;  // 0: not told
  } m_scanEncoder;
  uint64_t m_geometry = 0;  // grows whenever the beams' geometry may have changed
  std::vector<Beam> m_beams;
  std::vector<uint8_t> m_cycle;  // the newest cycle's A-scans
  uint64_t m_cycles = 0;
  int32_t m_encoders[2] = {};
  uint32_t m_vipHeight = 0;
  std::vector<uint16_t> m_frame;
  uint64_t m_lastRefresh = ~uint64_t{0};
};

}  // namespace sim
