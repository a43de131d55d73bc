#include "Simulator/Scene/AcousticScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Simulator/Bus/BoardControls.h"

namespace sim {
namespace {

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
  Geometry(const SceneDescription& scene, double probeX) : m_scene(scene) {
    m_c = scene.SpecimenVelocity();
    m_cw = scene.wedge ? scene.wedgeVelocity : m_c;
    m_tilt = scene.wedge ? scene.wedgeAngle * std::numbers::pi / 180 : 0;
    m_lambdaSpecimen = m_c / scene.frequency;
    m_lambdaElement = m_cw / scene.frequency;
    for (unsigned i = 0; i < scene.elements; ++i) {
      double along = i * scene.pitch;
      m_x.push_back(probeX + along * std::cos(m_tilt));
      m_height.push_back(scene.wedge ? scene.wedgeHeight + along * std::sin(m_tilt) : 0);
    }
  }

  unsigned Elements() const { return static_cast<unsigned>(m_x.size()); }
  double X(unsigned element) const { return m_x[element]; }
  double Height(unsigned element) const { return m_height[element]; }
  double Velocity() const { return m_c; }
  double Wavelength() const { return m_lambdaSpecimen; }

  // The least-time ray: Snell's law at the interface, found by bisection on the sine of the
  // specimen angle (the horizontal reach grows with it).
  Leg Trace(double a, double b, double dx) const {
    double ratio = m_cw / m_c;
    double limit = std::min(1.0, 1.0 / ratio) * (1 - 1e-12);
    auto reach = [&](double sine) {
      double wedgeSine = ratio * sine;
      return a * wedgeSine / std::sqrt(1 - wedgeSine * wedgeSine) + b * sine / std::sqrt(1 - sine * sine);
    };
    double sine = 0;
    if (a <= 0) {
      sine = dx / std::hypot(dx, b);
    } else {
      double low = -limit, high = limit;
      for (int step = 0; step < 64; ++step) {
        double middle = (low + high) / 2;
        (reach(middle) < dx ? low : high) = middle;
      }
      sine = (low + high) / 2;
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
    double angle = std::asin(std::clamp(wedgeSine, -1.0, 1.0)) - m_tilt;
    double cosine = std::cos(angle);
    if (cosine <= 0) return 0;
    double u = std::numbers::pi * m_scene.elementWidth * std::sin(angle) / m_lambdaElement;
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
    return std::pow(10.0, -m_scene.attenuation * specimenPath / 20);
  }

 private:
  const SceneDescription& m_scene;
  double m_c = 0, m_cw = 0, m_tilt = 0, m_lambdaSpecimen = 0, m_lambdaElement = 0;
  std::vector<double> m_x, m_height;
};

// The echo of one pulse: a Gaussian envelope on the probe's frequency, tabulated every 0.1 ns.
class Pulse {
 public:
  static constexpr double kStepNs = 0.1;
  explicit Pulse(const SceneDescription& scene) {
    double halfWidthMHz = scene.bandwidth * scene.frequency / 2;
    double sigmaNs = std::sqrt(std::log(2.0) / 2) / (std::numbers::pi * halfWidthMHz) * 1000;
    m_half = static_cast<int>(std::ceil(4 * sigmaNs / kStepNs));
    m_values.resize(2 * static_cast<size_t>(m_half) + 1);
    for (int i = -m_half; i <= m_half; ++i) {
      double t = i * kStepNs;
      m_values[static_cast<size_t>(i + m_half)] = static_cast<float>(
          std::exp(-t * t / (2 * sigmaNs * sigmaNs)) * std::cos(2 * std::numbers::pi * scene.frequency * t / 1000));
    }
  }

  // Adds `amplitude` times the pulse centred at `centreNs` to samples starting at `startNs`.
  void Add(double centreNs, double amplitude, int64_t startNs, double* sum, size_t count) const {
    double reach = m_half * kStepNs;
    double first = std::ceil((centreNs - reach - static_cast<double>(startNs)) / AcousticScene::kSampleNs);
    double last = std::floor((centreNs + reach - static_cast<double>(startNs)) / AcousticScene::kSampleNs);
    if (last < 0 || first >= static_cast<double>(count)) return;
    size_t k = first < 0 ? 0 : static_cast<size_t>(first);
    size_t end = std::min(count, static_cast<size_t>(last) + 1);
    for (; k < end; ++k) {
      double t = static_cast<double>(startNs) + static_cast<double>(k) * AcousticScene::kSampleNs - centreNs;
      long index = std::lround(t / kStepNs) + m_half;
      if (index < 0 || index >= static_cast<long>(m_values.size())) continue;
      sum[k] += amplitude * m_values[static_cast<size_t>(index)];
    }
  }

