// The acoustic scene in front of the simulated probe: specimen, wedge or contact, probe,
// reflectors and how the probe's position follows the encoders. A small text file of our own,
// one item a line, each a keyword and then `name=value` settings separated by blanks:
//
//   # a comment, to the end of the line; blank lines are ignored
//   specimen thickness=25 longitudinal=5.92 shear=3.23 attenuation=0.002 wave=longitudinal
//   contact                                       (the default), or
//   wedge angle=36 velocity=2.33 height=5
//   probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6
//   position x=0 encoder=1 resolution=10 cell=0.5
//   sdh x=10 depth=10 diameter=1.5                side-drilled hole (axis across the array)
//   fbh x=10 depth=15 diameter=2                  flat-bottom hole, its flat end facing up
//   notch x=20 height=2                           notch standing on the back wall
//   backwall                                      the specimen's back wall echoes
//
// Units: mm, mm/us, MHz, degrees; attenuation in dB per mm of specimen path at the probe's
// frequency; bandwidth is the -6 dB width as a fraction of the frequency. `wave` says which
// mode travels in the specimen (longitudinal or shear). x is along the array, depth from the
// entry surface. The wedge's height is that of element 0 above the surface; the array rises
// along the wedge face, element 0 lowest, so that the beam leans towards +x. The probe's x is
// that of element 0: `position x` plus the counts of encoder `encoder` (1 or 2, 0 for none)
// over `resolution` counts per mm. `cell` is read and kept for the files that give it; echoes
// follow the probe to the count whatever it says.
//
// specimen and probe are required, each once; contact/wedge and position at most once. Every
// value is bounded (see the limits in SceneFile.cpp); a file holds at most 64 KiB, lines of
// 256 characters and 64 reflectors. Anything else is refused with the line it is on (a missing
// specimen or probe has none).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct SceneDescription {
  enum class Wave { Longitudinal, Shear };
  enum class ReflectorKind { SideDrilledHole, FlatBottomHole, Notch, BackWall };

  struct Reflector {
    ReflectorKind kind = ReflectorKind::BackWall;
    double x = 0;         // mm along the array
    double depth = 0;     // mm below the entry surface (centre of a hole, the back wall's depth)
    double size = 0;      // diameter of a hole, height of a notch
  };

  double thickness = 25;
  double longitudinalVelocity = 5.92;
  double shearVelocity = 3.23;
  double attenuation = 0.002;
  Wave wave = Wave::Longitudinal;

  bool wedge = false;
  double wedgeAngle = 0;
  double wedgeVelocity = 2.33;
  double wedgeHeight = 0;

  unsigned elements = 16;
  double pitch = 0.6;
  double elementWidth = 0.5;
  double frequency = 5;
  double bandwidth = 0.6;

  double positionX = 0;
  unsigned encoder = 0;
  double countsPerMm = 10;
  double cell = 0.5;  // no longer used by the echoes

  std::vector<Reflector> reflectors;

  double SpecimenVelocity() const {
    return wave == Wave::Shear ? shearVelocity : longitudinalVelocity;
  }

  // The 25 mm steel plate with two side-drilled holes and its back wall, under a 16-element
  // probe in contact.
  static SceneDescription Default();
};

class SceneFile {
 public:
  static constexpr size_t kMaxFileSize = 64 * 1024;
  static constexpr size_t kMaxLine = 256;
  static constexpr size_t kMaxReflectors = 64;

  static std::optional<SceneDescription> Parse(std::string_view text, std::string* error = nullptr);
  // Reads a host file; refuses one larger than kMaxFileSize before reading it.
  static std::optional<SceneDescription> Load(const std::string& hostPath,
                                              std::string* error = nullptr);
};

}  // namespace sim
