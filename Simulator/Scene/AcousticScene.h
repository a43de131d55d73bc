// The acoustic scene that gives the simulated module its echoes (the DSP model's echo source).
// For a context's beam (elements, delays, gains as the registers hold them, see BeamSetup.h) and
// the probe's position it renders the receiver's output at 10 ns per sample:
//
//  - each transmit and receive element reaches a reflector along the least-time ray, refracted
//    by Snell's law at the wedge-specimen interface; the back wall by its specular ray;
//  - each element pair adds a Gaussian-modulated echo at the probe's frequency, at the time of
//    flight plus the pair's focal-law delays, weighted by beam spread, the elements'
//    directivity, the specimen's attenuation and the reflector's size;
//  - the sum is scaled by gain, summed gain and time-corrected gain, and gets noise from a fixed
//    seed at the same gain: the same request and probe position give the same samples.
//
// Samples are floats, 1.0 being the digitiser's full scale; they are not clipped, the quantiser
// saturates them. The probe is where the encoders put it, to the count. Per context the scene
// keeps what its beam gives wherever the probe is (the back wall's echoes, the gains, the noise's
// scale) and the other reflectors' echoes at the last position drawn: a new position draws those
// echoes alone, and only where the context can hear them; the rays to them are traced once per
// position for every context. A steady request costs an add of the noise and allocates nothing.
//
// The scene is chosen through the board control "scene.file": a platform path of a scene file
// (SceneFile.h), or "default". A bad file leaves the scene as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Simulator/Scene/BeamSetup.h"
#include "Simulator/Scene/EchoSource.h"
#include "Simulator/Scene/SceneFile.h"

namespace sim {

class BoardControls;

class AcousticScene final : public EchoSource {
 public:
  static constexpr double kSampleNs = 10;
  // Samples of the contexts' pictures kept at most, before they are all drawn afresh.
  static constexpr size_t kCacheSamples = size_t{8} << 20;

  AcousticScene();
  explicit AcousticScene(SceneDescription scene);
  ~AcousticScene() override;
  AcousticScene(const AcousticScene&) = delete;
  AcousticScene& operator=(const AcousticScene&) = delete;

  SceneDescription Scene() const;
  // "default" or the platform path the scene came from.
  std::string SceneName() const;
  void SetScene(SceneDescription scene, std::string name);
  // Loads a scene file by its platform path ("\Flash Disk\plate.txt"); false with a message,
  // and the scene unchanged, when the path or the file is bad.
  bool LoadFile(std::string_view platformPath, std::string* error);
  // Registers "scene.file" on the board's controls; `changed` runs after a new scene is taken,
  // so that whoever keeps echoes drawn from the old one drops them.
  void RegisterControls(BoardControls& controls, std::function<void()> changed = {});

  // The probe's x in mm for the encoder counts of the general I/O board.
  double ProbePosition(int32_t encoder1, int32_t encoder2) const;

  // Fills `out` (beam.samples values) for a context; `noiseKey` picks the noise.
  void Synthesize(unsigned context, const BeamSetup& beam, double probeX, uint64_t noiseKey, float* out);

  // The DSP model's request: its transmit and receive elements with their delays, its summed
  // gain, the probe at the encoders' position.
  void Fill(const EchoRequest& request, std::span<float> out) override;

  // The noise-free picture and the noise's scale per sample, uncached.
  static void Render(const SceneDescription& scene, const BeamSetup& beam, double probeX,
                     float* clean, float* noiseScale);

 private:
  struct Model;
  struct Picture;
  struct Rays;
  struct Scratch;
  struct Kept;
  static std::shared_ptr<const Picture> Draw(const Model& model, const BeamSetup& beam, uint64_t generation);
  // Adds the echoes of the reflectors that move with the probe, before gain; false when the
  // window hears none of them.
  static bool AddMoving(const Model& model, Rays& rays, const BeamSetup& beam, Scratch& scratch, float* sum);
  void SynthesizeHeld(unsigned context, const BeamSetup& beam, double probeX, uint64_t noiseKey, float* out);

  mutable std::mutex m_lock;
  SceneDescription m_scene;
  std::string m_name = "default";
  uint64_t m_generation = 0;
  std::shared_ptr<const Model> m_model;
  // Synthesis, one request at a time, and everything below.
  std::mutex m_fillLock;
  std::unique_ptr<Kept> m_kept;
  BeamSetup m_request;  // reused so that a steady request does not allocate
};

}  // namespace sim