 private:
  int m_half = 0;
  std::vector<float> m_values;
};

struct Active {
  unsigned element;
  double delayNs;
};

std::vector<Active> Aperture(const std::vector<BeamSetup::Element>& elements, unsigned count) {
  std::vector<Active> active;
  for (const auto& element : elements) {
    if (element.element < count) active.push_back({element.element, element.delayNs});
  }
  return active;
}

}  // namespace

struct AcousticScene::Picture {
  BeamSetup beam;
  uint64_t generation = 0;
  std::vector<float> clean;
  std::vector<float> noiseScale;
};

AcousticScene::AcousticScene() : m_scene(SceneDescription::Default()) {}
AcousticScene::AcousticScene(SceneDescription scene) : m_scene(std::move(scene)), m_name("custom") {}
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
  std::lock_guard lock(m_lock);
  m_scene = std::move(scene);
  m_name = std::move(name);
  ++m_generation;
  m_cache.clear();
  m_cachedSamples = 0;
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
  using Kind = SceneDescription::ReflectorKind;
  size_t count = beam.samples;
  Geometry geometry(scene, probeX);
  Pulse pulse(scene);
  std::vector<Active> transmit = Aperture(beam.transmit, geometry.Elements());
  std::vector<Active> receive = Aperture(beam.receive, geometry.Elements());
  std::vector<double> sum(count, 0.0);
  double c = geometry.Velocity();
  double lambda = geometry.Wavelength();

  std::vector<Leg> out(transmit.size()), back(receive.size());
  for (const auto& reflector : scene.reflectors) {
    if (reflector.kind == Kind::BackWall) {
      // The specular ray: by symmetry the pair's unfolded path crosses twice the thickness.
      for (const auto& tx : transmit) {
        for (const auto& rx : receive) {
          double dx = geometry.X(rx.element) - geometry.X(tx.element);
          Leg leg = geometry.Trace(geometry.Height(tx.element) + geometry.Height(rx.element), 2 * scene.thickness, dx);
          double amplitude = kSensitivity * geometry.Directivity(leg.wedgeSine) *
                             geometry.Directivity(-leg.wedgeSine) * geometry.Attenuation(leg.specimen) / leg.Spread();
          pulse.Add(leg.timeUs * 1000 + tx.delayNs + rx.delayNs, amplitude, beam.startNs, sum.data(), count);
        }
      }
      continue;
    }
    double depth = reflector.kind == Kind::Notch ? scene.thickness : reflector.depth;
    // A hole echoes from its near surface, one radius before its centre along each ray.
    double surfaceUs = reflector.kind == Kind::SideDrilledHole ? reflector.size / 2 / c : 0;
    for (size_t i = 0; i < transmit.size(); ++i) {
      out[i] = geometry.Trace(geometry.Height(transmit[i].element), depth, reflector.x - geometry.X(transmit[i].element));
    }
    for (size_t j = 0; j < receive.size(); ++j) {
      back[j] = geometry.Trace(geometry.Height(receive[j].element), depth, reflector.x - geometry.X(receive[j].element));
    }
    for (size_t i = 0; i < transmit.size(); ++i) {
      for (size_t j = 0; j < receive.size(); ++j) {
        double spread = out[i].Spread() * back[j].Spread();
        double size = 0;
        switch (reflector.kind) {
          case Kind::SideDrilledHole:
            // A long cylinder is a plane mirror along its axis and a convex one of focal length
            // r/2 across it: against a back wall at the same range it gives sqrt(D / 2s).
            size = std::sqrt(reflector.size / 4 /
                             (out[i].inPlane * back[j].inPlane * (out[i].spread + back[j].spread)));
            break;
          case Kind::FlatBottomHole:
            size = std::numbers::pi * reflector.size * reflector.size / 4 / (lambda * spread) *
                   geometry.Disc(reflector.size, out[i].sine, back[j].sine);
            break;
          default:
            size = reflector.size / (std::sqrt(lambda) * std::pow(spread, 0.75));
            break;
        }
        double amplitude = kSensitivity * size * geometry.Directivity(out[i].wedgeSine) *
                           geometry.Directivity(back[j].wedgeSine) *
                           geometry.Attenuation(out[i].specimen + back[j].specimen);
        double timeNs = (out[i].timeUs + back[j].timeUs - 2 * surfaceUs) * 1000 + transmit[i].delayNs + receive[j].delayNs;
        pulse.Add(timeNs, amplitude, beam.startNs, sum.data(), count);
      }
    }
  }

