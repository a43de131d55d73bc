#include "Simulator/Scene/AcousticScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/VectorPaths.h"
#include "Simulator/Bus/BoardControls.h"

namespace sim {
namespace {

using Kind = SceneDescription::ReflectorKind;

// One element pair's echo off a back wall 25 mm away, at 0 dB and unit summed gain, is 0.0002
// of full scale: a single small element needs about 70 dB to fill the screen, a 16-element
// aperture about 25 dB, as on the instrument.
constexpr double kSensitivity = 0.01;
// The receiver's noise at its input, per receiving element, in full-scale units.
constexpr double kElementNoise = 2e-6;
constexpr size_t kNoiseLength = size_t{1} << 16;
constexpr uint64_t kNoiseSeed = 0x5EED5CE4E0000001ull;

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Unit-variance Gaussian noise, the same on every run.
const std::vector<float>& NoiseTable() {
  static const std::vector<float> table = [] {
    std::vector<float> values(kNoiseLength);
    uint64_t state = kNoiseSeed;
    for (size_t i = 0; i < kNoiseLength; i += 2) {
      double u1 = (static_cast<double>(SplitMix(state) >> 11) + 1) / 9007199254740993.0;
      double u2 = static_cast<double>(SplitMix(state) >> 11) / 9007199254740992.0;
      double radius = std::sqrt(-2 * std::log(u1));
      values[i] = static_cast<float>(radius * std::cos(2 * std::numbers::pi * u2));
      values[i + 1] = static_cast<float>(radius * std::sin(2 * std::numbers::pi * u2));
    }
    return values;
  }();
  return table;
}

// A ray from an element to a point of the specimen: through a wedge height `a` (0 on contact)
// and a specimen depth `b`, over a horizontal distance `dx`.
struct Leg {
  double timeUs = 0;
  // Radii of the wavefront at the end of the ray, in specimen-equivalent mm: across the plane
  // of incidence, and in it, where refraction at the interface stretches the wedge's share by
  // cos^2 of the specimen angle over cos^2 of the wedge angle.
  double spread = 0;
  double inPlane = 0;
  double specimen = 0;   // mm travelled in the specimen, for attenuation
  double wedgeSine = 0;  // sine of the ray's angle from the vertical in the wedge
  double sine = 0;       // the same in the specimen

  // The ray's spreading loss is over the geometric mean of the two radii.
  double Spread() const { return std::sqrt(spread * inPlane); }
};

class Geometry {
 public:
  explicit Geometry(const SceneDescription& scene) : m_scene(scene) {
    m_c = scene.SpecimenVelocity();
    m_cw = scene.wedge ? scene.wedgeVelocity : m_c;
    m_tilt = scene.wedge ? scene.wedgeAngle * std::numbers::pi / 180 : 0;
    m_lambdaSpecimen = m_c / scene.frequency;
    m_lambdaElement = m_cw / scene.frequency;
    m_cosTilt = std::cos(m_tilt);
    m_sinTilt = std::sin(m_tilt);
    m_alongX = scene.pitch * m_cosTilt;
    m_alongHeight = scene.pitch * m_sinTilt;
  }

  unsigned Elements() const { return m_scene.elements; }
  // Where an element is, the probe's reference at `probeX`.
  double X(unsigned element, double probeX) const { return probeX + element * m_alongX; }
  double Height(unsigned element) const { return m_scene.wedge ? m_scene.wedgeHeight + element * m_alongHeight : 0; }
  double Velocity() const { return m_c; }
  double Wavelength() const { return m_lambdaSpecimen; }

