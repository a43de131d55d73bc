/*
 * Keeps the display state that commands set up and paints it into one frame of 16-bit pixels. Take
 * changes ports, palettes and scans; TakeCycle stores the raw samples of a cycle and adds lines to
 * the B-scans; CatchUp and Refresh convert the samples and paint the ports; CopyField hands the
 * rows out. Commands, cycles and refreshes hold m_lock, and the private helpers they call count on
 * that. Two counters avoid repeated work: m_cycles tells whether a beam's samples are converted,
 * m_geometry whether an S-scan's layout still fits.
 */
#include "Simulator/Dsp/DisplayDsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Devices/DspPixelWords.h"

namespace sim {
namespace {

constexpr uint32_t kAScanWords = sizeof(TDspAScanDefine) / 4;
constexpr uint32_t kBScanWords = 4;
// Per axis of the S-scan zoom: zoomed, zoom type, start, length.
constexpr uint32_t kSScanZoomWords = 8;
constexpr uint32_t kZoomAcross = 0, kZoomDepth = 1, kZoomBeams = 2, kZoomPath = 3;
constexpr uint32_t kPaletteColours = 256;
constexpr uint32_t kAScanPaletteEntries = 12;
constexpr int16_t kFullScale = 32767;
// The amplitude zoom (0x20D) is in the DSP's amplitude words, those of the A-scan data: 32640
// (255 x 128) is the full scale of rectified data, and of either sign of bipolar data.
constexpr double kAmplitudeWordFullScale = 32640;
// Words of the A-scan definition.
constexpr size_t kSourceModeWord = offsetof(TDspAScanDefine, sourceMode) / 4,
                 kAppearanceWord = offsetof(TDspAScanDefine, appearance) / 4,
                 kSubModeWord = offsetof(TDspAScanDefine, sourceSubMode) / 4,
                 kFamilyWord = offsetof(TDspAScanDefine, allLawsFamily) / 4,
                 kProjectionWord = offsetof(TDspAScanDefine, projection) / 4,
                 kBeamWord = offsetof(TDspAScanDefine, beam) / 4,
                 kEnvelopeWord = offsetof(TDspAScanDefine, envelopeOn) / 4,
                 kHoldWord = offsetof(TDspAScanDefine, envelopeHold) / 4,
                 kElementWords = offsetof(TDspAScanDefine, elements) / 4,
                 kPeakWord = offsetof(TDspAScanDefine, peakOverlay) / 4,
                 kGateWords = offsetof(TDspAScanDefine, gateShown) / 4;
// The drawn elements, in the order of words 5 to 16. The host's twelve-entry palette holds the
// background, the five curve colours (signal, two more curves, reference, peak), two fixed
// colours and the four colours of the scheme, whose first three are the gates' (I, A, B), as
// on the gate marks elsewhere.
enum Element {
  kBackground,
  kEnvelope,
  kSecondCurve,
  kErased,
  kFixedColour,
  kReference,
  kPeak,
  kSignal,
  kGateI,
  kGateA,
  kGateB,
  kLastSchemeColour,
};
// B-scan definition: beam, a constant, the synchro source (1 on time), compression validation.
constexpr size_t kBScanBeam = 0, kBScanSynchro = 2, kBScanCompression = 3;
// 2: the scan axis on an encoder, the index axis not; 4: a raster, both axes on encoders. Either
// way the lines follow the scan axis's encoder.
constexpr uint32_t kSynchroScanEncoder = 2, kSynchroRaster = 4;
bool OnEncoder(uint32_t synchro) { return synchro == kSynchroScanEncoder || synchro == kSynchroRaster; }
// Encoder information (0x501): the scan axis's positioning less one (0 encoder 1, 1 encoder 2)
// and the first encoder's resolution in steps per millimetre; the first encoder is the scan
// axis's when that axis is on an encoder.
constexpr size_t kEncoderScanPositioning = 3, kEncoderFirstScale = 6;
constexpr double kMicrometresPerMm = 1000;
constexpr uint64_t kBScanLinesPerSecond = 120;
// The division is in integers: a line takes 8333 microseconds.
constexpr uint64_t kBScanLineUs = 1000000 / kBScanLinesPerSecond;
// The combined A-scan of a group is asked for as 256 + group.
constexpr uint32_t kCombinedBeam = 256;
// Source modes: 1 the beam itself, 2 one law of the beam's group picked by the sub-mode (0 the
// highest amplitude, 2 the thinnest), 8 the group's combined A-scan.
constexpr uint32_t kModeOfGroup = 2, kModeCombined = 8;
constexpr uint32_t kSubModeHighest = 0, kSubModeThinnest = 2;
constexpr uint32_t kNoFormation = 0xFFFFFFFF;  // a group without formation: every beam
// Appearance bits: 1 hollow, 2 filled, 4 hollow in two colours, 8 filled in two colours.
constexpr uint32_t kFilled = 2, kHollowTwoColours = 4, kFilledTwoColours = 8;

// A word past the end of a payload reads as 0, so the handlers below take short commands without
// checking lengths; an omitted option is simply off.
uint32_t At(std::span<const uint32_t> words, size_t index) { return index < words.size() ? words[index] : 0; }

// Brings the four raw forms to one scale of -32767 to 32767. Eight-bit rectified data is
// stretched, so 255 gives 32767 and 128 gives 16447; a 16-bit rectified word is unsigned and is
// halved, so 65535 gives 32767.
int16_t Sample(const uint8_t* at, bool wide, bool bipolar) {
  if (!wide) {
    if (!bipolar) return static_cast<int16_t>(at[0] * kFullScale / 255);
    int value = static_cast<int8_t>(at[0]) * kFullScale / 127;
    // The signed byte has one more step below zero than above: -128 scales to -33025, which would
    // not fit in 16 bits without the clamp.
    return static_cast<int16_t>(std::clamp(value, -int{kFullScale}, int{kFullScale}));
  }
  uint16_t word = static_cast<uint16_t>(at[0] | (at[1] << 8));
  if (!bipolar) return static_cast<int16_t>(word >> 1);
  // -32768 is raised to -32767, so that both signs share one full scale and a level never passes
  // 255.
  return static_cast<int16_t>(std::max<int>(static_cast<int16_t>(word), -kFullScale));
}

}  // namespace

DisplayDsp::DisplayDsp() : m_frame(size_t{kFrameWidth} * kFrameHeight, 0) {}

DisplayDsp::~DisplayDsp() = default;

// Drops what the commands defined and blanks the frame. The probe, the beams and the last cycle's
// samples stay, so newly defined ports can show data without waiting for another cycle.
void DisplayDsp::Reset() {
  std::lock_guard guard(m_lock);
  m_ports.clear();
  m_palettes.clear();
  m_laws.clear();
  m_formations.clear();
  m_scanEncoder = {};
  m_vipHeight = 0;
  std::fill(m_frame.begin(), m_frame.end(), 0);
  ++m_geometry;
}

void DisplayDsp::SetLaw(uint32_t law, int32_t tangent2048, int32_t delayNs) {
  std::lock_guard guard(m_lock);
  // The angle is kept as its tangent times 2048: 2048 is 45 degrees, 0 is straight down. The
  // geometry count must rise with it, or S-scans would go on using the layout of the old angle.
  m_laws[law] = {tangent2048, delayNs};
  ++m_geometry;
}

void DisplayDsp::SetProbe(const DisplayProbe& probe) {
  std::lock_guard guard(m_lock);
  m_probe = probe;
  ++m_geometry;
}

// Gives a window straight into the frame, with the frame's width as its pitch. Nothing is checked
// here: the painters stay inside the frame because Take stores a port's rectangle only after Fits
// accepts it.
PixelArea DisplayDsp::Area(const Port& port) {
  return {m_frame.data() + size_t{port.top + kOriginY} * kFrameWidth + port.left + kOriginX, kFrameWidth, port.width,
          port.height};
}

void DisplayDsp::FillArea(const PixelArea& area, uint16_t pixel) {
  for (unsigned y = 0; y < area.height; ++y) std::fill_n(area.pixels + y * area.pitch, area.width, pixel);
}

const DisplayDsp::Palette* DisplayDsp::PaletteOf(uint32_t port) const {
  auto it = m_palettes.find(port);
  return it == m_palettes.end() ? nullptr : &it->second;
}

// Returns whether the code is one handled here, not whether it had an effect: a command for an
// undefined port or the wrong kind of scan is ignored and still gives true. Port and palette
// commands carry the port in word 0; scan definitions, zooms and reference commands carry it in
// word 1.
bool DisplayDsp::Take(uint32_t code, std::span<const uint32_t> payload) {
  std::lock_guard guard(m_lock);
  uint32_t first = At(payload, 0);
  uint32_t id = At(payload, 1);
  auto port = m_ports.find(id);
  bool defined = port != m_ports.end();
  // Words 2 to 4 are on, start and end. Amplitudes are signed and times are not: 0xFFFFFFFF is -1
  // for the first and 4294967295 for the second.
  auto zoom = [&payload](bool isSigned) {
    Zoom z;
    z.on = At(payload, 2) != 0;
    z.start = isSigned ? int64_t{static_cast<int32_t>(At(payload, 3))} : int64_t{At(payload, 3)};
    z.end = isSigned ? int64_t{static_cast<int32_t>(At(payload, 4))} : int64_t{At(payload, 4)};
    return z;
  };
  switch (code) {
    case dspcode::kViewPortDefine: {
      uint32_t left = At(payload, 1), top = At(payload, 2), width = At(payload, 3), height = At(payload, 4);
      // A rectangle that does not fit leaves an existing port as it was, and creates none.
      if (!Fits(left, top, width, height)) return true;
      Port& p = m_ports[first];
      // Redefining a port keeps its scan. Only a changed rectangle makes the S-scans lay out
      // again, so a host may repeat the same definition at little cost.
      if (p.left != left || p.top != top || p.width != width || p.height != height) ++m_geometry;
      p.left = left;
      p.top = top;
      p.width = width;
      p.height = height;
      p.flag = At(payload, 5);
      if (p.bscan) p.bscan->image.Resize(width, height);
      return true;
    }
    case dspcode::kViewPortRemove: {
      auto it = m_ports.find(first);
      if (it != m_ports.end()) {
        // Once the port is erased no refresh paints its area, so the pixels must be blanked first
        // or the last picture would stay on the screen.
        FillArea(Area(it->second), 0);
        m_ports.erase(it);
      }
      return true;
    }
    case dspcode::kScanRemove: {
      auto it = m_ports.find(first);
      if (it != m_ports.end()) {
        it->second.ascan.reset();
        it->second.bscan.reset();
        it->second.sscan.reset();
        FillArea(Area(it->second), 0);
      }
      return true;
    }
    case dspcode::kPaletteDefine: {
      Palette& palette = m_palettes[first];
      palette.background = At(payload, 1);
      palette.count = std::min(At(payload, 2), kPaletteColours);
      // All 256 entries are filled whatever count says, so that every 8-bit level finds a colour;
      // words the host left out become colour word 0.
      for (uint32_t i = 0; i < kPaletteColours; ++i) palette.pixels[i] = DspColorWordToPixel(At(payload, 3 + i));
      // The entry after the colours holds the background, which DrawSScan uses when there are no
      // beams to paint.
      palette.pixels[kPaletteColours] = DspColorWordToPixel(palette.background);
      return true;
    }
    case dspcode::kAScanDefine: {
      if (!defined) return true;
      AScan scan;
      scan.words.assign(kAScanWords, 0);
      for (uint32_t i = 0; i < kAScanWords; ++i) scan.words[i] = At(payload, 2 + i);
      // A redefined A-scan keeps its reference curve and both zooms, but its envelope starts
      // afresh because the new object holds no extremes.
      if (port->second.ascan) {
        scan.referenceShown = port->second.ascan->referenceShown;
        scan.reference = std::move(port->second.ascan->reference);
        scan.time = port->second.ascan->time;
        scan.amplitude = port->second.ascan->amplitude;
      }
      port->second.ascan = std::move(scan);
      // A port shows one kind of scan at a time, so each definition drops the other two.
      port->second.bscan.reset();
      port->second.sscan.reset();
      return true;
    }
    case dspcode::kSScanDefine: {
      if (!defined) return true;
      SScan scan;
      scan.first = At(payload, 2);
      scan.last = At(payload, 3);
      scan.trueDepth = At(payload, 4) == 1;
      scan.interpolate = At(payload, 5) != 0;
      // Unlike the A-scan, a redefined S-scan takes nothing over from the old one: its zoom words
      // are empty again, so a zoom has to be sent after the definition.
      port->second.sscan = std::move(scan);
      port->second.ascan.reset();
      port->second.bscan.reset();
      return true;
    }
    case dspcode::kBScanDefine: {
      if (!defined) return true;
      BScan scan;
      scan.words.assign(kBScanWords, 0);
      for (uint32_t i = 0; i < kBScanWords; ++i) scan.words[i] = At(payload, 2 + i);
      // The new image starts at the port's size, and the old lines and both zooms go with the
      // replaced scan.
      scan.image.Resize(port->second.width, port->second.height);
      port->second.bscan = std::move(scan);
      port->second.ascan.reset();
      port->second.sscan.reset();
      return true;
    }
    case dspcode::kAScanReferenceAcquire:
      if (defined && port->second.ascan && At(payload, 2)) {
        AScan& scan = *port->second.ascan;
        // Beams are converted only when needed, so the last cycle's samples may still be raw here.
        // Without this step the reference could be a copy of an earlier cycle.
        ConvertAll();
        const Beam* beam = nullptr;
        const int16_t* values = AScanValues(scan, At(scan.words, kBeamWord), beam);
        // The samples are copied, since the source is overwritten by later cycles. When the source
        // has no samples, the previous reference stays.
        if (values) scan.reference.assign(values, values + beam->values.size());
      }
      return true;
    case dspcode::kAScanReferenceDisplay:
      if (defined && port->second.ascan) port->second.ascan->referenceShown = At(payload, 2) != 0;
      return true;
    case dspcode::kSScanZoom:
      if (defined && port->second.sscan) {
        port->second.sscan->zoomWords.assign(kSScanZoomWords, 0);
        for (uint32_t i = 0; i < kSScanZoomWords; ++i) port->second.sscan->zoomWords[i] = At(payload, 2 + i);
        // The zoom is part of the cached layout, and LayOut looks at it again only when this count
        // has changed.
        ++m_geometry;
      }
      return true;
    case dspcode::kBScanUtAxisZoom:
    case dspcode::kBScanScanAxisZoom:
      if (defined && port->second.bscan) {
        BScan& scan = *port->second.bscan;
        (code == dspcode::kBScanUtAxisZoom ? scan.time : scan.scan) = zoom(false);
      }
      return true;
    case dspcode::kAScanUtAxisZoom:
    case dspcode::kAScanAmplitudeZoom:
      if (defined && port->second.ascan) {
        AScan& scan = *port->second.ascan;
        if (code == dspcode::kAScanUtAxisZoom) {
          scan.time = zoom(false);
        } else {
          scan.amplitude = zoom(true);
        }
      }
      return true;
    case dspcode::kLawFormationDefine:
    case dspcode::kLawFormationTrackingDefine:
      // A formation's laws: the first and last of them (first, second value of 0x4).
      m_formations[first] = {At(payload, 1), At(payload, 2)};
      return true;
    case dspcode::kLawFormationRemove:
      // The value that stands for no group removes every formation.
      if (first == 0xFFFFFFFF) {
        m_formations.clear();
      } else {
        m_formations.erase(first);
      }
      return true;
    case dspcode::kEncoderInfo:
      // A positioning of 1 picks the second encoder and anything else the first, which keeps the
      // index into the two encoder counts in range.
      m_scanEncoder.encoder = At(payload, kEncoderScanPositioning) == 1 ? 1 : 0;
      m_scanEncoder.stepsPerMm = At(payload, kEncoderFirstScale);
      return true;
    case dspcode::kDisplayErase:
      // Only pixels are cleared. The scans keep their data and are painted again at the next
      // refresh.
      std::fill(m_frame.begin(), m_frame.end(), 0);
      return true;
    case dspcode::kVipHeight:
      m_vipHeight = std::min(first, kHeight);
      return true;
    case dspcode::kClearAllScans:
    case dspcode::kResetScans:
      ClearScans();
      return true;
    default:
      return false;
  }
}

// Forgets what the scans have gathered, which is B-scan lines and envelope extremes, while
// definitions, zooms and references stay.
void DisplayDsp::ClearScans() {
  for (auto& [id, port] : m_ports) {
    if (port.bscan) {
      port.bscan->image.Clear();
      // Lets the next cycle add a line at once, even if the encoder has not moved or the line time
      // has not passed.
      port.bscan->started = false;
    }
    if (port.ascan) {
      // An empty envelope no longer matches the sample count, which makes DrawAScan start it again
      // from the current samples.
      port.ascan->envelopeHigh.clear();
      port.ascan->envelopeLow.clear();
    }
    FillArea(Area(port), 0);
  }
}

// Gives no answer for an unknown request or a port without the scan asked about. An S-scan that
// exists but has nothing laid out is answered with four zeros.
std::optional<std::vector<uint32_t>> DisplayDsp::Answer(uint32_t code, std::span<const uint32_t> payload) {
  std::lock_guard guard(m_lock);
  switch (code) {
    case dspcode::kRequestViewPortQuantity:
      return std::vector<uint32_t>{static_cast<uint32_t>(m_ports.size())};
    case dspcode::kRequestBScanPosition: {
      auto port = m_ports.find(At(payload, 0));
      if (port == m_ports.end() || !port->second.bscan) return std::nullopt;
      // On an encoder the scan position of the last line in micrometres (the host reads metres
      // x 1e6); on time the lines since the last clear, x 1e6 as well.
      const BScan& scan = *port->second.bscan;
      double position = OnEncoder(At(scan.words, kBScanSynchro)) ? Micrometres(scan.lastEncoder)
                                                                 : double(scan.image.Lines()) * 1e6;
      // The clamp comes before the cast, because a double outside the integer's range cannot be
      // converted. On time this matters from 2148 lines on: 2148 x 1e6 is above 2147483647.
      position = std::clamp(std::round(position), double{INT32_MIN}, double{INT32_MAX});
      return std::vector<uint32_t>{static_cast<uint32_t>(static_cast<int32_t>(position))};
    }
    case dspcode::kRequestSScanDimension: {
      // The true-depth picture's extents, across the array (from element 0) and down from the
      // surface, in ns of sound path at half the specimen's velocity: start across, start down,
      // end across, end down. A picture in beam rows has no such extents.
      auto port = m_ports.find(At(payload, 0));
      if (port == m_ports.end() || !port->second.sscan) return std::nullopt;
      SScan& scan = *port->second.sscan;
      // The host may ask between a command and the next refresh, so the layout is brought up to
      // date here rather than taken from the last painting.
      LayOut(port->second, scan);
      if (!scan.trueDepth || scan.levels.empty() || m_probe.velocity <= 0) return std::vector<uint32_t>(4, 0);
      // Sound goes there and back, hence the 2: with a velocity of 5, a millimetre of depth is 400
      // ns. PainterZoom uses the inverse, and the two must stay in step.
      const double nsPerMm = 2000.0 / m_probe.velocity;
      const auto ns = [&](double mm) {
        return static_cast<uint32_t>(static_cast<int32_t>(std::clamp(std::lround(mm * nsPerMm), long{INT32_MIN},
                                                                      long{INT32_MAX})));
      };
      const double scale = scan.painter.Scale();
      return std::vector<uint32_t>{ns(scan.painter.Left()), ns(scan.painter.Top()),
                                   ns(scan.painter.Left() + port->second.width * scale),
                                   ns(scan.painter.Top() + port->second.height * scale)};
    }
    case dspcode::kRequestSScanCursors: {
      auto port = m_ports.find(At(payload, 0));
      if (port == m_ports.end() || !port->second.sscan) return std::nullopt;
      SScan& scan = *port->second.sscan;
      LayOut(port->second, scan);
      uint32_t beam = At(payload, 1);
      // Beams are asked for by their absolute number, while the painter counts from the first beam
      // of the picture. The last check covers a picture that names more beams than the contexts
      // supply.
      if (beam < scan.first || beam > scan.last || beam - scan.first >= scan.levels.size())
        return std::vector<uint32_t>(4, 0);
      ScreenPoint start = scan.painter.BeamStart(beam - scan.first), end = scan.painter.BeamEnd(beam - scan.first);
      return std::vector<uint32_t>{static_cast<uint32_t>(start.x), static_cast<uint32_t>(start.y),
                                   static_cast<uint32_t>(end.x), static_cast<uint32_t>(end.y)};
    }
    default:
      return std::nullopt;
  }
}

void DisplayDsp::TakeContexts(std::span<const DspContextSetup> contexts) {
  std::lock_guard guard(m_lock);
  // No gate edges come with bare contexts, so the detections of the last cycle are dropped from
  // every beam.
  TakeBeams(contexts, {});
}

// Matches the beams to the contexts, places each beam's samples in the cycle's data and returns
// the number of A-scan bytes that all contexts take together. A beam whose setup is unchanged
// keeps its samples, so repeating the contexts on every cycle does not blank the pictures.
size_t DisplayDsp::TakeBeams(std::span<const DspContextSetup> contexts, std::span<const DspGateEdges> edges) {
  if (m_beams.size() != contexts.size()) {
    m_beams.resize(contexts.size());
    ++m_geometry;
  }
  size_t offset = 0;
  for (size_t i = 0; i < contexts.size(); ++i) {
    const DspContextSetup& context = contexts[i];
    Beam& beam = m_beams[i];
    uint32_t points = context.Points();
    double exit = 0;
    if (!context.receive.empty()) {
      // The beam leaves from the mean of its receiving elements: 4, 5, 6 and 7 give 5.5.
      for (const EchoElement& element : context.receive) exit += element.element;
      exit /= double(context.receive.size());
    }
    DspContextSetup& kept = beam.setup;
    if (kept.ascan != context.ascan || kept.wide != context.wide || kept.rectification != context.rectification ||
        kept.compression != context.compression || kept.start != context.start || kept.range != context.range ||
        kept.gates != context.gates || beam.values.size() != points || beam.exitElement != exit) {
      kept.ascan = context.ascan;
      kept.wide = context.wide;
      kept.rectification = context.rectification;
      kept.compression = context.compression;
      kept.start = context.start;
      kept.range = context.range;
      kept.gates = context.gates;
      beam.exitElement = exit;
      // Old samples mean nothing under a new setup, so the beam shows zero until another cycle is
      // converted.
      beam.values.assign(points, 0);
      beam.levels.assign(points, 0);
      double step = points ? double(context.range) / points : 1;
      // Times come in units of 10 ns, and a sample that stands for several of them is placed at
      // their middle. With start 0, range 400 and 100 points, step is 4, so a sample lasts 40 ns
      // and the first lies at 15 ns.
      beam.stepNs = step * 10;
      beam.startNs = (context.start + (step - 1) / 2) * 10;
      // Assigning the levels may have moved them, and S-scan layouts hold pointers to them; the
      // new count makes LayOut fetch the pointers again.
      ++m_geometry;
    }
    // Copied outside the comparison, since it moves only the gate marks and need not clear the
    // samples.
    kept.startOnGateI = context.startOnGateI;
    beam.offset = offset;
    beam.edges = i < edges.size() ? edges[i] : DspGateEdges();
    offset += context.AScanBytes();
  }
  return offset;
}

// Takes one acquisition cycle. It only stores the bytes and feeds the B-scans, leaving the other
// beams raw until a refresh. When data is given, it must hold the A-scan bytes of all contexts, in
// their order and without gaps. Without data, the B-scans go on with the samples last stored.
void DisplayDsp::TakeCycle(std::span<const DspContextSetup> contexts, const uint8_t* ascan, const int32_t encoders[2],
                           uint64_t milliseconds, std::span<const DspGateEdges> edges) {
  std::lock_guard guard(m_lock);
  m_encoders[0] = encoders[0];
  m_encoders[1] = encoders[1];
  const size_t offset = TakeBeams(contexts, edges);
  if (ascan) {
    m_cycle.resize(offset);
    std::memcpy(m_cycle.data(), ascan, offset);
    // Makes every beam's converted samples out of date; Convert compares its own mark with this
    // count.
    ++m_cycles;
  }

  for (auto& [id, port] : m_ports) {
    if (!port.bscan) continue;
    BScan& scan = *port.bscan;
    uint32_t index = At(scan.words, kBScanBeam);
    if (index >= m_beams.size() || m_beams[index].levels.empty()) continue;
    uint32_t synchro = At(scan.words, kBScanSynchro);
    const bool onEncoder = OnEncoder(synchro);
    if (onEncoder) {
      int32_t position = encoders[m_scanEncoder.encoder];
      // An encoder that stands still adds no lines, however many cycles arrive; the first cycle
      // after a clear always adds one.
      if (scan.started && position == scan.lastEncoder) continue;
      scan.lastEncoder = position;
    } else {
      // On time the B-scan takes at most kBScanLinesPerSecond lines, whatever the PRF, so that
      // the host's time ruler holds; after a pause the next line waits half a line's time.
      uint64_t now = milliseconds * 1000;
      if (scan.started && now < scan.nextLineUs) continue;
      // The next time is counted from the planned time, not from this cycle, so small delays do
      // not add up: a line planned for 8333 and taken at 9000 is followed by one at 16666. After a
      // long pause the plan is pulled up: at 1000000 it becomes 995834 + 8333 = 1004167.
      scan.nextLineUs = std::max(scan.nextLineUs, now > kBScanLineUs / 2 ? now - kBScanLineUs / 2 : 0) + kBScanLineUs;
    }
    scan.started = true;
    Beam& beam = m_beams[index];
    Convert(beam);
    double first = 0, span = double(beam.levels.size());
    // Turns the zoom's times into places counted in samples, fractions included: 400 to 1200 ns at
    // 40 ns a sample starts at sample 10 and spans 20.
    if (scan.time.on && scan.time.end > scan.time.start) {
      first = double(scan.time.start) / beam.stepNs;
      span = double(scan.time.end - scan.time.start) / beam.stepNs;
    }
    // A line on an encoder stands for one step of scan travel, from its count's place on.
    const double place = onEncoder ? Micrometres(scan.lastEncoder) : 0;
    // The next count is formed in 64 bits, as the largest 32-bit count plus one would overflow. At
    // 10 steps per millimetre, count 25 gives place 2500 and width 100.
    const double width = onEncoder ? Micrometres(scan.lastEncoder + int64_t{1}) - place : 0;
    scan.image.AddLine(beam.levels.data(), static_cast<uint32_t>(beam.levels.size()), first, span,
                       At(scan.words, kBScanCompression) != 0, place, width);
  }
}

double DisplayDsp::Micrometres(int64_t count) const {
  // Without the encoders' information a step counts a millimetre.
  const double stepsPerMm = m_scanEncoder.stepsPerMm > 0 ? m_scanEncoder.stepsPerMm : 1;
  return double(count) * kMicrometresPerMm / stepsPerMm;
}

// Turns a beam's raw bytes into signed samples and 0 to 255 levels, at most once per cycle.
// TakeCycle and the refresh can both ask for it, and the second request returns at once.
void DisplayDsp::Convert(Beam& beam) {
  if (beam.converted == m_cycles) return;
  beam.converted = m_cycles;
  size_t points = beam.values.size();
  bool wide = beam.setup.wide;
  unsigned width = wide ? 2 : 1;
  // New contexts may place a beam beyond the bytes the last cycle brought; it then keeps the
  // samples it has instead of reading past the end.
  if (beam.offset + points * width > m_cycle.size()) return;
  bool bipolar = !beam.setup.Rectified();
  const uint8_t* at = m_cycle.data() + beam.offset;
  for (size_t p = 0; p < points; ++p) {
    int16_t value = Sample(at + p * width, wide, bipolar);
    beam.values[p] = value;
    // The level indexes the 256 palette colours and drops the sign: 16384 and -16384 both give
    // 127, and full scale gives 255.
    beam.levels[p] = static_cast<uint8_t>(std::abs(int{value}) * 255 / kFullScale);
  }
}

void DisplayDsp::ConvertAll() {
  for (Beam& beam : m_beams) Convert(beam);
}

bool DisplayDsp::CatchUp(uint64_t milliseconds) {
  std::lock_guard guard(m_lock);
  uint64_t refresh = milliseconds / kRefreshMilliseconds;
  // Compares the numbers of refresh periods, not the time since the last painting, so a caller may
  // poll as often as it likes and a gap of many periods costs one painting.
  if (refresh == m_lastRefresh) return false;
  RefreshLocked(milliseconds);
  return true;
}

void DisplayDsp::Refresh(uint64_t milliseconds) {
  std::lock_guard guard(m_lock);
  RefreshLocked(milliseconds);
}

void DisplayDsp::RefreshLocked(uint64_t milliseconds) {
  m_lastRefresh = milliseconds / kRefreshMilliseconds;
  // Must come before the painting: the painters read converted samples, and S-scans read the
  // levels through pointers kept since their layout.
  ConvertAll();
  for (auto& [id, port] : m_ports) {
    if (port.ascan) DrawAScan(id, port, milliseconds);
    if (port.sscan) DrawSScan(id, port);
    if (port.bscan) DrawBScan(id, port);
  }
}

// The two laws of a formation may come in either order. A beam that no formation covers gets the
// value for which GroupBeams finds no entry, and so falls back to all beams.
uint32_t DisplayDsp::GroupOf(uint32_t beam) const {
  for (const auto& [formation, laws] : m_formations)
    if (beam >= std::min(laws.first, laws.second) && beam <= std::max(laws.first, laws.second)) return formation;
  return kNoFormation;
}

std::pair<uint32_t, uint32_t> DisplayDsp::GroupBeams(uint32_t group) const {
  auto formation = m_formations.find(group);
  const uint32_t count = static_cast<uint32_t>(m_beams.size());
  if (formation == m_formations.end() || count == 0) return {0, count ? count - 1 : 0};
  const auto [first, last] = formation->second;
  // The range is inclusive and its end is cut to the existing beams. A formation of laws 12 to 20
  // with 10 beams gives 12 to 9, over which the callers' loops do not run. With no beams at all
  // the result is 0 to 0, so callers still compare with the number of beams.
  return {std::min(first, last), std::min(std::max(first, last), count - 1)};
}

// Returns the samples an A-scan shows and, in setup, the beam that gives their count, timing and
// gates; both are null when there are none. The beams must be converted beforehand. A combined
// result lies in the scan's own buffer and lasts until the next combination.
const int16_t* DisplayDsp::AScanValues(AScan& scan, uint32_t beam, const Beam*& setup) {
  setup = nullptr;
  const uint32_t mode = At(scan.words, kSourceModeWord);
  if (beam >= kCombinedBeam || mode == kModeCombined) {
    // The group's combined A-scan: the largest excursion of the group's beams laid out like the
    // first of them.
    const auto [first, last] = GroupBeams(beam >= kCombinedBeam ? beam - kCombinedBeam : GroupOf(beam));
    const Beam* base = nullptr;
    for (uint32_t b = first; b <= last && b < m_beams.size() && !base; ++b)
      if (!m_beams[b].values.empty()) base = &m_beams[b];
    if (!base) return nullptr;
    setup = base;
    scan.combined.assign(base->values.size(), 0);
    for (uint32_t b = first; b <= last && b < m_beams.size(); ++b) {
      const std::vector<int16_t>& values = m_beams[b].values;
      // Beams with another number of samples cannot be compared point by point and are left out.
      if (values.size() != base->values.size()) continue;
      // The sign is kept while the size decides: 300 in one beam and -500 in another give -500.
      for (size_t i = 0; i < values.size(); ++i)
        if (std::abs(int{values[i]}) > std::abs(int{scan.combined[i]})) scan.combined[i] = values[i];
    }
    return scan.combined.data();
  }
  if (mode == kModeOfGroup && At(scan.words, kFamilyWord) == 1) {
    // One law of the beam's group: the one whose A-scan rises highest, or the thinnest, whose
    // gate A detects soonest after its origin.
    const uint32_t subMode = At(scan.words, kSubModeWord);
    const auto [first, last] = GroupBeams(GroupOf(beam));
    // Scores start above -1, so if no beam qualifies, or the sub-mode is another one, the beam
    // asked for is shown.
    int64_t best = -1;
    for (uint32_t b = first; b <= last && b < m_beams.size(); ++b) {
      const Beam& candidate = m_beams[b];
      if (candidate.values.empty()) continue;
      int64_t score = -1;
      if (subMode == kSubModeHighest) {
        for (int16_t v : candidate.values) score = std::max<int64_t>(score, std::abs(int{v}));
      } else if (subMode == kSubModeThinnest) {
        const DspGateEdges& edges = candidate.edges;
        const unsigned reference = candidate.setup.gates[1].reference;
        if (!edges.detected[1]) continue;
        const int64_t origin = reference && reference < 2 && edges.detected[reference - 1] ? edges.edge[reference - 1] : 0;
        // Subtracting from the maximum makes the smallest distance the highest score: an edge at
        // 500 with origin 120 gives 380 and beats a distance of 400.
        score = INT64_MAX - (int64_t{edges.edge[1]} - origin);
      } else {
        continue;
      }
      // On a tie the lowest beam stays, as only a strictly higher score replaces it.
      if (score > best) {
        best = score;
        beam = b;
      }
    }
  }
  if (beam >= m_beams.size() || m_beams[beam].values.empty()) return nullptr;
  setup = &m_beams[beam];
  return m_beams[beam].values.data();
}

// Builds the picture of one A-scan, with its curves, gates and colours, and paints it. Sample
// places are fractional sample numbers and amplitudes are thousandths of full scale. The envelope
// is updated here, so it gathers the samples present at each refresh and not those of cycles in
// between.
void DisplayDsp::DrawAScan(uint32_t id, Port& port, uint64_t milliseconds) {
  AScan& scan = *port.ascan;
  PixelArea area = Area(port);
  const Palette* palette = PaletteOf(id);
  auto colour = [&](Element element) -> uint16_t {
    // Without a palette the scan is still visible, white on black. With one, an element that names
    // an entry beyond the twelve is drawn in pixel 0.
    if (!palette) return element == kBackground ? 0 : 0xFFFF;
    uint32_t entry = At(scan.words, kElementWords + element);
    return entry < kAScanPaletteEntries ? palette->pixels[entry] : 0;
  };
  const Beam* beam = nullptr;
  const int16_t* values = AScanValues(scan, At(scan.words, kBeamWord), beam);
  AScanPicture picture;
  picture.background = colour(kBackground);
  if (!values) {
    FillArea(area, picture.background);
    return;
  }
  size_t count = beam->values.size();
  picture.values = values;
  picture.count = static_cast<uint32_t>(count);
  picture.bipolar = !beam->setup.Rectified();
  picture.vertical = port.flag != 0;
  picture.first = 0;
  picture.span = double(count);
  if (scan.time.on && scan.time.end > scan.time.start) {
    // A projected A-scan counts its zoom along the normal: each sample's time times cos(angle).
    double stepNs = beam->stepNs;
    if (At(scan.words, kProjectionWord) == 1) {
      // A beam's place in the array is also its law number. At 60 degrees the cosine is 0.5, so a
      // 40 ns sample counts 20 ns along the normal and a zoom of 2000 ns covers 100 samples
      // instead of 50.
      auto law = m_laws.find(static_cast<uint32_t>(beam - m_beams.data()));
      if (law != m_laws.end()) stepNs *= std::cos(std::atan(law->second.tangent2048 / 2048.0));
    }
    picture.first = double(scan.time.start) / stepNs;
    picture.span = double(scan.time.end - scan.time.start) / stepNs;
  }
  picture.low = picture.bipolar ? -1000 : 0;
  picture.high = 1000;
  // Equal ends would leave no height to scale to and are ignored. The ends are given in amplitude
  // words: 16320 becomes 500, and -16320 becomes -500.
  if (scan.amplitude.on && scan.amplitude.end != scan.amplitude.start) {
    picture.low = double(scan.amplitude.start) * 1000 / kAmplitudeWordFullScale;
    picture.high = double(scan.amplitude.end) * 1000 / kAmplitudeWordFullScale;
  }
  // The envelope holds the extremes for its time, then starts again (for ever when it has none).
  if (At(scan.words, kEnvelopeWord) == 1) {
    uint32_t hold = At(scan.words, kHoldWord);
    bool restart = scan.envelopeHigh.size() != count || (hold && milliseconds - scan.envelopeSince >= hold);
    if (restart) {
      // Starting from the current samples, not from zero, lets the lower curve follow a signal
      // that stays above zero.
      scan.envelopeHigh.assign(values, values + count);
      scan.envelopeLow.assign(values, values + count);
      scan.envelopeSince = milliseconds;
    }
    for (size_t i = 0; i < count; ++i) {
      scan.envelopeHigh[i] = std::max(scan.envelopeHigh[i], values[i]);
      scan.envelopeLow[i] = std::min(scan.envelopeLow[i], values[i]);
    }
    picture.envelopeHigh = scan.envelopeHigh.data();
    picture.envelopeLow = scan.envelopeLow.data();
  }
  // A reference taken with another number of samples would not line up with the signal. It is not
  // drawn but kept, and shows again when the counts match.
  if (scan.referenceShown && scan.reference.size() == count) picture.reference = scan.reference.data();
  picture.peak = At(scan.words, kPeakWord) == 1;
  // Gate places are in 10 ns from the pulse, or from the detection of the gate they follow (none
  // when that gate detected nothing, as the cycle then measures nothing); the A-scan's samples
  // from the pulse, or from gate I's detection.
  const DspGateEdges& edges = beam->edges;
  const double ascanOrigin = beam->setup.startOnGateI && edges.detected[0] ? edges.edge[0] : 0;
  for (unsigned g = 0; g < 3; ++g) {
    const DspGateSetup& gate = beam->setup.gates[g];
    AScanPicture::Gate& out = picture.gates[g];
    const unsigned reference = gate.reference;
    const bool placed = reference == 0 || (reference <= g && edges.detected[reference - 1]);
    out.shown = At(scan.words, kGateWords + g) == 1 && gate.produced && placed;
    // Moves the gate to the A-scan's own origin. From there a gate start of 100 is 1000 ns, and
    // with the first sample at 15 ns and 40 ns a sample it is drawn at sample 24.6.
    const double origin = (reference && placed ? double(edges.edge[reference - 1]) : 0) - ascanOrigin;
    // The level is the threshold the acquisition program compares with: 511 is full scale in
    // 16-bit data, 255.5 in 8-bit data.
    out.start = ((origin + gate.start) * 10.0 - beam->startNs) / beam->stepNs;
    out.end = ((origin + gate.start + gate.width) * 10.0 - beam->startNs) / beam->stepNs;
    out.level = gate.level * 1000.0 / (beam->setup.wide ? 511.0 : 255.5);
    // Relies on the three gate elements following each other in the enumeration in the order I, A,
    // B.
    picture.gateColours[g] = colour(static_cast<Element>(kGateI + g));
  }
  picture.signal = colour(kSignal);
  const uint32_t appearance = At(scan.words, kAppearanceWord);
  picture.filled = (appearance & (kFilled | kFilledTwoColours)) != 0;
  // The two-colour fill wins when both fill bits are set.
  picture.fillColour = appearance & kFilledTwoColours ? colour(kSecondCurve) : picture.signal;
  picture.twoColours = (appearance & kHollowTwoColours) != 0;
  picture.belowColour = colour(kSecondCurve);
  picture.envelope = colour(kEnvelope);
  picture.peakColour = colour(kPeak);
  picture.referenceColour = colour(kReference);
  PaintAScan(area, picture);
}

// Works out the angle, delay and exit point of each beam of the picture. It stops at the last
// existing beam, so the result may be shorter than the range asked for, or empty. A beam without a
// law keeps the default angle and delay.
std::vector<SScanBeam> DisplayDsp::Geometry(const SScan& sscan) const {
  std::vector<SScanBeam> beams;
  double wedge = m_probe.wedgeAngle * std::numbers::pi / 180;
  for (uint32_t n = sscan.first; n <= sscan.last && n < m_beams.size(); ++n) {
    SScanBeam beam;
    auto law = m_laws.find(n);
    if (law != m_laws.end()) {
      beam.angle = std::atan(law->second.tangent2048 / 2048.0);
      beam.delayNs = law->second.delayNs;
    }
    double along = m_beams[n].exitElement * m_probe.pitch;
    if (!m_probe.wedge) {
      beam.exitMm = along;
    } else {
      // From the aperture's centre on the wedge face down to the surface, along the ray that
      // Snell's law refracts into the beam's angle.
      double incidence = std::asin(std::clamp(std::sin(beam.angle) * m_probe.wedgeVelocity / m_probe.velocity, -1.0, 1.0));
      // An aperture centre 10 mm along a 30 degree wedge, whose height is 5 mm at its start, lies
      // 10 mm above the surface and 8.66 mm across. With an incidence of 45 degrees the ray
      // travels 10 mm further, so the beam enters at 18.66 mm.
      double height = m_probe.wedgeHeight + along * std::sin(wedge);
      beam.exitMm = along * std::cos(wedge) + height * std::tan(incidence);
    }
    beams.push_back(beam);
  }
  return beams;
}

// Translates the host's two zoom axes into the painter's units: millimetres for a true-depth
// picture, samples and beam rows otherwise. A zoom type that does not suit the kind of picture is
// ignored, so that axis stays unzoomed.
SScanZoom DisplayDsp::PainterZoom(const SScan& sscan, const SampleWindow& window) const {
  SScanZoom zoom;
  if (sscan.zoomWords.size() < kSScanZoomWords) return zoom;
  const double mmPerNs = m_probe.velocity / 2000;
  for (uint32_t axis = 0; axis < 2; ++axis) {
    const uint32_t* words = sscan.zoomWords.data() + 4 * axis;
    // The start is signed, since a true-depth picture can reach to the left of element 0; the
    // length is unsigned.
    double start = static_cast<int32_t>(words[2]), length = words[3];
    if (!words[0] || length <= 0) continue;
    switch (words[1]) {
      case kZoomAcross:
        if (!sscan.trueDepth) break;
        zoom.across = true, zoom.acrossStart = start * mmPerNs, zoom.acrossLength = length * mmPerNs;
        break;
      case kZoomDepth:
      case kZoomPath:
        if (sscan.trueDepth) {
          if (words[1] != kZoomDepth) break;
          zoom.down = true, zoom.downStart = start * mmPerNs, zoom.downLength = length * mmPerNs;
        } else if (window.stepNs > 0) {
          // In beam rows the sound path runs across the picture: 800 ns at 40 ns a sample is 20
          // samples.
          zoom.across = true, zoom.acrossStart = start / window.stepNs, zoom.acrossLength = length / window.stepNs;
        }
        break;
      case kZoomBeams:
        if (sscan.trueDepth) break;
        // Rows count from the picture's first beam: a zoom from beam 12 in a picture that starts
        // at beam 10 begins at row 2.
        zoom.down = true, zoom.downStart = start - sscan.first, zoom.downLength = length;
        break;
      default:
        break;
    }
  }
  return zoom;
}

void DisplayDsp::LayOut(Port& port, SScan& sscan) {
  uint64_t key = m_geometry;
  // The layout is reused until the geometry count moves. Anything that changes a port's rectangle,
  // the probe, a law, the zoom or a beam's sample storage therefore has to raise that count.
  if (sscan.layoutKey == key) return;
  sscan.layoutKey = key;
  std::vector<SScanBeam> beams = Geometry(sscan);
  sscan.levels.assign(beams.size(), nullptr);
  SampleWindow window;
  if (!beams.empty()) {
    // At least one beam in the list means that the first beam exists, so this index is valid.
    const Beam& firstBeam = m_beams[sscan.first];
    window.startNs = firstBeam.startNs;
    window.stepNs = firstBeam.stepNs;
    window.count = static_cast<uint32_t>(firstBeam.levels.size());
    // Every beam of the picture must hold as many samples as the first.
    for (size_t i = 0; i < beams.size(); ++i)
      if (m_beams[sscan.first + i].levels.size() != window.count) window.count = 0;
  }
  sscan.zoom = PainterZoom(sscan, window);
  sscan.painter.Layout(port.width, port.height, sscan.trueDepth, m_probe.velocity, beams, window, sscan.zoom);
  // These pointers lead into the beams' own level arrays. Convert rewrites the arrays in place, so
  // new cycles show without a new layout, but resizing them calls for one.
  for (size_t i = 0; i < beams.size(); ++i) sscan.levels[i] = m_beams[sscan.first + i].levels.data();
}

void DisplayDsp::DrawSScan(uint32_t id, Port& port) {
  SScan& scan = *port.sscan;
  LayOut(port, scan);
  PixelArea area = Area(port);
  const Palette* palette = PaletteOf(id);
  if (!palette || scan.levels.empty()) {
    // Without beams the area takes the palette's background; without a palette it turns black.
    FillArea(area, palette ? palette->pixels[kPaletteColours] : 0);
    return;
  }
  scan.painter.Paint(area, scan.levels, palette->pixels, scan.interpolate);
}

void DisplayDsp::DrawBScan(uint32_t id, Port& port) {
  const Palette* palette = PaletteOf(id);
  PixelArea area = Area(port);
  if (!palette) {
    FillArea(area, 0);
    return;
  }
  // The scan-axis zoom is in millimetres of scan travel: on time the lines only scroll.
  const Zoom& scan = port.bscan->scan;
  const bool zoomed = scan.on && OnEncoder(At(port.bscan->words, kBScanSynchro));
  // The zoom's millimetres become micrometres, the unit in which TakeCycle placed the lines: 5 mm
  // is 5000.
  port.bscan->image.Paint(area, palette->pixels, zoomed, double(scan.start) * kMicrometresPerMm,
                          double(scan.end) * kMicrometresPerMm);
}

void DisplayDsp::CopyField(uint8_t* out, unsigned lines, unsigned lineBytes) const {
  // A pixel takes two bytes. A line shorter than a frame row cuts off its right edge, and a longer
  // one is filled up with zeros below.
  size_t bytes = std::min<size_t>(lineBytes, size_t{kFrameWidth} * 2);
  // The video area runs from the DSP's first row down its height.
  unsigned shown = m_vipHeight ? kOriginY + m_vipHeight : 0;
  for (unsigned y = 0; y < lines; ++y, out += lineBytes) {
    // Rows are copied from the top of the frame, those above the DSP's origin included. Past the
    // video height or the frame's end the output is black, and with a height of 0 all of it is.
    if (y < shown && y < kFrameHeight) {
      std::memcpy(out, m_frame.data() + size_t{y} * kFrameWidth, bytes);
      std::memset(out + bytes, 0, lineBytes - bytes);
    } else {
      std::memset(out, 0, lineBytes);
    }
  }
}

}  // namespace sim