  double noise = kElementNoise * std::sqrt(static_cast<double>(receive.size()));
  double tcgDb = 0;
  double gain = beam.summedGain * std::pow(10.0, beam.gainDb / 20);
  for (size_t k = 0; k < count; ++k) {
    if (beam.TcgDb(k) != tcgDb) {
      tcgDb = beam.TcgDb(k);
      gain = beam.summedGain * std::pow(10.0, (beam.gainDb + tcgDb) / 20);
    }
    clean[k] = static_cast<float>(sum[k] * gain);
    noiseScale[k] = static_cast<float>(noise * gain);
  }
}

std::shared_ptr<const AcousticScene::Picture> AcousticScene::PictureFor(unsigned context, const BeamSetup& beam,
                                                                         double probeX) {
  SceneDescription scene;
  uint64_t generation = 0;
  // Keyed by the exact position: echo times follow the probe to the encoder's count.
  std::pair<unsigned, double> key{context, probeX};
  {
    std::lock_guard lock(m_lock);
    auto found = m_cache.find(key);
    if (found != m_cache.end() && found->second->generation == m_generation && found->second->beam == beam) {
      return found->second;
    }
    scene = m_scene;
    generation = m_generation;
  }
  // Rendering runs outside the lock: a scene change meanwhile only makes this picture stale.
  auto picture = std::make_shared<Picture>();
  picture->beam = beam;
  picture->generation = generation;
  picture->clean.resize(beam.samples);
  picture->noiseScale.resize(beam.samples);
  Render(scene, beam, probeX, picture->clean.data(), picture->noiseScale.data());

  std::lock_guard lock(m_lock);
  if (generation == m_generation) {
    if (m_cachedSamples + beam.samples > kCacheSamples) {
      m_cache.clear();
      m_cachedSamples = 0;
    }
    auto& slot = m_cache[key];
    if (slot) m_cachedSamples -= slot->clean.size();
    slot = picture;
    m_cachedSamples += beam.samples;
  }
  return picture;
}

void AcousticScene::Synthesize(unsigned context, const BeamSetup& beam, double probeX, uint64_t noiseKey,
                               float* out) {
  std::shared_ptr<const Picture> picture = PictureFor(context, beam, probeX);
  const std::vector<float>& noise = NoiseTable();
  uint64_t state = noiseKey * 0x100000001B3ull + context;
  size_t offset = static_cast<size_t>(SplitMix(state));
  const float* clean = picture->clean.data();
  const float* scale = picture->noiseScale.data();
  size_t count = beam.samples;
  for (size_t k = 0; k < count;) {
    size_t at = (offset + k) & (kNoiseLength - 1);
    size_t run = std::min(count - k, kNoiseLength - at);
    const float* n = noise.data() + at;
    for (size_t r = 0; r < run; ++r) out[k + r] = clean[k + r] + scale[k + r] * n[r];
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
  // An empty law is element 0 alone, firing and listening without delay.
  static constexpr EchoElement kSingle[1] = {};
  bool single = request.transmit.empty() && request.receive.empty();
  auto aperture = [&](std::span<const EchoElement> law, std::vector<BeamSetup::Element>& elements) {
    if (single) law = kSingle;
    elements.clear();
    for (const EchoElement& e : law) elements.push_back({e.element, e.delayTenthsNs / 10.0});
  };
  aperture(request.transmit, beam.transmit);
  aperture(request.receive, beam.receive);
  beam.tcgTenthsDb.assign(request.tcgGain.begin(), request.tcgGain.end());

  uint64_t key = static_cast<uint32_t>(request.encoder[0]) | uint64_t{static_cast<uint32_t>(request.encoder[1])} << 32;
  Synthesize(request.context, beam, ProbePosition(request.encoder[0], request.encoder[1]), key, out.data());
}

}  // namespace sim