  // The least-time ray: Snell's law at the interface, solved for the sine of the specimen angle
  // (the horizontal reach grows with it) by Newton's steps kept inside a shrinking bracket.
  Leg Trace(double a, double b, double dx) const {
    double ratio = m_cw / m_c;
    double limit = std::min(1.0, 1.0 / ratio) * (1 - 1e-12);
    double sine = 0;
    if (a <= 0) {
      sine = dx / std::hypot(dx, b);
    } else {
      double low = -limit, high = limit;
      sine = std::clamp(dx / std::hypot(dx, a + b), low / 2, high / 2);
      for (int step = 0; step < 100; ++step) {
        double w = ratio * sine;
        double wedgeCosine2 = 1 - w * w, cosine2 = 1 - sine * sine;
        double excess = a * w / std::sqrt(wedgeCosine2) + b * sine / std::sqrt(cosine2) - dx;
        (excess < 0 ? low : high) = sine;
        double slope = a * ratio / (wedgeCosine2 * std::sqrt(wedgeCosine2)) + b / (cosine2 * std::sqrt(cosine2));
        double next = sine - excess / slope;
        if (!(next > low && next < high)) next = (low + high) / 2;
        bool done = std::abs(next - sine) < 1e-15;
        sine = next;
        if (done || high - low < 1e-15) break;
      }
    }
    Leg leg;
    leg.sine = sine;
    leg.wedgeSine = ratio * sine;
    double wedgeCosine2 = 1 - leg.wedgeSine * leg.wedgeSine;
    double wedgePath = a / std::sqrt(wedgeCosine2);
    double specimenPath = b / std::sqrt(1 - sine * sine);
    if (a <= 0) specimenPath = std::hypot(dx, b);
    leg.timeUs = wedgePath / m_cw + specimenPath / m_c;
    leg.spread = wedgePath * ratio + specimenPath;
    leg.inPlane = wedgePath * ratio * (1 - sine * sine) / wedgeCosine2 + specimenPath;
    leg.specimen = specimenPath;
    return leg;
  }

  // Far-field directivity of an element for a ray leaving it at `wedgeSine` from the vertical
  // (negative towards lower x).
  double Directivity(double wedgeSine) const {
    // The angle from the element's normal, which leans by the wedge's angle.
    double s = std::clamp(wedgeSine, -1.0, 1.0), c = std::sqrt(1 - s * s);
    double cosine = c * m_cosTilt + s * m_sinTilt;
    if (cosine <= 0) return 0;
    double u = std::numbers::pi * m_scene.elementWidth * (s * m_cosTilt - c * m_sinTilt) / m_lambdaElement;
    double sinc = std::abs(u) < 1e-9 ? 1 : std::sin(u) / u;
    return sinc * cosine;
  }

  // A flat-bottom hole's end is a disc facing up: the pair's echo off it falls off as the
  // pulse-echo pattern of a piston of its diameter, the Kirchhoff obliquity included. The sines are
  // those of the rays from each element towards the hole.
  double Disc(double diameter, double sineOut, double sineBack) const {
    double u = std::numbers::pi * diameter * std::abs(sineOut + sineBack) / m_lambdaSpecimen;
    double pattern = u < 1e-6 ? 1 : 2 * std::cyl_bessel_j(1.0, u) / u;
    double obliquity = (std::sqrt(1 - sineOut * sineOut) + std::sqrt(1 - sineBack * sineBack)) / 2;
    return pattern * obliquity;
  }

  double Attenuation(double specimenPath) const {
    return std::exp(-m_scene.attenuation * specimenPath * (std::numbers::ln10 / 20));
  }

 private:
  const SceneDescription& m_scene;
  double m_c = 0, m_cw = 0, m_tilt = 0, m_lambdaSpecimen = 0, m_lambdaElement = 0;
  double m_cosTilt = 1, m_sinTilt = 0, m_alongX = 0, m_alongHeight = 0;
};

// The echo of one pulse: a Gaussian envelope on the probe's frequency, tabulated every 0.1 ns
// and laid out by the echo's offset from the sample grid, so that adding an echo is one run of
// multiply-adds over consecutive samples.
class Pulse {
 public:
  static constexpr double kStepNs = 0.1;
  static constexpr double kTicksPerNs = 10;
  static constexpr int kPhases = static_cast<int>(AcousticScene::kSampleNs * kTicksPerNs);

  explicit Pulse(const SceneDescription& scene) {
    double halfWidthMHz = scene.bandwidth * scene.frequency / 2;
    double sigmaNs = std::sqrt(std::log(2.0) / 2) / (std::numbers::pi * halfWidthMHz) * 1000;
    m_half = static_cast<int>(std::ceil(4 * sigmaNs / kStepNs));
    std::vector<float> values(2 * static_cast<size_t>(m_half) + 1);
    for (int i = -m_half; i <= m_half; ++i) {
      double t = i * kStepNs;
      values[static_cast<size_t>(i + m_half)] = static_cast<float>(
          std::exp(-t * t / (2 * sigmaNs * sigmaNs)) * std::cos(2 * std::numbers::pi * scene.frequency * t / 1000));
    }
    // Row p holds the pulse's values p, p + kPhases, p + 2 kPhases ...
    m_width = static_cast<size_t>(2 * m_half / kPhases + 1);
    m_rows.assign(static_cast<size_t>(kPhases) * m_width, 0.0f);
    for (int p = 0; p < kPhases; ++p) {
      for (size_t m = 0; m < m_width; ++m) {
        size_t index = static_cast<size_t>(p) + m * static_cast<size_t>(kPhases);
        if (index < values.size()) m_rows[static_cast<size_t>(p) * m_width + m] = values[index];
      }
    }
  }

  // How far an echo reaches either side of its centre.
  double ReachNs() const { return m_half * kStepNs; }

  // Adds `amplitude` times the pulse centred at `centreNs` to samples starting at `startNs`.
  template <typename Sample>
  void Add(double centreNs, double amplitude, int64_t startNs, Sample* sum, size_t count) const {
    // In 0.1 ns ticks from the first sample, sample k sits at tick kPhases k and reads the
    // pulse's value kPhases k - lowest, where `lowest` is the tick of the pulse's first value.
    double ticks = (centreNs - static_cast<double>(startNs)) * kTicksPerNs;
    if (!(std::abs(ticks) < 1e15)) return;
    int64_t lowest = static_cast<int64_t>(ticks < 0 ? ticks - 0.5 : ticks + 0.5) - m_half;
    int64_t first = lowest >= 0 ? (lowest + kPhases - 1) / kPhases : -(-lowest / kPhases);
    if (first >= static_cast<int64_t>(count) || first + static_cast<int64_t>(m_width) <= 0) return;
    const float* row = m_rows.data() + static_cast<size_t>(kPhases * first - lowest) * m_width;
    size_t m = first < 0 ? static_cast<size_t>(-first) : 0;
    size_t end = std::min(m_width, static_cast<size_t>(static_cast<int64_t>(count) - first));
    Sample* at = sum + first;
    Sample scale = static_cast<Sample>(amplitude);
    for (; m < end; ++m) at[m] += scale * row[m];
  }

 private:
  int m_half = 0;
  size_t m_width = 0;
  std::vector<float> m_rows;
};

// Adds `n` echoes of the pulse, centred at `centres` (ns) with `amplitudes`.
[[gnu::always_inline]] inline void AddEchoSpan(const Pulse& pulse, const double* centres, const double* amplitudes,
                                               size_t n, int64_t startNs, float* sum, size_t count) {
  for (size_t e = 0; e < n; ++e) pulse.Add(centres[e], amplitudes[e], startNs, sum, count);
}

using AddEchoesFunction = void (*)(const Pulse&, const double*, const double*, size_t, int64_t, float*, size_t);

void AddEchoesNarrow(const Pulse& pulse, const double* centres, const double* amplitudes, size_t n, int64_t startNs,
                     float* sum, size_t count) {
  AddEchoSpan(pulse, centres, amplitudes, n, startNs, sum, count);
}

TESSIVOR_WIDE_VECTORS void AddEchoesWide(const Pulse& pulse, const double* centres, const double* amplitudes,
                                         size_t n, int64_t startNs, float* sum, size_t count) {
  AddEchoSpan(pulse, centres, amplitudes, n, startNs, sum, count);
}

// Wider vectors where the processor has them: the echoes' multiply-adds are most of a moving
// probe's work.
void AddEchoes(const Pulse& pulse, const double* centres, const double* amplitudes, size_t n, int64_t startNs,
               float* sum, size_t count) {
  static const AddEchoesFunction chosen = platform::ChooseVectorPath<AddEchoesFunction>(AddEchoesWide, AddEchoesNarrow);
  chosen(pulse, centres, amplitudes, n, startNs, sum, count);
}

}  // namespace

// A scene with what every picture of it shares.
struct AcousticScene::Model {
  explicit Model(SceneDescription description)
      : scene(std::move(description)), geometry(scene), pulse(scene) {
    for (const auto& reflector : scene.reflectors) {
      if (reflector.kind != Kind::BackWall) moving.push_back(reflector);
    }
  }
  SceneDescription scene;
  Geometry geometry;
  Pulse pulse;
  // The reflectors whose echoes move with the probe: all but the back walls, which look the
  // same from anywhere on the plate.
  std::vector<SceneDescription::Reflector> moving;
};

// A context's beam over a scene: the echoes that stay where the probe goes, already gained, the
// gain at each sample for those that move, and the noise's scale.
struct AcousticScene::Picture {
  BeamSetup beam;
  uint64_t generation = 0;
  std::vector<float> fixed, gain, noiseScale;
};

// Each element's ray to each moving reflector at one probe position, traced when first needed.
struct AcousticScene::Rays {
  struct Ray {
    double timeNs = 0;     // one way, the hole's near surface for a side-drilled hole
    double weight = 0;     // the element's directivity and the attenuation, one way
    double spread = 0, sine = 0;
    double mean = 0;       // the geometric mean of the wavefront's radii
    double inPlaneRoot = 0;  // 1 / sqrt of the radius in the plane of incidence
  };
  std::shared_ptr<const Model> model;
  double probeX = 0;
  std::vector<Ray> rays;  // reflector-major
  std::vector<uint8_t> traced;

  void Reset(std::shared_ptr<const Model> to, double x) {
    model = std::move(to);
    probeX = x;
    traced.assign(model->moving.size() * model->scene.elements, 0);
    rays.resize(traced.size());
  }

  const Ray& Get(size_t reflector, unsigned element) {
    size_t index = reflector * model->scene.elements + element;
    Ray& ray = rays[index];
    if (traced[index]) return ray;
    traced[index] = 1;
    const Geometry& geometry = model->geometry;
    const auto& r = model->moving[reflector];
    double depth = r.kind == Kind::Notch ? model->scene.thickness : r.depth;
    Leg leg = geometry.Trace(geometry.Height(element), depth, r.x - geometry.X(element, probeX));
    // A hole echoes from its near surface, one radius before its centre along each ray.
    double surfaceUs = r.kind == Kind::SideDrilledHole ? r.size / 2 / geometry.Velocity() : 0;
    ray.timeNs = (leg.timeUs - surfaceUs) * 1000;
    ray.weight = geometry.Directivity(leg.wedgeSine) * geometry.Attenuation(leg.specimen);
    ray.spread = leg.spread;
    ray.sine = leg.sine;
    ray.mean = leg.Spread();
    ray.inPlaneRoot = 1 / std::sqrt(leg.inPlane);
    return ray;
  }
};

// The elements of a law that the probe has, with their delays.
struct AcousticScene::Scratch {
  struct Active {
    unsigned element;
    double delayNs;
  };
  std::vector<Active> transmit, receive;
  // A side's rays to one reflector, with the time each arrives at its element's delay.
  struct Ray {
    Rays::Ray ray;
    double at;
  };
  std::vector<Ray> out, back;
  // One transmit element's echoes, before they are added.
  std::vector<double> centres, amplitudes;

  void Take(const BeamSetup& beam, unsigned elements) {
    auto take = [elements](const std::vector<BeamSetup::Element>& law, std::vector<Active>& active) {
      active.clear();
      for (const auto& element : law) {
        if (element.element < elements) active.push_back({element.element, element.delayNs});
      }
    };
    take(beam.transmit, transmit);
    take(beam.receive, receive);
  }
};

// What synthesis keeps between requests: per context its picture and the moving echoes at the
// last position drawn; the rays at that position, shared by every context.
struct AcousticScene::Kept {
  struct Context {
    std::shared_ptr<const Picture> picture;
    std::optional<double> movingAt;
    bool anyMoving = false;
    std::vector<float> moving;
  };
  std::map<unsigned, Context> contexts;
  size_t samples = 0;
  Rays rays;
  uint64_t raysGeneration = 0;
  Scratch scratch;
};

std::shared_ptr<const AcousticScene::Picture> AcousticScene::Draw(const Model& model, const BeamSetup& beam,
                                                                  uint64_t generation) {
  auto picture = std::make_shared<Picture>();
  picture->beam = beam;
  picture->generation = generation;
  size_t count = beam.samples;
  const Geometry& geometry = model.geometry;
  Scratch scratch;
  scratch.Take(beam, geometry.Elements());
  const auto& transmit = scratch.transmit;
  const auto& receive = scratch.receive;
  std::vector<double> sum(count, 0.0);
  for (const auto& reflector : model.scene.reflectors) {
    if (reflector.kind != Kind::BackWall) continue;
    // The specular ray: by symmetry the pair's unfolded path crosses twice the thickness.
    for (const auto& tx : transmit) {
      for (const auto& rx : receive) {
        double dx = geometry.X(rx.element, 0) - geometry.X(tx.element, 0);
        Leg leg = geometry.Trace(geometry.Height(tx.element) + geometry.Height(rx.element), 2 * model.scene.thickness, dx);
        double amplitude = kSensitivity * geometry.Directivity(leg.wedgeSine) * geometry.Directivity(-leg.wedgeSine) *
                           geometry.Attenuation(leg.specimen) / leg.Spread();
        model.pulse.Add(leg.timeUs * 1000 + tx.delayNs + rx.delayNs, amplitude, beam.startNs, sum.data(), count);
      }
    }
  }
  picture->fixed.resize(count);
  picture->gain.resize(count);
  picture->noiseScale.resize(count);
  double noise = kElementNoise * std::sqrt(static_cast<double>(receive.size()));
  double tcgDb = 0;
  double gain = beam.summedGain * std::pow(10.0, beam.gainDb / 20);
  for (size_t k = 0; k < count; ++k) {
    if (beam.TcgDb(k) != tcgDb) {
      tcgDb = beam.TcgDb(k);
      gain = beam.summedGain * std::pow(10.0, (beam.gainDb + tcgDb) / 20);
    }
    picture->fixed[k] = static_cast<float>(sum[k] * gain);
    picture->gain[k] = static_cast<float>(gain);
    picture->noiseScale[k] = static_cast<float>(noise * gain);
  }
  return picture;
}

bool AcousticScene::AddMoving(const Model& model, Rays& rays, const BeamSetup& beam, Scratch& scratch, float* sum) {
  const Geometry& geometry = model.geometry;
  size_t count = beam.samples;
  scratch.Take(beam, geometry.Elements());
  const auto& transmit = scratch.transmit;
  const auto& receive = scratch.receive;
  // A law that listens as it fires hears each pair twice, once each way round.
  bool reciprocal = beam.transmit == beam.receive;
  double lambda = geometry.Wavelength();
  double reach = model.pulse.ReachNs();
  double windowStart = static_cast<double>(beam.startNs) - reach;
  double windowEnd = static_cast<double>(beam.startNs) + static_cast<double>(count) * kSampleNs + reach;
  bool added = false;
  for (size_t r = 0; r < model.moving.size(); ++r) {
    const auto& reflector = model.moving[r];
    // Each side's earliest and latest arrival: a reflector the window cannot hear costs nothing
    // more.
    double early[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double late[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    const std::vector<Scratch::Active>* sides[2] = {&transmit, &receive};
    std::vector<Scratch::Ray>* rows[2] = {&scratch.out, &scratch.back};
    for (int side = 0; side < 2; ++side) {
      rows[side]->clear();
      for (const Scratch::Active& a : *sides[side]) {
        Scratch::Ray ray{rays.Get(r, a.element), 0};
        ray.at = ray.ray.timeNs + a.delayNs;
        early[side] = std::min(early[side], ray.at);
        late[side] = std::max(late[side], ray.at);
        rows[side]->push_back(ray);
      }
    }
    if (transmit.empty() || receive.empty() || late[0] + late[1] < windowStart || early[0] + early[1] > windowEnd)
      continue;
    added = true;
    scratch.centres.resize(scratch.back.size());
    scratch.amplitudes.resize(scratch.back.size());
    double holeRoot = std::sqrt(reflector.size / 4);
    double discArea = std::numbers::pi * reflector.size * reflector.size / 4 / lambda;
    // A notch standing on the back wall is a corner with it: seen at t from the vertical it sends
    // back a strip of width 2 h sin t, nothing from straight above and the most near grazing. A
    // long strip of width w gives w sqrt(2 / (lambda s)) against a back wall at the same range s
    // (which falls as 1 / 2s); out and back meet it at their own angles.
    double halfStrip = reflector.size * std::sqrt(2 / lambda);
    // Per pair, only what does not factor into the two rays' own terms.
    auto pairs = [&](auto pairSize) {
      for (size_t i = 0; i < scratch.out.size(); ++i) {
        const Rays::Ray& out = scratch.out[i].ray;
        double outTime = scratch.out[i].at;
        double outWeight = kSensitivity * out.weight;
        size_t n = 0;
        for (size_t j = reciprocal ? i : 0; j < scratch.back.size(); ++j, ++n) {
          const Rays::Ray& back = scratch.back[j].ray;
          double both = reciprocal && j != i ? 2 : 1;
          scratch.centres[n] = outTime + scratch.back[j].at;
          scratch.amplitudes[n] = both * outWeight * pairSize(out, back) * back.weight;
        }
        AddEchoes(model.pulse, scratch.centres.data(), scratch.amplitudes.data(), n, beam.startNs, sum, count);
      }
    };
    switch (reflector.kind) {
      case Kind::SideDrilledHole:
        // A long cylinder is a plane mirror along its axis and a convex one of focal length r/2
        // across it: against a back wall at the same range it gives sqrt(D / 2s).
        pairs([&](const Rays::Ray& out, const Rays::Ray& back) {
          return holeRoot * out.inPlaneRoot * back.inPlaneRoot / std::sqrt(out.spread + back.spread);
        });
        break;
      case Kind::FlatBottomHole:
        pairs([&](const Rays::Ray& out, const Rays::Ray& back) {
          return discArea / (out.mean * back.mean) * geometry.Disc(reflector.size, out.sine, back.sine);
        });
        break;
      default:
        pairs([&](const Rays::Ray& out, const Rays::Ray& back) {
          return halfStrip * std::sqrt(std::abs(out.sine * back.sine)) / std::pow(out.mean * back.mean, 0.75);
        });
        break;
    }
  }
  return added;
}

AcousticScene::AcousticScene() : AcousticScene(SceneDescription::Default()) { m_name = "default"; }
AcousticScene::AcousticScene(SceneDescription scene)
    : m_scene(scene), m_name("custom"), m_model(std::make_shared<const Model>(std::move(scene))),
      m_kept(std::make_unique<Kept>()) {}
AcousticScene::~AcousticScene() = default;

SceneDescription AcousticScene::Scene() const {
  std::lock_guard lock(m_lock);
  return m_scene;
}

std::string AcousticScene::SceneName() const {
  std::lock_guard lock(m_lock);
  return m_name;
}

void AcousticScene::SetScene(SceneDescription scene, std::string name) {
  auto model = std::make_shared<const Model>(scene);
  std::lock_guard lock(m_lock);
  m_scene = std::move(scene);
  m_name = std::move(name);
  m_model = std::move(model);
  ++m_generation;
}

bool AcousticScene::LoadFile(std::string_view platformPath, std::string* error) {
  if (platformPath == "default") {
    SetScene(SceneDescription::Default(), "default");
    return true;
  }
  std::u16string wide = platform::FromUtf8(platformPath);
  std::string hostPath;
  if (wide.empty() || platform::ResolvePath(reinterpret_cast<LPCWSTR>(wide.c_str()), hostPath) != 0) {
    if (error) *error = "the scene file's path is not valid";
    return false;
  }
  std::string message;
  auto scene = SceneFile::Load(hostPath, &message);
  if (!scene) {
    if (error) *error = std::string(platformPath) + ": " + message;
    return false;
  }
  SetScene(std::move(*scene), std::string(platformPath));
  return true;
}

void AcousticScene::RegisterControls(BoardControls& controls, std::function<void()> changed) {
  controls.Register(
      "scene.file", "acoustic scene in front of the probe: a scene file's path, or default",
      [this, changed = std::move(changed)](std::string_view value, std::string* error) {
        if (!LoadFile(value, error)) return false;
        if (changed) changed();
        return true;
      },
      [this] { return SceneName(); });
}

double AcousticScene::ProbePosition(int32_t encoder1, int32_t encoder2) const {
  std::lock_guard lock(m_lock);
  double counts = m_scene.encoder == 1 ? encoder1 : m_scene.encoder == 2 ? encoder2 : 0;
  return m_scene.positionX + counts / m_scene.countsPerMm;
}

void AcousticScene::Render(const SceneDescription& scene, const BeamSetup& beam, double probeX,
                           float* clean, float* noiseScale) {
  auto model = std::make_shared<const Model>(scene);
  std::shared_ptr<const Picture> picture = Draw(*model, beam, 0);
  Rays rays;
  rays.Reset(model, probeX);
  Scratch scratch;
  std::vector<float> moving(beam.samples, 0.0f);
  AddMoving(*model, rays, beam, scratch, moving.data());
  for (size_t k = 0; k < beam.samples; ++k) {
    clean[k] = picture->fixed[k] + picture->gain[k] * moving[k];
    noiseScale[k] = picture->noiseScale[k];
  }
}

void AcousticScene::Synthesize(unsigned context, const BeamSetup& beam, double probeX, uint64_t noiseKey,
                               float* out) {
  std::lock_guard fill(m_fillLock);
  SynthesizeHeld(context, beam, probeX, noiseKey, out);
}

void AcousticScene::SynthesizeHeld(unsigned context, const BeamSetup& beam, double probeX, uint64_t noiseKey,
                                   float* out) {
  std::shared_ptr<const Model> model;
  uint64_t generation = 0;
  {
    std::lock_guard lock(m_lock);
    model = m_model;
    generation = m_generation;
  }
  size_t count = beam.samples;
  Kept& store = *m_kept;
  Kept::Context& kept = store.contexts[context];
  if (!kept.picture || kept.picture->generation != generation || kept.picture->beam != beam) {
    if (kept.picture) store.samples -= kept.picture->beam.samples;
    kept.picture.reset();
    if (store.samples + count > kCacheSamples) {
      // Too much kept: start afresh.
      for (auto& [number, other] : store.contexts) other = Kept::Context();
      store.samples = 0;
    }
    kept.picture = Draw(*model, beam, generation);
    kept.movingAt.reset();
    store.samples += count;
  }
  const Picture& picture = *kept.picture;

  // The reflectors' echoes at this position, drawn once per position and context; the rays to
  // them once per position.
  if (!model->moving.empty() && kept.movingAt != probeX) {
    if (store.rays.model != model || store.rays.probeX != probeX || store.raysGeneration != generation) {
      store.rays.Reset(model, probeX);
      store.raysGeneration = generation;
    }
    kept.moving.assign(count, 0.0f);
    kept.anyMoving = AddMoving(*model, store.rays, beam, store.scratch, kept.moving.data());
    kept.movingAt = probeX;
  }
  bool moving = !model->moving.empty() && kept.anyMoving;

  const std::vector<float>& noise = NoiseTable();
  uint64_t state = noiseKey * 0x100000001B3ull + context;
  size_t offset = static_cast<size_t>(SplitMix(state));
  const float* fixed = picture.fixed.data();
  const float* gain = picture.gain.data();
  const float* scale = picture.noiseScale.data();
  const float* echoes = kept.moving.data();
  for (size_t k = 0; k < count;) {
    size_t at = (offset + k) & (kNoiseLength - 1);
    size_t run = std::min(count - k, kNoiseLength - at);
    const float* n = noise.data() + at;
    if (moving) {
      for (size_t r = 0; r < run; ++r) out[k + r] = fixed[k + r] + gain[k + r] * echoes[k + r] + scale[k + r] * n[r];
    } else {
      for (size_t r = 0; r < run; ++r) out[k + r] = fixed[k + r] + scale[k + r] * n[r];
    }
    k += run;
  }
}

void AcousticScene::Fill(const EchoRequest& request, std::span<float> out) {
  std::lock_guard lock(m_fillLock);
  BeamSetup& beam = m_request;
  beam.samples = static_cast<uint32_t>(std::min<size_t>(request.samples, out.size()));
  beam.startNs = request.startNs;
  beam.gainDb = request.gainTenthsDb / 10.0;
  beam.summedGain = request.summedGain;
  // An empty law is a conventional channel: the scene's probe is then one transducer, all its
  // elements firing and listening at once, as a single-element probe of that aperture would.
  bool single = request.transmit.empty() && request.receive.empty();
  unsigned elementCount = 1;
  if (single) {
    std::lock_guard sceneLock(m_lock);
    elementCount = std::max(1u, m_scene.elements);
  }
  auto aperture = [&](std::span<const EchoElement> law, std::vector<BeamSetup::Element>& elements) {
    elements.clear();
    if (single) {
      for (unsigned e = 0; e < elementCount; ++e) elements.push_back({static_cast<uint16_t>(e), 0.0});
      return;
    }
    for (const EchoElement& e : law) elements.push_back({e.element, e.delayTenthsNs / 10.0});
  };
  aperture(request.transmit, beam.transmit);
  aperture(request.receive, beam.receive);
  beam.tcgTenthsDb.assign(request.tcgGain.begin(), request.tcgGain.end());

  uint64_t key = static_cast<uint32_t>(request.encoder[0]) | uint64_t{static_cast<uint32_t>(request.encoder[1])} << 32;
  SynthesizeHeld(request.context, beam, ProbePosition(request.encoder[0], request.encoder[1]), key, out.data());
}

}  // namespace sim
